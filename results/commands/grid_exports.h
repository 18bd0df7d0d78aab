#pragma once
// Grid exports (formerly TXL): any string grid as an XLSX workbook, and the raw-data grid as an
// HTML table with links to the scanned images.
//
// Workbook layout: one sheet "QVR Export"; its first row empty; the grid, fixed rows
// included, from row 2, column 0 in column A; every cell written as text (so "007" stays
// "007"); each column as wide as its longest cell (20 pixels a character). The workbook is
// written to a temporary file beside the target and renamed over it, so a failed export
// leaves the previous workbook as it was. Nothing is opened afterwards.
#include <filesystem>
#include <string>

#include "results/data/stringgrid.h"

namespace qvr {

// Messages and "open" for the exports; the defaults do nothing (tests, headless runs).
class ExportHost {
 public:
  virtual ~ExportHost() = default;
  virtual void ShowMessage(const std::string& /*text*/) {}
  // Opens a document with the desktop's program for it; false when none could. A host that
  // learns only later that none could says so then, in NotOpenedMessage's words.
  virtual bool OpenDocument(const std::filesystem::path& /*path*/) { return true; }
};

ExportHost& NullExportHost();

// What the user is told of a file that was written but that no program of the desktop could
// open: that it was written, where, and that it could not be opened.
std::string NotOpenedMessage(const std::filesystem::path& file);

class GridExports {
 public:
  explicit GridExports(ExportHost* host = nullptr);
  void SetHost(ExportHost* host);

  // No spreadsheet program is driven here; the workbook is always written directly.
  static constexpr bool ExcelInstalled = false;

  // Where a relative HTML name lands (the folder qvrX made current at start-up).
  std::filesystem::path StartupFolder;

  // The workbook path for a name: its extension replaced by ".xlsx".
  static std::filesystem::path WorkbookPath(const std::string& name);
  // Shows the target, writes the workbook. False, with a message, when nothing was written:
  // "Please close XL.application  first" when an existing target cannot be replaced.
  bool ExportGridToXlsx(const StringGrid& grid, const std::string& name);

  // The HTML table of the raw-data grid (one line of text). False, with the reason, when
  // the grid has no "image name" column.
  static bool BuildGridHtml(const StringGrid& grid, const std::string& linkFolder,
                            const std::string& pictureFolder, const std::string& outputName,
                            std::string& html, std::string& error);
  // Writes the table to the file name with the extension ".html" (a relative name in the
  // start-up folder) and opens it. False, with a message, when nothing was written.
  bool ExportGridToHtml(const StringGrid& grid, const std::string& linkFolder,
                        const std::string& pictureFolder, const std::string& fileName);

 private:
  ExportHost* host_;
};

}  // namespace qvr
