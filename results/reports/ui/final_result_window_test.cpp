// The "Final Result" window over real projects: a new configuration from the open project,
// a source scored apart from the open project, the band slider and the score file editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>

#include "engine/core/files.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/reports/scorefileeditor.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/gradeslider.h"
#include "results/reports/ui/final_result_window.h"
#include "testsupport/grid_checks.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_reports_ui_tests";
  static char* argv[] = {name, nullptr};
  // Made once and never destroyed: the pointing device the mouse events create must not
  // outlive a destroyed application at exit.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

void Mouse(QWidget* w, QEvent::Type type, int x) {
  const QPointF pos(x, 10);
  QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

// The item of the window's menu bar reached through its menus' captions, as a user opens them.
QAction* MenuItem(QMainWindow* w, const std::vector<QString>& path) {
  QList<QAction*> actions = w->menuBar()->actions();
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* found = nullptr;
    for (QAction* a : actions)
      if (a->text() == path[i]) found = a;
    if (!found) return nullptr;
    if (i + 1 == path.size()) return found;
    if (!found->menu()) return nullptr;
    actions = found->menu()->actions();
  }
  return nullptr;
}

// The IDs in the result table's student rows, top to bottom.
std::vector<std::string> ShownIds(QTableWidget* t, int firstRow) {
  std::vector<std::string> ids;
  for (int r = firstRow; r < t->rowCount(); ++r)
    ids.push_back(t->item(r, 1) ? t->item(r, 1)->text().toStdString() : std::string());
  return ids;
}

TEST(FinalWindow, ComposesProjectsScoredApartFromTheOpenOne) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  // A second project beside it, never opened: two of four right for 0001.
  fs::copy_file(p.templatePath, p.dir / "quiz.qvr");
  testing::WriteText(p.dir / "quiz" / "header_Full_katalog.txt", "ID\r\nIDNAME\r\nJ1\r\n");
  testing::WriteText(p.dir / "quiz" / "Full_katalog.txt",
                     "\"000\",\"\",\"DCBA\",image1.gif,Default\r\n"
                     "\"0001\",\"X\",\"DCAB\",image2.gif,Default\r\n");

  ResultsSide side;
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_TRUE(fs::exists(p.dir / "exam.has"));
  FinalResultLink& link = side.Final();
  link.OpenConfiguration((p.dir / "final").string());
  FinalResultWindow* w = link.Window();
  FinalResultState& f = link.State();
  EXPECT_EQ(w->windowTitle().toStdString(), "Final Evaluation : final.gab");
  EXPECT_EQ(f.Components.Cell(0, 1), "exam");
  ASSERT_EQ(w->ResultTable()->rowCount(), 4);
  EXPECT_EQ(w->ResultTable()->item(2, 1)->text(), "0001");
  EXPECT_EQ(w->ResultTable()->item(2, 3)->text(), "75.00");

  w->FileDialog = [&](const QString&, const QString&, const QString&, bool) {
    return (p.dir / "quiz").string();
  };
  w->AddSource();
  ASSERT_TRUE(fs::exists(p.dir / "quiz.has"));
  EXPECT_EQ(side.DataFilePath, p.templatePath);  // the open project stays open
  EXPECT_EQ(w->ResultTable()->item(0, 4)->text(), "quiz");
  EXPECT_EQ(w->ResultTable()->item(2, 4)->text(), "50.00");
  EXPECT_EQ(w->ResultTable()->item(2, 6)->text(), "62.50");
  EXPECT_TRUE(fs::exists(p.dir / "tmp.gab"));

  // Grades on, then band 2 dragged up past Y's final of 50: the release composes again.
  f.Bands.ParseGradeLine("F=0,P=40,", f.MaxTo100, f.WithGrade);
  f.SetWithGrade(true);
  w->Refresh();
  ASSERT_EQ(f.Result.Cell(8, 3), "P");  // 0002: 100 and nothing, final 50
  GradeSlider* s = w->Slider();
  const int x = 4 + f.Bands.Band(2).Left + 5;
  ASSERT_EQ(s->BandAt(x), 2);
  Mouse(s, QEvent::MouseButtonPress, x);
  Mouse(s, QEvent::MouseMove, x + 60);
  Mouse(s, QEvent::MouseButtonRelease, x + 60);
  EXPECT_EQ(f.Bands.Band(2).Text, "52");
  EXPECT_EQ(f.Result.Cell(8, 3), "F");
  // Every ID, score, heading and grade of the result shows whole.
  testsupport::ExpectWholeTexts(w->ResultTable());

  // "Edit New Configurationn Entry": typed and saved beside the first source.
  w->RunEditor = [](ScoreFileEditorState& e) {
    e.Rows.SetCell(3, 2, "88");
    return e.SaveScoreFile();
  };
  w->EditNewScoreColumn();
  EXPECT_EQ(*ReadFileBytes(p.dir / "NewC.has"), "1;0001;X;88;\r\n2;0002;Y;;\r\n");
}

TEST(FinalWindow, ThresholdExcludeAndGradeNamesThroughTheWindow) {
  App();
  testing::ProjectFixture p;
  testing::WriteText(p.dir / "a.has", "1;001;Ann;65;\r\n2;002;Bo;55;\r\n");
  testing::WriteText(p.dir / "b.has", "1;001;Ann;90;\r\n");
  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  FinalResultState& f = link.State();
  f.Components.SetRowCount(3);
  const std::vector<std::vector<std::string>> rows = {{"A", (p.dir / "a").string(), "1"},
                                                      {"B", (p.dir / "b").string(), "1"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) f.Components.SetCell(c, r + 1, rows[r][c]);
  f.Evaluation = true;
  FinalResultWindow* w = link.Window();
  w->ComposeFinalResult();
  ASSERT_EQ(f.Result.Cell(10, 0), "FINAL");
  EXPECT_EQ(f.Result.Cell(10, 2), "LULUS");  // Ann: 65 and 90 over 0, average 77.5 over 60

  std::vector<QString> asked;
  std::optional<std::string> answer = "80";
  w->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
    asked.push_back(caption + "|" + prompt + "|" + value);
    return answer;
  };
  w->SetGlobalThreshold();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Global Treshold|Value|60");
  EXPECT_EQ(f.Result.Cell(10, 1), "[80]");
  EXPECT_EQ(f.Result.Cell(10, 2), "TIDAK");

  // A click on an Exclude cell leaves the component out and composes again.
  emit w->ComponentTable()->cellClicked(1, kExclude);
  EXPECT_EQ(f.Components.Cell(kExclude, 2), "x");
  EXPECT_EQ(w->ResultTable()->item(0, 4)->text(), " Total");

  // A grade name the configuration line cannot hold is refused with a message.
  f.SetWithGrade(true);
  answer = "A+1";
  w->EditGradeName(2);
  EXPECT_EQ(f.Bands.Band(2).Name, "D");
  ASSERT_EQ(host.messages.size(), 1u);
  answer = "Good";
  w->EditGradeName(5);
  EXPECT_EQ(f.Bands.Band(5).Name, "Good");
  EXPECT_EQ(asked.back(), "5|Grade Name|A");

  // "..." takes a new source for the current row and keeps tmp.gab.
  f.FinalConfigPath = (p.dir / "c.gab").string();
  w->FileDialog = [&](const QString& title, const QString&, const QString&, bool) {
    asked.push_back(title);
    return (p.dir / "b.has").string();
  };
  f.ComponentRow = 1;
  w->findChild<QToolButton*>("BrowseSource")->click();
  EXPECT_EQ(asked.back(), "Change Source File");
  EXPECT_EQ(f.Components.Cell(kSourceFile, 1), (p.dir / "b").string());
  EXPECT_TRUE(fs::exists(p.dir / "tmp.gab"));
}

// "Report" narrows the result to the students with a score in every evaluated component, or
// to those missing one; "All Records" brings every student back. With no narrowing before,
// "All Records" shows the same rows again.
TEST(FinalWindow, ReportMenuNarrowsTheRecordsAndAllRecordsBringsThemBack) {
  App();
  testing::ProjectFixture p;
  testing::WriteText(p.dir / "a.has", "1;001;Ann;65;\r\n2;002;Bo;55;\r\n3;003;Cy;70;\r\n");
  testing::WriteText(p.dir / "b.has", "1;001;Ann;90;\r\n2;003;Cy;40;\r\n");
  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  FinalResultState& f = link.State();
  f.Components.SetRowCount(3);
  const std::vector<std::vector<std::string>> rows = {{"A", (p.dir / "a").string(), "1"},
                                                      {"B", (p.dir / "b").string(), "1"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) f.Components.SetCell(c, r + 1, rows[r][c]);
  FinalResultWindow* w = link.Window();
  w->show();
  QAction* incomplete = MenuItem(w, {"View", "Report", "Incomplete Record"});
  QAction* complete = MenuItem(w, {"View", "Report", "Complete Records"});
  QAction* all = MenuItem(w, {"View", "Report", "All Records"});
  ASSERT_TRUE(incomplete && complete && all);
  MenuItem(w, {"View", "Evaluation"})->trigger();
  ASSERT_EQ(f.Result.Cell(f.Result.ColCount() - 1, 0), "FINAL");
  QTableWidget* t = w->ResultTable();
  // The two rows above the students hold the headings and the thresholds.
  const std::vector<std::string> everyone{"001", "002", "003"};
  ASSERT_EQ(ShownIds(t, 2), everyone);

  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  incomplete->trigger();
  EXPECT_EQ(ShownIds(t, 2), std::vector<std::string>{"002"});
  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  complete->trigger();
  EXPECT_EQ(ShownIds(t, 2), (std::vector<std::string>{"001", "003"}));
  all->trigger();
  EXPECT_EQ(ShownIds(t, 2), everyone);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace qvr
