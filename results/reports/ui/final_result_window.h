#pragma once
// The "Final Result" window, formerly TGabung: the component table, the grade panel with its
// band slider and bar chart, the result grid and the status bar; a thin view over
// FinalResultState.
#include <QMainWindow>

#include <functional>

#include "results/reports/finalresult.h"

class QAction;
class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace qvr {

class GradeSlider;
class GradeChart;

class FinalResultWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit FinalResultWindow(FinalResultState& state, QWidget* parent = nullptr);

  // Shows the state: tables, check boxes, bands, chart and status bar.
  void Refresh();

  // ---- Handlers (the names the issues and menus refer to) ----
  void ComposeFinalResult();
  void NewConfiguration();
  void LoadConfiguration();
  void SaveConfiguration();
  void AddSource();
  void ChangeSource();
  void DeleteSource();
  void EditSourceScores();
  void SetGlobalThreshold();
  void EditNewScoreColumn();
  void EditCurrentScoreColumn();
  void EditGradeName(int band);
  void ShowIncompleteRecords();

  // Dialog hooks, replaced by tests: a file name for open/save (empty when cancelled), a
  // text (nullopt when cancelled), and the modal editor (true when saved).
  std::function<std::string(const QString& title, const QString& filter, const QString& start,
                            bool save)>
      FileDialog;
  std::function<std::optional<std::string>(const QString& caption, const QString& prompt,
                                           const QString& value)>
      InputBox;
  std::function<bool(class ScoreFileEditorState& editor)> RunEditor;

  QTableWidget* ComponentTable() const { return ComponentGrid; }
  QTableWidget* ResultTable() const { return CombinedGrid; }
  GradeSlider* Slider() const { return slider_; }

 private:
  void BuildWidgets();
  void BuildMenus();
  void FillTable(QTableWidget* table, const StringGrid& grid, int fixedRows);
  void SgabEdited(int row, int column, const QString& text);
  void ShowSourcePaths();
  void MarkNameJoins();
  bool OpenEditor(ScoreFileEditorState& editor);

  FinalResultState& state_;
  bool filling_ = false;

  QWidget* ComponentPanel = nullptr;  // the component panel
  QTableWidget* ComponentGrid = nullptr;
  QWidget* GradePanel = nullptr;
  QSpinBox* GradeCountSpin = nullptr;
  QCheckBox* GradeBox = nullptr;
  QCheckBox* Base100Box = nullptr;
  QCheckBox* ChartBox = nullptr;
  GradeSlider* slider_ = nullptr;
  GradeChart* chart_ = nullptr;
  QTableWidget* CombinedGrid = nullptr;
  QLabel* StatusPanels[11] = {};
  // How many lines of which source "Find By Name" left on rows of their own, their name not
  // being unique; the lines themselves in its tip.
  QLabel* NotJoinedPanel = nullptr;
  QAction* ConfigureItem = nullptr;
  QAction* GradeItem = nullptr;
  QAction* EvaluationItem = nullptr;
  QAction* FindByNameItem = nullptr;
  QAction* EditNewColumnItem = nullptr;
  QAction* EditThisColumnItem = nullptr;
};

}  // namespace qvr
