#include "results/data/options_link.h"

namespace qvr {

ScoringOptions ScoringOptionsOf(const ExtractorOptions& options) {
  ScoringOptions o;
  o.MaxScore10 = options.MaxScore10;
  o.showroundedx = options.ShowRoundedScore;
  o.empty_dash = options.FillEmptyWithDash;
  o.arfdataview = options.AddResultsToRawData;
  o.PelmoImage = options.ImageNameInRawData;
  o.TimeStamponly = options.TimeStampOnly;
  o.Multipliedx = options.ShowMultiplied;
  o.BlankZero = options.BlankZero;
  o.MultipleMark = options.AnswerSymbolText;
  return o;
}

void ApplyOptionsToDataWindow(const ExtractorOptions& options, DataWindowState& state) {
  state.Options = ScoringOptionsOf(options);
  state.AntiMinus = options.MenuChecks.AntiMinus;
}

void ApplyDataWindowToOptions(const DataWindowState& state, ExtractorOptions& options) {
  options.MenuChecks.AntiMinus = state.AntiMinus;
}

}  // namespace qvr
