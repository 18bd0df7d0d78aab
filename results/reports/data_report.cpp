#include "results/reports/data_report.h"

#include <algorithm>
#include <filesystem>

namespace qvr {

StringGrid IdsWithAnswers(const StringGrid& sgid, const StringGrid& sghasil) {
  const int idCols = std::min(3, sgid.ColCount());
  StringGrid out(idCols + sghasil.ColCount(), sgid.RowCount());
  out.SetFixedRows(sgid.FixedRows());
  for (int c = 0; c < idCols; ++c) out.SetColWidth(c, sgid.ColWidth(c));
  for (int c = 0; c < sghasil.ColCount(); ++c) out.SetColWidth(idCols + c, sghasil.ColWidth(c));
  for (int r = 0; r < sgid.RowCount(); ++r) {
    for (int c = 0; c < idCols; ++c) out.SetCell(c, r, sgid.Cell(c, r));
    for (int c = 0; c < sghasil.ColCount(); ++c) out.SetCell(idCols + c, r, sghasil.Cell(c, r));
  }
  return out;
}

bool PreviewResultGrids(ReportEngine& tmg, const DataWindowState& state, int printStyle) {
  if (printStyle != kPrintBrief && printStyle != kPrintDetail) return false;
  std::filesystem::path dataFolder(state.DataFilePath);
  dataFolder.replace_extension();
  tmg.ReportTemplatePath = (dataFolder / "default.dtp").string();
  tmg.SetReportTitle(state.DataFilePath);
  if (printStyle == kPrintBrief) return tmg.PreviewGridPair("", state.IdGrid, state.ScoreGrid);
  return tmg.PreviewGridPair("", IdsWithAnswers(state.IdGrid, state.AnswerGrid), state.ScoreGrid);
}

}  // namespace qvr
