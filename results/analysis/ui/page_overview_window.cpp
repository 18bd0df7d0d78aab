/*
 * Shows the page header names of a PageHeaderOverview in a read-only grid without headers, in a
 * window kept on top. ShowForTemplate lets the state decide whether the template needs a new grid
 * and brings the window to the front either way.
 */
#include "results/analysis/ui/page_overview_window.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/data/ui/gridview.h"

namespace qvr {

PageOverviewWindow::PageOverviewWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  OpenAsOwnedWindow(this);
  setObjectName("TAutoGroup");
  setWindowTitle("AutoGroup");
  resize(640, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar;
  MakeItem = bar->addAction("make");
  MakeItem->setObjectName("make1");
  MakeItem->setVisible(false);
  layout->setMenuBar(bar);
  HeaderGrid = new GridTable;
  HeaderGrid->setObjectName("sg");
  HeaderGrid->horizontalHeader()->hide();
  HeaderGrid->verticalHeader()->hide();
  HeaderGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(HeaderGrid);
  // The sorter measures text with a copy of the grid's font taken here; a later font change on the
  // grid is not seen.
  State.Sorter.TextWidth = [font = HeaderGrid->font()](std::string_view s) {
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
}

void PageOverviewWindow::ShowForTemplate(const std::string& templatePath) {
  // Redraws only on true; the window is raised in both cases.
  if (State.ShowForTemplate(templatePath)) Show();
  ShowInFront(this);
}

void PageOverviewWindow::Show() {
  ShowStringGrid(HeaderGrid, State.Headers);
}

}  // namespace qvr
