// Where a program looks for one of its files and finds something else there (a folder of
// that name, a pipe, a link to an endless device, a file far larger than its kind), the
// reader says which file and why, at once, without reading on; start-up and a headless
// batch go on or end with that message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_loader.h"
#include "extractor/accounts/accounts.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/request_server.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "testsupport/alloc_meter.h"
#include "testsupport/odd_paths.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

class ErrorRecorder : public EngineUi {
 public:
  void ErrorMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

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

// qvrX opened with a folder named like its options file in its program folder starts and
// says what is wrong with that file; it used to take the folder's size for the file's and
// end on a failed allocation.
TEST(OddPaths, StartUpGoesOnPastAnOptionsFileThatIsAFolder) {
  static int argc = 1;
  static char name[] = "odd_paths_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  TempDir home;
  const std::string savedHome = std::getenv("QVR_HOME") ? std::getenv("QVR_HOME") : "";
  ::setenv("QVR_HOME", home.path().c_str(), 1);
  ASSERT_TRUE(testing::MakeOddPath(home.path() / kOptionsFileName, testing::OddPath::Folder,
                                   FileKind::Settings));
  {
    ExtractorEngine engine;
    ResultsSide results;
    MainWindow window(ParseCommandLine({}), engine, results);
    results.SetHost(window.DataHost());
    std::vector<std::string> messages;
    window.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    EXPECT_EQ(Joined(messages), "Cannot read \"" + (home.path() / kOptionsFileName).string() +
                                    "\": it is a folder, not a file.\n");
    EXPECT_TRUE(window.isVisible());
  }
  if (savedHome.empty())
    ::unsetenv("QVR_HOME");
  else
    ::setenv("QVR_HOME", savedHome.c_str(), 1);
}

// The headless batch: a template that is a pipe is refused at once (it used to wait for a
// writer for ever), and an options file that is a folder is named and passed over.
TEST(OddPaths, HeadlessBatchNamesWhatItCannotRead) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  ASSERT_TRUE(testing::MakeOddPath(home / kOptionsFileName, testing::OddPath::Folder, FileKind::Settings));
  const fs::path pipe = dir.path() / "exam.qvr";
  ASSERT_TRUE(testing::MakeOddPath(pipe, testing::OddPath::Pipe, FileKind::Template));
  fs::create_directories(dir.path() / "exam");
  testing::QvrXRun run;
  ASSERT_TRUE(testing::ReturnsWithoutWaiting(
      [&] { run = testing::RunQvrX({QString::fromStdString(pipe.string()), "xc"}, home); }, pipe));
  EXPECT_EQ(run.ExitCode, 1) << run.StdErr;
  EXPECT_NE(run.StdErr.find("Cannot read \"" + (home / kOptionsFileName).string() +
                            "\": it is a folder, not a file."),
            std::string::npos)
      << run.StdErr;
  EXPECT_NE(run.StdErr.find("Cannot read \"" + pipe.string() + "\": it is a pipe, not a plain file."),
            std::string::npos)
      << run.StdErr;
}

}  // namespace
}  // namespace qvr
