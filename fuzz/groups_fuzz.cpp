// Group definitions (.struk), their rules (.rule) and a rule's lookup file: the first byte
// chooses which file holds the input; the others are sound. The groups are then built over
// a small source grid, as the window does.
#include "fuzz/fuzz_support.h"
#include "results/analysis/groups.h"

namespace {

const char* const kGroups = "Name,ID,J1,\r\nScore,J1,J2,\r\n";
const char* const kRules = ",names.txt,=x*2,\r\n,2-3,=x/0,\r\n";
const char* const kLookup = "a,Alpha\r\nb,Beta\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const uint8_t which = data[0] % 3;
  ++data;
  --size;
  const auto put = [&](const char* name, const std::string& text) {
    qvr::fuzz::WriteInput(dir, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  put("exam.qvr.struk", kGroups);
  put("exam.qvr.rule", kRules);
  put("names.txt", kLookup);
  const char* const files[] = {"exam.qvr.struk", "exam.qvr.rule", "names.txt"};
  qvr::fuzz::WriteInput(dir, files[which], data, size);

  qvr::GroupDefinitions groups;
  if (!groups.LoadDefinitions((dir / "exam.qvr").string())) return 0;
  qvr::StringGrid source;
  source.SetSize(3, 3);
  const char* const cells[3][3] = {{"ID", "J1", "J2"}, {"a", "12", "x"}, {"b", "7.5", "-3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) source.SetCell(c, r, cells[r][c]);
  qvr::StringGrid target;
  groups.BuildGroupGrid(true, source, target, false, dir);
  return 0;
}
