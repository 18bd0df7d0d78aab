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
#include "extractor/multipage.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// ---------------------------------------------------------------- SplitPressButton

void SplitPressButton::mousePressEvent(QMouseEvent* event) {
  QPushButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && Pressed)
    Pressed(static_cast<int>(event->position().x()), width());
}

void SplitPressButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
       event->key() == Qt::Key_Enter) && Pressed) {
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
  clba = new QListWidget(this);
  clba->setObjectName("clba");
  // Two columns of entries.
  clba->setFlow(QListView::TopToBottom);
  clba->setWrapping(true);
  clba->setResizeMode(QListView::Adjust);
  clba->setGridSize(QSize(46, 18));
  layout->addWidget(clba, 1);
  connect(clba, &QListWidget::itemClicked, this, [this] {
    if (PageChosen) PageChosen();
  });
  CheckBox1 = new QCheckBox("Invert", this);
  CheckBox1->setObjectName("CheckBox1");
  layout->addWidget(CheckBox1);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { InvertChecks(); });
  auto* group = new QWidget(this);
  group->setObjectName("GetPageGroup");
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(0, 0, 0, 0);
  GetPage = new QCheckBox("Get ", group);
  GetPage->setObjectName("GetPage");
  GetPage->setChecked(true);
  Edit3 = new QLineEdit(group);
  Edit3->setObjectName("Edit3");
  Edit3->setMaximumWidth(30);
  row->addWidget(GetPage);
  row->addWidget(Edit3);
  layout->addWidget(group);
  Mover1 = new QPushButton("Move", this);
  Mover1->setObjectName("Mover1");
  Mover1->setEnabled(false);
  layout->addWidget(Mover1);
  connect(Mover1, &QPushButton::clicked, this, [this] {
    if (MoveRequested) MoveRequested();
  });
  join1 = new SplitPressButton("Join by ID", this);
  join1->setObjectName("join1");
  layout->addWidget(join1);
  join1->Pressed = [this](int x, int w) {
    if (JoinRequested) JoinRequested(JoinPressRunsJoin(x, w));
  };
  setFixedWidth(100);
}

bool MultiPageView::SetEntries(const std::vector<std::string>& entries) {
  if (EntryTexts() == entries) return false;
  QSignalBlocker block(clba);
  clba->clear();
  for (const std::string& e : entries) {
    auto* item = new QListWidgetItem(Q(e), clba);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Each cell holds its check box and the widest entry whole ("12=345"), and the window
  // widens to keep two columns of such cells.
  const QFontMetrics fm(clba->font());
  int widest = 0;
  for (const std::string& e : entries) widest = std::max(widest, fm.horizontalAdvance(Q(e)));
  const int box = clba->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, clba) + 10;
  const int cell = std::max(46, widest + box + 6);
  clba->setGridSize(QSize(cell, std::max(18, fm.height() + 4)));
  const int scroll = clba->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, clba);
  setFixedWidth(std::max(100, 2 * cell + 2 * clba->frameWidth() + scroll + 4 + 4));
  return true;
}

std::vector<std::string> MultiPageView::EntryTexts() const {
  std::vector<std::string> out;
  for (int i = 0; i < clba->count(); ++i) out.push_back(S(clba->item(i)->text()));
  return out;
}

std::vector<CheckedEntry> MultiPageView::Entries() const {
  std::vector<CheckedEntry> out;
  for (int i = 0; i < clba->count(); ++i)
    out.push_back({S(clba->item(i)->text()), clba->item(i)->checkState() == Qt::Checked});
  return out;
}

void MultiPageView::SetChecked(int row, bool checked) {
  if (QListWidgetItem* item = clba->item(row))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void MultiPageView::ClearEntries() {
  QSignalBlocker block(clba);
  clba->clear();
}

bool MultiPageView::SelectPage(const std::string& page) {
  QSignalBlocker block(clba);
  for (int i = 0; i < clba->count(); ++i) {
    if (PageOfEntry(S(clba->item(i)->text())) == page) {
      clba->setCurrentRow(i);
      return true;
    }
  }
  clba->setCurrentRow(-1);
  return false;
}

std::string MultiPageView::SelectedEntry() const {
  const QListWidgetItem* item = clba->currentItem();
  return item ? S(item->text()) : std::string();
}

void MultiPageView::InvertChecks() {
  for (int i = 1; i < clba->count(); ++i) {
    QListWidgetItem* item = clba->item(i);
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
    if (text.trimmed().isEmpty()) return;
    painter->save();
    painter->setPen(fixed);
    painter->setBrush(fixed);
    painter->drawRect(option.rect.adjusted(0, 0, 2, 0));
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
  if (index.row() == 1 || index.column() == 0) painter->fillRect(option.rect, fixed);
  const QString band = index.model()->index(0, index.column()).data().toString();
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
  sg = new QTableWidget(this);
  sg->setObjectName("sg");
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->hide();
  sg->verticalHeader()->setDefaultSectionSize(18);
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  sg->setItemDelegate(new JoinBandDelegate(sg));
  layout->addWidget(sg, 1);
  TabSet1 = new QTabBar(this);
  TabSet1->setObjectName("TabSet1");
  TabSet1->setShape(QTabBar::RoundedSouth);
  layout->addWidget(TabSet1);
  connect(TabSet1, &QTabBar::tabBarClicked, this, [this](int i) { ScrollToPage(i); });
  connect(sg, &QTableWidget::cellPressed, this, [this](int r, int c) { GridPressed(r, c); });
  Popup = new QMenu(sg);
  QAction* print = Popup->addAction("Print");
  print->setObjectName("MenuItem1");
  QAction* excel = Popup->addAction("Send2 MSexcel");
  excel->setObjectName("MenuItem2");
  connect(print, &QAction::triggered, this, [this] {
    if (PrintRequested) PrintRequested();
  });
  connect(excel, &QAction::triggered, this, [this] {
    if (WorkbookRequested) WorkbookRequested();
  });
  sg->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sg, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Popup->popup(sg->viewport()->mapToGlobal(at)); });
  resize(640, 400);
}

void JoinByIdWindow::ShowTable(const JoinTable& table) {
  table_ = table;
  sg->clear();
  sg->setRowCount(table.RowCount());
  sg->setColumnCount(table.ColCount());
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColCount(); ++c)
      sg->setItem(r, c, new QTableWidgetItem(Q(table.Cells[r][c])));
  for (int c = 0; c < table.ColCount() && c < static_cast<int>(table.ColWidths.size()); ++c)
    sg->setColumnWidth(c, table.ColWidths[c]);
  QSignalBlocker block(TabSet1);
  while (TabSet1->count() > 0) TabSet1->removeTab(0);
  for (const std::string& tab : table.Tabs) TabSet1->addTab(Q(tab));
}

std::vector<std::vector<std::string>> JoinByIdWindow::GridCells() const {
  std::vector<std::vector<std::string>> out(static_cast<size_t>(sg->rowCount()));
  for (int r = 0; r < sg->rowCount(); ++r)
    for (int c = 0; c < sg->columnCount(); ++c) {
      const QTableWidgetItem* item = sg->item(r, c);
      out[r].push_back(item ? S(item->text()) : std::string());
    }
  return out;
}

void JoinByIdWindow::ScrollToPage(int index) {
  if (index < 0 || index >= static_cast<int>(table_.PageStartColumns.size())) return;
  // Per-item scrolling: the bar's value is the grid's left column.
  sg->horizontalScrollBar()->setValue(table_.PageStartColumns[index]);
}

void JoinByIdWindow::GridPressed(int row, int col) {
  const auto jump = JumpFromCell(table_, row, col);
  if (jump && Jump) Jump(*jump);
}

int JoinByIdWindow::TextWidth(const std::string& text) const {
  return sg->fontMetrics().horizontalAdvance(Q(text));
}

}  // namespace qvr
