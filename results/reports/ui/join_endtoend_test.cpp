// Join and Multi Rank as a new user: two projects of drawn sheets read by "qvrX <template>
// xc", a configuration naming both, the joined and ranked grids, and the joined workbook.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QGroupBox>
#include <QScrollBar>
#include <QTest>

#include <QApplication>
#include <QProcess>
#include <QTableWidget>
#include <map>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "testsupport/grid_checks.h"
#include "testsupport/results_window_app.h"
#include "results/data/ui/results_side.h"
#include "results/reports/multiproject.h"
#include "results/reports/ui/project_list_windows.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() { testsupport::StartTestApp("results_reports_ui_tests"); }

using Host = testsupport::RecordingDataHost;

// A copy of the sample project under another name, read by qvrX; its score list by ID.
std::map<std::string, std::string> ReadProject(const fs::path& dir, const std::string& name) {
  fs::create_directories(dir);
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", dir / (name + ".qvr"));
  fs::copy(fs::path(QVR_SOURCE_DIR) / "samples" / "exam", dir / name, fs::copy_options::recursive);
  fs::create_directories(dir / "home");
  const auto run = testing::RunQvrX({QString::fromStdString((dir / (name + ".qvr")).string()), "xc"}, dir / "home");
  EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
  // Opening the project writes its score list.
  ResultsSide side;
  side.OpenProcessedData((dir / (name + ".qvr")).string(), false, false);
  std::map<std::string, std::string> scores;
  const auto lines = ReadLines(dir / (name + ".has"));
  EXPECT_TRUE(lines);
  if (!lines) return scores;
  for (const std::string& l : *lines) {
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t semi; (semi = l.find(';', at)) != std::string::npos; at = semi + 1) f.push_back(l.substr(at, semi - at));
    if (f.size() >= 4) scores[f[1]] = f[3];
  }
  return scores;
}

TEST(JoinEndToEnd, TwoReadProjectsJoinedRankedAndSentToAWorkbook) {
  App();
  TempDir dir;
  const auto first = ReadProject(dir.path() / "a", "exam");
  const auto second = ReadProject(dir.path() / "b", "retake");
  ASSERT_GT(first.size(), 3u);
  ASSERT_EQ(first.size(), second.size());
  const std::string config = (dir.path() / "both.joi").string();
  std::string error;
  ASSERT_TRUE(WriteProjectConfig(config,
                                 {{"A", (dir.path() / "a" / "exam").string(), ""},
                                  {"B", (dir.path() / "b" / "retake").string(), ""}},
                                 "global_treshold=60", error));

  Host host;
  ResultsSide side(&host);
  side.OpenDocument = [](const fs::path&) { return true; };
  JoinWindow* join = side.Join();
  ASSERT_NE(join, nullptr);
  // "Open for Joint Processing": the existing configuration chosen in the dialog.
  testsupport::WhenFileDialog(config);
  side.ChooseJointConfiguration();
  EXPECT_TRUE(join->isVisible());
  ASSERT_EQ(join->CombinedGrid->rowCount(), static_cast<int>(first.size()) + 1);
  // Every row: an ID of the first project; the second project's answers beside it.
  std::map<std::string, int> seen;
  const int cols = join->CombinedGrid->columnCount();
  for (int r = 1; r < join->CombinedGrid->rowCount(); ++r) {
    const std::string id = join->CombinedGrid->item(r, 1)->text().toStdString();
    EXPECT_TRUE(first.count(id)) << id;
    ++seen[id];
    EXPECT_FALSE(join->CombinedGrid->item(r, cols - 1)->text().isEmpty()) << "row " << r;
  }
  EXPECT_EQ(seen.size(), first.size());

  // "Send to MSexcel": join.xlsx beside the configuration, read by openpyxl.
  join->SendResultToWorkbook();
  QProcess p;
  ASSERT_TRUE(fs::exists(dir.path() / "join.xlsx"));
  p.start(fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c", "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\nprint(ws.max_row, ws.cell(row=3,column=2).value)",
           QString::fromStdString((dir.path() / "join.xlsx").string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.readAllStandardOutput().toStdString(),
            std::to_string(first.size() + 2) + " " + join->CombinedGrid->item(1, 1)->text().toStdString() + "\n")
      << p.readAllStandardError().toStdString();

  // "Multi Rank" over the same configuration: both classes stacked, each student's score
  // from its score list; the same sheets in both classes share their global places.
  side.ShowWindow(ResultsWindow::MultiRank, true);
  MultiRankWindow* rank = side.MultiRank();
  ASSERT_NE(rank, nullptr);
  EXPECT_TRUE(rank->isVisible());
  rank->FileDialog = [&](const QString&, const QString&, const QString&, bool) { return config; };
  rank->LoadConfiguration();
  testsupport::ExpectWholeTexts(rank->ProjectGrid);  // the sources' whole paths
  rank->RankScores();
  QTableWidget* g = rank->CombinedGrid;
  ASSERT_EQ(g->rowCount(), static_cast<int>(2 * first.size()) + 1);
  EXPECT_EQ(g->item(0, 8)->text(), "Global Rank");
  std::map<std::string, std::string> globalOf;
  for (int r = 1; r < g->rowCount(); ++r) {
    const std::string id = g->item(r, 1)->text().toStdString();
    const std::string cls = g->item(r, 5)->text().toStdString();
    const auto& scores = cls == "exam" ? first : second;
    ASSERT_TRUE(cls == "exam" || cls == "retake") << cls;
    EXPECT_EQ(g->item(r, 3)->text().toStdString(), scores.at(id));
    const std::string place = g->item(r, 8)->text().toStdString();
    if (globalOf.count(id)) {
      EXPECT_EQ(globalOf[id], place) << id;
    }
    globalOf[id] = place;
  }
  EXPECT_EQ(g->item(1, 6)->text(), g->item(g->rowCount() - 1, 6)->text());
  // The one message: the workbook's name, as every workbook export shows it.
  EXPECT_EQ(host.messages, std::vector<std::string>{(dir.path() / "join.xlsx").string()});
}

// A name that does not exist yet (the proposed "<template>1") starts a configuration from
// the current template.
TEST(JoinWindow, ANewConfigurationStartsFromTheCurrentTemplate) {
  App();
  TempDir dir;
  fs::create_directories(dir.path() / "a" / "exam");
  WriteFileAtomic(dir.path() / "a" / "exam.qvr", "[Global]\r\n");
  WriteFileAtomic(dir.path() / "a" / "exam" / "header_full_katalog.txt", "ID\r\nJ1\r\n");
  WriteFileAtomic(dir.path() / "a" / "exam" / "full_katalog.txt", "\"001\",\"AB\"\r\n\"002\",\"CD\"\r\n");
  Host host;
  ResultsSide side(&host);
  side.State().CurrentTemplatePath = (dir.path() / "a" / "exam.qvr").string();
  JoinWindow* join = side.Join();
  std::string proposed;
  testsupport::WhenDialog<QFileDialog>([&](QFileDialog* dialog) {
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    proposed = dialog->selectedFiles().first().toStdString();
    static_cast<QDialog*>(dialog)->accept();
  });
  side.ChooseJointConfiguration();
  EXPECT_EQ(proposed, (dir.path() / "a" / "exam1").string());
  ASSERT_TRUE(join->isVisible());
  EXPECT_TRUE(join->ProjectPanel->isVisible());
  ASSERT_GE(join->ProjectGrid->rowCount(), 1);
  EXPECT_EQ(join->ProjectGrid->item(0, 0)->text(), "exam");
  ASSERT_EQ(join->CombinedGrid->rowCount(), 3);  // the header and the two sheets of the template
  EXPECT_EQ(join->CombinedGrid->item(1, 1)->text(), "001");
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// The joined result as a user reads it: every ID, value and heading whole, the projects
// parted by a narrow empty column; the number and the ID stay at the left while the other
// columns scroll sideways; a click on the strip brings a project's first column beside
// them; a heading clicked there sorts; a column edge in the heading row is dragged wider.
TEST(JoinWindow, ResultShownWholeWithNumberAndIdFixed) {
  App();
  TempDir dir;
  auto project = [&](const std::string& name, const std::string& prefix) {
    fs::create_directories(dir.path() / name);
    WriteFileAtomic(dir.path() / (name + ".qvr"), "[Global]\r\n");
    std::string header = "ID\r\n", lines;
    for (int i = 1; i <= 12; ++i) header += prefix + std::to_string(i) + (i == 3 ? " Daya Pembeda" : "") + "\r\n";
    for (const char* id : {"20240017", "20240003", "20240101"}) {
      lines += std::string("\"") + id + "\"";
      for (int i = 1; i <= 12; ++i) lines += i == 2 ? ",\"100.00\"" : ",\"81.82\"";
      lines += "\r\n";
    }
    WriteFileAtomic(dir.path() / name / "header_full_katalog.txt", header);
    WriteFileAtomic(dir.path() / name / "full_katalog.txt", lines);
  };
  project("exam", "TK Atas ");
  project("retake", "R");
  const std::string config = (dir.path() / "both.joi").string();
  std::string error;
  ASSERT_TRUE(WriteProjectConfig(config,
                                 {{"A", (dir.path() / "exam").string(), ""}, {"B", (dir.path() / "retake").string(), ""}},
                                 "global_treshold=60", error));
  Host host;
  ResultsSide side(&host);
  JoinWindow* join = side.Join();
  testsupport::WhenFileDialog(config);
  side.ChooseJointConfiguration();
  ASSERT_TRUE(join->isVisible());
  join->resize(600, 400);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(join));
  // On a desktop the window manager gives the window its size a moment later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return join->size() == QSize(600, 400); }, 5000))
      << join->width() << "x" << join->height();
  QTableWidget* grid = join->CombinedGrid;
  ASSERT_EQ(grid->rowCount(), 4);
  ASSERT_EQ(grid->columnCount(), 2 + 12 + 1 + 12);
  testsupport::ExpectWholeTexts(grid);
  ASSERT_NE(join->sgFixed, nullptr);
  testsupport::ExpectWholeTexts(join->sgFixed);
  // The empty column between the two projects is a narrow separator, not a blank column.
  for (int r = 0; r < grid->rowCount(); ++r) EXPECT_TRUE(!grid->item(r, 14) || grid->item(r, 14)->text().isEmpty());
  EXPECT_LE(grid->columnWidth(14), 8);

  // Scrolled to the far right, the frozen view still shows the number and the ID.
  QTableView* fixed = join->sgFixed;
  ASSERT_NE(fixed, nullptr);
  grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
  EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
  ASSERT_TRUE(fixed->isVisible());
  EXPECT_EQ(fixed->geometry().left(), grid->viewport()->geometry().left());
  EXPECT_EQ(fixed->width(), grid->columnWidth(0) + grid->columnWidth(1));
  const QPoint idCell(fixed->columnViewportPosition(1) + 4, fixed->rowViewportPosition(1) + 4);
  EXPECT_EQ(fixed->indexAt(idCell).data().toString(), "20240017");

  // The strip's second project: its first column right beside the fixed two.
  ASSERT_EQ(join->ProjectStrip->columnCount(), 2);
  const QRect second = join->ProjectStrip->visualRect(join->ProjectStrip->model()->index(0, 1));
  QTest::mouseClick(join->ProjectStrip->viewport(), Qt::LeftButton, {}, second.center());
  const int start = 14;  // after the number, the first project's ID and 12 values
  EXPECT_EQ(grid->columnViewportPosition(start), grid->columnWidth(0) + grid->columnWidth(1));

  // A click on the ID heading, where the user sees it (the frozen view), sorts by ID.
  const QPoint idHeading(fixed->columnViewportPosition(1) + 4, fixed->rowViewportPosition(0) + 4);
  QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, idHeading);
  QStringList ids;
  for (int r = 1; r < grid->rowCount(); ++r) ids << grid->item(r, 1)->text();
  EXPECT_EQ(ids, QStringList({"20240003", "20240017", "20240101"}));

  // The user widens the ID column by its edge in the frozen heading row; both views follow.
  const int idWidth = grid->columnWidth(1);
  testsupport::DragColumnEdge(fixed, 1, 20);
  EXPECT_EQ(grid->columnWidth(1), idWidth + 20);
  EXPECT_EQ(fixed->width(), grid->columnWidth(0) + grid->columnWidth(1));
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace qvr
