/*
 * Qt windows for Advance Analysis, Question Analysis 1 and 2 and Answer Classification, plus
 * AnalysisLink, which puts them in the Data window's menu. Every window is a thin view over a
 * state object held by the link: a user action calls the state, then Refresh copies the state's
 * grid and texts into the widgets. The link creates each window on first use and only when a full
 * QApplication runs; without one the states do the work alone. The Advance Analysis window reads
 * its classes from the classification window through a callback and polls that window's classes
 * every 100 ms while it is active.
 */
#include "results/analysis/ui/analysis_windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/commands/datacommands.h"
#include "results/data/ui/data_window.h"

namespace qvr {

namespace {

// Qt text goes into the states as UTF-8 bytes in a std::string.
std::string ToBytes(const QString& s) { return s.toUtf8().toStdString(); }

// Every analysis grid is read-only with single selection and no headers, and asks for a custom
// context menu, which each window then pops up at the clicked point of the grid's viewport.
GridView* NewGrid(const char* name) {
  auto* t = new GridView;
  t->setObjectName(name);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(20);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  return t;
}

QAction* AddItem(QMenu* menu, const char* caption, const char* name) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Advance Analysis

GroupAnalysisWindow::GroupAnalysisWindow(GroupAnalysisState& state, QWidget* parent) : QWidget(parent), state_(state) {
  OpenAsOwnedWindow(this);
  setObjectName("TAnalisis_CBT");
  setWindowTitle("Advance Analysis");
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel("Top Rank"));
  // The spin allows 0 to 50 % and starts from the state; changing it only stores the value, and
  // the table is recalculated on the next "No Class" or class click.
  TopRankSpin = new QSpinBox;
  TopRankSpin->setObjectName("spintopclass");
  TopRankSpin->setRange(0, 50);
  TopRankSpin->setValue(state_.TopRankPercent);
  TopRankSpin->setSuffix(" %");
  bar->addWidget(TopRankSpin);
  AllItemsButton = new QPushButton("No Class");
  AllItemsButton->setObjectName("NoClass1");
  ClassifierButton = new QPushButton("Classifier");
  ClassifierButton->setObjectName("Class1");
  bar->addWidget(AllItemsButton);
  bar->addWidget(ClassifierButton);
  ClassList = new QListWidget;
  ClassList->setObjectName("Listgo");
  ClassList->setFlow(QListView::LeftToRight);
  ClassList->setMaximumHeight(28);
  ClassList->hide();
  bar->addWidget(ClassList);
  bar->addStretch();
  outer->addLayout(bar);
  TableGrid = NewGrid("Analis");
  outer->addWidget(TableGrid);

  GridMenu = new QMenu(this);
  QAction* print = AddItem(GridMenu, "Print", "Print1");
  QAction* excel = AddItem(GridMenu, "Send2 MSexcel", "Send2MSexcel1");
  QAction* text = AddItem(GridMenu, "Export to Text", "SavetoText2");
  QAction* custom = AddItem(GridMenu, "Export Custom", "ExportCustom2");
  connect(print, &QAction::triggered, this, [this] { state_.PrintAnalysis(); });
  connect(excel, &QAction::triggered, this, [this] { state_.SendAnalysisToWorkbook(); });
  connect(text, &QAction::triggered, this, [this] { state_.ExportAnalysisAsText(); });
  connect(custom, &QAction::triggered, this, [this] { state_.SendAnalysisToCustomProgram(); });
  connect(TableGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { GridMenu->popup(TableGrid->viewport()->mapToGlobal(pos)); });

  connect(TopRankSpin, &QSpinBox::valueChanged, this, [this](int v) { state_.TopRankPercent = v; });
  connect(AllItemsButton, &QPushButton::clicked, this, [this] { AnalyseAllItems(); });
  connect(ClassifierButton, &QPushButton::clicked, this, [this] { OpenClassification(); });
  // The clicked item's row in the list is the index of the class to analyse.
  connect(ClassList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { AnalyseClass(ClassList->row(item)); });
  // The timer runs only while this window is active; changeEvent starts and stops it.
  FollowTimer = new QTimer(this);
  FollowTimer->setInterval(100);
  connect(FollowTimer, &QTimer::timeout, this, [this] { FollowClassWindow(); });
  resize(800, 500);
}

void GroupAnalysisWindow::Refresh() {
  TopRankSpin->setValue(state_.TopRankPercent);
  ShowStringGrid(TableGrid, std::as_const(state_.Table));
  ClassList->setVisible(state_.ClassListVisible);
}

void GroupAnalysisWindow::AnalyseAllItems() {
  state_.AnalyseAllItems();
  Refresh();
}

// Analysing a class needs the classification window's class grid; when no such window can exist
// the click does nothing.
void GroupAnalysisWindow::AnalyseClass(int index) {
  AnswerClassificationWindow* k = Classifier ? Classifier() : nullptr;
  if (!k) return;
  state_.AnalyseClass(index, k->State().Classes);
  Refresh();
}

void GroupAnalysisWindow::OpenClassification() {
  if (OpenClassifier) OpenClassifier();
}

void GroupAnalysisWindow::FollowClassWindow() {
  AnswerClassificationWindow* k = Classifier ? Classifier() : nullptr;
  // The state reports whether the list needs rebuilding; only then are the items replaced and the
  // list made at least 40 pixels wide.
  if (!k || !state_.FollowClassWindow(k->State().Classes, k->isVisible())) return;
  ClassList->clear();
  for (const std::string& name : state_.ClassNames) ClassList->addItem(CatalogueText(name));
  ClassList->setFixedWidth(std::max(40, state_.ClassListWidth));
  ClassList->setVisible(state_.ClassListVisible);
}

void GroupAnalysisWindow::changeEvent(QEvent* event) {
  // The class list is watched only while this window is the active one.
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow())
      FollowTimer->start();
    else
      FollowTimer->stop();
  }
  QWidget::changeEvent(event);
}

void GroupAnalysisWindow::closeEvent(QCloseEvent* event) {
  FollowTimer->stop();
  // Marking the list hidden in the state keeps the next Refresh from showing it again.
  state_.ClassListVisible = false;
  ClassList->hide();
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Question Analysis 1 and 2

QuestionAnalysisWindow::QuestionAnalysisWindow(QuestionAnalysisState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  OpenAsOwnedWindow(this);
  // One class serves both question windows; the state's Difficulty flag chooses the object name
  // and the title.
  setObjectName(state.Difficulty() ? "TFormQuestionAnalysis_sukar" : "TFormQuestionAnalysis");
  setWindowTitle(state.Difficulty() ? "Question Analysis_Diff" : "Question Analysis");
  auto* outer = new QVBoxLayout(this);
  TableGrid = NewGrid("sgAnalis");
  outer->addWidget(TableGrid);
  GridMenu = new QMenu(this);
  QAction* print = AddItem(GridMenu, "Print", "Print1");
  connect(print, &QAction::triggered, this, [this] { state_.PrintAnalysis(); });
  connect(TableGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { GridMenu->popup(TableGrid->viewport()->mapToGlobal(pos)); });
  // The grid signals (row, column); FilterByOption keeps that order and hands the state (column,
  // row), the order the grids use everywhere.
  connect(TableGrid, &GridView::cellClicked, this, [this](int row, int col) { FilterByOption(row, col); });
  resize(800, 500);
}

void QuestionAnalysisWindow::ShowAnalysis() {
  state_.ShowAnalysis();
  Refresh();
  ShowInFront(this);
}

void QuestionAnalysisWindow::Refresh() {
  // The state's caption becomes the title once there is one; until then the fixed title of the
  // window kind is shown.
  setWindowTitle(CatalogueText(state_.Caption.empty() ? (state_.Difficulty() ? "Question Analysis_Diff" : "Question Analysis")
                                                  : state_.Caption));
  ShowStringGrid(TableGrid, std::as_const(state_.Table));
}

void QuestionAnalysisWindow::FilterByOption(int row, int col) {
  // AfterFilter runs only when the state reports a filter applied; the link uses it to refresh the
  // Data window and switch its tabs.
  if (state_.FilterByOption(col, row) && AfterFilter) AfterFilter();
}

ItemDifficultyWindow::ItemDifficultyWindow(QuestionAnalysisState& state, QWidget* parent)
    : QuestionAnalysisWindow(state, parent) {
  // The threshold panel is put above the grid by inserting it at index 0 of the QVBoxLayout the
  // base constructor set on this window.
  auto* panel = new QHBoxLayout;
  auto spin = [&](const char* name, int value) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setValue(value);
    return s;
  };
  GoodSpin = spin("SpinBaik", state.GoodPercent);
  FairSpin = spin("SpinCukup", state.FairPercent);
  DistractorSpin = spin("Spinkecoh", state.DistractorPercent);
  panel->addWidget(new QLabel("K1 >"));
  panel->addWidget(GoodSpin);
  panel->addWidget(new QLabel("%"));
  panel->addWidget(new QLabel("> K2 >"));
  panel->addWidget(FairSpin);
  panel->addWidget(new QLabel("%"));
  panel->addWidget(new QLabel("> K3"));
  panel->addSpacing(20);
  panel->addWidget(new QLabel("Distractor"));
  panel->addWidget(DistractorSpin);
  panel->addWidget(new QLabel("%"));
  RecalculateButton = new QPushButton("Recalculate");
  RecalculateButton->setObjectName("recalculate");
  panel->addWidget(RecalculateButton);
  panel->addStretch();
  static_cast<QVBoxLayout*>(layout())->insertLayout(0, panel);
  connect(RecalculateButton, &QPushButton::clicked, this, &ItemDifficultyWindow::Recalculate);
}

// The spins are not connected to the state; their values take effect only here, each time
// Recalculate is pressed.
void ItemDifficultyWindow::Recalculate() {
  state_.GoodPercent = GoodSpin->value();
  state_.FairPercent = FairSpin->value();
  state_.DistractorPercent = DistractorSpin->value();
  state_.ShowAnalysis();
  Refresh();
}

// ---------------------------------------------------------------------------------------
// Answer Classification

AnswerClassificationWindow::AnswerClassificationWindow(ClassificationState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  // A QMainWindow is used for its status bar, which shows the pointer text and the class text side
  // by side.
  OpenAsOwnedWindow(this);
  setObjectName("TKLAS");
  setWindowTitle("Answer Classification");
  ClassGrid = NewGrid("sg");
  setCentralWidget(ClassGrid);
  PointerPanel = new QLabel;
  ClassPanel = new QLabel;
  statusBar()->addWidget(PointerPanel, 1);
  statusBar()->addWidget(ClassPanel, 2);
  // Mouse tracking makes moves arrive without a pressed button, and the filter on the viewport
  // turns presses, releases and moves into state calls.
  ClassGrid->setMouseTracking(true);
  ClassGrid->viewport()->installEventFilter(this);

  GridMenu = new QMenu(this);
  // Captions and handlers are matched by index, so both arrays must list the menu items in the
  // same order.
  const std::pair<const char*, const char*> items[] = {
      {"Insert Class", "InsertClass1"}, {"Add Class", "AddClass1"}, {"Delete Class", "DeleteClass1"},
      {"Rename Class", "RenameClass1"}, {"Open", "Open1"},          {"Save ", "Save1"},
      {"ReView", "ReView1"}};
  const std::function<void()> handlers[] = {
      [this] { InsertClass(); }, [this] { AddClass(); }, [this] { DeleteClass(); },
      [this] { RenameClass(); }, [this] { OpenClassFile(); },     [this] { SaveClassFile(); },
      [this] { WriteClassCatalogue(); }};
  for (size_t i = 0; i < std::size(items); ++i) {
    QAction* a = AddItem(GridMenu, items[i].first, items[i].second);
    connect(a, &QAction::triggered, this, handlers[i]);
  }
  connect(ClassGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { GridMenu->popup(ClassGrid->viewport()->mapToGlobal(pos)); });

  // InputBox yields nullopt when the dialog is cancelled, and every caller then stops without
  // touching the state.
  InputBox = [this](const QString& caption, const QString& prompt, const QString& value) -> std::optional<std::string> {
    const std::optional<QString> text = AskText(this, caption, prompt, value);
    if (!text) return std::nullopt;
    return ToBytes(*text);
  };
  // Both dialogs filter for .cls files; the callers treat an empty name as a cancel.
  FileDialog = [this](const QString& start, bool save) {
    const QString filter = "Classer (*.cls)";
    const QString name = save ? AskSaveFile(this, "Save", start, filter) : AskOpenFile(this, "Open", start, filter);
    return ToBytes(name);
  };
  resize(420, 600);
}

void AnswerClassificationWindow::Refresh() {
  ShowStringGrid(ClassGrid, std::as_const(state_.Classes));
  ClassGrid->setEnabled(state_.GridEnabled);
  PointerPanel->setText(CatalogueText(state_.PointerText));
  ClassPanel->setText(CatalogueText(state_.ClassText));
}

// currentColumn is -1 while no cell is current; it is clamped to column 0.
int AnswerClassificationWindow::CurrentCol() const { return std::max(0, ClassGrid->currentColumn()); }

void AnswerClassificationWindow::InsertClass() {
  // A new class is never inserted before column 1.
  const int col = std::max(1, CurrentCol());
  auto name = InputBox("Add on Last CLass", "Name", CatalogueText(ClassificationState::InsertClassProposal(col)));
  if (!name) return;
  state_.InsertClass(col, *name);
  Refresh();
}

void AnswerClassificationWindow::AddClass() {
  const int col = CurrentCol();
  auto name = InputBox("Add Class", "Name", CatalogueText(ClassificationState::AddClassProposal(col)));
  if (!name) return;
  state_.AddClass(col, *name);
  Refresh();
}

void AnswerClassificationWindow::DeleteClass() {
  state_.DeleteClass(CurrentCol());
  Refresh();
}

void AnswerClassificationWindow::RenameClass() {
  const int col = CurrentCol();
  // Column 0 cannot be renamed; the current heading in row 0 of the column is proposed as the new
  // name.
  if (col < 1) return;
  auto name = InputBox("Change Name", "New Name", CatalogueText(state_.Classes.Cell(col, 0)));
  if (!name) return;
  state_.RenameClass(col, *name);
  Refresh();
}

void AnswerClassificationWindow::OpenClassFile() {
  const std::string file = FileDialog(CatalogueText(state_.ClassFile), false);
  if (file.empty()) return;
  state_.LoadClassFile(file);
  Refresh();
}

void AnswerClassificationWindow::SaveClassFile() {
  std::filesystem::path proposal(state_.ClassFile);
  // The proposed name is the current class file with its extension replaced by .cls, and a typed
  // name without extension gets .cls added, so "mine" becomes "mine.cls" while "mine.txt" is kept.
  if (!proposal.empty()) proposal.replace_extension(".cls");
  std::string file = FileDialog(CatalogueText(proposal.string()), true);
  if (file.empty()) return;
  if (std::filesystem::path(file).extension().empty()) file += ".cls";
  state_.SaveClassFile(file);
  Refresh();
}

void AnswerClassificationWindow::WriteClassCatalogue() {
  state_.WriteClassCatalogue();
  Refresh();
  // After the catalogue is written, AfterCatalogue lets the link refresh the Data window and show
  // its page 1.
  if (AfterCatalogue) AfterCatalogue();
}

bool AnswerClassificationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ClassGrid->viewport()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = ClassGrid->indexAt(mouse->position().toPoint());
      // A point outside every cell gives column and row -1, which the state receives as they are.
      const int col = index.isValid() ? index.column() : -1, row = index.isValid() ? index.row() : -1;
      if (type == QEvent::MouseButtonPress) {
        state_.MouseDown(col, row, mouse->button() == Qt::LeftButton);
      } else if (type == QEvent::MouseButtonRelease) {
        // Only a left-button release ends a drag and redraws the grid; a move updates just the
        // pointer panel.
        if (mouse->button() == Qt::LeftButton) {
          state_.MouseUp(col, row);
          Refresh();
        }
      } else {
        state_.MouseMove(col, row);
        PointerPanel->setText(CatalogueText(state_.PointerText));
      }
    }
  }
  // Every event is still handed to the base, so the grid goes on handling the mouse itself.
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The Data window's items

AnalysisLink::AnalysisLink(DataWindow& form)
    : QObject(&form),
      Group(form.State()),
      Questions(form.State(), Group, false),
      Difficulty(form.State(), Group, true),
      Classes(form.State()),
      form_(form) {
  setObjectName("AnalysisLink");
  Group.StartProgram = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    // startDetached launches the program without waiting for it and returns whether it started.
    return QProcess::startDetached(QString::fromStdString(program), list);
  };
}

AnalysisLink::~AnalysisLink() = default;

// A display counts only when the application object is a QApplication; a bare QCoreApplication
// makes no windows.
bool AnalysisLink::HasDisplay() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Each Show call first points the three analysis states at the Data window's current command
// outputs.
void AnalysisLink::FollowOutputs() {
  DataCommandOutputs* out = &form_.Commands().Outputs();
  Group.SetOutputs(out);
  Questions.SetOutputs(out);
  Difficulty.SetOutputs(out);
}

GroupAnalysisWindow* AnalysisLink::AnalysisWindow() {
  if (!analysis_ && HasDisplay()) {
    analysis_ = std::make_unique<GroupAnalysisWindow>(Group);
    // The analysis window finds the classification window through the link, so both use the same
    // ClassificationState.
    analysis_->Classifier = [this] { return ClassWindow(); };
    // "Classifier" opens the classes of the project the Data window shows.
    analysis_->OpenClassifier = [this] { EditClassification(); };
  }
  return analysis_.get();
}

QuestionAnalysisWindow* AnalysisLink::QuestionWindow1() {
  if (!question1_ && HasDisplay()) {
    question1_ = std::make_unique<QuestionAnalysisWindow>(Questions);
    question1_->AfterFilter = [this] {
      form_.Refresh();
      form_.DataViewTabs->setCurrentIndex(1);
    };
  }
  return question1_.get();
}

ItemDifficultyWindow* AnalysisLink::QuestionWindow2() {
  if (!question2_ && HasDisplay()) {
    question2_ = std::make_unique<ItemDifficultyWindow>(Difficulty);
    question2_->AfterFilter = [this] {
      form_.Refresh();
      form_.DataViewTabs->setCurrentIndex(1);
    };
  }
  return question2_.get();
}

AnswerClassificationWindow* AnalysisLink::ClassWindow() {
  if (!classes_ && HasDisplay()) {
    classes_ = std::make_unique<AnswerClassificationWindow>(Classes);
    classes_->AfterCatalogue = [this] {
      form_.Refresh();
      form_.ShowPage(1);
    };
  }
  return classes_.get();
}

void AnalysisLink::ShowQuestionAnalysis() {
  FollowOutputs();
  // The result grids are snapshotted first so the analysis reads what the Data window holds now;
  // without a window the state computes alone.
  form_.State().SnapshotResultGrids();
  if (QuestionAnalysisWindow* w = QuestionWindow1())
    w->ShowAnalysis();
  else
    Questions.ShowAnalysis();
  if (analysis_) analysis_->Refresh();
}

void AnalysisLink::ShowItemDifficulty() {
  FollowOutputs();
  form_.State().SnapshotResultGrids();
  if (ItemDifficultyWindow* w = QuestionWindow2())
    w->ShowAnalysis();
  else
    Difficulty.ShowAnalysis();
  if (analysis_) analysis_->Refresh();
}

void AnalysisLink::ShowGroupAnalysis() {
  FollowOutputs();
  DataWindowState& data = form_.State();
  data.SnapshotResultGrids();
  // A failed save of the result evaluation stops the analysis before anything is recalculated.
  if (!data.SaveResultEvaluation()) return;
  Group.AnalyseAllItems();
  if (GroupAnalysisWindow* w = AnalysisWindow()) {
    w->Refresh();
    ShowInFront(w);
  }
}

void AnalysisLink::EditClassification() {
  // The classes opened belong to the template the Data window currently shows.
  Classes.OpenClasses(form_.State().CurrentTemplatePath);
  Classes.Visible = true;
  if (AnswerClassificationWindow* w = ClassWindow()) {
    w->Refresh();
    ShowInFront(w);
  }
}

void AnalysisLink::ApplyClassification() {
  // A failed catalogue write stops here: no window is shown and the Data window is not refreshed.
  if (!Classes.WriteClassCatalogue()) return;
  if (AnswerClassificationWindow* w = ClassWindow()) {
    w->Refresh();
    w->show();
  }
  form_.Refresh();
  form_.ShowPage(1);
}

// The link is made on the heap with the form as parent, and every action it holds is added to the
// given menu or its "CBT" submenu.
AnalysisLink* AddAnalysisItems(DataWindow& form, QMenu* menu) {
  auto* link = new AnalysisLink(form);
  link->QuestionAnalysisItem = AddItem(menu, "Question Analysis 1", "newqueionanalys1");
  link->ItemDifficultyItem = AddItem(menu, "Question Analysis 2", "newqueionanalys2");
  link->GroupAnalysisItem = AddItem(menu, "Advance Analysis", "Ujiananalisis1");
  QMenu* cbt = menu->addMenu("CBT");
  cbt->setObjectName("CBT1");
  link->SetClassificationItem = AddItem(cbt, "Set Classification", "SetClassification1");
  link->ApplyClassificationItem = AddItem(cbt, "Apply Classification", "ApplyClassification1");
  QObject::connect(link->QuestionAnalysisItem, &QAction::triggered, link, [link] { link->ShowQuestionAnalysis(); });
  QObject::connect(link->ItemDifficultyItem, &QAction::triggered, link, [link] { link->ShowItemDifficulty(); });
  QObject::connect(link->GroupAnalysisItem, &QAction::triggered, link, [link] { link->ShowGroupAnalysis(); });
  QObject::connect(link->SetClassificationItem, &QAction::triggered, link, [link] { link->EditClassification(); });
  QObject::connect(link->ApplyClassificationItem, &QAction::triggered, link,
                   [link] { link->ApplyClassification(); });
  // "Advance Analysis" serves examinations only.
  QObject::connect(menu, &QMenu::aboutToShow, link, [link, &form] {
    // The enabled state is read again each time the menu opens, so it follows the form's
    // AdvanceAnalysisEnabled flag.
    link->GroupAnalysisItem->setEnabled(form.Commands().AdvanceAnalysisEnabled);
  });
  return link;
}

}  // namespace qvr
