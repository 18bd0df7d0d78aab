/*
 * Keeps the item classes of a template in a grid whose column 0 numbers the items and whose other
 * columns are classes; an item belongs to a class when its cell there is non-blank. The grid is
 * loaded from a .cls file beside the template, or, when there is none, built with a single empty
 * class sized by counting the answer objects of the batch folder's header catalogue. Mouse down
 * and mouse up toggle membership over a range of rows, with each item in at most one class.
 * WriteClassCatalogue then scores every read sheet per class from the shared DataWindowState, or
 * sums its numeric answers when the page type starts with '0', writes cbt_katalog.txt and its
 * header, and hands the file to the host's append callbacks.
 */
#include "results/analysis/classification.h"

#include <algorithm>
#include <optional>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_loader.h"
#include "results/commands/catalogue_separator.h"
#include "results/data/datastate.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// A score input as the whole number it must be; nullopt with the conversion error.
std::optional<int> WholeNumber(const std::string& text, std::string& error) {
  int v = 0;
  if (TryParseInt(Trim(text), v)) return v;
  // The error message quotes the untrimmed text.
  error = "'" + text + "' is not a valid integer value";
  return std::nullopt;
}

// Rebuilds a grid with a column inserted (empty) at col or removed at col.
void InsertColumn(StringGrid& grid, int col) {
  // The widths are saved before the rows shift, so each width can move with its column.
  const int cols = grid.ColCount();
  std::vector<int> widths;
  for (int c = 0; c < cols; ++c) widths.push_back(grid.ColWidth(c));
  grid.SetColCount(cols + 1);
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::vector<std::string> cells = grid.Row(r);
    // Growing the grid added an empty last cell. It is dropped, and an empty cell is inserted at
    // col, which shifts the later cells right.
    cells.pop_back();
    cells.insert(cells.begin() + col, "");
    grid.SetRowCells(r, cells);
  }
  // The inserted column gets a width of 64.
  widths.insert(widths.begin() + col, 64);
  for (int c = 0; c <= cols; ++c) grid.SetColWidth(c, widths[static_cast<size_t>(c)]);
}

void RemoveColumn(StringGrid& grid, int col) {
  const int cols = grid.ColCount();
  // Each row loses its cell at col and is padded at the end, and the widths then shift left before
  // the last column is dropped.
  for (int r = 0; r < grid.RowCount(); ++r) {
    std::vector<std::string> cells = grid.Row(r);
    cells.erase(cells.begin() + col);
    cells.push_back("");
    grid.SetRowCells(r, cells);
  }
  for (int c = col; c + 1 < cols; ++c) grid.SetColWidth(c, grid.ColWidth(c + 1));
  grid.SetColCount(cols - 1);
}

std::string Quoted(const std::string& s) { return '"' + s + '"'; }

}  // namespace

ClassificationState::ClassificationState(DataWindowState& data) : data_(data) {
  Classes.SetSize(2, 1);
  Classes.SetRowCells(0, {"No.", "C1"});
}

fs::path ClassificationState::ClassFileOf(const std::string& templatePath) {
  fs::path p(templatePath);
  // The class file has the template's name with a .cls extension, resolved without regard to case.
  p.replace_extension(".cls");
  return ResolvePathNoCase(p);
}

void ClassificationState::SetClassFile(const fs::path& file) {
  ClassFile = file.string();
  ClassText = ClassFile + "     ";
}

// A cell of only blanks is not a membership.
bool ClassificationState::IsMember(int col, int row) const { return !Trim(Classes.Cell(col, row)).empty(); }

// Counts the items as the sum over the answer objects: the lines from the first to the last line
// starting with 'J' or 'j', including any lines between them. For example, with row=20 (the
// default horizontal 1), then horizontal 0 with col=5, then horizontal 2, the counts are 20, 5 and
// a repeated 5, for a total of 30.
int ClassificationState::CountProjectItems(const std::string& templatePath) {
  const fs::path header = DataWindowState::BatchFolderOf(templatePath) / "header_full_katalog.txt";
  const auto found = FindPathNoCase(header);
  const auto lines = found ? ReadLines(*found, FileKind::Catalogue) : std::nullopt;
  // A missing or unreadable header gives 0 items.
  if (!lines) {
    data_.Host().ShowMessage(header.string() + "  Not Found");
    return 0;
  }
  int first = -1, last = -1;
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string& l = (*lines)[i];
    if (!l.empty() && (l[0] == 'J' || l[0] == 'j')) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  }
  if (first < 0) {
    data_.Host().ShowMessage("No Obyek Answer");
    return 0;
  }
  // When the template does not open, each object counts as 1 item, because horizontal defaults to
  // 1 and row is never read.
  auto tpl = OpenTemplate(templatePath);
  int total = 0, previous = 0;
  for (int i = first; i <= last; ++i) {
    const std::string name = Trim((*lines)[static_cast<size_t>(i)]);
    int count = previous;
    if (tpl && tpl->ReadInteger(name, "type", 0) == 8) {
      count = 1;
    } else {
      const int horizontal = tpl ? tpl->ReadInteger(name, "horizontal", 1) : 1;
      if (horizontal == 0)
        count = tpl->ReadInteger(name, "col", 1);
      else if (horizontal == 1)
        count = tpl ? tpl->ReadInteger(name, "row", 1) : 1;
      // Any other direction repeats the previous object's count.
    }
    total += count;
    previous = count;
  }
  return total;
}

void ClassificationState::OpenClasses(const std::string& templatePath) {
  const fs::path file = ClassFileOf(templatePath);
  // An existing class file takes precedence over counting the items.
  if (NameExists(file)) {
    LoadClassFile(file);
    return;
  }
  const int m = CountProjectItems(templatePath);
  Classes.ClearCells();
  // m items give m + 1 rows. Editing is enabled only for more than one item, and with 0 items the
  // grid holds just its heading.
  Classes.SetSize(2, m + 1);
  Classes.SetRowCells(0, {"No.", "C1"});
  for (int i = 1; i <= m; ++i) Classes.SetCell(0, i, std::to_string(i));
  GridEnabled = m > 1;
  SetClassFile(file);
  Classes.Touch();
}

// A file is accepted when its first line has at least two fields and every later line i has at
// least that many fields, i in field 0, and each class mark either blank or i once trimmed.
bool ClassificationState::LoadClassFile(const fs::path& file) {
  if (!NameExists(file)) return false;
  std::string why;
  const auto lines = ReadLines(file, FileKind::Template, &why);
  if (!lines) {
    data_.Host().ShowMessage(why.empty() ? "Cannot read \"" + file.string() + "\"" : why);
    return false;
  }
  if (lines->empty()) {
    data_.Host().ShowMessage("\"" + file.string() + "\" holds no classes");
    return false;
  }
  // Check every line before the grid changes, so a bad file leaves the classes shown.
  const size_t cols = SplitCommaText((*lines)[0]).size();
  // The reported line number is one-based, and every failure returns false with the grid
  // unchanged.
  auto bad = [&](size_t line, const std::string& why) {
    data_.Host().ShowMessage("\"" + file.string() + "\", line " + std::to_string(line + 1) + ": " + why);
    return false;
  };
  if (cols < 2) return bad(0, "no class names");
  for (size_t i = 1; i < lines->size(); ++i) {
    const std::vector<std::string> fields = SplitCommaText((*lines)[i]);
    if (fields.size() < cols)
      return bad(i, std::to_string(fields.size()) + " fields where " + std::to_string(cols) + " are needed");
    const std::string item = std::to_string(i);
    if (Trim(fields[0]) != item) return bad(i, "unknown item \"" + fields[0] + "\", item " + item + " expected");
    for (size_t c = 1; c < cols; ++c) {
      const std::string mark = Trim(fields[c]);
      if (!mark.empty() && mark != item) return bad(i, "unknown item \"" + mark + "\" in class " + std::to_string(c));
    }
  }
  Classes.ClearCells();
  Classes.SetSize(static_cast<int>(cols), static_cast<int>(lines->size()));
  for (size_t i = 0; i < lines->size(); ++i) Classes.SetRowText(static_cast<int>(i), (*lines)[i]);
  // A loaded file always enables editing, even for a single item, unlike OpenClasses.
  GridEnabled = true;
  SetClassFile(file);
  Classes.Touch();
  return true;
}

bool ClassificationState::SaveClassFile(const fs::path& file) {
  std::vector<std::string> lines;
  for (int r = 0; r < Classes.RowCount(); ++r) lines.push_back(Classes.RowText(r));
  // On a failed write, ClassFile keeps its old value.
  if (!WriteLinesAtomic(file, lines)) {
    data_.Host().ShowMessage("Cannot create file \"" + file.string() + "\"");
    return false;
  }
  SetClassFile(file);
  return true;
}

void ClassificationState::InsertClass(int col, const std::string& name) {
  // The clamp keeps column 0 (the item numbers) in place, and a col past the end appends the
  // class. AddClass does the same, but one column further right.
  col = std::clamp(col, 1, Classes.ColCount());
  InsertColumn(Classes, col);
  Classes.SetCell(col, 0, name);
  Classes.Touch();
}

void ClassificationState::AddClass(int col, const std::string& name) {
  col = std::clamp(col + 1, 1, Classes.ColCount());
  InsertColumn(Classes, col);
  Classes.SetCell(col, 0, name);
  Classes.Touch();
}

void ClassificationState::DeleteClass(int col) {
  // Column 0 and out-of-range columns are ignored.
  if (col < 1 || col >= Classes.ColCount()) return;
  RemoveColumn(Classes, col);
  Classes.Touch();
}

void ClassificationState::RenameClass(int col, const std::string& name) {
  if (col < 1 || col >= Classes.ColCount()) return;
  Classes.SetCell(col, 0, name);
  Classes.Touch();
}

void ClassificationState::MouseDown(int col, int row, bool leftButton) {
  // Only the left button starts a range.
  if (!leftButton) return;
  PressedCol = col;
  PressedRow = row;
}

void ClassificationState::MouseUp(int /*col*/, int row) {
  // The column at release is ignored, and a release without a prior press does nothing. Every row
  // from the press to the release is toggled in the pressed column.
  if (PressedCol < 0 || PressedRow < 0 || row < 0) return;
  const int from = std::min(PressedRow, row), to = std::max(PressedRow, row);
  for (int r = from; r <= to; ++r) ToggleCell(PressedCol, r);
  PressedCol = PressedRow = -1;
  Classes.Touch();
}

void ClassificationState::ToggleCell(int col, int row) {
  if (!GridEnabled || col < 1 || row < 1 || col >= Classes.ColCount() || row >= Classes.RowCount()) return;
  if (IsMember(col, row)) {
    Classes.SetCell(col, row, "");
    return;
  }
  // An item already in another class is left out, so membership stays unique per item.
  for (int c = 1; c < Classes.ColCount(); ++c)
    if (IsMember(c, row)) return;
  // The mark is two blanks followed by the row number, which trims to the item number that
  // LoadClassFile requires.
  Classes.SetCell(col, row, "  " + std::to_string(row));
}

void ClassificationState::MouseMove(int col, int row) {
  if (row < 0 || col < 0) return;
  PointerText = std::to_string(row) + "  " + Classes.Cell(col, 0);
}

// Item i is row i of Classes, but column i - 1 of the weight row and the answer grid.
bool ClassificationState::ClassSubScore(int k, int r, ClassSubScoreResult& out, std::string& error) const {
  out = {};
  for (int i = 1; i < Classes.RowCount(); ++i) {
    if (!IsMember(k, i)) continue;
    const std::string weight = Trim(data_.WeightRow.Cell(i - 1, 0));
    // A weight of "0" takes the item out of the test.
    if (weight == "0") continue;
    ++out.items;
    const std::string& cell = data_.AnswerGrid.Cell(i - 1, r);
    out.answers += cell;
    // A longer cell is judged by its second character. '*' and lowercase letters are wrong,
    // uppercase letters are right, and anything else counts only toward items.
    const char ch = cell.empty() ? ' ' : (cell.size() == 1 ? cell[0] : cell[1]);
    if (ch == ' ') {
      // Without a weight every answer counts as right, a blank too.
      if (weight.empty())
        ++out.right;
      else
        ++out.empty;
    } else if (ch == '*' || (ch >= 'a' && ch <= 'z')) {
      ++out.wrong;
    } else if (ch >= 'A' && ch <= 'Z') {
      ++out.right;
    }
  }

  double test = 0, local = 0;
  bool testShown = true, localShown = true;
  // With a conversion list, the test score comes from the right count, and the class score equals
  // it unless the class has no items.
  if (!data_.ConversionList.empty()) {
    if (!data_.LookupConvertedScore(out.right, test)) {
      error = "No converted score for " + std::to_string(out.right);
      return false;
    }
    local = out.items == 0 ? 0 : test;
  } else {
    const auto b = WholeNumber(data_.RightScore, error);
    if (!b) return false;
    const auto w = WholeNumber(data_.WrongScore, error);
    if (!w) return false;
    const auto d = WholeNumber(data_.Divisor, error);
    if (!d) return false;
    // For example, with a right score of 1, a wrong score of 0 and a divisor of 40, a class of 10
    // items with 8 right gives a sum of 8, a test score of 8*100/40 = 20.00 and a class score of
    // 8*100/(1*10) = 80.00.
    const int sum = *b * out.right + *w * out.wrong;
    // A divisor of 0 has no score to show.
    if (*d != 0)
      test = sum * 100.0 / *d;
    else
      testShown = false;
    if (out.items == 0)
      local = 0;
    else if (*b != 0)
      local = sum * 100.0 / (*b * out.items);
    else
      localShown = false;
  }
  bool max10 = data_.Options.MaxScore10;
  // The host's options, when present, override the data window's own MaxScore10.
  if (ExtractorOptions* options = data_.Host().Options()) max10 = options->MaxScore10;
  if (max10) {
    test /= 10;
    local /= 10;
  }
  // A score that cannot be shown becomes an empty string, written as "".
  out.testScore = testShown ? FormatFloat("#0.00", test) : std::string();
  out.classScore = localShown ? FormatFloat("#0.00", local) : std::string();
  return true;
}

bool ClassificationState::WriteClassCatalogue() {
  if (!data_.PageType.empty() && data_.PageType[0] == '0') return WriteClassSums();
  Visible = true;
  // The rows are resized to the template's item limit plus the heading before any class is scored.
  Classes.SetRowCount(data_.ReadItemLimit(data_.CurrentTemplatePath) + 1);
  const int classes = Classes.ColCount() - 1;
  const std::string s(1, kCatalogueListSeparator);

  std::vector<std::string> lines;
  for (int r = data_.AnswerGrid.FixedRows(); r < data_.AnswerGrid.RowCount(); ++r) {
    if (IsUnreadSheetId(data_.IdGrid.Cell(1, r))) continue;  // nothing read, nothing to classify
    std::string line = Quoted(data_.IdGrid.Cell(1, r));
    for (int k = 1; k <= classes; ++k) {
      ClassSubScoreResult sub;
      std::string error;
      // The first sheet whose sub-score fails stops the whole catalogue, so nothing is written.
      if (!ClassSubScore(k, r, sub, error)) {
        data_.Host().ShowMessage(error);
        return false;
      }
      // Each class adds six fields in the order of the header names: quoted answers, right, wrong
      // and empty counts, then the quoted class score ("Local") and test score ("Score").
      line += s + Quoted(sub.answers) + s + std::to_string(sub.right) + s + std::to_string(sub.wrong) + s +
              std::to_string(sub.empty) + s + Quoted(sub.classScore) + s + Quoted(sub.testScore);
    }
    lines.push_back(line);
  }
  std::vector<std::string> names = {"ID"};
  for (int k = 1; k <= classes; ++k)
    for (const char* n : {"group", "T", "F", "Empty", "Local", "Score"}) names.push_back(n + std::to_string(k));

  // Goes to the batch folder of the data file, appended by order.
  return WriteCbtCatalogue(data_.DataFilePath, lines, names, false);
}

bool ClassificationState::WriteClassSums() {
  Visible = true;
  Classes.SetRowCount(data_.ReadItemLimit(data_.CurrentTemplatePath) + 1);
  const int classes = Classes.ColCount() - 1;
  const std::string s(1, kCatalogueListSeparator);
  std::vector<std::string> lines;
  for (int r = data_.AnswerGrid.FixedRows(); r < data_.AnswerGrid.RowCount(); ++r) {
    if (IsUnreadSheetId(data_.IdGrid.Cell(1, r))) continue;  // nothing read, nothing to classify
    std::string line = Quoted(data_.IdGrid.Cell(1, r));
    for (int k = 1; k <= classes; ++k) {
      std::string answers;
      long long sum = 0;
      for (int i = 1; i < Classes.RowCount(); ++i) {
        if (!IsMember(k, i)) continue;
        const std::string& cell = data_.AnswerGrid.Cell(i - 1, r);
        answers += cell;
        int v = 0;
        // Only cells that parse as integers add to the sum, and other cells are ignored.
        if (TryParseInt(Trim(cell), v)) sum += v;
      }
      line += s + Quoted(answers) + s + Quoted(FormatFloat("#0.00", static_cast<double>(sum)));
    }
    lines.push_back(line);
  }
  std::vector<std::string> names = {"ID"};
  for (int k = 1; k <= classes; ++k) {
    names.push_back("group" + std::to_string(k));
    names.push_back("sum" + std::to_string(k));
  }
  // Goes to the batch folder of the current template, appended by ID.
  return WriteCbtCatalogue(data_.CurrentTemplatePath, lines, names, true);
}

bool ClassificationState::WriteCbtCatalogue(const fs::path& templatePath, const std::vector<std::string>& lines,
                                            const std::vector<std::string>& names, bool appendById) {
  const fs::path folder = DataWindowState::BatchFolderOf(templatePath);
  std::error_code ec;
  // A failure to create the folder is ignored here, and the write below reports it instead.
  fs::create_directories(folder, ec);
  const fs::path catalogue = ResolvePathNoCase(folder / "cbt_katalog.txt");
  const fs::path header = ResolvePathNoCase(folder / "header_cbt_katalog.txt");
  // With "," as the separator the header holds one name per line.
  if (!WriteLinesAtomic(catalogue, lines) || !WriteLinesAtomic(header, names)) {
    // The message names the catalogue even when it was the header that failed.
    data_.Host().ShowMessage("Cannot create file \"" + catalogue.string() + "\"");
    return false;
  }
  // The raw grid loses the columns appended before, then takes the sub-scores.
  if (data_.FullCatalogue.Grid.ColCount() > 0) data_.RawGrid.SetColCount(data_.FullCatalogue.Grid.ColCount());
  // Each callback is optional, and a missing one is skipped while the rest still run.
  if (appendById) {
    if (AppendCatalogueById) AppendCatalogueById(catalogue);
  } else if (AppendCatalogueByOrder) {
    AppendCatalogueByOrder(catalogue);
  }
  if (AppendScoresByOrder) AppendScoresByOrder();
  RawPageShown = true;
  return true;
}

}  // namespace qvr
