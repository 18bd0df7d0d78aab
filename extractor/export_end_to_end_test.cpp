// As a new user at the main window: a drawn batch extracted with the Extract button, then
// each export of the Export button, every file read back with an outside reader: the
// workbook with openpyxl, the dBASE table with dbfread, the XML with Python's parser, and
// the ODBC hand-off loaded by a stand-in exporter into SQLite through unixODBC.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QToolButton>

#include <algorithm>
#include <set>

#include "engine/core/files.h"
#include "extractor/database/database_windows.h"
#include "extractor/engine_link.h"
#include "extractor/main_exports.h"
#include "extractor/main_window.h"
#include "extractor/startup_files.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/odbc_standin.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(ExportEndToEnd, DrawnBatchExtractedThenExportedAndReadBack) {
  static int argc = 1;
  static char name[] = "export_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  fs::remove(ExeFolder() / kOptionsFileName);

  // A folder name with a blank, as teachers name their exams.
  TempDir root;
  const fs::path dir = root.path() / "class 7";
  fs::create_directories(dir / "exam");
  const fs::path tpl = dir / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  const std::vector<std::string> ids = {"12345", "67890", "24680"};
  for (size_t i = 0; i < ids.size(); ++i) {
    SheetMarks marks;
    marks.Answers("ID", ids[i]).Answers("J1", i == 1 ? "EDCBA" : "ABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i + 1);
    DrawTestSheetFile(tpl, marks, scan, dir / "exam" / ("image00" + std::to_string(i + 1) + ".gif"));
  }

  // The post-processing script hands the catalogue to the text viewer after each batch.
  ASSERT_TRUE(WriteFileAtomic(dir / "postpro.txt", "-Export to Text\r\nExport to Excel\r\n"));

  // The program as main() puts it together.
  ExtractorEngine engine;
  ResultsSide results;
  MainWindow w(ParseCommandLine({}), engine, results);
  results.SetHost(w.DataHost());
  results.SetReportTableExports(w.ReportExports());
  w.DataWindowFactory = [&results](QWidget* parent) -> QWidget* { return results.EnsureDataWindow(parent); };
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  auto launched = std::make_unique<testing::RecordedPrograms>();
  testing::RecordedPrograms& opened = *launched;
  w.Programs = std::move(launched);
  w.TableViewer = [] { return std::optional<fs::path>(); };
  w.show();
  QCoreApplication::processEvents();

  // Extract: the template chosen as the default, then the menu's "Extract".
  w.AddToRecents(tpl.string());
  w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  w.findChild<QAction*>("Extract2")->trigger();
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), ids.size());
  QToolButton* exportButton = w.findChild<QToolButton*>("EXPORT1");
  ASSERT_TRUE(exportButton->isEnabled());
  // The script's text export came without sender: the Export button took it over.
  EXPECT_EQ(opened.opened, std::vector<fs::path>{dir / "exam" / "Full_katalog.txt"});
  EXPECT_TRUE(fs::exists(dir / "exam" / "Full_katalog.txt"));
  EXPECT_EQ(exportButton->text().toStdString(), "Export To Text");
  opened.opened.clear();
  messages.clear();

  // "Export To DBF": the raw data as a table in the export folder, opened when written.
  w.findChild<QAction*>("DBF1")->trigger();
  ASSERT_EQ(opened.opened.size(), 1u) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(opened.opened[0], dir / "EXPORTED" / "exam_rawdata.DBF");
  const std::string table = testing::Python(
      "import sys, dbfread\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):\n"
      "  print('|'.join(str(v) for v in r.values()))\n",
      opened.opened[0]);
  EXPECT_EQ(testing::LinesHolding(table, "image00"), 3) << table;
  for (const auto& id : ids) EXPECT_EQ(testing::LinesHolding(table, id), 1) << id << "\n" << table;
  EXPECT_EQ(exportButton->text().toStdString(), "Export To DBF");

  // "Export To Excel": the workbook beside the template, its path told.
  w.findChild<QAction*>("excel1")->trigger();
  const fs::path workbook = dir / "exam.qvrscan.xlsx";
  ASSERT_TRUE(fs::exists(workbook));
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
    return m.find(workbook.string()) != std::string::npos;
  }));
  const std::string sheet = testing::Python(
      "import sys, openpyxl\n"
      "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
      "  print('|'.join('' if v is None else str(v) for v in row))\n",
      workbook);
  for (const auto& id : ids) EXPECT_EQ(testing::LinesHolding(sheet, id), 1) << id << "\n" << sheet;

  // "Export To XML": one data element per sheet.
  w.findChild<QAction*>("ExportToXML1")->trigger();
  const auto xml = FindPathNoCase(dir / "EXPORTED" / "exam.xml");
  ASSERT_TRUE(xml);
  const std::string parsed = testing::Python(
      "import sys, xml.parsers.expat\n"
      "p = xml.parsers.expat.ParserCreate()\n"
      "p.StartElementHandler = lambda n, a: print()\n"
      "p.CharacterDataHandler = lambda d: print(d, end='')\n"
      "p.Parse(open(sys.argv[1], 'rb').read(), True)\n",
      *xml);
  for (const auto& id : ids) EXPECT_EQ(testing::LinesHolding(parsed, id), 1) << id << "\n" << parsed;

  // "Export To ODBC": the score report handed to the exporter under the name confirmed;
  // the stand-in exporter loads the job into SQLite.
  if (!fs::exists(testing::kSqliteOdbcDriver)) GTEST_SKIP() << "SQLite ODBC driver not installed";
  w.Registration().TableWindow->ExporterProgram = "/bin/true";
  std::string proposed;
  w.InputSink = [&](const std::string& caption, const std::string& prompt, std::string& value) {
    proposed = caption + "/" + prompt + "/" + value;
    value = "scores";
    return true;
  };
  messages.clear();
  w.findChild<QAction*>("ODBC1")->trigger();
  EXPECT_EQ(proposed, "Exporting/Name/exam_qvr");
  EXPECT_TRUE(messages.empty()) << messages[0];
  const fs::path job = fs::path(QDir::tempPath().toStdString()) / "Out.QVR" / "scores.txt";
  ASSERT_TRUE(fs::exists(job));
  testing::SqliteOdbc db;
  ASSERT_TRUE(db.Open(root.path() / "odbc", root.path() / "out.db"));
  const std::vector<std::string> columns = testing::LoadHandOffJob(db, job, "scores");
  ASSERT_FALSE(columns.empty());
  std::string all = "SELECT ";
  for (size_t c = 0; c < columns.size(); ++c) all += (c ? " || '|' || " : "") + testing::QuoteSqlName(columns[c]);
  const auto rows = db.Query(all + " FROM scores", 1);
  std::string dump;
  for (const auto& r : rows) dump += r[0] + "\n";
  EXPECT_EQ(rows.size(), ids.size()) << dump;
  for (const auto& id : ids) EXPECT_EQ(testing::LinesHolding(dump, id), 1) << id << "\n" << dump;
  fs::remove(job);
  if (auto* exporter = w.Registration().TableWindow->findChild<QProcess*>()) exporter->waitForFinished(10000);
}

}  // namespace
}  // namespace qvr
