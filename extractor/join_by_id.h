#pragma once
// Join by ID: the catalogues of chosen pages of a multi-page set side by side, one row per
// ID, as the "Join By ID" window shows them. Plain logic over a table of strings.
//
// Layout (cells[row][column]): column 0 holds the IDs from row 2 on. Each placed page
// has a block of columns, one per line of its header_Full_katalog.txt. Row 1 holds the
// column names; row 0 the page number in the block's first column, "-" from its second
// to its second-to-last column and nothing in its last, so the bands of two pages show a
// gap. A data row holds, in each block, the first values of that page's catalogue line
// of the row's ID, as many as the page has column names (the image file name and user
// name at the end of a line stay out).
//
// IDs are the first values of the catalogue lines, trimmed. IDs equal without regard to
// case are one row, under the spelling met first (pages in join order, each page's lines
// in the order below). The rows are sorted in case-folded byte order: both IDs lower-cased
// (ASCII) and compared byte by byte. A page's lines are taken in the same order, ties in
// byte order.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

struct JoinTable {
  std::vector<std::vector<std::string>> Cells;  // [row][column]
  std::vector<int> PageStartColumns;            // first column of each placed page
  std::vector<std::string> Pages;               // the placed pages, in tab order
  std::vector<std::string> Tabs;                // " 1 ", " 3 ": one tab per placed page
  std::vector<int> ColWidths;                   // pixels; 64 until fitted

  int RowCount() const { return static_cast<int>(Cells.size()); }
  int ColCount() const { return Cells.empty() ? 0 : static_cast<int>(Cells[0].size()); }
  const std::string& Cell(int row, int col) const;
  void SetColCount(int cols);
  void SetRowCount(int rows);
};

// The order of the ID rows: case-folded byte order.
bool JoinIdLess(std::string_view a, std::string_view b);

// Adds every distinct first value of the catalogue lines to the sorted ID list (a value
// equal to a listed one without regard to case is not added again; empty values never).
void AddPageIds(std::vector<std::string>& ids, const std::vector<std::string>& catalogueLines);
// Starts a join: the grid gets the IDs' rows + 2, column 0 two empty cells and the IDs.
void CollectPageIds(JoinTable& table, const std::vector<std::vector<std::string>>& pageLines);
// Places the first page: the grid becomes one column plus the page's names.
void PlaceFirstPage(JoinTable& table, const std::string& page,
                    const std::vector<std::string>& header,
                    const std::vector<std::string>& catalogueLines);
// Places a further page in a block at the grid's right.
void AppendPage(JoinTable& table, const std::string& page, const std::vector<std::string>& header,
                const std::vector<std::string>& catalogueLines);
// Widths of columns from..to: the widest of their column names and values, each as wide as
// cellWidth says a cell must be to show the text whole.
void FitJoinColumns(JoinTable& table, int from, int to,
                    const std::function<int(const std::string&)>& cellWidth);

// One page of the page view: its entry text ("3=12") and its check mark.
struct CheckedEntry {
  std::string Text;
  bool Checked = false;
};

// The pages a join places, in list order: checked entries other than page 0 whose page's
// batch folder holds a Full_katalog.txt (found ignoring case).
struct JoinPage {
  std::string Page;
  fs::path Batch;  // the page's batch folder
};
std::vector<JoinPage> PagesToJoin(const fs::path& currentTemplate,
                                  const std::vector<CheckedEntry>& entries);

// The whole join of the checked pages of the current template's set.
JoinTable JoinById(const fs::path& currentTemplate, const std::vector<CheckedEntry>& entries,
                   const std::function<int(const std::string&)>& cellWidth = {});

// The block (index into Pages) that holds a column; -1 for column 0 or beyond the blocks.
int JoinBlockOf(const JoinTable& table, int col);

// What a click on a cell of the join asks for: the sheet with that ID on that page. Only a
// non-empty cell of a data row in a column named "id" (any case) asks for one.
struct JoinJump {
  std::string Page;
  std::string Id;
};
std::optional<JoinJump> JumpFromCell(const JoinTable& table, int row, int col);

}  // namespace qvr
