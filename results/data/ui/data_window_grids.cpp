// The Data window's grids: showing and painting them, the linked scrolling and sorting, their
// mouse and context menus, and the weight rows' fit.
#include "results/data/ui/data_window.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>
#include <vector>
#include <QMouseEvent>
#include <QHeaderView>
#include <QComboBox>
#include <QCheckBox>

#include "engine/core/tokens.h"
#include "results/commands/datafilters.h"
#include "results/commands/scanorder.h"
#include "results/data/ui/gridview.h"

namespace qvr {

namespace {

// Scroll bars that move as one: whatever moves one of them (the wheel, keys, the bar itself,
// a selection or a new showing) gives the others its value, and their views scroll with it.
// A value that one of them cannot take (its range ends sooner) is taken by none, so the
// views never stand apart.
void MoveTogether(QObject* owner, std::vector<QScrollBar*> bars) {
  auto moving = std::make_shared<bool>(false);
  for (QScrollBar* bar : bars)
    QObject::connect(bar, &QScrollBar::valueChanged, owner, [bars, bar, moving] {
      if (*moving) return;
      *moving = true;
      int value = bar->value();
      for (QScrollBar* other : bars) {
        other->setValue(value);
        value = std::min(value, other->value());
      }
      for (QScrollBar* other : bars) other->setValue(value);
      *moving = false;
    });
}

}  // namespace

StringGrid* DataWindow::ModelOf(GridView* view) {
  if (view == IdGrid) return &state_.IdGrid;
  if (view == AnswerGrid) return &state_.AnswerGrid;
  if (view == ScoreGrid) return &state_.ScoreGrid;
  if (view == WeightRow) return &state_.WeightRow;
  if (view == RawGrid) return &state_.RawGrid;
  return nullptr;
}

void DataWindow::ShowGrid(GridView* view, const StringGrid& grid) { ShowStringGrid(view, grid); }

void DataWindow::PaintAnswers() {
  // Colours are looked up when a cell comes into sight: the key row by the item's mark,
  // a sheet's answer by the right/wrong matrix.
  AnswerGrid->GridModel()->Background = [this](int r, int c) -> QColor {
    if (r == 1 && state_.AnswerGrid.FixedRows() >= 2) {
      const std::string& mark = state_.WeightRow.Cell(c, 1);
      const bool special = mark.find_first_of("bc") != std::string::npos;
      return special ? QColor(255, 255, 0) : QColor(217, 232, 249);
    }
    const bool weightSum = !state_.PageType.empty() && state_.PageType[0] == '0';
    if (weightSum || r < 2) return {};
    int number = 1;
    if (!TryParseInt(state_.IdGrid.Cell(0, r), number)) number = 1;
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
  ScoreGrid->GridModel()->Background = [failed](int r, int c) {
    return failed(r, c) ? QColor(255, 120, 120) : QColor();
  };
  ScoreGrid->GridModel()->ToolTip = [this, failed](int r, int c) {
    return failed(r, c) ? CatalogueText(state_.LastScoreError) : QString();
  };
}

void DataWindow::PaintRawMarks() {
  // A row that took another candidate's sheet of another page stands out whole, as rows joined
  // by name do in the final result, and every cell of it tells which sheet it took. The column
  // is looked up again whenever the grid's columns moved.
  auto column = std::make_shared<int>(-1);
  auto note = [this, column](int r) -> const std::string* {
    const StringGrid& g = state_.RawGrid;
    if (r < std::max(1, g.FixedRows())) return nullptr;
    if (*column < 0 || *column >= g.ColCount() || g.Cell(*column, 0) != kOtherIdColumn) {
      *column = -1;
      for (int c = g.ColCount() - 1; c >= 0 && *column < 0; --c)
        if (g.Cell(c, 0) == kOtherIdColumn) *column = c;
    }
    if (*column < 0) return nullptr;
    const std::string& text = g.Cell(*column, r);
    return Trim(text).empty() ? nullptr : &text;
  };
  RawGrid->GridModel()->Background = [note](int r, int) { return note(r) ? QColor(255, 226, 168) : QColor(); };
  RawGrid->GridModel()->ToolTip = [note](int r, int) {
    const std::string* text = note(r);
    return text ? "Took another candidate's sheet: " + CatalogueText(*text) : QString();
  };
}

void DataWindow::LinkGrids() {
  for (GridView* view : {IdGrid, AnswerGrid, ScoreGrid, FilterGrid, RawFilterGrid, RawGrid, GroupGrid})
    view->viewport()->installEventFilter(this);
  // Scrolling one result grid scrolls the others; the weights and the answers scroll sideways
  // together.
  GridView* linked[3] = {IdGrid, ScoreGrid, AnswerGrid};
  MoveTogether(this, {IdGrid->verticalScrollBar(), ScoreGrid->verticalScrollBar(), AnswerGrid->verticalScrollBar()});
  MoveTogether(this, {AnswerGrid->horizontalScrollBar(), WeightRow->horizontalScrollBar()});
  for (GridView* view : linked) {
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
  // A weight stays over its item when the user drags the item's column edge.
  connect(AnswerGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
    if (c < WeightRow->columnCount() && w > 0) WeightRow->setColumnWidth(c, w);
  });
  // Quick filter: a cell of the answers or of the filter result.
  for (GridView* view : {AnswerGrid, FilterGrid})
    connect(view, &GridView::cellClicked, this, [this, view](int row, int col) {
      DataGrid grid;
      if (!GridOf(view, grid)) return;
      commands_.QuickFilterCell(grid, col, row);
      FilterForItem->setText(CatalogueText(commands_.FilterForCaption));
      FilterColumnChoice->setEditText(CatalogueText(state_.Filters.Column));
      FilterValueChoice->setEditText(CatalogueText(state_.Filters.Value));
    });
  connect(FilterGrid, &GridView::cellDoubleClicked, this, [this] { FilterDataView(); });
  connect(AnswerAnalysisGrid, &GridView::cellClicked, this, [this](int row, int col) {
    commands_.FilterByAnswer(col, row);
    // The filter boxes show the filter applied, so "Filter" repeats it.
    FilterColumnChoice->setEditText(CatalogueText(state_.Filters.Column));
    FilterOperatorChoice->setCurrentText(CatalogueText(state_.Filters.Operator));
    FilterValueChoice->setEditText(CatalogueText(state_.Filters.Value));
    RefreshFilters();
    DataViewTabs->setCurrentIndex(1);
  });
}

bool DataWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == WeightRow->viewport() && event->type() == QEvent::MouseButtonPress && !refreshing_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = WeightRow->indexAt(mouse->position().toPoint());
    if (index.isValid()) WeightRowPressed(index.column(), mouse->button() == Qt::RightButton);
  }
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
    for (GridView* view : {IdGrid, AnswerGrid, ScoreGrid, FilterGrid, RawFilterGrid, RawGrid, GroupGrid}) {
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
      {IdGrid, DataGrid::Id},         {AnswerGrid, DataGrid::Answer},
      {ScoreGrid, DataGrid::Score}, {FilterGrid, DataGrid::Filter},
      {RawFilterGrid, DataGrid::RawFilter}, {RawGrid, DataGrid::Raw},
      {AnswerAnalysisGrid, DataGrid::AnswerAnalysis}, {WeightRow, DataGrid::WeightRow}, {GroupGrid, DataGrid::Group}};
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
                         PageTabs->currentIndex());
  QuestionAnalysisItem->setEnabled(state_.QuestionAnalysisEnabled);
  // The questionnaire analyses serve questionnaires (page type "0") only.
  QuestionnaireMenu->menuAction()->setEnabled(commands_.AdvanceAnalysisQuestionaireEnabled);
  RefreshAnalysis();
  menu->popup(view->viewport()->mapToGlobal(pos));
}

void DataWindow::ResultGridPressed(GridView* view, int row, int col, int x, int y) {
  DataGrid grid;
  if (!GridOf(view, grid)) return;
  if (grid == DataGrid::Raw) {
    commands_.RawGridPressed(col, row);
    if (row == 0) Refresh();
    return;
  }
  if (grid == DataGrid::Group) {
    // A heading press sorts the groups by that column as a number.
    if (row == 0 && col >= 0 && col < state_.GroupGrid.ColCount()) {
      state_.Sorter.SortGridByNumber(state_.GroupGrid, col);
      ShowGrid(GroupGrid, state_.GroupGrid);
    }
    return;
  }
  if (grid == DataGrid::Filter || grid == DataGrid::RawFilter) {
    commands_.FilterGridPressed(grid, col, row);
    if (row == 0) RefreshFilters();
    return;
  }
  const DataCommands::Press press = commands_.ResultGridPressed(grid, col, row, x, y);
  if (press == DataCommands::Press::Sorted || press == DataCommands::Press::Fitted) Refresh();
}

void DataWindow::MatchWeightColumnWidths(GridView* view) {
  if (view != AnswerGrid) return;
  for (int c = 0; c < AnswerGrid->columnCount() && c < WeightRow->columnCount(); ++c)
    WeightRow->setColumnWidth(c, AnswerGrid->columnWidth(c));
}

void DataWindow::FitWeightRows() {
  // The weight row (all rows with the hidden box ticked) shown whole.
  const int rows = AllWeightRowsBox->isChecked() ? std::max(1, WeightRow->rowCount()) : 1;
  int height = 2 * WeightRow->frameWidth();
  for (int r = 0; r < rows; ++r)
    height += r < WeightRow->rowCount() && WeightRow->isRowHidden(r) ? 0
              : r < WeightRow->rowCount()                          ? WeightRow->rowHeight(r)
                                                                 : WeightRow->verticalHeader()->defaultSectionSize();
  WeightRow->setFixedHeight(height);
}

}  // namespace qvr
