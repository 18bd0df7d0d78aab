// The main window's commands ask the user's rights before they start, without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/data/datahost.h"
#include "results/services/results_services.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Builds one QApplication per process on first call and returns it afterwards; argc and argv are
// static because QApplication keeps references to them for as long as it lives.
QApplication& RightsApp() {
  static int argc = 1;
  static char name[] = "main_window_rights_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// Records each results-side call as a short word, so a case can compare the whole list; ShowWindow
// records only the verification speed dial and ignores every other window.
class RecordingResults : public ResultsServices {
 public:
  std::vector<std::string> calls;
  void ChooseFinalConfiguration() override { calls.push_back("final"); }
  void ChooseJointConfiguration() override { calls.push_back("join"); }
  void ShowWindow(ResultsWindow which, bool) override {
    if (which == ResultsWindow::VerificationSpeedDial) calls.push_back("extract ended");
  }
};

struct Window {
  // Members start in declaration order, so appMade makes the QApplication before any widget
  // exists, and results and engine exist before w is handed references to them.
  Window() : w(ParseCommandLine({}), engine, results) {
    // Both sinks replace dialogs so no display is needed: messages are only recorded, and the file
    // dialog answers empty, so a command that asks for a file stops right after asking.
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w.OpenFileSink = [this](const std::string& title) {
      messages.push_back("dialog " + title);
      return std::string();
    };
  }
  // Finds the action by its object name; a missing name fails the test at once and skips
  // trigger().
  void Trigger(const char* action) {
    QAction* a = w.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
  }
  bool appMade = (RightsApp(), true);
  RecordingResults results;
  ExtractorEngine engine;
  MainWindow w;
  std::vector<std::string> messages;
};

TEST(MainWindowRights, EachCommandGoesOnOnlyWithItsRight) {
  RightsApp();
  TempDir dir;
  // Never created, so any command given this path finds nothing there.
  const std::string missing = (dir.path() / "none.qvr").string();
  // What each command does when it runs, with every right but the one it asks.
  struct Case {
    std::string right;
    std::function<void(Window&)> run;
    std::function<bool(const Window&)> ran;
  };
  const Case cases[] = {
      {"Final", [](Window& x) { x.Trigger("Final1"); },
       [](const Window& x) { return x.results.calls == std::vector<std::string>{"final"}; }},
      {"Final", [](Window& x) { x.Trigger("Join1"); },
       [](const Window& x) { return x.results.calls == std::vector<std::string>{"join"}; }},
      {"Extract",
       [&](Window& x) {
         // Ticking the default box and choosing the missing file lets the command go on without
         // asking for a template, so it reaches the batch-folder check.
         x.w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
         auto* combo = x.w.findChild<QComboBox*>("ComboBox1x");
         combo->addItem(QString::fromStdString(missing));
         combo->setCurrentIndex(combo->count() - 1);
         // Called directly, so only the method's own right check stands between the operator and
         // the work.
         x.w.ExtractChosenTemplate();
       },
       // A batch folder that is missing: the command refuses with its message and goes no
       // further.
       [](const Window& x) {
         return x.messages.size() == 1 &&
                x.messages[0].find("Please do \"Scan\"  first.") != std::string::npos;
       }},
      {"Extract", [](Window& x) { x.w.ReExtractSelectedSheet(); },
       [](const Window& x) {
         return x.messages == std::vector<std::string>{"Select One Item to be ReExtract in List"};
       }},
      {"Extract", [](Window& x) { x.w.DataHost()->ReExtractSheet(0); },
       [](const Window& x) {
         return x.messages == std::vector<std::string>{"Select One Item to be ReExtract in List"};
       }},
      {"Scan", [](Window& x) { x.w.StartScanning(); },
       [](const Window& x) {
         return x.messages == std::vector<std::string>{"dialog Open for Scanning"};
       }},
      {"Scan", [](Window& x) { x.w.findChild<QPushButton*>("Scan_First")->click(); },
       [](const Window& x) {
         return x.messages == std::vector<std::string>{"dialog Open for Scanning"};
       }},
      {"Edit",
       [&](Window& x) {
         // The switch saves the options beside the current template, not in the program folder.
         x.w.State().CurrentTemplatePath = (dir.path() / "t.qvr").string();
         x.Trigger("EditingEnable1");
       },
       [](const Window& x) {
         return x.w.findChild<QAction*>("EditingEnable1")->isChecked();
       }},
      {"Extract", [](Window& x) { x.w.StartParallelBatch(); },
       [](const Window& x) {
         return x.messages == std::vector<std::string>{"dialog Open for Extract"};
       }},
  };
  for (const Case& c : cases) {
    // Every right digit from 0 to 5 except this case's own: a right numbered 2 would give "01345".
    std::string without;
    for (int i = 0; i < 6; ++i) {
      if (i != RightNumber(c.right)) without += static_cast<char>('0' + i);
    }
    {
      Window x;
      x.w.Users.RightsString = without;
      c.run(x);
      // Without its right, a command must leave no trace at all: no results call and no message,
      // not even a refusal.
      EXPECT_FALSE(c.ran(x)) << c.right;
      EXPECT_TRUE(x.results.calls.empty()) << c.right;
      // On failure, the first message is printed to show how far the command got.
      EXPECT_TRUE(x.messages.empty()) << c.right << ": " << (x.messages.empty() ? "" : x.messages[0]);
    }
    {
      Window x;
      // Holds only this case's right, so success cannot come from any other right.
      x.w.Users.RightsString = std::string(1, static_cast<char>('0' + RightNumber(c.right)));
      c.run(x);
      EXPECT_TRUE(c.ran(x)) << c.right << " " << x.messages.size();
    }
  }
}

TEST(MainWindowRights, TheResultsSideAsksTheSameRightsAndTheDefaultUserHoldsThemAll) {
  Window x;
  // Grants only the right numbered 0, so the results side, asked through DataHost, refuses Print
  // but grants Read.
  x.w.Users.RightsString = "0";
  EXPECT_FALSE(x.w.DataHost()->HasRight("Print"));
  EXPECT_TRUE(x.w.DataHost()->HasRight("Read"));
  // The first activation signs in the default user, whose name ends every catalogue line.
  x.w.FinishFirstActivation();
  EXPECT_EQ(x.w.Users.CurrentUserName, "Default");
  EXPECT_EQ(x.w.State().CurrentUserName, "Default");
  // After the default user signs in, every right name is granted, whatever RightsString held
  // before.
  for (std::string_view right : kRightNames) {
    EXPECT_TRUE(x.w.DataHost()->HasRight(std::string(right))) << right;
  }
}

}  // namespace
}  // namespace qvr
