/*
 * Shows the state's Rows grid in a headerless table and keeps the two in step: each cell the user
 * edits goes back into the state, and Save has the state write the score file. Refresh reloads the
 * table from the state, and filling_ is set around it so the edit handler does not write the
 * loaded texts back.
 */
#include "results/reports/ui/score_file_editor_dialog.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "results/data/ui/gridview.h"

namespace qvr {

ScoreFileEditorDialog::ScoreFileEditorDialog(ScoreFileEditorState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  setObjectName("TEditgab");
  auto* layout = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  QAction* save = menu->addAction("Save");
  save->setObjectName("Save1");
  connect(save, &QAction::triggered, this, &ScoreFileEditorDialog::SaveAndClose);
  layout->setMenuBar(menu);
  ScoreGrid = new GridTable(this);
  ScoreGrid->setObjectName("sg");
  ScoreGrid->horizontalHeader()->hide();
  ScoreGrid->verticalHeader()->hide();
  layout->addWidget(ScoreGrid);
  connect(ScoreGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_) return;
    // SetCell takes the column first, the reverse of Qt's row-then-column order.
    state_.Rows.SetCell(item->column(), item->row(), item->text().toStdString());
  });
  resize(360, 480);
  Refresh();
}

void ScoreFileEditorDialog::Refresh() {
  filling_ = true;
  setWindowTitle(QString::fromStdString(state_.Caption));
  const StringGrid& g = state_.Rows;
  ShowStringGrid(ScoreGrid, g);
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      QTableWidgetItem* item = ScoreGrid->item(r, c);
      // Columns the state marks as not editable lose the edit flag, and the first two rows are
      // drawn in the button colour.
      if (!ScoreFileEditorState::IsEditable(c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (r < 2) item->setBackground(palette().button());
    }
  filling_ = false;
}

void ScoreFileEditorDialog::SaveAndClose() {
  std::string error;
  if (!state_.SaveScoreFile(&error)) {
    ShowMessageBox(this, windowTitle(), QString::fromStdString(error), QMessageBox::Warning);
    return;
  }
  accept();
}

}  // namespace qvr
