// Where a program looks for one of its files and finds something else there (a folder of
// that name, a pipe, a link to an endless device, a link to nothing, a link loop, a file far
// larger than its kind), the reader says which file and why, at once, without reading on;
// start-up and a headless batch go on or end with that message. A sheet of a batch is such
// a file too: it is named, counted and given its error row, never passed over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_loader.h"
#include "extractor/accounts/accounts.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/program_window.h"
#include "extractor/request_server.h"
#include "extractor/startup_files.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/services/results_services.h"
#include "testsupport/extractor_window.h"
#include "testsupport/alloc_meter.h"
#include "testsupport/odd_paths.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sample_batch.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

class ErrorRecorder : public EngineUi {
 public:
  void ErrorMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

using testsupport::Joined;

// One reader: where it looks (below a fresh folder), the kind it reads that file as, and
// what it tells the user after reading.
struct Reader {
  const char* name;
  const char* file;
  FileKind kind;
  std::function<std::string(const fs::path& folder)> read;
};

TEST(OddPaths, EveryReaderNamesTheFileAndWhyWithoutWaitingOrReadingOn) {
  const Reader readers[] = {
      {"the template", "exam.qvr", FileKind::Template,
       [](const fs::path& folder) {
         // The batch folder of its name stands beside it, as for any template in use.
         fs::create_directories(folder / "exam");
         std::string error;
         EXPECT_FALSE(OpenTemplate(folder / "exam.qvr", &error));
         return error;
       }},
      {"the options file", "qvrx.su", FileKind::Settings,
       [](const fs::path& folder) {
         ExtractorOptions options;
         ErrorRecorder ui;
         EXPECT_FALSE(options.LoadOptions(folder / "exam.qvr", {}, &ui));
         return Joined(ui.messages);
       }},
      {"the account file", "kvn.txt", FileKind::Settings,
       [](const fs::path& folder) {
         UserAccounts users;
         const std::string error = users.LoadUsers(folder, folder / "accounts.ini");
         EXPECT_TRUE(users.Accounts.empty());
         return error;
       }},
      {"the account settings", "accounts.ini", FileKind::Settings,
       [](const fs::path& folder) {
         // The account file is not made with the built-in passwords when the settings
         // that may hold others cannot be read.
         UserAccounts users;
         const std::string error = users.LoadUsers(folder / "config", folder / "accounts.ini");
         EXPECT_FALSE(fs::exists(folder / "config" / "kvn.txt"));
         return error;
       }},
      {"a request file", "job.req", FileKind::Request,
       [](const fs::path& folder) {
         std::string refused;
         EXPECT_FALSE(ClaimRequest(folder, {"job.req"}, &refused));
         return refused;
       }},
      {"the catalogue", "exam/Full_katalog.txt", FileKind::Catalogue,
       [](const fs::path& folder) {
         testing::WriteText(folder / "exam.qvr", "[Global]\r\nElement=ID,\r\n[ID]\r\ntype=6\r\ncol=4\r\n");
         testing::WriteText(folder / "exam" / "header_Full_katalog.txt", "ID\r\nIDNAME\r\n");
         testing::RecordingHost host;
         DataWindowState data(&host);
         EXPECT_FALSE(data.LoadCatalogue((folder / "exam.qvr").string()));
         return Joined(host.messages);
       }},
  };
  for (const Reader& reader : readers) {
    for (const testing::OddPathCase& odd : testing::kOddPaths) {
      SCOPED_TRACE(std::string(reader.name) + " is " + odd.What);
      TempDir dir;
      const fs::path path = dir.path() / reader.file;
      ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, reader.kind));
      std::string message;
      long long peak = 0;
      ASSERT_TRUE(testing::ReturnsWithoutWaiting(
          [&] { peak = testing::PeakAllocatedBytes([&] { message = reader.read(dir.path()); }); },
          path));
      EXPECT_NE(message.find("\"" + path.string() + "\""), std::string::npos) << message;
      EXPECT_NE(message.find(odd.Why), std::string::npos) << message;
      EXPECT_LT(peak, 1 << 20) << "bytes held at once";
    }
  }
}

// qvrX opened with something else than a file where it keeps its options, its recent
// templates or its last work (a folder of that name, a link to nothing, a link loop) starts
// and says what is wrong with that file. A folder in place of the options file used to end
// it on a failed allocation, a link loop in place of the others on an uncaught error.
TEST(OddPaths, StartUpGoesOnPastFilesKeptBetweenRunsThatAreNoFiles) {
  testsupport::StartTestApp("odd_paths_test");
  const std::string savedHome = std::getenv("QVR_HOME") ? std::getenv("QVR_HOME") : "";
  for (const char* file : {kOptionsFileName, kRecentsFile, kLastWorkFile}) {
    for (const testing::OddPathCase& odd : testing::kOddPaths) {
      if (odd.Kind != testing::OddPath::Folder && odd.Kind != testing::OddPath::BrokenLink &&
          odd.Kind != testing::OddPath::LinkLoop)
        continue;
      SCOPED_TRACE(std::string(file) + " is " + odd.What);
      TempDir home;
      ::setenv("QVR_HOME", home.path().c_str(), 1);
      const fs::path path = home.path() / file;
      ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, FileKind::Settings));
      ExtractorEngine engine;
      ResultsSide results;
      MainWindow window(ParseCommandLine({}), engine, results);
      results.SetHost(window.DataHost());
      std::vector<std::string> messages;
      window.MessageSink = [&](const std::string& m) { messages.push_back(m); };
      window.show();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
      ASSERT_EQ(messages.size(), 1u) << Joined(messages);
      EXPECT_EQ(messages[0].rfind("Cannot read \"" + path.string() + "\": ", 0), 0u) << messages[0];
      EXPECT_NE(messages[0].find(odd.Why), std::string::npos) << messages[0];
      EXPECT_TRUE(window.isVisible());
      results.SetHost(nullptr);
    }
  }
  if (savedHome.empty())
    ::unsetenv("QVR_HOME");
  else
    ::setenv("QVR_HOME", savedHome.c_str(), 1);
}

// The headless batch: recent templates that are a link loop and a last work that links to
// nothing are named and passed over (and written anew at the end); an options file that is
// a folder is named and stops the run before the template is opened; a template that is a
// pipe is refused at once (it used to wait for a writer for ever).
TEST(OddPaths, HeadlessBatchNamesWhatItCannotRead) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  ASSERT_TRUE(testing::MakeOddPath(home / kOptionsFileName, testing::OddPath::Folder, FileKind::Settings));
  ASSERT_TRUE(testing::MakeOddPath(home / kRecentsFile, testing::OddPath::LinkLoop, FileKind::Settings));
  ASSERT_TRUE(testing::MakeOddPath(home / kLastWorkFile, testing::OddPath::BrokenLink, FileKind::Settings));
  const fs::path pipe = dir.path() / "exam.qvr";
  ASSERT_TRUE(testing::MakeOddPath(pipe, testing::OddPath::Pipe, FileKind::Template));
  fs::create_directories(dir.path() / "exam");
  auto extract = [&] {
    testing::QvrXRun run;
    EXPECT_TRUE(testing::ReturnsWithoutWaiting(
        [&] { run = testing::RunQvrX({QString::fromStdString(pipe.string()), "xc"}, home); }, pipe));
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    return run.StdErr;
  };
  const std::string stopped = extract();
  EXPECT_NE(stopped.find("Cannot read \"" + (home / kRecentsFile).string() + "\": it is a link loop"), std::string::npos)
      << stopped;
  EXPECT_NE(stopped.find("Cannot read \"" + (home / kLastWorkFile).string() + "\": it is a link to"), std::string::npos)
      << stopped;
  EXPECT_NE(stopped.find("Cannot read \"" + (home / kOptionsFileName).string() +
                         "\": it is a folder, not a file.\r\n\r\nNothing was extracted"),
            std::string::npos)
      << stopped;
  fs::remove_all(home / kOptionsFileName);
  const std::string refused = extract();
  EXPECT_NE(refused.find("Cannot read \"" + pipe.string() + "\": it is a pipe, not a plain file."), std::string::npos)
      << refused;
}

// A copy of the sample template in dir with n drawn sheets in its batch folder; the
// template's path.
fs::path DrawnBatch(const fs::path& dir, size_t n) {
  testsupport::StartTestApp("odd_paths_test");
  return testsupport::DrawSampleBatch(dir, static_cast<int>(n));
}

// Answer keys that are there but cannot be read: "qvrX exam.qvr xc" says which file and
// why, and ends non-zero, as the sheets were scored without those keys (it used to say
// "Cannot read …/Answer.txt" without a reason and end as if all was well).
TEST(OddPaths, KeysThatCannotBeReadAreAResultNotMade) {
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), 2);
  const fs::path answers = dir.path() / "exam" / "Answer.txt";
  auto extract = [&] {
    testing::QvrXRun run;
    EXPECT_TRUE(testing::ReturnsWithoutWaiting(
        [&] { run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home"); },
        answers));
    return run;
  };
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(std::string("Answer.txt is ") + odd.What);
    ASSERT_TRUE(testing::MakeOddPath(answers, odd.Kind, FileKind::Template));
    const testing::QvrXRun run = extract();
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    const size_t at = run.StdErr.find("Cannot read \"" + answers.string() + "\": ");
    ASSERT_NE(at, std::string::npos) << run.StdErr;
    EXPECT_NE(run.StdErr.substr(at, run.StdErr.find('\n', at) - at).find(odd.Why), std::string::npos)
        << run.StdErr;
  }
  // A file that may not be read (the superuser reads every file).
  ASSERT_TRUE(WriteFileAtomic(answers, "[answer]\r\ncodes=1\r\n"));
  ::chmod(answers.c_str(), 0);
  if (::geteuid() != 0) {
    const testing::QvrXRun run = extract();
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    EXPECT_NE(run.StdErr.find("Cannot read \"" + answers.string() + "\": Permission denied."), std::string::npos)
        << run.StdErr;
  }
  // Readable again, the run is a success.
  ::chmod(answers.c_str(), 0600);
  const testing::QvrXRun run = extract();
  EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
}

// A weight file of a questionnaire (what its sums are made of) that is there but cannot be
// read: "qvrX exam.qvr xc" names the file and says why, reads and catalogues the batch, and
// ends with 1, as no scores were made (it used to go on with the template's own weights and
// end with 0, without a word).
TEST(OddPaths, AWeightFileThatCannotBeReadIsAResultNotMade) {
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), 2);
  // A questionnaire: its sums are made with the weight file beside the template.
  auto text = ReadFileBytes(tpl);
  ASSERT_TRUE(text);
  const size_t at = text->find("PageType=1");
  ASSERT_NE(at, std::string::npos);
  text->replace(at, 10, "PageType=0");
  ASSERT_TRUE(WriteFileAtomic(tpl, *text));
  const fs::path home = dir.path() / "home";
  const fs::path weights = dir.path() / "FileBobot";
  auto extract = [&](const fs::path& pipe) {
    testing::QvrXRun run;
    EXPECT_TRUE(testing::ReturnsWithoutWaiting(
        [&] { run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, home); }, pipe));
    return run;
  };
  ASSERT_EQ(extract({}).ExitCode, 0);
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(std::string("the weight file is ") + odd.What);
    fs::remove_all(dir.path() / "exam" / kCatalogueFile);
    ASSERT_TRUE(testing::MakeOddPath(weights, odd.Kind, FileKind::Template));
    const testing::QvrXRun run = extract(weights);
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    const size_t named = run.StdErr.find("Cannot read \"" + weights.string() + "\": ");
    ASSERT_NE(named, std::string::npos) << run.StdErr;
    EXPECT_NE(run.StdErr.substr(named, run.StdErr.find('\n', named) - named).find(odd.Why), std::string::npos)
        << run.StdErr;
    EXPECT_EQ(ReadLines(dir.path() / "exam" / kCatalogueFile).value_or(std::vector<std::string>{}).size(), 2u);
  }
  // A file that may not be read (the superuser reads every file).
  ASSERT_TRUE(WriteFileAtomic(weights, "ALL=1\r\n"));
  ::chmod(weights.c_str(), 0);
  if (::geteuid() != 0) {
    const testing::QvrXRun run = extract({});
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    EXPECT_NE(run.StdErr.find("Cannot read \"" + weights.string() + "\": Permission denied."), std::string::npos)
        << run.StdErr;
  }
  // Gone, the run is a success again: without it the template's weights are what the user set.
  fs::remove(weights);
  const testing::QvrXRun run = extract({});
  EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
}

// What may stand where a batch folder goes, and the words that say what it is.
const struct NoFolder {
  testing::OddPath kind;
  const char* why;
} kNoFolderBatches[] = {
    {testing::OddPath::BrokenLink, "\", which does not exist."},
    {testing::OddPath::LinkLoop, "it is a link loop"},
    {testing::OddPath::Pipe, "it is a pipe, not a folder."},
    {testing::OddPath::DeviceLink, "it is a device, not a folder."},
    {testing::OddPath::OverBound, "it is a file, not a folder."},
};

// A batch folder that is no folder (a link to a share that is gone, a link loop, a pipe, a
// file of that name): "qvrX exam.qvr xc" names it and says what it is, as it names a sheet
// that is no picture, instead of calling the scanned images not found; nothing is made
// where a link leads.
TEST(OddPaths, ABatchFolderThatIsNoFolderIsNamed) {
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), 0);
  const fs::path batch = dir.path() / "exam";
  for (const NoFolder& c : kNoFolderBatches) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(testing::MakeOddPath(batch, c.kind, FileKind::Image));
    testing::QvrXRun run;
    ASSERT_TRUE(testing::ReturnsWithoutWaiting(
        [&] { run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home"); }, batch));
    EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
    const size_t named = run.StdErr.find("\"" + batch.string() + "\" cannot be used: ");
    ASSERT_NE(named, std::string::npos) << run.StdErr;
    EXPECT_NE(run.StdErr.substr(named, run.StdErr.find('\n', named) - named).find(c.why), std::string::npos)
        << run.StdErr;
    EXPECT_NE(run.StdErr.find("Scanned image for  \"" + tpl.string() + "\"  cannot be read."), std::string::npos)
        << run.StdErr;
    EXPECT_EQ(run.StdErr.find("Not Found"), std::string::npos) << run.StdErr;
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
  }
}

// The program started on a template as a double-click starts it (by argument), up to the
// end of its first activation (which docks the Data window, then opens the template), with
// every message it shows kept.
struct OpenedByArgument {
  explicit OpenedByArgument(const fs::path& tpl) : window(ParseCommandLine({tpl.string()}), engine, results) {
    ConnectResultsSide(window, results);
    window.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    window.OpenFileSink = [tpl](const std::string&) { return tpl.string(); };
    window.show();
    started = QTest::qWaitFor([&] { return results.ExistingDataWindow() && !messages.empty(); }, 10000);
    QApplication::processEvents();
  }
  ~OpenedByArgument() { results.SetHost(nullptr); }

  ExtractorEngine engine;
  ResultsSide results;
  MainWindow window;
  std::vector<std::string> messages;
  bool started = false;
};

// The same batch folders in the window: the template opened by argument (a double-click on
// it) says once what stands there, in the words Extract then says it in; File > Open Scanned
// Image and Extract say it once each, in the same words. Nothing more is told of that cause
// (its column list, catalogue and review lists cannot be read or written there either); a
// template that cannot be read beside such a folder is refused for that cause alone.
TEST(OddPaths, ABatchFolderThatIsNoFolderIsSaidOnceInTheWordsOfExtract) {
  TempDir dir;
  const fs::path tpl = DrawnBatch(dir.path(), 0);
  const fs::path batch = dir.path() / "exam";
  const std::string refused = "Scanned image for  \"" + tpl.string() + "\"  cannot be read.";
  for (const NoFolder& c : kNoFolderBatches) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(testing::MakeOddPath(batch, c.kind, FileKind::Image));
    OpenedByArgument p(tpl);
    MainWindow& window = p.window;
    ASSERT_TRUE(p.started);
    ASSERT_EQ(p.messages.size(), 1u) << Joined(p.messages);
    const std::string said = p.messages[0];
    EXPECT_EQ(said.rfind(refused, 0), 0u) << said;
    const size_t named = said.find("\"" + batch.string() + "\" cannot be used: ");
    ASSERT_NE(named, std::string::npos) << said;
    EXPECT_NE(said.find(c.why, named), std::string::npos) << said;

    struct {
      const char* what;
      std::function<void()> use;
    } commands[] = {
        {"File > Open Scanned Image",
         [&] {
           for (QAction* top : window.menuBar()->actions())
             if (top->text() == "&File" && top->menu())
               for (QAction* a : top->menu()->actions())
                 if (a->text() == "Open Scanned Image") return a->trigger();
           ADD_FAILURE() << "no File > Open Scanned Image";
         }},
        {"Extract", [&] { QTest::mouseClick(window.findChild<QToolButton*>("Extract_"), Qt::LeftButton); }},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command.what);
      p.messages.clear();
      command.use();
      QApplication::processEvents();
      EXPECT_EQ(p.messages, std::vector<std::string>{said}) << Joined(p.messages);
    }
  }

  // The template itself emptied, the batch folder a pipe: the template is refused for its own
  // cause, said alone, as Extract says it, and is not made current.
  ASSERT_TRUE(testing::MakeOddPath(batch, testing::OddPath::Pipe, FileKind::Image));
  ASSERT_TRUE(WriteFileAtomic(tpl, ""));
  const std::string unreadable = ExtractorEngine().TemplateRefusal(tpl);
  ASSERT_FALSE(unreadable.empty());
  OpenedByArgument p(tpl);
  ASSERT_TRUE(p.started);
  EXPECT_EQ(p.messages, std::vector<std::string>{unreadable});
  EXPECT_EQ(p.window.State().CurrentTemplatePath, "");
}

// A batch of drawn sheets beside a copy of the sample template, read once by "qvrX exam.qvr
// xc" with every sheet a picture; then the first sheets are each made one kind of thing
// that is no picture file.
class OddSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    tpl = DrawnBatch(dir.path(), kSheets);
    folder = dir.path() / "exam";
    const testing::QvrXRun first = Extract();
    ASSERT_EQ(first.ExitCode, 0) << first.StdErr;
    ASSERT_EQ(ReadLines(folder / kCatalogueFile)->size(), kSheets);
  }
  fs::path Sheet(size_t i) const { return folder / ("image00" + std::to_string(i + 1) + ".gif"); }
  // Sheet i becomes kOddPaths[i].
  void MakeSheetsOdd() {
    for (size_t i = 0; i < kOdd; ++i)
      ASSERT_TRUE(testing::MakeOddPath(Sheet(i), testing::kOddPaths[i].Kind, FileKind::Image));
  }
  testing::QvrXRun Extract() {
    testing::QvrXRun run;
    // A reader that waited on the pipe would hold the run up for ever.
    EXPECT_TRUE(testing::ReturnsWithoutWaiting(
        [&] { run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home"); },
        Sheet(1)));
    return run;
  }
  // Each odd sheet has an error row in the catalogue, the two pictures their own rows.
  void ExpectEveryRow() {
    const auto lines = ReadLines(folder / kCatalogueFile).value_or(std::vector<std::string>{});
    ASSERT_EQ(lines.size(), kSheets) << Joined(lines);
    for (size_t i = 0; i < kSheets; ++i) {
      const std::string name = Sheet(i).filename().string();
      auto row = std::find_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return ImageNameOfCatalogueLine(l) == name; });
      ASSERT_NE(row, lines.end()) << name << "\n" << Joined(lines);
      EXPECT_EQ(IsErrorLine(*row), i < kOdd) << *row;
    }
  }

  static constexpr size_t kOdd = std::size(testing::kOddPaths);
  static constexpr size_t kSheets = kOdd + 2;
  TempDir dir;
  fs::path tpl, folder;
};

// "qvrX exam.qvr xc": each sheet that is no picture file is named on standard error with
// what it is, counted in the exit status, and its row of the run before becomes an error
// row (it used to be passed over without a word, its old row standing as if read).
TEST_F(OddSheets, HeadlessBatchNamesAndCountsEverySheet) {
  MakeSheetsOdd();
  const testing::QvrXRun run = Extract();
  EXPECT_EQ(run.ExitCode, static_cast<int>(kOdd)) << run.StdErr;
  for (size_t i = 0; i < kOdd; ++i) {
    SCOPED_TRACE(testing::kOddPaths[i].What);
    // One line names it, once, and says what it is.
    const std::string said = "\n" + run.StdErr;
    const size_t at = said.find("\nCannot read \"" + Sheet(i).string() + "\": ");
    ASSERT_NE(at, std::string::npos) << run.StdErr;
    const std::string line = said.substr(at + 1, said.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(testing::kOddPaths[i].Why), std::string::npos) << line;
    EXPECT_EQ(said.find(Sheet(i).string() + "\""), said.rfind(Sheet(i).string() + "\"")) << run.StdErr;
  }
  EXPECT_NE(run.StdErr.find("\n" + std::to_string(kOdd) + " images could not be read\n"), std::string::npos)
      << run.StdErr;
  ExpectEveryRow();
}

// The same batch through the window's Extract button: the message at the batch's end names
// each such sheet and says what it is, and the sheet list shows its error row.
TEST_F(OddSheets, ExtractInTheWindowNamesEverySheet) {
  MakeSheetsOdd();
  testsupport::ExtractorWindow w;
  ASSERT_TRUE(w.ExtractWithTheButton(tpl));
  const std::string all = Joined(w.messages);
  const size_t at = all.find(std::to_string(kOdd) + " images could not be read:\n");
  ASSERT_NE(at, std::string::npos) << all;
  for (size_t i = 0; i < kOdd; ++i) {
    SCOPED_TRACE(testing::kOddPaths[i].What);
    const size_t named = all.find("Cannot read \"" + Sheet(i).string() + "\": ", at);
    ASSERT_NE(named, std::string::npos) << all;
    const std::string line = all.substr(named, all.find('\n', named) - named);
    EXPECT_NE(line.find(testing::kOddPaths[i].Why), std::string::npos) << line;
  }
  EXPECT_EQ(w.window.State().Catalogue.SheetLines.size(), kSheets);
  ExpectEveryRow();
}

}  // namespace
}  // namespace qvr
