#include "engine/katalog/katalog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <random>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// A fresh folder per test, removed afterwards.
void WriteRaw(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

std::string ReadRaw(const fs::path& p) {
  auto b = ReadFileBytes(p);
  return b ? *b : std::string("<missing>");
}

std::string Blanks(int n) { return std::string(n, ' '); }

CatalogueCompileSettings FixtureSettings() {
  CatalogueCompileSettings s;
  s.Header = {"ID", "IDNAME", "NAMA", "Q1", "Q2"};
  s.IdWidth = 5;
  s.EditableFieldNames = {"NAMA"};
  s.WarningLevelOn = true;
  s.WarningLevelPercent = 30;
  return s;
}

// A batch of three sheets: one with a text entry, one with a bad ID and every review
// flag, one with an ID entry and only two lines in its .kat file.
struct FixtureBatch {
  TempDir dir;
  fs::path tpl = dir.path() / "exam.qvr";
  fs::path batch = dir.path() / "exam";
  fs::path unik = batch / "unik";
  std::string katA = "12345-ANN" + Blanks(20) + ", image20240101123456789.gif, 0";
  std::string katB = "12 45-" + Blanks(24) + ", image20240101123500001.gif, 0";
  std::string katC = "     -" + Blanks(24) + ", scan7.jpg, 0";

  FixtureBatch() {
    WriteRaw(tpl, "[Global]\r\n");
    WriteRaw(unik / "image20240101123456789.kat",
             "\"12345\",\"ANN\",\"\",\"A\",\"B\",\"image20240101123456789.gif\",\"Default\"\r\n" +
                 katA + "\r\n0\r\n0\r\n");
    WriteRaw(unik / "image20240101123456789.ted", "nama=BUDI SANTOSO\r\n");
    WriteRaw(unik / "image20240101123500001.kat",
             "\"12 45\",\"\",\"\",\"*\",\"\",\"image20240101123500001.gif\",\"Default\"\r\n" +
                 katB + "\r\n10\r\n01\r\n");
    WriteRaw(unik / "scan7.kat",
             "\"     \",\"\",\"\",\"A\",\"C\",\"scan7.jpg\",\"Default\"\r\n" + katC + "\r\n");
    WriteRaw(unik / "scan7.tid", "id=99999\r\nidname=EVA\r\n");
  }
};

TEST(BuildCatalogue, FixtureBatchGivesExactFiles) {
  FixtureBatch f;
  CatalogueModel model;
  int notified = 0;
  model.OnChanged([&] { ++notified; });
  ASSERT_TRUE(BuildCatalogue(f.tpl, FixtureSettings(), model));

  EXPECT_EQ(ReadRaw(f.batch / "katalog.txt"),
            f.katA + "\r\n" + f.katB + "\r\n" + "99999-EVA" + Blanks(59) +
                ", scan7.jpg, 0\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "Full_katalog.txt"),
            "12345,ANN,\"BUDI SANTOSO\",A,B,image20240101123456789.gif,Default\r\n"
            "\"12 45\",\"\",\"\",\"*\",\"\",\"image20240101123500001.gif\",\"Default\"\r\n"
            "99999,EVA,,A,C,scan7.jpg,Default\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "bad_id.txt"), "123500001\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "warning.txt"), "123500001\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "check.txt"), "123456789\r\n123500001\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "range.txt"), "123500001\r\n");

  ASSERT_EQ(model.SheetLines.size(), 3u);
  EXPECT_EQ(model.FullLines.size(), 3u);
  EXPECT_EQ(notified, 1);
  // The .kat files themselves are never changed by a merge.
  EXPECT_EQ(ReadRaw(f.unik / "scan7.kat"),
            "\"     \",\"\",\"\",\"A\",\"C\",\"scan7.jpg\",\"Default\"\r\n" + f.katC + "\r\n");
}

// A disk that fills up while the catalogue is written leaves the old pair, never a new
// katalog.txt beside an old Full_katalog.txt.
TEST(BuildCatalogue, AFullDiskLeavesTheOldPairTogether) {
  FixtureBatch f;
  // A long text entry makes the full catalogue the larger file.
  WriteRaw(f.unik / "image20240101123456789.ted", "nama=" + std::string(120, 'B') + "\r\n");
  CatalogueModel model;
  ASSERT_TRUE(BuildCatalogue(f.tpl, FixtureSettings(), model));
  const auto katSize = fs::file_size(f.batch / "katalog.txt");
  const auto fullSize = fs::file_size(f.batch / "Full_katalog.txt");
  // The short catalogue fits the space left, the full one does not.
  ASSERT_LT(katSize, fullSize);
  WriteRaw(f.batch / "katalog.txt", "old\r\n");
  WriteRaw(f.batch / "Full_katalog.txt", "\"old\"\r\n");

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Past the limit a write fails as on a full disk (instead of ending the process).
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = static_cast<rlim_t>(katSize);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool thrown = false;
  try {
    BuildCatalogue(f.tpl, FixtureSettings(), model);
  } catch (const std::runtime_error& e) {
    thrown = true;
    EXPECT_NE(std::string(e.what()).find("Full_katalog.txt"), std::string::npos) << e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(ReadRaw(f.batch / "katalog.txt"), "old\r\n");
  EXPECT_EQ(ReadRaw(f.batch / "Full_katalog.txt"), "\"old\"\r\n");
  // Neither half-written file stays behind.
  for (const auto& e : fs::directory_iterator(f.batch))
    EXPECT_EQ(e.path().filename().string().find(kTempFileMark), std::string::npos) << e.path();
}

TEST(BuildCatalogue, EmptyListsRewriteTheirFilesAndHooksRun) {
  FixtureBatch f;
  WriteRaw(f.batch / "check.txt", "stale\r\n");
  fs::remove(f.unik / "image20240101123500001.kat");
  fs::remove(f.unik / "image20240101123456789.kat");
  CatalogueModel model;
  int emptyAnswer = 0, duplicates = 0;
  CatalogueHooks hooks;
  hooks.EmptyAnswer = [&] { ++emptyAnswer; };
  hooks.CheckDuplicates = [&](const std::vector<std::string>& k) {
    ++duplicates;
    EXPECT_EQ(k.size(), 1u);
  };
  ASSERT_TRUE(BuildCatalogue(f.tpl, FixtureSettings(), model, hooks));
  EXPECT_EQ(ReadRaw(f.batch / "check.txt"), "");
  EXPECT_EQ(ReadRaw(f.batch / "bad_id.txt"), "");
  EXPECT_EQ(emptyAnswer, 1);
  EXPECT_EQ(duplicates, 1);
}

TEST(BatchFolder, BesideTheTemplateFoundIgnoringCaseAndTheMultipleFolderOfASet) {
  TempDir dir;
  fs::create_directories(dir.path() / "EXAM");
  EXPECT_EQ(BatchFolderOf(dir.path() / "exam.qvr"), dir.path() / "EXAM");
  EXPECT_EQ(ImageFolderOf(dir.path() / "exam.qvr"), dir.path() / "EXAM");
  // Not made yet: the name as the template gives it.
  EXPECT_EQ(BatchFolderOf(dir.path() / "quiz.qvr"), dir.path() / "quiz");
  EXPECT_FALSE(IsMultiPageFolder(dir.path() / "exam.qvr"));

  const fs::path set = dir.path() / "Multiple[1]";
  fs::create_directories(set / "multiple");
  fs::create_directories(set / "T[1]");
  const fs::path page = set / "T[1].qvr";
  EXPECT_TRUE(IsMultiPageFolder(page));
  // The pages of a set lie in its "multiple" folder; each page template has its own batch.
  EXPECT_EQ(ImageFolderOf(page), set / "multiple");
  EXPECT_EQ(BatchFolderOf(page), set / "T[1]");
}

TEST(BuildCatalogue, NoUnikFolderTouchesNothing) {
  TempDir dir;
  fs::create_directories(dir.path() / "exam");
  CatalogueModel model;
  model.SheetLines = {"kept"};
  EXPECT_FALSE(BuildCatalogue(dir.path() / "exam.qvr", FixtureSettings(), model));
  EXPECT_FALSE(fs::exists(dir.path() / "exam" / "katalog.txt"));
  EXPECT_EQ(model.SheetLines, std::vector<std::string>{"kept"});
}

TEST(BuildCatalogue, FindsBatchFilesWhateverTheirLetterCase) {
  TempDir dir;
  WriteRaw(dir.path() / "Exam" / "Unik" / "B.KAT", "\"1\",\"b.gif\",\"Default\"\r\nb-line\r\n");
  WriteRaw(dir.path() / "Exam" / "Unik" / "a.kat", "\"1\",\"a.gif\",\"Default\"\r\na-line\r\n");
  WriteRaw(dir.path() / "Exam" / "KATALOG.TXT", "old\r\n");
  CatalogueModel model;
  CatalogueCompileSettings s = FixtureSettings();
  s.IdIsBarcode = true;
  ASSERT_TRUE(BuildCatalogue(dir.path() / "Exam.qvr", s, model));
  // Sorted by name ignoring case; the existing spelling of a file is kept.
  EXPECT_EQ(ReadRaw(dir.path() / "Exam" / "KATALOG.TXT"), "a-line\r\nb-line\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "Exam" / "katalog.txt"));
}

TEST(ReviewCriteria, BadIdByPositionMaskBarcodeAndSymbol) {
  CatalogueCompileSettings s;
  s.IdWidth = 5;
  struct Case {
    const char* line;
    std::string mask;
    bool barcode;
    bool bad;
  } cases[] = {
      {"12345-ANN   , a.gif, 0", "", false, false},
      {"12 45-ANN   , a.gif, 0", "", false, true},
      {"12 45-ANN   , a.gif, 0", std::string(1, '\3'), false, false},
      {"12 45-ANN   , a.gif, 0", std::string(1, '\2'), false, true},
      {"12 45-ANN   , a.gif, 0", "", true, false},
      {"12*45-ANN   , a.gif, 0", "", false, true},
      {"123, a.gif, 0", "", false, true},  // shorter than the ID width
      {"     ---Error,a.gif, 0", "", false, true},
      {"     ---Error,a.gif, 0", std::string("\1\2\3\4\5"), false, false},
  };
  for (const Case& c : cases) {
    s.IdBlankMask = c.mask;
    s.IdIsBarcode = c.barcode;
    EXPECT_EQ(IsBadId(c.line, s), c.bad) << c.line << " mask size " << c.mask.size();
  }
}

TEST(ReviewCriteria, WarningIsStrictlyAboveTheLevel) {
  CatalogueCompileSettings s;
  s.WarningLevelOn = true;
  s.WarningLevelPercent = 50;
  // Ten values; the image and user values count too, so n empty answers among 8 from the
  // third value on.
  auto line = [](int empty) {
    std::string l = "\"1\",\"A\",";
    for (int i = 0; i < 6; ++i) l += i < empty ? "\"\"," : "\"X\",";
    return l + "\"a.gif\",\"\"";
  };
  EXPECT_TRUE(IsWarning(line(5), s));   // 5 + the empty user value = 6 > 5
  EXPECT_FALSE(IsWarning(line(4), s));  // 5 is not above 5
  // A value holding the multiple symbol anywhere counts like an empty one.
  EXPECT_TRUE(IsWarning("\"1\",\"A\",\"*\",\"B*\",\"\",\"\",\"*X\",\"\",\"a.gif\",\"U\"", s));
  s.WarningLevelOn = false;
  EXPECT_FALSE(IsWarning(line(6), s));
}

TEST(ReviewCriteria, CheckAndRangeStrings) {
  EXPECT_FALSE(IsCheck(""));
  EXPECT_FALSE(IsCheck("111"));
  EXPECT_TRUE(IsCheck("101"));
  EXPECT_FALSE(IsOutOfRange(""));
  EXPECT_FALSE(IsOutOfRange("00"));
  EXPECT_TRUE(IsOutOfRange(",001"));
}

TEST(ReviewKey, LastNineCharactersOfTheNameWithoutExtension) {
  EXPECT_EQ(ReviewKey("image20240101123456789.gif"), "123456789");
  EXPECT_EQ(ReviewKey("scan7.jpg"), "scan7");
  EXPECT_EQ(ReviewKey("page.one.two.gif"), "e.one.two");
  EXPECT_EQ(ReviewKey("noext"), "noext");
}

TEST(Entries, BarcodeIdEntryChangesOnlyTheId) {
  TempDir dir;
  WriteRaw(dir.path() / "img.tid", "idbarcodeedit=A77\r\n");
  std::string full = "\"\",\"ANN\",\"B\",\"img.jpg\",\"Default\"";
  std::string kat = "-ANN" + Blanks(10) + ", img.jpg, 0";
  ApplyIdEntries(full, kat, dir.path() / "img.kat");
  EXPECT_EQ(full, "A77,ANN,B,img.jpg,Default");
  // Padded as the reader pads: 19 pixels of "A77" and 71 blanks of 3 reach 230.
  EXPECT_EQ(kat, "A77" + Blanks(71) + ", img.jpg, 0");
}

TEST(Entries, IdEntryLinesPastTheSecondAreIgnored) {
  TempDir dir;
  WriteRaw(dir.path() / "img.tid", "id=1\r\nidname=AN A\r\nextra=9\r\n");
  std::string full = "\"\",\"\",\"B\",\"img.jpg\",\"Default\"";
  std::string kat = "-" + Blanks(10) + ", img.jpg, 0";
  ApplyIdEntries(full, kat, dir.path() / "img.kat");
  EXPECT_EQ(full, "1,\"AN A\",B,img.jpg,Default");
  EXPECT_EQ(kat, "1-AN A" + Blanks(65) + ", img.jpg, 0");  // 35 + 65 x 3 = 230 pixels
}

TEST(Entries, TextEntryGoesToTheColumnOfItsName) {
  // An editable barcode ID before a text field: the typed text must not land on the ID.
  TempDir dir;
  WriteRaw(dir.path() / "img.ted", "\r\nComment=late entry\r\nQ1=X\r\n");
  CatalogueCompileSettings s;
  s.Header = {"IDBARCODEEDIT", "IDNAME", "COMMENT", "Q1"};
  s.EditableFieldNames = {"IDBARCODEEDIT", "COMMENT"};
  std::string full = "\"777\",\"\",\"\",\"A\",\"img.jpg\",\"Default\"";
  ApplyTextEntries(full, dir.path() / "img.kat", s);
  // Q1 is not an editable field, so its line is left out.
  EXPECT_EQ(full, "777,,\"late entry\",A,img.jpg,Default");

  s.EditableFieldNames.clear();
  std::string untouched = "\"777\",\"\",\"\",\"A\",\"img.jpg\",\"Default\"";
  ApplyTextEntries(untouched, dir.path() / "img.kat", s);
  EXPECT_EQ(untouched, "\"777\",\"\",\"\",\"A\",\"img.jpg\",\"Default\"");
}

TEST(Entries, DeleteIdEntriesRemovesOnlyTheTidFile) {
  TempDir dir;
  WriteRaw(dir.path() / "unik" / "img.tid", "id=1\r\n");
  WriteRaw(dir.path() / "unik" / "img.kat", "x\r\n");
  DeleteIdEntries(dir.path() / "img.gif");
  EXPECT_FALSE(fs::exists(dir.path() / "unik" / "img.tid"));
  EXPECT_TRUE(fs::exists(dir.path() / "unik" / "img.kat"));
  DeleteIdEntries(dir.path() / "img.gif");  // a missing file is no error
}

TEST(UpdateCatalogueEntry, UpdatesTheRowOfTheImageAndKeepsListsUnique) {
  FixtureBatch f;
  CatalogueModel model;
  CatalogueCompileSettings s = FixtureSettings();
  ASSERT_TRUE(BuildCatalogue(f.tpl, s, model));

  // The sheet is re-read twice while still over the warning level.
  const std::string imgB = "image20240101123500001.gif";
  ASSERT_TRUE(UpdateCatalogueEntry(f.tpl, f.tpl, imgB, s, model));
  ASSERT_TRUE(UpdateCatalogueEntry(f.tpl, f.tpl, imgB, s, model));
  EXPECT_EQ(model.Lists.Warnings, std::vector<std::string>{"123500001"});
  EXPECT_EQ(ReadRaw(f.batch / "warning.txt"), "123500001\r\n");

  // After a better reading the sheet leaves Bad ID, Warning, Check and Out of Range.
  WriteRaw(f.unik / "image20240101123500001.kat",
           "\"12045\",\"\",\"X\",\"A\",\"B\",\"" + imgB + "\",\"Default\"\r\n12045-" +
               Blanks(24) + ", " + imgB + ", 0\r\n1\r\n00\r\n");
  ASSERT_TRUE(UpdateCatalogueEntry(f.tpl, f.tpl, imgB, s, model));
  EXPECT_TRUE(model.Lists.Warnings.empty());
  EXPECT_TRUE(model.Lists.BadIds.empty());
  EXPECT_EQ(model.Lists.Checks, std::vector<std::string>{"123456789"});
  EXPECT_EQ(ReadRaw(f.batch / "warning.txt"), "");
  EXPECT_EQ(ReadRaw(f.batch / "range.txt"), "");

  // Row 1 changed, the others kept their lines.
  ASSERT_EQ(model.SheetLines.size(), 3u);
  EXPECT_EQ(model.SheetLines[0], f.katA);
  EXPECT_EQ(model.SheetLines[1], "12045-" + Blanks(24) + ", " + imgB + ", 0");
  EXPECT_EQ(ReadRaw(f.batch / "katalog.txt"),
            f.katA + "\r\n" + model.SheetLines[1] + "\r\n" + model.SheetLines[2] + "\r\n");
}

TEST(UpdateCatalogueEntry, LeavesListsAloneWhileVerifying) {
  FixtureBatch f;
  CatalogueModel model;
  ASSERT_TRUE(BuildCatalogue(f.tpl, FixtureSettings(), model));
  model.VerifyActive = true;
  model.Lists.BadIds.clear();
  ASSERT_TRUE(UpdateCatalogueEntry(f.tpl, f.tpl, "image20240101123500001.gif",
                                   FixtureSettings(), model));
  EXPECT_TRUE(model.Lists.BadIds.empty());
  EXPECT_FALSE(UpdateCatalogueEntry(f.tpl, f.tpl, "missing.gif", FixtureSettings(), model));
}

TEST(BuildAllCatalogues, EveryPageBatchGetsItsOwnCatalogue) {
  TempDir dir;
  WriteRaw(dir.path() / "set[1].qvr", "");
  WriteRaw(dir.path() / "set[2].qvr", "");
  WriteRaw(dir.path() / "set[3].qvr", "");  // no batch folder: skipped
  WriteRaw(dir.path() / "set[1]" / "unik" / "p1.kat", "\"A\",\"p1.gif\"\r\nA, p1.gif, 0\r\n0\r\n");
  WriteRaw(dir.path() / "set[1]" / "unik" / "p1.tid", "id=Z\r\n");
  WriteRaw(dir.path() / "set[2]" / "unik" / "p2.kat", "\"B\",\"p2.gif\"\r\nB, p2.gif, 0\r\n");
  CatalogueModel model;
  BuildAllCatalogues(dir.path() / "set[1].qvr", model);
  // The ID entry of page 1's sheet is laid over its lines, as every compile does.
  EXPECT_EQ(ReadRaw(dir.path() / "set[1]" / "katalog.txt"), "Z" + Blanks(75) + ", p1.gif, 0\r\n");
  EXPECT_EQ(ReadRaw(dir.path() / "set[1]" / "Full_katalog.txt"), "Z,p1.gif\r\n");
  EXPECT_EQ(ReadRaw(dir.path() / "set[2]" / "katalog.txt"), "B, p2.gif, 0\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "set[3]"));
  EXPECT_EQ(model.SheetLines, std::vector<std::string>{"B, p2.gif, 0"});
}

TEST(BuildAllCatalogues, EachPageMergesItsTextEntriesWithItsOwnTemplateSettings) {
  TempDir dir;
  WriteRaw(dir.path() / "set[1].qvr", "");
  WriteRaw(dir.path() / "set[2].qvr", "");
  // Both pages have a sheet with a typed remark; only page 2's template has the field.
  WriteRaw(dir.path() / "set[1]" / "unik" / "p1.kat", "A,x,p1.gif\r\nA, p1.gif, 0\r\n");
  WriteRaw(dir.path() / "set[1]" / "unik" / "p1.ted", "remark=seen\r\n");
  WriteRaw(dir.path() / "set[2]" / "unik" / "p2.kat", "B,x,p2.gif\r\nB, p2.gif, 0\r\n");
  WriteRaw(dir.path() / "set[2]" / "unik" / "p2.ted", "remark=late entry\r\n");
  std::vector<std::string> asked;
  CatalogueModel model;
  BuildAllCatalogues(dir.path() / "set[1].qvr", model, [&](const fs::path& page) {
    asked.push_back(page.filename().string());
    CatalogueCompileSettings s;
    s.Header = {"ID", "remark", "image"};
    if (page.filename() == "set[2].qvr") s.EditableFieldNames = {"remark"};
    return s;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"set[1].qvr", "set[2].qvr"}));
  EXPECT_EQ(ReadRaw(dir.path() / "set[1]" / "Full_katalog.txt"), "A,x,p1.gif\r\n");
  EXPECT_EQ(ReadRaw(dir.path() / "set[2]" / "Full_katalog.txt"), "B,\"late entry\",p2.gif\r\n");
}

TEST(ReviewLists, SaveAndLoadRoundTrip) {
  TempDir dir;
  fs::create_directories(dir.path() / "t");
  ReviewLists lists;
  lists.BadIds = {"a", "b"};
  lists.OutOfRange = {"c"};
  ASSERT_TRUE(SaveReviewLists(dir.path() / "t.qvr", lists));
  ReviewLists back;
  back.Warnings = {"old"};
  LoadReviewLists(dir.path() / "t.qvr", back);
  EXPECT_EQ(back.BadIds, lists.BadIds);
  EXPECT_TRUE(back.Warnings.empty());
  EXPECT_EQ(back.OutOfRange, lists.OutOfRange);
}

}  // namespace
}  // namespace qvr
