/*
 * Builds the preview window over a ReportEngine and a GridExports, and wires each menu item,
 * button and list to a handler that reads or sets the engine's state (PageChecked, SelectedPart,
 * CurrentPage) and redraws the page image from RenderPage. Refresh refills both lists from the
 * engine with their signals blocked and filling_ set, so handlers ignore rows and ticks produced
 * by the fill itself. Printing first copies the ticks into the engine, asks for a printer through
 * the replaceable AskPrinter, and detaches the part list's handler while PrintAll runs. Export
 * items appear only for the table exports that were supplied.
 */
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

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/commands/grid_exports.h"

namespace qvr {

namespace {
// Converts using the string's explicit size, so the text need not be null-terminated.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

ReportPreviewWindow::ReportPreviewWindow(ReportEngine& tmg, GridExports& xl, QWidget* parent) : QMainWindow(parent), report_(tmg), gridExports_(xl) {
  setObjectName("Tmg");
  setWindowTitle("Preview");
  resize(1000, 800);
  OpenAsOwnedWindow(this);

  // Menu items are captioned with blanks around them, as the tool bar shows them.
  PreferencesItem = menuBar()->addAction("  Preferences  ");
  PreferencesItem->setObjectName("Preference1");
  PrintItem = menuBar()->addAction("  Print  ");
  PrintItem->setObjectName("Print2");
  WorkbookItem = menuBar()->addAction("  Send2 MSexcel  ");
  WorkbookItem->setObjectName("SendtoMSEXEL1");
  ExportToMenu = menuBar()->addMenu("  Export To  ");
  ExportToMenu->setObjectName("Export2");
  DbfItem = ExportToMenu->addAction("DBF");
  DbfItem->setObjectName("Export_DBF");
  OdbcItem = ExportToMenu->addAction("ODBC");
  OdbcItem->setObjectName("Export_ODBC");
  // An empty set of exports holds no functions, so DBF, ODBC and the Export To menu stay hidden
  // until SetTableExports is called with some.
  SetTableExports({});

  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  PagePanel = new QWidget(central);
  auto* pages = new QVBoxLayout(PagePanel);
  pages->setContentsMargins(0, 0, 0, 0);
  AllPagesBox = new QCheckBox("All", PagePanel);
  AllPagesBox->setObjectName("All");
  AllPagesBox->setChecked(true);
  PageList = new QListWidget(PagePanel);
  PageList->setObjectName("clb");
  PageList->setFixedWidth(130);
  MovePagesButton = new QPushButton(">>>", PagePanel);
  MovePagesButton->setObjectName("Panel4");
  pages->addWidget(AllPagesBox);
  pages->addWidget(PageList, 1);
  pages->addWidget(MovePagesButton);

  auto* right = new QWidget(central);
  auto* rightCol = new QVBoxLayout(right);
  rightCol->setContentsMargins(0, 0, 0, 0);
  PartPanel = new QWidget(right);
  auto* parts = new QHBoxLayout(PartPanel);
  parts->setContentsMargins(0, 0, 0, 0);
  PartList = new QListWidget(PartPanel);
  PartList->setObjectName("lb");
  PartList->setFlow(QListView::LeftToRight);
  PartList->setGridSize(QSize(50, 20));
  PartList->setFixedHeight(28);
  PrintAllButton = new QPushButton("PrintAll", PartPanel);
  PrintAllButton->setObjectName("SpeedButton3");
  parts->addWidget(PartList, 1);
  parts->addWidget(PrintAllButton);
  // Hidden until Refresh finds more than one part.
  PartPanel->setVisible(false);
  PageScroll = new QScrollArea(right);
  PageScroll->setBackgroundRole(QPalette::Dark);
  PagePicture = new QLabel;
  PagePicture->setObjectName("Image1");
  // The filter turns a mouse release on the page image into opening Preferences.
  PagePicture->installEventFilter(this);
  PageScroll->setWidget(PagePicture);
  PageScroll->setAlignment(Qt::AlignHCenter);
  rightCol->addWidget(PartPanel);
  rightCol->addWidget(PageScroll, 1);
  row->addWidget(PagePanel);
  row->addWidget(right, 1);
  setCentralWidget(central);

  connect(PreferencesItem, &QAction::triggered, this, [this] { OpenPreferences(); });
  connect(PrintItem, &QAction::triggered, this, [this] { PrintTickedPages(); });
  connect(WorkbookItem, &QAction::triggered, this, [this] { SendToWorkbook(); });
  connect(DbfItem, &QAction::triggered, this, [this] { ExportToDbf(); });
  connect(OdbcItem, &QAction::triggered, this, [this] { ExportToOdbc(); });
  connect(PrintAllButton, &QPushButton::clicked, this, [this] { PrintAllParts(); });
  connect(MovePagesButton, &QPushButton::clicked, this, [this] { MovePageList(); });
  connect(AllPagesBox, &QCheckBox::clicked, this, [this] { TickAllPages(); });
  connect(PageList, &QListWidget::currentRowChanged, this, [this](int r) { ShowListedPage(r); });
  connect(PageList, &QListWidget::itemChanged, this, [this] { SyncTicks(); });
  // While PrintAll runs the flag is false, so row changes on the part list neither select a part
  // nor redraw the preview.
  connect(PartList, &QListWidget::currentRowChanged, this, [this](int r) {
    if (partClickAttached_) ShowPart(r);
  });

  // The default shows a modal print dialog and answers true only when it is accepted; tests
  // replace it to print to a PDF file.
  AskPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return RunModal(dialog, this) == QDialog::Accepted;
  };
}

void ReportPreviewWindow::SetTableExports(ReportTableExports exports) {
  tableExports_ = std::move(exports);
  // Only what is there is offered.
  DbfItem->setVisible(static_cast<bool>(tableExports_.ExportGridToDbf));
  OdbcItem->setVisible(static_cast<bool>(tableExports_.HandOffToExporter));
  // The menu itself shows when at least one of its two items does.
  ExportToMenu->menuAction()->setVisible(DbfItem->isVisible() || OdbcItem->isVisible());
}

void ReportPreviewWindow::Refresh() {
  // While filling, the list signals are blocked and the handlers return early, so clearing and
  // re-adding items neither shows pages nor rewrites PageChecked from a half-filled list.
  filling_ = true;
  {
    QSignalBlocker b1(PageList), b2(PartList);
    PageList->clear();
    for (const auto& item : report_.PageListItems()) {
      auto* it = new QListWidgetItem(Q(item), PageList);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      // Every page starts ticked, matching the "All" box set below.
      it->setCheckState(Qt::Checked);
    }
    PartList->clear();
    for (const auto& item : report_.PartListItems()) PartList->addItem(Q(item));
    PartList->setCurrentRow(0);
    PageList->setCurrentRow(0);
  }
  AllPagesBox->setChecked(true);
  PartPanel->setVisible(report_.PartCount() > 1);
  filling_ = false;
  ShowPage(1);
}

void ReportPreviewWindow::ShowPage(int k) {
  const QImage img = report_.RenderPage(k);
  PagePicture->setPixmap(QPixmap::fromImage(img));
  // The label takes the image's size so the scroll area can scroll over the whole page.
  PagePicture->resize(img.size());
}

void ReportPreviewWindow::SyncTicks() {
  if (filling_) return;
  // Resizing to the list's length first keeps one entry per listed page; entry i holds the tick of
  // page i + 1.
  report_.PageChecked.assign(static_cast<size_t>(PageList->count()), false);
  for (int i = 0; i < PageList->count(); ++i)
    report_.PageChecked[static_cast<size_t>(i)] = PageList->item(i)->checkState() == Qt::Checked;
}

void ReportPreviewWindow::ShowListedPage(int row) {
  if (filling_ || row < 0) return;
  // Row 0 is page 1.
  ShowPage(row + 1);
}

void ReportPreviewWindow::TickAllPages() {
  // filling_ makes the itemChanged from each setCheckState skip SyncTicks; one sync follows the
  // loop instead of one per page.
  filling_ = true;
  for (int i = 0; i < PageList->count(); ++i) PageList->item(i)->setCheckState(AllPagesBox->isChecked() ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  SyncTicks();
}

void ReportPreviewWindow::ShowPart(int row) {
  if (filling_ || row < 0) return;
  report_.SelectedPart = row;
  // The same page number is redrawn in the newly chosen part.
  ShowPage(report_.CurrentPage);
}

void ReportPreviewWindow::Print(bool allParts) {
  // The ticks are copied first so PagesToPrint sees the list as it stands; with nothing ticked it
  // returns empty and no printer is asked for.
  SyncTicks();
  const std::vector<int> pages = report_.PagesToPrint();
  if (pages.empty()) return;
  // The part list follows the parts as they print, without redrawing the preview each time.
  partClickAttached_ = !allParts;
  QPrinter printer(QPrinter::HighResolution);
  // Nothing prints when AskPrinter is unset or cancelled, but the flag is restored and the page
  // redrawn either way.
  if (AskPrinter && AskPrinter(printer)) report_.PrintPages(printer, pages, allParts);
  partClickAttached_ = true;
  ShowPage(report_.CurrentPage);
  ShowInFront(this);
}

void ReportPreviewWindow::PrintTickedPages() { Print(false); }
void ReportPreviewWindow::PrintAllParts() { Print(true); }

void ReportPreviewWindow::SendToWorkbook() { gridExports_.ExportGridToXlsx(report_.SendToWorkbookGrid(), report_.SendToWorkbookName()); }

void ReportPreviewWindow::ExportToDbf() {
  if (!tableExports_.ExportGridToDbf) return;
  // After the DBF export, OpenTableExport runs if one was supplied.
  tableExports_.ExportGridToDbf(report_.Header, report_.Body, report_.ExportName);
  if (tableExports_.OpenTableExport) tableExports_.OpenTableExport();
}

void ReportPreviewWindow::ExportToOdbc() {
  if (tableExports_.HandOffToExporter) tableExports_.HandOffToExporter(report_.Header, report_.Body, report_.ExportName);
}

void ReportPreviewWindow::OpenPreferences() {
  if (ShowPreferences) ShowPreferences();
}

void ReportPreviewWindow::MovePageList() {
  // The central layout is the QHBoxLayout built in the constructor, with the page panel at one end
  // and the page area at the other.
  auto* row = static_cast<QHBoxLayout*>(centralWidget()->layout());
  row->removeWidget(PagePanel);
  pagesLeft_ = !pagesLeft_;
  // Index 0 puts the panel on the left; the button's arrows point to where the next click moves
  // it, ">>>" while it is on the left.
  row->insertWidget(pagesLeft_ ? 0 : 1, PagePanel);
  MovePagesButton->setText(pagesLeft_ ? ">>>" : "<<<");
}

bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PagePicture && event->type() == QEvent::MouseButtonRelease) {
    OpenPreferences();
    // Returning true consumes the release so the label does no further handling of it.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qvr
