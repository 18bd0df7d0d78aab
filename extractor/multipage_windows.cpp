/*
 * Builds the Qt widgets around a multi-page set: the page view with its checkable "N=count" list,
 * the invert box, the move offer and the split join button, plus the join-by-ID window with its
 * banded grid, page tabs and context menu. Widgets report user actions only through callback
 * members (PageChosen, MoveRequested, JoinRequested, PrintRequested, WorkbookRequested, Jump), and
 * each one is tested for being set before it is called. JoinByIdWindow stores the table passed to
 * ShowTable, and tab clicks and cell presses read that stored copy. Until ShowTable has run, tab
 * scrolling finds no page starts and does nothing.
 */
#include "extractor/multipage_windows.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/core/tokens.h"
#include "engine/ui/owned_window.h"
#include "extractor/multipage.h"

#include "results/data/ui/gridview.h"

namespace qvr {

namespace {
// Conversions go through UTF-8 in both directions.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// ---------------------------------------------------------------- SplitPressButton

void SplitPressButton::mousePressEvent(QMouseEvent* event) {
  // The base handler runs first so the button keeps its pressed look; Pressed then gets the
  // press's x in widget coordinates together with the current width.
  QPushButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && Pressed)
    Pressed(static_cast<int>(event->position().x()), width());
}

void SplitPressButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
       event->key() == Qt::Key_Enter) && Pressed) {
    // Keyboard activation reports x = 0, which always falls in the left part and so runs the join.
    // Returning here skips the button's own key handling.
    Pressed(0, width());
    return;
  }
  QPushButton::keyPressEvent(event);
}

// ---------------------------------------------------------------- MultiPageView

MultiPageView::MultiPageView(QWidget* parent) : QWidget(parent) {
  setObjectName("TPageNumberView");
  setWindowTitle("Multiple");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  PageList = new QListWidget(this);
  PageList->setObjectName("clba");
  // Two columns of entries.
  PageList->setFlow(QListView::TopToBottom);
  PageList->setWrapping(true);
  PageList->setResizeMode(QListView::Adjust);
  // Starting cell size; SetEntries never shrinks cells below 46 by 18.
  PageList->setGridSize(QSize(46, 18));
  layout->addWidget(PageList, 1);
  connect(PageList, &QListWidget::itemClicked, this, [this] {
    // Only tells the listener that an item was clicked; the listener reads SelectedEntry or
    // Entries itself.
    if (PageChosen) PageChosen();
  });
  InvertBox = new QCheckBox("Invert", this);
  InvertBox->setObjectName("CheckBox1");
  layout->addWidget(InvertBox);
  // clicked fires on user clicks and not on setChecked, so each click flips the checks once; the
  // box's own state is never read.
  connect(InvertBox, &QCheckBox::clicked, this, [this] { InvertChecks(); });
  auto* group = new QWidget(this);
  group->setObjectName("GetPageGroup");
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  OfferMoveBox = new QCheckBox("Get ", group);
  OfferMoveBox->setObjectName("GetPage");
  OfferMoveBox->setChecked(true);
  TargetPageEdit = new QLineEdit(group);
  TargetPageEdit->setObjectName("Edit3");
  TargetPageEdit->setMaximumWidth(30);
  row->addWidget(OfferMoveBox);
  row->addWidget(TargetPageEdit);
  layout->addWidget(group);
  MoveButton = new QPushButton("Move", this);
  MoveButton->setObjectName("Mover1");
  MoveButton->setEnabled(false);
  layout->addWidget(MoveButton);
  connect(MoveButton, &QPushButton::clicked, this, [this] {
    if (MoveRequested) MoveRequested();
  });
  JoinButton = new SplitPressButton("Join by ID", this);
  JoinButton->setObjectName("join1");
  layout->addWidget(JoinButton);
  // JoinRequested receives true for a press in the left part and false for the right part.
  JoinButton->Pressed = [this](int x, int w) {
    if (JoinRequested) JoinRequested(JoinPressRunsJoin(x, w));
  };
  setFixedWidth(100);
}

bool MultiPageView::SetEntries(const std::vector<std::string>& entries) {
  // An unchanged list returns false and keeps the current checks and selection; otherwise every
  // item is rebuilt unchecked.
  if (EntryTexts() == entries) return false;
  // Blocks list signals while the items are rebuilt.
  QSignalBlocker block(PageList);
  PageList->clear();
  for (const std::string& e : entries) {
    auto* item = new QListWidgetItem(Q(e), PageList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Each cell holds its check box and the widest entry whole ("12=345"), and the window
  // widens to keep two columns of such cells.
  const QFontMetrics fm(PageList->font());
  int widest = 0;
  for (const std::string& e : entries) widest = std::max(widest, fm.horizontalAdvance(Q(e)));
  const int box = PageList->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, PageList) + 10;
  const int cell = std::max(46, widest + box + 6);
  // For example, a 30 px widest text with a 13 px indicator gives box 23 and cell max(46, 59) =
  // 59.
  PageList->setGridSize(QSize(cell, std::max(18, fm.height() + 4)));
  const int scroll = PageList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PageList);
  // Continuing the example, frame 1 and scroll bar 16 give 118 + 2 + 16 + 8 = 144 px, so the
  // window never drops below 100.
  setFixedWidth(std::max(100, 2 * cell + 2 * PageList->frameWidth() + scroll + 4 + 4));
  return true;
}

std::vector<std::string> MultiPageView::EntryTexts() const {
  std::vector<std::string> out;
  for (int i = 0; i < PageList->count(); ++i) out.push_back(S(PageList->item(i)->text()));
  return out;
}

std::vector<CheckedEntry> MultiPageView::Entries() const {
  std::vector<CheckedEntry> out;
  for (int i = 0; i < PageList->count(); ++i)
    out.push_back({S(PageList->item(i)->text()), PageList->item(i)->checkState() == Qt::Checked});
  return out;
}

void MultiPageView::SetChecked(int row, bool checked) {
  // A row outside the list gets a null item and is ignored.
  if (QListWidgetItem* item = PageList->item(row))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void MultiPageView::ClearEntries() {
  QSignalBlocker block(PageList);
  PageList->clear();
}

bool MultiPageView::SelectPage(const std::string& page) {
  QSignalBlocker block(PageList);
  for (int i = 0; i < PageList->count(); ++i) {
    // Matching uses only the page part, so a page is found even after its count has changed.
    if (PageOfEntry(S(PageList->item(i)->text())) == page) {
      PageList->setCurrentRow(i);
      return true;
    }
  }
  // With no match the selection is cleared and false is returned.
  PageList->setCurrentRow(-1);
  return false;
}

std::string MultiPageView::SelectedEntry() const {
  const QListWidgetItem* item = PageList->currentItem();
  return item ? S(item->text()) : std::string();
}

void MultiPageView::InvertChecks() {
  // Starts at row 1, so the first entry's check is left as it is.
  for (int i = 1; i < PageList->count(); ++i) {
    QListWidgetItem* item = PageList->item(i);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
}

// ---------------------------------------------------------------- JoinBandDelegate

void JoinBandDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  const QString text = index.data().toString();
  const QColor fixed = option.palette.color(QPalette::Button);
  if (index.row() == 0) {
    // The cells of one page block merge into one band over the grid lines; the empty last
    // cell of each block leaves the gap between two bands.
    painter->fillRect(option.rect, fixed);
    // An empty band cell keeps only the fill, which leaves the gap between blocks.
    if (text.trimmed().isEmpty()) return;
    painter->save();
    painter->setPen(fixed);
    painter->setBrush(fixed);
    // The rectangle reaches 2 px past the right edge and covers the grid line, so neighbouring
    // band cells read as one band.
    painter->drawRect(option.rect.adjusted(0, 0, 2, 0));
    // A lexical QString compare: "1", "2" and "10" pass, while "-" and "0" do not, so they get no
    // label.
    if (text.compare("1") >= 0) {  // a page number ("-" sorts below)
      QFont font = option.font;
      font.setPointSizeF(font.pointSizeF() + 3);
      painter->setFont(font);
      painter->setPen(option.palette.color(QPalette::ButtonText));
      painter->drawText(option.rect.adjusted(2, -1, 40, 0), Qt::AlignLeft | Qt::AlignTop, text);
    }
    painter->restore();
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // Row 1 (the column names) and column 0 take the fixed background colour.
  if (index.row() == 1 || index.column() == 0) painter->fillRect(option.rect, fixed);
  const QString band = index.model()->index(0, index.column()).data().toString();
  // The column's row-0 text decides this: empty, "-" and "0" fall through to default painting,
  // while a page number paints the item without its text and then draws the text in red.
  if (band.compare("0") > 0) {
    // The first column of each page block (its ID) stands out in red.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    painter->save();
    painter->setPen(Qt::red);
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

// ---------------------------------------------------------------- JoinByIdWindow

JoinByIdWindow::JoinByIdWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TAutoJoin");
  setWindowTitle("Join By ID");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  JoinGrid = new QTableWidget(this);
  JoinGrid->setObjectName("sg");
  JoinGrid->horizontalHeader()->hide();
  JoinGrid->verticalHeader()->hide();
  // Fixed 18 px rows match the band and name rows the delegate paints.
  JoinGrid->verticalHeader()->setDefaultSectionSize(18);
  JoinGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Scrolling by item makes the horizontal bar's value a column index, which ScrollToPage depends
  // on.
  JoinGrid->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  JoinGrid->setItemDelegate(new JoinBandDelegate(JoinGrid));
  // The column names stand in the grid's second row: a column's edge is dragged there (or
  // in the page row above), as on a header.
  LetColumnEdgesBeDragged(JoinGrid, 2);
  layout->addWidget(JoinGrid, 1);
  PageTabs = new QTabBar(this);
  PageTabs->setObjectName("TabSet1");
  PageTabs->setShape(QTabBar::RoundedSouth);
  layout->addWidget(PageTabs);
  connect(PageTabs, &QTabBar::tabBarClicked, this, [this](int i) { ScrollToPage(i); });
  connect(JoinGrid, &QTableWidget::cellPressed, this, [this](int r, int c) { GridPressed(r, c); });
  GridMenu = new QMenu(JoinGrid);
  QAction* print = GridMenu->addAction("Print");
  print->setObjectName("MenuItem1");
  QAction* excel = GridMenu->addAction("Send2 MSexcel");
  excel->setObjectName("MenuItem2");
  connect(print, &QAction::triggered, this, [this] {
    if (PrintRequested) PrintRequested();
  });
  connect(excel, &QAction::triggered, this, [this] {
    if (WorkbookRequested) WorkbookRequested();
  });
  JoinGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(JoinGrid, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { GridMenu->popup(JoinGrid->viewport()->mapToGlobal(at)); });
  resize(640, 400);
  OpenAsOwnedWindow(this);
}

void JoinByIdWindow::ShowTable(const JoinTable& table) {
  // The copy is what ScrollToPage and GridPressed read later.
  table_ = table;
  JoinGrid->clear();
  JoinGrid->setRowCount(table.RowCount());
  JoinGrid->setColumnCount(table.ColCount());
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c)
      JoinGrid->setItem(r, c, new QTableWidgetItem(Q(table.Cells[r][c])));
  // Columns beyond ColWidths keep their default width.
  for (int c = 0; c < table.ColCount() && c < static_cast<int>(table.ColWidths.size()); ++c)
    JoinGrid->setColumnWidth(c, table.ColWidths[c]);
  // Tabs are rebuilt with their signals blocked, so removing and adding tabs emits nothing.
  QSignalBlocker block(PageTabs);
  while (PageTabs->count() > 0) PageTabs->removeTab(0);
  for (const std::string& tab : table.Tabs) PageTabs->addTab(Q(tab));
}

std::vector<std::vector<std::string>> JoinByIdWindow::GridCells() const {
  // Every row gets columnCount strings, and a cell without an item gives "".
  std::vector<std::vector<std::string>> out(static_cast<size_t>(JoinGrid->rowCount()));
  for (int r = 0; r < JoinGrid->rowCount(); ++r)
    for (int c = 0; c < JoinGrid->columnCount(); ++c) {
      const QTableWidgetItem* item = JoinGrid->item(r, c);
      out[r].push_back(item ? S(item->text()) : std::string());
    }
  return out;
}

void JoinByIdWindow::ScrollToPage(int index) {
  // A tab index without a matching page start column does nothing.
  if (index < 0 || index >= static_cast<int>(table_.PageStartColumns.size())) return;
  // Per-item scrolling: the bar's value is the grid's left column.
  JoinGrid->horizontalScrollBar()->setValue(table_.PageStartColumns[index]);
}

void JoinByIdWindow::GridPressed(int row, int col) {
  const auto jump = JumpFromCell(table_, row, col);
  // Jump is called only when JumpFromCell gives a target and a Jump callback is set.
  if (jump && Jump) Jump(*jump);
}

int JoinByIdWindow::CellWidth(const std::string& text) const { return ColumnWidthFor(JoinGrid, text); }

}  // namespace qvr
