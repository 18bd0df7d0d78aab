/*
 * Builds a results table from the ID and score grids and appends summary statistics of the score
 * column. ScoreStatistics first copies the columns. It then reads scores from the score grid's
 * body, skipping an empty key row and unread sheets, and appends a nine-row block: two empty rows,
 * the heading and six label and value pairs. A score that does not parse ends the call before
 * anything is appended.
 */
#include "results/analysis/score_statistics.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

void ScoreStatisticsTable::CopyResultColumns(const StringGrid& idGrid, const StringGrid& scoreGrid) {
  // Six columns: the ID grid's first three and the score grid's first three. Score cells beyond
  // the score grid's height stay empty.
  Table.SetSize(6, idGrid.RowCount());
  Table.ClearCells();
  for (int r = 0; r < idGrid.RowCount(); ++r)
    for (int c = 0; c < 3; ++c) {
      if (c < idGrid.ColCount()) Table.SetCell(c, r, idGrid.Cell(c, r));
      if (c < scoreGrid.ColCount() && r < scoreGrid.RowCount()) Table.SetCell(3 + c, r, scoreGrid.Cell(c, r));
    }
  for (int c = 0; c < 3; ++c) {
    if (c < idGrid.ColCount()) Table.SetColWidth(c, idGrid.ColWidth(c));
    if (c < scoreGrid.ColCount()) Table.SetColWidth(3 + c, scoreGrid.ColWidth(c));
  }
  // Headings and the key row are fixed only when a sheet row follows them.
  if (Table.RowCount() > 2) Table.SetFixedRows(2);
}

bool ScoreStatisticsTable::ScoreStatistics(const StringGrid& idGrid, const StringGrid& scoreGrid, std::string* error) {
  CopyResultColumns(idGrid, scoreGrid);
  std::vector<double> scores;
  std::vector<std::string> texts;
  double sum = 0, minimum = 9999, maximum = -9999;
  for (int r = scoreGrid.FixedRows(); r < scoreGrid.RowCount(); ++r) {
    const std::string text = scoreGrid.Cell(2, r);
    // A project without sheets shows only its key row, which has no score.
    if (r < 2 && Trim(text).empty()) continue;
    // An unread sheet has no score and is no student of the statistics.
    if (IsUnreadSheetId(idGrid.Cell(1, r))) continue;
    double v = 0;
    if (!TryParseDecimal(text, v)) {
      if (error) *error = "'" + text + "' is not a valid score (row " + std::to_string(r) + ")";
      return false;
    }
    scores.push_back(v);
    texts.push_back(text);
    sum += v;
    if (v < minimum) minimum = v;
    if (v > maximum) maximum = v;
  }

  std::string minText, maxText, meanText, medianText, modeText, devText;
  const size_t n = scores.size();
  if (n > 0) {
    const double mean = sum / static_cast<double>(n);
    // The mode: equal texts count together; the earliest first occurrence wins a tie.
    std::unordered_map<std::string_view, int> counts;
    for (const std::string& t : texts) ++counts[t];
    size_t best = 0;
    int bestCount = 0;
    for (size_t i = 0; i < n; ++i) {
      const int count = counts[texts[i]];
      // Only a strictly greater count replaces the best, so an earlier text keeps a tie: with 8,
      // 7, 7, 8 both count two and "8" is the mode. Counting is by text, so "7" and "7.0" are
      // counted apart.
      if (count > bestCount) {
        bestCount = count;
        best = i;
      }
    }
    std::vector<double> ordered = scores;
    std::sort(ordered.begin(), ordered.end());
    // With four scores the median is the mean of the second and third in order.
    const double median = n % 2 ? ordered[n / 2] : (ordered[n / 2 - 1] + ordered[n / 2]) / 2;
    double squares = 0;
    for (double v : scores) squares += (v - mean) * (v - mean);
    minText = FormatFloat("#0.000", minimum);
    maxText = FormatFloat("#0.000", maximum);
    meanText = FormatFloat("#0.000", mean);
    medianText = FormatFloat("#0.00", median);
    modeText = texts[best];
    // Population deviation: the squares are divided by n, not by n - 1.
    devText = FormatFloat("#0.000", std::sqrt(squares / static_cast<double>(n)));
  }

  const int first = Table.RowCount();
  // Nine rows: two blank rows, "STATISTICS" at first + 2, and the six pairs at first + 3 through
  // first + 8.
  Table.SetRowCount(first + 9);
  Table.SetCell(2, first + 2, "STATISTICS");
  const std::pair<const char*, std::string> rows[6] = {
      {"Minimum=", minText}, {"Maximum=", maxText}, {"Average=", meanText},
      {"Median=", medianText}, {"Mode=", modeText}, {"StDev=", devText}};
  for (int i = 0; i < 6; ++i) {
    Table.SetCell(2, first + 3 + i, rows[i].first);
    Table.SetCell(5, first + 3 + i, rows[i].second);
  }
  return true;
}

}  // namespace qvr
