#pragma once
// ScoreStatisticsTable, formerly TStatistik: the sheets with their right and wrong counts and
// scores and, under them, the descriptive statistics of the score column.
//
// Table: one row per row of the ID grid (headings and key row included) with "No",
// "ID", "Secondary_ID" and the score grid's "True", "False", "Score", widths as in those
// grids; then two empty rows, "STATISTICS", and Minimum, Maximum, Average ("#0.000"),
// Median ("#0.00", numeric order), Mode (the score text as written; the earliest first
// occurrence wins a tie) and the population standard deviation ("#0.000"), each label in
// column 2 and its value in column 5.
#include <string>

#include "results/data/stringgrid.h"

namespace qvr {

class ScoreStatisticsTable {
 public:
  void CopyResultColumns(const StringGrid& idGrid, const StringGrid& scoreGrid);
  // Copies the columns, then appends the statistics of column 2 of the score grid's body
  // rows. A score that is not a number stops the statistics: false, with the message in
  // error naming the row; the copied rows stay. With no sheet the values stay empty.
  bool ScoreStatistics(const StringGrid& idGrid, const StringGrid& scoreGrid, std::string* error = nullptr);

  StringGrid Table;
};

}  // namespace qvr
