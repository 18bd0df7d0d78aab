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
  PageNumberView = new MultiPageView(PageViewDock);
  PageViewDock->setWidget(PageNumberView);
  addDockWidget(Qt::LeftDockWidgetArea, PageViewDock);
  PageViewDock->hide();
  PageNumberView->PageChosen = [this] { OpenChosenPage(); };
  PageNumberView->MoveRequested = [this] { MoveSheetToPage(); };
  PageNumberView->JoinRequested = [this](bool run) { ShowJoinById(run); };
  AutoJoin = new JoinByIdWindow(this);
  AutoJoin->hide();
  AutoJoin->Jump = [this](const JoinJump& jump) {
    // The page first (the sheet list then holds that page's sheets), then its sheet.
    if (!PageNumberView->SelectPage(jump.Page)) return;
    OpenChosenPage();
    JumpToId(jump.Id);
  };
  AutoJoin->PrintRequested = [this] { PrintJoin(); };
  AutoJoin->WorkbookRequested = [this] { SendJoinToWorkbook(); };
}

void MainWindow::ClearPageResults(const std::string& templatePath) {
  if (templatePath.empty()) return;
  const fs::path tpl(templatePath);
  engine_.LoadMultipleTemplates(tpl.parent_path());
  if (!IsMultiPageFolder(tpl)) return;
  HideJoinWindow();
  qvr::ClearPageResults(tpl);
  if (PageNumberView) PageNumberView->ClearEntries();
}

void MainWindow::RefreshPageView() {
  if (!PageNumberView || commandLine_.IsWorker) return;
  const std::string tpl = openDialogFileName_;
  const bool multiPage = !tpl.empty() && IsTemplateFileName(tpl) && IsMultiPageFolder(tpl);
  PageViewDock->setVisible(multiPage);
  // The options window's "Page View" serves a set only.
  if (Sensor) {
    if (auto* button = Sensor->findChild<QWidget*>("PageView1")) button->setEnabled(multiPage);
  }
  if (!multiPage) return;
  if (PageNumberView->width() != 100) PageNumberView->setFixedWidth(100);
  PageNumberView->CurrentTemplate = tpl;
  PageNumberView->CurrentPage = PageNumberOf(fs::path(tpl).filename().string());
  const std::vector<PageEntry> entries = PageEntries(tpl);
  if (PageNumberView->SetEntries(PageEntryTexts(entries))) {
    std::vector<int> pages;
    for (const PageEntry& e : entries) pages.push_back(ParseIntDef(e.Page, 0));
    engine_.ListPages(pages);
  }
  PageNumberView->SelectPage(PageNumberView->CurrentPage);
}

void MainWindow::OpenChosenPage() {
  const std::string entry = PageNumberView->SelectedEntry();
  if (entry.empty()) return;
  const std::string page = PageOfEntry(entry);
  const fs::path path = PageTemplatePath(PageNumberView->CurrentTemplate, page);
  if (path.empty()) return;
  std::error_code ec;
  if (!fs::is_directory(BatchFolderOf(path), ec)) {
    // A page that has collected nothing has no results to show; the list stays as it is.
    SetStatus(0, Q("Page " + page + " has no results yet: " + path.string()));
    PageNumberView->SelectPage(PageNumberView->CurrentPage);
    return;
  }
  state_.Katalog.katalog1.clear();
  state_.Katalog.FullKatalog.clear();
  ShowSheetList();
  PageNumberView->CurrentTemplate = path.string();
  PageNumberView->CurrentPage = page;
  AddToRecents(path.string());
  OpenRecentTemplate(ComboBox1x->currentIndex());
  katalog1->setEnabled(true);
  PageNumberView->Mover1->setEnabled(false);
}

void MainWindow::ShowRecognisedPage() {
  if (!PageNumberView || !PageNumberView->GetPage->isChecked()) return;
  const MoveOffer offer =
      RecognisedPageOffer(engine_.ReadLastPageCode(), fs::path(state_.CurrentTemplatePath));
  PageNumberView->Mover1->setEnabled(offer.MoveEnabled);
  PageNumberView->Edit3->setText(Q(offer.Page));
  // The page code is printed at the top right of the sheet.
  ScrollBox1->horizontalScrollBar()->setValue(2000);
  ScrollBox1->verticalScrollBar()->setValue(0);
}

void MainWindow::MoveSheetToPage() {
  const std::string page = Trim(S(PageNumberView->Edit3->text()));
  if (page.empty()) return;
  MovingPage(page);
  PageNumberView->Edit3->clear();
  PageNumberView->Mover1->setEnabled(false);
  RefreshPageView();
}

void MainWindow::ShowJoinById(bool runJoin) {
  if (!PageNumberView) return;
  if (runJoin) {
    AutoJoin->ShowTable(JoinById(PageNumberView->CurrentTemplate, PageNumberView->Entries(),
                                 [this](const std::string& t) { return AutoJoin->TextWidth(t); }));
  }
  AutoJoin->show();
  AutoJoin->raise();
}

void MainWindow::ShowPageView() {
  RefreshPageView();
  if (PageViewDock && PageViewDock->isVisible()) PageViewDock->raise();
}

void MainWindow::HideJoinWindow() {
  if (AutoJoin) AutoJoin->hide();
}

void MainWindow::PrintJoin() {
  const std::string tpl = state_.CurrentTemplatePath;
  if (tpl.empty()) return;
  results_.SetReportTitle(tpl);
  results_.PreviewGrid((BatchFolderOf(tpl) / "ajoi.dtp").string(), "", GridOf(AutoJoin->Table()));
}

void MainWindow::SendJoinToWorkbook() {
  const std::string tpl = state_.CurrentTemplatePath;
  if (tpl.empty()) return;
  // The export writes the workbook under the name with ".xlsx" in place of ".csv".
  results_.ExportGridToXlsx(GridOf(AutoJoin->Table()), (BatchFolderOf(tpl) / "ajoi.csv").string());
}

}  // namespace qvr
