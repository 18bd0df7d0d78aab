#pragma once
// Registers the sheet template type with the desktop, so that opening a ".qvr" file from a
// file manager starts qvrX with it (one argument: the template, opened for review). Two
// user-level files under the data folder ($XDG_DATA_HOME, else ~/.local/share):
//   mime/packages/qvrx.xml      the MIME type of "*.qvr"
//   applications/qvrx.desktop   the program, its command line and that MIME type
// Each is written atomically and only when missing or different, so a second start
// changes nothing.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

inline constexpr const char* kSheetMimeType = "application/x-qvr";

// A copy of the program whose path (lower-cased) lacks "qvrx" leaves the desktop alone.
bool ShouldRegisterSheetType(const std::string& programPath);

// The data folder the entries go under.
fs::path UserDataHome();

// The Exec value: the program path as one quoted argument (desktop-entry escaping) and
// "%f". Empty when the path cannot be written there (a control character).
std::string DesktopExecLine(const std::string& programPath);
std::string DesktopEntryText(const std::string& programPath);
std::string MimePackageText();

struct RegistrationResult {
  std::vector<fs::path> Written;  // files created or replaced
  bool Skipped = false;           // the program path does not ask for it
  std::string Error;              // a file that could not be written (nothing is said)
};

// Writes what is missing or different. runTool(program, arguments) starts a desktop
// database tool; it is called for "update-mime-database" and "update-desktop-database"
// only when something was written (the caller starts them only when they exist).
RegistrationResult RegisterSheetFileType(
    const std::string& programPath, const fs::path& dataHome,
    const std::function<void(const std::string&, const std::vector<std::string>&)>& runTool);

}  // namespace qvr
