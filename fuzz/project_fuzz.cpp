// Answer keys and the other inputs of a project's scoring: a small project whose files are
// all sound except one, which holds the input. The first byte chooses that file.
#include "engine/core/files.h"
#include "fuzz/fuzz_support.h"
#include "results/data/answerkeys.h"
#include "results/data/datastate.h"

namespace {

// A small template: a [Global] section naming two elements, ID and J1, each with its own section.
const char* const kTemplate =
    "[Global]\r\nPageType=1\r\nElement=ID,J1,\r\n[ID]\r\ntype=6\r\ncol=4\r\n"
    "[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=5\r\ncol=6\r\ntext=ABCDE\r\n";
const char* const kHeader = "ID\r\nJ1\r\nimage\r\nuser\r\n";
const char* const kCatalogue =
    "\"0000\",\"ABCDE\",key.gif,Default\r\n\"0001\",\"ABCDA\",s1.gif,Default\r\n";
const char* const kAnswer = "[Answer]\r\ncodes=A\r\n[A]\r\nKCODE=A\r\nJ1=ABCDE\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  // Picks one of the six entries of files below; e.g. a first byte of 9 gives 3, so Answer.txt
  // holds the input.
  const uint8_t which = data[0] % 6;
  ++data;
  --size;
  const auto put = [&](const char* name, const std::string& text) {
    qvr::fuzz::WriteInput(dir, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  put("exam.qvr", kTemplate);
  put("exam/header_Full_katalog.txt", kHeader);
  put("exam/Full_katalog.txt", kCatalogue);
  const char* const files[] = {"exam.qvr",         "exam/header_Full_katalog.txt",
                               "exam/Full_katalog.txt", "exam/Answer.txt",
                               "exam.lim",         "exam/keys.txt"};
  if (which == 3) put("exam/Answer.txt", kAnswer);
  // Written after the sound files, so for the first three choices the input replaces that file's
  // sound text.
  qvr::fuzz::WriteInput(dir, files[which], data, size);

  // The input is also parsed directly as key answers, whichever file it went to.
  qvr::ParseKeyAnswers(qvr::fuzz::Bytes(data, size));
  qvr::DataWindowState state;
  state.OpenProcessedData((dir / "exam.qvr").string(), false, false);
  // Rescoring follows opening, so both read the project with the input in place.
  state.RescoreProject((dir / "exam.qvr").string());
  return 0;
}
