#pragma once
// The report engine, formerly Tmg: the one program-wide report. A caller hands it a string grid
// (or two side by side), a title and the name of a report template (.dtp); the engine lays the
// grid out on pages of a fixed size, splits tables too wide for a page into horizontal parts
// (A, B, ...), draws a page onto any QPainter (the preview bitmap, a printer, a PDF) and prints
// the ticked pages. The preview window is a thin view over this.
//
// Calling convention for every report:
//   tmg.SetReportTitle(title);                       // printed in every page footer
//   tmg.PreviewGrid("rawdata.dtp", "Raw Data", grid);   // or PreviewGridPair(caption, g1, g2)
// and then tmg.PageListItems() / RenderPage(k) / PrintPages(...) give the pages.
//
// Coordinates: the page is 869 x 1116 page units (preview pixels at 96 per inch), swapped in
// landscape. A table x becomes round((x + LM) * PrintScaleX); a row r of a block whose first
// line is at CurY with line height LH becomes round((r * LH + CurY) * PrintScaleY); rounding
// is halves to even. The scales are 1.0 for the preview and the printer's resolution over
// the preview's (times 0.93 across, 0.95 down) while printing.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"
#include "results/reports/report_settings.h"

class QImage;
class QPainter;
class QPagedPaintDevice;

namespace qvr {

// What the report asks of the program around it. Tests and headless runs use the defaults.
class ReportHost {
 public:
  virtual ~ReportHost() = default;
  virtual void ShowMessage(const std::string& /*text*/) {}
  // Whether the signed-in user holds a right ("Print").
  virtual bool HasRight(const std::string& /*right*/) { return true; }
  // A layout is done: the preview window shows page 1 (not modal).
  virtual void ReportLaidOut() {}
};

ReportHost& NullReportHost();

// The table exports of the registration-table side, which the preview's "Export To" offers:
// a dBASE table of the header and body grids (then the table viewer), and the hand-off to
// the outside exporter. Entries left empty are not offered.
struct ReportTableExports {
  std::function<void(const StringGrid& header, const StringGrid& body, const std::string& name)> ExportGridToDbf;
  std::function<void()> OpenTableExport;
  std::function<void(const StringGrid& header, const StringGrid& body, const std::string& name)> HandOffToExporter;
};

// The most columns and pages a report holds.
constexpr int kMaxReportColumns = 1210;
constexpr int kMaxReportPages = 1209;
// Preview pixels per inch: the page units of the layout.
constexpr double kPreviewDpi = 96.0;
constexpr int kPortraitPageWidth = 869, kPortraitPageHeight = 1116;

class ReportEngine {
 public:
  explicit ReportEngine(ReportHost* host = nullptr);
  void SetHost(ReportHost* host);
  ReportHost& Host() const { return *host_; }

  // ---- Where the report finds its templates and names its exports ----
  std::string CurrentTemplatePath;        // the open project's template
  std::filesystem::path DataFolder;       // the data file path without its extension
  std::filesystem::path StartupFolder;    // the folder qvrX made current at start-up
  // The template path for a layout name: a name with a leading "\" (or "/" and no other
  // folder) lies in the data folder, a full path stays, a bare name lies in the start-up
  // folder; ".dtp" is added when the name has no extension; an existing file in another
  // letter case is taken.
  std::filesystem::path ResolveTemplateName(const std::string& name) const;

  // ---- Report calls ----
  void SetReportTitle(const std::string& title) { ReportTitle = title; }
  // Copies the grid, loads the template when the name is not empty, lays out and shows.
  // False when the report cannot be laid out (the user has been told).
  bool PreviewGrid(const std::string& templateName, const std::string& caption, const StringGrid& grid);
  // Two grids side by side; the caller sets ReportTemplatePath first.
  bool PreviewGridPair(const std::string& caption, const StringGrid& grid1, const StringGrid& grid2);
  // Lays out again and shows page 1 (the preferences' OK).
  bool ApplyLayout();

  // ---- Templates ----
  // ReportTemplatePath := the resolved name; reads the file when it exists. A file that
  // cannot be read is reported and changes no setting.
  void LoadReportTemplate(const std::string& name);
  // Writes the settings and header texts to the path (ReportTemplatePath := path). False,
  // with a message, when it cannot be written.
  bool SaveReportTemplate(const std::filesystem::path& path);

  // ---- Layout ----
  // Column edges, parts and pages. False, with a message and nothing laid out, beyond
  // kMaxReportColumns columns or kMaxReportPages pages.
  bool LayoutReport();
  void BuildPageList();
  int ReportPageWidth() const { return Settings.Landscape ? kPortraitPageHeight : kPortraitPageWidth; }
  int ReportPageHeight() const { return Settings.Landscape ? kPortraitPageWidth : kPortraitPageHeight; }
  int UsableWidth() const;
  int ColumnCount() const { return Header.ColCount(); }
  int BodyRowCount() const { return Body.RowCount(); }
  // "1. 1-40": one entry per page that holds rows.
  std::vector<std::string> PageListItems() const;
  int PageCount() const;  // pages that hold rows
  // "0-5": one entry per part; the list is shown only with more than one.
  std::vector<std::string> PartListItems() const;
  int PartCount() const { return HorizontalParts.empty() ? 0 : static_cast<int>(HorizontalParts.size()) - 1; }
  // The footer's page label: "2", or "2-B" when there are several parts.
  std::string PageLabel(int page, int part) const;

  // ---- Drawing ----
  // Draws page k (from 1) of the selected part with the current scales.
  void DrawReportPage(QPainter& p, int k);
  // The preview bitmap of page k: ReportPageWidth x ReportPageHeight, white.
  QImage RenderPage(int k);
  // The ticked pages (from 1).
  std::vector<int> CheckedPages() const;
  // Prints pages of the selected part (or of every part, page 1 A, 1 B, 2 A, ...) onto the
  // device, a sheet each, the closing block once more on the last sheet. The scales follow
  // the device's resolution and are back at 1.0 afterwards. False when the device could not
  // be opened.
  bool PrintPages(QPagedPaintDevice& device, const std::vector<int>& pages, bool allParts);
  // "Print": the right, then the ticked pages; the pages to print, or none after a message.
  std::vector<int> PagesToPrint();

  // ---- Exports ----
  // "Send2 MSexcel": the comma-text lines (two empty, title and caption lines, an empty
  // one, the headers from column 1, a line per body row with its running number).
  std::vector<std::string> SendToWorkbookLines() const;
  // The same lines as the grid that goes to the workbook.
  StringGrid SendToWorkbookGrid() const;
  // The workbook name handed to the exporter: the template path followed by "Scan.csv".
  std::string SendToWorkbookName() const { return CurrentTemplatePath + "Scan.csv"; }

  // ---- State ----
  ReportSettings Settings;                          // the layout settings
  StringGrid Header;                       // header: row 1 the column headers, row 0 a spacer
  StringGrid Body;                        // body: one row per report row
  std::vector<std::string> CaptionLines;   // caption lines of the current report
  std::vector<int> ColumnX;            // left edges; ColumnX[n] the table width
  std::vector<int> ColumnAlign;        // 0 left, 1 centre, 2 right
  std::vector<int> HorizontalParts;    // part k shows columns [b[k], b[k+1])
  std::vector<int> PageBounds;         // page k shows body rows [b[k-1], b[k])
  std::vector<bool> PageChecked;       // the page list's ticks, one per listed page
  int SelectedPart = 0;
  int CurrentPage = 1;
  std::string ReportTitle;
  std::string ReportTemplatePath;
  std::string ExportName;              // base name of the DBF and exporter hand-off
  double PrintScaleX = 1.0, PrintScaleY = 1.0;
  bool Printing = false;               // drawing onto a printer or PDF

 private:
  // Each drawn column at least as wide as its header and its widest cell in their fonts.
  void WidenColumnsToTexts();
  int MapX(int x) const;
  int MapRow(int r, int lh, int curY) const;
  int Scaled(double v, double scale) const;
  void DrawClosingBlock(QPainter& p, int alignWidth);

  ReportHost* host_;
};

// A grid holding the cells of a seam grid copy: cells[row][col], fixedRows, widths.
StringGrid GridFromRows(const std::vector<std::vector<std::string>>& rows, int fixedRows,
                        const std::vector<int>& colWidths = {});

}  // namespace qvr
