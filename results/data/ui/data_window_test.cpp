#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "engine/core/inifile.h"

#include "results/analysis/ui/groups_dialog.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/reports/report_engine.h"
#include "testsupport/grid_checks.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

// A window shown by a test is hidden again, and its events handled, before it goes: later
// tests then meet no leftovers of it.
struct HiddenAtEnd {
  QWidget* window;
  ~HiddenAtEnd() {
    window->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
};

// The project of a template opened in the data window and shown at a set size; hidden
// again before the results side it shows goes.
struct ShownProject {
  explicit ShownProject(const std::filesystem::path& templatePath)
      : window(side.EnsureDataWindow()), hidden{window} {
    side.OpenProcessedData(templatePath, false, false);
    window->resize(900, 600);
    window->show();
  }
  ResultsSide side;
  DataWindow* window;
  HiddenAtEnd hidden;
};

QApplication& App() {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  // One application for every test of this program, whichever test makes it first.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

TEST(DataWindow, ShowsTheProjectAndRescoresOnInput) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}});
  ResultsSide side;
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(side.DataFilePath, p.templatePath);
  EXPECT_EQ(window->IdGrid->rowCount(), 3);
  EXPECT_EQ(window->IdGrid->item(2, 1)->text(), "0001");
  EXPECT_EQ(window->AnswerGrid->item(2, 3)->text(), "a");
  EXPECT_EQ(window->AnswerGrid->item(2, 3)->background().color(), QColor(255, 210, 233));
  EXPECT_EQ(window->ScoreGrid->item(2, 2)->text(), "75.00");
  EXPECT_EQ(window->RawGrid->rowCount(), 2);

  // Scoring shows the weights and inputs; a new Benar re-scores and is kept.
  window->ScoringBox->setChecked(true);
  EXPECT_FALSE(window->WeightRow->isHidden());
  window->RightScoreChoice->setEditText("2");
  EXPECT_EQ(side.State().RightScore, "2");
  EXPECT_EQ(window->ScoreGrid->item(2, 2)->text(), "150.00");
  auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "Benar"), "2");

  // The seam's copy of a grid.
  const ResultGridData ids = side.Grid(ResultGrid::Id);
  ASSERT_EQ(ids.RowCount(), 3);
  EXPECT_EQ(ids.cells[2][1], "0001");
  EXPECT_FALSE(side.HasCodeColumn(side.Grid(ResultGrid::Score)));

  // Showing key rows in the raw grid re-opens the project with them.
  window->HideKeysBox->setChecked(false);
  EXPECT_EQ(window->RawGrid->rowCount(), 3);
  side.EmptyResultGrids();
  EXPECT_EQ(window->IdGrid->rowCount(), 2);
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(DataWindow, LinkedSortFilterAndAnalysisBox) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}, {"0003", "Z", "CCCC"}});
  ResultsSide side;
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_EQ(window->IdGrid->rowCount(), 5);

  // A header press on the scores sorts the three grids by number, rows kept together.
  window->ResultGridPressed(window->ScoreGrid, 0, 2, 40, 4);
  EXPECT_EQ(window->IdGrid->item(2, 1)->text(), "0002");
  EXPECT_EQ(window->ScoreGrid->item(2, 2)->text(), "100.00");
  EXPECT_EQ(window->IdGrid->item(4, 1)->text(), "0003");
  EXPECT_EQ(window->AnswerGrid->item(4, 0)->text().toUpper(), "C");

  // The filter page: Score >= 60 as Number.
  window->FilterColumnChoice->setEditText("Score");
  window->FilterOperatorChoice->setCurrentText(">=");
  window->FilterValueChoice->setEditText("60");
  window->FilterAsNumberButton->setChecked(true);
  window->FilterDataView();
  EXPECT_EQ(window->DataViewTabs->currentIndex(), 1);
  ASSERT_EQ(window->FilterGrid->rowCount(), 3);
  EXPECT_EQ(window->FilterGrid->item(1, 1)->text(), "0002");
  EXPECT_EQ(window->FilterGrid->item(2, 1)->text(), "0001");
  EXPECT_TRUE(window->FilterGrid->isColumnHidden(3));

  // The analysis box over the answers; "x" hides it.
  window->ShowQuestionAnswerAnalysis();
  EXPECT_FALSE(window->AnswerAnalysisBox->isHidden());
  EXPECT_EQ(window->AnswerAnalysisGrid->rowCount(), 9);  // "ABCDE" + 4
  window->CloseAnalysisButton->click();
  EXPECT_TRUE(window->AnswerAnalysisBox->isHidden());

  // Benar 2 offers 2 x 4 items.
  window->RightScoreChoice->setEditText("2");
  ASSERT_EQ(window->DivisorChoice->count(), 2);
  EXPECT_EQ(window->DivisorChoice->itemText(1), "8");
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

// The top of a cell in the window's coordinates.
int CellTop(QWidget* window, QTableView* grid, int row) {
  return grid->viewport()->mapTo(window, grid->visualRect(grid->model()->index(row, 0)).topLeft()).y();
}

// Without version codes the weights are typed into the weight grid: begun by a double-click,
// by a digit or by F2, and Enter keeps the weight in the template and scores again.
TEST(DataWindow, WeightsTypedIntoTheWeightGridRescore) {
  App();
  struct Case {
    const char* how;
    std::string weight;
  };
  for (const Case& c : {Case{"double-click", "3"}, Case{"digit", "2"}, Case{"F2", "4"}}) {
    SCOPED_TRACE(c.how);
    testing::ProjectFixture p;
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "DDDD"}});
    ShownProject project(p.templatePath);
    ResultsSide& side = project.side;
    DataWindow* window = project.window;
    QCoreApplication::processEvents();
    QTest::mouseClick(window->ScoringBox, Qt::LeftButton);
    ASSERT_TRUE(window->WeightRow->isVisible());
    QCoreApplication::processEvents();

    // The weight row shows whole, and each sheet's ID, answers and score stay on one line.
    GridView* weights = window->WeightRow;
    EXPECT_GE(weights->viewport()->height(), weights->rowHeight(0));
    for (int row : {0, 2, 3}) {
      EXPECT_EQ(CellTop(window, window->IdGrid, row), CellTop(window, window->AnswerGrid, row)) << row;
      EXPECT_EQ(CellTop(window, window->ScoreGrid, row), CellTop(window, window->AnswerGrid, row)) << row;
    }

    const std::string before = window->ScoreGrid->item(2, 2)->text().toStdString();
    const QModelIndex first = weights->model()->index(0, 0);
    const QPoint at = weights->visualRect(first).center();
    if (std::string(c.how) == "double-click") {
      QTest::mouseClick(weights->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(weights->viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::mouseClick(weights->viewport(), Qt::LeftButton, {}, at);
      if (std::string(c.how) == "F2") QTest::keyClick(weights, Qt::Key_F2);
    }
    // The cell editor the view opened (a typed digit opens it with the digit in it).
    auto OpenEditor = [&]() -> QLineEdit* {
      for (QLineEdit* e : weights->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
      return nullptr;
    };
    QLineEdit* editor = nullptr;
    if (std::string(c.how) == "digit") {
      QTest::keyClicks(weights, QString::fromStdString(c.weight));
      editor = OpenEditor();
    } else {
      editor = OpenEditor();
      ASSERT_NE(editor, nullptr) << "no editor open";
      editor->selectAll();
      QTest::keyClicks(editor, QString::fromStdString(c.weight));
    }
    ASSERT_NE(editor, nullptr) << "no editor open";
    EXPECT_EQ(editor->text().toStdString(), c.weight);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(side.State().WeightRow.Cell(0, 0), c.weight);
    auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->ReadString("Bobot", "Bobot").substr(0, 2), c.weight + ",");
    EXPECT_NE(window->ScoreGrid->item(2, 2)->text().toStdString(), before) << "not scored again";
    EXPECT_EQ(weights->item(0, 0)->text().toStdString(), c.weight);
  }
}

using testsupport::ClickScrollBarPage;
using testsupport::DragScrollBarToEnd;
using testsupport::TurnWheel;

// Whatever scrolls one of the ID, answer and score grids (the wheel, keys, its scroll bar),
// the three show the same sheets, each on one line; the weights stay over the answers'
// columns when the answers scroll sideways.
TEST(DataWindow, ResultGridsScrollTogether) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 60}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  std::vector<std::vector<std::string>> sheets = {{"000", "", std::string(60, 'A')}};
  for (int s = 1; s <= 80; ++s)
    sheets.push_back({std::to_string(1000 + s), "NAME" + std::to_string(s), std::string(60, "ABCDE"[s % 5])});
  p.WriteCatalogue(sheets);
  ShownProject project(p.templatePath);
  DataWindow* window = project.window;
  QTest::mouseClick(window->ScoringBox, Qt::LeftButton);
  ASSERT_TRUE(window->WeightRow->isVisible());
  QCoreApplication::processEvents();
  GridView* grids[] = {window->IdGrid, window->AnswerGrid, window->ScoreGrid};
  auto atStart = [&] {
    for (GridView* g : grids) {
      g->verticalScrollBar()->setValue(0);
      g->horizontalScrollBar()->setValue(0);
    }
    window->WeightRow->horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
  };
  // The first sheet in sight in each grid, on one line, and the weights' first column.
  auto expectInStep = [&](const std::string& road, GridView* scrolled, bool sideways) {
    SCOPED_TRACE(road);
    QCoreApplication::processEvents();
    const int top = scrolled->rowAt(0);
    EXPECT_GT(top, 2) << "did not scroll";
    for (GridView* g : grids) {
      EXPECT_EQ(g->rowAt(0), top) << g->objectName().toStdString();
      EXPECT_EQ(CellTop(window, g, top), CellTop(window, scrolled, top)) << g->objectName().toStdString();
    }
    if (sideways) {
      EXPECT_GT(window->AnswerGrid->columnAt(0), 0) << "did not scroll sideways";
    }
    EXPECT_EQ(window->WeightRow->columnAt(0), window->AnswerGrid->columnAt(0));
  };
  for (GridView* g : grids) {
    SCOPED_TRACE(g->objectName().toStdString());
    const bool answers = g == window->AnswerGrid;
    atStart();
    TurnWheel(g, 3);
    expectInStep("wheel", g, false);
    if (answers) {
      TurnWheel(g, 3, true);
      expectInStep("wheel sideways", g, true);
    }
    atStart();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(3, 0)).center());
    QTest::keyClick(g, Qt::Key_PageDown);
    expectInStep("page down", g, false);
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    expectInStep("to the last sheet", g, answers);
    for (GridView* other : grids)
      EXPECT_EQ(other->rowAt(other->viewport()->height() - 1), other->rowCount() - 1)
          << other->objectName().toStdString() << ": the last sheet out of sight";
    atStart();
    ClickScrollBarPage(g->verticalScrollBar());
    expectInStep("scroll bar page", g, false);
    DragScrollBarToEnd(g->verticalScrollBar());
    expectInStep("scroll bar to the end", g, false);
    if (answers) {
      DragScrollBarToEnd(g->horizontalScrollBar());
      expectInStep("scroll bar to the right end", g, true);
    }
  }
}

// A batch longer than the window: whatever scrolls the ID, answer or score grid (the wheel,
// keys), the three keep their fixed rows drawn at their top ("No / ID / Secondary_ID", the
// item numbers over the key row, "True / False / Score / Empty") and show the same first
// sheet below them; the raw page keeps its column names. A click on the "Score" heading
// while the sheets are scrolled sorts the sheets by score.
TEST(DataWindow, HeadingsStayInSightAsTheSheetsScroll) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 40}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  std::string key;
  for (int i = 0; i < 40; ++i) key += "ABCDE"[i % 5];
  std::vector<std::vector<std::string>> sheets = {{"000", "", key}};
  for (int s = 1; s <= 44; ++s) {
    std::string answers = key;
    for (int i = 0; i < (s * 7) % 13; ++i) answers[static_cast<size_t>(i)] = 'E';
    sheets.push_back({std::to_string(1000 + s), "NAME" + std::to_string(s), answers});
  }
  p.WriteCatalogue(sheets);
  ShownProject project(p.templatePath);
  DataWindow* window = project.window;
  QCoreApplication::processEvents();
  GridView* grids[] = {window->IdGrid, window->AnswerGrid, window->ScoreGrid};
  ASSERT_EQ(window->IdGrid->rowCount(), 46);
  const int strip = window->IdGrid->rowHeight(0) + window->IdGrid->rowHeight(1);
  std::map<GridView*, QImage> headings;
  for (GridView* g : grids) {
    ASSERT_GT(g->verticalScrollBar()->maximum(), 3) << "the batch fits the window";
    headings[g] = testsupport::ViewportTop(g, strip);
  }
  auto atTop = [&] {
    for (GridView* g : grids) g->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
  };
  auto expectHeadings = [&](const std::string& road) {
    SCOPED_TRACE(road);
    QCoreApplication::processEvents();
    const int first = window->IdGrid->indexAt(QPoint(2, strip)).row();
    EXPECT_GT(first, 2) << "did not scroll";
    for (GridView* g : grids) {
      const std::string name = g->objectName().toStdString();
      EXPECT_TRUE(testsupport::ViewportTop(g, strip) == headings[g]) << name << ": the fixed rows scrolled away";
      EXPECT_EQ(g->indexAt(QPoint(2, strip)).row(), first) << name << ": another first sheet below the headings";
    }
  };
  int row = 3;
  for (GridView* g : grids) {
    SCOPED_TRACE(g->objectName().toStdString());
    atTop();
    TurnWheel(g, 3);
    expectHeadings("wheel");
    atTop();
    // A row of its own in each grid: a second press where the last one was fits a column.
    testsupport::ClickAt(g->viewport(), g->visualRect(g->model()->index(row++, 0)).center());
    QTest::keyClick(g, Qt::Key_PageDown);
    QTest::keyClick(g, Qt::Key_Down);
    expectHeadings("keys");
    EXPECT_GE(g->visualRect(g->currentIndex()).top(), strip) << "the current sheet is under the headings";
  }

  // The "Score" heading, where it is drawn over the scrolled sheets.
  GridView* scores = window->ScoreGrid;
  atTop();
  TurnWheel(scores, 3);
  ASSERT_GT(scores->verticalScrollBar()->value(), 0);
  auto scoreAt = [&](int r) { return scores->item(r, 2)->text().toDouble(); };
  auto sorted = [&] {
    for (int r = 3; r < scores->rowCount(); ++r)
      if (scoreAt(r) > scoreAt(r - 1)) return false;
    return true;
  };
  ASSERT_FALSE(sorted());
  const QPoint scoreHeading(scores->columnViewportPosition(2) + scores->columnWidth(2) / 2, scores->rowHeight(0) / 2);
  testsupport::ClickAt(scores->viewport(), scoreHeading);
  QCoreApplication::processEvents();
  EXPECT_TRUE(sorted()) << "not sorted by score";
  // The sheets moved with their scores: a sheet's number is its ID's place in the batch.
  for (int r = 2; r < scores->rowCount(); ++r)
    EXPECT_EQ(window->IdGrid->item(r, 1)->text().toInt(), 1000 + window->IdGrid->item(r, 0)->text().toInt()) << r;

  // The raw page's column names.
  QTabBar* tabs = window->PageTabs->tabBar();
  int raw = 0;
  while (raw < tabs->count() && tabs->tabText(raw) != "Raw") ++raw;
  ASSERT_LT(raw, tabs->count());
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(raw).center());
  GridView* rawGrid = window->RawGrid;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(rawGrid));
  QCoreApplication::processEvents();
  const int rawStrip = rawGrid->rowHeight(0);
  const QImage names = testsupport::ViewportTop(rawGrid, rawStrip);
  TurnWheel(rawGrid, 3);
  EXPECT_GT(rawGrid->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(testsupport::ViewportTop(rawGrid, rawStrip) == names) << "the raw column names scrolled away (wheel)";
  rawGrid->verticalScrollBar()->setValue(0);
  testsupport::ClickAt(rawGrid->viewport(), rawGrid->visualRect(rawGrid->model()->index(2, 1)).center());
  QTest::keyClick(rawGrid, Qt::Key_PageDown);
  EXPECT_GT(rawGrid->verticalScrollBar()->value(), 0);
  EXPECT_TRUE(testsupport::ViewportTop(rawGrid, rawStrip) == names) << "the raw column names scrolled away (keys)";
}

// The weight grid's menu: "Proceed" and the hidden "Save Score / No".
TEST(DataWindow, WeightGridMenu) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}});
  ShownProject project(p.templatePath);
  ResultsSide& side = project.side;
  DataWindow* window = project.window;
  QTest::mouseClick(window->ScoringBox, Qt::LeftButton);
  GridView* weights = window->WeightRow;
  const QPoint at = weights->visualRect(weights->model()->index(0, 1)).center();
  QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, weights->viewport()->mapToGlobal(at));
  QApplication::sendEvent(weights->viewport(), &menuAsked);
  QMenu* menu = window->WeightMenu;
  ASSERT_TRUE(menu->isVisible());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text() + (a->isVisible() ? "" : " (hidden)");
  EXPECT_EQ(texts, QStringList({"Save Score / No (hidden)", "Proceed"}));
  menu->hide();

  // "Proceed" reads the weights of the grid into the template and scores with them.
  side.State().WeightRow.SetCell(3, 0, "0");  // item 4 (wrong) left out
  window->ProceedItem->trigger();
  auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "Bobot"), "1,1,1,0");
  EXPECT_EQ(window->ScoreGrid->item(2, 1)->text(), "0");  // no wrong item any more
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

// Asks for a grid's menu over a cell, as a right click does.
void MenuOver(QTableView* grid, int row, int col) {
  const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &asked);
}

QStringList Names(const QMenu* menu) {
  QStringList names;
  for (QAction* a : menu->actions()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
  return names;
}

TEST(DataWindow, DataViewMenuInOrderWithQuestionnairesForPageTypeZeroOnly) {
  App();
  for (const char* pageType : {"0", "1"}) {
    SCOPED_TRACE(pageType);
    testing::ProjectFixture p;
    p.WriteTemplate(std::string("pagetype=") + pageType + "\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
    ShownProject project(p.templatePath);
    DataWindow* window = project.window;
    MenuOver(window->IdGrid, window->IdGrid->rowCount() - 1, 1);
    QMenu* menu = window->DataViewMenu;
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(window->QuestionnaireMenu->menuAction()->isEnabled(), std::string(pageType) == "0");
    menu->hide();
    EXPECT_EQ(Names(menu), QStringList({"InsertNewID1", "ShowScan1", "ShowScanImageChecked1", "SaveResultEvaluation1",
                                        "SaveIDFinalScore1", "QuestionAnalisys1", "newqueionanalys1",
                                        "newqueionanalys2", "Remedial1", "Analysis1", "Filter1", "Send2MSexcel1",
                                        "set_range", "Rangetruefalse1", "JumlahGRoupKuesioner1", "Ujiananalisis1",
                                        "AdvanceAnalysisQuestionaire2", "Statistik1", "CBT1"}));
    EXPECT_EQ(window->SpecialReportMenu->title(), "Special Report");
    EXPECT_EQ(Names(window->SpecialReportMenu), QStringList({"FullEmpty1", "MultipleAnswerCount1", "WrongSubject1"}));
  }
}

// The page tabs' pop-up menu moves the tabs of the result pages to the side chosen, as the
// user sees the tab bar move there.
TEST(DataWindow, PageTabsMenuMovesTheTabsToEachSide) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  ShownProject project(p.templatePath);
  DataWindow* window = project.window;
  QTabWidget* pages = window->PageTabs;
  QWidget* bar = pages->tabBar();
  auto where = [&] {
    QCoreApplication::processEvents();
    QWidget* shown = pages->currentWidget();
    const QRect b(bar->mapTo(pages, QPoint(0, 0)), bar->size());
    const QRect page(shown->mapTo(pages, QPoint(0, 0)), shown->size());
    if (b.bottom() <= page.top()) return std::string("top");
    if (b.top() >= page.bottom()) return std::string("bottom");
    if (b.right() <= page.left()) return std::string("left");
    if (b.left() >= page.right()) return std::string("right");
    return std::string("over");
  };
  const std::pair<QString, std::string> items[] = {
      {"Left Tab", "left"}, {"Top Tab", "top"}, {"Right Tab", "right"}, {"Bottom Tab", "bottom"}};
  for (const auto& [caption, side] : items) {
    QAction* item = nullptr;
    for (QAction* a : window->PageTabsMenu->actions())
      if (a->text() == caption) item = a;
    ASSERT_NE(item, nullptr) << caption.toStdString();
    item->trigger();
    EXPECT_EQ(where(), side) << caption.toStdString();
  }
}

// The raw page's "Print Preview" prints the raw data, also after a menu was opened on the
// data view's answer grid.
TEST(DataWindow, RawPrintPreviewAfterAMenuOnTheAnswersPrintsTheRawRows) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  ShownProject project(p.templatePath);
  ResultsSide& side = project.side;
  DataWindow* window = project.window;
  MenuOver(window->AnswerGrid, window->AnswerGrid->rowCount() - 1, 1);
  ASSERT_TRUE(window->DataViewMenu->isVisible());
  window->DataViewMenu->hide();
  QTabBar* tabs = window->PageTabs->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_EQ(window->PageTabs->currentWidget(), window->RawPage);
  ASSERT_TRUE(window->RawPreviewItem->isVisible());
  window->RawPreviewItem->trigger();

  const ReportEngine& report = side.Report();
  EXPECT_EQ(report.ReportTitle, "Raw Data - " + p.templatePath);
  const StringGrid& raw = side.State().RawGrid;
  ASSERT_EQ(report.BodyRowCount(), raw.RowCount() - 1);
  // The raw grid's column names over its rows: the sheets' IDs and answers (the key sheet
  // is not among them).
  std::vector<std::string> heads, sheets;
  for (int c = 0; c < report.Header.ColCount(); ++c) heads.push_back(report.Header.Cell(c, 1));
  for (int r = 0; r < report.BodyRowCount(); ++r) sheets.push_back(report.Body.Cell(1, r) + "|" + report.Body.Cell(3, r));
  EXPECT_EQ(std::vector<std::string>(heads.begin() + 1, heads.begin() + 4), (std::vector<std::string>{"ID", "IDNAME", "J1"}))
      << ::testing::PrintToString(heads);
  EXPECT_EQ(sheets, (std::vector<std::string>{"0001|ABCA", "0002|ABCD"}));
}

// A click on a count of the question answer analysis filters by it and leaves the filter in
// the boxes, so that "Filter" gives the same sheets again.
TEST(DataWindow, AnalysisCountFiltersAndFilterRepeatsIt) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABBA"}, {"0002", "Y", "ABCD"}, {"0003", "Z", "CCBC"}});
  ShownProject project(p.templatePath);
  DataWindow* window = project.window;
  window->QuestionAnalysisItem->trigger();
  ASSERT_TRUE(window->AnswerAnalysisBox->isVisible());
  // Item 3, letter B (rows: Number, Key, Dominant, Count, then A, B, ...).
  GridView* box = window->AnswerAnalysisGrid;
  const QModelIndex count = box->model()->index(5, 4);
  box->scrollTo(count);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(count).center());
  EXPECT_EQ(window->FilterColumnChoice->currentText(), "3");
  EXPECT_EQ(window->FilterValueChoice->currentText(), "B");
  auto Ids = [&] {
    QStringList ids;
    for (int r = 1; r < window->FilterGrid->rowCount(); ++r)
      if (window->FilterGrid->item(r, 1) && !window->FilterGrid->item(r, 1)->text().isEmpty())
        ids << window->FilterGrid->item(r, 1)->text();
    return ids;
  };
  const QStringList first = Ids();
  EXPECT_FALSE(first.isEmpty());
  EXPECT_FALSE(first.contains("0002"));  // its answer to item 3 is C
  QTest::mouseClick(window->FilterButton, Qt::LeftButton);
  EXPECT_EQ(Ids(), first);
  for (int r = 0; r < window->FilterGrid->rowCount(); ++r)
    for (int c = 0; c < window->FilterGrid->columnCount(); ++c)
      EXPECT_FALSE(window->FilterGrid->item(r, c)->text().contains("UnKnown"));
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(DataWindow, ValuesAndHeadingsShowWholeInEveryGrid) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"12345678", "WWWWWWWW", "ABCD"}, {"87654321", "MMMM", "ABCA"}});
  ShownProject project(p.templatePath);
  DataWindow* window = project.window;
  ASSERT_EQ(window->ScoreGrid->item(2, 2)->text(), "100.00");
  for (const QTableView* grid : {window->IdGrid, window->AnswerGrid, window->ScoreGrid, window->RawGrid})
    testsupport::ExpectWholeTexts(grid);
  // The weights stand over their items.
  for (int c = 0; c < window->AnswerGrid->columnCount(); ++c)
    EXPECT_EQ(window->WeightRow->columnWidth(c), window->AnswerGrid->columnWidth(c));
  // The user widens a column by dragging its edge in the heading row: the sheets keep their
  // order (no sort), and a weight stays over its item.
  std::vector<QString> ids;
  for (int r = 0; r < window->IdGrid->rowCount(); ++r) ids.push_back(window->IdGrid->item(r, 1)->text());
  const int scoreWidth = window->ScoreGrid->columnWidth(2);
  testsupport::DragColumnEdge(window->ScoreGrid, 2, 30);
  EXPECT_EQ(window->ScoreGrid->columnWidth(2), scoreWidth + 30);
  for (int r = 0; r < window->IdGrid->rowCount(); ++r) EXPECT_EQ(window->IdGrid->item(r, 1)->text(), ids[r]);
  const int itemWidth = window->AnswerGrid->columnWidth(0);
  testsupport::DragColumnEdge(window->AnswerGrid, 0, 25);
  EXPECT_EQ(window->AnswerGrid->columnWidth(0), itemWidth + 25);
  EXPECT_EQ(window->WeightRow->columnWidth(0), itemWidth + 25);

  // The windows of the data view's menu: statistics and the lists.
  for (const char* name : {"Statistik1", "Remedial1", "FullEmpty1", "MultipleAnswerCount1"}) {
    QAction* item = window->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }
  for (const char* name : {"TStatistik", "TRemedial", "TFullEmpty", "TMultipleAnswer"}) {
    QWidget* shown = window->findChild<QWidget*>(name);
    ASSERT_NE(shown, nullptr) << name;
    for (const QTableView* grid : shown->findChildren<QTableView*>()) testsupport::ExpectWholeTexts(grid);
  }
}

// A project's question answer analysis and groups shown, then another project opened with the
// window's "Open Data File": the analysis box and the group grid are put away, and the group
// grid holds nothing of the project before.
TEST(DataWindow, AnotherProjectOpenedShowsNothingOfTheOneBefore) {
  App();
  testing::ProjectFixture first("first"), second("second");
  for (testing::ProjectFixture* f : {&first, &second}) {
    f->WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    f->WriteHeader({"ID", "IDNAME", "J1"});
  }
  first.WriteCatalogue({{"000", "", "ABCD"}, {"1111", "X", "ABBA"}, {"1112", "Y", "ABCD"}});
  second.WriteCatalogue({{"000", "", "DCBA"}, {"2221", "P", "DCBA"}, {"2222", "Q", "ACBD"}});
  ShownProject project(first.templatePath);
  DataWindow* window = project.window;
  window->QuestionAnalysisItem->trigger();
  ASSERT_TRUE(window->AnswerAnalysisBox->isVisible());
  testsupport::WhenDialog<GroupsDialog>([](GroupsDialog* d) {
    d->AddAllSourceColumns();
    QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
  });
  window->GroupingItem->trigger();
  ASSERT_FALSE(window->GroupGrid->isHidden());
  ASSERT_EQ(window->GroupGrid->item(1, 2)->text(), "1111");

  testsupport::WhenFileDialog(second.templatePath);
  window->OpenDataItem->trigger();
  ASSERT_EQ(window->IdGrid->item(2, 1)->text(), "2221");
  EXPECT_TRUE(window->AnswerAnalysisBox->isHidden()) << "the first project's answer counts stay in sight";
  EXPECT_TRUE(window->GroupGrid->isHidden()) << "the first project's groups stay under the second's sheets";
  const GridView* groups = window->GroupGrid;
  for (int r = 0; r < groups->rowCount(); ++r)
    for (int c = 0; c < groups->columnCount(); ++c) EXPECT_FALSE(groups->item(r, c)->text().startsWith("111"));
}

// "Save HAS" says what it did: where the score list went, or that none was written and why,
// naming the list of the run before that still holds other scores (it said nothing, and that
// list, which the final result and the ranks read, passed for the scores on show). The
// window's status line, under its pages, says what the scores on show rest on: an answer key
// or weights that could not be read (said only in the tips of the empty score cells), or that
// no answer key was found (said only in the box of "Message NoKey", when that was ticked); it
// goes once there is nothing to say.
TEST(DataWindow, SaveHasAndTheStatusLineSayWhatTheScoresRestOn) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  const std::vector<std::vector<std::string>> keyed{{"000", "", "ABCD"}, {"0001", "X", "ABCA"}};
  p.WriteCatalogue(keyed);
  testing::RecordingHost host;
  ResultsSide side(&host);
  DataWindow* window = side.EnsureDataWindow();
  HiddenAtEnd hidden{window};
  window->resize(900, 600);
  window->show();
  const std::filesystem::path has = p.dir / "exam.has", typed = p.batch / "Answer.txt";
  const std::string scored = "1;0001;X;75.00;\r\n";
  auto open = [&] {
    host.messages.clear();
    testsupport::WhenFileDialog(p.templatePath);
    window->OpenDataItem->trigger();
  };
  auto saveHas = [&] {
    host.messages.clear();
    host.statuses.clear();
    window->SaveScoresItem->trigger();
  };
  auto status = [&] { return window->StatusLine->isVisible() ? window->StatusLine->text().toStdString() : "(none)"; };
  const std::string stillHolds =
      " " + has.string() + " still holds the scores of the run before, which may not match the sheets read now.";

  open();
  ASSERT_EQ(testing::ReadAll(has), scored);
  EXPECT_EQ(status(), "(none)");
  saveHas();
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Written: " + has.string()});

  struct Road {
    const char* what;
    std::function<void()> make;
  };
  const Road unread[] = {
      {"the typed key is a folder", [&] { std::filesystem::create_directories(typed); }},
      {"the weight file of a questionnaire is a folder",
       [&] {
         std::filesystem::remove_all(typed);
         p.WriteTemplate("pagetype=0\r\nIDKEY=000", {{"J1", 4}});
         std::filesystem::create_directories(p.dir / "FileBobot");
       }},
  };
  for (const Road& road : unread) {
    SCOPED_TRACE(road.what);
    road.make();
    open();
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string notRead = host.messages[0];
    EXPECT_NE(notRead.find("Cannot read"), std::string::npos) << notRead;
    EXPECT_EQ(status(), notRead);
    saveHas();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], notRead + stillHolds);
    EXPECT_TRUE(host.statuses.empty());
    EXPECT_EQ(testing::ReadAll(has), scored);
  }
  std::filesystem::remove_all(p.dir / "FileBobot");
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});

  // Neither a key sheet nor a typed key: every sheet is judged without a key, as the scoring
  // says; the status line says why, with or without the box, which comes once for the
  // catalogue (the opening scores it twice).
  const std::string noKey = "No answer key was found for exam.qvr: no key sheet (ID \"000\") was read, and there is "
                            "no typed key " + typed.string() + "; every sheet was scored without a key.";
  for (const bool box : {false, true}) {
    SCOPED_TRACE(box ? "Message NoKey ticked" : "Message NoKey not ticked");
    host.messageNoKey = box;
    p.WriteCatalogue({{"0001", "X", "ABCA"}});
    open();
    EXPECT_EQ(status(), noKey);
    EXPECT_EQ(host.messages, box ? std::vector<std::string>{"Page Key for code 000  Not Found"}
                                 : std::vector<std::string>{});
    saveHas();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.statuses, std::vector<std::string>{"Written: " + has.string()});
    EXPECT_EQ(testing::ReadAll(has), "1;0001;X;0.00;\r\n");
  }

  // The key sheet back: nothing to say.
  host.messageNoKey = false;
  p.WriteCatalogue(keyed);
  open();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(status(), "(none)");
  EXPECT_EQ(testing::ReadAll(has), scored);
}

}  // namespace
}  // namespace qvr
