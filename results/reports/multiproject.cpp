/*
 * Reads and writes the project lists of .joi files and builds two multi-project result grids from
 * them. For a join, JoinSources walks the included projects in order. LoadJoinCatalogue turns each
 * catalogue into a work grid, FirstJoinSource makes the rows from the first, and NextJoinSource
 * adds each later one's columns to the rows whose ID matches, with JoinedCols marking where the
 * next project starts. For multi rank, Proceed stacks each project's score list from
 * LoadRankSource, and RankStackedScores reads that column layout, so it must run after Proceed.
 */
#include "results/reports/multiproject.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "results/analysis/groups.h"
#include "results/data/gridsort.h"
#include "results/reports/finalresult.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

// True for an empty line or one of only quotes, commas and blanks, which ReadProjectConfig skips.
bool BlankConfigLine(const std::string& line) {
  for (char c : line)
    if (c != '"' && c != ',' && c != ' ' && c != '\t') return false;
  return true;
}

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

std::string WithJoiExtension(const std::string& path) {
  fs::path p(path);
  // Compared in lower case, so proj.JOI is kept as is. proj.txt becomes proj.joi, and proj gains
  // the extension.
  if (LowerCase(p.extension().string()) == ".joi") return path;
  return p.replace_extension(".joi").string();
}

bool ReadProjectConfig(const std::string& path, std::vector<ProjectRow>& rows, std::string& error) {
  const auto lines = ReadLines(path, FileKind::Template);
  if (!lines) {
    error = "Cannot read " + path;
    return false;
  }
  std::vector<ProjectRow> read;
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    // The threshold line is skipped wherever the key appears in the line, in any letter case.
    if (LowerCase(line).find("global_treshold=") != std::string::npos || BlankConfigLine(line)) continue;
    std::vector<std::string> f = SplitCommaText(line);
    // Rows are read into a local list, so a failing line leaves the caller's rows unchanged. The
    // line number given is 1-based.
    if (f.size() > 3) {
      error = path + ", line " + std::to_string(i + 1) + " cannot be read:\r\n" + line;
      return false;
    }
    // A line with fewer than three fields is padded with empty ones.
    f.resize(3);
    read.push_back({f[0], ShortenSourcePath(f[1]), f[2]});
  }
  rows = std::move(read);
  return true;
}

bool WriteProjectConfig(const std::string& path, const std::vector<ProjectRow>& rows,
                        const std::string& thresholdLine, std::string& error) {
  std::vector<std::string> lines;
  if (!thresholdLine.empty()) lines.push_back(thresholdLine);
  for (const ProjectRow& r : rows) lines.push_back(JoinCommaText({r.Code, r.SourceFile, r.Exclude}));
  return WriteLinesAtomic(path, lines, DiskSync::Now, &error);
}

// ---------------------------------------------------------------------------------------
// Join

bool JoinState::LoadConfiguration(const std::string& path) {
  // Set before reading, so it names the requested file even when the read fails and Rows keeps its
  // old projects.
  JoinConfigPath = WithJoiExtension(path);
  std::string error;
  if (!ReadProjectConfig(JoinConfigPath, Rows, error)) {
    Message(error);
    return false;
  }
  JoinSources();
  return true;
}

bool JoinState::SaveConfiguration(const std::string& path, const std::string& globalThreshold) {
  std::string error;
  // Saving under another name leaves JoinConfigPath unchanged.
  if (!WriteProjectConfig(WithJoiExtension(path), Rows, "global_treshold=" + globalThreshold, error)) {
    Message(error);
    return false;
  }
  return true;
}

void JoinState::JoinSources() {
  Caption = "Final Join : " + FileNameOf(JoinConfigPath);
  // Reset to an empty three-column grid with captions, which is what stays when no project's
  // catalogue loads.
  Result.SetSize(3, 3);
  Result.ClearCells();
  Result.SetFixedRows(1);
  Result.SetCell(0, 0, " No");
  Result.SetCell(1, 0, " I D ");
  Result.SetCell(2, 0, " N a m a");
  JoinedCols = 0;
  // starts[i] is the result's column count before project i is added; the first project's is fixed
  // at 2.
  std::vector<std::string> strip, starts{"2"};
  bool first = true;
  for (const ProjectRow& row : Rows) {
    // A row with an Exclude mark or no source file adds neither a strip entry nor columns.
    if (!Trim(row.Exclude).empty() || Trim(row.SourceFile).empty()) continue;
    const std::string path = ExpandSourcePath(Trim(row.SourceFile));
    strip.push_back("  " + row.Code);
    StringGrid work;
    // The first project's IDs make the rows; without its catalogue the result stays empty.
    if (LoadJoinCatalogue(path, work)) {
      if (first) FirstJoinSource(work);
      else if (JoinedCols > 0) NextJoinSource(work);
    }
    // Cleared even when the catalogue failed, so a later project never takes the first's place.
    // With JoinedCols still 0, it then adds no columns.
    first = false;
    starts.push_back(std::to_string(Result.ColCount()));
  }
  // At least one column, so the strip keeps a cell when no project is included.
  Strip.SetSize(std::max<int>(1, static_cast<int>(strip.size())), 2);
  Strip.ClearCells();
  for (size_t i = 0; i < strip.size(); ++i) {
    Strip.SetCell(static_cast<int>(i), 0, strip[i]);
    Strip.SetCell(static_cast<int>(i), 1, starts[i]);
    Strip.SetColWidth(static_cast<int>(i), 80);
  }
  Result.Touch();
  Strip.Touch();
}

bool JoinState::LoadJoinCatalogue(const std::string& projectPath, StringGrid& work) {
  const fs::path folder(projectPath);
  const fs::path headerPath = ResolvePathNoCase(folder / "header_full_katalog.txt");
  const auto names = ReadLines(headerPath, FileKind::Catalogue);
  if (!names) {
    // Without its names a project's columns cannot be told apart: it adds nothing.
    Message(headerPath.string() + "  Not Found");
    return false;
  }
  const fs::path cataloguePath = ResolvePathNoCase(folder / "full_katalog.txt");
  const auto lines = ReadLines(cataloguePath, FileKind::Catalogue);
  if (!lines) {
    Message(cataloguePath.string() + "  Not Found");
    return false;
  }
  std::vector<std::string> header;
  for (const std::string& n : *names)
    if (!Trim(n).empty()) header.push_back(Trim(n));
  if (header.empty()) {
    Message(headerPath.string() + "  Not Found");
    return false;
  }
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : *lines)
    if (!Trim(line).empty()) rows.push_back(SplitCommaText(line));
  // Row 0 holds the names, so the grid has one row more than the catalogue's non-blank lines.
  work.SetSize(static_cast<int>(header.size()), static_cast<int>(rows.size()) + 1);
  work.ClearCells();
  work.SetFixedRows(1);
  work.SetRowCells(0, header);
  for (size_t i = 0; i < rows.size(); ++i) work.SetRowCells(static_cast<int>(i) + 1, rows[i]);

  GroupDefinitions groups;
  std::string error;
  // The definitions are read from projectPath plus .qvr. When they load, the grouped grid replaces
  // the plain one. Otherwise the plain catalogue is used and any error is only reported.
  if (groups.LoadDefinitions(projectPath + ".qvr", &error)) {
    groups.SourceNames = header;
    StringGrid grouped;
    groups.BuildGroupGrid(false, work, grouped, false, folder.parent_path());
    // A rule whose lookup file was refused leaves its values empty: the user hears which
    // rule of which project, as the Groups dialog tells it.
    for (const std::string& refused : groups.RefusedLookups) Message(projectPath + ".qvr: " + refused);
    work = grouped;
  } else if (!error.empty()) {
    Message(error);
  }
  // True even when grouping failed, since the plain catalogue still adds columns.
  return true;
}

void JoinState::FirstJoinSource(const StringGrid& work) {
  // One column more than the work grid: column 0 takes the row numbers and the work grid moves one
  // to the right, so its ID lands in column 1, where NextJoinSource matches.
  Result.SetSize(work.ColCount() + 1, work.RowCount());
  Result.ClearCells();
  Result.SetFixedRows(1);
  Result.SetCell(0, 0, " No");
  // Row 0 is copied too, bringing the header names next to the No caption.
  for (int r = 0; r < work.RowCount(); ++r)
    for (int c = 0; c < work.ColCount(); ++c) Result.SetCell(c + 1, r, work.Cell(c, r));
  JoinedCols = Result.ColCount();
  FitJoinGrid(0, Result.ColCount() - 1);
}

void JoinState::NextJoinSource(const StringGrid& work) {
  const int base = JoinedCols;
  Result.SetColCount(base + work.ColCount());
  // Starting from c = 1, column base, which would hold this project's ID, is never written.
  for (int c = 1; c < work.ColCount(); ++c) Result.SetCell(base + c, 0, work.Cell(c, 0));
  for (int w = 1; w < work.RowCount(); ++w) {
    // IDs are compared trimmed and in lower case.
    const std::string id = LowerCase(Trim(work.Cell(0, w)));
    // Sheets whose ID was not read are never joined onto each other: neither an empty ID
    // nor the word an unread sheet has in its place names a student.
    if (id.empty() || IsUnreadSheetId(work.Cell(0, w))) continue;
    // Linear search over all result rows: only the first matching row is filled. A work ID missing
    // from the first project is dropped, and a repeated work ID overwrites the earlier one's
    // values.
    for (int r = 1; r < Result.RowCount(); ++r) {
      if (LowerCase(Trim(Result.Cell(1, r))) != id) continue;
      for (int c = 1; c < work.ColCount(); ++c) Result.SetCell(base + c, r, work.Cell(c, w));
      break;
    }
  }
  // Only the new columns are fitted. JoinedCols is raised afterwards, so the next project starts
  // right of this one.
  FitJoinGrid(base, Result.ColCount() - 1);
  JoinedCols = Result.ColCount();
}

void JoinState::FitJoinGrid(int from, int to) {
  Sorter.FitGridColumns(Result, from, to);
  // Renumbers every data row from 1 in column 0.
  for (int r = 1; r < Result.RowCount(); ++r) Result.SetCell(0, r, std::to_string(r));
}

// ---------------------------------------------------------------------------------------
// Multi Rank

bool MultiRankState::LoadConfiguration(const std::string& path) {
  RankConfigPath = WithJoiExtension(path);
  std::string error;
  if (!ReadProjectConfig(RankConfigPath, Rows, error)) {
    Message(error);
    return false;
  }
  Proceed();
  return true;
}

bool MultiRankState::SaveConfiguration(const std::string& path) {
  std::string error;
  // An empty threshold line writes no threshold line, so the rank file holds only project rows.
  if (!WriteProjectConfig(WithJoiExtension(path), Rows, "", error)) {
    Message(error);
    return false;
  }
  return true;
}

void MultiRankState::Number() {
  for (int r = 1; r < Result.RowCount(); ++r) Result.SetCell(0, r, std::to_string(r));
}

void MultiRankState::Proceed() {
  Caption = "MultiRank : " + FileNameOf(RankConfigPath);
  Result.SetSize(9, 3);
  Result.ClearCells();
  Result.SetFixedRows(1);
  Result.SetRowCells(0, {" No", " I D ", " N a m e", " S c o r e"});
  RankedCols = 0;
  bool first = true;
  for (const ProjectRow& row : Rows) {
    if (!Trim(row.Exclude).empty() || Trim(row.SourceFile).empty()) continue;
    StringGrid work;
    // A project without a score list is skipped without using up the first role, unlike in the
    // join.
    if (!LoadRankSource(ExpandSourcePath(Trim(row.SourceFile)), work)) continue;
    if (first) {
      Result.SetSize(work.ColCount(), work.RowCount());
      for (int r = 1; r < work.RowCount(); ++r)
        for (int c = 0; c < work.ColCount(); ++c) Result.SetCell(c, r, work.Cell(c, r));
      // Taken from the first loaded project only.
      RankedCols = Result.ColCount();
      first = false;
    } else {
      // Later projects are appended below: work row r goes to result row at + r - 1. A result of a
      // header and 3 rows gains a work grid's 2 rows as rows 4 and 5.
      const int at = Result.RowCount();
      Result.SetRowCount(at + work.RowCount() - 1);
      for (int r = 1; r < work.RowCount(); ++r)
        for (int c = 0; c < work.ColCount(); ++c) Result.SetCell(c, at + r - 1, work.Cell(c, r));
    }
  }
  Result.SetFixedRows(1);
  Sorter.FitGridColumns(Result, 0, Result.ColCount() - 1);
  Number();
  Result.Touch();
}

bool MultiRankState::LoadRankSource(const std::string& projectPath, StringGrid& work) {
  const fs::path scores = ResolvePathNoCase(projectPath + ".has");
  std::error_code ec;
  // With an error code, fs::exists reports false on failure, so an unreadable path counts as
  // missing.
  if (!fs::exists(scores, ec)) {
    Message(scores.string() + "  Not Found");
    return false;
  }
  const fs::path header = ResolvePathNoCase(fs::path(projectPath) / "header_full_katalog.txt");
  // A missing header only warns; the score list is still read.
  if (!fs::exists(header, ec)) Message(header.string() + "  Not Found");
  const auto lines = ReadLines(scores, FileKind::Catalogue);
  if (!lines) {
    Message("Cannot read " + scores.string());
    return false;
  }
  const std::string project = fs::path(projectPath).filename().string();
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : *lines) {
    // A line holding // anywhere is skipped, not only one that starts with it.
    if (Trim(line).empty() || line.find("//") != std::string::npos) continue;
    // number;ID;name;score; -- any other count of fields still fills columns 0 to 3.
    std::vector<std::string> f;
    size_t at = 0;
    // Each field is cut to 100 characters. A trailing ';' adds no empty field, and text after the
    // last ';' becomes one; 3;A12;Ann;87.5; gives 3, A12, Ann and 87.5.
    for (size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
      f.push_back(line.substr(at, std::min<size_t>(semi - at, 100)));
    if (at < line.size()) f.push_back(line.substr(at, 100));
    // Extra fields are dropped and missing ones left empty. Column 4 stays empty and column 5 gets
    // the project folder's name, which RankStackedScores reads as the class.
    f.resize(4);
    f.emplace_back();
    f.push_back(project);
    rows.push_back(std::move(f));
  }
  // Nine columns leave 6 to 8 for averages and places; row 0 stays empty.
  work.SetSize(9, static_cast<int>(rows.size()) + 1);
  work.ClearCells();
  for (size_t i = 0; i < rows.size(); ++i) work.SetRowCells(static_cast<int>(i) + 1, rows[i]);
  return true;
}

bool MultiRankState::RankStackedScores() {
  Result.SetColCount(9);
  // Column 5 already holds each row's project name from LoadRankSource.
  Result.SetCell(5, 0, "Class");
  Result.SetCell(6, 0, "Average");
  Result.SetCell(7, 0, "Local Rank");
  Result.SetCell(8, 0, "Global Rank");
  struct Entry {
    long long number;
    std::string id;
  };
  // Highest score first; equal scores by ID, letter case ignored, in the locale's order.
  auto less = [](const Entry& a, const Entry& b) {
    // Number is 1000 minus the rounded score, so the smaller number is the higher score.
    if (a.number != b.number) return a.number < b.number;
    return QString::fromUtf8(a.id).toLower().localeAwareCompare(QString::fromUtf8(b.id).toLower()) < 0;
  };
  auto insert = [&](std::vector<Entry>& list, const Entry& e) {
    auto it = std::lower_bound(list.begin(), list.end(), e, less);
    // An entry equal in both number and ID is stored once, so it and its twin share one place.
    if (it != list.end() && !less(e, *it)) return;  // equal: kept once
    list.insert(it, e);
  };
  auto place = [&](const std::vector<Entry>& list, const Entry& e) {
    // One plus the count of distinct entries before it, so equal scores with different IDs get
    // different places in ID order. Scores 90 for b, 90 for a and 80 give a place 1, b place 2 and
    // the 80 place 3.
    return static_cast<int>(std::lower_bound(list.begin(), list.end(), e, less) - list.begin()) + 1;
  };
  std::vector<Entry> global, local;
  // Indexed by result row, slot 0 unused, so a row's entry can be found again when its block
  // closes and for the global place.
  std::vector<Entry> entries(static_cast<size_t>(Result.RowCount()));
  int blockStart = 1;
  double sum = 0;
  auto closeBlock = [&](int end) {
    // A block is a run of consecutive rows with the same column 5. A class split over two runs is
    // averaged and ranked separately in each.
    const int n = end - blockStart;
    if (n <= 0) return;
    const std::string average = FormatFloat("#.00", sum / n);
    for (int r = blockStart; r < end; ++r) {
      Result.SetCell(6, r, average);
      Result.SetCell(7, r, std::to_string(place(local, entries[static_cast<size_t>(r)])));
    }
    local.clear();
    sum = 0;
    blockStart = end;
  };
  for (int r = 1; r < Result.RowCount(); ++r) {
    // Closed before this row's score is read, so a failing row never ends up in a finished block.
    if (r > 1 && Result.Cell(5, r) != Result.Cell(5, r - 1)) closeBlock(r);
    double score = 0;
    if (!TryParseDecimal(Result.Cell(3, r), score)) {
      Message("'" + Result.Cell(3, r) + "' is not a valid score: " + Result.Cell(5, r) + ", row " + std::to_string(r));
      Result.Touch();
      return false;
    }
    // Scores become whole numbers: 1000 - 87.6 = 912.4 gives 912. In the default rounding mode
    // halves go to even, so 87.5 and 88.5 both give 912 and tie.
    const Entry e{std::llround(std::nearbyint(1000.0 - score)), Result.Cell(1, r)};
    entries[static_cast<size_t>(r)] = e;
    insert(local, e);
    insert(global, e);
    sum += score;
  }
  // Closes the last run; with no data rows n is 0 and nothing is written.
  closeBlock(Result.RowCount());
  for (int r = 1; r < Result.RowCount(); ++r)
    Result.SetCell(8, r, std::to_string(place(global, entries[static_cast<size_t>(r)])));
  // Fits columns 1 to 8 and leaves the number column as it is.
  Sorter.FitGridColumns(Result, 1, 8);
  Number();
  Result.Touch();
  return true;
}

}  // namespace qvr
