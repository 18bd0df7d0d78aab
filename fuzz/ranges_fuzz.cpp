// The range file (.rag) and the class file (std.rak) of the marker editors; the first byte
// chooses which, and the item count of the range strip.
#include "fuzz/fuzz_support.h"
#include "results/analysis/rangeeditors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const uint8_t first = data[0];
  ++data;
  --size;
  if (first % 2 == 0) {
    const auto file = qvr::fuzz::WriteInput(dir, "exam.rag", data, size);
    qvr::RangeGroupEditor editor;
    editor.EditRanges(first / 2, file);
    for (int i = 0; i < static_cast<int>(editor.Scale.Markers.size()); ++i) editor.Scale.Value(i);
    editor.Scale.RangeLines();
  } else {
    const auto file = qvr::fuzz::WriteInput(dir, "std.rak", data, size);
    qvr::RangeClassEditor editor;
    editor.EditClasses(file);
    for (int i = 0; i < static_cast<int>(editor.Scale.Markers.size()); ++i) editor.Scale.Value(i);
    editor.Scale.ClassLines();
  }
  return 0;
}
