// The class file (.cls) of the item classification.
#include "fuzz/fuzz_support.h"
#include "results/analysis/classification.h"
#include "results/data/datastate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  // The reader takes a path, so the raw bytes are written as exam.cls into the scratch folder
  // emptied just before.
  const auto file = qvr::fuzz::WriteInput(dir, "exam.cls", data, size);
  qvr::DataWindowState state;
  qvr::ClassificationState classes(state);
  classes.LoadClassFile(file);
  return 0;
}
