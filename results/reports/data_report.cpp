/*
 * Lays the Data window's grids out for the report engine. IdsWithAnswers joins up to the first
 * three ID columns with every answer column, row by row. PreviewResultGrids points the engine at
 * the template beside the data file, then previews either the IDs or that joined grid next to the
 * scores.
 */
#include "results/reports/data_report.h"

#include <algorithm>
#include <filesystem>

namespace qvr {

StringGrid IdsWithAnswers(const StringGrid& idGrid, const StringGrid& answerGrid) {
  const int idCols = std::min(3, idGrid.ColCount());
  StringGrid out(idCols + answerGrid.ColCount(), idGrid.RowCount());
  out.SetFixedRows(idGrid.FixedRows());
  for (int c = 0; c < idCols; ++c) out.SetColWidth(c, idGrid.ColWidth(c));
  for (int c = 0; c < answerGrid.ColCount(); ++c) out.SetColWidth(idCols + c, answerGrid.ColWidth(c));
  for (int r = 0; r < idGrid.RowCount(); ++r) {
    for (int c = 0; c < idCols; ++c) out.SetCell(c, r, idGrid.Cell(c, r));
    for (int c = 0; c < answerGrid.ColCount(); ++c) out.SetCell(idCols + c, r, answerGrid.Cell(c, r));
  }
  return out;
}

bool PreviewResultGrids(ReportEngine& tmg, const DataWindowState& state, int printStyle) {
  if (printStyle != kPrintBrief && printStyle != kPrintDetail) return false;
  std::filesystem::path dataFolder(state.DataFilePath);
  // replace_extension() with no argument drops the extension, so "/x/exam.qvr" gives the template
  // "/x/exam/default.dtp".
  dataFolder.replace_extension();
  tmg.ReportTemplatePath = (dataFolder / "default.dtp").string();
  tmg.SetReportTitle(state.DataFilePath);
  if (printStyle == kPrintBrief) return tmg.PreviewGridPair("", state.IdGrid, state.ScoreGrid);
  return tmg.PreviewGridPair("", IdsWithAnswers(state.IdGrid, state.AnswerGrid), state.ScoreGrid);
}

}  // namespace qvr
