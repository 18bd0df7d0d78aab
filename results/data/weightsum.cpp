// Weight-sum scoring of questionnaires: every answer field is one question, every option
// has a value, and a sheet's Total is the sum of weight x value over the questions.
#include <map>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_loader.h"
#include "results/data/datastate.h"
#include "results/data/options_link.h"

namespace qvr {

void DataWindowState::BuildWeightSumGrids() {
  const int n = LastItemField - FirstItemField + 1;
  BuildResultGrids(1, n, static_cast<int>(CatalogueLines.size()) + 1);
  LoadWeightFile(scoringPath_, n);
  LoadItemValues(scoringPath_);

  const StringGrid& catalogueGrid = FullCatalogue.Grid;
  for (int r = 1; r < catalogueGrid.RowCount() && r < IdGrid.RowCount(); ++r) {
    IdGrid.SetCell(0, r, std::to_string(r));
    IdGrid.SetCell(1, r, catalogueGrid.Cell(0, r));
    IdGrid.SetCell(2, r, catalogueGrid.Cell(1, r));
    IdGrid.SetCell(3, r, catalogueGrid.Cell(ImageColumn(), r));
    const std::vector<std::string> slots = ParseKeyAnswers(SheetAnswerString(r).answer);
    for (int i = 0; i < n; ++i) {
      std::string t = ItemSlot(slots, i);
      if (Options.BlankZero && Trim(t).empty()) t = "0";
      AnswerGrid.SetCell(i, r, t);
    }
  }
  ScoreWeightSum();
}

bool DataWindowState::ScoreWeightSum() {
  if (ExtractorOptions* options = host_->Options()) Options = ScoringOptionsOf(*options);
  ScoreFailedRows.clear();
  LastScoreError.clear();
  std::string error;
  auto tpl = OpenTemplate(scoringPath_.empty() ? DataFilePath : scoringPath_, &error);
  if (!tpl) {
    host_->ShowMessage(error.empty() ? "Error OpenIni " + DataFilePath : error);
    return false;
  }
  int base = 0;
  for (int c = 0; c < RawGrid.ColCount(); ++c)
    if (LowerCase(RawGrid.Cell(c, 0)).rfind('j', 0) == 0) {
      base = c;
      break;
    }
  // Each answer row finds its sheet in the raw grid by the sheet's number, so a sorted
  // raw grid (or one sorted answer grid) still sums every sheet's own answers.
  std::map<std::string, int> rawRowOf;
  for (int r = 1; r < RawGrid.RowCount(); ++r) rawRowOf.emplace(Trim(RawGrid.Cell(0, r)), r);

  const int n = AnswerGrid.ColCount();
  std::vector<std::string> letters(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) letters[static_cast<size_t>(i)] = tpl->ReadString(RawGrid.Cell(base + i, 0), "text");
  const std::string multiple = Options.MultipleMark;

  for (int r = AnswerGrid.FixedRows(); r < AnswerGrid.RowCount(); ++r) {
    if (IsUnreadSheetId(IdGrid.Cell(1, r))) {
      // Nothing was read on this sheet: no values and no total, the row itself stays.
      for (int i = 0; i < n; ++i) AnswerGrid.SetCell(i, r, "");
      ScoreGrid.SetCell(0, r, "");
      continue;
    }
    auto raw = rawRowOf.find(Trim(IdGrid.Cell(0, r)));
    bool ok = raw != rawRowOf.end();
    if (!ok) error = "Sheet " + IdGrid.Cell(0, r) + " is not in the raw data";
    if (ok && !WeightsNotRead.empty()) {
      // The user's weights could not be read: the answers show as read and no Total is made.
      for (int i = 0; i < n; ++i) {
        const std::string v = Trim(RawGrid.Cell(base + i, raw->second));
        AnswerGrid.SetCell(i, r, v.empty() && Options.BlankZero ? std::string("0") : v);
      }
      ScoreGrid.SetCell(0, r, "");
      ScoreFailedRows.insert(r);
      LastScoreError = WeightsNotRead;
      continue;
    }
    double sum = 0;
    for (int i = 0; ok && i < n; ++i) {
      std::string v = Trim(RawGrid.Cell(base + i, raw->second));
      if (v == "*" || (!multiple.empty() && v == multiple)) v = "0";
      double w = 1;
      if (!TryParseDecimal(WeightRow.Cell(i, 0), w)) w = 1;
      const std::string& text = letters[static_cast<size_t>(i)];
      const size_t at = v.empty() ? std::string::npos : text.find(v);
      double value = 0;
      if (at != std::string::npos && static_cast<size_t>(i) < ItemValueTable.size() &&
          at < ItemValueTable[static_cast<size_t>(i)].size())
        value = ItemValueTable[static_cast<size_t>(i)][at];
      if (Options.ShowMultiplied) {
        AnswerGrid.SetCell(i, r, v.empty() ? std::string() : FloatToStr(w * value));
      } else {
        int number = 0;
        if (!v.empty() && !TryParseInt(v, number)) {
          error = "'" + v + "' is not a valid integer value (sheet " + IdGrid.Cell(1, r) + ", item " +
                  std::to_string(i + 1) + ")";
          ok = false;
          break;
        }
        value = number;
        AnswerGrid.SetCell(i, r, v);
      }
      // "Set '0' for 'blank'" shows an unanswered question as 0; it adds nothing.
      if (v.empty() && Options.BlankZero) AnswerGrid.SetCell(i, r, "0");
      sum += w * value;
    }
    if (ok) {
      ScoreGrid.SetCell(0, r, FloatToStr(sum));
    } else {
      // A Total that cannot be computed is shown empty and marked, never kept from before.
      ScoreGrid.SetCell(0, r, "");
      ScoreFailedRows.insert(r);
      LastScoreError = error;
    }
  }
  BuildTempGrid();
  return ScoreFailedRows.empty();
}

}  // namespace qvr
