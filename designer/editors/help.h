#pragma once
// The designer's help: HTML pages shipped with the program ("help/index.html" among the
// program's shipped files), opened in the desktop's browser. HelpLauncher (formerly THelpCHM) is the launcher
// behind Help > "Contents" (its hidden button doHELP).
#include <filesystem>
#include <functional>
#include <memory>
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
  // Shows a message (through the language table).
  std::function<void(const std::string&)> ShowMessage;
  // "Contents": opens the table of contents through the desktop's opener, as the result
  // pages are opened. A missing file gives a message, and so does a page no program of the
  // desktop shows, naming where the help is (said when the opener ends saying so, as long
  // as this launcher is there). True when the opener was asked.
  bool OpenContents();

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qvr
