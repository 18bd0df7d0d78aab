/*
 * Grows the answer-key table on demand and splits key texts into item slots; ItemSlot then reads
 * one slot back by index, giving a shared empty string for any index outside the list.
 */
#include "results/data/answerkeys.h"

namespace qvr {

AnswerKey& AnswerKeyTable::Slot(int k) {
  if (k < 0) k = 0;
  if (static_cast<size_t>(k) >= Slots.size()) Slots.resize(static_cast<size_t>(k) + 1);
  return Slots[static_cast<size_t>(k)];
}

std::vector<std::string> ParseKeyAnswers(std::string_view text) {
  std::vector<std::string> slots;
  bool inGroup = false;
  std::string group;
  for (char c : text) {
    if (c == '(' || c == '[') {
      inGroup = true;
      // A second opening bracket restarts the group, dropping what was gathered, so "(A(B)" yields
      // one slot "(B)".
      group.clear();
    } else if ((c == ')' || c == ']') && inGroup) {
      slots.push_back("(" + group + ")");
      inGroup = false;
    } else if (inGroup) {
      group += c;
    } else {
      slots.emplace_back(1, c);
    }
  }
  return slots;
}

const std::string& ItemSlot(const std::vector<std::string>& slots, int i) {
  static const std::string kEmpty;
  if (i < 0 || static_cast<size_t>(i) >= slots.size()) return kEmpty;
  return slots[static_cast<size_t>(i)];
}

}  // namespace qvr
