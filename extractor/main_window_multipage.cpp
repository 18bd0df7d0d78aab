// The main window's side of multi-page sheet sets: the page view "Multiple" docked at the
// left (its refresh, the switch to a page, the offered move after a re-read), clearing a
// set's results before an extraction, and the "Join By ID" window with its jump to a sheet,
// its print and its workbook.
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/options_window.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/multipage.h"
#include "extractor/multipage_windows.h"
#include "extractor/startup_files.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

ResultGridData GridOf(const JoinTable& table) {
  ResultGridData grid;
  grid.cells = table.Cells;
  grid.fixedRows = 2;
  grid.colWidths = table.ColWidths;
  return grid;
}
}  // namespace

void MainWindow::BuildPageView() {
  PageViewDock = new QDockWidget("Multiple", this);
  PageViewDock->setObjectName("PageViewDock");
  PageViewDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  PageView = new MultiPageView(PageViewDock);
  PageViewDock->setWidget(PageView);
  addDockWidget(Qt::LeftDockWidgetArea, PageViewDock);
  PageViewDock->hide();
  PageView->PageChosen = [this] { OpenChosenPage(); };
  PageView->MoveRequested = [this] { MoveSheetToPage(); };
  PageView->JoinRequested = [this](bool run) { ShowJoinById(run); };
  JoinByIdView = new JoinByIdWindow(this);
  JoinByIdView->hide();
  JoinByIdView->Jump = [this](const JoinJump& jump) {
    // The page first (the sheet list then holds that page's sheets), then its sheet.
    if (!PageView->SelectPage(jump.Page)) return;
    OpenChosenPage();
    JumpToId(jump.Id);
  };
  JoinByIdView->PrintRequested = [this] { PrintJoin(); };
  JoinByIdView->WorkbookRequested = [this] { SendJoinToWorkbook(); };
}

void MainWindow::ClearPageResults(const std::string& templatePath) {
  if (templatePath.empty()) return;
  const fs::path tpl(templatePath);
  engine_.LoadMultipleTemplates(tpl.parent_path());
  if (!IsMultiPageFolder(tpl)) return;
  HideJoinWindow();
  qvr::ClearPageResults(tpl);
  if (PageView) PageView->ClearEntries();
}

void MainWindow::RefreshPageView() {
  if (!PageView || commandLine_.IsWorker) return;
  const std::string tpl = lastOpenFolder_;
  const bool multiPage = !tpl.empty() && IsTemplateFileName(tpl) && IsMultiPageFolder(tpl);
  PageViewDock->setVisible(multiPage);
  // The options window's "Page View" serves a set only.
  if (optionsWindow_) {
    if (auto* button = optionsWindow_->findChild<QWidget*>("PageView1")) button->setEnabled(multiPage);
  }
  if (!multiPage) return;
  if (PageView->width() != 100) PageView->setFixedWidth(100);
  PageView->CurrentTemplate = tpl;
  PageView->CurrentPage = PageNumberOf(fs::path(tpl).filename().string());
  const std::vector<PageEntry> entries = PageEntries(tpl);
  if (PageView->SetEntries(PageEntryTexts(entries))) {
    std::vector<int> pages;
    for (const PageEntry& e : entries) pages.push_back(ParseIntDef(e.Page, 0));
    engine_.ListPages(pages);
  }
  PageView->SelectPage(PageView->CurrentPage);
}

void MainWindow::OpenChosenPage() {
  const std::string entry = PageView->SelectedEntry();
  if (entry.empty()) return;
  const std::string page = PageOfEntry(entry);
  const fs::path path = PageTemplatePath(PageView->CurrentTemplate, page);
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::is_directory(BatchFolderOf(path), ec)) {
    // A page that has collected nothing has no results to show; the list stays as it is.
    SetStatus(0, Q("Page " + page + " has no results yet: " + path.string()));
    PageView->SelectPage(PageView->CurrentPage);
    return;
  }
  // A page template that is refused leaves the page on show, its list and the view as they
  // were.
  if (!SwitchToTemplate(path.string())) {
    PageView->SelectPage(PageView->CurrentPage);
    return;
  }
  PageView->CurrentTemplate = path.string();
  PageView->CurrentPage = page;
  SheetList->setEnabled(true);
  PageView->MoveButton->setEnabled(false);
}

void MainWindow::ShowRecognisedPage() {
  if (!PageView || !PageView->OfferMoveBox->isChecked()) return;
  const MoveOffer offer =
      RecognisedPageOffer(engine_.ReadLastPageCode(), fs::path(state_.CurrentTemplatePath));
  PageView->MoveButton->setEnabled(offer.MoveEnabled);
  PageView->TargetPageEdit->setText(Q(offer.Page));
  // The page code is printed at the top right of the sheet.
  PageScroll->horizontalScrollBar()->setValue(2000);
  PageScroll->verticalScrollBar()->setValue(0);
}

void MainWindow::MoveSheetToPage() {
  const std::string page = Trim(S(PageView->TargetPageEdit->text()));
  if (page.empty()) return;
  MovingPage(page);
  PageView->TargetPageEdit->clear();
  PageView->MoveButton->setEnabled(false);
  RefreshPageView();
}

void MainWindow::ShowJoinById(bool runJoin) {
  if (!PageView) return;
  if (runJoin) {
    JoinByIdView->ShowTable(JoinById(PageView->CurrentTemplate, PageView->Entries(),
                                     [this](const std::string& t) { return JoinByIdView->CellWidth(t); }));
  }
  ShowInFront(JoinByIdView);
}

void MainWindow::ShowPageView() {
  RefreshPageView();
  if (PageViewDock && PageViewDock->isVisible()) PageViewDock->raise();
}

void MainWindow::HideJoinWindow() {
  if (JoinByIdView) JoinByIdView->hide();
}

void MainWindow::PrintJoin() {
  const std::string tpl = state_.CurrentTemplatePath;
  if (tpl.empty()) return;
  results_.SetReportTitle(tpl);
  results_.PreviewGrid((BatchFolderOf(tpl) / "ajoi.dtp").string(), "", GridOf(JoinByIdView->Table()));
}

void MainWindow::SendJoinToWorkbook() {
  const std::string tpl = state_.CurrentTemplatePath;
  if (tpl.empty()) return;
  // The export writes the workbook under the name with ".xlsx" in place of ".csv".
  results_.ExportGridToXlsx(GridOf(JoinByIdView->Table()), (BatchFolderOf(tpl) / "ajoi.csv").string());
}

}  // namespace qvr
