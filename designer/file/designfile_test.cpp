/*
 * Checks the design file code from end to end. It covers the value texts and the type table that
 * the file code uses, the writer's exact output, and how the reader handles cut, broken, odd and
 * foreign input. Most tests either build a design with the sample-design helpers or write raw INI
 * lines into a fresh folder with DesignFile. They then read the result back through OpenOk or
 * compare the lines that BuildDesignText gives. Each test works in its own emptied folder, so
 * files left from an earlier run cannot change a result.
 */
#include "designer/file/designfile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>

#include "designer/file/sampledesign_test.h"
#include "designer/file/typetable.h"
#include "designer/file/valuetext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Uses QVR_HOME when it is set and the system temporary folder otherwise. The named folder is
// removed and made again, so it starts empty. Two tests that passed the same name would wipe each
// other's files.
fs::path TestFolder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "designfile" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Gives the marker text instead of an empty optional when the file cannot be read, so a byte
// comparison reports a mismatch rather than stopping the test.
std::string Bytes(const fs::path& p) { return ReadFileBytes(p).value_or("<unreadable>"); }

void WriteText(const fs::path& p, const std::string& text) {
  // Binary mode writes the CR LF pairs exactly as JoinLinesCrlf made them; in text mode on Windows
  // each LF would gain another CR.
  std::ofstream(p, std::ios::binary) << text;
}

// A design text from lines, as a file on disk.
fs::path DesignFile(const fs::path& dir, const std::string& name,
                    const std::vector<std::string>& lines) {
  const fs::path p = dir / name;
  // The lines are joined with CR LF, the same ending the writer uses, so the reader sees the kind
  // of text a save produces.
  WriteText(p, JoinLinesCrlf(lines));
  return p;
}

// A one-colour picture as a picture section holds it: a PNG in upper-case hexadecimal.
std::string PngHex(int width, int height, Qt::GlobalColor colour) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT is used instead of ASSERT because ASSERT cannot be used in a function that returns a
  // value; a failed encode still marks the test as failed.
  EXPECT_TRUE(picture.save(&buffer, "PNG"));
  return png.toHex().toUpper().toStdString();
}

// Reads into a default DesignDocument. A failed read marks the test as failed and prints the
// reader's message, but the document is still returned so the test can go on checking.
DesignDocument OpenOk(const fs::path& p) {
  DesignDocument doc;
  std::string error;
  EXPECT_TRUE(ReadDesignFile(doc, p, &error)) << error;
  return doc;
}

// ---- value texts --------------------------------------------------------------------

TEST(ValueText, FlagTexts) {
  // False comes from the digit, word and empty texts listed here. True comes from "1", from the
  // signed form "-1" and from the words.
  for (const char* f : {"0", "false", "False", "F", ""}) EXPECT_FALSE(TextToBool(f)) << f;
  for (const char* t : {"1", "-1", "true", "True", "yes"}) EXPECT_TRUE(TextToBool(t)) << t;
  EXPECT_EQ(BoolToDigit(true), "1");
  EXPECT_EQ(BoolToDigit(false), "0");
}

TEST(ValueText, FontTextBothWays) {
  ObjectFont arial;
  // Size 0 falls back to the font's own size: a default ObjectFont writes as Arial at 8 either
  // way.
  EXPECT_EQ(FontToText(8, arial), "Arial;8;0;000");
  EXPECT_EQ(FontToText(0, arial), "Arial;8;0;000");

  ObjectFont f;
  // The font name in the text is not kept: MS Sans Serif comes back as Arial, while the size, the
  // colour and the B I U characters are taken.
  ASSERT_TRUE(FontFromText("MS Sans Serif;10;255;110", f));
  EXPECT_EQ(f.Name, "Arial");
  EXPECT_EQ(f.Size, 10);
  EXPECT_EQ(f.Color, 255);
  EXPECT_TRUE(f.Bold);
  EXPECT_TRUE(f.Italic);
  EXPECT_FALSE(f.Underline);
  EXPECT_EQ(FontToText(f.Size, f), "Arial;10;255;110");

  // Missing parts leave what the font had; missing style characters are off.
  ObjectFont g;
  g.Color = 99;
  ASSERT_TRUE(FontFromText("Courier New;12", g));
  EXPECT_EQ(g.Name, "Courier New");
  EXPECT_EQ(g.Size, 12);
  EXPECT_EQ(g.Color, 99);
  // The style text "1" has only one character, so it turns Bold on and leaves Italic off.
  ASSERT_TRUE(FontFromText("Courier New;12;0;1", g));
  EXPECT_TRUE(g.Bold);
  EXPECT_FALSE(g.Italic);

  // A size or colour that is no number changes nothing and says why.
  ObjectFont h;
  std::string error;
  // After the failed parse, h still equals a default font, so nothing is applied halfway, and the
  // error text contains the part that was no number.
  EXPECT_FALSE(FontFromText("Times New Roman;big;0;000", h, &error));
  EXPECT_EQ(h, ObjectFont());
  EXPECT_NE(error.find("big"), std::string::npos);
  // The colour part is checked the same way as the size.
  EXPECT_FALSE(FontFromText("Arial;8;red;000", h));
}

TEST(ValueText, NumbersAndNames) {
  EXPECT_EQ(SafeStrToInt(" 12 "), 12);
  EXPECT_EQ(SafeStrToInt("-3"), -3);
  // A text that is no number, and an empty text, both give 1, not 0; the spaces around " 12 " are
  // allowed.
  EXPECT_EQ(SafeStrToInt("x"), 1);
  EXPECT_EQ(SafeStrToInt(""), 1);
  // Names may start with a letter or an underscore. The refused cases show that a leading digit, a
  // space, a comma, a hyphen or a byte outside ASCII makes a name invalid.
  for (const char* ok : {"ID", "J001", "_J001", "IDNAME", "a_b9"}) EXPECT_TRUE(IsValidObjectName(ok)) << ok;
  for (const char* bad : {"", "1J", "J 001", "J,1", "J-1", "J\xE9"})
    EXPECT_FALSE(IsValidObjectName(bad)) << bad;
  // -0.0 writes as "0". 0.1 + 0.2 is held as 0.30000000000000004 and writes as "0.3" because of
  // the 15-digit limit.
  EXPECT_EQ(DesignFloatText(0), "0");
  EXPECT_EQ(DesignFloatText(12.5), "12.5");
  EXPECT_EQ(DesignFloatText(-0.0), "0");
  EXPECT_EQ(DesignFloatText(0.1 + 0.2), "0.3");
}

// ---- type table ---------------------------------------------------------------------

TEST(TypeTable, PrefixesFocusAndGridTypes) {
  // Entry t of each array belongs to object type t, so these eleven entries must follow the type
  // numbers from 0 to ObjectTypeCount - 1.
  const char* prefixes[] = {"J",   "Box",    "Pic",   "Tex",   "IDPage", "IDate",
                            "ID",  "IDNAME", "IDCek", "Title", "Barcode"};
  const char* focus[] = {"number", "", "stretch", "text", "number", "columns",
                         "custom", "columns", "text", "text", "text"};
  const char edit[] = {'f', ' ', 'g', 'f', ' ', 'f', 'f', 'f', 'f', 'f', ' '};
  for (int t = 0; t < ObjectTypeCount; ++t) {
    EXPECT_EQ(TypePrefix(t), prefixes[t]) << t;
    EXPECT_EQ(TypeTable()[t].FocusKey, focus[t]) << t;
    EXPECT_EQ(TypeTable()[t].EditKind, edit[t]) << t;
    // Only text and barcode objects are left out of the grid types.
    EXPECT_EQ(InGridTypes(t), t != otText && t != otBarcode) << t;
  }
  // Every list starts with the five base rows; text objects then show their own rows.
  std::vector<std::string> keys;
  for (const PropertyRow& r : TypeTable()[otText].Rows) keys.push_back(r.Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "left", "top", "columns", "border", "layer",
                                            "rows", "align", "text", "vspace", "font"}));
  // Only the first 20 characters of the barcode pick list are checked. This pins its first entry
  // without tying the test to the whole list.
  EXPECT_EQ(TypeTable()[otBarcode].Rows.back().PickList.substr(0, 20), "Code_2_5_interleaved");
}

TEST(TypeTable, NewObjectsTakeTheirTypesStartingValues) {
  struct Case {
    int type, cols, rows, wantCols, wantRows;
  } cases[] = {
      {otName, 10, 40, 10, 37}, {otName, 3, 20, 8, 27},   {otDate, 12, 3, 8, 11},
      {otDate, 2, 30, 6, 11},   {otBox, 9, 4, 9, 1},      {otAnswer, 2, 2, 5, 10},
      {otPageNumber, 9, 9, 3, 1}, {otPicture, 1, 1, 3, 3}, {otText, 0, 0, 1, 1},
  };
  // Each case starts with a size of cols and rows times a 16-pixel grid. After the defaults the
  // size must still be whole cells of 16. For example, a name block of 10 by 40 becomes 10 by 37,
  // a name block of 3 by 20 becomes 8 by 27, and a text object of 0 by 0 becomes 1 by 1.
  for (const Case& c : cases) {
    PlacedObject o;
    o.ObjectType = c.type;
    o.Cols = c.cols;
    o.Rows = c.rows;
    o.DesignWidth = c.cols * 16;
    o.DesignHeight = c.rows * 16;
    // Called with grid 16 and layer 3; every case checks that the object takes the layer passed
    // in.
    ApplyTypeDefaults(o, 16, 3);
    EXPECT_EQ(o.Cols, c.wantCols) << c.type;
    EXPECT_EQ(o.Rows, c.wantRows) << c.type;
    EXPECT_EQ(o.DesignWidth, c.wantCols * 16) << c.type;
    EXPECT_EQ(o.DesignHeight, c.wantRows * 16) << c.type;
    EXPECT_EQ(o.Layer, 3) << c.type;
  }
  PlacedObject text;
  text.ObjectType = otText;
  text.Border = true;
  // A text object loses a border that was set before the defaults, is aligned left and gets a
  // Calibri font at size 8.
  ApplyTypeDefaults(text, 16, 0);
  EXPECT_FALSE(text.Border);
  EXPECT_EQ(text.TextAlign, "left");
  EXPECT_EQ(FontToText(8, text.Font), "Calibri;8;0;000");
  PlacedObject id;
  id.ObjectType = otId;
  // With a fourth argument of 2.0 the ID font comes out at size 16; the ID text becomes the ten
  // digits, and the block is vertical with a border.
  ApplyTypeDefaults(id, 16, 0, 2.0);
  EXPECT_EQ(id.ObjectText, "0123456789");
  EXPECT_FALSE(id.Horizontal);
  EXPECT_TRUE(id.Border);
  EXPECT_EQ(id.Number, 0);
  EXPECT_EQ(id.Font.Size, 16);
}

// ---- writer -------------------------------------------------------------------------

TEST(DesignFile, SampleDesignMatchesGoldenBytes) {
  DesignDocument doc;
  BuildSampleDesign(doc);
  const fs::path dir = TestFolder("golden");
  // The sample design is written and compared byte for byte with the stored one_of_each.qvr.
  ASSERT_TRUE(WriteDesignFile(doc, dir / "sample.qvr"));
  const fs::path golden = fs::path(QVR_TEST_DIR) / "testdata" / "one_of_each.qvr";
  // With QVR_REGENERATE_GOLDEN set, the new output is first copied over the golden file, so the
  // comparison after it always passes.
  if (std::getenv("QVR_REGENERATE_GOLDEN")) fs::copy_file(dir / "sample.qvr", golden,
                                                          fs::copy_options::overwrite_existing);
  EXPECT_EQ(Bytes(dir / "sample.qvr"), Bytes(golden));
}

TEST(DesignFile, WriteReadWriteGivesTheSameBytes) {
  const fs::path dir = TestFolder("roundtrip");
  DesignDocument doc;
  BuildSampleDesign(doc);
  // These settings are changed from their sample values before writing, so the round trip covers
  // values that are not the defaults.
  doc.Sheet.PageType = 3;
  doc.Sheet.AnswerKeyId = "99999999";
  doc.Sheet.Zebra = true;
  doc.Sheet.PrintColourChoice = 16711680;
  doc.LayersShown[2] = true;
  doc.Extras.AddExtraIfMissing("vmr1", "64,26,50");
  ASSERT_TRUE(WriteDesignFile(doc, dir / "a.qvr"));

  DesignDocument back = OpenOk(dir / "a.qvr");
  ASSERT_EQ(back.ObjectList.size(), doc.ObjectList.size());
  for (size_t i = 0; i < doc.ObjectList.size(); ++i) {
    const PlacedObject& a = *doc.ObjectList[i];
    const PlacedObject& b = *back.ObjectList[i];
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.ObjectType, b.ObjectType);
    EXPECT_EQ(a.DesignLeft, b.DesignLeft);
    EXPECT_EQ(a.DesignTop, b.DesignTop);
    EXPECT_EQ(a.DesignWidth, b.DesignWidth) << a.Name;
    EXPECT_EQ(a.Cols, b.Cols);
    EXPECT_EQ(a.Rows, b.Rows);
    EXPECT_EQ(a.ObjectText, b.ObjectText) << a.Name;
    EXPECT_EQ(a.CellWidth, b.CellWidth);
    EXPECT_EQ(a.Font, b.Font) << a.Name;
  }
  EXPECT_EQ(back.Sheet.PageType, 3);
  EXPECT_EQ(back.Sheet.AnswerKeyId, "99999999");
  // The value set in PrintColourChoice reads back as PrintColour, and Zebra reads back as
  // ZebraColourEnabled.
  EXPECT_EQ(back.Sheet.PrintColour, 16711680);
  EXPECT_TRUE(back.Sheet.ZebraColourEnabled);
  // A successful read makes the file it read the current design path.
  EXPECT_EQ(back.CurrentDesignPath, (dir / "a.qvr").string());

  ASSERT_TRUE(WriteDesignFile(back, dir / "b.qvr"));
  // Writing the design that was read back must give the same bytes as the first write, so nothing
  // is lost or reformatted between a save and an open.
  EXPECT_EQ(Bytes(dir / "a.qvr"), Bytes(dir / "b.qvr"));
}

TEST(DesignFile, LayoutOfTheGlobalSection) {
  DesignDocument doc;
  doc.ResetZoom();
  doc.ApplicationTitle = "qvrE2_15_12";
  const std::vector<std::string> lines = BuildDesignText(doc);
  // The title qvrE2_15_12 gives Version=2_15_12. The form size is the 780 by 1080 page less two
  // cells of 16: 780 - 32 = 748 and 1080 - 32 = 1048. vmrsize is a first-save row, and Element
  // stays empty because there are no objects.
  const std::vector<std::string> want = {
      "[Global]",          "Version=2_15_12",   "vmrreverse=53,-11", "form_width=748",
      "form_height=1048",  "vmrsize=748,1048",  "region=0",          "cell_width=16",
      "PageType=1",        "form_source=0",     "form_size=0",       "size_number=8",
      "PageNumberSize=20", "IDkey=00000000",    "color=14803425",    "omrcolor=0",
      "colorzebra=16375287", "checkzebra=0",    "isblacktitle=0",    "checkfooter=1",
      "markerbox=0",       "transparent=0",     "zebra=255",         "Element="};
  EXPECT_EQ(lines, want);
  // The first-save rows are added once; later saves keep them as they are.
  EXPECT_FALSE(doc.Extras.FirstSave);
  EXPECT_EQ(BuildDesignText(doc), want);
}

TEST(DesignFile, DeletedObjectsAreNeitherListedNorWritten) {
  DesignDocument doc;
  doc.ResetZoom();
  AddSampleObject(doc, otAnswer, "J001", 32, 32, 6, 5);
  AddSampleObject(doc, otAnswer, "_J002", 32, 132, 6, 5);
  AddSampleObject(doc, otAnswer, "J003", 32, 232, 6, 5);
  const std::vector<std::string> lines = BuildDesignText(doc);
  // _J002 starts with an underscore, so it is left out: the list keeps J001 and J003 in order,
  // each followed by a comma, and _J002 gets no section.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Element=J001,J003,"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "[_J002]"), lines.end());
}

TEST(DesignFile, StoredSizesFollowTheZoomAndAreIgnoredOnReading) {
  const fs::path dir = TestFolder("zoom");
  DesignDocument doc;
  doc.ResetZoom();
  AddSampleObject(doc, otAnswer, "J001", 32, 32, 6, 5);
  doc.ZoomFactor = 2.0;
  doc.ScreenGridSize = 32;
  ASSERT_TRUE(WriteDesignFile(doc, dir / "z.qvr"));
  const std::string text = Bytes(dir / "z.qvr");
  // At zoom 2 with a 32-pixel screen grid, the written width and height of 193 and 321 follow the
  // screen grid, not the design grid of 16.
  EXPECT_NE(text.find("\r\nwidth=193\r\nheight=321\r\n"), std::string::npos);
  DesignDocument back = OpenOk(dir / "z.qvr");
  // Reading ignores those stored keys and rebuilds the size from columns and rows at grid 16: 6 *
  // 16 = 96 wide.
  EXPECT_EQ(back.ObjectList[0]->DesignWidth, 6 * 16);
  EXPECT_EQ(back.ObjectList[0]->DesignHeight, 10 * 16);  // answer blocks start with 10 rows
}

TEST(DesignFile, AnExtrasCellWidthReplacesTheDesignersOwn) {
  DesignDocument doc;
  // Not from a file (the key is the designer's own there) but added in the Extras editor.
  doc.Extras.Rows().push_back({"Cell_Width", "20"});
  const std::vector<std::string> lines = BuildDesignText(doc);
  // The Extras row matches the writer's own cell_width key when case is ignored, and it replaces
  // it. Exactly one such line is written, and it is the Extras one with its own spelling and
  // value.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return SameText(l.substr(0, 11), "cell_width="); }),
            1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Cell_Width=20"), lines.end());
}

TEST(DesignFile, CustomFormSizeIsWrittenAsCustom) {
  DesignDocument doc;
  doc.Sheet.CustomInUse = true;
  doc.Sheet.CustomWidthText = "700";
  doc.Sheet.CustomHeightText = "1048";
  const std::vector<std::string> lines = BuildDesignText(doc);
  // With the custom size in use, form_size is written as 4, and form_width takes the custom text
  // 700 instead of 780 less two cells.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "form_size=4"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "form_width=700"), lines.end());
}

TEST(DesignFile, AFailedWriteKeepsTheDesignUnsaved) {
  const fs::path dir = TestFolder("failedwrite");
  DesignDocument doc;
  BuildSampleDesign(doc);
  doc.Modified = true;
  doc.CurrentDesignPath = "/old/place.qvr";
  std::string error;
  // The folder does not exist, so the write must fail. The path and Modified must stay as they
  // were, so a failed save cannot make an unsaved design look saved.
  EXPECT_FALSE(WriteDesignFile(doc, dir / "no such folder" / "x.qvr", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(doc.Modified);
  EXPECT_EQ(doc.CurrentDesignPath, "/old/place.qvr");
}

// ---- reader -------------------------------------------------------------------------

TEST(DesignFile, ReaderCutsAndDefaults) {
  const fs::path dir = TestFolder("reader");
  // In this file the section [j001] is spelled differently from J001 in the list, " ID " has
  // spaces around it, Nope has no section, and several texts are longer than their block. Six of
  // the seven listed names give objects.
  const fs::path p = DesignFile(
      dir, "cuts.qvr",
      {"[Global]", "cell_width=16", "layers=v,,v", "isblacktitle=false", "checkfooter=False",
       "markerbox=yes", "transparent=true", "Element=J001, ID ,IDNAME,Tex001,Box001,Nope,J002",
       "[j001]", "type=0", "horizontal=1", "col=5", "row=3", "text=ABCDEFG",
       "font=MS Sans Serif;8;0;000", "[ID]", "type=6", "horizontal=0", "col=8", "row=11",
       "text=0123456789X", "[IDNAME]", "type=7", "horizontal=0", "col=4", "row=5", "[Tex001]",
       "type=3", "text=  Hello  ", "font=Arial;9;16777215;001", "width=9999", "col=4", "row=2",
       "[Box001]", "type=1", "[J002]", "type=0", "horizontal=0", "col=4", "row=3",
       "cell_width=7,25"});
  DesignDocument doc = OpenOk(p);
  ASSERT_EQ(doc.ObjectList.size(), 6u);
  const PlacedObject& j = *doc.ObjectList[0];
  EXPECT_EQ(j.Name, "J001");  // the name as listed, not as the section is spelled
  // A horizontal answer block with col=5 keeps only the first five letters, ABCDE, of ABCDEFG.
  EXPECT_EQ(j.ObjectText, "ABCDE");
  EXPECT_EQ(j.Font.Name, "Arial");
  EXPECT_EQ(j.BaseFontSize, 8);
  EXPECT_EQ(j.Number, -1);
  EXPECT_EQ(j.ItemValue, "1");
  // The ID text loses its eleventh character and keeps the ten digits.
  EXPECT_EQ(doc.ObjectList[1]->ObjectText, "0123456789");
  EXPECT_EQ(doc.ObjectList[2]->ObjectText, "abcd");
  const PlacedObject& t = *doc.ObjectList[3];
  // The text is trimmed, the colour in the file is not kept (Color reads as 0), and the style
  // "001" turns Underline on.
  EXPECT_EQ(t.ObjectText, "Hello");
  EXPECT_EQ(t.Font.Color, 0);
  EXPECT_TRUE(t.Font.Underline);
  EXPECT_EQ(t.DesignWidth, 4 * 16);  // the stored width is ignored
  EXPECT_EQ(doc.ObjectList[5]->ObjectText, "abc");
  // The text 7,25 reads as 7.25, because a comma is taken as the decimal mark.
  EXPECT_DOUBLE_EQ(doc.ObjectList[5]->CellWidth, 7.25);

  // The flag words are read as in TextToBool. layers=v,,v shows layers 0 and 2, and its empty
  // second entry hides layer 1.
  EXPECT_FALSE(doc.Sheet.BlackTitles);
  EXPECT_FALSE(doc.Sheet.FooterText);
  EXPECT_TRUE(doc.Sheet.RectangleMarks);
  EXPECT_TRUE(doc.Sheet.TransparentText);
  EXPECT_EQ(doc.LayersShown, (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
}

TEST(DesignFile, ElementListWithoutFinalCommaAndEmptyDesigns) {
  const fs::path dir = TestFolder("element");
  // A list without a final comma still gives both objects.
  DesignDocument a = OpenOk(DesignFile(dir, "a.qvr", {"[Global]", "Element=A,B", "[A]", "type=1", "[B]", "type=1"}));
  EXPECT_EQ(a.ObjectList.size(), 2u);
  DesignDocument b = OpenOk(DesignFile(dir, "b.qvr", {"[Global]", "Element="}));
  EXPECT_TRUE(b.ObjectList.empty());
  // A design without objects is written with [Global] first and an empty Element line, and it
  // reads back empty.
  ASSERT_TRUE(WriteDesignFile(b, dir / "b2.qvr"));
  const std::string text = Bytes(dir / "b2.qvr");
  EXPECT_EQ(text.rfind("[Global]\r\n", 0), 0u);
  EXPECT_NE(text.find("\r\nElement=\r\n"), std::string::npos);
  EXPECT_TRUE(OpenOk(dir / "b2.qvr").ObjectList.empty());
  // A path that names no file reads as a design without objects.
  DesignDocument c = OpenOk(dir / "missing.qvr");
  EXPECT_TRUE(c.ObjectList.empty());
  // A missing file gives a design that has the answer key of a new design.
  EXPECT_EQ(c.Sheet.AnswerKeyId, "00000000");
}

TEST(DesignFile, ExtrasSurviveWithTheirKeysAsWritten) {
  const fs::path dir = TestFolder("extras");
  const fs::path p = DesignFile(
      dir, "x.qvr",
      {"[global]", "cell_width=16", "idkey=12345678", "Form_Width=700", "vmr1=64,26,50", "selang=65280",
       "zebra=255", "corner=auto", "vmr1=1,1,1", "Element="});
  // Keys are found whatever their case: [global] is the Global section, and idkey becomes the
  // sheet's answer key.
  DesignDocument doc = OpenOk(p);
  EXPECT_EQ(doc.Sheet.AnswerKeyId, "12345678");
  // Both selang and zebra carry the print colour, and when both are present the selang value is
  // taken.
  EXPECT_EQ(doc.Sheet.PrintColour, 65280);  // selang wins over zebra
  // Form_Width stays an Extras row with its own spelling but takes the current form size, 748,
  // instead of 700. Of the two vmr1 rows only the first is kept. idkey and zebra are not Extras
  // rows.
  std::vector<ExtrasRow> want = {{"Form_Width", "748"}, {"vmr1", "64,26,50"},
                                 {"selang", "65280"},   {"corner", "auto"}};
  EXPECT_EQ(doc.Extras.Rows(), want);
  EXPECT_TRUE(doc.Extras.HasCorner());

  ASSERT_TRUE(WriteDesignFile(doc, dir / "y.qvr"));
  const std::string text = Bytes(dir / "y.qvr");
  EXPECT_NE(text.find("\r\nForm_Width=748\r\n"), std::string::npos);
  // The Extras row Form_Width takes the place of the writer's lowercase form_width. The answer key
  // is written under the writer's own spelling, IDkey.
  EXPECT_EQ(text.find("form_width"), std::string::npos);
  EXPECT_NE(text.find("\r\nselang=65280\r\n"), std::string::npos);
  // The save writes the print colour under zebra as well as under selang, so reading the file
  // again gives 65280.
  EXPECT_NE(text.find("\r\nzebra=65280\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nIDkey=12345678\r\n"), std::string::npos);
  EXPECT_EQ(text.find("idkey"), std::string::npos);
  EXPECT_EQ(OpenOk(dir / "y.qvr").Sheet.PrintColour, 65280);
}

// The lines of one section of a design text, its own line first; empty when it is missing.
std::vector<std::string> SectionLines(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      if (!out.empty()) break;
      if (line == "[" + name + "]") out.push_back(line);
    } else if (!out.empty()) {
      out.push_back(line);
    }
  }
  return out;
}

// The section names of a design text, in order.
std::vector<std::string> SectionOrder(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (!line.empty() && line[0] == '[') out.push_back(line.substr(1, line.size() - 2));
  return out;
}

// What the extractor and its tools put into a template (weights and points, the weight
// file, cell adjustments, anything else) is written back unchanged and where it stood.
TEST(DesignFile, SectionsAndKeysOfOthersAreWrittenBackInPlace) {
  const fs::path dir = TestFolder("kept");
  const std::vector<std::string> bobot = {"[Bobot]", "Bobot=2,1,3", "bonuscancel=", "Benar=4",
                                          "Salah=-2", "divisor100=50"};
  // This file mixes designer sections with kept ones. [Bobot] sits between KCODE and J1,
  // [FileBobot] sits after J1, and [Stale] is not in the element list. KCODE and J1 hold keys the
  // designer does not write, including a repeated ofset_top and a differently spelled Ofset_Left,
  // and there is a picture section.
  std::vector<std::string> file = {
      "[Global]", "Element=ID,KCODE,J1,Pic001,", "cell_width=16", "offsetx=3",
      "[ID]", "type=6", "col=5", "row=11", "text=0123456789",
      "[KCODE]", "type=0", "col=4", "row=1", "text=ABCD", "ofset_left=2"};
  file.insert(file.end(), bobot.begin(), bobot.end());
  for (const char* line : {"[J1]", "type=0", "col=5", "row=3", "text=ABCDE", "ofset_top=8",
                           "Ofset_Left=-1", "ofset_top=9", "[FileBobot]", "FileBobot=weights.txt",
                           "[Pic001]", "type=2", "img=logo.bmp", "[Stale]", "type=0", "col=2"})
    file.push_back(line);
  file.push_back("[logo.bmp]");
  file.push_back("imgdata=" + PngHex(2, 2, Qt::red));

  DesignDocument doc = OpenOk(DesignFile(dir, "exam.qvr", file));
  const std::vector<std::string> saved = BuildDesignText(doc);
  // Each kept section is written after the section it followed in the file, and Stale stays at the
  // end even though it is no listed object.
  EXPECT_EQ(SectionOrder(saved), (std::vector<std::string>{"Global", "ID", "KCODE", "Bobot", "J1",
                                                           "FileBobot", "Pic001", "Stale"}));
  EXPECT_EQ(SectionLines(saved, "Bobot"), bobot);
  EXPECT_EQ(SectionLines(saved, "FileBobot"),
            (std::vector<std::string>{"[FileBobot]", "FileBobot=weights.txt"}));
  EXPECT_EQ(SectionLines(saved, "Stale"), (std::vector<std::string>{"[Stale]", "type=0", "col=2"}));
  // Object keys of others follow the object's own, all of them as the file had them.
  const std::vector<std::string> j1 = SectionLines(saved, "J1");
  ASSERT_GE(j1.size(), 3u);
  // The kept keys of an object come after the keys the designer writes, in file order, with
  // repeats and spellings as the file had them.
  EXPECT_EQ(std::vector<std::string>(j1.end() - 3, j1.end()),
            (std::vector<std::string>{"ofset_top=8", "Ofset_Left=-1", "ofset_top=9"}));
  EXPECT_EQ(SectionLines(saved, "KCODE").back(), "ofset_left=2");
  // type=0 appears only once, so a key that the designer writes is not also kept.
  EXPECT_EQ(std::count(j1.begin(), j1.end(), "type=0"), 1);
  // The picture's section is the designer's own: the picture pass writes it again.
  EXPECT_TRUE(SectionLines(saved, "logo.bmp").empty());
  // Saved and opened again: the same text.
  ASSERT_TRUE(WriteDesignFile(doc, dir / "again.qvr"));
  DesignDocument again = OpenOk(dir / "again.qvr");
  // Building the text again after saving and opening gives the same text, so the kept parts
  // neither grow nor move from one save to the next.
  EXPECT_EQ(BuildDesignText(again), saved);

  // Edits: the kept parts stay with what they belong to.
  const struct {
    const char* name;
    std::function<void(DesignDocument&)> edit;
    std::vector<std::string> order;
  } edits[] = {
      {"KCODE deleted: [Bobot] follows what stood before it",
       [](DesignDocument& d) { d.FindObject("KCODE")->Name = "_KCODE"; },
       {"Global", "ID", "Bobot", "J1", "FileBobot", "Pic001", "Stale"}},
      {"J1 renamed: its keys go with it",
       [](DesignDocument& d) { d.FindObject("J1")->Name = "Q1"; },
       {"Global", "ID", "KCODE", "Bobot", "FileBobot", "Q1", "Pic001", "Stale"}},
      {"an object named like a kept section takes its keys",
       [](DesignDocument& d) { d.AddNewObject(otBox).Name = "Stale"; },
       {"Global", "ID", "KCODE", "Bobot", "J1", "FileBobot", "Pic001", "Stale"}},
  };
  // The first edit removes KCODE, and Bobot then follows ID. The second renames J1 to Q1, which
  // carries J1's keys and is written after FileBobot. The third adds a box named Stale, which
  // takes that section's place and writes type=1 in place of the kept type=0.
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    // Each edit starts from the file as first written, not from doc, so one edit cannot change the
    // next.
    DesignDocument d = OpenOk(dir / "exam.qvr");
    e.edit(d);
    const std::vector<std::string> lines = BuildDesignText(d);
    EXPECT_EQ(SectionOrder(lines), e.order);
    EXPECT_EQ(SectionLines(lines, "Bobot"), bobot);
    if (const PlacedObject* q = d.FindObject("Q1")) {
      const std::vector<std::string> q1 = SectionLines(lines, "Q1");
      // Q1 ends with J1's last kept key and holds all three kept keys, the repeated ofset_top
      // counted twice.
      EXPECT_EQ(q1.back(), "ofset_top=9");
      EXPECT_EQ(q->KeptKeys.size(), 3u);
    }
    if (d.FindObject("Stale")) {
      const std::vector<std::string> stale = SectionLines(lines, "Stale");
      EXPECT_EQ(std::count(stale.begin(), stale.end(), "type=1"), 1);
      EXPECT_EQ(std::count(stale.begin(), stale.end(), "type=0"), 0);
    }
  }

  // Undo gives them back with the snapshot; a new design starts without them.
  DesignDocument restored = doc.EmptyCopy();
  // An undo snapshot read into an empty copy brings the kept sections back, so an undo does not
  // drop them.
  ASSERT_TRUE(ReadDesignLines(restored, saved, true));
  EXPECT_EQ(BuildDesignText(restored), saved);
  DesignDocument fresh = doc.EmptyCopy();
  fresh.Extras.ClearExtras();
  const std::vector<std::string> empty = BuildDesignText(fresh);
  // No kept section comes with the empty copy: with its Extras cleared, the text has only
  // [Global].
  EXPECT_EQ(SectionOrder(empty), std::vector<std::string>{"Global"});
}

TEST(DesignFile, CommaDecimalsReadAndWriteWithAPoint) {
  const fs::path dir = TestFolder("decimals");
  DesignDocument doc = OpenOk(DesignFile(
      dir, "c.qvr",
      {"[Global]", "Element=J001", "[J001]", "type=0", "col=5", "row=5", "cell_width=12,5",
       "cell_height=9.75"}));
  ASSERT_EQ(doc.ObjectList.size(), 1u);
  EXPECT_DOUBLE_EQ(doc.ObjectList[0]->CellWidth, 12.5);
  EXPECT_DOUBLE_EQ(doc.ObjectList[0]->CellHeight, 9.75);
  const std::vector<std::string> lines = BuildDesignText(doc);
  // The comma text and the point text both read, and both are written with a point, so a comma
  // never survives a save.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cell_width=12.5"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "cell_height=9.75"), lines.end());
}

TEST(DesignFile, DecimalsIgnoreTheUsersLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The test is skipped when the system has no German locale; in that locale the decimal mark is a
  // comma.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  const fs::path dir = TestFolder("locale");
  DesignDocument doc = OpenOk(DesignFile(
      dir, "d.qvr",
      {"[Global]", "Element=J001,J002", "[J001]", "cell_width=12,5", "[J002]", "cell_width=12.5"}));
  const std::vector<std::string> lines = BuildDesignText(doc);
  // The locale is restored before the assertions, because a failed ASSERT returns at once and
  // would leave the German locale set for later tests.
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(doc.ObjectList.size(), 2u);
  // Both texts read as 12.5 and are written with a point, so reading and writing do not follow the
  // process locale.
  EXPECT_DOUBLE_EQ(doc.ObjectList[0]->CellWidth, 12.5);
  EXPECT_DOUBLE_EQ(doc.ObjectList[1]->CellWidth, 12.5);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "cell_width=12.5"), 2);
}

TEST(DesignFile, PicturesComeFromTheirSectionOrTheFileBeside) {
  const fs::path dir = TestFolder("pictures");
  QImage photo(3, 5, QImage::Format_RGB32);
  photo.fill(Qt::green);
  ASSERT_TRUE(photo.save(QString::fromStdString((dir / "Photo.bmp").string()), "BMP"));
  DesignDocument doc = OpenOk(DesignFile(
      dir, "p.qvr",
      {"[Global]", "Element=Pic001,Pic002,Pic003", "[Pic001]", "type=2", "img=logo.bmp",
       "[Pic002]", "type=2", "img=photo.bmp", "stretch=0", "[Pic003]", "type=2",
       "img=gone.bmp", "[logo.bmp]", "imgdata=" + PngHex(6, 4, Qt::blue)}));
  // logo.bmp comes from its picture section at 6 by 4. photo.bmp comes from the file Photo.bmp
  // beside the design, even though the case differs.
  ASSERT_NE(doc.Pictures.PictureByName("logo.bmp"), nullptr);
  EXPECT_EQ(doc.Pictures.PictureByName("logo.bmp")->size(), QSize(6, 4));
  ASSERT_NE(doc.Pictures.PictureByName("photo.bmp"), nullptr);
  EXPECT_EQ(doc.Pictures.PictureByName("photo.bmp")->size(), QSize(3, 5));
  // gone.bmp is found nowhere, so it gives no picture, but the object keeps the file name as its
  // text.
  EXPECT_EQ(doc.Pictures.PictureByName("gone.bmp"), nullptr);
  EXPECT_EQ(doc.ObjectList[2]->ObjectText, "gone.bmp");
  // Stretch is on when the key is missing and off for stretch=0.
  EXPECT_TRUE(doc.ObjectList[0]->Stretch);
  EXPECT_FALSE(doc.ObjectList[1]->Stretch);
}

TEST(DesignFile, GridSizeIsHeldToTheSettingsRange) {
  const fs::path dir = TestFolder("grid");
  // cell_width is held between 8 and 30: 0 and -5 give 8, 99 gives 30, 13 stays 13, and x gives
  // 20. Objects follow the grid that was read, so with "0" a 5-column block is 5 * 8 = 40 wide.
  for (const auto& [text, want] : std::vector<std::pair<std::string, int>>{
           {"0", 8}, {"-5", 8}, {"13", 13}, {"99", 30}, {"x", 20}}) {
    DesignDocument doc = OpenOk(DesignFile(
        dir, "g.qvr", {"[Global]", "cell_width=" + text, "Element=J001", "[J001]", "col=5", "row=2"}));
    EXPECT_EQ(doc.GridSize, want) << text;
    EXPECT_EQ(doc.Sheet.GridSizeText, std::to_string(want)) << text;
    EXPECT_EQ(doc.ObjectList[0]->DesignWidth, 5 * want) << text;
  }
}

TEST(DesignFile, LongElementListsAreReadWhole) {
  const fs::path dir = TestFolder("long");
  // The second entry is a placeholder that is filled once the list is built, so Element is the
  // first key of [Global].
  std::vector<std::string> lines = {"[Global]", ""};
  std::string element;
  for (int i = 1; i <= 1720; ++i) {
    const std::string name = "IDBARCODE" + std::to_string(1000 + i);
    element += name + ",";
    lines.push_back("[" + name + "]");
    lines.push_back("type=1");
  }
  // Each name is 13 characters plus a comma, so 1720 * 14 = 24080 characters. This check makes
  // sure the line really is longer than 16384.
  ASSERT_GT(element.size(), 16384u);
  lines[1] = "Element=" + element;
  EXPECT_EQ(OpenOk(DesignFile(dir, "long.qvr", lines)).ObjectList.size(), 1720u);
}

TEST(DesignFile, ACutFileIsRefusedWhereverTheCutFell) {
  const fs::path dir = TestFolder("cut");
  DesignDocument whole;
  BuildSampleDesign(whole);
  ASSERT_TRUE(WriteDesignFile(whole, dir / "whole.qvr"));
  const std::string text = Bytes(dir / "whole.qvr");
  // The last object's section, cut at the end of one of its lines and in the middle of one.
  const PlacedObject& last = *whole.ObjectList.back();
  // The text is cut once at the "[" of the last object's section and once three characters later,
  // inside the section's header.
  const size_t section = text.rfind("[" + last.Name + "]");
  ASSERT_NE(section, std::string::npos);
  struct Case {
    const char* name;
    size_t keep;
  } cases[] = {{"at a line end", section}, {"in a line", section + 3}};
  for (const Case& c : cases) {
    const fs::path p = dir / "cut.qvr";
    WriteText(p, text.substr(0, c.keep));
    DesignDocument doc;
    BuildSampleDesign(doc);
    doc.CurrentDesignPath = "/work/exam.qvr";
    std::string error;
    EXPECT_FALSE(ReadDesignFile(doc, p, &error)) << c.name;
    // Both cuts must fail with the same message naming the object, and the document's path must
    // not change.
    EXPECT_EQ(error, p.string() + " is incomplete: object " + last.Name + " is missing") << c.name;
    EXPECT_EQ(doc.CurrentDesignPath, "/work/exam.qvr") << c.name;
  }
}

TEST(DesignFile, ABrokenFileLeavesTheCurrentDesign) {
  const fs::path dir = TestFolder("broken");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"badfont.qvr", {"[Global]", "Element=J001,J002", "[J001]", "type=0", "[J002]", "type=0",
                       "font=Arial;x;0;000"}},
      {"badname.qvr", {"[Global]", "Element=J001,J 2", "[J001]", "type=0", "[J 2]", "type=0"}},
      {"twice.qvr", {"[Global]", "Element=J001,j001", "[J001]", "type=0"}},
      {"noglobal.qvr", {"\x89PNG garbage", "more"}},
      {"badsize.qvr", {"[Global]", "form_width=wide", "Element="}},
      {"huge.qvr", {"[Global]", "Element=J001", "[J001]", "type=0", "col=5", "row=2000000000"}},
  };
  // Each broken file is read into a design that already holds the 11-object sample, a path,
  // Modified and a non-default answer key. All four must be unchanged after the failure, so a
  // failed open never leaves a half-read design in place. The cases are a font size that is no
  // number, a name with a space, a name listed twice in different case, text without a [Global]
  // section, a form width that is no number, and a row count of two billion.
  for (const Case& c : cases) {
    DesignDocument doc;
    BuildSampleDesign(doc);
    doc.CurrentDesignPath = "/work/exam.qvr";
    doc.Modified = true;
    doc.Sheet.AnswerKeyId = "11111111";
    std::string error;
    EXPECT_FALSE(ReadDesignFile(doc, DesignFile(dir, c.name, c.lines), &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(doc.ObjectList.size(), 11u) << c.name;
    EXPECT_EQ(doc.CurrentDesignPath, "/work/exam.qvr") << c.name;
    EXPECT_TRUE(doc.Modified) << c.name;
    EXPECT_EQ(doc.Sheet.AnswerKeyId, "11111111") << c.name;
  }
}

}  // namespace
}  // namespace qvr
