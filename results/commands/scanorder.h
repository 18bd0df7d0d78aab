#pragma once
// The lines of another page's catalogue of a multi-page set, placed on the sheet rows of the
// open page's raw grid by the time of scanning: image names and time stamps grow with it, and
// a candidate's pages are scanned one after the other in page order. Both the other pages'
// window and the append by time of scanning place lines this way.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

// The raw grid's key column: the first from column 1 whose name, in lower case, holds "image"
// (the key is an image name) or "timestamp" (a time stamp). -1 when there is none.
int ScanKeyColumn(const StringGrid& raw);
// The key field of a catalogue's lines, found in its first line: the first field from 1 that
// holds "image" (as written) or, in lower case, "timestamp". -1 when there is none.
int ScanKeyField(const std::vector<std::string>& firstLine);

// Whether the catalogue in a page's batch folder ("<name>[n]/...") is of a page of the open
// template's set ("<name>[m].qvr") that comes before it (n below m), the pages known by their
// numbers alone (SplitPageName). False for a catalogue of a later page and for one whose page
// is not known, whose lines then go to the rows scanned before them.
bool PageBeforeOpen(const std::filesystem::path& openTemplate, const std::filesystem::path& catalogue);

// The sheet row of each line of one page, given the lines' keys, or 0 for a line left out.
// A line of a page before the open one goes to the first row whose key is not below its own,
// a line of a later page to the last row whose key is not above its own. A row takes the one
// line nearest to it and no other.
std::vector<int> RowsOfLines(const StringGrid& raw, int keyColumn, const std::vector<std::string>& keys,
                             bool pageBeforeOpen);

// What placing the lines of other pages found, told once the command is done.
struct PlacementNotes {
  // The lines with no row, "<page>: <key>" each.
  std::vector<std::string> leftOut;
  // The rows that took a line whose ID is not the row's own, with "<page>: <the line's ID>"
  // ("; " between the pages of one row).
  std::map<int, std::string> otherIds;
};

// The name of the column that marks the rows which took another candidate's line.
inline constexpr const char* kOtherIdColumn = "Other Page ID";

// The raw grid's column of the sheets' own IDs: the first before column `before` whose name is
// the ID name that heads the page's header (its first name), without regard to case. -1 when
// there is none.
int OwnIdColumn(const StringGrid& raw, const std::string& idName, int before);

// Places the lines of one page on their rows (RowsOfLines): a line's fields go from column
// firstColumn on, at most width of them, and the row's other cells stay as they are. A line
// with no row is noted as left out. A line's first field is its sheet's ID; when it and the
// row's ID (in idColumn, none when -1) are both given and differ, the row is noted: scan order
// joined another candidate's sheet to it.
void PlaceLines(StringGrid& raw, int keyColumn, const std::vector<std::vector<std::string>>& lines,
                const std::vector<std::string>& keys, bool pageBeforeOpen, int firstColumn, int width,
                const std::string& page, int idColumn, PlacementNotes& notes);

// Marks the noted rows in the column kOtherIdColumn (added at the end of the grid when the
// grid has none; a row's earlier note is kept before the new one). The column, or -1 when no
// row was noted.
int MarkOtherIds(StringGrid& raw, const PlacementNotes& notes);

// The message of a placement: how many rows took another candidate's sheet, then the lines
// left out. Empty when there is nothing to tell.
std::string PlacementMessage(const PlacementNotes& notes);

}  // namespace qvr
