/*
 * Implements the shared text helpers. They cover a comma-token reader that consumes its own copy
 * of the text, cutters for separators and 1-based substrings, a 32-bit integer parser with decimal
 * and hex forms, ASCII-only case handling, trimming, and line splitting and joining. TokenNextInt
 * and ParseIntDef both rest on TryParseInt. SameText, which the INI reader uses for every name,
 * rests on CompareText.
 */
#include "engine/core/tokens.h"

#include <charconv>
#include <climits>
#include <stdexcept>

namespace qvr {

void Tokenizer::TokenLoad(std::string_view text) {
  text_.assign(text);
  // The added comma lets the last item end like the others: "a,,b" becomes "a,,b," and yields "a",
  // "", "b", then empty for good.
  text_ += ',';
}

std::string Tokenizer::TokenNext() {
  const size_t comma = text_.find(',');
  if (comma == std::string::npos) return {};
  std::string token = text_.substr(0, comma);
  // The token and its comma are removed, so the text shrinks until no comma is left.
  text_.erase(0, comma + 1);
  return token;
}

int Tokenizer::TokenNextInt() {
  std::string token = TokenNext();
  // Checked first because TryParseInt refuses empty text.
  if (token.empty()) return 0;
  int value = 0;
  if (!TryParseInt(token, value))
    throw std::invalid_argument("'" + token + "' is not a valid integer value");
  return value;
}

void PopToken(char separator, std::string& token, std::string& text) {
  const size_t at = text.find(separator);
  if (at == std::string::npos) {
    // A moved-from string has unspecified contents, so it is cleared explicitly.
    token = std::move(text);
    text.clear();
    return;
  }
  token = text.substr(0, at);
  text.erase(0, at + 1);
}

std::vector<std::string> explode(std::string_view separator, std::string_view text) {
  std::vector<std::string> parts(1);
  if (separator.empty()) {
    parts[0].assign(text);
    return parts;
  }
  size_t i = 0;
  while (i < text.size()) {
    // The first-character test avoids the substring compare at most positions; after a match the
    // scan skips the whole separator.
    if (text[i] == separator[0] && text.substr(i, separator.size()) == separator) {
      parts.emplace_back();
      i += separator.size();
    } else {
      parts.back() += text[i++];
    }
  }
  return parts;
}

std::string CopyPart(std::string_view text, int start, int count) {
  // start is 1-based. substr clamps count to what is left, so "abcd" from 3 for 10 gives "cd".
  if (start < 1 || count <= 0 || static_cast<size_t>(start) > text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count)));
}

bool TryParseInt(std::string_view text, int& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it is not a number.
  if (i >= text.size()) return false;
  // Parsing into long long lets 2147483648 be caught by the range check below, and negating
  // afterwards lets -2147483648 fit.
  long long value = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value, base);
  if (ec != std::errc() || ptr != last) return false;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

int ParseIntDef(std::string_view text, int def) {
  int v = 0;
  return TryParseInt(text, v) ? v : def;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    // Letters compare as capitals, so "_" (95) sorts after every letter and digit; bytes above 127
    // compare by their unsigned value.
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // On a shared prefix the shorter text sorts first.
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
  // The size test lets texts of different lengths fail without a scan.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR followed by LF is one line end, so "a\r\nb" gives two lines, not an empty one
      // between.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Text after the last line end is a line of its own; a final line end adds none.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinLinesCrlf(const std::vector<std::string>& lines) {
  // Sized once: a file of many lines is not copied again at each growth of the text.
  size_t size = 0;
  for (const std::string& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace qvr
