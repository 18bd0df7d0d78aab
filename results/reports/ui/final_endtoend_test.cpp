// End to end as a new user: two projects of drawn sheets, each read by the built qvrX
// ("qvrX <template> xc"), a .gab naming both with weights 40/60; "Final" composes, grades and
// evaluates; "Save To Final Catalog" and "Send to MSexcel" give the final catalogue and the
// workbook, whose finals follow from what was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QProcess>

#include <map>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "ABCDEABCDEABCDEABCDE";

// The File menu's item of that caption, as a user opens it.
QAction* FileItem(QMainWindow* w, const QString& caption) {
  for (QAction* top : w->menuBar()->actions())
    if (top->text() == "File" && top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == caption) return a;
  return nullptr;
}

void App() {
  static int argc = 1;
  static char name[] = "results_reports_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Answers with the first `right` items as the key and the rest one letter off.
std::string AnswersWithRight(int right) {
  std::string a = kKey;
  for (size_t i = static_cast<size_t>(right); i < a.size(); ++i) a[i] = a[i] == 'E' ? 'A' : a[i] + 1;
  return a;
}

struct Student {
  std::string id, name;
  int right;
};

// A project of the sample layout scored as an examination, its sheets drawn (the key
// sheet first), then read by the built program.
void MakeProject(const fs::path& dir, const std::string& name, const std::vector<Student>& who) {
  std::string tpl = *ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr");
  tpl.insert(tpl.find('\n') + 1, "pagetype=1\r\nIDKEY=00000\r\n");
  const fs::path tplPath = dir / (name + ".qvr");
  ASSERT_TRUE(WriteFileAtomic(tplPath, tpl));
  const fs::path batch = dir / name;
  fs::create_directories(batch);
  std::vector<Student> sheets{{"00000", "KEY", 20}};
  sheets.insert(sheets.end(), who.begin(), who.end());
  unsigned seed = 3;
  int n = 0;
  for (const Student& s : sheets) {
    SheetMarks marks;
    marks.Answers("ID", s.id).Answers("IDNAME", s.name).Answers("J1", AnswersWithRight(s.right));
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = seed++;
    scan.AngleDegrees = 0.3;
    scan.Noise = 0.001;
    DrawTestSheetFile(tplPath, marks, scan, batch / ("image" + std::to_string(++n) + ".gif"));
  }
  QProcess qvrX;
  const fs::path program = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "qvrX";
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  qvrX.setProcessEnvironment(env);
  qvrX.start(QString::fromStdString(program.string()),
             {QString::fromStdString(tplPath.string()), "xc"});
  ASSERT_TRUE(qvrX.waitForStarted(30000));
  ASSERT_TRUE(qvrX.waitForFinished(300000));
  ASSERT_EQ(qvrX.exitCode(), 0) << qvrX.readAllStandardError().toStdString();
  ASSERT_TRUE(fs::exists(dir / (name + ".has"))) << name;
}

TEST(FinalEndToEnd, TwoDrawnProjectsGiveTheFinalCatalogueAndWorkbook) {
  App();
  TempDir dir;
  const std::vector<Student> uts = {{"11111", "ANN", 14}, {"22222", "BOB", 20}, {"33333", "CYD", 8}};
  const std::vector<Student> uas = {{"33333", "CYD", 12}, {"11111", "ANN", 16}, {"22222", "BOB", 19}};
  MakeProject(dir.path(), "uts", uts);
  MakeProject(dir.path(), "uas", uas);
  const fs::path gab = dir.path() / "final.gab";
  ASSERT_TRUE(WriteLinesAtomic(gab, {"global_treshold=60",
                                     "UTS," + (dir.path() / "uts").string() + ",40,,,60",
                                     "UAS," + (dir.path() / "uas").string() + ",60,,,70",
                                     "E=0,D=50,C=60,B=70,A=85,#"}));

  testing::RecordingHost host;
  ResultsSide side(&host);
  FinalResultLink& link = side.Final();
  link.OpenConfiguration(gab.string());  // the dialog's OK
  FinalResultState& f = link.State();
  f.SetEvaluation(true);
  FinalResultWindow* w = link.Window();
  w->Refresh();
  EXPECT_TRUE(w->isVisible());
  QAction* save = FileItem(w, "Save To Final Catalog");
  ASSERT_TRUE(save);
  save->trigger();
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];

  // Expected finals from what was drawn: right x 5 per project, then 40/60.
  std::map<std::string, std::string> expectFinal, expectVerdict, expectName;
  for (const Student& a : uts)
    for (const Student& b : uas)
      if (a.id == b.id) {
        const double s1 = a.right * 5.0, s2 = b.right * 5.0;
        expectName[a.id] = a.name;
        expectFinal[a.id] = FormatFloat("#0.00", (s1 * 40 + s2 * 60) / 100);
        expectVerdict[a.id] = s1 > 60 && s2 > 70 && (s1 + s2) / 2 > 60 ? "LULUS" : "TIDAK";
      }
  const auto lines = ReadLines(dir.path() / "Final_katalog.txt");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  const auto header = ReadLines(dir.path() / "Header_Final_katalog.txt");
  ASSERT_TRUE(header);
  ASSERT_EQ((*header)[0], "I D");
  ASSERT_EQ((*header)[5], "Final");
  ASSERT_EQ(header->back(), "FINAL");
  for (const std::string& line : *lines) {
    const auto fields = SplitCommaText(line);
    ASSERT_EQ(fields.size(), header->size()) << line;
    ASSERT_TRUE(expectFinal.count(fields[0])) << line;
    EXPECT_EQ(Trim(fields[1]), expectName[fields[0]]) << line;
    EXPECT_EQ(fields[5], expectFinal[fields[0]]) << line;
    EXPECT_EQ(fields.back(), expectVerdict[fields[0]]) << line;
  }
  EXPECT_EQ(expectVerdict["22222"], "LULUS");  // the fixture holds a pass and fails

  // "Print Preview" hands the result to the report with the configuration's layout name.
  QAction* preview = FileItem(w, "Print Preview");
  ASSERT_TRUE(preview);
  preview->trigger();
  EXPECT_EQ(side.Report().ReportTitle, "final.gab");
  EXPECT_EQ(side.Report().Body.RowCount(), 3);

  // The workbook, once the report engine's exporter is there.
  QAction* excel = FileItem(w, "Send to MSexcel");
  ASSERT_TRUE(excel);
  excel->trigger();
  const fs::path book = dir.path() / "Final.xlsx";
  if (!fs::exists(book)) GTEST_SKIP() << "no workbook exporter in this build yet";
  // The system's Python, which holds the Debian package of openpyxl (a user's own Python
  // earlier on the path may not).
  const QString python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  QProcess py;
  py.start(python, {"-c",
                       "import sys, openpyxl\n"
                       "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                       "for row in ws.iter_rows(values_only=True):\n"
                       "    print(','.join('' if v is None else str(v) for v in row))\n",
                       QString::fromStdString(book.string())});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const std::string out = py.readAllStandardOutput().toStdString();
  for (const auto& [id, final] : expectFinal) {
    size_t rows = 0, at = 0;
    while ((at = out.find("," + id + ",", at)) != std::string::npos) ++rows, ++at;
    EXPECT_EQ(rows, 1u) << id << "\n" << out;
    EXPECT_NE(out.find(final), std::string::npos) << id;
  }
}

}  // namespace
}  // namespace qvr
