// The multi-project configuration (.joi) and the stacked score lists (.has) it names: the
// first byte chooses whether the configuration or the first project's score list holds the
// input. The projects are stacked and ranked, and joined, as the windows do.
#include "fuzz/fuzz_support.h"
#include "results/reports/multiproject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto dir = qvr::fuzz::FreshScratch();
  const bool config = data[0] % 2 == 0;
  ++data;
  --size;
  const auto put = [&](const std::string& name, const std::string& text) {
    return qvr::fuzz::WriteInput(dir, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  const std::string a = (dir / "classA").string(), b = (dir / "classB").string();
  put("classA.has", "1;A01;Ana;90;\r\n2;A02;Budi;75;\r\n");
  put("classB.has", "1;B01;Cita;82;\r\n");
  put("classA/header_full_katalog.txt", "ID\r\nJ1\r\nimage\r\nuser\r\n");
  put("classB/header_full_katalog.txt", "ID\r\nJ1\r\nimage\r\nuser\r\n");
  put("classA/Full_katalog.txt", "\"A01\",\"AB\",a.gif,Default\r\n");
  put("classB/Full_katalog.txt", "\"A01\",\"BA\",b.gif,Default\r\n");
  put("rank.joi", "A," + a + ",\r\nB," + b + ",\r\n");
  if (config) qvr::fuzz::WriteInput(dir, "rank.joi", data, size);
  else qvr::fuzz::WriteInput(dir, "classA.has", data, size);

  const std::string joi = (dir / "rank.joi").string();
  qvr::MultiRankState rank;
  if (rank.LoadConfiguration(joi)) rank.RankStackedScores();
  qvr::JoinState join;
  join.LoadConfiguration(joi);
  return 0;
}
