// The designer's reader of a sheet design.
#include "designer/file/designfile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto path = qvr::fuzz::WriteInput(dir, "d.qvr", data, size);
  qvr::DesignDocument doc;
  qvr::ReadDesignFile(doc, path);
  return 0;
}
