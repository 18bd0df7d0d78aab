// The XML inside a workbook: the input, split at its first NUL byte into the first sheet
// and the shared strings, is packed into a sound zip with a sound workbook part, so the
// mutations reach the sheet reader instead of stopping at the zip's checksums.
#include <cstring>

#include "extractor/database/workbook.h"
#include "fuzz/fuzz_support.h"
#include "testsupport/zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const std::string input = qvr::fuzz::Bytes(data, size);
  const size_t cut = input.find('\0');
  const std::string sheet = input.substr(0, cut);
  const std::string shared = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  const auto book = dir / "list.xlsx";
  if (!qvr::testing::WriteZipArchive(book, qvr::testing::WorkbookParts(sheet, shared))) return 0;
  const qvr::WorkbookSheet read = qvr::ReadFirstWorksheet(book);
  if (read.Ok) qvr::GridToDbf(read.Cells, book);
  return 0;
}
