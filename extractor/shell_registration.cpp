/*
 * Builds and installs the per-user desktop registration for the sheet template type: a MIME
 * package that claims "*.qvr", and a desktop entry whose Exec line starts the program on the file.
 * RegisterSheetFileType first checks the program path, then builds the entry text, which fails on
 * a control character. It writes each of the two files only when its bytes differ, and calls the
 * caller's tool runner for each folder whose file was written. One RegistrationResult collects the
 * written paths and the write error across both writes.
 */
#include "extractor/shell_registration.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

// The whole lower-cased path is searched, so a folder name counts too: "/opt/QVRX/app" registers
// although the file itself is "app".
bool ShouldRegisterSheetType(const std::string& programPath) {
  return LowerCase(programPath).find("qvrx") != std::string::npos;
}

fs::path UserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME is ignored. With HOME unset or empty, the folder falls back
  // to "/.local/share".
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/") / ".local" / "share";
}

std::string DesktopExecLine(const std::string& programPath) {
  std::string quoted = "\"";
  for (const char c : programPath) {
    // A control character, newline included, cannot be written into the value, so the empty result
    // tells the caller to refuse.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    // Inside a quoted argument these four are escaped with a backslash.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // In Exec a percent sign starts a field code, so "/opt/100%/qvrX" becomes "/opt/100%%/qvrX".
    if (c == '%') quoted += '%';  // a literal percent sign is doubled
    quoted += c;
  }
  quoted += '"';
  // The key's value is a string, whose own escape rule doubles every backslash.
  std::string value;
  for (const char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  // The %f field code makes the file manager pass the opened file as one argument.
  return value + " %f";
}

std::string DesktopEntryText(const std::string& programPath) {
  const std::string exec = DesktopExecLine(programPath);
  // Empty means the path cannot be written into an entry; the caller turns it into an error.
  if (exec.empty()) return {};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=qvrX\n"
         "GenericName=Answer Sheet Reader\n"
         "Comment=Reads filled answer sheets and their scores\n"
         "Exec=" + exec + "\n"
         "Terminal=false\n"
         "MimeType=" + std::string(kSheetMimeType) + ";\n"
         "Categories=Education;\n";
}

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kSheetMimeType) + "\">\n"
         "    <comment>Answer sheet template</comment>\n"
         "    <glob pattern=\"*.qvr\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

namespace {

// Writes the file when it is missing or differs; true when it was written.
bool WriteWhenChanged(const fs::path& file, const std::string& text, RegistrationResult& r) {
  auto old = ReadFileBytes(file, FileKind::Settings);
  // Equal bytes return false without touching the file, so its write time stays and no tool is run
  // for it.
  if (old && *old == text) return false;
  std::error_code ec;
  // A failure to create the folders is not reported here; the write that follows fails and fills
  // r.Error.
  fs::create_directories(file.parent_path(), ec);
  // On failure r.Error receives the message and the path is not added to r.Written.
  if (!WriteFileAtomic(file, text, DiskSync::Now, &r.Error)) return false;
  r.Written.push_back(file);
  return true;
}

}  // namespace

RegistrationResult RegisterSheetFileType(
    const std::string& programPath, const fs::path& dataHome,
    const std::function<void(const std::string&, const std::vector<std::string>&)>& runTool) {
  RegistrationResult r;
  if (!ShouldRegisterSheetType(programPath)) {
    r.Skipped = true;
    return r;
  }
  const std::string entry = DesktopEntryText(programPath);
  if (entry.empty()) {
    r.Error = "The program path cannot be written into a desktop entry";
    return r;
  }
  const fs::path mime = dataHome / "mime";
  const fs::path applications = dataHome / "applications";
  // The MIME package is written before the entry, so r.Written lists them in that order when both
  // are new.
  const bool mimeWritten = WriteWhenChanged(mime / "packages" / "qvrx.xml", MimePackageText(), r);
  const bool entryWritten = WriteWhenChanged(applications / "qvrx.desktop", entry, r);
  // runTool may be empty: the files are still written, but no database tool is started.
  if (runTool) {
    if (mimeWritten) runTool("update-mime-database", {mime.string()});
    if (entryWritten) runTool("update-desktop-database", {applications.string()});
  }
  return r;
}

}  // namespace qvr
