/*
 * Combines the score lists of several scored projects into one final result grid. FinalResultState
 * keeps a component table of code, source file, weight, exclude, target and threshold, which is
 * read from and written to a .gab configuration. The public commands that change the table or an
 * option end in ComposeFinalResult, which rebuilds Result from scratch. Composition takes each
 * taking-part component in table order: the first weighted one seeds the student rows, later ones
 * merge by ID and optionally by a unique name, and make-up files fill their master's column
 * afterwards. Totals, finals, grades and pass marks are then appended as columns. The host
 * supplies messages, the open template, registered names and report services.
 */
#include "results/reports/finalresult.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/data/datastate.h"
#include "results/reports/scorefile.h"
#include "results/services/results_services.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Row 0 texts of the six Components columns, in column order; the fifth column has no header text.
constexpr const char* kComponentHeaders[] = {"Code", "Source_File", "Weight",
                                             "Exclude", "", "Threshold"};

// Case-insensitive substring test, used to find "susulan" and ".qvr" anywhere in a path.
bool ContainsNoCase(const std::string& text, const std::string& part) {
  return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

// A cell as a number; an empty cell or a text that is not a number counts 0.
double CellNumber(const std::string& cell) {
  double v = 0;
  return TryParseDecimal(cell, v) ? v : 0.0;
}

// The program folder with trailing slashes removed, so the path helpers below can add exactly one
// "/"; a lone "/" is kept.
std::string ProgramFolderText() {
  std::string f = ExeFolder().string();
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// Copies every row and column width of g into the services' plain grid form, with the fixed-row
// count the caller gives.
ResultGridData GridData(const StringGrid& g, int fixedRows) {
  ResultGridData out;
  for (int r = 0; r < g.RowCount(); ++r) out.cells.push_back(g.Row(r));
  for (int c = 0; c < g.ColCount(); ++c) out.colWidths.push_back(g.ColWidth(c));
  out.fixedRows = fixedRows;
  return out;
}

// IDs match ignoring letter case and the blanks around them.
std::string IdKey(const std::string& id) { return LowerCase(Trim(id)); }

// The student rows (from row 2) of each ID; the first row of an ID holds it.
std::unordered_map<std::string, int> RowsById(const StringGrid& result) {
  std::unordered_map<std::string, int> rows;
  // emplace keeps the first row found for a key, so when IDs repeat, the later rows are never
  // matched by ID.
  for (int r = 2; r < result.RowCount(); ++r) rows.emplace(IdKey(result.Cell(1, r)), r);
  return rows;
}

// The lines of a score file that hold a student: not a comment, an ID, and not the key sheet.
std::vector<ScoreLine> StudentLines(const std::vector<std::string>& lines) {
  std::vector<ScoreLine> students;
  for (const std::string& line : lines) {
    if (IsScoreComment(line)) continue;
    ScoreLine s = SplitScoreLine(line);
    const std::string id = Trim(s.Id);
    if (id.empty() || SameText(id, "key")) continue;
    students.push_back(std::move(s));
  }
  return students;
}

// Reports the project's messages to the final result's host.
class ForwardingDataHost : public DataWindowHost {
 public:
  // Neither target is owned; the forwarded host must outlive the DataWindowState that uses this
  // object.
  ForwardingDataHost(FinalResultHost& to, ExtractorOptions* options) : to_(to), options_(options) {}
  void ShowMessage(const std::string& text) override { to_.ShowMessage(text); }
  ExtractorOptions* Options() override { return options_; }

 private:
  FinalResultHost& to_;
  ExtractorOptions* options_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Host

bool ScoreProjectApart(const std::string& templatePath, FinalResultHost& messages,
                       ExtractorOptions* options) {
  // A scoring of its own, so the project the user has open stays open.
  ForwardingDataHost host(messages, options);
  // The state is local, so its grids vanish on return; what remains is the ScoreListWritten flag
  // and whatever files the opening wrote.
  DataWindowState scratch(&host);
  // The opening writes the score list, or says why it did not.
  scratch.OpenProcessedData(templatePath, false, false);
  return scratch.ScoreListWritten;
}

bool FinalResultHost::ScoreSourceProject(const std::string& templatePath) {
  return ScoreProjectApart(templatePath, *this);
}

// The base host hands out the shared null services object.
ResultsServices& FinalResultHost::Reports() { return NullResultsServices(); }

// One shared default host, used wherever a FinalResultState is given none, so host_ is never null.
FinalResultHost& NullFinalResultHost() {
  static FinalResultHost none;
  return none;
}

// ---------------------------------------------------------------------------------------
// Paths

std::string ExpandSourcePath(const std::string& path) {
  // An empty or absolute path is returned as it stands; any other is taken relative to the program
  // folder, e.g. "data/exam" under "/opt/q" becomes "/opt/q/data/exam".
  if (path.empty() || path[0] == '/') return path;
  return ProgramFolderText() + "/" + path;
}

// Inverse of ExpandSourcePath. A path strictly inside the program folder loses that prefix, so
// "/opt/q/data/exam" gives "data/exam". The folder itself and any path elsewhere stay as given.
std::string ShortenSourcePath(const std::string& path) {
  const std::string folder = ProgramFolderText() + "/";
  if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0)
    return path.substr(folder.size());
  return path;
}

// ---------------------------------------------------------------------------------------
// Configuration

FinalResultState::FinalResultState(FinalResultHost* host)
    : host_(host ? host : &NullFinalResultHost()) {
  // Header row plus one empty row, so the table has a row ready for the first component.
  Components.SetSize(6, 2);
  Components.SetFixedRows(1);
  for (int c = 0; c < 6; ++c) Components.SetCell(c, 0, kComponentHeaders[c]);
  Components.SetColWidth(kTarget, 1);
  // Result starts in the same empty shape that every composition starts from.
  ClearResult();
}

void FinalResultState::SetHost(FinalResultHost* host) {
  host_ = host ? host : &NullFinalResultHost();
}

// Proposes a name beside the open template with "1" added to its stem: "/a/exam.qvr" gives
// "/a/exam1.gab". With no template open, it proposes "New.gab" in the working folder.
std::string FinalResultState::ProposedConfigurationPath() const {
  const std::string tpl = Trim(host_->CurrentTemplatePath());
  if (!tpl.empty()) {
    const fs::path p(tpl);
    return (p.parent_path() / (p.stem().string() + "1.gab")).string();
  }
  return (WorkingFolder() / "New.gab").string();
}

// Resets Result to the shape composition builds on: columns No, ID and Name, with row 0 for
// component codes and row 1 for weights. LastScoreColumn 2 makes the first weighted component take
// column 3. Because Weights is filled in the same order, column c always scores with Weights[c -
// 3].
void FinalResultState::ClearResult() {
  Result.SetSize(3, 3);
  Result.ClearCells();
  Result.SetFixedRows(2);
  Weights.clear();
  WeightSum = 0;
  LastScoreColumn = 2;
  Columns.clear();
  NameJoinColumn = -1;
  nameJoins_.clear();
  NotJoined.clear();
  Result.Touch();
}

void FinalResultState::OpenConfiguration(const std::string& path) {
  // Whatever extension the chosen path had, the configuration is the .gab of that name.
  const std::string gab = fs::path(path).replace_extension(".gab").string();
  if (NameExists(gab)) {
    // A file that cannot be read leaves the open configuration as it is.
    if (!ReadConfigFile(gab)) return;
    FinalConfigPath = gab;
    ConfigurationIsNew = false;
    Caption = "Final Value Configuration : " + FinalConfigPath;
    ComposeFinalResult();
    return;
  }
  // A new configuration holds nothing of the one open before: only the project open in the
  // main window, when there is one.
  ClearComponents();
  FinalConfigPath = gab;
  ConfigurationIsNew = true;
  ClearResult();
  Caption = "Final Value Configuration : " + FinalConfigPath;
  // The open project becomes the first component. Its code is the template's stem, its source is
  // its path without extension (relative when inside the program folder), and its weight is 100.
  const std::string tpl = Trim(host_->CurrentTemplatePath());
  if (!tpl.empty()) {
    const fs::path p(tpl);
    Components.SetCell(kCode, 1, p.stem().string());
    Components.SetCell(kSourceFile, 1, ShortenSourcePath(fs::path(p).replace_extension().string()));
    Components.SetCell(kWeight, 1, "100");
    Components.Touch();
  }
  // Written at once, so the name the user gave holds the configuration from the start.
  SaveConfiguration(FinalConfigPath);
  ComposeFinalResult();
  ComponentsShown = true;
}

// Unlike OpenConfiguration, this starts with one empty component row even when a template is open,
// and it reports whether the file could be written.
bool FinalResultState::NewConfiguration(const std::string& path) {
  const std::string gab = fs::path(path).replace_extension(".gab").string();
  ClearComponents();
  FinalConfigPath = gab;
  ConfigurationIsNew = true;
  ComponentsShown = true;
  const bool saved = SaveConfiguration(FinalConfigPath);
  ComposeFinalResult();
  return saved;
}

void FinalResultState::ClearComponents() {
  // Back to the header row plus one empty row; ComponentRow points at that row.
  Components.SetRowCount(2);
  for (int c = 0; c < 6; ++c) Components.SetCell(c, 1, "");
  ComponentRow = 1;
  Components.Touch();
}

bool FinalResultState::ReadConfigFile(const std::string& path) {
  std::string why;
  const auto lines = ReadLines(path, FileKind::Template, &why);
  if (!lines) {
    // Gone since it was chosen, it is named as missing.
    host_->ShowMessage(why.empty() ? "Cannot read \"" + path + "\": it does not exist." : why);
    return false;
  }
  // Result is cleared before the lines are examined, so any file that could be read leaves an
  // empty result until the next composition.
  ClearResult();
  std::vector<std::vector<std::string>> rows;
  bool any = false;
  std::string threshold = GlobalThreshold;
  std::optional<std::string> gradeLine;
  for (const std::string& raw : *lines) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    any = true;
    // The key is found anywhere in the line and in any case. An empty value falls back to "55",
    // and a file without such a line keeps the current threshold.
    if (LowerCase(line).find("global_treshold=") != std::string::npos) {
      // The whole value after "=", so "62.5" stays 62.5.
      const std::string value = Trim(line.substr(line.find('=') + 1));
      threshold = value.empty() ? "55" : value;
    } else if (IsGradeLine(line)) {
      gradeLine = line;
    } else {
      // Every other non-empty line is one component row, split as comma text.
      rows.push_back(SplitCommaText(line));
    }
  }
  // A file of only blank lines counts as read, but leaves the threshold, bands and Components as
  // they were.
  if (!any) return true;
  GlobalThreshold = threshold;
  if (gradeLine) Bands.ParseGradeLine(*gradeLine, MaxTo100, WithGrade);
  // One row per component line, and never fewer than one, so the table always has an editable row.
  // Cells beyond six are ignored and missing ones stay empty.
  Components.SetRowCount(1 + std::max<int>(1, static_cast<int>(rows.size())));
  for (int r = 1; r < Components.RowCount(); ++r) {
    for (int c = 0; c < 6; ++c) Components.SetCell(c, r, "");
    if (r - 1 >= static_cast<int>(rows.size())) continue;
    const auto& items = rows[r - 1];
    for (int c = 0; c < 6 && c < static_cast<int>(items.size()); ++c)
      Components.SetCell(c, r, c == kSourceFile ? ShortenSourcePath(items[c]) : items[c]);
  }
  ComponentRow = 1;
  Components.Touch();
  return true;
}

void FinalResultState::LoadConfiguration(const std::string& path) {
  const std::string gab = fs::path(path).replace_extension(".gab").string();
  if (!ReadConfigFile(gab)) return;
  FinalConfigPath = gab;
  ConfigurationIsNew = false;
  ComposeFinalResult();
}

// The layout ReadConfigFile reads back: the global threshold line first, one comma-text line of
// six cells per component row, and the grade line last.
std::vector<std::string> FinalResultState::ConfigurationLines() const {
  std::vector<std::string> lines;
  lines.push_back("global_treshold=" + GlobalThreshold);
  for (int r = 1; r < Components.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 6; ++c) cells.push_back(Components.Cell(c, r));
    lines.push_back(JoinCommaText(cells));
  }
  lines.push_back(Bands.BuildGradeLine(MaxTo100, WithGrade));
  return lines;
}

bool FinalResultState::SaveConfiguration(const std::string& path) {
  // Written atomically with an immediate disk sync; the reason for a failure goes to the user.
  if (std::string why; !WriteLinesAtomic(path, ConfigurationLines(), DiskSync::Now, &why)) {
    host_->ShowMessage(why);
    return false;
  }
  return true;
}

// Every autosave writes tmp.gab beside the configuration, or in the working folder while it has no
// path. A configuration that is still new is also rewritten under its own name, unless that name
// is tmp.gab itself.
void FinalResultState::AutosaveConfiguration() {
  const fs::path folder =
      FinalConfigPath.empty() ? WorkingFolder() : fs::path(FinalConfigPath).parent_path();
  const fs::path tmp = folder / "tmp.gab";
  SaveConfiguration(tmp.string());
  if (ConfigurationIsNew && !FinalConfigPath.empty() && fs::path(FinalConfigPath) != tmp)
    SaveConfiguration(FinalConfigPath);
}

// ---------------------------------------------------------------------------------------
// Component table commands

void FinalResultState::SetSourceOfRow(int row, const std::string& file, bool adding) {
  // The source is stored without extension, relative when inside the program folder. A blank code
  // takes the file name and a blank weight takes 100.
  const fs::path noExt = fs::path(file).replace_extension();
  Components.SetCell(kSourceFile, row, ShortenSourcePath(noExt.string()));
  if (Trim(Components.Cell(kCode, row)).empty()) Components.SetCell(kCode, row, noExt.filename().string());
  if (Trim(Components.Cell(kWeight, row)).empty()) Components.SetCell(kWeight, row, "100");
  // A make-up file takes no weight of its own.
  if (adding && ContainsNoCase(noExt.string(), "susulan")) Components.SetCell(kWeight, row, "");
  Components.Touch();
}

void FinalResultState::AddSource(const std::string& file) {
  if (file.empty()) return;
  // A .qvr project is scored first so that its score list exists before composition reads it.
  if (ContainsNoCase(file, ".qvr")) host_->ScoreSourceProject(file);
  // The last row is reused when all six of its cells are blank, as in the fresh row of a new
  // table; otherwise a row is appended.
  int row = Components.RowCount() - 1;
  bool lastEmpty = row >= 1;
  for (int c = 0; c < 6 && lastEmpty; ++c) lastEmpty = Trim(Components.Cell(c, row)).empty();
  if (!lastEmpty) {
    row = Components.RowCount();
    Components.SetRowCount(row + 1);
  }
  ComponentRow = row;
  SetSourceOfRow(row, file, true);
  AutosaveConfiguration();
  ComposeFinalResult();
}

void FinalResultState::ChangeSource(const std::string& file) {
  // Acts on the selected row only; without a valid selection nothing changes. The replaced source
  // keeps its code and weight unless they are blank.
  if (file.empty() || ComponentRow < 1 || ComponentRow >= Components.RowCount()) return;
  if (ContainsNoCase(file, ".qvr")) host_->ScoreSourceProject(file);
  SetSourceOfRow(ComponentRow, file, false);
  AutosaveConfiguration();
  ComposeFinalResult();
}

void FinalResultState::DeleteSource() {
  const int row = ComponentRow;
  if (row < 1 || row >= Components.RowCount()) return;
  // Rows below the selection move up one and the last row is blanked. That row is removed only
  // while more than one component row remains, so deleting the last component leaves one empty
  // row.
  for (int r = row; r + 1 < Components.RowCount(); ++r)
    for (int c = 0; c < 6; ++c) Components.SetCell(c, r, Components.Cell(c, r + 1));
  const int last = Components.RowCount() - 1;
  for (int c = 0; c < 6; ++c) Components.SetCell(c, last, "");
  if (Components.RowCount() > 2) Components.SetRowCount(Components.RowCount() - 1);
  ComponentRow = std::min(ComponentRow, Components.RowCount() - 1);
  Components.Touch();
  AutosaveConfiguration();
  ComposeFinalResult();
}

void FinalResultState::ToggleExclude(int row) {
  if (row < 1 || row >= Components.RowCount()) return;
  // Toggles between "x" and empty. Any non-blank Exclude text counts as excluded, and toggling it
  // clears that text.
  Components.SetCell(kExclude, row, Trim(Components.Cell(kExclude, row)).empty() ? "x" : "");
  Components.Touch();
  ComposeFinalResult();
}

void FinalResultState::SetGlobalThreshold(const std::string& text) {
  GlobalThreshold = text;
  ComposeFinalResult();
}

void FinalResultState::SetFindByName(bool on) {
  FindByName = on;
  ComposeFinalResult();
}

bool FinalResultState::IsTakingPart(int row) const {
  const std::string code = Trim(Components.Cell(kCode, row));
  // A row takes part when its code is not blank and does not start with "-", and its Exclude cell
  // is blank.
  return !code.empty() && code[0] != '-' && Trim(Components.Cell(kExclude, row)).empty();
}

std::string FinalResultState::SourcePathOfRow(int row) const {
  return ExpandSourcePath(Trim(Components.Cell(kSourceFile, row)));
}

// ---------------------------------------------------------------------------------------
// Combination

void FinalResultState::EnsureColumns(int n) {
  // Only grows the grid; a Result that is already wider is left as it is.
  if (Result.ColCount() < n) Result.SetColCount(n);
}

std::optional<std::vector<std::string>> FinalResultState::SourceLines(const std::string& path) {
  if (auto lines = ReadScoreFile(path)) return lines;
  // No score file yet: a project of that name beside the open template is scored first.
  const std::string current = Trim(host_->CurrentTemplatePath());
  if (current.empty()) return std::nullopt;
  const fs::path name = fs::path(path).filename();
  // The project is looked up as the source's file name plus ".qvr" in the open template's folder.
  // After scoring, the list is read from that project's path without extension.
  const auto tpl = FindPathNoCase(fs::path(current).parent_path() / (name.string() + ".qvr"));
  if (!tpl) return std::nullopt;
  host_->ScoreSourceProject(tpl->string());
  return ReadScoreFile(fs::path(*tpl).replace_extension());
}

// A new row takes the next number in column 0: the row at index 7 is student 6, since two header
// rows come first.
int FinalResultState::AppendStudentRow(const std::string& id, const std::string& name) {
  const int row = Result.RowCount();
  Result.SetRowCount(row + 1);
  Result.SetCell(0, row, std::to_string(row - 1));
  Result.SetCell(1, row, id);
  Result.SetCell(2, row, name);
  return row;
}

// The first weighted component seeds the rows. Every non-comment line becomes a row, including key
// lines and lines without an ID, unlike StudentLines. The grid is sized for all lines, trimmed to
// those used, then sorted by ID ascending, which also renumbers column 0.
void FinalResultState::LoadFirstSource(const std::vector<std::string>& lines) {
  Result.SetRowCount(static_cast<int>(lines.size()) + 2);
  int row = 2;
  for (const std::string& line : lines) {
    if (IsScoreComment(line)) continue;
    const ScoreLine s = SplitScoreLine(line);
    Result.SetCell(0, row, s.Number);
    Result.SetCell(1, row, s.Id);
    Result.SetCell(2, row, s.Name);
    Result.SetCell(3, row, s.Score);
    ++row;
  }
  Result.SetRowCount(row);
  SortResult(1, true);
}

void FinalResultState::MergeSource(const std::vector<std::string>& lines, int column,
                                   const std::string& code) {
  const std::vector<ScoreLine> students = StudentLines(lines);
  auto rowsById = RowsById(Result);
  // Rows that took a score of this source: a row is one student of this source at most.
  std::vector<bool> fromThisSource(static_cast<size_t>(Result.RowCount()), false);
  // put may be called for a row that AppendStudentRow has just added beyond the vector's first
  // size, so it grows the vector first.
  auto put = [&](int row, const ScoreLine& s) {
    Result.SetCell(column, row, s.Score);
    if (fromThisSource.size() <= static_cast<size_t>(row)) fromThisSource.resize(row + 1, false);
    fromThisSource[static_cast<size_t>(row)] = true;
  };

  // Every line is matched by ID before any line is matched by name, so a student keeps their
  // row whatever the order of the lines: a namesake's line met earlier cannot take it.
  std::vector<const ScoreLine*> unknown;
  for (const ScoreLine& s : students) {
    const auto it = rowsById.find(IdKey(s.Id));
    if (it == rowsById.end()) {
      unknown.push_back(&s);
      continue;
    }
    put(it->second, s);
  }

  // A name stands for a student only when nothing else can be meant by it: exactly one line of
  // this source carries it, exactly one row of the result carries it, and that row has no score
  // of this source yet. Two students of one name on either side keep their own rows; a source
  // kept under other IDs (another numbering of the same class) is joined by name row by row.
  // Every row joined so is marked, for the teacher to check.
  std::map<std::string, int> linesOfName;
  if (FindByName)
    for (const ScoreLine& s : students)
      if (const std::string n = Trim(s.Name); !n.empty()) ++linesOfName[n];
  std::map<std::string, int> rowOfName;  // -1: more than one row
  // Only rows present before this merge are counted, so rows appended by it are never name
  // targets. With FindByName off, both maps stay empty and every unknown ID gets a new row.
  for (int r = 2; r < Result.RowCount() && FindByName; ++r) {
    const std::string n = Trim(Result.Cell(2, r));
    if (n.empty() || !linesOfName.count(n)) continue;
    const auto [it, fresh] = rowOfName.emplace(n, r);
    if (!fresh) it->second = -1;
  }
  // Returns the one row of this name when the name is on exactly one line and one row, and that
  // row has no score from this source yet; otherwise -1. Two rows of one name leave rowOfName at
  // -1, so there is no join.
  auto joinByName = [&](const std::string& name) {
    const auto lines = linesOfName.find(name);
    const auto row = rowOfName.find(name);
    if (lines == linesOfName.end() || lines->second != 1 || row == rowOfName.end() || row->second < 0) return -1;
    return fromThisSource[static_cast<size_t>(row->second)] ? -1 : row->second;
  };

  for (const ScoreLine* s : unknown) {
    const std::string key = IdKey(s->Id);
    // A second line of an ID that is new to the result goes to the row the first one made.
    if (const auto it = rowsById.find(key); it != rowsById.end()) {
      put(it->second, *s);
      continue;
    }
    const std::string name = Trim(s->Name);
    int row = joinByName(name);
    // A row of this name is there, yet the name cannot tell which student is meant: the line
    // keeps a row of its own, and the teacher is told how many lines went so.
    if (row < 0 && rowOfName.count(name)) {
      // Consecutive entries for one code share a single NotJoined entry, grouping the lines per
      // source.
      if (NotJoined.empty() || NotJoined.back().Code != code) NotJoined.push_back({code, {}});
      NotJoined.back().Lines.push_back(Trim(s->Id) + " " + name);
    }
    if (row >= 0) {
      // The row keeps its own ID; the note names the line that was joined to it, so the
      // teacher can check the join.
      std::string& note = nameJoins_[row];
      note += (note.empty() ? "" : "; ") + code + ": " + Trim(s->Id);
    } else {
      row = AppendStudentRow(s->Id, s->Name);
    }
    // Recorded under the line's ID, so a later line with the same ID lands in the same row.
    rowsById.emplace(key, row);
    put(row, *s);
  }
}

// Make-up scores go into the column of their master component, found from the file name:
// "Quiz2_susulan" in any case looks for a column headed "Quiz2". A name without "_susulan" has no
// master.
void FinalResultState::MergeMakeUp(const std::vector<std::string>& lines,
                                   const std::string& path) {
  const std::string fileName = fs::path(path).filename().string();
  const size_t cut = LowerCase(fileName).find("_susulan");
  const std::string master = cut == std::string::npos ? std::string() : fileName.substr(0, cut);
  int column = -1;
  for (int c = 3; c <= LastScoreColumn && !master.empty(); ++c)
    if (SameText(Trim(Result.Cell(c, 0)), master)) {
      column = c;
      break;
    }
  if (column < 0) {
    host_->ShowMessage("No Master File for  \r\n" + fileName);
    return;
  }
  // A make-up file is matched by ID only.
  auto rowsById = RowsById(Result);
  // A known ID overwrites the master's score in that row; an unknown ID gets a new row with its
  // name.
  for (const ScoreLine& s : StudentLines(lines)) {
    const std::string key = IdKey(s.Id);
    auto it = rowsById.find(key);
    if (it == rowsById.end()) it = rowsById.emplace(key, AppendStudentRow(s.Id, s.Name)).first;
    Result.SetCell(column, it->second, s.Score);
  }
}

// Runs after every weighted and target component is merged, so the masters' columns already exist.
// The first make-up source that cannot be read ends the pass with a message, and later make-up
// rows are not merged.
void FinalResultState::ApplyMakeUpSources() {
  for (int r = 1; r < Components.RowCount(); ++r) {
    if (!IsTakingPart(r)) continue;
    const std::string path = SourcePathOfRow(r);
    if (!ContainsNoCase(path, "susulan")) continue;
    const auto lines = SourceLines(path);
    if (!lines) {
      host_->ShowMessage("File not Found : " + path);
      return;
    }
    MergeMakeUp(*lines, path);
  }
}

// Rebuilds Result from the component table, in table order, leaving make-up components for
// ApplyMakeUpSources. An empty Target gives a component its own weighted column. A Target names an
// existing column by its code, and the component merges into it without a weight. Target is
// ignored while Weights is empty, so the first component always gets its own column.
void FinalResultState::ComposeFinalResult() {
  SortArrowVisible = false;
  SortColumn = -1;
  if (!WithGrade) Chart = false;
  Caption = "Final Evaluation : " + fs::path(FinalConfigPath).filename().string();

  ClearResult();
  for (int c = 0; c < Result.ColCount(); ++c) Result.SetColWidth(c, 64);
  Result.SetCell(0, 0, " No");
  Result.SetCell(1, 0, " I D ");
  Result.SetCell(2, 0, " N a m e");
  std::fill(StatusPanels.begin(), StatusPanels.end(), std::string());
  for (Bar& b : Bars) b = Bar{};
  AverageFinal = 0;

  for (int r = 1; r < Components.RowCount(); ++r) {
    if (!IsTakingPart(r)) continue;
    const std::string code = Trim(Components.Cell(kCode, r));
    const std::string path = SourcePathOfRow(r);
    if (ContainsNoCase(path, "susulan")) continue;
    std::string target = Trim(Components.Cell(kTarget, r));
    if (path.empty()) {
      host_->ShowMessage("Source File Empty " + code);
      continue;
    }
    const std::string weightText = Trim(Components.Cell(kWeight, r));
    // A blank weight stops the whole composition: the rows gathered so far stay, without percent
    // weights, totals, finals or grades.
    if (weightText.empty()) {
      host_->ShowMessage("Error Weight for " + code);
      MarkNameJoins();
      Result.Touch();
      return;
    }
    if (Weights.empty()) target.clear();
    int column = -1;
    if (target.empty()) {
      double w = 0;
      // A weight that is not a number leaves only this component out.
      if (!TryParseDecimal(weightText, w)) {
        host_->ShowMessage("Error Weight for " + code);
        continue;
      }
      // kMaxWeighted caps the weighted columns; components beyond it are left out with a message.
      if (static_cast<int>(Weights.size()) >= kMaxWeighted) {
        host_->ShowMessage("At most " + std::to_string(kMaxWeighted) +
                           " weighted components take part; left out: " + code);
        continue;
      }
      Weights.push_back(w);
      WeightSum += w;
      column = ++LastScoreColumn;
      EnsureColumns(column + 1);
      // The column is the component's even when its scores cannot be read, so every later
      // score stays under its own weight.
      Result.SetCell(column, 0, code);
      Result.SetCell(column, 1, weightText + "%");
      Columns.push_back({r, column});
    } else {
      for (int c = 3; c <= LastScoreColumn; ++c)
        if (SameText(Trim(Result.Cell(c, 0)), target)) {
          column = c;
          break;
        }
      if (column < 0) {
        host_->ShowMessage("No column " + target + " for the scores of " + code +
                           ": they are left out");
        continue;
      }
    }
    const auto lines = SourceLines(path);
    if (!lines) {
      host_->ShowMessage("File not Found : " + path);
      continue;
    }
    // Only the first weighted column, column 3, seeds the rows; a target that points at column 3
    // merges instead.
    if (column == 3 && target.empty())
      LoadFirstSource(*lines);
    else
      MergeSource(*lines, column, code);
  }

  ApplyMakeUpSources();
  if (Weights.empty()) {
    Result.Touch();
    return;
  }

  // Weight cells become shares of WeightSum: weights 1 and 3 give "25.00%" and "75.00%". A zero
  // sum shows 0.00%.
  for (int c = 1; c <= LastScoreColumn; ++c) {
    const std::string& cell = Result.Cell(c, 1);
    const size_t pct = cell.find('%');
    if (pct == std::string::npos) continue;
    const double w = CellNumber(cell.substr(0, pct));
    Result.SetCell(c, 1, FormatFloat("#0.00", WeightSum != 0 ? w * 100 / WeightSum : 0) + "%");
  }

  Result.SetFixedRows(2);
  ComputeTotalsAndFinal();
  if (WithGrade) {
    AssignGrades();
    GradeSummary();
  } else {
    // Without grades, the scaled and Grade columns are cut, leaving Total and Final as the last
    // two columns.
    Result.SetColCount(LastScoreColumn + 3);
  }
  // Pass marks are added after the grade columns, and the name-join column after everything, so
  // the earlier columns keep their places.
  if (Evaluation) EvaluatePassFail();
  MarkNameJoins();
  Result.Touch();
}

// Two unjoined lines of Quiz and one of Mid read "Not joined by name, the name not being unique: 2
// rows of Quiz, 1 row of Mid".
std::string FinalResultState::NotJoinedStatus() const {
  if (NotJoined.empty()) return {};
  std::string text = "Not joined by name, the name not being unique: ";
  for (size_t i = 0; i < NotJoined.size(); ++i) {
    const size_t n = NotJoined[i].Lines.size();
    text += (i ? ", " : "") + std::to_string(n) + (n == 1 ? " row of " : " rows of ") + NotJoined[i].Code;
  }
  return text;
}

// One line per unjoined score line, as "code: ID name", in merge order.
std::string FinalResultState::NotJoinedDetails() const {
  std::string text;
  for (const NotJoinedByName& source : NotJoined)
    for (const std::string& line : source.Lines) text += (text.empty() ? "" : "\n") + source.Code + ": " + line;
  return text;
}

void FinalResultState::MarkNameJoins() {
  if (nameJoins_.empty()) return;
  // The last column, so every other column keeps its place in the grid, the final catalogue
  // and the workbook; a result without such rows has no such column.
  NameJoinColumn = Result.ColCount();
  Result.SetColCount(NameJoinColumn + 1);
  Result.SetColWidth(NameJoinColumn, 150);
  Result.SetCell(NameJoinColumn, 0, " Joined By Name");
  for (const auto& [row, note] : nameJoins_)
    if (row < Result.RowCount()) Result.SetCell(NameJoinColumn, row, note);
}

// Adds Total at L+1 and Final at L+2, and makes room for the scaled score and Grade at L+3 and
// L+4. Blank or non-numeric scores count 0. Scores 80 at weight 1 and 60 at weight 3 give Total
// 140.00 and Final (80 + 180) / 4 = 65.00.
void FinalResultState::ComputeTotalsAndFinal() {
  const int L = LastScoreColumn;
  Result.SetColCount(L + 5);
  for (int r = 2; r < Result.RowCount(); ++r)
    if (auto name = host_->RegisteredName(Result.Cell(1, r))) Result.SetCell(2, r, *name);
  double finals = 0;
  int students = 0;
  for (int r = 2; r < Result.RowCount(); ++r) {
    double total = 0, weighted = 0;
    for (int c = 3; c <= L; ++c) {
      const double v = CellNumber(Result.Cell(c, r));
      total += v;
      const size_t k = static_cast<size_t>(c - 3);
      if (k < Weights.size()) weighted += v * Weights[k];
    }
    const double final = WeightSum != 0 ? weighted / WeightSum : 0;
    Result.SetCell(L + 1, r, FormatFloat("#0.00", total));
    Result.SetCell(L + 2, r, FormatFloat("#0.00", final));
    finals += final;
    ++students;
  }
  // The average runs over every student row, including rows with missing scores.
  AverageFinal = students ? finals / students : 0;
  Result.SetCell(L + 1, 0, " Total");
  Result.SetCell(L + 4, 0, " Grade");
  Result.SetCell(L + 2, 0, " Final");
}

// Sorts the student rows by one column as text. The key is padded on the left to eight characters
// so that numbers of different lengths line up: "76.00" becomes "   76.00". The rest of the row
// follows the key, so equal keys are ordered by the row's other cells. Column 0 is renumbered 1,
// 2, ... afterwards.
void FinalResultState::SortResult(int column, bool ascending) {
  struct Keyed {
    QString key;
    std::vector<std::string> cells;
  };
  std::vector<Keyed> rows;
  for (int r = 2; r < Result.RowCount(); ++r) {
    std::string key = Result.Cell(column, r);
    if (key.size() < 8) key.insert(0, 8 - key.size(), ' ');
    // Rows of key sheets are not placed back.
    if (LowerCase(key).rfind("key", 0) == 0) continue;
    std::string line = key + ";";
    for (int c = 1; c < Result.ColCount(); ++c) line += Result.Cell(c, r) + ";";
    rows.push_back({QString::fromStdString(line), Result.Row(r)});
  }
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Blanks count, so a padded "   76.00" comes before "  100.00".
  collator.setIgnorePunctuation(false);
  std::stable_sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) {
    return collator.compare(a.key, b.key) < 0;
  });
  // Descending is the ascending order reversed.
  if (!ascending) std::reverse(rows.begin(), rows.end());
  Result.SetRowCount(2 + static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = 2 + static_cast<int>(i);
    Result.SetRowCells(row, rows[i].cells);
    Result.SetCell(0, row, std::to_string(i + 1));
  }
  Result.Touch();
}

void FinalResultState::SortByHeader(int column) {
  if (column < 1 || column >= Result.ColCount()) return;
  // A second press on the same column flips the direction, and a new column starts ascending.
  // Column 0, the row number, is not sortable.
  SortAscending = column == SortColumn ? !SortAscending : true;
  SortColumn = column;
  SortResult(column, SortAscending);
  SortArrowVisible = true;
}

// Maps a weighted column back to its component table row; -1 for any column without a component of
// its own.
int FinalResultState::ComponentRowOfColumn(int column) const {
  for (const ComponentColumn& c : Columns)
    if (c.column == column) return c.row;
  return -1;
}

// ---------------------------------------------------------------------------------------
// Grades, evaluation and filters

void FinalResultState::SetGradeCount(int n) {
  Bands.SetCount(n);
  ComposeFinalResult();
}

void FinalResultState::SetWithGrade(bool on) {
  WithGrade = on;
  Chart = false;
  ComposeFinalResult();
}

void FinalResultState::SetBase100(bool on) {
  MaxTo100 = on;
  ComposeFinalResult();
}

void FinalResultState::SetEvaluation(bool on) {
  Evaluation = on;
  ComposeFinalResult();
}

// Scales each Final so the best student reaches 100 when MaxTo100 is on. It then picks the highest
// band k >= 2 whose threshold the scaled value strictly exceeds, else band 1. A best Final of 80
// gives factor 1.25, and a Final of 64 scales to 80.00.
void FinalResultState::AssignGrades() {
  const int L = LastScoreColumn;
  const int n = Bands.Count();
  Bands.Band(1).Text = "0";
  double best = 0;
  // With no positive Final, best stays 0 and the factor stays 1.
  for (int r = 2; r < Result.RowCount(); ++r) best = std::max(best, CellNumber(Result.Cell(L + 2, r)));
  double factor = best != 0 ? 100 / best : 1;
  if (!MaxTo100) factor = 1;
  // Halves to even, as everywhere (12.5 gives 1.2); nearbyint keeps a huge factor finite.
  Result.SetCell(L + 3, 0, FloatToStr(std::nearbyint(factor * 10) / 10.0));
  for (int r = 2; r < Result.RowCount(); ++r) {
    const double scaled = CellNumber(Result.Cell(L + 2, r)) * factor;
    int band = 1;
    for (int k = n; k >= 2; --k)
      if (scaled > Bands.Threshold(k)) {
        band = k;
        break;
      }
    Result.SetCell(L + 3, r, FormatFloat("#0.00", scaled));
    Result.SetCell(L + 4, r, Bands.Band(band).Name);
  }
}

// Counts students per band by grade name into the status panels, and scales the bars to the
// largest count: counts 3 and 6 give heights 50 and 100, with tops 52 and 2. Panel 10 holds the
// student count and the average Final cut to five characters.
void FinalResultState::GradeSummary() {
  const int L = LastScoreColumn;
  const int n = Bands.Count();
  std::vector<int> count(n + 1, 0);
  for (int k = 1; k <= n; ++k)
    for (int r = 2; r < Result.RowCount(); ++r)
      if (Result.Cell(L + 4, r) == Bands.Band(k).Name) ++count[k];
  int reference = 0;
  for (int k = 1; k <= n; ++k) {
    StatusPanels[k - 1] = Bands.Band(k).Name + "=" + std::to_string(count[k]);
    reference = std::max(reference, count[k]);
  }
  // Without any student there is nothing to draw bars against.
  for (int k = 1; k <= n && reference > 0; ++k) {
    Bar& b = Bars[k - 1];
    b.Visible = true;
    b.Height = RoundHalfEven(count[k] * 100.0 / reference);
    b.Top = 102 - b.Height;
    b.Text = std::to_string(count[k]);
  }
  const int students = std::max(0, Result.RowCount() - 2);
  StatusPanels[10] = " " + std::to_string(students) + "  Students, " + " Average=" +
                     FloatToStr(AverageFinal).substr(0, 5);
}

std::vector<FinalResultState::ComponentColumn> FinalResultState::CollectEvaluatedComponents()
    const {
  // Only a component with a column of its own has scores to judge; its column is the one
  // headed by its Code.
  std::vector<ComponentColumn> out;
  for (const ComponentColumn& c : Columns)
    if (static_cast<int>(out.size()) < kMaxWeighted) out.push_back(c);
  return out;
}

// Adds one pass column per weighted component, plus an overall column after a narrow spacer. A
// blank threshold counts 0, and one that is not a number stops the evaluation. A score passes only
// when strictly above its threshold; a blank score writes nothing and counts as not passed. Scores
// 70 and 65 against thresholds 50 and 60, with global 55, average 67.5 and give LULUS.
void FinalResultState::EvaluatePassFail() {
  const auto comps = CollectEvaluatedComponents();
  const int e = static_cast<int>(comps.size());
  std::vector<double> thresholds;
  for (const ComponentColumn& c : comps) {
    const std::string text = Trim(Components.Cell(kThreshold, c.row));
    double t = 0;
    if (!text.empty() && !TryParseDecimal(text, t)) {
      host_->ShowMessage("The threshold of " + Trim(Components.Cell(kCode, c.row)) +
                         " is not a number: " + text);
      return;
    }
    thresholds.push_back(t);
  }
  double global = 0;
  const bool globalOk = TryParseDecimal(GlobalThreshold, global);
  if (!globalOk) host_->ShowMessage("The global threshold is not a number: " + GlobalThreshold);

  // Column s - 1 stays empty as the spacer. Row 0 of each pass column holds the component's table
  // row, and row 1 its threshold.
  const int s = Result.ColCount() + 1;
  Result.SetColCount(s + e + 1);
  Result.SetColWidth(s - 1, 2);
  for (int c = s; c < Result.ColCount(); ++c) Result.SetColWidth(c, 40);
  for (int i = 0; i < e; ++i) {
    Result.SetCell(s + i, 0, std::to_string(comps[i].row));
    Result.SetCell(s + i, 1, FloatToStr(thresholds[i]));
  }
  Result.SetCell(s + e, 0, "FINAL");
  Result.SetCell(s + e, 1, "[" + GlobalThreshold + "]");
  for (int r = 2; r < Result.RowCount(); ++r) {
    double sum = 0;
    int passed = 0;
    for (int i = 0; i < e; ++i) {
      const std::string& cell = Result.Cell(comps[i].column, r);
      if (Trim(cell).empty()) continue;
      const double v = CellNumber(cell);
      sum += v;
      const bool pass = v > thresholds[i];
      if (pass) ++passed;
      Result.SetCell(s + i, r, pass ? "Lulus" : "Tidak");
    }
    // A global threshold that is not a number gives every student TIDAK.
    const bool lulus = e > 0 && globalOk && sum / e > global && passed == e;
    Result.SetCell(s + e, r, lulus ? "LULUS" : "TIDAK");
  }
}

// Recomposes first, so each filter starts from the full result. Complete keeps rows with a score
// in every weighted column, and the other filter keeps the rest. Kept rows move up in order and
// the grid is cut after them.
void FinalResultState::ApplyFilter(RecordFilter filter) {
  ComposeFinalResult();
  if (filter == RecordFilter::All) return;
  const auto comps = CollectEvaluatedComponents();
  int to = 2;
  for (int r = 2; r < Result.RowCount(); ++r) {
    bool complete = true;
    for (const ComponentColumn& c : comps)
      if (Trim(Result.Cell(c.column, r)).empty()) complete = false;
    if (complete != (filter == RecordFilter::Complete)) continue;
    if (to != r) Result.SetRowCells(to, Result.Row(r));
    ++to;
  }
  Result.SetRowCount(to);
  Result.Touch();
}

// Writes the student rows, without the No column, as comma text, and their trimmed headers, to
// Final_katalog.txt and Header_Final_katalog.txt beside the configuration. The first failed write
// is reported and stops the save.
bool FinalResultState::SaveToFinalCatalog() {
  const fs::path folder =
      FinalConfigPath.empty() ? WorkingFolder() : fs::path(FinalConfigPath).parent_path();
  std::vector<std::string> lines, header;
  for (int r = 2; r < Result.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 1; c < Result.ColCount(); ++c) cells.push_back(Result.Cell(c, r));
    // Full comma text, so a name holding "," or a quote keeps its fields.
    lines.push_back(JoinCommaText(cells));
  }
  for (int c = 1; c < Result.ColCount(); ++c) header.push_back(Trim(Result.Cell(c, 0)));
  for (const auto& [name, content] :
       {std::pair{"Final_katalog.txt", &lines}, std::pair{"Header_Final_katalog.txt", &header}}) {
    const fs::path path = ResolvePathNoCase(folder / name);
    if (std::string why; !WriteLinesAtomic(path, *content, DiskSync::Now, &why)) {
      host_->ShowMessage(why);
      return false;
    }
  }
  return true;
}

// Previews with the template Final.dtp beside the configuration, titled with its file name; the
// two header rows are passed as fixed rows.
void FinalResultState::PrintPreview() {
  const fs::path config(FinalConfigPath);
  ResultsServices& reports = host_->Reports();
  reports.SetReportTitle(config.filename().string());
  reports.PreviewGrid((config.parent_path() / "Final.dtp").string(), "", GridData(Result, 2));
}

// Hands the whole result, with two fixed rows, to the services' workbook export, with a path
// beside the configuration.
bool FinalResultState::SendToExcel() {
  const fs::path config(FinalConfigPath);
  return host_->Reports().ExportGridToXlsx(GridData(Result, 2),
                                           (config.parent_path() / "Final.csv").string());
}

}  // namespace qvr
