#pragma once
// The score file editor window ("New Entry", "Edit", "Editing"), formerly TEditgab: a thin view
// over ScoreFileEditorState, shown modally by the final-result window.
#include <QDialog>

#include "results/reports/scorefileeditor.h"

class QTableWidget;

namespace qvr {

class ScoreFileEditorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ScoreFileEditorDialog(ScoreFileEditorState& state, QWidget* parent = nullptr);

  // Fills the grid from the state.
  void Refresh();
  // "Save": writes the score file and closes; a refused name keeps the window open.
  void SaveAndClose();

 private:
  ScoreFileEditorState& state_;
  QTableWidget* ScoreGrid = nullptr;
  bool filling_ = false;
};

}  // namespace qvr
