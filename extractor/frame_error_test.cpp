// Sheets whose frame is not found, on the roads a user takes: "qvrX <template> xc" on a small
// drawn batch (a page whose left frame edge is erased, a blank page) with the saved files
// read back, and the batch opened again in the main window, where the user clicks sheets
// in the sheet list and places the corners of such a sheet with the marker shapes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTest>

#include <map>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/tags/image_tags.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "extractor/startup_files.h"
#include "results/services/results_services.h"
#include "testsupport/extractor_window.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

const std::string kKey = "ABCDEABCDEABCDEABCDE";

// One page of the batch. Scores are 5 points for each answer like the key's (20 items, one
// point each, nothing off for a wrong one).
struct Page {
  enum Look { Whole, LeftEdgeErased, Blank, NotAPicture, Darkened };
  std::string Image;
  std::string Id;
  std::string Name;
  std::string Answers;
  Look Shown = Whole;
};

// Answers with the first `right` items as the key has them and the rest another letter.
std::string AnswersWithRight(int right) {
  std::string a = kKey;
  for (size_t i = static_cast<size_t>(right); i < a.size(); ++i) a[i] = a[i] == 'A' ? 'B' : 'A';
  return a;
}

class FrameErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartTestApp("frame_error_test");
    fs::remove(ExeFolder() / kRecentsFile);
    fs::remove(ExeFolder() / kLastWorkFile);
    tpl = dir.path() / "exam.qvr";
    folder = dir.path() / "exam";
    // The sample's template, its key sheets named by the five digits its ID grid holds.
    std::string text = *ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr");
    const size_t at = text.find("IDkey=00000000");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "IDkey=00000");
    ASSERT_TRUE(WriteFileAtomic(tpl, text));
    fs::create_directories(folder);
  }

  // Draws the pages. A page whose frame edge is erased also lies shifted on the scanner, so
  // the corners of the page read before it are not its own.
  void DrawBatch(const std::vector<Page>& pages) {
    unsigned seed = 3;
    for (const Page& p : pages) {
      const fs::path file = folder / p.Image;
      if (p.Shown == Page::NotAPicture) {
        ASSERT_TRUE(WriteFileAtomic(file, "not a picture"));
        continue;
      }
      SheetMarks marks;
      marks.Answers("ID", p.Id).Answers("IDNAME", p.Name).Answers("J1", p.Answers);
      ScanEffects scan;
      scan.Dpi = 150;
      scan.Seed = seed++;
      if (p.Shown == Page::LeftEdgeErased) {
        scan.ShiftX = 30;
        scan.ShiftY = 25;
      }
      DrawnSheet sheet = DrawTestSheet(tpl, marks, scan);
      if (p.Shown == Page::LeftEdgeErased) {
        QPainter paint(&sheet.Image);
        paint.fillRect(QRect(0, 0, sheet.FrameTL.x + 4, sheet.Image.height()), Qt::white);
      } else if (p.Shown == Page::Blank) {
        sheet.Image.fill(255);
      } else if (p.Shown == Page::Darkened) {
        // As a scanner set far too dark gives it: white at 40 % grey, the frame lost in it.
        QPainter paint(&sheet.Image);
        paint.fillRect(sheet.Image.rect(), QColor(0, 0, 0, 153));
      }
      SaveTestSheet(sheet, file);
      drawn[p.Image] = sheet;
    }
  }

  testing::QvrXRun Extract() {
    return testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home");
  }

  // The values of the full catalogue line that names the image.
  std::vector<std::string> FullValuesOf(const std::string& image) {
    for (const std::string& l : ReadLines(folder / kFullCatalogueFile).value_or(std::vector<std::string>{})) {
      auto v = SplitCommaText(l);
      if (v.size() >= 2 && v[v.size() - 2] == image) return v;
    }
    return {};
  }
  std::string SheetLineOf(const std::string& image) {
    for (const std::string& l : ReadLines(folder / kCatalogueFile).value_or(std::vector<std::string>{}))
      if (ImageNameOfCatalogueLine(l) == image) return l;
    return {};
  }
  // The score list: score by ID.
  std::map<std::string, std::string> Scores() {
    std::map<std::string, std::string> out;
    for (const std::string& l : ReadLines(dir.path() / "exam.has").value_or(std::vector<std::string>{})) {
      const auto f = explode(";", l);
      if (f.size() >= 4) out[Trim(f[1])] = Trim(f[3]);
    }
    return out;
  }

  // The main window as "qvrX exam.qvr" starts it: the template opened for review.
  std::unique_ptr<MainWindow> OpenWindow(ExtractorEngine& engine) {
    auto w = std::make_unique<MainWindow>(ParseCommandLine({tpl.string()}), engine,
                                          NullResultsServices());
    w->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w->show();
    w->FinishFirstActivation();
    QCoreApplication::processEvents();
    return w;
  }
  static void ClickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  static int RowOf(QListWidget* list, const std::string& image) {
    for (int r = 0; r < list->count(); ++r)
      if (ImageNameOfCatalogueLine(list->item(r)->text().toStdString()) == image) return r;
    return -1;
  }
  static QImage Shown(MainWindow& w) {
    return w.findChild<QLabel*>("Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Pixels in the colour the readers write the values read (blue; the letters' edges are
  // blended with the page).
  static int ValuePixels(const QImage& shown) {
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        n += qBlue(p) > 160 && qRed(p) < 100 && qGreen(p) < 100;
      }
    return n;
  }
  // The texts of the status line, one after the other.
  static std::string StatusLine(MainWindow& w) {
    std::string line;
    for (QLabel* panel : w.statusBar()->findChildren<QLabel*>()) line += panel->text().toStdString() + "|";
    return line;
  }
  static std::vector<std::string> FrameErrorKeys(MainWindow& w) {
    std::vector<std::string> keys;
    for (int i = 0; i < w.FrameErrors->KeyList->count(); ++i)
      keys.push_back(w.FrameErrors->KeyList->item(i)->text().toStdString());
    return keys;
  }

  TempDir dir;
  fs::path tpl, folder;
  std::map<std::string, DrawnSheet> drawn;
  std::vector<std::string> messages;
};

// Neither the page without its left frame edge nor the blank page is a student: each keeps
// its row, says "FrameError" where the ID stands and holds no value, has no score, stays on
// the Bad ID list and counts as not read in the exit status; nothing of another sheet's
// corners is stored in the page, so the next run finds the same.
TEST_F(FrameErrors, SheetsWhoseFrameIsNotFoundHaveNoScoreAndCountAsNotRead) {
  DrawBatch({{"image001.gif", "00000", "KEY", kKey},
             {"image002.gif", "11031", "BRUNO", AnswersWithRight(14)},
             {"image003.gif", "24689", "LUCIA", AnswersWithRight(16), Page::LeftEdgeErased},
             {"image004.gif", "", "", "", Page::Blank},
             {"image005.gif", "38851", "ALICE", AnswersWithRight(18)}});
  const std::string erasedPage = *ReadFileBytes(folder / "image003.gif");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const testing::QvrXRun r = Extract();
    EXPECT_EQ(r.ExitCode, 2) << r.StdErr;
    for (const char* image : {"image003.gif", "image004.gif"}) {
      SCOPED_TRACE(image);
      const std::vector<std::string> values = FullValuesOf(image);
      ASSERT_EQ(values.size(), 5u);
      EXPECT_EQ(values[0], "FrameError");
      EXPECT_EQ(Trim(values[1]) + Trim(values[2]), "");
      EXPECT_TRUE(IsFrameErrorLine(SheetLineOf(image))) << SheetLineOf(image);
    }
    EXPECT_EQ(FullValuesOf("image002.gif").at(0), "11031");
    EXPECT_EQ(Scores(), (std::map<std::string, std::string>{{"11031", "70.00"}, {"38851", "90.00"}}));
    const auto badIds = ReadLines(folder / kBadIdFile).value_or(std::vector<std::string>{});
    for (const char* key : {"image003", "image004"})
      EXPECT_NE(std::find(badIds.begin(), badIds.end(), key), badIds.end()) << key;
    EXPECT_EQ(*ReadFileBytes(folder / "image003.gif"), erasedPage);
  }
}

// Opened again in the main window: a click on a sheet shows its page with the values its
// result file holds; a click on a sheet whose page cannot be read says so and takes the
// other sheet's page, and what its reading put in the status line, away; a blank page is
// shown as it is. The frame errors are listed.
TEST_F(FrameErrors, EachSheetClickedAfterOpeningAgainShowsItsOwnPage) {
  DrawBatch({{"image001.gif", "00000", "KEY", kKey},
             {"image002.gif", "11031", "BRUNO", AnswersWithRight(14)},
             {"image003.gif", "", "", "", Page::NotAPicture},
             {"image004.gif", "", "", "", Page::Blank}});
  ASSERT_EQ(Extract().ExitCode, 2);
  ExtractorEngine engine;
  auto w = OpenWindow(engine);
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(FrameErrorKeys(*w), std::vector<std::string>{"image004"});

  ClickRow(list, RowOf(list, "image002.gif"));
  const QImage student = Shown(*w);
  EXPECT_GT(ValuePixels(student), 200) << ValuePixels(student);
  // Read again, the status line names what was read.
  QTest::mouseClick(w->findChild<QPushButton*>("ReExtract"), Qt::LeftButton);
  EXPECT_NE(StatusLine(*w).find("11031BRUNO"), std::string::npos) << StatusLine(*w);

  ClickRow(list, RowOf(list, "image003.gif"));
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("image003.gif"), std::string::npos) << messages.back();
  EXPECT_NE(Shown(*w), student);
  EXPECT_EQ(StatusLine(*w).find("BRUNO"), std::string::npos) << StatusLine(*w);

  ClickRow(list, RowOf(list, "image004.gif"));
  const QImage blank = Shown(*w);
  ASSERT_FALSE(blank.isNull());
  EXPECT_EQ(blank.size(), QSize(drawn["image004.gif"].Image.width(), drawn["image004.gif"].Image.height()));
  EXPECT_EQ(ValuePixels(blank), 0);
}

// Every page darkened, as a scanner set far too dark gives them: no sheet's frame is found,
// though every picture is read. Each road says so as the catalogue's FrameError lines do, as
// sheets whose frame was not found, counted and named, never as images that could not be read
// nor as a batch without a readable image: "qvrX exam.qvr xc" (each sheet as it is met, then
// the count; the exit code is the count), and Extract and Extract Parallel in the window (one
// message naming them). Every sheet keeps its FrameError row and is listed under "Frame
// Error".
TEST_F(FrameErrors, NoFrameFoundIsSaidAsSuchNeverAsImagesNotRead) {
  const std::vector<std::string> images = {"image001.gif", "image002.gif", "image003.gif"};
  DrawBatch({{images[0], "00000", "KEY", kKey, Page::Darkened},
             {images[1], "11031", "BRUNO", AnswersWithRight(14), Page::Darkened},
             {images[2], "24689", "LUCIA", AnswersWithRight(16), Page::Darkened}});
  const std::string counted = "3 sheets whose frame was not found keep no values until their corners are corrected";
  auto expectNoOtherCause = [](const std::string& said) {
    for (const char* other : {"could not be read:", "images could not be read", "No readable image", "cannot read",
                              "Reference corners not found"})
      EXPECT_EQ(said.find(other), std::string::npos) << other << " in\n" << said;
  };
  auto expectFrameErrorRows = [&] {
    for (const std::string& image : images) EXPECT_TRUE(IsFrameErrorLine(SheetLineOf(image))) << image;
  };
  {
    SCOPED_TRACE("qvrX exam.qvr xc");
    const testing::QvrXRun r = Extract();
    EXPECT_EQ(r.ExitCode, 3) << r.StdErr;
    for (const std::string& image : images)
      EXPECT_EQ(testing::LinesHolding(r.StdErr, "Frame Error: " + image +
                                                    ": its frame was not found; it keeps no values until its "
                                                    "corners are corrected"),
                1)
          << r.StdErr;
    EXPECT_EQ(testing::LinesHolding(r.StdErr, counted), 1) << r.StdErr;
    expectNoOtherCause(r.StdErr);
    expectFrameErrorRows();
  }
  const std::string named = counted + ":\n" + images[0] + "\n" + images[1] + "\n" + images[2];
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "Extract Parallel" : "Extract");
    fs::remove_all(folder / "unik");
    fs::remove(folder / kCatalogueFile);
    ExtractorEngine engine;
    auto w = OpenWindow(engine);
    messages.clear();
    if (parallel) {
      testsupport::UseTwoBuiltWorkers(engine, *w);
      QTest::mouseClick(w->findChild<QToolButton*>("ExtractParalel"), Qt::LeftButton);
    } else {
      QTest::mouseClick(w->findChild<QToolButton*>("Extract_"), Qt::LeftButton);
    }
    EXPECT_EQ(messages, std::vector<std::string>{named});
    for (const std::string& m : messages) expectNoOtherCause(m);
    expectFrameErrorRows();
    EXPECT_EQ(FrameErrorKeys(*w), (std::vector<std::string>{"image001", "image002", "image003"}));
  }
}

// Drags a marker shape to a point of the page as a user does: the pointer comes over it,
// and grabbed right of its middle it moves sideways, grabbed left of it up and down.
void DragShape(QWidget* shape, QPoint to) {
  const int h = shape->height();
  const QPoint sideways(shape->width() - 2, h / 2), upDown(1, h / 2);
  const std::pair<QPoint, QPoint> drags[2] = {{sideways, QPoint(to.x() - shape->x(), 0)},
                                              {upDown, QPoint(0, to.y() - shape->y())}};
  for (const auto& [grab, by] : drags) {
    QMouseEvent over(QEvent::MouseMove, grab, shape->mapToGlobal(grab), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(shape, &over);
    QTest::mousePress(shape, Qt::LeftButton, {}, grab);
    QTest::mouseMove(shape, grab + by);
    QTest::mouseRelease(shape, Qt::LeftButton, {}, grab + by);
  }
}

// A frame error on a JPEG page corrected with the marker shapes: the sheet reads as drawn
// at once, and the corners are kept beside the page, so the next Extract reads it so again.
TEST_F(FrameErrors, CornersPlacedByHandOnAJpegPageHoldForTheNextExtract) {
  DrawBatch({{"image001.jpg", "00000", "KEY", kKey},
             {"image002.jpg", "11031", "BRUNO", AnswersWithRight(14)},
             {"image003.jpg", "24689", "LUCIA", AnswersWithRight(16), Page::LeftEdgeErased}});
  ASSERT_EQ(Extract().ExitCode, 1);
  {
    ExtractorEngine engine;
    auto w = OpenWindow(engine);
    auto* list = w->findChild<QListWidget*>("katalog1");
    EXPECT_EQ(FrameErrorKeys(*w), std::vector<std::string>{"image003"});
    const int row = RowOf(list, "image003.jpg");
    ASSERT_GE(row, 0);
    ClickRow(list, row);
    w->findChild<QAction*>("EditingEnable1")->trigger();
    // Where the frame's corners lie on the page, as the frame search places them.
    const DrawnSheet& page = drawn["image003.jpg"];
    DragShape(w->findChild<QWidget*>("uredx"), QPoint(page.FrameTL.x + 2, page.FrameTL.y + 3));
    DragShape(w->findChild<QWidget*>("ugreen"), QPoint(page.FrameTR.x, page.FrameTR.y));
    DragShape(w->findChild<QWidget*>("uYellow"), QPoint(page.FrameBL.x + 2, page.FrameBL.y));
    EXPECT_EQ(w->findChild<QWidget*>("uredx")->pos(), QPoint(page.FrameTL.x + 2, page.FrameTL.y + 3));
    QTest::mouseClick(w->findChild<QWidget*>("uredx"), Qt::RightButton);
    EXPECT_EQ(list->item(RowOf(list, "image003.jpg"))->text().toStdString().rfind("24689-LUCIA", 0), 0u)
        << list->item(RowOf(list, "image003.jpg"))->text().toStdString();
    EXPECT_TRUE(FrameErrorKeys(*w).empty());
    EXPECT_TRUE(fs::exists(CorrectionFileOf(folder / "image003.jpg")));
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
  const testing::QvrXRun again = Extract();
  EXPECT_EQ(again.ExitCode, 0) << again.StdErr;
  EXPECT_EQ(FullValuesOf("image003.jpg").at(0), "24689");
  EXPECT_EQ(Scores(), (std::map<std::string, std::string>{{"11031", "70.00"}, {"24689", "80.00"}}));
}

}  // namespace
}  // namespace qvr
