// End to end as a new user: the sample project extracted by "qvrX exam.qvr xc", opened in
// the Data window, its result report printed to PDF and sent to a workbook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>

#include "engine/core/files.h"
#include "testsupport/results_window_app.h"
#include "results/data/ui/results_side.h"
#include "results/reports/ui/report_preview_window.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// One application for the whole test program, which other test files share.
void App() { testsupport::StartTestApp("results_reports_ui_tests"); }

using Host = testsupport::RecordingDataHost;

TEST(ReportEndToEnd, SampleProjectPrintedAndSentToAWorkbook) {
  App();
  TempDir dir;
  fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
  const fs::path tpl = dir.path() / "exam.qvr";
  const fs::path qvrX = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "qvrX";
  ASSERT_TRUE(fs::exists(qvrX));
  {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QVR_HOME", QString::fromStdString((dir.path() / "home").string()));
    fs::create_directories(dir.path() / "home");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(qvrX.string()), {QString::fromStdString(tpl.string()), "xc"});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }

  Host host;
  ResultsSide side(&host);
  side.OpenProcessedData(tpl.string(), true, false);
  const ResultGridData ids = side.Grid(ResultGrid::Id);
  const int sheets = ids.RowCount() - ids.fixedRows;
  ASSERT_GT(sheets, 3);

  // "Print Preview", then "Print" into a PDF.
  side.PrintScores();
  ReportPreviewWindow* preview = side.Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_GE(preview->PageList->count(), 1);
  const fs::path pdf = dir.path() / "scores.pdf";
  preview->AskPrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  preview->PrintTickedPages();
  ASSERT_TRUE(fs::exists(pdf));
  {
    QProcess p;
    p.start("pdftoppm", {"-r", "20", "-png", QString::fromStdString(pdf.string()),
                         QString::fromStdString((dir.path() / "page").string())});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(fs::exists(dir.path() / "page-1.png"));
  }
  {
    // Read back as text: each heading and each ID a word of its own, none run into the next.
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QStringList words;
    for (const QString& line : text.split('\n')) words << line.split(' ', Qt::SkipEmptyParts);
    for (const char* heading : {"True", "False", "Score", "Empty"})
      EXPECT_TRUE(words.contains(heading)) << heading << "\n" << text.toStdString();
    for (int r = ids.fixedRows; r < ids.RowCount() && r < ids.fixedRows + 40; ++r) {
      const std::string& id = ids.cells[static_cast<size_t>(r)][1];
      EXPECT_TRUE(words.contains(QString::fromStdString(id))) << id << "\n" << text.toStdString();
    }
  }

  // "Send2 MSexcel": every sheet of the sample is a row of the workbook.
  preview->SendToWorkbook();
  const fs::path book = dir.path() / "exam.qvrScan.xlsx";
  ASSERT_TRUE(fs::exists(book));
  QProcess py;
  const QString python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  py.start(python, {"-c",
                    "import sys, openpyxl\n"
                    "ws = openpyxl.load_workbook(sys.argv[1])['QVR Export']\n"
                    "for row in ws.iter_rows(values_only=True):\n"
                    "    print('|'.join('' if v is None else str(v) for v in row))\n",
                    QString::fromStdString(book.string())});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const std::string out = py.readAllStandardOutput().toStdString();
  for (int r = ids.fixedRows; r < ids.RowCount(); ++r) {
    const std::string& id = ids.cells[static_cast<size_t>(r)][1];
    const std::string number = std::to_string(r - ids.fixedRows + 1);
    EXPECT_NE(out.find("\n" + number + "|" + id + "|"), std::string::npos) << id << "\n" << out;
  }
}

}  // namespace
}  // namespace qvr
