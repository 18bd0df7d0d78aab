#pragma once
// Score files (.has) as the final result reads and writes them: one line per student,
// fields separated and ended by ";": number, ID, name, score. Lines holding "//" are comments.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

struct ScoreLine {
  std::string Number, Id, Name, Score;
};

// True for a comment line ("//" anywhere) or an empty one: neither holds a student.
bool IsScoreComment(std::string_view line);
// The first four ";"-separated fields; missing ones empty, further ones dropped.
ScoreLine SplitScoreLine(std::string_view line);
// The lines of path + ".has" (found ignoring letter case); nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadScoreFile(const std::filesystem::path& sourcePath);
// The score file of a source path (the project path without extension): path + ".has",
// in the letter case of an existing file.
std::filesystem::path ScoreFilePath(const std::filesystem::path& sourcePath);

}  // namespace qvr
