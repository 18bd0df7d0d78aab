#include "results/reports/ui/final_result_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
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
  FileDialog = [this](const QString& title, const QString& filter, const QString& start,
                      bool save) {
    const QString f = save ? QFileDialog::getSaveFileName(this, title, start, filter)
                           : QFileDialog::getOpenFileName(this, title, start, filter);
    return S(f);
  };
  InputBox = [this](const QString& caption, const QString& prompt,
                    const QString& value) -> std::optional<std::string> {
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return S(text);
  };
  RunEditor = [this](ScoreFileEditorState& editor) { return OpenEditor(editor); };
  BuildWidgets();
  BuildMenus();
  resize(900, 640);
  Refresh();
}

void FinalResultWindow::BuildWidgets() {
  auto* split = new QSplitter(Qt::Vertical, this);

  gb = new QWidget(split);
  gb->setObjectName("gb");
  auto* gbLayout = new QVBoxLayout(gb);
  gbLayout->setContentsMargins(0, 0, 0, 0);
  Sgab = new QTableWidget(gb);
  Sgab->setObjectName("Sgab");
  Sgab->verticalHeader()->hide();
  Sgab->setContextMenuPolicy(Qt::CustomContextMenu);
  gbLayout->addWidget(Sgab);
  // "..." changes the source of the current row, as a double click on its Source_File does.
  auto* browse = new QToolButton(gb);
  browse->setObjectName("BrowseSource");
  browse->setText("...");
  browse->setToolTip("Change Source File");
  gbLayout->addWidget(browse, 0, Qt::AlignLeft);
  connect(browse, &QToolButton::clicked, this, &FinalResultWindow::ChangeSource);
  connect(Sgab, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) SgabEdited(item->row() + 1, item->column(), item->text());
  });
  connect(Sgab, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (!filling_ && row >= 0) state_.SgabRow = row + 1;
  });
  // A hand over the Exclude cells: a click there toggles them.
  Sgab->setMouseTracking(true);
  connect(Sgab, &QTableWidget::cellEntered, this, [this](int, int column) {
    Sgab->viewport()->setCursor(column == kExclude ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
  connect(Sgab, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == kExclude) {
      state_.ToggleExclude(row + 1);
      Refresh();
    }
  });
  connect(Sgab, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column != kSourceFile) return;
    state_.SgabRow = row + 1;
    ChangeSource();
  });
  connect(Sgab, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    QAction* add = menu.addAction("Add");
    add->setEnabled(Sgab->currentColumn() == kSourceFile);
    QAction* del = menu.addAction("Delete");
    QAction* edit = menu.addAction("Edit");
    QAction* thr = menu.addAction("Setting Treshold Global");
    QAction* chosen = menu.exec(Sgab->viewport()->mapToGlobal(pos));
    if (chosen == add) AddSource();
    if (chosen == del) DeleteSource();
    if (chosen == edit) EditSourceScores();
    if (chosen == thr) SetGlobalThreshold();
  });

  PanelGrade = new QWidget(split);
  PanelGrade->setObjectName("PanelGrade");
  auto* gradeLayout = new QVBoxLayout(PanelGrade);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Max Grade", PanelGrade));
  SpinMAX = new QSpinBox(PanelGrade);
  SpinMAX->setObjectName("SpinMAX");
  SpinMAX->setRange(GradeBands::kMinBands, GradeBands::kMaxBands);
  row->addWidget(SpinMAX);
  WithGrade = new QCheckBox("Grade", PanelGrade);
  WithGrade->setObjectName("WithGrade");
  Base100 = new QCheckBox("Max to 100", PanelGrade);
  Base100->setObjectName("Base100");
  Chart = new QCheckBox("Chart", PanelGrade);
  Chart->setObjectName("Chart");
  row->addWidget(WithGrade);
  row->addWidget(Base100);
  row->addWidget(Chart);
  row->addStretch(1);
  gradeLayout->addLayout(row);
  slider_ = new GradeSlider(state_, PanelGrade);
  gradeLayout->addWidget(slider_);
  chart_ = new GradeChart(state_, PanelGrade);
  gradeLayout->addWidget(chart_);
  PanelGrade->hide();
  connect(SpinMAX, &QSpinBox::valueChanged, this, [this](int n) {
    if (filling_) return;
    state_.SetGradeCount(n);
    Refresh();
  });
  connect(WithGrade, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.SetWithGrade(on);
    Refresh();
  });
  connect(Base100, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.SetBase100(on);
    Refresh();
  });
  connect(Chart, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.Chart = on;
    Refresh();
  });
  slider_->Changed = [this] {
    state_.ComposeFinalResult();
    Refresh();
  };
  slider_->EditName = [this](int band) { EditGradeName(band); };

  sg = new QTableWidget(split);
  sg->setObjectName("sg");
  sg->verticalHeader()->hide();
  sg->horizontalHeader()->hide();
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sg->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sg, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (row < 2 && column >= 1) {
      state_.SortByHeader(column);
      Refresh();
    }
  });
  connect(sg, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
    sg->resizeColumnToContents(column);
    sg->setColumnWidth(column, sg->columnWidth(column) + 10);
  });
  connect(sg, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // No pop-up over number, ID and name.
    if (sg->columnAt(pos.x()) < 3) return;
    QMenu menu(this);
    QAction* excel = menu.addAction("Send to MS Excel");
    QAction* added = menu.addAction("Edit New Configurationn Entry");
    QAction* edit = menu.addAction("Edit This Column");
    const bool beyond = sg->currentColumn() > 2;
    added->setEnabled(beyond);
    edit->setEnabled(beyond);
    QAction* chosen = menu.exec(sg->viewport()->mapToGlobal(pos));
    if (chosen == excel) state_.SendToExcel();
    if (chosen == added) EditNewScoreColumn();
    if (chosen == edit) EditCurrentScoreColumn();
  });
  split->setStretchFactor(2, 1);
  setCentralWidget(split);

  for (int i = 0; i < 11; ++i) {
    StatusBar1[i] = new QLabel(this);
    statusBar()->addWidget(StatusBar1[i], i == 10 ? 3 : 0);
  }
}

void FinalResultWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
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
  Configure1 = view->addAction("Configure");
  Configure1->setCheckable(true);
  connect(Configure1, &QAction::triggered, this, [this](bool on) {
    state_.Configure1 = on;
    Refresh();
  });
  Grade1 = view->addAction("Grade");
  Grade1->setCheckable(true);
  connect(Grade1, &QAction::triggered, this, [this](bool on) { PanelGrade->setVisible(on); });
  Evaluation1 = view->addAction("Evaluation");
  Evaluation1->setCheckable(true);
  connect(Evaluation1, &QAction::triggered, this, [this](bool on) {
    state_.SetEvaluation(on);
    Refresh();
  });
  FindByName1 = view->addAction("Find By Name");
  FindByName1->setCheckable(true);
  connect(FindByName1, &QAction::triggered, this, [this](bool on) {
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

void FinalResultWindow::FillTable(QTableWidget* table, const StringGrid& grid, int fixedRows) {
  table->setColumnCount(grid.ColCount());
  table->setRowCount(std::max(0, grid.RowCount() - fixedRows));
  if (fixedRows == 1) {
    QStringList headers;
    for (int c = 0; c < grid.ColCount(); ++c) headers << Q(grid.Cell(c, 0));
    table->setHorizontalHeaderLabels(headers);
  } else {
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
  FillTable(Sgab, state_.Sgab, 1);
  Sgab->setColumnWidth(kTarget, 1);
  for (int r = 0; r < Sgab->rowCount(); ++r)
    if (auto* item = Sgab->item(r, kExclude)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  ShowStringGrid(sg, state_.sg);
  gb->setVisible(state_.Configure1);
  Configure1->setChecked(state_.Configure1);
  Evaluation1->setChecked(state_.Evaluation1);
  FindByName1->setChecked(state_.FindByName1);
  SpinMAX->setValue(state_.Bands.Count());
  WithGrade->setChecked(state_.WithGrade);
  Base100->setChecked(state_.Base100);
  Base100->setEnabled(state_.WithGrade);
  Chart->setChecked(state_.Chart);
  Chart->setEnabled(state_.WithGrade);
  chart_->setVisible(state_.Chart);
  for (int i = 0; i < 11; ++i) StatusBar1[i]->setText(Q(state_.StatusPanels[i]));
  slider_->update();
  chart_->update();
  filling_ = false;
}

void FinalResultWindow::SgabEdited(int row, int column, const QString& text) {
  if (column == kExclude) return;
  state_.Sgab.SetCell(column, row, S(text));
  state_.Sgab.Touch();
}

void FinalResultWindow::ComposeFinalResult() {
  state_.ComposeFinalResult();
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
  state_.ChangeSource(file);
  Refresh();
}

void FinalResultWindow::DeleteSource() {
  state_.DeleteSource();
  Refresh();
}

bool FinalResultWindow::OpenEditor(ScoreFileEditorState& editor) {
  ScoreFileEditorDialog window(editor, this);
  window.exec();
  return editor.Saved;
}

void FinalResultWindow::EditSourceScores() {
  const int row = state_.SgabRow;
  if (row < 1 || row >= state_.Sgab.RowCount()) return;
  ScoreFileEditorState editor;
  std::string error;
  if (!editor.EditColumn(state_, state_.SourcePathOfRow(row),
                         state_.Sgab.Cell(kWeight, row), &error)) {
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
  if (!editor.EditResultColumn(state_, sg->currentColumn(), &error)) {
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
