// A new user on the designer's window, with the mouse and the keyboard only: make objects
// from the menus, drag them onto the page, select, resize, move, undo and redo, save, and
// open the design again from the recent list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include <QProcess>

#include "designer/app/designer_window.h"
#include "designer/app/window_driver_test.h"
#include "engine/core/files.h"
#include "engine/register/frame_search.h"
#include "testsupport/frame_corners.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) { return windowdriver::Folder("enduser", name); }

using windowdriver::Center;
using windowdriver::ClickMenu;
using windowdriver::Drag;
using windowdriver::Focus;

TEST(EndUser, MakesMovesUndoesSavesAndReopensADesign) {
  const fs::path dir = Folder("first");
  DesignerWindow f(dir, dir, "qvrE");
  f.show();
  f.resize(1400, 1500);
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.ShowMessage = [](const std::string&) {};

  // File > New opens an empty page.
  ClickMenu(f, {"&File", "&New"});
  ASSERT_TRUE(f.State.DesignOpen);
  ASSERT_GE(f.CanvasView->height(), 600) << "canvas too small for the drags";
  QWidget* canvas = f.CanvasView;

  // Arm an ID grid from the menu and drag it on the page.
  ClickMenu(f, {"&Object", "&Make", "&Choices", "ID"});
  EXPECT_EQ(f.State.PendingType, otId);
  Drag(canvas, {64, 64}, {170, 80});
  ASSERT_EQ(f.State.ObjectCount(), 1);
  EXPECT_EQ(f.State.ObjectAt(0)->Name, "ID");
  // A name grid and an answer block beside it.
  ClickMenu(f, {"&Object", "&Make", "&Choices", "Name "});
  Drag(canvas, {240, 64}, {380, 80});
  ClickMenu(f, {"&Object", "&Make", "&Choices", "Answer"});
  Drag(canvas, {480, 64}, {560, 90});
  ASSERT_EQ(f.State.ObjectCount(), 3);
  EXPECT_EQ(f.State.ObjectAt(1)->Name, "IDNAME");
  EXPECT_EQ(f.State.ObjectAt(2)->Name, "J001");
  EXPECT_TRUE(f.State.Design.Modified);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(f.State.ObjectAt(i)->Picture.isNull()) << i;

  // Click the ID grid, Shift-click the answer block: two selected inside one frame.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, Center(f.State, 0));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, Center(f.State, 2));
  EXPECT_EQ(f.State.SelectedIndices(), (std::vector<int>{0, 2}));

  // Click the answer block alone and widen it... an answer block stays as wide as its text,
  // so drag its bottom handle instead: it gets two more rows.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, {700, 560});  // the empty page
  EXPECT_TRUE(f.State.SelectionList.empty());
  QTest::mouseClick(canvas, Qt::LeftButton, {}, Center(f.State, 2));
  ASSERT_TRUE(f.Canvas.HandlesVisible);
  const int rows = f.State.ObjectAt(2)->DesignHeight / 16;
  const SizeRect bottom = f.Canvas.HandleRect(7);
  const QPoint grip(bottom.left + 3, bottom.top + 3);
  Drag(canvas, grip, grip + QPoint(0, 32));
  EXPECT_EQ(f.State.ObjectAt(2)->DesignHeight / 16, rows + 2);
  EXPECT_EQ(f.State.Log.Labels.back(), "Resize  J001");

  // Band-select the ID and name grids and move both by two cells.
  Drag(canvas, {40, 40}, {400, 70});
  EXPECT_EQ(f.State.SelectedIndices(), (std::vector<int>{0, 1}));
  const int idLeft = f.State.ObjectAt(0)->DesignLeft;
  const int nameTop = f.State.ObjectAt(1)->DesignTop;
  const QPoint grab = Center(f.State, 0);
  Drag(canvas, grab, grab + QPoint(32, 32));
  EXPECT_EQ(f.State.ObjectAt(0)->DesignLeft, idLeft + 32);
  EXPECT_EQ(f.State.ObjectAt(1)->DesignTop, nameTop + 32);
  EXPECT_EQ(f.State.Log.Labels.back(), "Move  ID");

  // Ctrl+Z on the canvas puts them back, Ctrl+A brings the move again.
  Focus(canvas);
  ASSERT_EQ(QApplication::focusWidget(), canvas);
  QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.State.ObjectAt(0)->DesignLeft, idLeft);
  EXPECT_EQ(f.State.ObjectAt(1)->DesignTop, nameTop);
  EXPECT_EQ(f.State.ObjectCount(), 3);
  QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.State.ObjectAt(0)->DesignLeft, idLeft + 32);
  // In a text field the same keys edit the text, not the design.
  Focus(f.ZoomChoice);
  QTest::keyClick(f.ZoomChoice, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.State.ObjectAt(0)->DesignLeft, idLeft + 32);

  // Copy and paste the answer block from the keyboard; Delete takes the copy away again.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, Center(f.State, 2));
  Focus(canvas);
  QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(f.State.ObjectCount(), 4);
  EXPECT_EQ(f.State.ObjectAt(3)->Name, "J002");
  QTest::keyClick(canvas, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(f.State.ObjectAt(3)->IsDeleted());

  // Save, then open the design again from the recent list.
  const fs::path design = dir / "Exam.qvr";
  std::string error;
  ASSERT_TRUE(WriteDesignFile(f.State.Design, design, &error)) << error;
  f.State.Log.ClearAfterSave();
  f.State.AddToHistory();
  ASSERT_TRUE(f.ConfirmClose());

  DesignerWindow g(dir, dir, "qvrE");
  g.show();
  QApplication::processEvents();
  ASSERT_EQ(g.RecentChoice->count(), 1);
  g.RecentChoice->setCurrentIndex(0);
  g.OpenChosenRecent();
  ASSERT_EQ(g.State.ObjectCount(), 3);
  EXPECT_EQ(g.State.ObjectAt(0)->Name, "ID");
  EXPECT_EQ(g.State.ObjectAt(0)->DesignLeft, idLeft + 32);
  EXPECT_EQ(g.State.ObjectAt(2)->Name, "J001");
  EXPECT_EQ(g.State.ObjectAt(2)->Rows, rows + 2);
  EXPECT_EQ(g.State.Log.Labels, std::vector<std::string>{"open"});
}

TEST(EndUser, ZoomListWheelAndDroppedFiles) {
  const fs::path dir = Folder("zoom");
  DesignerWindow f(dir, dir, "qvrE");
  f.show();
  f.resize(1200, 1000);
  QApplication::processEvents();
  std::vector<std::string> messages;
  f.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  ClickMenu(f, {"&File", "&New"});
  QComboBox* zoom = f.ZoomChoice;
  // A typed zoom applies on Enter; a text without a number keeps the zoom.
  zoom->setFocus();
  zoom->lineEdit()->selectAll();
  QTest::keyClicks(zoom->lineEdit(), "200 %");
  QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(f.State.View.ZoomFactor, 2.0);
  zoom->lineEdit()->selectAll();
  QTest::keyClicks(zoom->lineEdit(), "abc %");
  QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
  EXPECT_DOUBLE_EQ(f.State.View.ZoomFactor, 2.0);
  EXPECT_EQ(f.State.ZoomText, "200 %");
  // At 200 % the page no longer fits: the scroll bars show.
  EXPECT_TRUE(f.VerticalTrack->Bar.Shown);
  // Ctrl+wheel steps by half again, through the timer.
  QWheelEvent up(QPointF(100, 100), f.CanvasView->mapToGlobal(QPointF(100, 100)), QPoint(),
                 QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.CanvasView, &up);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.State.ZoomText == "300 %"; }, 5000)) << f.State.ZoomText;
  // Dropped files.
  f.DropFiles({"/tmp/notes.txt"});
  f.DropFiles({"/tmp/a.qvr", "/tmp/b.qvr"});
  EXPECT_EQ(messages, (std::vector<std::string>{"unsupported qvr file",
                                                "you can drop only one qvr file at a time!"}));
}

fs::path Program(const char* name) {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

int RunProgram(const QString& program, const QStringList& args, const fs::path& home, std::string* err) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QVR_HOME", QString::fromStdString(home.string()));
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(30000)) return -1;
  p.waitForFinished(300000);
  *err = p.readAllStandardError().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A sheet made with the mouse is printed by "qvrE --render", its frame is found on the
// printed page, and sheets filled on it are read by "qvrX <template> xc" in the dragged
// fields.
TEST(EndUser, DraggedSheetPrintsAndIsRead) {
  const fs::path dir = Folder("print");
  const fs::path home = Folder("print_home");
  for (const char* p : {"qvrE", "qvrX"})
    if (!fs::exists(Program(p))) GTEST_SKIP() << p << " is not built";
  {
    DesignerWindow f(dir, dir, "qvrE");
    f.show();
    f.resize(1400, 1500);
    QApplication::processEvents();
    ClickMenu(f, {"&File", "&New"});
    QWidget* canvas = f.CanvasView;
    ClickMenu(f, {"&Object", "&Make", "&Choices", "ID"});
    Drag(canvas, {64, 96}, {160, 100});  // six columns
    ClickMenu(f, {"&Object", "&Make", "&Choices", "Name "});
    Drag(canvas, {224, 96}, {352, 100});  // eight columns
    ClickMenu(f, {"&Object", "&Make", "&Choices", "Answer"});
    Drag(canvas, {448, 96}, {500, 100});  // ten rows
    ASSERT_EQ(f.State.ObjectCount(), 3);
    ASSERT_EQ(f.State.ObjectAt(0)->Cols, 6);
    ASSERT_EQ(f.State.ObjectAt(1)->Cols, 8);
    ASSERT_EQ(f.State.ObjectAt(2)->Rows, 10);
    std::string error;
    ASSERT_TRUE(WriteDesignFile(f.State.Design, dir / "exam.qvr", &error)) << error;
    f.State.Design.Modified = false;
  }
  const fs::path tpl = dir / "exam.qvr";
  const std::string saved = ReadFileBytes(tpl).value_or("");

  // Printed to PDF by the program and rasterised at 150 dpi.
  std::string err;
  ASSERT_EQ(RunProgram(QString::fromStdString(Program("qvrE").string()),
                {"--render", QString::fromStdString(tpl.string()),
                 QString::fromStdString((dir / "exam.pdf").string())},
                home, &err),
            0)
      << err;
  ASSERT_EQ(RunProgram("pdftoppm", {"-r", "150", "-png", "-singlefile",
                             QString::fromStdString((dir / "exam.pdf").string()),
                             QString::fromStdString((dir / "page").string())},
                home, &err),
            0)
      << err;
  const QImage page(QString::fromStdString((dir / "page.png").string()));
  ASSERT_FALSE(page.isNull());
  DarkPixelArray bits(page.width(), page.height());
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) bits.Set(x, y, qGray(page.pixel(x, y)) < 128);
  RegistrationOptions options;
  options.SkipOmrLineMark = true;
  options.CornerAdjustment = false;
  const SheetCorners found = FindFrameCorners(bits, FrameSearchSettings{}, options);
  ASSERT_FALSE(found.CornerNotFound);
  // The PDF gives a design pixel 0.233 mm across and 0.230 mm down; the frame runs one grid
  // cell inside the page edge (16 .. 764 by 16 .. 1064 on an A4 page), and the search finds
  // it at that size on the rasterised page.
  const double dotsPerMm = 150 / 25.4;
  const double frameWidth = (764 - 16) * 0.233 * dotsPerMm;
  const double frameHeight = (1064 - 16) * 0.230 * dotsPerMm;
  EXPECT_LE(std::abs(found.BR.x - found.TL.x - frameWidth), 2.0)
      << found.TL.x << ".." << found.BR.x << " vs " << frameWidth;
  EXPECT_LE(std::abs(found.BR.y - found.TL.y - frameHeight), 2.0)
      << found.TL.y << ".." << found.BR.y << " vs " << frameHeight;
  // The search reports the top-left corner a few pixels inside the line.
  EXPECT_LE(std::abs(found.BL.x - found.TL.x), 4);
  EXPECT_LE(std::abs(found.TR.y - found.TL.y), 4);
  EXPECT_GT(found.TL.x, 0);
  EXPECT_LT(found.BR.y, page.height());

  // Filled sheets drawn on the template are read in the dragged fields.
  const fs::path batch = dir / "exam";
  fs::create_directories(batch);
  SheetMarks marks;
  marks.Answers("ID", "305127").Answers("IDNAME", "KATE").Answers("J001", "ABCDEEDCBA");
  ScanEffects scan;
  scan.Dpi = 150;
  DrawTestSheetFile(tpl, marks, scan, batch / "image001.gif");
  ASSERT_EQ(RunProgram(QString::fromStdString(Program("qvrX").string()),
                {QString::fromStdString(tpl.string()), "xc"}, home, &err),
            0)
      << err;
  const std::string catalogue = ReadFileBytes(batch / "Full_katalog.txt").value_or("");
  EXPECT_NE(catalogue.find("\"305127\""), std::string::npos) << catalogue;
  EXPECT_NE(catalogue.find("KATE"), std::string::npos) << catalogue;
  EXPECT_NE(catalogue.find("\"ABCDEEDCBA\""), std::string::npos) << catalogue;
  // Nothing of this touched the design file.
  EXPECT_EQ(ReadFileBytes(tpl).value_or(""), saved);
}

}  // namespace
}  // namespace qvr
