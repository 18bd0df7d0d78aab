#pragma once
// What qvrX keeps between runs in its program folder: the recent templates (recents.txt)
// and the last work (lastwork.txt, shared with the designer, which writes its own layout).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

inline constexpr const char* kRecentsFile = "recents.txt";
inline constexpr const char* kLastWorkFile = "lastwork.txt";
// How many of the last lines of recents.txt are taken at start.
inline constexpr size_t kRecentsKept = 20;

// The last 20 lines of recents.txt (all when fewer), in file order; empty when missing.
// When something there cannot be read (a folder, a link loop) why receives the message.
std::vector<std::string> ReadRecents(const fs::path& file, std::string* why = nullptr);
// Every entry, without limit.
bool WriteRecents(const fs::path& file, const std::vector<std::string>& entries);

// The folder of line 1 of lastwork.txt; nullopt when the file is missing, empty, or its
// whole text trimmed is "0" (a designer's file with nothing open), or cannot be read (why
// then receives the message).
std::optional<fs::path> ReadLastWorkFolder(const fs::path& file, std::string* why = nullptr);
// Writes one line, the current template, or the data file when no template is current;
// leaves the file as it is when both are empty. False when writing failed.
bool WriteLastWork(const fs::path& file, const std::string& currentTemplatePath,
                   const std::string& dataFilePath);

// Makes the path the selected entry of the recent templates: the index of the
// entry equal to it, appended at the end when none is. Linux paths differ by letter case,
// so the comparison is exact.
int History(std::vector<std::string>& entries, const std::string& path);

// A dropped file is opened as a template only when its extension is ".qvr" (any case).
bool IsTemplateFileName(std::string_view path);

}  // namespace qvr
