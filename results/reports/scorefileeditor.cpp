/*
 * Fills the editor grid from the final result or from one score file, and writes it back as a
 * score file. Each successful Edit call replaces the grid, sets Caption, marks the grid unsaved
 * and sets TargetFolder. SavePath and SaveScoreFile then take the file name from cell (3, 0) and
 * the students from rows 2 on, so the two heading rows must stay at rows 0 and 1.
 */
#include "results/reports/scorefileeditor.h"

#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "results/reports/finalresult.h"
#include "results/reports/scorefile.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
// Widths of the four columns, in the order number, ID, name, score.
constexpr int kWidths[4] = {30, 64, 155, 53};
// Fields read from a file are cut to this many characters.
constexpr size_t kFieldCut = 100;
// The column names and the weight: fixed rows, in sight over the students wherever they scroll.
constexpr int kHeadingRows = 2;
}  // namespace

ScoreFileEditorState::ScoreFileEditorState() {
  Rows.SetSize(4, 3);
  for (int c = 0; c < 4; ++c) Rows.SetColWidth(c, kWidths[c]);
}

void ScoreFileEditorState::EditNewColumn(const FinalResultState& final) {
  Caption = "New Entry";
  Saved = false;
  // The result's rows 0 and 1 come along as the heading rows and its later rows as the students.
  Rows.SetSize(4, std::max(final.Result.RowCount(), 3));
  Rows.ClearCells();
  for (int r = 0; r < final.Result.RowCount(); ++r)
    for (int c = 0; c < 3; ++c) Rows.SetCell(c, r, final.Result.Cell(c, r));
  Rows.SetRowCount(std::max(final.Result.RowCount(), 2));
  // Cells (3, 0) and (3, 1) hold the new file's name and weight; the score cells below stay empty.
  Rows.SetCell(3, 0, "NewC");
  Rows.SetCell(3, 1, "100");
  Rows.SetFixedRows(kHeadingRows);
  // A new score file goes beside the first component's.
  TargetFolder.clear();
  // Row 0 of Components is skipped, and if no row names a source, TargetFolder stays empty.
  for (int r = 1; r < final.Components.RowCount(); ++r) {
    const std::string source = Trim(final.Components.Cell(kSourceFile, r));
    if (source.empty()) continue;
    TargetFolder = fs::path(ExpandSourcePath(source)).parent_path().string();
    break;
  }
  Rows.Touch();
}

bool ScoreFileEditorState::EditColumn(const FinalResultState& final,
                                      const std::string& sourcePath, const std::string& weight,
                                      std::string* error) {
  const auto lines = ReadScoreFile(sourcePath);
  if (!lines) {
    // Nothing has changed yet, so a failed read leaves the grid, caption and folder as they were.
    if (error) *error = "File not Found : " + sourcePath + ".has";
    return false;
  }
  std::vector<ScoreLine> rows;
  for (const std::string& line : *lines) {
    // Comments and empty lines are dropped, so a later Save does not write them back.
    if (IsScoreComment(line)) continue;
    ScoreLine s = SplitScoreLine(line);
    for (std::string* f : {&s.Number, &s.Id, &s.Name, &s.Score})
      if (f->size() > kFieldCut) f->resize(kFieldCut);
    rows.push_back(std::move(s));
  }
  Caption = "Edit";
  // Two heading rows plus one row per student in the file, however many students the result holds.
  Rows.SetSize(4, static_cast<int>(rows.size()) + 2);
  Rows.ClearCells();
  for (int c = 0; c < 4; ++c) Rows.SetCell(c, 0, final.Result.Cell(c, 0));
  // The score column is headed by the file's own name, which SavePath uses, so Save rewrites this
  // same file.
  Rows.SetCell(3, 0, fs::path(sourcePath).filename().string());
  Rows.SetCell(3, 1, weight);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 2;
    Rows.SetCell(0, r, rows[i].Number);
    Rows.SetCell(1, r, rows[i].Id);
    Rows.SetCell(2, r, rows[i].Name);
    Rows.SetCell(3, r, rows[i].Score);
  }
  // An edited score file is written back where it came from, so the final result sees the
  // edit.
  TargetFolder = fs::path(sourcePath).parent_path().string();
  Saved = false;
  Rows.SetFixedRows(kHeadingRows);
  Rows.Touch();
  return true;
}

bool ScoreFileEditorState::EditResultColumn(const FinalResultState& final, int column,
                                            std::string* error) {
  // A result column whose row-1 cell holds no '%' is refused.
  if (final.Result.Cell(column, 1).find('%') == std::string::npos) return false;
  // The component is found by its own column, whatever rows stand before it in the table.
  const int row = final.ComponentRowOfColumn(column);
  if (row < 1) return false;
  if (!EditColumn(final, final.SourcePathOfRow(row), final.Components.Cell(kWeight, row), error))
    return false;
  Caption = "Editing";
  return true;
}

std::string ScoreFileEditorState::SavePath() const {
  const std::string name = Trim(Rows.Cell(3, 0)).empty() ? "NewC" : Trim(Rows.Cell(3, 0));
  return (fs::path(TargetFolder) / (name + ".has")).string();
}

bool ScoreFileEditorState::SaveScoreFile(std::string* error) {
  // The defaults go into the grid as well, so the grid shows the name that was saved.
  if (Trim(Rows.Cell(3, 0)).empty()) Rows.SetCell(3, 0, "NewC");
  if (Trim(Rows.Cell(3, 1)).empty()) Rows.SetCell(3, 1, "100");
  const std::string name = Trim(Rows.Cell(3, 0));
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    if (error) *error = "A score file name cannot hold a folder: " + name;
    return false;
  }
  std::vector<std::string> lines;
  // Each row from 2 becomes "number;ID;name;score;", with every field followed by ";"; an empty
  // score ends the line in ";;".
  for (int r = 2; r < Rows.RowCount(); ++r) {
    std::string line;
    for (int c = 0; c < 4; ++c) line += Rows.Cell(c, r) + ";";
    lines.push_back(line);
  }
  // An existing file whose name differs only in letter case is overwritten rather than joined by a
  // second file.
  const fs::path path = ResolvePathNoCase(SavePath());
  if (!WriteLinesAtomic(path, lines, DiskSync::Now, error)) return false;
  Saved = true;
  return true;
}

}  // namespace qvr
