#!/usr/bin/env python3
"""Writes the six built-in answer sheets of "New From Template" (exam1.qvr ... personal.qvr).

The texts are sheet templates in the older writer's form that the reader still accepts:
Version "2_10_09", the Extras rows first (vmrreverse, form_width, form_height, vmrsize,
layers), no PageNumberSize/isblacktitle/checkfooter, zebra before transparent, border as
"1"/"0", ID grids without a text key, and (Exam 1-4) a second layers line after
transparent. Run it from this folder after changing a layout; the .qvr files are the
resources the designer is built with.
"""

G = 16  # cell_width of every built-in sheet
FONT = "Arial;8;0;000"


class Sheet:
    def __init__(self, region, form_size, page_type, form, markerbox=0, zebra=255,
                 layers="v,v,v,v,v,v,v,v", second_layers=True):
        self.region, self.form_size, self.page_type = region, form_size, page_type
        self.form = form
        self.markerbox, self.zebra = markerbox, zebra
        self.layers, self.second_layers = layers, second_layers
        self.objects = []

    def add(self, name, type_, left, top, col, row, keys, border=0, horizontal=1, subtype=0):
        self.objects.append((name, [
            ("type", type_), ("subtype", subtype), ("layer", 0), ("top", top * G),
            ("left", left * G), ("width", col * G + 1), ("height", row * G + 1),
            ("border", border), ("col", col), ("row", row), ("offset_top", 0),
            ("offset_left", 0), ("cell_width", 0), ("cell_height", 0),
            ("horizontal", horizontal)] + keys))

    # Positions and sizes below are in grid cells.
    def answer(self, name, left, top, rows, cols, number, text="ABCDE"):
        self.add(name, 0, left, top, cols, rows,
                 [("colpad", 0), ("rowpad", 0), ("text", text), ("font", FONT),
                  ("custom", ""), ("range", ""), ("number", number), ("itemvalue", "")])

    def id_grid(self, name, left, top, cols, rows=11, mask=""):
        self.add(name, 6, left, top, cols, rows,
                 [("colpad", 0), ("rowpad", 0), ("custom", mask), ("range", ""),
                  ("font", FONT), ("number", 0), ("itemvalue", "")], border=1, horizontal=0)

    def name_grid(self, name, left, top, cols, rows, text):
        self.add(name, 7, left, top, cols, rows,
                 [("colpad", 0), ("rowpad", 0), ("text", text), ("font", FONT),
                  ("custom", ""), ("range", ""), ("number", 0), ("itemvalue", "")],
                 border=1, horizontal=0)

    def date(self, name, left, top, cols=8, rows=11):
        self.add(name, 5, left, top, cols, rows,
                 [("colpad", 0), ("rowpad", 0), ("font", FONT), ("number", 0)],
                 border=1, horizontal=0)

    def checklist(self, name, left, top, cols, rows, options, spacex=0, spacey=0, horizontal=0):
        self.add(name, 8, left, top, cols, rows,
                 [("align", "left"), ("text", "\\/".join(options)), ("font", FONT),
                  ("vspace", 0), ("spacex", spacex), ("spacey", spacey)], horizontal=horizontal)

    def picture(self, name, left, top, cols, rows):
        self.add(name, 2, left, top, cols, rows, [("img", "$\\box.gif"), ("stretch", 0)])

    def title(self, name, left, top, cols, text, rows=1, size=8, bold=False, align="left"):
        font = "Arial;%d;0;%s00" % (size, "1" if bold else "0")
        self.add(name, 9, left, top, cols, rows,
                 [("align", align), ("text", text), ("vspace", 0), ("font", font)])

    def titles(self, items):
        for k, item in enumerate(items, 1):
            self.title("Title%03d" % k, *item[:4], **(item[4] if len(item) > 4 else {}))

    def text(self):
        w, h = self.form
        lines = ["[Global]", "Version=2_10_09", "vmrreverse=53,-11", "form_width=%d" % w,
                 "form_height=%d" % h, "vmrsize=%d,%d" % (w, h), "layers=" + self.layers,
                 "region=%d" % self.region, "cell_width=%d" % G, "PageType=%d" % self.page_type,
                 "form_source=0", "form_size=%d" % self.form_size, "size_number=8",
                 "IDkey=00000000", "color=14803425", "omrcolor=0", "colorzebra=16375287",
                 "checkzebra=0", "markerbox=%d" % self.markerbox, "zebra=%d" % self.zebra,
                 "transparent=0"]
        if self.second_layers:
            lines.append("layers=v,v,v,v,v,v,v,v")
        lines.append("Element=" + "".join(n + "," for n, _ in self.objects))
        for name, keys in self.objects:
            lines.append("[%s]" % name)
            lines += ["%s=%s" % (k, v) for k, v in keys]
        return "\r\n".join(lines) + "\r\n"


LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SUBJECTS = ["BHS.Bahasa Indonesia", "MTK.Matematika", "IPA.Ilmu Alam", "IPS.Ilmu Sosial",
            "ING.Bahasa Inggris"]
HEADING = {"rows": 2, "size": 14, "bold": True}
BOLD = {"bold": True}

# A4 full paper: objects lie in cells 2..47 across and 2..66 down, inside the page frame.


def exam1():
    s = Sheet(0, 0, 1, (748, 1048))
    s.id_grid("ID", 2, 8, 12, mask="99 999 999 :29")
    s.name_grid("IDNAME", 15, 8, 20, 27, LETTERS)
    s.date("IDate001", 36, 8)
    # Seven cells between the options keep the longest label ("Bahasa Indonesia") clear of
    # the next option's bubble.
    s.checklist("IDCek001", 2, 37, 40, 1, SUBJECTS, spacex=7, horizontal=1)
    for k in range(10):
        s.answer("J%03d" % (k + 1), 2 + (k % 5) * 9, 41 + (k // 5) * 7, 5, 5, 1 + 5 * k)
    s.picture("Pic001", 40, 2, 6, 4)
    s.titles([
        (2, 2, 30, "ANSWER SHEET", HEADING),
        (2, 4, 36, "Fill the circles completely with a soft pencil; erase mistakes cleanly."),
        (2, 5, 36, "Write your number, name and date in the boxes, then fill the circles."),
        (2, 7, 12, "Student Number", BOLD),
        (15, 7, 20, "Name", BOLD),
        (36, 7, 8, "Date", BOLD),
        (36, 20, 8, "DD MM YYYY"),
        (2, 36, 19, "Subject", BOLD),
        (2, 21, 12, "Copy the statement:", BOLD),
        (2, 22, 12, "I did this test myself,"),
        (2, 23, 12, "honestly and alone."),
        (2, 27, 12, "Signature", BOLD),
        (2, 40, 20, "Answers", BOLD),
        (36, 22, 8, "Do not fold"),
        (36, 23, 8, "this sheet."),
        (2, 56, 40, "One answer per item: a second mark makes the item wrong."),
        (2, 57, 40, "Hand in this sheet with your question book."),
    ])
    return s


# Folio top half: cells 2..47 across and 2..36 down.
def exam2():
    s = Sheet(2, 1, 1, (748, 575))
    s.name_grid("IDNAME", 2, 5, 20, 27, LETTERS)
    s.id_grid("ID", 23, 5, 5, mask="99999")
    s.date("IDate001", 29, 5)
    s.checklist("IDCek001", 38, 5, 8, 11, SUBJECTS + ["-"], spacex=8, spacey=1)
    for k in range(4):
        s.answer("J%03d" % (k + 1), 23 + 6 * k, 16, 20, 6, 1 + 20 * k)
    s.picture("Pic001", 2, 33, 4, 3)
    s.titles([
        (2, 2, 30, "ANSWER SHEET", {"size": 12, "bold": True}),
        (2, 3, 36, "Fill the circles completely with a soft pencil."),
        (33, 2, 6, "Session:"),
        (40, 2, 7, "FORM A", BOLD),
        (40, 3, 7, "Folio"),
        (2, 4, 20, "Name", BOLD),
        (23, 4, 5, "Number", BOLD),
        (29, 4, 8, "Date", BOLD),
        (38, 4, 8, "Subject", BOLD),
        (7, 33, 15, "Signature:"),
        (7, 34, 15, "Do not fold this sheet."),
        (7, 35, 15, "Use a soft pencil."),
    ])
    return s


def exam3():
    s = Sheet(0, 0, 1, (748, 1048))
    for k, name in enumerate(["ID", "ID001", "ID002", "ID003"]):
        s.id_grid(name, 23 + 6 * k, 8, 6, mask="999999")
    s.name_grid("IDNAME", 2, 8, 20, 27, LETTERS)
    s.checklist("IDCek001", 23, 21, 18, 1, ["S.Science", "H.Humanities", "L.Languages"],
                spacex=5, horizontal=1)
    for k in range(7):
        s.answer("J%03d" % (k + 1), 2 + 6 * k, 37, 25, 6, 1 + 25 * k)
    s.picture("Pic001", 40, 2, 6, 4)
    s.titles([
        (2, 2, 30, "ENTRANCE TEST ANSWER SHEET", HEADING),
        (2, 4, 36, "Fill the circles completely with a soft pencil; erase mistakes cleanly."),
        (2, 5, 36, "Candidate number and three study choices: one digit per column."),
        (2, 7, 20, "Name", BOLD),
        (23, 7, 6, "Candidate", BOLD),
        (29, 7, 6, "Choice 1", BOLD),
        (35, 7, 6, "Choice 2", BOLD),
        (41, 7, 6, "Choice 3", BOLD),
        (23, 20, 12, "Test group", BOLD),
        (23, 22, 12, "Mark one group only."),
        (23, 24, 24, "Copy the statement:", BOLD),
        (23, 25, 24, "I did this test myself,"),
        (23, 26, 24, "honestly and alone."),
        (23, 30, 24, "Signature", BOLD),
        (2, 36, 40, "Answers 1 - 175", BOLD),
        (2, 63, 24, "Do not fold this sheet."),
        (2, 64, 24, "Hand it in with the question book."),
        (30, 63, 16, "One answer per item."),
    ])
    return s


def exam4():
    s = Sheet(0, 0, 1, (748, 1048))
    s.id_grid("ID", 2, 8, 6, mask="999999")
    s.name_grid("IDNAME", 2, 20, 20, 27, LETTERS)
    s.date("IDate001", 9, 8)
    s.checklist("IDCek001", 18, 8, 3, 8, ["A.A", "B.B", "C.C", "D.D"], spacex=3, spacey=1)
    for k in range(8):
        s.answer("J%03d" % (k + 1), 23 + 6 * (k % 4), 8 + 27 * (k // 4), 25, 6, 1 + 25 * k)
    for k in range(3):
        s.answer("J%03d" % (9 + k), 2 + 6 * k, 49, 10, 6, 201 + 10 * k)
    s.picture("Pic001", 40, 2, 6, 4)
    s.titles([
        (2, 2, 30, "ANSWER SHEET", HEADING),
        (2, 4, 36, "Fill the circles completely with a soft pencil; erase mistakes cleanly."),
        (2, 7, 6, "Number", BOLD),
        (9, 7, 8, "Date", BOLD),
        (18, 7, 4, "Ver.", BOLD),
        (2, 19, 20, "Name", BOLD),
        (23, 7, 24, "Part I: items 1 - 100", BOLD),
        (23, 34, 24, "Part II: items 101 - 200", BOLD),
        (2, 48, 20, "Part III: items 201 - 230", BOLD),
        (2, 61, 20, "Do not fold this sheet."),
        (2, 62, 20, "One answer per item."),
        (2, 63, 20, "Use a soft pencil."),
        (23, 62, 24, "Signature:"),
    ])
    return s


def questionnaire():
    s = Sheet(0, 0, 0, (748, 1048), markerbox=1, zebra=16749312, layers="v,",
              second_layers=False)
    questions = ["Q1 prepared", "Q2 clear", "Q3 on time", "Q4 fair", "Q5 helpful"]
    titles = [(2, 2, 44, "TEACHING EVALUATION QUESTIONNAIRE", HEADING),
              (2, 4, 44, "Scale: 4 very good, 3 good, 2 fair, 1 poor. Fill one box per question."),
              (2, 6, 8, "Teachers", BOLD)]
    titles += [(11 + 7 * q, 6, 6, questions[q], BOLD) for q in range(5)]
    block = 0
    # 23 teachers and the programme, five questions each.
    for r in range(24):
        top = 8 + 2 * r if r < 23 else 56
        titles.append((2, top, 8, "Programme" if r == 23 else "Teacher %d" % (r + 1)))
        for q in range(5):
            block += 1
            s.answer("J%02d" % block, 11 + 7 * q, top, 1, 5, q + 1, text="4321")
    titles += [
        (2, 54, 8, "Programme", BOLD),
        (2, 59, 44, "Questions: Q1 the teacher came prepared, Q2 explained clearly,"),
        (2, 60, 44, "Q3 began and ended on time, Q4 marked fairly, Q5 helped outside class."),
        (2, 62, 44, "Your answers are read by machine: fill the boxes only."),
        (2, 64, 44, "Thank you. Leave the sheet on the desk."),
    ]
    s.titles(titles)
    return s


# Landscape A4: cells 2..66 across and 2..47 down.
def personal():
    s = Sheet(3, 0, 1, (1048, 748), markerbox=1, layers="v,", second_layers=False)
    s.id_grid("ID", 36, 34, 12)
    s.name_grid("IDNAME", 36, 5, 20, 27, LETTERS)
    s.name_grid("IDNAME002", 2, 5, 33, 40, LETTERS + "0123456789_-@")
    s.date("IDate001", 49, 34)
    lists = [("Sex", ["1.Male", "2.Female"]),
             ("Marital status", ["1.Single", "2.Married", "3.Other"]),
             ("Blood group", ["1.A", "2.B", "3.0", "4.AB"]),
             ("Occupation", ["1.Student", "2.Teacher", "3.Civil servant", "4.Private", "5.Other"]),
             ("Monthly income", ["1.None", "2.Low", "3.Middle", "4.High"])]
    titles = [(2, 2, 40, "PERSONAL DETAILS", {"size": 12, "bold": True}),
              (2, 4, 33, "Address / e-mail", BOLD),
              (36, 4, 20, "Name", BOLD),
              (36, 33, 12, "Number", BOLD),
              (49, 33, 8, "Date of birth", BOLD)]
    top = 4
    for k, (caption, options) in enumerate(lists):
        titles.append((57, top, 8, caption, BOLD))
        s.checklist("IDCek%03d" % (k + 1), 57, top + 1, 8, len(options), options, spacex=8)
        top += len(options) + 2
    s.titles(titles)
    return s


SHEETS = {"exam1.qvr": exam1, "exam2.qvr": exam2, "exam3.qvr": exam3, "exam4.qvr": exam4,
          "questionnaire.qvr": questionnaire, "personal.qvr": personal}

if __name__ == "__main__":
    for name, make in SHEETS.items():
        with open(name, "w", newline="") as f:
            f.write(make().text())
