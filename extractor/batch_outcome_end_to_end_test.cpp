// "qvrX <template> xc" tells what a batch left undone, in its messages and its exit status:
// image files of another type than the one read, a result file that cannot be written, and
// the temporary files a killed run left behind, removed by the next run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/headless_batch.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "testsupport/extractor_window.h"
#include "testsupport/read_only_folder.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// A GUI application, so drawn sheets get their texts.
void App() { testsupport::StartTestApp("batch_outcome_end_to_end_test"); }

// The sample template with drawn, filled sheets in its batch folder, one per name given.
fs::path DrawnBatch(const fs::path& dir, const std::vector<std::string>& images) {
  const fs::path tpl = dir / "exam.qvr";
  fs::create_directories(dir);
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  unsigned seed = 3;
  for (const std::string& image : images) {
    SheetMarks marks;
    marks.Answers("ID", "1234" + std::to_string(seed)).Answers("J1", "ABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = seed++;
    DrawTestSheetFile(tpl, marks, scan, dir / "exam" / image);
  }
  return tpl;
}

testing::QvrXRun RunBatch(const fs::path& tpl, const fs::path& home) {
  fs::create_directories(home);
  return testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home);
}

std::vector<std::string> CatalogueImages(const fs::path& batch) {
  std::vector<std::string> names;
  for (const std::string& line : ReadLines(batch / kFullCatalogueFile).value_or(std::vector<std::string>{}))
    names.push_back(line.substr(line.find("image")).substr(0, 12));
  return names;
}

// The first image type found is the batch's; the files of the other types are not read, and
// the run says how many there were and counts them as sheets not read.
TEST(BatchOutcome, ImagesOfOtherTypesAreCountedAsNotRead) {
  App();
  TempDir dir;
  const fs::path tpl =
      DrawnBatch(dir.path(), {"image001.gif", "image002.gif", "image003.jpg", "image004.png"});
  const testing::QvrXRun r = RunBatch(tpl, dir.path() / "home");
  EXPECT_EQ(r.ExitCode, 2) << r.StdErr;
  EXPECT_NE(r.StdErr.find("2 image files of other types were left out (1 .jpg, 1 .png)"),
            std::string::npos)
      << r.StdErr;
  EXPECT_EQ(CatalogueImages(dir.path() / "exam"),
            (std::vector<std::string>{"image001.gif", "image002.gif"}));

  // One type only: nothing is left out.
  fs::remove(dir.path() / "exam" / "image003.jpg");
  fs::remove(dir.path() / "exam" / "image004.png");
  const testing::QvrXRun clean = RunBatch(tpl, dir.path() / "home");
  EXPECT_EQ(clean.ExitCode, 0) << clean.StdErr;
  EXPECT_EQ(clean.StdErr.find("left out"), std::string::npos) << clean.StdErr;
}

// Every sheet read, but the score list cannot be written beside the template: no success.
// On a batch read before, with a sheet added since, the catalogue holds every sheet, the
// score list stays as it was and the run says which file was not written and that it holds
// the scores of the run before (it said only that the file could not be written). The
// superuser writes into read-only folders: that run is then made by an unprivileged user,
// in a scratch folder that user may reach wherever the clone lies, with the program's own
// folders there too.
TEST(BatchOutcome, AResultFileThatCannotBeWrittenFailsTheRun) {
  App();
  if (const std::string why = testing::ProgramUserCannotRun(testing::BuiltProgram("qvrX")); !why.empty())
    GTEST_SKIP() << why;
  const struct {
    const char* what;
    bool readOnlyFolder;  // else a folder stands where the score list goes
    const char* says;
  } cases[] = {
      {"read-only template folder", true,
       "\": Permission denied. The score list was not written: it still holds the scores of the run before, which "
       "may not match the sheets read now.\n"},
      {"folder in the way", false, "\": Is a directory. The score list was not written.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ProgramUserScratch dir;
    if (!dir.Usable()) GTEST_SKIP() << dir.WhyNot();
    const fs::path tpl = DrawnBatch(dir.path() / "t", {"image001.gif"});
    const fs::path has = dir.path() / "t" / "exam.has";
    ASSERT_TRUE(testing::GiveToProgramUser(dir.path()));
    auto run = [&] {
      return testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, {}, {}, testing::BecomeProgramUser,
                              dir.ProgramFolders());
    };
    ASSERT_EQ(run().ExitCode, 0);
    const std::optional<std::string> before = ReadFileBytes(has);
    ASSERT_TRUE(before);
    SheetMarks marks;
    marks.Answers("ID", "12349").Answers("J1", "EDCBA");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan, dir.path() / "t" / "exam" / "image002.gif");
    ASSERT_TRUE(testing::GiveToProgramUser(dir.path()));
    if (c.readOnlyFolder) {
      testing::SetFolderWritable(tpl.parent_path(), false);
    } else {
      fs::remove(has);
      fs::create_directories(has);
    }
    const testing::QvrXRun r = run();
    testing::SetFolderWritable(tpl.parent_path(), true);
    EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
    EXPECT_NE(r.StdErr.find("Cannot write \"" + has.string() + c.says), std::string::npos) << r.StdErr;
    // The sheets themselves were read and catalogued.
    EXPECT_EQ(CatalogueImages(dir.path() / "t" / "exam"), (std::vector<std::string>{"image001.gif", "image002.gif"}));
    if (c.readOnlyFolder) {
      EXPECT_EQ(ReadFileBytes(has), before);
    }
  }
}

// A run killed while it wrote leaves its temporary files; the next run of the batch removes
// them: beside the template, in the batch folder and among the sheets' result files. A file
// that another run is writing at that moment, and the user's own files, stay.
TEST(BatchOutcome, TheNextRunRemovesWhatAKilledRunLeftBehind) {
  App();
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), {"image001.gif"});
  const fs::path batch = dir.path() / "exam";
  const std::string mark = kTempFileMark;
  const std::vector<fs::path> leftBehind = {dir.path() / (".exam.has" + mark + "k1LL3d"),
                                            batch / (".katalog.txt" + mark + "Ab12Cd"),
                                            batch / (".Full_katalog.txt" + mark + "Ef34Gh"),
                                            batch / "unik" / (".image001.kat" + mark + "Ij56Kl")};
  fs::create_directories(batch / kSheetResultFolder);
  for (const fs::path& p : leftBehind) ASSERT_TRUE(WriteFileAtomic(p, "half"));
  const fs::path usersOwn = batch / ".notes.txt.backup1";
  ASSERT_TRUE(WriteFileAtomic(usersOwn, "mine"));
  // Another run of the template's folder, writing its own score list right now.
  PendingFile other(dir.path() / "other.has", "1;A;;9;");
  ASSERT_TRUE(other.Written());

  const testing::QvrXRun r = RunBatch(tpl, dir.path() / "home");
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  for (const fs::path& p : leftBehind) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::exists(usersOwn));
  EXPECT_TRUE(other.Commit());
  EXPECT_EQ(ReadFileBytes(dir.path() / "other.has"), std::string("1;A;;9;"));
  EXPECT_EQ(CatalogueImages(batch), std::vector<std::string>{"image001.gif"});
}

// A file where the sheets' result folder "unik" goes: the batch is not read, and the run says
// so once, in its own words, with what stands there (it read every sheet and said the
// system's "Not a directory" for each, twice). The catalogue of the run before stays. "qvrX
// exam.qvr xc" exits with 1, as when nothing could be done; Extract in the window shows the
// one message.
TEST(BatchOutcome, AResultFolderThatIsAFileIsSaidOnce) {
  App();
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), {"image001.gif", "image002.gif", "image003.gif"});
  const fs::path batch = dir.path() / "exam", unik = batch / "unik";
  ASSERT_EQ(RunBatch(tpl, dir.path() / "home").ExitCode, 0);
  const std::string catalogue = ReadFileBytes(batch / kFullCatalogueFile).value_or("");
  ASSERT_FALSE(catalogue.empty());
  fs::remove_all(unik);
  ASSERT_TRUE(WriteFileAtomic(unik, "not a folder"));
  const std::string said = "Cannot create \"" + unik.string() +
                           "\": it is a file, not a folder.\r\n\r\nNothing was extracted: the result of every "
                           "sheet is written into that folder.";

  const testing::QvrXRun r = RunBatch(tpl, dir.path() / "home");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.StdErr, said + "\n");

  testsupport::ExtractorWindow w;
  ASSERT_TRUE(w.ExtractWithTheButton(tpl));
  EXPECT_EQ(w.messages, std::vector<std::string>{said});

  EXPECT_EQ(ReadFileBytes(batch / kFullCatalogueFile).value_or(""), catalogue);
  EXPECT_EQ(ReadFileBytes(unik).value_or(""), "not a folder");
}

// The exit status adds up every sheet not read; a failure with every sheet read gives 1.
TEST(BatchOutcome, ExitCodeCountsEverySheetNotRead) {
  struct Case {
    const char* what;
    int read, failed, frameErrors, leftOut, notWritten;
    bool catalogue;
    int code;
  } cases[] = {
      {"all read", 3, 0, 0, 0, 0, true, 0},
      {"two unreadable", 1, 2, 0, 0, 0, true, 2},
      {"unreadable, frame not found and left out add up", 2, 2, 1, 3, 0, true, 6},
      {"at most 100", 1, 60, 0, 60, 0, true, 100},
      {"a result file not written", 3, 0, 0, 0, 1, true, 1},
      {"no catalogue", 3, 0, 0, 0, 0, false, 1},
      {"nothing read", 0, 0, 0, 0, 0, true, 1},
  };
  for (const Case& c : cases) {
    BatchOutcome out;
    out.Read = c.read;
    out.Failed = c.failed;
    out.FrameErrors = c.frameErrors;
    out.LeftOut = c.leftOut;
    out.CatalogueBuilt = c.catalogue;
    EXPECT_EQ(BatchExitCode(out, c.notWritten), c.code) << c.what;
  }
}

}  // namespace
}  // namespace qvr
