/*
 * The same on-top header window as PageOverviewWindow, but it copies the state's sg grid into its
 * table itself. make1Click asks the state first, redraws only when told to, then shows and raises
 * the window.
 */
#include "results/analysis/ui/tautogroup.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qvr {

TAutoGroup::TAutoGroup(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("TAutoGroup");
  setWindowTitle("AutoGroup");
  resize(640, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar;
  make1 = bar->addAction("make");
  make1->setObjectName("make1");
  make1->setVisible(false);
  layout->setMenuBar(bar);
  sg = new QTableWidget;
  sg->setObjectName("sg");
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->hide();
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(sg);
  // Text is measured with a copy of the table's font taken at construction, so later font changes
  // do not reach the sorter.
  State.Sorter.TextWidth = [font = sg->font()](std::string_view s) {
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
}

void TAutoGroup::make1Click(const std::string& templatePath) {
  if (State.make1Click(templatePath)) Show();
  show();
  raise();
}

void TAutoGroup::Show() {
  // Rows and columns are rebuilt from scratch on each call; Cell takes the column first, then the
  // row.
  const StringGrid& g = State.sg;
  sg->clearContents();
  sg->setRowCount(g.RowCount());
  sg->setColumnCount(g.ColCount());
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c)
      sg->setItem(r, c, new QTableWidgetItem(QString::fromStdString(g.Cell(c, r))));
  // Each column takes the grid's width but never less than 8 pixels, so a width of 0 or -1 still
  // gives an 8 pixel column.
  for (int c = 0; c < g.ColCount(); ++c) sg->setColumnWidth(c, std::max(8, g.ColWidth(c)));
}

}  // namespace qvr
