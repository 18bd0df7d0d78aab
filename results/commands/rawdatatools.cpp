/*
 * Widens the Data window's RawGrid with columns taken from the data view's score grids or from
 * source catalogue files. It also builds the average row, the multi-page lists and the
 * verification list from that grid. The catalogue appends share one path: ReadSource reads the
 * data lines, then AddSourceColumns reads the header file, widens the grid and names the new
 * columns with the old column count as prefix. Each raw row is then filled from its matching line.
 * Every append that got its columns ends by fitting them and touching the grid, and every message
 * goes through Tell to the window's host.
 */
#include "results/commands/rawdatatools.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/commands/scanorder.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Only ASCII A to Z are lowered; any other byte, including those of non-ASCII letters, stays as it
// is, so such letters compare case-sensitively in EqualNoCase and in the header searches.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string Located(const fs::path& file, size_t lineIndex) {
  return file.string() + ", line " + std::to_string(lineIndex + 1);
}

// Looks only at row 0, trimming each header cell but not name, and returns the first matching
// column, or -1; callers pass names without surrounding spaces, and the score name is trimmed at
// its call.
int FindHeader(const StringGrid& g, const std::string& name) {
  for (int c = 0; c < g.ColCount(); ++c)
    if (EqualNoCase(Trim(g.Cell(c, 0)), name)) return c;
  return -1;
}

}  // namespace

// Example: a grid of 3 columns appending "a" and "b" gives "3_a" and "3_b"; all columns of one
// append share the prefix because the caller passes the count from before widening.
std::string AppendedColumnName(int colCountBefore, const std::string& name) {
  return std::to_string(colCountBefore) + "_" + name;
}

fs::path SourceHeaderPath(const fs::path& catalogue) {
  return ResolvePathNoCase(catalogue.parent_path() / ("header_" + catalogue.filename().string()));
}

// When split, only the first line is used and any later lines are ignored, so "a;b;c" gives a, b
// and c. An empty header file gives no names, and the caller then adds no columns.
std::optional<std::vector<std::string>> ReadSourceHeader(const fs::path& catalogue,
                                                         bool splitAtSemicolon, std::string& error) {
  const fs::path header = SourceHeaderPath(catalogue);
  auto lines = ReadLines(header, FileKind::Catalogue);
  if (!lines) {
    error = "Cannot open file " + header.string();
    return std::nullopt;
  }
  if (splitAtSemicolon && !lines->empty() && lines->front().find(';') != std::string::npos)
    return SourceLineFields(lines->front());
  return *lines;
}

// Every ";" is replaced before splitting, one inside quotes too, so a line may mix both
// separators: "12";"a b";z gives 12, a b and z.
std::vector<std::string> SourceLineFields(const std::string& line) {
  std::string text = line;
  std::replace(text.begin(), text.end(), ';', ',');
  return SplitCommaText(text);
}

// Only the last path part is used, so a dot in a folder name is never taken for the extension; the
// last dot ends the name. Example: "/s/scan_000123456.jpg" gives "scan_000123456", cut to
// "000123456", while "ab.tif" gives "ab".
std::string VerifyKeyOf(const std::string& imageName) {
  std::string name = fs::path(imageName).filename().string();
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name.size() > 9 ? name.substr(name.size() - 9) : name;
}

RawDataTools::RawDataTools(DataWindowState& data) : data_(data) {}

void RawDataTools::Tell(const std::string& text) const { data_.Host().ShowMessage(text); }

// The file is resolved in any letter case first; ReadLines' own reason is shown when it gives one,
// else "Cannot open file" with the path as passed.
std::optional<std::vector<std::string>> RawDataTools::ReadSource(const fs::path& file) {
  std::string why;
  auto lines = ReadLines(ResolvePathNoCase(file), FileKind::Catalogue, &why);
  if (!lines) Tell(why.empty() ? "Cannot open file " + file.string() : why);
  return lines;
}

// firstCol is set to the column count before widening, which is also the prefix of the new names,
// so the caller writes to firstCol through firstCol + n - 1. A failed read leaves the grid as it
// was and returns -1; an empty header returns 0 and widens nothing.
int RawDataTools::AddSourceColumns(const fs::path& file, bool splitAtSemicolon, int& firstCol) {
  std::string error;
  auto names = ReadSourceHeader(file, splitAtSemicolon, error);
  if (!names) {
    Tell(error);
    return -1;
  }
  StringGrid& g = data_.RawGrid;
  firstCol = g.ColCount();
  const int n = static_cast<int>(names->size());
  g.SetColCount(firstCol + n);
  for (int i = 0; i < n; ++i)
    g.SetCell(firstCol + i, 0, AppendedColumnName(firstCol, (*names)[static_cast<size_t>(i)]));
  return n;
}

// The extra unnamed column at firstCol + scoreCols receives, per row, the IdGrid value the row was
// matched by: the sheet number by order, the ID by ID. An empty ScoreGrid, or a header already
// holding the first score name, returns false with the grid unchanged, which makes a second call
// do nothing.
bool RawDataTools::AddScoreColumns(int& firstCol, int& scoreCols) {
  StringGrid& g = data_.RawGrid;
  const StringGrid& scores = data_.ScoreGrid;
  if (scores.ColCount() == 0 || scores.RowCount() == 0) return false;
  // The scores are there already when the raw header holds the first score name.
  if (FindHeader(g, Trim(scores.Cell(0, 0))) >= 0) return false;
  firstCol = g.ColCount();
  scoreCols = scores.ColCount();
  g.SetColCount(firstCol + scoreCols + 1);
  for (int i = 0; i < scoreCols; ++i) g.SetCell(firstCol + i, 0, scores.Cell(i, 0));
  g.SetCell(firstCol + scoreCols, 0, "");
  return true;
}

bool RawDataTools::AppendScoresByOrder() {
  StringGrid& g = data_.RawGrid;
  // Sorting by row number first makes the raw order follow the sheet numbers that the loop counts.
  data_.Sorter.SortGridByRowNumber(g);
  int r0 = 0, s = 0;
  if (!AddScoreColumns(r0, s)) return false;
  int last = g.RowCount() - 1;
  // A trailing "Total" row, trimmed and in any case, is left out of the loop and keeps its new
  // cells empty.
  if (last >= 1 && Lower(Trim(g.Cell(0, last))) == "total") --last;
  int n = 1;
  bool ok = true;
  for (int r = 1; r <= last; ++r) {
    // Key sheets are skipped without using a number: rows 12, key, 123, 7 take the numbers 1,
    // none, 2, 3.
    if (!data_.KeyIdValue.empty() && g.Cell(1, r) == data_.KeyIdValue) continue;
    const std::string number = std::to_string(n);
    int k = -1;
    // IdGrid is searched for the row whose column 0 is the number as text; the same index k is
    // then read in ScoreGrid, so both grids must keep their rows aligned.
    for (int i = 0; i < data_.IdGrid.RowCount(); ++i)
      if (data_.IdGrid.Cell(0, i) == number) {
        k = i;
        break;
      }
    // The first number without a scored sheet stops the loop; the rows before keep their scores,
    // and since the score header is already added, a repeat call returns false.
    if (k < 0) {
      Tell("Error by Order: no scored sheet numbered " + number + " for raw row " +
           std::to_string(r));
      ok = false;
      break;
    }
    g.SetCell(r0 + s, r, data_.IdGrid.Cell(0, k));
    for (int i = 0; i < s; ++i) g.SetCell(r0 + i, r, data_.ScoreGrid.Cell(i, k));
    ++n;
  }
  // Only the named score columns are fitted, not the extra column after them.
  data_.Sorter.FitGridColumns(g, r0, r0 + s - 1);
  g.Touch();
  return ok;
}

bool RawDataTools::AppendScoresById() {
  StringGrid& g = data_.RawGrid;
  int r0 = 0, s = 0;
  if (!AddScoreColumns(r0, s)) return false;
  // No sort is done, so rows keep their places. IdGrid row 0 is skipped as its header, and the raw
  // ID is compared exactly, without trimming. The first equal IdGrid row wins, and a row without a
  // match keeps empty new cells.
  for (int r = 1; r < g.RowCount(); ++r) {
    const std::string& id = g.Cell(1, r);
    for (int k = 1; k < data_.IdGrid.RowCount(); ++k) {
      if (data_.IdGrid.Cell(1, k) != id) continue;
      g.SetCell(r0 + s, r, id);
      for (int i = 0; i < s; ++i) g.SetCell(r0 + i, r, data_.ScoreGrid.Cell(i, k));
      break;
    }
  }
  data_.Sorter.FitGridColumns(g, r0, r0 + s - 1);
  g.Touch();
  return true;
}

bool RawDataTools::AppendCatalogueByOrder(const fs::path& file) {
  StringGrid& g = data_.RawGrid;
  data_.Sorter.SortGridByRowNumber(g);
  // The source is read before the columns are added, so an unreadable file leaves the grid
  // unchanged.
  auto lines = ReadSource(file);
  if (!lines) return false;
  int r0 = 0;
  const int n = AddSourceColumns(file, true, r0);
  if (n < 0) return false;
  bool ok = true;
  // Row r takes line r - 1, since the source has no header line of its own. Lines beyond the
  // sheets and fields beyond the header's names are ignored.
  for (int r = 1; r < g.RowCount(); ++r) {
    const size_t j = static_cast<size_t>(r - 1);
    if (j >= lines->size()) {
      Tell(file.string() + " has " + std::to_string(lines->size()) + " lines for " +
           std::to_string(g.RowCount() - 1) + " sheets: line " + std::to_string(j + 1) +
           " is missing");
      ok = false;
      break;
    }
    const std::vector<std::string> items = SourceLineFields((*lines)[j]);
    // A line with fewer fields than header names stops the append; Located counts lines from 1.
    if (static_cast<int>(items.size()) < n) {
      Tell(Located(file, j) + " has " + std::to_string(items.size()) + " fields where the header names " +
           std::to_string(n));
      ok = false;
      break;
    }
    for (int i = 0; i < n; ++i) g.SetCell(r0 + i, r, items[static_cast<size_t>(i)]);
  }
  data_.Sorter.FitGridColumns(g, r0, r0 + n - 1);
  g.Touch();
  return ok;
}

bool RawDataTools::AppendCatalogueColumnsById(const fs::path& file) {
  StringGrid& g = data_.RawGrid;
  data_.Sorter.SortGridByRowNumber(g);
  auto lines = ReadSource(file);
  if (!lines) return false;
  int r0 = 0;
  const int n = AddSourceColumns(file, true, r0);
  if (n < 0) return false;
  // Each line's fields once; the ID must equal the first field exactly, so ID 12 never takes
  // the line of 123 nor a line that has 12 in another field.
  std::vector<std::vector<std::string>> fields;
  fields.reserve(lines->size());
  for (const auto& line : *lines) fields.push_back(SourceLineFields(line));
  bool ok = true;
  // The outer loop also ends once ok is false, so one short line stops the whole append.
  for (int r = 1; r < g.RowCount() && ok; ++r) {
    // The raw ID is trimmed and a blank one is matched with nothing. The line's first field is
    // compared as split, with its quotes already gone, and only the first line holding that ID is
    // used.
    const std::string id = Trim(g.Cell(1, r));
    if (id.empty()) continue;
    // j counts every line, blank ones too, so Located names the right line of the file.
    for (size_t j = 0; j < fields.size(); ++j) {
      if (fields[j].empty() || fields[j][0] != id) continue;
      if (static_cast<int>(fields[j].size()) < n) {
        Tell(Located(file, j) + " has " + std::to_string(fields[j].size()) +
             " fields where the header names " + std::to_string(n));
        ok = false;
        break;
      }
      for (int i = 0; i < n; ++i) g.SetCell(r0 + i, r, fields[j][static_cast<size_t>(i)]);
      break;
    }
  }
  data_.Sorter.FitGridColumns(g, r0, r0 + n - 1);
  g.Touch();
  return ok;
}

bool RawDataTools::CheckMultipleProject() {
  // The whole template path is searched in any letter case, so a folder named "multiple", as in
  // "/x/multiple/exam[1].qvr", is enough.
  if (Lower(data_.CurrentTemplatePath).find("multiple") != std::string::npos) return true;
  Tell("This qvr project is not MULTIPLE Project");
  return false;
}

bool RawDataTools::AppendCatalogueByTime(const fs::path& file) {
  StringGrid& g = data_.RawGrid;
  // Unlike the other catalogue appends, the grid is not sorted first.
  const int c = ScanKeyColumn(g);
  if (c < 0) {
    Tell("No column \"image\" on grid");
    return false;
  }
  auto lines = ReadSource(file);
  if (!lines) return false;
  std::vector<std::vector<std::string>> fields;
  // Blank lines are dropped, so indices into fields no longer match file line numbers. Lines are
  // split as comma text only: ";" is no separator here, and the header below is read one name per
  // line.
  for (const auto& line : *lines)
    if (!Trim(line).empty()) fields.push_back(SplitCommaText(line));
  // The key field is looked for in the first non-blank line only; its index is then read from
  // every line, and a line too short for it gets an empty key.
  const int k = fields.empty() ? -1 : ScanKeyField(fields.front());
  if (k < 0) {
    Tell("No column \"image\" on source Katalog");
    return false;
  }
  std::vector<std::string> keys;
  for (const auto& f : fields) keys.push_back(static_cast<size_t>(k) < f.size() ? f[static_cast<size_t>(k)] : "");
  int r0 = 0;
  // The columns are added only after both key checks pass, so a source without a key field leaves
  // the grid unchanged.
  const int n = AddSourceColumns(file, false, r0);
  if (n < 0) return false;
  // Each line joins its own candidate's row and leaves the row's cells as they are: the
  // candidate's sheets of one set lie next to each other in the time of scanning.
  PlacementNotes notes;
  // Strips the append prefix from the first new column's name: with r0 = 3, "3_PID" minus "3_"
  // gives "PID". With no new columns the name is empty.
  const std::string idName = n > 0 ? g.Cell(r0, 0).substr(AppendedColumnName(r0, "").size()) : std::string();
  PlaceLines(g, c, fields, keys, PageBeforeOpen(data_.CurrentTemplatePath, file), r0, n, file.string(),
             OwnIdColumn(g, idName, r0), notes);
  data_.Sorter.FitGridColumns(g, r0, r0 + n - 1);
  // MarkOtherIds gives a column to fit, or a negative value when there is none.
  if (const int marks = MarkOtherIds(g, notes); marks >= 0) data_.Sorter.FitGridColumns(g, marks, marks);
  g.Touch();
  // Lines left out only produce a message; the method still returns true.
  if (const std::string message = PlacementMessage(notes); !message.empty()) Tell(message);
  return true;
}

// "%.10f" rounds at the tenth decimal before the cut, which absorbs binary error: a quotient a
// hair below 7.9 still prints "7.9000000000" and gives "7.9". The cut keeps one decimal, toward
// zero for negatives, so -2.25 gives "-2.2". A tiny negative prints "-0.0000000000" and becomes
// "0.0".
std::string RawDataTools::AverageText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10f", value);
  std::string s = buf;
  const size_t dot = s.find('.');
  if (dot != std::string::npos && dot + 2 <= s.size()) s.erase(dot + 2);
  if (s == "-0.0") s = "0.0";
  return s;
}

void RawDataTools::AverageRow(const std::vector<bool>& ticked) {
  StringGrid& g = data_.RawGrid;
  if (g.RowCount() == 0) return;
  // The last row is reused only when its column 0 is exactly "Total", with case and spaces
  // counting; otherwise a row is appended. So a second call adds no further row.
  if (g.Cell(0, g.RowCount() - 1) != "Total") g.SetRowCount(g.RowCount() + 1);
  const int total = g.RowCount() - 1;
  g.SetCell(0, total, "Total");
  // Column 0 holds the row labels and is never averaged; a ticked vector shorter than the grid
  // leaves the columns past its end unticked.
  for (int c = 1; c < g.ColCount(); ++c) {
    if (static_cast<size_t>(c) >= ticked.size() || !ticked[static_cast<size_t>(c)]) continue;
    double sum = 0;
    int count = 0;
    // Rows 1 to total - 1 keep the header and the Total row out of the mean. A blank cell is not
    // counted and a non-number counts as 0: 5, "x" and a blank give 5 / 2 = 2.5.
    for (int r = 1; r < total; ++r) {
      const std::string cell = Trim(g.Cell(c, r));
      if (cell.empty()) continue;
      double v = 0;
      if (!TryParseDecimal(cell, v)) v = 0;
      sum += v;
      ++count;
    }
    g.SetCell(c, total, count > 0 ? AverageText(sum / count) : "");
  }
  // The ID column, found in any case, is cleared after the loop even when ticked.
  const int id = FindHeader(g, "id");
  if (id >= 0) g.SetCell(id, total, "");
  g.Touch();
}

bool RawDataTools::MultiPageList(const fs::path& outFolder) {
  const StringGrid& g = data_.RawGrid;
  std::vector<std::string> list;
  // Type "4" adds each raw row's answers to the lines of MultipageList.csv in the template's batch
  // folder. The list is a local copy written only after every row passed, so a stop leaves the
  // output file as it was.
  if (data_.PageType == "4") {
    const fs::path listFile =
        ResolvePathNoCase(DataWindowState::BatchFolderOf(data_.CurrentTemplatePath) / "MultipageList.csv");
    auto lines = ReadLines(listFile, FileKind::Catalogue);
    if (!lines) {
      Tell(listFile.string() + "  Not Found");
      return false;
    }
    list = *lines;
    const int first = FindHeader(g, "J01");
    if (first < 0) {
      Tell("No column \"J01\" on the raw data grid");
      return false;
    }
    for (int r = 1; r < g.RowCount(); ++r) {
      int e = 0;
      if (!TryParseInt(Trim(g.Cell(1, r)), e)) {
        Tell("The ID \"" + g.Cell(1, r) + "\" of raw row " + std::to_string(r) + " is not a whole number");
        return false;
      }
      if (e < 1) {
        Tell("The ID \"" + g.Cell(1, r) + "\" of raw row " + std::to_string(r) + " is below 1");
        return false;
      }
      for (int n = 0; first + n < g.ColCount(); ++n) {
        const size_t line = static_cast<size_t>(e - 1 + n);
        if (line < list.size()) list[line] += "," + g.Cell(first + n, r);
      }
    }
    // The output is the list's own path with "out" appended, as in "MultipageList.csvout".
    fs::path out = listFile;
    out += "out";
    if (std::string why; !WriteLinesAtomic(out, list, DiskSync::Now, &why)) {
      Tell(why);
      return false;
    }
  } else if (data_.PageType == "5") {
    const int num = FindHeader(g, "IDNUM01");
    const int pic = FindHeader(g, "IDPIC01");
    if (num < 0 || pic < 0) {
      Tell("No columns \"IDNUM01\" and \"IDPIC01\" on the raw data grid");
      return false;
    }
    // IDNUM columns are paired with IDPIC columns by offset, their count taken as pic - num, so
    // the IDNUM columns must lie together right before IDPIC01. Example: IDNUM01 at 2 and IDPIC01
    // at 4 give two pairs per row.
    for (int r = 1; r < g.RowCount(); ++r)
      for (int k = 0; k < pic - num; ++k) list.push_back(g.Cell(num + k, r) + "," + g.Cell(pic + k, r));
    const fs::path out = outFolder / "out";
    if (std::string why; !WriteLinesAtomic(out, list, DiskSync::Now, &why)) {
      Tell(why);
      return false;
    }
  } else {
    Tell("The Page is not Multipage List (4 or 5)");
    return false;
  }
  // The group grid is cleared, then sized for a header row and one row per list line. Column 0
  // holds the 1-based line number and columns 1 to 3 the line's first three comma fields; further
  // fields are dropped.
  StringGrid& group = data_.GroupGrid;
  group.SetSize(0, 0);
  group.SetSize(4, static_cast<int>(list.size()) + 1);
  group.SetFixedRows(1);
  for (size_t i = 0; i < list.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    group.SetCell(0, row, std::to_string(row));
    const std::vector<std::string> items = SplitCommaText(list[i]);
    for (size_t j = 0; j < 3 && j < items.size(); ++j) group.SetCell(static_cast<int>(j) + 1, row, items[j]);
  }
  data_.Sorter.FitGridColumns(group, 0, 3);
  group.Touch();
  // Set only when a list was built and written.
  GroupGridVisible = true;
  return true;
}

std::optional<VerifyList> RawDataTools::BuildVerifyList(int valueColumn, int topRow, int bottomRow) {
  const StringGrid& g = data_.RawGrid;
  const int image = FindHeader(g, "image name");
  if (image < 0) {
    Tell("No column \"image name\" on the raw data grid");
    return std::nullopt;
  }
  VerifyList v;
  v.ValueColumn = valueColumn;
  // topRow is raised to 1 so the header row is never listed, and bottomRow is capped at the last
  // row. A top above bottom gives an empty list and a count of 0 in the caption; Keys and Values
  // gain one entry each per row.
  for (int r = std::max(topRow, 1); r <= bottomRow && r < g.RowCount(); ++r) {
    v.Keys.push_back(VerifyKeyOf(g.Cell(image, r)));
    v.Values.push_back(g.Cell(valueColumn, r));
  }
  v.Caption = "Verify " + g.Cell(valueColumn, 0) + " (" + std::to_string(v.Values.size()) + ")";
  return v;
}

std::vector<bool> RawDataTools::ImageColumns(const StringGrid& grid) {
  std::vector<bool> out(static_cast<size_t>(grid.ColCount()), false);
  for (int c = 0; c < grid.ColCount(); ++c)
    out[static_cast<size_t>(c)] = Lower(grid.Cell(c, 0)).find("image") != std::string::npos;
  return out;
}

}  // namespace qvr
