// The request-file server: parsing, claiming, one request per tick, waiting while busy.
#include "extractor/request_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <stdexcept>

#include "engine/core/files.h"
#include "extractor/batch.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void App() {
  static int argc = 1;
  static char name[] = "request_server_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(RequestFile, OnlyTheFirstCharacterOfLineTwoCountsAndOnlyInLowerCase) {
  struct Case {
    std::vector<std::string> lines;
    char command;
  } cases[] = {
      {{"/e/t.qvr"}, 0},           {{"/e/t.qvr", "X"}, 0},   {{"/e/t.qvr", "xc"}, 'x'},
      {{"/e/t.qvr", "l"}, 'l'},    {{"/e/t.qvr", "s"}, 's'}, {{"/e/t.qvr", ""}, 0},
      {{"/e/t.qvr", "q"}, 0},      {{"/e/t.qvr", "x", "s", "l"}, 'x'},
  };
  for (const Case& c : cases) {
    const Request r = ParseRequest(c.lines);
    EXPECT_EQ(r.TemplatePath, "/e/t.qvr");
    EXPECT_EQ(r.Command, c.command) << (c.lines.size() > 1 ? c.lines[1] : "(no line 2)");
  }
  EXPECT_EQ(ParseRequest({}).TemplatePath, "");
}

TEST(RequestFile, AClaimPassesOverARequestAnotherProcessTookFirst) {
  TempDir dir;
  const fs::path folder = dir.path() / "QVR.buf";
  std::string message;
  ASSERT_TRUE(PrepareRequestFolder(folder, message)) << message;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  WriteLinesAtomic(folder / "b.REQ", {"/e/b.qvr", "x"});
  WriteLinesAtomic(folder / "a.req", {"/e/a.qvr"});
  WriteLinesAtomic(folder / "c.txt", {"/e/c.qvr"});
  EXPECT_EQ(ListRequests(folder), (std::vector<std::string>{"a.req", "b.REQ"}));
  // a.req was listed, then taken by another process before this one claimed it.
  const auto listed = ListRequests(folder);
  fs::rename(folder / "a.req", dir.path() / "taken.req");
  auto lines = ClaimRequest(folder, listed);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"/e/b.qvr", "x"}));
  EXPECT_TRUE(ListRequests(folder).empty());
  EXPECT_FALSE(ClaimRequest(folder, listed));
  // Nothing of the claim is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A folder others may write to is not used.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  EXPECT_FALSE(PrepareRequestFolder(folder, message));
  EXPECT_NE(message.find("not a private folder"), std::string::npos);
}

struct Server {
  TempDir dir;
  RequestServer server;
  std::vector<std::string> events;
  bool busy = false;
  Server() {
    server.Folder = dir.path() / "QVR.buf";
    server.Busy = [this] { return busy; };
    server.SelectTemplate = [this](const std::string& t, char) {
      events.push_back("select " + t);
      return true;
    };
    server.RunCommand = [this](char c) {
      // The poll is off for the whole command.
      events.push_back(std::string("run ") + c + (server.PollTimer->isActive() ? " (poll on)" : ""));
    };
    server.Message = [this](const std::string& m) { events.push_back("message " + m); };
  }
  void Request(const std::string& name, const std::vector<std::string>& lines) {
    std::string message;
    PrepareRequestFolder(server.Folder, message);
    WriteLinesAtomic(server.Folder / name, lines);
  }
};

TEST(RequestServer, OneRequestPerTickAndThePollAlwaysComesBack) {
  App();
  Server s;
  s.Request("1.req", {"/e/one.qvr", "x"});
  s.Request("2.req", {"/e/two.qvr", "l", "ignored"});
  s.server.Poll();
  EXPECT_EQ(s.events, (std::vector<std::string>{"select /e/one.qvr", "run x"}));
  EXPECT_TRUE(s.server.PollTimer->isActive());
  EXPECT_TRUE(fs::exists(s.server.Folder / "2.req"));
  s.server.Poll();
  EXPECT_EQ(s.events, (std::vector<std::string>{"select /e/one.qvr", "run x",
                                                "select /e/two.qvr", "run l"}));
  EXPECT_EQ(s.server.TakenTemplates, (std::vector<std::string>{"/e/one.qvr", "/e/two.qvr"}));
  EXPECT_TRUE(ListRequests(s.server.Folder).empty());

  // While a batch runs the request waits in the folder; afterwards it is taken.
  s.events.clear();
  s.busy = true;
  s.Request("3.req", {"/e/three.qvr"});
  s.server.Poll();
  EXPECT_TRUE(s.events.empty());
  EXPECT_TRUE(fs::exists(s.server.Folder / "3.req"));
  EXPECT_TRUE(s.server.PollTimer->isActive());
  s.busy = false;
  s.server.Poll();
  EXPECT_EQ(s.events, std::vector<std::string>{"select /e/three.qvr"});

  // A command that fails does not silence the server.
  s.server.RunCommand = [](char) { throw std::runtime_error("failed"); };
  s.Request("4.req", {"/e/four.qvr", "s"});
  EXPECT_THROW(s.server.Poll(), std::runtime_error);
  EXPECT_TRUE(s.server.PollTimer->isActive());
  EXPECT_FALSE(fs::exists(s.server.Folder / "4.req"));

  // A folder others may write to is said once and never read.
  s.events.clear();
  s.Request("5.req", {"/e/five.qvr", "x"});
  ASSERT_EQ(::chmod(s.server.Folder.c_str(), 0777), 0);
  s.server.Poll();
  s.server.Poll();
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].rfind("message ", 0), 0u);
  EXPECT_TRUE(fs::exists(s.server.Folder / "5.req"));
}

TEST(RequestServer, TheMainWindowSelectsTheTemplateAndRunsTheCommand) {
  App();
  TempDir dir;
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  w.Requests->Folder = dir.path() / "QVR.buf";
  std::string message;
  ASSERT_TRUE(PrepareRequestFolder(w.Requests->Folder, message));
  auto* combo = w.findChild<QComboBox*>("ComboBox1x");
  auto* useAsDefault = w.findChild<QCheckBox*>("UseAsDefault");
  ASSERT_TRUE(combo && useAsDefault);
  int changes = 0;
  QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), [&] { ++changes; });

  // Only a template: selected without being opened, "Use As Default" ticked.
  const fs::path sample = fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr";
  const std::string known = (dir.path() / "known.qvr").string();
  fs::copy_file(sample, known);
  w.AddToRecents(known);
  changes = 0;
  w.AddToRecents((dir.path() / "other.qvr").string());
  changes = 0;
  const int entries = combo->count();
  WriteLinesAtomic(w.Requests->Folder / "a.req", {known});
  w.Requests->Poll();
  EXPECT_EQ(combo->currentText().toStdString(), known);
  EXPECT_EQ(combo->count(), entries);
  EXPECT_TRUE(useAsDefault->isChecked());
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(w.State().CurrentTemplatePath.empty());
  EXPECT_TRUE(messages.empty());

  // A request the command would refuse is said as that command says it; the template is not
  // listed, so the command, which would take the template listed before, does not run; the
  // poll goes on. Extract refuses a template without a batch; every command refuses a file
  // that is no template, and a template that is not there.
  const std::string missing = (dir.path() / "missing.qvr").string();
  fs::copy_file(sample, missing);
  const std::string junk = (dir.path() / "junk.qvr").string();
  ASSERT_TRUE(WriteFileAtomic(junk, "not a template\r\n"));
  const std::string noTemplate =
      "The file " + junk + " is not a template: it neither begins with [Global] nor names another template.";
  const std::string gone = (dir.path() / "gone.qvr").string();
  const struct {
    std::string tpl;
    const char* command;
    std::string said;
  } refused[] = {
      {missing, "x", ScannedImageNotFoundMessage(missing)},
      {missing, "l", ScannedImageNotFoundMessage(missing)},
      {junk, "", noTemplate},
      {junk, "s", noTemplate},
      {gone, "x", ScannedImageNotFoundMessage(gone)},
      {gone, "s", "template not found: " + gone},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.tpl + " " + r.command);
    messages.clear();
    std::vector<std::string> lines{r.tpl};
    if (*r.command) lines.push_back(r.command);
    WriteLinesAtomic(w.Requests->Folder / "b.req", lines);
    w.Requests->Poll();
    EXPECT_EQ(messages, std::vector<std::string>{r.said});
    EXPECT_EQ(combo->currentText().toStdString(), known);
    EXPECT_EQ(combo->count(), entries);
    EXPECT_FALSE(fs::exists(ImageFolderOf(r.tpl)));
    EXPECT_TRUE(w.Requests->PollTimer->isActive());
  }
  EXPECT_TRUE(w.State().CurrentTemplatePath.empty());
  EXPECT_EQ(w.Requests->TakenTemplates, (std::vector<std::string>{known, missing, missing, junk, junk, gone, gone}));
}

}  // namespace
}  // namespace qvr
