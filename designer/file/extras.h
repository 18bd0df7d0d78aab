#pragma once
// The Extras rows: every [Global] key of a sheet template that the designer does not write
// from its own settings (reference marks, corner finder, margins, ...). They are kept in
// file order and written back unchanged, so what the extractor or its tools put into
// [Global] survives a round trip through the designer. This is the state behind the
// Extras editor window and its grid.
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

struct ExtrasRow {
  std::string Key;
  std::string Value;
  bool operator==(const ExtrasRow&) const = default;
};

class ExtrasGrid {
 public:
  // The [Global] keys that the designer writes itself and so are never Extras.
  static const std::vector<std::string>& ReservedKeys();
  static bool IsDesignerKey(std::string_view key);

  // Fills the rows from [Global] key/value lines in file order. Reserved keys and keys
  // already held (both ignoring case) are skipped.
  void LoadExtras(const std::vector<ExtrasRow>& lines);
  // Empties the rows and sets the first-save flag.
  void ClearExtras();

  const std::vector<ExtrasRow>& Rows() const { return rows_; }
  std::vector<ExtrasRow>& Rows() { return rows_; }

  // The row with that key (ignoring case), or nullptr.
  const ExtrasRow* Find(std::string_view key) const;
  bool HasRow(std::string_view key) const { return Find(key) != nullptr; }
  bool HasCorner() const { return HasRow("corner"); }
  // The integer value of the row with that key, or 1 when there is no such row. A value
  // that is no whole number gives false.
  bool ExtrasInt(std::string_view key, int& out) const;

  // Appends a row (key lower-cased) when no row has that key.
  void AddExtraIfMissing(std::string_view key, std::string_view value);
  // Sets the value of the row with that key; nothing when there is none.
  void SetExtraValue(std::string_view key, std::string_view value);

  // Set whenever the rows are emptied; the writer adds its first-save rows while it is set
  // and then clears it.
  bool FirstSave = true;

 private:
  std::vector<ExtrasRow> rows_;
};

}  // namespace qvr
