#pragma once
// A small examination project on disk for the Data window's tests: a template, its batch
// folder with the catalogue header and the catalogue, in a fresh temporary folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "results/data/datastate.h"

namespace qvr::testing {

namespace fs = std::filesystem;

// Records what the Data window tells its host.
class RecordingHost : public DataWindowHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void NoAnswerKey(const std::string& text) override { noAnswerKey.push_back(text); }
  bool MessageNoKey() const override { return messageNoKey; }
  bool SheetListEmpty() const override { return sheetListEmpty; }
  void SetResultCommandsOn(bool on) override { resultCommandsOn = on; }
  void SetSecondaryIdItemEnabled(bool enabled) override { secondaryIdEnabled = enabled; }
  std::vector<std::string> messages;
  std::vector<std::string> statuses;     // the status bar's texts
  std::vector<std::string> noAnswerKey;  // each scoring's word that it found no key
  bool messageNoKey = false;
  bool sheetListEmpty = false;
  bool resultCommandsOn = true;
  bool secondaryIdEnabled = true;
};

inline std::string ReadAll(const fs::path& p) {
  auto bytes = ReadFileBytes(p);
  return bytes ? *bytes : std::string("<missing>");
}

inline void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// One answer block per entry of blocks (name, item count), read as rows of a vertical
// list; [Global] as given.
class ProjectFixture {
 public:
  explicit ProjectFixture(const std::string& name = "exam") {
    static int serial = 0;
    dir = fs::temp_directory_path() /
          ("qvr_results_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    templatePath = (dir / (name + ".qvr")).string();
    batch = dir / name;
  }
  ~ProjectFixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Writes the template: [Global] lines, then one section per block.
  void WriteTemplate(const std::string& globalLines,
                     const std::vector<std::pair<std::string, int>>& blocks,
                     const std::string& extra = "") {
    std::string t = "[Global]\r\n" + globalLines + "\r\n";
    t += "Element=ID,";
    for (auto& [n, c] : blocks) t += n + ",";
    t += "\r\n";
    t += "[ID]\r\ntype=6\r\ncol=4\r\n";
    for (auto& [n, c] : blocks)
      t += "[" + n + "]\r\ntype=0\r\nhorizontal=1\r\nrow=" + std::to_string(c) +
           "\r\ncol=6\r\ntext=ABCDE\r\n";
    t += extra;
    WriteText(templatePath, t);
  }

  void WriteHeader(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += n + "\r\n";
    WriteText(batch / "header_Full_katalog.txt", s);
  }

  // One catalogue line per sheet: the field values quoted, then image and user names.
  void WriteCatalogue(const std::vector<std::vector<std::string>>& sheets) {
    std::string s;
    int i = 0;
    for (auto& fields : sheets) {
      for (auto& f : fields) s += "\"" + f + "\",";
      s += "image" + std::to_string(++i) + ".gif,Default\r\n";
    }
    WriteText(batch / "Full_katalog.txt", s);
  }

  fs::path dir;
  fs::path batch;
  std::string templatePath;
};

}  // namespace qvr::testing
