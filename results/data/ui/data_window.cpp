// The Data window: construction, showing the project, the score inputs, the filters and the
// page change, the outputs and the tool commands; its widgets and menus are built in
// data_window_build.cpp, its grids handled in data_window_grids.cpp.
#include "results/data/ui/data_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QSignalBlocker>
#include <QUrl>
#include <QComboBox>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "engine/ui/dialogs.h"
#include "results/analysis/ui/groups_dialog.h"
#include "results/commands/datafilters.h"
#include "results/commands/ui/sibling_catalogues_dialog.h"
#include "results/data/gridsort.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/gridview.h"
#include "results/data/ui/keydialogs.h"
#include "results/analysis/ui/list_windows.h"

namespace qvr {

namespace {

// Files open with the desktop's program; the sheet list is the main window's.
class WindowOutputs : public DataCommandOutputs {
 public:
  explicit WindowOutputs(DataWindowState& state) : state_(state) {}
  void OpenFile(const std::string& path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  std::vector<std::string> SheetList() const override { return state_.Host().SheetList(); }
  void ShowSheet(int index) override { state_.Host().ShowSheet(index); }
  bool ReExtractSheet(int index) override { return state_.Host().ReExtractSheet(index); }

 private:
  DataWindowState& state_;
};

QStringList ToList(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& i : items) out << CatalogueText(i);
  return out;
}

}  // namespace

DataWindow::~DataWindow() = default;

DataWindow::DataWindow(DataWindowState& state, QWidget* parent)
    : QWidget(parent), state_(state), commands_(state) {
  defaultOutputs_ = std::make_unique<WindowOutputs>(state_);
  commands_.SetOutputs(defaultOutputs_.get());
  setObjectName("TForm2");
  setWindowTitle("Data");
  BuildWidgets();
  SetPreviewAvailable(false);
  new DataWindowExports(*this);
  OrderGroupMenu();
  // Columns are fitted with the grid font's own measure.
  state_.Sorter.TextWidth = [widths = TextWidths::Of(RawGrid->font())](std::string_view s) {
    return widths->Width(s);
  };
  // A byte never draws wider than the font's widest character (a character of several
  // bytes is narrower than that many of them).
  state_.Sorter.WidestChar = QFontMetrics(RawGrid->font()).maxWidth();
  Refresh();
}

void DataWindow::Refresh() {
  refreshing_ = true;
  ShowGrid(IdGrid, state_.IdGrid);
  // The weights are typed in place: an edit goes into the grid itself.
  // Selecting a weight cell scores again while its press is still being handled: a weight
  // grid of the same size is only drawn again, so the pressed cell stays and a double-click
  // or a key goes on to edit it.
  if (WeightRow->GridModel()->Grid() == &state_.WeightRow && WeightRow->rowCount() == state_.WeightRow.RowCount() &&
      WeightRow->columnCount() == state_.WeightRow.ColCount())
    WeightRow->GridModel()->CellsChanged();
  else
    ShowStringGrid(WeightRow, state_.WeightRow);
  ShowGrid(AnswerGrid, state_.AnswerGrid);
  // The weights stand over their items: the answers' widths, fitted or widened.
  for (int c = 0; c < AnswerGrid->columnCount() && c < WeightRow->columnCount(); ++c)
    WeightRow->setColumnWidth(c, AnswerGrid->columnWidth(c));
  ShowGrid(ScoreGrid, state_.ScoreGrid);
  ShowGrid(RawGrid, state_.RawGrid);
  ShowGrid(GroupGrid, state_.GroupGrid);
  GroupGrid->setVisible(state_.GroupGridVisible);

  DataViewPanel->setVisible(state_.DataViewVisible);
  WeightRow->setVisible(state_.WeightRowVisible);
  FitWeightRows();
  ScoreInputSpacer->setVisible(state_.ScoreInputSpacerVisible && state_.ScoreInputsVisible);
  ScoringBox->setVisible(state_.ScoredVisible);
  ScoringBox->setChecked(state_.Scoring);
  AntiMinusBox->setChecked(state_.AntiMinus);
  ByCodeBox->setVisible(state_.ByCodeVisible);
  WeightRow->setEditTriggers(state_.ByCodeVisible ? QAbstractItemView::NoEditTriggers
                                                 : QAbstractItemView::DoubleClicked |
                                                       QAbstractItemView::EditKeyPressed |
                                                       QAbstractItemView::AnyKeyPressed);
  ByCodeBox->setChecked(state_.ByCodeChecked);
  ByCodeBox->setText(QString::fromStdString(state_.ByCodeCaption));
  ScoreTitleLabel->setText(QString::fromStdString(state_.ScoreTitle));
  const QString note = CatalogueText(state_.ScoringNote());
  StatusLine->setText(note);
  StatusLine->setVisible(!note.isEmpty());
  LimitButton->setText(QString::fromStdString(state_.LimitButtonCaption));
  LimitButton->setEnabled(state_.LimitEnabled);
  AnswerKeyItem->setEnabled(state_.AnswerKeyEnabled);
  SaveScoresItem->setEnabled(state_.SaveHasEnabled);
  HideKeysBox->setChecked(!state_.ShowKeyRows);
  RightScoreChoice->setEditText(CatalogueText(state_.RightScore));
  WrongScoreChoice->setEditText(CatalogueText(state_.WrongScore));
  DivisorChoice->setEditText(CatalogueText(state_.Divisor));
  PageTabs->setTabVisible(1, state_.RawPageVisible);
  PrintPreviewItem->setEnabled(state_.PrintPreviewEnabled);
  HtmlViewItem->setEnabled(state_.HtmlViewEnabled);
  ShowScanItem->setEnabled(state_.ShowScanEnabled);
  ShowCheckedScanItem->setEnabled(state_.ShowCheckedScanEnabled);
  FilterForItem->setEnabled(state_.FilterForEnabled);
  FilterForItem->setText(CatalogueText(commands_.FilterForCaption));
  QuestionAnalysisItem->setEnabled(state_.QuestionAnalysisEnabled);
  {
    const QString column = FilterColumnChoice->currentText();
    FilterColumnChoice->clear();
    FilterColumnChoice->addItems(ToList(state_.Filters.ColumnItems));
    FilterColumnChoice->setEditText(column);
  }
  ShowRawFilterColumns();
  // The divisor offers the highest scores: k x the items for k up to the right score.
  {
    const QString divisor = DivisorChoice->currentText();
    DivisorChoice->clear();
    DivisorChoice->addItems(ToList(commands_.DivisorChoices()));
    DivisorChoice->setEditText(divisor);
  }
  RefreshFilters();
  RefreshAnalysis();
  refreshing_ = false;
  emit Refreshed();
}

void DataWindow::ShowPage(int index) { PageTabs->setCurrentIndex(index); }

void DataWindow::OpenDataFile() {
  const QString file = AskOpenFile(this, "Open for Processing Extracted Data", ".", "QVR File (*.qvr)");
  if (file.isEmpty()) return;
  // The open puts the template on the recent list and loads its sheet list once it has read
  // it: a template that cannot be read leaves the main window on the one open before.
  state_.OpenProcessedData(file.toStdString(), true, true);
  Refresh();
}

void DataWindow::ToggleScoring() {
  if (refreshing_) return;
  state_.Scoring = ScoringBox->isChecked();
  state_.ScoringToggled();
  Refresh();
}

void DataWindow::ToggleAntiMinus() {
  if (refreshing_) return;
  state_.AntiMinus = AntiMinusBox->isChecked();
  state_.AntiMinusToggled();
  Refresh();
}

void DataWindow::ToggleByCode() {
  if (refreshing_) return;
  state_.ByCodeChecked = ByCodeBox->isChecked();
  if (state_.ByCodeChecked) CodeChoiceDialog::ChooseCode(state_, this);
  Refresh();
}

void DataWindow::WeightRowPressed(int col, bool rightButton) {
  if (!state_.ByCodeVisible || rightButton) return;
  if (col < 0 || col >= state_.WeightRow.ColCount()) return;
  ScoringManagerDialog::EditItemScoring(state_, col, this);
  Refresh();
}

void DataWindow::SaveWeightsAndRescore() {
  if (refreshing_ || state_.DataFilePath.empty()) return;
  state_.SaveWeightsAndRescore();
  Refresh();
}

void DataWindow::ToggleKeyRows() {
  if (refreshing_) return;
  state_.ShowKeyRows = !HideKeysBox->isChecked();
  if (!state_.DataFilePath.empty()) state_.OpenProcessedData(state_.DataFilePath, false, false);
  Refresh();
}

void DataWindow::ScoreInputChanged(QComboBox* box) {
  if (refreshing_) return;
  const std::string text = box->currentText().toStdString();
  if (box == RightScoreChoice) {
    state_.RightScore = text;
    state_.RightScoreChanged();
  } else if (box == WrongScoreChoice) {
    state_.WrongScore = text;
    state_.WrongScoreChanged();
  } else {
    state_.Divisor = text;
    state_.DivisorChanged();
  }
  Refresh();
}

void DataWindow::FilterDataView() {
  DataFilterControls& f = state_.Filters;
  f.Column = FilterColumnChoice->currentText().toStdString();
  f.Operator = FilterOperatorChoice->currentText().toStdString();
  f.Value = FilterValueChoice->currentText().toStdString();
  f.AsNumber = FilterAsNumberButton->isChecked();
  qvr::FilterDataView(state_);
  RefreshFilters();
  if (f.FilterPageShown) DataViewTabs->setCurrentIndex(1);
}

void DataWindow::FilterRawData() {
  DataFilterControls& f = state_.Filters;
  f.RawColumn = RawFilterColumnChoice->currentText().toStdString();
  f.RawOperator = RawFilterOperatorChoice->currentText().toStdString();
  f.RawValue = RawFilterValueChoice->currentText().toStdString();
  f.RawAsNumber = RawFilterAsNumberButton->isChecked();
  qvr::FilterRawData(state_);
  RefreshFilters();
}

void DataWindow::ShowRawFilterColumns() {
  FillRawFilterColumns(state_);
  QSignalBlocker block(RawFilterColumnChoice);
  const QString keep = RawFilterColumnChoice->currentText();
  RawFilterColumnChoice->clear();
  RawFilterColumnChoice->addItems(ToList(state_.Filters.RawColumnItems));
  RawFilterColumnChoice->setEditText(keep);
}

void DataWindow::ToggleScoreInputs() { ScoreInputPanel->setVisible(!ScoreInputPanel->isVisible()); }

void DataWindow::SetOutputs(DataCommandOutputs* outputs) {
  commands_.SetOutputs(outputs ? outputs : defaultOutputs_.get());
}

void DataWindow::SetPreviewAvailable(bool on) {
  previewAvailable_ = on;
  RawPreviewItem->setVisible(on);
  FilterPreviewItem->setVisible(on);
  PrintPreviewItem->setVisible(on);
  PrintBy15Item->setVisible(on);
  PrintBy25Item->setVisible(on);
  for (QAction* a : {SideBySideWorkbookItem, FilterWorkbookItem, RawWorkbookItem, RawLinksItem, GroupWorkbookItem, GroupPreviewItem}) a->setVisible(on);
}

void DataWindow::PreviewScores() {
  int style = 0;
  if (ExtractorOptions* options = state_.Host().Options()) style = options->PrintStyle;
  commands_.PreviewScores(style);
}

void DataWindow::EditGroups() {
  GroupsDialog dialog(state_, this);
  dialog.ClearGroups();
  dialog.FillSourceList(state_.RawGrid.Row(0));
  if (GroupDialogShown) GroupDialogShown(dialog);
  state_.GroupGridVisible = RunModal(dialog, this) == QDialog::Accepted;
  GroupGrid->setVisible(state_.GroupGridVisible);
  ShowGrid(GroupGrid, state_.GroupGrid);
}

void DataWindow::ShowSiblingCatalogues() { SiblingsDialog()->ShowForProject(); }

SiblingCataloguesDialog* DataWindow::SiblingsDialog() {
  if (!siblingsDialog_) {
    siblingsDialog_ = new SiblingCataloguesDialog(state_, this);
    siblingsDialog_->RawGridChanged = [this] { Refresh(); };
  }
  return siblingsDialog_;
}

void DataWindow::EditAnswerKey() {
  // New keys score every sheet again from the catalogue; the order the user sorted the
  // sheets in and the filter they applied come back over the new scores.
  const GridSorter& sorter = state_.Sorter;
  std::optional<DataGrid> sorted;
  if (sorter.MarkerVisible) {
    if (sorter.SortedGrid == &state_.IdGrid) sorted = DataGrid::Id;
    if (sorter.SortedGrid == &state_.AnswerGrid) sorted = DataGrid::Answer;
    if (sorter.SortedGrid == &state_.ScoreGrid) sorted = DataGrid::Score;
  }
  const int sortedColumn = sorter.SortedColumn;
  const bool wasDown = sorter.MarkerShowsDown;
  bool filtered = false;
  for (int r = 1; r < state_.FilterGrid.RowCount() && !filtered; ++r)
    for (int c = 0; c < state_.FilterGrid.ColCount() && !filtered; ++c)
      filtered = !Trim(state_.FilterGrid.Cell(c, r)).empty();

  if (AnswerKeyDialog::EditAnswerKey(state_, state_.CurrentTemplatePath, this)) {
    if (sorted) {
      // The sort flips the direction: set the opposite first to land on the same one.
      state_.Sorter.MarkerShowsDown = !wasDown;
      commands_.LinkedHeaderSort(*sorted, sortedColumn);
    }
    if (filtered) qvr::FilterDataView(state_);
  }
  Refresh();
  RefreshFilters();
}

void DataWindow::ShowQuestionAnswerAnalysis() {
  commands_.AnalyseQuestionAnswers();
  RefreshAnalysis();
}

void DataWindow::RefreshFilters() {
  ShowGrid(FilterGrid, state_.FilterGrid);
  ShowGrid(RawFilterGrid, state_.RawFilterGrid);
}

void DataWindow::RefreshAnalysis() {
  commands_.FollowShownProject();
  AnswerAnalysisBox->setVisible(commands_.AnalysisBoxVisible);
  if (commands_.AnalysisBoxVisible) ShowGrid(AnswerAnalysisGrid, commands_.AnswerAnalysis);
}

}  // namespace qvr
