#pragma once
// The options window's settings that scoring reads, taken from the options state.
#include "engine/options/sensor.h"
#include "results/data/datastate.h"

namespace qvr {

ScoringOptions ScoringOptionsOf(const TSensor& sensor);

// After the options file was read: the scoring settings and the AntiMinus box follow it
// (the box is set without re-scoring).
void ApplySensorToDataWindow(const TSensor& sensor, DataWindowState& state);
// Before the options file is written: the AntiMinus box goes into the options state.
void ApplyDataWindowToSensor(const DataWindowState& state, TSensor& sensor);

}  // namespace qvr
