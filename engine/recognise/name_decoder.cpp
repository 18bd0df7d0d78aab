/*
 * Decodes a name from a grid of darkness readings. The first line lists the candidate letters.
 * Each later line is one position, with one comma-separated darkness per letter. For each position
 * it picks the darkest letter that clears that letter's own threshold and twice the running mean
 * of thresholds. The picks are joined in position order, and positions with no pick are skipped.
 */
#include "engine/recognise/name_decoder.h"

#include <stdexcept>

#include "engine/core/commatext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Trims the text and parses it whole. An empty text, leftover characters or a value stoi rejects
// all throw invalid_argument quoting the untrimmed text.
int WholeNumber(const std::string& text) {
  const std::string t = Trim(text);
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(t, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (t.empty() || used != t.size())
    throw std::invalid_argument("'" + text + "' is not a valid integer value");
  return value;
}

}  // namespace

std::string DecodeName(const std::vector<std::string>& darkness, int minimumBlackStep) {
  if (darkness.size() < 2) return "";
  const std::string& letters = darkness[0];
  const size_t count = letters.size();
  const size_t positions = darkness.size() - 1;
  if (count == 0) return "";
  // cellDarkness[letter][position]; a blank cell copies the cell of the position before.
  std::vector<std::vector<int>> cellDarkness(count, std::vector<int>(positions, 0));
  for (size_t p = 0; p < positions; ++p) {
    const std::vector<std::string> cells = SplitCommaText(darkness[p + 1]);
    for (size_t c = 0; c < count; ++c) {
      const std::string cell = c < cells.size() ? cells[c] : std::string();
      if (Trim(cell).empty()) cellDarkness[c][p] = p == 0 ? 0 : cellDarkness[c][p - 1];
      else cellDarkness[c][p] = WholeNumber(cell);
    }
  }
  const double F = minimumBlackStep * 0.02 + 0.04;
  std::vector<int> bestDarkness(positions, 0);
  std::vector<char> bestLetter(positions, '\0');
  int A = 0;
  for (size_t c = 0; c < count; ++c) {
    long long S = 0;
    for (int d : cellDarkness[c]) S += d;
    const long long M = S / static_cast<long long>(positions);
    // With minimumBlackStep 3, F is 0.1. A letter with mean darkness M = 50 then gets T =
    // round(1.2 × 50) = 60.
    const int T = RoundHalfEven((F + 1.1) * static_cast<double>(M));
    // A is the integer running mean of the thresholds of letters 0 to c. The bar for letter c is
    // therefore partly set by the letters before it.
    A = (A * static_cast<int>(c) + T) / static_cast<int>(c + 1);
    for (size_t p = 0; p < positions; ++p) {
      const int d = cellDarkness[c][p];
      // The comparison is strict, so on equal darkness the earlier letter keeps the position.
      if (d > T && d > bestDarkness[p] && d > 2 * A) {
        bestDarkness[p] = d;
        bestLetter[p] = letters[c];
      }
    }
  }
  std::string name;
  for (char l : bestLetter)
    if (l != '\0') name += l;
  return name;
}

}  // namespace qvr
