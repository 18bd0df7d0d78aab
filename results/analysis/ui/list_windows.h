#pragma once
// The windows of the statistics, answer lists, subject verification and questionnaires:
// thin views over AnalysisCommands. Each shows its grid(s) with a caption and a popup menu
// ("Print", "Send2 MSexcel", and "Show Scan Image" or the corrections where they belong).
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "results/analysis/analysis_commands.h"

class QLabel;
class QMenu;
class QRadioButton;

namespace qvr {

class GridView;

// One analysis window: a caption line and up to two grids.
class AnalysisGridWindow : public QWidget {
 public:
  AnalysisGridWindow(const char* objectName, const char* caption, QWidget* parent);
  // Adds a grid; its popup menu, when items are given, offers them for the clicked row.
  GridView* AddGrid(const char* objectName);
  QMenu* PopupOf(GridView* grid);
  void ShowGrid(GridView* view, const StringGrid& grid);
  void SetCaption(const std::string& caption);
  // The row the popup was opened on (or last clicked), -1 when none.
  int PopupRow = -1;
  QLabel* CaptionLabel = nullptr;

 private:
  std::vector<std::pair<GridView*, QMenu*>> grids_;
};

class ResultListWindows {
 public:
  ResultListWindows(AnalysisCommands& commands, QWidget* parent);

  // The Data window's commands: run, then show the window.
  void ShowStatistics();
  void ShowRemedialList();
  void ShowEmptyAnswers();
  void ShowMultipleAnswers();
  void CheckSubjects();
  void AnalyseQuestionnaireSummary();
  void AnalyseQuestionnaireByGroup();
  void AnalyseQuestionnaireCounts();
  // The matrix of right/wrong patterns (shown after scoring only with the marker file).
  void ShowRightWrongMatrix();

  AnalysisGridWindow* Statistics;
  AnalysisGridWindow* Remedial;
  AnalysisGridWindow* EmptyAnswers;
  AnalysisGridWindow* MultipleAnswers;
  AnalysisGridWindow* Subjects;
  AnalysisGridWindow* QuestionnaireSummaryWindow;
  AnalysisGridWindow* QuestionnaireByGroupWindow;
  AnalysisGridWindow* QuestionnaireCountsWindow;
  AnalysisGridWindow* PatternMatrix;
  QRadioButton* IncludeEmptyButton = nullptr;
  QRadioButton* ExcludeEmptyButton = nullptr;

 private:
  void AddOutputs(AnalysisGridWindow* window, GridView* grid, AnalysisGrid which);
  void Show(AnalysisGridWindow* window);

  AnalysisCommands& commands_;
  QWidget* parent_;
};

}  // namespace qvr
