/*
 * Tests of the display-free sheet-list commands, each building real files in a temporary directory
 * and checking both the returned model and what ends up on disk. Batch lays out a template with n
 * sheets whose catalogue lines and full lines agree row by row, so deletes, page moves and picture
 * paths can be checked against actual files. Put, Bytes, Line and Full write files and build the
 * two line formats that the commands parse. The counter tests drive CounterModel through its
 * start, increment and total calls in the order the window makes them, with a test clock for the
 * step times.
 */
#include "extractor/sheet_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/files.h"
#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"
#include "engine/tags/image_tags.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Writes in binary mode after creating the parent folders, so CRLF and NUL bytes land unchanged;
// the default content "x" only makes the file exist.
void Put(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A missing file reads as "<missing>", so an absent file fails an equality check instead of
// comparing as empty.
std::string Bytes(const fs::path& p) { return ReadFileBytes(p).value_or("<missing>"); }

// A sheet-list line: a padded ID field, the image as the second comma field, then 0; for example
// Line("001", "image001.jpg") gives "001-ANSWERS ..., image001.jpg, 0", and RowImageName trims the
// spaces around the image.
std::string Line(const std::string& id, const std::string& image) {
  return id + "-ANSWERS                           , " + image + ", 0";
}
// A full-catalogue line of quoted values with the image as the third one, which is the value
// FullRowFor looks for.
std::string Full(const std::string& id, const std::string& image) {
  return "\"" + id + "\",\"ABCD\",\"" + image + "\",\"Default\"";
}

// A batch of sheets of the template <dir>/exam.qvr: each image with its .kat, its colour
// copy in sourceedit and, for the first, a .ted entry file.
struct Batch {
  TempDir tmp;
  fs::path tpl;
  fs::path folder;
  CatalogueModel model;
  // Images go to <dir>/multiple when sub holds "multiple", as CurrentBatchFolder picks, while .kat
  // files and colour copies always go under the page's own folder; the IDs "001".."00n" stay three
  // digits only for n up to 9.
  explicit Batch(int n, const std::string& sub = "", const std::string& name = "exam") {
    fs::path dir = tmp.path() / sub;
    tpl = dir / (name + ".qvr");
    Put(tpl, "[Global]");
    folder = dir / name;
    const fs::path images = sub.find("multiple") != std::string::npos ? dir / "multiple" : folder;
    for (int i = 1; i <= n; ++i) {
      const std::string img = "image00" + std::to_string(i) + ".jpg";
      Put(images / img, "jpg" + std::to_string(i));
      Put(folder / "unik" / ("image00" + std::to_string(i) + ".kat"), "kat");
      Put(folder / "sourceedit" / ("image00" + std::to_string(i) + ".jpg"), "colour");
      model.SheetLines.push_back(Line("00" + std::to_string(i), img));
      model.FullLines.push_back(Full("00" + std::to_string(i), img));
    }
    // Written even for n == 0, so Batch(0) still creates the folder and its unik subfolder.
    Put(folder / "unik" / "image001.ted", "Name=A");
  }
  // Reads a catalogue file of the batch folder; a missing file gives the single entry "<missing>",
  // which fails the size checks.
  std::vector<std::string> File(const char* name) const {
    return ReadLines(folder / name).value_or(std::vector<std::string>{"<missing>"});
  }
};

// Deleting row 0 removes its image, .kat and colour copy but keeps the .ted entry file; the loop
// checks that each remaining full line holds the image of the sheet line at the same index, so the
// rewritten files stay aligned.
TEST(DeleteSheetRows, RemovesTheSheetsFilesAndKeepsBothListsAligned) {
  Batch b(3);
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg)) << msg;
  EXPECT_FALSE(fs::exists(b.folder / "image001.jpg"));
  EXPECT_FALSE(fs::exists(b.folder / "unik" / "image001.kat"));
  EXPECT_FALSE(fs::exists(b.folder / "sourceedit" / "image001.jpg"));
  EXPECT_TRUE(fs::exists(b.folder / "unik" / "image001.ted"));
  EXPECT_TRUE(fs::exists(b.folder / "image002.jpg"));
  const auto k = b.File("katalog.txt");
  const auto f = b.File("Full_katalog.txt");
  ASSERT_EQ(k.size(), 2u);
  ASSERT_EQ(f.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_NE(f[i].find(RowImageName(k[i])), std::string::npos) << "row " << i;
}

// The last row's deletion leaves both files present and empty; a removed file would read
// "<missing>".
TEST(DeleteSheetRows, TheOnlyRowLeavesTwoEmptyFiles) {
  Batch b(1);
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg));
  EXPECT_EQ(Bytes(b.folder / "katalog.txt"), "");
  EXPECT_EQ(Bytes(b.folder / "Full_katalog.txt"), "");
}

// Rows {5, 2, 5}: the repeated 5 is ignored and order does not matter, so image003 and image006 go
// and four of six rows remain.
TEST(DeleteSheetRows, SeveralRowsInAnyOrder) {
  Batch b(6);
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {5, 2, 5}, msg));
  EXPECT_FALSE(fs::exists(b.folder / "image003.jpg"));
  EXPECT_FALSE(fs::exists(b.folder / "image006.jpg"));
  EXPECT_EQ(b.model.SheetLines.size(), 4u);
  EXPECT_EQ(b.model.FullLines, (std::vector<std::string>{Full("001", "image001.jpg"),
                                                            Full("002", "image002.jpg"),
                                                            Full("004", "image004.jpg"),
                                                            Full("005", "image005.jpg")}));
}

// After the swap, image001's full line sits at index 2, so the match is by image value, not
// position; deleting row 0 leaves Full 003 then Full 002.
TEST(DeleteSheetRows, UsesTheFullLineOfTheSameImageAndRefusesWhenNoneMatches) {
  Batch b(3);
  std::swap(b.model.FullLines[0], b.model.FullLines[2]);
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg));
  EXPECT_EQ(b.model.FullLines, (std::vector<std::string>{Full("003", "image003.jpg"),
                                                            Full("002", "image002.jpg")}));
  // Sheet lines are now image002 and image003 but the only full line is image003's, so row 0 has
  // no full line and the whole call is refused, including row 1, which alone would match.
  b.model.FullLines.pop_back();  // the two files no longer agree on image002
  const auto before = b.model.SheetLines;
  EXPECT_FALSE(DeleteSheetRows(b.model, b.tpl, {0, 1}, msg));
  EXPECT_FALSE(msg.empty());
  EXPECT_EQ(b.model.SheetLines, before);
  EXPECT_TRUE(fs::exists(b.folder / "image002.jpg"));
  EXPECT_TRUE(fs::exists(b.folder / "image003.jpg"));
}

// "Error" names no image; it is taken because it sits on row 1 and both lists have two lines.
TEST(DeleteSheetRows, AnUnreadSheetsErrorLineIsItsAlignedRow) {
  Batch b(2);
  b.model.FullLines[1] = "Error";
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {1}, msg)) << msg;
  EXPECT_EQ(b.model.FullLines, (std::vector<std::string>{Full("001", "image001.jpg")}));
}

TEST(DeleteSheetRows, MultiPageImageFromTheSharedFolderKatFromThePagesOwn) {
  Batch b(2, "set_multiple", "exam[1]");
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg));
  const fs::path dir = b.tpl.parent_path();
  EXPECT_FALSE(fs::exists(dir / "multiple" / "image001.jpg"));
  EXPECT_TRUE(fs::exists(dir / "multiple" / "image002.jpg"));
  EXPECT_FALSE(fs::exists(dir / "exam[1]" / "unik" / "image001.kat"));
}

TEST(DeleteSheetRows, ImageFolderComesFromTheFolderPartOnly) {
  // "multiple" in the template's own name does not make it a page of a set.
  Batch b(1, "", "multiple_choice");
  // A file of the same name in <dir>/multiple, which must survive because this template is no page
  // of a set.
  Put(b.tpl.parent_path() / "multiple" / "image001.jpg", "other");
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg));
  EXPECT_FALSE(fs::exists(b.folder / "image001.jpg"));
  EXPECT_TRUE(fs::exists(b.tpl.parent_path() / "multiple" / "image001.jpg"));
}

// SheetFileName reduces "../precious.jpg" to "precious.jpg", so the file inside the batch folder
// is deleted and the one beside it keeps its bytes.
TEST(DeleteSheetRows, AnImageNameCannotReachOutsideItsFolder) {
  Batch b(1);
  const fs::path outside = b.tmp.path() / "precious.jpg";
  Put(outside, "keep");
  Put(b.folder / "precious.jpg", "sheet");
  b.model.SheetLines[0] = Line("001", "../precious.jpg");
  b.model.FullLines[0] = Full("001", "../precious.jpg");
  std::string msg;
  ASSERT_TRUE(DeleteSheetRows(b.model, b.tpl, {0}, msg));
  EXPECT_EQ(Bytes(outside), "keep");
  EXPECT_FALSE(fs::exists(b.folder / "precious.jpg"));
}

// Covers trimming, both separator styles, names that are no file name ("..", ".", a trailing
// slash) and brackets kept as ordinary characters.
TEST(SheetFileName, TakesTheLastComponentOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"image001.jpg", "image001.jpg"}, {" a b.png ", "a b.png"}, {"../x.jpg", "x.jpg"},
      {"/etc/passwd", "passwd"},        {"c:\\w\\y.gif", "y.gif"}, {"..", ""},
      {".", ""},                        {"dir/", ""},              {"pg[2].jpg", "pg[2].jpg"}};
  for (auto [in, want] : cases) EXPECT_EQ(SheetFileName(in), want) << in;
}

// Only the last tag is replaced ("a[1][2]" to "a[1][7]"), the whole old number goes ("exam[12]" to
// "exam[1]"), and an untagged, non-numeric, empty-tag or '['-less name gives "".
TEST(PageTemplateName, Table) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"exam[1]", "3", "exam[3]"}, {"sheet[2]", "5", "sheet[5]"}, {"a[1][2]", "7", "a[1][7]"},
      {"exam[12]", "1", "exam[1]"}, {"exam", "3", ""},           {"exam[x]", "3", ""},
      {"exam[]", "3", ""},          {"3]", "3", ""}};
  for (auto [name, page, want] : cases) EXPECT_EQ(PageTemplateName(name, page), want) << name;
}

TEST(MovingPage, AppendsToTheOtherPageAndRemovesFromThisOne) {
  Batch b(2, "set_multiple", "exam[1]");
  const fs::path dir = b.tpl.parent_path();
  // A lossless page file, so the page tag can be written; ref shows the tagged bytes.
  SavePictureFile(NewBitmap(400, 400, PixelFormat::pf1bit), dir / "multiple" / "image001.png");
  SavePictureFile(NewBitmap(400, 400, PixelFormat::pf1bit), dir / "ref.png");
  // The reference gets page tag "3" so its bytes are what the moved page file should become.
  WritePageTag(dir / "ref.png", "3");
  b.model.SheetLines[0] = Line("001", "image001.png");
  b.model.FullLines[0] = Full("001", "image001.png");
  // An existing .kat for the sheet, which the move carries over as the two catalogue lines.
  Put(b.folder / "unik" / "image001.kat", "kat");
  std::string msg;
  // Copied before the move because the row leaves the model.
  const std::string line = b.model.SheetLines[0], full = b.model.FullLines[0];
  ASSERT_TRUE(MovingPage(b.model, b.tpl, 0, "3", msg)) << msg;
  EXPECT_EQ(ReadLines(dir / "exam[3]" / "katalog.txt").value(), std::vector<std::string>{line});
  EXPECT_EQ(ReadLines(dir / "exam[3]" / "Full_katalog.txt").value(),
            std::vector<std::string>{full});
  // The other page's unik/<base>.kat holds the full line first, then the sheet line.
  EXPECT_EQ(ReadLines(dir / "exam[3]" / "unik" / "image001.kat").value(),
            (std::vector<std::string>{full, line}));
  EXPECT_FALSE(fs::exists(dir / "exam[1]" / "unik" / "image001.kat"));
  EXPECT_EQ(b.File("katalog.txt").size(), 1u);
  EXPECT_EQ(b.File("Full_katalog.txt").size(), 1u);
  // The image stays in the shared folder; only its page tag changes, so its bytes equal the tagged
  // reference.
  EXPECT_EQ(Bytes(dir / "multiple" / "image001.png"), Bytes(dir / "ref.png"));
}

// Moving to the sheet's own page is refused with the exact text; an untagged template is refused
// too, and no folder named from the bare page "3]" appears.
TEST(MovingPage, Refusals) {
  Batch b(1, "set_multiple", "exam[1]");
  std::string msg;
  EXPECT_FALSE(MovingPage(b.model, b.tpl, 0, "1", msg));
  EXPECT_EQ(msg, "Action prohibited!");
  Batch plain(1, "", "exam");
  msg.clear();
  EXPECT_FALSE(MovingPage(plain.model, plain.tpl, 0, "3", msg));
  EXPECT_FALSE(msg.empty());
  EXPECT_FALSE(fs::exists(plain.tpl.parent_path() / "3]"));
  EXPECT_EQ(plain.model.SheetLines.size(), 1u);
  EXPECT_EQ(b.model.SheetLines.size(), 1u);
}

// The count is clamped to the range 0..16.
TEST(MovePageMenu, VisibleItems) {
  EXPECT_EQ(VisibleMovePageItems(3), 3);
  EXPECT_EQ(VisibleMovePageItems(16), 16);
  EXPECT_EQ(VisibleMovePageItems(40), 16);
  EXPECT_EQ(VisibleMovePageItems(0), 0);
}

// The template's extension becomes .lim, and both lines end in CRLF.
TEST(WriteLimitFile, TwoLinesBesideTheTemplate) {
  TempDir tmp;
  ASSERT_TRUE(WriteLimitFile(tmp.path() / "exam.qvr", "row=40"));
  EXPECT_EQ(Bytes(tmp.path() / "exam.lim"), "[limit]\r\nrow=40\r\n");
}

TEST(DuplicateTemplate, CopiesTemplateKeysAndKeyPicturesByteForByte) {
  Batch b(0);
  // Binary bytes with a NUL and 0xff; the explicit length 18 keeps the string from stopping at the
  // NUL.
  const std::string picture("\x89PNG\r\n\x1a\n\0\xff binary", 18);
  // Exactly 14 bytes with mixed line ends, so any line-based copy would show up as a difference.
  Put(b.tpl, std::string("[Global]\r\nx=1\n", 14));
  // "../escape.png" is reduced to escape.png, so it is read from the batch folder and written into
  // copy/, and nothing lands above the template's folder.
  Put(b.folder / "keys.txt", "key1.png\r\n../escape.png\r\n");
  Put(b.folder / "key1.png", picture);
  Put(b.folder / "escape.png", "inside");
  std::string msg;
  ASSERT_TRUE(DuplicateTemplate(b.tpl, "copy.qvr", msg)) << msg;
  const fs::path dir = b.tpl.parent_path();
  EXPECT_EQ(Bytes(dir / "copy.qvr"), Bytes(b.tpl));
  EXPECT_EQ(Bytes(dir / "copy" / "key1.png"), picture);
  EXPECT_EQ(Bytes(dir / "copy" / "escape.png"), "inside");
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.png"));
  // Only the template, keys.txt and key pictures are copied, not the catalogue.
  EXPECT_FALSE(fs::exists(dir / "copy" / "katalog.txt"));

  // Refused: the new template that now exists, the current name and a case variant of it, a path
  // that leaves the folder, and an empty name.
  for (const char* refused : {"copy.qvr", "exam.qvr", "EXAM.qvr", "../out.qvr", ""}) {
    msg.clear();
    EXPECT_FALSE(DuplicateTemplate(b.tpl, refused, msg)) << refused;
    EXPECT_FALSE(msg.empty()) << refused;
  }
  // The refusals leave the earlier copy as it was.
  EXPECT_EQ(Bytes(dir / "copy" / "key1.png"), picture);
}

TEST(Jumps, ByReviewKeyByIdAndTypedSearch) {
  // Row 0's ID holds the key of row 1's image; row 2's ID holds row 0's ID.
  const std::vector<std::string> list = {
      Line("000000001 ", "scan_a.jpg"),
      Line("B02       ", "page_000000001.jpg"),
      Line("x000000001", "page_000000002.jpg"),
  };
  // The key matches row 1's image name, not row 0's ID, which holds the same digits.
  EXPECT_EQ(FindRowByReviewKey(list, "000000001"), 1);
  EXPECT_EQ(FindRowByReviewKey(list, "000000002"), 2);
  EXPECT_EQ(FindRowByReviewKey(list, "scan_a"), 0);
  EXPECT_EQ(FindRowByReviewKey(list, "0000001"), -1);  // a part of a key is no key
  EXPECT_EQ(FindRowById(list, "b02", 10), 1);
  // The searched ID is trimmed before comparing, and the comparison ignores case.
  EXPECT_EQ(FindRowById(list, " 000000001 ", 10), 0);
  EXPECT_EQ(FindRowById(list, "X000000001", 10), 2);
  EXPECT_EQ(FindRowById(list, "B0", 10), -1);
  EXPECT_EQ(FindRowById(list, "  ", 10), -1);
  // Typed search: substring, forward from the selected row, no wrap, empty finds nothing.
  EXPECT_EQ(SearchRows(list, -1, "000000001"), 0);
  EXPECT_EQ(SearchRows(list, 0, "000000001"), 1);
  EXPECT_EQ(SearchRows(list, 1, "000000001"), 2);
  EXPECT_EQ(SearchRows(list, 2, "000000001"), -1);
  // The needle is trimmed and lower-cased, so " B02 " finds "B02".
  EXPECT_EQ(SearchRows(list, -1, " B02 "), 1);
  EXPECT_EQ(SearchRows(list, -1, "   "), -1);
}

TEST(FindDuplicates, Table) {
  auto lines = [](std::vector<std::string> ids) {
    std::vector<std::string> out;
    for (auto& id : ids) out.push_back(id + "   , img.jpg, 0");
    return out;
  };
  // Three "007" sheets give two entries (k - 1), and the blank ID never counts.
  EXPECT_EQ(FindDuplicates(lines({"007", "008", "007", "   ", "007"}), 3),
            (std::vector<std::string>{"007", "007"}));
  EXPECT_EQ(FindDuplicates(lines({"007", "007", "007", "008"}), 3),
            (std::vector<std::string>{"007", "007"}));
  EXPECT_EQ(FindDuplicates(lines({"   ", "   "}), 3), std::vector<std::string>{});
  // Case variants sorted in between cannot hide a duplicate.
  EXPECT_EQ(FindDuplicates(lines({"abc", "ABD", "ABC"}), 3).size(), 1u);
  // No sheets give an empty list.
  EXPECT_TRUE(FindDuplicates({}, 3).empty());
}

TEST(ReviewLists, MarkVisitedCaptionsAndVisibility) {
  std::vector<std::string> ma = {"Img0001", "img0002"}, visited = {"IMG0002"};
  // "img0001" joins visited next to "IMG0002", and both entries are marked although their case
  // differs from the visited keys.
  MarkVisited(ma, visited, "img0001");
  EXPECT_EQ(ma, (std::vector<std::string>{"Img0001 *", "img0002 *"}));
  EXPECT_EQ(visited.size(), 2u);
  ma = {"img0001"};
  // A case variant of a key already visited is not added a second time.
  MarkVisited(ma, visited, "IMG0001");
  EXPECT_EQ(visited.size(), 2u);
  EXPECT_EQ(EntryKey("img0001 *"), "img0001");

  ReviewLists l;
  EXPECT_FALSE(ReviewWindowVisible(l));
  l.BadIds = {"a", "b"};
  EXPECT_TRUE(ReviewWindowVisible(l));
  // Captions read "<name> (<count>)"; index 5 is the last of the six tabs.
  EXPECT_EQ(ReviewTabCaptions(l)[0], "Bad ID (2)");
  EXPECT_EQ(ReviewTabCaptions(l)[5], "Out of Range (0)");
}

TEST(FilesEqual, WholeFileCompare) {
  TempDir tmp;
  const std::string base(6000, 'a');
  auto file = [&](const char* name, std::string bytes) {
    Put(tmp.path() / name, bytes);
    return tmp.path() / name;
  };
  const fs::path a = file("a", base), same = file("same", base), longer = file("long", base + "a");
  std::string at4999 = base, at5000 = base;
  // Single-byte differences late in the file, at offsets 4999 and 5000, which a compare of only
  // the first bytes would miss.
  at4999[4999] = 'b';
  at5000[5000] = 'b';
  EXPECT_TRUE(FilesEqual(a, same));
  // The same path twice is never equal, by rule.
  EXPECT_FALSE(FilesEqual(a, a));
  EXPECT_FALSE(FilesEqual(a, longer));
  EXPECT_FALSE(FilesEqual(a, file("d4999", at4999)));
  EXPECT_FALSE(FilesEqual(a, file("d5000", at5000)));
  EXPECT_FALSE(FilesEqual(a, tmp.path() / "missing"));
  EXPECT_FALSE(FilesEqual(a, ""));
}

TEST(Counter, UpdateTotalsByModeAndNextRowReuse) {
  CounterModel c;
  c.StartExtractRow("a.qvr", false);
  // Stop is shown for a batch that is not run by a worker and hidden for one that is.
  EXPECT_TRUE(c.StopVisible);
  c.IncExtract();
  c.IncExtract();
  c.UpdateTotals();
  EXPECT_EQ(c.ExtractTotal, "2");
  EXPECT_EQ(c.ScanTotal, "");
  // The filled row is kept; a second batch gets a new row.
  c.StartExtractRow("b.qvr", true);
  EXPECT_FALSE(c.StopVisible);
  EXPECT_EQ(c.CounterRow, 1);
  // Not yet counted: its extract cell is empty, so the next start reuses it.
  c.StartExtractRow("c.qvr", false);
  EXPECT_EQ(c.CounterRow, 1);
  EXPECT_EQ(c.Rows[1].Name, "c.qvr");
  c.IncExtract();
  c.UpdateTotals();
  EXPECT_EQ(c.ExtractTotal, "3");
  c.StartScanRow("s.qvr");  // the scan cell of the last row is empty: reused
  EXPECT_EQ(c.CounterRow, 1);
  c.IncScan();
  c.UpdateTotals();
  EXPECT_EQ(c.ScanTotal, "1");
  EXPECT_EQ(c.ExtractTotal, "3");
  // Row 1 now has both cells filled, so a scan-and-extract start opens row 2.
  c.StartScanExtractRow("x.qvr", false);
  EXPECT_EQ(c.CounterRow, 2);
  c.IncScan();
  // The quiet increment still counts toward the extract total: 3 + 1 = 4.
  c.IncExtractQuiet();
  c.UpdateTotals();
  EXPECT_EQ(c.ScanTotal, "2");
  EXPECT_EQ(c.ExtractTotal, "4");
  // Sets the current row's extract cell from the result-file count, replacing the incremented
  // value.
  c.ShowExtractedCount(9);
  EXPECT_EQ(c.Rows[2].ExtractCount, "9");
  // Reset goes back to one empty row and blank totals.
  c.Reset();
  EXPECT_EQ(c.Rows.size(), 1u);
  EXPECT_EQ(c.ScanTotal, "");
}

TEST(Counter, StepTimesFromTheClockWhateverTheLocale) {
  CounterModel c;
  std::int64_t now = 3'599'000;  // a second before the hour: no negative span after it
  c.Clock = [&] { return now; };
  c.StartExtractRow("a.qvr", false);
  now += 12'500;
  c.IncExtract();
  // The caption reads "<seconds since start>  [<seconds of this step>]": 12.5 s so far, all of it
  // in the first step.
  EXPECT_EQ(c.Caption, "12.5  [12.5]");
  now += 3'000;
  c.IncExtract();
  // 15.5 s in total, with a 3 s step shown without decimals.
  EXPECT_EQ(c.Caption, "15.5  [3]");
  // 250 ms gives "0.25" with a decimal point, whatever the locale.
  EXPECT_EQ(CounterModel::Seconds(250), "0.25");
  EXPECT_EQ(CounterModel::Seconds(0), "0");
}

TEST(Counter, DropDuplicateScanDeletesTheNewPageAndUncountsIt) {
  TempDir tmp;
  // p1 and p2 are identical, and p3 has the same length but different bytes.
  Put(tmp.path() / "p1.jpg", std::string(7000, 'q'));
  Put(tmp.path() / "p2.jpg", std::string(7000, 'q'));
  Put(tmp.path() / "p3.jpg", std::string(7000, 'r'));
  CounterModel c;
  c.StartScanRow("s");
  c.IncScan();
  c.IncScan();
  // The equal new page is deleted and uncounted, so the scan count goes from 2 to 1.
  EXPECT_TRUE(c.DropDuplicateScan(tmp.path() / "p1.jpg", tmp.path() / "p2.jpg"));
  EXPECT_FALSE(fs::exists(tmp.path() / "p2.jpg"));
  EXPECT_EQ(c.ScanCountText, "1");
  // A differing page is kept, and the call reports false.
  EXPECT_FALSE(c.DropDuplicateScan(tmp.path() / "p1.jpg", tmp.path() / "p3.jpg"));
  EXPECT_TRUE(fs::exists(tmp.path() / "p3.jpg"));
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

// Scan1.JPG needs the extension rule and is lower-cased; "IMAGE1" fails the case-sensitive "image"
// prefix; the ID field "image9-x" is skipped, since matching starts after the first field.
TEST(SheetImageName, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234-ANN        , image0001.gif, 0", "image0001.gif"},
      {"1-x, Scan1.JPG, 0", "scan1.jpg"},
      // "image" counts only in lower case; the extension rule then lower-cases the name.
      {"1-x, IMAGE1.gif, 0", "image1.gif"},
      {"image9-x, other.png, 0", "other.png"},
      {"1-x, notes, 0", ""},
      {"", ""}};
  for (auto [line, want] : cases) EXPECT_EQ(SheetImageName(line), want) << line;
}

TEST(SheetPicturePath, CheckedColourCopyOrPage) {
  Batch b(2);
  const fs::path page = b.folder / "image001.jpg";
  EXPECT_EQ(SheetPicturePath(b.tpl, "image001.jpg", false, false), page);
  EXPECT_EQ(SheetPicturePath(b.tpl, "image001.jpg", false, true),
            b.folder / "sourceedit" / "image001.jpg");
  // "Checked" wins over an entry mode; its folder is the batch folder's name with "_checked"
  // appended, beside it.
  EXPECT_EQ(SheetPicturePath(b.tpl, "image001.jpg", true, true),
            b.tmp.path() / "exam_checked" / "image001.jpg");
  // No colour copy: the page itself.
  fs::remove(b.folder / "sourceedit" / "image002.jpg");
  // Without a colour copy an entry mode falls back to the page in the batch folder.
  EXPECT_EQ(SheetPicturePath(b.tpl, "image002.jpg", false, true), b.folder / "image002.jpg");
}

TEST(EditModes, OverlaysArePointedBuiltReloadedAndCleared) {
  std::vector<std::string> log;
  EntryOverlays o;
  // Only overlay 2 already has labels.
  bool labels[4] = {false, false, true, false};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    o[i].PointAt = [&log, n](const fs::path& p) { log.push_back(n + " at " + p.filename().string()); };
    o[i].HasLabels = [&labels, i] { return labels[i]; };
    o[i].BuildOverlays = [&log, n] { log.push_back(n + " build"); };
    o[i].LoadEntries = [&log, n] { log.push_back(n + " load"); };
    o[i].ClearOverlays = [&log, n] { log.push_back(n + " clear"); };
  }
  PointOverlays(o, "/b/unik", "image001.gif");
  // Every overlay is pointed first (.ted for modes 0 and 3, .tid for 1 and 2); then unchecked 0
  // and 3 clear, 1 builds because it has no labels, and 2 reloads.
  ApplyEditModes(o, {false, true, true, false});
  EXPECT_EQ(log, (std::vector<std::string>{"0 at image001.ted", "1 at image001.tid",
                                           "2 at image001.tid", "3 at image001.ted", "0 clear",
                                           "1 build", "2 load", "3 clear"}));
  log.clear();
  ClearAllOverlays(o);
  EXPECT_EQ(log.size(), 4u);
  // Overlays that are not there yet are passed over.
  EntryOverlays none;
  PointOverlays(none, "/b/unik", "x.gif");
  // Calling an empty std::function would throw std::bad_function_call, so these calls passing
  // shows that unset members are skipped.
  ApplyEditModes(none, {true, true, true, true});
}

TEST(FullCatalogueGrid, HeaderNumberedRowsCutToTheHeader) {
  Batch b(0);
  Put(b.folder / "header_Full_katalog.txt", "ID\r\nJ1\r\n");
  Put(b.folder / "Full_katalog.txt",
      "\"001\",\"AB\",\"image001.gif\",\"Default\"\r\n\"002\",\"C D\",\"image002.gif\",\"Default\"\r\n");
  // The header has two columns, so each row is its number, the first two values and the image
  // name; the "Default" value is cut.
  const ResultGridData g = FullCatalogueGrid(b.tpl);
  ASSERT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.fixedRows, 1);
  EXPECT_EQ(g.cells[0], (std::vector<std::string>{"U.", "ID", "J1", "image name"}));
  EXPECT_EQ(g.cells[2], (std::vector<std::string>{"2", "002", "C D", "image002.gif"}));
  fs::remove(b.folder / "Full_katalog.txt");
  // Without Full_katalog.txt only the header row remains.
  EXPECT_EQ(FullCatalogueGrid(b.tpl).RowCount(), 1);
}

TEST(ClearSheetSetting, ReferenceWipesTheCornersCorrectionTheIdAndItsEntryFile) {
  Batch b(0);
  const fs::path page = b.folder / "image001.gif";
  fs::create_directories(b.folder);
  SavePictureFile(Bitmap(900, 20, PixelFormat::pf1bit), page);
  WriteIdTag(page, "12345", "ANI");
  Put(b.folder / "unik" / "image001.tid", "12345\r\nANI\r\n");
  const std::string line = "12345-ANI , image001.gif, 0";
  std::string msg;
  // For reference the ID tag and the .tid entry file both remain.
  ASSERT_TRUE(ClearSheetSetting(b.tpl, line, false, msg)) << msg;
  std::string id, name;
  EXPECT_TRUE(ReadIdTag(LoadPictureFile(page), id, name));
  EXPECT_TRUE(fs::exists(b.folder / "unik" / "image001.tid"));
  // For correction the ID tag is wiped and unik/<image>.tid is deleted.
  ASSERT_TRUE(ClearSheetSetting(b.tpl, line, true, msg)) << msg;
  EXPECT_FALSE(ReadIdTag(LoadPictureFile(page), id, name));
  EXPECT_FALSE(fs::exists(b.folder / "unik" / "image001.tid"));
  // A sheet whose page is gone says so.
  EXPECT_FALSE(ClearSheetSetting(b.tpl, "1-x , image404.gif, 0", true, msg));
  EXPECT_FALSE(msg.empty());
}

TEST(MultiPageListFor, PageTypesFourAndFive) {
  TempDir tmp;
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"PageType=4\r\n", true}, {"PageType=5\r\n", true}, {"PageType=1\r\n", false}};
  for (auto [global, want] : cases) {
    Put(tmp.path() / "t.qvr", std::string("[Global]\r\n") + global);
    EXPECT_EQ(MultiPageListFor(tmp.path() / "t.qvr"), want) << global;
  }
  // A missing template counts as no multi-page list.
  EXPECT_FALSE(MultiPageListFor(tmp.path() / "missing.qvr"));
}

}  // namespace
}  // namespace qvr
