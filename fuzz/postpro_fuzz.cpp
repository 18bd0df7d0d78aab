// The post-processing script (postpro.txt) of a template's folder: read and run, with
// every action standing in as a counter.
#include "fuzz/fuzz_support.h"
#include "results/commands/postprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qvr::fuzz::FreshScratch();
  qvr::fuzz::WriteInput(dir, "postpro.txt", data, size);
  const std::string templatePath = (dir / "exam.qvr").string();
  qvr::PostProcessScript script;
  script.CurrentTemplatePath = [&] { return templatePath; };
  script.ShowMessage = [](const std::string&) {};
  int ran = 0;
  for (const std::string& action : qvr::PostProcessActions()) script.Commands.Add(action, [&] { ++ran; });
  script.LoadScript();
  qvr::ScriptLines(script.Items);
  script.RunPostProcessing();
  return 0;
}
