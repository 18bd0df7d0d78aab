#include "results/data/ui/gridview.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "results/data/fewtexts.h"
#include "results/data/stringgrid.h"

namespace qvr {

QString CatalogueText(const std::string& bytes) {
  QString u = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (u.contains(QChar::ReplacementCharacter))
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return u;
}

namespace {

// A shown text's share of its column's fingerprint. What a column needs rests on which texts
// it shows, not on their order, so a sort keeps it: the texts below the first row are summed,
// each hashed on its own; the first row is kept apart, as it may be bold (a fixed row), and so
// is whether it is shown.
unsigned long long TextPrint(std::string_view text, unsigned long long h) {
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ULL;
  // Mixed well, so a sum of many hashes tells sets of texts apart.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}
constexpr unsigned long long kPrintBasis = 14695981039346656037ULL;

// What one walk down a column's shown rows below the first tells of it: its longest text, the
// fingerprint of its texts, and for a column of a handful of different texts (answers, marks)
// those texts, each counted, so the fingerprint is summed from them. Every column to fit is
// walked at once, a row at a time, as the grid stores its rows.
class ColumnWalk {
 public:
  void Add(std::string_view text) {
    if (text.size() > longest_) longest_ = text.size();
    if (many_) {
      print_ += TextPrint(text, kPrintBasis);
      return;
    }
    if (texts_.Add(text)) {
      seen_.push_back(text);
      counts_.push_back(1);
    } else if (!texts_.Many()) {
      ++counts_[texts_.Last()];
    } else {
      // Too many to keep: the texts counted so far go into the sum, the rest as they come.
      many_ = true;
      for (size_t k = 0; k < seen_.size(); ++k) print_ += counts_[k] * TextPrint(seen_[k], kPrintBasis);
      print_ += TextPrint(text, kPrintBasis);
      seen_.clear();
      counts_.clear();
    }
  }
  bool Many() const { return many_; }
  size_t Longest() const { return longest_; }
  // The different texts (none for a column of many).
  const std::vector<std::string_view>& Texts() const { return texts_.Texts(); }
  unsigned long long Print() const {
    if (many_) return print_;
    unsigned long long print = 0;
    for (size_t k = 0; k < seen_.size(); ++k) print += counts_[k] * TextPrint(seen_[k], kPrintBasis);
    return print;
  }

 private:
  FewTexts texts_;
  std::vector<std::string_view> seen_;  // the texts kept, while few
  std::vector<unsigned long long> counts_;
  unsigned long long print_ = 0;
  size_t longest_ = 0;
  bool many_ = false;
};

}  // namespace

// ---- TextWidths

TextWidths::TextWidths(const QFont& font) : font_(font), metrics_(font), pairs_(128 * 128, 0) {
  advance_.fill(-1);
  overhang_.fill(-1);
}

int TextWidths::Width(std::string_view text) {
  int width = 0;
  if (PlainWidth(text, width)) return width;
  return Measured(text);
}

int TextWidths::Measured(std::string_view text) {
  auto known = known_.find(text);
  if (known != known_.end()) return known->second;
  // Enough for the IDs, names and image names of several big projects.
  if (known_.size() >= 500'000) known_.clear();
  const std::string bytes(text);
  // Laid out as a cell lays out its text (joined letters, the last one's reach past its
  // advance), at fractions of a pixel: a width rounded down cuts it short.
  QTextLayout layout(CatalogueText(bytes), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  double widest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(1e6);
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  const int width = static_cast<int>(std::ceil(widest));
  known_.emplace(bytes, width);
  return width;
}

int TextWidths::Advance(unsigned char ch) {
  int& a = advance_[ch];
  if (a == -1) {
    const double units = metrics_.horizontalAdvance(QString(QChar(ch))) * 64;
    a = units == std::floor(units) && units >= 0 && units < 1e6 ? static_cast<int>(units) : -2;
  }
  return a;
}

double TextWidths::Overhang(unsigned char last) {
  double& over = overhang_[last];
  if (over < 0) over = std::max(0.0, -metrics_.rightBearing(QChar(last)));
  return over;
}

bool TextWidths::PlainWidth(std::string_view text, int& width) {
  if (!summing_ || text.empty()) return false;
  long long units = 0;
  unsigned char before = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x20 || ch > 0x7e) return false;
    const int a = Advance(ch);
    if (a < 0) return false;
    units += a;
    if (i > 0) {
      signed char& pair = pairs_[before * 128u + ch];
      if (pair == 0) {
        const char two[2] = {static_cast<char>(before), static_cast<char>(ch)};
        const double drawn = metrics_.horizontalAdvance(QString::fromLatin1(two, 2)) * 64;
        pair = drawn == static_cast<double>(Advance(before) + a) ? 1 : -1;
      }
      if (pair < 0) return false;
    }
    before = ch;
  }
  // The layout adds whole 1/64 units, so the sum is exact; ceil as a measured width is.
  width = static_cast<int>(std::ceil(static_cast<double>(units) / 64 + Overhang(before)));
  if (checked_ < 64 && text.size() > 1) {
    ++checked_;
    if (Measured(text) != width) {
      summing_ = false;
      width = Measured(text);
    }
  }
  return true;
}

std::shared_ptr<TextWidths> TextWidths::Of(const QFont& font) {
  // A program draws its grids in a few fonts.
  static std::unordered_map<QString, std::shared_ptr<TextWidths>> fonts;
  std::shared_ptr<TextWidths>& widths = fonts[font.key()];
  if (!widths) widths = std::make_shared<TextWidths>(font);
  return widths;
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

GridView::GridView(QWidget* parent) : KeepsFixedRows<QTableView>(parent), model_(new StringGridModel(this)) {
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

// How near (in pixels) to a column edge a press in the fixed rows takes hold of it.
constexpr int kEdgeGrip = 3;
// The narrowest a dragged column gets.
constexpr int kNarrowestDragged = 4;
const char* const kFixedRowsProperty = "qvrFixedRows";
const char* const kEdgeDragName = "qvrColumnEdgeDrag";

// Dragging a column edge in the fixed rows of a view whose header is hidden: the pointer
// shows the split cursor over an edge, a press there takes the edge, moving sets the width
// of the column on its left and the release lets go. The press, moves and release over an
// edge go no further, so they neither sort nor select.
class ColumnEdgeDrag : public QObject {
 public:
  explicit ColumnEdgeDrag(QTableView* view) : QObject(view), view_(view), viewport_(view->viewport()) {
    setObjectName(kEdgeDragName);
  }

  // The widths the user dragged, put back when the view shows a grid of as many columns.
  void Reapply() {
    const int cols = view_->model() ? view_->model()->columnCount() : 0;
    if (cols != cols_) {
      dragged_.clear();
      return;
    }
    for (const auto& [col, width] : dragged_)
      if (!view_->isColumnHidden(col)) view_->setColumnWidth(col, width);
  }

  // Only the viewport's mouse events are looked at (others come also while the view is
  // being taken down).
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != viewport_) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        const QPoint pos = mouse->position().toPoint();
        const int edge = EdgeAt(pos);
        if (edge < 0) return false;
        col_ = edge;
        startX_ = pos.x();
        startWidth_ = view_->columnWidth(edge);
        return true;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (col_ >= 0) {
          view_->setColumnWidth(col_, std::max(kNarrowestDragged, startWidth_ + pos.x() - startX_));
          return true;
        }
        const bool over = mouse->buttons() == Qt::NoButton && EdgeAt(pos) >= 0;
        if (over && !cursorSet_) viewport_->setCursor(Qt::SplitHCursor);
        if (!over && cursorSet_) viewport_->unsetCursor();
        cursorSet_ = over;
        return false;
      }
      case QEvent::MouseButtonRelease:
        if (col_ < 0) return false;
        dragged_[col_] = view_->columnWidth(col_);
        cols_ = view_->model() ? view_->model()->columnCount() : 0;
        col_ = -1;
        return true;
      case QEvent::Leave:
        if (cursorSet_) viewport_->unsetCursor();
        cursorSet_ = false;
        return false;
      default:
        return false;
    }
  }

 private:
  // The column whose right edge lies at pos, when pos is in a fixed row; else -1.
  int EdgeAt(const QPoint& pos) const {
    const QVariant fixed = view_->property(kFixedRowsProperty);
    const int fixedRows = std::max(1, fixed.isValid() ? fixed.toInt() : 1);
    // The row drawn there: a fixed row may be drawn over the rows scrolled beneath it.
    const QModelIndex at = view_->indexAt(pos);
    const int row = at.isValid() ? at.row() : view_->rowAt(pos.y());
    if (row < 0 || row >= fixedRows || !view_->model()) return -1;
    const int cols = view_->model()->columnCount();
    int nearest = -1, distance = kEdgeGrip;
    for (int c = std::max(0, view_->columnAt(pos.x()) - 1); c < cols; ++c) {
      if (view_->isColumnHidden(c)) continue;
      const int left = view_->columnViewportPosition(c);
      if (left > pos.x() + kEdgeGrip) break;
      const int d = std::abs(left + view_->columnWidth(c) - pos.x());
      if (d <= distance) nearest = c, distance = d;
    }
    return nearest;
  }

  QTableView* view_;
  QWidget* viewport_;
  int col_ = -1, startX_ = 0, startWidth_ = 0;
  bool cursorSet_ = false;
  int cols_ = -1;
  std::map<int, int> dragged_;
};

ColumnEdgeDrag* EdgeDragOf(QTableView* view) {
  auto* drag = view->findChild<ColumnEdgeDrag*>(kEdgeDragName, Qt::FindDirectChildrenOnly);
  if (!drag) drag = new ColumnEdgeDrag(view);
  view->viewport()->setMouseTracking(true);
  // Installed again, it is asked first, before the window's own filters on the viewport.
  view->viewport()->installEventFilter(drag);
  return drag;
}

// What a cell adds to its text's width: the margins the item delegate keeps on either side
// of a text (the focus frame's width + 1) and the grid line.
int CellPadding(const QTableView* view) {
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return 2 * margin + (view->showGrid() ? 1 : 0);
}

// The widths the columns `cols` need: each one's widest shown text measured, plus the padding;
// 0 for a column without text. Texts of less than half the longest one's length cannot be the
// widest and are not measured. walks[i] is column cols[i]'s walk below the first row; the first
// row, when shown, is measured bold when the grid has fixed rows. A column of a few different
// texts is worked out from those texts; the columns of many are walked again together, a row at
// a time.
std::vector<int> ColumnNeeds(const StringGrid& grid, const std::vector<int>& cols, const std::vector<ColumnWalk>& walks,
                             TextWidths& plain, TextWidths& bold, int padding) {
  const bool headShown = grid.RowHeight(0) != 0;
  const bool boldHead = headShown && grid.FixedRows() > 0;
  std::vector<int> needs(cols.size(), 0);
  std::vector<size_t> longest(cols.size(), 0);
  std::vector<size_t> many;
  for (size_t i = 0; i < cols.size(); ++i) {
    const std::string_view head = headShown ? std::string_view(grid.Cell(cols[i], 0)) : std::string_view();
    longest[i] = std::max(head.size(), walks[i].Longest());
    if (longest[i] == 0) continue;
    int widest = 0;
    if (!head.empty() && 2 * head.size() >= longest[i]) widest = (boldHead ? bold : plain).Width(head);
    if (walks[i].Many()) {
      needs[i] = widest;
      many.push_back(i);
      continue;
    }
    for (std::string_view text : walks[i].Texts())
      if (!text.empty() && 2 * text.size() >= longest[i]) widest = std::max(widest, plain.Width(text));
    needs[i] = widest + padding;
  }
  if (many.empty()) return needs;
  // Texts of the many that are not plain are looked for in a short list before a set is
  // needed; a plain text is summed for less than a look in the set would cost.
  struct SeenTexts {
    std::vector<std::string_view> few;
    std::unordered_set<std::string_view> measured;
    bool First(std::string_view cell) {
      if (!measured.empty()) return measured.insert(cell).second;
      if (std::find(few.begin(), few.end(), cell) != few.end()) return false;
      if (few.size() < 16) {
        few.push_back(cell);
      } else {
        measured.insert(few.begin(), few.end());
        measured.insert(cell);
      }
      return true;
    }
  };
  std::vector<SeenTexts> seen(many.size());
  const int rows = grid.RowCount();
  for (int r = 1; r < rows; ++r) {
    if (grid.RowHeight(r) == 0) continue;
    for (size_t m = 0; m < many.size(); ++m) {
      const size_t i = many[m];
      const std::string& cell = grid.Cell(cols[i], r);
      if (cell.empty() || 2 * cell.size() < longest[i]) continue;
      int width = 0;
      if (plain.PlainWidth(cell, width)) {
        needs[i] = std::max(needs[i], width);
        continue;
      }
      if (seen[m].First(cell)) needs[i] = std::max(needs[i], plain.Width(cell));
    }
  }
  for (size_t i : many) needs[i] += padding;
  return needs;
}

// The one column fitting of the results grids: each shown column at least as wide as its
// widest text in the font it is drawn in (the first fixed row bold), plus the margins the
// item delegate keeps on either side of a text (the focus frame's width + 1) and the grid
// line. A column already wider stays so; the user can widen any column further. Each text is
// measured once.
//
// With a cache, what a column needs is kept over showings: a grid whose texts changed
// somewhere may hold the same texts as before in most columns (a re-score builds the IDs and
// the answers anew, alike). When the texts stamp changes, each shown column's texts are
// fingerprinted in the walk that fits it; a column whose fingerprint is the one it was
// measured with keeps its width, the others are measured again. Columns hidden then are
// forgotten, as are all when the font changes.
void FitShownColumns(QTableView* view, const StringGrid& grid, GridView::FittedTexts* cache = nullptr) {
  const int padding = CellPadding(view);
  QFont boldFont = view->font();
  boldFont.setBold(true);
  const std::shared_ptr<TextWidths> plain = TextWidths::Of(view->font()), bold = TextWidths::Of(boldFont);
  const size_t cols = static_cast<size_t>(grid.ColCount());
  bool sameTexts = false;
  if (cache) {
    const QString font = view->font().key() + '/' + QString::number(padding);
    const bool sameLook = cache->font == font && cache->need.size() == cols && cache->prints.size() == cols;
    if (!sameLook) {
      cache->font = font;
      cache->need.assign(cols, -1);
      cache->prints.assign(cols, 0);
    }
    sameTexts = sameLook && cache->stamp == grid.TextsStamp();
  }
  // The columns walked: every shown one, or with the same texts the shown ones not measured.
  std::vector<int> walked;
  for (size_t c = 0; c < cols; ++c) {
    if (view->isColumnHidden(static_cast<int>(c))) {
      if (cache && !sameTexts) {
        cache->need[c] = -1;
        cache->prints[c] = 0;
      }
      continue;
    }
    if (!sameTexts || cache->need[c] < 0) walked.push_back(static_cast<int>(c));
  }
  std::vector<ColumnWalk> walks(walked.size());
  const int rows = grid.RowCount();
  for (int r = 1; r < rows; ++r) {
    if (grid.RowHeight(r) == 0) continue;
    for (size_t i = 0; i < walked.size(); ++i) walks[i].Add(grid.Cell(walked[i], r));
  }
  // The columns to measure, with their walks.
  std::vector<int> unknown;
  std::vector<ColumnWalk> unknownWalks;
  const bool headShown = grid.RowHeight(0) != 0;
  const unsigned long long headBasis = kPrintBasis ^ (grid.FixedRows() > 0 ? 1 : 2);
  for (size_t i = 0; i < walked.size(); ++i) {
    const size_t c = static_cast<size_t>(walked[i]);
    if (cache) {
      const unsigned long long print =
          (headShown ? TextPrint(grid.Cell(walked[i], 0), headBasis) : kPrintBasis ^ 3) + walks[i].Print();
      if (cache->prints[c] != print) cache->need[c] = -1;
      cache->prints[c] = print;
      if (cache->need[c] >= 0) continue;
    }
    unknown.push_back(walked[i]);
    unknownWalks.push_back(std::move(walks[i]));
  }
  if (cache) cache->stamp = grid.TextsStamp();
  const std::vector<int> measured = ColumnNeeds(grid, unknown, unknownWalks, *plain, *bold, padding);
  if (cache)
    for (size_t i = 0; i < unknown.size(); ++i) cache->need[static_cast<size_t>(unknown[i])] = measured[i];
  size_t next = 0;
  for (int c = 0; c < grid.ColCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    int need = -1;
    if (next < unknown.size() && unknown[next] == c)
      need = measured[next++];
    else if (cache)
      need = cache->need[static_cast<size_t>(c)];
    if (need > 0 && view->columnWidth(c) < need) view->setColumnWidth(c, need);
  }
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->setProperty(kFixedRowsProperty, grid.FixedRows());
  EdgeDragOf(view)->Reapply();
}

// The grid's column widths in the view, however narrow; a column of width 0 or less hidden.
void ShowColumnWidths(QTableView* view, const StringGrid& grid) {
  KeepNarrowColumns(view);
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int w = grid.ColWidth(c);
    view->setColumnHidden(c, w <= 0);
    if (w > 0) view->setColumnWidth(c, w);
  }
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
  ShowColumnWidths(view, grid);
  FitShownColumns(view, grid, &view->Fitted());

  QItemSelectionModel* selection = view->selectionModel();
  const QSignalBlocker block(selection);
  if (currentRow >= 0 && currentRow < rows && currentCol < grid.ColCount())
    selection->setCurrentIndex(model->index(currentRow, currentCol), QItemSelectionModel::NoUpdate);
  for (const QTableWidgetSelectionRange& r : selected)
    if (r.bottomRow() < rows && r.rightColumn() < grid.ColCount())
      selection->select(QItemSelection(model->index(r.topRow(), r.leftColumn()),
                                       model->index(r.bottomRow(), r.rightColumn())),
                        QItemSelectionModel::Select);
  view->KeepRowsInSight(grid.FixedRows());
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
  ShowColumnWidths(view, grid);
  FitShownColumns(view, grid);
  if (auto* table = dynamic_cast<GridTable*>(view)) table->KeepRowsInSight(grid.FixedRows());
}

int ColumnWidthFor(const QTableView* view, std::string_view text) {
  return (text.empty() ? 0 : TextWidths::Of(view->font())->Width(text)) + CellPadding(view);
}

int WidthShowingColumns(const QTableView* view) {
  int width = 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  if (!view->verticalHeader()->isHidden()) width += view->verticalHeader()->width();
  for (int c = 0; c < view->model()->columnCount(); ++c)
    if (!view->isColumnHidden(c)) width += view->columnWidth(c);
  return width;
}

void KeepNarrowColumns(QTableView* view) { view->horizontalHeader()->setMinimumSectionSize(1); }

void WidenToContents(QTableView* view, int column) {
  const int width = view->columnWidth(column);
  view->resizeColumnToContents(column);
  if (view->columnWidth(column) < width) view->setColumnWidth(column, width);
}

void LetColumnEdgesBeDragged(QTableView* view, int headingRows) {
  if (headingRows > 0) view->setProperty(kFixedRowsProperty, headingRows);
  EdgeDragOf(view);
}

// ---- Fixed rows kept in sight

namespace {

// The count of fixed rows a view keeps in sight, as a property of the view: whatever lies
// over the view (the frozen columns) keeps as many.
const char* const kRowsInSightProperty = "qvrRowsInSight";

}  // namespace

FixedRowsInSight::FixedRowsInSight(QTableView* view) : QObject(view), view_(view) {
  strip_ = new QTableView(view);
  strip_->setObjectName(view->objectName() + "Headings");
  strip_->hide();
  // What lands on the strip goes to the view beneath, which takes it as landing on the fixed
  // row drawn there.
  strip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  strip_->setFocusPolicy(Qt::NoFocus);
  strip_->setFrameShape(QFrame::NoFrame);
  strip_->horizontalHeader()->hide();
  strip_->verticalHeader()->hide();
  strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The strip stays on the top rows whichever cell is current.
  strip_->setAutoScroll(false);
  strip_->horizontalHeader()->setMinimumSectionSize(1);
  strip_->verticalHeader()->setMinimumSectionSize(1);
  strip_->setModel(view->model());
  strip_->setSelectionModel(view->selectionModel());

  connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, strip_->horizontalScrollBar(),
          &QScrollBar::setValue);
  // The strip's range follows its columns a moment later than the view's.
  connect(strip_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { strip_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value()); });
  connect(strip_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (v != 0) strip_->verticalScrollBar()->setValue(0);
  });
  connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
    const bool hide = view_->isColumnHidden(c);
    if (strip_->isColumnHidden(c) != hide) strip_->setColumnHidden(c, hide);
    if (!hide && w > 0 && strip_->columnWidth(c) != w) strip_->setColumnWidth(c, w);
  });
  connect(view->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int h) {
    if (r >= count_) return;
    strip_->setRowHidden(r, view_->isRowHidden(r));
    if (h > 0) strip_->setRowHeight(r, h);
    Place();
  });
  QAbstractItemModel* model = view->model();
  // A table of items resets its model also while it is being taken down: that reset is
  // looked at later, when this is gone with the view.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { Sync(); }, Qt::QueuedConnection);
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Sync(); });
  connect(model, &QAbstractItemModel::columnsInserted, this, [this] { Sync(); });
  connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { Sync(); });
}

void FixedRowsInSight::SetCount(int rows) {
  count_ = std::max(0, rows);
  view_->setProperty(kRowsInSightProperty, count_);
  Sync();
}

int FixedRowsInSight::Height() const {
  const int rows = std::min(count_, view_->model() ? view_->model()->rowCount() : 0);
  int height = 0;
  for (int r = 0; r < rows; ++r)
    if (!view_->isRowHidden(r)) height += view_->rowHeight(r);
  return height;
}

bool FixedRowsInSight::Over() const {
  if (count_ <= 0 || view_->verticalHeader()->offset() <= 0) return false;
  const int height = Height();
  return height > 0 && height < view_->viewport()->height();
}

int FixedRowsInSight::RowAt(const QPoint& at) const {
  if (at.y() < 0 || !Over()) return -1;
  const int rows = std::min(count_, view_->model()->rowCount());
  int top = 0;
  for (int r = 0; r < rows; ++r) {
    if (view_->isRowHidden(r)) continue;
    top += view_->rowHeight(r);
    if (at.y() < top) return r;
  }
  return -1;
}

QRect FixedRowsInSight::Drawn(int row, const QRect& rect) const {
  if (row >= count_ || !rect.isValid() || view_->isRowHidden(row) || !Over()) return rect;
  int top = 0;
  for (int r = 0; r < row; ++r)
    if (!view_->isRowHidden(r)) top += view_->rowHeight(r);
  return QRect(rect.left(), top, rect.width(), view_->rowHeight(row));
}

void FixedRowsInSight::Scrolled(const QModelIndex& index, int before) {
  const int height = Height();
  if (!index.isValid() || height <= 0 || height >= view_->viewport()->height()) return;
  QScrollBar* bar = view_->verticalScrollBar();
  if (index.row() < count_) {
    bar->setValue(before);
    return;
  }
  const bool byRows = view_->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
  for (int top = view_->rowViewportPosition(index.row()); top < height && bar->value() > bar->minimum();
       top = view_->rowViewportPosition(index.row()))
    bar->setValue(bar->value() - (byRows ? 1 : height - top));
}

void FixedRowsInSight::ToTop() {
  if (Over()) view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
}

void FixedRowsInSight::Sync() {
  QAbstractItemModel* model = view_->model();
  if (!model) return;
  strip_->setFont(view_->font());
  strip_->setPalette(view_->palette());
  strip_->setShowGrid(view_->showGrid());
  strip_->setGridStyle(view_->gridStyle());
  strip_->setWordWrap(view_->wordWrap());
  strip_->setTextElideMode(view_->textElideMode());
  strip_->setHorizontalScrollMode(view_->horizontalScrollMode());
  if (strip_->itemDelegate() != view_->itemDelegate()) strip_->setItemDelegate(view_->itemDelegate());
  const int cols = model->columnCount();
  for (int c = 0; c < cols; ++c) {
    const bool hide = view_->isColumnHidden(c);
    if (strip_->isColumnHidden(c) != hide) strip_->setColumnHidden(c, hide);
    if (!hide && strip_->columnWidth(c) != view_->columnWidth(c)) strip_->setColumnWidth(c, view_->columnWidth(c));
  }
  strip_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
  const int rows = std::min(count_, model->rowCount());
  for (int r = 0; r < rows; ++r) {
    const bool hide = view_->isRowHidden(r);
    if (strip_->isRowHidden(r) != hide) strip_->setRowHidden(r, hide);
    if (!hide) strip_->setRowHeight(r, view_->rowHeight(r));
  }
  strip_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value());
  Place();
}

void FixedRowsInSight::Place() {
  const bool over = Over();
  if (over) {
    const QRect port = view_->viewport()->geometry();
    strip_->setGeometry(port.left(), port.top(), port.width(), Height());
  }
  if (strip_->isHidden() == over) strip_->setVisible(over);
}

// ---- Frozen columns

namespace {

// The view over the left columns and what keeps it level with the main view.
class FrozenColumns : public QObject {
 public:
  FrozenColumns(QTableView* view, int count) : QObject(view), view_(view), count_(count) {
    frozen_ = new KeepsFixedRows<QTableView>(view);
    frozen_->setObjectName(view->objectName() + "Frozen");
    frozen_->setModel(view->model());
    frozen_->setSelectionModel(view->selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->horizontalHeader()->hide();
    frozen_->verticalHeader()->hide();
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(view->verticalScrollMode());
    frozen_->setEditTriggers(view->editTriggers());
    frozen_->setSelectionMode(view->selectionMode());
    frozen_->setSelectionBehavior(view->selectionBehavior());
    frozen_->horizontalHeader()->setMinimumSectionSize(1);
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    // The other columns slide under the frozen ones pixel by pixel.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    LetColumnEdgesBeDragged(frozen_);

    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
      const bool hide = c >= count_ || w <= 0;
      if (frozen_->isColumnHidden(c) != hide) frozen_->setColumnHidden(c, hide);
      if (hide) return;
      frozen_->setColumnWidth(c, w);
      Place();
    });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int w) {
      if (c < count_ && w > 0 && view_->columnWidth(c) != w) view_->setColumnWidth(c, w);
    });
    connect(view->verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int h) {
      frozen_->setRowHidden(r, view_->isRowHidden(r));
      if (h > 0) frozen_->setRowHeight(r, h);
    });
    QAbstractItemModel* model = view->model();
    // A table of items resets its model also while it is being taken down: that reset is
    // looked at later, when this is gone with the view.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Sync(); }, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Sync(); });
    connect(model, &QAbstractItemModel::columnsInserted, this, [this] { Sync(); });
    connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { Sync(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Sync(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Sync(); });
    view->installEventFilter(this);
    Sync();
  }

  QTableView* Frozen() const { return frozen_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_) return false;
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) Place();
    // The main view keeps its fixed rows in sight: so does the view over its left side.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kRowsInSightProperty)
      frozen_->KeepRowsInSight(view_->property(kRowsInSightProperty).toInt());
    return false;
  }

 private:
  void Sync() {
    const int cols = view_->model()->columnCount();
    for (int c = 0; c < cols; ++c) {
      const bool hide = c >= count_ || view_->isColumnHidden(c);
      frozen_->setColumnHidden(c, hide);
      if (!hide) frozen_->setColumnWidth(c, view_->columnWidth(c));
    }
    const int rows = view_->model()->rowCount();
    frozen_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
    for (int r = 0; r < rows; ++r) {
      frozen_->setRowHidden(r, view_->isRowHidden(r));
      if (!view_->isRowHidden(r)) frozen_->setRowHeight(r, view_->rowHeight(r));
    }
    frozen_->setProperty(kFixedRowsProperty, view_->property(kFixedRowsProperty));
    frozen_->KeepRowsInSight(view_->property(kRowsInSightProperty).toInt());
    Place();
  }

  // Over the main view's left columns, as high as its viewport; shown only when there are
  // columns beyond the frozen ones.
  void Place() {
    const int cols = view_->model()->columnCount();
    int width = 0;
    for (int c = 0; c < count_ && c < cols; ++c)
      if (!view_->isColumnHidden(c)) width += view_->columnWidth(c);
    const QRect vp = view_->viewport()->geometry();
    frozen_->setGeometry(vp.left(), vp.top(), std::min(width, vp.width()), vp.height());
    frozen_->setVisible(cols > count_ && width > 0);
    // Above the strip of fixed rows the main view lays over its top.
    frozen_->raise();
    frozen_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value());
  }

  QTableView* view_;
  KeepsFixedRows<QTableView>* frozen_;
  int count_;
};

}  // namespace

QTableView* FreezeLeftColumns(QTableView* view, int count) { return (new FrozenColumns(view, count))->Frozen(); }

}  // namespace qvr
