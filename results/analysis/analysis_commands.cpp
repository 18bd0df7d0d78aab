/*
 * Implements the Data window's analysis commands over a shared DataWindowState and the
 * DataCommands outputs it reaches through commands_. Each list command first snapshots the report
 * grids, loads the scoring patterns when it needs them, fills its analysis object, then fits that
 * object's grid columns through the state's sorter. Failures go to the host's ShowMessage. Print
 * and SendToWorkbook share two switches: OutputOf maps a grid to its title prefix, layout file and
 * workbook suffix, and GridOf maps it to the object holding the grid. Scan jumps turn a listed row
 * into an image name, then into the line of the outputs' sheet list whose image field is exactly
 * that name.
 */
#include "results/analysis/analysis_commands.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <tuple>

#include "engine/core/tokens.h"
#include "engine/tags/image_tags.h"
#include "results/commands/datacommands.h"
#include "results/data/datastate.h"

namespace qvr {

namespace {

// Told whenever no image-name column can be found, both in the report ID grid and in the subject
// results.
constexpr const char* kNoImageColumnMessage =
    "Step 1. Please Activate \"Include image name in raw data\" in Options -> Advanced\r\n"
    "Step 2. Please \"Open Data File\" again";

// Where a grid's print and export go; OutputOf gives one of these per AnalysisGrid.
struct GridOutput {
  const char* titlePrefix;  // nullptr: the title is the data file path
  const char* layout;       // in the data folder when inDataFolder
  // When true the layout path is DataFolder()/layout; otherwise the bare layout name is passed on.
  bool inDataFolder;
  // Caption handed to PreviewGrid; it is empty for every grid whose title is the data file path.
  const char* caption;
  const char* workbook;  // appended to the template path
};

// Pattern1GradePoints shares Pattern2Heading's ip files, and Pattern2 shares Pattern3's qanalysis
// files, so each pair prints and exports under the same names.
GridOutput OutputOf(AnalysisGrid grid) {
  switch (grid) {
    case AnalysisGrid::Statistics: return {nullptr, "statistik.dtp", true, "", "statistics.csv"};
    case AnalysisGrid::Remedial: return {"Remedial - ", "Remedial.dtp", false, "Remedial", "remedial.csv"};
    case AnalysisGrid::EmptyAnswer:
      return {"Empty Answer - ", "EmptyAnswer.dtp", false, "Empty Answer", "EmptyAnswer.csv"};
    case AnalysisGrid::MultipleAnswer:
      return {"Multiple Answer - ", "MultipleAnswer.dtp", false, "Multiple Answer", "MultipleAnswer.csv"};
    case AnalysisGrid::SubjectVerification:
      return {"Subject Verification - ", "Subject_Verification.dtp", false, "Subject Verification",
              "Subject Verification.csv"};
    case AnalysisGrid::Pattern1GradePoints:
    case AnalysisGrid::Pattern2Heading: return {nullptr, "ip.dtp", true, "", "ip.csv"};
    case AnalysisGrid::Pattern2:
    case AnalysisGrid::Pattern3: return {nullptr, "qanalysis.dtp", true, "", "qanalysis.csv"};
  }
  // Reached only for a value outside the enumerators; the empty layout and workbook name are then
  // passed on unchanged.
  return {nullptr, "", false, "", ""};
}

}  // namespace

// The three questionnaire analyses get the program folder; the state and the commands are held by
// reference and must outlive this object.
AnalysisCommands::AnalysisCommands(DataWindowState& data, DataCommands& commands,
                                   std::filesystem::path programFolder)
    : Pattern1(programFolder),
      Pattern2(programFolder),
      Pattern3(programFolder),
      data_(data),
      commands_(commands),
      programFolder_(std::move(programFolder)) {}

// Every failure message goes out through the Data window's host.
void AnalysisCommands::Tell(const std::string& text) const { data_.Host().ShowMessage(text); }

// The data file's path minus its extension, e.g. /p/exam/Full_katalog.txt gives
// /p/exam/Full_katalog.
std::filesystem::path AnalysisCommands::DataFolder() const {
  return std::filesystem::path(data_.DataFilePath).replace_extension();
}

// By Code counts only when its control is both visible and checked.
bool AnalysisCommands::ListedByCode() const { return data_.ByCodeVisible && data_.ByCodeChecked; }

// Reread on each Remedial and Empty Answer run, so those lists see the patterns of the latest
// scoring.
void AnalysisCommands::LoadPatterns() {
  Patterns.Load(data_.RightWrongPatterns, data_.RightWrongImages, programFolder_);
}

bool AnalysisCommands::ShowStatistics() {
  std::string error;
  // On failure the error text from the statistics table is shown as it stands.
  if (Statistics.ScoreStatistics(data_.IdGrid, data_.ScoreGrid, &error)) return true;
  Tell(error);
  return false;
}

void AnalysisCommands::ShowRemedialList() {
  data_.SnapshotResultGrids();
  LoadPatterns();
  RemedialCaption = ListCaption("Remedial", ListedByCode(), data_.SelectedCode);
  // Each message returned by the list is shown on its own; the list's rows go into Remedial.List.
  for (const std::string& m : Remedial.ListRemedialItems(data_.ReportIdGrid, data_.ReportAnswerGrid, Patterns))
    Tell(m);
  // Fits every column, from 0 to the last.
  data_.Sorter.FitGridColumns(Remedial.List, 0, Remedial.List.ColCount() - 1);
}

void AnalysisCommands::ShowEmptyAnswers() {
  data_.SnapshotResultGrids();
  LoadPatterns();
  EmptyCaption = ListCaption("Empty Answer", ListedByCode(), data_.SelectedCode);
  EmptyAnswers.ListEmptyAnswers(data_.ReportIdGrid, data_.ReportAnswerGrid, Patterns);
  data_.Sorter.FitGridColumns(EmptyAnswers.List, 0, EmptyAnswers.List.ColCount() - 1);
}

// Unlike the other two lists it loads no patterns: ListMultipleAnswers takes only the two report
// grids.
void AnalysisCommands::ShowMultipleAnswers() {
  data_.SnapshotResultGrids();
  MultipleCaption = ListCaption("Multiple Answer", ListedByCode(), data_.SelectedCode);
  MultipleAnswers.ListMultipleAnswers(data_.ReportIdGrid, data_.ReportAnswerGrid);
  data_.Sorter.FitGridColumns(MultipleAnswers.List, 0, MultipleAnswers.List.ColCount() - 1);
}

bool AnalysisCommands::CheckSubjects() {
  std::string message;
  const SubjectCheck::Check check = Subjects.CheckSubjects(data_.CurrentTemplatePath, &message);
  // Any result other than Done counts as failure, and the message filled by the check is shown.
  if (check != SubjectCheck::Check::Done) {
    Tell(message);
    return false;
  }
  // Only a completed check resizes the results grid.
  data_.Sorter.FitGridColumns(Subjects.Results, 0, Subjects.Results.ColCount() - 1);
  return true;
}

// Reads the full answer and raw grids, not the report snapshot, so By Code has no effect here.
bool AnalysisCommands::AnalyseQuestionnaireSummary() {
  std::string error;
  if (Pattern1.AnalyseStatements(data_.AnswerGrid, data_.RawGrid, &error)) return true;
  Tell(error);
  return false;
}

std::vector<std::string> AnalysisCommands::GroupsOfRespondents() const {
  // The raw grid's column 0 numbers its rows as they were read (a sorted grid keeps the
  // numbers); key rows shown in it take no sheet number.
  const StringGrid& raw = data_.RawGrid;
  std::vector<std::tuple<int, std::string, std::string>> rows;  // number, ID, group
  for (int r = 1; r < raw.RowCount(); ++r) {
    int k = 0;
    // A row whose first cell is not a number falls back to its position, e.g. row 3 sorts as
    // number 3.
    if (!TryParseInt(Trim(raw.Cell(0, r)), k)) k = r;
    rows.emplace_back(k, raw.Cell(1, r), raw.Cell(3, r));
  }
  // Stable, so rows with equal numbers keep their grid order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  std::vector<std::string> groupOfSheet{""};  // sheet numbers count from 1
  // Rows whose ID equals the key's ID value are skipped, so the key takes no sheet number; an
  // empty key ID skips none. E.g. rows numbered 1 (the key), 2 and 3 give {"", group of 2, group
  // of 3}.
  for (const auto& [k, id, group] : rows)
    if (data_.KeyIdValue.empty() || id != data_.KeyIdValue) groupOfSheet.push_back(group);

  std::vector<std::string> groups;
  const StringGrid& answers = data_.AnswerGrid;
  // One group per answer row from FixedRows on; the sheet number comes from column 0 of the same
  // row of the ID grid.
  for (int r = answers.FixedRows(); r < answers.RowCount(); ++r) {
    int sheet = 0;
    const bool numbered = TryParseInt(Trim(data_.IdGrid.Cell(0, r)), sheet);
    // A sheet number that is unparsable, zero or past the end gives an empty group, so groups
    // keeps one entry per answer row.
    groups.push_back(numbered && sheet > 0 && static_cast<size_t>(sheet) < groupOfSheet.size()
                         ? groupOfSheet[static_cast<size_t>(sheet)]
                         : std::string());
  }
  return groups;
}

bool AnalysisCommands::AnalyseQuestionnaireByGroup() {
  std::string error;
  // Today's date, in the user's short locale format, is handed to the analysis.
  const std::string today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  if (Pattern2.AnalyseByGroup(data_.AnswerGrid, GroupsOfRespondents(), today, &error)) return true;
  Tell(error);
  return false;
}

bool AnalysisCommands::AnalyseQuestionnaireCounts() {
  data_.SnapshotResultGrids();
  std::string error;
  // Unlike Pattern 1 and 2 this one reads the report answer grid, so it follows By Code.
  if (Pattern3.AnalyseStatements(data_.ReportAnswerGrid, &error)) return true;
  Tell(error);
  return false;
}

// Pattern2 and Pattern2Heading are separate grids of the same analysis, even though OutputOf gives
// Pattern2Heading the ip files.
const StringGrid& AnalysisCommands::GridOf(AnalysisGrid grid) const {
  switch (grid) {
    case AnalysisGrid::Statistics: return Statistics.Table;
    case AnalysisGrid::Remedial: return Remedial.List;
    case AnalysisGrid::EmptyAnswer: return EmptyAnswers.List;
    case AnalysisGrid::MultipleAnswer: return MultipleAnswers.List;
    case AnalysisGrid::SubjectVerification: return Subjects.Results;
    case AnalysisGrid::Pattern1GradePoints: return Pattern1.GradePoints;
    case AnalysisGrid::Pattern2: return Pattern2.Table;
    case AnalysisGrid::Pattern2Heading: return Pattern2.Heading;
    case AnalysisGrid::Pattern3: return Pattern3.Table;
  }
  // Reached only for a value outside the enumerators; the statistics table is returned so a
  // reference always exists.
  return Statistics.Table;
}

// The three list captions are the ones last built by the list commands, e.g. with the By Code
// suffix.
std::string AnalysisCommands::CaptionOf(AnalysisGrid grid) const {
  switch (grid) {
    case AnalysisGrid::Statistics: return "Statistics";
    case AnalysisGrid::Remedial: return RemedialCaption;
    case AnalysisGrid::EmptyAnswer: return EmptyCaption;
    case AnalysisGrid::MultipleAnswer: return MultipleCaption;
    case AnalysisGrid::SubjectVerification: return "Subject Verification";
    case AnalysisGrid::Pattern1GradePoints: return Pattern1.Caption;
    case AnalysisGrid::Pattern2:
    case AnalysisGrid::Pattern2Heading: return Pattern2.Caption;
    case AnalysisGrid::Pattern3: return Pattern3.Caption;
  }
  return {};
}

void AnalysisCommands::Print(AnalysisGrid grid) {
  const GridOutput out = OutputOf(grid);
  DataCommandOutputs& o = commands_.Outputs();
  // A grid with a prefix is titled prefix plus template path, e.g. "Remedial - " + path; the
  // others take the data file path.
  o.SetReportTitle(out.titlePrefix ? out.titlePrefix + data_.CurrentTemplatePath : data_.DataFilePath);
  // Layouts kept in the data folder are joined to DataFolder(); the rest are passed as bare names.
  const std::string layout = out.inDataFolder ? (DataFolder() / out.layout).string() : out.layout;
  o.PreviewGrid(layout, out.caption, GridOf(grid));
}

bool AnalysisCommands::SendToWorkbook(AnalysisGrid grid) {
  // The suffix is appended straight to the template path string with no separator, e.g. path +
  // "statistics.csv".
  return commands_.Outputs().ExportGridToXlsx(GridOf(grid), data_.CurrentTemplatePath + OutputOf(grid).workbook);
}

bool AnalysisCommands::ShowListedScan(AnalysisGrid grid, int row) {
  // The lists were made from the report grids, so the row is a row of those: under "By
  // Code" it differs from the row of the whole ID grid.
  const int dataRow = ListedDataRow(GridOf(grid), row);
  const StringGrid& ids = data_.ReportIdGrid;
  // A row outside the report ID grid, including a negative result from ListedDataRow, shows
  // nothing.
  if (dataRow < 0 || dataRow >= ids.RowCount()) return false;
  int imageColumn = -1;
  // The first column whose header contains "image" in any case is used; the loop stops once one is
  // found.
  for (int c = 0; c < ids.ColCount() && imageColumn < 0; ++c)
    if (LowerCase(ids.Cell(c, 0)).find("image") != std::string::npos) imageColumn = c;
  if (imageColumn < 0) {
    Tell(kNoImageColumnMessage);
    return false;
  }
  return ShowSheetOfImage(ids.Cell(imageColumn, dataRow));
}

bool AnalysisCommands::ShowSheetOfImage(const std::string& imageName) {
  // The line whose image field is this name, never one whose name merely contains it.
  const int line = FindSheetLine(commands_.Outputs().SheetList(), Trim(imageName), true);
  if (line < 0) return false;
  commands_.Outputs().ShowSheet(line);
  return true;
}

bool AnalysisCommands::ShowSubjectScan(int row) {
  const StringGrid& subjects = Subjects.Results;
  // The column is checked before the row, so a missing image column is told even for a bad row.
  const int column = SubjectImageColumn(subjects);
  if (column < 0) {
    Tell(kNoImageColumnMessage);
    return false;
  }
  // Row 0 is the header and is never shown.
  if (row < 1 || row >= subjects.RowCount()) return false;
  return ShowSheetOfImage(subjects.Cell(column, row));
}

bool AnalysisCommands::CorrectCatalogueSubjects() {
  std::string message;
  if (!Subjects.CorrectCatalogue(data_.CurrentTemplatePath, &message)) {
    Tell(message);
    return false;
  }
  // The result of the new check is ignored; true here means only that the catalogue was corrected.
  CheckSubjects();
  return true;
}

int AnalysisCommands::CorrectImageSubjects() {
  // One subject, taken from the template's folder, is written into every listed image.
  const std::string subject = SubjectCheck::FolderSubject(data_.CurrentTemplatePath);
  int extracted = 0;
  // A copy is walked, so nothing done inside the loop can change what is iterated.
  const std::vector<std::filesystem::path> images = Subjects.CorrectionImages;
  for (const std::filesystem::path& image : images) {
    try {
      // A tagging failure, such as a missing image file, is shown with its path, and that sheet is
      // skipped without re-extraction.
      WriteTypeTag(image, subject);
    } catch (const std::exception& e) {
      Tell(image.string() + ": " + e.what());
      continue;
    }
    // Only the sheet whose image field is this name: a name that ends another sheet's
    // name must never re-extract that sheet.
    const int line = FindSheetLine(commands_.Outputs().SheetList(), image.filename().string(), true);
    if (line < 0) continue;
    commands_.Outputs().ShowSheet(line);
    // Counted only when the outputs report that the re-extraction succeeded.
    if (commands_.Outputs().ReExtractSheet(line)) ++extracted;
  }
  CheckSubjects();
  return extracted;
}

}  // namespace qvr
