#pragma once
// The INI files of the system (.qvr templates, qvrx.su options, .lim, JAWAB.txt, ...).
//
// Sections and keys keep their order and are matched ignoring ASCII case; the first of two
// equal keys (or sections) wins on reading. Values are kept byte for byte (no escapes, no
// lists, no length cap) except that blanks around a key and its value are trimmed, as the
// files were always read. Lines starting with ";" are comments. Lines are read with CRLF,
// LF or CR ends and written with CRLF.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/files.h"

namespace qvr {

class IniFile {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  IniFile() = default;

  // Parses INI text. Never fails: lines that are neither sections nor keys are ignored.
  static IniFile FromText(std::string_view text);
  // Reads a file of the given kind (files.h); returns nullopt when it cannot be read, with
  // the reason in why as ReadFileBytes gives it. A leading UTF-8 byte order mark is skipped.
  static std::optional<IniFile> FromFile(const std::filesystem::path& path, FileKind kind,
                                         std::string* why = nullptr);

  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;

  // The value, or the default when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  // An integer value; the default when missing, empty or not a whole number. Booleans are
  // stored differently by different files ("true"/"false", "1"/"0"), so callers read them
  // as strings by their own file's rule.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // A decimal value written with "." or ","; the default when missing or unreadable.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  // Sets a value: replaces it in place when the key exists, else appends the key at the
  // end of its section, creating the section at the end of the file when needed.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  const std::vector<Section>& Sections() const { return sections_; }
  std::vector<std::string> SectionNames() const;
  // Keys of a section in file order (empty when the section is missing).
  std::vector<std::string> KeyNames(std::string_view section) const;
  const Section* FindSection(std::string_view section) const;

  // The whole file as text: "[section]" lines followed by "key=value" lines, CRLF ends.
  // With blankLineAfterSection a blank line follows each section.
  std::string ToText(bool blankLineAfterSection = false) const;
  // Writes the text atomically (temporary file in the same folder, then rename).
  // Returns false and leaves the old file untouched when writing fails; why, when given,
  // then names the file and says why.
  bool SaveToFile(const std::filesystem::path& path, bool blankLineAfterSection = false,
                  std::string* why = nullptr) const;

 private:
  Section* FindSectionMutable(std::string_view section);
  std::vector<Section> sections_;
};

}  // namespace qvr
