#pragma once
// The one way the engine and the extractor reach the results side (the Data window, its
// grids and scoring, the report preview, the grid exports, the post-processing script and
// the windows the main window shows on request). The results program part derives from
// ResultsServices and overrides what it provides; every call has a default that does
// nothing, so the engine, the extractor and the tests run without it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qvr {

// A copy of a string grid: cells[row][column]; the first fixedRows rows are headings.
struct ResultGridData {
  std::vector<std::vector<std::string>> cells;
  int fixedRows = 1;
  std::vector<int> colWidths;  // pixels per column; empty or short: 64 for the rest
  int RowCount() const { return static_cast<int>(cells.size()); }
};

// The Data window's grids that other parts read.
enum class ResultGrid {
  Id,       // IDs and names: "No", "ID", "Secondary_ID", "Image Name"
  Answer,    // answers, one column per item
  Score,   // scores and version codes
  Raw,  // the raw catalogue: row 0 the column names, then one row per sheet
  SideBySide,     // IdGrid, ScoreGrid and AnswerGrid side by side
};

// Pages of the Data window.
enum class ResultsPage { DataView, Raw };

// Windows of the results side that the main window shows or hides.
enum class ResultsWindow {
  MultiRank,
  ReportSpeedDial,      // "Report Speed Dial"
  VerificationSpeedDial,  // "Verification Speed Dial"
  PageOverview,    // "AutoGroup"
  FullCatalogueVerification,        // "Full Catalog Verification"
};

// The main window's state and commands that the results side's post-processing script,
// speed dials and verification windows use. The main window fills them in; an unset one
// does nothing (or reads as empty).
struct MainWindowCommands {
  // The current template (CurrentTemplatePath) and the recent-templates box's text.
  std::function<std::string()> CurrentTemplatePath;
  std::function<std::string()> CurrentTemplateText;
  // Whether the template the report dial's button 8 works on (CurrentTemplateText) is a page
  // of a multi-page set.
  std::function<bool()> MultiPageMode;
  // The export menu's commands, as the user chooses them there.
  std::function<void()> ExportText, ExportExcel, ExportDbf, ExportXml, ExportCustom;
  // The registration-table verifications, and hiding their windows.
  std::function<void()> VerifyUnknownIds, VerifyAbsentees, DoubleVerifyUnknownIds;
  std::function<void()> HideRegistrationWindows;
  // The full-catalogue verification grid of the current template.
  std::function<void()> VerifyFullCatalogue;
  // Sheets' review keys into the review window's KCode tab (both lists), that tab shown
  // and the main window turned to its first page.
  std::function<void(const std::vector<std::string>& keys)> ShowKcodeList;
};

class ResultsServices {
 public:
  virtual ~ResultsServices() = default;

  // State shared with the Data window.
  std::string DataFilePath;  // the data file shown in the Data window
  int VerifyElement = 0;     // element whose value the Verify list shows (0: none)

  // ---- Data window ----
  // Loads a template's results into the grids and scores them (the Data window's OpenProcessedData).
  virtual void OpenProcessedData(const std::string& /*path*/, bool /*showDataPage*/,
                                 bool /*loadOptions*/) {}
  // Every command that reads a template's results calls this first: it loads them into the
  // Data window as opening the "Data Process" page does, unless the window holds that
  // template's results already. False when the project has no sheet to read (no catalogue,
  // or an empty one), so the command writes nothing.
  virtual bool LoadProjectData(const std::string& /*templatePath*/) { return false; }
  // Re-scores after a batch; nothing when the sheet list is empty (the Data window's ReloadData).
  virtual void ReloadData(const std::string& /*templatePath*/) {}
  // Reloads a template and its catalogue into the grids and scores every sheet.
  virtual void RescoreProject(const std::string& /*templatePath*/) {}
  // The item limit: [limit] row of the template's .lim file, else the summed item count.
  virtual int ReadItemLimit(const std::string& /*templatePath*/) { return 0; }
  // The caption of the Data window's limit button ("Limit=" and the limit).
  virtual void SetLimitCaption(const std::string& /*caption*/) {}
  // Print preview of the result grids (the Data window's PreviewScores).
  virtual void PrintScores() {}
  // "Open Data File" (the Data window's OpenDataFile).
  virtual void OpenDataFile() {}
  // Writes the scoring result as an HTML page and opens it.
  virtual void BuildScoreHtml() {}
  // Re-scoring after an options change (page types 0, 1 and 3); failures are ignored.
  virtual void ScoreWeightSum() {}
  virtual void RescoreFinal() {}
  virtual void ApplySectionConversion() {}
  // The "AntiMinus" check box; set from the options file without running its click.
  virtual bool AntiMinus() const { return false; }
  virtual void SetAntiMinus(bool /*checked*/) {}
  // The "ByCode" check box's visibility.
  virtual void SetByCodeVisible(bool /*visible*/) {}
  // Menu item MultiPageList1 (enabled for page types 4 and 5).
  virtual void SetMultiPageListEnabled(bool /*enabled*/) {}
  // Brings a page of the Data window to the front.
  virtual void ShowPage(ResultsPage /*page*/) {}
  // Returns the Data window's page control to the page it remembered.
  virtual void RestoreRememberedPage() {}
  // Makes the Data window visible.
  virtual void ShowDataWindow() {}
  // The main window's "Close": empties the grids, hides the data view's panels and the
  // "Raw" page, and disables the print, save, score, limit and answer-key buttons.
  virtual void CloseDataView() {}
  // Width of column 2 (Secondary_ID) of IdGrid and FilterGrid: 0 or 160 pixels.
  virtual void SetSecondaryIdColumnWidth(int /*pixels*/) {}
  // Blanks every cell of IdGrid, ScoreGrid and AnswerGrid and sets their row counts to 2.
  virtual void EmptyResultGrids() {}
  // A copy of one of the grids (empty when there is none).
  virtual ResultGridData Grid(ResultGrid /*which*/) const { return {}; }

  // ---- Review lists ----
  // Review keys of the sheets with an empty answer; the caller replaces the Empty list
  // with them (EmptyAnswerList's QueueEmptyAnswerImages).
  virtual std::vector<std::string> QueueEmptyAnswerImages() { return {}; }
  // Review keys of the sheets with a multiple answer; nullopt when the raw grid has no
  // "image name" column, in which case the Multiple list is left alone.
  virtual std::optional<std::vector<std::string>> QueueMultipleAnswerImages() {
    return std::nullopt;
  }

  // ---- Version codes and sorting ----
  // True when row 0 of the grid, as comma text and lower-cased, contains "code".
  virtual bool HasCodeColumn(const ResultGridData& /*grid*/) const { return false; }
  virtual void LoadCodes() {}
  // Sorts the result grids again by the remembered column and direction, if any.
  virtual void ReapplyGridSort() {}
  // Forgets the remembered sort (a template opened for review).
  virtual void ClearRememberedSort() {}

  // ---- Final, joint and ranked processing; windows shown on request ----
  // "Open for Final Processing": choose a .gab configuration (GabungChooseConfiguration).
  virtual void ChooseFinalConfiguration() {}
  // "Open for Joint Processing": choose a .joi configuration (JoinChooseConfiguration).
  virtual void ChooseJointConfiguration() {}
  virtual void ShowWindow(ResultsWindow /*which*/, bool /*visible*/) {}
  // The verification speed dial's Kcode button ("8"), on when the catalogue has a KCODE
  // column.
  virtual void SetKcodeVerificationEnabled(bool /*enabled*/) {}
  // Fills the "Full Catalog Verification" grid (row 0 the column names) and shows it.
  virtual void ShowFullCatalogue(const ResultGridData& /*grid*/) {}

  // The main window hands over its commands once, at start-up.
  virtual void SetMainWindowCommands(MainWindowCommands /*commands*/) {}

  // ---- Post-processing script ----
  // Runs each ticked action of the template's postpro.txt in list order.
  virtual void RunPostProcessing() {}
  // Shows the script editor; true when closed with OK.
  virtual bool EditScript() { return false; }

  // ---- Reports and exports ----
  virtual void SetReportTitle(const std::string& /*title*/) {}
  // Previews a grid with a layout file (.dtp, used when present) and a caption.
  virtual void PreviewGrid(const std::string& /*layoutFile*/, const std::string& /*caption*/,
                           const ResultGridData& /*grid*/) {}
  // Exports the result grids to an ODBC data source (the preview window's ExportToOdbc).
  virtual void ExportToOdbc() {}
  // Writes the report last laid out (its header and body grids under its export name) as
  // a dBASE table through the registration side's export.
  virtual void ExportReportToDbf() {}
  // Hides the report window (a report laid out only to be exported).
  virtual void HideReportWindow() {}
  // Writes the grid as a workbook named like fileName with the extension ".xlsx".
  // False when nothing was written.
  virtual bool ExportGridToXlsx(const ResultGridData& /*grid*/, const std::string& /*fileName*/) {
    return false;
  }
  // Writes the grid as XML with its style sheet beside it. False when nothing was written.
  virtual bool ExportGridXml(const ResultGridData& /*grid*/, const std::string& /*filePath*/) {
    return false;
  }
};

// A shared instance that does nothing, for headless runs and tests.
inline ResultsServices& NullResultsServices() {
  static ResultsServices none;
  return none;
}

}  // namespace qvr
