// Preview, printing, PDF and the generator in the designer's main window, headless: the
// commands, what they write, and that the window looks as before afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/app/window_driver_test.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/pagepicture.h"
#include "designer/editors/preview.h"
#include "designer/file/typetable.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "designer/editors/exam_sheets_test.h"
#include "testsupport/grid_checks.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// The QApplication of this test program is made by the environment in dialogs_test.cpp.

struct Form {
  fs::path dir;
  std::unique_ptr<DesignerWindow> form;
  std::vector<std::string> messages;
  std::vector<QString> opened;
  int dialogs = 0;
  std::function<bool(QPrinter&)> printerSetup;  // the answer to the print dialog

  explicit Form(const std::string& name, bool withDesign = true) {
    dir = FreshTestDir(name);
    fs::create_directories(dir / "prog");
    form = std::make_unique<DesignerWindow>(dir / "prog", dir / "prog", "qvrE");
    form->FinishFirstActivation();
    form->ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    form->OpenDocument = [this](const QString& p) { opened.push_back(p); };
    form->ExecPrintDialog = [this](QPrinter& p) {
      ++dialogs;
      return printerSetup ? printerSetup(p) : false;
    };
    if (withDesign) Open(Design());
  }
  static DesignDocument Design() {
    DesignDocument doc;
    testing::DesignExamSheet(doc, "FILLED BY THE GENERATOR", "J10");
    return doc;
  }
  void Open(DesignDocument doc) {
    std::string error;
    ASSERT_TRUE(WriteDesignFile(doc, dir / "exam.qvr", &error)) << error;
    ASSERT_TRUE(form->State.OpenDesign(dir / "exam.qvr", &error)) << error;
    form->EnableDesignCommands(true);
  }
};

// What an output must leave as it found it.
struct ViewState {
  SheetView view;
  bool screen;
  double dsx, dsy, devx, devy, font;
  int shift;
  double zoom;
  int screenGrid;
  std::vector<std::string> selection;
  explicit ViewState(DesignerWindow& f)
      : view(f.Renderer.View),
        screen(f.Renderer.ScreenDrawing),
        dsx(f.Renderer.DrawScaleX),
        dsy(f.Renderer.DrawScaleY),
        devx(f.Renderer.DeviceScaleX),
        devy(f.Renderer.DeviceScaleY),
        font(f.Renderer.FontFactor),
        shift(f.Renderer.PdfPixelShift),
        zoom(f.State.Design.ZoomFactor),
        screenGrid(f.State.Design.ScreenGridSize),
        selection(f.State.SelectionList) {}
};

void ExpectSameState(const ViewState& a, const ViewState& b) {
  EXPECT_EQ(a.view.WorldWindow, b.view.WorldWindow);
  EXPECT_EQ(a.view.PageFrame, b.view.PageFrame);
  EXPECT_EQ(a.view.ZoomFactor, b.view.ZoomFactor);
  EXPECT_EQ(a.view.ScreenGridSize, b.view.ScreenGridSize);
  EXPECT_TRUE(b.screen);
  EXPECT_EQ(a.dsx, b.dsx);
  EXPECT_EQ(a.dsy, b.dsy);
  EXPECT_EQ(a.devx, b.devx);
  EXPECT_EQ(a.devy, b.devy);
  EXPECT_EQ(b.font, 1.0);
  EXPECT_EQ(b.shift, 0);
  EXPECT_EQ(a.zoom, b.zoom);
  EXPECT_EQ(a.screenGrid, b.screenGrid);
  EXPECT_EQ(a.selection, b.selection);
}

bool AllWhite(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

QImage RenderPdfPage(const fs::path& pdf, int dpi, const fs::path& outBase, bool grey = false) {
  QStringList args{"-r", QString::number(dpi), "-png", "-singlefile"};
  if (grey) args << "-gray";
  args << QString::fromStdString(pdf.string()) << QString::fromStdString(outBase.string());
  QProcess p;
  p.start("pdftoppm", args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QImage(QString::fromStdString(outBase.string() + ".png"));
}

// ---- pure pieces ----------------------------------------------------------------------

TEST(PagePicture, OneBitByLuminanceAndTurnedForLandscape) {
  QImage page(40, 30, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setPixel(0, 0, qRgb(0, 0, 0));
  page.setPixel(39, 29, qRgb(0, 0, 0));
  page.setPixel(5, 5, qRgb(127, 127, 127));  // just below half: black
  page.setPixel(6, 5, qRgb(128, 128, 128));  // half: white
  page.setPixel(7, 5, qRgb(0xF7, 0xDD, 0xF9));  // the zebra colour stays white
  page.setPixel(8, 5, qRgb(255, 0, 0));         // the red print colour: dark enough
  const Bitmap upright = PageToOneBit(page, false);
  ASSERT_EQ(upright.Width(), 40);
  ASSERT_EQ(upright.Height(), 30);
  auto black = [](const Bitmap& b, int x, int y) { return b.Pixel(x, y) == kBlack; };
  EXPECT_TRUE(black(upright, 0, 0));
  EXPECT_TRUE(black(upright, 5, 5));
  EXPECT_FALSE(black(upright, 6, 5));
  EXPECT_FALSE(black(upright, 7, 5));
  EXPECT_TRUE(black(upright, 8, 5));

  // A quarter turn clockwise: W x H becomes H x W, (x, y) goes to (H - 1 - y, x).
  const Bitmap turned = PageToOneBit(page, true);
  ASSERT_EQ(turned.Width(), 30);
  ASSERT_EQ(turned.Height(), 40);
  EXPECT_TRUE(black(turned, 29, 0));
  EXPECT_TRUE(black(turned, 0, 39));
  EXPECT_TRUE(black(turned, 30 - 1 - 5, 5));
  EXPECT_FALSE(black(turned, 0, 0));
  int count = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 30; ++x) count += black(turned, x, y);
  EXPECT_EQ(count, 4);
}

TEST(PagePicture, GifFolderMadeOrRefused) {
  const fs::path dir = FreshTestDir("gif_folder");
  QImage page(20, 10, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setPixel(3, 4, qRgb(0, 0, 0));
  const fs::path file = dir / "a" / "b" / "image0000.GIF";
  const GifSaveResult ok = SavePreviewGif(page, false, file);
  ASSERT_TRUE(ok.Saved) << ok.Message;
  EXPECT_EQ(ok.Message, file.string() + "\nis saved");
  const Bitmap back = LoadPictureFile(file);
  EXPECT_EQ(back.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(back.Pixel(3, 4), kBlack);
  EXPECT_EQ(back.Pixel(4, 4), kWhite);

  ASSERT_TRUE(WriteFileAtomic(dir / "blocker", "x"));
  const GifSaveResult refused = SavePreviewGif(page, false, dir / "blocker" / "sub" / "image0000.GIF");
  EXPECT_FALSE(refused.Saved);
  EXPECT_EQ(refused.Message, "Cannot create \"" + (dir / "blocker" / "sub").string() + "\": Not a directory.");
  EXPECT_FALSE(fs::exists(dir / "blocker" / "sub"));
}

TEST(SheetOutput, DeviceScalesAndPdfPaper) {
  EXPECT_DOUBLE_EQ(DeviceScale(600, 96), 5.625);
  EXPECT_DOUBLE_EQ(DeviceScale(96, 96), 0.9);
  EXPECT_DOUBLE_EQ(DeviceScale(300, 0), 300.0 / 96 * 0.9);  // an unknown screen counts as 96
  EXPECT_EQ(SheetPdfPaperUnits(780, 1080), QSizeF(20877, 27140));
  EXPECT_EQ(SheetPdfPaperUnits(1080, 780), QSizeF(27867, 20240));
}

// ---- the main window's commands --------------------------------------------------------

TEST(OutputCommands, NoLiveObjectNoOutput) {
  Form f("no_object");
  for (auto& o : f.form->State.Design.ObjectList) o->Name = "_" + o->Name;
  f.form->PagePreview->ClearPage();
  f.form->ShowPreview();
  f.form->PrintDesign();
  f.form->SaveAsPdf();
  EXPECT_EQ(f.messages, std::vector<std::string>(3, "no object available"));
  EXPECT_TRUE(AllWhite(f.form->PagePreview->Page()));
  EXPECT_EQ(f.dialogs, 0);
  EXPECT_FALSE(fs::exists(f.dir / "exam.pdf"));
  EXPECT_TRUE(f.opened.empty());
}

TEST(OutputCommands, PdfBesideTheDesignWithThePaperProportions) {
  Form f("pdf");
  f.form->State.SelectionList = {"1", "2"};
  const ViewState before(*f.form);
  f.form->SaveAsPdf();
  ExpectSameState(before, ViewState(*f.form));
  EXPECT_TRUE(f.messages.empty());
  const fs::path pdf = f.dir / "exam.pdf";
  ASSERT_EQ(f.opened, std::vector<QString>{QString::fromStdString(pdf.string())});
  EXPECT_EQ(ReadFileBytes(pdf)->substr(0, 5), "%PDF-");
  // 208.77 mm by 271.40 mm at 50 dpi.
  const QImage page = RenderPdfPage(pdf, 50, f.dir / "page");
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 208.77 / 25.4 * 50, 1.5);
  EXPECT_NEAR(page.height(), 271.40 / 25.4 * 50, 1.5);
  EXPECT_FALSE(AllWhite(page));
}

// A framed box on a page: its top and bottom edges are the rows with the longest runs of
// ink (of the box's colour), its sides the ends of those runs.
struct FoundFrame {
  int left = -1, top = -1, right = -1, bottom = -1;
};
FoundFrame FindFrame(const QImage& page, const std::function<bool(QColor)>& ink) {
  std::vector<std::pair<int, int>> runs;  // per row: longest run and where it ends
  int longest = 0;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0, best = 0, end = -1;
    for (int x = 0; x < page.width(); ++x) {
      run = ink(page.pixelColor(x, y)) ? run + 1 : 0;
      if (run > best) best = run, end = x;
    }
    runs.push_back({best, end});
    longest = std::max(longest, best);
  }
  FoundFrame f;
  for (int y = 0; y < page.height(); ++y) {
    if (longest == 0 || runs[static_cast<size_t>(y)].first * 10 < longest * 9) continue;
    if (f.top < 0) {
      f.top = y;
      f.right = runs[static_cast<size_t>(y)].second;
      f.left = f.right - runs[static_cast<size_t>(y)].first + 1;
    }
    f.bottom = y;
  }
  return f;
}

// Ink pixels of the rows from y0 to y1 (inclusive) between the columns x0 and x1.
int InkIn(const QImage& page, const std::function<bool(QColor)>& ink, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y <= y1 && y < page.height(); ++y)
    for (int x = std::max(0, x0); x <= x1 && x < page.width(); ++x)
      if (ink(page.pixelColor(x, y))) ++n;
  return n;
}

// A 14-pt title in a framed box one grid row high: the canvas cuts the text at the box, and
// so do the preview and the PDF, instead of printing the descenders across the frame.
TEST(OutputCommands, ATallTitleStaysInsideItsFrameInPreviewAndPdf) {
  Form f("title_frame", false);
  DesignDocument doc;
  doc.Pictures.ResetPictures();
  doc.ResetZoom();
  doc.ApplyPageLayout(0, "test");
  const int g = doc.GridSize;
  PlacedObject& title = testing::PlaceGridObject(doc, otTitle, "Title001", 4 * g, 4 * g, 16, 1);
  title.ObjectText = "Biology Typing Quiz";
  title.Font.Name = "Liberation Sans";
  title.Font.Size = title.BaseFontSize = 14;
  title.TextAlign = "center";
  title.Border = true;
  f.Open(std::move(doc));

  // The canvas draws black, the print colour of a new design is red.
  const auto dark = [](QColor c) { return qGray(c.rgb()) < 128; };
  const auto red = [](QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; };
  const auto expectInside = [](const QImage& page, const std::function<bool(QColor)>& ink, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(page.isNull());
    const FoundFrame f = FindFrame(page, ink);
    ASSERT_GE(f.top, 0);
    ASSERT_GT(f.bottom - f.top, 8) << f.top << " " << f.bottom;
    ASSERT_GT(f.right - f.left, 100) << f.left << " " << f.right;
    // Nothing of the text above or below the frame, and the text shows inside it.
    EXPECT_EQ(InkIn(page, ink, f.left + 2, f.right - 2, f.top - 12, f.top - 1), 0) << "above";
    EXPECT_EQ(InkIn(page, ink, f.left + 2, f.right - 2, f.bottom + 1, f.bottom + 12), 0) << "below";
    EXPECT_GT(InkIn(page, ink, f.left + 2, f.right - 2, f.top + 2, f.bottom - 2), 50);
  };
  // The canvas, as the user sees the object.
  const PlacedObject* shown = f.form->State.Design.FindObject("Title001");
  ASSERT_NE(shown, nullptr);
  expectInside(shown->Picture, dark, "canvas");
  f.form->findChild<QAction*>("Preview1")->trigger();
  expectInside(f.form->PagePreview->Page(), red, "preview");
  f.form->findChild<QAction*>("PDFFile1")->trigger();
  EXPECT_TRUE(f.messages.empty()) << f.messages.front();
  expectInside(RenderPdfPage(f.dir / "exam.pdf", 150, f.dir / "title"), red, "PDF");
}

TEST(OutputCommands, FailedPdfKeepsTheOlderFileAndSaysSo) {
  Form f("pdf_fails");
  const fs::path pdf = f.dir / "exam.pdf";
  ASSERT_TRUE(WriteFileAtomic(pdf, "%PDF- an older export"));
  const ViewState before(*f.form);
  // Writing stops after a few bytes, as on a full disk.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 512;
  setrlimit(RLIMIT_FSIZE, &small);
  f.form->SaveAsPdf();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_DFL);
  ExpectSameState(before, ViewState(*f.form));
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_NE(f.messages[0].find("Cannot write"), std::string::npos) << f.messages[0];
  EXPECT_EQ(ReadFileBytes(pdf), "%PDF- an older export");
  EXPECT_TRUE(f.opened.empty());
  // Nothing half-written is left beside it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(f.dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // exam.qvr and exam.pdf

  // A folder that is gone.
  f.form->State.Design.CurrentDesignPath = (f.dir / "gone" / "exam.qvr").string();
  f.form->SaveAsPdf();
  ASSERT_EQ(f.messages.size(), 2u);
  EXPECT_NE(f.messages[1].find("Cannot write"), std::string::npos);
  ExpectSameState(before, ViewState(*f.form));
}

TEST(OutputCommands, NeverSavedDesignWritesInTheProgramFolder) {
  Form f("anonim", false);
  DesignDocument doc;
  testing::DesignExamSheet(doc, "FILLED BY THE GENERATOR", "J10");
  f.form->State.Design.ObjectList = std::move(doc.ObjectList);
  f.form->EnableDesignCommands(true);
  EXPECT_EQ(f.form->OutputDesignPath(), f.dir / "prog" / "Anonim.qvr");
  f.form->SaveAsPdf();
  EXPECT_TRUE(f.messages.empty());
  EXPECT_TRUE(fs::exists(f.dir / "prog" / "Anonim.pdf"));
  EXPECT_EQ(f.form->PagePreview->DesignBatchFolder(), f.dir / "prog" / "Anonim");
}

TEST(OutputCommands, PrintScalesByPrinterOverScreenDpi) {
  Form f("print");
  const fs::path pdf = f.dir / "printed.pdf";
  QRect paint;
  f.printerSetup = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf.string()));
    p.setResolution(600);
    return true;
  };
  const ViewState before(*f.form);
  // Cancelled: nothing printed.
  std::function<bool(QPrinter&)> answer = f.printerSetup;
  f.printerSetup = nullptr;
  f.form->PrintDesign();
  EXPECT_FALSE(fs::exists(pdf));
  f.printerSetup = [&](QPrinter& p) {
    answer(p);
    paint = p.pageLayout().paintRectPixels(600);
    return true;
  };
  f.form->PrintDesign();
  ExpectSameState(before, ViewState(*f.form));
  EXPECT_EQ(f.dialogs, 2);
  EXPECT_TRUE(f.messages.empty());
  ASSERT_TRUE(fs::exists(pdf));
  // The frame's left line at (4G + G) design pixels from the printable area's left edge,
  // times 600 / 96 x 0.9 = 5.625 printer pixels; its 3-pixel pen reaches 1.5 further out.
  // Looked at in 150 dpi.
  const QImage page = RenderPdfPage(pdf, 150, f.dir / "printed", true);
  ASSERT_FALSE(page.isNull());
  const double toView = 150.0 / 600.0;
  const int y = static_cast<int>((paint.top() + 400 * 5.625) * toView);
  int x = 0;
  while (x < page.width() && qGray(page.pixel(x, y)) > 128) ++x;
  EXPECT_NEAR(x, (paint.left() + (80 - 1.5) * 5.625) * toView, 1.5);
}

TEST(OutputCommands, PreviewTabShowsThePageAndNamesOnAClick) {
  Form f("preview");
  const ViewState before(*f.form);
  f.form->ViewTabs->setCurrentWidget(f.form->PreviewTab);  // entering the tab draws
  ExpectSameState(before, ViewState(*f.form));
  const QImage& page = f.form->PagePreview->Page();
  ASSERT_EQ(page.size(), QSize(780 + 64, 1080 + 64));
  EXPECT_FALSE(AllWhite(page));
  // The names go above the objects: ID's top is at 96 + 32 on the page.
  const QImage beforeClick = page.copy(64 + 32, 96 + 32 - 14, 40, 12);
  QTest::mouseClick(f.form->PagePreview->PagePicture, Qt::LeftButton, {}, QPoint(5, 5));
  const QImage afterClick = f.form->PagePreview->Page().copy(64 + 32, 96 + 32 - 14, 40, 12);
  EXPECT_TRUE(AllWhite(beforeClick));
  EXPECT_FALSE(AllWhite(afterClick));
}

TEST(OutputCommands, LandscapeGifIsTurnedIntoTheBatchFolder) {
  Form f("gif_landscape");
  DesignDocument doc = Form::Design();
  doc.ApplyPageLayout(3, "test");
  f.Open(std::move(doc));
  ASSERT_EQ(f.form->State.Design.Region, 3);
  f.form->ShowPreview();
  QImage page = f.form->PagePreview->Page();
  const int W = page.width(), H = page.height();
  ASSERT_GT(W, H);
  page.setPixel(0, 0, qRgb(0, 0, 0));
  f.form->PagePreview->SetPage(page);
  QString askedFolder, askedName;
  f.form->PagePreview->AskSavePath = [&](const QString& folder, const QString& name) {
    askedFolder = folder;
    askedName = name;
    return folder + "/" + name;
  };
  f.form->PagePreview->SaveAsScannedPicture();
  EXPECT_EQ(askedFolder.toStdString(), (f.dir / "exam").string());
  EXPECT_EQ(askedName, "image0000.GIF");
  const fs::path gif = f.dir / "exam" / "image0000.GIF";
  ASSERT_EQ(f.messages, std::vector<std::string>{gif.string() + "\nis saved"});
  const Bitmap back = LoadPictureFile(gif);
  ASSERT_EQ(back.Width(), H);
  ASSERT_EQ(back.Height(), W);
  EXPECT_EQ(back.Pixel(H - 1, 0), kBlack);

  // A batch folder that cannot be made: the message, nothing written.
  fs::remove_all(f.dir / "exam");
  ASSERT_TRUE(WriteFileAtomic(f.dir / "exam", "a file where the folder belongs"));
  f.form->PagePreview->SaveAsScannedPicture();
  ASSERT_EQ(f.messages.size(), 2u);
  EXPECT_EQ(f.messages[1], "Cannot create \"" + (f.dir / "exam").string() + "\": it is a file, not a folder.");
  EXPECT_EQ(ReadFileBytes(f.dir / "exam"), "a file where the folder belongs");
}

// ---- the generator ----------------------------------------------------------------------

// The index of the grid row of an object name.
int RowOf(AnswerFormWindow& g, const std::string& name) {
  for (int i = 0; i < g.AnswerGrid->rowCount(); ++i)
    if (g.AnswerGrid->item(i, 3)->text().toStdString() == name) return i;
  return -1;
}

// Types the answer into the entry window of the row as a user does: a press on the row's
// name, a letter key per item (down arrow between them), then OK.
void TypeAnswer(AnswerFormWindow& g, const std::string& name, const std::string& keys) {
  const int row = RowOf(g, name);
  ASSERT_GE(row, 0) << name;
  const QRect cell = g.AnswerGrid->visualRect(g.AnswerGrid->model()->index(row, 3));
  QTest::mousePress(g.AnswerGrid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseRelease(g.AnswerGrid->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(g.EntryWindow->isVisible());
  EXPECT_EQ(g.EntryBox->title().toStdString(), " " + name + " ");
  for (size_t i = 0; i < keys.size(); ++i) {
    const char k = keys[i];
    if (k >= '1' && k <= '5')
      QTest::keyClick(g.EntryGrid, static_cast<Qt::Key>(k), Qt::KeypadModifier);
    else if (k != ' ')
      QTest::keyClick(g.EntryGrid, static_cast<Qt::Key>(k));
    else
      QTest::keyClick(g.EntryGrid, Qt::Key_Down);  // a choice key moves on by itself
  }
  QTest::mouseClick(g.OkButton, Qt::LeftButton);
  EXPECT_FALSE(g.EntryWindow->isVisible());
}

TEST(Generator, RowsEntrySaveAndReopen) {
  Form f("generator");
  f.form->OpenAnswerForm();
  AnswerFormWindow& g = *f.form->AnswerForm;
  std::vector<std::string> names;
  for (int i = 0; i < g.AnswerGrid->rowCount(); ++i) names.push_back(g.AnswerGrid->item(i, 3)->text().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "IDNAME", "IDCek001", "J1", "J10"}));
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 2)->text(), "10");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "IDCek001"), 2)->text(), "1");
  // JAWAB.txt was made empty in the batch folder.
  EXPECT_EQ(ReadFileBytes(f.dir / "exam" / "JAWAB.txt"), "");

  // Number-pad 2 types "b"; the entry grid shows every item, answered or not.
  TypeAnswer(g, "J1", " 2A");
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), " bA       ");
  // Close leaves the answer as it was.
  QTest::mousePress(g.AnswerGrid->viewport(), Qt::LeftButton, {},
                    g.AnswerGrid->visualRect(g.AnswerGrid->model()->index(RowOf(g, "J1"), 3)).center());
  EXPECT_EQ(g.EntryGrid->rowCount(), 10);
  QTest::keyClick(g.EntryGrid, Qt::Key_E);
  QTest::mouseClick(g.CloseButton, Qt::LeftButton);
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), " bA       ");

  ASSERT_TRUE(g.SaveAnswers());
  const auto saved = ReadFileBytes(f.dir / "exam" / "JAWAB.txt");
  ASSERT_TRUE(g.SaveAnswers());
  EXPECT_EQ(ReadFileBytes(f.dir / "exam" / "JAWAB.txt"), saved);
  EXPECT_EQ(*saved, "[Answer]\r\nID=\r\nIDNAME=\r\nIDCek001=\r\nJ1= bA       \r\nJ10=\r\n");

  // Opened again: the answer comes back with its leading blank.
  f.form->OpenAnswerForm();
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), " bA       ");
}

// Opened (again) with a full answer: every name and answer whole, every control inside the
// window; a wider window gives its room to "Val".
TEST(Generator, NamesAndAnswersWholeAndValGrowsWithTheWindow) {
  Form f("generator");
  f.form->OpenAnswerForm();
  AnswerFormWindow& g = *f.form->AnswerForm;
  TypeAnswer(g, "J1", "ABCDEABCDE");
  ASSERT_TRUE(g.SaveAnswers());
  g.hide();
  f.form->OpenAnswerForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  EXPECT_EQ(g.AnswerGrid->item(RowOf(g, "J1"), 4)->text(), "ABCDEABCDE");
  testsupport::ExpectWholeTexts(g.AnswerGrid);
  testsupport::ExpectControlsWhole(&g);
  const int var = g.AnswerGrid->columnWidth(3), val = g.AnswerGrid->columnWidth(4);
  EXPECT_GE(var, 52);
  EXPECT_GE(val, 59);
  g.resize(g.width() + 200, g.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(g.AnswerGrid->columnWidth(3), var);
  EXPECT_GE(g.AnswerGrid->columnWidth(4), val + 150);
}

// "Save To ....image0000.GIF" of the preview while the generator, which stays on top, is
// shown: the file dialog and the message after it stay on top as well, so neither opens
// under the generator where the user cannot see the dialog that holds the program.
TEST(Generator, ThePreviewsSaveDialogsOpenAboveTheGenerator) {
  const fs::path dir = FreshTestDir("generator_on_top");
  DesignerWindow form(dir, dir, "qvrE");
  form.FinishFirstActivation();
  std::string error;
  DesignDocument design = Form::Design();
  ASSERT_TRUE(WriteDesignFile(design, dir / "exam.qvr", &error)) << error;
  ASSERT_TRUE(form.State.OpenDesign(dir / "exam.qvr", &error)) << error;
  form.EnableDesignCommands(true);
  form.show();
  form.OpenAnswerForm();
  AnswerFormWindow& g = *form.AnswerForm;
  ASSERT_TRUE(g.isVisible());
  ASSERT_TRUE(g.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QTest::mouseClick(g.PreviewButton, Qt::LeftButton);

  std::vector<std::pair<QString, bool>> seen;  // each dialog's title, and whether it stays on top
  auto note = [&](QWidget* modal) {
    seen.emplace_back(modal->windowTitle(), modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  };
  testsupport::WhenDialog<QFileDialog>([&](QFileDialog* files) {
    note(files);
    testsupport::ChooseFile(files, (dir / "exam" / "image0000.GIF").string());
  });
  testsupport::WhenDialog<QMessageBox>([&](QMessageBox* box) {
    note(box);
    box->accept();
  });
  form.PagePreview->SaveAsScannedItem->trigger();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, "Save To ....image0000.GIF");
  EXPECT_TRUE(seen[0].second);
  EXPECT_TRUE(seen[1].second);  // "... is saved"
  EXPECT_TRUE(fs::exists(dir / "exam" / "image0000.GIF"));
  form.State.Design.Modified = false;
}

TEST(Generator, PreviewFillsTheTypedMarksOnly) {
  Form f("generator_preview");
  // The footer carries the time of day; pages drawn a second apart would differ there.
  f.form->State.Design.Sheet.FooterText = false;
  f.form->OpenAnswerForm();
  AnswerFormWindow& g = *f.form->AnswerForm;
  const QImage empty = RenderSheetImage(f.form->Renderer);
  // Item 1 B; item 2 a letter that is no choice; the rest unmarked.
  g.AnswerGrid->item(RowOf(g, "J1"), 4)->setText("bZ");
  g.PreviewAnswers();
  const QImage filled = f.form->PagePreview->Page();
  ASSERT_EQ(filled.size(), empty.size());
  // The differences lie in item 1 of J1 only: row 1 of the block at (352, 96) + 32.
  QRect changed;
  for (int y = 0; y < filled.height(); ++y)
    for (int x = 0; x < filled.width(); ++x)
      if (filled.pixel(x, y) != empty.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GE(changed.top(), 96 + 32);
  EXPECT_LT(changed.bottom(), 96 + 32 + 16);
  // Column 3 of the block (number, A, B): B.
  EXPECT_GE(changed.left(), 352 + 32 + 32);
  EXPECT_LT(changed.right(), 352 + 32 + 48);
  // Drawing consumed the marks; the next preview fills them again.
  for (const auto& o : f.form->State.Design.ObjectList) EXPECT_EQ(o->FillText, "");
  // Also when the design tab was shown meanwhile.
  f.form->ViewTabs->setCurrentWidget(f.form->DesignTab);
  g.PreviewAnswers();
  EXPECT_EQ(f.form->ViewTabs->currentWidget(), f.form->PreviewTab);
  EXPECT_EQ(f.form->PagePreview->Page(), filled);
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(OutputCommands, LandscapePdfAndPreviewScrolling) {
  Form f("landscape_pdf");
  DesignDocument doc = Form::Design();
  doc.ApplyPageLayout(3, "test");
  f.Open(std::move(doc));
  // Open and close empty the preview.
  EXPECT_TRUE(AllWhite(f.form->PagePreview->Page()));
  f.form->SaveAsPdf();
  const QImage page = RenderPdfPage(f.dir / "exam.pdf", 30, f.dir / "landscape");
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());

  // The wheel scrolls the preview 50 pixels a step, with or without Ctrl. The window, which
  // opens maximised, is made lower than the page, whatever the screen (the window manager
  // sizes it a moment later).
  f.form->setWindowState(Qt::WindowNoState);
  f.form->resize(900, 600);
  f.form->show();
  f.form->ShowPreview();
  QWidget* viewport = f.form->PagePreview->PageScroll->viewport();
  QScrollBar* bar = f.form->PagePreview->PageScroll->verticalScrollBar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 100; }, 5000)) << bar->maximum();
  for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    bar->setValue(0);
    QWheelEvent down(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(bar->value(), 50);
    QWheelEvent up(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    EXPECT_EQ(bar->value(), 0);
  }
}

int PdfPages(const fs::path& pdf) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(pdf.string())});
  if (!p.waitForFinished(30000)) return -1;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  for (const QString& line : out.split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

TEST(Generator, DeveloperMenuOnlyWithMakeformAndPrintsPages) {
  {
    Form f("makeform_absent");
    EXPECT_FALSE(f.form->GeneratorMenu->menuAction()->isVisible());
    EXPECT_FALSE(f.form->WritePdfItem->isVisible());
  }
  const fs::path dir = FreshTestDir("makeform");
  fs::create_directories(dir / "prog");
  ASSERT_TRUE(WriteFileAtomic(dir / "prog" / "makeform", ""));
  ASSERT_TRUE(WriteFileAtomic(dir / "prog" / kViewAidsMarker, ""));
  DesignerWindow form(dir / "prog", dir / "prog", "qvrE");
  EXPECT_TRUE(form.GeneratorMenu->menuAction()->isVisible());
  EXPECT_TRUE(form.WritePdfItem->isVisible());
  const fs::path pdf = dir / "pages.pdf";
  form.ExecPrintDialog = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  form.PrintFilledSheets(2, 4);
  EXPECT_EQ(PdfPages(pdf), 3);
}

}  // namespace
}  // namespace qvr

// ---- the same sheet at every canvas zoom --------------------------------------------------

namespace qvr {
namespace {

using testsupport::WhenModal;
using windowdriver::ClickMenu;
using windowdriver::TypeZoom;

// Whether two pages show the same sheet: every pixel where they differ must find its like
// within one pixel on the other page, the room anti-aliasing takes when it rounds an edge
// the other way. A caption drawn larger or smaller, or moved, does not.
std::string DifferenceBeyondAPixel(const QImage& a, const QImage& b) {
  if (a.isNull() || a.size() != b.size()) return "the pages differ in size";
  const auto like = [](QRgb p, QRgb q) { return std::abs(qGray(p) - qGray(q)) <= 64; };
  const auto nearby = [&](const QImage& from, const QImage& to, int x, int y) {
    for (int v = std::max(0, y - 1); v <= std::min(to.height() - 1, y + 1); ++v)
      for (int u = std::max(0, x - 1); u <= std::min(to.width() - 1, x + 1); ++u)
        if (like(from.pixel(x, y), to.pixel(u, v))) return true;
    return false;
  };
  int count = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (like(a.pixel(x, y), b.pixel(x, y))) continue;
      if (nearby(a, b, x, y) && nearby(b, a, x, y)) continue;
      if (count++ == 0) first = QPoint(x, y);
    }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first.x()) + ", " +
         std::to_string(first.y()) + ")";
}

QImage ImageOf(const Bitmap& b) {
  QImage img(b.Width(), b.Height(), QImage::Format_RGB32);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) img.setPixel(x, y, b.Pixel(x, y) == kBlack ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  return img;
}

// What the user gets out of the designer at one canvas zoom: the preview page, the PDF page
// as a reader draws it and the generator's page saved as GIF.
struct Outputs {
  QImage preview, pdf, gif;
};

// The main window as the user has it, shown at a size of its own (which "Fit" follows);
// only the message boxes, the file dialog and the program that opens the PDF answered here.
struct ShownWindow {
  fs::path dir;
  DesignerWindow form;
  std::vector<std::string> messages;
  explicit ShownWindow(const std::string& name) : dir(FreshTestDir(name)), form(dir, dir, "qvrE") {
    form.FinishFirstActivation();
    form.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    form.OpenDocument = [](const QString&) {};
    form.show();
    form.resize(1200, 1000);
    QApplication::processEvents();
  }
  ~ShownWindow() {
    if (form.AnswerForm) form.AnswerForm->hide();
    form.State.Design.Modified = false;
  }

  // Sets the zoom in the zoom box, then writes the PDF, shows the preview and saves the
  // generator's page as GIF, each through its menu item or button; the canvas keeps the
  // zoom and the pictures it shows.
  Outputs At(const QString& zoom, const std::string& tag) {
    Outputs out;
    TypeZoom(form, zoom);
    EXPECT_EQ(form.State.ZoomText, zoom.toStdString());
    const double factor = form.State.Design.ZoomFactor;
    const std::vector<QRect> pictures = PictureRects();
    ClickMenu(form, {"&File", "PDF File"});
    const fs::path pdf = form.OutputDesignPath().replace_extension(".pdf");
    out.pdf = RenderPdfPage(pdf, 100, dir / ("page_" + tag));
    ClickMenu(form, {"&File", "Print Pre&view"});
    out.preview = form.PagePreview->Page();
    ClickMenu(form, {"&File", "Make Form Answer"});
    AnswerFormWindow* generator = form.AnswerForm;
    if (generator) {
      QTest::mouseClick(generator->PreviewButton, Qt::LeftButton);
      const fs::path gif = dir / ("image_" + tag + ".GIF");
      form.PagePreview->AskSavePath = [&](const QString&, const QString&) { return QString::fromStdString(gif.string()); };
      form.PagePreview->SaveAsScannedItem->trigger();
      out.gif = ImageOf(LoadPictureFile(gif));
      generator->hide();
    }
    EXPECT_NE(generator, nullptr);
    EXPECT_EQ(form.State.ZoomText, zoom.toStdString());
    EXPECT_EQ(form.ZoomChoice->currentText(), zoom);
    EXPECT_EQ(form.State.Design.ZoomFactor, factor);
    EXPECT_EQ(PictureRects(), pictures) << "the canvas shows its pictures as before";
    return out;
  }

  // Where the canvas shows each picture object; an empty rectangle for one out of view.
  std::vector<QRect> PictureRects() const {
    std::vector<QRect> rects;
    for (const auto& o : form.State.Design.ObjectList)
      if (o->ObjectType == otPicture) rects.push_back(o->Visible ? QRect(o->Left, o->Top, o->Width, o->Height) : QRect());
    return rects;
  }
};

// A sheet is printed, written and saved the same whatever zoom the canvas shows: at "Fit"
// and at "200 %" the PDF page, the preview and the generator's GIF are those of "100 %",
// and the canvas stays at its zoom. Once on a built-in template, once on a design of its own
// with a 14-point title and a picture printed at its own size.
TEST(OutputsAtEveryZoom, PdfPreviewAndGifAsAt100Percent) {
  for (const char* design : {"Exam (1)", "a 14-point title and a logo"}) {
    SCOPED_TRACE(design);
    const std::string tag = design[0] == 'E' ? "template" : "title";
    ShownWindow w("zoom_" + tag);
    if (tag == "template") {
      w.form.NewFromTemplateItem->trigger();
      ASSERT_NE(w.form.TemplateDialog, nullptr);
      w.form.TemplateDialog->TemplateList->setCurrentRow(0);
      ASSERT_EQ(w.form.TemplateDialog->TemplateList->currentItem()->text(), "Exam (1)");
      QTest::mouseClick(w.form.TemplateDialog->ApplyButton, Qt::LeftButton);
    } else {
      DesignDocument doc;
      testing::DesignExamSheet(doc, "MID-TERM TEST", "J10");
      PlacedObject& title = *doc.FindObject("Title001");
      title.Font.Name = "Liberation Sans";
      title.Font.Size = title.BaseFontSize = 14;
      QImage logo(60, 40, QImage::Format_RGB32);
      logo.fill(Qt::white);
      QPainter(&logo).fillRect(10, 10, 40, 20, Qt::black);
      doc.Pictures.AddPicture("logo.png", logo, "");
      // Below the ID grid, where the canvas shows it at 200 % as well.
      PlacedObject& pic = testing::PlaceGridObject(doc, otPicture, "Pic001", 4 * doc.GridSize, 18 * doc.GridSize, 6, 4);
      pic.ObjectText = "logo.png";
      pic.Stretch = false;
      std::string error;
      ASSERT_TRUE(WriteDesignFile(doc, w.dir / "exam.qvr", &error)) << error;
      ASSERT_TRUE(w.form.OpenDesign((w.dir / "exam.qvr").string()));
    }
    ASSERT_TRUE(w.form.State.DesignOpen);
    // The footer carries the time of day, which differs between the outputs.
    w.form.State.Design.Sheet.FooterText = false;

    const Outputs at100 = w.At("100 %", "100");
    ASSERT_FALSE(at100.pdf.isNull());
    ASSERT_FALSE(at100.gif.isNull());
    const Outputs atFit = w.At("Fit", "fit");
    EXPECT_LT(w.form.State.Design.ZoomFactor, 0.9);
    const Outputs at200 = w.At("200 %", "200");
    EXPECT_EQ(w.form.State.Design.ZoomFactor, 2.0);
    if (tag == "title") {
      EXPECT_GT(w.PictureRects().back().width(), 150) << "the logo in view at 200 %";
    }
    for (const auto& [name, out] : {std::pair{"Fit", &atFit}, std::pair{"200 %", &at200}}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(DifferenceBeyondAPixel(at100.pdf, out->pdf), "") << "PDF";
      EXPECT_EQ(DifferenceBeyondAPixel(at100.preview, out->preview), "") << "preview";
      EXPECT_EQ(DifferenceBeyondAPixel(at100.gif, out->gif), "") << "GIF";
    }
    for (const std::string& m : w.messages) EXPECT_NE(m.find("is saved"), std::string::npos) << m;
  }
}

// The generator's answers are put on the design for one output and taken back after it,
// whether it printed or not: "Ok Print" with the saved answers, on a printer that cannot
// start, then the generator closed. File > PDF File, the Preview tab and the canvas show
// the blank design as before; the class is not handed the answer key.
TEST(Generator, AnswersOfAPrintThatCannotStartStayOffTheDesign) {
  ShownWindow w("answers_taken_back");
  DesignDocument doc = Form::Design();
  // The footer carries the time of day; pages drawn a second apart would differ there.
  doc.Sheet.FooterText = false;
  std::string error;
  ASSERT_TRUE(WriteDesignFile(doc, w.dir / "exam.qvr", &error)) << error;
  // The answers saved in an earlier session.
  fs::create_directories(w.dir / "exam");
  ASSERT_TRUE(WriteFileAtomic(w.dir / "exam" / "JAWAB.txt",
                              "[Answer]\r\nID=40213\r\nIDNAME=DACE\r\nJ1=ABCDEEDCBA\r\nIDCek001=C\r\n"));
  w.form.ChooseOpenFile = [&](const std::string&, const std::string&) { return (w.dir / "exam.qvr").string(); };
  ClickMenu(w.form, {"&File", "&Open"});
  ASSERT_EQ(w.form.State.Design.CurrentDesignPath, (w.dir / "exam.qvr").string());
  const fs::path pdf = w.dir / "exam.pdf";
  const auto blankCanvas = [&] {
    std::vector<QImage> pictures;
    for (const auto& o : w.form.State.Design.ObjectList) pictures.push_back(o->Picture);
    return pictures;
  };
  const std::vector<QImage> canvas = blankCanvas();
  ClickMenu(w.form, {"&File", "PDF File"});
  const QImage blankPdf = RenderPdfPage(pdf, 100, w.dir / "blank");
  ASSERT_FALSE(blankPdf.isNull());
  ClickMenu(w.form, {"&File", "Print Pre&view"});
  const QImage blankPreview = w.form.PagePreview->Page();

  ClickMenu(w.form, {"&File", "Make Form Answer"});
  AnswerFormWindow* generator = w.form.AnswerForm;
  ASSERT_NE(generator, nullptr);
  ASSERT_EQ(generator->AnswerGrid->item(RowOf(*generator, "J1"), 4)->text(), "ABCDEEDCBA");
  // The printer chosen cannot start: its output cannot be written, and the message says why.
  const QString nowhere = QString::fromStdString((w.dir / "gone" / "printed.pdf").string());
  w.form.ExecPrintDialog = [&](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(nowhere);
    return true;
  };
  QTest::mouseClick(generator->PrintButton, Qt::LeftButton);
  EXPECT_EQ(w.messages, std::vector<std::string>{"Cannot write \"" + nowhere.toStdString() +
                                                  "\": No such file or directory."});
  generator->close();

  ClickMenu(w.form, {"&File", "PDF File"});
  EXPECT_EQ(DifferenceBeyondAPixel(blankPdf, RenderPdfPage(pdf, 100, w.dir / "after")), "") << "PDF";
  w.form.ViewTabs->setCurrentWidget(w.form.DesignTab);
  QTabBar* tabs = w.form.ViewTabs->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.form.ViewTabs->indexOf(w.form.PreviewTab)).center());
  ASSERT_EQ(w.form.ViewTabs->currentWidget(), w.form.PreviewTab);
  EXPECT_EQ(DifferenceBeyondAPixel(blankPreview, w.form.PagePreview->Page()), "") << "preview";
  // The canvas draws every object again as it was.
  TypeZoom(w.form, "100 %");
  const std::vector<QImage> after = blankCanvas();
  ASSERT_EQ(after.size(), canvas.size());
  for (size_t i = 0; i < canvas.size(); ++i)
    EXPECT_EQ(after[i], canvas[i]) << w.form.State.Design.ObjectList[i]->Name;
}

// "Make Form Answer", J1 filled, "Preview" or "Ok Print", then "Make Answer" closed (its
// close button, or Esc): the Preview tab, still in front, shows the design as it is, the
// blank sheet that File > PDF File writes, not the answered one.
TEST(Generator, ClosedItLeavesThePreviewTabShowingTheDesign) {
  for (const bool print : {false, true}) {
    SCOPED_TRACE(print ? "Ok Print, closed with Esc" : "Preview, closed");
    ShownWindow w(print ? "generator_closed_print" : "generator_closed_preview");
    DesignDocument doc = Form::Design();
    // The footer carries the time of day; pages drawn a second apart would differ there.
    doc.Sheet.FooterText = false;
    std::string error;
    ASSERT_TRUE(WriteDesignFile(doc, w.dir / "exam.qvr", &error)) << error;
    w.form.ChooseOpenFile = [&](const std::string&, const std::string&) { return (w.dir / "exam.qvr").string(); };
    ClickMenu(w.form, {"&File", "&Open"});
    ClickMenu(w.form, {"&File", "Print Pre&view"});
    const QImage blank = w.form.PagePreview->Page();
    ASSERT_FALSE(blank.isNull());

    ClickMenu(w.form, {"&File", "Make Form Answer"});
    AnswerFormWindow* generator = w.form.AnswerForm;
    ASSERT_NE(generator, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(generator));
    TypeAnswer(*generator, "J1", "ABCDEABCDE");
    if (print) {
      const QString printed = QString::fromStdString((w.dir / "printed.pdf").string());
      w.form.ExecPrintDialog = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(printed);
        return true;
      };
      QTest::mouseClick(generator->PrintButton, Qt::LeftButton);
      ASSERT_TRUE(fs::exists(printed.toStdString()));
    } else {
      QTest::mouseClick(generator->PreviewButton, Qt::LeftButton);
    }
    ASSERT_EQ(w.form.ViewTabs->currentWidget(), w.form.PreviewTab);
    ASSERT_NE(DifferenceBeyondAPixel(blank, w.form.PagePreview->Page()), "") << "the answered sheet";

    if (print) {
      QTest::keyClick(generator->AnswerGrid, Qt::Key_Escape);
    } else {
      generator->close();
    }
    ASSERT_FALSE(generator->isVisible());
    EXPECT_EQ(w.form.ViewTabs->currentWidget(), w.form.PreviewTab);
    EXPECT_EQ(DifferenceBeyondAPixel(blank, w.form.PagePreview->Page()), "") << "the tab shows the blank design";
    EXPECT_TRUE(w.messages.empty()) << w.messages.front();
  }
}

// "Make Answer" opens at the size it had: the same width at each of 15 openings in a
// session, and the width the user gave it after that.
TEST(Generator, OpensAtTheSizeItHad) {
  ShownWindow w("generator_size");
  std::string error;
  DesignDocument doc = Form::Design();
  ASSERT_TRUE(WriteDesignFile(doc, w.dir / "exam.qvr", &error)) << error;
  w.form.ChooseOpenFile = [&](const std::string&, const std::string&) { return (w.dir / "exam.qvr").string(); };
  ClickMenu(w.form, {"&File", "&Open"});
  std::vector<int> widths;
  for (int opening = 0; opening < 15; ++opening) {
    ClickMenu(w.form, {"&File", "Make Form Answer"});
    AnswerFormWindow* generator = w.form.AnswerForm;
    ASSERT_NE(generator, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(generator));
    widths.push_back(generator->width());
    generator->close();
  }
  EXPECT_EQ(widths, std::vector<int>(widths.size(), widths.front()));

  AnswerFormWindow* generator = w.form.AnswerForm;
  ClickMenu(w.form, {"&File", "Make Form Answer"});
  const int wider = generator->width() + 80;
  generator->resize(wider, generator->height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return generator->width() == wider; }, 5000));
  generator->close();
  ClickMenu(w.form, {"&File", "Make Form Answer"});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(generator));
  EXPECT_EQ(generator->width(), wider);
  generator->close();
}

// With no printer set up, the print dialog still opens; printing then says that no printer
// is available and what writes the sheet instead, from the Print button as from the
// generator's "Ok Print".
TEST(PrintButtons, WithoutAPrinterPointToThePdfFile) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is set up here";
  ShownWindow w("no_printer");
  DesignDocument doc = Form::Design();
  std::string error;
  ASSERT_TRUE(WriteDesignFile(doc, w.dir / "exam.qvr", &error)) << error;
  ASSERT_TRUE(w.form.OpenDesign((w.dir / "exam.qvr").string()));
  w.form.AnswerFormItem->trigger();
  ASSERT_NE(w.form.AnswerForm, nullptr);
  const std::vector<std::pair<const char*, QWidget*>> buttons = {
      {"Print", w.form.MakeBar->widgetForAction(w.form.PrintAction)},
      {"Ok Print", w.form.AnswerForm->PrintButton}};
  for (const auto& [name, button] : buttons) {
    SCOPED_TRACE(name);
    ASSERT_NE(button, nullptr);
    w.messages.clear();
    bool asked = false;
    WhenModal([&](QWidget* dialog) {
      asked = qobject_cast<QPrintDialog*>(dialog) != nullptr;
      qobject_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.messages, std::vector<std::string>{
                              "No printer is available. File > PDF File writes the sheet as a PDF file."});
  }
}

}  // namespace
}  // namespace qvr
