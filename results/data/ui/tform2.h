#pragma once
// The Data window: the open project's result grids on the pages "Data View" and "Raw",
// the score inputs and the check boxes that re-score. A thin view over DataWindowState.
#include <QWidget>

#include "results/data/datastate.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QAction;

namespace qvr {

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(DataWindowState& state, QWidget* parent = nullptr);

  DataWindowState& State() { return state_; }
  // Shows the state again after it changed outside the window.
  void Refresh();
  void ShowPage(int index);

  // ---- Handlers (named as in the design) ----
  void bbbukaClick();
  void saveHASClick();
  void ScoredNumClick();
  void AntiMInusClick();
  void ByKode1Click();
  // The weight grid: a press opens the Scoring Manager while the project has version
  // codes; without codes the weights are typed in place, and a finished edit or another
  // selected cell saves [Bobot] and re-scores.
  void sgbobotMouseDown(int col, bool rightButton);
  void sgbobotCommit();
  void Hidekeys1Click();
  void ScoreInputChanged(QComboBox* box);
  void GridHeaderClick(QTableWidget* view, int col);
  // The main window's item-limit command, run by LimitButton.
  std::function<void()> LimitClick;

  // Controls keep the design's names.
  QTabWidget* pcolah = nullptr;
  QWidget* ts1 = nullptr;
  QWidget* TabRaw = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QAction* tbOpenData = nullptr;
  QAction* saveHAS = nullptr;
  QPushButton* LimitButton = nullptr;
  QWidget* Panel_DataView = nullptr;
  QTableWidget* sgid = nullptr;
  QTableWidget* sgbobot = nullptr;
  QTableWidget* sghasil = nullptr;
  QTableWidget* sgindeks = nullptr;
  QTableWidget* sgRAWDATA = nullptr;
  QCheckBox* Scored = nullptr;
  QCheckBox* AntiMInus = nullptr;
  QCheckBox* ByKode1 = nullptr;
  QCheckBox* Hidekeys1 = nullptr;
  QLabel* stindeks = nullptr;
  QWidget* sbidon2 = nullptr;
  QComboBox* ebbenar = nullptr;
  QComboBox* ebsalah = nullptr;
  QComboBox* enMaks = nullptr;

 private:
  void BuildWidgets();
  void ShowGrid(QTableWidget* view, const StringGrid& grid);
  void PaintAnswers();
  void PaintScores();
  StringGrid* ModelOf(QTableWidget* view);

  DataWindowState& state_;
  bool refreshing_ = false;
};

}  // namespace qvr
