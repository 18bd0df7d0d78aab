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
#include <QString>
#include <QTableView>
#include <QTableWidgetSelectionRange>

class QTableWidget;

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

// A table view over a string grid, with the cell signals and calls the windows use.
class GridView : public QTableView {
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
// of height 0 hidden), the fixed rows shaded with the first one bold, and the column widths
// (a column of width 0 or less hidden, as in the grid itself). The current cell and the
// selection stay where they were when they still fit.
void ShowStringGrid(GridView* view, const StringGrid& grid);
void ShowStringGrid(GridView* view, StringGrid& grid);

// The same for a table of items, for small grids of windows that edit their items.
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
