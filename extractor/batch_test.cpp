/*
 * Tests the batch runner through a Rig that wires a fake engine, a reload counter and a recording
 * UI to one BatchRunner over a temporary template and batch folder. Each test lays out image
 * files, calls ExtractBatch or ReExtractSheet, and checks what the engine read, the BatchOutcome
 * counts, the UI messages and the catalogue that results. The free functions that choose batch
 * images, place sheet-list lines, name an image from a list line and run the sensitivity search
 * are tested on their own.
 */
#include "extractor/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/core/files.h"
#include "results/services/results_services.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Makes the parent folders first, so a file can be placed in a subfolder that is not there yet;
// passing "" gives the zero-byte image that the runner skips as empty.
void Touch(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Writes a .kat file for every image it is given, as the reading engine does; images
// named "bad*" cannot be read.
class FakeEngine : public BatchEngine {
 public:
  // Images read, in order, relative to the template's folder, e.g. "exam/image1.gif"; an image
  // that throws is never added.
  std::vector<std::string> read;
  // Runs after each image that was read, once its .kat is written; tests use it to request a stop
  // at a given count.
  std::function<void()> afterRead;
  // What FormStyle returns for any template; "OMR" makes the runner refuse the batch before any
  // image is read.
  std::string formStyle = "QVR";
  bool LoadTemplate(const fs::path&, std::string&) override { return true; }
  // Names starting "bad" throw before anything is recorded or written. Names starting
  // "unregistered" return a result carrying a Register error, but are still recorded and get a
  // .kat file.
  SheetResult ExtractImage(const fs::path& image, const fs::path& tpl) override {
    const std::string name = image.filename().string();
    if (name.rfind("bad", 0) == 0) throw std::runtime_error("cannot read " + name);
    SheetResult r;
    r.Image = image;
    if (name.rfind("unregistered", 0) == 0)
      r.Error = SheetError{SheetStage::Register, "Reference corners not found"};
    read.push_back(image.lexically_relative(tpl.parent_path()).string());
    // For exam.qvr and image1.gif this is <folder>/exam/unik/image1.kat. Its second line, "1-,
    // image1.gif, 0", is the sheet-list line that the catalogue gathers.
    fs::path kat = tpl.parent_path() / BaseNameNoExt(tpl) / "unik" / (BaseNameNoExt(image) + ".kat");
    WriteLinesAtomic(kat, {"\"1\",\"" + name + "\",\"Default\"", "1-, " + name + ", 0"});
    if (afterRead) afterRead();
    return r;
  }
  // Records the image together with how many had been read at that moment, so "image2.gif before
  // 0" shows that the next page was named before the first read ended.
  void DecodeAhead(const fs::path& image) override {
    ahead.push_back(image.filename().string() + " before " + std::to_string(read.size()));
  }
  std::vector<std::string> ahead;
  CatalogueCompileSettings CatalogueSettings() const override { return {}; }
  std::string FormStyle(const fs::path&) const override { return formStyle; }
};

// Counts reloads; the tests expect one after a batch that built a catalogue and none from a
// worker.
class CountingResults : public ResultsServices {
 public:
  int reloads = 0;
  void ReloadData(const std::string&) override { ++reloads; }
};

// Records the running flags, messages and checked-copy requests the runner sends to its UI.
class RecordingUi : public BatchUi {
 public:
  std::vector<bool> running;
  std::vector<std::string> messages;
  // Checked copies asked for, as "image -> target" relative to the template's folder.
  fs::path base;
  std::vector<std::string> saved;
  // Runs before the copy is recorded, so a throw here leaves the copy out of saved and lets a test
  // fail every save.
  std::function<void()> beforeSave;
  void RunningChanged(bool r) override { running.push_back(r); }
  void Message(const std::string& m) override { messages.push_back(m); }
  bool SaveShownPage(const fs::path& image, const fs::path& target) override {
    if (beforeSave) beforeSave();
    saved.push_back(image.lexically_relative(base).string() + " -> " +
                    target.lexically_relative(base).string());
    return true;
  }
};

// Members are built in declaration order: tpl and batch need dir, and runner must come after the
// state, engine, results and UI it is given.
struct Rig {
  TempDir dir;
  fs::path tpl = dir.path() / "exam.qvr";
  fs::path batch = dir.path() / "exam";
  ExtractorState state;
  FakeEngine engine;
  CountingResults results;
  RecordingUi ui;
  BatchRunner runner{state, engine, results, ui};
  // A minimal template file is enough for the fake engine. Setting base to the temporary folder
  // makes saved entries read as "exam/x.gif -> exam_checked/x.gif".
  Rig() {
    Touch(tpl, "[Global]\r\n");
    fs::create_directories(batch);
    ui.base = dir.path();
  }
};

// With only b.JPG present it is found, so extensions match whatever their case. Once .gif files
// exist, b.JPG is no longer returned: the gif pattern wins, and its matches come back in name
// order.
TEST(BatchImages, FirstPatternWithAMatchInNameOrder) {
  TempDir d;
  Touch(d.path() / "b.JPG");
  EXPECT_EQ(FindBatchImages(d.path()), std::vector<fs::path>{d.path() / "b.JPG"});
  Touch(d.path() / "c.gif");
  Touch(d.path() / "A.GIF");
  EXPECT_EQ(FindBatchImages(d.path()),
            (std::vector<fs::path>{d.path() / "A.GIF", d.path() / "c.gif"}));

  // No image lies in the folder itself, so the images in its sourceedit subfolder are returned and
  // notes.txt is ignored.
  TempDir s;
  Touch(s.path() / "sourceedit" / "p2.jpg");
  Touch(s.path() / "sourceedit" / "p1.jpg");
  Touch(s.path() / "notes.txt");
  // Only colour copies: they are read themselves, never as a page image that is not there.
  EXPECT_EQ(FindBatchImages(s.path()),
            (std::vector<fs::path>{s.path() / "sourceedit" / "p1.jpg",
                                   s.path() / "sourceedit" / "p2.jpg"}));
  // A folder without images gives an empty list, not an error.
  TempDir e;
  EXPECT_TRUE(FindBatchImages(e.path()).empty());
}

TEST(BatchRun, ReadsTheImagesAndBuildsTheCatalogue) {
  Rig r;
  Touch(r.batch / "image2.gif");
  Touch(r.batch / "image1.gif");
  Touch(r.batch / "empty.gif", "");
  Touch(r.batch / "other.jpg");
  // A .kat file that no image of this run produces; its line must still reach katalog.txt, after
  // the new lines.
  Touch(r.batch / "unik" / "old.kat", "\"0\",\"old.gif\",\"Default\"\r\n0-, old.gif, 0\r\n");
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Result, BatchOutcome::Done);
  EXPECT_EQ(r.engine.read, (std::vector<std::string>{"exam/image1.gif", "exam/image2.gif"}));
  // The next page to read is named before the current one is read; the empty file is
  // never named.
  EXPECT_EQ(r.engine.ahead, std::vector<std::string>{"image2.gif before 0"});
  // other.jpg counts neither as read nor as failed: the batch takes the .gif type.
  EXPECT_EQ(out.Read, 2);
  EXPECT_EQ(out.Failed, 0);
  EXPECT_EQ(out.SkippedEmpty, 1);
  EXPECT_EQ(r.ui.messages, std::vector<std::string>{
                               "1 empty image file was skipped (a scanner may still be "
                               "writing it)"});
  EXPECT_TRUE(out.CatalogueBuilt);
  // Older .kat files stay part of the catalogue.
  EXPECT_EQ(*ReadFileBytes(r.batch / "katalog.txt"),
            "1-, image1.gif, 0\r\n1-, image2.gif, 0\r\n0-, old.gif, 0\r\n");
  EXPECT_EQ(r.results.reloads, 1);
  // A finished batch makes its template the current one and puts it in the recent list.
  EXPECT_EQ(r.state.CurrentTemplatePath, r.tpl.string());
  EXPECT_EQ(r.state.Recents, std::vector<std::string>{r.tpl.string()});
  // RunningChanged is signalled once on and once off around the walk.
  EXPECT_EQ(r.ui.running, (std::vector<bool>{true, false}));
}

// A stop requested from inside the third read ends the walk: three read, three catalogue lines,
// and the runner no longer running.
TEST(BatchRun, StopAfterTheThirdImage) {
  Rig r;
  for (int i = 1; i <= 6; ++i) Touch(r.batch / ("image" + std::to_string(i) + ".gif"));
  r.engine.afterRead = [&] {
    if (r.engine.read.size() == 3) r.runner.RequestStop();
  };
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Read, 3);
  EXPECT_TRUE(out.Stopped);
  EXPECT_EQ(r.state.Catalogue.SheetLines.size(), 3u);
  EXPECT_FALSE(r.runner.Running());
}

// good.gif is still read while bad1.gif throws. The message lists each failure as "file: reason".
TEST(BatchRun, UnreadableImagesAreCountedAndReported) {
  Rig r;
  Touch(r.batch / "bad1.gif");
  Touch(r.batch / "good.gif");
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Read, 1);
  EXPECT_EQ(out.Failed, 1);
  // Each is named with why; a reason that does not name the file gets its name.
  EXPECT_EQ(out.Message, "1 image could not be read:\nbad1.gif: cannot read bad1.gif");
  EXPECT_EQ(r.ui.messages, std::vector<std::string>{out.Message});
  // Ten are named, the rest counted.
  for (int i = 2; i <= 12; ++i) Touch(r.batch / ("bad" + std::to_string(i) + ".gif"));
  r.ui.messages.clear();
  out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Failed, 12);
  ASSERT_EQ(r.ui.messages.size(), 1u);
  const std::string& said = r.ui.messages[0];
  EXPECT_EQ(said.rfind("12 images could not be read:\nbad1.gif: cannot read bad1.gif\n", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 11) << said;
  EXPECT_NE(said.find("\n... and 2 more"), std::string::npos) << said;
}

// When every image is empty, the skip note and the "No readable image" line arrive as one message
// joined by a newline.
TEST(BatchRun, ABatchWithoutAReadableImageSaysSo) {
  Rig r;
  Touch(r.batch / "a.gif", "");
  Touch(r.batch / "b.gif", "");
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Read, 0);
  EXPECT_EQ(out.SkippedEmpty, 2);
  EXPECT_EQ(r.ui.messages,
            std::vector<std::string>{"2 empty image files were skipped (a scanner may still be "
                                     "writing them)\nNo readable image was found in " +
                                     r.batch.string()});
}

TEST(BatchRun, ASheetWhoseResultCarriesAnErrorCountsAsNotRead) {
  // Overrides ImageFailed to capture each failure reported with its reason.
  struct FailureUi : RecordingUi {
    std::vector<std::string> failed;
    void ImageFailed(const fs::path& image, const std::string& why) override {
      failed.push_back(image.filename().string() + ": " + why);
    }
  };
  Rig r;
  FailureUi ui;
  // A second runner over the Rig's state, engine and results but with this UI, so that ImageFailed
  // reaches FailureUi.
  BatchRunner runner{r.state, r.engine, r.results, ui};
  Touch(r.batch / "good.gif");
  Touch(r.batch / "unregistered.gif");
  BatchOutcome out = runner.ExtractBatch(r.tpl);
  // The engine recorded both images, but the one whose result carries an error is counted as
  // failed, not read.
  EXPECT_EQ(out.Read, 1);
  EXPECT_EQ(out.Failed, 1);
  EXPECT_EQ(ui.failed, std::vector<std::string>{"unregistered.gif: Reference corners not found"});
  // Its line still stands in the catalogue.
  EXPECT_EQ(r.state.Catalogue.SheetLines.size(), 2u);
}

// Without a batch folder the run ends before RunningChanged is ever signalled, so running stays
// empty.
TEST(BatchRun, MissingBatchFolderAndOmrForms) {
  Rig r;
  fs::remove_all(r.batch);
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Result, BatchOutcome::NoBatchFolder);
  EXPECT_EQ(out.Message, "Scanned image for  \"" + r.tpl.string() +
                             "\"  Not Found.\r\n\r\nPlease do \"Scan\"  first.");
  EXPECT_TRUE(r.ui.running.empty());

  fs::create_directories(r.batch);
  Touch(r.batch / "image1.gif");
  r.engine.formStyle = "OMR";
  // An OMR form style stops the run before the engine reads any image.
  EXPECT_EQ(r.runner.ExtractBatch(r.tpl).Result, BatchOutcome::OmrForm);
  EXPECT_TRUE(r.engine.read.empty());
}

// In append mode, images already named in katalog.txt are skipped. a.gif is still read although
// its name is part of "aa.gif", so a name must match whole.
TEST(BatchRun, ExtractLastScannedSkipsOnlyListedImages) {
  Rig r;
  Touch(r.batch / "a.gif");
  Touch(r.batch / "aa.gif");
  WriteLinesAtomic(r.batch / "katalog.txt", {"1-X    , aa.gif, 0"});
  r.state.AppendMode = true;
  r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(r.engine.read, std::vector<std::string>{"exam/a.gif"});
}

// A worker reads only the job-list entries that name an image in the batch; missing.gif and
// "../exam.qvr" read nothing. It writes no katalog.txt and triggers no reload.
TEST(BatchRun, WorkerReadsItsJobListOnlyAndBuildsNoCatalogue) {
  Rig r;
  Touch(r.batch / "p1.gif");
  Touch(r.batch / "p2.gif");
  r.runner.WorkerWalk = true;
  r.runner.JobList = {"p2.gif", "missing.gif", "../exam.qvr"};
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(r.engine.read, std::vector<std::string>{"exam/p2.gif"});
  EXPECT_FALSE(out.CatalogueBuilt);
  EXPECT_FALSE(fs::exists(r.batch / "katalog.txt"));
  EXPECT_EQ(r.results.reloads, 0);

  // A worker with an empty job list (fewer images than workers) reads nothing at all,
  // not the whole batch, and says nothing.
  Rig empty;
  Touch(empty.batch / "p1.gif");
  empty.runner.WorkerWalk = true;
  out = empty.runner.ExtractBatch(empty.tpl);
  EXPECT_TRUE(empty.engine.read.empty());
  EXPECT_FALSE(out.CatalogueBuilt);
  EXPECT_FALSE(fs::exists(empty.batch / "katalog.txt"));
  EXPECT_TRUE(empty.ui.messages.empty());
}

// In name order the walk meets bad2, empty, image1, image3 and image4. bad2 throws, image1 is the
// first read and image3 the second, which triggers the stop, so image4 is never reached.
TEST(CheckedImages, EachImageReadIsSavedAsShownIntoTheCheckedFolder) {
  Rig r;
  r.state.AutosaveChecked = true;
  Touch(r.batch / "image1.gif");
  Touch(r.batch / "bad2.gif");
  Touch(r.batch / "empty.gif", "");
  Touch(r.batch / "image3.gif");
  Touch(r.batch / "image4.gif");
  r.engine.afterRead = [&] {
    if (r.engine.read.size() == 2) r.runner.RequestStop();
  };
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  // The checked folder is a sibling of the batch folder, named after it with "_checked".
  EXPECT_TRUE(fs::is_directory(r.dir.path() / "exam_checked"));
  // A page whose reading failed is still shown, so it is copied too; an empty file is not
  // read, and after the stop nothing is read or copied.
  EXPECT_EQ(r.ui.saved, (std::vector<std::string>{"exam/bad2.gif -> exam_checked/bad2.gif",
                                                  "exam/image1.gif -> exam_checked/image1.gif",
                                                  "exam/image3.gif -> exam_checked/image3.gif"}));
  EXPECT_EQ(out.Read, 2);
  EXPECT_TRUE(out.CatalogueBuilt);

  // Off: no folder and no copies; a worker never copies.
  Rig off;
  Touch(off.batch / "image1.gif");
  off.runner.ExtractBatch(off.tpl);
  EXPECT_TRUE(off.ui.saved.empty());
  EXPECT_FALSE(fs::exists(off.dir.path() / "exam_checked"));
  // A worker makes no checked copy even with autosave on.
  Rig worker;
  worker.state.AutosaveChecked = true;
  Touch(worker.batch / "p1.gif");
  worker.runner.WorkerWalk = true;
  worker.runner.JobList = {"p1.gif"};
  worker.runner.ExtractBatch(worker.tpl);
  EXPECT_EQ(worker.engine.read.size(), 1u);
  EXPECT_TRUE(worker.ui.saved.empty());
}

// A file named like the checked folder makes the run end with CheckedFolderError before any image
// is read, with no catalogue and the runner no longer running.
TEST(CheckedImages, AFolderThatCannotBeMadeEndsTheWalkBeforeAnyImage) {
  Rig r;
  r.state.AutosaveChecked = true;
  Touch(r.batch / "image1.gif");
  Touch(r.dir.path() / "exam_checked", "a file in the way");
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  const std::string expected = "Cannot create " + r.batch.string() + "_checked";
  EXPECT_EQ(out.Result, BatchOutcome::CheckedFolderError);
  EXPECT_EQ(out.Message, expected);
  EXPECT_EQ(r.ui.messages, std::vector<std::string>{expected});
  EXPECT_TRUE(r.engine.read.empty());
  EXPECT_FALSE(out.CatalogueBuilt);
  EXPECT_FALSE(fs::exists(r.batch / "katalog.txt"));
  EXPECT_FALSE(r.runner.Running());

  // Re-reading one sheet stops there the same way.
  std::string msg;
  // ReExtractSheet fails with the same message and reads nothing.
  EXPECT_FALSE(r.runner.ReExtractSheet("image1.gif", msg));
  EXPECT_EQ(msg, expected);
  EXPECT_TRUE(r.engine.read.empty());
}

// Every save throws, yet both images are read and the catalogue is built. The failures are counted
// and reported in one message that carries the first reason.
TEST(CheckedImages, ACopyThatCannotBeWrittenIsReportedAndTheWalkGoesOn) {
  Rig r;
  r.state.AutosaveChecked = true;
  Touch(r.batch / "image1.gif");
  Touch(r.batch / "image2.gif");
  r.ui.beforeSave = [] { throw std::runtime_error("Cannot write x.gif"); };
  BatchOutcome out = r.runner.ExtractBatch(r.tpl);
  EXPECT_EQ(out.Read, 2);
  EXPECT_EQ(out.CheckedNotSaved, 2);
  EXPECT_TRUE(out.CatalogueBuilt);
  EXPECT_EQ(r.ui.messages,
            std::vector<std::string>{"2 checked images could not be saved: Cannot write x.gif"});
}

// Autosave is switched on only after the batch run, so the one copy recorded comes from the
// re-read.
TEST(CheckedImages, ReReadingOneSheetSavesItsCopy) {
  Rig r;
  Touch(r.batch / "Scan1.JPG");
  r.runner.ExtractBatch(r.tpl);
  r.state.AutosaveChecked = true;
  std::string msg;
  // The lower-case name finds Scan1.JPG, and the copy keeps the file's own spelling.
  ASSERT_TRUE(r.runner.ReExtractSheet("scan1.jpg", msg)) << msg;
  EXPECT_EQ(r.ui.saved, std::vector<std::string>{"exam/Scan1.JPG -> exam_checked/Scan1.JPG"});
}

// Returns the index of the row the line now stands at. With the fourth argument set, a line
// replaces the row of the same image; with the fifth set, the list is cleared first.
TEST(SheetList, LinesFromTheEngine) {
  std::vector<std::string> list;
  EXPECT_EQ(PutSheetListLine(list, "a.gif", "1-A, a.gif, 0", false, false), 0);
  EXPECT_EQ(PutSheetListLine(list, "b.gif", "2-B, b.gif, 0", false, false), 1);
  EXPECT_EQ(PutSheetListLine(list, "c.gif", "3-C, c.gif, 0", false, false), 2);
  // A re-read replaces the row of its image, wherever it stands.
  EXPECT_EQ(PutSheetListLine(list, "b.gif", "9-B, b.gif, 0", true, false), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"1-A, a.gif, 0", "9-B, b.gif, 0", "3-C, c.gif, 0"}));
  // A name that is only part of another row's name matches nothing: the line is appended.
  EXPECT_EQ(PutSheetListLine(list, "a.gi", "5-X, a.gi, 0", true, false), 3);
  // A page of a multi-page set stands alone in the list.
  EXPECT_EQ(PutSheetListLine(list, "p.gif", "7-P, p.gif, 0", false, true), 0);
  EXPECT_EQ(list, std::vector<std::string>{"7-P, p.gif, 0"});
}

// The image name is the second comma-separated field, trimmed and lower-cased; a line without a
// comma gives "".
TEST(ReExtractSheet, ImageNameOfASheetListLine) {
  EXPECT_EQ(ReExtractImageName("123-ANN      , image0001.gif, 0"), "image0001.gif");
  EXPECT_EQ(ReExtractImageName("1-x, Scan1.JPG, 0"), "scan1.jpg");
  EXPECT_EQ(ReExtractImageName("1-x, IMAGE1.gif, 0"), "image1.gif");
  EXPECT_EQ(ReExtractImageName("1-x"), "");
}

// SheetLines[0] is the row of Scan1.JPG. After the re-read the list still has two rows, so the row
// was replaced in place, not appended.
TEST(ReExtractSheet, RereadsTheSheetAndUpdatesItsRow) {
  Rig r;
  Touch(r.batch / "Scan1.JPG");
  Touch(r.batch / "scan2.jpg");
  r.runner.ExtractBatch(r.tpl);
  ASSERT_EQ(r.state.Catalogue.SheetLines.size(), 2u);
  std::string msg;
  ASSERT_TRUE(r.runner.ReExtractSheet(ReExtractImageName(r.state.Catalogue.SheetLines[0]), msg))
      << msg;
  EXPECT_EQ(r.engine.read.back(), "exam/Scan1.JPG");
  EXPECT_EQ(r.state.Catalogue.SheetLines.size(), 2u);
  // An image that is not in the batch makes ReExtractSheet return false.
  EXPECT_FALSE(r.runner.ReExtractSheet("gone.gif", msg));
}

TEST(AutoSense, SearchSequences) {
  // Counts the option saves and records each slider value tried; n is the number of rounds
  // AutoSenseSearch reports.
  auto run = [](std::function<std::string(int)> line, std::vector<int>& sliders) {
    int saves = 0;
    int n = AutoSenseSearch([&] { ++saves; },
                            [&](int v) {
                              sliders.push_back(v);
                              return line(v);
                            });
    EXPECT_GE(saves, n);  // the options are applied before every round
    return n;
  };
  std::vector<int> s;
  // A line that always holds '*' takes 13 rounds, the last at slider 36; a blank line takes 6,
  // ending at 2; a clean line stops after 1.
  EXPECT_EQ(run([](int) { return std::string("1*, a.gif, 0"); }, s), 13);
  EXPECT_EQ(s.back(), 36);
  s.clear();
  EXPECT_EQ(run([](int) { return std::string(" "); }, s), 6);
  EXPECT_EQ(s.back(), 2);
  s.clear();
  EXPECT_EQ(run([](int) { return std::string("12-A, a.gif, 0"); }, s), 1);
  s.clear();
  // Multiple marks at 12, nothing at 14: without a guard this would go round for ever.
  EXPECT_EQ(run([](int v) { return v == 12 ? std::string("*") : std::string(""); }, s), 2);
}

}  // namespace
}  // namespace qvr
