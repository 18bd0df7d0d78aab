/*
 * A main window over a shared FinalResultState: every user action calls a state method and then
 * Refresh, which rebuilds all widgets from the state's grids and flags. While Refresh fills,
 * filling_ is set so the change signals the refill itself fires do not write back into the state.
 * The state's component grid keeps a header in row 0, so table row r is state row r + 1. File
 * dialogs, text prompts and the score editor go through the FileDialog, InputBox and RunEditor
 * callables set in the constructor.
 */
#include "results/reports/ui/final_result_window.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/core/tokens.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/data/ui/gridview.h"
#include "results/reports/scorefileeditor.h"
#include "results/reports/ui/gradeslider.h"
#include "results/reports/ui/score_file_editor_dialog.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const QString kConfigFilter = "Configuration File (*.gab)";
const QString kSourceFilter = "source (*.has *.qvr)";

}  // namespace

FinalResultWindow::FinalResultWindow(FinalResultState& state, QWidget* parent)
    : QMainWindow(parent), state_(state) {
  setObjectName("TGabung");
  // Callers treat an empty path as a cancelled dialog.
  FileDialog = [this](const QString& title, const QString& filter, const QString& start,
                      bool save) {
    const QString f = save ? AskSaveFile(this, title, start, filter) : AskOpenFile(this, title, start, filter);
    return S(f);
  };
  // nullopt means the prompt was dismissed; callers then change nothing.
  InputBox = [this](const QString& caption, const QString& prompt,
                    const QString& value) -> std::optional<std::string> {
    const std::optional<QString> text = AskText(this, caption, prompt, value);
    if (!text) return std::nullopt;
    return S(*text);
  };
  // The editor's Saved flag, not the dialog's result, decides whether callers recompose.
  RunEditor = [this](ScoreFileEditorState& editor) { return OpenEditor(editor); };
  BuildWidgets();
  BuildMenus();
  resize(900, 640);
  OpenAsOwnedWindow(this);
  // The widgets and menus must exist before this first Refresh, which fills all of them from the
  // state.
  Refresh();
}

void FinalResultWindow::BuildWidgets() {
  // Three panes top to bottom: components, grade controls, combined result; stretch factor 2 gives
  // the result grid the spare height.
  auto* split = new QSplitter(Qt::Vertical, this);

  ComponentPanel = new QWidget(split);
  ComponentPanel->setObjectName("gb");
  auto* gbLayout = new QVBoxLayout(ComponentPanel);
  gbLayout->setContentsMargins(0, 0, 0, 0);
  ComponentGrid = new QTableWidget(ComponentPanel);
  ComponentGrid->setObjectName("Sgab");
  ComponentGrid->verticalHeader()->hide();
  ComponentGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Source paths take the room the other columns leave; a path still too long shows its end,
  // where the project's name is, on one line, and the whole path as its tip.
  ComponentGrid->setTextElideMode(Qt::ElideLeft);
  ComponentGrid->setWordWrap(false);
  // The target column keeps its single pixel.
  KeepNarrowColumns(ComponentGrid);
  gbLayout->addWidget(ComponentGrid);
  // "..." changes the source of the current row, as a double click on its Source_File does.
  auto* browse = new QToolButton(ComponentPanel);
  browse->setObjectName("BrowseSource");
  browse->setText("...");
  browse->setToolTip("Change Source File");
  gbLayout->addWidget(browse, 0, Qt::AlignLeft);
  connect(browse, &QToolButton::clicked, this, &FinalResultWindow::ChangeSource);
  connect(ComponentGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged also fires for items set during Refresh, hence the filling_ guard; row + 1 maps
    // to the state grid, whose row 0 is the header.
    if (!filling_) SgabEdited(item->row() + 1, item->column(), item->text());
  });
  connect(ComponentGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // Row is -1 when the table empties; that keeps the state's last row.
    if (!filling_ && row >= 0) state_.ComponentRow = row + 1;
  });
  // A hand over the Exclude cells: a click there toggles them.
  ComponentGrid->setMouseTracking(true);
  connect(ComponentGrid, &QTableWidget::cellEntered, this, [this](int, int column) {
    ComponentGrid->viewport()->setCursor(column == kExclude ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
  connect(ComponentGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kExclude) {
      // Exclude cells are read-only, so the toggle happens in the state and Refresh shows it.
      state_.ToggleExclude(row + 1);
      Refresh();
    }
  });
  connect(ComponentGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column != kSourceFile) return;
    state_.ComponentRow = row + 1;
    ChangeSource();
  });
  connect(ComponentGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    QAction* add = menu.addAction("Add");
    // Add is offered only while the current column is Source_File; the other items act on the
    // state's current row.
    add->setEnabled(ComponentGrid->currentColumn() == kSourceFile);
    QAction* del = menu.addAction("Delete");
    QAction* edit = menu.addAction("Edit");
    QAction* thr = menu.addAction("Setting Treshold Global");
    QAction* chosen = menu.exec(ComponentGrid->viewport()->mapToGlobal(pos));
    if (chosen == add) AddSource();
    if (chosen == del) DeleteSource();
    if (chosen == edit) EditSourceScores();
    if (chosen == thr) SetGlobalThreshold();
  });

  GradePanel = new QWidget(split);
  GradePanel->setObjectName("PanelGrade");
  auto* gradeLayout = new QVBoxLayout(GradePanel);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Max Grade", GradePanel));
  GradeCountSpin = new QSpinBox(GradePanel);
  GradeCountSpin->setObjectName("SpinMAX");
  GradeCountSpin->setRange(GradeBands::kMinBands, GradeBands::kMaxBands);
  row->addWidget(GradeCountSpin);
  GradeBox = new QCheckBox("Grade", GradePanel);
  GradeBox->setObjectName("WithGrade");
  Base100Box = new QCheckBox("Max to 100", GradePanel);
  Base100Box->setObjectName("Base100");
  ChartBox = new QCheckBox("Chart", GradePanel);
  ChartBox->setObjectName("Chart");
  row->addWidget(GradeBox);
  row->addWidget(Base100Box);
  row->addWidget(ChartBox);
  row->addStretch(1);
  gradeLayout->addLayout(row);
  // Slider and chart read the same state_ as the window, so updating them after Refresh is enough
  // to redraw them.
  slider_ = new GradeSlider(state_, GradePanel);
  gradeLayout->addWidget(slider_);
  chart_ = new GradeChart(state_, GradePanel);
  gradeLayout->addWidget(chart_);
  // Shown only through View > Grade.
  GradePanel->hide();
  // Refresh's own setValue fires this too; the guard stops it from resetting the band count.
  connect(GradeCountSpin, &QSpinBox::valueChanged, this, [this](int n) {
    if (filling_) return;
    state_.SetGradeCount(n);
    Refresh();
  });
  connect(GradeBox, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.SetWithGrade(on);
    Refresh();
  });
  connect(Base100Box, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.SetBase100(on);
    Refresh();
  });
  connect(ChartBox, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.Chart = on;
    Refresh();
  });
  slider_->Changed = [this] {
    // Moving a band boundary recomposes the result so its grades follow the new bounds.
    state_.ComposeFinalResult();
    Refresh();
  };
  slider_->EditName = [this](int band) { EditGradeName(band); };

  CombinedGrid = new GridTable(split);
  CombinedGrid->setObjectName("sg");
  CombinedGrid->verticalHeader()->hide();
  CombinedGrid->horizontalHeader()->hide();
  CombinedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CombinedGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(CombinedGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // Rows 0 and 1 are the result's two header rows drawn as cells; column 0 does not sort.
    if (row < 2 && column >= 1) {
      state_.SortByHeader(column);
      Refresh();
    }
  });
  connect(CombinedGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    CombinedGrid->resizeColumnToContents(column);
    // Fits the column to its contents, then adds 10 px so the text does not touch the border.
    CombinedGrid->setColumnWidth(column, CombinedGrid->columnWidth(column) + 10);
  });
  connect(CombinedGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // No pop-up over number, ID and name.
    if (CombinedGrid->columnAt(pos.x()) < 3) return;
    QMenu menu(this);
    QAction* excel = menu.addAction("Send to MS Excel");
    QAction* added = menu.addAction("Edit New Configurationn Entry");
    QAction* edit = menu.addAction("Edit This Column");
    // Score columns start at index 3; editing is offered only when the current column is one, even
    // if the right click fell elsewhere.
    const bool beyond = CombinedGrid->currentColumn() > 2;
    added->setEnabled(beyond);
    edit->setEnabled(beyond);
    QAction* chosen = menu.exec(CombinedGrid->viewport()->mapToGlobal(pos));
    if (chosen == excel) state_.SendToExcel();
    if (chosen == added) EditNewScoreColumn();
    if (chosen == edit) EditCurrentScoreColumn();
  });
  split->setStretchFactor(2, 1);
  setCentralWidget(split);

  // Eleven labels, matching the loop in Refresh and the state's StatusPanels; the last takes the
  // spare width (stretch 3).
  for (int i = 0; i < 11; ++i) {
    StatusPanels[i] = new QLabel(this);
    statusBar()->addWidget(StatusPanels[i], i == 10 ? 3 : 0);
  }
  NotJoinedPanel = new QLabel(this);
  NotJoinedPanel->setObjectName("NotJoinedByName");
  statusBar()->addPermanentWidget(NotJoinedPanel);
}

void FinalResultWindow::BuildMenus() {
  // The captions are also the menu's lookup keys: code that finds an item by its text breaks if
  // one is renamed.
  QMenu* file = menuBar()->addMenu("File");
  connect(file->addAction("New"), &QAction::triggered, this, &FinalResultWindow::NewConfiguration);
  connect(file->addAction("Proceed"), &QAction::triggered, this, &FinalResultWindow::ComposeFinalResult);
  connect(file->addAction("Load Configuration"), &QAction::triggered, this,
          &FinalResultWindow::LoadConfiguration);
  connect(file->addAction("Save Configuration"), &QAction::triggered, this,
          &FinalResultWindow::SaveConfiguration);
  file->addSeparator();
  connect(file->addAction("Save To Final Catalog"), &QAction::triggered, this,
          [this] { state_.SaveToFinalCatalog(); });
  connect(file->addAction("Print Preview"), &QAction::triggered, this,
          [this] { state_.PrintPreview(); });
  connect(file->addAction("Send to MSexcel"), &QAction::triggered, this,
          [this] { state_.SendToExcel(); });

  QMenu* view = menuBar()->addMenu("View");
  ConfigureItem = view->addAction("Configure");
  ConfigureItem->setCheckable(true);
  // triggered passes the new checked state; Refresh then sets the check mark back from the state.
  connect(ConfigureItem, &QAction::triggered, this, [this](bool on) {
    state_.ComponentsShown = on;
    Refresh();
  });
  GradeItem = view->addAction("Grade");
  GradeItem->setCheckable(true);
  // Grade only shows or hides the panel; the state is not told.
  connect(GradeItem, &QAction::triggered, this, [this](bool on) { GradePanel->setVisible(on); });
  EvaluationItem = view->addAction("Evaluation");
  EvaluationItem->setCheckable(true);
  connect(EvaluationItem, &QAction::triggered, this, [this](bool on) {
    state_.SetEvaluation(on);
    Refresh();
  });
  FindByNameItem = view->addAction("Find By Name");
  FindByNameItem->setCheckable(true);
  connect(FindByNameItem, &QAction::triggered, this, [this](bool on) {
    state_.SetFindByName(on);
    Refresh();
  });
  QMenu* report = view->addMenu("Report");
  connect(report->addAction("Incomplete Record"), &QAction::triggered, this,
          &FinalResultWindow::ShowIncompleteRecords);
  connect(report->addAction("Complete Records"), &QAction::triggered, this, [this] {
    state_.ApplyFilter(RecordFilter::Complete);
    Refresh();
  });
  connect(report->addAction("All Records"), &QAction::triggered, this, [this] {
    state_.ApplyFilter(RecordFilter::All);
    Refresh();
  });
}

// With one fixed row, grid row 0 becomes the header labels and grid row r goes to table row r-1: a
// 4-row grid gives 3 rows. Otherwise every grid row is a table row and the first fixedRows are
// shaded like headers: with 2, rows 0 and 1 of 4.
void FinalResultWindow::FillTable(QTableWidget* table, const StringGrid& grid, int fixedRows) {
  table->setColumnCount(grid.ColCount());
  table->setRowCount(std::max(0, grid.RowCount() - fixedRows));
  if (fixedRows == 1) {
    QStringList headers;
    for (int c = 0; c < grid.ColCount(); ++c) headers << Q(grid.Cell(c, 0));
    table->setHorizontalHeaderLabels(headers);
  } else {
    // Overrides the count set above, since no row moves into the header here.
    table->setRowCount(grid.RowCount());
  }
  for (int c = 0; c < grid.ColCount(); ++c) table->setColumnWidth(c, grid.ColWidth(c));
  for (int r = fixedRows == 1 ? 1 : 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(Q(grid.Cell(c, r)));
      if (fixedRows > 1 && r < fixedRows) item->setBackground(palette().button());
      table->setItem(fixedRows == 1 ? r - 1 : r, c, item);
    }
}

void FinalResultWindow::Refresh() {
  filling_ = true;
  setWindowTitle(Q(state_.Caption));
  FillTable(ComponentGrid, state_.Components, 1);
  // FillTable has just reset every width from the grid, so the 1-pixel target column is narrowed
  // again on each refresh.
  ComponentGrid->setColumnWidth(kTarget, 1);
  ComponentGrid->horizontalHeader()->setSectionResizeMode(kSourceFile, QHeaderView::Stretch);
  // Exclude cells toggle on a click. A source is the file chosen for it (a double click or
  // "..." asks for it, Add appends it), which the result and tmp.gab take at once: it is not
  // typed over in the cell, where the text would stand in the table alone, with the result
  // and tmp.gab keeping the file, until the next Proceed.
  for (int r = 0; r < ComponentGrid->rowCount(); ++r)
    for (int column : {kExclude, kSourceFile})
      if (auto* item = ComponentGrid->item(r, column)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  // The row Delete, Edit and Change act on is the one the table shows as current: a row the
  // state made current (a new row after Add) is shown so, and a click or a key on the table
  // moves it (a click on the row already current then changes nothing, rightly).
  if (state_.ComponentRow >= 1 && state_.ComponentRow <= ComponentGrid->rowCount()) {
    const int column = ComponentGrid->currentColumn();
    // The state row is 1-based; the current column is kept, or Source_File when the table has
    // none.
    ComponentGrid->setCurrentCell(state_.ComponentRow - 1, column >= 0 ? column : kSourceFile);
  }
  ShowSourcePaths();
  ShowStringGrid(CombinedGrid, state_.Result);
  // Must follow ShowStringGrid, which replaces the items this colours.
  MarkNameJoins();
  ComponentPanel->setVisible(state_.ComponentsShown);
  ConfigureItem->setChecked(state_.ComponentsShown);
  EvaluationItem->setChecked(state_.Evaluation);
  FindByNameItem->setChecked(state_.FindByName);
  // These setters fire the toggled and valueChanged handlers, which filling_ turns into no-ops.
  GradeCountSpin->setValue(state_.Bands.Count());
  GradeBox->setChecked(state_.WithGrade);
  Base100Box->setChecked(state_.MaxTo100);
  // Max to 100 and Chart mean nothing without grades, so they are disabled with them off.
  Base100Box->setEnabled(state_.WithGrade);
  ChartBox->setChecked(state_.Chart);
  ChartBox->setEnabled(state_.WithGrade);
  chart_->setVisible(state_.Chart);
  for (int i = 0; i < 11; ++i) StatusPanels[i]->setText(Q(state_.StatusPanels[i]));
  NotJoinedPanel->setText(Q(state_.NotJoinedStatus()));
  NotJoinedPanel->setToolTip(Q(state_.NotJoinedDetails()));
  // The not-joined panel shows only while some record stays unjoined.
  NotJoinedPanel->setVisible(!state_.NotJoined.empty());
  slider_->update();
  chart_->update();
  filling_ = false;
}

void FinalResultWindow::ShowSourcePaths() {
  for (int r = 0; r < ComponentGrid->rowCount(); ++r) {
    QTableWidgetItem* item = ComponentGrid->item(r, kSourceFile);
    // The cell elides the path's start, so the full path from the state goes into the tooltip;
    // blank cells get none.
    if (item && !item->text().isEmpty()) item->setToolTip(Q(state_.SourcePathOfRow(r + 1)));
  }
}

void FinalResultWindow::MarkNameJoins() {
  const int noteColumn = state_.NameJoinColumn;
  // A negative column means the result has no name-join notes, so nothing is marked.
  if (noteColumn < 0) return;
  // A row joined by name stands out, and every cell of it tells which line was joined. Dark
  // text, so it reads on the light colour whatever the desktop's colours.
  const QColor joined(255, 226, 168);
  // Starts at 2 to skip the two header rows; a row is marked only when its note cell is not blank.
  for (int r = 2; r < CombinedGrid->rowCount(); ++r) {
    const QTableWidgetItem* noteItem = CombinedGrid->item(r, noteColumn);
    if (!noteItem || noteItem->text().trimmed().isEmpty()) continue;
    const QString tip = "Joined by name: " + noteItem->text();
    for (int c = 0; c < CombinedGrid->columnCount(); ++c)
      if (QTableWidgetItem* item = CombinedGrid->item(r, c)) {
        item->setBackground(joined);
        item->setForeground(Qt::black);
        item->setToolTip(tip);
      }
  }
}

void FinalResultWindow::SgabEdited(int row, int column, const QString& text) {
  // Exclude is changed only through a click, so a text change there is ignored; row is already the
  // 1-based state row.
  if (column == kExclude) return;
  state_.Components.SetCell(column, row, S(text));
  state_.Components.Touch();
}

void FinalResultWindow::ComposeFinalResult() {
  state_.ComposeFinalResult();
  Refresh();
}

void FinalResultWindow::NewConfiguration() {
  // A save-mode dialog so a file that does not exist yet can be named.
  const std::string file = FileDialog("New Configuration", kConfigFilter,
                                      Q(state_.ProposedConfigurationPath()), true);
  if (file.empty()) return;
  state_.NewConfiguration(file);
  Refresh();
}

void FinalResultWindow::LoadConfiguration() {
  const std::string file =
      FileDialog("Load Configuration", kConfigFilter, Q(state_.FinalConfigPath), false);
  if (file.empty()) return;
  state_.LoadConfiguration(file);
  Refresh();
}

void FinalResultWindow::SaveConfiguration() {
  const std::string file =
      FileDialog("Save Configuration", kConfigFilter, Q(state_.FinalConfigPath), true);
  if (!file.empty()) state_.SaveConfiguration(file);
}

void FinalResultWindow::AddSource() {
  const std::string file = FileDialog("Add Source File", kSourceFilter, QString(), false);
  if (file.empty()) return;
  state_.AddSource(file);
  Refresh();
}

void FinalResultWindow::ChangeSource() {
  const std::string file = FileDialog("Change Source File", kSourceFilter, QString(), false);
  if (file.empty()) return;
  // Acts on the state's current row, set by the table's current-cell signal or a double click.
  state_.ChangeSource(file);
  Refresh();
}

void FinalResultWindow::DeleteSource() {
  state_.DeleteSource();
  Refresh();
}

bool FinalResultWindow::OpenEditor(ScoreFileEditorState& editor) {
  ScoreFileEditorDialog window(editor, this);
  // Modal: the editor state has its final Saved value once this returns.
  RunModal(window, this);
  return editor.Saved;
}

void FinalResultWindow::EditSourceScores() {
  const int row = state_.ComponentRow;
  // Row 0 is the header, so only rows 1 to RowCount-1 are sources: with two sources RowCount is 3
  // and rows 1 and 2 pass.
  if (row < 1 || row >= state_.Components.RowCount()) return;
  ScoreFileEditorState editor;
  std::string error;
  // The editor gets the row's source file and its Weight cell; on failure the error is shown and
  // nothing is recomposed.
  if (!editor.EditColumn(state_, state_.SourcePathOfRow(row),
                         state_.Components.Cell(kWeight, row), &error)) {
    state_.Host().ShowMessage(error);
    return;
  }
  if (RunEditor(editor)) ComposeFinalResult();
}

void FinalResultWindow::EditNewScoreColumn() {
  ScoreFileEditorState editor;
  editor.EditNewColumn(state_);
  if (RunEditor(editor)) ComposeFinalResult();
}

void FinalResultWindow::EditCurrentScoreColumn() {
  ScoreFileEditorState editor;
  std::string error;
  // A failure with an empty error is declined without a message.
  if (!editor.EditResultColumn(state_, CombinedGrid->currentColumn(), &error)) {
    if (!error.empty()) state_.Host().ShowMessage(error);
    return;
  }
  if (RunEditor(editor)) ComposeFinalResult();
}

void FinalResultWindow::SetGlobalThreshold() {
  const auto text = InputBox("Global Treshold", "Value", Q(state_.GlobalThreshold));
  if (!text) return;
  state_.SetGlobalThreshold(*text);
  Refresh();
}

void FinalResultWindow::EditGradeName(int band) {
  const auto name = InputBox(QString::number(band), "Grade Name",
                             Q(state_.Bands.Band(band).Name));
  if (!name) return;
  std::string error;
  // Renaming can be refused with an error; only a success recomposes, so the new name appears in
  // the result.
  if (!state_.Bands.Rename(band, *name, &error)) {
    state_.Host().ShowMessage(error);
    return;
  }
  state_.ComposeFinalResult();
  Refresh();
}

void FinalResultWindow::ShowIncompleteRecords() {
  state_.ApplyFilter(RecordFilter::Incomplete);
  Refresh();
}

}  // namespace qvr
