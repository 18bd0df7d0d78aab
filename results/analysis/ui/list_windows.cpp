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

#include "results/data/ui/gridview.h"

namespace qvr {

AnalysisGridWindow::AnalysisGridWindow(const char* objectName, const char* caption, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName(objectName);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  CaptionLabel = new QLabel(caption, this);
  CaptionLabel->setObjectName("Caption");
  layout->addWidget(CaptionLabel);
  resize(720, 480);
}

GridView* AnalysisGridWindow::AddGrid(const char* objectName) {
  auto* view = new GridView(this);
  view->setObjectName(objectName);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* menu = new QMenu(view);
  QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view, menu](const QPoint& pos) {
    const QModelIndex at = view->indexAt(pos);
    PopupRow = at.isValid() ? at.row() : -1;
    if (!menu->actions().isEmpty()) menu->exec(view->viewport()->mapToGlobal(pos));
  });
  QObject::connect(view, &GridView::cellClicked, view, [this](int row, int) { PopupRow = row; });
  layout()->addWidget(view);
  grids_.emplace_back(view, menu);
  return view;
}

QMenu* AnalysisGridWindow::PopupOf(GridView* grid) {
  for (auto& [view, menu] : grids_)
    if (view == grid) return menu;
  return nullptr;
}

void AnalysisGridWindow::ShowGrid(GridView* view, const StringGrid& grid) { ShowStringGrid(view, grid); }

void AnalysisGridWindow::SetCaption(const std::string& caption) {
  setWindowTitle(CatalogueText(caption));
  CaptionLabel->setText(CatalogueText(caption));
}

ResultListWindows::ResultListWindows(AnalysisCommands& commands, QWidget* parent)
    : commands_(commands), parent_(parent) {
  Statistik = new AnalysisGridWindow("TStatistik", "Statistics", parent);
  AddOutputs(Statistik, Statistik->AddGrid("AnalisSTAT"), AnalysisGrid::Statistics);

  Remedial = new AnalysisGridWindow("TRemedial", "Remedial", parent);
  auto* rg = new QGroupBox(Remedial);
  rg->setObjectName("rg");
  auto* rgLayout = new QHBoxLayout(rg);
  IncludeEmptyAnswer = new QRadioButton("Include Empty Answer", rg);
  ExcludeEmptyAnswer = new QRadioButton("Exclude Empty Answer", rg);
  IncludeEmptyAnswer->setChecked(true);
  rgLayout->addWidget(IncludeEmptyAnswer);
  rgLayout->addWidget(ExcludeEmptyAnswer);
  Remedial->layout()->addWidget(rg);
  // A click on either choice runs the list again.
  for (QRadioButton* choice : {IncludeEmptyAnswer, ExcludeEmptyAnswer})
    QObject::connect(choice, &QRadioButton::clicked, Remedial, [this] {
      commands_.Remedial.IncludeEmptyAnswer = IncludeEmptyAnswer->isChecked();
      ShowRemedialList();
    });
  AddOutputs(Remedial, Remedial->AddGrid("sg"), AnalysisGrid::Remedial);

  const std::pair<AnalysisGridWindow**, AnalysisGrid> lists[2] = {{&FullEmpty, AnalysisGrid::EmptyAnswer},
                                                                  {&MultipleAnswer, AnalysisGrid::MultipleAnswer}};
  FullEmpty = new AnalysisGridWindow("TFullEmpty", "Empty Answer", parent);
  MultipleAnswer = new AnalysisGridWindow("TMultipleAnswer", "Multiple Answer", parent);
  for (const auto& [window, which] : lists) {
    AnalysisGridWindow* w = *window;
    GridView* grid = w->AddGrid("sg");
    const AnalysisGrid list = which;
    QAction* show = w->PopupOf(grid)->addAction("Show Scan Image");
    QObject::connect(show, &QAction::triggered, w, [this, w, list] { commands_.ShowListedScan(list, w->PopupRow); });
    QObject::connect(grid, &GridView::cellClicked, w,
                     [this, list](int row, int) { commands_.ShowListedScan(list, row); });
    AddOutputs(w, grid, which);
  }

  WrongSubject = new AnalysisGridWindow("TWrongSubject", "Subject Verification", parent);
  GridView* subjects = WrongSubject->AddGrid("sg");
  QMenu* subjectMenu = WrongSubject->PopupOf(subjects);
  QAction* correction = subjectMenu->addAction("Correction Catalog");
  correction->setObjectName("Correction1");
  QObject::connect(correction, &QAction::triggered, WrongSubject, [this] {
    commands_.CorrectCatalogueSubjects();
    CheckSubjects();
  });
  QAction* correctionImage = subjectMenu->addAction("Correction Image");
  correctionImage->setObjectName("CorrectionImage1");
  QObject::connect(correctionImage, &QAction::triggered, WrongSubject, [this] {
    commands_.CorrectImageSubjects();
    CheckSubjects();
  });
  QAction* subjectScan = subjectMenu->addAction("Show Scan Image");
  QObject::connect(subjectScan, &QAction::triggered, WrongSubject,
                   [this] { commands_.ShowSubjectScan(WrongSubject->PopupRow); });
  AddOutputs(WrongSubject, subjects, AnalysisGrid::SubjectVerification);

  Q_AnalisisNew = new AnalysisGridWindow("TQ_AnalisisNew", "Jumlah Responden = ", parent);
  Q_AnalisisNew->AddGrid("analis");  // no popup menu of its own
  AddOutputs(Q_AnalisisNew, Q_AnalisisNew->AddGrid("SGip"), AnalysisGrid::Pattern1GradePoints);
  Q_AnalisisNew_Global = new AnalysisGridWindow("TQ_AnalisisNew_Global", "Advance Analysis", parent);
  AddOutputs(Q_AnalisisNew_Global, Q_AnalisisNew_Global->AddGrid("SGip"), AnalysisGrid::Pattern2Heading);
  AddOutputs(Q_AnalisisNew_Global, Q_AnalisisNew_Global->AddGrid("analis"), AnalysisGrid::Pattern2);
  Q_analisisWEK = new AnalysisGridWindow("TQ_analisisWEK", "Advance Analysis", parent);
  AddOutputs(Q_analisisWEK, Q_analisisWEK->AddGrid("analis"), AnalysisGrid::Pattern3);

  benarsalah = new AnalysisGridWindow("Tbenarsalah", "", parent);
  benarsalah->AddGrid("bs");
}

void ResultListWindows::AddOutputs(AnalysisGridWindow* window, GridView* grid, AnalysisGrid which) {
  QMenu* menu = window->PopupOf(grid);
  QAction* print = menu->addAction("Print");
  QObject::connect(print, &QAction::triggered, window, [this, which] { commands_.Print(which); });
  QAction* send = menu->addAction("Send2 MSexcel");
  QObject::connect(send, &QAction::triggered, window, [this, which] { commands_.SendToWorkbook(which); });
}

void ResultListWindows::Show(AnalysisGridWindow* window) {
  window->show();
  window->raise();
}

namespace {
GridView* Grid(AnalysisGridWindow* w, const char* name) { return w->findChild<GridView*>(name); }
}  // namespace

void ResultListWindows::ShowStatistics() {
  commands_.ShowStatistics();
  Statistik->ShowGrid(Grid(Statistik, "AnalisSTAT"), commands_.Statistik.AnalisSTAT);
  Show(Statistik);
}

void ResultListWindows::ShowRemedialList() {
  commands_.ShowRemedialList();
  Remedial->SetCaption(commands_.RemedialCaption);
  Remedial->ShowGrid(Grid(Remedial, "sg"), commands_.Remedial.sg);
  Show(Remedial);
  ShowRightWrongMatrix();
}

void ResultListWindows::ShowEmptyAnswers() {
  commands_.ShowEmptyAnswers();
  FullEmpty->SetCaption(commands_.EmptyCaption);
  FullEmpty->ShowGrid(Grid(FullEmpty, "sg"), commands_.FullEmpty.sg);
  Show(FullEmpty);
}

void ResultListWindows::ShowMultipleAnswers() {
  commands_.ShowMultipleAnswers();
  MultipleAnswer->SetCaption(commands_.MultipleCaption);
  MultipleAnswer->ShowGrid(Grid(MultipleAnswer, "sg"), commands_.MultipleAnswer.sg);
  Show(MultipleAnswer);
}

void ResultListWindows::CheckSubjects() {
  if (!commands_.CheckSubjects()) return;
  WrongSubject->ShowGrid(Grid(WrongSubject, "sg"), commands_.WrongSubject.sg);
  Show(WrongSubject);
}

void ResultListWindows::AnalyseQuestionnaireSummary() {
  commands_.AnalyseQuestionnaireSummary();
  Q_AnalisisNew->SetCaption(commands_.Pattern1.Caption);
  Q_AnalisisNew->ShowGrid(Grid(Q_AnalisisNew, "analis"), commands_.Pattern1.analis);
  Q_AnalisisNew->ShowGrid(Grid(Q_AnalisisNew, "SGip"), commands_.Pattern1.SGip);
  Show(Q_AnalisisNew);
}

void ResultListWindows::AnalyseQuestionnaireByGroup() {
  commands_.AnalyseQuestionnaireByGroup();
  Q_AnalisisNew_Global->ShowGrid(Grid(Q_AnalisisNew_Global, "SGip"), commands_.Pattern2.SGip);
  Q_AnalisisNew_Global->ShowGrid(Grid(Q_AnalisisNew_Global, "analis"), commands_.Pattern2.analis);
  Show(Q_AnalisisNew_Global);
}

void ResultListWindows::AnalyseQuestionnaireCounts() {
  commands_.AnalyseQuestionnaireCounts();
  Q_analisisWEK->SetCaption(commands_.Pattern3.Caption);
  Q_analisisWEK->ShowGrid(Grid(Q_analisisWEK, "analis"), commands_.Pattern3.analis);
  Show(Q_analisisWEK);
}

void ResultListWindows::ShowRightWrongMatrix() {
  if (!commands_.benarsalah.MatrixVisible) {
    benarsalah->hide();
    return;
  }
  benarsalah->ShowGrid(Grid(benarsalah, "bs"), commands_.benarsalah.bs);
  Show(benarsalah);
}

}  // namespace qvr
