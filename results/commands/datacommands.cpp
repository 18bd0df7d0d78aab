/*
 * DataCommands carries out the data window's commands on the grids held by a DataWindowState: the
 * ID, score, answer, filter, raw and group grids. It sends previews, HTML pages, workbook exports
 * and sheet display through a DataCommandOutputs object, or through a shared default instance when
 * given null. A header press on the ID, score or answer grid sorts the side-by-side grid built
 * from all three, then FollowTempSort moves the three grids' rows to match, or copies its cells
 * back when their shapes differ. ContextPopup records the pressed grid, row and ID, and later
 * commands such as ShowScanImage and PreviewPopupGrid read that state. The answer analysis box
 * counts each item's chosen letters into AnswerAnalysis, which FilterByAnswer and
 * PrintAnalysisPages read afterwards.
 */
#include "results/commands/datacommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "engine/core/commatext.h"
#include "engine/core/tokens.h"
#include "results/commands/datafilters.h"
#include "results/commands/htmlpages.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace {

// Goes through unsigned char so that bytes above 127 reach tolower as valid values; each byte
// changes on its own.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The file name part of a path written with "/" or "\".
std::string_view FileNamePart(std::string_view path) {
  // Takes whichever separator comes last, so "scans\\a/b.jpg" gives "b.jpg"; a path with no
  // separator comes back whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* GridName(DataGrid grid) {
  switch (grid) {
    case DataGrid::Id: return "sgid";
    case DataGrid::Score: return "sgindeks";
    case DataGrid::Answer: return "sghasil";
    case DataGrid::Filter: return "sgfilter";
    case DataGrid::Raw: return "sgRAWDATA";
    case DataGrid::Group: return "sgGROUP";
    case DataGrid::RawFilter: return "sgFilter1";
    case DataGrid::AnswerAnalysis: return "sgAnalis";
    case DataGrid::AnalysisPage: return "sgTMP";
    case DataGrid::WeightRow: return "sgbobot";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

// A function-local static that stands in whenever a null outputs pointer is given, so outputs_ is
// never null and no call needs a check.
DataCommandOutputs& NullDataCommandOutputs() {
  static DataCommandOutputs none;
  return none;
}

// Returns the index of the first line holding a comma field that equals the trimmed text, or whose
// file name part does (both lowered when ignoreCase). For example, "a.jpg" with ignoreCase matches
// the line "1,C:/scans/A.JPG" through its name part. The text itself is not cut to a file name, so
// a text with a folder matches only a whole field.
int FindSheetLine(const std::vector<std::string>& lines, const std::string& text, bool ignoreCase) {
  const std::string want = ignoreCase ? Lower(Trim(text)) : Trim(text);
  // A blank search would match any empty field, so it finds nothing instead.
  if (want.empty()) return -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const std::string& field : SplitCommaText(lines[i])) {
      std::string f = Trim(field);
      if (ignoreCase) f = Lower(f);
      // An image field may hold the file's folder as well as its name.
      if (f == want || FileNamePart(f) == want) return static_cast<int>(i);
    }
  }
  return -1;
}

// Holds a reference to data, so the DataWindowState must outlive this object.
DataCommands::DataCommands(DataWindowState& data, DataCommandOutputs* outputs)
    : data_(data), outputs_(outputs ? outputs : &NullDataCommandOutputs()) {}

void DataCommands::SetOutputs(DataCommandOutputs* outputs) {
  outputs_ = outputs ? outputs : &NullDataCommandOutputs();
}

// AnswerAnalysis and AnalysisPageGrid belong to DataCommands; every other grid lives in data_.
StringGrid& DataCommands::GridOf(DataGrid grid) {
  switch (grid) {
    case DataGrid::Id: return data_.IdGrid;
    case DataGrid::Score: return data_.ScoreGrid;
    case DataGrid::Answer: return data_.AnswerGrid;
    case DataGrid::Filter: return data_.FilterGrid;
    case DataGrid::Raw: return data_.RawGrid;
    case DataGrid::Group: return data_.GroupGrid;
    case DataGrid::RawFilter: return data_.RawFilterGrid;
    case DataGrid::AnswerAnalysis: return AnswerAnalysis;
    case DataGrid::AnalysisPage: return AnalysisPageGrid;
    case DataGrid::WeightRow: return data_.WeightRow;
  }
  return data_.IdGrid;
}

// ---- Popup pattern ----

void DataCommands::ContextPopup(DataGrid grid, int col, int row, int pageIndex) {
  // The grid is stored before the bounds check, so even a press outside the cells decides which
  // grid later popup commands and image lookups use.
  PopupGrid = grid;
  ImageLookupGrid = grid;
  if (col < 0 || row < 0) return;
  PopupRow = row;
  if (data_.Keys.KeyCount > 1) AnalysisBoxVisible = false;
  const std::string& pageType = data_.PageType;
  if (!pageType.empty() && pageType[0] == '0') {
    AnalysisBoxVisible = false;
    data_.QuestionAnalysisEnabled = false;
  }
  // The ID comes from column 1 of the raw or group grid when one of those was pressed, from the
  // pressed grid on any nonzero page, and otherwise from IdGrid, whose rows match the score and
  // answer grids.
  const StringGrid* source = &data_.IdGrid;
  if (grid == DataGrid::Raw) source = &data_.RawGrid;
  else if (grid == DataGrid::Group) source = &data_.GroupGrid;
  else if (pageIndex != 0) source = &GridOf(grid);
  ClickedId = Trim(source->Cell(1, row));
  AdvanceAnalysisQuestionaireEnabled = pageType == "0";
  AdvanceAnalysisEnabled = pageType == "1";
}

// PopupGrid is set on every press, so a later raw-page preview prints the raw grid; only a
// header-row press sorts.
void DataCommands::RawGridPressed(int col, int row) {
  PopupGrid = DataGrid::Raw;
  if (row == 0 && col >= 0 && col < data_.RawGrid.ColCount())
    data_.Sorter.SortGridByColumn(data_.RawGrid, col);
}

// ---- Show Scan Image ----

bool DataCommands::ShowScanImage() {
  // The answer and score grids have no image column; their rows are IdGrid's rows.
  if (ImageLookupGrid == DataGrid::Answer || ImageLookupGrid == DataGrid::Score)
    ImageLookupGrid = DataGrid::Id;
  // Uses the first column whose header contains "image" in any case, so the headers "No, Name,
  // ImageFile" give column 2.
  const StringGrid& grid = GridOf(ImageLookupGrid);
  int imageColumn = -1;
  for (int c = 0; c < grid.ColCount() && imageColumn < 0; ++c)
    if (Lower(grid.Cell(c, 0)).find("image") != std::string::npos) imageColumn = c;
  if (imageColumn < 0) {
    data_.Host().ShowMessage(
        "Step 1. Please Activate \"Include image name in raw data\" in Options -> "
        "Advanced\r\nStep 2. Please \"Open Data File\" again");
    return false;
  }
  // PopupRow is the row of the last ContextPopup that got past its bounds check.
  const std::string name = Trim(grid.Cell(imageColumn, PopupRow));
  // The line whose image field is this name, never one whose name merely contains it.
  const int line = FindSheetLine(outputs_->SheetList(), name, true);
  // A missing image fails silently here, while ShowCheckedScanImage reports it.
  if (line < 0) return false;
  outputs_->ShowSheet(line);
  return true;
}

bool DataCommands::ShowCheckedScanImage() {
  // Matches ClickedId case-sensitively against whole fields or file names.
  const int line = FindSheetLine(outputs_->SheetList(), ClickedId, false);
  if (line < 0) {
    data_.Host().ShowMessage("Search for [" + ClickedId + "],  Not Found");
    return false;
  }
  outputs_->ShowSheet(line);
  return true;
}

// ---- Linked result grids ----

DataCommands::Press DataCommands::ResultGridPressed(DataGrid grid, int col, int row, int x, int y) {
  // A second press on a data row at the same x and y fits the column. Because lastX_ and lastY_
  // are left alone then, further presses there keep fitting and flip FitToggle each time. A first
  // press on a data row only remembers it, and a press on a fixed row sorts.
  StringGrid& g = GridOf(grid);
  if (col < 0 || col >= g.ColCount() || row < 0) return Press::Outside;
  const bool dataRow = row >= g.FixedRows();
  if (dataRow && x == lastX_ && y == lastY_) {
    SelectedRow = row;
    FitColumn(g, col);
    return Press::Fitted;
  }
  lastX_ = x;
  lastY_ = y;
  if (dataRow) {
    SelectedRow = row;
    return Press::Remembered;
  }
  LinkedHeaderSort(grid, col);
  return Press::Sorted;
}

void DataCommands::LinkedHeaderSort(DataGrid grid, int col) {
  // Rebuilds the side-by-side grid first, so the column offsets below match the grids as they are
  // now.
  data_.BuildTempGrid();
  const int idCols = data_.IdGrid.ColCount();
  const int scoreCols = data_.ScoreGrid.ColCount();
  // The side-by-side columns run ID, then scores, then answers: with 3 ID and 2 score columns,
  // score column 1 becomes 4 and answer column 0 becomes 5.
  int column = col;
  if (grid == DataGrid::Score) column += idCols;
  if (grid == DataGrid::Answer) column += idCols + scoreCols;
  GridSorter& sorter = data_.Sorter;
  if (grid == DataGrid::Score) {
    // Scores sort numerically; when that sort reports failure, no rows move and no marker is
    // placed.
    if (!sorter.SortGridByNumber(data_.SideBySideGrid, column)) return;
  } else {
    sorter.SortGridByColumn(data_.SideBySideGrid, column);
  }
  FollowTempSort();
  // The marker goes on the pressed grid at its own column, not the side-by-side one.
  sorter.PlaceSortMarker(GridOf(grid), col);
}

void DataCommands::CopyTempBack() {
  // Every sheet's ID, scores and answers go back on one row of the three grids.
  const int idCols = data_.IdGrid.ColCount();
  const int scoreCols = data_.ScoreGrid.ColCount();
  const StringGrid& t = data_.SideBySideGrid;
  // Only writes cells; the three grids' row counts are not changed here.
  for (int r = 0; r < t.RowCount(); ++r) {
    for (int c = 0; c < idCols; ++c) data_.IdGrid.SetCell(c, r, t.Cell(c, r));
    for (int c = 0; c < scoreCols; ++c) data_.ScoreGrid.SetCell(c, r, t.Cell(idCols + c, r));
    for (int c = 0; c < data_.AnswerGrid.ColCount(); ++c)
      data_.AnswerGrid.SetCell(c, r, t.Cell(idCols + scoreCols + c, r));
  }
}

void DataCommands::FollowTempSort() {
  // The ID, score and answer grids take the side-by-side grid's new row order: their rows
  // move, nothing is copied. Grids whose rows do not match it take its cells instead.
  // Rows moved alike leave the side-by-side grid holding their rows: it needs no new building.
  const StringGrid& t = data_.SideBySideGrid;
  // LastOrder is the row order of the most recent sort and must cover exactly the side-by-side
  // grid's non-fixed rows.
  const std::vector<int>& order = data_.Sorter.LastOrder;
  StringGrid* linked[] = {&data_.IdGrid, &data_.ScoreGrid, &data_.AnswerGrid};
  // A mismatch in any one grid sends all three to CopyTempBack, so they are never left half moved.
  for (StringGrid* g : linked)
    if (g->RowCount() != t.RowCount() || g->FixedRows() != t.FixedRows() ||
        order.size() != static_cast<size_t>(t.RowCount() - t.FixedRows())) {
      CopyTempBack();
      return;
    }
  // The same order is applied to each grid after its fixed rows, which keeps a sheet's ID, scores
  // and answers on one row.
  for (StringGrid* g : linked) g->PermuteRows(t.FixedRows(), order);
  data_.TempGridKept();
}

void DataCommands::ReapplyGridSort() {
  GridSorter& sorter = data_.Sorter;
  // Does nothing until a sort has been remembered.
  if (!sorter.RememberedSort) return;
  data_.BuildTempGrid();
  sorter.ReapplyGridSort(data_.SideBySideGrid);
  FollowTempSort();
}

void DataCommands::FitColumn(StringGrid& grid, int col) {
  // The third argument alternates between 1 and 0 on each fit.
  const int widest = data_.Sorter.WidestText(grid, col, FitToggle ? 1 : 0);
  FitToggle = !FitToggle;
  // A width is no part of the side-by-side grid: a grid current before stays so.
  const bool current = data_.TempGridCurrent();
  // Adds 10 to the measured width: a widest text of 84 gives a column of 94.
  grid.SetColWidth(col, widest + 10);
  if (current) data_.TempGridKept();
}

void DataCommands::FilterGridPressed(DataGrid grid, int col, int row) {
  StringGrid& g = GridOf(grid);
  // Column 0 never sorts; only header presses from column 1 do.
  if (row == 0 && col > 0 && col < g.ColCount()) data_.Sorter.SortGridByColumn(g, col);
}

// ---- Quick filter ----

void DataCommands::QuickFilterCell(DataGrid grid, int col, int row) {
  // Only records the pressed column's header and trimmed value; FilterForClickedValue applies them
  // later. A press on "B" under "Class" gives the caption " Filter->  Class = B".
  const StringGrid& g = GridOf(grid);
  if (col < 0 || row < 0 || col >= g.ColCount() || row >= g.RowCount()) return;
  const std::string column = g.Cell(col, 0);
  const std::string value = Trim(g.Cell(col, row));
  data_.Filters.Column = column;
  data_.Filters.Value = value;
  FilterForCaption = " Filter->  " + column + " = " + value;
}

void DataCommands::FilterForClickedValue() {
  // Uses the Column and Value left by the last QuickFilterCell.
  data_.Filters.Operator = "=";
  FilterDataView(data_);
}

// ---- Previews and exports ----

void DataCommands::PreviewScores(int printStyle) {
  // Removing the extension gives a folder beside the data file: "d/x.dat" uses the template
  // "d/x/default.dtp".
  const std::filesystem::path dataFolder =
      std::filesystem::path(data_.DataFilePath).replace_extension();
  outputs_->SetReportTemplatePath((dataFolder / "default.dtp").string());
  outputs_->SetReportTitle(data_.DataFilePath);
  // Style 0 pairs the ID and score grids; style 1 pairs a grid of IDs and answers with the scores;
  // any other value only sets the template and title.
  if (printStyle == 0) {
    outputs_->PreviewGridPair("", data_.IdGrid, data_.ScoreGrid);
  } else if (printStyle == 1) {
    const StringGrid& id = data_.IdGrid;
    const StringGrid& answers = data_.AnswerGrid;
    // At most the first three ID columns are kept, so 5 ID and 40 answer columns make 43 columns.
    const int idCols = std::min(3, id.ColCount());
    // Rows and fixed rows follow IdGrid, and the answer grid is read at the same row numbers.
    IdAnswerGrid.SetSize(idCols + answers.ColCount(), id.RowCount());
    IdAnswerGrid.SetFixedRows(id.FixedRows());
    for (int c = 0; c < idCols; ++c) IdAnswerGrid.SetColWidth(c, id.ColWidth(c));
    for (int c = 0; c < answers.ColCount(); ++c)
      IdAnswerGrid.SetColWidth(idCols + c, answers.ColWidth(c));
    for (int r = 0; r < id.RowCount(); ++r) {
      for (int c = 0; c < idCols; ++c) IdAnswerGrid.SetCell(c, r, id.Cell(c, r));
      for (int c = 0; c < answers.ColCount(); ++c)
        IdAnswerGrid.SetCell(idCols + c, r, answers.Cell(c, r));
    }
    outputs_->PreviewGridPair("", IdAnswerGrid, data_.ScoreGrid);
  }
}

void DataCommands::PreviewPopupGrid() {
  // The raw page prints a grid of its own page: the one last pressed or opened there (the
  // raw grid, its filter, the groups). A menu opened on the data view since then does not
  // make the raw page print the answers under its "Raw Data" title.
  const bool rawPageGrid =
      PopupGrid == DataGrid::Raw || PopupGrid == DataGrid::RawFilter || PopupGrid == DataGrid::Group;
  outputs_->SetReportTitle("Raw Data - " + data_.CurrentTemplatePath);
  outputs_->PreviewGrid("rawdata.dtp", "Raw Data", rawPageGrid ? GridOf(PopupGrid) : data_.RawGrid);
}

void DataCommands::PreviewFilterGrid() {
  outputs_->SetReportTemplatePath("Filter.dtp");
  outputs_->SetReportTitle(data_.DataFilePath);
  outputs_->PreviewGrid("Filter", "", data_.FilterGrid);
}

void DataCommands::PreviewGroupGrid() {
  outputs_->SetReportTitle("Group Data - " + data_.CurrentTemplatePath);
  outputs_->PreviewGrid("grouped", "Group Data", data_.GroupGrid);
}

// Fills the page with the ID and score grids plus the current date and time, then writes and opens
// it in folder, returning the written path.
std::filesystem::path DataCommands::BuildScoreHtml(const std::filesystem::path& folder) {
  return WriteAndOpenHtml(ScoreHtml(data_.IdGrid, data_.ScoreGrid, HtmlPageDate(), HtmlPageTime()),
                          folder, data_.Host(), *outputs_);
}

std::filesystem::path DataCommands::BuildResultHtml(const std::filesystem::path& folder) {
  return WriteAndOpenHtml(ResultHtml(data_.GroupGrid, HtmlPageDate(), HtmlPageTime()), folder,
                          data_.Host(), *outputs_);
}

// The error_code makes a failing directory check fall through to HtmlFolder instead of throwing.
std::filesystem::path DataCommands::ScoreHtmlFolder() const {
  if (!data_.CurrentTemplatePath.empty()) {
    const std::filesystem::path folder = std::filesystem::path(data_.CurrentTemplatePath).parent_path();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return folder;
  }
  return HtmlFolder();
}

std::filesystem::path DataCommands::HtmlFolder() const {
  if (!StartupFolder.empty()) return StartupFolder;
  std::error_code ec;
  // With the error_code overload, a failure returns an empty path.
  return std::filesystem::current_path(ec);
}

// Lists k times the answer column count for k from 1 to benar: RightScore "2" with 50 answer
// columns gives "50" and "100". Text that does not parse, zero or a negative number gives an empty
// list.
std::vector<std::string> DataCommands::DivisorChoices() const {
  std::vector<std::string> out;
  int benar = 0;
  if (!TryParseInt(Trim(data_.RightScore), benar)) return out;
  for (int k = 1; k <= benar; ++k) out.push_back(std::to_string(k * data_.AnswerGrid.ColCount()));
  return out;
}

void DataCommands::ResetRawColumns() {
  // Only the column count changes; the raw grid's rows and cells are left as they are.
  data_.RawGrid.SetColCount(data_.FullCatalogue.Grid.ColCount());
  data_.RawGrid.Touch();
}

bool DataCommands::SendSideBySideToWorkbook() {
  // The side-by-side grid is rebuilt first, so the export holds the three grids as they are now.
  data_.BuildTempGrid();
  // The file name is appended to the template path with no separator: "C:/t/form" becomes
  // "C:/t/formscan.csv".
  return outputs_->ExportGridToXlsx(data_.SideBySideGrid, data_.CurrentTemplatePath + "scan.csv");
}
bool DataCommands::SendFilterGridToWorkbook() {
  return outputs_->ExportGridToXlsx(data_.FilterGrid, data_.CurrentTemplatePath + "Filter.csv");
}
bool DataCommands::SendRawGridToWorkbook() {
  return outputs_->ExportGridToXlsx(data_.RawGrid, data_.CurrentTemplatePath + "Rawscan.csv");
}
bool DataCommands::SendGroupGridToWorkbook() {
  return outputs_->ExportGridToXlsx(data_.GroupGrid, data_.CurrentTemplatePath + "Groupscan.csv");
}

// For "d/form.tpl" gives "d/form/" and "d/form/pict/"; multiPage uses "multiple" in place of the
// stem; a path with no folder gives "form/".
DataCommands::RefFolders DataCommands::ReferenceFolders(const std::string& templatePath, bool multiPage) {
  const std::filesystem::path tpl(templatePath);
  std::string folder = tpl.parent_path().string();
  if (!folder.empty()) folder += "/";
  const std::string name = multiPage ? "multiple" : tpl.stem().string();
  return {folder + name + "/", folder + name + "/pict/"};
}

bool DataCommands::SendRawGridWithLinks() {
  // Any template path containing "multiple", in any case, counts as multi-page.
  const bool multiPage = Lower(data_.CurrentTemplatePath).find("multiple") != std::string::npos;
  const RefFolders f = ReferenceFolders(data_.CurrentTemplatePath, multiPage);
  return outputs_->ExportGridToHtml(data_.RawGrid, f.link, f.pict, "ref");
}

// Grows the ID, answer, score and filter grids by one row together so their rows stay aligned; the
// raw grid is not touched.
void DataCommands::InsertIdRow() {
  const int rows = data_.IdGrid.RowCount() + 1;
  for (StringGrid* g : {&data_.IdGrid, &data_.AnswerGrid, &data_.ScoreGrid, &data_.FilterGrid}) {
    g->SetRowCount(rows);
    g->Touch();
  }
  // The new last row's first cell gets the row count minus two: 11 rows become 12 and the cell
  // reads "10".
  data_.IdGrid.SetCell(0, rows - 1, std::to_string(rows - 2));
}

// ---- Question answer analysis box ----

void DataCommands::AnalyseQuestionAnswers() {
  ItemFilter = data_.AnswerGrid.Row(0);
  // The extra "0" makes ItemFilter one longer than the answer row, so BuildAnswerAnalysis gets two
  // more columns than there are items.
  ItemFilter.insert(ItemFilter.begin(), "0");
  BuildAnswerAnalysis();
}

void DataCommands::FollowShownProject() {
  // Hides and empties the analysis only when another template is shown than the one it was built
  // for.
  if (AnalysedProject == data_.CurrentTemplatePath) return;
  AnalysisBoxVisible = false;
  AnswerAnalysis.SetSize(0, 0);
}

// Column 0 is hidden with width 0 and column 1 holds labels. Rows 0 to 3 are Number, Key, Dominant
// and Count, then one row per option letter. Column c from 2 on is answer column c - 2, with its
// key taken from the answer grid's row 1.
void DataCommands::BuildAnswerAnalysis() {
  AnalysisBoxVisible = true;
  AnalysedProject = data_.CurrentTemplatePath;
  StringGrid& g = AnswerAnalysis;
  const int cols = static_cast<int>(ItemFilter.size()) + 1;
  // Uppercased in place in data_, so every lookup below compares against uppercase letters.
  data_.OptionLetters = Upper(data_.OptionLetters);
  const std::string& letters = data_.OptionLetters;
  const int rows = static_cast<int>(letters.size()) + 4;
  // At least two columns, so the label column exists even with no items.
  g.SetSize(std::max(cols, 2), rows);
  g.ClearCells();
  g.SetFixedRows(4);
  g.SetColWidth(0, 0);
  g.SetColWidth(1, 50);
  const char* labels[4] = {" Number", " Key", " Dominant", " Count"};
  for (int r = 0; r < 4; ++r) g.SetCell(1, r, labels[r]);
  for (size_t i = 0; i < letters.size(); ++i)
    g.SetCell(1, 4 + static_cast<int>(i), std::string(7, ' ') + letters[i]);
  for (int c = 2; c < g.ColCount(); ++c) {
    g.SetColWidth(c, 16);
    g.SetCell(c, 0, std::to_string(c - 1));
    g.SetCell(c, 1, data_.AnswerGrid.Cell(c - 2, 1));
  }

  const StringGrid& answers = data_.AnswerGrid;
  // Counted a row at a time, all items of a sheet together: over tens of thousands of sheets
  // going down one item's column at a time would visit every sheet's row once per item.
  // The letter of each byte is looked up once.
  std::array<int, 256> letterAt;
  // Maps every byte, uppercased, to its letter's index, skipping spaces; with letters "ABCDE", 'c'
  // maps to 2. A repeated letter maps to its first place.
  letterAt.fill(-1);
  for (int b = 0; b < 256; ++b) {
    const char first = static_cast<char>(std::toupper(b));
    const size_t at = letters.find(first);
    if (first != ' ' && at != std::string::npos) letterAt[static_cast<size_t>(b)] = static_cast<int>(at);
  }
  const size_t items = static_cast<size_t>(std::max(0, answers.ColCount()));
  std::vector<std::vector<int>> countsOf(items, std::vector<int>(letters.size(), 0));
  // Walks IdGrid's data rows and reads the answer grid at those rows, counting only each cell's
  // first character.
  for (int r = data_.IdGrid.FixedRows(); r < data_.IdGrid.RowCount(); ++r)
    for (size_t j = 0; j < items; ++j) {
      const std::string& cell = answers.Cell(static_cast<int>(j), r);
      if (cell.empty()) continue;
      const int at = letterAt[static_cast<unsigned char>(cell[0])];
      if (at >= 0) ++countsOf[j][static_cast<size_t>(at)];
    }
  for (int j = 0; j < answers.ColCount(); ++j) {
    const std::vector<int>& counts = countsOf[static_cast<size_t>(j)];
    const int col = j + 2;
    // Items with no analysis column, when ItemFilter is shorter than the answer grid, are skipped.
    if (col >= g.ColCount()) continue;
    // Ties go to the earlier letter, since only a strictly higher count replaces best.
    size_t best = 0;
    for (size_t i = 1; i < counts.size(); ++i)
      if (counts[i] > counts[best]) best = i;
    g.SetCell(col, 2, "");
    g.SetCell(col, 3, "");
    // A wrong answer that more than half of the grid's rows chose.
    if (!counts.empty() && std::string(1, letters[best]) != Upper(Trim(answers.Cell(j, 1))) &&
        2 * counts[best] > answers.RowCount()) {
      // RowCount includes the fixed rows: with 100 rows, key "A" and 51 "B"s, 102 is more than
      // 100, so Dominant shows "B" and Count shows "51".
      g.SetCell(col, 2, std::string(1, letters[best]));
      g.SetCell(col, 3, std::to_string(counts[best]));
    }
    for (size_t i = 0; i < counts.size(); ++i)
      g.SetCell(col, 4 + static_cast<int>(i), std::to_string(counts[i]));
  }
  g.Touch();
}

void DataCommands::FilterByAnswer(int col, int row) {
  // Only letter-count cells act. Row 0 gives the item number and the label column the letter, so
  // with "ABCDE" the cell at column 4, row 5 filters column "3" for "B".
  if (col < 2 || row < 4 || col >= AnswerAnalysis.ColCount() || row >= AnswerAnalysis.RowCount()) return;
  data_.Filters.Operator = "=";
  data_.Filters.Column = AnswerAnalysis.Cell(col, 0);
  data_.Filters.Value = Trim(AnswerAnalysis.Cell(1, row));
  FilterDataView(data_);
}

void DataCommands::PrintAnalysisBy15() {
  // Portrait prints 15 items per block, while PrintAnalysisBy25 prints 25 in landscape.
  Landscape = false;
  outputs_->SetLandscape(false);
  PrintAnalysisPages(15);
}

void DataCommands::PrintAnalysisBy25() {
  Landscape = true;
  outputs_->SetLandscape(true);
  PrintAnalysisPages(25);
}

// Splits AnswerAnalysis's item columns into blocks of k, stacked down the page grid; each block is
// H rows followed by two blank rows. With C = 42, k = 15 and H = 9, blocks 0 to 2 fill 33 rows,
// and block 1 takes columns 17 to 31.
void DataCommands::PrintAnalysisPages(int k) {
  if (k < 1) return;
  const int C = AnswerAnalysis.ColCount();
  const int H = AnswerAnalysis.RowCount();
  AnalysisPageGrid.SetColCount(k + 2);
  AnalysisPageGrid.ClearCells();
  AnalysisPageGrid.SetRowCount((C / k + 1) * (H + 2));
  AnalysisPageGrid.ClearCells();
  // Column 0 is nearly hidden with width 2, as in the analysis box, where it is 0.
  AnalysisPageGrid.SetColWidth(0, 2);
  for (int b = 0; b * k <= C; ++b) {
    for (int r = 0; r < H; ++r) {
      const int dest = r + b * (H + 2);
      AnalysisPageGrid.SetCell(0, dest, AnswerAnalysis.Cell(0, r));
      AnalysisPageGrid.SetCell(1, dest, AnswerAnalysis.Cell(1, r));
      for (int i = 0; i < k; ++i) AnalysisPageGrid.SetCell(2 + i, dest, AnswerAnalysis.Cell(2 + b * k + i, r));
    }
  }
  AnalysisPageGrid.Touch();
  outputs_->SetReportTitle("Analysis - " + data_.DataFilePath);
  outputs_->PreviewGrid("analysis.dtp", "Question Answer Analysis", AnalysisPageGrid);
}

}  // namespace qvr
