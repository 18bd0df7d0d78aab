/*
 * Tests the plain state objects behind the designer's small editors without opening any windows.
 * It covers how stored text encodes line breaks, the long-text editor's result and change flag,
 * and the checklist grid's layout, toggling, clearing and column edits. It also covers the barcode
 * kind list, the barcode text checks and the barcode dialog's state. A gtest environment creates
 * one QApplication for the whole test program, so tests that need Qt objects, such as the barcode
 * picture, have one. Each test builds its own objects, and checklists come from a small factory
 * that sets type, size, direction and spacing.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

#include "designer/editors/barcodedesign.h"
#include "designer/editors/checklistgrid.h"
#include "designer/editors/longtext.h"
#include "designer/file/typetable.h"
#include "designer/render/barcodes.h"
#include "designer/render/layout.h"

namespace qvr {
namespace {

// One application for the whole test program (the windows' tests need it too), gone
// before the program's exit handlers run.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static here
    // rather than locals that would dangle once SetUp returns.
    static int argc = 1;
    static char name[] = "designer_editors_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  // TearDown runs after every test has finished, so the application is destroyed while the
  // program's other objects are still alive.
  void TearDown() override { app_.reset(); }

 private:
  static inline std::unique_ptr<QApplication> app_;
};
// Registration happens during static initialisation, before RUN_ALL_TESTS, and gtest takes
// ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(LineBreaks, BothWays) {
  // typed is the text as entered, stored is the form with each line break as a backslash-slash
  // pair, and back is the decoded form, whose breaks are always CR LF.
  struct Case {
    const char* typed;
    const char* stored;
    const char* back;
  } cases[] = {
      {"a\r\nb\r\nc", "a\\/b\\/c", "a\r\nb\r\nc"},
      {"a\nb", "a\\/b", "a\r\nb"},
      {"a\rb", "a\\/b", "a\r\nb"},
      {"a\n\r\nb", "a\\/\\/b", "a\r\n\r\nb"},
      {"plain", "plain", "plain"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeLineBreaks(c.typed), c.stored) << c.typed;
    EXPECT_EQ(DecodeLineBreaks(c.stored), c.back) << c.stored;
    // Encoding after decoding must give the stored form back, so a text that is opened and saved
    // unedited stays identical.
    EXPECT_EQ(EncodeLineBreaks(DecodeLineBreaks(c.stored)), c.stored);
  }
}

TEST(LongText, ResultAndChanged) {
  LongTextEditor ed;
  ed.Open("a\\/b\\/c");
  // Open sets Result to the cancel mark "!!" at once, so closing without Accept reports a cancel.
  EXPECT_EQ(ed.Result, "!!");
  EXPECT_EQ(ed.EditorText, "a\r\nb\r\nc");
  // The text box gives its lines back with LF only: unchanged all the same.
  ed.Accept("a\nb\nc");
  EXPECT_EQ(ed.Result, "a\\/b\\/c");
  // Accept compares the encoded forms, so the LF-only lines equal the opened text and Changed
  // stays false.
  EXPECT_FALSE(ed.Changed);
  ed.Open("a\\/b\\/c");
  ed.Accept("a\nb");
  EXPECT_EQ(ed.Result, "a\\/b");
  EXPECT_TRUE(ed.Changed);
  // Opening again forgets the last answer: cancelling now gives "!!".
  ed.Open("x");
  EXPECT_EQ(ed.Result, "!!");
  EXPECT_FALSE(ed.Changed);
}

// The object is returned owned, so each caller decides how long it lives while the grid reads it.
std::unique_ptr<PlacedObject> Checklist(int cols, int rows, bool horizontal, int spaceX = 0,
                                   int spaceY = 0) {
  auto p = std::make_unique<PlacedObject>();
  PlacedObject& g = *p;
  g.ObjectType = otChecklist;
  g.Cols = cols;
  g.Rows = rows;
  g.Horizontal = horizontal;
  g.SpaceX = spaceX;
  g.SpaceY = spaceY;
  return p;
}

TEST(ChecklistGridLayout, OffersThePainterPositions) {
  struct Case {
    int cols, rows;
    bool horizontal;
    int spaceX, spaceY;
    // colsUsed and rowsUsed are the expected used area of the grid, and their product must equal
    // the number of places the painter lists.
    int colsUsed, rowsUsed;
  } cases[] = {
      {4, 3, true, 0, 0, 4, 3},    // a horizontal 3 x 4 list offers 3 x 4
      {4, 3, false, 0, 0, 4, 3},
      {5, 4, true, 1, 1, 3, 2},    // every other cell
      {10, 2, false, 213, 0, 4, 2},  // gaps 2, 1, 3: columns 0, 3, 5, 9
      {40, 25, false, 0, 0, 40, 25},  // grows past 30 x 20
  };
  for (const Case& c : cases) {
    ChecklistGrid grid;
    grid.LayoutText("", *Checklist(c.cols, c.rows, c.horizontal, c.spaceX, c.spaceY));
    EXPECT_EQ(grid.ColsUsed, c.colsUsed) << c.cols << "x" << c.rows;
    EXPECT_EQ(grid.RowsUsed, c.rowsUsed) << c.cols << "x" << c.rows;
    EXPECT_EQ(c.colsUsed * c.rowsUsed,
              static_cast<int>(ChecklistPlaces(c.cols, c.rows, c.spaceX, c.spaceY, c.horizontal).size()));
    // The grid is at least 30 by 20 and always reaches one past the used area, because column 0
    // and row 0 are headers. For example, 40 x 25 needs at least 41 columns.
    EXPECT_GE(grid.ColCount(), std::max(30, c.colsUsed + 1));
    EXPECT_GE(grid.RowCount(), std::max(20, c.rowsUsed + 1));
    // Row 0 numbers the columns and column 0 numbers the rows, so the last used column's header
    // reads its own number.
    EXPECT_EQ(grid.Cells[c.colsUsed][0], std::to_string(c.colsUsed));
    EXPECT_EQ(grid.Cells[0][c.rowsUsed], std::to_string(c.rowsUsed));
  }
}

TEST(ChecklistGridLayout, TextsGoWhereThePainterDrawsThem) {
  ChecklistGrid grid;
  // Vertical: down the columns.
  grid.LayoutText("a\r\nb\r\n-\r\nd\r\ne", *Checklist(2, 3, false));
  // Vertical 2 x 3: the lines fill column 1 from rows 1 to 3, then column 2. The "-" line becomes
  // the empty cell in column 1, row 3.
  EXPECT_EQ(grid.Cells[1][1], "a");
  EXPECT_EQ(grid.Cells[1][2], "b");
  EXPECT_EQ(grid.Cells[1][3], "");
  EXPECT_EQ(grid.Cells[2][1], "d");
  EXPECT_EQ(grid.Cells[2][2], "e");
  EXPECT_EQ(grid.Cells[2][3], "");
  // Holes and missing lines come back as "-"; by columns for a vertical list.
  grid.Accept(false);
  // Six positions are composed column by column. Each line ends in CR LF, and every empty
  // position, including the trailing one, comes out as "-".
  EXPECT_EQ(grid.ChecklistText, "a\r\nb\r\n-\r\nd\r\ne\r\n-\r\n");
  EXPECT_FALSE(grid.Direct);

  // Horizontal: along the rows, composed by rows.
  grid.LayoutText("a\nb\nc\nd", *Checklist(3, 2, true));
  EXPECT_EQ(grid.Cells[1][1], "a");
  EXPECT_EQ(grid.Cells[3][1], "c");
  EXPECT_EQ(grid.Cells[1][2], "d");
  // In a horizontal 3 x 2 list, "b" sits at column 2, row 1. Toggling that cell empties it, so it
  // is composed as a hole.
  grid.ToggleCell(2, 1);
  grid.Accept(true);
  EXPECT_EQ(grid.ChecklistText, "a\r\n-\r\nc\r\nd\r\n-\r\n-\r\n");
  EXPECT_TRUE(grid.Direct);
}

TEST(ChecklistGridEditing, ToggleTextClear) {
  ChecklistGrid grid;
  grid.LayoutText("a\nb", *Checklist(3, 2, false));
  // A never filled position gets "column.row".
  grid.ToggleCell(2, 1);
  // A position that was never filled gets the text "column.row", here "2.1".
  EXPECT_EQ(grid.Cells[2][1], "2.1");
  grid.ToggleCell(2, 1);
  EXPECT_EQ(grid.Cells[2][1], "");
  // An emptied position gets its text back.
  grid.ToggleCell(1, 2);
  EXPECT_EQ(grid.Cells[1][2], "");
  grid.ToggleCell(1, 2);
  EXPECT_EQ(grid.Cells[1][2], "b");
  // SetText replaces the text kept for the position, so emptying and refilling it brings back
  // "Other", not "b".
  grid.SetText(3, 2, "Other");
  grid.ToggleCell(3, 2);
  grid.ToggleCell(3, 2);
  EXPECT_EQ(grid.Cells[3][2], "Other");
  // Header cells are no positions.
  grid.ToggleCell(0, 1);
  // Toggling a header cell is ignored, so it keeps its row number.
  EXPECT_EQ(grid.Cells[0][1], "1");
  grid.Clear();
  grid.Accept(false);
  // Clear empties every one of the 3 x 2 positions, giving six holes.
  EXPECT_EQ(grid.ChecklistText, "-\r\n-\r\n-\r\n-\r\n-\r\n-\r\n");
}

TEST(ChecklistGridEditing, InsColKeepsEveryText) {
  ChecklistGrid grid;
  grid.LayoutText("a\nb\nc\nd\ne\nf", *Checklist(3, 2, false));
  grid.InsertColumn(1);
  EXPECT_EQ(grid.ColsUsed, 4);
  EXPECT_EQ(grid.Cells[4][0], "4");
  grid.Accept(false);
  // The new empty column lands after column 1. It pushes c,d and e,f one column right and raises
  // the used columns from 3 to 4.
  EXPECT_EQ(grid.ChecklistText, "a\r\nb\r\n-\r\n-\r\nc\r\nd\r\ne\r\nf\r\n");
  // The shadow moved too: an emptied and refilled cell keeps its text.
  grid.ToggleCell(4, 1);
  grid.ToggleCell(4, 1);
  EXPECT_EQ(grid.Cells[4][1], "e");
  grid.DeleteColumn(1);
  grid.Accept(false);
  // After the delete, the empty column is gone and the texts move left. The used columns stay
  // four, so the last column's two positions come back as holes.
  EXPECT_EQ(grid.ChecklistText, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n-\r\n-\r\n");
}

TEST(Barcodes, OneListOfNames) {
  const std::vector<std::string>& kinds = BarcodeKinds();
  // Lookup by name ignores case ("code39extended" gives 4), and an unknown name gives -1.
  ASSERT_EQ(kinds.size(), 23u);
  EXPECT_EQ(kinds.front(), "Code_2_5_interleaved");
  EXPECT_EQ(kinds[4], "Code39Extended");
  EXPECT_EQ(kinds.back(), "CodeEAN128C");
  EXPECT_EQ(BarcodeKindIndex("code39extended"), 4);
  EXPECT_EQ(BarcodeKindIndex("NoSuchCode"), -1);
  // The property list's pick list is the same list.
  for (const PropertyRow& r : CommonKeys()) {
    if (r.Key != "barcode") continue;
    std::string joined;
    for (const std::string& k : kinds) joined += (joined.empty() ? "" : "|") + k;
    // The "barcode" property's pick list must be the kinds joined by "|" in the same order.
    EXPECT_EQ(r.PickList, joined);
  }
}

TEST(Barcodes, TextProblems) {
  struct Case {
    const char* text;
    const char* kind;
    bool ok;
  } cases[] = {
      {"ab~", "Code39", false},         {"ab~", "Code39Extended", false},
      {"AB-12", "Code39", true},        {"HELLO", "Code39Extended", true},
      {"EXAM-01", "Code128B", true},    {"12345", "CodeEAN13", true},
      {"12AB", "CodeEAN13", false},      {"5901234123458", "CodeEAN13", false},
      {"123456789", "CodeEAN8", false},     {"1234", "Code_2_5_interleaved", true},
      {"x", "NoSuchCode", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarcodeTextProblem(c.text, c.kind).empty(), c.ok) << c.text << " " << c.kind;
  // The message names the kind and quotes the characters it cannot encode.
  EXPECT_EQ(BarcodeTextProblem("ab~", "Code39Extended"),
            "Code39Extended cannot encode the characters \"~\"");
}

TEST(BarcodeDialog, AskRemembersTheLastValues) {
  BarcodeDesign dlg;
  int changes = 0;
  dlg.Barcode.OnChange = [&] { ++changes; };
  dlg.AskBarcode("", "");
  // With empty arguments and nothing accepted yet, the defaults are "123456" and Code39Extended at
  // index 4.
  EXPECT_EQ(dlg.EditText, "123456");
  EXPECT_EQ(dlg.KindText, "Code39Extended");
  EXPECT_EQ(dlg.Barcode.Kind, 4);
  EXPECT_GT(changes, 0);
  EXPECT_FALSE(dlg.Accepted);
  dlg.KindChosen("Code128B");
  dlg.EditChanged("EXAM-01");
  // Accept returns an empty problem text when it succeeds and then sets Accepted.
  EXPECT_EQ(dlg.Accept(), "");
  EXPECT_TRUE(dlg.Accepted);
  dlg.AskBarcode("", "");
  EXPECT_EQ(dlg.EditText, "EXAM-01");
  EXPECT_EQ(dlg.KindText, "Code128B");
  // Each new AskBarcode clears Accepted, and the empty arguments bring back the last accepted
  // values.
  EXPECT_FALSE(dlg.Accepted);
  dlg.AskBarcode("AB", "Code39");
  EXPECT_EQ(dlg.EditText, "AB");
  EXPECT_EQ(dlg.Barcode.Kind, 3);
  dlg.EditChanged("ab~");
  EXPECT_FALSE(dlg.Accept().empty());
  // A refused text leaves Accepted false and the problem text non-empty.
  EXPECT_FALSE(dlg.Accepted);
}

TEST(BarcodeDialog, PrepareUnknownKindDrawsNothing) {
  BarcodeDesign dlg;
  dlg.PrepareBarcode("x", "NoSuchCode");
  EXPECT_EQ(dlg.Barcode.Kind, -1);
  // An unknown kind gives index -1, zero width and a null picture, and the dialog shows that as an
  // empty preview.
  EXPECT_EQ(dlg.Barcode.Width(), 0);
  EXPECT_TRUE(dlg.Barcode.Picture().isNull());
  dlg.PrepareBarcode("HELLO", "Code39Extended");
  EXPECT_EQ(dlg.Barcode.Kind, 4);
  EXPECT_GT(dlg.Barcode.Width(), 0);
  EXPECT_FALSE(dlg.Barcode.Picture().isNull());
}

}  // namespace
}  // namespace qvr
