/*
 * Turns text grids into dBASE tables and comma-text hand-off files in the EXPORTED folder beside a
 * template. ExportGridToDbf and ExportSingleGridToDbf choose the names and rows. ExportInto
 * reduces the export name to a bare file name and makes the folder. WriteDbfTable sizes the fields
 * and hands everything to WriteDbfFile. WriteHandOffFiles writes the comma text first and then,
 * after PrepareJobFolder, a job file in the temporary folder that names it.
 */
#include "engine/database/dbf_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/database/dbf_table.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string_view s) {
  // Any byte of code 32 or less counts as blank. UTF-8 sequence bytes are 128 or more after the
  // unsigned cast, so they are never trimmed.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The file name part of a name; empty when it cannot name a file inside a folder.
std::string FileNamePart(std::string_view name) {
  std::string s(name);
  // Backslashes count as separators as well as slashes, so a name from either kind of path keeps
  // only its last part.
  std::replace(s.begin(), s.end(), '\\', '/');
  const size_t slash = s.rfind('/');
  if (slash != std::string::npos) s = s.substr(slash + 1);
  if (s == "." || s == "..") s.clear();
  return s;
}

TextGrid RowsFrom(const TextGrid& grid, size_t first) {
  if (first >= grid.size()) return {};
  return TextGrid(grid.begin() + static_cast<std::ptrdiff_t>(first), grid.end());
}

DbfExportResult ExportInto(const fs::path& templatePath, std::string_view name,
                           const std::vector<std::string>& names, const std::vector<int>& widths,
                           const TextGrid& rows) {
  DbfExportResult r;
  const std::string file = FileNamePart(name);
  if (file.empty()) {
    r.Message = "No export name given";
    return r;
  }
  const fs::path folder = ExportFolder(templatePath);
  std::error_code ec;
  // A failure here is not reported by itself: IsFolder decides below, and its reason is preferred
  // over the generic message.
  fs::create_directories(folder, ec);
  std::string why;
  if (!IsFolder(folder, &why)) {
    r.Message = why.empty() ? "Folder \"" + folder.string() + "\" cannot be created" : why;
    return r;
  }
  // WriteDbfTable replaces any extension with .DBF, so "Final Score.qvr" is written as "Final
  // Score.DBF".
  return WriteDbfTable(folder / file, names, widths, rows);
}

}  // namespace

fs::path ExportFolder(const fs::path& templatePath) {
  return ResolvePathNoCase(templatePath.parent_path() / "EXPORTED");
}

std::vector<std::string> ExportColumnNames(const TextGrid& headerGrid) {
  std::vector<std::string> names;
  if (headerGrid.size() < 2) return names;
  std::vector<std::string> seen;
  // Example: cells "Name", "name", "1st score" give "name", then "name1" (the text was already
  // seen and this is column 1), then "_1st_score" ('1' has code 49). Repetition is tested on the
  // trimmed, lower-cased text before any suffix.
  for (size_t col = 0; col < headerGrid[1].size(); ++col) {
    std::string s = Lower(Trim(headerGrid[1][col]));
    const bool repeated = std::find(seen.begin(), seen.end(), s) != seen.end();
    seen.push_back(s);
    if (repeated) s += std::to_string(col);
    std::replace(s.begin(), s.end(), ' ', '_');
    if (!s.empty() && static_cast<unsigned char>(s[0]) <= 64) s = "_" + s;
    if (s.empty()) s = " ";
    names.push_back(s);
  }
  return names;
}

std::vector<int> MeasureColumns(const TextGrid& grid) {
  size_t cols = 0;
  // The column count comes from every row including row 0, while widths come from row 1 on, so a
  // column present only in row 0 gets width 0.
  for (const auto& row : grid) cols = std::max(cols, row.size());
  std::vector<int> widths(cols, 0);
  for (size_t r = 1; r < grid.size(); ++r)
    for (size_t c = 0; c < grid[r].size(); ++c)
      widths[c] = std::max(widths[c], static_cast<int>(grid[r][c].size()));
  return widths;
}

DbfExportResult WriteDbfTable(const fs::path& path, const std::vector<std::string>& columnNames,
                              const std::vector<int>& measuredWidths, const TextGrid& rows) {
  DbfExportResult r;
  r.ColumnNames = columnNames;
  fs::path target = path;
  target.replace_extension(".DBF");
  r.TablePath = ResolvePathNoCase(target);
  const std::vector<std::string> fieldNames = MakeDbfFieldNames(columnNames);
  std::vector<DbfField> fields;
  for (size_t c = 0; c < fieldNames.size(); ++c) {
    // Example: a 28-byte value in row 0 and 9-byte values from row 1 on give width 28. A value
    // that MeasureColumns skipped is therefore still written uncut.
    int width = DbfFieldWidth(rows, static_cast<int>(c));
    if (c < measuredWidths.size()) width = std::max(width, measuredWidths[c]);
    // There is one field per column name; values in columns past the names are not written.
    fields.push_back({fieldNames[c], std::min(width, kDbfMaxFieldWidth)});
  }
  r.Ok = WriteDbfFile(r.TablePath, fields, rows, r.Message);
  return r;
}

DbfExportResult ExportGridToDbf(const TextGrid& headerGrid, const TextGrid& dataGrid,
                                std::string_view name, const fs::path& templatePath) {
  DbfExportResult r = ExportInto(templatePath, name, ExportColumnNames(headerGrid),
                                 MeasureColumns(dataGrid), dataGrid);
  r.ColumnNames = ExportColumnNames(headerGrid);
  return r;
}

DbfExportResult ExportSingleGridToDbf(const TextGrid& grid, std::string_view name,
                                      const fs::path& templatePath) {
  const std::vector<std::string> names = grid.empty() ? std::vector<std::string>{} : grid[0];
  // Row 0 gives the names. Row 1 is measured for widths but not written, and rows from 2 on become
  // records.
  DbfExportResult r = ExportInto(templatePath, name, names, MeasureColumns(grid), RowsFrom(grid, 2));
  r.ColumnNames = names;
  return r;
}

std::string HandOffProposedName(std::string_view name) {
  std::string s = FileNamePart(name);
  std::replace(s.begin(), s.end(), ' ', '_');
  std::replace(s.begin(), s.end(), '-', '_');
  return s;
}

bool PrepareJobFolder(const fs::path& tempFolder, fs::path& jobFolder, std::string& message) {
  jobFolder = tempFolder / "Out.QVR";
  // An existing path is accepted here and checked below; any other mkdir failure ends the
  // hand-off.
  if (::mkdir(jobFolder.c_str(), 0700) != 0 && errno != EEXIST) {
    message = "Folder \"" + jobFolder.string() + "\" cannot be created";
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link named Out.QVR fails the directory test. The
  // folder must also belong to the calling user and carry no group or other write bit.
  if (::lstat(jobFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    message = "Folder \"" + jobFolder.string() +
              "\" is not a private folder of this user; the export job was not handed over";
    return false;
  }
  return true;
}

HandOffFiles WriteHandOffFiles(const TextGrid& headerGrid, const TextGrid& dataGrid,
                               std::string_view answer, const fs::path& templatePath,
                               const fs::path& tempFolder) {
  HandOffFiles out;
  const std::string name(answer);
  // The answer is refused outright rather than reduced with FileNamePart, so a name holding a
  // separator writes nothing.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos) {
    out.Message = "\"" + name + "\" is not a file name";
    return out;
  }
  const fs::path folder = ExportFolder(templatePath);
  std::error_code ec;
  fs::create_directories(folder, ec);
  out.TextFile = folder / (name + ".txt");
  std::vector<std::string> lines;
  lines.push_back(JoinCommaText(ExportColumnNames(headerGrid)));
  for (const auto& row : dataGrid) lines.push_back(JoinCommaText(row));
  // The text file is written before the job folder is checked, so a job file is only written once
  // the text file it names exists.
  if (!WriteLinesAtomic(out.TextFile, lines)) {
    out.Message = "File \"" + out.TextFile.string() + "\" cannot be written";
    return out;
  }
  fs::path jobFolder;
  if (!PrepareJobFolder(tempFolder, jobFolder, out.Message)) return out;
  out.JobFile = jobFolder / (name + ".txt");
  // The job file holds an absolute path, so it does not depend on this process's working
  // directory.
  const fs::path text = fs::absolute(out.TextFile, ec);
  if (ec || !WriteLinesAtomic(out.JobFile, {text.string()})) {
    out.Message = "File \"" + out.JobFile.string() + "\" cannot be written";
    return out;
  }
  out.Ok = true;
  return out;
}

}  // namespace qvr
