/*
 * Reads score files, finding them whatever their letter case, and splits their lines into four
 * fields.
 */
#include "results/reports/scorefile.h"

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

bool IsScoreComment(std::string_view line) {
  // A "//" anywhere, even inside a name, makes the whole line a comment.
  return line.find("//") != std::string_view::npos || Trim(line).empty();
}

ScoreLine SplitScoreLine(std::string_view line) {
  ScoreLine out;
  std::string* fields[] = {&out.Number, &out.Id, &out.Name, &out.Score};
  size_t p = 0;
  for (std::string* f : fields) {
    if (p > line.size()) break;
    // For "1;1001;Name 1;41;" all four fields fill and nothing after the last ";" is read. With no
    // ";" left, the rest of the line goes to the current field and later fields stay empty.
    const size_t e = line.find(';', p);
    *f = std::string(line.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
    if (e == std::string_view::npos) break;
    p = e + 1;
  }
  return out;
}

std::filesystem::path ScoreFilePath(const std::filesystem::path& sourcePath) {
  return ResolvePathNoCase(std::filesystem::path(sourcePath.string() + ".has"));
}

std::optional<std::vector<std::string>> ReadScoreFile(const std::filesystem::path& sourcePath) {
  const auto found = FindPathNoCase(std::filesystem::path(sourcePath.string() + ".has"));
  // A missing path and one that is not a plain file both give nullopt.
  if (!found || !IsPlainFile(*found)) return std::nullopt;
  return ReadLines(*found, FileKind::Catalogue);
}

}  // namespace qvr
