#include "results/analysis/groupanalysis.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "results/commands/datacommands.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace fs = std::filesystem;

// The group sizes users have always been shown come from x87 extended arithmetic; with a
// 53-bit double, 30 % of 5 sheets becomes 2 instead of 1.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the group size needs 80-bit extended arithmetic (x86-64)");

const char* const kSummaryLabels[4] = {"TK Atas", "TK Bawah", "Daya Pembeda", "TK Soal"};

int ItemGroupSize(int topRankPercent, int sheetCount) {
  // volatile keeps each product rounded to extended precision on its own, as the two
  // steps must be.
  const volatile long double share = static_cast<long double>(topRankPercent) * 0.01L;
  const volatile long double size = share * static_cast<long double>(sheetCount);
  return static_cast<int>(std::nearbyintl(size));
}

GroupAnalysisState::GroupAnalysisState(DataWindowState& data, DataCommandOutputs* outputs)
    : data_(data), outputs_(outputs ? outputs : &NullDataCommandOutputs()) {}

void GroupAnalysisState::SetOutputs(DataCommandOutputs* outputs) {
  outputs_ = outputs ? outputs : &NullDataCommandOutputs();
}

bool GroupAnalysisState::IsItemSelected(int item) const {
  return item >= 1 && static_cast<size_t>(item) < ItemFilter.size() &&
         !Trim(ItemFilter[static_cast<size_t>(item)]).empty();
}

bool GroupAnalysisState::ItemGroupAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid,
                                           const StringGrid& /*scoreGrid*/) {
  // The file first: a missing one must leave the last analysis as it was.
  const fs::path trueFalse = data_.TrueFalsePath();
  auto lines = data_.ReadTrueFalse(trueFalse);
  if (!lines) {
    data_.Host().ShowMessage("Cannot open file \"" + trueFalse.string() + "\"");
    return false;
  }
  const int items = answerGrid.ColCount();  // I
  const int idRows = idGrid.RowCount();

  // Header prefix, grid reset, ID columns.
  std::vector<std::string> header;
  for (int c = 0; c < 3; ++c) header.push_back(idGrid.Cell(c, 0));
  // Every row is written whole below, so the cells it held need no clearing first.
  Table.SetRowCount(idRows);
  if (idRows > 2) Table.SetFixedRows(2);
  // Only the item columns, the count and the percentage are ever filled; a wider grid
  // would be cut back to them below anyway.
  Table.SetColCount(items + 5);
  // The sheet rows follow the two heading rows (header and key).
  const int fixed = std::min(2, idRows);
  const int n = std::max(0, idRows - fixed);
  AnalysedSheetCount = n;

  for (const std::string& h : answerGrid.Row(0)) header.push_back(h);
  header.push_back("JUM");
  header.push_back("Nilai");
  Table.SetRowItems(0, header);

  // Key row: every code's key of an item, or only the chosen code's.
  const bool byCode = data_.ByCodeVisible && data_.ByCodeChecked;
  std::vector<std::string> key = {"", "", "Key"};
  for (int c = 0; c < items; ++c) {
    const std::string& cell = answerGrid.Cell(c, 1);
    key.push_back(byCode ? CopyPart(cell, data_.SelectedCodeIndex, 1) : cell);
  }
  key.push_back("");
  key.push_back("");
  Table.SetRowItems(1, key);

  // Group size and bounds.
  const int g = ItemGroupSize(TopRankPercent, n);
  GroupSize = g;
  const int lowerStart = n - g + 1;

  // The ID's length: that of the second sheet (the first when there is only one).
  const int idLengthRow = idRows > 3 ? 3 : 2;
  const size_t idLength = idGrid.Cell(1, idLengthRow).size();

  TrueFalseLines = std::move(*lines);
  std::vector<char> selected(static_cast<size_t>(items) + 1, 0);
  for (int i = 1; i <= items; ++i) selected[static_cast<size_t>(i)] = IsItemSelected(i);
  const size_t counters = static_cast<size_t>(items) + 5;
  UpperRight.assign(counters, 0);
  LowerRight.assign(counters, 0);
  TotalRight.assign(counters, 0);
  Table.SetColCount(items + 5);

  // Each sheet row is written whole, in one change of the grid: the ID cells (below the ID
  // grid's headings), then its line's marks, number right and percentage.
  // The cells are views of the ID grid's texts, of the marks and of the two texts below.
  std::vector<std::string_view> cells(static_cast<size_t>(items) + 5);
  std::string rightText, percentText;
  // Each row's marks, where the ranking below finds them after the sort.
  std::vector<std::string_view> rowMarks(static_cast<size_t>(std::max(0, idRows)));
  for (int row = fixed; row < idRows; ++row) {
    for (int c = 0; c < 3; ++c)
      cells[static_cast<size_t>(c)] = row >= idGrid.FixedRows() ? std::string_view(idGrid.Cell(c, row)) : std::string_view();
    for (size_t c = 3; c < cells.size(); ++c) cells[c] = {};
    const size_t r = static_cast<size_t>(row - fixed);
    if (r >= TrueFalseLines.size()) {
      Table.SetRowViews(row, cells);
      continue;
    }
    const std::string& line = TrueFalseLines[r];
    // A sheet whose ID has another length than the others (a misread digit left out)
    // would shift every item; the line starts with its own row's ID, so cut that.
    const std::string& ownId = idGrid.Cell(1, row);
    const size_t cut = (!ownId.empty() && line.compare(0, ownId.size(), ownId) == 0) ? ownId.size() : idLength;
    const std::string_view marks =
        line.size() > cut ? std::string_view(line).substr(cut) : std::string_view();
    rowMarks[static_cast<size_t>(row)] = marks;
    int right = 0, counted = 0;
    for (size_t p = 0; p < marks.size(); ++p) {
      const int i = static_cast<int>(p) + 1;
      if (i > items || !selected[static_cast<size_t>(i)]) continue;
      ++counted;
      const char ch = marks[p];
      const char* cell = "0";
      if (ch >= 'A' && ch <= 'Z') {
        cell = "1";
        ++right;
      } else if (ch == '-') {
        cell = "-";
      }
      cells[static_cast<size_t>(i + 2)] = cell;
    }
    rightText = std::to_string(right);
    cells[static_cast<size_t>(items + 3)] = rightText;
    // A line without any selected item has no percentage.
    if (counted > 0) {
      percentText = FormatFloat("#0.00", right * 100.0 / counted);
      cells[static_cast<size_t>(items + 4)] = percentText;
    }
    Table.SetRowViews(row, cells);
  }

  // Rank by the number right, highest first; ties as the sorter orders them.
  std::vector<int> ranked;
  if (n > 0) {
    GridSorter& sorter = data_.Sorter;
    sorter.MarkerShowsDown = false;
    if (sorter.SortGridByNumber(Table, items + 3)) ranked = sorter.LastOrder;
  }
  Table.SetColCount(items + 5);

  // An item is right on a ranked sheet where its cell shows "1": a selected item of the
  // sheet's line in upper case.
  for (int k = 1; k <= n; ++k) {
    const int row = fixed + k - 1;
    const size_t was = static_cast<size_t>(static_cast<size_t>(k - 1) < ranked.size() ? ranked[static_cast<size_t>(k - 1)] : row);
    const std::string_view marks = was < rowMarks.size() ? rowMarks[was] : std::string_view();
    const size_t within = std::min(marks.size(), static_cast<size_t>(items));
    for (size_t p = 0; p < within; ++p) {
      const size_t at = p + 1;
      if (!selected[at] || marks[p] < 'A' || marks[p] > 'Z') continue;
      ++TotalRight[at];
      // With G >= N - G + 1 a sheet counts in both groups.
      if (k <= g) ++UpperRight[at];
      if (k >= lowerStart) ++LowerRight[at];
    }
  }

  const int oldRows = Table.RowCount();
  SummaryRow = oldRows + 1;
  Table.SetRowCount(oldRows + 11);
  for (int r = oldRows; r < oldRows + 11; ++r)
    for (int c = 0; c < Table.ColCount(); ++c) Table.SetCell(c, r, "");

  auto twoDecimals = [](double v) { return std::nearbyint(v * 100.0) / 100.0; };
  for (int j = 1; j <= items; ++j) {
    if (!IsItemSelected(j)) continue;
    const size_t at = static_cast<size_t>(j);
    // Without a group (or without sheets) there is no proportion to show.
    if (g > 0) {
      const double u = twoDecimals(static_cast<double>(UpperRight[at]) / g);
      const double w = twoDecimals(static_cast<double>(LowerRight[at]) / g);
      Table.SetCell(j + 2, SummaryRow, FormatFloat("#0.00", u));
      Table.SetCell(j + 2, SummaryRow + 1, FormatFloat("#0.00", w));
      Table.SetCell(j + 2, SummaryRow + 2, FormatFloat("#0.00", u - w));
    }
    if (n > 0)
      Table.SetCell(j + 2, SummaryRow + 3, FormatFloat("#0.00", static_cast<double>(TotalRight[at]) / n));
  }
  for (int k = 0; k < 4; ++k) Table.SetCell(2, SummaryRow + k, kSummaryLabels[k]);

  data_.Sorter.FitGridColumns(Table, 0, Table.ColCount() - 1);
  for (int j = 1; j <= items; ++j) {
    if (IsItemSelected(j))
      Table.SetColWidth(j + 2, Table.ColWidth(j + 2) - 6);
    else
      Table.SetColWidth(j + 2, -1);
  }
  Table.Touch();
  return true;
}

bool GroupAnalysisState::AnalyseAllItems() {
  ItemFilter = {"0"};
  for (const std::string& h : data_.ReportAnswerGrid.Row(0)) ItemFilter.push_back(h);
  return ItemGroupAnalysis(data_.ReportIdGrid, data_.ReportAnswerGrid, data_.ReportScoreGrid);
}

bool GroupAnalysisState::AnalyseClass(int classIndex, const StringGrid& classGrid) {
  const int col = classIndex + 1;
  if (classIndex < 0 || col >= classGrid.ColCount()) return false;
  ItemFilter.clear();
  for (int r = 0; r < classGrid.RowCount(); ++r) ItemFilter.push_back(classGrid.Cell(col, r));
  return ItemGroupAnalysis(data_.ReportIdGrid, data_.ReportAnswerGrid, data_.ReportScoreGrid);
}

void GroupAnalysisState::GetSummaryRows(std::vector<std::string>& list) const {
  list.clear();
  for (int k = 0; k < 4; ++k) {
    std::string line;
    for (int c = 2; c < Table.ColCount(); ++c) {
      if (c > 2) line += ',';
      line += '"' + Table.Cell(c, SummaryRow + k) + '"';
    }
    list.push_back(line);
  }
}

bool GroupAnalysisState::FollowClassWindow(const StringGrid& classGrid, bool classWindowVisible) {
  if (!classWindowVisible) return false;
  const std::string header = classGrid.RowText(0);
  if (header == LastClassHeader) return false;
  LastClassHeader = header;
  ClassNames.clear();
  size_t longest = 2;
  for (int c = 1; c < classGrid.ColCount(); ++c) {
    ClassNames.push_back(classGrid.Cell(c, 0));
    longest = std::max(longest, ClassNames.back().size());
  }
  ClassListColumns = static_cast<int>(ClassNames.size());
  ClassListVisible = true;
  ClassListWidth = static_cast<int>(longest + 3) * ClassListColumns * 8;
  return true;
}

void GroupAnalysisState::PrintAnalysis() {
  outputs_->SetReportTitle(data_.DataFilePath);
  const fs::path layout = DataWindowState::BatchFolderOf(data_.DataFilePath) / "analysis.dtp";
  outputs_->PreviewGrid(layout.string(), "", Table);
}

bool GroupAnalysisState::SendAnalysisToWorkbook() {
  return outputs_->ExportGridToXlsx(Table, data_.CurrentTemplatePath + "analysis.csv");
}

std::string GroupAnalysisState::WriteAnalysisCsv() {
  std::vector<std::string> lines;
  for (int r = 0; r < Table.RowCount(); ++r) lines.push_back(Table.RowText(r));
  // An empty second table of five by five cells follows, as readers of this file expect.
  for (int i = 0; i < 5; ++i) lines.push_back(",,,,");
  const fs::path path =
      ResolvePathNoCase(fs::path(data_.CurrentTemplatePath).parent_path() / "qanalysis.csv");
  if (!WriteLinesAtomic(path, lines)) {
    data_.Host().ShowMessage("Cannot create file \"" + path.string() + "\"");
    return {};
  }
  return path.string();
}

std::string GroupAnalysisState::CustomExportProgram() const {
  if (ExtractorOptions* options = data_.Host().Options()) return options->CustomExportProgram;
  return CustomExport;
}

bool GroupAnalysisState::ExportAnalysisAsText() {
  if (Trim(CustomExportProgram()).empty()) return false;
  const std::string path = WriteAnalysisCsv();
  if (path.empty()) return false;
  outputs_->OpenFile(path);
  return true;
}

bool GroupAnalysisState::SendAnalysisToCustomProgram() {
  const std::string program = Trim(CustomExportProgram());
  if (program.empty()) return false;
  const std::string path = WriteAnalysisCsv();
  if (path.empty()) return false;
  if (!StartProgram || !StartProgram(program, {path})) {
    data_.Host().ShowMessage("Cannot start \"" + program + "\"");
    return false;
  }
  return true;
}

}  // namespace qvr
