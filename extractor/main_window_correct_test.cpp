// Correcting sheets in the main window, offscreen: typed IDs and names over a sheet of the
// bundled sample, the digit pad, the stamp with "Save Changes", and the marker shapes'
// re-read that stores the corners in the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/read/pagereader.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "engine/ui/bitmap_qimage.h"
#include "extractor/engine_link.h"
#include "extractor/entry_windows.h"
#include "extractor/main_window.h"
#include "extractor/startup_files.h"
#include "results/services/results_services.h"
#include "testsupport/desktop.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "main_window_correct_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// The bundled sample's template and three of its sheets, read once.
class CorrectSample : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    fs::remove(ExeFolder() / kRecentsFile);
    fs::remove(ExeFolder() / kLastWorkFile);
    tpl = dir.path() / "exam.qvr";
    folder = dir.path() / "exam";
    const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
    fs::copy_file(samples / "exam.qvr", tpl);
    fs::create_directories(folder);
    for (const char* img : {"image001.gif", "image002.gif", "image003.gif"})
      fs::copy_file(samples / "exam" / img, folder / img);
  }
  std::unique_ptr<MainWindow> Open(ExtractorEngine& engine, bool extract) {
    auto w = std::make_unique<MainWindow>(ParseCommandLine({}), engine, NullResultsServices());
    w->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    if (extract) {
      EXPECT_EQ(w->ExtractBatch(tpl.string()).Read, 3);
    }
    w->OpenForReview(tpl.string());
    return w;
  }
  // The line of a catalogue file that names the image.
  std::string LineOf(const char* file, const std::string& image) {
    for (const std::string& l : ReadLines(folder / file).value_or(std::vector<std::string>{}))
      if (l.find(image) != std::string::npos) return l;
    return {};
  }
  TempDir dir;
  fs::path tpl, folder;
  std::vector<std::string> messages;
};

TEST_F(CorrectSample, ANewIdAndNameTypedOverTheSecondSheetReachTheCatalogueAndStay) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 3);
  list->setCurrentRow(1);
  w->findChild<QAction*>("EditableID")->trigger();
  EntryOverlayWidget* id = w->EntryWindow(EntryKind::Id);
  ASSERT_TRUE(id);
  ASSERT_EQ(id->Labels.size(), 2u);
  EXPECT_FALSE(id->isHidden());
  EXPECT_NEAR(id->windowOpacity(), 160 / 255.0, 0.01);
  id->OpacitySlider->setValue(10);
  EXPECT_NEAR(id->windowOpacity(), 250 / 255.0, 0.01);
  EXPECT_EQ(id->windowTitle().toStdString(), "1. " + id->Fields[0].Name + "  [" +
                                                  std::to_string(id->Fields[0].Size.x) + "]");
  const fs::path tid = folder / "unik" / "image002.tid";
  EXPECT_FALSE(fs::exists(tid));

  id->EntryEdit->setText("98765");
  QTest::keyClick(id->EntryEdit, Qt::Key_Return);
  EXPECT_EQ(id->Current, 1);
  ASSERT_TRUE(fs::exists(tid));
  EXPECT_EQ(ReadLines(tid)->at(0), id->Fields[0].Name + "=98765");
  id->EntryEdit->setText("BUDI");
  id->OkButton->click();
  // The sheet was compiled and the next one is shown with its own (seeded) entries.
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_EQ(ReadLines(tid).value_or(std::vector<std::string>{}),
            (std::vector<std::string>{id->Fields[0].Name + "=98765",
                                      id->Fields[1].Name + "=BUDI"}));
  auto check = [&](QListWidget* shown) {
    // Padded as the reader pads its lines: 60 pixels of "98765-BUDI" and 57 blanks of 3 reach
    // the 230 of the sheet list's column, so the image name stands in line with the other
    // sheets' names, in the file and in the sheet list.
    const std::string typed = LineOf("katalog.txt", "image002");
    EXPECT_EQ(typed.rfind("98765-BUDI" + std::string(57, ' ') + ", image002", 0), 0u) << typed;
    const std::string column = typed.substr(0, typed.find(','));
    for (const char* other : {"image001", "image003"}) {
      const std::string line = LineOf("katalog.txt", other);
      const std::string read = line.substr(0, line.find(','));
      EXPECT_LT(std::abs(SheetListTextWidth(read) - SheetListTextWidth(column)), SheetListTextWidth(" ")) << line;
    }
    ASSERT_NE(shown->item(1), nullptr);
    EXPECT_EQ(shown->item(1)->text().toStdString(), typed);
    const auto full = SplitCommaText(LineOf("Full_katalog.txt", "image002"));
    ASSERT_GE(full.size(), 2u);
    EXPECT_EQ(full[0], "98765");
    EXPECT_EQ(full[1], "BUDI");
  };
  check(list);

  // A comma would split the catalogue's columns: refused, nothing written.
  list->setCurrentRow(0);
  ASSERT_EQ(id->Current, 0);
  id->EntryEdit->setText("1,2");
  id->OkButton->click();
  EXPECT_FALSE(fs::exists(folder / "unik" / "image001.tid"));
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("comma"), std::string::npos);

  // Switched off: markers gone, both windows hidden.
  w->findChild<QAction*>("EditableID")->trigger();
  EXPECT_TRUE(id->Labels.empty());
  EXPECT_TRUE(id->isHidden());
  EXPECT_TRUE(w->findChild<QWidget*>("koreksi")->isHidden());

  // Read again, and after a restart.
  list->setCurrentRow(1);
  w->ReExtractSelectedSheet();
  check(list);
  w.reset();
  ExtractorEngine again;
  auto w2 = Open(again, false);
  EXPECT_NE(w2->State().Catalogue.SheetLines.at(1).find("98765-BUDI"), std::string::npos);
  check(w2->findChild<QListWidget*>("katalog1"));
}

// The typed-ID window takes the keyboard as it is shown, and stays inside the page view on
// show (never over the menus and tool bars), also when its field lies at the view's top edge.
TEST_F(CorrectSample, TheIdEntryWindowTakesTheKeyboardInsideThePageView) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  // Within the screen: a window larger than it is cut to it some time after showing, which
  // would move the view under a window already placed.
  const QRect screen = w->screen()->availableGeometry();
  w->resize(std::min(1100, screen.width()), std::min(700, screen.height()));
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  auto* list = w->findChild<QListWidget*>("katalog1");
  list->setCurrentRow(0);
  w->findChild<QAction*>("EditableID")->trigger();
  EntryOverlayWidget* id = w->EntryWindow(EntryKind::Id);
  ASSERT_TRUE(id && !id->Labels.empty());
  // The user sees the window come up (taken up by the window manager, on a desktop) before
  // scrolling the page and picking the next sheet.
  if (testing::OnDesktop()) {
    ASSERT_TRUE(testing::WaitUntilManaged(id));
  }
  QScrollArea* scroll = nullptr;
  for (QWidget* p = id->Labels[0]->parentWidget(); p && !scroll; p = p->parentWidget())
    scroll = qobject_cast<QScrollArea*>(p);
  ASSERT_NE(scroll, nullptr);
  const QRect menus(w->menuBar()->mapToGlobal(QPoint(0, 0)), w->menuBar()->size());
  for (const int below : {40, 4}) {
    SCOPED_TRACE(below);
    // The field `below` pixels under the view's top edge, then the next sheet picked.
    scroll->verticalScrollBar()->setValue(id->Labels[0]->y() - below);
    ASSERT_EQ(id->Labels[0]->mapTo(scroll->viewport(), QPoint(0, 0)).y(), below);
    list->setCurrentRow(list->currentRow() + 1);
    QApplication::processEvents();
    ASSERT_EQ(id->Current, 0);
    EXPECT_EQ(QApplication::activeWindow(), id);
    EXPECT_EQ(QApplication::focusWidget(), id->EntryEdit);
    const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    EXPECT_TRUE(view.contains(id->frameGeometry())) << id->frameGeometry().y() << " " << view.y();
    EXPECT_FALSE(menus.intersects(id->frameGeometry()));
    // Typed at once, the ID goes into the field's window.
    QTest::keyClicks(QApplication::focusWidget(), "4711");
    EXPECT_EQ(id->EntryEdit->text(), "4711");
  }
}

TEST_F(CorrectSample, TwoTextFieldsConfirmedInTurnCompileTheSheetAndGoOn) {
  // The sample with two free-text fields below its answers (in element order NOTEEDIT,
  // then REMARKEDIT).
  std::string qvr = ReadFileBytes(tpl).value_or("");
  const size_t element = qvr.find("Element=Title001,ID,IDNAME,J1,");
  ASSERT_NE(element, std::string::npos);
  qvr.insert(element + 30, "REMARKEDIT,NOTEEDIT,");
  for (const char* name : {"REMARKEDIT", "NOTEEDIT"}) {
    qvr += std::string("\r\n[") + name +
           "]\r\ntype=0\r\nsubtype=0\r\nlayer=0\r\ntop=" +
           (std::string(name) == "NOTEEDIT" ? "480" : "440") +
           "\r\nleft=352\r\nwidth=97\r\nheight=17\r\nborder=0\r\ncol=6\r\nrow=1\r\n"
           "horizontal=1\r\ntext=ABCDE\r\nfont=Arial;8;0;000\r\ncustom=\r\nrange=\r\n"
           "number=21\r\nitemvalue=\r\n";
  }
  ASSERT_TRUE(WriteFileAtomic(tpl, qvr));
  ExtractorEngine engine;
  auto w = Open(engine, true);
  auto* text = w->findChild<QAction*>("TextEditing1");
  ASSERT_TRUE(text->isEnabled());
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->currentRow(), 0);
  text->trigger();
  EntryOverlayWidget* entry = w->EntryWindow(EntryKind::Text);
  ASSERT_EQ(entry->Labels.size(), 2u);
  EXPECT_EQ(entry->windowTitle().toStdString(), "1. NOTEEDIT");
  const fs::path ted = folder / "unik" / "image001.ted";
  entry->EntryEdit->setText("good job");
  QTest::keyClick(entry->EntryEdit, Qt::Key_Tab);
  EXPECT_EQ(ReadFileBytes(ted).value_or(""), "NOTEEDIT=good job\r\n\r\n");
  EXPECT_EQ(entry->Labels[0]->text().toStdString(), "good job");
  EXPECT_EQ(entry->windowTitle().toStdString(), "2. REMARKEDIT");
  entry->EntryEdit->setText("fine");
  QTest::keyClick(entry->EntryEdit, Qt::Key_Return);
  EXPECT_EQ(ReadLines(ted).value_or(std::vector<std::string>{}),
            (std::vector<std::string>{"NOTEEDIT=good job", "REMARKEDIT=fine"}));
  // Compiled, and the next sheet shows its own (empty) entries.
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(entry->Labels[0]->text().toStdString(), "");
  const auto& header = engine.Model.HeaderNames;
  const auto remark = std::find(header.begin(), header.end(), "REMARKEDIT") - header.begin();
  const auto note = std::find(header.begin(), header.end(), "NOTEEDIT") - header.begin();
  const auto full = SplitCommaText(LineOf("Full_katalog.txt", "image001"));
  ASSERT_GT(full.size(), static_cast<size_t>(std::max(remark, note)));
  EXPECT_EQ(full[note], "good job");
  EXPECT_EQ(full[remark], "fine");
}

TEST_F(CorrectSample, DigitPadAloneWithoutANumberField) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  auto* num = w->findChild<QAction*>("EditableNum");
  num->setEnabled(true);  // the sample has no handwritten-number field
  num->trigger();
  auto* entry = static_cast<NumberEntryOverlay*>(w->EntryWindow(EntryKind::Number));
  ASSERT_TRUE(entry && entry->Pad);
  EXPECT_TRUE(entry->Labels.empty());
  EXPECT_FALSE(entry->Pad->isHidden());
  entry->Pad->OkButton->click();  // nothing to store
  EXPECT_FALSE(fs::exists(folder / "unik" / "image001.ted"));
  // The pad edits the number window's box.
  entry->EntryEdit->setText("12");
  entry->EntryEdit->selectAll();
  auto row = [&](const char* item) {
    return entry->Pad->DigitList->row(
        entry->Pad->DigitList->findItems(item, Qt::MatchExactly).value(0));
  };
  entry->Pad->TypeDigit(row("-"));
  EXPECT_EQ(entry->EntryEdit->text().toStdString(), "");
  entry->Pad->TypeDigit(row("7"));
  EXPECT_EQ(entry->EntryEdit->text().toStdString(), "7");
  num->trigger();
  EXPECT_TRUE(entry->Pad->isHidden());
}

TEST_F(CorrectSample, StampsGoIntoTheBatchPageAndTheSheetIsReadAgain) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->currentRow(), 0);
  auto* tools = w->findChild<QAction*>("EditingEnable1");
  ASSERT_TRUE(tools);
  // Off: a press paints nothing.
  w->PagePressed(300, 300, 1);
  EXPECT_EQ(w->Stamps.Count, 0);
  tools->trigger();
  EXPECT_TRUE(w->EditingToolsOn());
  EXPECT_FALSE(w->findChild<QWidget*>("uredx")->isHidden());
  ExtractorOptions saved;
  saved.LoadOptions(tpl);
  EXPECT_TRUE(saved.MenuChecks.CorrectionToolsOn);

  auto* panel = w->findChild<QWidget*>("Savechange");
  w->PagePressed(200, 3, 1);  // on the image tags
  EXPECT_TRUE(panel->isHidden());
  w->PagePressed(300, 300, 1);
  w->PagePressed(340, 300, 2);
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(w->Stamps.Count, 2);
  ASSERT_TRUE(WriteLinesAtomic(folder / "unik" / "image001.tid", {"id=1", "idname=A"}));
  const PixelFormat before = LoadPictureFile(folder / "image001.gif").Format();
  w->findChild<QPushButton*>("SaveChange1")->click();
  EXPECT_TRUE(panel->isHidden());
  const Bitmap page = LoadPictureFile(folder / "image001.gif");
  EXPECT_EQ(page.Format(), before);
  EXPECT_EQ(page.Pixel(300, 300), kBlack);
  EXPECT_EQ(page.Pixel(340, 300), kWhite);
  EXPECT_FALSE(fs::exists(folder / "unik" / "image001.tid"));
  EXPECT_TRUE(messages.empty()) << messages.front();
  // The next stamp opens a new series; "Cancel" drops it.
  w->PagePressed(320, 320, 1);
  EXPECT_EQ(w->Stamps.Count, 1);
  w->findChild<QPushButton*>("CancelChange1")->click();
  EXPECT_TRUE(panel->isHidden());
  w->ReuseStamps();
  EXPECT_EQ(w->Stamps.Count, 2);
}

TEST_F(CorrectSample, ARightClickOnAShapeReadsTheSheetAtTheShapesAndStoresThem) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  w->findChild<QAction*>("EditingEnable1")->trigger();
  // The reading placed the shapes on the corners it found.
  auto* red = w->findChild<QWidget*>("uredx");
  auto* green = w->findChild<QWidget*>("ugreen");
  auto* blue = w->findChild<QWidget*>("ubluex");
  auto* yellow = w->findChild<QWidget*>("uYellow");
  ASSERT_TRUE(red && green && blue && yellow);
  w->ReExtractSelectedSheet();
  EXPECT_EQ(red->pos(), QPoint(w->CurrentCorners.TL.x, w->CurrentCorners.TL.y));
  EXPECT_EQ(blue->pos(), QPoint(w->CurrentCorners.BR.x, w->CurrentCorners.BR.y));
  EXPECT_FALSE(w->RowLabelsShown.empty());

  red->move(10, 20);
  green->move(500, 22);
  blue->move(505, 700);
  yellow->move(12, 698);
  // While a review jump runs the click is ignored.
  w->ReviewJumpBusy = true;
  QTest::mouseClick(red, Qt::RightButton);
  EXPECT_EQ(ReadTagText(LoadPictureFile(folder / "image001.gif"), kCorrectionTagRow, kCorrectionTagByte)
                .rfind("koreksi,10,20,500,22,12,698,505,700,s,", 0),
            std::string::npos);
  w->ReviewJumpBusy = false;
  QTest::mouseClick(yellow, Qt::RightButton);
  EXPECT_FALSE(w->ReviewJumpBusy);
  EXPECT_EQ(ReadTagText(LoadPictureFile(folder / "image001.gif"), kCorrectionTagRow, kCorrectionTagByte)
                .rfind("koreksi,10,20,500,22,12,698,505,700,s,", 0),
            0u);
  Point tl, tr, br, bl;
  w->GetCorrectionMarkers(tl, tr, br, bl);
  EXPECT_EQ(br, (Point{505, 700}));
  EXPECT_EQ(bl, (Point{12, 698}));
  EXPECT_EQ(yellow->pos(), QPoint(12, 698));
  EXPECT_FALSE(engine.Reading().MarkersMoved);

  // The last good corners live in the engine: stored and loaded back.
  w->CurrentCorners = CornersFromMarkers({Point{1, 2}, Point{3, 4}, Point{5, 6}, Point{7, 8}});
  w->StoreLastCorners();
  w->CurrentCorners = SheetCorners{};
  w->LoadLastGoodCorners();
  EXPECT_EQ(w->CurrentCorners.BL, (Point{7, 8}));
  EXPECT_EQ(w->CurrentCorners.BR, (Point{5, 6}));
  EXPECT_EQ(blue->pos(), QPoint(5, 6));
}

// The help's "Stamps and reference markers" tells what the markers do: a drag moves a square
// along one axis, the square's top-left corner is the corner read, the blue circle stays,
// and a right-click (a double-click does nothing) reads the sheet again.
TEST_F(CorrectSample, TheHelpTellsHowTheMarkersWork) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  w->show();
  w->findChild<QAction*>("EditingEnable1")->trigger();
  w->ReExtractSelectedSheet();
  auto* red = w->findChild<QWidget*>("uredx");
  auto* blue = w->findChild<QWidget*>("ubluex");
  ASSERT_TRUE(red && blue);
  const fs::path page = folder / "image001.gif";
  const auto tag = [&] { return ReadTagText(LoadPictureFile(page), kCorrectionTagRow, kCorrectionTagByte); };
  // The pointer's events as the shape receives them, each at its place on the shape.
  const auto send = [](QWidget* shape, QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(shape->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(shape, &e);
  };
  // The hover that picks the direction, the press, one move by `by`, the release.
  const auto drag = [&](QWidget* shape, QPoint grab, QPoint by) {
    send(shape, QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);
    send(shape, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    send(shape, QEvent::MouseMove, grab + by, Qt::NoButton, Qt::LeftButton);
    send(shape, QEvent::MouseButtonRelease, grab + by, Qt::LeftButton, Qt::NoButton);
  };
  const int side = red->width();
  ASSERT_GE(side, 4);
  const QPoint start = red->pos();
  // Grabbed in its right half: left and right only; in its left half: up and down only.
  drag(red, QPoint(side - 1, side / 2), QPoint(12, 9));
  EXPECT_EQ(red->pos(), start + QPoint(12, 0));
  drag(red, QPoint(1, side / 2), QPoint(7, 10));
  EXPECT_EQ(red->pos(), start + QPoint(12, 10));
  // The blue circle does not move.
  const QPoint blueAt = blue->pos();
  drag(blue, QPoint(blue->width() - 1, blue->height() / 2), QPoint(15, 15));
  EXPECT_EQ(blue->pos(), blueAt);
  // A double-click reads nothing; a right-click reads the sheet at the squares' top-left corners.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    send(red, type, QPoint(1, 1), Qt::LeftButton,
         type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton));
  EXPECT_EQ(tag().rfind("koreksi,", 0), std::string::npos);
  QTest::mouseClick(red, Qt::RightButton);
  Point tl, tr, br, bl;
  w->GetCorrectionMarkers(tl, tr, br, bl);
  EXPECT_EQ(tl, (Point{start.x() + 12, start.y() + 10}));
  EXPECT_EQ(br, (Point{blueAt.x(), blueAt.y()}));
  EXPECT_EQ(tag().rfind("koreksi," + std::to_string(tl.x) + "," + std::to_string(tl.y) + ",", 0), 0u) << tag();

  // The shipped help says so.
  const auto help = ReadFileBytes(w->HelpPath.parent_path() / "qvrx-review.html");
  ASSERT_TRUE(help);
  const size_t from = help->find("<h2>Stamps and reference markers</h2>");
  ASSERT_NE(from, std::string::npos);
  const std::string markers = help->substr(from, help->find("<h2>", from + 4) - from);
  EXPECT_EQ(markers.find("double-click"), std::string::npos) << markers;
  for (const char* says : {"<b>right-click</b> any of the three", "<b>one axis at a time</b>",
                           "grabbed in its right half it moves only left and right",
                           "in its left half only up and down", "<b>top-left corner</b> is the point that counts",
                           "the blue circle cannot", "<b>Save Changes</b>"})
    EXPECT_NE(markers.find(says), std::string::npos) << says;
}

// An item of the sheet list's pop-up menu, reached through the captions a user reads.
QAction* SheetListItem(MainWindow& w, const std::vector<QString>& path) {
  auto* list = w.findChild<QListWidget*>("katalog1");
  QMenu* popup = list ? list->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!popup) return nullptr;
  QList<QAction*> actions = popup->actions();
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* found = nullptr;
    for (QAction* a : actions)
      if (a->text() == path[i]) found = a;
    if (!found) return nullptr;
    if (i + 1 == path.size()) return found;
    if (!found->menu()) return nullptr;
    actions = found->menu()->actions();
  }
  return nullptr;
}

QImage Shown(MainWindow& w) {
  return w.findChild<QLabel*>("Image1")->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// "Reverse" turns the sheet on show half a turn, in its file and on the screen. Showing the
// turned sheet must not read it again at once: with "Click Auto ReExtract" and "AutoReverse"
// on, that read would turn it straight back.
TEST_F(CorrectSample, ReverseTurnsTheSheetOnShowAndTheTurnStays) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  w->show();
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->currentRow(), 0);
  // With both options on, a click on a row reads the sheet again and turns a sheet found
  // upside down.
  for (const char* option : {"ClickAutoReeXtract1", "AutoReverse1"}) {
    QAction* a = w->findChild<QAction*>(option);
    if (!a->isChecked()) a->trigger();
    ASSERT_TRUE(a->isChecked()) << option;
  }
  const Bitmap before = LoadPictureFile(folder / "image001.gif");
  QAction* reverse = SheetListItem(*w, {"Reverse"});
  ASSERT_TRUE(reverse && reverse->isVisible() && reverse->isEnabled());
  reverse->trigger();
  const Bitmap after = LoadPictureFile(folder / "image001.gif");
  ASSERT_EQ(after.Width(), before.Width());
  ASSERT_EQ(after.Height(), before.Height());
  int same = 0, tried = 0;
  for (int y = 0; y < before.Height(); y += 37)
    for (int x = 0; x < before.Width(); x += 41) {
      ++tried;
      same += after.Pixel(before.Width() - 1 - x, before.Height() - 1 - y) == before.Pixel(x, y);
    }
  EXPECT_EQ(same, tried);
  // The screen shows the turned page, not the page as it was.
  const QImage shown = Shown(*w);
  EXPECT_EQ(shown, BitmapToQImage(after).convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// "Set multiple Select" lets the user pick several rows with Ctrl and switches "Delete
// Multiple" on; the rows picked go, and the list is back to one row at a time.
TEST_F(CorrectSample, SetMultipleSelectThenDeleteMultipleRemovesThePickedSheets) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  w->show();
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 3);
  QAction* multi = SheetListItem(*w, {"MultipleDelete", "Set multiple Select"});
  QAction* remove = SheetListItem(*w, {"MultipleDelete", "Delete Multiple"});
  ASSERT_TRUE(multi && remove);
  EXPECT_FALSE(remove->isEnabled());
  QAction* autoRead = w->findChild<QAction*>("ClickAutoReeXtract1");
  if (!autoRead->isChecked()) autoRead->trigger();
  ASSERT_TRUE(autoRead->isChecked());

  multi->trigger();
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_FALSE(autoRead->isChecked());
  // Picked with the mouse: the first row, then the third with Ctrl held.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(list->item(2)).center());
  ASSERT_EQ(list->selectedItems().size(), 2);

  std::vector<std::string> asked;
  bool yes = false;
  w->ConfirmSink = [&](const std::string& q) {
    asked.push_back(q);
    return yes;
  };
  remove->trigger();  // No: nothing goes, several rows can still be picked
  EXPECT_EQ(asked, std::vector<std::string>{"Surely to Delete \"2 items ?\""});
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  yes = true;
  remove->trigger();
  ASSERT_EQ(list->count(), 1);
  EXPECT_NE(list->item(0)->text().toStdString().find("image002"), std::string::npos);
  EXPECT_EQ(ReadLines(folder / "katalog.txt")->size(), 1u);
  EXPECT_FALSE(fs::exists(folder / "image001.gif"));
  EXPECT_TRUE(fs::exists(folder / "image002.gif"));
  EXPECT_FALSE(fs::exists(folder / "image003.gif"));
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_TRUE(autoRead->isChecked());
}

// "Clear Setting" undoes a sheet's corrections in its file: "For Reference" the corners
// placed by hand, "For Correction" the ID chosen for it. The next read goes by the page.
TEST_F(CorrectSample, ClearSettingUndoesTheSheetsCorrectionsAtTheNextRead) {
  ExtractorEngine engine;
  auto w = Open(engine, true);
  w->show();
  auto* list = w->findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->currentRow(), 0);
  const fs::path page = folder / "image001.gif";
  QAction* reference = SheetListItem(*w, {"Clear Setting", "For Reference"});
  QAction* correction = SheetListItem(*w, {"Clear Setting", "For Correction"});
  ASSERT_TRUE(reference && correction);
  auto* reread = w->findChild<QPushButton*>("ReExtract");
  ASSERT_TRUE(reread);

  // Corners placed by hand with the marker shapes, stored in the page by the re-read.
  w->findChild<QAction*>("EditingEnable1")->trigger();
  auto* red = w->findChild<QWidget*>("uredx");
  const QPoint found = red->pos();
  red->move(found + QPoint(30, 25));
  QTest::mouseClick(red, Qt::RightButton);
  ASSERT_EQ(ReadTagText(LoadPictureFile(page), kCorrectionTagRow, kCorrectionTagByte).rfind("koreksi,", 0), 0u);
  QTest::mouseClick(reread, Qt::LeftButton);
  EXPECT_EQ(red->pos(), found + QPoint(30, 25));
  reference->trigger();
  EXPECT_EQ(ReadTagText(LoadPictureFile(page), kCorrectionTagRow, kCorrectionTagByte).rfind("koreksi,", 0),
            std::string::npos);
  QTest::mouseClick(reread, Qt::LeftButton);
  EXPECT_EQ(red->pos(), found);

  // An ID chosen for the sheet: in the page and in its entry file.
  const std::string plain = list->item(0)->text().toStdString();
  WriteIdTag(page, "55555", "TAGGED");
  ASSERT_TRUE(WriteLinesAtomic(folder / "unik" / "image001.tid", {"id=55555", "idname=TAGGED"}));
  QTest::mouseClick(reread, Qt::LeftButton);
  ASSERT_EQ(list->item(0)->text().toStdString().rfind("55555", 0), 0u);
  correction->trigger();
  EXPECT_FALSE(fs::exists(folder / "unik" / "image001.tid"));
  std::string id, name;
  EXPECT_FALSE(ReadIdTag(LoadPictureFile(page), id, name));
  QTest::mouseClick(reread, Qt::LeftButton);
  EXPECT_EQ(list->item(0)->text().toStdString(), plain);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace qvr
