/*
 * Shows a list of projects (code, source file, exclude mark) in an editable table, above a
 * read-only grid of the result computed from them; JoinWindow and MultiRankWindow supply the
 * computation and the configuration files. Edits flow from the table into the bound row vector
 * through PullTable. A subclass's Proceed recomputes the result from those rows and then calls
 * Refresh, which writes the rows and the result back into the widgets. The showing_ flag stops
 * that write-back from being read in again as an edit. Rows, result and sorter are references into
 * the caller's state object, which must outlive the window.
 */
#include "results/reports/ui/project_list_windows.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/commands/grid_exports.h"
#include "results/data/gridsort.h"
#include "results/data/ui/gridview.h"
#include "results/reports/finalresult.h"
#include "results/reports/report_engine.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

// Name filters for the dialogs: configurations are saved and loaded with the first, and project
// sources are picked with the second.
const char* kConfigFilter = "Configuration File (*.joi)";
const char* kQvrFilter = "QVR File (*.qvr)";

// Drops only the last extension, so "/d/a.b.qvr" gives "/d/a.b"; a name without an extension comes
// back unchanged.
std::string WithoutExtension(const std::string& file) {
  return fs::path(file).replace_extension().string();
}

}  // namespace

ProjectListWindow::ProjectListWindow(std::vector<ProjectRow>& rows, StringGrid& result, GridSorter& sorter,
                                     ReportEngine& report, GridExports& workbooks, QWidget* parent)
    : QMainWindow(parent), rows_(rows), result_(result), sorter_(sorter), report_(report), workbooks_(workbooks) {
  OpenAsOwnedWindow(this);
  // The sorter measures text in this window's font; the lambda captures this, so the sorter must
  // not call it once the window is gone.
  sorter_.TextWidth = [this](std::string_view s) {
    // The size is passed explicitly because a string_view need not end in a null.
    return fontMetrics().horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
  resize(760, 480);
  TopPanel = new QWidget;
  auto* layout = new QVBoxLayout(TopPanel);
  ProjectPanel = new QGroupBox;
  auto* gbLayout = new QHBoxLayout(ProjectPanel);
  // One row to start with; Refresh later sets rows_.size() + 1 rows, so there is always one blank
  // row for typing a new project.
  ProjectGrid = new QTableWidget(1, 3);
  ProjectGrid->setObjectName("Sgab");
  ProjectGrid->setHorizontalHeaderLabels({"Code", "Source_File", "Exclude"});
  ProjectGrid->verticalHeader()->hide();
  ProjectGrid->setColumnWidth(1, 360);
  gbLayout->addWidget(ProjectGrid, 1);
  ChangeSourceButton = new QPushButton("...");
  ChangeSourceButton->setMaximumWidth(30);
  gbLayout->addWidget(ChangeSourceButton, 0, Qt::AlignTop);
  // Caps the configuration panel so the result grid, added with stretch 1, takes the rest of the
  // height.
  ProjectPanel->setMaximumHeight(160);
  layout->addWidget(ProjectPanel);
  CombinedGrid = new GridTable;
  CombinedGrid->setObjectName("sg");
  CombinedGrid->horizontalHeader()->hide();
  CombinedGrid->verticalHeader()->hide();
  CombinedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(CombinedGrid, 1);
  setCentralWidget(TopPanel);

  FileMenu = menuBar()->addMenu("File");
  // Pulls the table first so that the recomputation sees the latest text in the table.
  connect(FileMenu->addAction("Proceed"), &QAction::triggered, this, [this] {
    PullTable();
    Proceed();
  });
  connect(FileMenu->addAction("Load Configuration"), &QAction::triggered, this, [this] { LoadConfiguration(); });
  connect(FileMenu->addAction("Save Configuration"), &QAction::triggered, this, [this] { SaveConfiguration(); });
  connect(FileMenu->addAction("Print Preview"), &QAction::triggered, this, [this] { PreviewResult(); });
  connect(FileMenu->addAction("Send to MSexcel"), &QAction::triggered, this, [this] { SendResultToWorkbook(); });
  // A checkable menu-bar entry that shows or hides the configuration panel; it starts checked
  // because the panel starts visible.
  ConfigurationMenu = menuBar()->addAction("Configuration");
  ConfigurationMenu->setCheckable(true);
  ConfigurationMenu->setChecked(true);
  connect(ConfigurationMenu, &QAction::toggled, ProjectPanel, &QWidget::setVisible);

  // The popup is a child of the window, so it lives as long as the lambda that captures it.
  auto* popup = new QMenu(this);
  connect(popup->addAction("Add"), &QAction::triggered, this, [this] { AddProject(); });
  connect(popup->addAction("Delete"), &QAction::triggered, this, [this] { DeleteProject(); });
  ProjectGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ProjectGrid, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& p) { popup->popup(ProjectGrid->viewport()->mapToGlobal(p)); });
  connect(ChangeSourceButton, &QPushButton::clicked, this, [this] { ChangeProjectSource(); });
  // Only a click in column 2 (Exclude) toggles the mark; the other columns are edited as text.
  connect(ProjectGrid, &QTableWidget::cellClicked, this, [this](int row, int col) {
    if (col == 2) ToggleExclude(row);
  });
  // Refresh fills the table item by item, and each setItem fires cellChanged; without the showing_
  // check, PullTable would overwrite rows_ with a half-filled table while Refresh is still reading
  // it.
  connect(ProjectGrid, &QTableWidget::cellChanged, this, [this] {
    if (!showing_) PullTable();
  });
  // A heading click sorts by that column; a double click fits the column (+10 pixels).
  connect(CombinedGrid, &QTableWidget::cellClicked, this, [this](int row, int col) {
    // Only the heading row sorts, and only within the result's own columns.
    if (row != 0 || col < 0 || col >= result_.ColCount()) return;
    sorter_.SortGridByColumn(result_, col);
    Refresh();
  });
  // Fits to the data rows only, starting at row 1 so the heading is skipped: a widest cell of 72
  // px gives 82. The width is stored in the result as well as set on the widget, so it survives
  // the next ShowStringGrid.
  connect(CombinedGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    int widest = 0;
    for (int r = 1; r < result_.RowCount(); ++r)
      widest = std::max(widest, CombinedGrid->fontMetrics().horizontalAdvance(QString::fromStdString(result_.Cell(col, r))));
    result_.SetColWidth(col, widest + 10);
    CombinedGrid->setColumnWidth(col, widest + 10);
  });

  // The default dialog; a test can replace it with a callback that returns a fixed name.
  FileDialog = [this](const QString& title, const QString& filter, const QString& start, bool save) {
    const QString f = save ? AskSaveFile(this, title, start, filter) : AskOpenFile(this, title, start, filter);
    return f.toStdString();
  };
}

// Rebuilds rows_ from scratch. A missing item reads as an empty string. Exclude is not considered
// when trimming, so a trailing row with only "x" in it is dropped, while an empty row between
// filled ones stays.
void ProjectListWindow::PullTable() {
  std::vector<ProjectRow> rows;
  for (int r = 0; r < ProjectGrid->rowCount(); ++r) {
    auto text = [&](int c) { return ProjectGrid->item(r, c) ? ProjectGrid->item(r, c)->text().toStdString() : std::string(); };
    rows.push_back({text(0), text(1), text(2)});
  }
  // Trailing empty rows are not part of the configuration.
  while (!rows.empty() && rows.back().Code.empty() && rows.back().SourceFile.empty()) rows.pop_back();
  // rows_ refers to the caller's vector, so this assignment updates the shared state.
  rows_ = rows;
}

void ProjectListWindow::Refresh() {
  showing_ = true;
  setWindowTitle(QString::fromStdString(Caption()));
  // The row count is set before clearContents, which removes the items but keeps the row count.
  ProjectGrid->setRowCount(static_cast<int>(rows_.size()) + 1);
  ProjectGrid->clearContents();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const ProjectRow& r = rows_[i];
    const std::string cells[3] = {r.Code, r.SourceFile, r.Exclude};
    for (int c = 0; c < 3; ++c)
      ProjectGrid->setItem(static_cast<int>(i), c, new QTableWidgetItem(QString::fromStdString(cells[c])));
  }
  WidenToContents(ProjectGrid, 1);  // a source's whole path
  ShowStringGrid(CombinedGrid, result_);
  showing_ = false;
}

// A negative row is ignored. A row past the end grows rows_ with default rows. For example,
// "/d/exam.qvr" gives Code "exam" and the shortened form of "/d/exam", and clears Exclude.
void ProjectListWindow::SetSource(int row, const std::string& file) {
  if (row < 0) return;
  if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
  rows_[static_cast<size_t>(row)] = {fs::path(file).stem().string(), ShortenSourcePath(WithoutExtension(file)), ""};
}

// Acts only while the Source_File column is current. Because PullTable has just dropped trailing
// blank rows, the new source goes right after the last filled row; Proceed then recomputes and
// redisplays.
void ProjectListWindow::AddProject() {
  PullTable();
  if (ProjectGrid->currentColumn() != 1) return;
  const std::string file = FileDialog("Add Source File", kQvrFilter, "", false);
  if (file.empty()) return;
  SetSource(static_cast<int>(rows_.size()), file);
  Proceed();
}

// Clears code and source but keeps the row's place, so a middle row stays as a blank row. Only the
// display is refreshed here; the result is not recomputed.
void ProjectListWindow::DeleteProject() {
  PullTable();
  const int row = ProjectGrid->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  rows_[static_cast<size_t>(row)].Code.clear();
  rows_[static_cast<size_t>(row)].SourceFile.clear();
  Refresh();
}

// With no current row the source goes into row 0; the blank row at the end grows rows_ through
// SetSource.
void ProjectListWindow::ChangeProjectSource() {
  PullTable();
  const std::string file = FileDialog("Change Source File", kQvrFilter, "", false);
  if (file.empty()) return;
  SetSource(std::max(0, ProjectGrid->currentRow()), file);
  Proceed();
}

// A click on the blank row past the rows is ignored. A mark that is empty or only whitespace
// becomes "x"; any other mark is cleared.
void ProjectListWindow::ToggleExclude(int row) {
  PullTable();
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  std::string& x = rows_[static_cast<size_t>(row)].Exclude;
  x = Trim(x).empty() ? "x" : "";
  Proceed();
}

// Refreshes the display from the state after loading; the result is not recomputed here.
void ProjectListWindow::LoadConfiguration() {
  const std::string file = FileDialog("Load Configuration", kConfigFilter, "", false);
  if (file.empty()) return;
  LoadConfig(file);
  Refresh();
}

// The save dialog starts at the current configuration path.
void ProjectListWindow::SaveConfiguration() {
  PullTable();
  const std::string file = FileDialog("Save Configuration", kConfigFilter, QString::fromStdString(ConfigPath()), true);
  if (file.empty()) return;
  SaveConfig(file);
}

// Both titles and template come from the configuration path: "/p/run.cfg" gives the title
// "run.cfg" and the template "/p/join.dtp".
void ProjectListWindow::PreviewResult() {
  const fs::path config(ConfigPath());
  report_.SetReportTitle(config.filename().string());
  report_.PreviewGrid((config.parent_path() / "join.dtp").string(), "", result_);
}

// The export is written beside the configuration, under the fixed name passed here.
void ProjectListWindow::SendResultToWorkbook() {
  workbooks_.ExportGridToXlsx(result_, (fs::path(ConfigPath()).parent_path() / "join.csv").string());
}

// ---- Join ----

JoinWindow::JoinWindow(JoinState& state, ReportEngine& report, GridExports& workbooks, QWidget* parent)
    : ProjectListWindow(state.Rows, state.Result, state.Sorter, report, workbooks, parent), state_(state) {
  setObjectName("TJoin");
  // One row; Refresh sets one column per entry of state_.Strip.
  ProjectStrip = new QTableWidget(1, 0);
  ProjectStrip->setObjectName("sgh");
  ProjectStrip->horizontalHeader()->hide();
  ProjectStrip->verticalHeader()->hide();
  ProjectStrip->setMaximumHeight(26);
  ProjectStrip->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Goes in at index 1, between the configuration panel and the result grid; this relies on
  // TopPanel's layout being the vertical layout that the base constructor built.
  static_cast<QVBoxLayout*>(TopPanel->layout())->insertWidget(1, ProjectStrip);
  connect(ProjectStrip, &QTableWidget::cellClicked, this, [this](int, int col) { ScrollToProject(col); });
  // The number and the ID stay in sight when the result scrolls sideways; a click on them
  // is a click on the result.
  sgFixed = FreezeLeftColumns(CombinedGrid, 2);
  // The row and column are passed on unchanged, so the base class's sort and fit handlers serve
  // the frozen columns too.
  connect(sgFixed, &QTableView::clicked, CombinedGrid,
          [this](const QModelIndex& at) { emit CombinedGrid->cellClicked(at.row(), at.column()); });
  connect(sgFixed, &QTableView::doubleClicked, CombinedGrid,
          [this](const QModelIndex& at) { emit CombinedGrid->cellDoubleClicked(at.row(), at.column()); });
  // Runs here rather than in the base constructor, where the virtual call could not reach this
  // override.
  Refresh();
}

// When no threshold callback is set, "60" is written.
bool JoinWindow::SaveConfig(const std::string& path) {
  return state_.SaveConfiguration(path, GlobalThreshold ? GlobalThreshold() : std::string("60"));
}

void JoinWindow::Proceed() {
  state_.JoinSources();
  Refresh();
}

void JoinWindow::Refresh() {
  // The separator columns between the projects are as narrow as their fit makes them, the
  // first time the result is shown as well.
  CombinedGrid->horizontalHeader()->setMinimumSectionSize(1);
  // The base fills the table and the result first; then the strip shows row 0 of state_.Strip,
  // each column 80 px wide.
  ProjectListWindow::Refresh();
  ProjectStrip->setColumnCount(state_.Strip.ColCount());
  for (int c = 0; c < state_.Strip.ColCount(); ++c) {
    ProjectStrip->setItem(0, c, new QTableWidgetItem(QString::fromStdString(state_.Strip.Cell(c, 0))));
    ProjectStrip->setColumnWidth(c, 80);
  }
}

// Row 1 of the strip holds the project's first result column as text. A value that is not a
// number, that is below 2 (a frozen column) or that is past the grid is ignored. For example, with
// start 7, section positions 600 and 130 give a scroll of 470.
void JoinWindow::ScrollToProject(int col) {
  int start = 0;
  if (!TryParseInt(state_.Strip.Cell(col, 1), start)) return;
  if (start < 2 || start >= CombinedGrid->columnCount()) return;
  // The project's first column right beside the two that stay.
  QHeaderView* columns = CombinedGrid->horizontalHeader();
  CombinedGrid->horizontalScrollBar()->setValue(columns->sectionPosition(start) - columns->sectionPosition(2));
}

// For "/d/exam.qvr" the proposal is "/d/exam1"; without a template it is "New".
void JoinWindow::ChooseConfiguration(const std::string& currentTemplatePath) {
  std::string proposed = "New";
  if (!currentTemplatePath.empty()) proposed = WithoutExtension(currentTemplatePath) + "1";
  // The chooser takes an existing configuration or a new name (the proposal among them), as
  // the final result's does: a new name starts a configuration from the current template.
  QFileDialog dialog(this, "Open for Joint Processing");
  dialog.setNameFilter(kConfigFilter);
  // AnyFile lets the user pick a name that does not exist yet, even though the accept mode is
  // Open.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDirectory(QString::fromStdString(fs::path(proposed).parent_path().string()));
  dialog.selectFile(QString::fromStdString(proposed));
  if (RunModal(dialog, this) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().first().toStdString();
  if (file.empty()) return;
  state_.JoinConfigPath = WithJoiExtension(file);
  // The result is emptied to 3 x 3 before it is either loaded or joined anew.
  state_.Result.SetSize(3, 3);
  state_.Result.ClearCells();
  state_.Caption = "Join Value Configuration : " + state_.JoinConfigPath;
  if (NameExists(state_.JoinConfigPath)) {
    state_.LoadConfiguration(state_.JoinConfigPath);
  } else {
    if (!currentTemplatePath.empty()) {
      if (state_.Rows.empty()) state_.Rows.emplace_back();
      // The template replaces the current row, clamped into the rows; an empty list first gets one
      // default row.
      const int row = std::clamp(ProjectGrid->currentRow(), 0, static_cast<int>(state_.Rows.size()) - 1);
      state_.Rows[static_cast<size_t>(row)] = {fs::path(currentTemplatePath).stem().string(),
                                               ShortenSourcePath(WithoutExtension(currentTemplatePath)), ""};
    }
    state_.JoinSources();
    ProjectPanel->show();
    // The menu check is kept in step with the panel that was just shown.
    ConfigurationMenu->setChecked(true);
  }
  Refresh();
  ShowInFront(this);
}

// ---- Multi Rank ----

MultiRankWindow::MultiRankWindow(MultiRankState& state, ReportEngine& report, GridExports& workbooks, QWidget* parent)
    : ProjectListWindow(state.Rows, state.Result, state.Sorter, report, workbooks, parent), state_(state) {
  setObjectName("TMultiRank");
  // An extra menu-bar action that ranks the stacked scores and redisplays them.
  connect(menuBar()->addAction("Rank"), &QAction::triggered, this, [this] { RankScores(); });
  Refresh();
}

void MultiRankWindow::Proceed() {
  state_.Proceed();
  Refresh();
}

void MultiRankWindow::RankScores() {
  state_.RankStackedScores();
  Refresh();
}

}  // namespace qvr
