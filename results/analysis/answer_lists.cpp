/*
 * Builds per-sheet lists from the Data window's ID and answer grids. AnswerPatterns stores one
 * right/wrong pattern per scored sheet after two heading entries and copies the patterns into a
 * one-character-per-cell matrix, which ItemsOfSheet reads by the sheet's number in column 0 of the
 * ID grid. The remedial and empty lists look each sheet up that way, while the multiple-answer
 * list and both review queues read the answer cells themselves. ItemsOfSheet bounds-checks against
 * Lines but reads Matrix, so FillMatrix (or Load) must follow any change to Lines. Each list call
 * rebuilds its grid, and ListedDataRow reads back the Data window row that AddListRow stores in
 * column 4.
 */
#include "results/analysis/answer_lists.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace {

// Sheets start below the heading row and the key row.
constexpr int kFirstSheetRow = 2;

// Returns -1 when column 0 is not an integer, and ItemsOfSheet rejects -1 because it needs n of at
// least 1.
int SheetNumber(const StringGrid& idGrid, int row) {
  int n = 0;
  return TryParseInt(Trim(idGrid.Cell(0, row)), n) ? n : -1;
}

// Trimming comes first, so " B " counts as one mark while "CD" or "*" counts as multiple.
bool MultiplyMarked(const std::string& cell) {
  const std::string t = Trim(cell);
  return t == "*" || t.size() > 1;
}

// Columns 0 to 2 of the ID grid with their widths.
void CopyIdColumns(const StringGrid& idGrid, StringGrid& grid, int row, int fromRow) {
  // At most three columns are copied, and an ID grid with fewer columns copies only the ones it
  // has.
  for (int c = 0; c < 3 && c < idGrid.ColCount(); ++c) grid.SetCell(c, row, idGrid.Cell(c, fromRow));
}

void CopyIdWidths(const StringGrid& idGrid, StringGrid& grid) {
  for (int c = 0; c < 3 && c < idGrid.ColCount(); ++c) grid.SetColWidth(c, idGrid.ColWidth(c));
}

// A listed sheet's row: running number, ID, secondary ID, the items and its Data window row.
void StartList(const StringGrid& idGrid, StringGrid& grid, const std::string& itemsHeading) {
  // The grid shrinks to the heading row alone, so every list call starts from scratch.
  grid.SetSize(5, 1);
  CopyIdColumns(idGrid, grid, 0, 0);
  grid.SetCell(3, 0, itemsHeading);
  grid.SetCell(4, 0, "Row");
  CopyIdWidths(idGrid, grid);
}

void AddListRow(const StringGrid& idGrid, StringGrid& grid, int row, const std::string& items) {
  // Row 0 is the heading, so the new row's index doubles as its running number: the first listed
  // sheet gets "1" whatever its Data window row.
  const int r = grid.RowCount();
  grid.SetRowCount(r + 1);
  grid.SetCell(0, r, std::to_string(r));
  grid.SetCell(1, r, idGrid.Cell(1, row));
  grid.SetCell(2, r, idGrid.Cell(2, row));
  grid.SetCell(3, r, items);
  grid.SetCell(4, r, std::to_string(row));
  // The heading becomes a fixed row only once a data row exists below it.
  if (grid.RowCount() > 1) grid.SetFixedRows(1);
}

std::string AppendItem(const std::string& items, int item, const char* separator) {
  // For example, "" plus 3 gives "3", then "3" plus 9 with "," gives "3,9".
  return items + (items.empty() ? "" : separator) + std::to_string(item);
}

int ImageNameColumn(const StringGrid& grid) {
  // The heading is matched after trimming and lower-casing, so "Image Name" and "image name" both
  // find the column.
  for (int c = 0; c < grid.ColCount(); ++c)
    if (LowerCase(Trim(grid.Cell(c, 0))) == "image name") return c;
  return -1;
}

template <typename Wanted>
std::vector<std::string> QueueSheets(const StringGrid& idGrid, const StringGrid& answerGrid,
                                     Wanted wanted) {
  std::vector<std::string> keys;
  const int imageColumn = ImageNameColumn(idGrid);
  // Without an image-name column in the ID grid, nothing can be named, so the queue stays empty.
  if (imageColumn < 0) return keys;
  // Starting at kFirstSheetRow skips the heading and key rows, and the loop stops at the shorter
  // of the two grids.
  for (int r = kFirstSheetRow; r < answerGrid.RowCount() && r < idGrid.RowCount(); ++r) {
    bool hit = false;
    for (int c = 0; c < answerGrid.ColCount() && !hit; ++c) hit = wanted(answerGrid.Cell(c, r));
    const std::string image = Trim(idGrid.Cell(imageColumn, r));
    // A sheet with a hit but a blank image name is not queued.
    if (hit && !image.empty()) keys.push_back(ReviewKey(image));
  }
  return keys;
}

}  // namespace

void AnswerPatterns::ResetRightWrongLists(const std::filesystem::path& programFolder) {
  // These heading entries take indexes 0 and 1, which is why sheet n's pattern ends up at index n
  // + 1.
  Lines = {"---", "---"};
  Keys = {"x", "x"};
  // An empty folder shows no matrix without any disk check.
  MatrixVisible = !programFolder.empty() && ExistsNoCase(programFolder / "bs");
}

void AnswerPatterns::AddPattern(const std::string& pattern, const std::string& key) {
  Lines.push_back(pattern);
  Keys.push_back(key);
}

void AnswerPatterns::FillMatrix() {
  // The width comes from Lines[2], the first sheet's pattern. In the test, "111111111" gives 9
  // columns, so a 10-character pattern loses its 10th character. With no pattern, the matrix has
  // no columns.
  const int cols = Lines.size() > 2 ? static_cast<int>(Lines[2].size()) : 0;
  Matrix.SetSize(cols, static_cast<int>(Lines.size()));
  for (size_t r = 0; r < Lines.size(); ++r)
    for (int c = 0; c < cols && static_cast<size_t>(c) < Lines[r].size(); ++c)
      Matrix.SetCell(c, static_cast<int>(r), std::string(1, Lines[r][static_cast<size_t>(c)]));
}

void AnswerPatterns::Load(const std::vector<std::string>& patterns, const std::vector<int>& keys,
                          const std::filesystem::path& programFolder) {
  // Resetting first keeps repeated loads from stacking patterns behind older ones.
  ResetRightWrongLists(programFolder);
  for (size_t i = 0; i < patterns.size(); ++i)
    AddPattern(patterns[i], i < keys.size() ? std::to_string(keys[i]) : std::string());
  FillMatrix();
}

std::optional<std::vector<char>> AnswerPatterns::ItemsOfSheet(int n, int itemCount) const {
  // Sheet n's pattern is entry n + 1 of Lines (row n + 1 of Matrix).
  if (n < 1 || static_cast<size_t>(n) + 1 >= Lines.size()) return std::nullopt;
  const int row = n + 1;
  // A negative itemCount yields an empty vector, and items past the matrix's columns stay blank.
  std::vector<char> items(static_cast<size_t>(std::max(itemCount, 0)), ' ');
  for (int c = 0; c < itemCount; ++c) {
    const std::string& cell = c < Matrix.ColCount() && row < Matrix.RowCount() ? Matrix.Cell(c, row) : std::string();
    if (!cell.empty()) items[static_cast<size_t>(c)] = cell[0];
  }
  return items;
}

std::string ListCaption(const std::string& name, bool byCode, const std::string& code) {
  return byCode ? name + "   Code=" + code : name;
}

std::vector<std::string> RemedialList::ListRemedialItems(const StringGrid& idGrid,
                                                         const StringGrid& answerGrid,
                                                         const AnswerPatterns& patterns) {
  std::vector<std::string> messages;
  // The list has one row per ID-grid row, including the heading and key rows, so each list row
  // stays aligned with its Data window row.
  List.SetSize(4, idGrid.RowCount());
  for (int r = 0; r < idGrid.RowCount(); ++r) CopyIdColumns(idGrid, List, r, r);
  CopyIdWidths(idGrid, List);
  if (List.RowCount() > 1)
    for (int c = 0; c < List.ColCount(); ++c) List.SetCell(c, 1, "");
  List.SetCell(3, 0, "Remedial");
  // The fixed rows follow the ID grid but never cover every row.
  List.SetFixedRows(std::min(idGrid.FixedRows(), std::max(List.RowCount() - 1, 0)));
  for (int r = kFirstSheetRow; r < answerGrid.RowCount() && r < List.RowCount(); ++r) {
    // The lookup goes by sheet number, not row: in the test, sheet "2" listed on row 2 still finds
    // Lines[3].
    const auto items = patterns.ItemsOfSheet(SheetNumber(idGrid, r), answerGrid.ColCount());
    if (!items) {
      // The message for row 5 of a sheet without a pattern reads "5,-1".
      messages.push_back(std::to_string(r) + ",-1");
      continue;
    }
    std::string text;
    for (size_t c = 0; c < items->size(); ++c) {
      const char ch = (*items)[c];
      // '0' marks a wrong item, and '.' counts only while IncludeEmptyAnswer is set. The pattern
      // "11011101." gives ", 3, 7, 9" before the first comma is cut.
      if (ch == '0' || (IncludeEmptyAnswer && ch == '.')) text += ", " + std::to_string(c + 1);
    }
    // The first comma goes, so the list starts with a blank: " 3, 7, 9".
    if (!text.empty()) text.erase(0, 1);
    List.SetCell(3, r, text);
  }
  return messages;
}

void EmptyAnswerList::ListEmptyAnswers(const StringGrid& idGrid, const StringGrid& answerGrid,
                                       const AnswerPatterns& patterns) {
  StartList(idGrid, List, "Empty");
  for (int r = kFirstSheetRow; r < answerGrid.RowCount() && r < idGrid.RowCount(); ++r) {
    const auto items = patterns.ItemsOfSheet(SheetNumber(idGrid, r), answerGrid.ColCount());
    // Unlike the remedial list, a sheet without a pattern here produces no message.
    if (!items) continue;
    std::string listed;
    for (size_t c = 0; c < items->size(); ++c)
      if ((*items)[c] == '.') listed = AppendItem(listed, static_cast<int>(c) + 1, ",");
    if (!listed.empty()) AddListRow(idGrid, List, r, listed);
  }
}

void MultipleAnswerList::ListMultipleAnswers(const StringGrid& idGrid, const StringGrid& answerGrid) {
  StartList(idGrid, List, "Multiple");
  for (int r = kFirstSheetRow; r < answerGrid.RowCount() && r < idGrid.RowCount(); ++r) {
    std::string listed;
    for (int c = 0; c < answerGrid.ColCount(); ++c)
      if (MultiplyMarked(answerGrid.Cell(c, r))) listed = AppendItem(listed, c + 1, ",");
    if (!listed.empty()) AddListRow(idGrid, List, r, listed);
  }
}

int ListedDataRow(const StringGrid& listGrid, int row) {
  // Row 0 is the heading, and a grid with fewer than 5 columns has no row column to read.
  if (row < 1 || row >= listGrid.RowCount() || listGrid.ColCount() < 5) return -1;
  int r = -1;
  return TryParseInt(Trim(listGrid.Cell(4, row)), r) ? r : -1;
}

std::vector<std::string> QueueEmptyAnswerImages(const StringGrid& rawGrid, const StringGrid& idGrid,
                                                const StringGrid& answerGrid) {
  // The raw grid is only checked for its heading, and the image names always come from the ID
  // grid.
  if (ImageNameColumn(rawGrid) < 0) return {};
  if (answerGrid.ColCount() == 0 || answerGrid.RowCount() == 0 || Trim(answerGrid.Cell(0, 0)).empty())
    return {};
  // A cell holding only blanks counts as empty.
  return QueueSheets(idGrid, answerGrid, [](const std::string& cell) { return Trim(cell).empty(); });
}

std::optional<std::vector<std::string>> QueueMultipleAnswerImages(const StringGrid& rawGrid,
                                                                  const StringGrid& idGrid,
                                                                  const StringGrid& answerGrid) {
  // Returning nullopt, rather than an empty list, lets the caller tell "no image column" apart
  // from "no multiply-marked sheets".
  if (ImageNameColumn(rawGrid) < 0) return std::nullopt;
  return QueueSheets(idGrid, answerGrid, MultiplyMarked);
}

}  // namespace qvr
