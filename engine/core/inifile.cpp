/*
 * Parses INI text into an ordered list of sections, each an ordered list of key/value entries, and
 * lets callers read, change and write it back as CRLF text. FromText and FromFile build the list.
 * Every lookup by name goes through FindSection, which takes the first section matching ignoring
 * ASCII case. A later duplicate section therefore stays in the list but is never read or written
 * by key.
 */
#include "engine/core/inifile.h"

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

IniFile IniFile::FromText(std::string_view text) {
  IniFile ini;
  // These three bytes are the UTF-8 byte order mark. Left in place, the first line would not start
  // with "[", and that section and its keys would be lost.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Section* current = nullptr;
  for (const std::string& raw : SplitLines(text)) {
    std::string line = Trim(raw);
    // Trim has already run, so an indented ";" line still counts as a comment.
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      // "[ Q1 ]" gives the section "Q1" and "[]" a section with an empty name; a repeated header
      // appends a new section instead of merging.
      ini.sections_.push_back(Section{Trim(std::string_view(line).substr(1, line.size() - 2)), {}});
      // Taken again after every push_back, because growing sections_ can move the sections and
      // leave an older pointer dangling.
      current = &ini.sections_.back();
      continue;
    }
    // Keys before the first header have no section and are dropped.
    if (!current) continue;
    // Cut at the first "=", so "name=va=lue" gives key "name" and value "va=lue".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    current->entries.push_back(
        Entry{Trim(std::string_view(line).substr(0, eq)), Trim(std::string_view(line).substr(eq + 1))});
  }
  return ini;
}

std::optional<IniFile> IniFile::FromFile(const std::filesystem::path& path, FileKind kind,
                                         std::string* why) {
  auto bytes = ReadFileBytes(path, kind, why);
  if (!bytes) return std::nullopt;
  return FromText(*bytes);
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const {
  for (const Section& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

IniFile::Section* IniFile::FindSectionMutable(std::string_view section) {
  // The const lookup changes nothing and this object is non-const here, so writing through the
  // cast result is allowed.
  return const_cast<Section*>(FindSection(section));
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const Entry& e : s->entries)
    if (SameText(e.key, key)) return true;
  return false;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (SameText(e.key, key)) return e.value;
  return std::string(def);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  std::string v = ReadString(section, key);
  // Turns "0x10" into "$10" before parsing. A missing key reads as "", which ParseIntDef rejects,
  // so def is returned.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v = "$" + v.substr(2);
  return ParseIntDef(v, def);
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  double out = 0;
  // A missing key reads as an empty string, which TryParseDecimal rejects, so def comes back then
  // too.
  return TryParseDecimal(ReadString(section, key), out) ? out : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSectionMutable(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries) {
    // Only the first matching key changes, the one ReadString returns. Its stored spelling is
    // kept, so writing "X" over "x" still saves "x=".
    if (SameText(e.key, key)) {
      e.value = std::string(value);
      return;
    }
  }
  s->entries.push_back(Entry{std::string(key), std::string(value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::EraseSection(std::string_view section) {
  // Every section with this name goes, duplicates included; DeleteKey below works only in the
  // first one.
  std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSectionMutable(section))
    std::erase_if(s->entries, [&](const Entry& e) { return SameText(e.key, key); });
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries) names.push_back(e.key);
  return names;
}

std::string IniFile::ToText(bool blankLineAfterSection) const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const Entry& e : s.entries) {
      out += e.key;
      out += '=';
      out += e.value;
      out += "\r\n";
    }
    // With the flag the last section gets a blank line too, so the text ends in two CRLFs.
    if (blankLineAfterSection) out += "\r\n";
  }
  return out;
}

bool IniFile::SaveToFile(const std::filesystem::path& path, bool blankLineAfterSection,
                         std::string* why) const {
  return WriteFileAtomic(path, ToText(blankLineAfterSection), DiskSync::Now, why);
}

}  // namespace qvr
