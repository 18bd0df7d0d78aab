// The Data window as a new user meets it: the sample project extracted by "qvrX exam.qvr xc",
// opened in the window, sorted by Score, filtered, shown as an HTML page and printed to PDF
// through the report; and the window's menus reaching the report, the workbooks and the
// answer key editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <map>

#include "engine/core/numbers.h"
#include "testsupport/grid_checks.h"
#include "testsupport/results_window_app.h"
#include "results/analysis/ui/page_overview_window.h"
#include "results/analysis/ui/groups_dialog.h"
#include "results/data/gridsort.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/reports/ui/report_preview_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() { testsupport::StartTestApp("results_ui_tests"); }


using Host = testsupport::RecordingDataHost;

std::string RunProgram(QString program, const QStringList& args) {
  // The system's Python, which has the packages the tests read files with.
  if (program == "python3" && fs::exists("/usr/bin/python3")) program = "/usr/bin/python3";
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

double Number(const std::string& s) {
  double v = -1;
  return TryParseDecimal(s, v) ? v : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// The body rows of a result page as "cell|cell|..." lines, read by Python's own HTML parser.
std::vector<std::string> HtmlBodyRows(const fs::path& page) {
  const char* script =
      "import html.parser,sys\n"
      "class P(html.parser.HTMLParser):\n"
      "  def __init__(s):\n"
      "    super().__init__(); s.rows=[]; s.row=None; s.cell=None\n"
      "  def handle_starttag(s,t,a):\n"
      "    a=dict(a)\n"
      "    if t=='tr' and a.get('class') in ('ganjil','genap'): s.row=[]; s.rows.append(s.row)\n"
      "    elif t=='tr': s.row=None\n"
      "    if t=='td' and s.row is not None: s.cell=''\n"
      "  def handle_endtag(s,t):\n"
      "    if t=='td' and s.row is not None and s.cell is not None: s.row.append(s.cell); s.cell=None\n"
      "  def handle_data(s,d):\n"
      "    if s.cell is not None: s.cell+=d\n"
      "p=P(); p.feed(open(sys.argv[1],encoding='utf-8',errors='replace').read())\n"
      "for r in p.rows: print('|'.join(r))\n";
  return Lines(RunProgram("python3", {"-c", script, QString::fromStdString(page.string())}));
}

TEST(DataWindowEndToEnd, SampleSortedFilteredShownAsHtmlAndPrintedToPdf) {
  App();
  TempDir dir;
  fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::create_directories(dir.path() / "home");
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home");
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;

  Host host;
  ResultsSide side(&host);
  std::vector<fs::path> opened;
  side.OpenDocument = [&](const fs::path& p) {
    opened.push_back(p);
    return true;
  };
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(tpl.string(), true, false);
  DataWindowState& s = side.State();
  const int first = s.IdGrid.FixedRows();
  const int sheets = s.IdGrid.RowCount() - first;
  ASSERT_GT(sheets, 3);

  // The score list as the program keeps it: ID -> score.
  ASSERT_TRUE(window->SaveScoresItem->isEnabled());
  window->SaveScoresItem->trigger();
  // The status bar names the list written.
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Written: " + (dir.path() / "exam.has").string()});
  host.statuses.clear();
  std::map<std::string, std::string> hasScores;
  for (const std::string& line : Lines(testing::ReadAll(dir.path() / "exam.has"))) {
    std::vector<std::string> f;
    size_t at = 0;
    for (size_t semi; (semi = line.find(';', at)) != std::string::npos; at = semi + 1)
      f.push_back(line.substr(at, semi - at));
    ASSERT_GE(f.size(), 4u) << line;
    hasScores[f[1]] = f[3];
  }
  ASSERT_EQ(static_cast<int>(hasScores.size()), sheets);

  // A press on the "Score" heading sorts every grid by the score as a number; each sheet
  // keeps its own ID and score.
  ASSERT_EQ(s.ScoreGrid.Cell(2, 0), "Score");
  window->ResultGridPressed(window->ScoreGrid, 0, 2, 30, 3);
  for (int r = first; r < s.IdGrid.RowCount(); ++r) {
    EXPECT_EQ(window->ScoreGrid->item(r, 2)->text().toStdString(), hasScores[s.IdGrid.Cell(1, r)]);
    if (r > first) {
      EXPECT_LE(Number(s.ScoreGrid.Cell(2, r - 1)), Number(s.ScoreGrid.Cell(2, r)));
    }
  }

  // Score >= 60 as a number keeps exactly the sheets scoring 60 or more.
  int passing = 0;
  for (const auto& [id, score] : hasScores) passing += Number(score) >= 60;
  window->FilterColumnChoice->setEditText("Score");
  window->FilterOperatorChoice->setCurrentText(">=");
  window->FilterValueChoice->setEditText("60");
  window->FilterAsNumberButton->setChecked(true);
  window->FilterDataView();
  const int scoreColumn = s.IdGrid.ColCount() + 2;
  int kept = 0;
  for (int r = 1; r < s.FilterGrid.RowCount(); ++r) {
    if (s.FilterGrid.Cell(1, r).empty()) continue;
    ++kept;
    EXPECT_GE(Number(s.FilterGrid.Cell(scoreColumn, r)), 60);
  }
  EXPECT_EQ(kept, passing);

  // "HTML View": print.html beside the template (never in the start-up folder) lists
  // every sheet with its score.
  const fs::path startup = dir.path() / "start";
  fs::create_directories(startup);
  window->Commands().StartupFolder = startup;
  window->HtmlViewItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dir.path() / "print.html");
  EXPECT_FALSE(fs::exists(startup / "print.html"));
  EXPECT_TRUE(host.statuses.empty());
  const std::vector<std::string> rows = HtmlBodyRows(dir.path() / "print.html");
  ASSERT_EQ(static_cast<int>(rows.size()), sheets);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> cells;
    size_t at = 0;
    for (size_t bar; (bar = rows[i].find('|', at)) != std::string::npos; at = bar + 1)
      cells.push_back(rows[i].substr(at, bar - at));
    cells.push_back(rows[i].substr(at));
    ASSERT_EQ(cells.size(), 6u) << rows[i];
    EXPECT_EQ(cells[0], std::to_string(i + 1));
    EXPECT_EQ(cells[5], hasScores[cells[1]]) << "sheet " << cells[1];
  }
  // Where no program opens the page, the window says that it was written there and could not
  // be opened, and the status bar names it.
  side.OpenDocument = [](const fs::path&) { return false; };
  window->HtmlViewItem->trigger();
  EXPECT_EQ(host.statuses, std::vector<std::string>{"Written: " + (dir.path() / "print.html").string()});
  EXPECT_EQ(host.messages, std::vector<std::string>{(dir.path() / "print.html").string() +
                                                    " was written, but no program of the desktop could open it."});
  host.messages.clear();
  side.OpenDocument = [&](const fs::path& p) {
    opened.push_back(p);
    return true;
  };

  // "Print Preview" lays the IDs and scores out in the report; printed to PDF and read back.
  ASSERT_TRUE(window->PrintPreviewItem->isVisible());
  ASSERT_TRUE(window->PrintPreviewItem->isEnabled());
  window->PrintPreviewItem->trigger();
  EXPECT_EQ(side.Report().ReportTemplatePath, (dir.path() / "exam" / "default.dtp").string());
  ReportPreviewWindow* preview = side.Preview();
  ASSERT_NE(preview, nullptr);
  ASSERT_GE(preview->PageList->count(), 1);
  const fs::path pdf = dir.path() / "scores.pdf";
  preview->AskPrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  preview->PrintTickedPages();
  ASSERT_TRUE(fs::exists(pdf));
  const QString png = QString::fromStdString((dir.path() / "page").string());
  RunProgram("pdftoppm", {"-r", "30", "-png", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()), png});
  QImage page(png + "-1.png");
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 50);
  // The lowest score's sheet comes first after the sort and is on page 1.
  const std::string text = RunProgram("pdftotext", {"-f", "1", "-l", "1", QString::fromStdString(pdf.string()), "-"});
  EXPECT_NE(text.find(s.IdGrid.Cell(1, first)), std::string::npos) << text;
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

TEST(DataWindow, MenusReachTheReportTheWorkbooksAndTheKeyEditor) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  Host host;
  ResultsSide side(&host);
  std::vector<fs::path> opened;
  side.OpenDocument = [&](const fs::path& f) {
    opened.push_back(f);
    return true;
  };
  // A bare window has no report to preview into: no dead entries.
  {
    DataWindowState alone;
    DataWindow bare(alone);
    EXPECT_FALSE(bare.PrintPreviewItem->isVisible());
    EXPECT_FALSE(bare.SideBySideWorkbookItem->isVisible());
  }
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  for (QAction* a : {window->PrintPreviewItem, window->SideBySideWorkbookItem, window->FilterWorkbookItem, window->RawWorkbookItem,
                     window->RawLinksItem, window->RawPreviewItem, window->FilterPreviewItem})
    EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
  EXPECT_FALSE(window->InsertIdItem->isVisible());
  EXPECT_FALSE(window->ShowCheckedScanItem->isVisible());

  // "Send2 MSexcel": the three grids side by side as a workbook beside the template.
  window->SideBySideWorkbookItem->trigger();
  const fs::path book = p.templatePath + "scan.xlsx";
  ASSERT_TRUE(fs::exists(book));
  const std::string cells = RunProgram(
      "python3", {"-c",
                  "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "print(ws.cell(row=4,column=2).value, ws.cell(row=4,column=int(sys.argv[2])).value)",
                  QString::fromStdString(book.string()), QString::number(side.State().IdGrid.ColCount() + 1)});
  EXPECT_EQ(cells, "0001 3\n");  // row 2 of the grid is sheet 0001: ID, then True

  // "  Print Preview  " of the raw page previews the raw grid.
  window->RawPreviewItem->trigger();
  EXPECT_EQ(side.Report().ReportTitle, "Raw Data - " + p.templatePath);
  EXPECT_EQ(side.Report().BodyRowCount(), 2);

  // "Send2 XL-Ref" writes ref.html in the start-up folder and opens it.
  const std::string before = fs::current_path().string();
  window->RawLinksItem->trigger();
  // The catalogue of the fixture holds image names, so the table is written.
  ASSERT_EQ(opened.size(), 1u) << (host.messages.empty() ? "" : host.messages.back());
  EXPECT_EQ(opened[0].filename(), "ref.html");
  fs::remove(opened[0]);
  EXPECT_EQ(fs::current_path().string(), before);

  // "Insert New ID" (hidden, for scripts): a numbered empty row in the result grids.
  window->InsertIdItem->trigger();
  ASSERT_EQ(window->IdGrid->rowCount(), 5);
  EXPECT_EQ(window->IdGrid->item(4, 0)->text(), "3");

  // "Answer Key" opens the key editor for the template; Cancel leaves the key as it was.
  bool shown = false;
  testsupport::WhenModal([&](QWidget* dialog) {
    shown = true;
    qobject_cast<QDialog*>(dialog)->reject();
  });
  const std::vector<std::string> key = side.State().AnswerGrid.Row(1);
  window->AnswerKeyItem->trigger();
  EXPECT_TRUE(shown);
  EXPECT_EQ(side.State().AnswerGrid.Row(1), key);
}

TEST(DataWindow, GroupingFillsTheGroupGridAndItsMenuExportsIt) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  Host host;
  ResultsSide side(&host);
  std::vector<fs::path> opened;
  side.OpenDocument = [&](const fs::path& f) {
    opened.push_back(f);
    return true;
  };
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  const StringGrid& raw = side.State().RawGrid;
  ASSERT_GE(raw.ColCount(), 2);

  // The dialog opens whole (the name width slider with room to slide), also with its rules
  // shown. Cancel builds nothing and keeps the group grid hidden.
  testsupport::WhenDialog<GroupsDialog>([](GroupsDialog* d) {
    testsupport::ExpectControlsWhole(d);
    QTest::mouseClick(d->ShowRulesBox, Qt::LeftButton, {}, QPoint(4, d->ShowRulesBox->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->RuleGrid->isVisible());
    testsupport::ExpectControlsWhole(d);
    d->reject();
  });
  window->GroupingItem->trigger();
  EXPECT_TRUE(window->GroupGrid->isHidden());

  // Every raw column as a group of itself, then OK: numbered rows under the names.
  std::vector<std::string> listed;
  testsupport::WhenDialog<GroupsDialog>([&](GroupsDialog* d) {
    listed = d->State.SourceNames;
    d->AddAllSourceColumns();
    d->BuildGroupGrid();
  });
  window->GroupingItem->trigger();
  EXPECT_EQ(listed, raw.Row(0));
  EXPECT_FALSE(window->GroupGrid->isHidden());
  const StringGrid& groups = side.State().GroupGrid;
  ASSERT_EQ(groups.RowCount(), raw.RowCount());
  ASSERT_EQ(groups.ColCount(), raw.ColCount() + 1);
  EXPECT_EQ(groups.Cell(0, 0), "No.");
  EXPECT_EQ(groups.Cell(2, 0), raw.Cell(1, 0));
  EXPECT_EQ(groups.Cell(0, 2), "2");
  EXPECT_EQ(groups.Cell(2, 2), raw.Cell(1, 2));
  EXPECT_EQ(window->GroupGrid->item(2, 2)->text().toStdString(), raw.Cell(1, 2));

  // The group menu in its order, its export items from both parts of the window.
  QStringList top, exports;
  for (QAction* a : window->GroupMenu->actions()) top << a->text();
  for (QAction* a : window->ExportToMenu->actions()) exports << a->text();
  EXPECT_EQ(top, QStringList({"Show Scan Image", "Export to ...", "Save to ...", "Save as *.HAS", "Preview"}));
  EXPECT_EQ(exports, QStringList({"Export to Text", "Export to  MS Excel", "Export to DBF", "Export  to XML",
                                  "Export  to HTML", "Export Custom"}));

  // "Export  to HTML" writes the grouped page and opens it; "Preview" lays it out.
  window->Commands().StartupFolder = p.dir;
  window->GroupHtmlItem->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], p.dir / "print.html");
  EXPECT_NE(testing::ReadAll(opened[0]).find("<h4>QVR Result, "), std::string::npos);
  window->GroupPreviewItem->trigger();
  EXPECT_EQ(side.Report().ReportTitle, "Group Data - " + p.templatePath);
  EXPECT_EQ(side.Report().BodyRowCount(), groups.RowCount() - 1);
}

// A group rule that looks the ID up in a list beside the template, the list named by its full
// path: as the folder is spelt in the template's path, and through a link whose name holds a
// "-" (a folder of the year's exams). Both read the list. A list elsewhere is not read: named
// by its own path, the message says to give the file's name once it lies beside the
// template; named through a folder beside the template that is a link to its folder, the
// message says that the link leads out of the template's folder, and where.
TEST(DataWindow, GroupRuleReadsALookupListNamedByAFullPathThatLeadsBesideTheTemplate) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}});
  testing::WriteText(p.dir / "kelas.txt", "0001,XII-A\r\n0002,XII-B\r\n");
  TempDir other;
  fs::create_directory_symlink(p.dir, other.path() / "ujian-2024");
  testing::WriteText(other.path() / "kelas.txt", "0001,LEAKED\r\n");
  const std::vector<std::pair<QString, std::string>> rules = {
      {"Full", (p.dir / "kelas.txt").string()},
      {"Linked", (other.path() / "ujian-2024" / "kelas.txt").string()},
      {"Elsewhere", (other.path() / "kelas.txt").string()},
      {"Escaped", "escape/kelas.txt"}};
  fs::create_directory_symlink(other.path(), p.dir / "escape");

  Host host;
  ResultsSide side(&host);
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  const StringGrid& raw = side.State().RawGrid;
  int idColumn = -1;
  for (int c = 0; c < raw.ColCount(); ++c)
    if (raw.Cell(c, 0) == "ID") idColumn = c;
  ASSERT_GE(idColumn, 0);

  bool answered = false;
  testsupport::WhenModal([&](QWidget* modal) {
    auto* d = qobject_cast<GroupsDialog*>(modal);
    ASSERT_NE(d, nullptr);
    QTableWidget* grid = d->GroupGrid;
    auto cellAt = [grid](int row, int column) {
      return grid->visualRect(grid->model()->index(row, column)).center();
    };
    for (int g = 0; g < static_cast<int>(rules.size()); ++g) {
      // The group's name typed into its first cell, then the ID column clicked in the list.
      ASSERT_TRUE(testsupport::ActivateWindow(d));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellAt(g, 0));
      QTest::keyClick(grid, Qt::Key_F2);
      auto* editor = grid->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      QTest::keyClicks(editor, rules[g].first);
      QTest::keyClick(editor, Qt::Key_Return);
      const auto listed = d->SourceList->findItems("ID", Qt::MatchExactly);
      ASSERT_EQ(listed.size(), 1);
      QTest::mouseClick(d->SourceList->viewport(), Qt::LeftButton, {}, d->SourceList->visualItemRect(listed[0]).center());
      ASSERT_EQ(d->State.Groups.Row(g)[0], rules[g].first.toStdString());
      ASSERT_EQ(d->State.Groups.Row(g)[1], "ID");
      // "rule" from the grid's pop-up over the part, the path typed into the box it opens.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellAt(g, 1));
      testsupport::WhenModal(
          [&](QWidget* box) {
            auto* line = box->findChild<QLineEdit*>();
            ASSERT_NE(line, nullptr);
            line->selectAll();
            QTest::keyClicks(line, QString::fromStdString(rules[g].second));
            QTest::keyClick(line, Qt::Key_Return);
          },
          d);
      testsupport::ChooseInNextMenu("rule");
      QContextMenuEvent asked(QContextMenuEvent::Mouse, cellAt(g, 1), grid->viewport()->mapToGlobal(cellAt(g, 1)));
      QApplication::sendEvent(grid->viewport(), &asked);
      // The menu and the box it opens are answered as they come up.
      ASSERT_TRUE(QTest::qWaitFor([&] { return d->State.Rules.Cell(1, g) == rules[g].second; }, 60000));
    }
    answered = true;
    d->findChild<QPushButton*>("OK")->click();
  });
  window->GroupingItem->trigger();
  ASSERT_TRUE(answered);

  ASSERT_FALSE(window->GroupGrid->isHidden());
  const StringGrid& groups = side.State().GroupGrid;
  ASSERT_EQ(groups.Row(0), (std::vector<std::string>{"No.", "Full", "Linked", "Elsewhere", "Escaped"}));
  ASSERT_EQ(groups.RowCount(), raw.RowCount());
  const std::map<std::string, std::string> classOf = {{"0001", "XII-A"}, {"0002", "XII-B"}};
  for (int r = 1; r < raw.RowCount(); ++r) {
    const auto known = classOf.find(raw.Cell(idColumn, r));
    const std::string want = known == classOf.end() ? "" : known->second;
    EXPECT_EQ(groups.Cell(1, r), want) << r;
    EXPECT_EQ(groups.Cell(2, r), want) << r;
    EXPECT_EQ(groups.Cell(3, r), "") << r;
    EXPECT_EQ(groups.Cell(4, r), "") << r;
    EXPECT_EQ(window->GroupGrid->item(r, 4)->text().toStdString(), "") << r;
    EXPECT_EQ(window->GroupGrid->item(r, 2)->text().toStdString(), want) << r;
  }
  ASSERT_EQ(host.messages.size(), 2u);
  const std::string& elsewhere = host.messages[0];
  EXPECT_NE(elsewhere.find("reads \"" + rules[2].second + "\": only a file in the template's folder (" +
                           p.dir.string() + ") can be read; put the file there and give its name in the rule "
                           "(\"kelas.txt\")"),
            std::string::npos)
      << elsewhere;
  const std::string& escaped = host.messages[1];
  EXPECT_EQ(escaped, "The rule \"escape/kelas.txt\" of \"Escaped\" reads \"escape/kelas.txt\": a link in the "
                     "template's folder (" + p.dir.string() + ") leads it out of the folder, to \"" +
                     fs::canonical(other.path() / "kelas.txt").string() +
                     "\", and only a file in the folder can be read; put a copy of the list there in place of the "
                     "link. The value stays empty.");
}

TEST(DataWindow, AutoGroupShowsThePagesOfTheSet) {
  App();
  testing::ProjectFixture p("set[2]");
  p.WriteTemplate("pagetype=1", {{"J1", 4}});
  p.WriteHeader({"ID", "J1"});
  testing::WriteText(p.dir / "set[1].qvr", "[Global]\r\n");
  testing::WriteText(p.dir / "set[1]" / "header_full_katalog.txt", "ID\r\nNAME\r\nJ0\r\nDaya Pembeda\r\n");
  ResultsSide side;
  p.WriteCatalogue({{"0001", "ABCD"}});
  side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  side.State().CurrentTemplatePath = p.templatePath;
  // "Auto Group by ID" of the raw page ends with the overview of the set's pages.
  QAction* autoGroup = side.EnsureDataWindow()->findChild<QAction*>("AutoGroupIDxxx");
  ASSERT_NE(autoGroup, nullptr);
  autoGroup->trigger();
  PageOverviewWindow* w = side.PageOverview();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "AutoGroup");
  ASSERT_EQ(w->HeaderGrid->rowCount(), 3);
  EXPECT_EQ(w->HeaderGrid->item(1, 0)->text(), "set[1]    ");
  EXPECT_EQ(w->HeaderGrid->item(1, 3)->text(), "J0");
  EXPECT_EQ(w->HeaderGrid->item(2, 2)->text(), "J1");
  testsupport::ExpectWholeTexts(w->HeaderGrid);
  side.ShowWindow(ResultsWindow::PageOverview, false);
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace qvr
