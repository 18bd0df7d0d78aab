/*
 * Shows the state's sg grid in a headerless table and keeps the two in step: each cell the user
 * edits goes back into the state, and Save has the state write the score file, closing the dialog
 * only on success. Refresh rebuilds every cell from the state, with filling_ set so the edit
 * handler ignores the items it creates.
 */
#include "results/reports/ui/teditgab.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qvr {

TEditgab::TEditgab(ScoreFileEditorState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  setObjectName("TEditgab");
  auto* layout = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  QAction* save = menu->addAction("Save");
  save->setObjectName("Save1");
  connect(save, &QAction::triggered, this, &TEditgab::Save1Click);
  layout->setMenuBar(menu);
  sg = new QTableWidget(this);
  sg->setObjectName("sg");
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->hide();
  layout->addWidget(sg);
  connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (filling_) return;
    // SetCell takes the column first, the reverse of Qt's row-then-column order.
    state_.sg.SetCell(item->column(), item->row(), item->text().toStdString());
  });
  resize(360, 480);
  Refresh();
}

void TEditgab::Refresh() {
  filling_ = true;
  setWindowTitle(QString::fromStdString(state_.Caption));
  const StringGrid& g = state_.sg;
  sg->setColumnCount(g.ColCount());
  sg->setRowCount(g.RowCount());
  for (int c = 0; c < g.ColCount(); ++c) sg->setColumnWidth(c, g.ColWidth(c));
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(g.Cell(c, r)));
      if (!ScoreFileEditorState::IsEditable(c)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (r < 2) item->setBackground(palette().button());
      sg->setItem(r, c, item);
    }
  filling_ = false;
}

void TEditgab::Save1Click() {
  std::string error;
  if (!state_.Save1Click(&error)) {
    // On failure the state's error text is shown under the window's title and the dialog stays
    // open.
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    return;
  }
  accept();
}

}  // namespace qvr
