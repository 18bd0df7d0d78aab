#pragma once
// The command logic of the Data window that lives in the window itself: which grid and
// which sheet a popup command works on, showing a sheet's scanned image, the linked result
// grids (a header press sorts all three, a second press on one spot fits the column), the
// quick filter, the result-grid preview and the divisor choices. Runs without a display;
// the window forwards its mouse presses and popups here and shows the state.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;

// The grids of the Data window that commands name.
enum class DataGrid { Id, Score, Answer, Filter, Raw, Group, RawFilter, AnswerAnalysis, AnalysisPage, WeightRow };

// The grid's name as the window calls it ("sgid", ...).
const char* GridName(DataGrid grid);

// What the commands hand to the report engine, the workbook export and the desktop. The
// window connects them; tests record them; the defaults do nothing.
class DataCommandOutputs {
 public:
  virtual ~DataCommandOutputs() = default;
  virtual void SetReportTemplatePath(const std::string& /*path*/) {}
  virtual void SetReportTitle(const std::string& /*title*/) {}
  // Previews one grid with a layout file (used when present) and a caption.
  virtual void PreviewGrid(const std::string& /*layout*/, const std::string& /*caption*/,
                           const StringGrid& /*grid*/) {}
  // Previews two grids side by side (IDs left, scores right).
  virtual void PreviewGridPair(const std::string& /*caption*/, const StringGrid& /*left*/,
                               const StringGrid& /*right*/) {}
  // Writes the grid as a workbook named like fileName with ".xlsx"; false when not written.
  virtual bool ExportGridToXlsx(const StringGrid& /*grid*/, const std::string& /*fileName*/) {
    return false;
  }
  // Writes the raw grid as an HTML table whose image names link into the picture folder;
  // false when not written.
  virtual bool ExportGridToHtml(const StringGrid& /*grid*/, const std::string& /*linkFolder*/,
                                const std::string& /*pictureFolder*/, const std::string& /*fileName*/) {
    return false;
  }
  // The print preferences' landscape switch.
  virtual void SetLandscape(bool /*on*/) {}
  // Opens a file with the desktop's program for it.
  virtual void OpenFile(const std::string& /*path*/) {}
  // The main window's sheet list, one catalogue line per sheet.
  virtual std::vector<std::string> SheetList() const { return {}; }
  // Selects line index of the main window's sheet list, shows that sheet's image and
  // brings the sheet-list panel forward.
  virtual void ShowSheet(int /*index*/) {}
  // Reads the sheet of line index of the sheet list again; false when it was not read.
  virtual bool ReExtractSheet(int /*index*/) { return false; }
};

// A do-nothing instance.
DataCommandOutputs& NullDataCommandOutputs();

class DataCommands {
 public:
  explicit DataCommands(DataWindowState& data, DataCommandOutputs* outputs = nullptr);
  void SetOutputs(DataCommandOutputs* outputs);
  DataCommandOutputs& Outputs() const { return *outputs_; }

  StringGrid& GridOf(DataGrid grid);

  // ---- Popup pattern ----
  // Before a grid's popup opens, with the cell under the pointer (-1 when none) and the
  // index of the page control's current page.
  void ContextPopup(DataGrid grid, int col, int row, int pageIndex = 0);
  // A press on the raw grid makes it the popup grid; a press on its header row sorts it.
  void RawGridPressed(int col, int row);
  DataGrid PopupGrid = DataGrid::Raw;
  DataGrid ImageLookupGrid = DataGrid::Raw;
  int PopupRow = -1;  // the row the pointer was on (the grid's current row)
  std::string ClickedId;
  bool AnalysisBoxVisible = false;
  bool QuestionAnalysisEnabled = false;
  bool AdvanceAnalysisEnabled = false;            // "Advance Analysis"
  bool AdvanceAnalysisQuestionaireEnabled = false;  // "Advance Analysis Questionaire"

  // ---- Show Scan Image ----
  // False when nothing was shown (no image column: the user has been told; no sheet).
  bool ShowScanImage();
  // Finds the sheet of ClickedId in the main window's list; tells the user when none.
  bool ShowCheckedScanImage();

  // ---- Linked result grids ----
  enum class Press { Outside, Fitted, Remembered, Sorted };
  // A mouse press at (x, y) pixels on cell (col, row) of IdGrid, ScoreGrid or AnswerGrid.
  Press ResultGridPressed(DataGrid grid, int col, int row, int x, int y);
  // Sorts the three grids together by a column of one of them (by number for ScoreGrid).
  void LinkedHeaderSort(DataGrid grid, int col);
  // Sorts the three grids again by the remembered sort, if any.
  void ReapplyGridSort();
  // Fits a column to its widest text + 10 pixels, the header row included and left out in
  // turn.
  void FitColumn(StringGrid& grid, int col);
  // A press on the header row of FilterGrid, RawFilterGrid or AnalysisPageGrid (not column 0) sorts it.
  void FilterGridPressed(DataGrid grid, int col, int row);
  // The row selected in one of the three grids, which the others follow.
  int SelectedRow = -1;
  bool FitToggle = false;

  // ---- Quick filter ----
  // A click on a cell of AnswerGrid or FilterGrid.
  void QuickFilterCell(DataGrid grid, int col, int row);
  // "Filtering For ...": "=" and the data view filter.
  void FilterForClickedValue();
  std::string FilterForCaption = "Filtering For ...";

  // ---- Result-grid preview ----
  // The preview of the result grids ("Brief": IdGrid beside ScoreGrid; "Detail": IdGrid's first
  // three columns and the answers beside ScoreGrid). printStyle 0 Brief, 1 Detail.
  void PreviewScores(int printStyle);
  StringGrid IdAnswerGrid;
  // "  Print Preview  " of the raw page: the popup grid when it is one of the raw page's
  // grids, else the raw grid.
  void PreviewPopupGrid();
  // "Print Preview" of the filter popup: FilterGrid.
  void PreviewFilterGrid();
  // "Preview" of the group popup.
  void PreviewGroupGrid();

  // ---- HTML pages ----
  // "HTML View": the scoring result page as print.html in folder, opened. Returns the
  // file written, or empty when it could not be written (the user has been told).
  std::filesystem::path BuildScoreHtml(const std::filesystem::path& folder);
  // "Export  to HTML" of the group popup: the grouped data page.
  std::filesystem::path BuildResultHtml(const std::filesystem::path& folder);
  // "HTML View" writes beside the template open (so each project keeps its own page);
  // the group page, and the score page when no template is open, go into the start-up
  // folder (the folder the program made current at start-up when StartupFolder is empty).
  std::filesystem::path BuildScoreHtml() { return BuildScoreHtml(ScoreHtmlFolder()); }
  std::filesystem::path BuildResultHtml() { return BuildResultHtml(HtmlFolder()); }
  std::filesystem::path StartupFolder;
  std::filesystem::path ScoreHtmlFolder() const;

  // ---- Small commands ----
  // The divisor's list: k x the item count for k = 1 up to the whole number in Benar.
  std::vector<std::string> DivisorChoices() const;
  // "Reset": drops the columns appended to the raw grid.
  void ResetRawColumns();
  // Workbook exports of the popups: SideBySideGrid, FilterGrid, RawGrid, GroupGrid.
  bool SendSideBySideToWorkbook();
  bool SendFilterGridToWorkbook();
  bool SendRawGridToWorkbook();
  bool SendGroupGridToWorkbook();
  // Link and picture folders of "Send2 XL-Ref".
  struct RefFolders {
    std::string link, pict;
  };
  static RefFolders ReferenceFolders(const std::string& templatePath, bool multiPage);
  // "Send2 XL-Ref": the raw grid as "ref.html" with links to the sheets' images (a
  // multi-page project's template path holds "multiple").
  bool SendRawGridWithLinks();
  // "Insert New ID": one more row in IdGrid, AnswerGrid, ScoreGrid and FilterGrid, numbered in
  // IdGrid's column 0 with the new row count less 2.
  void InsertIdRow();

  // ---- Question answer analysis box ----
  // "Question Analysis": the item numbers into ItemFilter, then the analysis.
  void AnalyseQuestionAnswers();
  // Shows the box and counts every item's answers per choice letter.
  void BuildAnswerAnalysis();
  // A click on a cell of AnswerAnalysisGrid: the data view filtered to that item and letter.
  void FilterByAnswer(int col, int row);
  // Blocks of 15 (portrait) or 25 (landscape) items into AnalysisPageGrid, then the preview.
  void PrintAnalysisBy15();
  void PrintAnalysisBy25();
  void PrintAnalysisPages(int k);
  // "x" of the box.
  void HideAnswerAnalysis() { AnalysisBoxVisible = false; }
  // The box put away when the project shown is no longer the one its analysis was made of.
  void FollowShownProject();
  std::vector<std::string> ItemFilter;
  StringGrid AnswerAnalysis, AnalysisPageGrid;
  std::string AnalysedProject;  // the template whose answers the box counted
  bool Landscape = false;  // the print preferences' landscape switch

 private:
  // SideBySideGrid's columns back into IdGrid, ScoreGrid and AnswerGrid.
  void CopyTempBack();
  // IdGrid, ScoreGrid and AnswerGrid put in the order SideBySideGrid was just sorted into.
  void FollowTempSort();
  std::filesystem::path HtmlFolder() const;

  DataWindowState& data_;
  DataCommandOutputs* outputs_;
  int lastX_ = -1, lastY_ = -1;
};

// Index of the sheet-list line that has a field equal to text (blanks around it ignored;
// case ignored when ignoreCase); -1 when none.
int FindSheetLine(const std::vector<std::string>& lines, const std::string& text, bool ignoreCase);

}  // namespace qvr
