// The main window's small services: the request-file server (another program drives qvrX
// through request files), the desktop registration of the sheet template type and the
// help's table of contents.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "engine/core/files.h"
#include "engine/ui/desktop_opener.h"
#include "extractor/main_window.h"
#include "extractor/request_server.h"
#include "extractor/shell_registration.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void MainWindow::BuildServiceControls() {
  Requests = new RequestServer(this);
  // Requests wait in their folder while anything reads or scans, so a request never
  // stops or redirects a batch the operator started.
  Requests->Busy = [this] { return runner_->Running() || ScanRunning() || ParallelRunning(); };
  Requests->SelectTemplate = [this](const std::string& tpl, char command) {
    const bool refused = command == 'l' || command == 'x' ? RefusedForExtract(tpl)
                         : command == 's'                  ? RefusedForScanning(tpl)
                                                           : RefusedAsTemplate(tpl);
    if (refused) return false;
    AddToRecents(tpl);
    UseAsDefaultBox->setChecked(true);
    return true;
  };
  Requests->RunCommand = [this](char command) {
    if (command == 'l') {
      ExtractLastScanned(nullptr);
    } else if (command == 's') {
      StartScanning();
    } else if (command == 'x') {
      ExtractOrStop(nullptr);
    }
  };
  Requests->Message = [this](const std::string& m) { ShowMessage(Q(m)); };
  // A worker takes no request: it would stop its own walk, or lose the request when it
  // ends.
  if (!commandLine_.IsWorker) Requests->StartIfMarked();

  HelpPath = ShippedFile("help/qvrx.html");
  QMenu* help = menuBar()->addMenu("&Help");
  HelpContentsItem = help->addAction("Content");
  HelpContentsItem->setObjectName("Content1");
  connect(HelpContentsItem, &QAction::triggered, this, &MainWindow::OpenHelpContents);
}

void MainWindow::StartServices() {
  if (commandLine_.IsWorker) return;
  Requests->PollTimer->start();
  RegisterSheetFileType();
}

void MainWindow::RegisterSheetFileType() {
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  // The desktop databases are brought up to date when their tools exist; whatever they
  // or the writing say is no reason to stop the start.
  qvr::RegisterSheetFileType(program, UserDataHome(),
                             [](const std::string& tool, const std::vector<std::string>& args) {
                               const QString path = QStandardPaths::findExecutable(Q(tool));
                               if (path.isEmpty()) return;
                               QStringList list;
                               for (const std::string& a : args) list << Q(a);
                               QProcess::startDetached(path, list);
                             });
}

bool MainWindow::OpenHelpContents() {
  std::error_code ec;
  if (!fs::is_regular_file(HelpPath, ec)) {
    ShowMessage(Q("The help page " + HelpPath.string() + " was not found"));
    return false;
  }
  // Opened as the result pages are: without a program on the desktop to show it nothing
  // would show, and the desktop's opener says so only when it ends. The page is named then,
  // so it can be opened by hand, as long as the window is there to say it.
  const QPointer<MainWindow> window(this);
  const QString notOpened = Q("No program opened the help page " + HelpPath.string());
  const auto sayNotOpened = [window, notOpened] {
    if (window) window->ShowMessage(notOpened);
  };
  if (OpenOnDesktop(HelpPath, sayNotOpened)) return true;
  sayNotOpened();
  return false;
}

}  // namespace qvr
