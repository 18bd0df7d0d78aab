// The catalogue's files: a sheet's .kat result, its typed entries (.ted) and ID entries
// (.tid), and the review lists of a batch. The first byte chooses the file.
#include "engine/katalog/katalog.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  // The first byte picks the file: 0 .kat, 1 .ted, 2 .tid, 3 the review lists; a first byte of 7
  // gives 7 % 4 = 3.
  const uint8_t which = data[0] % 4;
  ++data;
  --size;
  // Cases 1 and 2 write their input at this path plus .ted or .tid but hand the appliers only this
  // path.
  const auto kat = dir / "exam" / "unik" / "s001.kat";
  qvr::CatalogueCompileSettings settings;
  settings.EditableFieldNames = {"NAME", "CLASS"};
  settings.IdBlankMask = "3";
  switch (which) {
    case 0: {
      qvr::fuzz::WriteInput(dir, "exam/unik/s001.kat", data, size);
      // The checks run only when the result parses; an unreadable .kat ends the case.
      if (auto k = qvr::ReadSheetResultLines(kat)) {
        qvr::IsBadId(k->CatalogueLine, settings);
        qvr::IsWarning(k->FullLine, settings);
        qvr::IsCheck(k->CheckString);
        qvr::IsOutOfRange(k->RangeString);
        qvr::ImageNameOfCatalogueLine(k->CatalogueLine);
      }
      break;
    }
    case 1: {
      qvr::fuzz::WriteInput(dir, "exam/unik/s001.kat.ted", data, size);
      std::string full = "1234,s001.gif,ABCDE,,x";
      qvr::ApplyTextEntries(full, kat, settings);
      break;
    }
    case 2: {
      qvr::fuzz::WriteInput(dir, "exam/unik/s001.kat.tid", data, size);
      std::string full = "1234,s001.gif,ABCDE", line = "1234,s001.gif  ABCDE";
      qvr::ApplyIdEntries(full, line, kat);
      break;
    }
    default: {
      // One input fills all four lists, so each list reader sees the same bytes.
      for (const char* name : {"bad_id.txt", "warning.txt", "check.txt", "range.txt"})
        qvr::fuzz::WriteInput(dir, std::string("exam/") + name, data, size);
      qvr::ReviewLists lists;
      // Only the design path is passed; the lists were written in the exam folder beside it.
      qvr::LoadReviewLists(dir / "exam.qvr", lists);
      break;
    }
  }
  return 0;
}
