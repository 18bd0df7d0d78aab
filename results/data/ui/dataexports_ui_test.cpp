#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>

#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/xml_report_window.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// A host with the program's options (the custom export program comes from them).
class OptionsHost : public testing::RecordingHost {
 public:
  ExtractorOptions* Options() override { return &options; }
  ExtractorOptions options;
};

// Records what is opened and started instead of opening it.
class RecordingLauncher : public FileLauncher {
 public:
  void OpenFile(const fs::path& path) override { opened.push_back(path.string()); }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    started.push_back(program);
    for (const auto& a : args) started.push_back(a);
    return true;
  }
  std::vector<std::string> opened, started;
};

std::string RunProgram(const std::string& program, const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString(program), args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

int Column(const StringGrid& g, const std::string& name) {
  for (int c = 0; c < g.ColCount(); ++c)
    if (g.Cell(c, 0) == name) return c;
  return -1;
}

void Trigger(QObject* window, const char* name) {
  QAction* a = window->findChild<QAction*>(name);
  ASSERT_NE(a, nullptr) << name;
  a->trigger();
}

struct Project {
  Project() {
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}, {"0003", "Z", "DBCA"}});
  }
  testing::ProjectFixture p;
};

// The raw grid's column names as the Data window shows them.
std::vector<std::string> ShownRawNames(const DataWindow* w) {
  std::vector<std::string> names;
  for (int c = 0; c < w->RawGrid->columnCount(); ++c)
    names.push_back(w->RawGrid->item(0, c) ? w->RawGrid->item(0, c)->text().toStdString() : std::string());
  return names;
}

// The project opened in side's Data window, its exports handing files to launcher when given.
DataWindow* OpenProject(ResultsSide& side, const std::string& templatePath, FileLauncher* launcher = nullptr) {
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(templatePath, false, false);
  auto* exports = w->findChild<DataWindowExports*>();
  EXPECT_NE(exports, nullptr);
  if (exports && launcher) exports->SetLauncher(launcher);
  return w;
}

// On the Raw page, each command that changes the raw grid's columns leaves the raw filter's
// column list holding those columns, as the grid shows them: Add Result From DataView, Reset,
// Load Rawdata, Add Result from Others Catalog > by ID and Apply Range Group. (The list was
// filled only when another tab was chosen, so it went on offering the columns before.)
TEST(DataWindowExports, TheRawFiltersColumnListFollowsEveryChangeOfTheRawGrid) {
  App();
  Project project;
  const testing::ProjectFixture& p = project.p;
  OptionsHost host;
  RecordingLauncher launcher;
  ResultsSide side(&host);
  DataWindow* w = OpenProject(side, p.templatePath, &launcher);
  w->findChild<DataWindowExports*>()->ChooseFile = [&](const DataWindowExports::FileAsk&) {
    return (p.batch / "Full_katalog.txt").string();
  };
  testing::WriteText(p.dir / "exam.rag", "01\r\n03\r\n");
  w->PageTabs->setCurrentWidget(w->RawPage);
  auto listed = [w] {
    std::vector<std::string> names;
    for (int i = 0; i < w->RawFilterColumnChoice->count(); ++i)
      names.push_back(w->RawFilterColumnChoice->itemText(i).toStdString());
    return names;
  };
  auto columns = [w] { return ShownRawNames(w); };
  EXPECT_EQ(listed(), columns());
  // "Save Rawdata" first keeps the scores' columns for "Load Rawdata" after "Reset".
  Trigger(w, "AddResultFromDataVie1");
  Trigger(w, "ToolButton5");
  const char* const commands[] = {"ToolButton4", "ToolButton6", "ToolButton4", "AddNameFromDataView1",
                                  "Rangetruefalse1"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const std::vector<std::string> before = columns();
    Trigger(w, command);
    EXPECT_NE(columns(), before);
    EXPECT_EQ(listed(), columns());
  }
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

// "Apply Range Group" on the 4-item test with a range file whose second start lies beyond the
// last item: one message names the file and that line, as one for a line that is no number
// does, and nothing is written or appended (it used to make one range of every item and say
// nothing of the line).
TEST(DataWindowExports, ARangeStartBeyondTheLastItemIsNamedWithItsLine) {
  App();
  Project project;
  const testing::ProjectFixture& p = project.p;
  OptionsHost host;
  ResultsSide side(&host);
  DataWindow* w = OpenProject(side, p.templatePath);
  const std::vector<std::string> header = side.State().RawGrid.Row(0);
  const fs::path ranges = p.dir / "exam.rag";
  testing::WriteText(ranges, "01\r\n50\r\n");
  host.messages.clear();
  Trigger(w, "Rangetruefalse1");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], ranges.string() + ", line 2: the range start 50 is beyond the last item (4)");
  EXPECT_FALSE(fs::exists(p.batch / "Range_katalog.txt"));
  EXPECT_EQ(side.State().RawGrid.Row(0), header);
}

TEST(DataWindowExports, NewUserSavesReloadsGroupsAndExports) {
  App();
  Project project;
  const testing::ProjectFixture& p = project.p;
  OptionsHost host;
  // The program folder's options name the custom export program and export after a save.
  ASSERT_TRUE(WriteFileAtomic(ExeFolder() / "qvrx.su",
                              "[Options]\r\ncustomexporttext=/usr/bin/recorder\r\nexport_after_save_rawdata=true\r\n"));
  ASSERT_TRUE(host.options.LoadOptions(ExeFolder() / "qvrx.su"));
  ASSERT_EQ(host.options.CustomExportProgram, "/usr/bin/recorder");
  RecordingLauncher launcher;

  {
    ResultsSide side(&host);
    DataWindow* w = OpenProject(side, p.templatePath, &launcher);
    auto* exports = w->findChild<DataWindowExports*>();
    EXPECT_TRUE(exports->SaveXmlItem->isEnabled());
    ASSERT_EQ(side.State().RawGrid.RowCount(), 4);  // the key sheet hidden

    Trigger(w, "AddResultFromDataVie1");
    const StringGrid& raw = side.State().RawGrid;
    const int scoreCol = Column(raw, "Score");
    ASSERT_GT(scoreCol, 0);
    EXPECT_EQ(raw.Cell(scoreCol, 1), "75.00");
    EXPECT_EQ(w->RawGrid->item(1, scoreCol)->text(), "75.00");
    Trigger(w, "ToolButton5");  // Save Rawdata, handed to the custom program
    EXPECT_EQ(launcher.started, (std::vector<std::string>{"/usr/bin/recorder", p.templatePath + ".rawdata"}));
  }

  // Started again: the catalogue's own columns, until "Load Rawdata".
  ResultsSide side(&host);
  DataWindow* w = OpenProject(side, p.templatePath, &launcher);
  auto* exports = w->findChild<DataWindowExports*>();
  const int own = side.State().RawGrid.ColCount();
  Trigger(w, "ToolButton6");
  EXPECT_EQ(side.State().RawGrid.ColCount(), own + side.State().ScoreGrid.ColCount() + 1);
  ASSERT_GT(Column(side.State().RawGrid, "Score"), 0);
  EXPECT_EQ(side.State().RawGrid.Cell(Column(side.State().RawGrid, "Score"), 3), "50.00");

  // Ranges of items 1-2 and 3-4: the catalogue, appended after the catalogue's columns.
  testing::WriteText(p.dir / "exam.rag", "01\r\n03\r\n");
  Trigger(w, "Rangetruefalse1");
  EXPECT_EQ(w->PageTabs->currentIndex(), 1);
  EXPECT_TRUE(fs::exists(p.batch / "Range_katalog.txt"));
  const StringGrid& raw = side.State().RawGrid;
  EXPECT_EQ(raw.Cell(own, 0), std::to_string(own) + "_ID");
  EXPECT_EQ(raw.Cell(own + 1, 1), "AB");  // sheet 1's answers to items 1-2

  // The raw grid as group.dbf in the export folder, opened on the desktop.
  Trigger(w, "ExporttoDBF1");
  ASSERT_EQ(launcher.opened.size(), 1u);
  const std::string table = launcher.opened[0];
  EXPECT_EQ(fs::path(table).parent_path().filename(), "EXPORTED");
  const std::string rows = RunProgram("/usr/bin/python3", {"-c",
                                                    "import sys,dbfread\n"
                                                    "print(len(list(dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='replace'))))",
                                                    QString::fromStdString(table)});
  EXPECT_EQ(rows, "3\n");

  // "Save XML": the combined grid, every sheet, into the export folder; shown as a table.
  exports->ChooseFile = [&](const DataWindowExports::FileAsk& ask) {
    EXPECT_EQ(ask.title, "Save XML File");
    EXPECT_EQ(ask.name, "exam.xml");
    return (p.dir / "exported" / "exam.xml").string();
  };
  Trigger(w, "tbSaveXML");
  const fs::path xml = p.dir / "EXPORTED" / "exam.xml";
  ASSERT_TRUE(fs::exists(xml));
  EXPECT_TRUE(fs::exists(p.dir / "EXPORTED" / "xmlqvr_exam.css"));
  const std::string count = RunProgram("/usr/bin/python3", {"-c",
                                                     "import sys, xml.etree.ElementTree as ET\n"
                                                     "print(len(list(ET.parse(sys.argv[1]).getroot().iter('data'))))",
                                                     QString::fromStdString(xml.string())});
  EXPECT_EQ(count, "4\n");  // the header block and three sheets
  XmlReportWindow& viewer = exports->XmlWindow();
  EXPECT_EQ(viewer.windowTitle().toStdString(), xml.string());
  EXPECT_FALSE(viewer.SaveItem->isEnabled());
  EXPECT_TRUE(viewer.HtmlView->toHtml().contains("0002"));
  // Every heading and value of the table on one line (a wide table scrolls sideways), the
  // window as wide as the table as far as the screen allows.
  QTextDocument* document = viewer.HtmlView->document();
  const QSizeF laidOut = document->size();
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
    if (!b.text().trimmed().isEmpty()) {
      EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
  }
  const QRect screen = viewer.screen()->availableGeometry();
  EXPECT_GE(viewer.HtmlView->viewport()->width(), std::min<int>(static_cast<int>(laidOut.width()), screen.width() - 100));
  EXPECT_LE(viewer.frameGeometry().width(), screen.width());

  // A blank custom program: "Export Custom" writes nothing.
  host.options.CustomExportProgram = "  ";
  Trigger(w, "ExportCustom1");
  EXPECT_FALSE(fs::exists(p.dir / "group.txt"));
  fs::remove(ExeFolder() / "qvrx.su");
}

// Records the Verify list handed to the review window.
class VerifyHost : public testing::RecordingHost {
 public:
  void ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                      const std::vector<std::string>& keys, bool /*toScanPage*/) override {
    shown = values;
    shown.push_back(column);
    shownKeys = keys;
  }
  std::vector<std::string> shown, shownKeys;
};

TEST(DataWindowExports, AverageAndVerifyFromTheRawPage) {
  App();
  Project project;
  VerifyHost host;
  ResultsSide side(&host);
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(project.p.templatePath, false, false);
  auto* exports = w->findChild<DataWindowExports*>();
  // The class sub-scores join the raw grid through the same tools.
  ASSERT_NE(w->Analyses, nullptr);
  EXPECT_TRUE(w->Analyses->Classes.AppendCatalogueByOrder && w->Analyses->Classes.AppendCatalogueById &&
              w->Analyses->Classes.AppendScoresByOrder);
  Trigger(w, "AddResultFromDataVie1");
  const StringGrid& raw = side.State().RawGrid;
  const int scoreCol = Column(raw, "Score");
  ASSERT_GT(scoreCol, 0);
  exports->ChooseColumns = [&](const std::vector<std::string>& names, std::vector<bool>& ticked) {
    ticked.assign(names.size(), false);
    ticked[static_cast<size_t>(scoreCol)] = true;
    return true;
  };
  Trigger(w, "Average1");
  EXPECT_EQ(raw.Cell(0, raw.RowCount() - 1), "Total");
  EXPECT_EQ(raw.Cell(scoreCol, raw.RowCount() - 1), "75.0");  // (75 + 100 + 50) / 3

  // Verify the ID column of sheets 1-2 into the review window's list.
  exports->RawSelection = [](int& col, int& top, int& bottom) {
    col = 1;
    top = 1;
    bottom = 2;
  };
  Trigger(w, "ToolButton9");
  EXPECT_EQ(host.shown, (std::vector<std::string>{"0001", "0002", "ID"}));
  EXPECT_EQ(host.shownKeys, (std::vector<std::string>{"image2", "image3"}));
  ASSERT_TRUE(exports->LastVerifyList);
  EXPECT_EQ(exports->LastVerifyList->Caption, "Verify ID (2)");
}

// The names in the raw grid's first row, as the raw page shows them.
// "Reset" of the raw page drops the columns appended to the catalogue's own (the scores
// added from the data view here); with nothing appended the grid stays as it is.
TEST(DataWindowExports, ResetDropsTheColumnsAppendedToTheRawPage) {
  App();
  Project project;
  testing::RecordingHost host;
  ResultsSide side(&host);
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(project.p.templatePath, false, false);
  QAction* reset = w->findChild<QAction*>("ToolButton4");
  ASSERT_NE(reset, nullptr);
  ASSERT_EQ(reset->text(), "Reset");
  ASSERT_TRUE(reset->isVisible() && reset->isEnabled());
  const std::vector<std::string> own = ShownRawNames(w);
  ASSERT_FALSE(own.empty());
  const int rows = w->RawGrid->rowCount();

  reset->trigger();
  EXPECT_EQ(ShownRawNames(w), own);

  Trigger(w, "AddResultFromDataVie1");
  const std::vector<std::string> appended = ShownRawNames(w);
  ASSERT_GT(appended.size(), own.size());
  EXPECT_NE(std::find(appended.begin(), appended.end(), "Score"), appended.end());
  reset->trigger();
  EXPECT_EQ(ShownRawNames(w), own);
  EXPECT_EQ(w->RawGrid->rowCount(), rows);
  EXPECT_EQ(w->RawGrid->item(1, 1)->text().toStdString(), side.State().RawGrid.Cell(1, 1));
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

}  // namespace
}  // namespace qvr
