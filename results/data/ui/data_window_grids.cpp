// The Data window's grids: showing and painting them, the linked scrolling and sorting, their
// mouse and context menus, and the weight rows' fit.
#include "results/data/ui/data_window.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QCheckBox>

#include "engine/core/tokens.h"
#include "results/commands/datafilters.h"
#include "results/data/ui/gridview.h"

namespace qvr {

StringGrid* DataWindow::ModelOf(GridView* view) {
  if (view == sgid) return &state_.sgid;
  if (view == sghasil) return &state_.sghasil;
  if (view == sgindeks) return &state_.sgindeks;
  if (view == sgbobot) return &state_.sgbobot;
  if (view == sgRAWDATA) return &state_.sgRAWDATA;
  return nullptr;
}

void DataWindow::ShowGrid(GridView* view, const StringGrid& grid) { ShowStringGrid(view, grid); }

void DataWindow::PaintAnswers() {
  // Colours are looked up when a cell comes into sight: the key row by the item's mark,
  // a sheet's answer by the right/wrong matrix.
  sghasil->GridModel()->Background = [this](int r, int c) -> QColor {
    if (r == 1 && state_.sghasil.FixedRows() >= 2) {
      const std::string& mark = state_.sgbobot.Cell(c, 1);
      const bool special = mark.find_first_of("bc") != std::string::npos;
      return special ? QColor(255, 255, 0) : QColor(217, 232, 249);
    }
    const bool weightSum = !state_.PageType.empty() && state_.PageType[0] == '0';
    if (weightSum || r < 2) return {};
    int number = 1;
    if (!TryParseInt(state_.sgid.Cell(0, r), number)) number = 1;
    const size_t index = static_cast<size_t>(number - 1);
    if (number < 1 || index >= state_.RightWrongPatterns.size()) return {};
    const std::string& pattern = state_.RightWrongPatterns[index];
    if (static_cast<size_t>(c) < pattern.size() && pattern[static_cast<size_t>(c)] == '0')
      return QColor(255, 210, 233);
    return {};
  };
}

void DataWindow::PaintScores() {
  // The score column: the Total of a weight-sum project, else "Score".
  auto failed = [this](int r, int c) {
    const int column = state_.PageType.rfind('0', 0) == 0 ? 0 : 2;
    return c == column && state_.ScoreFailedRows.count(r) > 0;
  };
  sgindeks->GridModel()->Background = [failed](int r, int c) {
    return failed(r, c) ? QColor(255, 120, 120) : QColor();
  };
  sgindeks->GridModel()->ToolTip = [this, failed](int r, int c) {
    return failed(r, c) ? CatalogueText(state_.LastScoreError) : QString();
  };
}

void DataWindow::LinkGrids() {
  for (GridView* view : {sgid, sghasil, sgindeks, sgfilter, sgFilter1, sgRAWDATA, sgGROUP})
    view->viewport()->installEventFilter(this);
  // Scrolling one result grid scrolls the others; the weights follow the answers sideways.
  GridView* linked[3] = {sgid, sgindeks, sghasil};
  for (GridView* view : linked) {
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view, linked](int v) {
      for (GridView* other : linked) {
        if (other == view) continue;
        QSignalBlocker block(other->verticalScrollBar());
        other->verticalScrollBar()->setValue(v);
      }
    });
    // Selecting a row selects it in the other two, their own handlers held meanwhile.
    connect(view, &GridView::currentCellChanged, this, [this, view, linked](int row) {
      if (row < 0) return;
      for (GridView* other : linked) {
        if (other == view) continue;
        QSignalBlocker block(other);
        other->setCurrentCell(row, std::max(0, other->currentColumn()));
      }
    });
  }
  connect(sghasil->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { sgbobot->horizontalScrollBar()->setValue(v); });
  // A weight stays over its item when the user drags the item's column edge.
  connect(sghasil->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
    if (c < sgbobot->columnCount() && w > 0) sgbobot->setColumnWidth(c, w);
  });
  // Quick filter: a cell of the answers or of the filter result.
  for (GridView* view : {sghasil, sgfilter})
    connect(view, &GridView::cellClicked, this, [this, view](int row, int col) {
      DataGrid grid;
      if (!GridOf(view, grid)) return;
      commands_.QuickFilterCell(grid, col, row);
      Filter1->setText(CatalogueText(commands_.Filter1Caption));
      cbfkolom->setEditText(CatalogueText(state_.Filters.cbfkolom));
      EfNilai->setEditText(CatalogueText(state_.Filters.EfNilai));
    });
  connect(sgfilter, &GridView::cellDoubleClicked, this, [this] { FilterDataView(); });
  connect(sgAnalis, &GridView::cellClicked, this, [this](int row, int col) {
    commands_.FilterByAnswer(col, row);
    // The filter boxes show the filter applied, so "Filter" repeats it.
    cbfkolom->setEditText(CatalogueText(state_.Filters.cbfkolom));
    cbfop->setCurrentText(CatalogueText(state_.Filters.cbfop));
    EfNilai->setEditText(CatalogueText(state_.Filters.EfNilai));
    RefreshFilters();
    pcDataView->setCurrentIndex(1);
  });
}

bool DataWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sgbobot->viewport() && event->type() == QEvent::MouseButtonPress && !refreshing_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = sgbobot->indexAt(mouse->position().toPoint());
    if (index.isValid()) WeightRowPressed(index.column(), mouse->button() == Qt::RightButton);
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    for (GridView* view : {sgid, sghasil, sgindeks, sgfilter, sgFilter1, sgRAWDATA, sgGROUP}) {
      if (watched != view->viewport()) continue;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint pos = mouse->position().toPoint();
      if (event->type() == QEvent::MouseButtonRelease) {
        MatchWeightColumnWidths(view);
        break;
      }
      if (mouse->button() != Qt::LeftButton) break;
      const QModelIndex index = view->indexAt(pos);
      ResultGridPressed(view, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1,
                    pos.x(), pos.y());
      break;
    }
  }
  // Any mouse move over the window puts a busy cursor left behind back to normal.
  if (event->type() == QEvent::MouseMove && QApplication::overrideCursor())
    QApplication::restoreOverrideCursor();
  return QWidget::eventFilter(watched, event);
}

bool DataWindow::GridOf(GridView* view, DataGrid& out) const {
  const std::pair<GridView*, DataGrid> grids[] = {
      {sgid, DataGrid::sgid},         {sghasil, DataGrid::sghasil},
      {sgindeks, DataGrid::sgindeks}, {sgfilter, DataGrid::sgfilter},
      {sgFilter1, DataGrid::sgFilter1}, {sgRAWDATA, DataGrid::sgRAWDATA},
      {sgAnalis, DataGrid::sgAnalis}, {sgbobot, DataGrid::sgbobot}, {sgGROUP, DataGrid::sgGROUP}};
  for (auto [v, g] : grids)
    if (v == view) {
      out = g;
      return true;
    }
  return false;
}

void DataWindow::ContextPopup(GridView* view, QMenu* menu, const QPoint& pos) {
  DataGrid grid;
  if (!GridOf(view, grid)) return;
  const QModelIndex index = view->indexAt(pos);
  commands_.ContextPopup(grid, index.isValid() ? index.column() : -1, index.isValid() ? index.row() : -1,
                         pcolah->currentIndex());
  QuestionAnalisys1->setEnabled(state_.QuestionAnalisys1Enabled);
  // The questionnaire analyses serve questionnaires (page type "0") only.
  AdvanceAnalysisQuestionaire2->menuAction()->setEnabled(commands_.AdvanceAnalysisQuestionaireEnabled);
  RefreshAnalysis();
  menu->popup(view->viewport()->mapToGlobal(pos));
}

void DataWindow::ResultGridPressed(GridView* view, int row, int col, int x, int y) {
  DataGrid grid;
  if (!GridOf(view, grid)) return;
  if (grid == DataGrid::sgRAWDATA) {
    commands_.RawGridPressed(col, row);
    if (row == 0) Refresh();
    return;
  }
  if (grid == DataGrid::sgGROUP) {
    // A heading press sorts the groups by that column as a number.
    if (row == 0 && col >= 0 && col < state_.sgGROUP.ColCount()) {
      state_.Sorter.SortGridByNumber(state_.sgGROUP, col);
      ShowGrid(sgGROUP, state_.sgGROUP);
    }
    return;
  }
  if (grid == DataGrid::sgfilter || grid == DataGrid::sgFilter1) {
    commands_.FilterGridPressed(grid, col, row);
    if (row == 0) RefreshFilters();
    return;
  }
  const DataCommands::Press press = commands_.ResultGridPressed(grid, col, row, x, y);
  if (press == DataCommands::Press::Sorted || press == DataCommands::Press::Fitted) Refresh();
}

void DataWindow::MatchWeightColumnWidths(GridView* view) {
  if (view != sghasil) return;
  for (int c = 0; c < sghasil->columnCount() && c < sgbobot->columnCount(); ++c)
    sgbobot->setColumnWidth(c, sghasil->columnWidth(c));
}

void DataWindow::FitWeightRows() {
  // The weight row (all rows with the hidden box ticked) shown whole, the spacers as high.
  const int rows = CheckBox1tamrel->isChecked() ? std::max(1, sgbobot->rowCount()) : 1;
  int height = 2 * sgbobot->frameWidth();
  for (int r = 0; r < rows; ++r)
    height += r < sgbobot->rowCount() && sgbobot->isRowHidden(r) ? 0
              : r < sgbobot->rowCount()                          ? sgbobot->rowHeight(r)
                                                                 : sgbobot->verticalHeader()->defaultSectionSize();
  sgbobot->setFixedHeight(height);
  for (QWidget* spacer : {sbidon1, sbidon1Score}) {
    spacer->setFixedHeight(height);
    spacer->setVisible(sgbobot->isVisibleTo(this));
  }
}

}  // namespace qvr
