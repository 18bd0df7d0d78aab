// qvrX: the extractor. With no arguments the operator's window; with a template and a
// mode letter a command ("xc" extracts the template's batch and exits, without a window);
// with five arguments a worker of a parallel batch.
#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/files.h"
#include "engine/ui/dialogs.h"
#include "results/data/ui/results_side.h"
#include "extractor/accounts/accounts.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/headless_batch.h"
#include "extractor/main_window.h"
#include "extractor/parallel.h"
#include "extractor/program_window.h"

namespace {

std::vector<std::string> RawArguments(int argc, char* argv[]) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Taken before anything can change the working folder.
  std::error_code ec;
  const std::filesystem::path startFolder = std::filesystem::current_path(ec);

  qvr::ExtractorCommandLine commandLine = qvr::ParseCommandLine(RawArguments(argc, argv));
  if (qvr::IsHeadlessBatch(commandLine)) {
    QCoreApplication app(argc, argv);
    qvr::ResolveAgainstStartFolder(commandLine, startFolder);
    qvr::ExtractorEngine engine;
    qvr::ResultsSide results;
    return qvr::RunHeadlessBatch(commandLine, engine, results);
  }

  // A worker of a parallel batch runs on its own processor. Pinned before any thread is
  // made, so every thread of the process stays there; a refused pin is no error.
  if (commandLine.Error.empty() && commandLine.IsWorker) qvr::PinToProcessor(commandLine.WorkerIndex);

  QApplication app(argc, argv);
  std::vector<std::string> args;
  const QStringList all = QCoreApplication::arguments();
  for (int i = 1; i < all.size(); ++i) args.push_back(all[i].toStdString());
  commandLine = qvr::ParseCommandLine(args);
  if (!commandLine.Error.empty()) {
    std::fprintf(stderr, "qvrX: %s\n", commandLine.Error.c_str());
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal") {
      qvr::ShowMessageBox(nullptr, "qvrX", QString::fromStdString(commandLine.Error), QMessageBox::Critical);
    }
    return 2;
  }
  qvr::ResolveAgainstStartFolder(commandLine, startFolder);
  qvr::ExtractorEngine engine(commandLine.IsWorker);
  qvr::ResultsSide results;
  qvr::MainWindow window(commandLine, engine, results);
  // The account file, before the window shows; a worker leaves it to the program that
  // started it. A file that cannot be made is reported and start-up goes on.
  if (!commandLine.IsWorker) {
    const std::string error =
        window.Users.LoadUsers(qvr::ConfigFolder(), qvr::ExeFolder() / qvr::kAccountSettingsFile);
    if (!error.empty()) {
      std::fprintf(stderr, "qvrX: %s\n", error.c_str());
      const QString platform = QGuiApplication::platformName();
      if (platform != "offscreen" && platform != "minimal")
        qvr::ShowMessageBox(nullptr, "qvrX", QString::fromStdString(error), QMessageBox::Warning);
    }
  }
  qvr::ConnectResultsSide(window, results);
  window.show();
  const int rc = app.exec();
  return rc != 0 ? rc : window.ExitCode();
}
