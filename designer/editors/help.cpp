/*
 * Opens the shipped HTML help through the desktop opener and reports through ShowMessage when the
 * file is missing or no program can show it. HelpPath is read on each call, and a weak handle on
 * alive_ stops a late opener callback from messaging once the launcher is gone.
 */
#include "designer/editors/help.h"

#include <system_error>

#include "engine/core/files.h"
#include "engine/ui/desktop_opener.h"

namespace qvr {

HelpLauncher::HelpLauncher() : HelpPath(HelpFile()) {}

std::filesystem::path HelpLauncher::HelpFile() { return ShippedFile("help/index.html"); }

bool HelpLauncher::OpenContents() {
  const std::filesystem::path file = HelpPath;
  std::error_code ec;
  // The error_code overload makes a failed check count as not found instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (ShowMessage) ShowMessage("The help file " + file.string() + " was not found");
    return false;
  }
  // Without a program for HTML pages nothing would open and nothing would say why.
  const auto notOpened = [this, alive = std::weak_ptr<int>(alive_), file] {
    if (!alive.expired() && ShowMessage)
      ShowMessage("No program to show HTML pages was found; the help is in " + file.string());
  };
  if (OpenOnDesktop(file, notOpened)) return true;
  // The opener was not asked, so the same message is given here at once.
  notOpened();
  return false;
}

}  // namespace qvr
