#pragma once
// Grids written out as tables: the DBF exports of the results grids into the template's
// EXPORTED folder and the comma-text hand-off to the outside exporter program. A grid is
// rows of cell texts; rows may be ragged.
//
// Rows are carried as lists of cells all the way into the table, so a value holding a
// comma stays one value. Field widths come from every row written (see WriteDbfTable).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

using TextGrid = std::vector<std::vector<std::string>>;

// The export folder of a template: its folder followed by "EXPORTED" (an existing folder of
// that name in another letter case is used).
std::filesystem::path ExportFolder(const std::filesystem::path& templatePath);

// Column names of a two-grid export, one per cell of the header grid's row 1 (none when the
// grid has no row 1): lower-cased and trimmed; a text already given by an earlier column
// gets the column's number (from 0) appended; blanks become "_"; a name whose first
// character's code is at most 64 gets "_" in front; an empty name becomes " ".
std::vector<std::string> ExportColumnNames(const TextGrid& headerGrid);

// Per column, the longest cell text in bytes over rows 1 to the end (0 when none).
std::vector<int> MeasureColumns(const TextGrid& grid);

struct DbfExportResult {
  bool Ok = false;
  std::filesystem::path TablePath;      // the table file written
  std::vector<std::string> ColumnNames;  // the names as given (before dBASE's rules)
  std::string Message;                   // why it failed
};

// Writes the table path with its extension replaced by ".DBF" (an existing file of that
// name in another case is replaced), one character field per column name made valid by
// MakeDbfFieldNames, as wide as the wider of the measured width and the longest value of
// the rows written (1 to 254 bytes), one record per row.
DbfExportResult WriteDbfTable(const std::filesystem::path& path,
                              const std::vector<std::string>& columnNames,
                              const std::vector<int>& measuredWidths, const TextGrid& rows);

// The two-grid export: names from row 1 of headerGrid, every row of dataGrid from row 0,
// into ExportFolder(templatePath) / <file name part of name>.DBF. The folder is created.
DbfExportResult ExportGridToDbf(const TextGrid& headerGrid, const TextGrid& dataGrid,
                                std::string_view name, const std::filesystem::path& templatePath);
// The one-grid export: names from row 0 as they stand, rows 2 to the end written.
DbfExportResult ExportSingleGridToDbf(const TextGrid& grid, std::string_view name,
                                      const std::filesystem::path& templatePath);

// The exporter hand-off.
// The proposed export name: the file name part of name with every blank and "-" made "_".
std::string HandOffProposedName(std::string_view name);
// The private job folder "Out.QVR" in the temporary folder: created with mode 0700; false
// with a message when it exists but is not the user's own or others may write into it.
bool PrepareJobFolder(const std::filesystem::path& tempFolder, std::filesystem::path& jobFolder,
                      std::string& message);

struct HandOffFiles {
  bool Ok = false;
  std::filesystem::path TextFile;  // EXPORTED/<answer>.txt
  std::filesystem::path JobFile;   // <temp>/Out.QVR/<answer>.txt
  std::string Message;
};
// Writes the text file (first line the column names of headerGrid, then every row of
// dataGrid from row 0, as comma text) and the job file holding the text file's full path.
// An answer that is empty or holds a folder separator or is "." or ".." is refused, so
// neither file lands outside its folder.
HandOffFiles WriteHandOffFiles(const TextGrid& headerGrid, const TextGrid& dataGrid,
                               std::string_view answer, const std::filesystem::path& templatePath,
                               const std::filesystem::path& tempFolder);

}  // namespace qvr
