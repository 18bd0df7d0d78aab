// The designer's main window keeps taking input after each dialog, the Properties list
// follows the selection, and the buttons do what they say: driven with the mouse and keys
// on the real widgets, with only file dialogs and message boxes stubbed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <functional>

#include "designer/app/mainwindow.h"
#include "designer/editors/dialogwindows.h"
#include "designer/editors/propertieswindow.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "input" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs fn once a modal window other than `besides` is showing.
void WhenModal(std::function<void(QWidget*)> fn, QWidget* besides = nullptr) {
  QTimer::singleShot(0, [fn, besides] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == besides) {
      WhenModal(fn, besides);
      return;
    }
    fn(modal);
  });
}

void ClickMenu(QMainWindow& w, const std::vector<QString>& path) {
  QMenuBar* bar = w.menuBar();
  QAction* top = nullptr;
  for (QAction* a : bar->actions())
    if (a->text() == path[0]) top = a;
  ASSERT_NE(top, nullptr) << path[0].toStdString();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
  QMenu* menu = top->menu();
  for (size_t k = 1; k < path.size(); ++k) {
    ASSERT_TRUE(menu && menu->isVisible()) << path[k].toStdString();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == path[k]) item = a;
    ASSERT_NE(item, nullptr) << path[k].toStdString();
    const QPoint at = menu->actionGeometry(item).center();
    if (item->menu()) {
      QTest::mouseMove(menu, at);
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      QTest::qWait(20);
      menu = item->menu();
    } else {
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
  }
  QApplication::processEvents();
}

void Drag(QWidget* w, QPoint from, QPoint to) {
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  QTest::mouseMove(w, (from + to) / 2);
  QTest::mouseMove(w, to);
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

QPoint Center(const DesignerState& s, int i) {
  const SizeRect r = s.ObjectCanvasRect(i);
  return {r.left + r.width / 2, r.top + r.height / 2};
}

// A designer window with a new design, ready for the mouse.
struct Designer {
  explicit Designer(const std::string& name) : dir(Folder(name)), f(dir, dir, "qvrE") {
    f.show();
    f.resize(1400, 1200);
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    f.AskQuestion = [](const std::string&, bool) { return Reply::No; };
    ClickMenu(f, {"&File", "&New"});
    canvas = f.Panel10;
  }
  ~Designer() { f.State.Design.Modified = false; }

  // Arms a make command from the Object menu and drags the object on the page.
  int Make(const QString& choice, QPoint from, QPoint to) {
    ClickMenu(f, {"&Object", "&Make", "&Choices", choice});
    Drag(canvas, from, to);
    return f.State.ObjectCount() - 1;
  }
  // The main window still answers the mouse: a click on the empty page clears the
  // selection and a click on object i selects it.
  void ExpectClicksSelect(int i, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, {700, 1000});
    EXPECT_FALSE(f.State.HasSelection());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, Center(f.State, i));
    EXPECT_EQ(f.State.SelectedIndices(), std::vector<int>{i});
  }
  Tform3* Properties() const { return f.findChild<Tform3*>("form3"); }
  TlongTxt* LongText() const { return f.findChild<TlongTxt*>("longTxt"); }

  fs::path dir;
  TForm1 f;
  QWidget* canvas = nullptr;
  std::vector<std::string> messages;
};

// A double click on object i as the canvas counts it: two presses on the same point
// within a second, starting from an empty selection.
void DoubleClick(Designer& d, int i) {
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, {700, 1000});
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, i));
  QTest::qWait(20);
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, i));
  QApplication::processEvents();
}

// Double-clicks object i so its text opens in the long-text editor, opens the grid editor
// from it, leaves the grid editor with gridAction and the long-text editor with closing.
void EditThroughGrid(Designer& d, int i, const std::function<void(TGrid&)>& gridAction,
                     const std::function<void(TlongTxt&)>& closing) {
  TlongTxt* longTxt = d.LongText();
  ASSERT_NE(longTxt, nullptr);
  WhenModal([&](QWidget* editor) {
    ASSERT_EQ(editor, longTxt) << editor->metaObject()->className() << " "
                               << editor->objectName().toStdString() << " "
                               << editor->windowTitle().toStdString();
    WhenModal([&](QWidget* grid) {
      ASSERT_EQ(grid, longTxt->Grid);
      // The grid opens over the editor, which stays open beneath it.
      EXPECT_TRUE(longTxt->isVisible());
      gridAction(*longTxt->Grid);
    }, longTxt);
    longTxt->Grid1->trigger();
    // Back in the long-text editor, which is still the modal window; the user closes it
    // a moment later.
    QTimer::singleShot(30, [&] {
      EXPECT_EQ(QApplication::activeModalWidget(), longTxt);
      closing(*longTxt);
    });
  });
  DoubleClick(d, i);
  QTRY_VERIFY_WITH_TIMEOUT(!longTxt->isVisible(), 2000);
  QTest::qWait(50);
}

TEST(WindowInput, TheChecklistGridLeavesTheMainWindowTakingInput) {
  Designer d("grid");
  const int list = d.Make("Checklist", {100, 100}, {260, 180});
  ASSERT_EQ(d.f.State.ObjectAt(list)->ObjectType, otChecklist);
  const std::string before = d.f.State.ObjectAt(list)->ObjectText;

  struct Way {
    const char* name;
    bool gridOk;   // OK_Close, else Cancel
    int closing;   // 0: "OK ", 1: "x", 2: Esc
  };
  const Way ways[] = {{"Cancel then OK", false, 0}, {"Cancel then x", false, 1},
                      {"Cancel then Esc", false, 2}, {"OK_Close then OK", true, 0},
                      {"OK_Close then x", true, 1},  {"OK_Close then Esc", true, 2}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    d.f.State.ObjectAt(list)->ObjectText = before;
    EditThroughGrid(
        d, list,
        [&](TGrid& grid) {
          // Empties the first position so that OK_Close changes the text.
          QTest::mouseClick(grid.sg->viewport(), Qt::LeftButton, {},
                            grid.sg->visualItemRect(grid.sg->item(1, 1)).center());
          (way.gridOk ? grid.OK_Close : grid.Cancel)->trigger();
        },
        [&](TlongTxt& editor) {
          if (way.closing == 0) QTest::mouseClick(editor.OKmemo, Qt::LeftButton);
          if (way.closing == 1) QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
          if (way.closing == 2) QTest::keyClick(editor.memo, Qt::Key_Escape);
        });
    const std::string after = d.f.State.ObjectAt(list)->ObjectText;
    if (way.gridOk && way.closing == 0) {
      EXPECT_NE(after, before);
      EXPECT_EQ(after.substr(0, 2), "-\\");
    } else {
      EXPECT_EQ(after, before);
    }
    d.ExpectClicksSelect(list, way.name);
  }
}

}  // namespace
}  // namespace qvr
