/*
 * Splits and joins comma text. SplitItems runs the loop over blanks and commas that every split
 * shares, and each caller passes a reader for one item that moves the shared position past it.
 * QuoteCommaItem and JoinCommaText go the other way, quoting only the items that a split would
 * otherwise break apart.
 */
#include "engine/core/commatext.h"

namespace qvr {

namespace {
inline bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// The splitting rule, whatever an item is made of: `read` reads the item that starts at p
// (not at a blank) and leaves p after it.
template <class Item, class ReadItem>
void SplitItems(std::string_view text, std::vector<Item>& items, ReadItem read) {
  items.clear();
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlankOrControl(text[p])) ++p;
  while (p < n) {
    // Two commas in a row read as an empty item between them, so "a,,b" gives "a", "" and "b".
    items.push_back(read(p));
    while (p < n && IsBlankOrControl(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // Only a comma that is the text's last character adds an empty item: "a," gives "a" and "",
      // but "a, " gives "a" alone.
      if (p + 1 == n) items.emplace_back();
      do {
        ++p;
      } while (p < n && IsBlankOrControl(text[p]));
    }
  }
}

// An unquoted item: up to a comma, a blank or a control character.
std::string_view PlainItem(std::string_view text, size_t& p) {
  const size_t start = p;
  while (p < text.size() && !IsBlankOrControl(text[p]) && text[p] != ',') ++p;
  return text.substr(start, p - start);
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  const size_t n = text.size();
  SplitItems(text, items, [&](size_t& p) {
    if (text[p] != '"') return std::string(PlainItem(text, p));
    std::string item;
    ++p;
    // A quote that is never closed runs to the end of the text.
    while (p < n) {
      if (text[p] == '"') {
        if (p + 1 < n && text[p + 1] == '"') {
          item += '"';
          p += 2;
          continue;
        }
        ++p;
        break;
      }
      item += text[p++];
    }
    return item;
  });
  return items;
}

void SplitUnquotedCommaText(std::string_view text, std::vector<std::string_view>& items) {
  SplitItems(text, items, [&](size_t& p) { return PlainItem(text, p); });
}

std::string QuoteCommaItem(std::string_view item) {
  bool needs = false;
  for (char c : item) {
    if (IsBlankOrControl(c) || c == '"' || c == ',') {
      needs = true;
      break;
    }
  }
  if (!needs) return std::string(item);
  std::string out;
  out.reserve(item.size() + 2);
  out += '"';
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string JoinCommaText(const std::vector<std::string>& items) {
  // A lone empty item would otherwise join to an empty text, which splits back into no items at
  // all.
  if (items.size() == 1 && items[0].empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += QuoteCommaItem(items[i]);
  }
  return out;
}

}  // namespace qvr
