/*
 * Keeps the [Global] rows that are not reserved in a vector in file order, and answers lookups on
 * it that ignore letter case. LoadExtras filters each incoming line against the reserved list and
 * the rows already kept. Find is a linear scan that HasRow, ExtrasInt and, in effect,
 * SetExtraValue all rely on. ClearExtras turns FirstSave back on, so the next writer pass adds its
 * first-save rows again.
 */
#include "designer/file/extras.h"

#include "engine/core/tokens.h"

namespace qvr {

// The list is built once, on the first call, and every later call shares it; matching ignores
// case, so "IDKEY" and "version" also count as reserved.
const std::vector<std::string>& ExtrasGrid::ReservedKeys() {
  static const std::vector<std::string> keys = {
      "cell_width",   "checkfooter", "checkprint",    "checkzebra",  "color",
      "colorborder",  "colorgrid",   "colorprint",    "colorselected", "colorzebra",
      "Element",      "form_size",   "form_source",   "IDkey",       "isblacktitle",
      "markerbox",    "omrcolor",    "PageNumberSize", "PageType",   "paperheight",
      "papername",    "paperorient", "paperwidth",    "region",      "size_number",
      "transparent",  "Version",     "zebra"};
  return keys;
}

bool ExtrasGrid::IsDesignerKey(std::string_view key) {
  for (const std::string& k : ReservedKeys())
    if (SameText(k, key)) return true;
  return false;
}

void ExtrasGrid::LoadExtras(const std::vector<ExtrasRow>& lines) {
  for (const ExtrasRow& line : lines) {
    // HasRow sees the rows pushed earlier in this loop, so when two lines share a key in any case,
    // the first one in file order is kept.
    if (IsDesignerKey(line.Key) || HasRow(line.Key)) continue;
    rows_.push_back(line);
  }
}

void ExtrasGrid::ClearExtras() {
  rows_.clear();
  FirstSave = true;
}

const ExtrasRow* ExtrasGrid::Find(std::string_view key) const {
  for (const ExtrasRow& r : rows_)
    if (SameText(r.Key, key)) return &r;
  return nullptr;
}

bool ExtrasGrid::ExtrasInt(std::string_view key, int& out) const {
  const ExtrasRow* row = Find(key);
  if (!row) {
    out = 1;
    return true;
  }
  // The value is trimmed before parsing, so " 3 " gives 3.
  return TryParseInt(Trim(row->Value), out);
}

void ExtrasGrid::AddExtraIfMissing(std::string_view key, std::string_view value) {
  if (HasRow(key)) return;
  // The key is stored lower-cased, so adding "Corner" creates "corner", which HasCorner finds.
  rows_.push_back(ExtrasRow{LowerCase(key), std::string(value)});
}

void ExtrasGrid::SetExtraValue(std::string_view key, std::string_view value) {
  for (ExtrasRow& r : rows_)
    if (SameText(r.Key, key)) {
      r.Value = std::string(value);
      return;
    }
}

}  // namespace qvr
