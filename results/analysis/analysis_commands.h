#pragma once
// The Data window's statistics, answer lists, subject verification and questionnaire
// commands, without a display: each fills its analysis object; the windows show them. Print
// and "Send2 MSexcel" go through the Data window's outputs (report preview and workbook
// export), the sheet-list jumps and re-extraction through them too.
#include <filesystem>
#include <string>

#include "results/analysis/answer_lists.h"
#include "results/analysis/questionnaires.h"
#include "results/analysis/score_statistics.h"
#include "results/analysis/subject_check.h"

namespace qvr {

class DataWindowState;
class DataCommands;

// Every grid these commands print or export.
enum class AnalysisGrid {
  Statistics,
  Remedial,
  EmptyAnswer,
  MultipleAnswer,
  SubjectVerification,
  Pattern1GradePoints,
  Pattern2,
  Pattern2Heading,
  Pattern3,
};

class AnalysisCommands {
 public:
  AnalysisCommands(DataWindowState& data, DataCommands& commands,
                   std::filesystem::path programFolder = {});

  // "Statistics": the score grid's statistics. False when a score is not a number (the
  // user has been told; the copied rows stay).
  bool ShowStatistics();
  // "Remedial", "Empty Answer", "Multiple Answer Count": the report grids are made first,
  // so a "By Code" choice lists only that code's sheets.
  void ShowRemedialList();
  void ShowEmptyAnswers();
  void ShowMultipleAnswers();
  // "Subject Verification". False when nothing could be checked (the user has been told).
  bool CheckSubjects();
  // "Pattern 1", "Pattern 2", "Pattern 3". False when an answer is not a whole number.
  bool AnalyseQuestionnaireSummary();
  bool AnalyseQuestionnaireByGroup();
  bool AnalyseQuestionnaireCounts();

  // Popup "Print" and "Send2 MSexcel" of a grid.
  void Print(AnalysisGrid grid);
  bool SendToWorkbook(AnalysisGrid grid);
  const StringGrid& GridOf(AnalysisGrid grid) const;
  std::string CaptionOf(AnalysisGrid grid) const;

  // "Show Scan Image" on row `row` of the empty or multiple list: the Data window's sheet of
  // that row is shown. False when the row names none.
  bool ShowListedScan(AnalysisGrid grid, int row);
  // Subject verification's "Show Scan Image" on a result row: the sheet whose image name
  // field equals the row's image name. False (and told) when there is no image column.
  bool ShowSubjectScan(int row);
  // "Correction Catalog": the folder subject into every catalogue line, then a new check.
  bool CorrectCatalogueSubjects();
  // "Correction Image": each listed sheet's image gets the folder subject as its type tag,
  // then the sheet is selected and extracted again (only the sheet whose image field is
  // that name); then a new check. Returns the number of sheets extracted again; images
  // that cannot be tagged are reported and their catalogue lines left as they were.
  int CorrectImageSubjects();

  // The patterns of the last scoring, as the lists read them.
  AnswerPatterns Patterns;
  ScoreStatisticsTable Statistics;
  RemedialList Remedial;
  EmptyAnswerList EmptyAnswers;
  MultipleAnswerList MultipleAnswers;
  SubjectCheck Subjects;
  QuestionnaireSummary Pattern1;
  QuestionnaireByGroup Pattern2;
  QuestionnaireCounts Pattern3;
  std::string RemedialCaption = "Remedial";
  std::string EmptyCaption = "Empty Answer";
  std::string MultipleCaption = "Multiple Answer";

 private:
  void LoadPatterns();
  bool ListedByCode() const;
  std::filesystem::path DataFolder() const;
  // The group of each respondent of the answer grid, from its own sheet's raw-data row.
  std::vector<std::string> GroupsOfRespondents() const;
  void Tell(const std::string& text) const;
  bool ShowSheetOfImage(const std::string& imageName);

  DataWindowState& data_;
  DataCommands& commands_;
  std::filesystem::path programFolder_;
};

}  // namespace qvr
