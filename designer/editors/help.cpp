#include "designer/editors/help.h"

#include <QDesktopServices>

#include <system_error>

#include "engine/core/files.h"

namespace qvr {

THelpCHM::THelpCHM() : HelpPath(HelpFile()) {
  Opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

std::filesystem::path THelpCHM::HelpFile() { return ShippedFile("help/index.html"); }

bool THelpCHM::doHELPClick() {
  const std::filesystem::path& file = HelpPath;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (ShowMessage) ShowMessage("The help file " + file.string() + " was not found");
    return false;
  }
  if (Opener) Opener(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  return true;
}

}  // namespace qvr
