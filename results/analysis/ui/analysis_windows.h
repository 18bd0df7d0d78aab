#pragma once
// The item analysis windows: "Advance Analysis" (GroupAnalysisWindow, formerly TAnalisis_CBT),
// "Question Analysis" (QuestionAnalysisWindow, formerly TFormQuestionAnalysis), "Question
// Analysis_Diff" (ItemDifficultyWindow, formerly TFormQuestionAnalysis_sukar) and "Answer
// Classification" (AnswerClassificationWindow, formerly TKLAS), thin views over the analysis
// states, and the link that gives the Data window its items "Question Analysis 1", "Question
// Analysis 2", "Advance Analysis", "Set Classification" and "Apply Classification".
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "results/analysis/classification.h"
#include "results/data/ui/gridview.h"
#include "results/analysis/groupanalysis.h"
#include "results/analysis/questionanalysis.h"

class QAction;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTimer;
class QLabel;

namespace qvr {

class DataWindow;
class AnswerClassificationWindow;

class GroupAnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  GroupAnalysisWindow(GroupAnalysisState& state, QWidget* parent = nullptr);
  void Refresh();

  void AnalyseAllItems();
  void AnalyseClass(int index);
  void OpenClassification();
  void FollowClassWindow();
  // Where the class list finds the classification window, and what "Classifier" opens.
  std::function<AnswerClassificationWindow*()> Classifier;
  std::function<void()> OpenClassifier;

  QSpinBox* TopRankSpin = nullptr;
  QPushButton* AllItemsButton = nullptr;
  QPushButton* ClassifierButton = nullptr;
  QListWidget* ClassList = nullptr;
  GridView* TableGrid = nullptr;
  QMenu* GridMenu = nullptr;
  QTimer* FollowTimer = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  GroupAnalysisState& state_;
};

class QuestionAnalysisWindow : public QWidget {
  Q_OBJECT

 public:
  QuestionAnalysisWindow(QuestionAnalysisState& state, QWidget* parent = nullptr);
  void ShowAnalysis();
  void Refresh();
  // A click on an option cell: the Data window's filter; AfterFilter shows its result.
  void FilterByOption(int row, int col);
  std::function<void()> AfterFilter;

  GridView* TableGrid = nullptr;
  QMenu* GridMenu = nullptr;

 protected:
  QuestionAnalysisState& state_;
};

class ItemDifficultyWindow : public QuestionAnalysisWindow {
  Q_OBJECT

 public:
  ItemDifficultyWindow(QuestionAnalysisState& state, QWidget* parent = nullptr);
  void Recalculate();

  QSpinBox* GoodSpin = nullptr;
  QSpinBox* FairSpin = nullptr;
  QSpinBox* DistractorSpin = nullptr;
  QPushButton* RecalculateButton = nullptr;
};

class AnswerClassificationWindow : public QMainWindow {
  Q_OBJECT

 public:
  AnswerClassificationWindow(ClassificationState& state, QWidget* parent = nullptr);
  void Refresh();
  ClassificationState& State() { return state_; }

  void InsertClass();
  void AddClass();
  void DeleteClass();
  void RenameClass();
  void OpenClassFile();
  void SaveClassFile();
  void WriteClassCatalogue();
  // After "ReView": the Data window shows its raw page.
  std::function<void()> AfterCatalogue;

  // Dialog hooks, replaced by tests: a name (nullopt when cancelled) and a file (empty
  // when cancelled).
  std::function<std::optional<std::string>(const QString& caption, const QString& prompt,
                                           const QString& value)>
      InputBox;
  std::function<std::string(const QString& start, bool save)> FileDialog;

  GridView* ClassGrid = nullptr;
  QMenu* GridMenu = nullptr;
  QLabel* PointerPanel = nullptr;
  QLabel* ClassPanel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int CurrentCol() const;
  ClassificationState& state_;
};

// The analyses of one Data window: their states, their windows (made on first use when a
// display is there) and the Data window's commands that open them.
class AnalysisLink : public QObject {
  Q_OBJECT

 public:
  explicit AnalysisLink(DataWindow& form);
  ~AnalysisLink() override;

  // "Question Analysis 1" and "2": report grids, then the option analyses.
  void ShowQuestionAnalysis();
  void ShowItemDifficulty();
  // "Advance Analysis": report grids, TrueFalse.txt, the analysis of all items.
  void ShowGroupAnalysis();
  // "Set Classification": the template's classes in the classification window.
  void EditClassification();
  // "Apply Classification": the sub-score catalogue into the raw-data grid.
  void ApplyClassification();

  GroupAnalysisState Group;
  QuestionAnalysisState Questions, Difficulty;
  ClassificationState Classes;

  // The windows, made on first use (null without a QApplication).
  GroupAnalysisWindow* AnalysisWindow();
  QuestionAnalysisWindow* QuestionWindow1();
  ItemDifficultyWindow* QuestionWindow2();
  AnswerClassificationWindow* ClassWindow();

  QAction* QuestionAnalysisItem = nullptr;
  QAction* ItemDifficultyItem = nullptr;
  QAction* GroupAnalysisItem = nullptr;
  QAction* SetClassificationItem = nullptr;
  QAction* ApplyClassificationItem = nullptr;

 private:
  // The Data window's current report and export outputs.
  void FollowOutputs();
  static bool HasDisplay();

  DataWindow& form_;
  std::unique_ptr<GroupAnalysisWindow> analysis_;
  std::unique_ptr<QuestionAnalysisWindow> question1_;
  std::unique_ptr<ItemDifficultyWindow> question2_;
  std::unique_ptr<AnswerClassificationWindow> classes_;
};

// Adds the analysis items to the Data window's popup menu (after its last item) and makes
// the link that runs them; the form owns it.
AnalysisLink* AddAnalysisItems(DataWindow& form, QMenu* menu);

}  // namespace qvr
