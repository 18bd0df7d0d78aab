#include "extractor/counter_window.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/ui/owned_window.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetCell(QTableWidget* t, int row, int col, const std::string& text) {
  auto* item = t->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    t->setItem(row, col, item);
  }
  item->setText(Q(text));
}
}  // namespace

CounterWindow::CounterWindow(CounterModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), model_(model) {
  setObjectName("TCacah");
  setWindowTitle("Counter");
  // Above the program's windows as a window of the whole program: bound to the main window,
  // it would take the main window with it when minimised. The main window places it.
  KeepAboveTheProgram(this);
  auto* layout = new QVBoxLayout(this);
  auto* counts = new QHBoxLayout;
  ScanCountLabel = new QLabel(this);
  ScanCountLabel->setObjectName("Label1");
  ExtractCountLabel = new QLabel(this);
  ExtractCountLabel->setObjectName("Label2");
  counts->addWidget(ScanCountLabel);
  counts->addWidget(ExtractCountLabel);
  layout->addLayout(counts);
  BatchGrid = new QTableWidget(0, 3, this);
  BatchGrid->setObjectName("sg");
  BatchGrid->setHorizontalHeaderLabels({"   I N F O", "  S c a n", "  E x t r a c t"});
  BatchGrid->verticalHeader()->hide();
  BatchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The batch names take the room the counts leave; the window grows with its grid.
  BatchGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  BatchGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  BatchGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  layout->addWidget(BatchGrid, 1);
  TotalGrid = new QTableWidget(1, 3, this);
  TotalGrid->setObjectName("jumlah");
  TotalGrid->horizontalHeader()->hide();
  TotalGrid->verticalHeader()->hide();
  TotalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetCell(TotalGrid, 0, 0, "  T O T A L");
  // The totals stand under the columns they sum, as wide as those and never scrolled on
  // their own: the one row shows whole, with no scroll bar over it.
  TotalGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TotalGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TotalGrid->setFixedHeight(TotalGrid->rowHeight(0) + 2 * TotalGrid->frameWidth());
  connect(BatchGrid->horizontalHeader(), &QHeaderView::sectionResized, TotalGrid,
          [this](int col, int, int width) { TotalGrid->setColumnWidth(col, width); });
  connect(BatchGrid->horizontalScrollBar(), &QScrollBar::valueChanged, TotalGrid->horizontalScrollBar(),
          &QScrollBar::setValue);
  layout->addWidget(TotalGrid);
  auto* buttons = new QHBoxLayout;
  StopButton = new QPushButton("S T O P", this);
  StopButton->setObjectName("PanelStop1x");
  StopButton->setStyleSheet("background-color: rgb(255, 155, 155);");
  StopButton->hide();
  ResetButton = new QPushButton("Reset", this);
  ResetButton->setObjectName("Reset2");
  // The stop panel keeps its room while hidden: "Reset" never widens into the place where
  // "S T O P" was, so a stop click that comes as the batch ends does not empty the grid.
  QSizePolicy stopRoom = StopButton->sizePolicy();
  stopRoom.setRetainSizeWhenHidden(true);
  StopButton->setSizePolicy(stopRoom);
  buttons->addWidget(StopButton);
  buttons->addWidget(ResetButton);
  layout->addLayout(buttons);
  WorkerPagePanel = new QWidget(this);
  WorkerPagePanel->setObjectName("Panel2");
  auto* pageLayout = new QVBoxLayout(WorkerPagePanel);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  WorkerPagePanel->hide();
  layout->addWidget(WorkerPagePanel, 1);
  connect(StopButton, &QPushButton::clicked, this, [this] {
    if (StopRequested) StopRequested();
    model_.StopVisible = false;
    Refresh();
  });
  connect(ResetButton, &QPushButton::clicked, this, [this] {
    model_.Reset();
    Refresh();
  });
  resize(320, 220);
}

void CounterWindow::DropButtons() {
  QSizePolicy stopRoom = StopButton->sizePolicy();
  stopRoom.setRetainSizeWhenHidden(false);
  StopButton->setSizePolicy(stopRoom);
  StopButton->hide();
  ResetButton->hide();
}

void CounterWindow::Refresh() {
  ScanCountLabel->setText(Q(model_.ScanCountText));
  ExtractCountLabel->setText(Q(model_.ExtractCountText));
  if (model_.Caption != "Counter" || windowTitle().isEmpty()) setWindowTitle(Q(model_.Caption));
  BatchGrid->setRowCount(static_cast<int>(model_.Rows.size()));
  for (int r = 0; r < static_cast<int>(model_.Rows.size()); ++r) {
    SetCell(BatchGrid, r, 0, model_.Rows[r].Name);
    SetCell(BatchGrid, r, 1, model_.Rows[r].ScanCount);
    SetCell(BatchGrid, r, 2, model_.Rows[r].ExtractCount);
  }
  SetCell(TotalGrid, 0, 1, model_.ScanTotal);
  SetCell(TotalGrid, 0, 2, model_.ExtractTotal);
  if (StopButton->isVisibleTo(this) && !model_.StopVisible) stopGone_.start();
  if (model_.StopVisible) stopGone_.invalidate();
  StopButton->setVisible(model_.StopVisible);
  if (GrowsToFit) FitWidth();
  // A batch started brings the window up where the user left it, from minimised too: its
  // counts and its "S T O P" are the batch's.
  if (model_.Visible && isMinimized() && model_.Started != started_)
    setWindowState(windowState() & ~Qt::WindowMinimized);
  started_ = model_.Started;
  if (model_.Visible && !isVisible()) show();
}

bool CounterWindow::HoldsItsPlace() const {
  if (!isVisible() || isMinimized()) return false;
  if (underMouse() || frameGeometry().contains(QCursor::pos())) return true;
  return stopGone_.isValid() && stopGone_.elapsed() < kHoldAfterStopMs;
}

void CounterWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rows a batch added while the window was minimised show whole once it is back.
  if (event->type() == QEvent::WindowStateChange && !isMinimized() && GrowsToFit) FitWidth();
}

void CounterWindow::FitWidth() {
  // A minimised window is left as it is: sized or moved, it would come back on the screen.
  if (isMinimized()) return;
  // Each column as wide as its heading, its cells and its total ask for, the batch grid's
  // frame and a vertical scroll bar, and the window's margins.
  const QHeaderView* header = BatchGrid->horizontalHeader();
  const QAbstractItemView* batches = BatchGrid;
  const QAbstractItemView* total = TotalGrid;
  int columns = 0;
  for (int c = 0; c < 3; ++c) {
    int need = std::max(header->sectionSizeHint(c), total->sizeHintForColumn(c));
    if (BatchGrid->rowCount() > 0) need = std::max(need, batches->sizeHintForColumn(c));
    columns += need;
  }
  const QMargins margins = layout()->contentsMargins();
  int want = columns + 2 * BatchGrid->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, BatchGrid) +
             margins.left() + margins.right();
  if (const QScreen* s = screen()) want = std::min(want, s->availableGeometry().width() - (frameGeometry().width() - width()));
  if (want <= width()) return;
  // Wider by what the columns lack, its right edge kept where it stands.
  const int right = frameGeometry().right();
  resize(want, height());
  if (isVisible()) move(right + 1 - frameGeometry().width(), frameGeometry().top());
}

}  // namespace qvr
