// Request files dropped into the request folder: the listing, the claim and the parsing.
#include "extractor/request_server.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto folder = dir / "QVR.buf";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  qvr::fuzz::WriteInput(folder, "a.req", data, size);
  if (const auto lines = qvr::ClaimRequest(folder, qvr::ListRequests(folder))) qvr::ParseRequest(*lines);
  return 0;
}
