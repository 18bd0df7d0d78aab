/*
 * Copies nine scoring settings from TSensor into a ScoringOptions value, which replaces the Data
 * window's Options whole, with any other fields at their defaults. Only AntiMinus travels back, so
 * no other window setting reaches the options state from here.
 */
#include "results/data/sensorlink.h"

namespace qvr {

ScoringOptions ScoringOptionsOf(const TSensor& sensor) {
  ScoringOptions o;
  o.MaxScore10 = sensor.MaxScore10;
  o.showroundedx = sensor.showroundedx;
  o.empty_dash = sensor.empty_dash;
  o.arfdataview = sensor.arfdataview;
  o.PelmoImage = sensor.PelmoImage;
  o.TimeStamponly = sensor.TimeStamponly;
  o.Multipliedx = sensor.Multipliedx;
  o.BlankZero = sensor.BlankZero;
  o.MultipleMark = sensor.Edit1;
  return o;
}

void ApplySensorToDataWindow(const TSensor& sensor, DataWindowState& state) {
  state.Options = ScoringOptionsOf(sensor);
  state.AntiMinus = sensor.Menu.AntiMInus;
}

void ApplyDataWindowToSensor(const DataWindowState& state, TSensor& sensor) {
  sensor.Menu.AntiMInus = state.AntiMinus;
}

}  // namespace qvr
