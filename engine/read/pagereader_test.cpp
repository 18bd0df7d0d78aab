#include "engine/read/pagereader.h"

#include <gtest/gtest.h>

#include "engine/core/objecttype.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_model.h"

namespace qvr {
namespace {

// A page and a template built by hand: grids whose cell centres lie `pitch` pixels apart,
// read with an identity transform, mark radius 6 (a window of 13 x 13 = 169 pixels).
class ReaderFixture : public ::testing::Test {
 protected:
  static constexpr int kPitch = 20;
  static constexpr int kRadius = 6;

  ReaderFixture() : page_(800, 800) {
    model_.CellWidth = 16;
    options_.MinimumBlackStep = 18;  // 0.40: the bar is round(169 * 0.4) = 68
    options_.ApplyOptions();
    judge_.PageBits = &page_;
    judge_.MarkRadius = kRadius;
    reader_.ImageName = "x.jpg";
  }

  // Adds a grid element the way the template loader makes its cells (rows outer, columns
  // inner); returns its number.
  int AddGrid(char kind, const std::string& name, int columns, int rows, char orientation,
              const std::string& choices, int left, int top, int typeCode = 0) {
    const int n = ++model_.ElementCount;
    model_.ElementKind[n] = kind;
    model_.ElementName[n] = name;
    model_.ElementTypeCode[n] = typeCode;
    model_.ElementOrientation[n] = orientation;
    model_.ElementItemCount[n] = orientation == 'h' ? rows : columns;
    model_.ElementSize[n] = Point{columns, rows};
    model_.ElementChoices[n] = choices;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        BubbleCell cell;
        cell.X = left + c * kPitch;
        cell.Y = top + r * kPitch;
        const int pos = orientation == 'h' ? c : r;
        cell.Option = pos < static_cast<int>(choices.size())
                          ? static_cast<unsigned char>(choices[pos]) : ' ';
        cell.OutputIndex = orientation == 'h' ? r + 1 : c + 1;
        model_.ElementCells[n].push_back(cell);
      }
    }
    return n;
  }

  // A checklist of one row: option k at column k - 1, "-" options leave a hole.
  int AddChecklist(char kind, const std::string& name, const std::string& text, int left,
                   int top, int typeCode = otChecklist) {
    const int n = ++model_.ElementCount;
    model_.ElementKind[n] = kind;
    model_.ElementName[n] = name;
    model_.ElementTypeCode[n] = typeCode;
    model_.ElementOrientation[n] = 'h';
    model_.ElementItemCount[n] = 1;
    model_.ElementChoices[n] = text;
    int options = 1;
    for (size_t p = text.find("\\/"); p != std::string::npos; p = text.find("\\/", p + 2))
      ++options;
    model_.ElementSize[n] = Point{options, 1};
    for (int k = 1; k <= options; ++k) {
      model_.ElementCells[n].push_back(BubbleCell{left + (k - 1) * kPitch, top, k, 1});
    }
    return n;
  }

  // Darkens `count` pixels of the window of cell `index` of element n.
  void Mark(int n, int index, int count = 169) {
    const BubbleCell& c = model_.ElementCells[n][index];
    for (int y = c.Y - kRadius; y <= c.Y + kRadius && count > 0; ++y)
      for (int x = c.X - kRadius; x <= c.X + kRadius && count > 0; ++x, --count)
        page_.Set(x, y, true);
  }

  // Runs one reader on element n the way the reading loop prepares it.
  std::string Read(int n, void (PageReader::*reader)(int)) {
    reader_.MinBlackFractionBase = options_.MinBlackFraction;
    judge_.MinBlackFraction = options_.MinBlackFraction;
    reader_.FieldValue.assign(model_.ElementItemCount[n], ' ');
    reader_.ApplyIdMask(n);
    (reader_.*reader)(n);
    return reader_.FieldValue;
  }

  TemplateModel model_;
  ExtractorOptions options_;
  DarkPixelArray page_;
  MarkJudge judge_;
  PageReader reader_{model_, options_, judge_};
};

TEST_F(ReaderFixture, IdGridLowersPerColumnAndMarksSeveral) {
  const int id = AddGrid('i', "ID", 8, 10, 'v', "0123456789", 40, 40, otId);
  Mark(id, 1 * 8 + 0);        // column 0: '1'
  Mark(id, 4 * 8 + 2, 62);    // column 2: '4' passes at 0.36 (bar 61), the third try
  Mark(id, 2 * 8 + 4);        // column 4: '2' and '7'
  Mark(id, 7 * 8 + 4);
  Mark(id, 9 * 8 + 7, 10);    // column 7: a speck, never a mark
  EXPECT_EQ(Read(id, &PageReader::ReadIdField), "1 4 *   ");
  // The threshold went back to the base for every column.
  options_.IdSymbolChoice = 1;
  EXPECT_EQ(Read(id, &PageReader::ReadIdField), "1 4     ");
}

TEST_F(ReaderFixture, IdMaskPutsDashesAndRecordsBlankPositions) {
  const int id = AddGrid('i', "ID", 8, 10, 'v', "0123456789", 40, 40, otId);
  model_.ElementCustom[id] = "12-45 7:29|8";
  Mark(id, 5 * 8 + 2);  // column 3 is marked, but the mask's dash wins
  Mark(id, 3 * 8 + 0);
  EXPECT_EQ(Read(id, &PageReader::ReadIdField), "3 -     ");
  // Mask "12-45 7:8": ':' kept and "29" skipped, '|' dropped; blanks or dashes at 3 and 6.
  EXPECT_EQ(reader_.ElementIdMask[id], std::string("\x03\x06", 2));
  EXPECT_EQ(reader_.DashPositions, std::string("\x03", 1));
}

TEST_F(ReaderFixture, WideLettersAreBlankFromTheFourthTry) {
  const int name = AddGrid('n', "IDNAME", 3, 4, 'v', "AMWZ", 40, 40, otName);
  Mark(name, 1 * 3 + 0, 55);  // 'M' in column 0 passes at 0.32 (bar 54): the fifth try
  Mark(name, 0 * 3 + 1, 62);  // 'A' in column 1 passes at 0.36 (bar 61): the third try
  Mark(name, 3 * 3 + 2);      // 'Z' at once
  EXPECT_EQ(Read(name, &PageReader::ReadNameField), " AZ");
}

TEST_F(ReaderFixture, NameGridSkipsColumnsTheMaskFilled) {
  const int name = AddGrid('n', "IDDATE", 5, 10, 'v', "0123456789", 40, 40, otDate);
  model_.ElementCustom[name] = "  .  ";
  Mark(name, 3 * 5 + 0);
  Mark(name, 2 * 5 + 2);  // under the '.' position: not read
  Mark(name, 9 * 5 + 4);
  EXPECT_EQ(Read(name, &PageReader::ReadNameField), "3 . 9");
}

TEST_F(ReaderFixture, SheetTagsOverrideTheGrids) {
  const int id = AddGrid('i', "ID", 4, 10, 'v', "0123456789", 40, 40, otId);
  const int name = AddGrid('n', "IDNAME", 4, 4, 'v', "ABCD", 200, 40, otName);
  const int type = AddChecklist('c', "IDCEK01", "1.A\\/2.B", 400, 40);
  Mark(id, 0);
  reader_.Tags = SheetTags{true, "9876", "TAGGED", true, "2"};
  EXPECT_EQ(Read(id, &PageReader::ReadIdField), "9876");
  EXPECT_EQ(Read(name, &PageReader::ReadNameField), "TAGGED");
  EXPECT_EQ(Read(type, &PageReader::ReadChoiceField), "2");
}

TEST_F(ReaderFixture, AnswerRowWithSmudgeRisesTwoSteps) {
  // r = 10 and base 0.08: the bar is 35, and two steps higher (0.12) 53.
  judge_.MarkRadius = 10;
  options_.MinimumBlackStep = 2;
  options_.ApplyOptions();
  const int j = AddGrid('j', "J1", 5, 2, 'h', "ABCDE", 40, 40);
  auto fill = [&](int index, int count) {
    const BubbleCell& c = model_.ElementCells[j][index];
    for (int y = c.Y - 10; y <= c.Y + 10 && count > 0; ++y)
      for (int x = c.X - 10; x <= c.X + 10 && count > 0; ++x, --count) page_.Set(x, y, true);
  };
  // Cells 25 pixels apart so that the 21-pixel windows do not overlap.
  for (BubbleCell& c : model_.ElementCells[j]) {
    c.X = 40 + (c.X - 40) / kPitch * 25;
    c.Y = 40 + (c.Y - 40) / kPitch * 25;
  }
  fill(1, 300);      // item 1: B solid, then a smudge on D
  fill(3, 40);
  fill(5 + 0, 40);   // item 2: the smudge comes first: no second chance
  fill(5 + 2, 300);
  EXPECT_EQ(Read(j, &PageReader::ReadAnswerRows), "B*");
}

TEST_F(ReaderFixture, SeveralAnswerMarksKeepEveryMarkWhenAccepted) {
  const int j = AddGrid('j', "J1", 6, 3, 'h', "ABCDEF", 40, 40);
  for (int c = 0; c < 6; ++c) Mark(j, c);
  Mark(j, 2 * 6 + 4);
  options_.AnswerSymbolChoice = 2;  // "Accepted"
  EXPECT_EQ(Read(j, &PageReader::ReadAnswerRows), "(ABCDEF) E");
  options_.AnswerSymbolChoice = 1;  // a blank
  EXPECT_EQ(Read(j, &PageReader::ReadAnswerRows), "  E");
  options_.AnswerSymbolChoice = 0;
  EXPECT_EQ(Read(j, &PageReader::ReadAnswerRows), "* E");
}

TEST_F(ReaderFixture, AnswerColumnsReadDownAndLeaveBlanks) {
  struct Recorder : EngineUi {
    std::vector<unsigned char> strokeGreens;
    void DrawStroke(int, int, int, int, int, TraceColor c) override {
      strokeGreens.push_back(c.g);
    }
  } ui;
  PageReader reader(model_, options_, judge_, ui);
  const int j = AddGrid('j', "J2", 4, 3, 'v', "XYZ", 40, 40);
  Mark(j, 2 * 4 + 0);  // item 1: Z
  Mark(j, 0 * 4 + 3);  // item 4: X
  reader.MinBlackFractionBase = options_.MinBlackFraction;
  reader.FieldValue = "    ";
  reader.ReadAnswerColumns(j);
  EXPECT_EQ(reader.FieldValue, "Z  X");
  ASSERT_EQ(ui.strokeGreens.size(), 1u);  // one green line under a value with blanks
  EXPECT_EQ(ui.strokeGreens[0], 128);
}

TEST_F(ReaderFixture, ChecklistValuesComeFromTheOptionTexts) {
  const int c = AddChecklist('c', "GRADE", "1.A\\/3.0 B\\/NOVAL\\/4.AB", 40, 40);
  Mark(c, 1);
  EXPECT_EQ(Read(c, &PageReader::ReadChoiceField), "3");
  page_ = DarkPixelArray(800, 800);
  Mark(c, 2);
  EXPECT_EQ(Read(c, &PageReader::ReadChoiceField), "");  // an option without '.'
  page_ = DarkPixelArray(800, 800);
  Mark(c, 0);
  Mark(c, 3);
  options_.AnswerSymbolChoice = 2;
  EXPECT_EQ(Read(c, &PageReader::ReadChoiceField), "(14)");
  page_ = DarkPixelArray(800, 800);
  EXPECT_EQ(Read(c, &PageReader::ReadChoiceField), "");
  // An option number past the listed options gives the multiple-answer edit's text.
  EXPECT_EQ(reader_.OptionText(c, 9), "*");
}

TEST(IsOutOfRange, Table) {
  struct Case {
    const char* value;
    const char* range;
    bool out;
  } cases[] = {{"12", "1..10", true},  {"10", "1..10", false}, {"1", "1..10", false},
               {"0", "1..10", true},   {" 7 ", "1..10", false}, {"5", "0123456789", false},
               {"99", "5", false},     {"x", "1..10", true},    {"", "1..10", true},
               {"N/A", "1..10", true}, {"-3", "-5..-1", false}};
  for (const Case& c : cases) EXPECT_EQ(IsOutOfRange(c.value, c.range), c.out) << c.value;
  EXPECT_THROW(IsOutOfRange("5", "a..b"), std::invalid_argument);
}


// ---- The reading loop and the result lines ----

TEST_F(ReaderFixture, RangeStringFlagsEachRangedElementInOrder) {
  const int id = AddGrid('i', "ID", 2, 10, 'v', "0123456789", 40, 40, otId);
  AddGrid('n', "IDNAME", 1, 1, 'v', "A", 200, 40, otName);
  const int a = AddGrid('n', "NUMA", 2, 10, 'v', "0123456789", 300, 40, otName);
  const int b = AddGrid('n', "NUMB", 2, 10, 'v', "0123456789", 400, 40, otName);
  const int c = AddGrid('n', "NUMC", 2, 10, 'v', "0123456789", 500, 40, otName);
  model_.ElementRange[a] = "1..10";
  model_.ElementRange[b] = "1..10";
  model_.ElementRange[c] = "1..10";
  Mark(id, 0);
  Mark(id, 1 + 2 * 2);
  Mark(a, 0);                          // "05"
  Mark(a, 1 + 5 * 2);
  Mark(b, 1 * 2), Mark(b, 1 + 2 * 2);  // "12": out of range
  Mark(c, 0), Mark(c, 1 + 9 * 2);      // "09"
  reader_.ReadFields();
  EXPECT_EQ(reader_.RangeString, ",,0010");  // built as ",,,0010"
  EXPECT_EQ(reader_.ElementValue[id], "02");
  // One ranged element: the digit 0 and its flag; none: empty.
  model_.ElementRange[a] = model_.ElementRange[c] = "";
  reader_.ReadFields();
  EXPECT_EQ(reader_.RangeString, "01");
  model_.ElementRange[b] = "";
  reader_.ReadFields();
  EXPECT_EQ(reader_.RangeString, "");
}

TEST_F(ReaderFixture, FullLineLeavesOutTheHeaderlessElementsAndQuotesSafely) {
  const int id = AddGrid('i', "ID", 3, 10, 'v', "0123456789", 40, 40, otId);
  AddGrid('n', "IDNAME", 2, 2, 'v', "AB", 200, 40, otName);
  const int check = AddChecklist('k', "CHECK1", "1.Y", 300, 40, kCodeCheck);
  const int rev = AddGrid('r', "IDREVERSE2", 1, 1, 'v', "X", 400, 40, kCodeIdReverse);
  const int j = AddGrid('j', "J1", 2, 2, 'h', "AB", 500, 40);
  const int check2 = AddChecklist('k', "CHECK2", "1.Y", 600, 40, kCodeCheck);
  const int text = AddGrid('e', "EDIT1", 1, 1, 'h', " ", 700, 40, kCodeEdit);
  Mark(id, 3 * 3 + 0), Mark(id, 1 * 3 + 1), Mark(id, 2 * 3 + 2);  // "312"
  Mark(check, 0);
  Mark(rev, 0);
  Mark(j, 0), Mark(j, 2 + 1);
  const SheetLines lines = reader_.ReadFields();
  EXPECT_EQ(lines.FullLine, R"("312","  ","AB","","x.jpg","Default")");
  EXPECT_EQ(reader_.CheckString, "10");
  EXPECT_EQ(reader_.ElementValue[check], "$");
  EXPECT_EQ(reader_.ElementValue[check2], "$");
  EXPECT_EQ(reader_.ElementValue[text], "");
  // A quote in a value or a name cannot shift the columns.
  reader_.ElementValue[j] = R"(A"B)";
  reader_.ImageName = R"(a"b.jpg)";
  EXPECT_EQ(reader_.FullLine(), R"("312","  ","A""B","","a""b.jpg","Default")");
}

TEST_F(ReaderFixture, CatalogueLineIsPaddedTo230Pixels) {
  // No ID and no name grid: both values are empty.
  model_.ElementCount = 2;
  model_.ElementKind[1] = model_.ElementKind[2] = '?';
  reader_.ReadFields();
  const std::string line = reader_.CatalogueLine();
  ASSERT_EQ(line.rfind("-", 0), 0u) << line;
  const std::string padded = line.substr(0, line.find(','));
  EXPECT_GE(SheetListTextWidth(padded), 230);
  EXPECT_LT(SheetListTextWidth(padded.substr(0, padded.size() - 1)), 230);
  EXPECT_EQ(line.substr(padded.size()), ", x.jpg, 0");
  // Widths of the sheet list's font at 11 pixels.
  EXPECT_EQ(SheetListTextWidth(" "), 3);
  EXPECT_EQ(SheetListTextWidth("0123456789"), 60);
  EXPECT_EQ(SheetListTextWidth("W-i"), 10 + 4 + 2);
}

TEST(ErrorCatalogueLine, Bytes) {
  EXPECT_EQ(ErrorCatalogueLine(8, "Error6", "a.jpg"),
            std::string(8, ' ') + "---Error6" + std::string(66, ' ') + ",a.jpg, 0");
  EXPECT_EQ(ErrorCatalogueLine(30, "Error", "b.gif"),
            std::string(27, ' ') + "---Error" + std::string(66, ' ') + ",b.gif, 0");
  EXPECT_EQ(ErrorCatalogueLine(0, "Error", "c.png"), "---Error" + std::string(66, ' ') + ",c.png, 0");
}

TEST_F(ReaderFixture, AutoSenseRaisesTheSliderUntilNoDoubleMarkIsLeft) {
  const int id = AddGrid('i', "ID", 2, 10, 'v', "0123456789", 40, 40, otId);
  AddGrid('n', "IDNAME", 1, 1, 'v', "A", 200, 40, otName);
  Mark(id, 0);
  Mark(id, 1);
  Mark(id, 5 * 2 + 1, 40);  // at positions 4, 6, 8 the bars are 20, 27, 34; at 10, 41
  options_.AutoSense = true;
  reader_.ReadFields();
  EXPECT_EQ(options_.MinimumBlackStep, 10);
  EXPECT_EQ(reader_.AutoSenseCalls, 4);
  EXPECT_EQ(reader_.ElementValue[id], "00");
  EXPECT_DOUBLE_EQ(judge_.MinBlackFraction, options_.MinBlackFraction);

  // A double mark that never goes: at most 20 rereads, never past position 36.
  Mark(id, 5 * 2 + 1);
  reader_.ReadFields();
  EXPECT_EQ(options_.MinimumBlackStep, 36);
  EXPECT_EQ(reader_.AutoSenseCalls, 21);
  EXPECT_EQ(reader_.ElementValue[id], "0*");

  // Nothing read: the slider goes down from 4 until it leaves the search range.
  page_ = DarkPixelArray(800, 800);
  reader_.ReadFields();
  EXPECT_EQ(options_.MinimumBlackStep, 2);
  EXPECT_EQ(reader_.AutoSenseCalls, 2);

  // Without AutoSense a sheet is read once at the slider's own position.
  options_.AutoSense = false;
  options_.MinimumBlackStep = 18;
  options_.ApplyOptions();
  reader_.ReadFields();
  EXPECT_EQ(options_.MinimumBlackStep, 18);
  EXPECT_EQ(reader_.AutoSenseCalls, 0);
}

TEST_F(ReaderFixture, ElementsWithoutCellsStayEmptyAndTheLoopGoesOn) {
  struct Recorder : EngineUi {
    std::vector<std::string> status;
    void StatusText(const std::string& t) override { status.push_back(t); }
  } ui;
  PageReader reader(model_, options_, judge_, ui);
  reader.ImageName = "y.png";
  const int id = AddGrid('i', "ID", 2, 10, 'v', "0123456789", 40, 40, otId);
  const int empty = AddGrid('n', "IDNAME", 0, 0, 'v', "A", 200, 40, otName);
  const int j = AddGrid('j', "J1", 2, 1, 'h', "AB", 300, 40);
  model_.ElementRange[j] = "x..y";  // a broken range: the element adds no flag
  Mark(id, 0), Mark(id, 1);
  Mark(j, 1);
  const SheetLines lines = reader.ReadFields();
  EXPECT_EQ(reader.ElementValue[empty], "");
  EXPECT_EQ(reader.ElementValue[j], "B");
  EXPECT_EQ(reader.RangeString, "");
  EXPECT_EQ(lines.FullLine, R"("00","","B","y.png","Default")");
  ASSERT_EQ(ui.status.size(), 1u);
  EXPECT_EQ(ui.status[0], "NUL at object=IDNAME");
}

}  // namespace
}  // namespace qvr
