// The options file of a template's folder.
#include "engine/options/extractor_options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  qvr::fuzz::WriteInput(dir, qvr::kOptionsFileName, data, size);
  qvr::ExtractorOptions options;
  options.LoadOptions(dir / "exam.qvr");
  // OptionsText runs after loading, so any values the input produced also pass through the text
  // rendering.
  options.OptionsText();
  return 0;
}
