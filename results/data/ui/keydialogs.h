#pragma once
// The small modal windows of the Data window: "Answer Key" (AnswerKeyDialog,
// formerly TLembarJawabWindow), "Select Code" (CodeChoiceDialog,
// formerly TGetPilihanKodeWindow), "Scoring Manager" (ScoringManagerDialog,
// formerly TGetPilihanScoringWindow) and "AverageSelection" (AverageSelectionDialog,
// formerly TAverageSelectionWindow). Each shows and drives its plain state.
#include <QDialog>

#include "results/data/datastate.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QAction;

namespace qvr {

class AnswerKeyDialog : public QDialog {
  Q_OBJECT
 public:
  AnswerKeyDialog(DataWindowState& data, QWidget* parent = nullptr);
  // Fills the editor for the template and shows it; true when OK saved the keys and the
  // project was re-opened with them.
  static bool EditAnswerKey(DataWindowState& data, const std::string& templatePath, QWidget* parent);
  bool Prepare(const std::string& templatePath);

  void AddCodeColumn();
  void DeleteCodeColumn();
  void RenameCodeColumn();
  void SaveKeys();

  AnswerKeyEditor State;
  QTableWidget* KeyGrid = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QAction* AddColumnItem = nullptr;
  QAction* DeleteColumnItem = nullptr;
  QAction* RenameColumnItem = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show();
  void ShowCell(int row, int col);
  void Pull();  // the view's cell texts into the state
  // The cell editor open in the grid, or nullptr; closed with its text kept.
  QWidget* OpenEditor() const;
  void CloseOpenEditor();

  DataWindowState& data_;
  bool showing_ = false;
};

class CodeChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  CodeChoiceDialog(DataWindowState& data, QWidget* parent = nullptr);
  // Shows the chooser for the Data window's code list; afterwards ByCodeBox is checked only
  // when a code was chosen.
  static void ChooseCode(DataWindowState& data, QWidget* parent);

  QListWidget* CodeList = nullptr;
  QPushButton* OkButton = nullptr;

 private:
  DataWindowState& data_;
};

class ScoringManagerDialog : public QDialog {
  Q_OBJECT
 public:
  ScoringManagerDialog(DataWindowState& data, QWidget* parent = nullptr);
  // Shows the manager for column c of the weight grid; OK stores, saves and re-scores.
  static bool EditItemScoring(DataWindowState& data, int c, QWidget* parent);

  ItemScoring State;
  QTableWidget* MarkGrid = nullptr;
  QComboBox* WeightChoice = nullptr;
  QPushButton* OkButton = nullptr;

 private:
  void Show();
  DataWindowState& data_;
};

class AverageSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  AverageSelectionDialog(AverageColumnChoice& state, QWidget* parent = nullptr);
  // The entries unchecked; true only when closed with OK (the checked ones are then in
  // state.Checked).
  static bool Choose(AverageColumnChoice& state, const std::vector<std::string>& items, QWidget* parent);

  QListWidget* ColumnList = nullptr;
  QCheckBox* CheckAllBox = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  AverageColumnChoice& state_;
};

}  // namespace qvr
