// The Data window: construction, showing the project, the score inputs, the filters and the
// page change, the outputs and the tool commands; its widgets and menus are built in
// data_window_build.cpp, its grids handled in data_window_grids.cpp.
#include "results/data/ui/data_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QSignalBlocker>
#include <QUrl>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "engine/core/tokens.h"
#include "engine/options/sensor.h"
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
  state_.Sorter.TextWidth = [widths = TextWidths::Of(sgRAWDATA->font())](std::string_view s) {
    return widths->Width(s);
  };
  // A byte never draws wider than the font's widest character (a character of several
  // bytes is narrower than that many of them).
  state_.Sorter.WidestChar = QFontMetrics(sgRAWDATA->font()).maxWidth();
  Refresh();
}

void DataWindow::Refresh() {
  refreshing_ = true;
  ShowGrid(sgid, state_.sgid);
  // The weights are typed in place: an edit goes into the grid itself.
  // Selecting a weight cell scores again while its press is still being handled: a weight
  // grid of the same size is only drawn again, so the pressed cell stays and a double-click
  // or a key goes on to edit it.
  if (sgbobot->GridModel()->Grid() == &state_.sgbobot && sgbobot->rowCount() == state_.sgbobot.RowCount() &&
      sgbobot->columnCount() == state_.sgbobot.ColCount())
    sgbobot->GridModel()->CellsChanged();
  else
    ShowStringGrid(sgbobot, state_.sgbobot);
  ShowGrid(sghasil, state_.sghasil);
  // The weights stand over their items: the answers' widths, fitted or widened.
  for (int c = 0; c < sghasil->columnCount() && c < sgbobot->columnCount(); ++c)
    sgbobot->setColumnWidth(c, sghasil->columnWidth(c));
  ShowGrid(sgindeks, state_.sgindeks);
  ShowGrid(sgRAWDATA, state_.sgRAWDATA);
  ShowGrid(sgGROUP, state_.sgGROUP);

  Panel_DataView->setVisible(state_.PanelDataViewVisible);
  sgbobot->setVisible(state_.sgbobotVisible);
  FitWeightRows();
  sbidon2->setVisible(state_.sbidon2Visible && state_.ScoreInputsVisible);
  Scored->setVisible(state_.ScoredVisible);
  Scored->setChecked(state_.Scored);
  AntiMInus->setChecked(state_.AntiMInus);
  ByKode1->setVisible(state_.ByKode1Visible);
  sgbobot->setEditTriggers(state_.ByKode1Visible ? QAbstractItemView::NoEditTriggers
                                                 : QAbstractItemView::DoubleClicked |
                                                       QAbstractItemView::EditKeyPressed |
                                                       QAbstractItemView::AnyKeyPressed);
  ByKode1->setChecked(state_.ByKode1Checked);
  ByKode1->setText(QString::fromStdString(state_.ByKode1Caption));
  stindeks->setText(QString::fromStdString(state_.stindeksCaption));
  LimitButton->setText(QString::fromStdString(state_.LimitButtonCaption));
  saveHAS->setEnabled(state_.SaveHasEnabled);
  Hidekeys1->setChecked(!state_.ShowKeyRows);
  ebbenar->setEditText(CatalogueText(state_.ebbenar));
  ebsalah->setEditText(CatalogueText(state_.ebsalah));
  enMaks->setEditText(CatalogueText(state_.enMaks));
  pcolah->setTabVisible(1, state_.TabRawVisible);
  tbPrintx->setEnabled(state_.PrintPreviewEnabled);
  tbHTMLView->setEnabled(state_.HtmlViewEnabled);
  ShowScan1->setEnabled(state_.ShowScan1Enabled);
  ShowScanImageChecked1->setEnabled(state_.ShowScanImageChecked1Enabled);
  Filter1->setEnabled(state_.Filter1Enabled);
  Filter1->setText(CatalogueText(commands_.Filter1Caption));
  QuestionAnalisys1->setEnabled(state_.QuestionAnalisys1Enabled);
  {
    const QString column = cbfkolom->currentText();
    cbfkolom->clear();
    cbfkolom->addItems(ToList(state_.Filters.cbfkolomItems));
    cbfkolom->setEditText(column);
  }
  // The divisor offers the highest scores: k x the items for k up to the right score.
  {
    const QString divisor = enMaks->currentText();
    enMaks->clear();
    enMaks->addItems(ToList(commands_.DivisorChoices()));
    enMaks->setEditText(divisor);
  }
  RefreshFilters();
  RefreshAnalysis();
  refreshing_ = false;
  emit Refreshed();
}

void DataWindow::ShowPage(int index) { pcolah->setCurrentIndex(index); }

void DataWindow::OpenDataFile() {
  const QString file = QFileDialog::getOpenFileName(this, "Open for Processing Extracted Data", ".",
                                                    "QVR File (*.qvr)");
  if (file.isEmpty()) return;
  const std::string path = file.toStdString();
  state_.Host().History(path);
  state_.Host().LoadKatalog(path, true);
  state_.OpenProcessedData(path, true, true);
  Refresh();
}

void DataWindow::ToggleScoring() {
  if (refreshing_) return;
  state_.Scored = Scored->isChecked();
  state_.ScoringToggled();
  Refresh();
}

void DataWindow::ToggleAntiMinus() {
  if (refreshing_) return;
  state_.AntiMInus = AntiMInus->isChecked();
  state_.AntiMinusToggled();
  Refresh();
}

void DataWindow::ToggleByCode() {
  if (refreshing_) return;
  state_.ByKode1Checked = ByKode1->isChecked();
  if (state_.ByKode1Checked) CodeChoiceDialog::ChooseCode(state_, this);
  Refresh();
}

void DataWindow::WeightRowPressed(int col, bool rightButton) {
  if (!state_.ByKode1Visible || rightButton) return;
  if (col < 0 || col >= state_.sgbobot.ColCount()) return;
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
  state_.ShowKeyRows = !Hidekeys1->isChecked();
  if (!state_.DataFilePath.empty()) state_.OpenProcessedData(state_.DataFilePath, false, false);
  Refresh();
}

void DataWindow::ScoreInputChanged(QComboBox* box) {
  if (refreshing_) return;
  const std::string text = box->currentText().toStdString();
  if (box == ebbenar) {
    state_.ebbenar = text;
    state_.RightScoreChanged();
  } else if (box == ebsalah) {
    state_.ebsalah = text;
    state_.WrongScoreChanged();
  } else {
    state_.enMaks = text;
    state_.DivisorChanged();
  }
  Refresh();
}

void DataWindow::FilterDataView() {
  DataFilterControls& f = state_.Filters;
  f.cbfkolom = cbfkolom->currentText().toStdString();
  f.cbfop = cbfop->currentText().toStdString();
  f.EfNilai = EfNilai->currentText().toStdString();
  f.AsNumber = AsNumber->isChecked();
  qvr::FilterDataView(state_);
  RefreshFilters();
  if (f.FilterPageShown) pcDataView->setCurrentIndex(1);
}

void DataWindow::FilterRawData() {
  DataFilterControls& f = state_.Filters;
  f.cbfKolom1 = cbfKolom1->currentText().toStdString();
  f.cbfOP1x = cbfOP1x->currentText().toStdString();
  f.EfNilai1 = EfNilai1->currentText().toStdString();
  f.RawAsNumber = rgTypeNumber->isChecked();
  qvr::FilterRawData(state_);
  RefreshFilters();
}

void DataWindow::FollowPageChange() {
  FillRawFilterColumns(state_);
  QSignalBlocker block(cbfKolom1);
  const QString keep = cbfKolom1->currentText();
  cbfKolom1->clear();
  cbfKolom1->addItems(ToList(state_.Filters.cbfKolom1Items));
  cbfKolom1->setEditText(keep);
}

void DataWindow::ToggleScoreInputs() { Panel5->setVisible(!Panel5->isVisible()); }

void DataWindow::SetOutputs(DataCommandOutputs* outputs) {
  commands_.SetOutputs(outputs ? outputs : defaultOutputs_.get());
}

void DataWindow::SetPreviewAvailable(bool on) {
  previewAvailable_ = on;
  PrintPreviewRaw->setVisible(on);
  PrintPreview->setVisible(on);
  tbPrintx->setVisible(on);
  Print15->setVisible(on);
  Print25->setVisible(on);
  for (QAction* a : {Send2MSexcel1, MenuItem5, MenuItem3, XLHTM1, MenuItem8, Preview1}) a->setVisible(on);
}

void DataWindow::PreviewScores() {
  int style = 0;
  if (TSensor* sensor = state_.Host().Sensor()) style = sensor->radioprint;
  commands_.PreviewScores(style);
}

void DataWindow::EditGroups() {
  GroupsDialog dialog(state_, this);
  dialog.ClearGroups();
  dialog.FillSourceList(state_.sgRAWDATA.Row(0));
  if (GroupDialogShown) GroupDialogShown(dialog);
  const bool built = dialog.exec() == QDialog::Accepted;
  sgGROUP->setVisible(built);
  ShowGrid(sgGROUP, state_.sgGROUP);
}

void DataWindow::ShowSiblingCatalogues() { SiblingsDialog()->ShowForProject(); }

SiblingCataloguesDialog* DataWindow::SiblingsDialog() {
  if (!addKatalog_) {
    addKatalog_ = new SiblingCataloguesDialog(state_, this);
    addKatalog_->RawGridChanged = [this] { Refresh(); };
  }
  return addKatalog_;
}

void DataWindow::EditAnswerKey() {
  // New keys score every sheet again from the catalogue; the order the user sorted the
  // sheets in and the filter they applied come back over the new scores.
  const GridSorter& sorter = state_.Sorter;
  std::optional<DataGrid> sorted;
  if (sorter.MarkerVisible) {
    if (sorter.SortedGrid == &state_.sgid) sorted = DataGrid::sgid;
    if (sorter.SortedGrid == &state_.sghasil) sorted = DataGrid::sghasil;
    if (sorter.SortedGrid == &state_.sgindeks) sorted = DataGrid::sgindeks;
  }
  const int sortedColumn = sorter.SortedColumn;
  const bool wasDown = sorter.FdownVisible;
  bool filtered = false;
  for (int r = 1; r < state_.sgfilter.RowCount() && !filtered; ++r)
    for (int c = 0; c < state_.sgfilter.ColCount() && !filtered; ++c)
      filtered = !Trim(state_.sgfilter.Cell(c, r)).empty();

  if (AnswerKeyDialog::EditAnswerKey(state_, state_.CurrentTemplatePath, this)) {
    if (sorted) {
      // The sort flips the direction: set the opposite first to land on the same one.
      state_.Sorter.FdownVisible = !wasDown;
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
  ShowGrid(sgfilter, state_.sgfilter);
  ShowGrid(sgFilter1, state_.sgFilter1);
}

void DataWindow::RefreshAnalysis() {
  BoxAnalis->setVisible(commands_.AnalysisBoxVisible);
  if (commands_.AnalysisBoxVisible) ShowGrid(sgAnalis, commands_.sgAnalis);
}

}  // namespace qvr
