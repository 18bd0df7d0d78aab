#pragma once
// The designer's help: HTML pages shipped with the program ("help/index.html" among the
// program's shipped files), opened in the desktop's browser. HelpLauncher (formerly THelpCHM) is the launcher
// behind Help > "Contents" (its hidden button doHELP).
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

namespace qvr {

class HelpLauncher {
 public:
  HelpLauncher();
  // The help's table of contents where it is found: the program folder first, then the
  // installed share folder.
  static std::filesystem::path HelpFile();
  // The file "Contents" opens (HelpFile at start).
  std::filesystem::path HelpPath;
  // Opens a URL (the desktop's browser by default); replaceable by tests.
  std::function<bool(const QUrl&)> Opener;
  // Shows a message (through the language table).
  std::function<void(const std::string&)> ShowMessage;
  // "Contents": opens the table of contents; a missing file gives a message. True when the
  // opener was asked.
  bool OpenContents();
};

}  // namespace qvr
