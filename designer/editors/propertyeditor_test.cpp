/*
 * Drives PropertyEditor without a canvas: FakeHost records every message, undo label, zoom, list
 * refresh and long-text editor call the editor makes. Each test adds objects with FakeHost::Add,
 * which also selects the newest, then types into rows through Type. Type refills the list with
 * ObjectToGrid, then calls RowChanged and ValidateRow, the order the window uses. Expectations
 * check both the object and the row's text, because applying a row can write back what the object
 * really took.
 */
#include "designer/editors/propertyeditor.h"

#include <gtest/gtest.h>

#include "designer/file/valuetext.h"
#include "engine/core/tokens.h"

namespace qvr {
namespace {

// The canvas side, recording what the Properties window asked of it.
class FakeHost : public PropertyHost {
 public:
  // The tests take its defaults to be a 780 x 1080 page with a grid of 16, as the column and row
  // cases below work out.
  DesignDocument Doc;
  // -1 is no selection, which makes RowChanged and ApplyEdit apply nothing.
  int Selected = -1;
  std::vector<std::string> Messages;
  std::vector<std::string> Snapshots;
  int Zooms = 0;
  int ListRefreshes = 0;
  // Returned as it stands by EditLongText; its default Result "!!" is a cancel, so the editor
  // changes nothing.
  LongTextAnswer Answer;
  std::string OpenedWith;
  LongTextPlacement OpenedAt;
  bool OpenedWithGrid = false;

  DesignDocument& Design() override { return Doc; }
  int FirstSelected() const override { return Selected; }
  void ApplyZoom() override { ++Zooms; }
  // ApplyEditedRow labels its snapshots "Uprop" and EditLongText labels its own "Edit", so the
  // label tells which path took the step.
  void TakeSnapshot(const std::string& label) override { Snapshots.push_back(label); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void RefreshObjectList() override { ++ListRefreshes; }
  // The font argument is ignored; the returned Answer decides what the editor applies.
  LongTextAnswer EditLongText(const std::string& text, const ObjectFont&,
                              const LongTextPlacement& where, bool withGrid) override {
    OpenedWith = text;
    OpenedAt = where;
    OpenedWithGrid = withGrid;
    return Answer;
  }

  // Adds an object of the type, sized in cells at (left, top), and selects it.
  PlacedObject& Add(int type, const std::string& name, int left = 160, int top = 160, int cols = 5,
               int rows = 5) {
    // Objects are sized in whole cells at the document's grid, and only the design place is set.
    // Tests that need the canvas Left and Top set them.
    PlacedObject& o = Doc.AddNewObject(type);
    o.Name = name;
    o.Cols = cols;
    o.Rows = rows;
    o.DesignLeft = left;
    o.DesignTop = top;
    o.DesignWidth = cols * Doc.GridSize;
    o.DesignHeight = rows * Doc.GridSize;
    Selected = static_cast<int>(Doc.ObjectList.size()) - 1;
    return o;
  }
};

// Shows the selected object and types value into the row of key, then leaves the row.
void Type(PropertyEditor& pe, FakeHost& host, const std::string& key, const std::string& value,
          bool leave = true) {
  // Refilling from the object before each edit replaces values left in the list by an earlier Type
  // or another object.
  pe.PropertiesMuted = true;
  pe.ObjectToGrid(host, host.Selected);
  pe.PropertiesMuted = false;
  const int row = pe.RowOf(key);
  ASSERT_GE(row, 0) << key;
  // RowChanged already applies a non-empty value, except in the name row. With leave false, a test
  // sees the state before ValidateRow checks the value.
  pe.RowChanged(host, row, value);
  // For an accepted value, ValidateRow applies it again, but the unchanged Signature stops a
  // second snapshot.
  if (leave) pe.ValidateRow(host, row);
}

TEST(PropertyEditor, ListsFollowTheTypeTable) {
  PropertyEditor pe;
  FakeHost host;
  host.Add(otText, "Tex001").ObjectText = "hello";
  pe.ObjectToGrid(host, 0);
  EXPECT_EQ(pe.ShownType, otText);
  std::vector<std::string> keys;
  for (const PropertyRow& r : pe.ShownRows()) keys.push_back(r.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "left", "top", "columns", "border", "layer",
                                            "rows", "align", "text", "vspace", "font"}));
  EXPECT_EQ(pe.ValueOf("text"), "hello");
  EXPECT_EQ(pe.ValueOf("name"), "Tex001");
  EXPECT_EQ(pe.ValueOf("columns"), "5");
  EXPECT_EQ(pe.ValueOf("font"), "Arial;8;0;000");
  // -1 shows nothing.
  pe.ObjectToGrid(host, -1);
  EXPECT_EQ(pe.ShownType, otText);
}

TEST(PropertyEditor, ColumnsAndRowsStayOnThePage) {
  // A4 page 780 x 1080, grid 16: the limit is 780 - 32 = 748. A count below one is refused
  // (the object keeps its 5); one too large is cut to what fits.
  struct Case {
    const char* key;
    const char* typed;
    int left;
    int expect;
    const char* shown;  // what the row shows afterwards
    const char* message = nullptr;
  } cases[] = {
      {"columns", "0", 160, 5, "5", "columns must be 1 or more"},
      {"columns", "-4", 160, 5, "5", "columns must be 1 or more"},
      {"rows", "-5", 160, 5, "5", "rows must be 1 or more"},
      {"columns", "12", 160, 12, "12"},
      {"columns", "40", 600, 9, "9"},   // (748 - 600) / 16 = 9.25 -> 9
      {"columns", "40", 692, 3, "3"},   // 3.5 cells left: 3, never past the limit
      {"columns", "40", 745, 1, "1"},   // nothing left: still one column
      {"rows", "100", 900, 9, "9"},     // (1048 - 900) / 16 = 9.25
  };
  for (const Case& c : cases) {
    PropertyEditor pe;
    FakeHost host;
    // The same start serves as left and top, so the rows case starts at 900 down the page.
    host.Add(otAnswer, "J001", c.left, c.left);
    // Only RowChanged runs, so a refused count shows exactly one message.
    Type(pe, host, c.key, c.typed, false);
    const PlacedObject& o = *host.Doc.ObjectList[0];
    const bool cols = std::string(c.key) == "columns";
    EXPECT_EQ(cols ? o.Cols : o.Rows, c.expect) << c.typed << " at " << c.left;
    EXPECT_EQ(cols ? o.DesignWidth : o.DesignHeight, c.expect * 16);
    EXPECT_EQ(pe.ValueOf(c.key), c.shown);
    // The bound allows one cell past the limit for the case where nothing fits: 745 + 16 passes
    // 748, but one column is kept.
    EXPECT_LE((cols ? o.DesignLeft + o.DesignWidth : o.DesignTop + o.DesignHeight),
              std::max((cols ? 748 : 1048), (cols ? o.DesignLeft : o.DesignTop) + 16));
    if (c.message) {
      EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
      // A refused count returns before the Signature check, so no undo step is taken.
      EXPECT_TRUE(host.Snapshots.empty());
      continue;
    }
    EXPECT_TRUE(host.Doc.Modified);
    EXPECT_EQ(host.Snapshots, std::vector<std::string>{"Uprop"});
    EXPECT_TRUE(host.Messages.empty());
  }
}

TEST(PropertyEditor, ARefusedNumberKeepsTheObjectAsItWas) {
  for (const char* key : {"columns", "rows", "top", "left", "number"}) {
    PropertyEditor pe;
    FakeHost host;
    PlacedObject& o = host.Add(otAnswer, "J001", 160, 192, 5, 30);
    o.Number = 7;
    const std::string shownBefore = RowValueFor(key, o);
    const int widthBefore = o.DesignWidth, heightBefore = o.DesignHeight;
    // Typed and committed: nothing is applied while the text is no number ...
    Type(pe, host, key, "abc", false);
    EXPECT_EQ(pe.ValueOf(key), "abc") << key;
    EXPECT_TRUE(host.Messages.empty()) << key;
    // ... and leaving the row shows the message and puts the object's value back.
    pe.ValidateRow(host, pe.RowOf(key));
    EXPECT_EQ(host.Messages, std::vector<std::string>{std::string(key) + " must be a  \"number\""});
    EXPECT_EQ(pe.ValueOf(key), shownBefore) << key;
    EXPECT_EQ(o.Cols, 5) << key;
    EXPECT_EQ(o.Rows, 30) << key;
    EXPECT_EQ(o.DesignLeft, 160) << key;
    EXPECT_EQ(o.DesignTop, 192) << key;
    EXPECT_EQ(o.DesignWidth, widthBefore) << key;
    EXPECT_EQ(o.DesignHeight, heightBefore) << key;
    EXPECT_EQ(o.Number, 7) << key;
    EXPECT_TRUE(host.Snapshots.empty()) << key;
  }
}

// "ABCD" gives 4 + 1 = 5 cells. A vertical answer block gets 5 rows. A horizontal one gets 5
// columns, since 160 + 5 * 16 = 240 is within 748, and keeps its 3 rows.
TEST(PropertyEditor, TextEditSetsRowsExceptForTextTypes) {
  // A horizontal answer block has its choices along the row: they set its columns.
  struct Case {
    int type;
    bool horizontal;
    int rowsAfter;
    int colsAfter;
  } cases[] = {{otAnswer, false, 5, 4}, {otAnswer, true, 3, 5}, {otText, false, 3, 4},
               {otChecklist, false, 3, 4}, {otTitle, false, 3, 4},  {otId, false, 5, 4}};
  for (const Case& c : cases) {
    PropertyEditor pe;
    FakeHost host;
    host.Add(c.type, "X1", 160, 160, 4, 3).Horizontal = c.horizontal;
    Type(pe, host, "text", "ABCD");
    const PlacedObject& o = *host.Doc.ObjectList[0];
    EXPECT_EQ(o.ObjectText, "ABCD");
    EXPECT_EQ(o.Rows, c.rowsAfter) << c.type << " " << c.horizontal;
    EXPECT_EQ(o.Cols, c.colsAfter) << c.type << " " << c.horizontal;
    // A type whose list has no rows row shows "", and the check then falls back to the expected
    // count.
    EXPECT_EQ(pe.ValueOf("rows").empty() ? c.rowsAfter : std::stoi(pe.ValueOf("rows")), c.rowsAfter);
    if (c.horizontal) {
      EXPECT_EQ(o.DesignWidth, 5 * 16);
    }
  }
}

TEST(PropertyEditor, RenameRules) {
  struct Case {
    const char* typed;
    const char* message;  // "" accepted
  } cases[] = {
      {"j001", "Object name j001 already Exists!"},
      {"J001", "Object name J001 already Exists!"},
      {"old", "Object name old already Exists!"},  // held by a deleted object
      {"_x", "Object name _x is not valid: a name is letters, digits and _, beginning with a "
             "letter, for example J1 or My_Block"},
      {"", "Object name must not Empty"},
      {"1abc", "Object name 1abc is not valid: a name is letters, digits and _, beginning with a "
               "letter, for example J1 or My_Block"},
      {"a b", "Object name a b is not valid: a name is letters, digits and _, beginning with a "
              "letter, for example J1 or My_Block"},
      {"Ans_1", ""},
      {"ans", ""},
  };
  for (const Case& c : cases) {
    PropertyEditor pe;
    FakeHost host;
    host.Add(otAnswer, "J001");
    // A deleted object: RenameProblem drops the leading "_" marks and compares "Old" with the
    // typed name ignoring case.
    host.Add(otAnswer, "__Old");
    // Added last, so J002 is the selected object every rename goes to.
    host.Add(otAnswer, "J002");
    Type(pe, host, "name", c.typed);
    const std::string expectName = *c.message ? "J002" : c.typed;
    EXPECT_EQ(host.Doc.ObjectList[2]->Name, expectName) << c.typed;
    EXPECT_EQ(host.Doc.ObjectList[0]->Name, "J001");
    EXPECT_EQ(pe.ValueOf("name"), expectName);
    if (*c.message) {
      EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
      EXPECT_EQ(host.ListRefreshes, 0);
    } else {
      EXPECT_TRUE(host.Messages.empty());
      // RefreshObjectList runs only when the validated value differs from the object's old name.
      EXPECT_EQ(host.ListRefreshes, 1);
    }
  }
  // Typing into the name row applies nothing until the row is left.
  PropertyEditor pe;
  FakeHost host;
  host.Add(otBox, "Box001");
  // RowChanged returns for the name row before marking the design modified.
  Type(pe, host, "name", "Frame", false);
  EXPECT_EQ(host.Doc.ObjectList[0]->Name, "Box001");
  EXPECT_FALSE(host.Doc.Modified);
  // Renaming to the own name in another case is no clash.
  pe.ValidateRow(host, pe.RowOf("name"));
  // RenameProblem skips the object itself, so only a change of case is no clash.
  Type(pe, host, "name", "FRAME");
  EXPECT_EQ(host.Doc.ObjectList[0]->Name, "FRAME");
  EXPECT_TRUE(host.Messages.empty());
}

TEST(PropertyEditor, FlagRows) {
  struct Case {
    const char* key;
    const char* typed;
    bool expect;
    const char* shown;
    const char* message;
  } cases[] = {
      {"horizontal", "TRUE", true, "true", ""},
      {"horizontal", "False", false, "false", ""},
      {"horizontal", "yes", false, "false", "Horizontal must be in  \"true\" or \"false\""},
      {"border", "TRUE", true, "true", ""},
      {"border", "no", false, "false", ""},
  };
  for (const Case& c : cases) {
    PropertyEditor pe;
    FakeHost host;
    PlacedObject& o = host.Add(otAnswer, "J001");
    // Each case starts from the opposite value, so a flag left as it was would fail.
    o.Horizontal = !c.expect;
    o.Border = !c.expect;
    Type(pe, host, c.key, c.typed);
    // "no" in the border row is not checked by ValidateRow; TypedFlag reads it as false, and the
    // row is rewritten "false".
    EXPECT_EQ(std::string(c.key) == "border" ? o.Border : o.Horizontal, c.expect) << c.typed;
    EXPECT_EQ(pe.ValueOf(c.key), c.shown) << c.typed;
    if (*c.message) {
      EXPECT_EQ(host.Messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(host.Messages.empty()) << c.typed;
    }
  }
  PropertyEditor pe;
  FakeHost host;
  PlacedObject& page = host.Add(otPageNumber, "IDPage");
  // ValidateRow replaces "maybe" with "false" after its message, and that value is then applied.
  Type(pe, host, "asnum", "maybe");
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Asnum must be in  \"true\" or \"false\""});
  EXPECT_FALSE(page.AsNum);
  // Add selects the picture, so ObjectToGrid in Type switches the shown list to the picture's
  // type.
  PlacedObject& pic = host.Add(otPicture, "Pic001");
  Type(pe, host, "stretch", "True");
  EXPECT_TRUE(pic.Stretch);
}

TEST(PropertyEditor, RefusedValuesKeepTheObject) {
  PropertyEditor pe;
  FakeHost host;
  PlacedObject& o = host.Add(otAnswer, "J001");
  o.CellWidth = 12.5;
  // TryParseDecimal refuses "x"; the row goes back to DesignFloatText(12.5), which shows "12.5".
  Type(pe, host, "cell_width", "x");
  EXPECT_EQ(o.CellWidth, 12.5);
  EXPECT_EQ(pe.ValueOf("cell_width"), "12.5");
  ASSERT_FALSE(host.Messages.empty());
  EXPECT_EQ(host.Messages[0], "'x' is not a valid floating point value");
  // The expectation shows that a comma is accepted as the decimal mark.
  Type(pe, host, "cell_height", "7,5");
  EXPECT_EQ(o.CellHeight, 7.5);

  // Barcodes: a text or a symbology that cannot draw the text is refused where typed.
  PlacedObject& b = host.Add(otBarcode, "IDBARCODE001");
  b.ObjectText = "AB12";
  b.BarcodeKind = "Code39";
  host.Messages.clear();
  host.Snapshots.clear();
  // RowChanged already refuses the text and restores "AB12". ValidateRow then applies that
  // unchanged value, so there is one message, not two.
  Type(pe, host, "text", "ab~");
  EXPECT_EQ(b.ObjectText, "AB12");
  EXPECT_EQ(pe.ValueOf("text"), "AB12");
  EXPECT_EQ(host.Messages.size(), 1u);
  Type(pe, host, "barcode", "CodeEAN13");
  EXPECT_EQ(b.BarcodeKind, "Code39");
  EXPECT_EQ(host.Messages.size(), 2u);
  EXPECT_TRUE(host.Snapshots.empty());
  // Accepted, and the barcode's rows become the text length plus one, 8 here.
  Type(pe, host, "text", "HELLO-1");
  EXPECT_EQ(b.ObjectText, "HELLO-1");
  EXPECT_EQ(host.Messages.size(), 2u);
}

TEST(PropertyEditor, LayerChangeAppliesZoom) {
  PropertyEditor pe;
  FakeHost host;
  PlacedObject& o = host.Add(otBox, "Box001");
  Type(pe, host, "layer", "3");
  EXPECT_EQ(o.Layer, 3);
  EXPECT_EQ(host.Zooms, 1);
  // The same layer leaves the Signature equal, so ApplyZoom is not reached again.
  Type(pe, host, "layer", "3");
  EXPECT_EQ(host.Zooms, 1);
  // Only layers 0..7 exist.
  Type(pe, host, "layer", "12");
  EXPECT_EQ(o.Layer, 7);
  EXPECT_EQ(pe.ValueOf("layer"), "7");
}

TEST(PropertyEditor, MutedOrUnselectedAppliesNothing) {
  PropertyEditor pe;
  FakeHost host;
  PlacedObject& o = host.Add(otBox, "Box001");
  pe.ObjectToGrid(host, 0);
  pe.PropertiesMuted = true;
  // Muted, the value is stored in the row, but nothing reaches the object.
  pe.RowChanged(host, pe.RowOf("left"), "300");
  EXPECT_EQ(o.DesignLeft, 160);
  pe.PropertiesMuted = false;
  host.Selected = -1;
  pe.RowChanged(host, pe.RowOf("left"), "300");
  EXPECT_EQ(o.DesignLeft, 160);
  EXPECT_FALSE(host.Doc.Modified);
  host.Selected = 0;
  // Modified is set before the blank check, so an emptied row marks the design yet applies
  // nothing.
  pe.RowChanged(host, pe.RowOf("left"), "  ");
  EXPECT_EQ(o.DesignLeft, 160);
  EXPECT_TRUE(host.Doc.Modified);  // an emptied row counts as a change, applies nothing
  pe.RowChanged(host, pe.RowOf("left"), "300");
  EXPECT_EQ(o.DesignLeft, 300);
}

TEST(PropertyEditor, FocusRowMovesOnlyWhenTheTypeChanges) {
  PropertyEditor pe;
  FakeHost host;
  host.Add(otText, "Tex001");
  host.Add(otText, "Tex002");
  host.Selected = 0;
  pe.ObjectToGrid(host, 0);
  // LastFocusedType starts at -1, so the first text object gets its type's focus row.
  pe.FocusDefaultRow(host);
  EXPECT_EQ(pe.FocusedRow[otText], pe.RowOf("text"));
  EXPECT_EQ(pe.LastFocusedType, otText);
  // The user moves to another row; the second text object keeps it.
  pe.FocusedRow[otText] = pe.RowOf("font");
  host.Selected = 1;
  pe.ObjectToGrid(host, 1);
  // The type equals LastFocusedType, so FocusDefaultRow returns and keeps the row the user chose.
  pe.FocusDefaultRow(host);
  EXPECT_EQ(pe.FocusedRow[otText], pe.RowOf("font"));
  // A type without a focus key moves nothing.
  host.Add(otBox, "Box001");
  // The box's type differs, but SelectFocusRow finds no focus key and leaves LastFocusedType as it
  // was.
  pe.FocusDefaultRow(host);
  EXPECT_EQ(pe.LastFocusedType, otText);
}

// The first object shown gets its type's focus row whatever its type: an answer block,
// whose type code is the lowest, as well.
TEST(PropertyEditor, TheFirstAnswerBlockShownGetsItsFocusRow) {
  PropertyEditor pe;
  FakeHost host;
  host.Add(otAnswer, "J1");
  host.Selected = 0;
  pe.ObjectToGrid(host, 0);
  pe.FocusDefaultRow(host);
  EXPECT_EQ(pe.FocusedRow[otAnswer], pe.RowOf("number"));
  EXPECT_EQ(pe.LastFocusedType, otAnswer);
}

TEST(PropertyEditor, TextEditorOpensAtTheObject) {
  PropertyEditor pe;
  FakeHost host;
  PlacedObject& o = host.Add(otChecklist, "IDCek001", 160, 160, 4, 3);
  o.ObjectText = "a\\/b";
  o.Left = 200;
  o.Top = 20;
  o.BaseFontSize = 10;
  pe.ObjectToGrid(host, 0);
  host.Answer.Result = "!!";
  pe.EditLongText(host);
  EXPECT_EQ(host.OpenedWith, "a\\/b");
  // Width 4 * 16 + 208 and height 3 * 16 + 74. Left is 200 + 1. Top would be 20 - 28 - 3 = -11,
  // which is held at 10.
  EXPECT_EQ(host.OpenedAt, (LongTextPlacement{201, 10, 64 + 208, 48 + 74}));
  EXPECT_TRUE(host.OpenedWithGrid);
  EXPECT_EQ(o.ObjectText, "a\\/b");
  EXPECT_TRUE(host.Snapshots.empty());

  host.Answer.Result = "x\\/y\\/z";
  host.Answer.Changed = true;
  host.Answer.Font = o.Font;
  host.Answer.Font.Size = 12;
  host.Doc.ZoomFactor = 2.0;
  // The new size 12 is the base; at zoom 2 the shown font becomes RoundHalfEven(24) = 24.
  pe.EditLongText(host);
  EXPECT_EQ(o.ObjectText, "x\\/y\\/z");
  EXPECT_EQ(o.BaseFontSize, 12);
  EXPECT_EQ(o.Font.Size, 24);
  EXPECT_EQ(pe.ValueOf("text"), "x\\/y\\/z");
  EXPECT_EQ(pe.ValueOf("font"), "Arial;12;0;000");
  EXPECT_EQ(host.Snapshots, std::vector<std::string>{"Edit"});
  EXPECT_TRUE(host.Doc.Modified);
  EXPECT_EQ(o.Rows, 3);  // a checklist keeps its rows

  // Here 200 - 28 - 3 = 169 stays above the 10 floor, so the panel's height is taken off in full.
  o.Top = 200;
  host.Add(otTitle, "Title001").Top = 200;
  // Shows the title's list, so the text row and the grid flag follow the title, not the checklist.
  pe.ObjectToGrid(host, 1);
  pe.EditLongText(host);
  EXPECT_FALSE(host.OpenedWithGrid);
  EXPECT_EQ(host.OpenedAt.Top, 200 - kLongTextToolPanelHeight - 3);
}

}  // namespace
}  // namespace qvr
