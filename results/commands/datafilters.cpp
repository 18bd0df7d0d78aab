#include "results/commands/datafilters.h"

#include <algorithm>
#include <cctype>

#include "engine/core/numbers.h"
#include "engine/template/template_loader.h"
#include "results/data/datastate.h"

namespace qvr {

namespace {

std::string LowerTrim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out(s.substr(b, e - b));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <typename T>
bool Compare(const T& a, const T& b, std::string_view op) {
  if (op == "=") return a == b;
  if (op == "<>") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  if (op == ">=") return a >= b;
  return false;
}

// Index of the list entry equal to text ignoring case; -1 when none.
int FindEntry(const std::vector<std::string>& items, std::string_view text) {
  const std::string want = Lower(text);
  for (size_t i = 0; i < items.size(); ++i)
    if (Lower(items[i]) == want) return static_cast<int>(i);
  return -1;
}

// Empties the result grid to its header and one empty row.
void StartResult(StringGrid& out, const StringGrid& source) {
  out.SetSize(source.ColCount(), 2);
  out.SetFixedRows(0);
  out.SetRowCells(0, source.Row(0));
  for (int c = 0; c < out.ColCount(); ++c) out.SetCell(c, 1, "");
}

// Rows 1.. of a result just started take the cells of the given rows of the source, in
// that order, shared until written. The source is taken whole and its rows put in that
// order, so no row is made only to be replaced (a grid grown a row at a time makes an
// empty row for each, which over many sheets costs more than the filter itself).
void TakeRows(StringGrid& out, const StringGrid& source, const std::vector<int>& rows) {
  if (rows.empty()) return;
  const int sourceRows = source.RowCount();
  const bool whole = out.ColCount() == source.ColCount() &&
                     std::all_of(rows.begin(), rows.end(), [&](int r) { return r >= 1 && r < sourceRows; });
  if (!whole) {
    int k = 1;
    for (int r : rows) {
      out.SetRowCount(k + 1);
      out.SetRowCells(k++, source, r);
    }
    return;
  }
  std::vector<char> taken(static_cast<size_t>(sourceRows), 0);
  std::vector<int> order;
  order.reserve(static_cast<size_t>(sourceRows - 1));
  for (int r : rows) {
    taken[static_cast<size_t>(r)] = 1;
    order.push_back(r);
  }
  for (int r = 1; r < sourceRows; ++r)
    if (!taken[static_cast<size_t>(r)]) order.push_back(r);
  out.AssignCells(source);
  out.PermuteRows(1, order);
  out.SetRowCount(static_cast<int>(rows.size()) + 1);
}

}  // namespace

const std::vector<std::string>& DataFilterOperators() {
  static const std::vector<std::string> ops = {"=", "<>", ">", "<", ">=", "<=", "like"};
  return ops;
}

const std::vector<std::string>& RawFilterOperators() {
  static const std::vector<std::string> ops = {"like", "=", "<>", ">", "<", ">=", "<="};
  return ops;
}

bool MatchFilter(std::string_view value, std::string_view operand, std::string_view op,
                 bool asNumber) {
  const std::string v = LowerTrim(value);
  const std::string o = LowerTrim(operand);
  if (op == "like") {
    if (asNumber) {
      double a = 0, b = 0;
      if (!TryParseDecimal(v, a) || !TryParseDecimal(o, b)) return false;
    }
    return v.find(o) != std::string::npos;
  }
  double a = 0, b = 0;
  const bool numbers = TryParseDecimal(v, a) && TryParseDecimal(o, b);
  if (asNumber) return numbers && Compare(a, b, op);
  // Not equal tests numbers as numbers, so "60" and "60.00" are one value.
  if (op == "<>" && numbers) return a != b;
  return Compare(v, o, op);
}

void FillFilterColumnLists(DataWindowState& data) {
  std::vector<std::string> names;
  for (int c = 0; c <= 2 && c < data.IdGrid.ColCount(); ++c) names.push_back(data.IdGrid.Cell(c, 0));
  for (int c = 0; c < data.ScoreGrid.ColCount(); ++c) names.push_back(data.ScoreGrid.Cell(c, 0));
  for (int c = 0; c < data.AnswerGrid.ColCount(); ++c) names.push_back(data.AnswerGrid.Cell(c, 0));
  data.Filters.OrderByItems = names;
  data.Filters.ColumnItems = std::move(names);
}

void BuildFilterHeader(DataWindowState& data) {
  data.BuildTempGrid();
  StringGrid& out = data.FilterGrid;
  StartResult(out, data.SideBySideGrid);
  int col = 0;
  for (const StringGrid* g : {&data.IdGrid, &data.ScoreGrid, &data.AnswerGrid}) {
    const int n = g == &data.IdGrid ? 4 : g->ColCount();
    for (int c = 0; c < n; ++c) out.SetColWidth(col++, g->ColWidth(c));
  }
  out.SetColWidth(3, -1);
  out.Touch();
}

bool FilterDataView(DataWindowState& data) {
  DataFilterControls& f = data.Filters;
  data.BuildTempGrid();
  StringGrid& out = data.FilterGrid;
  StartResult(out, data.SideBySideGrid);
  out.SetColWidth(3, -1);

  // The image column is not offered, so entries after "Secondary_ID" sit one further on.
  const int entry = FindEntry(f.ColumnItems, f.Column);
  if (entry < 0) {
    out.Touch();
    data.Host().ShowMessage(Lower(f.Column) + "   UnKnown");
    return false;
  }
  const int column = entry > 2 ? entry + 1 : entry;
  int codeColumn = -1;
  for (int c = 0; c < data.SideBySideGrid.ColCount() && codeColumn < 0; ++c)
    if (Lower(data.SideBySideGrid.Cell(c, 0)) == "code") codeColumn = c;
  f.FilterPageShown = true;

  std::vector<int> rows;
  for (int r = data.AnswerGrid.FixedRows(); r < data.AnswerGrid.RowCount(); ++r) {
    f.RowCode = codeColumn >= 0 ? data.SideBySideGrid.Cell(codeColumn, r) : std::string();
    if (!MatchFilter(data.SideBySideGrid.Cell(column, r), f.Value, f.Operator, f.AsNumber)) continue;
    if (data.ByCodeChecked && f.RowCode != data.SelectedCode) continue;
    rows.push_back(r);
  }
  TakeRows(out, data.SideBySideGrid, rows);
  for (int k = 1; k <= static_cast<int>(rows.size()); ++k) out.SetCell(0, k, std::to_string(k));
  if (out.RowCount() > 1) out.SetFixedRows(1);
  out.Touch();
  return true;
}

bool FilterRawData(DataWindowState& data) {
  DataFilterControls& f = data.Filters;
  const StringGrid& raw = data.RawGrid;
  StringGrid& out = data.RawFilterGrid;
  StartResult(out, raw);
  for (int c = 0; c < raw.ColCount(); ++c) out.SetColWidth(c, raw.ColWidth(c));

  const int column = FindEntry(f.RawColumnItems, f.RawColumn);
  if (column < 0) {
    out.Touch();
    data.Host().ShowMessage(Lower(f.RawColumn) + "   UnKnown");
    return false;
  }
  f.RawFilterPageShown = true;
  // The code choice is honoured through the raw grid's own code column; without one there
  // is no code to test, and a row is judged by its value alone.
  const int codeColumn = KcodeColumn(raw.Row(0));
  std::vector<int> rows;
  for (int r = std::max(1, raw.FixedRows()); r < raw.RowCount(); ++r) {
    if (!MatchFilter(raw.Cell(column, r), f.RawValue, f.RawOperator, f.RawAsNumber)) continue;
    if (data.ByCodeChecked && codeColumn >= 0 && raw.Cell(codeColumn, r) != data.SelectedCode)
      continue;
    rows.push_back(r);
  }
  TakeRows(out, raw, rows);
  for (int k = 1; k <= static_cast<int>(rows.size()); ++k) out.SetCell(0, k, std::to_string(k));
  if (out.RowCount() > 1) out.SetFixedRows(1);
  out.Touch();
  return true;
}

void FillRawFilterColumns(DataWindowState& data) {
  data.Filters.RawColumnItems = data.RawGrid.Row(0);
}

}  // namespace qvr
