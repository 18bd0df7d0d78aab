#include "results/analysis/ui/analysis_windows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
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

#include "results/commands/datacommands.h"
#include "results/data/ui/data_window.h"

namespace qvr {

namespace {

std::string ToBytes(const QString& s) { return s.toUtf8().toStdString(); }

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
  setObjectName("TAnalisis_CBT");
  setWindowTitle("Advance Analysis");
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel("Top Rank"));
  spintopclass = new QSpinBox;
  spintopclass->setObjectName("spintopclass");
  spintopclass->setRange(0, 50);
  spintopclass->setValue(state_.spintopclass);
  spintopclass->setSuffix(" %");
  bar->addWidget(spintopclass);
  NoClass1 = new QPushButton("No Class");
  NoClass1->setObjectName("NoClass1");
  Class1 = new QPushButton("Classifier");
  Class1->setObjectName("Class1");
  bar->addWidget(NoClass1);
  bar->addWidget(Class1);
  Listgo = new QListWidget;
  Listgo->setObjectName("Listgo");
  Listgo->setFlow(QListView::LeftToRight);
  Listgo->setMaximumHeight(28);
  Listgo->hide();
  bar->addWidget(Listgo);
  bar->addStretch();
  outer->addLayout(bar);
  Analis = NewGrid("Analis");
  outer->addWidget(Analis);

  PopupMenu = new QMenu(this);
  QAction* print = AddItem(PopupMenu, "Print", "Print1");
  QAction* excel = AddItem(PopupMenu, "Send2 MSexcel", "Send2MSexcel1");
  QAction* text = AddItem(PopupMenu, "Export to Text", "SavetoText2");
  QAction* custom = AddItem(PopupMenu, "Export Custom", "ExportCustom2");
  connect(print, &QAction::triggered, this, [this] { state_.PrintAnalysis(); });
  connect(excel, &QAction::triggered, this, [this] { state_.SendAnalysisToWorkbook(); });
  connect(text, &QAction::triggered, this, [this] { state_.ExportAnalysisAsText(); });
  connect(custom, &QAction::triggered, this, [this] { state_.SendAnalysisToCustomProgram(); });
  connect(Analis, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(Analis->viewport()->mapToGlobal(pos)); });

  connect(spintopclass, &QSpinBox::valueChanged, this, [this](int v) { state_.spintopclass = v; });
  connect(NoClass1, &QPushButton::clicked, this, [this] { AnalyseAllItems(); });
  connect(Class1, &QPushButton::clicked, this, [this] { OpenClassification(); });
  connect(Listgo, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { AnalyseClass(Listgo->row(item)); });
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, [this] { FollowClassWindow(); });
  resize(800, 500);
}

void GroupAnalysisWindow::Refresh() {
  spintopclass->setValue(state_.spintopclass);
  ShowStringGrid(Analis, std::as_const(state_.Analis));
  Listgo->setVisible(state_.ListgoVisible);
}

void GroupAnalysisWindow::AnalyseAllItems() {
  state_.AnalyseAllItems();
  Refresh();
}

void GroupAnalysisWindow::AnalyseClass(int index) {
  AnswerClassificationWindow* k = Classifier ? Classifier() : nullptr;
  if (!k) return;
  state_.AnalyseClass(index, k->State().sg);
  Refresh();
}

void GroupAnalysisWindow::OpenClassification() {
  if (OpenClassifier) OpenClassifier();
}

void GroupAnalysisWindow::FollowClassWindow() {
  AnswerClassificationWindow* k = Classifier ? Classifier() : nullptr;
  if (!k || !state_.FollowClassWindow(k->State().sg, k->isVisible())) return;
  Listgo->clear();
  for (const std::string& name : state_.Listgo) Listgo->addItem(CatalogueText(name));
  Listgo->setFixedWidth(std::max(40, state_.ListgoWidth));
  Listgo->setVisible(state_.ListgoVisible);
}

void GroupAnalysisWindow::changeEvent(QEvent* event) {
  // The class list is watched only while this window is the active one.
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow())
      Timer1->start();
    else
      Timer1->stop();
  }
  QWidget::changeEvent(event);
}

void GroupAnalysisWindow::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  state_.ListgoVisible = false;
  Listgo->hide();
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// Question Analysis 1 and 2

QuestionAnalysisWindow::QuestionAnalysisWindow(QuestionAnalysisState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName(state.Sukar() ? "TFormQuestionAnalysis_sukar" : "TFormQuestionAnalysis");
  setWindowTitle(state.Sukar() ? "Question Analysis_Diff" : "Question Analysis");
  auto* outer = new QVBoxLayout(this);
  sgAnalis = NewGrid("sgAnalis");
  outer->addWidget(sgAnalis);
  PopupMenu = new QMenu(this);
  QAction* print = AddItem(PopupMenu, "Print", "Print1");
  connect(print, &QAction::triggered, this, [this] { state_.PrintAnalysis(); });
  connect(sgAnalis, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(sgAnalis->viewport()->mapToGlobal(pos)); });
  connect(sgAnalis, &GridView::cellClicked, this, [this](int row, int col) { FilterByOption(row, col); });
  resize(800, 500);
}

void QuestionAnalysisWindow::ShowAnalysis() {
  state_.ShowAnalysis();
  Refresh();
  show();
  raise();
}

void QuestionAnalysisWindow::Refresh() {
  setWindowTitle(CatalogueText(state_.Caption.empty() ? (state_.Sukar() ? "Question Analysis_Diff" : "Question Analysis")
                                                  : state_.Caption));
  ShowStringGrid(sgAnalis, std::as_const(state_.sgAnalis));
}

void QuestionAnalysisWindow::FilterByOption(int row, int col) {
  if (state_.FilterByOption(col, row) && AfterFilter) AfterFilter();
}

ItemDifficultyWindow::ItemDifficultyWindow(QuestionAnalysisState& state, QWidget* parent)
    : QuestionAnalysisWindow(state, parent) {
  auto* panel = new QHBoxLayout;
  auto spin = [&](const char* name, int value) {
    auto* s = new QSpinBox;
    s->setObjectName(name);
    s->setRange(0, 100);
    s->setValue(value);
    return s;
  };
  SpinBaik = spin("SpinBaik", state.SpinBaik);
  SpinCukup = spin("SpinCukup", state.SpinCukup);
  Spinkecoh = spin("Spinkecoh", state.Spinkecoh);
  panel->addWidget(new QLabel("K1 >"));
  panel->addWidget(SpinBaik);
  panel->addWidget(new QLabel("%"));
  panel->addWidget(new QLabel("> K2 >"));
  panel->addWidget(SpinCukup);
  panel->addWidget(new QLabel("%"));
  panel->addWidget(new QLabel("> K3"));
  panel->addSpacing(20);
  panel->addWidget(new QLabel("Distractor"));
  panel->addWidget(Spinkecoh);
  panel->addWidget(new QLabel("%"));
  recalculate = new QPushButton("Recalculate");
  recalculate->setObjectName("recalculate");
  panel->addWidget(recalculate);
  panel->addStretch();
  static_cast<QVBoxLayout*>(layout())->insertLayout(0, panel);
  connect(recalculate, &QPushButton::clicked, this, &ItemDifficultyWindow::Recalculate);
}

void ItemDifficultyWindow::Recalculate() {
  state_.SpinBaik = SpinBaik->value();
  state_.SpinCukup = SpinCukup->value();
  state_.Spinkecoh = Spinkecoh->value();
  state_.ShowAnalysis();
  Refresh();
}

// ---------------------------------------------------------------------------------------
// Answer Classification

AnswerClassificationWindow::AnswerClassificationWindow(ClassificationState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setObjectName("TKLAS");
  setWindowTitle("Answer Classification");
  sg = NewGrid("sg");
  setCentralWidget(sg);
  Panel0 = new QLabel;
  Panel1 = new QLabel;
  statusBar()->addWidget(Panel0, 1);
  statusBar()->addWidget(Panel1, 2);
  sg->setMouseTracking(true);
  sg->viewport()->installEventFilter(this);

  PopupMenu = new QMenu(this);
  const std::pair<const char*, const char*> items[] = {
      {"Insert Class", "InsertClass1"}, {"Add Class", "AddClass1"}, {"Delete Class", "DeleteClass1"},
      {"Rename Class", "RenameClass1"}, {"Open", "Open1"},          {"Save ", "Save1"},
      {"ReView", "ReView1"}};
  const std::function<void()> handlers[] = {
      [this] { InsertClass(); }, [this] { AddClass(); }, [this] { DeleteClass(); },
      [this] { RenameClass(); }, [this] { OpenClassFile(); },     [this] { SaveClassFile(); },
      [this] { WriteClassCatalogue(); }};
  for (size_t i = 0; i < std::size(items); ++i) {
    QAction* a = AddItem(PopupMenu, items[i].first, items[i].second);
    connect(a, &QAction::triggered, this, handlers[i]);
  }
  connect(sg, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu->popup(sg->viewport()->mapToGlobal(pos)); });

  InputBox = [this](const QString& caption, const QString& prompt, const QString& value) -> std::optional<std::string> {
    bool ok = false;
    const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return ToBytes(text);
  };
  FileDialog = [this](const QString& start, bool save) {
    const QString filter = "Classer (*.cls)";
    const QString name = save ? QFileDialog::getSaveFileName(this, "Save", start, filter)
                              : QFileDialog::getOpenFileName(this, "Open", start, filter);
    return ToBytes(name);
  };
  resize(420, 600);
}

void AnswerClassificationWindow::Refresh() {
  ShowStringGrid(sg, std::as_const(state_.sg));
  sg->setEnabled(state_.GridEnabled);
  Panel0->setText(CatalogueText(state_.StatusPanel0));
  Panel1->setText(CatalogueText(state_.StatusPanel1));
}

int AnswerClassificationWindow::CurrentCol() const { return std::max(0, sg->currentColumn()); }

void AnswerClassificationWindow::InsertClass() {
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
  if (col < 1) return;
  auto name = InputBox("Change Name", "New Name", CatalogueText(state_.sg.Cell(col, 0)));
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
  if (AfterCatalogue) AfterCatalogue();
}

bool AnswerClassificationWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sg->viewport()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = sg->indexAt(mouse->position().toPoint());
      const int col = index.isValid() ? index.column() : -1, row = index.isValid() ? index.row() : -1;
      if (type == QEvent::MouseButtonPress) {
        state_.MouseDown(col, row, mouse->button() == Qt::LeftButton);
      } else if (type == QEvent::MouseButtonRelease) {
        if (mouse->button() == Qt::LeftButton) {
          state_.MouseUp(col, row);
          Refresh();
        }
      } else {
        state_.MouseMove(col, row);
        Panel0->setText(CatalogueText(state_.StatusPanel0));
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The Data window's items

AnalysisLink::AnalysisLink(DataWindow& form)
    : QObject(&form),
      Group(form.State()),
      Question1(form.State(), Group, false),
      Question2(form.State(), Group, true),
      Classes(form.State()),
      form_(form) {
  setObjectName("AnalysisLink");
  Group.StartProgram = [](const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list);
  };
}

AnalysisLink::~AnalysisLink() = default;

bool AnalysisLink::HasDisplay() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void AnalysisLink::FollowOutputs() {
  DataCommandOutputs* out = &form_.Commands().Outputs();
  Group.SetOutputs(out);
  Question1.SetOutputs(out);
  Question2.SetOutputs(out);
}

GroupAnalysisWindow* AnalysisLink::AnalysisWindow() {
  if (!analysis_ && HasDisplay()) {
    analysis_ = std::make_unique<GroupAnalysisWindow>(Group);
    analysis_->Classifier = [this] { return ClassWindow(); };
    // "Classifier" opens the classes of the project the Data window shows.
    analysis_->OpenClassifier = [this] { EditClassification(); };
  }
  return analysis_.get();
}

QuestionAnalysisWindow* AnalysisLink::QuestionWindow1() {
  if (!question1_ && HasDisplay()) {
    question1_ = std::make_unique<QuestionAnalysisWindow>(Question1);
    question1_->AfterFilter = [this] {
      form_.Refresh();
      form_.DataViewTabs->setCurrentIndex(1);
    };
  }
  return question1_.get();
}

ItemDifficultyWindow* AnalysisLink::QuestionWindow2() {
  if (!question2_ && HasDisplay()) {
    question2_ = std::make_unique<ItemDifficultyWindow>(Question2);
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
  form_.State().SnapshotResultGrids();
  if (QuestionAnalysisWindow* w = QuestionWindow1())
    w->ShowAnalysis();
  else
    Question1.ShowAnalysis();
  if (analysis_) analysis_->Refresh();
}

void AnalysisLink::ShowItemDifficulty() {
  FollowOutputs();
  form_.State().SnapshotResultGrids();
  if (ItemDifficultyWindow* w = QuestionWindow2())
    w->ShowAnalysis();
  else
    Question2.ShowAnalysis();
  if (analysis_) analysis_->Refresh();
}

void AnalysisLink::ShowGroupAnalysis() {
  FollowOutputs();
  DataWindowState& data = form_.State();
  data.SnapshotResultGrids();
  if (!data.SaveResultEvaluation()) return;
  Group.AnalyseAllItems();
  if (GroupAnalysisWindow* w = AnalysisWindow()) {
    w->Refresh();
    w->show();
    w->raise();
  }
}

void AnalysisLink::EditClassification() {
  Classes.OpenClasses(form_.State().CurrentTemplatePath);
  Classes.Visible = true;
  if (AnswerClassificationWindow* w = ClassWindow()) {
    w->Refresh();
    w->show();
    w->raise();
  }
}

void AnalysisLink::ApplyClassification() {
  if (!Classes.WriteClassCatalogue()) return;
  if (AnswerClassificationWindow* w = ClassWindow()) {
    w->Refresh();
    w->show();
  }
  form_.Refresh();
  form_.ShowPage(1);
}

AnalysisLink* AddAnalysisItems(DataWindow& form, QMenu* menu) {
  auto* link = new AnalysisLink(form);
  link->newqueionanalys1 = AddItem(menu, "Question Analysis 1", "newqueionanalys1");
  link->newqueionanalys2 = AddItem(menu, "Question Analysis 2", "newqueionanalys2");
  link->Ujiananalisis1 = AddItem(menu, "Advance Analysis", "Ujiananalisis1");
  QMenu* cbt = menu->addMenu("CBT");
  cbt->setObjectName("CBT1");
  link->SetClassification1 = AddItem(cbt, "Set Classification", "SetClassification1");
  link->ApplyClassification1 = AddItem(cbt, "Apply Classification", "ApplyClassification1");
  QObject::connect(link->newqueionanalys1, &QAction::triggered, link, [link] { link->ShowQuestionAnalysis(); });
  QObject::connect(link->newqueionanalys2, &QAction::triggered, link, [link] { link->ShowItemDifficulty(); });
  QObject::connect(link->Ujiananalisis1, &QAction::triggered, link, [link] { link->ShowGroupAnalysis(); });
  QObject::connect(link->SetClassification1, &QAction::triggered, link, [link] { link->EditClassification(); });
  QObject::connect(link->ApplyClassification1, &QAction::triggered, link,
                   [link] { link->ApplyClassification(); });
  // "Advance Analysis" serves examinations only.
  QObject::connect(menu, &QMenu::aboutToShow, link, [link, &form] {
    link->Ujiananalisis1->setEnabled(form.Commands().AdvanceAnalysisEnabled);
  });
  return link;
}

}  // namespace qvr
