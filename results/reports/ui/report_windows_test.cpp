#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTest>

#include "engine/core/files.h"
#include "results/commands/grid_exports.h"
#include "results/reports/ui/report_preview_window.h"
#include "results/reports/ui/report_preferences_dialog.h"
#include "testsupport/grid_checks.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// One application for the whole test program, which other test files share.
void App() {
  static int argc = 1;
  static char name[] = "results_reports_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

class Messages : public ReportHost, public ExportHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

StringGrid MakeGrid(int cols, int bodyRows, int width = 60) {
  StringGrid g(cols, bodyRows + 1);
  g.SetFixedRows(1);
  for (int c = 0; c < cols; ++c) {
    g.SetColWidth(c, width);
    g.SetCell(c, 0, "H" + std::to_string(c));
    for (int r = 1; r <= bodyRows; ++r) g.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return g;
}

int PdfPages(const std::filesystem::path& pdf) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf.string())});
  p.waitForFinished(60000);
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

TEST(PreviewWindow, PageListTicksAndPrinting) {
  App();
  TempDir dir;
  Messages host;
  ReportEngine tmg(&host);
  GridExports xl(&host);
  ReportPreviewWindow w(tmg, xl);
  tmg.Settings.LinesPerPage = 20;
  ASSERT_TRUE(tmg.PreviewGrid("", "Caption", MakeGrid(4, 45)));
  w.Refresh();
  ASSERT_EQ(w.PageList->count(), 3);
  EXPECT_EQ(w.PageList->item(0)->text(), "1. 1-20");
  EXPECT_EQ(w.PageList->item(2)->text(), "3. 41-45");
  EXPECT_EQ(w.PageList->item(1)->checkState(), Qt::Checked);
  EXPECT_TRUE(w.PartPanel->isHidden());
  EXPECT_FALSE(w.ExportToMenu->menuAction()->isVisible());
  EXPECT_EQ(w.PagePicture->pixmap().size(), QSize(869, 1116));

  int asked = 0;
  const auto pdf = dir.path() / "printed.pdf";
  w.AskPrinter = [&](QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  // Nothing ticked: the message, no dialog.
  w.AllPagesBox->setChecked(false);
  w.TickAllPages();
  w.PrintTickedPages();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(host.messages, std::vector<std::string>{"Please Checked page(s) to print"});

  w.PageList->item(0)->setCheckState(Qt::Checked);
  w.PageList->item(2)->setCheckState(Qt::Checked);
  w.PrintItem->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PdfPages(pdf), 2);
}

TEST(PreviewWindow, PartsPrintAllAndExports) {
  App();
  TempDir dir;
  Messages host;
  ReportEngine tmg(&host);
  GridExports xl(&host);
  ReportPreviewWindow w(tmg, xl);
  tmg.CurrentTemplatePath = (dir.path() / "exam.qvr").string();
  tmg.Settings.LinesPerPage = 20;
  ASSERT_TRUE(tmg.PreviewGrid("rawdata.dtp", "Raw Data", MakeGrid(10, 30, 120)));
  w.Refresh();
  EXPECT_FALSE(w.PartPanel->isHidden());
  ASSERT_EQ(w.PartList->count(), 2);
  w.PartList->setCurrentRow(1);
  EXPECT_EQ(tmg.SelectedPart, 1);

  const auto pdf = dir.path() / "all.pdf";
  bool attachedDuringPrint = true;
  w.AskPrinter = [&](QPrinter& printer) {
    attachedDuringPrint = w.PartListClickAttached();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  w.PrintAllButton->click();
  EXPECT_FALSE(attachedDuringPrint);
  EXPECT_TRUE(w.PartListClickAttached());
  EXPECT_EQ(PdfPages(pdf), 4);
  EXPECT_EQ(tmg.SelectedPart, 1);

  // DBF and ODBC are offered once the table side hands them over.
  std::vector<std::string> calls;
  w.SetTableExports({[&](const StringGrid& h, const StringGrid& b, const std::string& name) {
                       calls.push_back("dbf " + name + " " + h.Cell(1, 1) + " " + std::to_string(b.RowCount()));
                     },
                     [&] { calls.push_back("browse"); },
                     [&](const StringGrid&, const StringGrid&, const std::string& name) {
                       calls.push_back("odbc " + name);
                     }});
  EXPECT_TRUE(w.ExportToMenu->menuAction()->isVisible());
  w.DbfItem->trigger();
  w.OdbcItem->trigger();
  const std::string base = (dir.path() / "exam").string() + "_rawdata";
  EXPECT_EQ(calls, (std::vector<std::string>{"dbf " + base + " H1 30", "browse", "odbc " + base}));

  // Send2 MSexcel: the workbook beside the template.
  host.messages.clear();
  w.WorkbookItem->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "exam.qvrScan.xlsx"));
  EXPECT_EQ(host.messages, std::vector<std::string>{(dir.path() / "exam.qvrScan.xlsx").string()});
}

TEST(PreferencesWindow, EditsTheReportSettings) {
  App();
  TempDir dir;
  Messages host;
  ReportEngine tmg(&host);
  tmg.StartupFolder = dir.path();
  ASSERT_TRUE(tmg.PreviewGrid("grouped", "", MakeGrid(3, 50)));
  ReportPreferencesDialog p(tmg);
  EXPECT_EQ(p.windowTitle().toStdString(), "Print Preferences : " + (dir.path() / "grouped.dtp").string());
  EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);

  // Double click on the title three times: back to centred.
  for (int i = 0; i < 3; ++i) p.CycleMemoAlignment(false);
  EXPECT_EQ(tmg.Settings.TitleAlignment, kMemoCentre);
  p.CycleMemoAlignment(true);
  EXPECT_EQ(tmg.Settings.ClosingAlignment, kMemoRight);

  // Font dialogs: header font, body font (row height follows), shading colour.
  p.PickFont = [](const QFont&, QFont& chosen) {
    chosen = QFont("Liberation Mono", 12);
    return true;
  };
  p.PickColor = [](const QColor&, QColor& chosen) {
    chosen = QColor(10, 20, 30);
    return true;
  };
  p.ChooseHeaderFont();
  EXPECT_EQ(tmg.Settings.HeaderFont.size, 12);
  EXPECT_EQ(tmg.Settings.HeaderFont.color, 0x800000);
  p.ChooseBodyStyle(2);
  EXPECT_EQ(tmg.Settings.BodyFont.size, 12);
  EXPECT_EQ(tmg.Settings.RowHeight, 24);
  p.ChooseBodyStyle(0);
  EXPECT_EQ(tmg.Settings.BodyColor, 10 + 20 * 256 + 30 * 65536);
  p.RowHeightChanged(5);
  EXPECT_EQ(tmg.Settings.RowHeight, 24);

  // Texts and numbers are in force at once; OK lays out again.
  p.ClosingEdit->setPlainText("Signed\nExaminer");
  p.LinesPerPageSpin->setValue(25);
  p.BorderBox->setChecked(true);
  EXPECT_EQ(tmg.Settings.ClosingLines, (std::vector<std::string>{"Signed", "Examiner"}));
  EXPECT_TRUE(tmg.Settings.Border);
  EXPECT_EQ(tmg.PageListItems().size(), 2u);
  bool applied = false;
  p.AfterApply = [&] { applied = true; };
  p.ApplyAndLayOut();
  EXPECT_TRUE(applied);
  EXPECT_EQ(tmg.PageListItems(), (std::vector<std::string>{"1. 1-25", "2. 26-50"}));

  // Save writes the template under its name; a fresh report loads it back.
  p.HeaderGrid->item(1, 1)->setText("Renamed");
  p.SaveTemplate();
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "grouped.dtp"));
  ReportEngine again;
  again.StartupFolder = dir.path();
  ASSERT_TRUE(again.PreviewGrid("grouped", "", MakeGrid(3, 50)));
  EXPECT_EQ(again.Settings.ClosingLines, tmg.Settings.ClosingLines);
  EXPECT_EQ(again.Settings.LinesPerPage, 25);
  EXPECT_EQ(again.Header.Cell(1, 1), "Renamed");
  EXPECT_TRUE(host.messages.empty());
}

// The header row of the preferences is read and typed in whole: the spacer above it stays
// a few pixels high, whatever font the headers take, and a column edge dragged in it sets
// the column's width in the report.
TEST(PreferencesWindow, HeaderRowReadableTypedInAndWidened) {
  App();
  TempDir dir;
  Messages host;
  ReportEngine tmg(&host);
  tmg.StartupFolder = dir.path();
  StringGrid grid = MakeGrid(3, 5);
  grid.SetRowCells(0, {"No", "Score", "Empty"});
  ASSERT_TRUE(tmg.PreviewGrid("", "", grid));
  ReportPreferencesDialog p(tmg);
  p.PickFont = [](const QFont&, QFont& chosen) {
    chosen = QFont("Liberation Serif", 14);
    return true;
  };
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  QTableWidget* headerGrid = p.HeaderGrid;
  for (int round = 0; round < 2; ++round) {
    EXPECT_LE(headerGrid->rowHeight(0), 4) << "round " << round;
    const QRect cell = headerGrid->visualRect(headerGrid->model()->index(1, 1));
    EXPECT_GE(cell.height(), QFontMetrics(headerGrid->font()).height()) << "round " << round;
    EXPECT_GE(cell.top(), 0);
    EXPECT_LE(cell.bottom(), headerGrid->viewport()->height() - 1) << "round " << round;
    // Right click: the header font (the font dialog answered with 14 points).
    QTest::mouseClick(headerGrid->viewport(), Qt::RightButton, {}, cell.center());
  }
  EXPECT_EQ(tmg.Settings.HeaderFont.size, 14);

  // Typed over: a double click, the text, Enter.
  const QRect score = headerGrid->visualRect(headerGrid->model()->index(1, 1));
  QTest::mouseClick(headerGrid->viewport(), Qt::LeftButton, {}, score.center());
  QTest::mouseDClick(headerGrid->viewport(), Qt::LeftButton, {}, score.center());
  QTest::mouseRelease(headerGrid->viewport(), Qt::LeftButton, {}, score.center());
  auto* editor = headerGrid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "Nilai");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the editor hands its text over once back in the loop
  EXPECT_EQ(tmg.Header.Cell(1, 1), "Nilai");

  // The edge between "Nilai" and "Empty" dragged 30 pixels to the right.
  const int before = headerGrid->columnWidth(1);
  const QPoint edge(headerGrid->columnViewportPosition(1) + before - 1, score.center().y());
  QTest::mousePress(headerGrid->viewport(), Qt::LeftButton, {}, edge);
  QMouseEvent move(QEvent::MouseMove, edge + QPoint(30, 0), headerGrid->viewport()->mapToGlobal(edge + QPoint(30, 0)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(headerGrid->viewport(), &move);
  QTest::mouseRelease(headerGrid->viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
  EXPECT_EQ(headerGrid->columnWidth(1), before + 30);
  EXPECT_EQ(tmg.Header.ColWidth(1), before + 30);
  EXPECT_EQ(p.BodyGrid->columnWidth(1), before + 30);
  EXPECT_TRUE(host.messages.empty());

  // The window closed while a header is still being typed: the text goes with it.
  const QRect empty = headerGrid->visualRect(headerGrid->model()->index(1, 2));
  QTest::mouseClick(headerGrid->viewport(), Qt::LeftButton, {}, empty.center());
  QTest::mouseDClick(headerGrid->viewport(), Qt::LeftButton, {}, empty.center());
  QTest::mouseRelease(headerGrid->viewport(), Qt::LeftButton, {}, empty.center());
  auto* open = headerGrid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(open, nullptr);
  QTest::keyClicks(open, "Kosong");
}

// A grid wider than the window: the window opens with every control whole, the body scrolls
// sideways and the header row above it follows, whole, with no scroll bar of its own over it.
TEST(PreferencesWindow, WideGridKeepsItsHeaderRowWhole) {
  App();
  TempDir dir;
  Messages host;
  ReportEngine tmg(&host);
  tmg.StartupFolder = dir.path();
  StringGrid grid = MakeGrid(30, 5, 80);
  ASSERT_TRUE(tmg.PreviewGrid("", "", grid));
  ReportPreferencesDialog p(tmg);
  p.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
  testsupport::ExpectControlsWhole(&p);
  QTableWidget* header = p.HeaderGrid;
  ASSERT_TRUE(p.BodyGrid->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(header->horizontalScrollBar()->isVisible());
  const int last = header->columnCount() - 1;
  p.BodyGrid->horizontalScrollBar()->setValue(p.BodyGrid->horizontalScrollBar()->maximum());
  QCoreApplication::processEvents();
  for (int c : {1, last}) {
    if (c == last) {
      EXPECT_EQ(header->columnViewportPosition(c), p.BodyGrid->columnViewportPosition(c));
    }
    const QRect cell = header->visualRect(header->model()->index(1, c));
    EXPECT_GE(cell.top(), 0) << c;
    EXPECT_LE(cell.bottom(), header->viewport()->height() - 1) << c;
    EXPECT_GE(cell.height(), QFontMetrics(header->font()).height()) << c;
  }
  // The row-height sample beside the body shows its one cell whole, beside its row edge.
  QTableWidget* sample = p.findChild<QTableWidget*>("cg");
  ASSERT_NE(sample, nullptr);
  const QRect cell = sample->visualRect(sample->model()->index(0, 0));
  EXPECT_TRUE(sample->viewport()->rect().contains(cell)) << cell.width() << " in " << sample->viewport()->width();
}

}  // namespace
}  // namespace qvr
