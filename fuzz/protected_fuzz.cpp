// Protected designs (.qvrx) as qvrE's "Open Protected" reads them; a password is offered
// once, as a user would type one.
#include "designer/file/protecteddesign.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto archive = qvr::fuzz::WriteInput(dir, "exam.qvrx", data, size);
  std::string design;
  std::string error;
  qvr::ReadProtectedDesign(
      archive,
      [](int attempt) -> std::optional<std::string> {
        if (attempt > 1) return std::nullopt;
        return std::string("secret");
      },
      &design, &error);
  return 0;
}
