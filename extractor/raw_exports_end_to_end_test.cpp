// As a new user: the bundled sample read with "qvrX exam.qvr xc", then in the Data window
// the scores added to the raw data, the raw data saved, the program started again and the
// raw data loaded back, the range groups applied, the raw data exported as a dBASE table and
// the data view saved as XML. The files are opened with outside readers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>

#include <cstdlib>

#include "engine/core/files.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"

namespace qvr {
namespace {

// Stands in for the exports' file launcher: each path handed to it to open is kept in opened, and
// every program start is reported as started without running anything.
class RecordingLauncher : public FileLauncher {
 public:
  void OpenFile(const fs::path& path) override { opened.push_back(path); }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
  std::vector<fs::path> opened;
};

// Runs the script with python3 and the file as its one argument; a run that does not finish within
// 30 seconds or exits non-zero yields "<failed> " and its stderr, which never equals an expected
// count.
std::string Python(const std::string& script, const fs::path& file) {
  QProcess p;
  p.start(fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c", QString::fromStdString(script), QString::fromStdString(file.string())});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

// Finds the action by object name among the window's children; the ASSERT ends only this helper,
// so the calling test goes on after a missing action.
void Trigger(QObject* window, const char* name) {
  QAction* a = window->findChild<QAction*>(name);
  ASSERT_NE(a, nullptr) << name;
  a->trigger();
}

// Searches the header row 0 and returns -1 when no header matches, so an ASSERT_GT against 0 also
// fails when the column is the first one.
int Column(const StringGrid& g, const std::string& name) {
  for (int c = 0; c < g.ColCount(); ++c)
    if (g.Cell(c, 0) == name) return c;
  return -1;
}

TEST(RawExportsEndToEnd, SampleReadSavedReloadedGroupedAndExported) {
  // QApplication keeps references to argc and argv, so they must outlive it.
  static int argc = 1;
  static char name[] = "raw_exports_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "e2e-raw-exports";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "exam.qvr", dir / "exam.qvr");
  fs::copy(samples / "exam", dir / "exam", fs::copy_options::recursive);
  const std::string tpl = (dir / "exam.qvr").string();
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;

  RecordingLauncher launcher;
  int sheets = 0, columns = 0;
  {
    ResultsSide side;
    DataWindow* w = side.EnsureDataWindow();
    side.OpenProcessedData(tpl, false, false);
    // Row 0 holds the headers, so a grid of 31 rows means 30 sheets.
    sheets = side.State().RawGrid.RowCount() - 1;
    ASSERT_GT(sheets, 0);
    Trigger(w, "AddResultFromDataVie1");
    ASSERT_GT(Column(side.State().RawGrid, "Score"), 0);
    columns = side.State().RawGrid.ColCount();
    Trigger(w, "ToolButton5");
    ASSERT_TRUE(fs::exists(tpl + ".rawdata"));
  }

  // Second session: the raw data saved above must come back with the same columns and rows.
  ResultsSide side;
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(tpl, false, false);
  auto* exports = w->findChild<DataWindowExports*>();
  ASSERT_NE(exports, nullptr);
  exports->SetLauncher(&launcher);
  Trigger(w, "ToolButton6");
  const StringGrid& raw = side.State().RawGrid;
  EXPECT_EQ(raw.ColCount(), columns);
  EXPECT_EQ(raw.RowCount(), sheets + 1);

  const int items = side.State().AnswerGrid.ColCount();
  // The second line is half the answer columns plus one: with 40 columns it is 21.
  ASSERT_TRUE(WriteFileAtomic(dir / "exam.rag", "01\r\n" + std::to_string(items / 2 + 1) + "\r\n"));
  Trigger(w, "Rangetruefalse1");
  // Range_katalog.txt must hold one line per sheet.
  EXPECT_EQ(ReadLines(dir / "exam" / "Range_katalog.txt").value_or(std::vector<std::string>{}).size(),
            static_cast<size_t>(sheets));
  EXPECT_GT(Column(raw, "Score"), 0);

  Trigger(w, "ExporttoDBF1");
  // Only the DBF export has opened a file so far, so it is the first and only recorded path.
  ASSERT_EQ(launcher.opened.size(), 1u);
  EXPECT_EQ(Python("import sys,dbfread\n"
                   "print(len(list(dbfread.DBF(sys.argv[1], encoding='latin-1'))))",
                   launcher.opened[0]),
            std::to_string(sheets) + "\n");

  // Replacing ChooseFile answers the save question with a fixed path instead of asking.
  exports->ChooseFile = [&](const DataWindowExports::FileAsk&) { return (dir / "exported" / "exam.xml").string(); };
  Trigger(w, "tbSaveXML");
  // The saved file is looked up without regard to the case of its name.
  const auto xml = FindPathNoCase(dir / "exported" / "exam.xml");
  ASSERT_TRUE(xml);
  EXPECT_EQ(Python("import sys, xml.parsers.expat, xml.etree.ElementTree as ET\n"
                   "b = ET.TreeBuilder(); p = xml.parsers.expat.ParserCreate()\n"
                   "p.StartElementHandler = lambda n, a: b.start(n, a)\n"
                   "p.EndElementHandler = lambda n: b.end(n)\n"
                   "p.CharacterDataHandler = lambda d: b.data(d)\n"
                   "p.Parse(open(sys.argv[1], 'rb').read(), True)\n"
                   "print(len(list(b.close().iter('data'))))",
                   *xml),
            std::to_string(side.State().IdGrid.RowCount() - side.State().IdGrid.FixedRows() + 1) + "\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qvr
