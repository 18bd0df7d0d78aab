#include "results/commands/scanorder.h"

#include <algorithm>
#include <map>

#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace fs = std::filesystem;

int ScanKeyColumn(const StringGrid& raw) {
  for (int col = 1; col < raw.ColCount(); ++col) {
    const std::string name = LowerCase(raw.Cell(col, 0));
    if (name.find("image") != std::string::npos || name.find("timestamp") != std::string::npos) return col;
  }
  return -1;
}

int ScanKeyField(const std::vector<std::string>& firstLine) {
  for (size_t f = 1; f < firstLine.size(); ++f)
    if (firstLine[f].find("image") != std::string::npos || LowerCase(firstLine[f]).find("timestamp") != std::string::npos)
      return static_cast<int>(f);
  return -1;
}

bool PageBeforeOpen(const fs::path& openTemplate, const fs::path& catalogue) {
  // Pages are known by their numbers, whatever their names hold before the "[" (as the reading
  // takes them).
  std::string openSet, set;
  int openPage = 0, page = 0;
  return SplitPageName(openTemplate.filename().string(), openSet, openPage) &&
         SplitPageName(catalogue.parent_path().filename().string(), set, page) && page < openPage;
}

// A row takes only the line scanned nearest to it. When a candidate's sheet of the open page is
// missing, the row next to their other pages is a neighbour's, which takes its own candidate's
// line, so theirs find no row rather than a neighbour's. Rows are taken by their keys, whatever
// order the grid is sorted in; a row without a key (an average row) takes none.
std::vector<int> RowsOfLines(const StringGrid& raw, int keyColumn, const std::vector<std::string>& keys,
                             bool pageBeforeOpen) {
  std::vector<std::pair<std::string, int>> sheets;
  for (int r = 1; r < raw.RowCount(); ++r)
    if (!Trim(raw.Cell(keyColumn, r)).empty()) sheets.emplace_back(raw.Cell(keyColumn, r), r);
  std::sort(sheets.begin(), sheets.end());
  std::map<int, size_t> nearest;  // row -> the line it takes
  for (size_t j = 0; j < keys.size(); ++j) {
    const std::string& key = keys[j];
    if (key.empty()) continue;
    // The first sheet whose key is not below the line's (a page before the open one), or the
    // last one whose key is not above it (a page after).
    auto at = std::partition_point(sheets.begin(), sheets.end(), [&](const std::pair<std::string, int>& s) {
      return pageBeforeOpen ? s.first < key : s.first <= key;
    });
    if (!pageBeforeOpen) {
      if (at == sheets.begin()) continue;
      --at;
    }
    if (at == sheets.end()) continue;
    const auto [held, fresh] = nearest.emplace(at->second, j);
    if (!fresh && (pageBeforeOpen ? key > keys[held->second] : key < keys[held->second])) held->second = j;
  }
  std::vector<int> rows(keys.size(), 0);
  for (const auto& [row, j] : nearest) rows[j] = row;
  return rows;
}

int OwnIdColumn(const StringGrid& raw, const std::string& idName, int before) {
  const std::string name = Trim(idName);
  if (name.empty()) return -1;
  for (int col = 0; col < std::min(before, raw.ColCount()); ++col)
    if (SameText(Trim(raw.Cell(col, 0)), name)) return col;
  return -1;
}

void PlaceLines(StringGrid& raw, int keyColumn, const std::vector<std::vector<std::string>>& lines,
                const std::vector<std::string>& keys, bool pageBeforeOpen, int firstColumn, int width,
                const std::string& page, int idColumn, PlacementNotes& notes) {
  const std::vector<int> rows = RowsOfLines(raw, keyColumn, keys, pageBeforeOpen);
  for (size_t j = 0; j < lines.size(); ++j) {
    const int row = rows[j];
    if (row < 1) {
      notes.leftOut.push_back(page + ": " + keys[j]);
      continue;
    }
    // Scan order pairs a candidate's sheets only when they were fed in order; a line that
    // names another ID than its row shows a pile fed otherwise, which the IDs can join.
    if (idColumn >= 0 && !lines[j].empty()) {
      const std::string lineId = Trim(lines[j][0]);
      const std::string rowId = Trim(raw.Cell(idColumn, row));
      if (!lineId.empty() && !rowId.empty() && !SameText(lineId, rowId)) {
        std::string& note = notes.otherIds[row];
        note += (note.empty() ? "" : "; ") + page + ": " + lineId;
      }
    }
    for (size_t i = 0; i < lines[j].size() && static_cast<int>(i) < width; ++i)
      raw.SetCell(firstColumn + static_cast<int>(i), row, lines[j][i]);
  }
}

int MarkOtherIds(StringGrid& raw, const PlacementNotes& notes) {
  if (notes.otherIds.empty()) return -1;
  int col = -1;
  for (int c = 0; c < raw.ColCount() && col < 0; ++c)
    if (raw.Cell(c, 0) == kOtherIdColumn) col = c;
  // The last column, so every column added keeps the place its name gives it.
  if (col < 0) {
    col = raw.ColCount();
    raw.SetColCount(col + 1);
    raw.SetCell(col, 0, kOtherIdColumn);
  }
  for (const auto& [row, note] : notes.otherIds) {
    if (row >= raw.RowCount()) continue;
    const std::string before = raw.Cell(col, row);
    raw.SetCell(col, row, before.empty() ? note : before + "; " + note);
  }
  return col;
}

std::string PlacementMessage(const PlacementNotes& notes) {
  std::string message;
  if (const size_t n = notes.otherIds.size(); n > 0)
    message = std::to_string(n) + (n == 1 ? " row took a sheet" : " rows took sheets") +
              " of another page with another ID (marked in the column \"" + kOtherIdColumn +
              "\"): the sheets were not scanned one candidate after another, or an ID was misread. "
              "\"Join by ID\" in the page view joins the pages by their IDs.";
  if (!notes.leftOut.empty()) {
    message += message.empty() ? "" : "\r\n\r\n";
    message += "These lines were left out, as no sheet of the open page was scanned with them:";
    for (const std::string& line : notes.leftOut) message += "\r\n" + line;
  }
  return message;
}

}  // namespace qvr
