// A template opened as qvrX opens it from the desktop ("qvrX exam.qvr", the command line
// main() hands to the main window), with its batch already extracted and the "Data
// Process" page never clicked: every command that reads the project's results reads them
// first. The exports write the project's rows (read back with openpyxl, dbfread and the
// page itself), a project without sheets leaves the files there untouched, the speed dials
// show the results, and File > Close puts the Data Process page away. A project opened
// afterwards with Data Process > Open Data File is the open one from then on: the speed
// dials, the exports and the post-processing script work on it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QStatusBar>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/entry_windows.h"
#include "extractor/manual_entries.h"
#include "extractor/main_exports.h"
#include "extractor/main_window.h"
#include "extractor/program_window.h"
#include "extractor/request_server.h"
#include "extractor/startup_files.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/speed_dials.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/gridview.h"
#include "results/data/ui/results_side.h"
#include "testsupport/desktop_opener_standin.h"
#include "testsupport/odd_paths.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

const char* kReadWorkbook =
    "import sys, openpyxl\n"
    "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
    "  print('|'.join('' if v is None else str(v) for v in row))\n";
const char* kReadTable =
    "import sys, dbfread\n"
    "for r in dbfread.DBF(sys.argv[1], encoding='latin-1'):\n"
    "  print('|'.join(str(v) for v in r.values()))\n";

// qvrX as main() builds it, started with the template as its one argument, or started
// without one and the template dropped on its window, or started with other arguments.
struct StartedWith {
  explicit StartedWith(const fs::path& tpl, bool dropped = false)
      : StartedWith(dropped ? std::vector<std::string>{} : std::vector<std::string>{tpl.string()}) {
    if (dropped) Drop(tpl);
  }
  // Started with these arguments.
  explicit StartedWith(const std::vector<std::string>& args) : window(ParseCommandLine(args), engine, results) {
    ConnectResultsSide(window, results);
    window.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    auto programs = std::make_unique<testing::RecordedPrograms>();
    opened = programs.get();
    window.Programs = std::move(programs);
    window.TableViewer = [] { return std::optional<fs::path>(); };
    results.OpenDocument = [this](const fs::path& p) {
      opened->opened.push_back(p);
      return true;
    };
    window.show();
    QCoreApplication::processEvents();  // the first activation applies the command line
  }
  void Drop(const fs::path& file) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
  }
  // The entry of the recent-templates box picked as a user picks it: the box dropped down and
  // the entry clicked.
  void ChooseRecent(const fs::path& entry) {
    auto* box = window.findChild<QComboBox*>("ComboBox1x");
    const QModelIndex item = box->model()->index(box->findText(QString::fromStdString(entry.string())), 0);
    ASSERT_TRUE(item.isValid()) << entry;
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
  }
  void Trigger(const char* item) {
    QAction* a = window.findChild<QAction*>(item);
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
  }
  DataWindow* Data() { return results.ExistingDataWindow(); }
  int DataTab() { return window.findChild<QTabWidget*>("pc1")->currentIndex(); }

  ExtractorEngine engine;
  ResultsSide results;
  MainWindow window;
  testing::RecordedPrograms* opened = nullptr;
  std::vector<std::string> messages;
};

class OpenedTemplate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::StartTestApp("opened_template"); }
  void SetUp() override {
    fs::remove(ExeFolder() / kOptionsFileName);
    fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
    tpl = dir.path() / "exam.qvr";
  }
  // The sample batch read by "qvrX exam.qvr xc"; the IDs of its sheets.
  void Extract() {
    fs::create_directories(dir.path() / "home");
    const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home");
    ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
    const auto lines = ReadLines(ResolvePathNoCase(dir.path() / "exam" / "Full_katalog.txt"));
    ASSERT_TRUE(lines && !lines->empty());
    for (const std::string& line : *lines) ids.push_back(SplitCommaText(line).at(0));
  }
  // Every ID on exactly one line of a reader's output.
  void ExpectEveryId(const std::string& output, const char* what) {
    for (const std::string& id : ids) EXPECT_EQ(testing::LinesHolding(output, id), 1) << what << " " << id << "\n" << output;
  }
  // A second project beside the extracted one, as another class's batch: the same template
  // and sheets in the folder "other", every sheet's ID with a "9" before it in both
  // catalogues, so each view and file shows whose sheets it holds. Its IDs are otherIds; the
  // template's path.
  fs::path OtherProject() {
    const fs::path other = dir.path() / "other";
    fs::create_directories(other);
    fs::copy_file(tpl, other / "exam.qvr");
    fs::copy(dir.path() / "exam", other / "exam", fs::copy_options::recursive);
    for (const char* name : {"katalog.txt", "Full_katalog.txt"}) {
      const fs::path file = ResolvePathNoCase(other / "exam" / name);
      std::string text;
      for (std::string line : ReadLines(file).value_or(std::vector<std::string>{})) {
        line.insert(line.find_first_not_of('"'), "9");
        text += line + "\r\n";
      }
      EXPECT_TRUE(WriteFileAtomic(file, text)) << file;
    }
    otherIds.clear();
    for (const std::string& id : ids) otherIds.insert("9" + id);
    return other / "exam.qvr";
  }
  // The IDs the Data window shows (its ID grid below the key row).
  static std::set<std::string> ShownIds(const DataWindow* data) {
    std::set<std::string> shown;
    for (int r = 2; r < data->IdGrid->rowCount(); ++r) shown.insert(data->IdGrid->item(r, 1).text().toStdString());
    return shown;
  }
  // What the main window holds as the template open in it: the current template, the
  // recent-templates box, the path shown over the sheet list, the folder of the sheet on show
  // on the scan page, and the IDs of the list's sheets (a line of the list begins with the
  // ID, "-" and the name).
  struct MainWindowProject {
    std::string current, recent, shown;
    fs::path pageFolder;
    std::set<std::string> sheetIds;
  };
  static MainWindowProject InMainWindow(StartedWith& x) {
    MainWindowProject p{x.window.State().CurrentTemplatePath,
                        x.window.findChild<QComboBox*>("ComboBox1x")->currentText().toStdString(),
                        x.window.findChild<QLabel*>("PanelCombo1")->text().trimmed().toStdString(),
                        fs::path(x.window.CurrentImagePath).parent_path(),
                        {}};
    const QListWidget* list = x.window.findChild<QListWidget*>("katalog1");
    for (int r = 0; r < list->count(); ++r) {
      const std::string line = list->item(r)->text().toStdString();
      p.sheetIds.insert(line.substr(0, line.find('-')));
    }
    return p;
  }
  void ExpectMainWindowOn(StartedWith& x, const fs::path& project, const std::set<std::string>& sheetIds) {
    const MainWindowProject p = InMainWindow(x);
    EXPECT_EQ(p.current, project.string()) << "the current template";
    EXPECT_EQ(p.recent, project.string()) << "the recent-templates box";
    EXPECT_EQ(p.shown, project.string()) << "the path over the sheet list";
    EXPECT_EQ(p.pageFolder, project.parent_path() / project.stem()) << "the sheet on show";
    EXPECT_EQ(p.sheetIds, sheetIds) << "the sheet list";
  }
  // Data Process > Open Data File, the dialog answered with the template.
  static void OpenDataFile(StartedWith& x, const fs::path& project) {
    testsupport::WhenFileDialog(project.string());
    x.Trigger("OpenData1");
  }

  TempDir dir;
  fs::path tpl;
  std::vector<std::string> ids;
  std::set<std::string> otherIds;
};

TEST_F(OpenedTemplate, ExportsAtOnceWriteTheProjectsRows) {
  Extract();
  const fs::path workbook = dir.path() / "exam.qvrscan.xlsx";
  const fs::path page = dir.path() / "print.html";
  for (const bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped" : "command line");
    fs::remove(workbook);
    fs::remove(page);
    StartedWith x(tpl, dropped);
    ASSERT_EQ(x.window.State().CurrentTemplatePath, tpl.string()) << (x.messages.empty() ? "" : x.messages[0]);
    ASSERT_EQ(x.DataTab(), 0);

    x.Trigger("excel1");
    ASSERT_TRUE(fs::exists(workbook));
    ExpectEveryId(testing::Python(kReadWorkbook, workbook), "workbook");

    x.Trigger("DBF1");
    ASSERT_EQ(x.opened->opened.size(), 1u) << (x.messages.empty() ? "" : x.messages.back());
    ExpectEveryId(testing::Python(kReadTable, x.opened->opened[0]), "table");
    fs::remove(x.opened->opened[0]);

    // The score page lands beside the template, not in the folder qvrX was started in.
    x.Trigger("ExportHTML1");
    ASSERT_EQ(x.opened->opened.size(), 2u);
    EXPECT_EQ(x.opened->opened[1], page);
    const std::string html = ReadFileBytes(page).value_or("");
    for (const std::string& id : ids) EXPECT_NE(html.find(">" + id + "<"), std::string::npos) << id << "\n" << html;
    for (const std::string& m : x.messages) EXPECT_EQ(m.find("Nothing to export"), std::string::npos) << m;
  }
}

TEST_F(OpenedTemplate, AProjectWithoutSheetsLeavesTheEarlierFilesUntouched) {
  // An earlier workbook and table of this template; its batch has no catalogue.
  const fs::path workbook = dir.path() / "exam.qvrscan.xlsx";
  const std::string earlier = "an earlier workbook";
  ASSERT_TRUE(WriteFileAtomic(workbook, earlier));
  const fs::path table = ExportPathsFor(tpl).RawDataTable;
  fs::create_directories(table.parent_path());
  ASSERT_TRUE(WriteFileAtomic(table, "an earlier table"));
  const std::string design = ReadFileBytes(tpl).value_or("");
  StartedWith x(tpl);
  for (const char* item : {"excel1", "DBF1", "ExportHTML1", "ExportToXML1", "ODBC1"}) {
    x.messages.clear();
    x.Trigger(item);
    ASSERT_FALSE(x.messages.empty()) << item;
    EXPECT_EQ(x.messages.back(), "Nothing to export: no sheet of " + tpl.string() +
                                     " has been extracted. No file was written.")
        << item;
  }
  EXPECT_EQ(ReadFileBytes(workbook).value_or(""), earlier);
  EXPECT_EQ(ReadFileBytes(table).value_or(""), "an earlier table");
  EXPECT_FALSE(fs::exists(dir.path() / "print.html"));
  // Nothing was read, so nothing was scored and saved: the template and the folder stand.
  EXPECT_EQ(ReadFileBytes(tpl).value_or(""), design);
  EXPECT_FALSE(fs::exists(dir.path() / "exam.has"));
  EXPECT_FALSE(fs::exists(ExportPathsFor(tpl).Xml));
  EXPECT_TRUE(x.opened->opened.empty());
}

// Each data button of the two speed dials, pressed first thing after the start: the Data
// Process page comes forward with the project's rows, and the report shows values.
TEST_F(OpenedTemplate, SpeedDialsShowTheProjectsResults) {
  Extract();
  const size_t sheets = ids.size();
  struct Case {
    bool verification;
    int button;
  } cases[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {true, 4}, {true, 5}, {true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.verification ? "verification " : "report ") + std::to_string(c.button));
    StartedWith x(tpl);
    ResultsCommandLink& link = x.results.Link();
    x.Trigger(c.verification ? "ReportSpeedDial1" : "ReportQuicker1");
    SpeedDialWindow* dial = c.verification ? static_cast<SpeedDialWindow*>(link.VerificationDial())
                                           : static_cast<SpeedDialWindow*>(link.ReportDial());
    ASSERT_NE(dial, nullptr);
    QTest::mouseClick(dial->Button(c.button), Qt::LeftButton);
    EXPECT_EQ(x.DataTab(), 1);
    DataWindow* data = x.Data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<size_t>(data->RawGrid->rowCount()), sheets + 1);
    EXPECT_EQ(data->IdGrid->item(data->IdGrid->rowCount() - 1, 1).text().toStdString(), ids.back());
    if (!c.verification && c.button == 3) {
      // One row per sheet, then every statistic with its value.
      GridView* stats = data->ListViews().Statistics->findChild<GridView*>("AnalisSTAT");
      ASSERT_NE(stats, nullptr);
      int named = 0;
      for (int r = 0; r < stats->rowCount(); ++r) {
        const std::string name = stats->item(r, 2).text().toStdString();
        if (name.empty() || name.back() != '=') continue;
        ++named;
        EXPECT_FALSE(stats->item(r, 5).text().trimmed().isEmpty()) << name;
      }
      EXPECT_EQ(named, 6);
      std::set<std::string> listed;
      for (int r = 0; r < stats->rowCount(); ++r) listed.insert(stats->item(r, 1).text().toStdString());
      for (const std::string& id : ids) EXPECT_TRUE(listed.count(id)) << id;
    }
    if (c.verification && c.button == 4) {
      // The sample has no subject field: the check says so, and says nothing else.
      EXPECT_EQ(x.messages, std::vector<std::string>{"The Template Does Not Contain Subject Type"});
      continue;
    }
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
  }
}

TEST_F(OpenedTemplate, FileCloseClearsTheDataPageAndDisablesItsCommands) {
  Extract();
  StartedWith x(tpl);
  QTabWidget* pages = x.window.findChild<QTabWidget*>("pc1");
  pages->setCurrentIndex(1);  // "Data Process" reads the results
  DataWindow* data = x.Data();
  ASSERT_EQ(static_cast<size_t>(data->RawGrid->rowCount()), ids.size() + 1);
  QAction* close = nullptr;
  for (QAction* a : x.window.menuBar()->actions())
    if (a->menu() && a->text().remove('&') == "File")
      for (QAction* item : a->menu()->actions())
        if (item->text() == "Close") close = item;
  ASSERT_NE(close, nullptr);
  close->trigger();

  EXPECT_LE(data->RawGrid->rowCount(), 1);
  for (GridView* g : {data->IdGrid, data->AnswerGrid, data->ScoreGrid})
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c) EXPECT_TRUE(g->item(r, c).text().trimmed().isEmpty());
  EXPECT_FALSE(data->PageTabs->isTabVisible(1));  // "Raw"
  for (const char* name : {"tbPrintx", "tbSaveXML", "saveHAS", "ToolButton1"})
    EXPECT_FALSE(data->findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_FALSE(data->LimitButton->isEnabled());

  // The template dropped again and "Data Process" clicked: the results are read again, and
  // the commands come back.
  pages->setCurrentIndex(0);
  x.Drop(tpl);
  pages->setCurrentIndex(1);
  EXPECT_EQ(static_cast<size_t>(data->RawGrid->rowCount()), ids.size() + 1);
  for (const char* name : {"tbPrintx", "tbSaveXML", "saveHAS", "ToolButton1"})
    EXPECT_TRUE(data->findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_TRUE(data->LimitButton->isEnabled());
}

// qvrX started on one class's project, then Data Process > Open Data File > another class's:
// that project is the one open from then on. Each data button of the speed dials shows its
// sheets, and the main window's current template, recent-templates box, the path over the
// sheet list and the sheet list itself stay on it.
TEST_F(OpenedTemplate, OpenDataFileMakesTheChosenProjectTheOneTheSpeedDialsShow) {
  Extract();
  const fs::path other = OtherProject();
  struct Case {
    bool verification;
    int button;
  } cases[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.verification ? "verification " : "report ") + std::to_string(c.button));
    StartedWith x(tpl);
    OpenDataFile(x, other);
    DataWindow* data = x.Data();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(ShownIds(data), otherIds);
    EXPECT_EQ(x.DataTab(), 1) << "Open Data File leaves the Data Process page";
    ExpectMainWindowOn(x, other, otherIds);

    ResultsCommandLink& link = x.results.Link();
    SpeedDialWindow* dial = c.verification ? static_cast<SpeedDialWindow*>(link.VerificationDial())
                                           : static_cast<SpeedDialWindow*>(link.ReportDial());
    ASSERT_NE(dial, nullptr);
    QTest::mouseClick(dial->Button(c.button), Qt::LeftButton);
    EXPECT_EQ(x.DataTab(), 1);
    EXPECT_EQ(ShownIds(data), otherIds) << "the sheets of the project opened before";
    ExpectMainWindowOn(x, other, otherIds);
    EXPECT_TRUE(x.messages.empty()) << testsupport::Joined(x.messages);
  }
}

// Open Data File of a template that cannot be used (an element larger than any sheet) says so
// and leaves the main window on the project open before: its current template, recent box,
// sheet list and sheet on show, which the speed dials then show. The Data window shows what it
// showed before.
TEST_F(OpenedTemplate, OpenDataFileOfATemplateThatCannotBeUsedLeavesTheOpenProject) {
  Extract();
  const fs::path other = OtherProject();
  ASSERT_TRUE(WriteFileAtomic(other, ReadFileBytes(other).value_or("") + "\r\n[Huge]\r\ntype=0\r\ncol=100000\r\n"));
  StartedWith x(tpl);
  const std::set<std::string> shown = ShownIds(x.Data());
  OpenDataFile(x, other);
  ASSERT_EQ(x.messages.size(), 1u) << testsupport::Joined(x.messages);
  EXPECT_NE(x.messages[0].find("The template " + other.string() + " cannot be used"), std::string::npos)
      << x.messages[0];
  const std::set<std::string> own(ids.begin(), ids.end());
  ExpectMainWindowOn(x, tpl, own);
  EXPECT_EQ(ShownIds(x.Data()), shown);
  for (const std::string& id : ShownIds(x.Data())) EXPECT_FALSE(otherIds.count(id)) << id;

  QTest::mouseClick(x.results.Link().ReportDial()->Button(2), Qt::LeftButton);
  EXPECT_EQ(ShownIds(x.Data()), own);
  ExpectMainWindowOn(x, tpl, own);
}

// After Open Data File of another class's project, the tool bar's Export To Excel writes that
// project's workbook beside its template with its sheets, and leaves the Data window on it;
// the project opened before gets no workbook. Dropped on the window again, the first project
// is the open one: the export writes its own workbook.
TEST_F(OpenedTemplate, ExportAfterOpenDataFileWritesTheChosenProjectsWorkbook) {
  Extract();
  const fs::path other = OtherProject();
  const fs::path ownWorkbook = dir.path() / "exam.qvrscan.xlsx";
  const fs::path otherWorkbook = other.parent_path() / "exam.qvrscan.xlsx";
  StartedWith x(tpl);
  OpenDataFile(x, other);
  QToolButton* exportButton = x.window.findChild<QToolButton*>("EXPORT1");
  ASSERT_TRUE(exportButton->isEnabled());
  QTest::mouseClick(exportButton, Qt::LeftButton);
  ASSERT_TRUE(fs::exists(otherWorkbook)) << testsupport::Joined(x.messages);
  EXPECT_FALSE(fs::exists(ownWorkbook)) << "the project opened before was exported";
  // The ID column of the sheets' rows (below the header and the key row).
  const std::string rows = testing::Python(kReadWorkbook, otherWorkbook);
  std::set<std::string> written;
  for (const QString& row : QString::fromStdString(rows).split('\n', Qt::SkipEmptyParts)) {
    const QStringList cells = row.split('|');
    if (cells.size() > 1 && !cells[1].isEmpty() && cells[1] != "ID" && cells[1] != "Key")
      written.insert(cells[1].toStdString());
  }
  EXPECT_EQ(written, otherIds) << rows;
  EXPECT_EQ(ShownIds(x.Data()), otherIds);
  ExpectMainWindowOn(x, other, otherIds);

  x.Drop(tpl);
  QTest::mouseClick(exportButton, Qt::LeftButton);
  ASSERT_TRUE(fs::exists(ownWorkbook)) << testsupport::Joined(x.messages);
  ExpectEveryId(testing::Python(kReadWorkbook, ownWorkbook), "workbook");
  ExpectMainWindowOn(x, tpl, {ids.begin(), ids.end()});
}

// The Data window's commands that the post-processing script runs, each ticked alone in the
// scripts of both projects, after Open Data File of the second project: Results > Post
// Process runs the second project's script on its results. The files written land in its
// folders (none in the first project's), and the Data window still shows its sheets.
TEST_F(OpenedTemplate, PostProcessAfterOpenDataFileWorksOnTheChosenProject) {
  Extract();
  const fs::path other = OtherProject();
  struct Case {
    const char* action;
    const char* file;  // written beside the template, in its data folder when it holds a "/"
  } cases[] = {{"Save ID+Final Score", "exam/id_score.txt"},
               {"Save Question Analysis to Text", "qa.txt"},
               {"Show Question Analysis 1", nullptr},
               {"Show Question Analysis 2", nullptr},
               {"Show Advance Analysis", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    for (const fs::path& project : {tpl, other}) {
      ASSERT_TRUE(WriteFileAtomic(project.parent_path() / "postpro.txt", std::string("-") + c.action + "\r\n"));
      if (c.file) fs::remove(project.parent_path() / c.file);
    }
    StartedWith x(tpl);
    OpenDataFile(x, other);
    x.Trigger("PostProcess2");
    EXPECT_EQ(ShownIds(x.Data()), otherIds) << "the sheets of the project opened before";
    ExpectMainWindowOn(x, other, otherIds);
    if (c.file) {
      EXPECT_FALSE(fs::exists(dir.path() / c.file)) << "written for the project opened before";
      ASSERT_TRUE(fs::exists(other.parent_path() / c.file)) << testsupport::Joined(x.messages);
    }
    if (c.file && std::string(c.file).ends_with("id_score.txt")) {
      const std::string saved = ReadFileBytes(other.parent_path() / c.file).value_or("");
      for (const std::string& id : otherIds) EXPECT_EQ(testing::LinesHolding(saved, id), 1) << id << "\n" << saved;
    }
  }
}


// A template that is not a file it can read (a folder or a pipe of its name), opened from
// the command line or dropped on the window, is told of with the file and why, once; the
// window stays open on it.
TEST_F(OpenedTemplate, ATemplateThatCannotBeReadIsToldOf) {
  const struct {
    testing::OddPath kind;
    const char* why;
  } cases[] = {{testing::OddPath::Folder, "it is a folder, not a file."},
               {testing::OddPath::Pipe, "it is a pipe, not a plain file."}};
  for (const auto& c : cases) {
    for (const bool dropped : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (dropped ? " dropped" : " command line"));
      ASSERT_TRUE(testing::MakeOddPath(tpl, c.kind, FileKind::Template));
      StartedWith x(tpl, dropped);
      // Refused: it is neither made current nor listed as recent.
      EXPECT_EQ(x.window.State().CurrentTemplatePath, "");
      EXPECT_EQ(x.window.findChild<QComboBox*>("ComboBox1x")->findText(QString::fromStdString(tpl.string())), -1);
      const std::string expected = "Cannot read \"" + tpl.string() + "\": " + c.why;
      int told = 0;
      for (const std::string& m : x.messages) told += m == expected;
      EXPECT_EQ(told, 1) << (x.messages.empty() ? "no message" : x.messages.front());
      EXPECT_TRUE(x.window.isVisible());
    }
  }
}

// Export To HTML, and the Data window's HTML View, where no program of the desktop opens the
// page: the desktop's opener is there but opens nothing (it ends with its failure, as xdg-open
// does without a browser), or there is none. The page is written beside the template, and the
// window says that it was written, where, and that it could not be opened (only the standard
// error said so). The page is read back.
TEST_F(OpenedTemplate, AnHtmlPageNoProgramOpensIsSaidToBeWrittenThere) {
  Extract();
  const fs::path page = dir.path() / "print.html";
  const std::string said = page.string() + " was written, but no program of the desktop could open it.";
  for (const auto kind : {testing::DesktopOpener::OpensNothing, testing::DesktopOpener::None}) {
    SCOPED_TRACE(kind == testing::DesktopOpener::OpensNothing ? "an opener that opens nothing" : "no opener");
    StartedWith x(tpl);
    x.results.OpenDocument = nullptr;  // the desktop's opener, as the program has it
    const testing::DesktopOpener opener(dir.path() / "opener", kind);
    auto expectSaid = [&](size_t times) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return x.messages.size() >= times; }, 60000));
      EXPECT_EQ(x.messages, std::vector<std::string>(times, said));
      const auto panels = x.window.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
      ASSERT_FALSE(panels.isEmpty());
      EXPECT_EQ(panels.front()->text().toStdString(), "Written: " + page.string());
    };
    fs::remove(page);
    x.Trigger("ExportHTML1");
    expectSaid(1);
    const std::string html = ReadFileBytes(page).value_or("");
    for (const std::string& id : ids) EXPECT_NE(html.find(">" + id + "<"), std::string::npos) << id;

    fs::remove(page);
    QTabBar* tabs = x.window.findChild<QTabWidget*>("pc1")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    x.Data()->HtmlViewItem->trigger();
    expectSaid(2);
    EXPECT_TRUE(fs::exists(page));
  }
}

// A file named like a template that is none (300 random bytes, or a line of text that names
// no template), met on each road that opens a template: "qvrX exam.qvr xc", the command line, a
// drop on the window, Open Data File, the recent-templates box and Extract. Each says once that
// the file is not a template, naming it; none shows its bytes as the path of a template. Open
// Data File and Extract leave the main window on its project. "qvrX exam.qvr xc" and Extract
// say so whether or not a batch folder stands beside the file (without one they asked for a
// scan first), and Open Data File of the line of text said that the template it names was not
// found.
TEST_F(OpenedTemplate, AFileThatIsNoTemplateIsSaidToBeNoneOnEveryRoad) {
  Extract();
  std::mt19937 noise(84);
  std::string random(300, '\0');
  for (char& c : random) c = static_cast<char>(noise() & 0xFF);
  const std::set<std::string> own(ids.begin(), ids.end());
  const fs::path junk = dir.path() / "noise" / "exam.qvr";
  const std::vector<std::string> said = {
      "The file " + junk.string() + " is not a template: it neither begins with [Global] nor names another template."};
  const struct {
    const char* what;
    std::string bytes;
  } files[] = {{"300 random bytes", random}, {"a line of text naming no template", "not a template\r\n"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    fs::remove_all(junk.parent_path());
    // With its batch folder, so that every road goes as far as reading the template.
    fs::create_directories(junk.parent_path() / "exam");
    ASSERT_TRUE(WriteFileAtomic(junk, file.bytes));
    for (const bool batchFolder : {true, false}) {
      SCOPED_TRACE(batchFolder ? "with its batch folder" : "without a batch folder");
      if (!batchFolder) fs::remove_all(junk.parent_path() / "exam");
      const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(junk.string()), "xc"}, dir.path() / "home");
      EXPECT_EQ(run.ExitCode, 1);
      EXPECT_EQ(testing::LinesHolding(run.StdErr, said[0]), 1) << run.StdErr;
      EXPECT_EQ(run.StdErr.find("Scan"), std::string::npos) << run.StdErr;
      StartedWith x(tpl);
      x.window.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
      x.window.AddToRecents(junk.string());
      x.Trigger("Extract2");
      EXPECT_EQ(x.messages, said);
      EXPECT_EQ(x.window.State().CurrentTemplatePath, tpl.string());
    }
    fs::create_directories(junk.parent_path() / "exam");
    {
      SCOPED_TRACE("command line");
      StartedWith x(junk);
      EXPECT_EQ(x.messages, said);
    }
    {
      SCOPED_TRACE("dropped");
      StartedWith x(junk, true);
      EXPECT_EQ(x.messages, said);
    }
    {
      SCOPED_TRACE("Open Data File");
      StartedWith x(tpl);
      OpenDataFile(x, junk);
      EXPECT_EQ(x.messages, said);
      ExpectMainWindowOn(x, tpl, own);
    }
    {
      SCOPED_TRACE("recent-templates box");
      StartedWith x(tpl);
      x.window.AddToRecents(junk.string());
      x.window.AddToRecents(tpl.string());
      x.ChooseRecent(junk);
      EXPECT_EQ(x.messages, said);
    }
  }
}

// A file that is no template (300 random bytes named exam.qvr, a batch folder beside it), met
// on every road that makes a template current: Extract, Extract Parallel, Open Scanned Image, a
// drop, the recent-templates box (the file listed by an earlier run), a request file, and the
// command line ("qvrX exam.qvr", with the mode l, and "qvrX exam.qvr xc"). Each says once that
// the file is no template, and the file is never made current nor listed as recent: the
// window stays on the project it showed (none when started with the file), and recents.txt
// and lastwork.txt, read back once the window has closed, do not name it, so the next start
// neither lists nor opens it. (Extract Parallel made it current and listed it, so every start
// after it opened the file again and said it was no template.)
TEST_F(OpenedTemplate, AFileThatIsNoTemplateIsNeverMadeCurrentNorRecent) {
  Extract();
  std::mt19937 noise(94);
  std::string random(300, '\0');
  for (char& c : random) c = static_cast<char>(noise() & 0xFF);
  const fs::path junk = dir.path() / "noise" / "exam.qvr";
  fs::create_directories(junk.parent_path() / "exam");
  ASSERT_TRUE(WriteFileAtomic(junk, random));
  const std::vector<std::string> said = {
      "The file " + junk.string() + " is not a template: it neither begins with [Global] nor names another template."};
  const fs::path recents = ExeFolder() / kRecentsFile, lastWork = ExeFolder() / kLastWorkFile;
  auto names = [&](const fs::path& file) {
    const auto lines = ReadLines(file).value_or(std::vector<std::string>{});
    return std::find(lines.begin(), lines.end(), junk.string()) != lines.end();
  };
  auto untick = [](StartedWith& x) { x.window.findChild<QCheckBox*>("UseAsDefault")->setChecked(false); };
  const struct Road {
    const char* name;
    std::vector<std::string> args;  // the command line; the project's template when empty
    std::function<void(StartedWith&)> take;
    bool listedBefore = false;  // recents.txt named the file before the start
  } roads[] = {
      {"Extract", {}, [&](StartedWith& x) {
         untick(x);
         testsupport::WhenFileDialog(junk.string());
         x.Trigger("Extract2");
       }},
      {"Extract Parallel", {}, [&](StartedWith& x) {
         untick(x);
         testsupport::WhenFileDialog(junk.string());
         QTest::mouseClick(x.window.findChild<QToolButton*>("ExtractParalel"), Qt::LeftButton);
       }},
      {"Open Scanned Image", {}, [&](StartedWith& x) {
         testsupport::WhenFileDialog(junk.string());
         QTest::mouseClick(x.window.findChild<QToolButton*>("Openimage0"), Qt::LeftButton);
       }},
      {"dropped", {}, [&](StartedWith& x) { x.Drop(junk); }},
      {"recent-templates box", {}, [&](StartedWith& x) {
         x.ChooseRecent(junk);
         EXPECT_EQ(x.window.findChild<QComboBox*>("ComboBox1x")->currentText().toStdString(), tpl.string())
             << "the box goes back to the project";
       }, true},
      {"request file", {}, [&](StartedWith& x) {
         std::string problem;
         x.window.Requests->Folder = dir.path() / "QVR.buf";
         ASSERT_TRUE(PrepareRequestFolder(x.window.Requests->Folder, problem)) << problem;
         ASSERT_TRUE(WriteLinesAtomic(x.window.Requests->Folder / "extract.req", {junk.string(), "x"}));
         x.window.Requests->Poll();
       }},
      {"qvrX exam.qvr", {junk.string()}, nullptr},
      {"qvrX exam.qvr l", {junk.string(), "l"}, nullptr},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    fs::remove(recents);
    fs::remove(lastWork);
    if (road.listedBefore) ASSERT_TRUE(WriteLinesAtomic(recents, {junk.string()}));
    const std::string project = road.args.empty() ? tpl.string() : "";
    {
      StartedWith x(road.args.empty() ? std::vector<std::string>{tpl.string()} : road.args);
      if (road.take) road.take(x);
      EXPECT_EQ(x.messages, said);
      EXPECT_EQ(x.window.State().CurrentTemplatePath, project);
      if (!road.listedBefore)
        EXPECT_EQ(x.window.findChild<QComboBox*>("ComboBox1x")->findText(QString::fromStdString(junk.string())), -1);
      EXPECT_TRUE(x.window.close());
    }
    EXPECT_EQ(names(recents), road.listedBefore);
    EXPECT_FALSE(names(lastWork));
    if (!project.empty()) EXPECT_EQ(ReadLines(lastWork).value_or(std::vector<std::string>{}), std::vector<std::string>{project});
    // The next start says nothing of it.
    StartedWith next(std::vector<std::string>{});
    EXPECT_TRUE(next.messages.empty()) << next.messages.front();
    EXPECT_TRUE(next.window.State().CurrentTemplatePath.empty());
  }
  {
    SCOPED_TRACE("qvrX exam.qvr xc");
    const fs::path home = dir.path() / "home";
    fs::remove(home / kRecentsFile);
    fs::remove(home / kLastWorkFile);
    const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(junk.string()), "xc"}, home);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(testing::LinesHolding(run.StdErr, said[0]), 1) << run.StdErr;
    EXPECT_FALSE(names(home / kRecentsFile));
    EXPECT_FALSE(names(home / kLastWorkFile));
  }
}

// The sample project scored against one key, its first sheet, so that its answers can be
// analysed; and an empty template beside it, with a copy of the project's catalogue in its
// batch folder.
void KeyedProjectAndEmptyTemplate(const fs::path& tpl, const std::string& keyId, const fs::path& empty) {
  std::string design = ReadFileBytes(tpl).value_or("");
  const size_t key = design.find("IDkey=00000000");
  ASSERT_NE(key, std::string::npos);
  design.replace(key, 14, "IDkey=" + keyId);
  ASSERT_TRUE(WriteFileAtomic(tpl, design));
  fs::create_directories(empty.parent_path() / "exam");
  ASSERT_TRUE(WriteFileAtomic(empty, ""));
  fs::copy_file(ResolvePathNoCase(tpl.parent_path() / "exam" / "Full_katalog.txt"),
                empty.parent_path() / "exam" / "Full_katalog.txt");
}

// The Data Process tab clicked, then "Question Analysis" chosen in the pop-up of the answers:
// the Data window with the project and its question answer analysis box.
DataWindow* ShowQuestionAnalysis(StartedWith& x) {
  QTabBar* tabs = x.window.findChild<QTabWidget*>("pc1")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  DataWindow* data = x.Data();
  testsupport::ChooseInNextMenu("Question Analysis");
  const QPoint at = data->AnswerGrid->visualRect(data->AnswerGrid->model()->index(2, 0)).center();
  QContextMenuEvent asked(QContextMenuEvent::Mouse, at, data->AnswerGrid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(data->AnswerGrid->viewport(), &asked);
  EXPECT_TRUE(QTest::qWaitFor([data] { return data->AnswerAnalysisBox->isVisible(); }, 60000));
  return data;
}

std::vector<std::string> Texts(const GridView* g) {
  std::vector<std::string> cells;
  for (int r = 0; r < g->rowCount(); ++r)
    for (int c = 0; c < g->columnCount(); ++c) cells.push_back(g->item(r, c).text().toStdString());
  return cells;
}

// Open Data File of an empty template while the Data window shows the open project with its
// question answer analysis box: the message says the template is empty, and the Data window
// stays as it was, whole: its sheets, the box with its counts, and a click on a count filters
// that project's sheets (its grids were emptied while the box went on showing the project's
// items, and a click on a count filtered an empty grid). The main window's export then writes
// the open project's sheets.
TEST_F(OpenedTemplate, OpenDataFileOfAnEmptyTemplateLeavesTheDataWindowAsItWas) {
  Extract();
  const fs::path empty = dir.path() / "empty" / "exam.qvr";
  KeyedProjectAndEmptyTemplate(tpl, ids[0], empty);
  StartedWith x(tpl);
  DataWindow* data = ShowQuestionAnalysis(x);
  const std::set<std::string> shown = ShownIds(data);
  ASSERT_EQ(shown.size(), ids.size() - 1) << "every sheet but the key";
  const std::vector<std::string> counted = Texts(data->AnswerAnalysisGrid);

  OpenDataFile(x, empty);
  EXPECT_EQ(x.messages, std::vector<std::string>{"The template " + empty.string() + " is empty: it holds no fields."});
  ExpectMainWindowOn(x, tpl, {ids.begin(), ids.end()});
  EXPECT_EQ(ShownIds(data), shown);
  EXPECT_TRUE(data->AnswerAnalysisBox->isVisible());
  EXPECT_EQ(Texts(data->AnswerAnalysisGrid), counted);

  // The count of the key's letter for item 1 (rows 4 on are the letters A, B, ...): the sheets
  // that gave it are filtered, all of them this project's.
  GridView* box = data->AnswerAnalysisGrid;
  const std::string letter = box->item(1, 2).text().toStdString();
  ASSERT_EQ(letter.size(), 1u);
  const int row = 4 + (letter[0] - 'A');
  const int count = std::stoi(box->item(row, 2).text().toStdString());
  ASSERT_GT(count, 0);
  const QModelIndex cell = box->model()->index(row, 2);
  box->scrollTo(cell);
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualRect(cell).center());
  std::set<std::string> filtered;
  for (int r = 1; r < data->FilterGrid->rowCount(); ++r) {
    const std::string id = data->FilterGrid->item(r, 1).text().toStdString();
    if (!id.empty()) filtered.insert(id);
  }
  EXPECT_EQ(static_cast<int>(filtered.size()), count);
  for (const std::string& id : filtered) EXPECT_TRUE(shown.count(id)) << id;

  const fs::path workbook = dir.path() / "exam.qvrscan.xlsx";
  x.Trigger("excel1");
  ASSERT_TRUE(fs::exists(workbook)) << testsupport::Joined(x.messages);
  const std::string rows = testing::Python(kReadWorkbook, workbook);
  for (const std::string& id : shown) EXPECT_EQ(testing::LinesHolding(rows, id), 1) << id << "\n" << rows;
}

// An empty template dropped on the main window while the Data window shows another project
// with its question answer analysis: it is refused, said once, and is neither made current
// nor listed; the main window and the Data window stay on the project, its analysis with them.
TEST_F(OpenedTemplate, ADroppedEmptyTemplateIsRefusedAndTheProjectStays) {
  Extract();
  const fs::path empty = dir.path() / "empty" / "exam.qvr";
  KeyedProjectAndEmptyTemplate(tpl, ids[0], empty);
  StartedWith x(tpl);
  DataWindow* data = ShowQuestionAnalysis(x);
  const std::set<std::string> shown = ShownIds(data);
  ASSERT_FALSE(shown.empty());
  x.Drop(empty);
  EXPECT_EQ(x.messages, std::vector<std::string>{"The template " + empty.string() + " is empty: it holds no fields."});
  ExpectMainWindowOn(x, tpl, {ids.begin(), ids.end()});
  EXPECT_EQ(x.window.findChild<QComboBox*>("ComboBox1x")->findText(QString::fromStdString(empty.string())), -1);
  EXPECT_EQ(ShownIds(data), shown);
  EXPECT_TRUE(data->AnswerAnalysisBox->isVisible());
}


// "Editable ID" ticked on a sheet of one class's project, then another class's project opened
// for processing, from the Data Process page's "Open Data File" and from the Data Process
// menu's: its first sheet is put on show behind that page, and no ID box comes up over it
// filled with that sheet's ID, where keys typed for the grids would change the sheet's ID (a
// box came up with the first sheet's ID, and a number typed and Return wrote it into the
// sheet's entry file). Back on the scan page the box comes back over the sheet then on show,
// with its ID, where "Editable ID" stays ticked: the menu's item clears the entry modes.
TEST_F(OpenedTemplate, OpenDataFileBringsNoIdBoxOverTheDataPage) {
  Extract();
  const fs::path other = OtherProject();
  const fs::path otherBatch = other.parent_path() / "exam";
  const struct {
    const char* road;
    bool menu;  // else the Data Process page's button
  } roads[] = {{"the Data Process page's Open Data File", false}, {"Data Process > Open Data File", true}};
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    fs::remove_all(otherBatch / "unik");
    const std::string catalogue = ReadFileBytes(ResolvePathNoCase(otherBatch / "katalog.txt")).value_or("");
    StartedWith x(tpl);
    QTabBar* tabs = x.window.findChild<QTabWidget*>("pc1")->tabBar();
    auto clickTab = [&](int index) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
      QCoreApplication::processEvents();
    };
    QAction* editableId = x.window.findChild<QAction*>("EditableID");
    editableId->trigger();
    EntryOverlayWidget* id = x.window.EntryWindow(EntryKind::Id);
    QWidget* manual = x.window.findChild<QWidget*>("koreksi");
    ASSERT_TRUE(id && id->isVisible() && manual && manual->isVisible());
    if (r.menu) {
      OpenDataFile(x, other);
    } else {
      clickTab(1);
      ASSERT_NE(x.Data(), nullptr);
      testsupport::WhenFileDialog(other.string());
      x.Data()->OpenDataItem->trigger();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(x.DataTab(), 1);
    ASSERT_EQ(x.window.State().CurrentTemplatePath, other.string());
    EXPECT_FALSE(id->isVisible()) << "over the Data Process page";
    EXPECT_FALSE(manual->isVisible()) << "over the Data Process page";
    // A number and Return typed where the user is, on the Data Process page.
    QWidget* typedInto = QApplication::focusWidget() ? QApplication::focusWidget() : x.Data();
    QTest::keyClicks(typedInto, "99999");
    QTest::keyClick(typedInto, Qt::Key_Return);
    EXPECT_FALSE(fs::exists(otherBatch / "unik")) << "an entry file was written";
    EXPECT_EQ(ReadFileBytes(ResolvePathNoCase(otherBatch / "katalog.txt")).value_or(""), catalogue);

    clickTab(0);
    EXPECT_EQ(editableId->isChecked(), !r.menu);
    EXPECT_EQ(id->isVisible(), !r.menu);
    EXPECT_EQ(manual->isVisible(), !r.menu);
    if (!r.menu) {
      // The sheet on show is the other project's first, and the box holds its ID.
      const std::string shown = x.window.State().Catalogue.SheetLines.at(x.window.CurrentSheetIndex);
      EXPECT_EQ(fs::path(x.window.CurrentImagePath).parent_path(), otherBatch);
      EXPECT_EQ(id->Current, 0);
      // As many of its characters as the ID field has columns.
      const std::string box = id->EntryEdit->text().toStdString();
      EXPECT_EQ(box.substr(0, 1), "9");
      EXPECT_TRUE(!box.empty() && IdSeed(shown).at(0).rfind("id=" + box, 0) == 0) << box << " for " << shown;
    }
    EXPECT_TRUE(x.messages.empty()) << testsupport::Joined(x.messages);
  }
}

}  // namespace
}  // namespace qvr
