// The options file of a template's folder.
#include "engine/options/sensor.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  qvr::fuzz::WriteInput(dir, qvr::kOptionsFileName, data, size);
  qvr::TSensor sensor;
  sensor.LoadOptions(dir / "exam.qvr");
  sensor.OptionsText();
  return 0;
}
