// An input that is there but cannot be read changes no result: the key sheet of a scored
// batch (and one that is missing is said), its typed answer key, the options files of the template's folder and of the program
// folder, the weight file of a questionnaire and the handwriting rule list, met as a user
// meets them, headless ("qvrX exam.qvr xc") and through Extract (and, for the rule list,
// Extract Parallel; for the typed key, Open Data File) in the window. Each is named with why it cannot be read; the score list, the key list and the
// catalogues made before stay as they were. A score list that cannot be written in a
// read-only template folder is said to hold the scores of the run before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/startup_files.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/results_side.h"
#include "results/services/results_services.h"
#include "testsupport/extractor_window.h"
#include "testsupport/odd_paths.h"
#include "testsupport/read_only_folder.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sample_batch.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using testsupport::Joined;

using testsupport::Occurrences;

// A file the test puts where others look for it (the program folder's options), gone again
// when the test ends however it ends.
struct RemovedAtEnd {
  fs::path file;
  ~RemovedAtEnd() {
    std::error_code ec;
    fs::remove_all(file, ec);
  }
};

std::string Bytes(const fs::path& file) { return ReadFileBytes(file).value_or("(none)"); }

// Replaces the first `from` of the template by `to`.
void EditTemplate(const fs::path& tpl, const std::string& from, const std::string& to) {
  auto text = ReadFileBytes(tpl);
  ASSERT_TRUE(text);
  const size_t at = text->find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text->replace(at, from.size(), to);
  ASSERT_TRUE(WriteFileAtomic(tpl, *text));
}

// A sheet drawn into the batch folder of the template.
void DrawSheet(const fs::path& tpl, const SheetMarks& marks, const std::string& image, unsigned seed) {
  ScanEffects scan;
  scan.Dpi = 150;
  scan.Seed = seed;
  DrawTestSheetFile(tpl, marks, scan, tpl.parent_path() / tpl.stem() / image);
}

testing::QvrXRun ExtractHeadless(const fs::path& tpl, const fs::path& pipe = {}) {
  testing::QvrXRun run;
  EXPECT_TRUE(testing::ReturnsWithoutWaiting(
      [&] { run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, tpl.parent_path() / "home"); },
      pipe));
  return run;
}

// A file of the run that may not be read (mode 0), the run started once more: what it said,
// or nothing where that cannot be shown (the superuser reads every file). The file is made
// readable again.
std::optional<testing::QvrXRun> ExtractWithoutReadPermission(const fs::path& tpl, const fs::path& file) {
  std::optional<testing::QvrXRun> run;
  ::chmod(file.c_str(), 0);
  if (::geteuid() != 0) run = ExtractHeadless(tpl);
  ::chmod(file.c_str(), 0600);
  return run;
}

// "qvrX exam.qvr xc" with file there but unreadable in each way of cases, then holding bytes
// that may not be read (where that can be shown): check is given each run and what the
// message of the file says of it. The file holds bytes afterwards.
void ExtractWithEachUnreadable(const fs::path& tpl, const fs::path& file, FileKind kind, const std::string& bytes,
                               const std::vector<testing::OddPathCase>& cases,
                               const std::function<void(const testing::QvrXRun&, const std::string&)>& check) {
  for (const testing::OddPathCase& odd : cases) {
    SCOPED_TRACE(file.filename().string() + " is " + odd.What);
    ASSERT_TRUE(testing::MakeOddPath(file, odd.Kind, kind));
    check(ExtractHeadless(tpl, file), odd.Why);
  }
  fs::remove_all(file);
  ASSERT_TRUE(WriteFileAtomic(file, bytes));
  SCOPED_TRACE(file.filename().string() + " may not be read");
  if (const auto run = ExtractWithoutReadPermission(tpl, file)) check(*run, "Permission denied.");
}

const std::vector<testing::OddPathCase> kEveryOddPath(std::begin(testing::kOddPaths), std::end(testing::kOddPaths));

// The line of text that names file as one that cannot be read, which it does once; empty (the
// failure said) when it does not.
std::string LineNamingOnce(const std::string& text, const fs::path& file) {
  const std::string named = "Cannot read \"" + file.string() + "\": ";
  EXPECT_EQ(Occurrences(text, named), 1u) << text;
  const size_t at = text.find(named);
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

// The main window as main() puts it together, with the Data window that scores what the
// batch read; its message boxes recorded. The program folder holds no options file, or what
// beforeStart puts there before the window starts.
struct Window {
  // args: the command line it is started with ("exam.qvr" opens the template).
  explicit Window(const fs::path& tpl, const std::vector<std::string>& args = {},
                  const std::function<void()>& beforeStart = {}) {
    testsupport::StartTestApp("unread_inputs_test");
    fs::remove(ExeFolder() / kOptionsFileName);
    if (beforeStart) beforeStart();
    w = std::make_unique<MainWindow>(ParseCommandLine(args), engine, results);
    results.SetHost(w->DataHost());
    w->DataWindowFactory = [this](QWidget* parent) -> QWidget* { return results.EnsureDataWindow(parent); };
    w->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w->show();
    QCoreApplication::processEvents();
    w->AddToRecents(tpl.string());
    w->findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  }
  ~Window() {
    w.reset();
    results.SetHost(nullptr);
  }
  // Extract, as the Extract menu's item gives it.
  void Extract() {
    QAction* extract = w->findChild<QAction*>("Extract2");
    ASSERT_NE(extract, nullptr);
    extract->trigger();
  }
  // A click on the main window's page tab: 1 is "Data Process", where the Data window scores.
  void ClickTab(int index) {
    QTabBar* bar = w->findChild<QTabWidget*>("pc1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // The Data window's "Scoring" box clicked, which scores the project again.
  void ClickScoring() {
    auto* box = w->findChild<QCheckBox*>("Scored");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  }
  // The text of the status bar's first panel, where the sheet on show is named.
  std::string Status() const {
    const auto panels = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return panels.isEmpty() ? std::string() : panels.front()->text().toStdString();
  }
  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> w;
  std::vector<std::string> messages;
};

// ---------------------------------------------------------------------------------------
// The answer key's sheet

// The sample template with the key ID 00000, the key sheet image000.gif and three
// candidates' sheets (image001.gif ...), each of which has 6 of the key's 20 answers right.
class KeySheet : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartTestApp("unread_inputs_test");
    tpl = testsupport::DrawSampleBatch(dir.path(), 3);
    EditTemplate(tpl, "IDkey=00000000", "IDkey=00000");
    DrawSheet(tpl, SheetMarks().Answers("ID", "00000").Answers("J1", "ABCDEEDCBAABCDEEDCBA"), "image000.gif", 9);
    key = dir.path() / "exam" / "image000.gif";
    has = dir.path() / "exam.has";
    keys = dir.path() / "exam" / "keys.txt";
    picture = Bytes(key);
  }
  // The key sheet is read and scored: every candidate has 30.00, keys.txt names the sheet.
  void ExpectScored() {
    const auto lines = ReadLines(has).value_or(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), 3u) << Bytes(has);
    for (const std::string& line : lines) EXPECT_NE(line.find(";30.00;"), std::string::npos) << line;
    EXPECT_EQ(ReadLines(keys).value_or(std::vector<std::string>{}), std::vector<std::string>{"image000.gif"});
  }
  // The key sheet cut short, as a copy broken off half way leaves it ("head -c 3000").
  void CutKeySheet() { ASSERT_TRUE(WriteFileAtomic(key, picture.substr(0, 3000))); }

  TempDir dir;
  fs::path tpl, key, has, keys;
  std::string picture;
};

constexpr const char* kKeySheetNotRead =
    "The answer key could not be read: the key sheet image000.gif could not be read. The scores were not made: "
    "the score list and keys.txt were not written.";

// "qvrX exam.qvr xc" on a batch scored before, its key sheet now unreadable in each way: the
// sheet is named, the run says that the key could not be read and no scores were made, and
// the score list and keys.txt are as they were (they used to be rewritten with 0.00 for
// every candidate and emptied). A fresh batch gets no score list of zeros.
TEST_F(KeySheet, HeadlessMakesNoScoresWithoutTheKey) {
  ASSERT_EQ(ExtractHeadless(tpl).ExitCode, 0);
  ExpectScored();
  const std::string scores = Bytes(has), keyList = Bytes(keys);

  struct Case {
    std::string what;
    std::function<void()> make;
  };
  std::vector<Case> cases = {{"cut short", [&] { CutKeySheet(); }}};
  for (const testing::OddPathCase& odd : testing::kOddPaths)
    cases.push_back({odd.What, [&] { ASSERT_TRUE(testing::MakeOddPath(key, odd.Kind, FileKind::Image)); }});
  for (const Case& c : cases) {
    SCOPED_TRACE("the key sheet is " + c.what);
    c.make();
    const testing::QvrXRun run = ExtractHeadless(tpl, key);
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    // The sheet is named once, with why.
    EXPECT_EQ(Occurrences(run.StdErr, key.string()), 1u) << run.StdErr;
    EXPECT_EQ(Occurrences(run.StdErr, kKeySheetNotRead), 1u) << run.StdErr;
    EXPECT_EQ(Bytes(has), scores);
    EXPECT_EQ(Bytes(keys), keyList);
  }

  // A batch read for the first time: no key was read, and the sheet that could not be read
  // may have been it.
  fs::remove(has);
  fs::remove(keys);
  CutKeySheet();
  const testing::QvrXRun fresh = ExtractHeadless(tpl);
  EXPECT_EQ(fresh.ExitCode, 1) << fresh.StdErr;
  EXPECT_NE(fresh.StdErr.find("The answer key could not be read: no key was read, and these sheets could not be "
                              "read (the key sheet may be among them): image000.gif. The scores were not made"),
            std::string::npos)
      << fresh.StdErr;
  EXPECT_FALSE(fs::exists(has));
  EXPECT_FALSE(fs::exists(keys));

  // The key sheet whole again, the batch is scored as before.
  ASSERT_TRUE(WriteFileAtomic(key, picture));
  const testing::QvrXRun again = ExtractHeadless(tpl);
  EXPECT_EQ(again.ExitCode, 0) << again.StdErr;
  ExpectScored();
}

// Extract in the window, the key sheet cut short: one box names the sheet that could not be
// read, with why, and says that the key could not be read and no scores were made (there
// used to be three: the key, the sheets not read, and the key sheet's picture as the batch
// opened for review). The Data window's scoring as its tab is clicked, and a re-score from
// its Scoring box, say nothing more; the Data window shows no score, and the files made
// before stay as they were. Started again on the template, the window says it once more,
// once: the first sheet on show (the key sheet) tells its picture in the status bar, and
// the Data window's scoring tells the key.
// "qvrX exam.qvr xc" with the key sheet cut short says each cause once, in the program's words:
// the picture that ends early, what that does to the scores, and how many images could not be
// read, in the number it takes. It named the picture three times ("cannot read <key>: The
// picture <key> cannot be read: GIF error: Failed to read from given file.", then again under
// "1 images could not be read:"). With a candidate's sheet cut short too, two are counted.
TEST_F(KeySheet, HeadlessSaysEachCauseOnce) {
  ASSERT_EQ(ExtractHeadless(tpl).ExitCode, 0);
  // What the run says besides its progress lines ("[n/total] name").
  auto said = [](const std::string& err) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(err))
      if (!line.empty() && line[0] != '[') lines.push_back(line);
    return lines;
  };
  auto endsEarly = [](const fs::path& picture) {
    return "The picture " + picture.string() + " cannot be read: the GIF data ends before the picture does.";
  };
  CutKeySheet();
  const testing::QvrXRun run = ExtractHeadless(tpl);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(said(run.StdErr), (std::vector<std::string>{endsEarly(key), kKeySheetNotRead, "1 image could not be read"}))
      << run.StdErr;

  const fs::path candidate = dir.path() / "exam" / "image001.gif";
  ASSERT_TRUE(WriteFileAtomic(candidate, Bytes(candidate).substr(0, 3000)));
  const testing::QvrXRun two = ExtractHeadless(tpl);
  EXPECT_EQ(two.ExitCode, 2);
  EXPECT_EQ(said(two.StdErr), (std::vector<std::string>{endsEarly(key), endsEarly(candidate), kKeySheetNotRead,
                                                         "2 images could not be read"}))
      << two.StdErr;
}

TEST_F(KeySheet, ExtractInTheWindowMakesNoScoresWithoutTheKey) {
  const std::string picture = "The picture " + key.string() + " cannot be read: ";
  {
    Window window(tpl);
    window.Extract();
    ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
    ExpectScored();
    const std::string scores = Bytes(has), keyList = Bytes(keys);
    EXPECT_EQ(window.results.State().ScoreGrid.Cell(2, 2), "30.00");

    CutKeySheet();
    window.Extract();
    ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    const std::string& told = window.messages[0];
    EXPECT_EQ(told.rfind("1 image could not be read:\n" + picture, 0), 0u) << told;
    EXPECT_EQ(Occurrences(told, picture), 1u) << told;
    EXPECT_EQ(Occurrences(told, std::string("\n") + kKeySheetNotRead), 1u) << told;
    EXPECT_NE(window.Status().find(picture), std::string::npos) << window.Status();

    window.ClickTab(1);
    const DataWindowState& data = window.results.State();
    const bool scoring = data.Scoring;
    window.ClickScoring();
    EXPECT_NE(data.Scoring, scoring);
    window.ClickScoring();
    EXPECT_EQ(data.Scoring, scoring);
    EXPECT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    for (int r = data.ScoreGrid.FixedRows(); r < data.ScoreGrid.RowCount(); ++r)
      EXPECT_EQ(data.ScoreGrid.Cell(2, r), "") << "row " << r;
    EXPECT_EQ(Bytes(has), scores);
    EXPECT_EQ(Bytes(keys), keyList);
  }

  Window again(tpl, {tpl.string()});
  EXPECT_TRUE(again.messages.empty()) << Joined(again.messages);
  EXPECT_NE(again.Status().find(picture), std::string::npos) << again.Status();
  again.ClickTab(1);
  ASSERT_EQ(again.messages.size(), 1u) << Joined(again.messages);
  EXPECT_EQ(again.messages[0], kKeySheetNotRead);
}

// A batch whose key sheet is missing, or is an empty file (skipped as a scan still being
// written), and that has no typed key: "qvrX exam.qvr xc" still gives every candidate the
// score that the formula gives without a key (0.00) and ends with 0, as a missing key is no
// error, but now says once on standard error that no answer key was found (it said nothing of
// the key). Extract in the window says it in the Data window's status line, without a box,
// and a box says it too once "Message No Key" is ticked in the Options window (the box never
// came, ticked or not).
TEST_F(KeySheet, NoKeyFoundIsSaidWhereTheUserLooks) {
  const std::string noKey = "No answer key was found for exam.qvr: no key sheet (ID \"00000\") was read, and there "
                            "is no typed key " + (dir.path() / "exam" / "Answer.txt").string() +
                            "; every sheet was scored without a key.";
  auto expectZeros = [&] {
    const auto lines = ReadLines(has).value_or(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), 3u) << Bytes(has);
    for (const std::string& line : lines) EXPECT_NE(line.find(";0.00;"), std::string::npos) << line;
  };
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "the key sheet is an empty file" : "there is no key sheet");
    fs::remove(key);
    if (empty) {
      ASSERT_TRUE(WriteFileAtomic(key, ""));
    }
    const testing::QvrXRun run = ExtractHeadless(tpl);
    EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
    EXPECT_EQ(Occurrences(run.StdErr, noKey), 1u) << run.StdErr;
    EXPECT_EQ(Occurrences(run.StdErr, "1 empty image file was skipped"), empty ? 1u : 0u) << run.StdErr;
    expectZeros();
  }

  fs::remove(key);
  Window window(tpl);
  window.Extract();
  EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
  expectZeros();
  window.ClickTab(1);
  const QLabel* status = window.results.EnsureDataWindow()->StatusLine;
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text().toStdString(), noKey);

  QAction* processor = nullptr;
  for (QAction* a : window.w->findChildren<QAction*>())
    if (a->text() == "Processor") processor = a;
  ASSERT_NE(processor, nullptr);
  processor->trigger();
  auto* noKeyBox = window.w->findChild<QCheckBox*>("MessageNoKey1");
  ASSERT_NE(noKeyBox, nullptr);
  ASSERT_FALSE(noKeyBox->isChecked());
  noKeyBox->click();
  window.Extract();
  ASSERT_FALSE(window.messages.empty());
  EXPECT_EQ(window.messages[0], "Page Key for code 00000  Not Found");
  EXPECT_EQ(status->text().toStdString(), noKey);
  noKeyBox->click();
}

// ---------------------------------------------------------------------------------------
// The typed answer key

// The teacher's typed key (Answer.txt), which replaces the key sheet: every candidate has 10
// of its 20 answers right (50.00), where the key sheet gives them 6 (30.00).
constexpr const char* kTypedKey = "[Answer]\r\ncodes=1\r\n[1]\r\nKCODE=1\r\nJ1=ABCDEABCDEAAAAAAAAAA\r\n";
constexpr const char* kTypedKeyNotMade =
    " The scores were not made without this answer key: the score list and keys.txt were not written.";

class TypedKey : public KeySheet {
 protected:
  void SetUp() override {
    KeySheet::SetUp();
    typed = dir.path() / "exam" / "Answer.txt";
    ASSERT_TRUE(WriteFileAtomic(typed, kTypedKey));
  }
  // The typed key is read and scored: every candidate has 50.00.
  void ExpectScoredByTheTypedKey() {
    const auto lines = ReadLines(has).value_or(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), 3u) << Bytes(has);
    for (const std::string& line : lines) EXPECT_NE(line.find(";50.00;"), std::string::npos) << line;
  }
  // The message of the typed key that cannot be read, once in text, says why and that no
  // scores were made.
  void ExpectNamedOnce(const std::string& text, const std::string& why) {
    const std::string line = LineNamingOnce(text, typed);
    EXPECT_NE(line.find(why), std::string::npos) << text;
    EXPECT_NE(line.find(kTypedKeyNotMade), std::string::npos) << text;
  }
  fs::path typed;
};

// "qvrX exam.qvr xc" on a batch scored before by the typed key, beside its key sheet and
// without one, the typed key now there but unreadable in each way: it is named once with why,
// the run says that no scores were made and ends with 1, and the score list and keys.txt stay
// as they were (the score list used to be written again with the key sheet's scores, or with
// 0.00 for every candidate where the batch has no key sheet). Readable again, the batch is
// scored by it as before.
TEST_F(TypedKey, HeadlessMakesNoScoresWithoutIt) {
  for (const bool keySheet : {true, false}) {
    SCOPED_TRACE(keySheet ? "beside the key sheet" : "without a key sheet");
    if (!keySheet) fs::remove(key);
    fs::remove_all(typed);
    ASSERT_TRUE(WriteFileAtomic(typed, kTypedKey));
    const testing::QvrXRun first = ExtractHeadless(tpl);
    ASSERT_EQ(first.ExitCode, 0) << first.StdErr;
    ExpectScoredByTheTypedKey();
    const std::string scores = Bytes(has), keyList = Bytes(keys);
    ExtractWithEachUnreadable(tpl, typed, FileKind::Template, kTypedKey, kEveryOddPath,
                              [&](const testing::QvrXRun& run, const std::string& why) {
                                EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
                                ExpectNamedOnce(run.StdErr, why);
                                EXPECT_EQ(Bytes(has), scores);
                                EXPECT_EQ(Bytes(keys), keyList);
                              });
    const testing::QvrXRun again = ExtractHeadless(tpl);
    EXPECT_EQ(again.ExitCode, 0) << again.StdErr;
    ExpectScoredByTheTypedKey();
  }
}

// Extract in the window scores by the typed key; with the typed key a folder of that name, one
// box names it and says that no scores were made, the Data window shows no score, and the
// score list and keys.txt stay as the typed key made them (they were written again with the
// key sheet's scores). A re-score from the Data window's Scoring box says nothing more and
// writes nothing. Open Data File of the project, in a window started afresh, says it once and
// writes nothing either.
TEST_F(TypedKey, ExtractAndOpenDataFileMakeNoScoresWithoutIt) {
  std::string scores, keyList;
  {
    Window window(tpl);
    window.Extract();
    ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
    ExpectScoredByTheTypedKey();
    scores = Bytes(has);
    keyList = Bytes(keys);

    ASSERT_TRUE(testing::MakeOddPath(typed, testing::OddPath::Folder, FileKind::Template));
    window.Extract();
    ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    ExpectNamedOnce(window.messages[0], "it is a folder");
    EXPECT_EQ(Bytes(has), scores);
    EXPECT_EQ(Bytes(keys), keyList);

    window.ClickTab(1);
    const DataWindowState& data = window.results.State();
    window.ClickScoring();
    window.ClickScoring();
    EXPECT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    for (int r = data.ScoreGrid.FixedRows(); r < data.ScoreGrid.RowCount(); ++r)
      EXPECT_EQ(data.ScoreGrid.Cell(2, r), "") << "row " << r;
    EXPECT_EQ(Bytes(has), scores);
    EXPECT_EQ(Bytes(keys), keyList);
  }

  Window window(tpl);
  ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
  testsupport::WhenFileDialog(tpl.string());
  window.w->findChild<QAction*>("OpenData1")->trigger();
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  ExpectNamedOnce(window.messages[0], "it is a folder");
  EXPECT_EQ(window.results.State().CurrentTemplatePath, tpl.string());
  EXPECT_EQ(Bytes(has), scores);
  EXPECT_EQ(Bytes(keys), keyList);

  // The Data window's status line says why its key row and score column are empty, and
  // "Save HAS" writes nothing and says so, why, and that the list on disk, which Final and
  // Multi Rank read, holds the scores of the run before (it said nothing).
  DataWindow* data = window.results.EnsureDataWindow();
  EXPECT_TRUE(data->StatusLine->isVisible());
  EXPECT_EQ(data->StatusLine->text().toStdString(), window.messages[0]);
  data->SaveScoresItem->trigger();
  ASSERT_EQ(window.messages.size(), 2u) << Joined(window.messages);
  ExpectNamedOnce(window.messages[1], "it is a folder");
  EXPECT_NE(window.messages[1].find(has.string() + " still holds the scores of the run before"), std::string::npos)
      << window.messages[1];
  EXPECT_EQ(Bytes(has), scores);
}

// ---------------------------------------------------------------------------------------
// The options files of the template's folder and of the program folder

// Two sheets read with the teacher's options, which write "#" for an answer with two marks
// (the initial options write "*"), kept in the template's folder.
class TeachersOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartTestApp("unread_inputs_test");
    tpl = testsupport::DrawSampleBatch(dir.path(), 1);
    DrawSheet(tpl, SheetMarks().Answers("ID", "20000").Answers("J1", "ABCDE").Mark("J1", 1, 'B'), "image002.gif",
              7);
    options = dir.path() / kOptionsFileName;
    ASSERT_TRUE(WriteFileAtomic(options, kTeachers));
    for (const char* f : {kCatalogueFile, kFullCatalogueFile}) results.push_back(dir.path() / "exam" / f);
    results.push_back(dir.path() / "exam.has");
  }
  // The result files as the teacher's options made them.
  std::vector<std::string> Results() const {
    std::vector<std::string> all;
    for (const fs::path& f : results) all.push_back(Bytes(f));
    return all;
  }
  // The sheet with two marks in its first answer, as the options last read wrote it.
  void ExpectTwoMarksWrittenAs(const std::string& symbol) {
    EXPECT_NE(Bytes(dir.path() / "exam" / kFullCatalogueFile).find("\"" + symbol + "BCDE"), std::string::npos)
        << Bytes(dir.path() / "exam" / kFullCatalogueFile);
  }
  void ExpectReadWithTheTeachersOptions() { ExpectTwoMarksWrittenAs("#"); }

  static constexpr const char* kTeachers = "[Options]\r\nMultipleMarkerAnswer=0\r\nMultipleMarkerAnswerVAL=#\r\n";
  TempDir dir;
  fs::path tpl, options;
  std::vector<fs::path> results;
};

// "qvrX exam.qvr xc" with the teacher's options file in the template's folder, or in the
// program folder with none in the template's, there but unreadable: it names the file and
// why, says that nothing was extracted and with which options the sheets are read, reads no
// sheet and changes no result file (it used to read the whole batch with other options and
// rewrite the catalogues and the score list with them; from the program folder it then
// ended with 1 as if only a result were missing). Without the file the run reads with the
// initial options and succeeds.
TEST_F(TeachersOptions, HeadlessReadsNothingWithoutThem) {
  const struct {
    const char* where;
    fs::path file;
    const char* says;
  } places[] = {
      {"the template's folder", options, "read with the options of its folder"},
      {"the program folder", dir.path() / "home" / kOptionsFileName, "read with the options of the program folder"},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(std::string("the options file in ") + place.where);
    fs::remove(options);
    fs::create_directories(place.file.parent_path());
    ASSERT_TRUE(WriteFileAtomic(place.file, kTeachers));
    ASSERT_EQ(ExtractHeadless(tpl).ExitCode, 0);
    ExpectReadWithTheTeachersOptions();
    const std::vector<std::string> before = Results();
    auto expectRefused = [&](const testing::QvrXRun& run, const std::string& why) {
      EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
      EXPECT_NE(LineNamingOnce(run.StdErr, place.file).find(why), std::string::npos) << run.StdErr;
      EXPECT_NE(run.StdErr.find("Nothing was extracted: the sheets"), std::string::npos) << run.StdErr;
      EXPECT_NE(run.StdErr.find(place.says), std::string::npos) << run.StdErr;
      EXPECT_EQ(run.StdErr.find("image001.gif"), std::string::npos) << "a sheet was read\n" << run.StdErr;
      EXPECT_EQ(Results(), before);
    };
    ExtractWithEachUnreadable(tpl, place.file, FileKind::Settings, kTeachers, kEveryOddPath, expectRefused);
    EXPECT_EQ(ExtractHeadless(tpl).ExitCode, 0);
    ExpectReadWithTheTeachersOptions();
    fs::remove(place.file);
    const testing::QvrXRun initial = ExtractHeadless(tpl);
    EXPECT_EQ(initial.ExitCode, 0) << initial.StdErr;
    ExpectTwoMarksWrittenAs("*");
  }
}

// Extract in the window with the folder's options file a folder of that name: one box names
// it and says that nothing was extracted; the sheet list and the result files stay (the
// window used to show the message and then extract with other options).
TEST_F(TeachersOptions, ExtractInTheWindowReadsNothingWithoutThem) {
  Window window(tpl);
  window.Extract();
  ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
  ExpectReadWithTheTeachersOptions();
  const std::vector<std::string> before = Results();
  const std::vector<std::string> listed = window.w->State().Catalogue.SheetLines;
  ASSERT_EQ(listed.size(), 2u);

  ASSERT_TRUE(testing::MakeOddPath(options, testing::OddPath::Folder, FileKind::Settings));
  window.Extract();
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  EXPECT_EQ(window.messages[0].rfind("Cannot read \"" + options.string() + "\": it is a folder", 0), 0u)
      << window.messages[0];
  EXPECT_NE(window.messages[0].find("Nothing was extracted"), std::string::npos) << window.messages[0];
  EXPECT_EQ(window.w->State().Catalogue.SheetLines, listed);
  EXPECT_EQ(Results(), before);
}

// The window started while the program folder's options file, the teacher's, is a folder of
// that name: the start names it, and Extract then names it again, says that nothing was
// extracted, reads no sheet and changes no result file (it used to read the batch with the
// initial options and rewrite every result with them). Once the file can be read again,
// Extract reads it and the sheets with it, without starting the program again.
TEST_F(TeachersOptions, ExtractInTheWindowReadsNothingWithoutTheProgramFolders) {
  fs::remove(options);
  const fs::path programs = ExeFolder() / kOptionsFileName;
  const RemovedAtEnd removed{programs};
  {
    Window window(tpl, {}, [&] { ASSERT_TRUE(WriteFileAtomic(programs, kTeachers)); });
    window.Extract();
    ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
  }
  ExpectReadWithTheTeachersOptions();
  const std::vector<std::string> before = Results();

  Window window(tpl, {}, [&] { ASSERT_TRUE(testing::MakeOddPath(programs, testing::OddPath::Folder, FileKind::Settings)); });
  const std::string named = "Cannot read \"" + programs.string() + "\": it is a folder";
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  EXPECT_EQ(window.messages[0].rfind(named, 0), 0u) << window.messages[0];
  window.messages.clear();
  window.Extract();
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  EXPECT_EQ(window.messages[0].rfind(named, 0), 0u) << window.messages[0];
  EXPECT_NE(window.messages[0].find("Nothing was extracted: the sheets are read with the options of the program folder"),
            std::string::npos)
      << window.messages[0];
  EXPECT_EQ(Results(), before);

  fs::remove_all(programs);
  ASSERT_TRUE(WriteFileAtomic(programs, kTeachers));
  // Not the catalogue of the first window: this Extract's own is looked at.
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / kFullCatalogueFile, "written by no reading"));
  window.messages.clear();
  window.Extract();
  EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
  ExpectReadWithTheTeachersOptions();
}

// "qvrX exam.qvr xc" with the teacher's options file in the template's folder and the
// program folder's there but unreadable: the template folder's file replaces every option,
// so the batch is read with the teacher's options and the run succeeds; the program
// folder's file is named once, with why (the run used to read nothing, end with 1 and say
// that the sheets are read with the program folder's options). When the template folder's
// file cannot be read either, nothing is read and each file is named once.
TEST_F(TeachersOptions, HeadlessReadsWithTheFoldersBesideAnUnreadableProgramOne) {
  const fs::path programs = dir.path() / "home" / kOptionsFileName;
  const fs::path catalogue = dir.path() / "exam" / kFullCatalogueFile;
  auto expectNamedOnce = [](const testing::QvrXRun& run, const fs::path& file, const std::string& why) {
    EXPECT_NE(LineNamingOnce(run.StdErr, file).find(why), std::string::npos) << run.StdErr;
  };
  auto expectRead = [&](const testing::QvrXRun& run, const std::string& why) {
    EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
    expectNamedOnce(run, programs, why);
    EXPECT_EQ(run.StdErr.find("Nothing was extracted"), std::string::npos) << run.StdErr;
    ExpectReadWithTheTeachersOptions();
  };
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(std::string("the program folder's options file is ") + odd.What);
    // Not the catalogue of a run before: this run's own is looked at.
    ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
    ASSERT_TRUE(testing::MakeOddPath(programs, odd.Kind, FileKind::Settings));
    expectRead(ExtractHeadless(tpl, programs), odd.Why);
  }
  fs::remove_all(programs);
  ASSERT_TRUE(WriteFileAtomic(programs, "[Options]\r\nMultipleMarkerAnswerVAL=+\r\n"));
  ASSERT_TRUE(WriteFileAtomic(catalogue, "written by no reading"));
  if (const auto run = ExtractWithoutReadPermission(tpl, programs)) expectRead(*run, "Permission denied.");

  SCOPED_TRACE("neither options file can be read");
  ASSERT_TRUE(testing::MakeOddPath(programs, testing::OddPath::Folder, FileKind::Settings));
  ASSERT_TRUE(testing::MakeOddPath(options, testing::OddPath::Folder, FileKind::Settings));
  const std::vector<std::string> before = Results();
  const testing::QvrXRun run = ExtractHeadless(tpl);
  EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
  expectNamedOnce(run, programs, "it is a folder");
  expectNamedOnce(run, options, "it is a folder");
  EXPECT_NE(run.StdErr.find("Nothing was extracted: the sheets of this template are read with the options of its "
                            "folder"),
            std::string::npos)
      << run.StdErr;
  EXPECT_EQ(Results(), before);
  fs::remove_all(programs);
}

// The window started while the program folder's options file is a folder of that name, with
// the teacher's options file in the template's folder: the start names the program folder's
// once; Extract and Extract Parallel then read the batch with the teacher's options and say
// nothing more (both used to refuse, saying that the sheets are read with the program
// folder's options). The workers of Extract Parallel, programs of their own, start with the
// same program folder.
TEST_F(TeachersOptions, ExtractInTheWindowReadsWithTheFoldersBesideAnUnreadableProgramOne) {
  const fs::path programs = ExeFolder() / kOptionsFileName;
  const RemovedAtEnd removed{programs};
  Window window(tpl, {}, [&] { ASSERT_TRUE(testing::MakeOddPath(programs, testing::OddPath::Folder, FileKind::Settings)); });
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  EXPECT_EQ(window.messages[0], "Cannot read \"" + programs.string() + "\": it is a folder, not a file.");
  testsupport::UseTwoBuiltWorkers(window.engine, *window.w);
  for (const char* command : {"Extract2", "ExtractParallel"}) {
    SCOPED_TRACE(command);
    // Not the catalogue of a run before: this command's own is looked at.
    ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / kFullCatalogueFile, "written by no reading"));
    window.messages.clear();
    window.w->findChild<QAction*>(command)->trigger();
    EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
    EXPECT_EQ(window.w->State().Catalogue.SheetLines.size(), 2u);
    ExpectReadWithTheTeachersOptions();
  }
}

// ---------------------------------------------------------------------------------------
// The weight file of a questionnaire

// A questionnaire of four questions with the option values 1 to 5 (A to E), three sheets in
// its batch folder and the teacher's weights 3, 1, 2, 5 in its weight file; the template's
// own weights are 1 each.
class TeachersWeights : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartTestApp("unread_inputs_test");
    tpl = dir.path() / "survey.qvr";
    std::string text =
        "[Global]\r\nElement=ID,J1,J2,J3,J4,\r\ncell_width=16\r\npagetype=0\r\n"
        "[ID]\r\ntype=6\r\nleft=64\r\ntop=96\r\ncol=4\r\nrow=10\r\nhorizontal=0\r\nnumber=-1\r\ntext=0123456789\r\n";
    for (int q = 1; q <= 4; ++q)
      text += "[J" + std::to_string(q) + "]\r\ntype=0\r\nleft=352\r\ntop=" + std::to_string(96 + 48 * q) +
              "\r\ncol=5\r\nrow=1\r\nhorizontal=1\r\nnumber=-1\r\ntext=ABCDE\r\n";
    text += "[Bobot]\r\nBobot=1,1,1,1\r\n";
    ASSERT_TRUE(WriteFileAtomic(tpl, text));
    weights = dir.path() / "FileBobot";
    ASSERT_TRUE(WriteFileAtomic(weights, kTeachers));
    has = dir.path() / "survey.has";
    for (int i = 1; i <= 3; ++i) AddSheet(i);
  }
  // Sheet i, ID 100<i>, answered as kAnswers[i - 1].
  void AddSheet(int i) {
    SheetMarks marks;
    marks.Answers("ID", "100" + std::to_string(i));
    for (int q = 0; q < 4; ++q)
      marks.Answers("J" + std::to_string(q + 1), std::string(1, kAnswers[i - 1][q]));
    DrawSheet(tpl, marks, "image00" + std::to_string(i) + ".gif", static_cast<unsigned>(i));
  }
  // The sheets' sums with these weights, by ID.
  static std::map<std::string, std::string> Sums(const int (&w)[4], int sheets) {
    std::map<std::string, std::string> sums;
    for (int i = 1; i <= sheets; ++i) {
      int sum = 0;
      for (int q = 0; q < 4; ++q) sum += w[q] * (kAnswers[i - 1][q] - 'A' + 1);
      sums["100" + std::to_string(i)] = std::to_string(sum);
    }
    return sums;
  }
  // The Totals the Data window shows, by ID.
  static std::map<std::string, std::string> Totals(const DataWindowState& data) {
    std::map<std::string, std::string> totals;
    for (int r = data.ScoreGrid.FixedRows(); r < data.ScoreGrid.RowCount(); ++r)
      totals[data.IdGrid.Cell(1, r)] = data.ScoreGrid.Cell(0, r);
    return totals;
  }
  size_t CatalogueLines() const {
    return ReadLines(dir.path() / "survey" / kCatalogueFile).value_or(std::vector<std::string>{}).size();
  }

  static constexpr const char* kTeachers = "ALL=3,1,2,5\r\n";
  static constexpr const char* kAnswers[] = {"ABCD", "EDCB", "CCCC", "BBBB"};
  static constexpr int kTeachersWeights[4] = {3, 1, 2, 5}, kTemplatesWeights[4] = {1, 1, 1, 1};
  static constexpr const char* kNotMade = "The scores were not made without these weights: the score list was not written.";
  TempDir dir;
  fs::path tpl, weights, has;
};

// "qvrX survey.qvr xc" on a questionnaire read before, a sheet added since and the weight
// file now unreadable: it names the file and why, says that no scores were made, reads and
// catalogues every sheet, ends with 1 and leaves the score list as the run before wrote it
// (it used to be written again from sums made with the template's own weights). Readable
// again, the run writes the score list of all four sheets.
TEST_F(TeachersWeights, HeadlessMakesNoScoresWithoutThem) {
  const testing::QvrXRun first = ExtractHeadless(tpl);
  ASSERT_EQ(first.ExitCode, 0) << first.StdErr;
  ASSERT_EQ(ReadLines(has).value_or(std::vector<std::string>{}).size(), 3u) << Bytes(has);
  const std::string scores = Bytes(has);
  AddSheet(4);

  // A folder of that name, a link to a file that is gone.
  ExtractWithEachUnreadable(tpl, weights, FileKind::Template, kTeachers, {testing::kOddPaths[0], testing::kOddPaths[3]},
                            [&](const testing::QvrXRun& run, const std::string& why) {
                              EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
                              const std::string line = LineNamingOnce(run.StdErr, weights);
                              EXPECT_NE(line.find(why), std::string::npos) << run.StdErr;
                              EXPECT_NE(line.find(kNotMade), std::string::npos) << run.StdErr;
                              EXPECT_EQ(CatalogueLines(), 4u);
                              EXPECT_EQ(Bytes(has), scores);
                            });

  const testing::QvrXRun again = ExtractHeadless(tpl);
  EXPECT_EQ(again.ExitCode, 0) << again.StdErr;
  EXPECT_EQ(ReadLines(has).value_or(std::vector<std::string>{}).size(), 4u) << Bytes(has);
}

// Extract in the window sums the questionnaire with the teacher's weights (sums that differ
// from the template's own); with the weight file a folder of that name and a sheet added, one
// box names it, says that no scores were made, the Data window shows no Total and the score
// list stays as the run before wrote it (the window used to sum every sheet with the
// template's weights and write the score list again).
TEST_F(TeachersWeights, ExtractInTheWindowMakesNoScoresWithoutThem) {
  Window window(tpl);
  window.Extract();
  ASSERT_TRUE(window.messages.empty()) << Joined(window.messages);
  ASSERT_NE(Sums(kTeachersWeights, 3), Sums(kTemplatesWeights, 3));
  EXPECT_EQ(Totals(window.results.State()), Sums(kTeachersWeights, 3));
  const std::string scores = Bytes(has);

  AddSheet(4);
  ASSERT_TRUE(testing::MakeOddPath(weights, testing::OddPath::Folder, FileKind::Template));
  window.Extract();
  ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
  EXPECT_EQ(window.messages[0],
            "Cannot read \"" + weights.string() + "\": it is a folder, not a file. " + kNotMade);
  EXPECT_EQ(CatalogueLines(), 4u);
  EXPECT_EQ(Totals(window.results.State()),
            (std::map<std::string, std::string>{{"1001", ""}, {"1002", ""}, {"1003", ""}, {"1004", ""}}));
  EXPECT_EQ(Bytes(has), scores);
}

// ---------------------------------------------------------------------------------------
// A read-only template folder

// Extract in the window on a batch read before, a sheet added since and the template's
// folder now read-only: the sheets are read and catalogued, and one box names the score
// list with why it could not be written, and says that it holds the scores of the run
// before (it said only that the file could not be written, the catalogue and the score list
// disagreeing without a word). The superuser writes into read-only folders: the window then
// runs as an unprivileged user, in a process of its own, with its folders in a scratch folder
// that user may reach wherever the clone lies.
TEST(ReadOnlyTemplateFolder, ExtractInTheWindowSaysTheScoresAreTheRunBefores) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::ProgramUserScratch scratch("read_only_template_folder");
  if (!scratch.Usable()) GTEST_SKIP() << scratch.WhyNot();
  const fs::path dir = scratch.path();
  const fs::path folder = dir / "t", has = folder / "exam.has";
  auto extractInItsOwnProcess = [&] {
    for (const auto& [variable, programFolder] : scratch.ProgramFolders())
      ::setenv(variable.c_str(), programFolder.c_str(), 1);
    fs::create_directories(folder);
    testsupport::StartTestApp("unread_inputs_test");
    const fs::path tpl = testsupport::DrawSampleBatch(folder, 2);
    if (!testing::GiveToProgramUser(dir)) std::_Exit(2);
    testing::BecomeProgramUser();
    std::string all;
    bool told = false;
    {
      Window window(tpl);
      window.Extract();
      const std::string scores = Bytes(has);
      DrawSheet(tpl, SheetMarks().Answers("ID", "10002").Answers("J1", "ABCDE"), "image003.gif", 3);
      testing::SetFolderWritable(folder, false);
      window.messages.clear();
      window.Extract();
      testing::SetFolderWritable(folder, true);
      all = Joined(window.messages);
      told = window.messages.size() == 1 &&
             window.messages[0] == "Cannot write \"" + has.string() + "\": Permission denied. The score list was not "
                                   "written: it still holds the scores of the run before, which may not match the "
                                   "sheets read now." &&
             ReadLines(folder / "exam" / kCatalogueFile).value_or(std::vector<std::string>{}).size() == 3 &&
             ReadLines(has).value_or(std::vector<std::string>{}).size() == 2 && Bytes(has) == scores;
    }
    std::fprintf(stderr, "%s", all.c_str());
    std::_Exit(told ? 0 : 1);
  };
  EXPECT_EXIT(extractInItsOwnProcess(), ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------------
// The handwriting rule list

// The sample template with a handwritten number field, two sheets in its batch folder.
fs::path NumberFieldBatch(const fs::path& dir) {
  testsupport::StartTestApp("unread_inputs_test");
  const fs::path tpl = testsupport::DrawSampleBatch(dir, 0);
  EditTemplate(tpl, "Element=Title001,ID,IDNAME,J1,", "Element=Title001,ID,IDNAME,J1,IDNUM1,");
  auto text = ReadFileBytes(tpl);
  EXPECT_TRUE(text && WriteFileAtomic(tpl, *text +
                                               "[IDNUM1]\r\ntype=7\r\ntop=96\r\nleft=512\r\ncol=4\r\nrow=1\r\n"
                                               "horizontal=0\r\ntext=0123456789\r\nnumber=-1\r\n"));
  for (int i = 1; i <= 2; ++i)
    DrawSheet(tpl, SheetMarks().Answers("ID", "3000" + std::to_string(i)).Answers("J1", "ABCDE"),
              "image00" + std::to_string(i) + ".gif", static_cast<unsigned>(i));
  return tpl;
}

constexpr const char* kReadWithoutRules =
    "2 sheets had their handwritten numbers read without the handwriting rules: every character of them reads as a "
    "blank.";

// "qvrX exam.qvr xc" with a rule list in the program folder that is there but cannot be
// read: it is named once with why, the sheets are read and catalogued, and the run ends
// with 1 (it used to read every handwritten number as blanks without a word and end with 0).
// Without such a file the shipped list is used and the run is a success.
TEST(RuleList, HeadlessNamesAnUnreadableOneOnce) {
  TempDir dir;
  const fs::path tpl = NumberFieldBatch(dir.path());
  const fs::path rules = dir.path() / "home" / "rantai.txt";
  ExtractWithEachUnreadable(tpl, rules, FileKind::Rules, "1,sssssss,-\r\n", kEveryOddPath,
                            [&](const testing::QvrXRun& run, const std::string& why) {
                              EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
                              EXPECT_NE(LineNamingOnce(run.StdErr, rules).find(why), std::string::npos) << run.StdErr;
                              EXPECT_NE(run.StdErr.find(kReadWithoutRules), std::string::npos) << run.StdErr;
                              EXPECT_EQ(ReadLines(dir.path() / "exam" / kCatalogueFile)
                                            .value_or(std::vector<std::string>{})
                                            .size(),
                                        2u);
                            });
  fs::remove(rules);
  const testing::QvrXRun run = ExtractHeadless(tpl);
  EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
  EXPECT_EQ(run.StdErr.find("handwriting rules"), std::string::npos) << run.StdErr;
}

// Extract in the window with the program folder's rule list a folder of that name: the box
// at the batch's end names it once and says which sheets were read without it. The rules
// are read once in a program's life, so the window runs in a process of its own started
// with that program folder.
TEST(RuleList, ExtractInTheWindowNamesAnUnreadableOneOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path rules = home / "rantai.txt";
  auto extractInItsOwnProcess = [&] {
    ::setenv("QVR_HOME", home.c_str(), 1);
    const fs::path tpl = NumberFieldBatch(dir.path());
    testing::MakeOddPath(rules, testing::OddPath::Folder, FileKind::Rules);
    std::vector<std::string> boxes;
    {
      Window window(tpl);
      window.Extract();
      boxes = window.messages;
    }
    const std::string all = Joined(boxes);
    std::fprintf(stderr, "%s", all.c_str());
    const bool named = boxes.size() == 1 &&
                       Occurrences(all, "Cannot read \"" + rules.string() + "\": it is a folder, not a file.") == 1 &&
                       all.find(kReadWithoutRules) != std::string::npos;
    std::_Exit(named ? 0 : 1);
  };
  EXPECT_EXIT(extractInItsOwnProcess(),
      ::testing::ExitedWithCode(0), "");
}

// QVR_HOME pointed at a folder of the test's own while it lives: the program folder of the
// window and of the workers it starts, which inherit it.
class ProgramFolder {
 public:
  explicit ProgramFolder(const fs::path& folder) {
    if (const char* was = std::getenv("QVR_HOME")) was_ = was;
    ::setenv("QVR_HOME", folder.c_str(), 1);
  }
  ~ProgramFolder() {
    if (was_) ::setenv("QVR_HOME", was_->c_str(), 1);
    else ::unsetenv("QVR_HOME");
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

 private:
  std::optional<std::string> was_;
};

// Extract Parallel with the program folder's rule list there but unreadable: the workers,
// processes of their own, read every handwritten number as blanks, and the box at the
// batch's end names the list once, with why, and says how many sheets were read without it
// (nothing was said: what the workers say stays on their standard error). Without such a
// file nothing is said of it.
TEST(RuleList, ExtractParallelNamesAnUnreadableOneOnce) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path rules = home / "rantai.txt";
  fs::create_directories(home);
  const ProgramFolder programFolder(home);
  const fs::path tpl = NumberFieldBatch(dir.path());
  Window window(tpl);
  testsupport::UseTwoBuiltWorkers(window.engine, *window.w);
  auto extractParallel = [&] {
    window.messages.clear();
    window.w->findChild<QAction*>("ExtractParallel")->trigger();
    EXPECT_EQ(window.w->State().Catalogue.SheetLines.size(), 2u);
  };
  auto expectNamedOnce = [&](const std::string& why) {
    ASSERT_EQ(window.messages.size(), 1u) << Joined(window.messages);
    const std::string& box = window.messages[0];
    EXPECT_NE(LineNamingOnce(box, rules).find(why), std::string::npos) << box;
    EXPECT_NE(box.find(kReadWithoutRules), std::string::npos) << box;
  };
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(std::string("the rule list is ") + odd.What);
    ASSERT_TRUE(testing::MakeOddPath(rules, odd.Kind, FileKind::Rules));
    extractParallel();
    expectNamedOnce(odd.Why);
  }
  fs::remove_all(rules);
  ASSERT_TRUE(WriteFileAtomic(rules, "1,sssssss,-\r\n"));
  if (::geteuid() != 0) {
    SCOPED_TRACE("the rule list may not be read");
    ::chmod(rules.c_str(), 0);
    extractParallel();
    ::chmod(rules.c_str(), 0600);
    expectNamedOnce("Permission denied.");
  }
  fs::remove(rules);
  extractParallel();
  EXPECT_TRUE(window.messages.empty()) << Joined(window.messages);
}

}  // namespace
}  // namespace qvr
