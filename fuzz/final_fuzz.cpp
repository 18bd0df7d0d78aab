// The final result's readers: a .gab configuration and a component's score file (.has). The
// first byte chooses which file holds the rest; the other one is sound. In a configuration,
// "@/" stands for the scratch folder, so its rows can name the score files there. The input
// goes through the whole final result: combination, grades, evaluation, sorting, filters, the
// final catalogue and the score file editor.
#include <string>

#include "engine/core/files.h"
#include "fuzz/fuzz_support.h"
#include "results/reports/finalresult.h"
#include "results/reports/scorefileeditor.h"

namespace {

const char* const kConfig =
    "global_treshold=60\r\nA,@/a,40,,,50\r\nB,@/b,60,,,\r\nR,@/b,1,,A,\r\n"
    "S,@/A_susulan,,,,\r\nE=0,D=50,C=60,#\r\n";
const char* const kScores = "1;001;Ann;70;\r\n2;002;Bo;abs;\r\n// note\r\n3;key;K;1;\r\n";

std::string WithFolder(std::string text, const std::string& folder) {
  for (size_t at = 0; (at = text.find("@/", at)) != std::string::npos; at += folder.size())
    text.replace(at, 1, folder);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const bool configInput = data[0] % 2 == 0;
  ++data;
  --size;
  const std::string folder = dir.string();
  const auto put = [&](const char* name, const std::string& text) {
    qvr::fuzz::WriteInput(dir, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  put("b.has", kScores);
  put("A_susulan.has", kScores);
  if (configInput) {
    put("a.has", kScores);
    put("final.gab", WithFolder(qvr::fuzz::Bytes(data, size), folder));
  } else {
    put("final.gab", WithFolder(kConfig, folder));
    qvr::fuzz::WriteInput(dir, "a.has", data, size);
  }

  qvr::FinalResultState final;
  final.Evaluation = true;
  final.OpenConfiguration((dir / "final.gab").string());
  final.SortByHeader(3);
  final.SortByHeader(3);
  final.ApplyFilter(qvr::RecordFilter::Incomplete);
  final.SaveToFinalCatalog();
  final.SaveConfiguration((dir / "again.gab").string());
  qvr::ScoreFileEditorState editor;
  editor.EditColumn(final, (dir / "a").string(), "1");
  editor.SaveScoreFile();
  editor.EditNewColumn(final);
  editor.SaveScoreFile();
  return 0;
}
