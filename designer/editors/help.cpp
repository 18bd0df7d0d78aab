#include "designer/editors/help.h"

#include <QDesktopServices>

#include <system_error>

#include "engine/core/files.h"

namespace qvr {

HelpLauncher::HelpLauncher() : HelpPath(HelpFile()) {
  Opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

std::filesystem::path HelpLauncher::HelpFile() { return ShippedFile("help/index.html"); }

bool HelpLauncher::OpenContents() {
  const std::filesystem::path& file = HelpPath;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (ShowMessage) ShowMessage("The help file " + file.string() + " was not found");
    return false;
  }
  if (Opener && !Opener(QUrl::fromLocalFile(QString::fromStdString(file.string())))) {
    // Without a program for HTML pages nothing would open and nothing would say why.
    if (ShowMessage)
      ShowMessage("No program to show HTML pages was found; the help is in " + file.string());
    return false;
  }
  return true;
}

}  // namespace qvr
