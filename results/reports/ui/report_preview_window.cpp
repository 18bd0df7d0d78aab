#include "results/reports/ui/report_preview_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "results/commands/grid_exports.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

ReportPreviewWindow::ReportPreviewWindow(ReportEngine& tmg, GridExports& xl, QWidget* parent) : QMainWindow(parent), tmg_(tmg), xl_(xl) {
  setObjectName("Tmg");
  setWindowTitle("Preview");
  resize(1000, 800);

  // Menu items are captioned with blanks around them, as the tool bar shows them.
  Preference1 = menuBar()->addAction("  Preferences  ");
  Preference1->setObjectName("Preference1");
  Print2 = menuBar()->addAction("  Print  ");
  Print2->setObjectName("Print2");
  SendtoMSEXEL1 = menuBar()->addAction("  Send2 MSexcel  ");
  SendtoMSEXEL1->setObjectName("SendtoMSEXEL1");
  Export2 = menuBar()->addMenu("  Export To  ");
  Export2->setObjectName("Export2");
  Export_DBF = Export2->addAction("DBF");
  Export_DBF->setObjectName("Export_DBF");
  Export_ODBC = Export2->addAction("ODBC");
  Export_ODBC->setObjectName("Export_ODBC");
  SetTableExports({});

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  PanelPages = new QWidget(central);
  auto* pages = new QVBoxLayout(PanelPages);
  pages->setContentsMargins(0, 0, 0, 0);
  All = new QCheckBox("All", PanelPages);
  All->setObjectName("All");
  All->setChecked(true);
  clb = new QListWidget(PanelPages);
  clb->setObjectName("clb");
  clb->setFixedWidth(130);
  Panel4 = new QPushButton(">>>", PanelPages);
  Panel4->setObjectName("Panel4");
  pages->addWidget(All);
  pages->addWidget(clb, 1);
  pages->addWidget(Panel4);

  auto* right = new QWidget(central);
  auto* rightCol = new QVBoxLayout(right);
  rightCol->setContentsMargins(0, 0, 0, 0);
  PanelParts = new QWidget(right);
  auto* parts = new QHBoxLayout(PanelParts);
  parts->setContentsMargins(0, 0, 0, 0);
  lb = new QListWidget(PanelParts);
  lb->setObjectName("lb");
  lb->setFlow(QListView::LeftToRight);
  lb->setGridSize(QSize(50, 20));
  lb->setFixedHeight(28);
  SpeedButton3 = new QPushButton("PrintAll", PanelParts);
  SpeedButton3->setObjectName("SpeedButton3");
  parts->addWidget(lb, 1);
  parts->addWidget(SpeedButton3);
  PanelParts->setVisible(false);
  ScrollBox1 = new QScrollArea(right);
  ScrollBox1->setBackgroundRole(QPalette::Dark);
  Image1 = new QLabel;
  Image1->setObjectName("Image1");
  Image1->installEventFilter(this);
  ScrollBox1->setWidget(Image1);
  ScrollBox1->setAlignment(Qt::AlignHCenter);
  rightCol->addWidget(PanelParts);
  rightCol->addWidget(ScrollBox1, 1);
  row->addWidget(PanelPages);
  row->addWidget(right, 1);
  setCentralWidget(central);

  connect(Preference1, &QAction::triggered, this, [this] { OpenPreferences(); });
  connect(Print2, &QAction::triggered, this, [this] { PrintTickedPages(); });
  connect(SendtoMSEXEL1, &QAction::triggered, this, [this] { SendToWorkbook(); });
  connect(Export_DBF, &QAction::triggered, this, [this] { ExportToDbf(); });
  connect(Export_ODBC, &QAction::triggered, this, [this] { ExportToOdbc(); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { PrintAllParts(); });
  connect(Panel4, &QPushButton::clicked, this, [this] { MovePageList(); });
  connect(All, &QCheckBox::clicked, this, [this] { TickAllPages(); });
  connect(clb, &QListWidget::currentRowChanged, this, [this](int r) { ShowListedPage(r); });
  connect(clb, &QListWidget::itemChanged, this, [this] { SyncTicks(); });
  connect(lb, &QListWidget::currentRowChanged, this, [this](int r) {
    if (partClickAttached_) ShowPart(r);
  });

  AskPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
}

void ReportPreviewWindow::SetTableExports(ReportTableExports exports) {
  exports_ = std::move(exports);
  // Only what is there is offered.
  Export_DBF->setVisible(static_cast<bool>(exports_.ExportGridToDbf));
  Export_ODBC->setVisible(static_cast<bool>(exports_.HandOffToExporter));
  Export2->menuAction()->setVisible(Export_DBF->isVisible() || Export_ODBC->isVisible());
}

void ReportPreviewWindow::Refresh() {
  filling_ = true;
  {
    QSignalBlocker b1(clb), b2(lb);
    clb->clear();
    for (const auto& item : tmg_.PageListItems()) {
      auto* it = new QListWidgetItem(Q(item), clb);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Checked);
    }
    lb->clear();
    for (const auto& item : tmg_.PartListItems()) lb->addItem(Q(item));
    lb->setCurrentRow(0);
    clb->setCurrentRow(0);
  }
  All->setChecked(true);
  PanelParts->setVisible(tmg_.PartCount() > 1);
  filling_ = false;
  ShowPage(1);
}

void ReportPreviewWindow::ShowPage(int k) {
  const QImage img = tmg_.RenderPage(k);
  Image1->setPixmap(QPixmap::fromImage(img));
  Image1->resize(img.size());
}

void ReportPreviewWindow::SyncTicks() {
  if (filling_) return;
  tmg_.PageChecked.assign(static_cast<size_t>(clb->count()), false);
  for (int i = 0; i < clb->count(); ++i)
    tmg_.PageChecked[static_cast<size_t>(i)] = clb->item(i)->checkState() == Qt::Checked;
}

void ReportPreviewWindow::ShowListedPage(int row) {
  if (filling_ || row < 0) return;
  ShowPage(row + 1);
}

void ReportPreviewWindow::TickAllPages() {
  filling_ = true;
  for (int i = 0; i < clb->count(); ++i) clb->item(i)->setCheckState(All->isChecked() ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  SyncTicks();
}

void ReportPreviewWindow::ShowPart(int row) {
  if (filling_ || row < 0) return;
  tmg_.SelectedPart = row;
  ShowPage(tmg_.CurrentPage);
}

void ReportPreviewWindow::Print(bool allParts) {
  SyncTicks();
  const std::vector<int> pages = tmg_.PagesToPrint();
  if (pages.empty()) return;
  // The part list follows the parts as they print, without redrawing the preview each time.
  partClickAttached_ = !allParts;
  QPrinter printer(QPrinter::HighResolution);
  if (AskPrinter && AskPrinter(printer)) tmg_.PrintPages(printer, pages, allParts);
  partClickAttached_ = true;
  ShowPage(tmg_.CurrentPage);
  show();
  raise();
}

void ReportPreviewWindow::PrintTickedPages() { Print(false); }
void ReportPreviewWindow::PrintAllParts() { Print(true); }

void ReportPreviewWindow::SendToWorkbook() { xl_.ExportGridToXlsx(tmg_.SendToWorkbookGrid(), tmg_.SendToWorkbookName()); }

void ReportPreviewWindow::ExportToDbf() {
  if (!exports_.ExportGridToDbf) return;
  exports_.ExportGridToDbf(tmg_.gj, tmg_.g, tmg_.ExportName);
  if (exports_.OpenTableExport) exports_.OpenTableExport();
}

void ReportPreviewWindow::ExportToOdbc() {
  if (exports_.HandOffToExporter) exports_.HandOffToExporter(tmg_.gj, tmg_.g, tmg_.ExportName);
}

void ReportPreviewWindow::OpenPreferences() {
  if (ShowPreferences) ShowPreferences();
}

void ReportPreviewWindow::MovePageList() {
  auto* row = static_cast<QHBoxLayout*>(centralWidget()->layout());
  row->removeWidget(PanelPages);
  pagesLeft_ = !pagesLeft_;
  row->insertWidget(pagesLeft_ ? 0 : 1, PanelPages);
  Panel4->setText(pagesLeft_ ? ">>>" : "<<<");
}

bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    OpenPreferences();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qvr
