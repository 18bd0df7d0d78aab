// A batch in which one page could not be read and one is blank (its frame not found), as a
// new user meets it in the Data window: each unread sheet keeps its row without a score, the
// statistics and the score list count only the read sheets, and the XML export keeps every
// row in a file every XML reader accepts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include "results/data/ui/gridview.h"
#include <map>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "testsupport/results_window_app.h"
#include "results/analysis/score_statistics.h"
#include "results/analysis/ui/list_windows.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() { testsupport::StartTestApp("results_ui_tests"); }

using Host = testsupport::RecordingDataHost;

std::string Python(const std::string& script, const fs::path& file) {
  QProcess p;
  p.start(fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c", QString::fromStdString(script), QString::fromStdString(file.string())});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

TEST(UnreadSheet, KeepsItsRowWithoutScoreAndCountsNowhere) {
  App();
  TempDir dir;
  fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
  const fs::path tpl = dir.path() / "exam.qvr";
  // A page that is no picture at all and a blank page stand among the drawn sheets.
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / "image007b.gif", "not a picture"));
  const Bitmap sample = LoadPictureFile(dir.path() / "exam" / "image007.gif");
  SavePictureFile(Bitmap(sample.Width(), sample.Height(), PixelFormat::pf1bit),
                  dir.path() / "exam" / "image007c.gif");
  // The key is the answer file's: without any key read, a page that could not be read may
  // have been the key sheet, and no scores would be made.
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / "Answer.txt",
                              "[Answer]\r\ncodes=1\r\n[1]\r\nJ1=ABCDEABCDEABCDEABCDE\r\n"));
  fs::create_directories(dir.path() / "home");
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home");
  ASSERT_NE(run.StdErr.find("1 image could not be read\n"), std::string::npos) << run.StdErr;

  Host host;
  ResultsSide side(&host);
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(tpl.string(), true, false);
  const DataWindowState& s = side.State();

  // The unread sheets: one row each, marked by its ID, every score cell empty in the window.
  std::vector<std::string> unread;
  for (int r = s.IdGrid.FixedRows(); r < s.IdGrid.RowCount(); ++r) {
    const std::string id = Trim(window->IdGrid->item(r, 1)->text().toStdString());
    if (id != "Error" && id != "FrameError") continue;
    unread.push_back(id);
    for (int c = 0; c < window->ScoreGrid->columnCount(); ++c)
      EXPECT_EQ(Trim(window->ScoreGrid->item(r, c)->text().toStdString()), "") << id << " column " << c;
  }
  EXPECT_EQ(unread, (std::vector<std::string>{"Error", "FrameError"}));
  const int sheets = s.IdGrid.RowCount() - s.IdGrid.FixedRows();

  // The score list holds the read sheets only.
  std::vector<double> scores;
  const auto hasLines = ReadLines(dir.path() / "exam.has");
  ASSERT_TRUE(hasLines);
  for (const std::string& line : *hasLines) {
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1) f.push_back(line.substr(at, semi - at));
    ASSERT_GE(f.size(), 4u) << line;
    EXPECT_NE(Trim(f[1]), "Error");
    EXPECT_NE(Trim(f[1]), "FrameError");
    EXPECT_NE(Trim(f[1]), "");
    double v = -1;
    ASSERT_TRUE(TryParseDecimal(f[3], v)) << line;
    scores.push_back(v);
  }
  ASSERT_EQ(static_cast<int>(scores.size()), sheets - 2);

  // "Statistics" from the data view's menu: minimum and average of the read sheets.
  QAction* statistics = window->findChild<QAction*>("Statistik1");
  ASSERT_NE(statistics, nullptr);
  statistics->trigger();
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  auto* statWindow = window->findChild<AnalysisGridWindow*>("TStatistik");
  ASSERT_NE(statWindow, nullptr);
  EXPECT_TRUE(statWindow->isVisible());
  std::map<std::string, std::string> shown;
  for (GridView* grid : statWindow->findChildren<GridView*>())
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->columnCount() > 5) shown[grid->item(r, 2)->text().toStdString()] = grid->item(r, 5)->text().toStdString();
  double sum = 0, minimum = 1e9;
  for (double v : scores) {
    sum += v;
    minimum = std::min(minimum, v);
  }
  EXPECT_EQ(shown["Minimum="], FormatFloat("#0.000", minimum));
  EXPECT_EQ(shown["Average="], FormatFloat("#0.000", sum / static_cast<double>(scores.size())));

  // "Save XML": every sheet, the unread ones among them; ElementTree reads it.
  auto* exports = window->findChild<DataWindowExports*>();
  ASSERT_NE(exports, nullptr);
  const fs::path xml = dir.path() / "exported" / "exam.xml";
  exports->ChooseFile = [&](const DataWindowExports::FileAsk&) { return xml.string(); };
  window->findChild<QAction*>("tbSaveXML")->trigger();
  ASSERT_TRUE(fs::exists(xml));
  const std::string rows = Python(
      "import sys, xml.etree.ElementTree as ET\n"
      "rows = list(ET.parse(sys.argv[1]).getroot().iter('data'))\n"
      "print(len(rows) - 1)\n"
      "print(','.join(c.text for r in rows for c in r if c.text.strip() in ('Error', 'FrameError')))\n",
      xml);
  EXPECT_EQ(rows, std::to_string(sheets) + "\nError,FrameError\n");
}

}  // namespace
}  // namespace qvr
