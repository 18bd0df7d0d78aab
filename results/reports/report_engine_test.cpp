/*
 * Exercises ReportEngine through its public calls: layout of body rows into pages and of wide
 * tables into parts, what a drawn page contains, the column and page limits, the workbook export
 * lines, and printing to PDF. Drawing tests call App() first so that a QApplication exists before
 * any painter or font is used. RecordingHost collects what the engine tells the user and which
 * rights it asks for. Record paints one page onto a TextRecorder so that tests can look up drawn
 * strings, their x positions and widths, and drawn rectangles. The PDF tests render the written
 * file back to images with the external pdftoppm tool.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <memory>

#include "results/reports/text_recorder_test.h"
#include "results/reports/report_engine.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// One QApplication for the whole test binary, built on first call. argc and argv are static
// because QApplication keeps a reference to argc, so they must outlive it.
QApplication& App() {
  static int argc = 1;
  static char name[] = "results_reports_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// HasRight answers with `allow`, so a test can deny the "Print" right after constructing the
// engine.
class RecordingHost : public ReportHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool HasRight(const std::string& right) override {
    rightsAsked.push_back(right);
    return allow;
  }
  std::vector<std::string> messages, rightsAsked;
  bool allow = true;
};

// A grid with a header row "H0".."Hn" and body cells "r<row>c<col>", every column `width`.
StringGrid MakeGrid(int cols, int bodyRows, int width = 60) {
  // One row more than bodyRows, because row 0 is the fixed header row that PreviewGrid takes as
  // the column headers.
  StringGrid g(cols, bodyRows + 1);
  g.SetFixedRows(1);
  for (int c = 0; c < cols; ++c) {
    g.SetColWidth(c, width);
    g.SetCell(c, 0, "H" + std::to_string(c));
    for (int r = 1; r <= bodyRows; ++r) g.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  return g;
}

// The recorder has the report page size, so portrait or landscape follows the engine's current
// settings.
std::unique_ptr<testing::TextRecorder> Record(ReportEngine& tmg, int page) {
  auto rec = std::make_unique<testing::TextRecorder>(tmg.ReportPageWidth(), tmg.ReportPageHeight());
  QPainter p(rec.get());
  tmg.DrawReportPage(p, page);
  return rec;
}

// LinesPerPage is clamped to 20..60 before paging. For example, 41 rows at 10 lines becomes 20
// lines per page, giving the pages 1-20, 21-40 and 41-41. There is one tick per listed page.
TEST(ReportLayout, PagesOfTheBody) {
  const struct {
    int rows, lines;
    std::vector<std::string> pages;
  } cases[] = {
      {40, 40, {"1. 1-40"}},
      {41, 40, {"1. 1-40", "2. 41-41"}},
      {80, 40, {"1. 1-40", "2. 41-80"}},
      {41, 10, {"1. 1-20", "2. 21-40", "3. 41-41"}},  // held to 20 lines
      {61, 99, {"1. 1-60", "2. 61-61"}},              // held to 60 lines
  };
  for (const auto& c : cases) {
    ReportEngine tmg;
    tmg.Settings.LinesPerPage = c.lines;
    ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(3, c.rows)));
    EXPECT_EQ(tmg.PageListItems(), c.pages) << c.rows << " rows at " << c.lines;
    EXPECT_EQ(tmg.CheckedPages().size(), c.pages.size());
  }
}

// With 40 rows, page 1 is the last page holding rows and carries the closing block. With 41 rows
// it moves to page 2.
TEST(ReportLayout, ClosingBlockOnTheLastPageWithRowsOnly) {
  App();
  for (int rows : {40, 41}) {
    ReportEngine tmg;
    tmg.Settings.ClosingLines = {"Closing words"};
    ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(3, rows)));
    EXPECT_EQ(Record(tmg, 1)->Has("Closing words"), rows == 40) << rows;
    if (rows == 41) {
      EXPECT_TRUE(Record(tmg, 2)->Has("Closing words"));
    }
  }
}

// Parts are found by filling the usable width U with whole columns. At width 105 each column takes
// 109, and 7 * 109 = 763 fits in 776 while 872 does not, so the parts are 0-7 and 7-10. U itself
// rounds half to even: 869 - 92.5 = 776.5 gives 776, and in landscape 1023.5 gives 1024.
TEST(ReportLayout, PartsOfAWideTable) {
  App();
  // Ten equal columns; U = round(869 - 1.25 * 74) = 776.
  const struct {
    int width;  // ten columns of width + 4 each
    bool landscape;
    std::vector<std::string> parts;
  } cases[] = {
      {27, false, {"0-10"}},            // 0.4 U
      {105, false, {"0-7", "7-10"}},    // 1.4 U: two parts, no column lost
      {120, false, {"0-6", "6-10"}},    // 1.6 U
      {105, true, {"0-9", "9-10"}},     // landscape: U = 1024
      {800, false, {"0-1", "1-2", "2-3", "3-4", "4-5", "5-6", "6-7", "7-8", "8-9", "9-10"}},
  };
  for (const auto& c : cases) {
    ReportEngine tmg;
    tmg.Settings.Landscape = c.landscape;
    ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(10, 5, c.width)));
    EXPECT_EQ(tmg.UsableWidth(), c.landscape ? 1024 : 776);
    EXPECT_EQ(tmg.PartListItems(), c.parts) << c.width;
  }

  // Part B of page 1 holds columns 6 to 9 and is labelled "1-B". Its first column is moved back to
  // the left margin instead of keeping its table x.
  ReportEngine tmg;
  ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(10, 5, 120)));
  tmg.SelectedPart = 1;
  auto rec = Record(tmg, 1);
  EXPECT_TRUE(rec->Has("1-B"));
  EXPECT_TRUE(rec->Has("H9"));
  EXPECT_FALSE(rec->Has("H5"));
  EXPECT_TRUE(rec->Has("H6"));
  // The part starts at the left margin.
  ASSERT_NE(rec->Find("H6"), nullptr);
  EXPECT_EQ(rec->Find("H6")->x, 74);

  // A three-column table has one part, and its label carries no letter.
  ReportEngine narrow;
  ASSERT_TRUE(narrow.PreviewGrid("", "", MakeGrid(3, 5)));
  EXPECT_EQ(narrow.PartCount(), 1);
  EXPECT_TRUE(Record(narrow, 1)->Has("1"));
  EXPECT_EQ(narrow.PageLabel(1, 0), "1");
  EXPECT_EQ(tmg.PageLabel(2, 1), "2-B");
}

// The two grids become one header and body with their columns concatenated. Body row 2 of the
// result pairs row 3 of each grid, so the score column reads "r3c0" from the second grid.
TEST(ReportLayout, PairOfGridsSideBySide) {
  StringGrid ids = MakeGrid(2, 3, 30);
  ids.SetColWidth(1, 80);
  StringGrid scores = MakeGrid(1, 3, 50);
  scores.SetCell(0, 0, "Score");
  ReportEngine tmg;
  tmg.CurrentTemplatePath = "/d/exam.qvr";
  ASSERT_TRUE(tmg.PreviewGridPair("", ids, scores));
  EXPECT_TRUE(tmg.CaptionLines.empty());
  EXPECT_EQ(tmg.Header.Row(1), (std::vector<std::string>{"H0", "H1", "Score"}));
  // The first column is asked for at 30 but comes out at 60.
  EXPECT_EQ(tmg.Header.ColWidth(0), 60);
  EXPECT_EQ(tmg.Header.ColWidth(1), 80);
  EXPECT_EQ(tmg.Header.ColWidth(2), 50);
  EXPECT_EQ(tmg.ColumnAlign, (std::vector<int>{0, 0, 2}));
  // Each column edge adds the column width plus 4: 60 + 4 = 64, 64 + 84 = 148, 148 + 54 = 202.
  EXPECT_EQ(tmg.ColumnX, (std::vector<int>{0, 64, 148, 202}));
  EXPECT_EQ(tmg.Body.Row(2), (std::vector<std::string>{"r3c0", "r3c1", "r3c0"}));
  // With no template name, ExportName is the current path with its dot turned into "_".
  EXPECT_EQ(tmg.ExportName, "/d/exam_qvr");

  // A non-empty caption adds a line holding a single space after it. An empty caption gives
  // PreviewGridPair no caption lines at all, whereas PreviewGrid gives one empty line (below).
  ASSERT_TRUE(tmg.PreviewGridPair("Brief", ids, scores));
  EXPECT_EQ(tmg.CaptionLines, (std::vector<std::string>{"Brief", " "}));

  ASSERT_TRUE(tmg.PreviewGrid("rawdata.dtp", "", ids));
  EXPECT_EQ(tmg.CaptionLines, std::vector<std::string>{""});
  EXPECT_EQ(tmg.ColumnAlign, (std::vector<int>{0, 0}));
  // A template name replaces the extension part of the export name: "/d/exam" + "_rawdata".
  EXPECT_EQ(tmg.ExportName, "/d/exam_rawdata");
}

// A column 16 units wide is left out of the drawing, and at 17 it is drawn. Column 0's own cells
// ("x") are not drawn. The running row numbers appear instead, continuing across pages: page 2 of
// 45 rows at 20 lines shows 21 to 40, and page 3 shows 45.
TEST(ReportDrawing, NarrowColumnsAreNotDrawnAndColumnZeroCountsOn) {
  App();
  StringGrid grid = MakeGrid(3, 45);
  grid.SetColWidth(1, 16);
  for (int r = 1; r <= 45; ++r) grid.SetCell(0, r, "x");
  ReportEngine tmg;
  tmg.Settings.LinesPerPage = 20;
  ASSERT_TRUE(tmg.PreviewGrid("", "", grid));
  auto page2 = Record(tmg, 2);
  EXPECT_FALSE(page2->Has("H1"));
  EXPECT_FALSE(page2->Has("r21c1"));
  EXPECT_TRUE(page2->Has("H2"));
  EXPECT_TRUE(page2->Has("r21c2"));
  EXPECT_FALSE(page2->Has("x"));
  for (int r = 21; r <= 40; ++r) EXPECT_TRUE(page2->Has(std::to_string(r))) << r;
  EXPECT_FALSE(page2->Has("41"));
  EXPECT_TRUE(Record(tmg, 3)->Has("45"));

  grid.SetColWidth(1, 17);
  ASSERT_TRUE(tmg.PreviewGrid("", "", grid));
  EXPECT_TRUE(Record(tmg, 2)->Has("r21c1"));
}

// The footer joins the report title and the template's file name with " - ". "by QVR" starts 100
// units left of the page's right edge.
TEST(ReportDrawing, TitleFooterAndBorderPlaces) {
  App();
  ReportEngine tmg;
  tmg.SetReportTitle("Raw Data - /d/exam.qvr");
  tmg.ReportTemplatePath = "/d/start/rawdata.dtp";
  tmg.Settings.TitleLines.clear();
  tmg.Settings.Border = true;
  ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(2, 3)));
  auto rec = Record(tmg, 1);
  EXPECT_TRUE(rec->Has("Raw Data - /d/exam.qvr - rawdata.dtp"));
  EXPECT_TRUE(rec->Has("by QVR"));
  ASSERT_NE(rec->Find("by QVR"), nullptr);
  EXPECT_EQ(rec->Find("by QVR")->x, 869 - 100);
  // The frame starts 20 units above the top margin even with no title lines.
  bool frame = false;
  for (const auto& r : rec->rects())
    if (std::abs(r.top() - 77) < 1 && std::abs(r.left() - (74 - 20)) < 1) frame = true;
  EXPECT_TRUE(frame);
}

// Title, caption and closing lines wider than a narrow table (the Register-Exam "Print" of a
// three-column list under a long caption) start at the table's left edge rather than off the
// page; a line too long for the page is drawn smaller, between the page's margins.
TEST(ReportDrawing, LinesWiderThanTheTableStayOnThePage) {
  App();
  const std::string caption = "ID Verification :  /HOME/TEACHER/PROJECTS/MIDTERM 2026/CLASS 7B EXAMVERIF.DTP";
  const std::string longLine(140, 'W');
  struct Case {
    const char* name;
    int alignment;
    bool landscape;
  };
  for (const Case& c : {Case{"centred", kMemoCentre, false}, Case{"right", kMemoRight, false},
                        Case{"left", kMemoLeft, false}, Case{"centred landscape", kMemoCentre, true}}) {
    SCOPED_TRACE(c.name);
    ReportEngine tmg;
    tmg.Settings.TitleAlignment = tmg.Settings.ClosingAlignment = c.alignment;
    tmg.Settings.ClosingLines = {caption};
    tmg.Settings.TitleLines = {"Hasil Pemeriksaan dengan", longLine};
    tmg.Settings.Landscape = c.landscape;
    ASSERT_TRUE(tmg.PreviewGrid("", caption, MakeGrid(3, 2, 40)));
    auto rec = Record(tmg, 1);
    const int page = tmg.ReportPageWidth();
    const int margin = tmg.Settings.LeftMargin;
    // Every drawn copy of the caption or of the long line must start at the left margin and end
    // inside the page, whatever the alignment.
    int seen = 0;
    for (const auto& t : rec->texts()) {
      if (t.text != caption && t.text != longLine) continue;
      ++seen;
      EXPECT_EQ(t.x, margin) << t.text;
      EXPECT_LE(t.x + t.width, page) << t.text;
    }
    EXPECT_EQ(seen, 3);  // the long title line, the caption and the closing line
    const testing::DrawnText* drawn = rec->Find(longLine);
    ASSERT_NE(drawn, nullptr);
    EXPECT_LE(drawn->x + drawn->width, page - margin + 1);
    // With the portrait page and a margin of 74, the text area is 869 - 148 = 721, so the long
    // line must stay wider than 540.
    EXPECT_GT(drawn->width, (page - 2 * margin) * 3 / 4);  // smaller, not tiny
  }
}

TEST(ReportDrawing, PreviewBitmapsHaveThePageSize) {
  App();
  ReportEngine tmg;
  ASSERT_TRUE(tmg.PreviewGrid("", "Caption", MakeGrid(4, 10)));
  QImage portrait = tmg.RenderPage(1);
  EXPECT_EQ(portrait.size(), QSize(869, 1116));
  tmg.Settings.Landscape = true;
  ASSERT_TRUE(tmg.ApplyLayout());
  QImage landscape = tmg.RenderPage(1);
  EXPECT_EQ(landscape.size(), QSize(1116, 869));
  // Ink in the title band, white outside the page's content at the far right.
  auto inkRows = [](const QImage& img, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 160) {
          ++n;
          break;
        }
    return n;
  };
  EXPECT_GT(inkRows(portrait, 97, 169), 10);
  EXPECT_GT(inkRows(landscape, 97, 169), 10);
}

// When a layout is refused, nothing from it remains: no pages, no ticks and no drawn text. Each
// refusal adds exactly one message.
TEST(ReportLimits, TooManyColumnsOrPagesAreRefused) {
  App();
  RecordingHost host;
  ReportEngine tmg(&host);
  EXPECT_FALSE(tmg.PreviewGrid("", "", MakeGrid(1300, 2, 20)));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("1210"), std::string::npos);
  EXPECT_EQ(tmg.PageCount(), 0);
  EXPECT_TRUE(tmg.CheckedPages().empty());
  EXPECT_TRUE(Record(tmg, 1)->texts().empty());

  tmg.Settings.LinesPerPage = 20;
  // Exactly at the limits the layout is accepted: 1210 columns, and 1209 * 20 rows at 20 lines per
  // page, which makes 1209 pages. One row more needs a 1210th page and is refused.
  EXPECT_TRUE(tmg.PreviewGrid("", "", MakeGrid(1210, 1, 20)));
  EXPECT_TRUE(tmg.PreviewGrid("", "", MakeGrid(1, 1209 * 20)));
  EXPECT_EQ(tmg.PageCount(), 1209);
  EXPECT_FALSE(tmg.PreviewGrid("", "", MakeGrid(1, 1209 * 20 + 1)));
  EXPECT_EQ(host.messages.size(), 2u);
}

TEST(ReportExport, SendToWorkbookLines) {
  ReportEngine tmg;
  tmg.Settings.TitleLines = {"T"};
  StringGrid grid(3, 2);
  grid.SetFixedRows(1);
  grid.SetRowCells(0, {"No", "A", "B"});
  grid.SetRowCells(1, {"x", "1", "2"});
  ASSERT_TRUE(tmg.PreviewGrid("", "C", grid));
  // Two empty lines come first, then the title and caption lines, each behind one comma. Header
  // column 0 ("No") is dropped, and the body row starts with its running number 1 instead of "x".
  // Every header and body line ends in a comma.
  EXPECT_EQ(tmg.SendToWorkbookLines(),
            (std::vector<std::string>{"", "", ",T", ",C", "", ",A,B,", "1,1,2,"}));

  // Quotes and commas inside a cell stay in one cell.
  grid.SetRowCells(1, {"x", "say \"hi\"", "a,b"});
  ASSERT_TRUE(tmg.PreviewGrid("", "Two words", grid));
  // The grid form has 7 rows and one column more than the data, empty at the end of each row. The
  // caption sits in column 1 of row 3.
  const StringGrid out = tmg.SendToWorkbookGrid();
  EXPECT_EQ(out.RowCount(), 7);
  EXPECT_EQ(out.Cell(1, 3), "Two words");
  EXPECT_EQ(out.Row(6), (std::vector<std::string>{"1", "say \"hi\"", "a,b", ""}));
  tmg.CurrentTemplatePath = "/d/exam.qvr";
  // The template path and "Scan.csv" are joined with no separator.
  EXPECT_EQ(tmg.SendToWorkbookName(), "/d/exam.qvrScan.csv");
}

// PagesToPrint first asks for the "Print" right and then looks at the ticks. With no page ticked
// it shows one message and returns nothing. When the right is denied, it returns nothing even with
// every page ticked.
TEST(ReportPrint, NothingTickedIsReported) {
  RecordingHost host;
  ReportEngine tmg(&host);
  ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(3, 50)));
  tmg.PageChecked.assign(tmg.PageChecked.size(), false);
  EXPECT_TRUE(tmg.PagesToPrint().empty());
  EXPECT_EQ(host.messages, std::vector<std::string>{"Please Checked page(s) to print"});
  EXPECT_EQ(host.rightsAsked, std::vector<std::string>{"Print"});
  host.allow = false;
  tmg.PageChecked.assign(tmg.PageChecked.size(), true);
  EXPECT_TRUE(tmg.PagesToPrint().empty());
}

// Pages rendered by pdftoppm at 20 dpi; each page's image.
std::vector<QImage> RenderPdf(const std::filesystem::path& pdf) {
  const QString prefix = QString::fromStdString((pdf.parent_path() / "page").string());
  QProcess p;
  p.start("pdftoppm", {"-r", "20", "-png", QString::fromStdString(pdf.string()), prefix});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<QImage> out;
  QDir dir(QString::fromStdString(pdf.parent_path().string()));
  for (const QString& f : dir.entryList({"page*.png"}, QDir::Files, QDir::Name)) out.emplace_back(dir.filePath(f));
  return out;
}

// top and bottom are fractions of the image height; a pixel darker than gray 200 counts as ink.
bool InkBetween(const QImage& img, double top, double bottom) {
  for (int y = static_cast<int>(top * img.height()); y < bottom * img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 200) return true;
  return false;
}

// 55 rows at 20 lines make 3 pages, and ticking pages 1 and 3 yields exactly those two. The writer
// sits in its own scope so that its destructor finishes the file before it is rendered. The title
// band of 97..169 units is about 0.087..0.151 of the page height before scaling.
TEST(ReportPrint, TickedPagesOfEveryResolutionReachThePdf) {
  App();
  for (int dpi : {300, 150}) {
    TempDir dir;
    ReportEngine tmg;
    tmg.Settings.LinesPerPage = 20;
    ASSERT_TRUE(tmg.PreviewGrid("", "Caption", MakeGrid(4, 55)));
    ASSERT_EQ(tmg.PageCount(), 3);
    tmg.PageChecked = {true, false, true};
    const auto pages = tmg.PagesToPrint();
    ASSERT_EQ(pages, (std::vector<int>{1, 3}));
    const auto pdf = dir.path() / "report.pdf";
    {
      QPdfWriter writer(QString::fromStdString(pdf.string()));
      writer.setResolution(dpi);
      ASSERT_TRUE(tmg.PrintPages(writer, pages, false));
    }
    EXPECT_EQ(tmg.PrintScaleX, 1.0);
    const auto images = RenderPdf(pdf);
    ASSERT_EQ(images.size(), 2u) << dpi;
    // The title lines lie between the top margin and the header (97..169 page units of
    // 1116, scaled by 0.95 and moved by the printable area's margin).
    for (const QImage& img : images) EXPECT_TRUE(InkBetween(img, 0.08, 0.17)) << dpi;
  }
}

// Ten columns of 120 make two parts, and 30 rows at 20 lines make two pages, so printing every
// part gives four sheets. Afterwards SelectedPart is back at 0.
TEST(ReportPrint, PrintAllGoesPageByPageThroughTheParts) {
  App();
  TempDir dir;
  ReportEngine tmg;
  tmg.Settings.LinesPerPage = 20;
  ASSERT_TRUE(tmg.PreviewGrid("", "", MakeGrid(10, 30, 120)));
  ASSERT_EQ(tmg.PartCount(), 2);
  const auto pdf = dir.path() / "all.pdf";
  {
    QPdfWriter writer(QString::fromStdString(pdf.string()));
    writer.setResolution(150);
    ASSERT_TRUE(tmg.PrintPages(writer, {1, 2}, true));
  }
  EXPECT_EQ(tmg.SelectedPart, 0);
  EXPECT_EQ(RenderPdf(pdf).size(), 4u);
}

}  // namespace
}  // namespace qvr
