/*
 * Builds each analysis window once, as a caption label over one or more grids, and connects their
 * popup menus and clicks to AnalysisCommands. Each Show or Analyse method runs its command first,
 * then copies the command's StringGrid results into grids found by object name, and brings the
 * window to the front. AnalysisGridWindow keeps each grid with its menu and records in PopupRow
 * the row a popup or click landed on, which the scan image actions read. The Remedial list also
 * refreshes the right/wrong matrix, which is shown or hidden by the commands' MatrixVisible flag.
 */
#include "results/analysis/ui/list_windows.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "results/data/ui/gridview.h"

namespace qvr {

// Widgets stack top-down in the order they are added: the caption label first, then whatever the
// owner adds, then each grid from AddGrid.
AnalysisGridWindow::AnalysisGridWindow(const char* objectName, const char* caption, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(objectName);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  CaptionLabel = new QLabel(caption, this);
  CaptionLabel->setObjectName("Caption");
  layout->addWidget(CaptionLabel);
  resize(720, 480);
  OpenAsOwnedWindow(this);
}

// Grids are read-only with both headers hidden. Each gets its own menu, parented to the view and
// filled later by ResultListWindows; a menu left empty is never opened.
GridView* AnalysisGridWindow::AddGrid(const char* objectName) {
  auto* view = new GridView(this);
  view->setObjectName(objectName);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(view);
  // PopupRow is set before the menu runs, so an action sees the row under the cursor; a press
  // outside any cell gives -1. The view is the connection's context, so the connection ends with
  // the view.
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view, menu](const QPoint& pos) {
    const QModelIndex at = view->indexAt(pos);
    PopupRow = at.isValid() ? at.row() : -1;
    if (!menu->actions().isEmpty()) menu->exec(view->viewport()->mapToGlobal(pos));
  });
  // A plain click also sets PopupRow, so an action triggered later refers to the last clicked row.
  QObject::connect(view, &GridView::cellClicked, view, [this](int row, int) { PopupRow = row; });
  layout()->addWidget(view);
  // Kept in add order so PopupOf can find the menu of a grid.
  grids_.emplace_back(view, menu);
  return view;
}

// Linear search over this window's grids; nullptr for a grid this window did not add, so callers
// must pass a grid from AddGrid before using the menu.
QMenu* AnalysisGridWindow::PopupOf(GridView* grid) {
  for (auto& [view, menu] : grids_)
    if (view == grid) return menu;
  return nullptr;
}

void AnalysisGridWindow::ShowGrid(GridView* view, const StringGrid& grid) { ShowStringGrid(view, grid); }

// Title bar and caption label get the same catalogue text.
void AnalysisGridWindow::SetCaption(const std::string& caption) {
  setWindowTitle(CatalogueText(caption));
  CaptionLabel->setText(CatalogueText(caption));
}

// Creates all nine windows up front with the given parent; they are only filled and shown by the
// Show and Analyse methods below.
ResultListWindows::ResultListWindows(AnalysisCommands& commands, QWidget* parent)
    : commands_(commands), parent_(parent) {
  Statistics = new AnalysisGridWindow("TStatistik", "Statistics", parent);
  AddOutputs(Statistics, Statistics->AddGrid("AnalisSTAT"), AnalysisGrid::Statistics);

  Remedial = new AnalysisGridWindow("TRemedial", "Remedial", parent);
  auto* rg = new QGroupBox(Remedial);
  rg->setObjectName("rg");
  auto* rgLayout = new QHBoxLayout(rg);
  IncludeEmptyButton = new QRadioButton("Include Empty Answer", rg);
  ExcludeEmptyButton = new QRadioButton("Exclude Empty Answer", rg);
  IncludeEmptyButton->setChecked(true);
  rgLayout->addWidget(IncludeEmptyButton);
  rgLayout->addWidget(ExcludeEmptyButton);
  // The choice box is added before the grid, so the two choices sit above the list.
  Remedial->layout()->addWidget(rg);
  // A click on either choice runs the list again.
  for (QRadioButton* choice : {IncludeEmptyButton, ExcludeEmptyButton})
    QObject::connect(choice, &QRadioButton::clicked, Remedial, [this] {
      // The flag is written before the list is rebuilt so the new run uses the new choice;
      // ShowRemedialList then also refreshes the matrix window.
      commands_.Remedial.IncludeEmptyAnswer = IncludeEmptyButton->isChecked();
      ShowRemedialList();
    });
  AddOutputs(Remedial, Remedial->AddGrid("sg"), AnalysisGrid::Remedial);

  // The array holds the addresses of the two member pointers, not their values, so it can be
  // declared before the windows exist; the loop reads them only after the assignments below.
  const std::pair<AnalysisGridWindow**, AnalysisGrid> lists[2] = {{&EmptyAnswers, AnalysisGrid::EmptyAnswer},
                                                                  {&MultipleAnswers, AnalysisGrid::MultipleAnswer}};
  EmptyAnswers = new AnalysisGridWindow("TFullEmpty", "Empty Answer", parent);
  MultipleAnswers = new AnalysisGridWindow("TMultipleAnswer", "Multiple Answer", parent);
  for (const auto& [window, which] : lists) {
    AnalysisGridWindow* w = *window;
    GridView* grid = w->AddGrid("sg");
    // Copied into a plain local so the lambdas can capture it, since a structured binding cannot
    // be captured before C++20.
    const AnalysisGrid list = which;
    QAction* show = w->PopupOf(grid)->addAction("Show Scan Image");
    // The menu action uses the row the popup opened on, while a click shows the scan of the
    // clicked row at once.
    QObject::connect(show, &QAction::triggered, w, [this, w, list] { commands_.ShowListedScan(list, w->PopupRow); });
    QObject::connect(grid, &GridView::cellClicked, w,
                     [this, list](int row, int) { commands_.ShowListedScan(list, row); });
    AddOutputs(w, grid, which);
  }

  Subjects = new AnalysisGridWindow("TWrongSubject", "Subject Verification", parent);
  GridView* subjects = Subjects->AddGrid("sg");
  QMenu* subjectMenu = Subjects->PopupOf(subjects);
  QAction* correction = subjectMenu->addAction("Correction Catalog");
  correction->setObjectName("Correction1");
  // Each correction re-runs the subject check, so the grid is refreshed right after the change.
  QObject::connect(correction, &QAction::triggered, Subjects, [this] {
    commands_.CorrectCatalogueSubjects();
    CheckSubjects();
  });
  QAction* correctionImage = subjectMenu->addAction("Correction Image");
  correctionImage->setObjectName("CorrectionImage1");
  QObject::connect(correctionImage, &QAction::triggered, Subjects, [this] {
    commands_.CorrectImageSubjects();
    CheckSubjects();
  });
  QAction* subjectScan = subjectMenu->addAction("Show Scan Image");
  QObject::connect(subjectScan, &QAction::triggered, Subjects,
                   [this] { commands_.ShowSubjectScan(Subjects->PopupRow); });
  AddOutputs(Subjects, subjects, AnalysisGrid::SubjectVerification);

  // This caption is replaced by SetCaption when the summary runs.
  QuestionnaireSummaryWindow = new AnalysisGridWindow("TQ_AnalisisNew", "Jumlah Responden = ", parent);
  QuestionnaireSummaryWindow->AddGrid("analis");  // no popup menu of its own
  AddOutputs(QuestionnaireSummaryWindow, QuestionnaireSummaryWindow->AddGrid("SGip"), AnalysisGrid::Pattern1GradePoints);
  QuestionnaireByGroupWindow = new AnalysisGridWindow("TQ_AnalisisNew_Global", "Advance Analysis", parent);
  // Two grids with separate menus, each printing or exporting its own AnalysisGrid kind.
  AddOutputs(QuestionnaireByGroupWindow, QuestionnaireByGroupWindow->AddGrid("SGip"), AnalysisGrid::Pattern2Heading);
  AddOutputs(QuestionnaireByGroupWindow, QuestionnaireByGroupWindow->AddGrid("analis"), AnalysisGrid::Pattern2);
  QuestionnaireCountsWindow = new AnalysisGridWindow("TQ_analisisWEK", "Advance Analysis", parent);
  AddOutputs(QuestionnaireCountsWindow, QuestionnaireCountsWindow->AddGrid("analis"), AnalysisGrid::Pattern3);

  // No caption and no AddOutputs: the matrix grid's menu stays empty, so it never pops up.
  PatternMatrix = new AnalysisGridWindow("Tbenarsalah", "", parent);
  PatternMatrix->AddGrid("bs");
}

// Appends Print and Send2 MSexcel after any items already on the grid's menu, so scan and
// correction items come first.
void ResultListWindows::AddOutputs(AnalysisGridWindow* window, GridView* grid, AnalysisGrid which) {
  QMenu* menu = window->PopupOf(grid);
  QAction* print = menu->addAction("Print");
  QObject::connect(print, &QAction::triggered, window, [this, which] { commands_.Print(which); });
  QAction* send = menu->addAction("Send2 MSexcel");
  QObject::connect(send, &QAction::triggered, window, [this, which] { commands_.SendToWorkbook(which); });
}

void ResultListWindows::Show(AnalysisGridWindow* window) {
  ShowInFront(window);
}

namespace {
// Finds a grid by the object name given to AddGrid; within each window the names differ, so the
// first match is that grid.
GridView* Grid(AnalysisGridWindow* w, const char* name) { return w->findChild<GridView*>(name); }
}  // namespace

void ResultListWindows::ShowStatistics() {
  commands_.ShowStatistics();
  Statistics->ShowGrid(Grid(Statistics, "AnalisSTAT"), commands_.Statistics.Table);
  Show(Statistics);
}

// Ends by refreshing the right/wrong matrix, so the two windows change together.
void ResultListWindows::ShowRemedialList() {
  commands_.ShowRemedialList();
  Remedial->SetCaption(commands_.RemedialCaption);
  Remedial->ShowGrid(Grid(Remedial, "sg"), commands_.Remedial.List);
  Show(Remedial);
  ShowRightWrongMatrix();
}

void ResultListWindows::ShowEmptyAnswers() {
  commands_.ShowEmptyAnswers();
  EmptyAnswers->SetCaption(commands_.EmptyCaption);
  EmptyAnswers->ShowGrid(Grid(EmptyAnswers, "sg"), commands_.EmptyAnswers.List);
  Show(EmptyAnswers);
}

void ResultListWindows::ShowMultipleAnswers() {
  commands_.ShowMultipleAnswers();
  MultipleAnswers->SetCaption(commands_.MultipleCaption);
  MultipleAnswers->ShowGrid(Grid(MultipleAnswers, "sg"), commands_.MultipleAnswers.List);
  Show(MultipleAnswers);
}

void ResultListWindows::CheckSubjects() {
  // When the check reports false, nothing is redrawn and the window is not brought forward.
  if (!commands_.CheckSubjects()) return;
  Subjects->ShowGrid(Grid(Subjects, "sg"), commands_.Subjects.Results);
  Show(Subjects);
}

// One command run fills two grids, the table and the grade points.
void ResultListWindows::AnalyseQuestionnaireSummary() {
  commands_.AnalyseQuestionnaireSummary();
  QuestionnaireSummaryWindow->SetCaption(commands_.Pattern1.Caption);
  QuestionnaireSummaryWindow->ShowGrid(Grid(QuestionnaireSummaryWindow, "analis"), commands_.Pattern1.Table);
  QuestionnaireSummaryWindow->ShowGrid(Grid(QuestionnaireSummaryWindow, "SGip"), commands_.Pattern1.GradePoints);
  Show(QuestionnaireSummaryWindow);
}

// No SetCaption here, so the window keeps its constructor caption.
void ResultListWindows::AnalyseQuestionnaireByGroup() {
  commands_.AnalyseQuestionnaireByGroup();
  QuestionnaireByGroupWindow->ShowGrid(Grid(QuestionnaireByGroupWindow, "SGip"), commands_.Pattern2.Heading);
  QuestionnaireByGroupWindow->ShowGrid(Grid(QuestionnaireByGroupWindow, "analis"), commands_.Pattern2.Table);
  Show(QuestionnaireByGroupWindow);
}

void ResultListWindows::AnalyseQuestionnaireCounts() {
  commands_.AnalyseQuestionnaireCounts();
  QuestionnaireCountsWindow->SetCaption(commands_.Pattern3.Caption);
  QuestionnaireCountsWindow->ShowGrid(Grid(QuestionnaireCountsWindow, "analis"), commands_.Pattern3.Table);
  Show(QuestionnaireCountsWindow);
}

void ResultListWindows::ShowRightWrongMatrix() {
  // Hidden rather than left showing an older matrix when the commands do not want it shown.
  if (!commands_.Patterns.MatrixVisible) {
    PatternMatrix->hide();
    return;
  }
  PatternMatrix->ShowGrid(Grid(PatternMatrix, "bs"), commands_.Patterns.Matrix);
  Show(PatternMatrix);
}

}  // namespace qvr
