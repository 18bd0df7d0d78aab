// qvrX-xls: imports one legacy .xls workbook for qvrX, in a process of its own. It reads the
// first sheet through FreeXL, writes the table beside the workbook and reports the sheet on
// its output (see ImportWorkbookInHelper). A fault of the library on a crafted file ends
// this helper only; qvrX reports it and goes on.
//   qvrX-xls <workbook.xls>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extractor/database/workbook.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qvrX-xls <workbook.xls>\n");
    return 2;
  }
  // For the tests only: a helper that dies, as it would on a fault inside the library.
  if (const char* test = std::getenv("QVR_TEST_IMPORT_HELPER_ABORTS"); test && std::strcmp(test, "1") == 0)
    std::abort();
  return qvr::RunWorkbookImportHelper(argv[1], stdout);
}
