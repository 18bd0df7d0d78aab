#include "extractor/counter_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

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
  auto* layout = new QVBoxLayout(this);
  auto* counts = new QHBoxLayout;
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  counts->addWidget(Label1);
  counts->addWidget(Label2);
  layout->addLayout(counts);
  sg = new QTableWidget(0, 3, this);
  sg->setObjectName("sg");
  sg->setHorizontalHeaderLabels({"   I N F O", "  S c a n", "  E x t r a c t"});
  sg->verticalHeader()->hide();
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(sg, 1);
  jumlah = new QTableWidget(1, 3, this);
  jumlah->setObjectName("jumlah");
  jumlah->horizontalHeader()->hide();
  jumlah->verticalHeader()->hide();
  jumlah->setEditTriggers(QAbstractItemView::NoEditTriggers);
  jumlah->setMaximumHeight(jumlah->rowHeight(0) + 4);
  SetCell(jumlah, 0, 0, "  T O T A L");
  layout->addWidget(jumlah);
  auto* buttons = new QHBoxLayout;
  PanelStop1x = new QPushButton("S T O P", this);
  PanelStop1x->setObjectName("PanelStop1x");
  PanelStop1x->setStyleSheet("background-color: rgb(255, 155, 155);");
  PanelStop1x->hide();
  Reset2 = new QPushButton("Reset", this);
  Reset2->setObjectName("Reset2");
  buttons->addWidget(PanelStop1x);
  buttons->addWidget(Reset2);
  layout->addLayout(buttons);
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* pageLayout = new QVBoxLayout(Panel2);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  Panel2->hide();
  layout->addWidget(Panel2, 1);
  connect(PanelStop1x, &QPushButton::clicked, this, [this] {
    if (StopRequested) StopRequested();
    model_.StopVisible = false;
    Refresh();
  });
  connect(Reset2, &QPushButton::clicked, this, [this] {
    model_.Reset();
    Refresh();
  });
  resize(320, 220);
}

void CounterWindow::Refresh() {
  Label1->setText(Q(model_.Label1));
  Label2->setText(Q(model_.Label2));
  if (model_.Caption != "Counter" || windowTitle().isEmpty()) setWindowTitle(Q(model_.Caption));
  sg->setRowCount(static_cast<int>(model_.Rows.size()));
  for (int r = 0; r < static_cast<int>(model_.Rows.size()); ++r) {
    SetCell(sg, r, 0, model_.Rows[r].Name);
    SetCell(sg, r, 1, model_.Rows[r].ScanCount);
    SetCell(sg, r, 2, model_.Rows[r].ExtractCount);
  }
  SetCell(jumlah, 0, 1, model_.ScanTotal);
  SetCell(jumlah, 0, 2, model_.ExtractTotal);
  PanelStop1x->setVisible(model_.StopVisible);
  if (model_.Visible && !isVisible()) show();
}

}  // namespace qvr
