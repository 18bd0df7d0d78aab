// A whole page through the extraction: the sample template, and the input as its one page
// image. The first byte chooses the page's file kind.
#include <fstream>
#include <iterator>

#include "extractor/engine_link.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kKinds[] = {".gif", ".png", ".jpg", ".bmp"};
  const char* ext = kKinds[data[0] % 4];
  ++data;
  --size;
  static const std::string kTemplate = [] {
    std::ifstream in(std::string(QVR_SOURCE_DIR) + "/samples/exam.qvr", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  const auto dir = qvr::fuzz::FreshScratch();
  const auto tpl = qvr::fuzz::WriteInput(
      dir, "exam.qvr", reinterpret_cast<const uint8_t*>(kTemplate.data()), kTemplate.size());
  const auto page = qvr::fuzz::WriteInput(dir, std::string("exam/page") + ext, data, size);
  qvr::ExtractorEngine engine;
  std::string message;
  if (!engine.LoadTemplate(tpl, message)) return 0;
  try {
    engine.ExtractImage(page, tpl);
  } catch (const std::exception&) {
    // A page that cannot be read is an answer too; only a crash or a leak is a finding.
  }
  return 0;
}
