/*
 * Builds the Qt windows over the state objects: the registration table browser, the key-and-name
 * picker, the verification results, the workbook import dialog and the Database page rows. Each
 * window's Refresh copies its state into the widgets, and user actions call a state method first
 * and Refresh after, so the widgets hold no data of their own. Refresh sets a refreshing_ flag or
 * blocks signals, so filling widgets does not echo back into the state. RegistrationWorkflow owns
 * the states and the windows, routes the state hooks to dialogs and message boxes, and refreshes
 * every window when a state reports a change.
 */
#include "extractor/database/database_windows.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/core/files.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/data/ui/gridview.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Fills a read-only grid from rows of text; with headerRow the first row becomes the column
// headings. The column count comes from the longest row, so shorter rows leave trailing cells
// empty. Signals are blocked, so selection and click handlers do not fire while items are
// replaced.
void FillGrid(QTableWidget* w, const TextGrid& g, bool headerRow) {
  QSignalBlocker block(w);
  size_t cols = 0;
  for (const auto& r : g) cols = std::max(cols, r.size());
  const int first = headerRow && !g.empty() ? 1 : 0;
  w->clear();
  w->setColumnCount(static_cast<int>(cols));
  // An empty grid gives zero rows even with headerRow, because first is then 0.
  w->setRowCount(static_cast<int>(g.size()) - first);
  if (first) {
    QStringList h;
    for (const auto& c : g[0]) h << Q(c);
    w->setHorizontalHeaderLabels(h);
  }
  for (size_t r = first; r < g.size(); ++r)
    for (size_t c = 0; c < g[r].size(); ++c)
      w->setItem(static_cast<int>(r) - first, static_cast<int>(c), new QTableWidgetItem(Q(g[r][c])));
  // Every value shows whole (a registration table's names are long): each column at least as
  // wide as its heading and its widest value. Values of less than half the longest one's
  // length cannot be the widest and are not measured.
  for (size_t c = 0; c < cols; ++c) {
    // Example: with a longest value of 20 characters, a 9-character value is skipped (18 < 20) and
    // a 10-character one is measured.
    size_t longest = 0;
    for (size_t r = first; r < g.size(); ++r)
      if (c < g[r].size()) longest = std::max(longest, g[r][c].size());
    const int col = static_cast<int>(c);
    int need = w->horizontalHeader()->isHidden() ? 0 : w->horizontalHeader()->sectionSizeHint(col);
    for (size_t r = first; r < g.size(); ++r)
      if (c < g[r].size() && !g[r][c].empty() && 2 * g[r][c].size() >= longest)
        need = std::max(need, ColumnWidthFor(w, g[r][c]));
    // Columns only widen here; a column already wide enough is left as it is.
    if (w->columnWidth(col) < need) w->setColumnWidth(col, need);
  }
}

// Grids are view-only, select whole rows one at a time and show no row numbers.
QTableWidget* NewGrid(const char* name, QWidget* parent) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  return g;
}

// Shows the given record indexes of t under a header of its field names; a null table empties the
// grid.
void ShowTable(QTableWidget* grid, const DbfTable* t, const std::vector<int>& rows) {
  TextGrid g;
  if (t) {
    g.push_back(t->FieldNames());
    for (int r : rows) g.push_back(t->Record(r));
  }
  FillGrid(grid, g, true);
}

}  // namespace

// ---------------------------------------------------------------- RegistrationTableWindow

RegistrationTableWindow::RegistrationTableWindow(RegistrationTableState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool), state_(state) {
  OpenAsOwnedWindow(this);
  setObjectName("Databis");
  setWindowTitle("DataBase");
  auto* top = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  SearchEdit = new QLineEdit("search", this);
  SearchEdit->setObjectName("Edit1");
  auto* search = new QPushButton("Search", this);
  search->setObjectName("search1");
  FilterFieldChoice = new QComboBox(this);
  FilterFieldChoice->setObjectName("ComboBox1");
  FilterValueChoice = new QComboBox(this);
  FilterValueChoice->setObjectName("cb2");
  // The value box is editable, so a value missing from the list can be typed for the filter.
  FilterValueChoice->setEditable(true);
  auto* filter = new QPushButton("Filter", this);
  filter->setObjectName("Filter");
  bar->addWidget(SearchEdit);
  bar->addWidget(search);
  bar->addWidget(FilterFieldChoice);
  bar->addWidget(new QLabel("=", this));
  bar->addWidget(FilterValueChoice);
  bar->addWidget(filter);
  top->addLayout(bar);
  auto* body = new QHBoxLayout;
  RecordGrid = NewGrid("DBGrid1", this);
  body->addWidget(RecordGrid, 3);
  CandidatePanel = new QWidget(this);
  CandidatePanel->setObjectName("Panel2");
  auto* p2 = new QVBoxLayout(CandidatePanel);
  p2->addWidget(new QLabel("match", CandidatePanel));
  CandidateList = new QListWidget(CandidatePanel);
  CandidateList->setObjectName("calon");
  p2->addWidget(CandidateList);
  OkButton = new QPushButton("OK", CandidatePanel);
  auto* cancel = new QPushButton("Cancel", CandidatePanel);
  p2->addWidget(OkButton);
  p2->addWidget(cancel);
  body->addWidget(CandidatePanel, 1);
  top->addLayout(body, 1);
  resize(760, 420);

  connect(search, &QPushButton::clicked, this, &RegistrationTableWindow::SearchRecord);
  connect(SearchEdit, &QLineEdit::returnPressed, this, &RegistrationTableWindow::SearchRecord);
  connect(filter, &QPushButton::clicked, this, &RegistrationTableWindow::ApplyFilter);
  // The new filter field goes to the state first; Refresh then refills the value list from it.
  connect(FilterFieldChoice, &QComboBox::textActivated, this, [this](const QString& f) {
    state_.ChooseFilterField(S(f));
    Refresh();
  });
  connect(CandidateList, &QListWidget::currentRowChanged, this, [this](int row) {
    // Refresh clears and refills this list, which moves the current row; without the guard, that
    // would overwrite the state's chosen candidate.
    if (refreshing_) return;
    state_.SelectCandidate(row);
    OkButton->setEnabled(state_.OkEnabled);
  });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // The button disables itself before the hook runs and stays off until a Refresh finds
    // OkEnabled again.
    OkButton->setEnabled(false);
    if (CandidateOk) CandidateOk();
  });
  connect(cancel, &QPushButton::clicked, this, &RegistrationTableWindow::HideCandidates);
  // The first Refresh shows whatever the state already holds.
  Refresh();
}

void RegistrationTableWindow::Say(const std::string& text) {
  // A sink set by the owner replaces the message box.
  if (MessageSink) MessageSink(text);
  else ShowMessageBox(this, "DataBase", Q(text));
}

void RegistrationTableWindow::Refresh() {
  refreshing_ = true;
  setWindowTitle(Q(state_.Caption));
  SearchEdit->setText(Q(state_.SearchText));
  {
    QSignalBlocker b(FilterFieldChoice);
    const QString was = FilterFieldChoice->currentText();
    FilterFieldChoice->clear();
    for (const auto& f : state_.FilterFields) FilterFieldChoice->addItem(Q(f));
    FilterFieldChoice->setCurrentText(was);
  }
  {
    QSignalBlocker b(FilterValueChoice);
    const QString was = FilterValueChoice->currentText();
    FilterValueChoice->clear();
    for (const auto& v : state_.FilterValues) FilterValueChoice->addItem(Q(v));
    FilterValueChoice->setCurrentText(was);
  }
  // The current record is selected and scrolled to only if it survives the filter; otherwise no
  // row stays highlighted.
  const std::vector<int> shown = state_.ShownRecords();
  ShowTable(RecordGrid, state_.Table(), shown);
  const auto at = std::find(shown.begin(), shown.end(), state_.CurrentRecord);
  if (at != shown.end()) {
    const int row = static_cast<int>(at - shown.begin());
    RecordGrid->setCurrentCell(row, 0);
    RecordGrid->scrollToItem(RecordGrid->item(row, 0));
  } else {
    RecordGrid->clearSelection();
  }
  CandidatePanel->setVisible(state_.CandidatesVisible);
  CandidateList->clear();
  for (const auto& c : state_.Candidates) CandidateList->addItem(Q(c));
  CandidateList->setCurrentRow(state_.SelectedCandidate);
  OkButton->setEnabled(state_.OkEnabled);
  refreshing_ = false;
}

void RegistrationTableWindow::SearchRecord() {
  state_.SearchText = S(SearchEdit->text());
  std::string message;
  if (!state_.SearchRecord(state_.SearchText, message)) {
    // A failed search with no message is silent and leaves the window as it is.
    if (!message.empty()) Say(message);
    return;
  }
  Refresh();
  // A found record brings the window to the front.
  ShowInFront(this);
}

void RegistrationTableWindow::ApplyFilter() {
  std::string message;
  if (!state_.ApplyFilter(S(FilterFieldChoice->currentText()), S(FilterValueChoice->currentText()), message))
    Say(message);
  // Refreshes after a failed filter too, so the grid always matches the state.
  Refresh();
}

void RegistrationTableWindow::HideCandidates() {
  state_.HideCandidates();
  Refresh();
}

void RegistrationTableWindow::HandOffToExporter(const TextGrid& headerGrid, const TextGrid& dataGrid,
                                 const std::string& name, const std::string& templatePath,
                                 const std::string* answer) {
  std::string chosen;
  // A given answer skips the name prompt; cancelling the prompt writes nothing.
  if (answer) {
    chosen = *answer;
  } else {
    const std::optional<QString> a = AskText(this, "Exporting", "Name", Q(HandOffProposedName(name)));
    if (!a) return;
    chosen = S(*a);
  }
  // The job files go to the system temp folder.
  const HandOffFiles files =
      WriteHandOffFiles(headerGrid, dataGrid, chosen, templatePath, S(QDir::tempPath()));
  // A reported failure does not stop the exporter if the text file was written anyway.
  if (!files.Ok) Say(files.Message);
  // The exporter takes the job from its folder whenever it starts, or at once when running.
  if (!files.TextFile.empty() && PathExists(files.TextFile)) StartExporter();
}

void RegistrationTableWindow::StartExporter() {
  // One exporter at a time: the one started earlier takes the new job from its folder.
  if (exporter_ && exporter_->state() != QProcess::NotRunning) return;
  const std::string program =
      ExporterProgram.empty() ? (ExeFolder() / "Qvr_exporter").string() : ExporterProgram;
  std::string why;
  if (!PathExists(program, &why)) {
    // Without a reason from PathExists, the message is the program's folder in native separators
    // with a trailing separator, then the file name and the not-found note.
    Say(!why.empty() ? why
                     : S(QDir::toNativeSeparators(Q((fs::path(program).parent_path() / "").string()))) +
                           fs::path(program).filename().string() + "  .....Server Not Found");
    return;
  }
  // The process object is made once, owned by the window, and each start runs it with no
  // arguments.
  if (!exporter_) exporter_ = new QProcess(this);
  exporter_->setProgram(Q(program));
  exporter_->setArguments({});
  exporter_->start();
}

// ---------------------------------------------------------------- KeyNameFieldsDialog

KeyNameFieldsDialog::KeyNameFieldsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("dbkeyname");
  setWindowTitle("Input Key & Name");
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel("Key", this));
  KeyFieldChoice = new QComboBox(this);
  KeyFieldChoice->setObjectName("cbkey");
  top->addWidget(KeyFieldChoice);
  top->addWidget(new QLabel("Name", this));
  NameFieldChoice = new QComboBox(this);
  NameFieldChoice->setObjectName("cbname");
  top->addWidget(NameFieldChoice);
  CloseButton = new QPushButton("Close", this);
  top->addWidget(CloseButton);
  // Only Close accepts; closing the dialog any other way rejects, and ChooseFields then keeps the
  // caller's pair.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

bool KeyNameFieldsDialog::ChooseFields(const std::vector<std::string>& fields, std::string& key, std::string& name,
                                       QWidget* over) {
  KeyFieldChoice->clear();
  NameFieldChoice->clear();
  for (const auto& f : fields) {
    KeyFieldChoice->addItem(Q(f));
    NameFieldChoice->addItem(Q(f));
  }
  // findText gives -1 for a name not in the list, so an empty key leaves the key box blank;
  // accepting then returns an empty key.
  KeyFieldChoice->setCurrentIndex(KeyFieldChoice->findText(Q(key)));
  NameFieldChoice->setCurrentIndex(NameFieldChoice->findText(Q(name)));
  if (RunModal(*this, over) != QDialog::Accepted) return false;
  key = S(KeyFieldChoice->currentText());
  name = S(NameFieldChoice->currentText());
  return true;
}

// ---------------------------------------------------------------- RegistrationCheckWindow

RegistrationCheckWindow::RegistrationCheckWindow(RegistrationCheckState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), state_(state) {
  OpenAsOwnedWindow(this);
  setObjectName("Register_Exam");
  setWindowTitle("Register-Exam");
  auto* top = new QVBoxLayout(this);
  TablePathLabel = new QLabel(this);
  TablePathLabel->setObjectName("Panel5");
  TablePathLabel->installEventFilter(this);
  top->addWidget(TablePathLabel);
  Tabs = new QTabWidget(this);
  top->addWidget(Tabs, 1);
  // Builds one result tab and returns its caption label. pageIndex is taken before addTab, so it
  // equals the new tab's index, and Print gets 0, 1 or 2.
  auto page = [&](const char* caption, const char* label, const char* gridName,
                  QTableWidget*& grid, QPushButton** correction) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* text = new QLabel(label, w);
    l->addWidget(text);
    grid = NewGrid(gridName, w);
    l->addWidget(grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton("Print", w);
    print->setObjectName(QString("Print%1").arg(Tabs->count()));
    buttons->addWidget(print);
    const int pageIndex = Tabs->count();
    connect(print, &QPushButton::clicked, this, [this, pageIndex] {
      if (Print) Print(pageIndex);
    });
    auto* save = new QPushButton("Save", w);
    buttons->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { state_.SaveResultFiles(); });
    // Only tabs given a pointer get a Correction button, disabled until Refresh reads
    // CorrectionEnabled.
    if (correction) {
      *correction = new QPushButton("Correction", w);
      (*correction)->setEnabled(false);
      buttons->addWidget(*correction);
    }
    buttons->addStretch();
    l->addLayout(buttons);
    Tabs->addTab(w, caption);
    return text;
  };
  page("ID Verification", "Found in the Katalog but Not  Found  in the Registration File", "sg",
       UnknownIdGrid, &CorrectIdButton);
  QLabel* regLabel = page("Register Verification",
                          "Found in the Registration File but Not  Found  in the Katalog", "sgx",
                          AbsenteeGrid, nullptr);
  // Like the path label, the register tab's caption label opens the table browser when clicked;
  // the event filter finds it by this object name.
  regLabel->installEventFilter(this);
  regLabel->setObjectName("RegLabel");
  page("DoubleID Verification", "", "sgd", DoubleIdGrid, &CorrectDoubleIdButton);
  resize(520, 420);

  connect(Tabs, &QTabWidget::currentChanged, this, [this](int p) {
    // Refresh sets the current tab from the state, and the guard keeps that from being reported
    // back as a page change.
    if (!refreshing_) state_.PageChanged(p);
  });
  auto rowClick = [this](int page) {
    // Grid rows are passed 1-based to match SelectedRow, where 0 means none: a click on the first
    // row sends 1.
    return [this, page](int row, int) { state_.RowClicked(page, row + 1); };
  };
  connect(UnknownIdGrid, &QTableWidget::cellClicked, this, rowClick(0));
  connect(AbsenteeGrid, &QTableWidget::cellClicked, this, rowClick(1));
  connect(DoubleIdGrid, &QTableWidget::cellClicked, this, rowClick(2));
  connect(CorrectIdButton, &QPushButton::clicked, this, [this] { state_.SuggestIdCorrections(); });
  connect(CorrectDoubleIdButton, &QPushButton::clicked, this, [this] { state_.SuggestDoubleIdCorrections(); });
}

bool RegistrationCheckWindow::eventFilter(QObject* watched, QEvent* event) {
  // Fires on release, not press, and the event still goes on to the base filter.
  if (event->type() == QEvent::MouseButtonRelease && ShowDatabase &&
      (watched == TablePathLabel || watched->objectName() == "RegLabel"))
    ShowDatabase();
  return QWidget::eventFilter(watched, event);
}

void RegistrationCheckWindow::Refresh() {
  refreshing_ = true;
  TablePathLabel->setText(Q(state_.TablePathText));
  Tabs->setCurrentIndex(state_.Page);
  FillGrid(UnknownIdGrid, state_.UnknownIdRows, true);
  FillGrid(AbsenteeGrid, state_.AbsenteeRows, true);
  FillGrid(DoubleIdGrid, state_.DoubleIdRows, true);
  // Only the ID and double-ID tabs get their selection back; the register tab keeps none.
  if (state_.SelectedRow[0] > 0) UnknownIdGrid->selectRow(state_.SelectedRow[0] - 1);
  if (state_.SelectedRow[2] > 0) DoubleIdGrid->selectRow(state_.SelectedRow[2] - 1);
  CorrectIdButton->setEnabled(state_.CorrectionEnabled[0]);
  CorrectDoubleIdButton->setEnabled(state_.CorrectionEnabled[2]);
  refreshing_ = false;
}

// ---------------------------------------------------------------- WorkbookImportDialog

WorkbookImportDialog::WorkbookImportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("readexcel");
  setWindowTitle("Import Data Kependudukan");
  auto* top = new QVBoxLayout(this);
  auto* workbookRow = new QHBoxLayout;
  auto* workbookLabel = new QLabel("Workbook", this);
  WorkbookChoice = new QComboBox(this);
  WorkbookChoice->setObjectName("ComboBox1");
  WorkbookChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  workbookLabel->setBuddy(WorkbookChoice);
  workbookRow->addWidget(workbookLabel);
  workbookRow->addWidget(WorkbookChoice);
  workbookRow->addStretch();
  top->addLayout(workbookRow);
  SheetGrid = NewGrid("sgx", this);
  QFont f("Trebuchet MS");
  f.setPixelSize(11);
  SheetGrid->setFont(f);
  top->addWidget(SheetGrid, 1);
  // A tab per sheet under the grid, as a spreadsheet shows them: a click shows that sheet.
  SheetTabs = new QTabBar(this);
  SheetTabs->setObjectName("TabSet1");
  SheetTabs->setShape(QTabBar::RoundedSouth);
  SheetTabs->setExpanding(false);
  SheetTabs->setDocumentMode(true);
  top->addWidget(SheetTabs);
  // Switching tabs loads that sheet; ImportWorkbook blocks this signal while it rebuilds the tabs.
  connect(SheetTabs, &QTabBar::currentChanged, this, [this](int n) { ShowSheet(n); });
  TableGrid = NewGrid("DBGrid1", this);
  top->addWidget(TableGrid, 1);
  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton("OK", this);
  CloseButton = new QPushButton("Close", this);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CloseButton);
  top->addLayout(buttons);
  resize(700, 500);
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // ImportWorkbook reads Result after the modal run; OK marks it and Close clears it.
    State.Result = "ok";
    accept();
  });
  connect(CloseButton, &QPushButton::clicked, this, [this] {
    State.Result.clear();
    reject();
  });
}

bool WorkbookImportDialog::ImportWorkbook(const fs::path& workbook, QWidget* over) {
  // A fresh state drops the previous workbook's sheets and Result, so closing the window by its
  // close box reads as not OK.
  State = WorkbookImportState();
  std::string message;
  // A failed read shows its message and returns without showing the window.
  if (!State.Load(workbook, message)) {
    if (MessageSink) MessageSink(message);
    else ShowMessageBox(over ? over : this, "Import Data Kependudukan", Q(message), QMessageBox::Warning);
    return false;
  }
  {
    // Removing and adding tabs moves the current tab. Blocked signals keep ShowSheet from running
    // for those passing indexes, and ShownSheet stays 0 as Load left it.
    const QSignalBlocker quiet(SheetTabs);
    WorkbookChoice->clear();
    for (const std::string& name : State.Workbooks) WorkbookChoice->addItem(Q(name));
    // Load leaves one name in the list, and it is selected.
    WorkbookChoice->setCurrentIndex(WorkbookChoice->count() - 1);
    while (SheetTabs->count() > 0) SheetTabs->removeTab(0);
    for (const std::string& name : State.SheetNames) SheetTabs->addTab(Q(name));
    SheetTabs->setCurrentIndex(0);
  }
  ShowCells(State.SheetCells);
  std::string error;
  // The lower grid shows every record of the table the import wrote, reopened from disk; if it
  // cannot be opened, the grid is emptied and the dialog still runs.
  auto table = DbfTable::Open(State.Table.TablePath, error);
  std::vector<int> all;
  if (table)
    for (int r = 0; r < table->RecordCount(); ++r) all.push_back(r);
  ShowTable(TableGrid, table ? &*table : nullptr, all);
  setWindowTitle(Q(State.Caption));
  // AnswerModal replaces the modal run, so a caller can answer the window without showing it.
  if (AnswerModal) AnswerModal(*this);
  else RunModal(*this, over);
  return State.Result == "ok";
}

// Fills once as is. For more than one row, it fills again without the first row and uses that row
// as headings, so a one-row sheet shows its row as data. Columns are then sized to contents, which
// can also narrow them.
void WorkbookImportDialog::ShowCells(const TextGrid& cells) {
  FillGrid(SheetGrid, cells, false);
  if (cells.size() > 1) {
    QStringList h;
    for (const auto& c : cells[0]) h << Q(c);
    FillGrid(SheetGrid, TextGrid(cells.begin() + 1, cells.end()), false);
    SheetGrid->setHorizontalHeaderLabels(h);
  }
  SheetGrid->resizeColumnsToContents();
}

void WorkbookImportDialog::ShowSheet(int n) {
  // n is -1 while the tab bar is empty, and choosing the sheet already shown does nothing.
  if (n < 0 || n == State.ShownSheet) return;
  std::string message;
  if (const TextGrid* cells = State.SheetToShow(n, message)) {
    State.ShownSheet = n;
    ShowCells(*cells);
    return;
  }
  // The grid keeps the sheet it shows, and that sheet's tab is chosen again.
  {
    const QSignalBlocker quiet(SheetTabs);
    SheetTabs->setCurrentIndex(State.ShownSheet);
  }
  // An index past the sheets gives no message and is ignored quietly.
  if (message.empty()) return;
  if (MessageSink) MessageSink(message);
  else ShowMessageBox(this, "Import Data Kependudukan", Q(message), QMessageBox::Warning);
}

// ---------------------------------------------------------------- DatabasePageView

DatabasePageView::DatabasePageView(DatabasePageState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName("DatabasePageView");
  auto* top = new QVBoxLayout(this);
  // Object names of the four rows, in row order.
  const char* names[4] = {"Propinsi", "Kabupaten", "Sekolah", "Siswa"};
  for (int n = 0; n < 4; ++n) {
    Labels[n] = new QLabel(this);
    Labels[n]->setObjectName(QString(names[n]) + "Label");
    Labels[n]->installEventFilter(this);
    top->addWidget(Labels[n]);
    auto* row = new QHBoxLayout;
    Edits[n] = new QLineEdit(this);
    Edits[n]->setObjectName(names[n]);
    // The path edits are read-only: a path changes only through "..." or a settings file.
    Edits[n]->setReadOnly(true);
    Buttons[n] = new QPushButton("...", this);
    Buttons[n]->setObjectName(QString(names[n]) + "Button");
    row->addWidget(Edits[n], 1);
    row->addWidget(Buttons[n]);
    top->addLayout(row);
    // Each button passes its row index; the page decides, and Refresh shows the result.
    connect(Buttons[n], &QPushButton::clicked, this, [this, n] {
      state_.ChooseTable(n);
      Refresh();
    });
  }
  auto* files = new QHBoxLayout;
  auto* open = new QPushButton("Open_Template", this);
  auto* save = new QPushButton("Save_Template", this);
  open->setObjectName("Open_Template");
  save->setObjectName("Save_Template");
  files->addWidget(open);
  files->addWidget(save);
  files->addStretch();
  top->addLayout(files);
  top->addStretch();
  connect(save, &QPushButton::clicked, this, [this] {
    const QString f = AskSaveFile(this, "Save_Template", QString(), "Listdbf  (*.ini) (*dbf.ini)");
    // A cancelled save dialog does nothing; a failed write reports through the page's message
    // hook.
    if (!f.isEmpty()) state_.SaveTableSettings(S(f));
  });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString f = AskOpenFile(this, "Open_Template", QString(), "Listdbf  (*.ini) (*dbf.ini)");
    if (!f.isEmpty()) state_.OpenTableSettings(S(f));
    // Refreshes even after a cancel or a failed read; a read that fails leaves the rows as they
    // were.
    Refresh();
  });
  Refresh();
}

bool DatabasePageView::eventFilter(QObject* watched, QEvent* event) {
  // A release on any of the four labels picks that row's fields; other events pass on untouched.
  if (event->type() == QEvent::MouseButtonRelease)
    for (int n = 0; n < 4; ++n)
      if (watched == Labels[n]) {
        state_.PickKeyNameFields(n);
        Refresh();
      }
  return QWidget::eventFilter(watched, event);
}

void DatabasePageView::Refresh() {
  for (int n = 0; n < 4; ++n) {
    // Labels and paths are copied from the state; keys and names appear only inside the labels.
    Labels[n]->setText(Q(state_.Label(n)));
    Edits[n]->setText(Q(state_.Paths[n]));
  }
}

// ---------------------------------------------------------------- RegistrationWorkflow

RegistrationWorkflow::RegistrationWorkflow(QWidget* mainWindow) {
  // The windows and dialogs are parented to the main window.
  TableWindow = new RegistrationTableWindow(TableState, mainWindow);
  CheckWindow = new RegistrationCheckWindow(CheckState, mainWindow);
  ImportDialog = new WorkbookImportDialog(mainWindow);
  FieldsDialog = new KeyNameFieldsDialog(mainWindow);
  // The dialogs and messages open over the window the user acted in; the Database page
  // stands for the Options window (which may stay on top), not the main window that keeps
  // these windows.
  auto say = [this](const std::string& m) {
    // A workflow-level sink, when set, takes every message from the page, the check, the browser
    // and the import.
    if (MessageSink) MessageSink(m);
    else ShowMessageBox(PageView, "qvrX", Q(m));
  };
  TableWindow->MessageSink = say;
  ImportDialog->MessageSink = say;
  CheckState.hooks.Message = say;
  Page.hooks.Message = say;
  CheckState.hooks.ShowWindow = [this] {
    ShowInFront(CheckWindow);
  };
  CheckState.hooks.ShowDatabase = [this] {
    TableWindow->Refresh();
    ShowInFront(TableWindow);
  };
  // The check window's label clicks use the same hook as the check state, which refreshes the
  // browser before bringing it forward.
  CheckWindow->ShowDatabase = CheckState.hooks.ShowDatabase;
  CheckState.hooks.Changed = [this] { Refresh(); };
  // Applying a candidate changes the check state, so every window is refreshed afterwards.
  TableWindow->CandidateOk = [this] {
    CheckState.ApplySelectedCandidate();
    Refresh();
  };
  Page.hooks.ChooseTable = [this](const std::string& start) -> std::optional<std::string> {
    const QString f = AskOpenFile(
        PageView, "Open", Q(start),
        "Data Base DBF (*.dbf); Excel File (*.xls *.xlsx) (*.dbf *.DBF *.xls *.XLS *.xlsx *.XLSX)");
    // An empty file name means the dialog was cancelled.
    if (f.isEmpty()) return std::nullopt;
    return S(f);
  };
  // The import and the picker run modal over the page view.
  Page.hooks.ImportWorkbook = [this](const fs::path& book) { return ImportDialog->ImportWorkbook(book, PageView); };
  Page.hooks.PickFields = [this](const std::vector<std::string>& f, std::string& key, std::string& name) {
    return FieldsDialog->ChooseFields(f, key, name, PageView);
  };
  // Page changes refresh every window, not just the page.
  Page.hooks.Changed = [this] { Refresh(); };
}

// The windows show this object's state, so they go with it.
RegistrationWorkflow::~RegistrationWorkflow() {
  delete PageView;
  delete TableWindow;
  delete CheckWindow;
  delete ImportDialog;
  delete FieldsDialog;
}

void RegistrationWorkflow::InstallPage(QWidget* databasePage) {
  // Installs at most once; later calls and a null page are ignored.
  if (!databasePage || PageView) return;
  PageView = new DatabasePageView(Page, databasePage);
  // If the page has no layout, the view is only parented to it.
  if (databasePage->layout()) databasePage->layout()->addWidget(PageView);
}

void RegistrationWorkflow::Refresh() {
  // Each window is checked, because PageView exists only after InstallPage.
  if (TableWindow) TableWindow->Refresh();
  if (CheckWindow) CheckWindow->Refresh();
  if (PageView) PageView->Refresh();
}

}  // namespace qvr
