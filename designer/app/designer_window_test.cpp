/*
 * Tests the start-up helpers (the last-work file, the extractor's program name, folder creation
 * and the trace gate), then the designer window built over a fresh folder, then the designer
 * state's history list and its handling of a design that fails to load. Every test gets its own
 * emptied folder from Folder, so files left by an earlier run never leak in. One QApplication,
 * made by a global test environment, serves all tests, and each window test calls App() before it
 * builds a window. Window shows the form and processes events, so the work done on first showing
 * has happened before any check runs.
 */
#include "designer/app/designer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <fstream>

#include "designer/app/designerstate.h"
#include "designer/file/typetable.h"
#include "engine/core/files.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Without QVR_HOME the system temp folder is used; the folder is removed first, so each call hands
// back an empty folder whatever an earlier run left there.
fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "app" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Binary mode writes "\r\n" exactly as given, with no newline translation; the temporary stream
// closes at the end of the statement, so the file is complete before the next line reads it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// One application for the whole program, gone before the program's exit handlers run.
class QtEnvironment : public ::testing::Environment {
 public:
  // argc and argv are static because QApplication keeps referring to them for as long as it
  // exists.
  void SetUp() override {
    static int argc = 1;
    static char name[] = "designer_app_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }
  static QApplication& App() { return *app_; }

 private:
  // An inline static member needs no definition outside the class.
  static inline std::unique_ptr<QApplication> app_;
};
// Registered during static initialisation; gtest takes ownership of the environment and runs SetUp
// before the first test.
[[maybe_unused]] ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Valid only between the environment's SetUp and TearDown, which is the span in which tests run.
QApplication& App() { return QtEnvironment::App(); }

// ---- start-up rules -----------------------------------------------------------------

TEST(StartUp, LastWorkFile) {
  // A null content means no lastwork.txt at all; only a second line of "1" turns the strong border
  // on, while an empty second line or "0" leaves it off.
  struct Case {
    const char* content;  // nullptr: no file
    const char* file;
    bool strongBorder;
  } cases[] = {
      {nullptr, "", false},
      {"/d/x.qvr\r\n", "/d/x.qvr", false},
      {"/d/x.qvr\r\n1\r\n", "/d/x.qvr", true},
      {"/d/x.qvr\r\n\r\n", "/d/x.qvr", false},
      {"/d/x.qvr\r\n0\r\n", "/d/x.qvr", false},
  };
  for (const Case& c : cases) {
    const fs::path dir = Folder("lastwork");
    if (c.content) Write(dir / "lastwork.txt", c.content);
    const LastWork w = ReadLastWork(dir);
    EXPECT_EQ(w.OpenFileName, c.file);
    // The initial folder is the folder of the listed file, "/d" for "/d/x.qvr"; with no file it is
    // the folder passed in.
    EXPECT_EQ(w.OpenInitialFolder, c.content ? "/d" : dir.string());
    EXPECT_EQ(w.StrongBorderDefault, c.strongBorder);
  }
  const fs::path dir = Folder("lastwork2");
  // The file holds the path, then 1 or 0 for the strong border, each line ended by CRLF.
  ASSERT_TRUE(WriteLastWork(dir, "/Sheets/Exam.qvr", true));
  EXPECT_EQ(ReadFileBytes(dir / "lastwork.txt"), "/Sheets/Exam.qvr\r\n1\r\n");
}

TEST(StartUp, ExtractorProgramName) {
  const fs::path dir = Folder("extractor");
  EXPECT_EQ(ExtractorProgram(dir, "qvrE"), dir / "qvrX");
  EXPECT_EQ(ExtractorProgram(dir, "qvrE2_15_12"), dir / "qvrX2_15_12");
  // Only the first E becomes X: "QqvrEE" gives "QqvrXE".
  EXPECT_EQ(ExtractorProgram(dir, "QqvrEE"), dir / "QqvrXE");
  // Once "_qvrX" exists in the folder, it is chosen over the plain name.
  Write(dir / "_qvrX", "");
  EXPECT_EQ(ExtractorProgram(dir, "qvrE"), dir / "_qvrX");
}

TEST(StartUp, EnsureFolderAndTraceGate) {
  const fs::path dir = Folder("folders");
  EXPECT_TRUE(EnsureFolder(dir / "a" / "b" / "c"));
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
  Write(dir / "plain", "x");
  // Creation fails when a part of the path is an ordinary file.
  EXPECT_FALSE(EnsureFolder(dir / "plain" / "sub"));

  EXPECT_FALSE(TraceEnabled(dir));
  // The marker file must hold kTraceToken as one of its comma-separated fields; any other content
  // leaves tracing off.
  Write(dir / kTraceMarker, "something,else");
  EXPECT_FALSE(TraceEnabled(dir));
  Write(dir / kTraceMarker, std::string("x,") + kTraceToken + ",y");
  EXPECT_TRUE(TraceEnabled(dir));
}

// ---- the window -----------------------------------------------------------------------

struct Window {
  // The test folder serves as both folders, and "qvrE" is the program name, which the window also
  // takes as its title.
  explicit Window(const fs::path& dir) : form(dir, dir, "qvrE") {
    form.show();
    App().processEvents();
  }
  DesignerWindow form;
};

TEST(DesignerWindow, HeadlessStartShowsAnEmptyPage) {
  App();
  const fs::path dir = Folder("start");
  Write(dir / "lastwork.txt", "/d/old.qvr\r\n1\r\n");
  // lastwork.txt is written before the window is built, so the window reads it at start: the file
  // name and the strong-border flag come from it.
  Window w(dir);
  DesignerWindow& f = w.form;
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle(), "qvrE");
  EXPECT_TRUE(f.State.FirstActivationDone);
  EXPECT_TRUE(f.State.StrongBorderDefault);
  EXPECT_EQ(f.State.LastWorkFile.OpenFileName, "/d/old.qvr");
  EXPECT_TRUE(f.State.Design.ObjectList.empty());
  EXPECT_EQ(f.State.PendingType, -1);
  // No design yet: the start panel stands in front of the page, laid out as a full A4.
  EXPECT_EQ(f.MainStack->currentWidget(), f.StartPanel);
  EXPECT_EQ(f.State.Design.DesignPage, (PageSize{780, 1080}));
  ASSERT_FALSE(f.PageBitmap.isNull());
  // Only the part of the page the canvas shows is drawn.
  EXPECT_EQ(f.PageBitmap.width(), std::min(f.CanvasView->width() + 1, 781));
  EXPECT_EQ(f.PageBitmap.height(), std::min(f.CanvasView->height() + 1, 1081));
  EXPECT_EQ(f.PageBitmap.pixelColor(40, 40 + 3), QColor(Qt::white));
  EXPECT_EQ(f.PageBitmap.pixelColor(16, 60), QColor(Qt::black));  // the page frame
  // Menus of this window; developer aids stay hidden without their marker files.
  QStringList menus;
  for (QAction* a : f.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Object", "&Setting", "Help"}));
  EXPECT_FALSE(f.LogButton->isVisible());
  EXPECT_FALSE(f.ActualSizeItem->isVisible());
  EXPECT_EQ(f.StartExtractorItem->text(), "Call QVR Extractor");
  EXPECT_FALSE(f.FeaturesItem->isVisible());
  EXPECT_FALSE(f.OmrItem->isVisible());
  EXPECT_TRUE(f.StatusPanels[4]->text().isEmpty());
  EXPECT_FALSE(f.LayerBarItem->isEnabled());
}

TEST(DesignerWindow, TheHiddenDateToolButtonStaysOffTheBar) {
  App();
  const fs::path dir = Folder("datebutton");
  Window w(dir);
  DesignerWindow& f = w.form;
  // A bar shows its buttons by their actions: the Date button's action is the one hidden.
  QAction* date = nullptr;
  for (QAction* a : f.MakeBar->actions())
    if (f.MakeBar->widgetForAction(a) == f.DateButton) date = a;
  ASSERT_NE(date, nullptr);
  EXPECT_FALSE(date->isVisible());
  // In a narrow window the bar's last buttons wait behind its extension; opening it shows
  // them, and still not Date.
  f.resize(360, 500);
  // "qt_toolbar_ext_button" is the object name Qt gives a tool bar's extension button.
  auto* more = f.MakeBar->findChild<QToolButton*>("qt_toolbar_ext_button");
  ASSERT_NE(more, nullptr);
  // On a desktop the window manager resizes the window a moment later.
  ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }, 5000));
  QTest::mouseClick(more, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.TitleButton->isVisible(); }, 2000));
  EXPECT_FALSE(f.DateButton->isVisible());
}

TEST(DesignerWindow, SecondActivationRepeatsNothing) {
  App();
  Window w(Folder("activate"));
  DesignerWindow& f = w.form;
  // The box goes straight into the document; the explicit activation and a second show must leave
  // it there.
  f.State.Design.AddNewObject(otBox).Name = "Box001";
  f.FinishFirstActivation();
  f.hide();
  f.show();
  App().processEvents();
  EXPECT_EQ(f.State.Design.ObjectList.size(), 1u);
}

TEST(DesignerWindow, RecentDesignOpensOnTheCanvas) {
  App();
  const fs::path dir = Folder("recent");
  DesignDocument doc;
  doc.ResetZoom();
  PlacedObject& j = doc.AddNewObject(otAnswer);
  j.Name = "J001";
  j.DesignLeft = 32;
  j.DesignTop = 64;
  j.Cols = 6;
  j.Rows = 10;
  ApplyTypeDefaults(j, 16, 0);
  j.ObjectText = "ABCDE";
  PlacedObject& hidden = doc.AddNewObject(otBox);
  hidden.Name = "Box001";
  // Layer 1 is not shown by default, so this box stays off the canvas until its layer is ticked.
  hidden.Layer = 1;
  hidden.Cols = 4;
  hidden.Rows = 1;
  const fs::path design = dir / "Exam.qvr";
  ASSERT_TRUE(WriteDesignFile(doc, design));
  // The history list holds paths as they are spelled.
  Write(dir / "qvrE.history", design.string() + "\r\n");

  Window w(dir);
  DesignerWindow& f = w.form;
  ASSERT_EQ(f.RecentChoice->count(), 1);
  f.RecentChoice->setCurrentIndex(0);
  // Opening replaces the start panel with the view tabs on the design tab.
  f.OpenChosenRecent();
  ASSERT_EQ(f.State.Design.ObjectList.size(), 2u);
  EXPECT_EQ(f.MainStack->currentWidget(), f.ViewTabs);
  EXPECT_EQ(f.ViewTabs->currentWidget(), f.DesignTab);
  EXPECT_TRUE(f.LayerBarItem->isEnabled());
  const PlacedObject& shown = *f.State.Design.ObjectList[0];
  EXPECT_TRUE(shown.Visible);
  EXPECT_FALSE(shown.Picture.isNull());
  EXPECT_FALSE(f.State.Design.ObjectList[1]->Visible);  // layer 1 is not ticked
  EXPECT_EQ(f.State.Design.CurrentDesignPath, design.string());

  // Layer Bar shows the layer list; ticking layer 1 brings its box onto the canvas.
  f.LayerBarItem->setChecked(true);
  EXPECT_TRUE(f.LayerList->isVisible());
  EXPECT_EQ(f.LayerList->item(0)->checkState(), Qt::Checked);
  // Ticking a layer updates both the document's shown layers and the visibility of the layer's
  // objects at once, with no further call.
  f.LayerList->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(f.State.Design.LayersShown[1]);
  EXPECT_TRUE(f.State.Design.ObjectList[1]->Visible);

  // Opening a listed design leaves the list and the history file as they were.
  EXPECT_EQ(f.State.RecentDesigns.size(), 1u);
  EXPECT_EQ(ReadFileBytes(dir / "qvrE.history"), design.string() + "\r\n");

  // Closing writes lastwork.txt with the design as it was opened.
  EXPECT_TRUE(f.ConfirmClose());
  EXPECT_EQ(ReadFileBytes(dir / "lastwork.txt"), design.string() + "\r\n0\r\n");
}

TEST(DesignerWindow, ModifiedShowsInTheStatusBar) {
  App();
  Window w(Folder("modified"));
  DesignerWindow& f = w.form;
  f.State.Design.Modified = true;
  // IdleUpdate copies the document's Modified flag into the fifth status panel, and clears the
  // panel again once the flag is false.
  f.IdleUpdate();
  EXPECT_EQ(f.StatusPanels[4]->text(), "Modified");
  f.State.Design.Modified = false;
  f.IdleUpdate();
  EXPECT_TRUE(f.StatusPanels[4]->text().isEmpty());
}

TEST(DesignerState, RecentListKeepsTwentyOneInTheHistoryFile) {
  const fs::path dir = Folder("history");
  DesignerState s;
  s.Start(dir);
  s.FinishFirstActivation();
  // Each minimal design has an empty Element list; every successful open puts its path on the
  // recent list.
  for (int i = 0; i < 25; ++i) {
    const fs::path p = dir / ("Sheet" + std::to_string(i) + ".qvr");
    Write(p, "[Global]\r\nElement=\r\n");
    std::string error;
    ASSERT_TRUE(s.OpenDesign(p, &error)) << error;
  }
  // Adding a path that is already listed keeps the count at 25.
  s.Design.CurrentDesignPath = (dir / "Sheet3.qvr").string();  // listed already: no change
  s.AddToHistory();
  EXPECT_EQ(s.RecentDesigns.size(), 25u);
  const auto lines = ReadLines(dir / "qvrE.history");
  ASSERT_TRUE(lines);
  // The history file keeps only the 21 newest, Sheet24 down to Sheet4 (24 − 4 + 1 = 21); Sheet0 to
  // Sheet3 drop from the file while the in-memory list keeps all 25.
  ASSERT_EQ(lines->size(), 21u);
  EXPECT_EQ(lines->front(), (dir / "Sheet24.qvr").string());
  EXPECT_EQ(lines->back(), (dir / "Sheet4.qvr").string());
}

TEST(DesignerState, ABrokenDesignKeepsTheOpenOne) {
  const fs::path dir = Folder("broken");
  DesignerState s;
  s.Start(dir);
  s.FinishFirstActivation();
  Write(dir / "good.qvr", "[Global]\r\nElement=J001,\r\n[J001]\r\ntype=0\r\ncol=5\r\nrow=5\r\n");
  // The font value with empty fields is what makes OpenDesign reject this file.
  Write(dir / "bad.qvr", "[Global]\r\nElement=J001,\r\n[J001]\r\ntype=0\r\nfont=Arial;;;\r\n");
  std::string error;
  ASSERT_TRUE(s.OpenDesign(dir / "good.qvr", &error)) << error;
  EXPECT_FALSE(s.OpenDesign(dir / "bad.qvr", &error));
  // The error message names the failing file.
  EXPECT_NE(error.find("bad.qvr"), std::string::npos);
  // A failed open leaves the earlier design's objects, its path and the open flag untouched.
  EXPECT_EQ(s.Design.ObjectList.size(), 1u);
  EXPECT_EQ(s.Design.CurrentDesignPath, (dir / "good.qvr").string());
  EXPECT_TRUE(s.DesignOpen);
}

}  // namespace
}  // namespace qvr
