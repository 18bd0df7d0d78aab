// Manual entries without a display: entry lists and files, seeds, the digit pad, the
// opacity and the places of markers and windows.
#include "extractor/manual_entries.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_model.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using Lines = std::vector<std::string>;

// The ID seed splits the first field at its last inner "-" and trims both halves, while the
// barcode seed trims the field's first five characters. "12345-ANNE-MARIE      " splits before
// MARIE, so the ID keeps "12345-ANNE". In "  7-B  " the "-" lies inside, giving "7" and "B", and
// the barcode trims "  7-B" to "7-B".
TEST(ManualEntries, SeedsComeFromTheCatalogueLine) {
  struct Case {
    const char* line;
    Lines id;
    Lines barcode;  // ID width 5
  } cases[] = {
      {"12345-ANNE-MARIE      , img1.gif, 0", {"id=12345-ANNE", "idname=MARIE"},
       {"idbarcodeedit=12345"}},
      // No "-" between the second and the next-to-last character.
      {"12345, img1.gif", {"id=", "idname=2345"}, {"idbarcodeedit=12345"}},
      {"-1234-, x.gif", {"id=", "idname=1234-"}, {"idbarcodeedit=-1234"}},
      {"98765-ANA", {"id=98765", "idname=ANA"}, {"idbarcodeedit=98765"}},
      {"", {"id=", "idname="}, {"idbarcodeedit="}},
      {"  7-B  , y.gif", {"id=7", "idname=B"}, {"idbarcodeedit=7-B"}},
  };
  // SCOPED_TRACE tags a failure with its catalogue line, so a failing case can be told apart from
  // the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IdSeed(c.line), c.id);
    EXPECT_EQ(BarcodeSeed(c.line, 5), c.barcode);
  }
  // Each text field starts as an empty line, which StoreByName treats as free to take.
  EXPECT_EQ(TextSeed(2), (Lines{"", ""}));
  std::vector<EntryField> fields(2);
  fields[0].Element = 3;
  fields[0].Name = "idnum1";
  fields[1].Element = 9;  // past the raw row: empty
  fields[1].Name = "IDNUM2";
  // NumberSeed indexes the raw row by element number: element 3 takes "42" at index 3, and element
  // 9 lies past the row's end and gets an empty value. Names keep their case.
  EXPECT_EQ(NumberSeed(fields, {"No", "ID", "NAME", "42"}), (Lines{"idnum1=42", "IDNUM2="}));
}

TEST(ManualEntries, AConfirmationNeverOverwritesAnotherFieldsLine) {
  struct Case {
    const char* what;
    Lines before;
    int position;
    const char* name;
    Lines after;
  } cases[] = {
      {"first of two text fields", {"", ""}, 0, "remark", {"remark=good", ""}},
      {"its own line again, any case", {"REMARK=x", ""}, 1, "remark", {"remark=good", ""}},
      {"a number entry holds the place", {"idnum=42"}, 0, "remark", {"idnum=42", "remark=good"}},
      {"a short file", {"remark=a"}, 2, "note", {"remark=a", "", "note=good"}},
      {"an empty file", {}, 0, "remark", {"remark=good"}},
      {"blank line taken", {"remark=a", "  "}, 1, "note", {"remark=a", "note=good"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryList l;
    l.Lines = c.before;
    l.StoreByName(c.position, c.name, "good");
    EXPECT_EQ(l.Lines, c.after);
  }
  // ID entries go by line: line 0 the ID, line 1 the name, whatever their seed names.
  EntryList id;
  id.Lines = {"id=1", "idname=A"};
  id.StoreAt(0, "NIM", "777");
  EXPECT_EQ(id.Lines, (Lines{"NIM=777", "idname=A"}));
  EntryList barcode;
  barcode.StoreAt(1, "nama", "B");
  EXPECT_EQ(barcode.Lines, (Lines{"", "nama=B"}));
  // Value matches names ignoring case, so "nim" finds "NIM=777".
  EXPECT_EQ(id.Value("nim"), "777");
  EXPECT_EQ(id.Value("missing"), "");
  EXPECT_FALSE(id.Find("missing"));
}

TEST(ManualEntries, TextAndNumberEntriesShareOneFileAndBothReachTheCatalogue) {
  TempDir dir;
  const fs::path unik = dir.path() / "exam" / "unik";
  const fs::path ted = unik / "img1.ted";
  // The text overlay (two fields) and the number overlay (one field) on one sheet.
  EntryList textEntries;
  textEntries.Lines = TextSeed(2);
  textEntries.StoreByName(0, "remark", "good job");
  ASSERT_TRUE(textEntries.Save(ted));
  // Save writes every line with CRLF, including the still-empty second field.
  EXPECT_EQ(ReadFileBytes(ted).value_or(""), "remark=good job\r\n\r\n");
  EntryList number;
  ASSERT_TRUE(number.Load(ted));
  number.StoreByName(0, "idnum", "42");
  ASSERT_TRUE(number.Save(ted));
  EntryList text;
  ASSERT_TRUE(text.Load(ted));
  text.StoreByName(1, "note", "x");
  ASSERT_TRUE(text.Save(ted));
  EXPECT_EQ(ReadLines(ted).value_or(Lines{}),
            (Lines{"remark=good job", "note=x", "idnum=42"}));

  // ApplyTextEntries reads img1.ted from the same unik folder as img1.kat and overwrites only the
  // editable columns: remark, note and idnum change, while the non-editable q1 keeps "B".
  CatalogueCompileSettings s;
  s.Header = {"id", "idname", "remark", "q1", "note", "idnum"};
  s.EditableFieldNames = {"remark", "note", "idnum"};
  std::string full = "1,A,,B,,7";
  ApplyTextEntries(full, unik / "img1.kat", s);
  EXPECT_EQ(full, "1,A,\"good job\",B,x,42");

  // A missing file leaves the list as seeded; deleting twice is no error.
  EntryList seeded;
  seeded.Lines = {"a="};
  // A missing file makes Load return false and leaves the seeded lines as they were.
  EXPECT_FALSE(seeded.Load(unik / "none.ted"));
  EXPECT_EQ(seeded.Lines, (Lines{"a="}));
  DeleteEntryFile(ted);
  // The second delete finds no file and must not fail.
  DeleteEntryFile(ted);
  EXPECT_FALSE(fs::exists(ted));
}

// A comma, a double quote, CR or LF would split the catalogue columns and is refused. An
// apostrophe, a blank, a hyphen and the empty value pass.
TEST(ManualEntries, IdEntriesWithCommasQuotesOrLineBreaksAreRefused) {
  for (const char* bad : {"12,3", "O\"Neil", "A\nB", "A\rB"})
    EXPECT_FALSE(IdEntryProblem(bad).empty()) << bad;
  for (const char* good : {"", "12345", "ANNE-MARIE", "O'Neil", "A B"})
    EXPECT_TRUE(IdEntryProblem(good).empty()) << good;
}

TEST(ManualEntries, DigitPad) {
  struct Case {
    EditBoxState before;
    const char* item;
    EditBoxState after;
  } cases[] = {
      {{"12", 0, 2}, "-", {"", 0, 0}},
      {{"", 0, 0}, "7", {"7", 1, 0}},
      {{"12", 1, 0}, "5", {"152", 2, 0}},
      {{"12", 0, 1}, " 9 ", {"92", 1, 0}},
      {{"12", 2, 0}, "-", {"12", 2, 0}},   // nothing selected: nothing deleted
      {{"12", 9, 4}, "3", {"123", 3, 0}},  // a caret past the end stays at the end
      {{"12", 1, 0}, "x", {"12", 1, 0}},   // not a pad item
  };
  // The cases show the edges. A caret past the end is clamped, so {"12", 9, 4} appends "3" with
  // the caret at 3. " 9 " is trimmed and replaces the selected "1". "-" with no selection and an
  // unknown item leave the box as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.Text + " " + c.item);
    EXPECT_EQ(DigitPadPress(c.before, c.item), c.after);
  }
}

TEST(ManualEntries, OpacityPlacesAndCaptions) {
  // The three points fit 100 + 15 * position.
  EXPECT_EQ(EntryOpacity(0), 100);
  EXPECT_EQ(EntryOpacity(5), 175);
  EXPECT_EQ(EntryOpacity(10), 250);
  EXPECT_EQ(kEntryOpacityAtBuild, 160);

  // Halves go to even: 10 * 1.25 + 2 = 14.5 -> 14, 11 * 0.5 + 20 = 25.5 -> 26, 13 * .5 = 6.5 -> 6.
  EXPECT_EQ(CellToViewPoint({10, 11}, 1.25, 0.5, {2, 20}), (Point{14, 26}));
  EXPECT_EQ(CellToViewPoint({13, 0}, 0.5, 1.0, {0, 0}), (Point{6, 0}));

  // With 10 columns, 2 rows and cells of 16, text and number labels are 160 by 20 * 2 - 3 = 37 at
  // (100 - 6, 200 - 8). ID and barcode labels are round(240) by round(48) at (94, 200 + 22).
  struct Case {
    EntryKind kind;
    ViewRect label;
  } cases[] = {
      {EntryKind::Text, {94, 192, 160, 37}},
      {EntryKind::Number, {94, 192, 160, 37}},
      {EntryKind::Id, {94, 222, 240, 48}},
      {EntryKind::Barcode, {94, 222, 240, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // 10 columns, 2 rows, cells 16 pixels, the page at 1.5 times the template.
    const ViewRect label = MarkerLabelRect(c.kind, {100, 200}, {10, 2}, 16, 1.5);
    EXPECT_EQ(label, c.label);
  }
  // The frame starts two pixels left of the label: 94 - 2 = 92, and it is 161 wide.
  EXPECT_EQ(MarkerFrameRect({94, 192, 160, 37}), (ViewRect{92, 192, 161, 37}));
  const ViewRect window = EntryWindowRect({94, 192, 160, 37}, 60);
  // The window is at 94 - 30 = 64 and 192 - 25 = 167, 160 + 40 = 200 wide, and takes its height as
  // given.
  EXPECT_EQ(window, (ViewRect{64, 167, 200, 60}));
  // The pad is at 64 - 4 = 60 and 167 + 60 + 6 = 233.
  EXPECT_EQ(DigitPadPlace(window), (Point{60, 233}));

  EXPECT_EQ(EntryCaption(EntryKind::Text, 0, "remark", 20), "1. remark");
  EXPECT_EQ(EntryCaption(EntryKind::Id, 1, "IDNAME", 20), "2. IDNAME  [20]");
  EXPECT_EQ(RowAfterFinishing(0, 3), 1);
  // On the last row, 2 of 3, the overlay stays on that row.
  EXPECT_EQ(RowAfterFinishing(2, 3), 2);
}

// Text takes the kind-'e' elements 3 and 5, Number takes "IdNum1" because the match ignores case,
// Id takes elements 1 and 2, and Barcode takes element 1 alone.
TEST(ManualEntries, EachOverlayServesItsOwnFields) {
  TemplateModel m;
  m.ElementCount = 5;
  const char* names[] = {"", "ID", "IDNAME", "remark", "IdNum1", "note"};
  const char kinds[] = {' ', 'i', 'n', 'e', 'u', 'e'};
  for (int n = 1; n <= 5; ++n) {
    m.ElementName[n] = names[n];
    m.ElementKind[n] = kinds[n];
    m.ElementSize[n] = {n, 1};
    m.ElementCells[n] = {BubbleCell{10 * n, 20 * n, '0', 1}};
  }
  auto elements = [&](EntryKind k) {
    std::vector<int> out;
    for (const EntryField& f : OverlayFields(m, k)) out.push_back(f.Element);
    return out;
  };
  EXPECT_EQ(elements(EntryKind::Text), (std::vector<int>{3, 5}));
  EXPECT_EQ(elements(EntryKind::Number), (std::vector<int>{4}));
  EXPECT_EQ(elements(EntryKind::Id), (std::vector<int>{1, 2}));
  EXPECT_EQ(elements(EntryKind::Barcode), (std::vector<int>{1}));
  const EntryField f = OverlayFields(m, EntryKind::Text)[1];
  EXPECT_EQ(f.Name, "note");
  EXPECT_EQ(f.Size, (Point{5, 1}));
  // The loop sets element n's size to {n, 1} and its first bubble to (10n, 20n), so element 5
  // gives {5, 1} and (50, 100).
  EXPECT_EQ(f.FirstCell, (Point{50, 100}));
  // An editable barcode as element 1 is the ID overlay's only field.
  m.ElementName[1] = "IdBarcodeEdit";
  EXPECT_EQ(elements(EntryKind::Id), (std::vector<int>{1}));
}

}  // namespace
}  // namespace qvr
