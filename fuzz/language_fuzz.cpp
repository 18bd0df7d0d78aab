// The designer's reader of interface language files: start with the file chosen, look texts
// up, show and rewrite a translation.
#include "designer/editors/language.h"
#include "engine/core/files.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  std::filesystem::create_directories(dir / "Language");
  qvr::fuzz::WriteInput(dir / "Language", "x.txt", data, size);
  qvr::WriteLinesAtomic(dir / "Language" / "choice", {"x.txt"});
  qvr::LanguageTable table;
  table.Start(dir);
  for (const char* text : {"Save", " Options ... ", "", "=", "CheckList"}) table.TranslateText(text);
  for (int i = 0; i < table.Lines.size() && i < 4; ++i) {
    table.ShownText(i);
    table.SaveTranslation(i, table.ShownText(i));
  }
  table.WriteUntranslated();
  return 0;
}
