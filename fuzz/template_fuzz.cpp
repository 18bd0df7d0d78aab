// The template loader with everything it parses: [Global] keys, object sections, percent
// lists, masks and checklist options.
#include "engine/template/template_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto path = qvr::fuzz::WriteInput(dir, "t.qvr", data, size);
  qvr::TemplateModel model;
  qvr::LoadTemplate(path, model);
  return 0;
}
