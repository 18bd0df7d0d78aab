#pragma once
// dBASE tables with character fields, on shapelib's DBF routines: the registration tables
// the operator picks and the tables the exports write.
//
// Reading takes a whole table into memory (registration lists hold thousands of rows, not
// millions): field names in table order and every record's values in record order. Values
// are the stored bytes with the padding blanks trimmed; deleted records are skipped.
//
// Writing: every field is a character field 1 to 254 bytes wide. The table is written into
// a temporary file beside the target and renamed over it, so a failed export never leaves
// half a table where an old one stood. Values are written as bytes (UTF-8 text stays UTF-8;
// the header carries no code page) and a value longer than its field is cut at a character
// boundary.
//
// Field names: dBASE holds at most 10 characters of letters, digits and "_" in a name, and
// names must differ ignoring case. MakeDbfFieldNames turns wanted names into such names.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

inline constexpr size_t kDbfMaxFieldName = 10;
inline constexpr int kDbfMaxFieldWidth = 254;

struct DbfField {
  std::string Name;
  int Width = 1;
};

class DbfTable {
 public:
  // Reads a table. nullopt with a message naming the file when it is missing or is no
  // dBASE table.
  static std::optional<DbfTable> Open(const std::filesystem::path& path, std::string& error);

  const std::filesystem::path& Path() const { return path_; }
  const std::vector<std::string>& FieldNames() const { return fieldNames_; }
  // The index of a field whose name equals name ignoring ASCII case, -1 when none.
  int FieldIndex(std::string_view name) const;
  int RecordCount() const { return static_cast<int>(records_.size()); }
  // One record's values, one per field.
  const std::vector<std::string>& Record(int index) const { return records_[index]; }
  const std::vector<std::vector<std::string>>& Records() const { return records_; }

 private:
  std::filesystem::path path_;
  std::vector<std::string> fieldNames_;
  std::vector<std::vector<std::string>> records_;
};

// Valid, distinct dBASE names for wanted names, one per wanted name in order: every
// character other than an ASCII letter, digit or "_" becomes "_"; an empty (or all-blank)
// name becomes "F" + its column number (from 1); the name is cut to 10 characters; a name
// equal (ignoring case) to an earlier one gets its column number (from 0) as suffix,
// counting up until it is free, within the 10 characters.
std::vector<std::string> MakeDbfFieldNames(const std::vector<std::string>& wanted);

// The width a column needs: the longest value in bytes over the given rows, at least 1 and
// at most 254.
int DbfFieldWidth(const std::vector<std::vector<std::string>>& rows, int column);

// Writes a table of character fields (names are used as given: make them with
// MakeDbfFieldNames) with one record per row; a row with fewer values than fields leaves
// the rest empty, extra values are ignored. Replaces an existing file of that path. False
// with a message when the table cannot be written (the old file then stays).
bool WriteDbfFile(const std::filesystem::path& path, const std::vector<DbfField>& fields,
                  const std::vector<std::vector<std::string>>& rows, std::string& error);

// Appends records to an existing table (values as in WriteDbfFile). False with a message
// when it cannot be opened for writing.
bool AppendDbfRecords(const std::filesystem::path& path,
                      const std::vector<std::vector<std::string>>& rows, std::string& error);

// Cuts text to at most maxBytes bytes without splitting a UTF-8 sequence.
std::string CutToBytes(std::string_view text, int maxBytes);

}  // namespace qvr
