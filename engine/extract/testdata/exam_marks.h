#pragma once
// Random fillings of the test template exam100.qvr (8-digit ID, 10-letter name, 100 answers
// of five choices in four blocks, a checklist of four options), with the values the
// extraction must read back from them. Shared by the end-to-end tests and the benchmark.
#include <random>
#include <string>
#include <vector>

#include "testsupport/sheet_drawer.h"

namespace qvr::exam100 {

struct Filling {
  SheetMarks marks;
  std::string id, name, checklist;
  std::vector<std::string> blocks;  // J1..J4, 25 answers each
  // The full catalogue line the extraction must write for an image of that name.
  std::string FullLine(const std::string& imageName) const {
    std::string line = "\"" + id + "\",\"" + name + "\",\"" + checklist + "\",";
    for (const std::string& b : blocks) line += "\"" + b + "\",";
    return line + "\"" + imageName + "\",\"Default\"";
  }
};

// One column or item: mostly one mark, sometimes none, sometimes two.
inline Filling RandomFilling(unsigned seed) {
  std::mt19937 rng(seed);
  auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  Filling f;
  auto fillGrid = [&](const char* element, int items, const std::string& choices,
                      std::string& value) {
    for (int item = 1; item <= items; ++item) {
      const int kind = roll(20);
      if (kind == 0) {
        value += ' ';
      } else if (kind == 1) {
        const int a = roll(static_cast<int>(choices.size()));
        const int b = (a + 1 + roll(static_cast<int>(choices.size()) - 1)) %
                      static_cast<int>(choices.size());
        f.marks.Mark(element, item, choices[a]);
        f.marks.Mark(element, item, choices[b]);
        value += '*';
      } else {
        const char c = choices[roll(static_cast<int>(choices.size()))];
        f.marks.Mark(element, item, c);
        value += c;
      }
    }
  };
  fillGrid("ID", 8, "0123456789", f.id);
  fillGrid("IDNAME", 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", f.name);
  for (const char* block : {"J1", "J2", "J3", "J4"}) {
    f.blocks.emplace_back();
    fillGrid(block, 25, "ABCDE", f.blocks.back());
  }
  const int option = roll(5);  // 0: none
  if (option > 0) {
    f.marks.Mark("CL1", 1, option);
    f.checklist = std::to_string(option);
  }
  return f;
}

}  // namespace qvr::exam100
