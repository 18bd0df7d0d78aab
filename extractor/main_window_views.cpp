// The main window's viewing commands: a stored report (XML or HTML) shown on the "HTML
// View" page, the "Code Page" and "About" windows, the page view, and the Data window's
// "Open Data File" from the main menu.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "engine/core/files.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "extractor/main_window.h"
#include "extractor/popup_tool_button.h"
#include "results/commands/xmlexport.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The page codes as the sheets print them above the frame's right end: four squares, square
// i filled when bit i of the page number is set, for pages 1 to 15.
QPixmap PageCodePicture() {
  const int cell = 14, gap = 4, rowHeight = 22;
  QPixmap pm(60 + 4 * (cell + gap), 15 * rowHeight + 8);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::black);
  for (int page = 1; page <= 15; ++page) {
    const int y = 4 + (page - 1) * rowHeight;
    p.drawText(QRect(4, y, 50, cell), Qt::AlignLeft | Qt::AlignVCenter,
               QString("Page %1").arg(page));
    for (int bit = 0; bit < 4; ++bit) {
      const QRect square(60 + bit * (cell + gap), y, cell, cell);
      p.fillRect(square, (page >> bit) & 1 ? Qt::black : Qt::white);
      p.drawRect(square);
    }
  }
  return pm;
}

}  // namespace

void MainWindow::BuildViewCommands(QMenu* file, QMenu* dataProcess, QMenu* review, QMenu* help) {
  HtmlViewPage = new QWidget;
  HtmlViewPage->setObjectName("HtmlViewPage");
  auto* layout = new QVBoxLayout(HtmlViewPage);
  HtmlViewLabel = new QLabel(HtmlViewPage);
  HtmlViewLabel->setObjectName("HtmlViewLabel");
  GiveWayToTheWindow(HtmlViewLabel);
  layout->addWidget(HtmlViewLabel);
  HtmlView = new QTextBrowser(HtmlViewPage);
  HtmlView->setObjectName("WebBrowser1");
  layout->addWidget(HtmlView, 1);
  MainTabs->addTab(HtmlViewPage, "HTML View");
  MainTabs->setTabVisible(MainTabs->indexOf(HtmlViewPage), false);

  OpenXmlReportItem = new QAction("Open Stored XML Report...", this);
  OpenXmlReportItem->setObjectName("OpenXML1");
  file->insertAction(DuplicateTemplateItem, OpenXmlReportItem);
  connect(OpenXmlReportItem, &QAction::triggered, this, [this] {
    const std::string path = ChooseStoredReport("Open Stored XML Report", "XML File (*.xml)");
    if (!path.empty()) ShowStoredReport(path, false);
  });
  OpenHtmlButton = new QToolButton(this);
  OpenHtmlButton->setObjectName("ToolButton2");
  OpenHtmlButton->setText("Open HTML");
  ReviewBar->addWidget(OpenHtmlButton);
  connect(OpenHtmlButton, &QToolButton::clicked, this, [this] {
    const std::string path = ChooseStoredReport("Open HTML", "HTML File (*.html)");
    if (!path.empty()) ShowStoredReport(path, true);
  });

  OpenDataFileItem = dataProcess->addAction("Open Data File");
  OpenDataFileItem->setObjectName("OpenData1");
  connect(OpenDataFileItem, &QAction::triggered, this, [this] {
    ResetEditModes();
    results_.OpenDataFile();
    results_.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  });

  QAction* pageView = review->addAction("PageView");
  pageView->setObjectName("PageView1x");
  connect(pageView, &QAction::triggered, this, [this] { ShowPageView(); });
  QAction* codePage = review->addAction("Code Page");
  codePage->setObjectName("CodePage1");
  connect(codePage, &QAction::triggered, this, [this] {
    if (!PageCodeWindow) {
      PageCodeWindow = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
      OpenAsOwnedWindow(PageCodeWindow);
      PageCodeWindow->setObjectName("PageCode");
      PageCodeWindow->setWindowTitle("PageCode");
      auto* l = new QVBoxLayout(PageCodeWindow);
      auto* picture = new QLabel(PageCodeWindow);
      picture->setPixmap(PageCodePicture());
      l->addWidget(picture);
      PageCodeWindow->adjustSize();
    }
    ShowInFront(PageCodeWindow);
  });

  QAction* about = help->addAction("About");
  about->setObjectName("About1");
  connect(about, &QAction::triggered, this, [this] {
    const QString text =
        QApplication::applicationName() +
        " reads scanned answer sheets by their sheet templates, checks and corrects what "
        "was read, scores the sheets and reports the results.";
    // A modal box, or the message sink where one replaces the boxes.
    if (MessageSink) MessageSink(text.toStdString());
    else ShowMessageBox(this, "About", text, QMessageBox::NoIcon);
  });
}

// The old menu style: one plain button per command of the four big buttons, in the order of
// their menus, in place of the big buttons with their drop-down menus.
void MainWindow::BuildOldToolBar() {
  OldMenuBar = new QToolBar("ToolBar1y", this);
  OldMenuBar->setObjectName("ToolBar1y");
  insertToolBar(findChild<QToolBar*>("ToolBarBego"), OldMenuBar);
  for (PopupToolButton* big : {ScanButton, ExtractButton, VerifyButton, ExportButton}) {
    if (!big) continue;
    if (!OldMenuBar->actions().isEmpty()) OldMenuBar->addSeparator();
    for (QAction* item : big->Menu()->actions()) {
      if (item->isSeparator()) continue;
      QAction* plain = OldMenuBar->addAction(item->text());
      plain->setObjectName("Old" + item->objectName());
      connect(plain, &QAction::triggered, item, &QAction::trigger);
    }
  }
  OldMenuBar->hide();
}

void MainWindow::ApplyMenuStyle(bool oldMenuStyle) {
  QToolBar* big = findChild<QToolBar*>("ToolBarBego");
  if (!OldMenuBar || !big) return;
  OldMenuBar->setVisible(oldMenuStyle);
  big->setVisible(!oldMenuStyle);
}

std::string MainWindow::ChooseStoredReport(const std::string& title, const std::string& filter) {
  if (OpenFileSink) return OpenFileSink(title);
  return AskOpenFile(this, Q(title), ".", Q(filter)).toStdString();
}

void MainWindow::ShowStoredReport(const std::string& path, bool html) {
  std::string why;
  if (html) {
    // The browser reads the page itself: only a plain file of a report's size is given to it.
    why = CheckFileToRead(path, FileKind::Catalogue);
    if (why.empty()) HtmlView->setSource(QUrl::fromLocalFile(Q(path)));
  } else {
    // The stored report is laid out as a table in its style sheet's look, as the XML window
    // shows an export; a file that is no such report shows why it cannot be laid out.
    why = CheckFileToRead(path, FileKind::Catalogue);
    if (why.empty()) {
      std::string error;
      if (auto html = XmlToHtml(path, error)) HtmlView->setHtml(QString::fromStdString(*html));
      else HtmlView->setPlainText(Q(error));
    }
  }
  if (!why.empty()) {
    ShowMessage(Q(why));
    return;
  }
  HtmlViewLabel->setText(Q("   " + path));
  MainTabs->setTabVisible(MainTabs->indexOf(HtmlViewPage), true);
  MainTabs->setCurrentWidget(HtmlViewPage);
}

}  // namespace qvr
