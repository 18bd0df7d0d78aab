/*
 * Implements the results side's services by handing each one to the shared DataWindowState and
 * then calling Changed, which mirrors the data file path, redraws the Data window when it exists
 * and lets the command link follow the report dial template. The Data window, preview, page
 * overview, join and multi-rank windows and the command and final links are made on first request;
 * the windows other than the Data window come back null without a QApplication. One ReportEngine
 * and one GridExports serve every window, both reporting through MessageHosts to the host, while
 * CommandOutputs routes the data commands' previews, exports and sheet lookups back here.
 */
#include "results/data/ui/results_side.h"

#include "engine/ui/desktop_opener.h"
#include "engine/ui/dialogs.h"
#include "results/analysis/answer_lists.h"

#include <QApplication>

#include "engine/options/extractor_options.h"
#include "results/analysis/ui/page_overview_window.h"
#include "results/reports/ui/project_list_windows.h"
#include "results/reports/data_report.h"
#include "results/reports/ui/report_preview_window.h"
#include "results/reports/ui/report_preferences_dialog.h"

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include <filesystem>

#include "engine/options/extractor_options.h"
#include "results/data/gridsort.h"
#include "results/commands/xmlexport.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/xml_report_window.h"
#include "results/reports/ui/final_link.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/verification_windows.h"

namespace qvr {

// The fallback commands get the same output router that the Data window is given later, so a
// command run before the window exists still reaches the report and the exports.
ResultsSide::ResultsSide(DataWindowHost* host) : state_(host) { commands_.SetOutputs(&outputs_); }

// Deletes the page overview, join and multi-rank windows that this side made; the Data window is
// left to the parent it was made in.
ResultsSide::~ResultsSide() {
  // The preview (and the preferences inside it) has no parent when the program made it
  // without one.
  if (preview_ && !preview_->parent()) delete preview_;
  delete pageOverview_;
  delete joinWindow_;
  delete rankWindow_;
}

// The window is made once, and later calls return it whatever parent they pass. It shares state_
// and outputs_ with this side, and its exports page, when found, gets a hook that opens the page
// overview through ShowWindow.
DataWindow* ResultsSide::EnsureDataWindow(QWidget* parent) {
  if (!dataWindow_) {
    dataWindow_ = new DataWindow(state_, parent);
    dataWindow_->SetOutputs(&outputs_);
    dataWindow_->SetPreviewAvailable(true);
    if (auto* exports = dataWindow_->findChild<DataWindowExports*>())
      exports->ShowPageOverview = [this] { ShowWindow(ResultsWindow::PageOverview, true); };
  }
  return dataWindow_;
}

// Runs after every state change made here, so DataFilePath, the Data window and the link's report
// dial never lag behind the state.
void ResultsSide::Changed() {
  DataFilePath = state_.DataFilePath;
  if (dataWindow_) dataWindow_->Refresh();
  if (link_) link_->FollowReportDialTemplate();
}

void ResultsSide::OpenProcessedData(const std::string& path, bool showDataPage, bool loadOptions) {
  state_.OpenProcessedData(path, showDataPage, loadOptions);
  Changed();
}

void ResultsSide::ReloadData(const std::string& templatePath) {
  state_.ReloadData(templatePath);
  Changed();
  // The window goes back to page 0 only when the state says the data view page is shown, and only
  // if the window has been made.
  if (dataWindow_ && state_.DataViewPageShown) dataWindow_->ShowPage(0);
}

// Returns true only when the template's own project ends up loaded with at least one catalogue
// line; an empty path returns false at once.
bool ResultsSide::LoadProjectData(const std::string& templatePath) {
  if (templatePath.empty()) return false;
  // The project is already held, so nothing is reread and the answer depends only on whether the
  // catalogue has lines.
  if (state_.HoldsProject(templatePath)) return !state_.CatalogueLines.empty();
  // A batch without a catalogue has nothing to read, and opening it would write the
  // template's weights and a score list of no sheet. Nothing of another project may stay
  // on show as this one's: the page is put away as File > Close does.
  if (!ExistsNoCase(DataWindowState::BatchFolderOf(templatePath) / "Full_katalog.txt")) {
    CloseDataView();
    return false;
  }
  // A template opened for review (command line, drop, open dialog) has its results read
  // only when a command needs them, with the options of its folder as the page reads them.
  OpenProcessedData(templatePath, false, true);
  // Checked again because OpenProcessedData may fail and leave another project in the state.
  if (state_.HoldsProject(templatePath)) return !state_.CatalogueLines.empty();
  // The template could not be used (that was said): the project on show is another one, and
  // is put away rather than taken for this one's.
  CloseDataView();
  return false;
}

void ResultsSide::RescoreProject(const std::string& templatePath) {
  state_.RescoreProject(templatePath);
  Changed();
}

// The caption follows the number read, e.g. a limit of 40 makes the button read "Limit=40".
int ResultsSide::ReadItemLimit(const std::string& templatePath) {
  const int n = state_.ReadItemLimit(templatePath);
  state_.LimitButtonCaption = "Limit=" + std::to_string(n);
  Changed();
  return n;
}

void ResultsSide::SetLimitCaption(const std::string& caption) {
  state_.LimitButtonCaption = caption;
  Changed();
}

// Before the Data window exists commands_ stands in; both work on state_, so a command's result
// lands in the same grids either way.
DataCommands& ResultsSide::Commands() { return dataWindow_ ? dataWindow_->Commands() : commands_; }

void ResultsSide::BuildScoreHtml() {
  // The page goes to the folder the program works in (the last work's folder).
  Commands().BuildScoreHtml();
}

// Report and verification dials go to the link; the full catalogue window can only be hidden here;
// multi-rank is brought to the front or hidden once it can be made; the page overview is made on
// its first show; any other window is ignored.
void ResultsSide::ShowWindow(ResultsWindow which, bool visible) {
  if (which == ResultsWindow::ReportSpeedDial) return Link().ShowReportDial(visible);
  if (which == ResultsWindow::VerificationSpeedDial) return Link().ShowVerificationDial(visible);
  if (which == ResultsWindow::FullCatalogueVerification) {
    if (!visible && Link().FullCatalogueWindow()) Link().FullCatalogueWindow()->hide();
    return;
  }
  if (which == ResultsWindow::MultiRank) {
    if (MultiRankWindow* w = MultiRank()) {
      if (visible) ShowInFront(w);
      else w->hide();
    }
    return;
  }
  if (which != ResultsWindow::PageOverview) return;
  if (!visible) {
    if (pageOverview_) pageOverview_->hide();
    return;
  }
  // Without a QApplication, e.g. a console or test run, the show request is dropped silently.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (!pageOverview_) pageOverview_ = new PageOverviewWindow;
  pageOverview_->ShowForTemplate(state_.CurrentTemplatePath);
}

// Made once. The message hook is set before the window is built, and the threshold is asked of the
// final link on every call, so it follows later changes to the final state.
JoinWindow* ResultsSide::Join() {
  if (joinWindow_) return joinWindow_;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  join_.ShowMessage = [this](const std::string& text) { state_.Host().ShowMessage(text); };
  // Report() also brings the report's folders up to date with the open project before the window
  // takes it.
  joinWindow_ = new JoinWindow(join_, Report(), xl_);
  joinWindow_->GlobalThreshold = [this] { return Final().State().GlobalThreshold; };
  return joinWindow_;
}

MultiRankWindow* ResultsSide::MultiRank() {
  if (rankWindow_) return rankWindow_;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  rank_.ShowMessage = [this](const std::string& text) { state_.Host().ShowMessage(text); };
  rankWindow_ = new MultiRankWindow(rank_, Report(), xl_);
  return rankWindow_;
}

void ResultsSide::ChooseJointConfiguration() {
  // The proposal follows the template open in the main window, read or not yet.
  if (JoinWindow* w = Join()) w->ChooseConfiguration(Link().CurrentTemplatePath());
}

void ResultsSide::ReapplyGridSort() {
  Commands().ReapplyGridSort();
  Changed();
}

void ResultsSide::OpenDataFile() {
  if (dataWindow_) dataWindow_->OpenDataFile();
  Changed();
}

// rfind(c, 0) == 0 tests that PageType starts with that digit, e.g. "1..." goes on while "0..." or
// an empty type returns without any change.
void ResultsSide::RescoreFinal() {
  // Called after an options change, which shows no error of its own. Only an examination
  // has its score column from right and wrong counts; other page types keep theirs.
  if (state_.PageType.rfind('1', 0) != 0 || !state_.CatalogueLoaded) return;
  state_.RescoreFinal();
  Changed();
}

void ResultsSide::ScoreWeightSum() {
  // Only a weight-sum project has sums; an examination's answer grid must stay as judged.
  if (state_.PageType.rfind('0', 0) != 0 || !state_.CatalogueLoaded) return;
  state_.ScoreWeightSum();
  Changed();
}

void ResultsSide::ApplySectionConversion() {
  // Section conversion runs only for page types starting with '3' and with a loaded catalogue.
  if (state_.PageType.rfind('3', 0) != 0 || !state_.CatalogueLoaded) return;
  state_.ApplySectionConversion();
  Changed();
}

void ResultsSide::LoadCodes() {
  state_.LoadCodes();
  Changed();
}

void ResultsSide::SetAntiMinus(bool checked) {
  state_.AntiMinus = checked;
  Changed();
}

void ResultsSide::SetByCodeVisible(bool visible) {
  state_.ByCodeVisible = visible;
  Changed();
}

// Raw maps to tab 1 and every other page to tab 0; nothing happens before the Data window exists.
void ResultsSide::ShowPage(ResultsPage page) {
  if (dataWindow_) dataWindow_->ShowPage(page == ResultsPage::Raw ? 1 : 0);
}

void ResultsSide::ShowDataWindow() {
  if (dataWindow_) dataWindow_->show();
}

void ResultsSide::CloseDataView() {
  // Nothing of the closed project stays to be shown, printed, saved or exported; the next
  // command that needs results reads them again.
  state_.ClearResultGrids();
  state_.ClearMadeGrids();
  state_.DataViewVisible = false;
  state_.RawPageVisible = false;
  state_.PanelFilterVisible = false;
  state_.WeightRowVisible = false;
  state_.SaveXmlEnabled = state_.PrintPreviewEnabled = state_.SaveHasEnabled = state_.ScoringEnabled = false;
  state_.LimitEnabled = state_.AnswerKeyEnabled = false;
  // Commands() picks the window's own commands when the window exists, so the analysis hidden is
  // the one on show.
  Commands().HideAnswerAnalysis();
  if (dataWindow_) dataWindow_->ScoreInputPanel->hide();
  Changed();
}

// Column 2 of both the ID grid and the filter grid gets the same width.
void ResultsSide::SetSecondaryIdColumnWidth(int pixels) {
  state_.IdGrid.SetColWidth(2, pixels);
  state_.FilterGrid.SetColWidth(2, pixels);
  Changed();
}

// Each of the ID, score and answer grids keeps two rows after clearing; the raw and side-by-side
// grids are left untouched.
void ResultsSide::EmptyResultGrids() {
  for (StringGrid* g : {&state_.IdGrid, &state_.ScoreGrid, &state_.AnswerGrid}) {
    g->ClearCells();
    g->SetRowCount(2);
  }
  Changed();
}

// Copies the chosen grid's rows, fixed row count and column widths into a plain value; if no case
// matches, g stays null and an empty value is returned.
ResultGridData ResultsSide::Grid(ResultGrid which) const {
  const StringGrid* g = nullptr;
  switch (which) {
    case ResultGrid::Id: g = &state_.IdGrid; break;
    case ResultGrid::Answer: g = &state_.AnswerGrid; break;
    case ResultGrid::Score: g = &state_.ScoreGrid; break;
    case ResultGrid::Raw: g = &state_.RawGrid; break;
    case ResultGrid::SideBySide: g = &state_.SideBySideGrid; break;
  }
  ResultGridData out;
  if (!g) return out;
  for (int r = 0; r < g->RowCount(); ++r) out.cells.push_back(g->Row(r));
  out.fixedRows = g->FixedRows();
  for (int c = 0; c < g->ColCount(); ++c) out.colWidths.push_back(g->ColWidth(c));
  return out;
}

// True when the first row, joined by JoinCommaText and lowercased, contains "code", e.g. a header
// "No,Code,Name" passes; an empty grid gives false.
bool ResultsSide::HasCodeColumn(const ResultGridData& grid) const {
  if (grid.cells.empty()) return false;
  return LowerCase(JoinCommaText(grid.cells[0])).find("code") != std::string::npos;
}

std::vector<std::string> ResultsSide::QueueEmptyAnswerImages() {
  return qvr::QueueEmptyAnswerImages(state_.RawGrid, state_.IdGrid, state_.AnswerGrid);
}

std::optional<std::vector<std::string>> ResultsSide::QueueMultipleAnswerImages() {
  return qvr::QueueMultipleAnswerImages(state_.RawGrid, state_.IdGrid, state_.AnswerGrid);
}

// The link is made on first use and lives as long as this side.
ResultsCommandLink& ResultsSide::Link() {
  if (!link_) link_ = std::make_unique<ResultsCommandLink>(*this);
  return *link_;
}

void ResultsSide::SetMainWindowCommands(MainWindowCommands commands) {
  Link().SetMainWindowCommands(std::move(commands));
}

void ResultsSide::RunPostProcessing() { Link().RunPostProcessing(); }

bool ResultsSide::EditScript() { return Link().EditScript(); }

void ResultsSide::SetKcodeVerificationEnabled(bool enabled) { Link().SetKcodeVerificationEnabled(enabled); }

void ResultsSide::ShowFullCatalogue(const ResultGridData& grid) { Link().ShowFullCatalogue(grid); }

// Both sorters forget their last sort, the state's own and the link's, so neither reapplies it to
// a new grid.
void ResultsSide::ClearRememberedSort() {
  state_.Sorter.ForgetGridSort();
  Link().Sorter.ForgetGridSort();
}

// TemplatePath asks the link each time it is called, so the final result follows whatever template
// the link reports at that moment.
FinalResultLink& ResultsSide::Final() {
  if (!final_) {
    final_ = std::make_unique<FinalResultLink>(*this, state_);
    final_->TemplatePath = [this] { return Link().CurrentTemplatePath(); };
  }
  return *final_;
}

void ResultsSide::ChooseFinalConfiguration() { Final().ChooseConfiguration(); }

// The data folder is the data file path without its extension, or the template path's when no data
// file is set, e.g. "work/exam.qvr" gives "work/exam"; when both are empty the folder is empty.
void ResultsSide::FollowProject() {
  report_.CurrentTemplatePath = state_.CurrentTemplatePath;
  const std::string& data = state_.DataFilePath.empty() ? state_.CurrentTemplatePath : state_.DataFilePath;
  report_.DataFolder = data.empty() ? std::filesystem::path() : std::filesystem::path(data).replace_extension();
}

// Uses of the report that go through here see folders that match the project shown now; members
// that read report_ directly, such as SetReportTitle, ExportToOdbc and ExportReportToDbf, skip
// this step.
ReportEngine& ResultsSide::Report() {
  FollowProject();
  return report_;
}

GridExports& ResultsSide::Workbooks() { return xl_; }

void ResultsSide::SetReportTitle(const std::string& title) { report_.SetReportTitle(title); }

void ResultsSide::PreviewGrid(const std::string& layoutFile, const std::string& caption,
                              const ResultGridData& grid) {
  // The plain value is turned back into a StringGrid with its fixed rows and widths before it
  // reaches the report.
  Report().PreviewGrid(layoutFile, caption, GridFromRows(grid.cells, grid.fixedRows, grid.colWidths));
}

bool ResultsSide::ExportGridToXlsx(const ResultGridData& grid, const std::string& fileName) {
  return xl_.ExportGridToXlsx(GridFromRows(grid.cells, grid.fixedRows, grid.colWidths), fileName);
}

// With the Data window and its exports page, the XML window exports and reports on its own;
// otherwise the export runs here and the message of a failure goes to the host.
bool ResultsSide::ExportGridXml(const ResultGridData& grid, const std::string& filePath) {
  const StringGrid g = GridFromRows(grid.cells, grid.fixedRows, grid.colWidths);
  if (dataWindow_)
    if (auto* exports = dataWindow_->findChild<DataWindowExports*>()) return exports->XmlWindow().ExportGridXml(g, filePath);
  const XmlExportResult r = qvr::ExportGridXml(g, filePath);
  if (!r.Ok) state_.Host().ShowMessage(r.Message);
  return r.Ok;
}

void ResultsSide::PrintScores() {
  const ExtractorOptions* options = state_.Host().Options();
  // Without options from the host, the brief print style is used.
  PreviewResultGrids(Report(), state_, options ? options->PrintStyle : kPrintBrief);
}

void ResultsSide::ExportToOdbc() {
  // Does nothing until the registration side has set a hand-off.
  if (tableExports_.HandOffToExporter) tableExports_.HandOffToExporter(report_.Header, report_.Body, report_.ExportName);
}

void ResultsSide::ExportReportToDbf() {
  if (tableExports_.ExportGridToDbf) tableExports_.ExportGridToDbf(report_.Header, report_.Body, report_.ExportName);
}

void ResultsSide::HideReportWindow() {
  if (preview_) preview_->hide();
}

// Made once, so the parent passed on the first call sticks. The preferences dialog is made on the
// first request with the preview passed to it, is reloaded from the report each time, and after
// its modal run the preview returns to the report's current page.
ReportPreviewWindow* ResultsSide::Preview(QWidget* parent) {
  if (preview_) return preview_;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  preview_ = new ReportPreviewWindow(report_, xl_, parent);
  preview_->SetTableExports(tableExports_);
  preview_->ShowPreferences = [this] {
    if (!preferences_) preferences_ = new ReportPreferencesDialog(report_, preview_);
    preferences_->LoadFromReport();
    preferences_->setWindowTitle(QString::fromStdString("Print Preferences for : " + report_.ReportTemplatePath));
    // Applying inside the dialog redraws the preview at once, before the dialog closes.
    preferences_->AfterApply = [this] { preview_->Refresh(); };
    RunModal(*preferences_, preview_);
    preview_->ShowPage(report_.CurrentPage);
  };
  return preview_;
}

// Kept for a preview made later and passed straight to one that already exists.
void ResultsSide::SetReportTableExports(ReportTableExports exports) {
  tableExports_ = std::move(exports);
  if (preview_) preview_->SetTableExports(tableExports_);
}

// Called through MessageHosts once the report is laid out; without a QApplication no preview can
// be made and nothing happens.
void ResultsSide::ReportLaidOut() {
  ReportPreviewWindow* w = Preview();
  if (!w) return;
  w->Refresh();
  ShowInFront(w);
}

void ResultsSide::CommandOutputs::SetReportTemplatePath(const std::string& path) {
  // Goes through Report() so the report's folders follow the project before the template path is
  // set.
  side_.Report().ReportTemplatePath = path;
}

void ResultsSide::CommandOutputs::SetReportTitle(const std::string& title) {
  side_.Report().SetReportTitle(title);
}

void ResultsSide::CommandOutputs::PreviewGrid(const std::string& layout, const std::string& caption,
                                              const StringGrid& grid) {
  side_.Report().PreviewGrid(layout, caption, grid);
}

void ResultsSide::CommandOutputs::PreviewGridPair(const std::string& caption, const StringGrid& left,
                                                  const StringGrid& right) {
  side_.Report().PreviewGridPair(caption, left, right);
}

bool ResultsSide::CommandOutputs::ExportGridToXlsx(const StringGrid& grid, const std::string& fileName) {
  return side_.xl_.ExportGridToXlsx(grid, fileName);
}

bool ResultsSide::CommandOutputs::ExportGridToHtml(const StringGrid& grid, const std::string& linkFolder,
                                                   const std::string& pictureFolder,
                                                   const std::string& fileName) {
  return side_.xl_.ExportGridToHtml(grid, linkFolder, pictureFolder, fileName);
}

// Writes report_ directly, without bringing its folders up to date first.
void ResultsSide::CommandOutputs::SetLandscape(bool on) { side_.report_.Settings.Landscape = on; }

void ResultsSide::CommandOutputs::OpenFile(const std::string& path) {
  // A page that no program opens is not a silent success: the user is told where it was
  // written, and the status bar keeps its name.
  if (side_.messages_.OpenDocument(path)) return;
  side_.state_.Host().ShowStatus("Written: " + path);
  side_.state_.Host().ShowMessage(NotOpenedMessage(path));
}

std::vector<std::string> ResultsSide::CommandOutputs::SheetList() const {
  return side_.state_.Host().SheetList();
}

void ResultsSide::CommandOutputs::ShowSheet(int index) { side_.state_.Host().ShowSheet(index); }

bool ResultsSide::CommandOutputs::ReExtractSheet(int index) { return side_.state_.Host().ReExtractSheet(index); }

// A set OpenDocument callback decides; without a GUI application the file counts as opened, so
// nothing is reported.
bool ResultsSide::MessageHosts::OpenDocument(const std::filesystem::path& path) {
  if (side_.OpenDocument) return side_.OpenDocument(path);
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  // The desktop's opener may say only after a while that no program could open the file:
  // the user is told then, as long as this side is still there to tell.
  return OpenOnDesktop(path, [alive = std::weak_ptr<int>(side_.alive_), &side = side_, path] {
    if (alive.expired()) return;
    side.state_.Host().ShowStatus("Written: " + path.string());
    side.state_.Host().ShowMessage(NotOpenedMessage(path));
  });
}

}  // namespace qvr
