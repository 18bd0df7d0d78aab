#pragma once
// Small text helpers the readers share: a comma-token reader, splitters and a safe substring.
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

// Reads a comma list token by token. Each reader holds its own text, so two lists can be
// read at the same time.
class Tokenizer {
 public:
  Tokenizer() = default;
  explicit Tokenizer(std::string_view text) { TokenLoad(text); }
  // Starts a new list: the text followed by one ",". Replaces what was left.
  void TokenLoad(std::string_view text);
  // The part before the first ",", removed with its comma; empty (and nothing removed)
  // when no comma is left.
  std::string TokenNext();
  // TokenNext as a 32-bit integer, an empty token read as 0. A token that is not a whole
  // number throws std::invalid_argument naming it.
  int TokenNextInt();
  const std::string& Rest() const { return text_; }

 private:
  std::string text_;
};

// Cuts text at the first separator: token := before it, text := after it. Without the
// separator: token := the whole text, text := empty.
void PopToken(char separator, std::string& token, std::string& text);

// The text cut at every occurrence of the (one or more character) separator. Always at
// least one part; a trailing separator gives an empty last part.
std::vector<std::string> explode(std::string_view separator, std::string_view text);

// Up to count characters from the 1-based position start; empty when start is below 1 or
// past the end.
std::string CopyPart(std::string_view text, int start, int count);

// Whole numbers: no blanks, an optional sign, then decimal digits (or "$" and hex digits).
// Returns false when the text is not a 32-bit integer.
bool TryParseInt(std::string_view text, int& out);
// The whole number of the text, or def when it is none.
int ParseIntDef(std::string_view text, int def);

// ASCII case helpers.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Compares ignoring ASCII case, the order every name sort uses (negative, 0, positive).
int CompareText(std::string_view a, std::string_view b);
// Removes blanks and control characters (<= ' ') at both ends.
std::string Trim(std::string_view s);
// Splits text into lines at CRLF, LF or CR. A final line end does not give an empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Joins lines, each followed by CRLF.
std::string JoinLinesCrlf(const std::vector<std::string>& lines);

}  // namespace qvr
