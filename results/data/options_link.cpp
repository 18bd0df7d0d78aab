/*
 * Copies the scoring settings from the options state into the Data window. The AntiMinus box is
 * the only value that goes both ways between the two.
 */
#include "results/data/options_link.h"

namespace qvr {

ScoringOptions ScoringOptionsOf(const ExtractorOptions& options) {
  ScoringOptions o;
  o.MaxScore10 = options.MaxScore10;
  o.ShowRoundedScore = options.ShowRoundedScore;
  o.FillEmptyWithDash = options.FillEmptyWithDash;
  o.AddResultsToRawData = options.AddResultsToRawData;
  o.ImageNameInRawData = options.ImageNameInRawData;
  o.TimeStampOnly = options.TimeStampOnly;
  o.ShowMultiplied = options.ShowMultiplied;
  o.BlankZero = options.BlankZero;
  // The scoring side's MultipleMark takes its value from the option named AnswerSymbolText.
  o.MultipleMark = options.AnswerSymbolText;
  return o;
}

void ApplyOptionsToDataWindow(const ExtractorOptions& options, DataWindowState& state) {
  state.Options = ScoringOptionsOf(options);
  state.AntiMinus = options.MenuChecks.AntiMinus;
}

// AntiMinus is the only field copied back; the scoring settings stay one-way.
void ApplyDataWindowToOptions(const DataWindowState& state, ExtractorOptions& options) {
  options.MenuChecks.AntiMinus = state.AntiMinus;
}

}  // namespace qvr
