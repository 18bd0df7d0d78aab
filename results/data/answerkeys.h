#pragma once
// Answer keys (the table formerly TAnswerKeyTable): one per version code, from key sheets or
// from Answer.txt.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

struct AnswerKey {
  std::string Code;    // the KCODE a sheet must show to be judged by this key
  std::string Answer;  // one character per item, or a bracketed group
  std::vector<std::string> Items;  // the answer split into item slots
};

struct AnswerKeyTable {
  // Key sheets fill at most this many keys; Answer.txt may hold more codes.
  static constexpr int kMaxSheetKeys = 36;
  std::vector<AnswerKey> Slots;
  int KeyCount = 0;
  bool AnswerFileLoaded = false;
  std::string LastKeyCodes;

  // Slot k, added when missing.
  AnswerKey& Slot(int k);
};

// Splits an answer text into item slots: one character each, except that "(" or "[" ...
// ")" or "]" make one slot "(letters)", so "[AB]" and "(AB)" are equal. A group is kept
// whole however long it is; a closing bracket outside a group is an answer character of its
// own (a slot that no answer equals), and a group never closed fills no slot.
std::vector<std::string> ParseKeyAnswers(std::string_view text);

// Item slot i (from 0) of a parsed text, empty past its end.
const std::string& ItemSlot(const std::vector<std::string>& slots, int i);

}  // namespace qvr
