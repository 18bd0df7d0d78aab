#pragma once
// Reading a registration list kept as a spreadsheet workbook: its worksheets as grids of
// cell texts, and the import of the first one into a dBASE table.
//
// .xlsx (a zip of XML parts) is read by our own small reader: the first sheet listed in
// the workbook, its shared and inline strings, numbers in their shortest decimal text
// ("12", "12.5", never "12.0"), booleans as "TRUE"/"FALSE", error values as stored ("#N/A").
// Dates stay as stored: a date cell holds a day number, so it reads as that number; formulas
// read as their last computed value.
// Legacy .xls (BIFF) is read through FreeXL by the same rules, except that FreeXL hands
// over date cells as ISO text ("2024-03-01").
// The used range is the largest used row by the largest used column: a cell counts as used
// when it holds a non-empty value, so formatting alone does not widen the grid.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/database/dbf_export.h"

namespace qvr {

struct WorkbookSheet {
  bool Ok = false;
  std::string Message;  // why the workbook (or this sheet of it) could not be read
  std::string Name;     // the sheet's name, as its tab shows it
  // rows x columns of the used range, row 0 the sheet's first row.
  TextGrid Cells;
};

// Reads the first worksheet of a workbook, by its content: a zip is taken as .xlsx, a
// compound document as .xls; anything else is refused with a message.
WorkbookSheet ReadFirstWorksheet(const std::filesystem::path& path);

// Every worksheet of a workbook, in the workbook's order.
struct WorkbookSheets {
  bool Ok = false;       // false: the workbook, or its first sheet, could not be read
  std::string Message;   // why
  // Each sheet with its name; one that could not be read (not the first) has Ok false and
  // its Message, naming it.
  std::vector<WorkbookSheet> Sheets;
};
WorkbookSheets ReadWorksheets(const std::filesystem::path& path);

// Field names of an imported sheet, one per cell of its first row: blanks removed and every
// "/" and "\" made "_", then made valid dBASE names (MakeDbfFieldNames).
std::vector<std::string> ImportFieldNames(const std::vector<std::string>& headerRow);

struct ImportedTable {
  bool Ok = false;
  std::string Message;
  std::filesystem::path TablePath;  // <workbook folder>/<workbook name>.dbf
  std::vector<std::string> FieldNames;
  int Records = 0;
};

// What an import gives: the first sheet as read and the table written from it, or the
// message of the step that failed (Sheet.Ok false: the workbook could not be read; Table.Ok
// false: the table could not be written); and the workbook's other sheets, to be looked at.
struct WorkbookImport {
  WorkbookSheet Sheet;
  ImportedTable Table;
  std::vector<WorkbookSheet> OtherSheets;  // the second sheet on, as ReadWorksheets gives them
};

// Reads the workbook and writes its table in this process (ReadWorksheets, GridToDbf).
WorkbookImport ImportWorkbookHere(const std::filesystem::path& workbook);

// True when the file is a compound document, the container of legacy .xls workbooks.
bool IsLegacyWorkbook(const std::filesystem::path& path);

// The import of a legacy .xls workbook: the library that reads .xls files runs in a
// short-lived helper program (importProgram, given the workbook as its one argument),
// which reads the sheet, writes the table and hands the sheet back on its output. A fault of
// the library on a crafted file ends the helper, never the program that asked: a helper
// that cannot start, fails, dies or hangs gives a message naming the workbook.
WorkbookImport ImportWorkbookInHelper(const std::filesystem::path& workbook,
                                      const std::filesystem::path& importProgram);

// The helper's side: imports the workbook here and writes the result for
// ImportWorkbookInHelper on out. The exit code to end with.
int RunWorkbookImportHelper(const std::filesystem::path& workbook, std::FILE* out);

// The table file of a workbook: beside it, its name with the extension ".dbf".
std::filesystem::path ImportedTablePath(const std::filesystem::path& workbook);

// Writes grid row 0 as the field names and rows 1 on as records into the workbook's table,
// replacing it. Every field is a character field as wide as its longest value in bytes
// (1 to 254), so no ID or name is cut.
ImportedTable GridToDbf(const TextGrid& grid, const std::filesystem::path& workbook);

}  // namespace qvr
