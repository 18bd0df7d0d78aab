/*
 * Converts between the short value texts and flags, style digits, fonts and integers, and checks
 * object names. FontFromText reads the same "Name;size;colour;BIU" layout that FontToText writes.
 */
#include "designer/file/valuetext.h"

#include <cctype>

#include "engine/core/tokens.h"

namespace qvr {

bool TextToBool(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  // Only the first character decides, so "False" and "0x" are false while "no" and "yes" are both
  // true.
  return !(c == '0' || c == 'f' || c == 'F');
}

std::string BoolToDigit(bool flag) { return flag ? "1" : "0"; }

std::string StyleToDigits(const ObjectFont& font) {
  std::string s;
  s += font.Bold ? '1' : '0';
  s += font.Italic ? '1' : '0';
  s += font.Underline ? '1' : '0';
  return s;
}

void StyleFromDigits(std::string_view digits, ObjectFont& font) {
  auto on = [&](size_t i) { return i < digits.size() && digits[i] == '1'; };
  font.Bold = on(0);
  font.Italic = on(1);
  font.Underline = on(2);
}

std::string FontToText(int size, const ObjectFont& font) {
  // For example, a bold Arial of size 0 and colour 255 is written as "Arial;8;255;100".
  return font.Name + ";" + std::to_string(size == 0 ? 8 : size) + ";" +
         std::to_string(font.Color) + ";" + StyleToDigits(font);
}

static bool ReadFontInt(const std::string& part, int& out, std::string* error) {
  if (TryParseInt(part, out)) return true;
  if (error) *error = "'" + part + "' is not a valid integer value";
  return false;
}

bool FontFromText(std::string_view text, ObjectFont& font, std::string* error) {
  // Every part up to a ";" counts, so a text with fewer parts changes fewer attributes.
  std::string rest = std::string(text) + ";";
  // Changes go to a copy, so a failing size or colour leaves font untouched even after the name
  // part has parsed.
  ObjectFont result = font;
  for (int part = 0; part < 4; ++part) {
    const size_t semi = rest.find(';');
    // With the appended ";", every present part ends in one, so "Calibri;10" sets the name and
    // size and stops here at part 2. An empty text still yields one empty part, which sets the
    // name to empty.
    if (semi == std::string::npos) break;
    const std::string value = Trim(std::string_view(rest).substr(0, semi));
    rest.erase(0, semi + 1);
    switch (part) {
      case 0:
        result.Name = LowerCase(value).find("ms sans") != std::string::npos ? "Arial" : value;
        break;
      case 1:
        if (!ReadFontInt(value, result.Size, error)) return false;
        break;
      case 2:
        if (!ReadFontInt(value, result.Color, error)) return false;
        break;
      case 3:
        StyleFromDigits(value, result);
        break;
    }
  }
  font = result;
  return true;
}

int SafeStrToInt(std::string_view text) {
  int value = 0;
  // The fallback is 1, not 0: "" and "x" give 1, while " 7 " gives 7.
  return TryParseInt(Trim(text), value) ? value : 1;
}

bool IsValidObjectName(std::string_view name) {
  if (name.empty()) return false;
  if (std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above are rejected even where the locale's isalnum accepts them.
    if (!(std::isalnum(u) || c == '_') || u >= 0x80) return false;
  }
  return true;
}

}  // namespace qvr
