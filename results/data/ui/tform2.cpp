/*
 * Builds the Data window's widgets: a tab widget with tabs on the south edge, whose Data View page
 * holds the ID, weight, answer and score grids with the scoring inputs, and whose Raw page holds
 * the raw grid. Refresh redraws every grid and control from DataWindowState while refreshing_ is
 * set, so the signals it fires do not write back. Each user action writes one field to the state,
 * calls the state's matching handler and then calls Refresh. Clicking the raw grid's header row
 * sorts its StringGrid model through the shared TmySort instance.
 */
#include "results/data/ui/tform2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "engine/core/tokens.h"
#include "results/data/gridsort.h"
#include "results/data/ui/keydialogs.h"

namespace qvr {

namespace {

// Any invalid UTF-8 sequence turns into a replacement character, and then the whole string is read
// again byte for byte as Latin-1.
QString FromBytes(const std::string& s) {
  // Files made on Windows may hold Windows-1252 text; show it as Latin-1 when not UTF-8.
  QString u = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  if (u.contains(QChar::ReplacementCharacter)) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  return u;
}

// Gives a read-only, headerless table with single selection and a fixed default row height;
// callers turn editing back on where they need it.
QTableWidget* NewGrid(const char* name, int rowHeight) {
  auto* t = new QTableWidget;
  t->setObjectName(name);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(rowHeight);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

// An editable combo box, so values outside the list can be typed; the text is set after the items
// so it shows even when it is not among them, as "35" is not for enMaks.
QComboBox* NewInput(const char* name, const QString& hint, const QStringList& items, const QString& text) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(true);
  c->addItems(items);
  c->setEditText(text);
  c->setToolTip(hint);
  return c;
}

}  // namespace

// TextWidth on the shared sorter is replaced whenever a window is built, so the last window built
// supplies the measure; the lambda keeps its own copy of the raw grid's font.
TForm2::TForm2(DataWindowState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName("TForm2");
  setWindowTitle("Data");
  BuildWidgets();
  // Columns are fitted with the grid font's own measure.
  TmySort::Instance().TextWidth = [font = sgRAWDATA->font()](std::string_view s) {
    return QFontMetrics(font).horizontalAdvance(FromBytes(std::string(s)));
  };
  Refresh();
}

// Tabs are added in the order Data View, then Raw, which ShowPage's index and setTabVisible(1)
// rely on; the stretch factors 2:5:2 share the data view between the ID, middle and score columns.
void TForm2::BuildWidgets() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcolah = new QTabWidget;
  pcolah->setObjectName("pcolah");
  pcolah->setTabPosition(QTabWidget::South);
  outer->addWidget(pcolah);

  // ---- "Data View"
  ts1 = new QWidget;
  ts1->setObjectName("ts1");
  auto* dataLayout = new QVBoxLayout(ts1);
  ToolBar2 = new QToolBar;
  ToolBar2->setObjectName("ToolBar2");
  tbOpenData = ToolBar2->addAction("Open Data File");
  tbOpenData->setObjectName("tbOpenData");
  saveHAS = ToolBar2->addAction("Save HAS");
  saveHAS->setObjectName("saveHAS");
  LimitButton = new QPushButton("Limit=");
  LimitButton->setObjectName("LimitButton");
  ToolBar2->addWidget(LimitButton);
  dataLayout->addWidget(ToolBar2);

  Panel_DataView = new QWidget;
  Panel_DataView->setObjectName("Panel_DataView");
  auto* panels = new QHBoxLayout(Panel_DataView);
  dataLayout->addWidget(Panel_DataView, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("ID"));
  sgid = NewGrid("sgid", 20);
  left->addWidget(sgid, 1);
  panels->addLayout(left, 2);

  auto* middle = new QVBoxLayout;
  middle->addWidget(new QLabel("        Scanning Result             "));
  sgbobot = NewGrid("sgbobot", 20);
  // The weight grid is capped in height to about one visible row.
  sgbobot->setMaximumHeight(26);
  sgbobot->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  middle->addWidget(sgbobot);
  sghasil = NewGrid("sghasil", 20);
  middle->addWidget(sghasil, 1);
  auto* checks = new QHBoxLayout;
  Scored = new QCheckBox("Scoring");
  Scored->setObjectName("Scored");
  AntiMInus = new QCheckBox("AntiMinus");
  AntiMInus->setObjectName("AntiMInus");
  ByKode1 = new QCheckBox("ByCode");
  ByKode1->setObjectName("ByKode1");
  checks->addWidget(Scored);
  checks->addWidget(AntiMInus);
  checks->addWidget(ByKode1);
  checks->addStretch();
  middle->addLayout(checks);
  panels->addLayout(middle, 5);

  auto* right = new QVBoxLayout;
  stindeks = new QLabel(" Final Score");
  stindeks->setObjectName("stindeks");
  right->addWidget(stindeks);
  sgindeks = NewGrid("sgindeks", 20);
  right->addWidget(sgindeks, 1);
  sbidon2 = new QWidget;
  sbidon2->setObjectName("sbidon2");
  auto* inputs = new QHBoxLayout(sbidon2);
  inputs->setContentsMargins(0, 0, 0, 0);
  ebbenar = NewInput("ebbenar", "True Score", {"1", "2", "3", "4", "5", "6", "7", "8"}, "1");
  ebsalah = NewInput("ebsalah", "False Score", {"0", "-1", "-2", "-3", "-4", "-5", "-6", "-7"}, "0");
  enMaks = NewInput("enMaks", "Divisor = 100", {"0", "-1", "-2", "-3", "-4", "-5", "-6"}, "35");
  inputs->addWidget(ebbenar);
  inputs->addWidget(ebsalah);
  inputs->addWidget(enMaks);
  right->addWidget(sbidon2);
  panels->addLayout(right, 2);
  pcolah->addTab(ts1, "Data View");

  // ---- "Raw"
  TabRaw = new QWidget;
  TabRaw->setObjectName("TabRaw");
  auto* rawLayout = new QVBoxLayout(TabRaw);
  auto* rawBar = new QToolBar;
  Hidekeys1 = new QCheckBox("Hide Keys");
  Hidekeys1->setObjectName("Hidekeys1");
  // Checked at build time; Refresh then sets it from ShowKeyRows.
  Hidekeys1->setChecked(true);
  rawBar->addWidget(Hidekeys1);
  rawLayout->addWidget(rawBar);
  sgRAWDATA = NewGrid("sgRAWDATA", 18);
  rawLayout->addWidget(sgRAWDATA, 1);
  pcolah->addTab(TabRaw, "Raw");

  connect(tbOpenData, &QAction::triggered, this, [this] { bbbukaClick(); });
  connect(saveHAS, &QAction::triggered, this, [this] { saveHASClick(); });
  connect(LimitButton, &QPushButton::clicked, this, [this] {
    if (LimitClick) LimitClick();
    Refresh();
  });
  connect(Scored, &QCheckBox::toggled, this, [this] { ScoredNumClick(); });
  connect(AntiMInus, &QCheckBox::toggled, this, [this] { AntiMInusClick(); });
  connect(ByKode1, &QCheckBox::toggled, this, [this] { ByKode1Click(); });
  connect(Hidekeys1, &QCheckBox::toggled, this, [this] { Hidekeys1Click(); });
  for (QComboBox* box : {ebbenar, ebsalah, enMaks})
    connect(box, &QComboBox::currentTextChanged, this, [this, box] { ScoreInputChanged(box); });
  // Only the raw grid sorts, and only on a click in row 0, its header row.
  for (QTableWidget* view : {sgRAWDATA})
    connect(view, &QTableWidget::cellClicked, this, [this, view](int row, int col) {
      if (row == 0) GridHeaderClick(view, col);
    });
  // A weight typed into the weight grid is kept in the template and re-scores at once.
  connect(sgbobot, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (refreshing_) return;
    // SetCell takes the column before the row, matching Cell(c, r).
    state_.sgbobot.SetCell(col, row, sgbobot->item(row, col)->text().toStdString());
    sgbobotCommit();
  });
  // Moving to another cell commits the weights too.
  connect(sgbobot, &QTableWidget::currentCellChanged, this, [this] {
    if (!refreshing_) sgbobotCommit();
  });
  connect(sgbobot, &QTableWidget::cellPressed, this, [this](int, int col) {
    // A right-button press is passed on and then ignored by sgbobotMouseDown.
    if (!refreshing_) sgbobotMouseDown(col, QGuiApplication::mouseButtons() & Qt::RightButton);
  });
}

// Null for any table without a model, and GridHeaderClick treats that as nothing to sort.
StringGrid* TForm2::ModelOf(QTableWidget* view) {
  if (view == sgid) return &state_.sgid;
  if (view == sghasil) return &state_.sghasil;
  if (view == sgindeks) return &state_.sgindeks;
  if (view == sgbobot) return &state_.sgbobot;
  if (view == sgRAWDATA) return &state_.sgRAWDATA;
  return nullptr;
}

// Rows of height 0 and columns of width 0 or less are hidden, not removed; fixed rows get the
// button background and row 0 is also bold.
void TForm2::ShowGrid(QTableWidget* view, const StringGrid& grid) {
  view->clearContents();
  view->setColumnCount(grid.ColCount());
  view->setRowCount(grid.RowCount());
  QFont bold = view->font();
  bold.setBold(true);
  for (int r = 0; r < grid.RowCount(); ++r) {
    view->setRowHeight(r, grid.RowHeight(r));
    view->setRowHidden(r, grid.RowHeight(r) == 0);
    for (int c = 0; c < grid.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(FromBytes(grid.Cell(c, r)));
      if (r < grid.FixedRows()) {
        item->setBackground(palette().button());
        if (r == 0) item->setFont(bold);
      }
      view->setItem(r, c, item);
    }
  }
  for (int c = 0; c < grid.ColCount(); ++c) {
    const int w = grid.ColWidth(c);
    view->setColumnHidden(c, w <= 0);
    if (w > 0) view->setColumnWidth(c, w);
  }
}

// Row 1 of each answer column turns yellow when the weight grid's row-1 mark holds 'b' or 'c', and
// light blue otherwise. For projects that are not weight-sum, each data row's number comes from ID
// column 0 (1 when it does not parse) and picks a right/wrong pattern, where a '0' paints the cell
// pink; e.g. ID "3" uses pattern index 2, and with "1101" column 2 turns pink.
void TForm2::PaintAnswers() {
  const bool weightSum = !state_.PageType.empty() && state_.PageType[0] == '0';
  for (int c = 0; c < state_.sghasil.ColCount(); ++c) {
    if (state_.sghasil.FixedRows() >= 2) {
      const std::string& mark = state_.sgbobot.Cell(c, 1);
      const bool special = mark.find_first_of("bc") != std::string::npos;
      if (auto* item = sghasil->item(1, c))
        item->setBackground(special ? QColor(255, 255, 0) : QColor(217, 232, 249));
    }
    if (weightSum) continue;
    for (int r = 2; r < state_.sghasil.RowCount(); ++r) {
      int number = 1;
      if (!TryParseInt(state_.sgid.Cell(0, r), number)) number = 1;
      const size_t index = static_cast<size_t>(number - 1);
      // IDs below 1 or past the last pattern leave the row unpainted.
      if (number < 1 || index >= state_.RightWrongPatterns.size()) continue;
      const std::string& pattern = state_.RightWrongPatterns[index];
      if (static_cast<size_t>(c) < pattern.size() && pattern[static_cast<size_t>(c)] == '0')
        if (auto* item = sghasil->item(r, c)) item->setBackground(QColor(255, 210, 233));
    }
  }
}

void TForm2::PaintScores() {
  // The score column: the Total of a weight-sum project, else "Score".
  const int column = state_.PageType.rfind('0', 0) == 0 ? 0 : 2;
  // Each failed row's score cell turns red and shows the last score error as a tooltip.
  for (int r : state_.ScoreFailedRows)
    if (auto* item = sgindeks->item(r, column)) {
      item->setBackground(QColor(255, 120, 120));
      item->setToolTip(FromBytes(state_.LastScoreError));
    }
}

// refreshing_ keeps the toggled, text-changed and cellChanged signals fired by the setters below
// from writing back into the state.
void TForm2::Refresh() {
  refreshing_ = true;
  ShowGrid(sgid, state_.sgid);
  ShowGrid(sgbobot, state_.sgbobot);
  ShowGrid(sghasil, state_.sghasil);
  ShowGrid(sgindeks, state_.sgindeks);
  ShowGrid(sgRAWDATA, state_.sgRAWDATA);
  PaintAnswers();
  PaintScores();

  Panel_DataView->setVisible(state_.PanelDataViewVisible);
  sgbobot->setVisible(state_.sgbobotVisible);
  sbidon2->setVisible(state_.sbidon2Visible && state_.ScoreInputsVisible);
  Scored->setVisible(state_.ScoredVisible);
  Scored->setChecked(state_.Scored);
  AntiMInus->setChecked(state_.AntiMInus);
  ByKode1->setVisible(state_.ByKode1Visible);
  // When ByCode is visible, typing into the weight grid is off and weights are edited through the
  // scoring dialog on click instead.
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
  ebbenar->setEditText(FromBytes(state_.ebbenar));
  ebsalah->setEditText(FromBytes(state_.ebsalah));
  enMaks->setEditText(FromBytes(state_.enMaks));
  // Index 1 is the Raw tab.
  pcolah->setTabVisible(1, state_.TabRawVisible);
  refreshing_ = false;
}

void TForm2::ShowPage(int index) { pcolah->setCurrentIndex(index); }

void TForm2::bbbukaClick() {
  const QString file = QFileDialog::getOpenFileName(this, "Open for Processing Extracted Data", ".",
                                                    "QVR File (*.qvr)");
  if (file.isEmpty()) return;
  const std::string path = file.toStdString();
  // The history and the catalogue are updated before the processed data is opened, with the data
  // page shown and the options loaded.
  state_.Host().History(path);
  state_.Host().LoadKatalog(path, true);
  state_.OpenProcessedData(path, true, true);
  Refresh();
}

void TForm2::saveHASClick() { state_.WriteHasFile(); }

void TForm2::ScoredNumClick() {
  if (refreshing_) return;
  state_.Scored = Scored->isChecked();
  state_.ScoredNumClick();
  Refresh();
}

void TForm2::AntiMInusClick() {
  if (refreshing_) return;
  state_.AntiMInus = AntiMInus->isChecked();
  state_.AntiMInusClick();
  Refresh();
}

void TForm2::ByKode1Click() {
  if (refreshing_) return;
  state_.ByKode1Checked = ByKode1->isChecked();
  if (state_.ByKode1Checked) TGetPilihanKodeWindow::ChooseCode(state_, this);
  Refresh();
}

void TForm2::sgbobotMouseDown(int col, bool rightButton) {
  // Does nothing unless ByCode is visible, and ignores the right button and columns outside the
  // weight grid.
  if (!state_.ByKode1Visible || rightButton) return;
  if (col < 0 || col >= state_.sgbobot.ColCount()) return;
  TGetPilihanScoringWindow::EditItemScoring(state_, col, this);
  Refresh();
}

void TForm2::sgbobotCommit() {
  // Without a data file there is nothing to save the weights to, so the edit stays unsaved.
  if (refreshing_ || state_.DataFilePath.empty()) return;
  state_.SaveWeightsAndRescore();
  Refresh();
}

void TForm2::Hidekeys1Click() {
  if (refreshing_) return;
  state_.ShowKeyRows = !Hidekeys1->isChecked();
  // The key-row setting takes effect by rereading the data file without switching page or
  // reloading the options.
  if (!state_.DataFilePath.empty()) state_.OpenProcessedData(state_.DataFilePath, false, false);
  Refresh();
}

void TForm2::ScoreInputChanged(QComboBox* box) {
  if (refreshing_) return;
  const std::string text = box->currentText().toStdString();
  if (box == ebbenar) {
    state_.ebbenar = text;
    state_.cbBENARChange();
  } else if (box == ebsalah) {
    state_.ebsalah = text;
    state_.CbSALAHChange();
  } else {
    state_.enMaks = text;
    state_.cbMAKSChange();
  }
  Refresh();
}

void TForm2::GridHeaderClick(QTableWidget* view, int col) {
  StringGrid* grid = ModelOf(view);
  if (!grid) return;
  TmySort::Instance().SortGridByColumn(*grid, col);
  Refresh();
}

}  // namespace qvr
