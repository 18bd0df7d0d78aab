// The main window without a display: start-up files, the recent templates, drops and exit.
#include "extractor/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/files.h"
#include "results/services/results_services.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "extractor/checked_page.h"
#include "extractor/counter_window.h"
#include "results/data/datahost.h"
#include "extractor/engine_link.h"
#include "extractor/review_windows.h"
#include "extractor/startup_files.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Same one-application helper as the scan test: made on first use and reused, with static argc and
// argv that outlive it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "main_window_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// Before each test the recents and last-work files are removed from the program folder, so every
// window starts without them.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_ = ExeFolder();
    fs::remove(home_ / kRecentsFile);
    fs::remove(home_ / kLastWorkFile);
  }
  fs::path home_;
};

// Twenty-five lines written, twenty kept: the first five are dropped, so the combo runs from
// /t/6.qvr to /t/25.qvr.
TEST_F(MainWindowTest, RecentTemplatesComeFromTheLastTwentyLinesAndGoBackWhole) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("/t/" + std::to_string(i) + ".qvr");
  ASSERT_TRUE(WriteLinesAtomic(home_ / kRecentsFile, lines));
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  auto* combo = w.findChild<QComboBox*>("ComboBox1x");
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 20);
  EXPECT_EQ(combo->itemText(0).toStdString(), "/t/6.qvr");
  // Adding the same path twice gives one new item, 20 to 21, and that item becomes current.
  w.AddToRecents("/t/new.qvr");
  w.AddToRecents("/t/new.qvr");
  EXPECT_EQ(combo->count(), 21);
  EXPECT_EQ(combo->currentText().toStdString(), "/t/new.qvr");
  // All 21 go back at exit, not trimmed to twenty, with the newest last.
  w.SaveRecentsAtExit();
  auto back = ReadLines(home_ / kRecentsFile);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 21u);
  EXPECT_EQ(back->back(), "/t/new.qvr");
  // Nothing current and no data file: lastwork.txt is left alone.
  EXPECT_FALSE(fs::exists(home_ / kLastWorkFile));
}

TEST_F(MainWindowTest, FinalIsOffForARawDataProjectAndBackAtClose) {
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  // Found by its object name, Final1; its caption is checked separately.
  auto* final = w.findChild<QAction*>("Final1");
  ASSERT_NE(final, nullptr);
  EXPECT_EQ(final->text(), "Final");
  EXPECT_TRUE(final->isEnabled());
  // Turning the result commands off disables Final; CloseTemplate turns it on again.
  w.DataHost()->SetResultCommandsOn(false);
  EXPECT_FALSE(final->isEnabled());
  w.CloseTemplate();
  EXPECT_TRUE(final->isEnabled());
}

TEST_F(MainWindowTest, DroppedFilesAndAWorkerWritesNothingAtExit) {
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  // Two files at once give the first message. A single file that is not .qvr gives the second.
  w.HandleDroppedFile({"/a/one.qvr", "/a/two.qvr"});
  w.HandleDroppedFile({"/a/notes.txt"});
  EXPECT_EQ(messages, (std::vector<std::string>{"You can drop only one QVR file at a time!",
                                                "Unsupported QVR file"}));

  // A window built from a worker command line: even after a recent is added, saving at exit writes
  // neither file.
  ExtractorEngine workerEngine(true);
  MainWindow worker(ParseCommandLine({"/t/a.qvr", "xc", "/t/a/job_0.txt", "0", "2"}), workerEngine,
                NullResultsServices());
  worker.AddToRecents("/t/a.qvr");
  worker.SaveRecentsAtExit();
  EXPECT_FALSE(fs::exists(home_ / kRecentsFile));
  EXPECT_FALSE(fs::exists(home_ / kLastWorkFile));
}

// Stops at the first pixel whose red, green and blue differ. A black-and-white or grey page
// returns false after every pixel has been checked.
bool HasColour(const Bitmap& page) {
  for (int y = 0; y < page.Height(); ++y) {
    for (int x = 0; x < page.Width(); ++x) {
      const RgbColor c = page.Pixel(x, y);
      if (c.r != c.g || c.g != c.b) return true;
    }
  }
  return false;
}

TEST_F(MainWindowTest, SheetsAppearInTheListAsTheyAreReadAndCheckedCopiesAreSaved) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  // Two sheets with these IDs are drawn at 150 dpi as image001.gif and image002.gif in the
  // template's batch folder.
  const std::vector<std::string> ids = {"12345", "67890"};
  for (size_t i = 0; i < ids.size(); ++i) {
    SheetMarks marks;
    marks.Answers("ID", ids[i]).Answers("J1", "ABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan,
                      dir.path() / "exam" / ("image00" + std::to_string(i + 1) + ".gif"));
  }
  // No saved options, so the autosave toggle starts unchecked; its first trigger below turns it
  // on.
  fs::remove(home_ / kOptionsFileName);

  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  auto* list = w.findChild<QListWidget*>("katalog1");
  auto* extract = w.findChild<QToolButton*>("Extract_");
  auto* autosave = w.findChild<QAction*>("AutosaveChecked1");
  ASSERT_TRUE(list && extract && autosave);
  // Each row that arrives while the batch still runs.
  std::vector<std::string> live;
  // Rows are recorded only while the extract button reads "STOP Extract", that is only rows added
  // while the batch runs.
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&](auto&, int first, int) {
    if (extract->text() == "STOP Extract") {
      live.push_back(list->item(first)->text().toStdString());
    }
  });

  // The toggle is saved at once.
  autosave->trigger();
  EXPECT_TRUE(autosave->isChecked());
  // The toggle has written the options file before any batch is run.
  EXPECT_TRUE(fs::exists(home_ / kOptionsFileName));
  BatchOutcome out = w.ExtractBatch(tpl.string());
  ASSERT_EQ(out.Result, BatchOutcome::Done) << out.Message;
  EXPECT_EQ(out.Read, 2);
  // The second page was decoded while the first was read, and not decoded again.
  EXPECT_EQ(engine.PagesDecodedAhead, 1);
  ASSERT_EQ(live.size(), 2u);
  // rfind with position 0 is a starts-with test: the first row must begin with "12345-".
  EXPECT_EQ(live[0].rfind("12345-", 0), 0u) << live[0];
  // The second row is checked by its image name instead.
  EXPECT_NE(live[1].find("image002.gif"), std::string::npos) << live[1];
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(messages.empty());

  // The copies show the page as read, with what the readers wrote over it in colour.
  const Bitmap page = LoadPictureFile(dir.path() / "exam" / "image001.gif");
  const Bitmap copy = LoadPictureFile(dir.path() / "exam_checked" / "image001.gif");
  EXPECT_EQ(copy.Width(), page.Width());
  EXPECT_EQ(copy.Height(), page.Height());
  EXPECT_TRUE(HasColour(copy));
  EXPECT_TRUE(fs::exists(dir.path() / "exam_checked" / "image002.gif"));

  // Re-reading a sheet keeps its row and writes its copy again.
  fs::remove(dir.path() / "exam_checked" / "image002.gif");
  // ReExtractSelectedSheet works on the current row, here the second sheet.
  list->setCurrentRow(1);
  w.ReExtractSelectedSheet();
  ASSERT_EQ(list->count(), 2);
  EXPECT_NE(list->item(1)->text().toStdString().find("image002.gif"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "exam_checked" / "image002.gif"));

  // Off again: a new batch writes no copies.
  autosave->trigger();
  fs::remove_all(dir.path() / "exam_checked");
  w.ExtractBatch(tpl.string());
  EXPECT_FALSE(fs::exists(dir.path() / "exam_checked"));
}

TEST_F(MainWindowTest, ReviewJumpShowsTheRightSheetAndDeleteDropsIt) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  // The first sheet's line holds the review key of the second sheet's image.
  const std::vector<std::pair<std::string, std::string>> sheets = {
      {"11111", "0a0002.gif"}, {"12345", "a0002.gif"}, {"67890", "image003.gif"}};
  for (const auto& [id, image] : sheets) {
    SheetMarks marks;
    marks.Answers("ID", id).Answers("J1", "ABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan, dir.path() / "exam" / image);
  }
  fs::remove(home_ / kOptionsFileName);
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_TRUE(list);
  ASSERT_EQ(w.ExtractBatch(tpl.string()).Read, 3);
  // The batch walk drove the counter.
  EXPECT_EQ(w.Counter.ExtractTotal, "3");
  EXPECT_EQ(w.Counter.Rows.back().Name, "exam.qvr");
  w.OpenForReview(tpl.string());
  ASSERT_EQ(list->count(), 3);
  // Opening for review shows the first sheet.
  EXPECT_EQ(fs::path(w.CurrentImagePath).filename(), "0a0002.gif");

  list->setCurrentRow(2);
  // The jump starts from row 2 and must land on row 1, not on row 0 whose image name contains the
  // key; ReviewJumpBusy is clear once it returns.
  w.JumpToReviewKey("a0002");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(fs::path(w.CurrentImagePath).filename(), "a0002.gif");
  EXPECT_FALSE(w.ReviewJumpBusy);

  // A sheet whose image is gone says so, and the sheet shown before does not stand for it.
  fs::remove(dir.path() / "exam" / "image003.gif");
  // Choosing the row whose image is gone gives one message: the full path, two spaces and "Not
  // Found". The path and the page view are both cleared.
  list->setCurrentRow(2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (dir.path() / "exam" / "image003.gif").string() + "  Not Found");
  EXPECT_EQ(w.CurrentImagePath, "");
  EXPECT_TRUE(w.findChild<QLabel*>("Image1")->pixmap().isNull());

  list->setCurrentRow(1);
  std::string asked;
  // The question is recorded and answered yes.
  w.ConfirmSink = [&](const std::string& q) {
    asked = q;
    return true;
  };
  w.DeleteSelectedSheet();
  EXPECT_EQ(asked.rfind("Surely to Delete \"12345", 0), 0u) << asked;
  ASSERT_EQ(list->count(), 2);
  // Both catalogue files lose the deleted sheet's line, going from three lines to two.
  for (const char* file : {"katalog.txt", "Full_katalog.txt"}) {
    const auto lines = ReadLines(dir.path() / "exam" / file);
    ASSERT_TRUE(lines) << file;
    ASSERT_EQ(lines->size(), 2u) << file;
    for (const auto& line : *lines) EXPECT_EQ(line.find("12345"), std::string::npos) << file;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "exam" / "a0002.gif"));
  // The sheet's image and its unik .kat file are gone, while 0a0002.gif stays: the delete matched
  // the whole name.
  EXPECT_FALSE(fs::exists(dir.path() / "exam" / "unik" / "a0002.kat"));
  EXPECT_TRUE(fs::exists(dir.path() / "exam" / "0a0002.gif"));
}

TEST_F(MainWindowTest, ReviewWindowCountsItsListsAndJumpsByKey) {
  ReviewLists lists;
  ReviewWindow w(lists);
  std::vector<std::string> jumps;
  w.Jump = [&](const std::string& key) { jumps.push_back(key); };
  // With all lists empty the window stays hidden; one filled list is enough to show it.
  w.UpdateTabs();
  EXPECT_FALSE(w.isVisibleTo(nullptr));
  lists.BadIds = {"img001", "img002"};
  lists.MultipleAnswers = {"img003 *"};
  w.UpdateTabs();
  EXPECT_TRUE(w.isVisibleTo(nullptr));
  // Each tab caption carries its list's count, e.g. "Bad ID (2)" for two entries.
  EXPECT_EQ(w.Tabs->tabText(0).toStdString(), "Bad ID (2)");
  EXPECT_EQ(w.Tabs->tabText(3).toStdString(), "Multiple (1)");
  // Emitting itemClicked acts as a click. The " *" visited mark is left off the key, so "img003 *"
  // jumps as "img003".
  emit w.BadIdList->itemClicked(w.BadIdList->item(1));
  emit w.MultipleList->itemClicked(w.MultipleList->item(0));
  EXPECT_EQ(jumps, (std::vector<std::string>{"img002", "img003"}));
  // The Verify page leaves the lists alone; clearing it shows Out of Range.
  w.Tabs->setCurrentWidget(w.VerifyView);
  EXPECT_TRUE(w.IsVerifyActive());
  w.ClearVerify();
  EXPECT_FALSE(w.IsVerifyActive());
  EXPECT_EQ(w.Tabs->currentWidget(), w.OutOfRangeList);

  DoubleIdWindow d;
  // "007" is on two of the three lines, so one entry is listed, with the padding spaces after the
  // ID trimmed.
  d.FindDuplicates({"007  , a.gif, 0", "008  , b.gif, 0", "007  , c.gif, 0"}, 3);
  ASSERT_EQ(d.IdList->count(), 1);
  EXPECT_EQ(d.IdList->item(0)->text().toStdString(), "007");
  // One line has no duplicate, so the window stays hidden.
  d.CheckDuplicates({"007  , a.gif, 0"}, 3, false);
  EXPECT_FALSE(d.isVisibleTo(nullptr));
}

TEST_F(MainWindowTest, ShownPageCarriesTheMarks) {
  Bitmap page(40, 40, PixelFormat::pf1bit);
  EXPECT_EQ(ShownPage(page, {}, 12), page);  // nothing drawn: the page as it is
  PageMarkRecorder rec;
  // A red frame: at y=10 the pixels at x=5 and x=15 lie on it and are red, while x=10 inside it
  // stays white.
  rec.DrawFrame(5, 5, 16, 16, TraceColor{255, 0, 0});
  // A blue stroke 3 wide along y=30 from x=20 to x=35; its middle at x=27 is blue.
  rec.DrawStroke(20, 30, 35, 30, 3, TraceColor{0, 0, 255});
  const Bitmap shown = ShownPage(page, rec.Marks, 12);
  // With marks the 1-bit page comes back as 24-bit, so it can hold colour.
  ASSERT_EQ(shown.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(shown.Pixel(5, 10), (RgbColor{255, 0, 0}));
  EXPECT_EQ(shown.Pixel(15, 10), (RgbColor{255, 0, 0}));
  EXPECT_EQ(shown.Pixel(10, 10), kWhite);
  EXPECT_EQ(shown.Pixel(27, 30), (RgbColor{0, 0, 255}));
  // A new page forgets the marks of the last one.
  rec.RestorePagePicture();
  EXPECT_TRUE(rec.Marks.empty());
}

// The results side as far as the sheet list calls it, recording what it is told.
struct RecordingResults : ResultsServices {
  // Each override that reports something appends a line here; tests read calls.back() for the last
  // thing the window said.
  std::vector<std::string> calls;
  ResultGridData fullCatalogue;
  // What QueueEmptyAnswerImages returns; a test fills it to feed the Empty list.
  std::vector<std::string> empty;
  void SetLimitCaption(const std::string& caption) override { calls.push_back(caption); }
  void SetKcodeVerificationEnabled(bool on) override {
    calls.push_back(on ? "kcode on" : "kcode off");
  }
  void SetMultiPageListEnabled(bool on) override {
    calls.push_back(on ? "multipage on" : "multipage off");
  }
  void ShowFullCatalogue(const ResultGridData& grid) override { fullCatalogue = grid; }
  // The commands are stored so a test can call back into the window, as VerifyFullCatalogue does
  // below.
  void SetMainWindowCommands(MainWindowCommands c) override { commands = std::move(c); }
  MainWindowCommands commands;
  // Always 25, which is the value the Maximum Answer dialog starts from.
  int ReadItemLimit(const std::string&) override { return 25; }
  std::vector<std::string> QueueEmptyAnswerImages() override { return empty; }
  void OpenProcessedData(const std::string& path, bool, bool) override {
    calls.push_back("open " + fs::path(path).filename().string());
  }
  void SetSecondaryIdColumnWidth(int pixels) override {
    calls.push_back("secondary " + std::to_string(pixels));
  }
};

// A reviewed batch without reading: the sample template, a catalogue of two sheets with
// their pages, a colour copy and a checked copy of the first.
struct ReviewFixture {
  TempDir dir;
  fs::path tpl, folder;
  // Builds the batch by hand: two 1-bit pages, a 24-bit JPEG copy of the first in sourceedit, a
  // checked copy of the first, and both catalogue files with one line for each sheet.
  ReviewFixture() {
    tpl = dir.path() / "exam.qvr";
    folder = dir.path() / "exam";
    fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
    fs::create_directories(folder / "sourceedit");
    fs::create_directories(folder / "unik");
    fs::create_directories(dir.path() / "exam_checked");
    for (const char* img : {"image001.gif", "image002.gif"})
      SavePictureFile(Bitmap(60, 40, PixelFormat::pf1bit), folder / img);
    SavePictureFile(Bitmap(60, 40, PixelFormat::pf24bit), folder / "sourceedit" / "image001.jpg");
    SavePictureFile(Bitmap(60, 40, PixelFormat::pf1bit), dir.path() / "exam_checked" / "image001.gif");
    WriteLinesAtomic(folder / "katalog.txt",
                     {"001-AAA , image001.gif, 0", "002-BBB , image002.gif, 0"});
    WriteLinesAtomic(folder / "Full_katalog.txt",
                     {"\"001\",\"image001.gif\"", "\"002\",\"image002.gif\""});
  }
};

TEST_F(MainWindowTest, OpenScannedImageOpensTemplatesOnlyAndFollowsTheTemplate) {
  ReviewFixture f;
  RecordingResults results;
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, results);
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  std::string chosen = (f.dir.path() / "notes.txt").string();
  w.OpenFileSink = [&](const std::string& title) {
    EXPECT_EQ(title, "Open Scanned Image");
    return chosen;
  };
  // A .txt file is refused with a message and leaves the list empty.
  w.ChooseScannedImage();
  EXPECT_EQ(messages, (std::vector<std::string>{"Unsupported QVR file"}));
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->count(), 0);

  // The template opens its catalogue: two rows, the first selected, and its page shown from the
  // batch folder.
  chosen = f.tpl.string();
  w.ChooseScannedImage();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(fs::path(w.CurrentImagePath), f.folder / "image001.gif");
  EXPECT_EQ(w.Review->Tabs->tabText(w.Review->Tabs->indexOf(w.Review->KcodePage)),
            "KCode");
  // Opening wrote the template's own column names: no KCODE column.
  EXPECT_NE(std::find(results.calls.begin(), results.calls.end(), "kcode off"), results.calls.end());
  // With a header holding KCODE, CheckAnswerCodes turns KCode verification on.
  WriteLinesAtomic(f.folder / "header_Full_katalog.txt", {"ID", "KCODE"});
  w.CheckAnswerCodes();
  EXPECT_EQ(results.calls.back(), "kcode on");
  EXPECT_NE(std::find(results.calls.begin(), results.calls.end(), "multipage off"),
            results.calls.end());
  // The Verify page holds the compile off for as long as it is the active page.
  w.Review->Tabs->setCurrentWidget(w.Review->VerifyView);
  EXPECT_TRUE(w.State().Catalogue.VerifyActive);
  w.Review->ClearVerify();
  EXPECT_FALSE(w.State().Catalogue.VerifyActive);

  // Maximum Answer: the .lim file, and the limit button's caption through the results side.
  w.InputSink = [](const std::string& caption, const std::string& prompt, std::string& value) {
    EXPECT_EQ(caption, "Maximum Answer");
    EXPECT_EQ(prompt, "value");
    EXPECT_EQ(value, "25");
    value = "40";
    return true;
  };
  w.EditItemLimit();
  // The limit goes to exam.lim beside the template, and the caption "Limit=40" goes to the results
  // side.
  EXPECT_EQ(ReadFileBytes(f.dir.path() / "exam.lim").value_or(""), "[limit]\r\nrow=40\r\n");
  EXPECT_EQ(results.calls.back(), "Limit=40");

  // The full-catalogue grid goes to the results side's window (its verification speed dial
  // asks the main window for it).
  results.commands.VerifyFullCatalogue();
  // Three rows: the header and one for each sheet. Row 2 is the second sheet's number, then its
  // two Full_katalog.txt fields in order, then an empty cell.
  ASSERT_EQ(results.fullCatalogue.RowCount(), 3);
  EXPECT_EQ(results.fullCatalogue.cells[0],
            (std::vector<std::string>{"U.", "ID", "KCODE", "image name"}));
  EXPECT_EQ(results.fullCatalogue.cells[2], (std::vector<std::string>{"2", "002", "image002.gif", ""}));

  // The "Data Process" tab opens the template's data; back on the first tab the sheet on
  // show stays selected.
  auto* pages = w.findChild<QTabWidget*>("pc1");
  ASSERT_TRUE(pages);
  // Row 1 is selected first, so keeping the selection after the tab switch can be seen.
  list->setCurrentRow(1);
  pages->setCurrentIndex(1);
  EXPECT_EQ(results.calls.back(), "open exam.qvr");
  pages->setCurrentIndex(0);
  EXPECT_EQ(list->currentRow(), 1);
  // "Secondary ID" off narrows the Secondary_ID column to nothing.
  auto* secondary = w.findChild<QAction*>("SecondaryID1");
  ASSERT_TRUE(secondary);
  // Enabled by hand because a disabled QAction ignores trigger().
  secondary->setEnabled(true);
  secondary->trigger();
  EXPECT_EQ(results.calls.back(), "secondary 0");

  // The compile rebuilds the Empty list through the Data window and marks the entry
  // visited last, whatever its case.
  results.empty = {"image001", "image002"};
  w.Review->LastReviewList = "ea";
  w.Review->LastEmptyKey = "IMAGE002";
  w.CompileHooks().EmptyAnswer();
  ASSERT_EQ(w.Review->EmptyList->count(), 2);
  EXPECT_EQ(w.Review->EmptyList->item(1)->text().toStdString(), "image002 *");
  EXPECT_EQ(w.Review->Tabs->tabText(4).toStdString(), "Empty (2)");
  EXPECT_TRUE(w.ReviewPanel->isVisibleTo(&w));

  // "Duplicate QVR" waits for the scoring's answer-key list and goes again at Close.
  auto* duplicate = w.findChild<QAction*>("Duplicate1");
  ASSERT_TRUE(duplicate);
  // Duplicate is off until EnableDuplicate and goes off again at CloseTemplate.
  EXPECT_FALSE(duplicate->isEnabled());
  w.DataHost()->EnableDuplicate();
  EXPECT_TRUE(duplicate->isEnabled());
  w.CloseTemplate();
  EXPECT_FALSE(duplicate->isEnabled());

  // A template without a catalogue shows an empty list, never the last one's sheets.
  const fs::path other = f.dir.path() / "other.qvr";
  fs::copy_file(f.tpl, other);
  // other.qvr has no batch folder, so both the list and the held full catalogue come out empty.
  w.OpenScannedImage(other.string());
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(w.State().Catalogue.FullLines.empty());
}

TEST_F(MainWindowTest, EditModesChooseThePictureAndDriveTheOverlays) {
  ReviewFixture f;
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> log;
  // Each of the four overlays logs its index with what it was told, so both the order of calls and
  // which overlay got them can be checked.
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    w.Overlays[i].PointAt = [&log, n](const fs::path& p) {
      log.push_back(n + " " + p.parent_path().filename().string() + "/" + p.filename().string());
    };
    w.Overlays[i].BuildOverlays = [&log, n] { log.push_back(n + " build"); };
    w.Overlays[i].ClearOverlays = [&log, n] { log.push_back(n + " clear"); };
  }
  // Opening shows the first page before any edit mode is on.
  w.OpenForReview(f.tpl.string());
  EXPECT_EQ(fs::path(w.CurrentImagePath), f.folder / "image001.gif");
  log.clear();
  auto* editableId = w.findChild<QAction*>("EditableID");
  auto* textEditing = w.findChild<QAction*>("TextEditing1");
  auto* checked = w.findChild<QToolButton*>("ShowChecked1");
  ASSERT_TRUE(editableId && textEditing && checked);
  EXPECT_TRUE(editableId->isEnabled());
  // The sample has no text-entry field.
  EXPECT_FALSE(textEditing->isEnabled());
  // EditableID switches the picture to the sourceedit JPEG and points overlays 0 and 3 at the .ted
  // file and 1 and 2 at the .tid file in unik; then overlay 1 builds and the others clear.
  editableId->trigger();
  EXPECT_EQ(fs::path(w.CurrentImagePath), f.folder / "sourceedit" / "image001.jpg");
  EXPECT_EQ(log, (std::vector<std::string>{"0 unik/image001.ted", "1 unik/image001.tid",
                                           "2 unik/image001.tid", "3 unik/image001.ted",
                                           "0 clear", "1 build", "2 clear", "3 clear"}));
  // "Checked" shows the checked copy and leaves the overlays alone.
  log.clear();
  // "Checked" shows the exam_checked copy and leaves the overlay log empty.
  checked->setChecked(true);
  EXPECT_EQ(fs::path(w.CurrentImagePath), f.dir.path() / "exam_checked" / "image001.gif");
  EXPECT_TRUE(log.empty());
  checked->setChecked(false);
  log.clear();
  // Resetting unchecks EditableID and clears all four overlays in order.
  w.ResetEditModes();
  EXPECT_FALSE(editableId->isChecked());
  EXPECT_EQ(log, (std::vector<std::string>{"0 clear", "1 clear", "2 clear", "3 clear"}));

  // "hapus" is for the developer only; it deletes every sheet of the list.
  EXPECT_FALSE(w.findChild<QAction*>("hapus1")->isVisible());
  std::string asked;
  w.ConfirmSink = [&](const std::string& q) {
    asked = q;
    return true;
  };
  // The question gives the count: "2 items ?". Both catalogue files remain but are empty, since
  // value_or("?") would show a missing file.
  w.DeleteAllSheets();
  EXPECT_EQ(asked, "Surely to Delete \"2 items ?\"");
  EXPECT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 0);
  EXPECT_EQ(ReadFileBytes(f.folder / "katalog.txt").value_or("?"), "");
  EXPECT_EQ(ReadFileBytes(f.folder / "Full_katalog.txt").value_or("?"), "");
  EXPECT_FALSE(fs::exists(f.folder / "image002.gif"));
}

TEST_F(MainWindowTest, NewUserExtractsTheSampleAndClicksABadIdEntry) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "exam.qvr", tpl);
  fs::create_directories(dir.path() / "exam");
  // The three shipped sample pages, plus one drawn page with a blank ID digit, make four sheets.
  for (const char* img : {"image001.gif", "image002.gif", "image003.gif"})
    fs::copy_file(samples / "exam" / img, dir.path() / "exam" / img);
  // One more sheet whose ID has a digit left blank.
  SheetMarks marks;
  marks.Answers("ID", "12 45").Answers("J1", "ABCDE");
  ScanEffects scan;
  scan.Dpi = 150;
  DrawTestSheetFile(tpl, marks, scan, dir.path() / "exam" / "image004.gif");
  fs::remove(home_ / kOptionsFileName);

  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_EQ(w.ExtractBatch(tpl.string()).Read, 4);
  w.OpenForReview(tpl.string());
  ASSERT_EQ(list->count(), 4);
  // Only the drawn sheet lands in Bad ID, and the review panel is shown for it.
  ASSERT_EQ(w.Review->BadIdList->count(), 1);
  EXPECT_EQ(w.Review->Tabs->tabText(0).toStdString(), "Bad ID (1)");
  EXPECT_TRUE(w.ReviewPanel->isVisibleTo(&w));

  // Row 1 is selected first, so the click has to move the selection to the sheet in question.
  list->setCurrentRow(1);
  emit w.Review->BadIdList->itemClicked(w.Review->BadIdList->item(0));
  EXPECT_EQ(fs::path(w.CurrentImagePath).filename(), "image004.gif");
  ASSERT_TRUE(list->currentItem());
  EXPECT_NE(list->currentItem()->text().toStdString().find("image004.gif"), std::string::npos);

  w.ConfirmSink = [](const std::string&) { return true; };
  // The current sheet, image004, is deleted, leaving three lines in each catalogue file, none of
  // them naming it.
  w.DeleteSelectedSheet();
  for (const char* file : {"katalog.txt", "Full_katalog.txt"}) {
    const auto lines = ReadLines(dir.path() / "exam" / file);
    ASSERT_TRUE(lines) << file;
    EXPECT_EQ(lines->size(), 3u) << file;
    for (const auto& line : *lines) EXPECT_EQ(line.find("image004"), std::string::npos) << file;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, ReviewListsMarkVisitedEntriesSaveLoadAndVerify) {
  ReviewLists lists;
  ReviewWindow w(lists);
  std::vector<std::string> jumps;
  w.Jump = [&](const std::string& key) { jumps.push_back(key); };
  lists.MultipleAnswers = {"k1", "k2"};
  w.UpdateTabs();
  // A click remembers the list it came from as "ma".
  emit w.MultipleList->itemClicked(w.MultipleList->item(1));
  EXPECT_EQ(w.LastReviewList, "ma");
  // The Data window rebuilds the list in another case: the visited entry is marked again.
  lists.MultipleAnswers = {"k1", "K2"};
  // The visited key is matched without regard to case: "K2" is marked while "k1" is left alone.
  w.MarkVisited();
  EXPECT_EQ(w.MultipleList->item(1)->text().toStdString(), "K2 *");
  EXPECT_EQ(w.MultipleList->item(0)->text().toStdString(), "k1");
  // The jump passes the key in the list's current case, "K2".
  emit w.MultipleList->itemClicked(w.MultipleList->item(1));
  EXPECT_EQ(jumps, (std::vector<std::string>{"k2", "K2"}));

  TempDir dir;
  const std::string tpl = (dir.path() / "t.qvr").string();
  fs::create_directories(dir.path() / "t");
  lists.BadIds = {"image001"};
  // The lists are saved in the template's folder "t"; range.txt is written empty because
  // OutOfRange is empty.
  ASSERT_TRUE(w.SaveLists(tpl));
  EXPECT_EQ(ReadFileBytes(dir.path() / "t" / "range.txt").value_or("?"), "");
  lists.BadIds.clear();
  lists.OutOfRange = {"stale"};
  // Loading replaces every list with what was saved, so the stale OutOfRange entry goes, and the
  // visited marks are cleared.
  w.LoadLists(tpl);
  EXPECT_EQ(lists.BadIds, (std::vector<std::string>{"image001"}));
  EXPECT_TRUE(lists.OutOfRange.empty());
  EXPECT_TRUE(w.VisitedMultiple.empty());
  EXPECT_EQ(w.Tabs->tabText(0).toStdString(), "Bad ID (1)");

  // The Verify list: a click jumps by the row's key; a new reading of that sheet updates
  // the row, also after a jump that failed.
  w.VerifyView->SetEntries({"12", "34"}, {"image001", "image002"});
  // This Jump records the key and then throws. The click still sets VerifyKey, and the exception
  // does not reach the test.
  w.Jump = [&](const std::string& key) {
    jumps.push_back(key);
    throw std::runtime_error("search failed");
  };
  emit w.VerifyValues->itemClicked(w.VerifyValues->item(1));
  EXPECT_EQ(w.VerifyView->VerifyKey, "image002");
  EXPECT_EQ(jumps.back(), "image002");
  // A reading is taken only for the sheet whose base name is the VerifyKey: image002.gif becomes
  // row 1's value "99", and image001.gif is refused.
  EXPECT_FALSE(w.VerifyView->TakeValue("/b/exam/image001.gif", "1"));
  EXPECT_TRUE(w.VerifyView->TakeValue("/b/exam/image002.gif", "99"));
  EXPECT_EQ(w.VerifyValues->item(1)->text().toStdString(), "99");

  // A verification fills the list and holds the compile off while its tab is active.
  w.ShowVerify("ID", {"12345", "67890", "11111"}, {"image001", "image002", "image003"});
  EXPECT_EQ(w.Tabs->tabText(w.Tabs->indexOf(w.VerifyView)).toStdString(), "Verify ID (3)");
  EXPECT_TRUE(w.IsVerifyActive());
  EXPECT_EQ(w.VerifyValues->count(), 3);
  w.ClearVerify();
  EXPECT_EQ(w.Tabs->tabText(w.Tabs->indexOf(w.VerifyView)).toStdString(), "Verify");
  EXPECT_EQ(w.VerifyValues->count(), 0);

  // The "x" buttons close their window.
  int closed = 0;
  // Closed runs once per click of the "x" button, which also hides the window.
  w.Closed = [&] { ++closed; };
  w.show();
  ASSERT_TRUE(w.findChild<QToolButton*>("x"));
  w.findChild<QToolButton*>("x")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(closed, 1);
  DoubleIdWindow d;
  // Two "007" lines make the duplicate window show itself, and its own "x" hides it.
  d.FindDuplicates({"007 , a.gif, 0", "007 , b.gif, 0"}, 3);
  EXPECT_TRUE(d.isVisibleTo(nullptr));
  d.findChild<QToolButton*>("x")->click();
  EXPECT_FALSE(d.isVisibleTo(nullptr));
}

TEST_F(MainWindowTest, MovePageItemsFollowThePagesOfTheSet) {
  TempDir dir;
  const fs::path set = dir.path() / "set_multiple";
  // A set folder holding a "multiple" folder and three numbered copies of the sample makes a
  // multi-page set.
  fs::create_directories(set / "multiple");
  for (const char* name : {"exam[1].qvr", "exam[2].qvr", "exam[3].qvr"})
    fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", set / name);
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  // Finds the first action with this caption, or nullptr when there is none.
  auto item = [&](const char* caption) -> QAction* {
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == caption) return a;
    return nullptr;
  };
  ASSERT_TRUE(item("Page 3") && item("Page 4"));
  w.OpenScannedImage((set / "exam[1].qvr").string());
  EXPECT_TRUE(w.State().MultiPageMode);
  // With three pages in the set, "Page 3" is offered and "Page 4" is not.
  EXPECT_TRUE(item("Page 3")->isVisible());
  EXPECT_FALSE(item("Page 4")->isVisible());
  EXPECT_TRUE(item("Move This Page To  ")->isVisible());
  // A single template takes the items away.
  const fs::path single = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", single);
  // Opening a single template leaves multi-page mode and hides the move item.
  w.OpenScannedImage(single.string());
  EXPECT_FALSE(w.State().MultiPageMode);
  EXPECT_FALSE(item("Move This Page To  ")->isVisible());
}

}  // namespace
}  // namespace qvr
