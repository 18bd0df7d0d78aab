#pragma once
// The raw-data tools: they widen the raw catalogue grid (RawGrid) with further columns
// for the same sheets (the data view's scores, the columns of another catalogue matched by
// order, by ID or by scanning time) and add derived rows and lists (the average row, the
// multi-page list, the verification list of a column). Runs headless on the Data window's
// grids; messages go to the window's host.
//
// Appended columns are named "<R>_<name>", R being the column count before the append, so
// one batch of appended columns shares one prefix. The score columns of the data view keep
// the score grid's own names.
//
// A source catalogue is a text file of one sheet per line, fields in comma text or separated
// by ";", with a header file "header_<file name>" beside it holding the field names one per
// line, or on one line separated by ";".
//
// A command that meets a bad line stops there with a message naming the file and the line;
// the cells it filled before stay.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;

// The name of an appended column: the column count before the append, "_", the name.
std::string AppendedColumnName(int colCountBefore, const std::string& name);

// The header file of a source catalogue: "header_" + its file name, in its folder (an
// existing file of that name in another letter case is used).
std::filesystem::path SourceHeaderPath(const std::filesystem::path& catalogue);

// The field names of a source catalogue's header file. When splitAtSemicolon and the first
// line holds ";", that line's ";"-separated names (read as comma text); else one name per
// line. nullopt (with the reason in error) when the file cannot be read.
std::optional<std::vector<std::string>> ReadSourceHeader(const std::filesystem::path& catalogue,
                                                         bool splitAtSemicolon, std::string& error);

// The fields of one source line: every ";" taken as ",", then split as comma text.
std::vector<std::string> SourceLineFields(const std::string& line);

// The verification list of a raw-grid column for the review window.
struct VerifyList {
  int ValueColumn = -1;        // the grid column whose values are listed
  std::vector<std::string> Keys;       // review keys: image name without extension, last 9 chars
  std::vector<std::string> Values;       // the values
  std::string Caption;               // "Verify <header> (<count>)"
};

// The review key of an image name: its file name without extension, cut to its last 9
// characters (the whole name when shorter).
std::string VerifyKeyOf(const std::string& imageName);

class RawDataTools {
 public:
  explicit RawDataTools(DataWindowState& data);

  // "Add Result From DataView": the score columns of ScoreGrid by sheet order, each raw row
  // numbered n taking IdGrid's row numbered n (the "Total" row and key sheets left out). False
  // when the scores are there already or no score row has a number (the user told).
  bool AppendScoresByOrder();
  // The score columns matched by ID (IdGrid column 1 equal to the raw ID).
  bool AppendScoresById();

  // A source catalogue's columns: row j of the raw grid takes line j.
  bool AppendCatalogueByOrder(const std::filesystem::path& file);
  // A source catalogue's columns matched by ID: a raw row takes the first line whose first
  // field equals its ID exactly; rows without a line stay empty.
  bool AppendCatalogueColumnsById(const std::filesystem::path& file);
  // A source catalogue's columns matched by the time of scanning (another page of a
  // multi-page set): each line goes to its own candidate's sheet row, found by image name or
  // time stamp as the other pages' window finds it (scanorder.h); a line of a page before the
  // open one to the first row scanned after it, any other line to the last row scanned before
  // it. The rows keep their own cells; a line that finds no row is named as left out.
  bool AppendCatalogueByTime(const std::filesystem::path& file);
  // Whether the open template is a multi-page set ("multiple" in its path); tells the user
  // when not.
  bool CheckMultipleProject();

  // The average row "Total": for every ticked column (by index) the mean of its non-blank
  // cells (a non-number counting 0), cut to one decimal; a column without a value gets an
  // empty cell; the "ID" column's cell stays empty.
  void AverageRow(const std::vector<bool>& ticked);
  // The average's text: one decimal, cut (not rounded), "." as the decimal mark.
  static std::string AverageText(double value);

  // "MultiPage List" by page type ("4" or "5"); the lists are shown in GroupGrid. The type-5
  // list "out" is written into outFolder. False when stopped (the user told).
  bool MultiPageList(const std::filesystem::path& outFolder);
  bool GroupGridVisible = false;

  // "Verify": the selected rows [top, bottom] of the value column. nullopt (the user told)
  // when the grid has no "image name" column.
  std::optional<VerifyList> BuildVerifyList(int valueColumn, int topRow, int bottomRow);

  // Columns whose header holds "image" (drawn blue).
  static std::vector<bool> ImageColumns(const StringGrid& grid);

 private:
  void Tell(const std::string& text) const;
  // Reads the header, widens the grid and names the new columns; the count of names, or -1.
  int AddSourceColumns(const std::filesystem::path& file, bool splitAtSemicolon, int& firstCol);
  std::optional<std::vector<std::string>> ReadSource(const std::filesystem::path& file);
  // Adds the score header (names of ScoreGrid and one unnamed column); false when present.
  bool AddScoreColumns(int& firstCol, int& scoreCols);

  DataWindowState& data_;
};

}  // namespace qvr
