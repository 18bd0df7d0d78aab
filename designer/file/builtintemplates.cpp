/*
 * Returns the captions of the built-in sheet templates and, by the same index, reads one
 * template's resource file into lines without carriage returns.
 */
#include "designer/file/builtintemplates.h"

#include <QFile>


namespace qvr {

namespace {
// Listed in the same order as the captions below, so index k names the file of caption k.
constexpr const char* kResources[] = {"exam1.qvr", "exam2.qvr", "exam3.qvr",
                                      "exam4.qvr", "questionnaire.qvr", "personal.qvr"};
}  // namespace

const std::vector<std::string>& BuiltinTemplateNames() {
  static const std::vector<std::string> names = {"Exam (1)", "Exam (2)", "Exam (3)",
                                                 "Exam (4)", "Questionnaire", "Personal Details"};
  return names;
}

std::vector<std::string> BuiltinTemplateLines(int index) {
  // An index outside 0..5, or a resource that cannot be opened, gives an empty vector rather than
  // an error.
  if (index < 0 || index >= static_cast<int>(std::size(kResources))) return {};
  QFile file(QString(":/templates/") + kResources[index]);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  std::vector<std::string> lines;
  std::string line;
  for (const char c : bytes) {
    // Skipping '\r' makes CRLF and LF files give the same lines.
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a newline is kept, and a final '\n' adds no empty line.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace qvr
