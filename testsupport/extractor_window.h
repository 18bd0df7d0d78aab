#pragma once
// The extractor's main window as a user meets it, with what it says collected, and Extract as
// the user runs it: the template chosen in the template box with "Use As Default" ticked,
// then a click on the Extract button.
#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/parallel_master.h"
#include "results/services/results_services.h"
#include "testsupport/run_qvrx.h"

namespace qvr::testsupport {

struct ExtractorWindow {
  ExtractorEngine engine;
  MainWindow window{ParseCommandLine({}), engine, NullResultsServices()};
  std::vector<std::string> messages;

  ExtractorWindow() {
    window.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    window.show();
    QCoreApplication::processEvents();
  }

  // False when the window shows no Extract button.
  bool ExtractWithTheButton(const std::filesystem::path& tpl) {
    window.AddToRecents(tpl.string());
    window.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
    QToolButton* extract = window.findChild<QToolButton*>("Extract_");
    if (!extract) return false;
    QTest::mouseClick(extract, Qt::LeftButton);
    return true;
  }
};

// Extract Parallel of the window runs two workers of the built program, started soon after
// each other, whatever the machine's processors.
inline void UseTwoBuiltWorkers(ExtractorEngine& engine, MainWindow& window) {
  engine.Options.SetWorkerCount = true;
  engine.Options.WorkerCountSetting = 2;
  engine.Options.StartDelay = "200";
  window.Parallel->Program = QString::fromStdString(testing::BuiltProgram("qvrX").string());
}

}  // namespace qvr::testsupport
