#include "engine/ui/desktop_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <system_error>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

namespace {

// The openers that have not ended yet. xdg-open may wait for the program it started (a
// browser started for the page) to be closed; the program never ends it, because the page
// the user reads must outlive the program that wrote it. They are held here, from a pointer
// that is never freed, until they end.
std::vector<QProcess*>& RunningOpeners() {
  static auto* running = new std::vector<QProcess*>;
  return *running;
}

void Forget(QProcess* process) {
  std::vector<QProcess*>& running = RunningOpeners();
  running.erase(std::remove(running.begin(), running.end(), process), running.end());
}

}  // namespace

bool OpenOnDesktop(const fs::path& file, std::function<void()> notOpened) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  const QString path = QString::fromStdString((ec ? file : absolute).string());
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));

  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({path});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // What the opener says of a failure stays on the standard error, as it did.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process, &QProcess::finished, process,
                   [process, notOpened](int exitCode, QProcess::ExitStatus status) {
                     Forget(process);
                     process->deleteLater();
                     if ((status != QProcess::NormalExit || exitCode != 0) && notOpened) notOpened();
                   });
  RunningOpeners().push_back(process);
  process->start();
  if (process->waitForStarted()) return true;
  Forget(process);
  delete process;
  return false;
}

}  // namespace qvr
