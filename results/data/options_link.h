#pragma once
// The options window's settings that scoring reads, taken from the options state.
#include "engine/options/extractor_options.h"
#include "results/data/datastate.h"

namespace qvr {

ScoringOptions ScoringOptionsOf(const ExtractorOptions& options);

// After the options file was read: the scoring settings and the AntiMinus box follow it
// (the box is set without re-scoring).
void ApplyOptionsToDataWindow(const ExtractorOptions& options, DataWindowState& state);
// Before the options file is written: the AntiMinus box goes into the options state.
void ApplyDataWindowToOptions(const DataWindowState& state, ExtractorOptions& options);

}  // namespace qvr
