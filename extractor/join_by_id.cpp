/*
 * Builds the "Join By ID" grid from the full catalogues of the checked pages of a multi-page set.
 * JoinById picks the pages with PagesToJoin, reads each page's catalogue lines, and gathers every
 * ID into the rows with CollectPageIds. It then places each page's block in turn, first with
 * PlaceFirstPage and then with AppendPage, and fits only that block's columns. All placement
 * passes through PlaceBlock, which matches lines to rows by ID. JumpFromCell and JoinBlockOf later
 * map a clicked cell back to its page by using the PageStartColumns list that PlaceBlock fills.
 */
#include "extractor/join_by_id.h"

#include <algorithm>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "extractor/multipage.h"

namespace qvr {

namespace {

// The width each new column gets until FitJoinColumns sets it; column 0 is never fitted, so it
// keeps this width.
constexpr int kDefaultColWidth = 64;

// Sorts whole lines, not just their IDs. The case-folded order comes first and byte order breaks
// ties, so "ab,1" and "AB,1" always come out as "AB,1" then "ab,1".
std::vector<std::string> SortedLines(std::vector<std::string> lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    if (JoinIdLess(a, b)) return true;
    if (JoinIdLess(b, a)) return false;
    return a < b;
  });
  return lines;
}

std::string FirstValue(const std::string& line) {
  const auto values = SplitCommaText(line);
  return values.empty() ? std::string() : Trim(values.front());
}

// The row of an ID in column 0 (from row 2), -1 when it has none.
int RowOfId(const JoinTable& table, const std::string& id) {
  for (int r = 2; r < table.RowCount(); ++r)
    if (SameText(table.Cells[r][0], id)) return r;
  return -1;
}

// The block of one page from column f: names, band, tab and the values of its lines.
void PlaceBlock(JoinTable& table, int f, const std::string& page,
                const std::vector<std::string>& header,
                const std::vector<std::string>& catalogueLines) {
  // For f=1 and four names, columns 1 to 4 get the names in row 1. Row 0 gets the page in column
  // 1, "-" in columns 2 and 3, and nothing in column 4.
  const int m = static_cast<int>(header.size());
  table.SetColCount(f + m);
  for (int c = f; c < f + m; ++c) {
    table.Cells[0][c].clear();
    table.Cells[1][c] = header[c - f];
  }
  for (int c = f + 1; c <= f + m - 2; ++c) table.Cells[0][c] = "-";
  if (m > 0) table.Cells[0][f] = page;
  // The start is recorded even for a header with no names. Such a block shares its start with the
  // next block, and JoinBlockOf then picks the later one.
  table.PageStartColumns.push_back(f);
  table.Pages.push_back(page);
  table.Tabs.push_back(" " + page + " ");
  // Lines are placed in sorted order, so when a page has two lines with the same ID, the later
  // line's values overwrite the earlier ones.
  for (const std::string& line : SortedLines(catalogueLines)) {
    const auto values = SplitCommaText(line);
    // A line with fewer values than the page has names cannot be placed.
    if (values.empty() || static_cast<int>(values.size()) < m) continue;
    const std::string id = Trim(values.front());
    if (id.empty()) continue;
    // This is a linear search for each line. Any ID without a row is dropped.
    const int r = RowOfId(table, id);
    if (r < 0) continue;
    for (int i = 0; i < m; ++i) table.Cells[r][f + i] = values[i];
  }
}

std::vector<std::string> LinesOf(const fs::path& batch, const char* name) {
  return ReadLines(ResolvePathNoCase(batch / name), FileKind::Catalogue).value_or(std::vector<std::string>{});
}

}  // namespace

const std::string& JoinTable::Cell(int row, int col) const {
  // Any cell out of range reads as this shared empty string rather than failing.
  static const std::string kEmpty;
  if (row < 0 || row >= RowCount() || col < 0 || col >= static_cast<int>(Cells[row].size()))
    return kEmpty;
  return Cells[row][col];
}

void JoinTable::SetColCount(int cols) {
  // New columns start at the default width. Shrinking drops the trailing cells and widths.
  for (auto& row : Cells) row.resize(static_cast<size_t>(cols));
  ColWidths.resize(static_cast<size_t>(cols), kDefaultColWidth);
}

void JoinTable::SetRowCount(int rows) {
  // On an empty table, new rows get one column, so column 0 exists before any SetColCount.
  const int cols = std::max(1, ColCount());
  Cells.resize(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(cols)));
  ColWidths.resize(static_cast<size_t>(cols), kDefaultColWidth);
}

bool JoinIdLess(std::string_view a, std::string_view b) { return LowerCase(a) < LowerCase(b); }

void AddPageIds(std::vector<std::string>& ids, const std::vector<std::string>& catalogueLines) {
  for (const std::string& line : SortedLines(catalogueLines)) {
    const std::string id = FirstValue(line);
    if (id.empty()) continue;
    // This relies on ids being kept sorted by JoinIdLess. A case-insensitive match at the
    // insertion point keeps the spelling that was met first.
    auto at = std::lower_bound(ids.begin(), ids.end(), id,
                               [](const std::string& a, const std::string& b) { return JoinIdLess(a, b); });
    if (at != ids.end() && SameText(*at, id)) continue;
    ids.insert(at, id);
  }
}

void CollectPageIds(JoinTable& table, const std::vector<std::vector<std::string>>& pageLines) {
  std::vector<std::string> ids;
  for (const auto& lines : pageLines) AddPageIds(ids, lines);
  // Drops any earlier join, including its pages, tabs and widths.
  table = JoinTable{};
  table.SetRowCount(static_cast<int>(ids.size()) + 2);
  table.SetColCount(1);
  for (size_t i = 0; i < ids.size(); ++i) table.Cells[i + 2][0] = ids[i];
}

void PlaceFirstPage(JoinTable& table, const std::string& page,
                    const std::vector<std::string>& header,
                    const std::vector<std::string>& catalogueLines) {
  table.Tabs.clear();
  table.Pages.clear();
  table.PageStartColumns.clear();
  // Truncates the grid to the ID column, so the page always starts at column 1.
  table.SetColCount(1);
  PlaceBlock(table, 1, page, header, catalogueLines);
}

void AppendPage(JoinTable& table, const std::string& page, const std::vector<std::string>& header,
                const std::vector<std::string>& catalogueLines) {
  PlaceBlock(table, table.ColCount(), page, header, catalogueLines);
}

void FitJoinColumns(JoinTable& table, int from, int to,
                    const std::function<int(const std::string&)>& cellWidth) {
  // With no measuring function, the widths stay as they are.
  if (!cellWidth) return;
  // The column names count as well: a name wider than the values would be cut short.
  for (int c = std::max(0, from); c <= to && c < table.ColCount(); ++c) {
    int widest = 0;
    // Starts at row 1 so the page band in row 0 does not count. A column whose names and values
    // are all empty gets width 0.
    for (int r = 1; r < table.RowCount(); ++r) widest = std::max(widest, cellWidth(table.Cells[r][c]));
    table.ColWidths[static_cast<size_t>(c)] = widest;
  }
}

std::vector<JoinPage> PagesToJoin(const fs::path& currentTemplate,
                                  const std::vector<CheckedEntry>& entries) {
  std::vector<JoinPage> out;
  for (const CheckedEntry& e : entries) {
    if (!e.Checked) continue;
    const std::string page = PageOfEntry(e.Text);
    int number = -1;
    // Page 0 holds the sheets no page claimed: it is never joined.
    if (page.empty() || (TryParseInt(page, number) && number == 0)) continue;
    const fs::path stem = PageStem(currentTemplate, page);
    if (stem.empty()) continue;
    const fs::path batch = ResolvePathNoCase(stem);
    if (!FindPathNoCase(batch / kFullCatalogueFile)) continue;
    out.push_back({page, batch});
  }
  return out;
}

JoinTable JoinById(const fs::path& currentTemplate, const std::vector<CheckedEntry>& entries,
                   const std::function<int(const std::string&)>& cellWidth) {
  const std::vector<JoinPage> pages = PagesToJoin(currentTemplate, entries);
  std::vector<std::vector<std::string>> lines;
  for (const JoinPage& p : pages) lines.push_back(LinesOf(p.Batch, kFullCatalogueFile));
  JoinTable table;
  CollectPageIds(table, lines);
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::vector<std::string> header = LinesOf(pages[i].Batch, kFullCatalogueHeaderFile);
    // The block's first column is taken before placing it, so the fitting touches only the new
    // columns and keeps the earlier blocks' widths.
    const int f = table.ColCount();
    if (i == 0) {
      PlaceFirstPage(table, pages[i].Page, header, lines[i]);
    } else {
      AppendPage(table, pages[i].Page, header, lines[i]);
    }
    FitJoinColumns(table, i == 0 ? 1 : f, table.ColCount() - 1, cellWidth);
  }
  return table;
}

int JoinBlockOf(const JoinTable& table, int col) {
  if (col < 1 || col >= table.ColCount()) return -1;
  int block = -1;
  for (size_t i = 0; i < table.PageStartColumns.size(); ++i)
    if (table.PageStartColumns[i] <= col) block = static_cast<int>(i);
  return block;
}

std::optional<JoinJump> JumpFromCell(const JoinTable& table, int row, int col) {
  if (row < 2) return std::nullopt;
  const std::string id = Trim(table.Cell(row, col));
  // Column 0 has an empty name in row 1, so a cell in the ID column itself never jumps.
  if (id.empty() || LowerCase(Trim(table.Cell(1, col))) != "id") return std::nullopt;
  const int block = JoinBlockOf(table, col);
  if (block < 0) return std::nullopt;
  return JoinJump{table.Pages[static_cast<size_t>(block)], id};
}

}  // namespace qvr
