#pragma once
// The Data window's result report: the IDs beside the scores ("Brief"), or the IDs with
// every answer beside the scores ("Detail"), through the report engine.
#include "results/data/datastate.h"
#include "results/reports/report_engine.h"

namespace qvr {

// Print styles of the options ("Brief", "Detail").
enum ResultPrintStyle { kPrintBrief = 0, kPrintDetail = 1 };

// IdGrid's first three columns followed by every column of AnswerGrid (IdGrid's fixed rows and row
// count; widths from the source columns).
StringGrid IdsWithAnswers(const StringGrid& idGrid, const StringGrid& answerGrid);

// ReportTemplatePath := the data folder's "default.dtp"; title := the data file path; then
// the pair of grids for the style. False when nothing was laid out (an unknown style, or a
// report beyond the engine's bounds).
bool PreviewResultGrids(ReportEngine& tmg, const DataWindowState& state, int printStyle);

}  // namespace qvr
