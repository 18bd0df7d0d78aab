#pragma once
// The desktop's opener as a test sets it up: while a DesktopOpener lives, PATH holds only a
// folder of its own, where xdg-open is a script that opens what it is asked to (it notes the
// file and ends well), one that opens nothing (it ends with xdg-open's failure, as on a
// desktop without a browser), or missing. PATH is set back when it goes.
#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <string>

#include "engine/core/files.h"

namespace qvr::testing {

class DesktopOpener {
 public:
  enum Kind { Opens, OpensNothing, None };

  DesktopOpener(const std::filesystem::path& folder, Kind kind)
      : folder_(folder), before_(qgetenv("PATH")) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    const std::filesystem::path opener = folder_ / "xdg-open";
    if (kind == Opens) {
      WriteFileAtomic(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + Asked().string() + "'\nexit 0\n");
    } else if (kind == OpensNothing) {
      WriteFileAtomic(opener, "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    }
    if (kind != None) std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    qputenv("PATH", folder_.string().c_str());
  }
  ~DesktopOpener() { qputenv("PATH", before_); }
  DesktopOpener(const DesktopOpener&) = delete;
  DesktopOpener& operator=(const DesktopOpener&) = delete;

  // The file the opener that opens was last asked to open; empty before it was.
  std::string AskedFor() const {
    const std::string said = ReadFileBytes(Asked()).value_or("");
    return said.empty() ? said : said.substr(0, said.size() - 1);
  }

 private:
  std::filesystem::path Asked() const { return folder_ / "asked"; }

  std::filesystem::path folder_;
  QByteArray before_;
};

}  // namespace qvr::testing
