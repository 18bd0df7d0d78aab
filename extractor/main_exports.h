#pragma once
// The main window's exports without widgets: where each export of a template writes or
// what it hands on, and how written files go to outside programs.
//
// Outside programs get a path as one whole argument (never a command line), so a path with
// blanks reaches them intact. A program that cannot start and a file the desktop cannot
// open each give a message naming it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

struct MainExportPaths {
  // What the workbook export is given: the whole template path followed by "scan.csv";
  // the workbook written takes the extension ".xlsx" in its place.
  fs::path WorkbookName;
  fs::path Workbook;
  // The XML of the Data window's combined grid: the export folder, the template's name
  // with ".xml".
  fs::path Xml;
  // The raw-data report's export name (the template path without extension + "_rawdata")
  // and the table it becomes in the export folder.
  std::string RawDataExportName;
  fs::path RawDataTable;
  // The batch's full catalogue, handed to the text viewer and the custom export program.
  fs::path FullCatalogue;
};
// The paths for a template path. Existing files and folders are found whatever their
// letter case (the export folder may be spelled EXPORTED, Exported or exported).
MainExportPaths ExportPathsFor(const fs::path& templatePath);
// The table a DBF export of name wrote for the template: the export folder, the file-name
// part of name and ".DBF" (an existing file in another letter case is that table).
fs::path ExportedTablePath(const fs::path& templatePath, const std::string& exportName);

// How written files go to outside programs; tests put their own in place.
class OutsidePrograms {
 public:
  virtual ~OutsidePrograms() = default;
  // The desktop's program for the file. False when the desktop refuses.
  virtual bool OpenDocument(const fs::path& path);
  // A program started on its own with an argument list (no shell). False when it cannot.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args);
};

// Whether a custom export program was chosen: not empty and not one of the names the
// options start with ("notepad.exe", "excel.exe"), which are programs of another system.
bool CustomExportProgramChosen(const std::string& program);

// Each returns the message for the operator, empty when all went well.
// "Export To Text": the file opened in the desktop's text viewer.
std::string OpenInViewer(OutsidePrograms& programs, const fs::path& file);
// "Export Custom": the custom export program with the file as its one argument.
std::string StartCustomExport(OutsidePrograms& programs, const std::string& program,
                              const fs::path& file);
// Opening an exported table: the table viewer beside the program, when there is one, with
// the table as its one argument; else the desktop's program for the table.
std::string BrowseTable(OutsidePrograms& programs, const fs::path& table,
                        const std::optional<fs::path>& viewer);

}  // namespace qvr
