// Legacy workbooks (.xls) imported as qvrX imports them: through the helper qvrX-xls in a
// process of its own (FreeXL, which reads them, is known to read past a buffer on crafted
// files, so only the helper may die of one), and the helper's answer read back.
#include <unistd.h>

#include "extractor/database/workbook.h"
#include "fuzz/fuzz_support.h"

namespace {

// The helper beside this program (libFuzzer builds), or in the programs' folder beside the
// tests' folder (replay builds).
std::filesystem::path Helper() {
  const auto self = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::error_code ec;
  if (std::filesystem::exists(self / "qvrX-xls", ec)) return self / "qvrX-xls";
  return self.parent_path() / "bin" / "qvrX-xls";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path helper = Helper();
  const auto dir = qvr::fuzz::FreshScratch();
  const auto book = qvr::fuzz::WriteInput(dir, "list.xls", data, size);
  qvr::ImportWorkbookInHelper(book, helper);
  return 0;
}
