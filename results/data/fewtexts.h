#pragma once
// The different texts of a grid column that holds only a handful of them (answers, marks,
// counts), kept in the order they first come. Columns are walked a row at a time across
// many columns at once, so the look-up of a cell must cost next to nothing: a short text is
// compared as one number (its length and bytes), a longer one by its bytes only when its
// length and first bytes agree. Past kMost different texts the column is one of many texts
// (IDs, names) and its texts are no longer kept.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qvr {

class FewTexts {
 public:
  static constexpr size_t kMost = 16;

  // Whether the text came for the first time; nothing once there were too many.
  bool Add(std::string_view text) {
    if (many_) return false;
    // Answers and marks are mostly a single byte or none: those are found by that byte.
    if (text.size() <= 1) {
      unsigned char& at = shortAt_[text.empty() ? 256 : static_cast<unsigned char>(text[0])];
      if (at != 0) {
        last_ = at - 1u;
        return false;
      }
      if (!Keep(Key(text), text)) return false;
      at = static_cast<unsigned char>(keys_.size());
      return true;
    }
    const uint64_t key = Key(text);
    if (last_ < keys_.size() && Same(last_, key, text)) return false;
    for (size_t k = 0; k < keys_.size(); ++k)
      if (Same(k, key, text)) {
        last_ = k;
        return false;
      }
    return Keep(key, text);
  }
  bool Many() const { return many_; }
  // The place in Texts() of the text added last, while there are few.
  size_t Last() const { return last_; }
  // The texts in the order they first came (empty for a column of many texts).
  const std::vector<std::string_view>& Texts() const { return texts_; }

 private:
  // Length (cut at 255) in the top byte, then up to seven bytes of the text.
  static uint64_t Key(std::string_view text) {
    const size_t n = text.size() < 7 ? text.size() : 7;
    uint64_t key = static_cast<uint64_t>(text.size() < 255 ? text.size() : 255) << 56;
    for (size_t i = 0; i < n; ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    return key;
  }
  // A new text kept; false when there are too many.
  bool Keep(uint64_t key, std::string_view text) {
    if (keys_.size() == kMost) {
      many_ = true;
      keys_.clear();
      texts_.clear();
      return false;
    }
    keys_.push_back(key);
    texts_.push_back(text);
    last_ = keys_.size() - 1;
    return true;
  }
  bool Same(size_t k, uint64_t key, std::string_view text) const {
    return keys_[k] == key && (text.size() <= 7 || texts_[k] == text);
  }

  std::vector<uint64_t> keys_;
  std::vector<std::string_view> texts_;
  size_t last_ = 0;
  bool many_ = false;
  // Place + 1 in texts_ of each one-byte text (by its byte) and of the empty text (256).
  std::array<unsigned char, 257> shortAt_{};
};

}  // namespace qvr
