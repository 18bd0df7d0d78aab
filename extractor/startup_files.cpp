/*
 * Reads and writes the text files kept between runs: the recent templates list and the last-work
 * file. It also picks the index of a recent entry and recognises template file names. Reading and
 * atomic line writing go through the engine's file helpers.
 */
#include "extractor/startup_files.h"

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

std::vector<std::string> ReadRecents(const fs::path& file, std::string* why) {
  auto lines = ReadLines(file, FileKind::Settings, why);
  if (!lines) return {};
  if (lines->size() <= kRecentsKept) return *lines;
  return std::vector<std::string>(lines->end() - kRecentsKept, lines->end());
}

bool WriteRecents(const fs::path& file, const std::vector<std::string>& entries) {
  return WriteLinesAtomic(file, entries);
}

std::optional<fs::path> ReadLastWorkFolder(const fs::path& file, std::string* why) {
  auto bytes = ReadFileBytes(file, FileKind::Settings, why);
  if (!bytes || Trim(*bytes) == "0") return std::nullopt;
  auto lines = SplitLines(*bytes);
  if (lines.empty()) return std::nullopt;
  fs::path folder = fs::path(lines[0]).parent_path();
  // A bare name such as "d.qvr" has no parent folder, so it gives nullopt rather than an empty
  // path.
  if (folder.empty()) return std::nullopt;
  return folder;
}

bool WriteLastWork(const fs::path& file, const std::string& currentTemplatePath,
                   const std::string& dataFilePath) {
  const std::string& line = currentTemplatePath.empty() ? dataFilePath : currentTemplatePath;
  // Returns true without writing, so the line written before stays in place.
  if (line.empty()) return true;
  return WriteLinesAtomic(file, {line});
}

int History(std::vector<std::string>& entries, const std::string& path) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == path) return static_cast<int>(i);
  }
  // A path not found by the exact comparison is appended, and its index is the new last one.
  entries.push_back(path);
  return static_cast<int>(entries.size() - 1);
}

bool IsTemplateFileName(std::string_view path) {
  return SameText(fs::path(std::string(path)).extension().string(), ".qvr");
}

}  // namespace qvr
