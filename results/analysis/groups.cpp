#include "results/analysis/groups.h"

#include <algorithm>

#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

// An operand as a number: digits and at most one "." (trimmed); anything else counts 0.
// False for a number with two points, which gives no output.
bool Operand(const std::string& text, double& out, bool& hasPoint) {
  const std::string t = Trim(text);
  hasPoint = false;
  out = 0;
  if (t.empty()) return true;
  int points = 0;
  for (char c : t) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return true;  // not a number: 0
    }
  }
  if (points > 1) return false;
  hasPoint = points == 1;
  if (t == ".") return true;
  out = std::strtod(t.c_str(), nullptr);  // digits and "." only: no locale involved
  return true;
}

bool Arithmetic(const std::string& value, const std::string& rest, std::string& out) {
  size_t at = std::string::npos;
  char op = 0;
  for (char o : {'+', '-', '*', '/'}) {
    at = rest.find(o);
    if (at != std::string::npos) {
      op = o;
      break;
    }
  }
  if (!op) {
    out = value;  // no operator: the value itself
    return true;
  }
  std::string left = Trim(rest.substr(0, at));
  if (left == "x") left = value;
  double a = 0, b = 0;
  bool pointA = false, pointB = false;
  if (!Operand(left, a, pointA) || !Operand(rest.substr(at + 1), b, pointB)) return false;
  double r = 0;
  bool divided = false;
  switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    default:
      r = a / (b == 0 ? 1 : b);
      divided = true;
  }
  if (divided || pointB) {
    out = FormatFloat("0.##", r);
  } else {
    const double rounded = std::nearbyint(r);  // the default rounding: halves to even
    out = FormatFloat("0", rounded);
  }
  return true;
}

bool WholeNumber(const std::string& text, int& out) {
  const std::string t = Trim(text);
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  out = std::stoi(t);
  return true;
}

bool Substring(const std::string& value, const std::string& item, std::string& out) {
  const size_t dash = item.find('-');
  int from = 0, count = 0;
  if (!WholeNumber(item.substr(0, dash), from) || !WholeNumber(item.substr(dash + 1), count)) return false;
  if (from < 1) from = 1;
  const size_t start = static_cast<size_t>(from - 1);
  out = start >= value.size() ? std::string() : value.substr(start, static_cast<size_t>(count));
  return true;
}

// A full path, when it leads into the folder (or a folder within it), as a name relative to
// the folder. The folder may be spelt otherwise in the path (through a link, in another letter
// case, with "." or ".."): the path leads there when one of its folders is the folder itself.
std::optional<fs::path> InsideFolder(const fs::path& full, const fs::path& folder) {
  const fs::path normal = full.lexically_normal();
  std::error_code ec;
  for (fs::path up = normal.parent_path(); !up.empty(); up = up.parent_path()) {
    if (const auto existing = FindPathNoCase(up); existing && fs::equivalent(*existing, folder, ec))
      return normal.lexically_relative(up);
    if (up == up.parent_path()) break;
  }
  return std::nullopt;
}

// refused is set when the file lies outside the folder; leadsTo then receives where a link
// in the folder took the name, or stays empty when the name itself is outside.
bool Lookup(const std::string& value, const std::string& item, const fs::path& folder, std::string& out,
            bool& refused, fs::path& leadsTo) {
  const std::string name = Trim(item);
  if (name.empty() || folder.empty()) return false;
  fs::path rel(name);
  if (name[0] == '/') {
    // A full path is read only when it leads into the template's folder.
    const auto inside = InsideFolder(rel, folder);
    if (!inside) {
      refused = true;
      return false;
    }
    rel = *inside;
  } else if (rel.is_absolute() || name.find("..") != std::string::npos || name[0] == '\\' ||
             name.find(':') != std::string::npos) {
    refused = true;
    return false;
  }
  const auto file = FindPathNoCase(folder / rel);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) return false;
  // A link on the way (a folder or the file itself) may lead out of the folder: the file is
  // judged where it really lies.
  const fs::path real = fs::canonical(*file, ec);
  if (ec) return false;
  const fs::path home = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path within = real.lexically_relative(home);
  if (within.empty() || *within.begin() == "..") {
    refused = true;
    leadsTo = real;
    return false;
  }
  const auto lines = ReadLines(real, FileKind::Catalogue);
  if (!lines) return false;
  const std::string key = value + ",";
  for (const std::string& line : *lines)
    if (line.compare(0, key.size(), key) == 0) {
      out = line.substr(key.size(), 100);
      return true;
    }
  return false;
}

// Whether a definitions line can be read: every quoted item closed, no more items than the
// grid holds.
bool ReadableLine(const std::string& line, int columns) {
  bool quoted = false;
  bool itemStart = true;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') ++i;
        else quoted = false;
      }
      continue;
    }
    if (itemStart && c == '"') quoted = true;
    itemStart = c == ',';
  }
  if (quoted) return false;
  return static_cast<int>(SplitCommaText(line).size()) <= columns;
}

bool LoadLines(const fs::path& file, StringGrid& grid, std::string* error) {
  const auto lines = ReadLines(file, FileKind::Catalogue);
  if (!lines) {
    if (error) *error = "Cannot read " + file.string();
    return false;
  }
  StringGrid loaded = grid;
  for (size_t i = 0; i < lines->size() && static_cast<int>(i) < loaded.RowCount(); ++i) {
    const std::string& line = (*lines)[i];
    if (!ReadableLine(line, loaded.ColCount())) {
      if (error) *error = file.string() + ", line " + std::to_string(i + 1) + " cannot be read:\r\n" + line;
      return false;
    }
    std::vector<std::string> cells = SplitCommaText(line);
    cells.resize(static_cast<size_t>(loaded.ColCount()));
    loaded.SetRowCells(static_cast<int>(i), cells);
  }
  grid = std::move(loaded);
  return true;
}

}  // namespace

std::string ApplyCellRule(const std::string& value, const std::string& rule, const fs::path& lookupFolder,
                          std::vector<RefusedLookup>* refused) {
  if (Trim(rule).empty()) return value;
  const std::string v = LowerCase(value);
  std::string result;
  for (const std::string& raw : SplitCommaText(rule)) {
    const std::string item = Trim(raw);
    if (item.empty()) continue;
    std::string out;
    bool produced = false;
    // An item with a folder in it names a file, even when a "-" in its folders would make it
    // look like a substring.
    const bool path = item.find_first_of("/\\") != std::string::npos;
    if (item[0] == '=') produced = Arithmetic(v, item.substr(1), out);
    else if (item.find('-') != std::string::npos && !path) produced = Substring(v, item, out);
    else {
      bool outside = false;
      fs::path leadsTo;
      produced = Lookup(v, item, lookupFolder, out, outside, leadsTo);
      if (outside && refused) refused->push_back({item, leadsTo});
    }
    if (produced) result = out;
  }
  return result;
}

GroupDefinitions::GroupDefinitions() : Groups(kColumns, kRows), Rules(kColumns, kRows) {}

bool GroupDefinitions::LoadDefinitions(const std::string& templatePath, std::string* error) {
  if (error) error->clear();
  const auto groups = FindPathNoCase(GroupFile(templatePath));
  if (!groups) return false;
  StringGrid g = Groups, r = Rules;
  if (!LoadLines(*groups, g, error)) return false;
  if (const auto rules = FindPathNoCase(RuleFile(templatePath)))
    if (!LoadLines(*rules, r, error)) return false;
  Groups = std::move(g);
  Rules = std::move(r);
  Groups.Touch();
  Rules.Touch();
  Caption = "Groups Dialog: " + templatePath;
  return true;
}

bool GroupDefinitions::SaveDefinitions(const std::string& templatePath, std::string* error) const {
  std::vector<std::string> groups;
  for (int r = 0; r < Groups.RowCount(); ++r) groups.push_back(JoinCommaText(Groups.Row(r)));
  groups.emplace_back();
  std::vector<std::string> rules;
  for (int r = 0; r < kRuleFileLines; ++r)
    rules.push_back(JoinCommaText(r < Rules.RowCount() ? Rules.Row(r)
                                                      : std::vector<std::string>(kColumns)));
  const fs::path groupFile = ResolvePathNoCase(GroupFile(templatePath));
  const fs::path ruleFile = ResolvePathNoCase(RuleFile(templatePath));
  return WriteLinesAtomic(groupFile, groups, DiskSync::Now, error) &&
         WriteLinesAtomic(ruleFile, rules, DiskSync::Now, error);
}

void GroupDefinitions::Clear() {
  Groups.ClearCells();
  Groups.Touch();
}

void GroupDefinitions::AddAll(const std::vector<std::string>& sourceNames) {
  for (size_t i = 0; i < sourceNames.size() && static_cast<int>(i) < Groups.RowCount(); ++i) {
    Groups.SetCell(0, static_cast<int>(i), sourceNames[i]);
    Groups.SetCell(1, static_cast<int>(i), sourceNames[i]);
  }
  Groups.SetColWidth(1, Groups.ColWidth(0));
  Groups.Touch();
}

int GroupDefinitions::AddSourceName(int row, const std::string& name) {
  if (row < 0 || row >= Groups.RowCount()) return -1;
  for (int c = 0; c <= 10 && c < Groups.ColCount(); ++c)
    if (Trim(Groups.Cell(c, row)).empty()) {
      Groups.SetCell(c, row, name);
      Groups.Touch();
      return c;
    }
  return -1;
}

int GroupDefinitions::MoveRow(int row, bool up) {
  const int other = up ? row - 1 : row + 1;
  if (row < 0 || row >= Groups.RowCount() || other < 0 || other >= Groups.RowCount()) return row;
  // A group keeps its rules when it moves.
  for (StringGrid* g : {&Groups, &Rules}) {
    const std::vector<std::string> a = g->Row(row), b = g->Row(other);
    g->SetRowCells(row, b);
    g->SetRowCells(other, a);
    g->Touch();
  }
  return other;
}

int GroupDefinitions::GroupCount() const {
  int n = 0;
  while (n < Groups.RowCount() && !Trim(Groups.Cell(0, n)).empty()) ++n;
  return n;
}

void GroupDefinitions::BuildGroupGrid(bool numbered, const StringGrid& source, StringGrid& target,
                                      bool withoutNumber, const fs::path& lookupFolder) {
  const int groups = GroupCount();
  struct Part {
    int code;        // source column, or minus the literal's position
    char literal;    // the literal character
    int ruleColumn;  // the part's column in the group grid
  };
  std::vector<std::vector<Part>> parts(static_cast<size_t>(groups));
  LastCodes.assign(static_cast<size_t>(groups), {});
  RefusedLookups.clear();
  for (int g = 0; g < groups; ++g) {
    std::string literals;
    for (int c = 1; c < Groups.ColCount(); ++c) {
      const std::string part = Trim(Groups.Cell(c, g));
      if (part.empty()) break;
      Part p{0, 0, c};
      if (part.size() == 1) {
        literals += part;
        p.literal = part[0];
        p.code = -static_cast<int>(literals.size());
      } else {
        // A name no source column has gives nothing.
        p.code = kColumns * 1000;
        for (int s = 0; s < source.ColCount(); ++s)
          if (source.Cell(s, 0) == part) {
            p.code = s;
            break;
          }
      }
      parts[static_cast<size_t>(g)].push_back(p);
      LastCodes[static_cast<size_t>(g)].push_back(p.code);
    }
  }

  const int first = numbered ? 1 : 0;
  target.SetSize(std::max(1, groups + first), std::max(1, source.RowCount()));
  target.ClearCells();
  target.SetFixedRows(1);
  if (numbered) target.SetCell(0, 0, "No.");
  for (int g = 0; g < groups; ++g) target.SetCell(g + first, 0, Groups.Cell(0, g));
  for (int k = 1; k < source.RowCount(); ++k) {
    if (numbered) target.SetCell(0, k, std::to_string(k));
    for (int g = 0; g < groups; ++g) {
      std::string text;
      for (const Part& p : parts[static_cast<size_t>(g)]) {
        std::string raw;
        if (p.code < 0) {
          if (!Trim(text).empty()) raw = std::string(1, p.literal);
        } else {
          raw = source.Cell(p.code, k);
        }
        std::vector<RefusedLookup> refused;
        text += ApplyCellRule(raw, Rules.Cell(p.ruleColumn, g), lookupFolder, &refused);
        for (const RefusedLookup& lookup : refused) {
          const std::string& file = lookup.Name;
          const std::string reads = "The rule \"" + Rules.Cell(p.ruleColumn, g) + "\" of \"" + Groups.Cell(0, g) +
                                    "\" reads \"" + file + "\"";
          std::string message;
          if (!lookup.LeadsTo.empty()) {
            // The name is already the one in the folder: what stands there is a link, and the
            // list itself has to take its place.
            message = reads + ": a link in the template's folder (" + lookupFolder.string() +
                      ") leads it out of the folder, to \"" + lookup.LeadsTo.string() +
                      "\", and only a file in the folder can be read; put a copy of the list there in place "
                      "of the link. The value stays empty.";
          } else {
            // The file's own name is what the rule should give, once the file lies beside the
            // template.
            const size_t cut = file.find_last_of("/\\:");
            const std::string base = cut == std::string::npos ? file : file.substr(cut + 1);
            message = reads + ": only a file in the template's folder (" + lookupFolder.string() +
                      ") can be read; put the file there and give its name in the rule" +
                      (base.empty() ? std::string() : " (\"" + base + "\")") + ". The value stays empty.";
          }
          if (std::find(RefusedLookups.begin(), RefusedLookups.end(), message) == RefusedLookups.end())
            RefusedLookups.push_back(message);
        }
      }
      target.SetCell(g + first, k, text);
    }
  }
  if (withoutNumber && target.ColCount() > 1) {
    for (int r = 0; r < target.RowCount(); ++r) {
      std::vector<std::string> row = target.Row(r);
      row.erase(row.begin());
      row.emplace_back();
      target.SetRowCells(r, row);
    }
    for (int c = 0; c + 1 < target.ColCount(); ++c) target.SetColWidth(c, target.ColWidth(c + 1));
    target.SetColCount(target.ColCount() - 1);
  }
  target.Touch();
}

}  // namespace qvr
