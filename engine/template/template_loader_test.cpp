/*
 * Tests for the template loader. A fixture writes template text into a folder of its own for each
 * test, loads it with LoadTemplate and checks the model's fields, the header_Full_katalog.txt file
 * in the batch folder and the refusal messages. Plain TEST cases call OrderElementNames,
 * FieldTypeLetter, KeywordCode and KcodeColumn directly, with no files. Element slots of the model
 * are 1-based, so the first element is at index 1, and the test expectations index them that way.
 */
#include "engine/template/template_loader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/files.h"

namespace qvr {
namespace {

// Writes templates into a fresh folder of the test's home and loads them.
class TemplateLoaderTest : public ::testing::Test {
 protected:
  // The folder is named after the running test and sits under QVR_HOME, or under the temp
  // directory when that variable is unset.
  void SetUp() override {
    const char* home = std::getenv("QVR_HOME");
    dir_ = fs::path(home ? home : fs::temp_directory_path().string()) / "templates" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Batch folders and header files left by an earlier run are wiped first, so checks such as
    // fs::exists on a header file see only what this run wrote.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    // EXPECT rather than ASSERT: a failed write is reported, but the path is still returned and
    // the test goes on.
    EXPECT_TRUE(WriteFileAtomic(p, text));
    return p;
  }

  // A template with the given [Global] lines (Element included) and object sections.
  fs::path WriteTemplate(const std::string& name, const std::string& global,
                         const std::string& objects = "") {
    // The global text must end its own lines in CRLF, because the object sections are appended
    // straight after it.
    return Write(name, "[Global]\r\n" + global + objects);
  }

  // The load goes into a fresh model. On failure the message is attached to the failed
  // expectation, and the model returned is whatever the refused load left.
  TemplateModel LoadOk(const fs::path& p) {
    TemplateModel m;
    const LoadTemplateResult r = LoadTemplate(p, m);
    EXPECT_TRUE(r.ok) << r.message;
    return m;
  }

  static std::vector<std::string> Names(const TemplateModel& m) {
    std::vector<std::string> names;
    // Slots run from 1 to ElementCount inclusive.
    for (int n = 1; n <= m.ElementCount; ++n) names.push_back(m.ElementName[n]);
    return names;
  }

  fs::path dir_;
};

std::string Section(const std::string& name, const std::string& keys) {
  // The keys text must carry its own CRLF line ends.
  return "[" + name + "]\r\n" + keys;
}

TEST_F(TemplateLoaderTest, ElementsComeInIdIdnameThenNameOrder) {
  // The ID element comes first and IDNAME second. The rest follow sorted without regard to case,
  // so "A" comes before "b" whatever their place in the Element value.
  const fs::path p = WriteTemplate(
      "order.qvr", "Element=A,ID,b,IDNAME,\r\n",
      Section("A", "type=0\r\n") + Section("ID", "type=6\r\ncol=8\r\n") +
          Section("b", "type=0\r\n") + Section("IDNAME", "type=7\r\n"));
  const TemplateModel m = LoadOk(p);
  EXPECT_EQ(Names(m), (std::vector<std::string>{"ID", "IDNAME", "A", "b"}));
  EXPECT_EQ(m.HeaderNames, (std::vector<std::string>{"ID", "IDNAME", "A", "b"}));
  // IdWidth comes from col=8 of the ID section.
  EXPECT_EQ(m.IdWidth, 8);
  EXPECT_TRUE(m.HasSecondaryId);
  EXPECT_TRUE(m.Ui.SecondaryIdEnabled);

  // The header file holds the same names, CRLF ended, in the batch folder.
  const auto header = ReadFileBytes(dir_ / "order" / "header_Full_katalog.txt");
  ASSERT_TRUE(header);
  EXPECT_EQ(*header, "ID\r\nIDNAME\r\nA\r\nb\r\n");
  EXPECT_EQ(m.BatchFolder, (dir_ / "order").string());
}

TEST_F(TemplateLoaderTest, ElementValueWithoutFinalCommaLosesItsLastName) {
  // With no comma after J1, J1 is the last comma-text item and is dropped as a name.
  const fs::path p = WriteTemplate("nocomma.qvr", "Element=ID,J1\r\n",
                                   Section("ID", "type=6\r\n") + Section("J1", "type=0\r\n"));
  const TemplateModel m = LoadOk(p);
  // Slot 2 is expected to hold an empty name with kind '?', and J1 appears nowhere.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"ID", ""}));
  EXPECT_EQ(m.ElementKind[2], '?');
}

TEST_F(TemplateLoaderTest, MissingIdnameSectionGivesAnUntypedElement) {
  // The ordered names are ID, IDNAME, J1. With no ID section, slot 1 is the untyped IDNAME and
  // slot 2 is J1.
  const fs::path p = WriteTemplate("noidname.qvr", "Element=J1,\r\n",
                                   Section("J1", "type=0\r\ncol=5\r\nrow=3\r\n"));
  const TemplateModel m = LoadOk(p);
  // No ID section: the ID name is skipped; IDNAME stays as an element without a type.
  ASSERT_EQ(m.ElementCount, 2);
  EXPECT_EQ(m.ElementKind[1], '?');
  EXPECT_EQ(m.ElementTypeCode[1], kTypeCodeNone);
  EXPECT_EQ(m.ElementItemCount[1], 1);
  EXPECT_TRUE(m.ElementCells[1].empty());
  EXPECT_EQ(m.ElementKind[2], 'j');
  EXPECT_EQ(m.HeaderNames, (std::vector<std::string>{"IDNAME", "J1"}));
  EXPECT_FALSE(m.HasSecondaryId);
  // The first header entry was untyped, so no element set the ID width.
  EXPECT_EQ(m.IdWidth, 0);
}

// The order of names decides the catalogue's columns: letters compare as upper case, so
// digits come before letters and "_" after them; names equal but for case appear once.
TEST(OrderElementNames, SortsWithoutRegardToCaseAndDropsCaseDuplicates) {
  // The trailing "" stands for the empty item after the final comma. In upper case, '1' < '2' <
  // 'A' < '_', which gives Q1, q2, qa, Q_1. QA equals the earlier qa but for case and is dropped.
  // "id" and "idname" move to the front in upper case.
  const ElementOrder o = OrderElementNames({"Q_1", "q2", "Q1", "qa", "QA", "idname", "id", ""});
  EXPECT_EQ(o.names, (std::vector<std::string>{"ID", "IDNAME", "Q1", "q2", "qa", "Q_1"}));
  EXPECT_EQ(o.idName, "ID");
  EXPECT_FALSE(o.idIsBarcode);
  EXPECT_TRUE(o.hasSecondaryId);
}

TEST(OrderElementNames, PicksTheIdFromTheEndAndMarksBarcodeIds) {
  // IDBARCODE becomes the ID name and marks the ID as a barcode. IDNAME is still added although
  // the list held none, so hasSecondaryId stays false.
  ElementOrder o = OrderElementNames({"A", "idBarcode", ""});
  EXPECT_EQ(o.names, (std::vector<std::string>{"IDBARCODE", "IDNAME", "A"}));
  EXPECT_TRUE(o.idIsBarcode);
  EXPECT_FALSE(o.hasSecondaryId);

  // Searching from the end: XIDBARCODEEDIT sorts after ID and is taken first.
  o = OrderElementNames({"ID", "XIDBARCODEEDIT", ""});
  // The plain "ID" is then just an ordinary name after IDNAME.
  EXPECT_EQ(o.names, (std::vector<std::string>{"XIDBARCODEEDIT", "IDNAME", "ID"}));
  EXPECT_TRUE(o.idIsBarcode);

  o = OrderElementNames({"B", "A", ""});
  // With no ID in the list, "ID" is put in front.
  EXPECT_EQ(o.names, (std::vector<std::string>{"ID", "IDNAME", "A", "B"}));
}

struct KindCase {
  // Code is a type code or a keyword code, and kind is the expected letter.
  int code;
  const char* upperName;
  char kind;
};

TEST(FieldTypeLetter, FirstMatchingRuleGivesTheLetter) {
  // The same code 103 gives 'j' for JIDICR but 'r' for XIDICR, and code 8 gives 'c' for both J1
  // and CHECKLIST. So the letter depends on the name as well as the code.
  const KindCase cases[] = {
      {8, "J1", 'c'},          {8, "CHECKLIST", 'c'},   {6, "ID", 'i'},
      {0, "KCODE", 'j'},       {0, "J5", 'j'},          {103, "JIDICR", 'j'},
      {103, "XIDICR", 'r'},    {102, "IDPIC", 'f'},     {100, "IDBARCODE", 'b'},
      {94, "IDREVERSE", 'r'},  {95, "CHECK1", 'k'},     {99, "XBARCODEEDIT", 'd'},
      {101, "EDIT", 'e'},      {140, "IDNUM", 'u'},     {7, "IDNAME", 'n'},
      {5, "DATE", 'n'},
  };
  for (const KindCase& c : cases)
    EXPECT_EQ(FieldTypeLetter(c.code, c.upperName), c.kind) << c.upperName;
}

TEST(KeywordCode, FirstKeywordInTheNameWins) {
  // XBARCODEEDIT holds both BARCODE and EDIT yet gets the barcode-edit code. IDNUMPIC holds both
  // IDNUM and PIC and gets IdNum.
  EXPECT_EQ(KeywordCode("XBARCODEEDIT"), kCodeBarcodeEdit);
  EXPECT_EQ(KeywordCode("IDBARCODE"), kCodeBarcode);
  EXPECT_EQ(KeywordCode("NOTEDIT"), kCodeEdit);
  EXPECT_EQ(KeywordCode("IDREVERSECHECK"), kCodeIdReverse);
  EXPECT_EQ(KeywordCode("IDNUMPIC"), kCodeIdNum);
  EXPECT_EQ(KeywordCode("IDPIC"), kCodeIdPic);
  EXPECT_EQ(KeywordCode("IDICR"), kCodeIdIcr);
  EXPECT_EQ(KeywordCode("CHECK"), kCodeCheck);
  EXPECT_EQ(KeywordCode("J1"), -1);
}

TEST_F(TemplateLoaderTest, ObjectsBecomeElementsByTypeOrKeyword) {
  // MyEdit and Note are both type 3, but only MyEdit, whose upper-cased name contains EDIT,
  // becomes an element. The kept names sort as CHECKA, MYEDIT, XBARCODEEDIT after ID and IDNAME.
  const fs::path p = WriteTemplate(
      "kinds.qvr", "Element=ID,IDNAME,Box1,Pg,MyEdit,Title,IDREVERSE,CHECKA,XBARCODEEDIT,Note,\r\n",
      Section("ID", "type=6\r\ncol=4\r\n") + Section("IDNAME", "type=7\r\n") +
          Section("Box1", "type=1\r\n") + Section("Pg", "type=4\r\nasnum=true\r\n") +
          Section("MyEdit", "type=3\r\n") + Section("Title", "type=9\r\n") +
          Section("IDREVERSE", "type=3\r\n") + Section("CHECKA", "type=1\r\n") +
          Section("XBARCODEEDIT", "type=10\r\n") + Section("Note", "type=3\r\n"));
  const TemplateModel m = LoadOk(p);
  // Boxes, texts, titles and the page number are no elements; IDREVERSE of type 3 carries
  // no reading keyword of its own and is skipped too.
  EXPECT_EQ(Names(m), (std::vector<std::string>{"ID", "IDNAME", "CHECKA", "MyEdit",
                                                "XBARCODEEDIT"}));
  EXPECT_EQ(m.ElementKind[3], 'k');
  EXPECT_EQ(m.ElementTypeCode[3], kCodeCheck);
  EXPECT_EQ(m.ElementKind[4], 'e');
  EXPECT_EQ(m.ElementKind[5], 'd');
  // CHECK elements stay out of the header.
  EXPECT_EQ(m.HeaderNames,
            (std::vector<std::string>{"ID", "IDNAME", "MyEdit", "XBARCODEEDIT"}));
  // Set by asnum=true on the type-4 Pg object, even though Pg itself is no element.
  EXPECT_TRUE(m.NumericPageLabel);
  EXPECT_TRUE(m.HasEditableFields);
  // Slots 4 and 5 are MyEdit and XBARCODEEDIT. The list holds {3, 4}, one less than each slot.
  EXPECT_EQ(m.EditableFieldList, (std::vector<int>{3, 4}));
  EXPECT_TRUE(m.Ui.TextEditingEnabled);
  EXPECT_TRUE(m.Ui.EditableBarcodeEnabled);
  EXPECT_FALSE(m.Ui.EditableNumEnabled);
  EXPECT_FALSE(m.IdIsBarcode);
}

TEST_F(TemplateLoaderTest, CellCentresSnapToTheCellGridAndRoundHalvesToEven) {
  // Only the global cell_width=13 is set. J1 has two columns with the text "ab", so it gets two
  // cells with options 'A' and 'B'.
  const fs::path p = WriteTemplate(
      "geom.qvr", "cell_width=13\r\nElement=ID,J1,\r\n",
      Section("ID", "type=6\r\n") +
          Section("J1", "type=0\r\nleft=100\r\ntop=100\r\ncol=2\r\nrow=1\r\ntext=ab\r\n"));
  const TemplateModel m = LoadOk(p);
  // ID, IDNAME and J1.
  ASSERT_EQ(m.ElementCount, 3);
  // left 100 snaps to 91; 0 + (91 - 13) + 6.5 = 84.5, which rounds to the even 84.
  ASSERT_EQ(m.ElementCells[3].size(), 2u);
  EXPECT_EQ(m.ElementCells[3][0], (BubbleCell{84, 84, 'A', 1}));
  // 13 + 78 + 6.5 = 97.5 rounds to 98.
  EXPECT_EQ(m.ElementCells[3][1], (BubbleCell{98, 84, 'B', 1}));
  // HalfCell is 13 / 2 truncated to 6, while the cell centres above use 6.5.
  EXPECT_EQ(m.HalfCell, 6);
}

TEST_F(TemplateLoaderTest, OffsetsAndCellHeightUseTheGlobalCellWidthInTheSubtractedTerm) {
  // The element's own cell_width=20 gives the half-cell term of 10, while the subtracted term
  // stays the global 16. Both ofset_left and offset_left are present.
  const fs::path p = WriteTemplate(
      "offsets.qvr", "OFFSETX=3\r\nOFFSETY=-2\r\nElement=ID,J1,\r\n",
      Section("ID", "type=6\r\n") +
          Section("J1", "type=0\r\nleft=40\r\ntop=40\r\nofset_left=1\r\noffset_left=2\r\n"
                        "ofset_top=5\r\ncell_width=20\r\ncell_height=10\r\ntext=A\r\n"));
  const TemplateModel m = LoadOk(p);
  // left 32 + 3, top 32 + 5; X = 35 - 16 + 3 + 10, Y = 37 - 16 - 2 + 5.
  ASSERT_EQ(m.ElementCells[3].size(), 1u);
  EXPECT_EQ(m.ElementCells[3][0], (BubbleCell{32, 24, 'A', 1}));
}

TEST_F(TemplateLoaderTest, ItemNumberLineIsNotRead) {
  // J1 says number=0 and J2 says number=1, yet both give up their first column or row to item
  // numbers, so the number key has no effect.
  const fs::path p = WriteTemplate(
      "numbers.qvr", "Element=ID,J1,J2,\r\n",
      Section("ID", "type=6\r\ncol=3\r\n") +
          Section("J1", "type=0\r\nnumber=0\r\ncol=6\r\nrow=10\r\ntext=abcdefg\r\n") +
          Section("J2", "type=0\r\nnumber=1\r\nhorizontal=0\r\ncol=3\r\nrow=4\r\ntext=xyz\r\n"));
  const TemplateModel m = LoadOk(p);
  ASSERT_EQ(m.ElementCount, 4);
  EXPECT_EQ(m.IdWidth, 3);
  // 'h': the first column holds the item numbers.
  EXPECT_EQ(m.ElementOrientation[3], 'h');
  // col 6 minus the number column leaves 5 choice columns, and row 10 gives 10 items.
  // ElementChoices still holds all seven upper-cased letters.
  EXPECT_EQ(m.ElementSize[3], (Point{5, 10}));
  EXPECT_EQ(m.ElementItemCount[3], 10);
  EXPECT_EQ(m.ElementChoices[3], "ABCDEFG");
  const std::vector<BubbleCell>& h = m.ElementCells[3];
  // 5 columns times 10 rows.
  ASSERT_EQ(h.size(), 50u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(h[i].Option, "ABCDE"[i]);
    EXPECT_EQ(h[i].OutputIndex, 1);
    // For c = 1, X = 16 - 16 + 8 = 8. Each further column adds 16.
    EXPECT_EQ(h[i].X, 16 * (i + 1) - 8);  // c = 1..5; left 1 snaps to 0
  }
  // The last cell belongs to item 10 and sits in the fifth choice column.
  EXPECT_EQ(h[49].OutputIndex, 10);
  EXPECT_EQ(h[49].Option, 'E');

  // 'v': the first row holds the item numbers; each column is an item.
  EXPECT_EQ(m.ElementOrientation[4], 'v');
  // J2 has 3 columns and 4 rows. In 'v' the first row holds the numbers, leaving 3 by 3.
  EXPECT_EQ(m.ElementSize[4], (Point{3, 3}));
  EXPECT_EQ(m.ElementItemCount[4], 3);
  const std::vector<BubbleCell>& v = m.ElementCells[4];
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0], (BubbleCell{-8, 8, 'X', 1}));  // r = 1, c = 0
  EXPECT_EQ(v[1], (BubbleCell{8, 8, 'X', 2}));
  EXPECT_EQ(v[3].Option, 'Y');
  // c = 2 gives X = 2 * 16 - 8 = 24, and r = 3 gives Y = 3 * 16 - 8 = 40. The third column is item
  // 3.
  EXPECT_EQ(v[8], (BubbleCell{24, 40, 'Z', 3}));
}

TEST_F(TemplateLoaderTest, SpacingStepsOverGapsAndShortTextsGiveBlanks) {
  // spacex=1 steps two columns at a time over col=5, so only columns 0, 2 and 4 get cells. The
  // option letter is taken by column position, so "B" at position 1 is never used.
  const fs::path p = WriteTemplate(
      "spacing.qvr", "Element=ID,J1,\r\n",
      Section("ID", "type=6\r\n") +
          Section("J1", "type=0\r\ncol=5\r\nrow=1\r\nspacex=1\r\ntext=AB\r\n"));
  const TemplateModel m = LoadOk(p);
  const std::vector<BubbleCell>& cells = m.ElementCells[3];
  ASSERT_EQ(cells.size(), 3u);  // c = 0, 2, 4
  EXPECT_EQ(cells[0].Option, 'A');
  EXPECT_EQ(cells[1].Option, ' ');  // position 2 is past the text "AB"
  EXPECT_EQ(cells[1].X, 2 * 16 - 8);
  EXPECT_EQ(cells[2].Option, ' ');
}

TEST_F(TemplateLoaderTest, ChecklistCellsCarryOptionNumbersAndSkipHoles) {
  // J1's text splits on "\/" into "1.a", "2.B", "-", "4.AB". The "-" is a hole with no cell. Two's
  // text splits into "-" and "x,y".
  const fs::path p = WriteTemplate(
      "check.qvr", "Element=ID,J1,Two,\r\n",
      Section("ID", "type=6\r\n") +
          Section("J1", "type=8\r\ncol=4\r\nrow=1\r\ntext=1.a\\/2.B\\/-\\/4.AB\r\n") +
          Section("Two", "type=8\r\nhorizontal=0\r\ncol=2\r\nrow=2\r\ntext=-\\/x,y\r\n"));
  const TemplateModel m = LoadOk(p);
  ASSERT_EQ(m.ElementCount, 4);
  EXPECT_EQ(m.ElementKind[3], 'c');  // type 8 wins over the "J" name
  std::vector<int> options;
  for (const BubbleCell& c : m.ElementCells[3]) {
    options.push_back(c.Option);
    EXPECT_EQ(c.OutputIndex, 1);
  }
  EXPECT_EQ(options, (std::vector<int>{1, 2, 4}));
  // The third cell sits in the fourth column (c = 3), as the hole in column 2 has no cell.
  EXPECT_EQ(m.ElementCells[3][2].X, 3 * 16 - 8);

  // 'v' walks down each column first; a comma inside an option label does not split it,
  // and positions past the listed options still get cells.
  std::vector<std::pair<int, int>> got;
  for (const BubbleCell& c : m.ElementCells[4]) got.emplace_back(c.Option, c.Y);
  // Column 0 gives the hole, then option 2 at Y = 8. Column 1 gives options 3 and 4 at Y = -8 and
  // 8, past the two listed options.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 8}, {3, -8}, {4, 8}}));
}

// Options are numbered by their "\/" marks, as the designer draws them, even when a
// label holds blanks or quotes.
TEST_F(TemplateLoaderTest, ChecklistLabelsWithBlanksKeepTheirHolesInPlace) {
  const fs::path p = WriteTemplate(
      "labels.qvr", "Element=ID,Mood,\r\n",
      Section("ID", "type=6\r\n") +
          Section("Mood", "type=8\r\ncol=5\r\nrow=1\r\n"
                          "text=1.Very good\\/-\\/3.\"So so\\/4. -\\/-\r\n"));
  const TemplateModel m = LoadOk(p);
  std::vector<int> options;
  for (const BubbleCell& c : m.ElementCells[3]) options.push_back(c.Option);
  EXPECT_EQ(options, (std::vector<int>{1, 3, 4}));
}

TEST_F(TemplateLoaderTest, DecimalsReadWithPointOrCommaWhateverTheLocale) {
  // "12,5" and "12.5" must both be read as 12.5, so both elements get the same cells.
  const fs::path p = WriteTemplate(
      "decimal.qvr", "Element=ID,A,B,\r\n",
      Section("ID", "type=6\r\n") +
          Section("A", "type=0\r\nrow=2\r\ncell_height=12,5\r\ntext=X\r\n") +
          Section("B", "type=0\r\nrow=2\r\ncell_height=12.5\r\ntext=X\r\n"));
  const TemplateModel m = LoadOk(p);
  ASSERT_EQ(m.ElementCount, 4);
  for (int n : {3, 4}) {
    ASSERT_EQ(m.ElementCells[n].size(), 2u) << n;
    // Y = r * 12.5 + (0 - 16) + 6.25: -9.75 and 2.75.
    EXPECT_EQ(m.ElementCells[n][0].Y, -10) << n;
    EXPECT_EQ(m.ElementCells[n][1].Y, 3) << n;
  }

  const char* old = std::setlocale(LC_ALL, nullptr);
  // The name is copied because the pointer returned by setlocale may be overwritten by the next
  // setlocale call.
  const std::string saved = old ? old : "C";
  const char* german = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
    if (std::setlocale(LC_ALL, name)) {
      german = name;
      break;
    }
  // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
  if (!german) GTEST_SKIP() << "no German locale on this machine";
  const TemplateModel g = LoadOk(p);
  // The locale is restored before any ASSERT, so a failure cannot leave the German locale to later
  // tests.
  std::setlocale(LC_ALL, saved.c_str());
  for (int n : {3, 4}) {
    ASSERT_EQ(g.ElementCells[n].size(), 2u) << n;
    EXPECT_EQ(g.ElementCells[n][0].Y, -10) << n;
    EXPECT_EQ(g.ElementCells[n][1].Y, 3) << n;
  }
}

TEST_F(TemplateLoaderTest, GlobalSettingsAndTheirDefaults) {
  // Only Element=ID is given, with no sections, so every other global value is a default.
  TemplateModel m = LoadOk(WriteTemplate("defaults.qvr", "Element=ID,\r\n"));
  EXPECT_EQ(m.CellWidth, 16);
  EXPECT_EQ(m.ScanColorMode, 1);
  EXPECT_EQ(m.OutBit, "1");
  EXPECT_EQ(m.TemplateIdKey, "000");
  EXPECT_EQ(m.FormWidth, 740);
  EXPECT_EQ(m.FormHeight, 1040);
  EXPECT_EQ(m.SheetRegion, 1);
  EXPECT_EQ(m.MarginLeft, 5);
  EXPECT_EQ(m.MarginBottom, 5);
  EXPECT_EQ(m.PageType, "1");
  EXPECT_EQ(m.PageTypeNumber, 0);
  // PercentBottom is kept as text.
  EXPECT_EQ(m.PercentBottom, "15,25,35,45,55");
  EXPECT_EQ(m.AutoSensFields, (std::vector<std::string>{"id", "idname"}));
  const TemplateReference& d = m.Reference;
  EXPECT_EQ(d.CornerMode, "manual");
  EXPECT_TRUE(d.ManualCornerMode);
  EXPECT_FALSE(m.Ui.VmrBasedReference);
  EXPECT_EQ(d.Markers[1], (MarkerBox{64, 26, 50, 30}));
  EXPECT_EQ(d.Markers[3], (MarkerBox{38, 1125, 50, 30}));
  EXPECT_EQ(d.TemplateSize, (Point{744, 1169}));
  EXPECT_EQ(d.ReverseSpot, (Point{53, -11}));
  // The default ValidSpot is {-99, -99}.
  EXPECT_EQ(d.ValidSpot, (Point{-99, -99}));
  EXPECT_DOUBLE_EQ(d.MinimumReverse, 0.15);
  EXPECT_EQ(d.MinimumNoise, 7);
  EXPECT_EQ(d.AnchorStrategy, 1);
  EXPECT_EQ(d.PageDigitFont, "Arial");

  m = LoadOk(WriteTemplate(
      "set.qvr",
      "Element=ID,\r\ncorner= Auto \r\nvmr1=10,20,30\r\nvmr2=1,2,3,4\r\nvmrreverse=7\r\n"
      "vmrsize=800,1100\r\nvmrvalid=5\r\npagetype=5\r\nautosens=id,answer\r\n"
      "IDKEY=999\r\noutbit=8\r\nminimumreverse=0,25\r\nsolidity=1\r\nsolidlevel=60\r\n"
      "rightmargin=12\r\n"));
  const TemplateReference& r = m.Reference;
  EXPECT_EQ(r.CornerMode, "auto");
  EXPECT_FALSE(r.ManualCornerMode);
  EXPECT_TRUE(m.Ui.VmrBasedReference);
  // Automatic corners give the left margin 250. rightmargin=12 is still taken for the right
  // margin.
  EXPECT_EQ(m.MarginLeft, 250);  // margins default to 250 for automatic corners
  EXPECT_EQ(m.MarginRight, 12);
  EXPECT_EQ(r.Markers[1], (MarkerBox{10, 20, 30, 30}));
  EXPECT_EQ(r.Markers[2], (MarkerBox{1, 2, 3, 4}));
  // The one-number values vmrreverse=7 and vmrvalid=5 set only x. The y that results is 53 for one
  // and 0 for the other.
  EXPECT_EQ(r.ReverseSpot, (Point{7, 53}));
  EXPECT_EQ(r.TemplateSize, (Point{800, 1100}));
  EXPECT_EQ(r.VmrSizeWidthText, "800");
  EXPECT_EQ(r.VmrSizeHeightText, "1100");
  EXPECT_EQ(r.ValidSpot, (Point{5, 0}));
  EXPECT_EQ(m.PageType, "5");
  EXPECT_EQ(m.PageTypeNumber, 5);
  // pagetype=5 turns on the multi-page list.
  EXPECT_TRUE(m.Ui.MultiPageListEnabled);
  EXPECT_EQ(m.AutoSensFields, (std::vector<std::string>{"id", "answer"}));
  EXPECT_EQ(m.TemplateIdKey, "999");
  EXPECT_EQ(m.OutBit, "8");
  EXPECT_DOUBLE_EQ(r.MinimumReverse, 0.25);
  EXPECT_TRUE(r.Solidity);
  EXPECT_EQ(r.SolidLevel, "60");
}

TEST_F(TemplateLoaderTest, VmrcodeChoosesTheAnchorStrategy) {
  // A missing value, "0", "5" and "" all give 1. "1" and "12" both give 0, and 2 to 4 map to
  // themselves.
  const std::pair<const char*, int> cases[] = {
      {nullptr, 1}, {"0", 1}, {"1", 0}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 1}, {"", 1},
      {"12", 0}};
  int i = 0;
  for (const auto& [value, strategy] : cases) {
    const std::string global =
        std::string("Element=ID,\r\n") + (value ? std::string("vmrcode=") + value + "\r\n" : "");
    // Each case writes its own file, code0 to code8, so no two loads share a batch folder.
    const TemplateModel m = LoadOk(WriteTemplate("code" + std::to_string(i++) + ".qvr", global));
    EXPECT_EQ(m.Reference.AnchorStrategy, strategy) << (value ? value : "(missing)");
  }
}

TEST_F(TemplateLoaderTest, MultiPageModeFollowsThePath) {
  // Write does not create folders, so Multiple is made first.
  fs::create_directories(dir_ / "Multiple");
  const fs::path p = Write("Multiple/page1.qvr", "[Global]\r\nElement=ID,\r\n");
  const TemplateModel m = LoadOk(p);
  // The folder name Multiple in the path turns on multi-page mode and turns off parallel
  // extraction.
  EXPECT_TRUE(m.MultiPageMode);
  EXPECT_FALSE(m.Ui.ExtractParallelEnabled);
  EXPECT_FALSE(LoadOk(WriteTemplate("single.qvr", "Element=ID,\r\n")).MultiPageMode);
}

TEST_F(TemplateLoaderTest, RedirectFileNamesTheRealTemplate) {
  const fs::path real = WriteTemplate("real.qvr", "Element=ID,J1,\r\n",
                                      Section("ID", "type=6\r\n") + Section("J1", "type=0\r\n"));
  // A first line with ':' or without "[global]" names the real file.
  const fs::path pointer = Write("pointer.qvr", "  " + real.string() + "  \r\n");
  TemplateModel m = LoadOk(pointer);
  EXPECT_EQ(m.ElementCount, 3);
  EXPECT_EQ(m.ResolvedPath, real.string());
  // The batch folder belongs to the path that was opened, not the one it points to.
  EXPECT_EQ(m.BatchFolder, (dir_ / "pointer").string());
  EXPECT_TRUE(fs::exists(dir_ / "pointer" / "header_Full_katalog.txt"));

  // Section and key names ignore case, so does the test for "[global]".
  m = LoadOk(Write("upper.qvr", "[GLOBAL]\r\nELEMENT=ID,J1,\r\n[j1]\r\nTYPE=0\r\n"));
  ASSERT_EQ(m.ElementCount, 2);
  EXPECT_EQ(m.ElementKind[2], 'j');

  std::string error;
  // OpenTemplate follows the same pointer on its own.
  EXPECT_TRUE(OpenTemplate(pointer, &error).has_value()) << error;
}

TEST_F(TemplateLoaderTest, RedirectToAMissingFileIsReportedNotGuessed) {
  // The line holds ':', so it is a pointer. Its target does not exist and is reported as not
  // found.
  const fs::path pointer = Write("lost.qvr", "C:\\Data\\exam.qvr\r\n");
  std::string error;
  EXPECT_FALSE(OpenTemplate(pointer, &error).has_value());
  EXPECT_NE(error.find("template not found"), std::string::npos) << error;

  // A file starting with something other than [Global] is read as a pointer too; as its first
  // line names no template, it is said not to begin with [Global].
  const fs::path comment = Write("comment.qvr", "; made by hand\r\n[Global]\r\nElement=ID,\r\n");
  TemplateModel m;
  const LoadTemplateResult r = LoadTemplate(comment, m);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("is not a template: it neither begins with [Global]"), std::string::npos) << r.message;

  // A template path that does not exist at all gets the same "template not found" message.
  EXPECT_FALSE(OpenTemplate(dir_ / "absent.qvr", &error).has_value());
  EXPECT_NE(error.find("template not found"), std::string::npos);

  // An empty file exists: it is reported as holding no fields, not as missing.
  for (const char* bytes : {"", "\r\n  \r\n"}) {
    // Both files reuse the name empty.qvr, and the second write overwrites the first.
    const LoadTemplateResult e = LoadTemplate(Write("empty.qvr", bytes), m);
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.message.find("holds no fields"), std::string::npos) << e.message;
  }
}

// A file named like a template that is neither a template nor a line naming one is said to be
// no template, by its name; its bytes are never shown as the path of a template (they were:
// "template not found: <the bytes> (named in exam.qvr)", also for a line of text that names
// no template). Every reader says it in one way.
TEST_F(TemplateLoaderTest, AFileThatIsNoTemplateIsSaidToBeNone) {
  // The fixed seed gives the same 300 bytes on every run.
  std::mt19937 noise(84);
  std::string random(300, '\0');
  for (char& c : random) c = static_cast<char>(noise() & 0xFF);
  // A real picture is read from the source tree through QVR_SOURCE_DIR.
  const std::optional<std::string> picture = ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam" / "image001.gif");
  ASSERT_TRUE(picture);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"300 random bytes", random},
      {"a picture", *picture},
      {"a template saved as UTF-16", std::string("\xFF\xFE[\0G\0l\0o\0b\0a\0l\0]\0\r\0\n\0", 22)},
      {"a first line naming nothing", "\r\n[Global]\r\nElement=ID,J1,\r\n"},
      {"a line of text naming no template", "not a template\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = Write("exam.qvr", c.bytes);
    const std::string said =
        "The file " + file.string() + " is not a template: it neither begins with [Global] nor names another template.";
    std::string error;
    EXPECT_FALSE(OpenTemplate(file, &error).has_value());
    // OpenTemplate, LoadTemplate and TemplateRefusal must all give this exact sentence.
    EXPECT_EQ(error, said);
    TemplateModel m;
    EXPECT_EQ(LoadTemplate(file, m).message, said);
    EXPECT_EQ(TemplateRefusal(file), said);
  }
  // A line of text that names a template is still taken for a pointer to it.
  std::string error;
  EXPECT_FALSE(OpenTemplate(Write("exam.qvr", "/no/such/exam.qvr\r\n"), &error).has_value());
  // rfind at position 0 checks that the message starts with this text. The slash-started line
  // names a path, so the pointer rule applies.
  EXPECT_EQ(error.rfind("template not found: /no/such/exam.qvr (named in ", 0), 0u) << error;
}

TEST_F(TemplateLoaderTest, TemplatePathIsFoundIgnoringCase) {
  // The file is written as Exam.qvr and opened as exam.QVR.
  WriteTemplate("Exam.qvr", "Element=ID,\r\n");
  std::string error;
  EXPECT_TRUE(OpenTemplate(dir_ / "exam.QVR", &error).has_value()) << error;
}

// A template that cannot be used leaves an empty model and writes no header, whatever
// was loaded before.
TEST_F(TemplateLoaderTest, UnusableTemplatesAreRefusedWithAnEmptyModel) {
  const fs::path good = WriteTemplate("good.qvr", "Element=ID,J1,\r\n",
                                      Section("ID", "type=6\r\n") + Section("J1", "type=0\r\n"));
  struct Case {
    const char* name;
    std::string global;
    std::string objects;
    const char* says;
  };
  const Case cases[] = {
      {"one", "Element=ID\r\n", "", "fewer than two"},
      {"none", "", "", "fewer than two"},
      {"narrow", "cell_width=10\r\nElement=ID,\r\n", "", "cell width 10"},
      {"spacex", "Element=ID,J1,\r\n", Section("J1", "type=0\r\nspacex=wide\r\n"), "wide"},
      {"height", "Element=ID,J1,\r\n", Section("J1", "type=0\r\ncell_height=\r\n"), "cell_height"},
      {"vmr2", "Element=ID,\r\nvmr2=1,x,3\r\n", "", "vmr2"},
      {"vmrsize", "Element=ID,\r\nvmrsize=a4\r\n", "", "vmrsize"},
      {"noise", "Element=ID,\r\nminimumnoise=few\r\n", "", "minimumnoise"},
      {"loop", "Element=ID,J1,\r\n", Section("J1", "type=0\r\nspacey=-1\r\n"), "spacing"},
      {"huge", "Element=ID,J1,\r\n", Section("J1", "type=0\r\ncol=5456789\r\n"), "at most 10000"},
  };
  for (const Case& c : cases) {
    // Every case first fills the model with a good load, so the refused load must be seen to empty
    // it.
    TemplateModel m = LoadOk(good);
    ASSERT_EQ(m.ElementCount, 3);
    const fs::path p = WriteTemplate(std::string(c.name) + ".qvr", c.global, c.objects);
    const LoadTemplateResult r = LoadTemplate(p, m);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.name << ": " << r.message;
    // Asked beforehand, without a load, the refusal is the same.
    EXPECT_EQ(TemplateRefusal(p), r.message) << c.name;
    EXPECT_EQ(m.ElementCount, 0) << c.name;
    EXPECT_TRUE(m.HeaderNames.empty()) << c.name;
    // Slot 3 held J1's cells after the good load.
    EXPECT_TRUE(m.ElementCells[3].empty()) << c.name;
    EXPECT_TRUE(m.TemplatePath.empty()) << c.name;
    // No header is written in the batch folder of the refused template.
    EXPECT_FALSE(fs::exists(dir_ / c.name / "header_Full_katalog.txt")) << c.name;
  }
  // A usable template is not refused, and asking writes nothing (no batch folder, no header).
  const fs::path fresh = WriteTemplate("fresh.qvr", "Element=ID,J1,\r\n",
                                       Section("ID", "type=6\r\n") + Section("J1", "type=0\r\n"));
  EXPECT_EQ(TemplateRefusal(fresh), "");
  // TemplateRefusal creates no batch folder.
  EXPECT_FALSE(fs::exists(dir_ / "fresh"));
}

TEST_F(TemplateLoaderTest, RefusedLoadKeepsAnEarlierHeaderFile) {
  const fs::path p = WriteTemplate("keep.qvr", "Element=ID,J1,\r\n",
                                   Section("ID", "type=6\r\n") + Section("J1", "type=0\r\n"));
  LoadOk(p);
  // The rewritten file lacks an ID section and has a non-numeric spacex, so it is refused.
  WriteTemplate("keep.qvr", "Element=ID,J1,\r\n", Section("J1", "type=0\r\nspacex=?\r\n"));
  TemplateModel m;
  EXPECT_FALSE(LoadTemplate(p, m).ok);
  // The header from the first, good load is still there.
  EXPECT_EQ(*ReadFileBytes(dir_ / "keep" / "header_Full_katalog.txt"), "ID\r\nIDNAME\r\nJ1\r\n");
}

TEST_F(TemplateLoaderTest, MoreFieldsThanTheModelHoldsAreRefused) {
  std::string element = "Element=";
  std::string objects;
  // The loop runs to kMaxElements inclusive, so there are kMaxElements + 1 J names before ID and
  // IDNAME are added.
  for (int i = 0; i <= kMaxElements; ++i) {
    const std::string name = "J" + std::to_string(i);
    element += name + ",";
    objects += Section(name, "type=0\r\n");
  }
  TemplateModel m;
  const LoadTemplateResult r =
      LoadTemplate(WriteTemplate("many.qvr", element + "\r\n", objects), m);
  EXPECT_FALSE(r.ok);
  // The refusal message is expected to contain "1720".
  EXPECT_NE(r.message.find("1720"), std::string::npos) << r.message;

  // Exactly as many as it holds (IDNAME counts as one) is fine, long Element value or not.
  element = "Element=";
  objects.clear();
  // kMaxElements - 1 names plus IDNAME fill the model exactly. ID has no section and takes no
  // slot.
  for (int i = 0; i < kMaxElements - 1; ++i) {
    const std::string name = "JLongFieldName" + std::to_string(i);
    element += name + ",";
    objects += Section(name, "type=0\r\n");
  }
  // The Element value is longer than 16384 bytes and must still be read whole.
  ASSERT_GT(element.size(), 16384u);
  const TemplateModel full = LoadOk(WriteTemplate("full.qvr", element + "\r\n", objects));
  EXPECT_EQ(full.ElementCount, kMaxElements);
}

TEST_F(TemplateLoaderTest, NothingOfAnEarlierTemplateSurvivesALoad) {
  TemplateModel m = LoadOk(WriteTemplate(
      "first.qvr", "Element=ID,IDNAME,\r\n",
      Section("ID", "type=6\r\n") +
          Section("IDNAME", "type=7\r\ncol=20\r\nrow=5\r\ntext=AB\r\nrange=1..9\r\n")));
  ASSERT_EQ(m.ElementKind[2], 'n');
  // Slot 2 is changed by hand, so the next load must clear values it did not set itself.
  m.ElementChoices[2] = "OLD";
  const LoadTemplateResult r = LoadTemplate(
      WriteTemplate("second.qvr", "Element=ID,\r\n", Section("ID", "type=6\r\n")), m);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(m.ElementCount, 2);
  // The second template has no IDNAME section, so slot 2 is untyped, and every field set by the
  // first template is reset.
  EXPECT_EQ(m.ElementKind[2], '?');
  EXPECT_EQ(m.ElementName[2], "");
  EXPECT_EQ(m.ElementSize[2], (Point{0, 0}));
  EXPECT_EQ(m.ElementRange[2], "");
  EXPECT_EQ(m.ElementChoices[2], "");
  EXPECT_TRUE(m.ElementCells[2].empty());
}

TEST_F(TemplateLoaderTest, ParallelWorkerWritesNoHeader) {
  const fs::path p = WriteTemplate("worker.qvr", "Element=ID,\r\n", Section("ID", "type=6\r\n"));
  TemplateModel m;
  LoadTemplateOptions options;
  options.parallelWorker = true;
  ASSERT_TRUE(LoadTemplate(p, m, options).ok);
  // A parallel worker still creates the batch folder but writes no header file.
  EXPECT_TRUE(fs::is_directory(dir_ / "worker"));
  EXPECT_FALSE(fs::exists(dir_ / "worker" / "header_Full_katalog.txt"));
}

TEST_F(TemplateLoaderTest, LongNamesAndRangesAreCut) {
  const fs::path p = WriteTemplate(
      "long.qvr", "Element=ID,ABCDEFGHIJKLMNOPQRST,\r\n",
      Section("ID", "type=6\r\n") +
          Section("ABCDEFGHIJKLMNOPQRST", "type=0\r\nrange=1..2 3..4 5..6 7..8 9..10\r\n"
                                          "custom=ab\r\nitemvalue=Keep Case\r\ntext=\r\n"));
  const TemplateModel m = LoadOk(p);
  // ElementName is cut to 16 characters, while HeaderNames keeps the full name.
  EXPECT_EQ(m.ElementName[3], "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(m.HeaderNames[2], "ABCDEFGHIJKLMNOPQRST");
  // The range is cut to its first 20 characters, four "x..y " groups of 5.
  EXPECT_EQ(m.ElementRange[3], "1..2 3..4 5..6 7..8 ");
  EXPECT_EQ(m.ElementCustom[3], "AB");
  EXPECT_EQ(m.ElementItemValue[3], "Keep Case");
  // custom is upper-cased while itemvalue keeps its case. An empty text gives a single blank as
  // the choices.
  EXPECT_EQ(m.ElementChoices[3], " ");
}

TEST(KcodeColumn, FindsTheFirstKcodeEntry) {
  EXPECT_EQ(KcodeColumn({"ID", "IDNAME", "J1"}), -1);
  // "kcode2" matches by containment after upper-casing, so index 1 wins over the exact "KCODE" at
  // index 2.
  EXPECT_EQ(KcodeColumn({"ID", "kcode2", "KCODE"}), 1);
}

TEST_F(TemplateLoaderTest, KcodeEnablerReadsTheBatchFolder) {
  const fs::path p = dir_ / "k.qvr";
  // The batch folder does not exist yet, so the button is off and the previous codes "7" are kept.
  AnswerCodeCheck s = CheckAnswerCodes(p, "7");
  EXPECT_FALSE(s.KcodeButtonEnabled);
  EXPECT_EQ(s.AnswerCodes, "7");
  fs::create_directories(dir_ / "k");
  Write("k/header_Full_katalog.txt", "ID\r\nKCODE\r\n");
  // The file is named answer.txt with an [Answer] section and a codes key.
  Write("k/answer.txt", "[Answer]\r\ncodes=1,2,3\r\n");
  s = CheckAnswerCodes(p, "7");
  EXPECT_TRUE(s.KcodeButtonEnabled);
  EXPECT_EQ(s.AnswerCodes, "1,2,3");
}

TEST_F(TemplateLoaderTest, PageNumberObjectWithAsnumIsFound) {
  EXPECT_TRUE(HasNumericPageLabel(Write("a.qvr", "[Global]\r\n[Pg]\r\ntype=4\r\nasnum=-1\r\n")));
  // asnum=false does not count as a numeric page label.
  EXPECT_FALSE(HasNumericPageLabel(Write("b.qvr", "[Pg]\r\ntype=4\r\nasnum=false\r\n")));
  // A missing file reads as false.
  EXPECT_FALSE(HasNumericPageLabel(dir_ / "missing.qvr"));
}

}  // namespace
}  // namespace qvr
