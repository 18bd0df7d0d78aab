// qvrX as a program: drawn, filled sheets in a batch folder, "qvrX <template> xc" run as a
// child process without a display, and the catalogue compared with what was drawn.
//
// The bundled sample project (samples/) is checked the same way. Set QVR_REGENERATE_SAMPLES=1
// to draw its sheets again into samples/exam/ (on purpose only: the pages are committed).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/run_qvrx.h"

namespace qvr {
namespace {

struct DrawnTruth {
  std::string Image;
  std::string Id;
  std::string Name;
  std::string Answers;
};

using RunResult = testing::QvrXRun;

// Runs qvrX; home, when given, is its program folder (options, recents, last work) and cwd
// the folder it is started in.
RunResult RunQvrX(const QStringList& args, const fs::path& home = {}, const fs::path& cwd = {}) {
  static int argc = 1;
  static char name[] = "end_to_end_test";
  static char* argv[] = {name, nullptr};
  // One application for the whole test program; a GUI one, so drawn sheets get their texts.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return testing::RunQvrX(args, home, cwd);
}

fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "e2e" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
  return s;
}

// The truth of n sheets: random IDs, names and answers from a fixed seed.
std::vector<DrawnTruth> MakeTruth(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<DrawnTruth> t;
  for (int i = 1; i <= n; ++i) {
    DrawnTruth d;
    char img[32];
    std::snprintf(img, sizeof img, "image%03d.gif", i);
    d.Image = img;
    d.Id = RandomText(rng, "0123456789", 5);
    d.Name = RandomText(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3 + rng() % 4);
    d.Answers = RandomText(rng, "ABCDE", 20);
    t.push_back(d);
  }
  return t;
}

void DrawBatch(const fs::path& tpl, const std::vector<DrawnTruth>& truth, bool scannerEffects) {
  const fs::path batch = tpl.parent_path() / BaseNameNoExt(tpl);
  fs::create_directories(batch);
  unsigned seed = 7;
  for (const DrawnTruth& d : truth) {
    SheetMarks marks;
    marks.Answers("ID", d.Id).Answers("IDNAME", d.Name).Answers("J1", d.Answers);
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = seed++;
    if (scannerEffects) {
      scan.AngleDegrees = static_cast<double>(static_cast<int>(scan.Seed % 5) - 2) * 0.4;
      scan.ShiftX = static_cast<double>(scan.Seed % 7);
      scan.ShiftY = static_cast<double>(scan.Seed % 5);
      scan.Noise = 0.002;
      scan.Spots = 20;
    }
    DrawTestSheetFile(tpl, marks, scan, batch / d.Image);
  }
}

// Compares the catalogue of a batch with the truth, sheet by sheet.
void ExpectCatalogueOf(const fs::path& batch, const std::vector<DrawnTruth>& truth) {
  auto full = ReadLines(batch / "Full_katalog.txt");
  auto kat = ReadLines(batch / "katalog.txt");
  ASSERT_TRUE(full && kat);
  ASSERT_EQ(full->size(), truth.size());
  ASSERT_EQ(kat->size(), truth.size());
  for (size_t i = 0; i < truth.size(); ++i) {
    const DrawnTruth& d = truth[i];
    auto values = SplitCommaText((*full)[i]);
    ASSERT_EQ(values.size(), 5u) << (*full)[i];
    EXPECT_EQ(values[0], d.Id) << d.Image;
    EXPECT_EQ(Trim(values[1]), d.Name) << d.Image;
    EXPECT_EQ(values[2], d.Answers) << d.Image;
    EXPECT_EQ(values[3], d.Image);
    EXPECT_EQ(values[4], "Default");
    EXPECT_EQ((*kat)[i].rfind(d.Id + "-" + d.Name, 0), 0u) << (*kat)[i];
  }
}

TEST(QvrXProgram, ExtractsADrawnBatchHeadless) {
  const fs::path dir = FreshDir("thirty");
  const fs::path tpl = dir / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  const auto truth = MakeTruth(30, 2024);
  DrawBatch(tpl, truth, true);

  RunResult r = RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  // One progress line per sheet.
  EXPECT_NE(r.StdErr.find("[30/30] image030.gif"), std::string::npos) << r.StdErr;
  ExpectCatalogueOf(dir / "exam", truth);
  EXPECT_TRUE(fs::exists(dir / "exam" / "bad_id.txt"));
}

// The options of the template's folder are the ones its batch is read with, headless as in
// the window's Extract: here a sheet marked twice in one item is written as its marks in
// brackets, as the template folder's options ask, not as the program folder's "*".
TEST(QvrXProgram, ReadsTheBatchWithTheOptionsOfTheTemplatesFolder) {
  const fs::path dir = FreshDir("folder_options");
  const fs::path tpl = dir / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  fs::create_directories(dir / "exam");
  SheetMarks marks;
  marks.Answers("ID", "12345").Answers("IDNAME", "ANI").Answers("J1", "ABCDEABCDEABCDEABCDE");
  marks.Mark("J1", 1, 'B');
  ScanEffects scan;
  scan.Dpi = 150;
  DrawTestSheetFile(tpl, marks, scan, dir / "exam" / "image001.gif");
  ASSERT_TRUE(WriteFileAtomic(dir / "qvrx.su", "[Options]\r\nMultipleMarkerAnswer=2\r\n"));

  RunResult r = RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  auto full = ReadLines(dir / "exam" / "Full_katalog.txt");
  ASSERT_TRUE(full && full->size() == 1u);
  EXPECT_EQ(SplitCommaText(full->front())[2], "(AB)BCDEABCDEABCDEABCDE") << full->front();

  // Options of the template's folder that cannot be read would read the sheets with other
  // thresholds than the user set: no result is made.
  fs::remove(dir / "qvrx.su");
  fs::create_directory(dir / "qvrx.su");
  r = RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
  EXPECT_NE(r.StdErr.find((dir / "qvrx.su").string()), std::string::npos) << r.StdErr;
}

TEST(QvrXProgram, FailuresExitNonZeroWithAMessage) {
  const fs::path dir = FreshDir("failures");
  // No batch folder.
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", dir / "exam.qvr");
  RunResult r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc"});
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.StdErr.find("Not Found."), std::string::npos) << r.StdErr;

  // Only empty files: nothing to read, and the run says so.
  fs::create_directories(dir / "exam");
  ASSERT_TRUE(WriteFileAtomic(dir / "exam" / "image000.gif", ""));
  r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.StdErr.find("No readable image was found"), std::string::npos) << r.StdErr;

  // Images that cannot be read, a damaged GIF (it once crashed the reader) among them:
  // counted in the exit code and reported, the rest still catalogued.
  const auto truth = MakeTruth(1, 5);
  DrawBatch(dir / "exam.qvr", truth, false);
  ASSERT_TRUE(WriteFileAtomic(dir / "exam" / "image000.gif", "not a picture"));
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "fuzz" / "regressions" / "gif" / "zero-width-frame.gif",
                dir / "exam" / "image005.gif");
  ASSERT_TRUE(WriteFileAtomic(dir / "exam" / "image006.gif", ""));
  r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc"});
  EXPECT_EQ(r.ExitCode, 2) << r.StdErr;
  EXPECT_NE(r.StdErr.find("2 images could not be read"), std::string::npos) << r.StdErr;
  EXPECT_NE(r.StdErr.find("1 empty image file was skipped"), std::string::npos) << r.StdErr;
  // The unreadable pages still stand in the catalogue, with their error lines.
  auto kat = ReadLines(dir / "exam" / "katalog.txt");
  ASSERT_TRUE(kat);
  ASSERT_EQ(kat->size(), 3u);
  EXPECT_NE((*kat)[0].find("Error"), std::string::npos) << (*kat)[0];

  // A worker command line that cannot be used.
  r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc", "job_0.txt", "2",
               "2"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_NE(r.StdErr.find("worker"), std::string::npos) << r.StdErr;
}

TEST(QvrXProgram, ARelativeTemplatePathMeansTheFolderItWasStartedIn) {
  const fs::path dir = FreshDir("relative");
  const fs::path home = FreshDir("relative_home");
  fs::create_directories(dir / "s2");
  const fs::path tpl = dir / "s2" / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  const auto truth = MakeTruth(2, 33);
  DrawBatch(tpl, truth, false);
  // The last work points elsewhere: start-up makes that folder the working folder.
  const fs::path elsewhere = FreshDir("relative_elsewhere");
  ASSERT_TRUE(WriteLinesAtomic(home / "lastwork.txt", {(elsewhere / "other.qvr").string()}));

  RunResult r = RunQvrX({"s2/exam.qvr", "xc"}, home, dir);
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  ExpectCatalogueOf(dir / "s2" / "exam", truth);
  // The last work now names the template read, with its full path.
  auto lastWork = ReadLines(home / "lastwork.txt");
  ASSERT_TRUE(lastWork && !lastWork->empty());
  EXPECT_EQ(lastWork->front(), tpl.string());
}

// The sample project that ./run.sh reads.
const std::vector<DrawnTruth>& SampleTruth() {
  static const std::vector<DrawnTruth> truth = MakeTruth(12, 17);
  return truth;
}

TEST(SampleProject, ReadsAsDrawn) {
  const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
  if (std::getenv("QVR_REGENERATE_SAMPLES")) {
    fs::remove_all(samples / "exam");
    DrawBatch(samples / "exam.qvr", SampleTruth(), true);
    // Only the pages are part of the sample; what reading the template leaves is not.
    fs::remove(samples / "exam" / "header_Full_katalog.txt");
  }
  const fs::path dir = FreshDir("sample");
  fs::copy(samples, dir, fs::copy_options::recursive);
  RunResult r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  ExpectCatalogueOf(dir / "exam", SampleTruth());
}

}  // namespace
}  // namespace qvr
