#pragma once
// Outside programs as the exports hand files to them, recorded instead of started, and the
// reading of what an outside reader printed of a written file.
#include <QProcess>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "extractor/main_exports.h"

namespace qvr::testing {

// Records each file opened and each program started; the desktop refuses when told to.
class RecordedPrograms : public OutsidePrograms {
 public:
  bool OpenDocument(const std::filesystem::path& path) override {
    opened.push_back(path);
    return openWorks;
  }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back(program);
    arguments = args;
    return startWorks;
  }
  bool openWorks = true, startWorks = true;
  std::vector<std::filesystem::path> opened;
  std::vector<std::string> started;
  std::vector<std::string> arguments;  // of the last program started
};

// The lines of a text (a reader's output) that hold a word.
inline int LinesHolding(const std::string& text, const std::string& word) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(word) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

// What a Python script printed of a file it read back (the file's path its one argument),
// or "<failed> " and what it said on error.
inline std::string Python(const std::string& script, const std::filesystem::path& file) {
  QProcess p;
  p.start(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c", QString::fromStdString(script), QString::fromStdString(file.string())});
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

}  // namespace qvr::testing
