// The bytes qvrX writes for a batch are pinned: katalog.txt, Full_katalog.txt and every
// sheet's .kat file of the bundled sample, and of drawn batches that take the harder roads
// (AutoSense, a correction tag with its own sliders, a sheet lying upside down, a file that
// is no picture, JPEG pages). Any change to the reading road must leave them as they are.
//
// The expected files live in extractor/testdata/pinned/. Set QVR_REGENERATE_PINNED=1 to
// write them again (on purpose only, after checking that a change of output is wanted).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

using ProgramRun = testing::QvrXRun;

// Runs qvrX with its program folder (options, recents, lastwork) in home and, when given,
// started in the folder cwd.
ProgramRun RunQvrX(const QStringList& args, const fs::path& home, const fs::path& cwd = {}) {
  static int argc = 1;
  static char name[] = "pinned_catalogue_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return testing::RunQvrX(args, home, cwd);
}

fs::path FreshDir(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  fs::path d = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "pinned" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// The files whose bytes are pinned, by their name relative to the batch folder.
std::map<std::string, std::string> PinnedFiles(const fs::path& batch) {
  std::map<std::string, std::string> files;
  for (const char* name : {"katalog.txt", "Full_katalog.txt"}) {
    if (auto text = ReadFileBytes(batch / name)) files[name] = *text;
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(batch / "unik", ec)) {
    if (entry.path().extension() != ".kat") continue;
    if (auto text = ReadFileBytes(entry.path()))
      files["unik/" + entry.path().filename().string()] = *text;
  }
  return files;
}

// The template of the drawn batches: kept as it was when their bytes were pinned, apart
// from the bundled sample, which the designer now writes.
fs::path PinnedTemplate() { return fs::path(QVR_TEST_DIR) / "testdata" / "pinned" / "exam.qvr"; }

// Compares the batch's files with the expected ones of testdata/pinned/<set>.
void ExpectPinned(const fs::path& batch, const std::string& set) {
  const fs::path expected = fs::path(QVR_TEST_DIR) / "testdata" / "pinned" / set;
  const auto actual = PinnedFiles(batch);
  ASSERT_TRUE(actual.count("katalog.txt") && actual.count("Full_katalog.txt")) << batch;
  if (std::getenv("QVR_REGENERATE_PINNED")) {
    fs::remove_all(expected);
    for (const auto& [name, bytes] : actual) {
      fs::create_directories((expected / name).parent_path());
      ASSERT_TRUE(WriteFileAtomic(expected / name, bytes));
    }
  }
  const auto pinned = PinnedFiles(expected);
  ASSERT_FALSE(pinned.empty()) << "no pinned files in " << expected;
  std::vector<std::string> names, pinnedNames;
  for (const auto& [name, bytes] : actual) names.push_back(name);
  for (const auto& [name, bytes] : pinned) pinnedNames.push_back(name);
  EXPECT_EQ(names, pinnedNames);
  for (const auto& [name, bytes] : pinned) {
    auto it = actual.find(name);
    if (it == actual.end()) continue;
    EXPECT_EQ(it->second, bytes) << set << ": " << name << " differs";
  }
}

TEST(PinnedCatalogue, SampleBatch) {
  const fs::path dir = FreshDir("sample");
  const fs::path home = FreshDir("sample_home");
  fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir, fs::copy_options::recursive);
  const ProgramRun r = RunQvrX({QString::fromStdString((dir / "exam.qvr").string()), "xc"}, home);
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  ExpectPinned(dir / "exam", "sample");
}

SheetMarks MarksOf(unsigned seed) {
  std::mt19937 rng(seed);
  auto text = [&](const std::string& alphabet, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  SheetMarks marks;
  marks.Answers("ID", text("0123456789", 5))
      .Answers("IDNAME", text("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 4))
      .Answers("J1", text("ABCDE", 20));
  return marks;
}

// A drawn batch read with AutoSense and AutoReverse on: plain sheets, a sheet whose
// correction tag carries its own corners and sliders, a faint sheet, one lying upside
// down, and a file that is no picture.
TEST(PinnedCatalogue, DrawnBatchWithTagsTurnsAndFailures) {
  const fs::path dir = FreshDir("drawn");
  const fs::path home = FreshDir("drawn_home");
  const fs::path tpl = dir / "exam.qvr";
  fs::copy_file(PinnedTemplate(), tpl);
  const fs::path batch = dir / "exam";
  fs::create_directories(batch);
  ExtractorOptions options;
  options.AutoSense = true;
  options.MenuChecks.AutoReverse = true;
  options.ApplyOptions();
  ASSERT_TRUE(options.SaveOptions("", home / kOptionsFileName));

  for (unsigned i = 1; i <= 3; ++i) {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = i;
    scan.AngleDegrees = 0.3 * i;
    scan.Noise = 0.002;
    scan.Spots = 20;
    DrawTestSheetFile(tpl, MarksOf(i), scan, batch / ("image00" + std::to_string(i) + ".gif"));
  }
  {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 4;
    const fs::path image = batch / "image004.gif";
    const DrawnSheet drawn = DrawTestSheetFile(tpl, MarksOf(4), scan, image);
    SheetCorners corners{drawn.FrameTL, drawn.FrameTR, drawn.FrameBL, drawn.FrameBR};
    corners.TL.x += 2;
    Bitmap page = LoadPictureFile(image);
    WriteCorrectionTag(image, page, CorrectionTagValues(corners, 10, 3));
  }
  {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 5;
    scan.BlurRadius = 1;
    scan.Noise = 0.01;
    DrawTestSheetFile(tpl, MarksOf(5), scan, batch / "image005.gif");
  }
  {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 6;
    scan.AngleDegrees = 180.3;
    DrawTestSheetFile(tpl, MarksOf(6), scan, batch / "image006.gif");
  }
  ASSERT_TRUE(WriteFileAtomic(batch / "image007.gif", "not a picture"));

  const ProgramRun r = RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home);
  EXPECT_EQ(r.ExitCode, 1) << r.StdErr;  // the file that is no picture
  EXPECT_NE(r.StdErr.find("1 image could not be read\n"), std::string::npos) << r.StdErr;
  ExpectPinned(batch, "drawn");
}

// JPEG pages at 200 dpi, grey as a scanner writes them, with noise and a slight turn.
TEST(PinnedCatalogue, JpegBatch) {
  const fs::path dir = FreshDir("jpeg");
  const fs::path home = FreshDir("jpeg_home");
  const fs::path tpl = dir / "exam.qvr";
  fs::copy_file(PinnedTemplate(), tpl);
  for (unsigned i = 1; i <= 3; ++i) {
    ScanEffects scan;
    scan.Dpi = 200;
    scan.Seed = 10 + i;
    scan.AngleDegrees = -0.4 * i;
    scan.Noise = 0.003;
    scan.Spots = 30;
    DrawTestSheetFile(tpl, MarksOf(10 + i), scan,
                      dir / "exam" / ("page" + std::to_string(i) + ".jpg"));
  }
  const ProgramRun r = RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home);
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  ExpectPinned(dir / "exam", "jpeg");
}

}  // namespace
}  // namespace qvr
