// Workbooks (.xlsx) as the user picks them: the bytes of the file.
#include "extractor/database/workbook.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto book = qvr::fuzz::WriteInput(dir, "list.xlsx", data, size);
  const qvr::WorkbookSheet sheet = qvr::ReadFirstWorksheet(book);
  if (sheet.Ok) qvr::GridToDbf(sheet.Cells, book);
  return 0;
}
