#include "results/data/ui/gridview.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "results/data/stringgrid.h"

namespace qvr {

QString CatalogueText(const std::string& bytes) {
  QString u = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (u.contains(QChar::ReplacementCharacter))
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return u;
}

// ---- StringGridModel

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void StringGridModel::Attach(const StringGrid* grid) {
  beginResetModel();
  grid_ = grid;
  writable_ = nullptr;
  rows_ = grid ? grid->RowCount() : 0;
  cols_ = grid ? grid->ColCount() : 0;
  endResetModel();
}

void StringGridModel::Attach(StringGrid* grid) {
  Attach(static_cast<const StringGrid*>(grid));
  writable_ = grid;
}

void StringGridModel::SetLooks(const QFont& font, const QBrush& fixedRows) {
  bold_ = font;
  bold_.setBold(true);
  fixedBrush_ = fixedRows;
}

int StringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!grid_ || !index.isValid()) return {};
  const int r = index.row(), c = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return CatalogueText(grid_->Cell(c, r));
    case Qt::BackgroundRole: {
      if (Background) {
        const QColor own = Background(r, c);
        if (own.isValid()) return QBrush(own);
      }
      if (r < grid_->FixedRows()) return fixedBrush_;
      return {};
    }
    case Qt::FontRole:
      if (r == 0 && grid_->FixedRows() > 0) return bold_;
      return {};
    case Qt::ToolTipRole:
      if (ToolTip) {
        const QString tip = ToolTip(r, c);
        if (!tip.isEmpty()) return tip;
      }
      return {};
    default:
      return {};
  }
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!writable_ || !index.isValid() || role != Qt::EditRole) return false;
  writable_->SetCell(index.column(), index.row(), value.toString().toStdString());
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (writable_) f |= Qt::ItemIsEditable;
  return f;
}

void StringGridModel::CellsChanged() {
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

// ---- GridCell

QString GridCell::text() const { return index_.isValid() ? model_->data(index_, Qt::DisplayRole).toString() : QString(); }

QBrush GridCell::background() const {
  return index_.isValid() ? qvariant_cast<QBrush>(model_->data(index_, Qt::BackgroundRole)) : QBrush();
}

QFont GridCell::font() const {
  return index_.isValid() ? qvariant_cast<QFont>(model_->data(index_, Qt::FontRole)) : QFont();
}

QString GridCell::toolTip() const {
  return index_.isValid() ? model_->data(index_, Qt::ToolTipRole).toString() : QString();
}

// ---- GridView

GridView::GridView(QWidget* parent) : QTableView(parent), model_(new StringGridModel(this)) {
  setModel(model_);
  connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) { emit cellPressed(i.row(), i.column()); });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit cellClicked(i.row(), i.column()); });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { emit cellDoubleClicked(i.row(), i.column()); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            emit currentCellChanged(now.isValid() ? now.row() : -1, now.isValid() ? now.column() : -1,
                                    before.isValid() ? before.row() : -1, before.isValid() ? before.column() : -1);
          });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // Only an edit through the view changes one cell; a wider change is a repaint.
    if (from == to) emit cellChanged(from.row(), from.column());
  });
}

void GridView::setCurrentCell(int row, int col) {
  const QModelIndex i = model_->index(row, col);
  if (i.isValid()) setCurrentIndex(i);
}

QList<QTableWidgetSelectionRange> GridView::selectedRanges() const {
  QList<QTableWidgetSelectionRange> out;
  for (const QItemSelectionRange& r : selectionModel()->selection())
    out.append(QTableWidgetSelectionRange(r.top(), r.left(), r.bottom(), r.right()));
  return out;
}

namespace {

// The one column fitting of the results grids: each shown column at least as wide as its
// widest text in the font it is drawn in (the first fixed row bold), plus the margins the
// item delegate keeps on either side of a text (the focus frame's width + 1) and the grid
// line. A column already wider stays so; the user can widen any column further. Texts of
// less than half the longest one's length cannot be the widest and are not measured, and
// each text is measured once.
void FitShownColumns(QTableView* view, const StringGrid& grid) {
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const int padding = 2 * margin + (view->showGrid() ? 1 : 0);
  QFont boldFont = view->font();
  boldFont.setBold(true);
  const QFontMetrics plain(view->font()), bold(boldFont);
  std::unordered_set<std::string> measured;
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    size_t longest = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.RowHeight(r) != 0) longest = std::max(longest, grid.Cell(c, r).size());
    if (longest == 0) continue;
    int widest = 0;
    measured.clear();
    for (int r = 0; r < grid.RowCount(); ++r) {
      const std::string& cell = grid.Cell(c, r);
      if (grid.RowHeight(r) == 0 || cell.empty() || 2 * cell.size() < longest) continue;
      const bool inBold = r == 0 && grid.FixedRows() > 0;
      if (!inBold && !measured.insert(cell).second) continue;
      widest = std::max(widest, (inBold ? bold : plain).horizontalAdvance(CatalogueText(cell)));
    }
    const int need = widest + padding;
    if (view->columnWidth(c) < need) view->setColumnWidth(c, need);
  }
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void ShowGridIn(GridView* view, const StringGrid& grid, StringGrid* writable) {
  // The user's place in the grid is kept over a new showing, as long as it still fits.
  const QModelIndex current = view->currentIndex();
  const int currentRow = current.isValid() ? current.row() : -1;
  const int currentCol = current.isValid() ? current.column() : -1;
  const QList<QTableWidgetSelectionRange> selected = view->selectedRanges();

  StringGridModel* model = view->GridModel();
  model->SetLooks(view->font(), view->palette().button());
  if (writable)
    model->Attach(writable);
  else
    model->Attach(&grid);

  // Rows take the height most of them have as the default, so only the others are sized
  // one by one (sizing every row of a big grid is slow).
  const int rows = grid.RowCount();
  QHeaderView* header = view->verticalHeader();
  if (rows > 0) {
    std::unordered_map<int, int> counts;
    int common = grid.RowHeight(rows - 1), best = 0;
    for (int r = 0; r < rows; ++r) {
      const int h = grid.RowHeight(r);
      if (h <= 0) continue;
      const int n = ++counts[h];
      if (n > best) best = n, common = h;
    }
    if (common > 0 && header->defaultSectionSize() != common) header->setDefaultSectionSize(common);
  }
  for (int r = 0; r < rows; ++r) {
    const int h = grid.RowHeight(r);
    const bool hide = h == 0;
    if (view->isRowHidden(r) != hide) view->setRowHidden(r, hide);
    if (h > 0 && view->rowHeight(r) != h) view->setRowHeight(r, h);
  }
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int w = grid.ColWidth(c);
    view->setColumnHidden(c, w <= 0);
    if (w > 0) view->setColumnWidth(c, w);
  }
  FitShownColumns(view, grid);

  QItemSelectionModel* selection = view->selectionModel();
  const QSignalBlocker block(selection);
  if (currentRow >= 0 && currentRow < rows && currentCol < grid.ColCount())
    selection->setCurrentIndex(model->index(currentRow, currentCol), QItemSelectionModel::NoUpdate);
  for (const QTableWidgetSelectionRange& r : selected)
    if (r.bottomRow() < rows && r.rightColumn() < grid.ColCount())
      selection->select(QItemSelection(model->index(r.topRow(), r.leftColumn()),
                                       model->index(r.bottomRow(), r.rightColumn())),
                        QItemSelectionModel::Select);
  view->viewport()->update();
}

}  // namespace

void ShowStringGrid(GridView* view, const StringGrid& grid) { ShowGridIn(view, grid, nullptr); }

void ShowStringGrid(GridView* view, StringGrid& grid) { ShowGridIn(view, grid, &grid); }

void ShowStringGrid(QTableWidget* view, const StringGrid& grid) {
  view->clearContents();
  view->setColumnCount(grid.ColCount());
  view->setRowCount(grid.RowCount());
  QFont bold = view->font();
  bold.setBold(true);
  // Equal cells share one screen text.
  std::unordered_map<std::string_view, QString> texts;
  for (int r = 0; r < grid.RowCount(); ++r) {
    view->setRowHeight(r, grid.RowHeight(r));
    view->setRowHidden(r, grid.RowHeight(r) == 0);
    for (int c = 0; c < grid.ColCount(); ++c) {
      const std::string& cell = grid.Cell(c, r);
      auto known = texts.find(cell);
      if (known == texts.end()) known = texts.emplace(cell, CatalogueText(cell)).first;
      auto* item = new QTableWidgetItem(known->second);
      if (r < grid.FixedRows()) {
        item->setBackground(view->palette().button());
        if (r == 0) item->setFont(bold);
      }
      view->setItem(r, c, item);
    }
  }
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int w = grid.ColWidth(c);
    view->setColumnHidden(c, w <= 0);
    if (w > 0) view->setColumnWidth(c, w);
  }
  FitShownColumns(view, grid);
}

}  // namespace qvr
