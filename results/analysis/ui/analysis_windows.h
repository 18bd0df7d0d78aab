#pragma once
// The item analysis windows: "Advance Analysis" (TAnalisis_CBT), "Question Analysis"
// (TFormQuestionAnalysis), "Question Analysis_Diff" (TFormQuestionAnalysis_sukar) and
// "Answer Classification" (TKLAS), thin views over the analysis states, and the link that
// gives the Data window its items "Question Analysis 1", "Question Analysis 2",
// "Advance Analysis", "Set Classification" and "Apply Classification".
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

class TForm2;
class TKLAS;

class TAnalisis_CBT : public QWidget {
  Q_OBJECT

 public:
  TAnalisis_CBT(GroupAnalysisState& state, QWidget* parent = nullptr);
  void Refresh();

  void NoClass1Click();
  void ListgoClick(int index);
  void Class1Click();
  void Timer1Timer();
  // Where the class list finds the classification window, and what "Classifier" opens.
  std::function<TKLAS*()> Classifier;
  std::function<void()> OpenClassifier;

  QSpinBox* spintopclass = nullptr;
  QPushButton* NoClass1 = nullptr;
  QPushButton* Class1 = nullptr;
  QListWidget* Listgo = nullptr;
  GridView* Analis = nullptr;
  QMenu* PopupMenu = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  GroupAnalysisState& state_;
};

class TFormQuestionAnalysis : public QWidget {
  Q_OBJECT

 public:
  TFormQuestionAnalysis(QuestionAnalysisState& state, QWidget* parent = nullptr);
  void ShowAnalysis();
  void Refresh();
  // A click on an option cell: the Data window's filter; AfterFilter shows its result.
  void sgAnalisClick(int row, int col);
  std::function<void()> AfterFilter;

  GridView* sgAnalis = nullptr;
  QMenu* PopupMenu = nullptr;

 protected:
  QuestionAnalysisState& state_;
};

class TFormQuestionAnalysis_sukar : public TFormQuestionAnalysis {
  Q_OBJECT

 public:
  TFormQuestionAnalysis_sukar(QuestionAnalysisState& state, QWidget* parent = nullptr);
  void recalculateClick();

  QSpinBox* SpinBaik = nullptr;
  QSpinBox* SpinCukup = nullptr;
  QSpinBox* Spinkecoh = nullptr;
  QPushButton* recalculate = nullptr;
};

class TKLAS : public QMainWindow {
  Q_OBJECT

 public:
  TKLAS(ClassificationState& state, QWidget* parent = nullptr);
  void Refresh();
  ClassificationState& State() { return state_; }

  void InsertClassClick();
  void AddClassClick();
  void DeleteClassClick();
  void RenameClassClick();
  void OpenClick();
  void SaveClick();
  void ReViewClick();
  // After "ReView": the Data window shows its raw page.
  std::function<void()> AfterReview;

  // Dialog hooks, replaced by tests: a name (nullopt when cancelled) and a file (empty
  // when cancelled).
  std::function<std::optional<std::string>(const QString& caption, const QString& prompt,
                                           const QString& value)>
      InputBox;
  std::function<std::string(const QString& start, bool save)> FileDialog;

  GridView* sg = nullptr;
  QMenu* PopupMenu = nullptr;
  QLabel* Panel0 = nullptr;
  QLabel* Panel1 = nullptr;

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
  explicit AnalysisLink(TForm2& form);
  ~AnalysisLink() override;

  // "Question Analysis 1" and "2": report grids, then the option analyses.
  void newqueionanalys1Click();
  void newqueionanalys2Click();
  // "Advance Analysis": report grids, TrueFalse.txt, the analysis of all items.
  void Ujiananalisis1Click();
  // "Set Classification": the template's classes in the classification window.
  void SetClassification1Click();
  // "Apply Classification": the sub-score catalogue into the raw-data grid.
  void ApplyClassification1Click();

  GroupAnalysisState Group;
  QuestionAnalysisState Question1, Question2;
  ClassificationState Classes;

  // The windows, made on first use (null without a QApplication).
  TAnalisis_CBT* AnalysisWindow();
  TFormQuestionAnalysis* QuestionWindow1();
  TFormQuestionAnalysis_sukar* QuestionWindow2();
  TKLAS* ClassWindow();

  QAction* newqueionanalys1 = nullptr;
  QAction* newqueionanalys2 = nullptr;
  QAction* Ujiananalisis1 = nullptr;
  QAction* SetClassification1 = nullptr;
  QAction* ApplyClassification1 = nullptr;

 private:
  // The Data window's current report and export outputs.
  void FollowOutputs();
  static bool HasDisplay();

  TForm2& form_;
  std::unique_ptr<TAnalisis_CBT> analysis_;
  std::unique_ptr<TFormQuestionAnalysis> question1_;
  std::unique_ptr<TFormQuestionAnalysis_sukar> question2_;
  std::unique_ptr<TKLAS> classes_;
};

// Adds the analysis items to the Data window's popup menu (after its last item) and makes
// the link that runs them; the form owns it.
AnalysisLink* AddAnalysisItems(TForm2& form, QMenu* menu);

}  // namespace qvr
