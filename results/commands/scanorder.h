#pragma once
// The lines of another page's catalogue of a multi-page set, placed on the sheet rows of the
// open page's raw grid by the time of scanning: image names and time stamps grow with it, and
// a candidate's pages are scanned one after the other in page order. Both the other pages'
// window and the append by time of scanning place lines this way.
#include <filesystem>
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
// template's set ("<name>[m].qvr") that comes before it (n below m). False for a catalogue of
// a later page and for one whose page is not known, whose lines then go to the rows scanned
// before them.
bool PageBeforeOpen(const std::filesystem::path& openTemplate, const std::filesystem::path& catalogue);

// The sheet row of each line of one page, given the lines' keys, or 0 for a line left out.
// A line of a page before the open one goes to the first row whose key is not below its own,
// a line of a later page to the last row whose key is not above its own. A row takes the one
// line nearest to it and no other.
std::vector<int> RowsOfLines(const StringGrid& raw, int keyColumn, const std::vector<std::string>& keys,
                             bool pageBeforeOpen);

// Places the lines of one page on their rows (RowsOfLines): a line's fields go from column
// firstColumn on, at most width of them, and the row's other cells stay as they are. A line
// with no row is added to leftOut as "<page>: <key>".
void PlaceLines(StringGrid& raw, int keyColumn, const std::vector<std::vector<std::string>>& lines,
                const std::vector<std::string>& keys, bool pageBeforeOpen, int firstColumn, int width,
                const std::string& page, std::vector<std::string>& leftOut);

// The message naming the lines left out ("<page>: <key>" each).
std::string LeftOutMessage(const std::vector<std::string>& lines);

}  // namespace qvr
