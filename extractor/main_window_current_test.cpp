// As a new user in the main window, with the results side wired as the program wires it:
// Extract a drawn batch, click a sheet in the Empty list and see what was read drawn on its
// page; Extract a second batch and see its own lists; an Extract of a template without
// scanned images leaves every file as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QStatusBar>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QDialog>

#include <set>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/options_window.h"
#include "extractor/batch.h"
#include "extractor/engine_link.h"
#include "extractor/entry_windows.h"
#include "extractor/counter_window.h"
#include "extractor/main_window.h"
#include "extractor/multipage_windows.h"
#include "extractor/review_windows.h"
#include "extractor/startup_files.h"
#include "results/commands/xmlexport.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/results_side.h"
#include "testsupport/desktop.h"
#include "testsupport/grid_checks.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void App() {
  static int argc = 1;
  static char name[] = "main_window_current_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

struct Program {
  explicit Program(const std::vector<std::string>& args = {}) {
    App();
    fs::remove(ExeFolder() / kRecentsFile);
    fs::remove(ExeFolder() / kLastWorkFile);
    fs::remove(ExeFolder() / kOptionsFileName);
    window = std::make_unique<MainWindow>(ParseCommandLine(args), engine, results);
    results.SetHost(window->DataHost());
    results.EnsureDataWindow();
    window->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    // The "Open for Extract" dialog answers with the template the test chose.
    window->OpenFileSink = [this](const std::string& title) {
      titles.push_back(title);
      return chosen;
    };
    window->resize(1200, 800);
    window->show();
  }
  // The Data window has no parent here and shows as a window of its own: it goes with the
  // program, so that it stands over no later test's windows.
  ~Program() {
    if (QWidget* data = results.ExistingDataWindow(); data && !data->parent()) data->hide();
  }
  // Extract from the Extract menu, the template chosen in the open dialog.
  void Extract(const fs::path& tpl) {
    chosen = tpl.string();
    window->findChild<QCheckBox*>("UseAsDefault")->setChecked(false);
    for (QAction* top : window->menuBar()->actions())
      if (top->text() == "&Extract" && top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->text() == "Extract") a->trigger();
  }
  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> messages;
  std::vector<std::string> titles;
  std::string chosen;
};

// The sample template copied under a new name, with sheets drawn for it: every J1 item
// answered except on the sheets named in `gaps`, whose item 7 is left blank.
fs::path Batch(const fs::path& dir, const std::string& name, int sheets,
               const std::set<int>& gaps) {
  const fs::path tpl = dir / (name + ".qvr");
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  for (int i = 1; i <= sheets; ++i) {
    std::string answers = "ABCDEABCDEABCDEABCDE";
    if (gaps.count(i)) answers[6] = ' ';
    SheetMarks marks;
    marks.Answers("ID", std::to_string(10000 + i)).Answers("J1", answers);
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i);
    DrawTestSheetFile(tpl, marks, scan, dir / name / (name + "0" + std::to_string(i) + ".gif"));
  }
  return tpl;
}

std::vector<std::string> Entries(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

int ColouredPixels(const QPixmap& pm) {
  const QImage img = pm.toImage().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++n;
    }
  return n;
}

void ClickEntry(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  ASSERT_TRUE(item);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

TEST(MainWindowCurrentViews, EmptyListAndPageViewFollowEachBatch) {
  TempDir dir;
  const fs::path first = Batch(dir.path(), "alpha", 3, {2});
  const fs::path second = Batch(dir.path(), "beta", 3, {1, 3});
  Program p;
  MainWindow& w = *p.window;
  ReviewWindow* review = w.Review;

  p.Extract(first);
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), 3u);
  EXPECT_EQ(p.titles, std::vector<std::string>{"Open for Extract"});
  EXPECT_EQ(Entries(review->EmptyList), std::vector<std::string>{"alpha02"});
  EXPECT_EQ(review->Tabs->tabText(review->Tabs->indexOf(review->EmptyList)).toStdString(),
            "Empty (1)");

  // The entry shows its sheet with what the readers drew over it (in colour; the page
  // itself is black and white).
  review->Tabs->setCurrentWidget(review->EmptyList);
  ClickEntry(review->EmptyList, 0);
  EXPECT_EQ(fs::path(w.CurrentImagePath).filename(), "alpha02.gif");
  const QPixmap shown = w.findChild<QLabel*>("Image1")->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_GT(ColouredPixels(shown), 100);

  // Re-extracting keeps the read values on the page.
  w.findChild<QPushButton*>("ReExtract")->click();
  EXPECT_GT(ColouredPixels(w.findChild<QLabel*>("Image1")->pixmap()), 100);

  // The second batch brings its own lists.
  p.Extract(second);
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), 3u);
  EXPECT_EQ(Entries(review->EmptyList), (std::vector<std::string>{"beta01", "beta03"}));
  EXPECT_EQ(review->Tabs->tabText(review->Tabs->indexOf(review->EmptyList)).toStdString(),
            "Empty (2)");
  ClickEntry(review->EmptyList, 1);
  EXPECT_EQ(fs::path(w.CurrentImagePath).filename(), "beta03.gif");
  EXPECT_GT(ColouredPixels(w.findChild<QLabel*>("Image1")->pixmap()), 100);
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// A batch is read in the first image type found; the status line names the files of the
// other types that were left out, also once the batch is open for review.
TEST(MainWindowCurrentViews, TheStatusLineNamesImageFilesOfOtherTypesLeftOut) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "gamma", 2, {});
  fs::copy_file(dir.path() / "gamma" / "gamma01.gif", dir.path() / "gamma" / "late.JPG");
  Program p;
  p.Extract(tpl);
  EXPECT_EQ(p.window->findChild<QListWidget*>("katalog1")->count(), 2);
  // The status bar's first panel, where the page on show is named.
  const auto panels = p.window->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_FALSE(panels.isEmpty());
  EXPECT_EQ(panels.front()->text().toStdString(),
            "1 image file of another type was left out (1 .jpg): a batch is read in the first "
            "image type found of .gif, .jpg, .png, .bmp");
  // Back from the Data Process tab, the sheet on show is looked up, not the note. The data
  // window the tab shows has no parent here: it is put away before the results it shows go.
  struct HiddenAtEnd {
    QWidget* w;
    ~HiddenAtEnd() { w->hide(); }
  } hidden{p.results.EnsureDataWindow()};
  auto* pages = p.window->findChild<QTabWidget*>("pc1");
  QTabBar* bar = pages->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(p.window->findChild<QLineEdit*>("Edit1")->text().toStdString(), "gamma01.gif");
  EXPECT_EQ(p.window->findChild<QListWidget*>("katalog1")->currentRow(), 0);
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Two sheets that lay differently on the scanner, read in one run and shown in the next
// (a new main window, nothing read in it): each sheet's entry markers and corner shapes
// stand on that sheet's own fields and corners, as the drawer placed them, not where the
// other sheet's fields lie.
TEST(MainWindowCurrentViews, ASheetReadInAnEarlierRunShowsItsToolsOnItsOwnFields) {
  TempDir dir;
  const fs::path tpl = dir.path() / "gamma.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  std::vector<DrawnSheet> drawn;
  const double shifts[2][2] = {{-40, -30}, {45, 40}};
  for (int i = 0; i < 2; ++i) {
    SheetMarks marks;
    marks.Answers("ID", std::to_string(20001 + i)).Answers("J1", "ABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.ShiftX = shifts[i][0];
    scan.ShiftY = shifts[i][1];
    scan.Seed = static_cast<unsigned>(i + 1);
    drawn.push_back(DrawTestSheetFile(tpl, marks, scan,
                                      dir.path() / "gamma" / ("gamma0" + std::to_string(i + 1) + ".gif")));
  }
  {
    Program first;
    first.Extract(tpl);
    ASSERT_EQ(first.window->State().Catalogue.SheetLines.size(), 2u);
  }

  Program p;
  MainWindow& w = *p.window;
  p.chosen = tpl.string();
  w.findChild<QAction*>("Open1")->trigger();
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 2);
  w.findChild<QAction*>("EditableID")->trigger();
  EntryOverlayWidget* id = w.EntryWindow(EntryKind::Id);
  ASSERT_TRUE(id);
  QWidget* red = w.findChild<QWidget*>("uredx");
  QWidget* blue = w.findChild<QWidget*>("ubluex");
  ASSERT_TRUE(red && blue);
  auto near = [](QPoint at, QPointF want, int tolerance) {
    return std::abs(at.x() - want.x()) <= tolerance && std::abs(at.y() - want.y()) <= tolerance;
  };
  for (int row : {0, 1, 0}) {
    ClickEntry(list, row);
    ASSERT_EQ(fs::path(w.CurrentImagePath).filename(), "gamma0" + std::to_string(row + 1) + ".gif");
    const DrawnSheet& sheet = drawn[row];
    EXPECT_TRUE(near(red->pos(), QPointF(sheet.FrameTL.x, sheet.FrameTL.y), 4))
        << "row " << row << ": red at " << red->x() << "," << red->y();
    EXPECT_TRUE(near(blue->pos(), QPointF(sheet.FrameBR.x, sheet.FrameBR.y), 4))
        << "row " << row << ": blue at " << blue->x() << "," << blue->y();
    ASSERT_EQ(id->Labels.size(), 2u);
    for (size_t f = 0; f < id->Labels.size(); ++f) {
      // The ID markers stand 6 px left of and 22 px below the field's first bubble.
      const Point cell = id->Fields[f].FirstCell;
      const QPointF bubble = sheet.TemplateToImage(cell.x, cell.y);
      EXPECT_TRUE(near(id->Labels[f]->pos(), bubble + QPointF(-6, 22), 5))
          << "row " << row << " field " << f << ": marker at " << id->Labels[f]->x() << ","
          << id->Labels[f]->y() << ", bubble at " << bubble.x() << "," << bubble.y();
      EXPECT_TRUE(id->Labels[f]->isVisible());
    }
  }
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// With the main window against the screen's right edge, the "Editable ID" entry window
// opens whole on the screen beside each field it serves. Made narrow against the edge, so
// that the fields lie past it, the window keeps the box as near its field as it can: inside
// the page view against its right edge, toward the field; where the view is narrower than
// the box, the box covers the view, standing over its edges as little as the screen lets it.
// How wide the view is follows the window, the sheet list beside it and the desktop's face:
// each case narrows the window until the view is as wide as the case asks.
TEST(MainWindowCurrentViews, EditableIdEntryWindowOpensInsideTheScreen) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "delta", 2, {});
  Program p;
  MainWindow& w = *p.window;
  const QRect area = w.screen()->availableGeometry();
  // Out of the maximised state the program starts in (the platform reports it late).
  QCoreApplication::processEvents();
  w.showNormal();
  QCoreApplication::processEvents();
  w.resize(area.width() * 3 / 4, area.height() * 3 / 4);
  w.move(area.right() + 1 - w.frameGeometry().width(), area.top());
  QCoreApplication::processEvents();
  p.Extract(tpl);
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 2);
  ClickEntry(list, 1);
  w.findChild<QAction*>("EditableID")->trigger();
  EntryOverlayWidget* id = w.EntryWindow(EntryKind::Id);
  ASSERT_TRUE(id && id->isVisible());
  ASSERT_EQ(id->Labels.size(), 2u);
  auto inside = [&](const std::string& what) {
    QCoreApplication::processEvents();
    const QRect frame = id->frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << what << ": window " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << area.x() << "," << area.y() << " " << area.width()
        << "x" << area.height();
  };
  int narrowestBox = area.width(), widestBox = 0;
  for (int field = 0; field < 2; ++field) {
    if (field == 1) QTest::keyClick(id->EntryEdit, Qt::Key_Tab);
    ASSERT_EQ(id->Current, field);
    inside("flush, field " + std::to_string(field));
    narrowestBox = std::min(narrowestBox, id->frameGeometry().width());
    widestBox = std::max(widestBox, id->frameGeometry().width());
  }

  auto* scroll = w.findChild<QScrollArea*>("ScrollBox1");
  auto view = [&] {
    const QWidget* port = scroll->viewport();
    return QRect(port->mapToGlobal(QPoint(0, 0)), port->size());
  };
  // The page view once the layout has settled (the sheet list beside it takes its width
  // again a moment after the window's, later still on a busy desktop): unchanged for half a
  // second, or after ten.
  auto settledView = [&] {
    for (int width = -1, waits = 0; width != view().width() && waits < 20; ++waits) {
      width = view().width();
      QTest::qWait(500);
    }
    return view();
  };
  // The window against the screen's right edge, narrowed until the page view is `width` wide
  // (as near as the window's controls let it), the page scrolled to its left edge.
  auto viewAsWideAs = [&](int width) {
    for (int tries = 0; tries < 8 && std::abs(settledView().width() - width) > 2; ++tries) {
      const int asked = w.width() - (view().width() - width);
      w.resize(asked, w.height());
      (void)QTest::qWaitFor([&] { return w.width() == std::max(asked, w.minimumWidth()); }, 2000);
      w.move(area.right() + 1 - w.frameGeometry().width(), area.top() + 40);
      (void)QTest::qWaitFor([&] { return w.frameGeometry().right() == area.right(); }, 2000);
    }
    scroll->horizontalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
  };
  const struct {
    const char* what;
    bool boxFits;
    int viewWidth;
  } cases[] = {{"a view wider than the box", true, widestBox + 40},
               {"a view narrower than the box", false, narrowestBox - 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    viewAsWideAs(c.viewWidth);
    ASSERT_NEAR(view().width(), c.viewWidth, 2) << "the window is " << w.width() << " wide";
    // The other sheet shown: its entries from the first field.
    ClickEntry(list, 1 - list->currentRow());
    for (int field = 0; field < 2; ++field) {
      if (field == 1) QTest::keyClick(id->EntryEdit, Qt::Key_Tab);
      ASSERT_EQ(id->Current, field);
      const QLabel* marker = id->Labels[field];
      ASSERT_GT(marker->mapToGlobal(QPoint(marker->width(), 0)).x(), view().right()) << "field " << field;
      inside(std::string(c.what) + ", field " + std::to_string(field));
      const QRect box = id->frameGeometry();
      ASSERT_EQ(box.width() <= view().width(), c.boxFits) << "a box " << box.width() << " wide, field " << field;
      if (c.boxFits) {
        EXPECT_TRUE(view().contains(box)) << "field " << field;
        EXPECT_EQ(box.right(), view().right()) << "field " << field;
      } else {
        EXPECT_LE(box.left(), view().left()) << "field " << field;
        EXPECT_GE(box.right(), view().right()) << "field " << field;
      }
    }
  }
}

// "Editable ID" on, a sheet shown with its ID entry box: a click on the "Data Process" tab
// takes the box and the "Manual Entry" list away with the scan page, instead of leaving them
// over the grids; a click back on the scan page brings them back, the box over an ID field.
TEST(MainWindowCurrentViews, EntryWindowsGoAndComeWithTheScanPage) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "delta", 2, {});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 2);
  ClickEntry(list, 1);
  w.findChild<QAction*>("EditableID")->trigger();
  EntryOverlayWidget* id = w.EntryWindow(EntryKind::Id);
  QWidget* manual = w.findChild<QWidget*>("koreksi");
  ASSERT_TRUE(id && id->isVisible() && manual && manual->isVisible());
  auto* pages = w.findChild<QTabWidget*>("pc1");
  QTabBar* tabs = pages->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ASSERT_EQ(pages->currentIndex(), 1);
  EXPECT_FALSE(id->isVisible()) << "left over the Data Process page";
  EXPECT_FALSE(manual->isVisible()) << "left over the Data Process page";
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  ASSERT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(id->isVisible());
  EXPECT_TRUE(manual->isVisible());
  ASSERT_EQ(id->Labels.size(), 2u);
  // Where the box is put over a field: 30 pixels left of and 25 above the field's marker
  // (whatever size the box and its frame take on the desktop).
  const QPoint field = id->Labels[id->Current]->mapToGlobal(QPoint(0, 0));
  const QPoint at = id->frameGeometry().topLeft();
  EXPECT_LE((at - (field - QPoint(30, 25))).manhattanLength(), 2)
      << "the box stands at " << at.x() << "," << at.y() << ", its field at " << field.x() << "," << field.y();
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The counter comes up on top of the page picture at the main window's bottom right, where
// it covers none of the main window's controls (menus, tool bars, "Use As Default", lists,
// buttons), however it was started and however large the main window; its TOTAL row shows
// whole under the columns it sums, and its stop panel goes when the walk has ended.
TEST(MainWindowCurrentViews, CounterCoversNoControlAndShowsItsTotalWhole) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "alpha", 1, {});
  struct Case {
    bool bare;
    QSize size;
  } cases[] = {{true, {790, 560}}, {false, {790, 560}}, {true, {640, 480}}, {false, {640, 480}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.bare ? "started without arguments" : "started with a template") + ", " +
                 std::to_string(k.size.width()) + "x" + std::to_string(k.size.height()));
    Program p(k.bare ? std::vector<std::string>{} : std::vector<std::string>{tpl.string()});
    MainWindow& w = *p.window;
    // The user brings the window to this size once it is up (on a desktop the window manager
    // takes it up, maximised when started without arguments, and sizes it a moment later).
    if (testing::OnDesktop()) testing::WaitUntilManaged(&w);
    w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
    w.resize(k.size);
    // As large as asked, or as the window's controls need.
    const QSize size = k.size.expandedTo(w.minimumSize());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.size() == size; }, 5000)) << w.width() << "x" << w.height();
    // The pointer rests away from the window: a counter under it would hold its place.
    QCursor::setPos(w.screen()->availableGeometry().topLeft());
    p.Extract(tpl);
    auto* counter = w.findChild<QWidget*>("TCacah");
    ASSERT_TRUE(counter);
    ASSERT_TRUE(counter->isVisible());
    EXPECT_TRUE(counter->windowFlags() & Qt::WindowStaysOnTopHint);
    const QWidget* page = w.findChild<QScrollArea*>("ScrollBox1")->viewport();
    const QRect picture(page->mapToGlobal(QPoint(0, 0)), page->size());
    // A moment after the batch's end the counter is free to take its place.
    const bool settled = QTest::qWaitFor([&] {
      const QRect at = counter->frameGeometry();
      return picture.contains(at) && at.right() >= picture.right() - 40 && at.bottom() >= picture.bottom() - 40;
    }, 2 * CounterWindow::kHoldAfterStopMs + 1000);
    EXPECT_TRUE(settled);
    const QRect c = counter->frameGeometry();
    EXPECT_TRUE(picture.contains(c)) << "counter " << c.x() << "," << c.y() << " " << c.width() << "x" << c.height()
                                     << " page picture " << picture.x() << "," << picture.y() << " "
                                     << picture.width() << "x" << picture.height();
    EXPECT_GE(c.right(), picture.right() - 40);
    EXPECT_GE(c.bottom(), picture.bottom() - 40);
    const QList<QWidget*> controls = w.findChildren<QWidget*>();
    for (const QWidget* control : controls) {
      const bool isControl = qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control) ||
                             qobject_cast<const QLineEdit*>(control) || qobject_cast<const QToolBar*>(control) ||
                             qobject_cast<const QMenuBar*>(control) || qobject_cast<const QListWidget*>(control);
      if (!isControl || !control->isVisible() || control->window() != &w) continue;
      const QRect r(control->mapToGlobal(QPoint(0, 0)), control->size());
      EXPECT_FALSE(r.intersects(c)) << control->metaObject()->className() << " "
                                    << control->objectName().toStdString();
    }
    // The TOTAL row whole: no scroll bar over it, every column as wide as the one above.
    auto* total = counter->findChild<QTableWidget*>("jumlah");
    auto* batches = counter->findChild<QTableWidget*>("sg");
    ASSERT_TRUE(total && batches);
    EXPECT_FALSE(total->horizontalScrollBar()->isVisible());
    EXPECT_GE(total->viewport()->height(), total->rowViewportPosition(0) + total->rowHeight(0));
    for (int col = 0; col < 3; ++col) EXPECT_EQ(total->columnWidth(col), batches->columnWidth(col)) << col;
    testsupport::ExpectWholeTexts(total);
    testsupport::ExpectWholeTexts(batches);
    EXPECT_FALSE(counter->findChild<QPushButton*>("PanelStop1x")->isVisible());
  }
}

// "Export Custom" before any program was chosen says so and opens the Processor page with
// its "Browse" for the program, instead of trying to start a program of another system.
TEST(MainWindowCurrentViews, ExportCustomWithoutAProgramAsksForOne) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "alpha", 1, {});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(p.engine.Options.CustomExportProgram, "notepad.exe");
  auto* options = w.findChild<OptionsWindow*>();
  ASSERT_TRUE(options);
  int browsed = 0;
  options->ProgramFileSink = [&] {
    ++browsed;
    return QString();
  };
  p.messages.clear();
  w.findChild<QAction*>("ExportCustom1")->trigger();
  // The Options window stays on top, beside the main window (not modal): the user reads its
  // page once its "Browse" has asked for the program, then leaves with "Batal".
  ASSERT_TRUE(QTest::qWaitFor([&] { return options->isVisible() && browsed > 0; }, 5000));
  const int page = options->CurrentPage();
  options->findChild<QPushButton*>("Batal")->click();
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_NE(p.messages[0].find("No program for Export Custom is chosen yet"), std::string::npos);
  EXPECT_EQ(page, 9);
  EXPECT_EQ(browsed, 1);
}

// A template with a typed-text field read by "qvrX <template> x": the entry-mode items
// follow that template although it was never opened for review.
TEST(MainWindowCurrentViews, EntryModeItemsFollowTheTemplateOfACommandLineBatch) {
  TempDir dir;
  std::string text =
      ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr").value_or("");
  const size_t j1 = text.find("[J1]");
  ASSERT_NE(j1, std::string::npos);
  // A field whose name holds "EDIT" is read as typed text.
  std::string note = text.substr(j1);
  note.replace(0, 4, "[EDIT1]");
  note.replace(note.find("left=352"), 8, "left=512");
  text.replace(text.find("Element=Title001,ID,IDNAME,J1,"), 30, "Element=Title001,ID,IDNAME,J1,EDIT1,");
  text += "\r\n" + note;
  const fs::path tpl = dir.path() / "notes.qvr";
  ASSERT_TRUE(WriteFileAtomic(tpl, text));
  fs::create_directories(dir.path() / "notes");
  Program p({tpl.string(), "x"});
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  MainWindow& w = *p.window;
  EXPECT_TRUE(w.findChild<QAction*>("TextEditing1")->isEnabled());
  EXPECT_FALSE(w.findChild<QAction*>("EditableBarcode")->isEnabled());
  EXPECT_FALSE(w.findChild<QAction*>("EditableNum")->isEnabled());
}

// Every file below a folder with its bytes, to see that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    out[rel] = e.is_regular_file() ? ReadFileBytes(e.path()).value_or("?") : "<dir>";
  }
  return out;
}

TEST(MainWindowCurrentViews, ARefusedExtractChangesNothing) {
  TempDir dir;
  const fs::path done = Batch(dir.path(), "alpha", 2, {});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(done);
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), 2u);
  const std::vector<std::string> listed = Entries(w.findChild<QListWidget*>("katalog1"));

  // A template whose sheets were never scanned.
  const fs::path unscanned = dir.path() / "gamma.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", unscanned);
  const auto before = Snapshot(dir.path());
  p.messages.clear();
  p.Extract(unscanned);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0], ScannedImageNotFoundMessage(unscanned.string()));
  EXPECT_EQ(Snapshot(dir.path()), before);
  // The sheets on show are still those of the batch read before.
  EXPECT_EQ(Entries(w.findChild<QListWidget*>("katalog1")), listed);
  EXPECT_EQ(w.State().CurrentTemplatePath, done.string());
}

// Ticks a check box of the options window's Processor page and presses OK, as a user does
// in the window the "Processor" item opens (modal or not, as the options say).
void TickOnProcessorPage(MainWindow& w, const char* box) {
  QAction* processor = nullptr;
  for (QAction* top : w.menuBar()->actions())
    if (top->text() == "&Option")
      for (QAction* a : top->menu()->actions())
        if (a->text() == "Processor") processor = a;
  ASSERT_TRUE(processor);
  processor->trigger();
  // The Options window stays on top, beside the main window (not modal).
  auto* options = w.findChild<OptionsWindow*>();
  ASSERT_TRUE(options && QTest::qWaitFor([&] { return options->isVisible(); }, 5000));
  auto* check = options->findChild<QCheckBox*>(box);
  ASSERT_TRUE(check && check->isVisible() && check->isEnabled()) << box;
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
  EXPECT_TRUE(check->isChecked());
  options->findChild<QPushButton*>("OK")->click();
}

TEST(MainWindowCurrentViews, CornerSnapWindowShowsWhenShowIsTicked) {
  TempDir dir;
  // A frame sheet: the corner snap refines each frame corner.
  const fs::path tpl = Batch(dir.path(), "alpha", 1, {});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), 1u);
  EXPECT_EQ(w.findChild<QWidget*>("TPeb_ujung"), nullptr);

  TickOnProcessorPage(w, "AjustShow");
  p.Extract(tpl);
  auto* snap = w.findChild<QWidget*>("TPeb_ujung");
  ASSERT_TRUE(snap);
  EXPECT_TRUE(snap->isVisible());
  // Its caption: the corner found by the lines and where the snap put it in its window.
  EXPECT_EQ(snap->windowTitle().split(' ').size(), 4) << snap->windowTitle().toStdString();
  // A title bar as narrow as the picture cuts it ("1566... 40 40"): the window shows it whole.
  auto* caption = snap->findChild<QLabel*>("CaptionLabel");
  ASSERT_TRUE(caption) << "the caption is only in the title bar";
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->text(), snap->windowTitle());
  EXPECT_GE(caption->contentsRect().width(), caption->fontMetrics().horizontalAdvance(caption->text()))
      << caption->text().toStdString();
}

TEST(MainWindowCurrentViews, OldMenuStyleSwapsTheToolBars) {
  Program p;
  MainWindow& w = *p.window;
  auto* big = w.findChild<QToolBar*>("ToolBarBego");
  auto* old = w.findChild<QToolBar*>("ToolBar1y");
  ASSERT_TRUE(big && old);
  QApplication::processEvents();
  EXPECT_TRUE(big->isVisible());
  EXPECT_FALSE(old->isVisible());
  TickOnProcessorPage(w, "OldMenuStyle1");
  EXPECT_FALSE(big->isVisible());
  ASSERT_TRUE(old->isVisible());
  // Every command of the big buttons has its own button, and it runs that command.
  QStringList captions;
  for (QAction* a : old->actions())
    if (!a->isSeparator()) captions << a->text();
  for (const char* c : {"Extract", "Extract Last Scanned", "Export Custom"})
    EXPECT_TRUE(captions.contains(c)) << c << " in " << captions.join(", ").toStdString();
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "alpha", 1, {});
  p.chosen = tpl.string();
  for (QAction* a : old->actions())
    if (a->text() == "Extract") QTest::mouseClick(old->widgetForAction(a), Qt::LeftButton);
  EXPECT_EQ(w.State().Catalogue.SheetLines.size(), 1u);
}

TEST(MainWindowCurrentViews, AtButtonFollowsTheMarkerFileOfTheProgramFolder) {
  for (bool marker : {false, true}) {
    SCOPED_TRACE(marker ? "with ngipi" : "without ngipi");
    const fs::path file = ExeFolder() / "ngipi";
    if (marker) WriteFileAtomic(file, "");
    else fs::remove(file);
    Program p;
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    auto* at = p.window->findChild<QToolButton*>("SpeedVMR");
    ASSERT_TRUE(at);
    auto* bar = qobject_cast<QToolBar*>(at->parentWidget());
    ASSERT_TRUE(bar);
    // Its place on the tool bar (a narrow window may move the button into the bar's
    // overflow menu, which still offers it).
    QAction* place = nullptr;
    for (QAction* a : bar->actions())
      if (bar->widgetForAction(a) == at) place = a;
    ASSERT_TRUE(place);
    EXPECT_EQ(place->isVisible(), marker);
    fs::remove(file);
  }
}

TEST(MainWindowCurrentViews, StoredReportsOpenOnTheHtmlViewPage) {
  TempDir dir;
  const fs::path html = dir.path() / "report.html";
  const fs::path xml = dir.path() / "report.xml";
  WriteFileAtomic(html, "<html><body><p>Class 7B scores</p></body></html>");
  {
    // A report as "Export To XML" stores it: a header row and one sheet without a score.
    StringGrid grid(3, 2);
    grid.SetFixedRows(1);
    grid.SetRowCells(0, {"No", "ID", "Score"});
    grid.SetRowCells(1, {"1", "12345", ""});
    ASSERT_TRUE(ExportGridXml(grid, xml.string()).Ok);
  }
  Program p;
  MainWindow& w = *p.window;
  auto* tabs = w.findChild<QTabWidget*>("pc1");
  const int page = [&] {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == "HTML View") return i;
    return -1;
  }();
  ASSERT_GE(page, 0);
  EXPECT_FALSE(tabs->isTabVisible(page));

  p.chosen = html.string();
  QTest::mouseClick(w.findChild<QToolButton*>("ToolButton2"), Qt::LeftButton);
  EXPECT_EQ(p.titles.back(), "Open HTML");
  EXPECT_TRUE(tabs->isTabVisible(page));
  EXPECT_EQ(tabs->currentIndex(), page);
  auto* browser = tabs->widget(page)->findChild<QTextBrowser*>();
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->toPlainText().contains("Class 7B scores"));
  EXPECT_EQ(w.findChild<QLabel*>("HtmlViewLabel")->text().toStdString(), "   " + html.string());

  p.chosen = xml.string();
  w.findChild<QAction*>("OpenXML1")->trigger();
  EXPECT_EQ(p.titles.back(), "Open Stored XML Report");
  // Laid out as a table of its cells, as the XML window shows it, not as markup.
  const auto shownAsTable = [&] {
    QTextCursor cursor(browser->document());
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable* table = cursor.currentTable();
    if (!table || table->rows() != 2 || table->columns() != 3) return false;
    return table->cellAt(0, 2).firstCursorPosition().block().text() == "Score" &&
           table->cellAt(1, 1).firstCursorPosition().block().text() == "12345" &&
           table->cellAt(1, 2).firstCursorPosition().block().text() == "-";
  };
  EXPECT_TRUE(shownAsTable()) << browser->toPlainText().toStdString();
  EXPECT_FALSE(browser->toPlainText().contains("<x1>"));
  // A cancelled dialog changes nothing.
  p.chosen.clear();
  w.findChild<QAction*>("OpenXML1")->trigger();
  EXPECT_TRUE(shownAsTable());
  // A file that is no well-formed report says so in the view.
  const fs::path broken = dir.path() / "broken.xml";
  WriteFileAtomic(broken, "<scanner><data><x0>A & B</x0></data></scanner>");
  p.chosen = broken.string();
  w.findChild<QAction*>("OpenXML1")->trigger();
  EXPECT_TRUE(browser->toPlainText().contains("is not well-formed XML")) << browser->toPlainText().toStdString();
  // "Close" puts the page away.
  for (QAction* top : w.menuBar()->actions())
    if (top->text() == "&File")
      for (QAction* a : top->menu()->actions())
        if (a->text() == "Close") a->trigger();
  EXPECT_FALSE(tabs->isTabVisible(page));
}

// A stored report of a whole project (IDs, names, image names and an answer per item) in a
// window that is not maximised: every cell on one line, the table wider than the view and
// scrolled sideways.
TEST(MainWindowCurrentViews, StoredXmlReportKeepsEachCellOnOneLine) {
  TempDir dir;
  const fs::path xml = dir.path() / "wide.xml";
  {
    StringGrid grid(64, 4);
    grid.SetFixedRows(1);
    std::vector<std::string> head = {"No", "ID", "Secondary_ID", "Image Name"};
    for (int i = 1; i <= 60; ++i) head.push_back(std::to_string(i));
    grid.SetRowCells(0, head);
    for (int r = 1; r <= 3; ++r) {
      std::vector<std::string> row = {std::to_string(r), "2024000" + std::to_string(r), "ABSENT STUDENT NAME",
                                      "image_scan_0000" + std::to_string(r) + ".gif"};
      for (int i = 1; i <= 60; ++i) row.push_back(std::string(1, "ABCDE"[(r + i) % 5]));
      grid.SetRowCells(r, row);
    }
    ASSERT_TRUE(ExportGridXml(grid, xml.string()).Ok);
  }
  Program p;
  MainWindow& w = *p.window;
  ASSERT_FALSE(w.isMaximized());
  QCoreApplication::processEvents();  // the window up before the user turns to its menu
  p.chosen = xml.string();
  w.findChild<QAction*>("OpenXML1")->trigger();
  QCoreApplication::processEvents();
  auto* browser = w.findChild<QWidget*>("HtmlViewPage")->findChild<QTextBrowser*>();
  ASSERT_TRUE(browser && browser->isVisible());
  QTextCursor cursor(browser->document());
  cursor.movePosition(QTextCursor::NextBlock);
  QTextTable* table = cursor.currentTable();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rows(), 4);
  ASSERT_EQ(table->columns(), 64);
  browser->document()->size();  // laid out
  for (int r = 0; r < table->rows(); ++r)
    for (int c = 0; c < table->columns(); ++c) {
      const QTextBlock block = table->cellAt(r, c).firstCursorPosition().block();
      EXPECT_EQ(block.layout()->lineCount(), 1) << "row " << r << " column " << c << " \"" << block.text().toStdString()
                                                << "\"";
    }
  EXPECT_GT(browser->horizontalScrollBar()->maximum(), 0) << "the table does not scroll sideways";
}

TEST(MainWindowCurrentViews, CodePageAboutAndPageViewItemsOpenTheirWindows) {
  Program p;
  MainWindow& w = *p.window;
  w.findChild<QAction*>("CodePage1")->trigger();
  auto* code = w.findChild<QWidget*>("PageCode");
  ASSERT_TRUE(code);
  EXPECT_TRUE(code->isVisible());
  EXPECT_EQ(code->windowTitle(), "PageCode");

  p.messages.clear();
  w.findChild<QAction*>("About1")->trigger();
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_NE(p.messages[0].find("reads scanned answer sheets"), std::string::npos);

  QAction* pageView = w.findChild<QAction*>("PageView1x");
  ASSERT_TRUE(pageView);
  pageView->trigger();
  QAction* openData = w.findChild<QAction*>("OpenData1");
  ASSERT_TRUE(openData);
  EXPECT_TRUE(openData->isEnabled());
}

// A page of a three-page set opened from the command line, never listed by an extraction
// in this run: the sheet list's pop-up offers to move a sheet to any page of the set.
TEST(MainWindowCurrentViews, MovePageItemsFollowTheSetOfTheOpenedTemplate) {
  TempDir dir;
  const fs::path set = dir.path() / "multiple";
  fs::create_directories(set);
  for (int page = 1; page <= 3; ++page)
    fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr",
                  set / ("exam[" + std::to_string(page) + "].qvr"));
  const fs::path second = set / "exam[2].qvr";
  Program p({second.string()});
  MainWindow& w = *p.window;
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(w.State().CurrentTemplatePath, second.string());
  auto* list = w.findChild<QListWidget*>("katalog1");
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(list, &menuKey);
  QMenu* popup = nullptr;
  QAction* move = nullptr;
  for (QMenu* m : list->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == "Move This Page To  ") {
        popup = m;
        move = a;
      }
  ASSERT_TRUE(move);
  EXPECT_TRUE(move->isVisible());
  int pages = 0;
  for (QAction* a : move->menu()->actions()) pages += a->isVisible();
  EXPECT_EQ(pages, 3);
  popup->hide();

  // A template outside a set has no such item.
  TempDir other;
  const fs::path single = Batch(other.path(), "alpha", 1, {});
  p.Extract(single);
  QCoreApplication::sendEvent(list, &menuKey);
  EXPECT_FALSE(move->isVisible());
  popup->hide();
}

// The page view's entries ("page=count") are shown whole beside their check boxes, two
// columns of them.
TEST(MainWindowCurrentViews, PageViewEntriesAreReadableWhole) {
  App();
  MultiPageView view;
  const std::vector<std::string> entries = {"0=4", "1=128", "2=1024", "12=1024", "15=7"};
  view.SetEntries(entries);
  view.show();
  QApplication::processEvents();
  const QFontMetrics fm(view.PageList->font());
  const int box = view.PageList->style()->pixelMetric(QStyle::PM_IndicatorWidth);
  for (int i = 0; i < view.PageList->count(); ++i) {
    const QRect cell = view.PageList->visualItemRect(view.PageList->item(i));
    EXPECT_GE(cell.width(), fm.horizontalAdvance(QString::fromStdString(entries[i])) + box)
        << entries[i];
  }
  // Two columns fit side by side in the window.
  EXPECT_GE(view.PageList->viewport()->width(), 2 * view.PageList->gridSize().width());
}

}  // namespace
}  // namespace qvr
