// Workbooks (.xlsx) as the user picks them: the bytes of the file, imported as the program
// imports them (every sheet read, the table written from the first).
#include "extractor/database/workbook.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  const auto book = qvr::fuzz::WriteInput(dir, "list.xlsx", data, size);
  qvr::ImportWorkbookHere(book);
  return 0;
}
