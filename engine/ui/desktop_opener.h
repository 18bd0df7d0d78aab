#pragma once
// Opening a written file (a result page, a table, a workbook) in the program the desktop
// keeps for its type.
#include <filesystem>
#include <functional>

namespace qvr {

// Asks the desktop to open the file in the program for its type: through xdg-open, the
// desktop's own opener, when it is installed, else through what Qt finds on the desktop.
// False when there is nothing to ask (no opener, or it could not be started). xdg-open says
// whether it could open the file only when it ends: when it ends saying it could not (no
// program for the type, or that program failed), notOpened runs then, on the event loop, so
// a file no program showed is never taken for one shown.
bool OpenOnDesktop(const std::filesystem::path& file, std::function<void()> notOpened = {});

}  // namespace qvr
