// Legacy workbooks (.xls) as the import helper reads them (through FreeXL, in this process).
#include "extractor/database/workbook.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto book = qvr::fuzz::WriteInput(dir, "list.xls", data, size);
  const qvr::WorkbookSheet sheet = qvr::ReadFirstWorksheet(book);
  if (sheet.Ok) qvr::GridToDbf(sheet.Cells, book);
  return 0;
}
