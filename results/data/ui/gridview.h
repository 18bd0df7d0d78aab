#pragma once
// Screen helpers shared by the results windows: catalogue text as screen text, and a grid
// shown in a table view.
//
// A result grid may hold tens of thousands of sheets by hundreds of items, so the windows
// show it through a model over the grid itself: nothing is copied, and only the cells in
// sight are ever turned into screen text.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QFontMetrics>
#include <QScrollBar>
#include <QString>
#include <QTableView>
#include <QTableWidget>
#include <QTableWidgetSelectionRange>

namespace qvr {

class StringGrid;

// How wide catalogue texts are drawn in one font. A big project's columns hold tens of
// thousands of IDs and names, fitted again after each scoring: each different text is
// measured once for the life of the program (all are forgotten when too many are known),
// so the same texts cost a lookup the next time.
//
// A plain text (printable ASCII) whose every two neighbouring characters are drawn exactly
// as far apart as the two drawn alone (no kerning or joining between them, which one
// measure of the pair shows) is as wide as the sum of its characters' advances: its width
// is summed from the advances, each character and pair measured once, in the 1/64 pixel
// units the layout adds them in, and the last character's reach past its advance. The
// first texts summed are measured as well, and a font whose layout ever disagrees with the
// sum has every text measured.
class TextWidths {
 public:
  explicit TextWidths(const QFont& font);
  int Width(std::string_view text);
  // The width of a plain text summed from its characters' advances; false when the text
  // is not plain or its characters are not known to add up.
  bool PlainWidth(std::string_view text, int& width);
  // The one measure of a font, shared by every grid drawn in it.
  static std::shared_ptr<TextWidths> Of(const QFont& font);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  int Measured(std::string_view text);
  // A character's advance in 1/64 pixel; -1 while not measured, -2 when not a whole unit.
  int Advance(unsigned char ch);
  // How far the last character of a line reaches past its advance (the layout counts it in
  // the line's width, and a cell narrower than that cuts the text short).
  double Overhang(unsigned char last);
  QFont font_;
  QFontMetricsF metrics_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> known_;
  std::array<int, 128> advance_;
  std::array<double, 128> overhang_;  // -1 while not measured
  std::vector<signed char> pairs_;  // [first * 128 + second]: 0 not measured, 1 adds up, -1 not
  int checked_ = 0;                 // plain texts whose sum was compared with their measure
  bool summing_ = true;
};

// Catalogue and key files made on Windows may hold Windows-1252 text, others UTF-8. Bytes that
// are valid UTF-8 are read as such; anything else is shown as Latin-1, so no byte is lost or
// turned into a replacement mark.
QString CatalogueText(const std::string& bytes);

// The cells of a grid as a table model: the text of each cell, the fixed rows shaded with
// the first one bold, and the colours and tips a window lays over single cells. The grid
// must outlive the model or be replaced by the next Attach. Row and column counts are taken
// at Attach; a cell read later is read from the grid as it is then.
class StringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit StringGridModel(QObject* parent = nullptr);

  // Shows a grid; a writable grid takes edits made through the view.
  void Attach(const StringGrid* grid);
  void Attach(StringGrid* grid);
  const StringGrid* Grid() const { return grid_; }

  // Looks of the shown grid: the font whose bold form the first fixed row takes, and the
  // brush of the fixed rows.
  void SetLooks(const QFont& font, const QBrush& fixedRows);
  // A background of its own for a cell; an invalid colour keeps the default.
  std::function<QColor(int row, int col)> Background;
  // A tip for a cell; empty for none.
  std::function<QString(int row, int col)> ToolTip;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Tells the views that the colours or texts changed without a change of size.
  void CellsChanged();

 private:
  const StringGrid* grid_ = nullptr;
  StringGrid* writable_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
  QFont bold_;
  QBrush fixedBrush_;
};

// One cell of a grid view as its callers read it (text, colours, font, tip). Used like a
// pointer: view->item(row, col)->text().
class GridCell {
 public:
  GridCell(const QAbstractItemModel* model, const QModelIndex& index) : model_(model), index_(index) {}
  const GridCell* operator->() const { return this; }
  explicit operator bool() const { return index_.isValid(); }

  QString text() const;
  QBrush background() const;
  QFont font() const;
  QString toolTip() const;

 private:
  const QAbstractItemModel* model_;
  QModelIndex index_;
};

// What keeps a view's fixed rows (its headings) in sight while the rows below them scroll:
// while the view is scrolled down, a strip (a second view over the same model and selection,
// scrolled sideways with it) lies over the top of its viewport and shows only those rows.
// The strip lets the mouse through: the view takes what lands there (a press, a double-click,
// the wheel, a tip, a menu, a column edge dragged) as landing on the fixed row drawn there.
// Nothing is laid over a view too low to show a row below the fixed ones.
class FixedRowsInSight : public QObject {
 public:
  explicit FixedRowsInSight(QTableView* view);

  void SetCount(int rows);
  int Count() const { return count_; }
  // Whether the fixed rows lie over rows scrolled beneath them.
  bool Over() const;
  // The fixed row drawn at a point of the viewport; -1 where none is.
  int RowAt(const QPoint& at) const;
  // Where a cell of a fixed row is drawn; other cells' rectangles are returned as they are.
  QRect Drawn(int row, const QRect& rect) const;
  // After the view scrolled to show a cell: a fixed row is in sight wherever the rows stand,
  // so the view goes back to where it stood (`before`); another row is brought out from
  // under the fixed ones.
  void Scrolled(const QModelIndex& index, int before);
  // The rows back at the top, the first rows below the fixed ones in sight.
  void ToTop();
  // Lays the strip over the viewport's top, or takes it away, as the view now stands.
  void Place();

 private:
  // The strip takes the view's columns, looks and fixed rows.
  void Sync();
  // The height of the shown fixed rows.
  int Height() const;

  QTableView* view_;
  QTableView* strip_;
  int count_ = 0;
};

// A table view whose fixed rows stay in sight (see FixedRowsInSight). A key that takes the
// cursor into the fixed rows, or an edit begun in one, brings the rows back to the top; a
// click there scrolls nothing.
template <class View>
class KeepsFixedRows : public View {
 public:
  using View::View;
  using View::edit;

  // Keeps the first `rows` rows in sight (0: none).
  void KeepRowsInSight(int rows) {
    if (!inSight_) {
      if (rows <= 0) return;
      inSight_ = new FixedRowsInSight(this);
    }
    inSight_->SetCount(rows);
  }

  QModelIndex indexAt(const QPoint& at) const override {
    const int row = inSight_ ? inSight_->RowAt(at) : -1;
    if (row < 0) return View::indexAt(at);
    const int col = View::columnAt(at.x());
    return col < 0 ? QModelIndex() : View::model()->index(row, col, View::rootIndex());
  }
  QRect visualRect(const QModelIndex& index) const override {
    const QRect rect = View::visualRect(index);
    return inSight_ && index.isValid() ? inSight_->Drawn(index.row(), rect) : rect;
  }
  void scrollTo(const QModelIndex& index,
                QAbstractItemView::ScrollHint hint = QAbstractItemView::EnsureVisible) override {
    const int before = View::verticalScrollBar()->value();
    View::scrollTo(index, hint);
    if (inSight_) inSight_->Scrolled(index, before);
  }

 protected:
  QModelIndex moveCursor(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex to = View::moveCursor(action, modifiers);
    if (inSight_ && to.isValid() && to.row() < inSight_->Count()) inSight_->ToTop();
    return to;
  }
  bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override {
    // The editor opens in the cell's place among the rows, under the strip: the rows go to
    // the top first, so it opens in sight.
    const bool over = inSight_ && index.isValid() && index.row() < inSight_->Count() && inSight_->Over();
    const bool editing = View::edit(index, trigger, event);
    if (editing && over) inSight_->ToTop();
    return editing;
  }
  void scrollContentsBy(int dx, int dy) override {
    View::scrollContentsBy(dx, dy);
    if (inSight_) inSight_->Place();
  }
  void updateGeometries() override {
    View::updateGeometries();
    if (inSight_) inSight_->Place();
  }

 private:
  FixedRowsInSight* inSight_ = nullptr;
};

// A table of items whose fixed rows stay in sight, for the results windows that show a grid
// in one.
class GridTable : public KeepsFixedRows<QTableWidget> {
 public:
  using KeepsFixedRows::KeepsFixedRows;
};

// A table view over a string grid, with the cell signals and calls the windows use.
class GridView : public KeepsFixedRows<QTableView> {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  StringGridModel* GridModel() const { return model_; }

  int rowCount() const { return model_->rowCount(); }
  int columnCount() const { return model_->columnCount(); }
  GridCell item(int row, int col) const { return GridCell(model_, model_->index(row, col)); }
  int currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
  int currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }
  void setCurrentCell(int row, int col);
  QList<QTableWidgetSelectionRange> selectedRanges() const;

 signals:
  void cellPressed(int row, int col);
  void cellClicked(int row, int col);
  void cellDoubleClicked(int row, int col);
  void currentCellChanged(int row, int col, int previousRow, int previousCol);
  // A cell was edited through the view (its text is in the grid already).
  void cellChanged(int row, int col);

 public:
  // What the column fitting measured of the shown grid's texts: the width each column needs
  // (-1 not measured yet), for the texts of one stamp in one font, and a fingerprint of the
  // texts each column was measured for. A sort keeps the stamp, so a new showing after it
  // measures nothing again; a grid built anew with the same texts in a column is read
  // again, but the column is not measured again.
  struct FittedTexts {
    unsigned long long stamp = 0;
    QString font;
    std::vector<int> need;
    std::vector<unsigned long long> prints;
  };
  FittedTexts& Fitted() { return fitted_; }

 private:
  StringGridModel* model_;
  FittedTexts fitted_;
};

// Shows a grid in a view: the grid's cells through the view's model, the row heights (a row
// of height 0 hidden), the fixed rows shaded with the first one bold and kept in sight when
// the rows below them scroll, and the column widths (a column of width 0 or less hidden, as
// in the grid itself). The current cell and the selection stay where they were when they
// still fit.
void ShowStringGrid(GridView* view, const StringGrid& grid);
void ShowStringGrid(GridView* view, StringGrid& grid);

// The same for a table of items, for small grids of windows that edit their items; the fixed
// rows stay in sight in a GridTable.
void ShowStringGrid(QTableWidget* view, const StringGrid& grid);

// How wide a column of the view must be to show a text (catalogue bytes) whole in the view's
// font: the text as the cell lays it out, the margins the cell keeps on either side and the
// grid line.
int ColumnWidthFor(const QTableView* view, std::string_view text);

// How wide a view must be to show every shown column whole: the columns, its frame and the
// vertical scroll bar beside them.
int WidthShowingColumns(const QTableView* view);

// A view's columns keep the widths they are given, however narrow (a separator of 2 pixels, a
// column of 1 pixel kept out of the way): left to itself, the view widens any column
// narrower than its font's widest character.
void KeepNarrowColumns(QTableView* view);

// Widens a column of a view until its longest text shows whole; a wider column stays.
void WidenToContents(QTableView* view, int column);

// The results grids show their column names in their first (fixed) rows, not in a header
// of the view; there the edge between two columns can be dragged to widen or narrow the
// column on its left, as on a header. ShowStringGrid arranges it for every view it shows;
// a width the user dragged stays over later showings of a grid of as many columns. A view
// shown otherwise names its heading rows (the edges are taken in its first `headingRows`).
void LetColumnEdgesBeDragged(QTableView* view, int headingRows = 0);

// Keeps the first `count` columns of a view in sight when it scrolls sideways: a second view
// over the same model and selection lies over the view's left side and shows only those
// columns, scrolling up and down with it; the widths stay the same in both. Returns that
// view, whose clicks the caller connects as the main view's.
QTableView* FreezeLeftColumns(QTableView* view, int count);

}  // namespace qvr
