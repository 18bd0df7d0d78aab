// The designer's main window keeps taking input after each dialog, the Properties list
// follows the selection, and the buttons do what they say: driven with the mouse and keys
// on the real widgets, with only file dialogs and message boxes stubbed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/app/small_windows.h"
#include "designer/app/viewtransform.h"
#include "designer/app/window_driver_test.h"
#include "designer/editors/dialogwindows.h"
#include "designer/editors/exam_sheets_test.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/preview.h"
#include "designer/editors/propertieswindow.h"
#include "designer/editors/settingsinstall.h"
#include "designer/editors/settingswindows.h"
#include "designer/file/builtintemplates.h"
#include "designer/render/layout.h"
#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/numbers.h"
#include "testsupport/desktop.h"
#include "testsupport/full_disk.h"
#include "testsupport/odd_paths.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) { return windowdriver::Folder("input", name); }

using testsupport::WhenModal;

using windowdriver::Center;
using windowdriver::TypeZoom;
using windowdriver::ClickMenu;
using windowdriver::Drag;
using windowdriver::Focus;

// A designer window with a new design, ready for the mouse.
struct Designer {
  explicit Designer(const std::string& name) : dir(Folder(name)), f(dir, dir, "qvrE") {
    f.show();
    f.resize(1400, 1500);
    f.activateWindow();
    // On a desktop the window manager maps the window and hands it the focus, which on a busy
    // machine can take longer than Qt's own wait for it.
    if (testing::OnDesktop()) {
      EXPECT_TRUE(testing::WaitUntilManaged(&f));
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    f.AskQuestion = [](const std::string&, bool) { return Reply::No; };
    ClickMenu(f, {"&File", "&New"});
    canvas = f.CanvasView;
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
    QTest::mouseClick(canvas, Qt::LeftButton, {}, Empty());
    EXPECT_FALSE(f.State.HasSelection());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, Center(f.State, i));
    EXPECT_EQ(f.State.SelectedIndices(), std::vector<int>{i});
  }
  PropertiesWindow* Properties() const { return f.findChild<PropertiesWindow*>("form3"); }
  // A point of the empty page near the canvas's far corner.
  QPoint Empty() const { return {canvas->width() - 24, canvas->height() - 24}; }
  LongTextDialog* LongText() const { return f.findChild<LongTextDialog*>("longTxt"); }

  fs::path dir;
  DesignerWindow f;
  QWidget* canvas = nullptr;
  std::vector<std::string> messages;
};

// A double click on object i as the canvas counts it: two presses on the same point
// within a second, starting from an empty selection.
void DoubleClick(Designer& d, int i) {
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, i));
  QTest::qWait(20);
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, i));
  QApplication::processEvents();
}

// Double-clicks object i so its text opens in the long-text editor, opens the grid editor
// from it, leaves the grid editor with gridAction and the long-text editor with closing.
void EditThroughGrid(Designer& d, int i, const std::function<void(ChecklistGridDialog&)>& gridAction,
                     const std::function<void(LongTextDialog&)>& closing) {
  LongTextDialog* longText = d.LongText();
  ASSERT_NE(longText, nullptr);
  WhenModal([&](QWidget* editor) {
    ASSERT_EQ(editor, longText) << editor->metaObject()->className() << " "
                               << editor->objectName().toStdString() << " "
                               << editor->windowTitle().toStdString();
    WhenModal([&](QWidget* grid) {
      ASSERT_EQ(grid, longText->GridDialog);
      // The grid opens over the editor, which stays open beneath it.
      EXPECT_TRUE(longText->isVisible());
      gridAction(*longText->GridDialog);
    }, longText);
    longText->GridItem->trigger();
    // Back in the long-text editor, which is still the modal window, the user closes it.
    testsupport::WhenInFrontAgain(longText, [&](QWidget* editor) {
      EXPECT_FALSE(longText->GridDialog->isVisible());
      EXPECT_EQ(editor, longText);
      closing(*longText);
    });
  });
  DoubleClick(d, i);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !longText->isVisible(); }, 5000));
}

TEST(WindowInput, TheChecklistGridLeavesTheMainWindowTakingInput) {
  Designer d("grid");
  const int list = d.Make("Checklist", {100, 100}, {260, 180});
  ASSERT_EQ(d.f.State.ObjectAt(list)->ObjectType, otChecklist);
  const std::string before = d.f.State.ObjectAt(list)->ObjectText;

  struct Way {
    const char* name;
    bool gridOk;   // "OK_Close", else "Cancel"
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
        [&](ChecklistGridDialog& grid) {
          // Empties the first position so that the "OK_Close" item changes the text.
          QTest::mouseClick(grid.CellGrid->viewport(), Qt::LeftButton, {},
                            grid.CellGrid->visualItemRect(grid.CellGrid->item(1, 1)).center());
          (way.gridOk ? grid.OkCloseItem : grid.CancelItem)->trigger();
        },
        [&](LongTextDialog& editor) {
          if (way.closing == 0) QTest::mouseClick(editor.OkButton, Qt::LeftButton);
          if (way.closing == 1) QTest::mouseClick(editor.CancelButton, Qt::LeftButton);
          if (way.closing == 2) QTest::keyClick(editor.TextEdit, Qt::Key_Escape);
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

// A right-click in a checklist's text opens the "Grid" menu where the pointer is, on every
// right-click and wherever the editor stands on the screen; its item opens the grid editor.
TEST(WindowInput, RightClickInAChecklistTextOpensTheGridMenuAtThePointer) {
  Designer d("rightclick");
  // The make command's menu item, then a drag on the page.
  QAction* make = nullptr;
  for (QAction* a : d.f.findChildren<QAction*>())
    if (a->text() == "Checklist" && a->menu() == nullptr) make = a;
  ASSERT_NE(make, nullptr);
  make->trigger();
  Drag(d.canvas, {100, 100}, {260, 180});
  const int list = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(list)->ObjectType, otChecklist);
  LongTextDialog* longText = d.LongText();
  ASSERT_NE(longText, nullptr);
  int gridOpened = 0;
  auto waitFor = [](const std::function<bool()>& done) {
    for (int wait = 0; wait < 200 && !done(); ++wait) QTest::qWait(10);
    return done();
  };
  WhenModal([&](QWidget* editor) {
    // The editor is closed however the checks end.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> closing(editor, [](QWidget* w) {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
      qobject_cast<QDialog*>(w)->reject();
    });
    ASSERT_EQ(editor, longText);
    if (testing::OnDesktop()) {
      EXPECT_TRUE(testing::WaitUntilManaged(longText));
    }
    // Below the text, whole: how a checklist's options are typed there.
    EXPECT_TRUE(longText->OptionsHint->isVisible());
    EXPECT_EQ(longText->OptionsHint->text(),
              "One option a line, written value.label, for example 1.A. A line \"-\" leaves a hole.");
    EXPECT_GE(longText->OptionsHint->height(), longText->OptionsHint->heightForWidth(longText->OptionsHint->width()));
    EXPECT_GE(longText->TextEdit->height(), d.f.State.ObjectAt(list)->DesignHeight + 74 - kLongTextToolPanelHeight - 2);
    QWidget* text = longText->TextEdit->viewport();
    const QPoint spots[] = {{12, 8}, {text->width() - 40, text->height() - 10}, {text->width() / 2, 20}};
    for (const QPoint& spot : spots) {
      SCOPED_TRACE(spot.x());
      QTest::mouseClick(text, Qt::RightButton, {}, spot);
      ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == longText->GridMenu; }))
          << "no menu";
      const QPoint pointer = text->mapToGlobal(spot);
      const QPoint menu = longText->GridMenu->geometry().topLeft();
      EXPECT_LE((menu - pointer).manhattanLength(), 4)
          << "menu at " << menu.x() << "," << menu.y() << ", pointer at " << pointer.x() << "," << pointer.y();
      // The text is not what the click changed.
      EXPECT_EQ(longText->TextEdit->toPlainText(), "text");
      // Its one item opens the grid editor over the long-text editor; the grid is cancelled.
      WhenModal([&](QWidget* grid) {
        EXPECT_EQ(grid, longText->GridDialog);
        ++gridOpened;
        longText->GridDialog->CancelItem->trigger();
      }, longText);
      QTest::mouseClick(longText->GridMenu, Qt::LeftButton, {},
                        longText->GridMenu->actionGeometry(longText->GridItem).center());
      ASSERT_TRUE(waitFor([&] {
        return !longText->GridDialog->isVisible() && QApplication::activeModalWidget() == longText;
      }));
    }
  });
  DoubleClick(d, list);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !longText->isVisible(); }, 5000));
  EXPECT_EQ(gridOpened, 3);
  d.ExpectClicksSelect(list, "after the right-clicks");
}

// Clicks the value cell of key in the Properties list, types text over what it holds and
// presses Enter, as a user does.
void TypeInRow(Designer& d, const std::string& key, const QString& text) {
  PropertiesWindow* p = d.Properties();
  ASSERT_TRUE(p && p->isVisible()) << key;
  QTableWidget* list = p->ShownList();
  const int row = p->State.RowOf(key);
  ASSERT_GE(row, 0) << key;
  Focus(list);
  list->scrollTo(list->model()->index(row, 1));
  const QRect cell = list->visualRect(list->model()->index(row, 1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  // A click on the current cell opens its editor after the double-click time.
  QLineEdit* line = nullptr;
  for (int wait = 0; wait < 100 && !line; ++wait) {
    QTest::qWait(10);
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) line = e;
  }
  ASSERT_NE(line, nullptr) << "no editor for " << key;
  Focus(line);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);  // select what it holds
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
}

// The Properties list shows object i, every row as the object holds it, or, for -1,
// nothing.
void ExpectPropertiesShow(Designer& d, int i) {
  PropertiesWindow* p = d.Properties();
  if (i < 0) {
    EXPECT_FALSE(p->isVisible());
    return;
  }
  ASSERT_TRUE(p->isVisible());
  const PlacedObject& o = *d.f.State.ObjectAt(i);
  EXPECT_EQ(p->ObjectNameButton->text().toStdString(), o.Name + "  ");
  EXPECT_EQ(p->State.ShownType, o.ObjectType);
  QTableWidget* list = p->ShownList();
  for (int r = 0; r < list->rowCount(); ++r) {
    const std::string key = list->item(r, 0)->text().toStdString();
    EXPECT_EQ(list->item(r, 1)->text().toStdString(), RowValueFor(key, o)) << o.Name << " " << key;
  }
}

// The selected object, or -1 when not exactly one is selected.
int Shown(const Designer& d) {
  return d.f.State.SingleSelection() ? d.f.State.FirstSelected() : -1;
}

// A band dragged from the empty page around the objects.
void Band(Designer& d, const std::vector<int>& objects) {
  int l = 100000, t = 100000, r = 0, b = 0;
  for (int i : objects) {
    const SizeRect o = d.f.State.ObjectCanvasRect(i);
    l = std::min(l, o.left), t = std::min(t, o.top);
    r = std::max(r, o.left + o.width), b = std::max(b, o.top + o.height);
  }
  Drag(d.canvas, {l - 6, t - 6}, {r + 6, b + 6});
}

TEST(WindowInput, PropertiesFollowTheSelectionAndEditWhatTheyShow) {
  Designer d("follow");
  const int id = d.Make("ID", {64, 64}, {170, 80});
  const int name = d.Make("Name ", {240, 64}, {380, 80});
  const int block = d.Make("Answer", {64, 540}, {144, 570});
  ASSERT_EQ(d.f.State.ObjectCount(), 3);
  ExpectPropertiesShow(d, block);

  // A click on the empty page: nothing selected, nothing shown.
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
  ExpectPropertiesShow(d, -1);
  // A band around the ID grid shows it; a band around two shows nothing.
  Band(d, {id});
  ASSERT_EQ(d.f.State.SelectedIndices(), std::vector<int>{id});
  ExpectPropertiesShow(d, id);
  Band(d, {id, name});
  ASSERT_EQ(d.f.State.SelectedIndices().size(), 2u);
  ExpectPropertiesShow(d, -1);

  // An edit of the block, then undo twice with the keyboard still in the Properties list.
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, block));
  TypeInRow(d, "rows", "12");
  ASSERT_EQ(d.f.State.ObjectAt(block)->Rows, 12);
  ExpectPropertiesShow(d, block);
  QWidget* keys = QApplication::focusWidget();
  ASSERT_TRUE(keys && d.Properties()->isAncestorOf(keys)) << (keys ? keys->metaObject()->className() : "none");
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(d.f.State.ObjectAt(block)->Rows, 12);
  ExpectPropertiesShow(d, Shown(d));
  keys = QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(d.f.State.ObjectCount(), 2) << "the block's creation is undone";
  ExpectPropertiesShow(d, Shown(d));
  // An edit now goes to the object shown, and to no other.
  if (Shown(d) < 0) QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, name));
  const int edited = Shown(d);
  ASSERT_GE(edited, 0);
  const std::string otherBefore = d.f.State.ObjectAt(1 - edited)->Name;
  TypeInRow(d, "top", "400");
  EXPECT_EQ(d.f.State.ObjectAt(edited)->DesignTop, 400);
  EXPECT_NE(d.f.State.ObjectAt(1 - edited)->DesignTop, 400);
  EXPECT_EQ(d.f.State.ObjectAt(1 - edited)->Name, otherBefore);
  ExpectPropertiesShow(d, edited);
  // Ctrl+Z and Ctrl+A (redo) from the list, Ctrl+Y as well.
  keys = QApplication::focusWidget();
  ASSERT_TRUE(keys && d.Properties()->isAncestorOf(keys));
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(d.f.State.ObjectAt(edited)->DesignTop, 400);
  ExpectPropertiesShow(d, Shown(d));
  keys = QApplication::focusWidget();
  QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(d.f.State.ObjectAt(edited)->DesignTop, 400);
  ExpectPropertiesShow(d, Shown(d));
  keys = QApplication::focusWidget();
  QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  keys = QApplication::focusWidget();
  QTest::keyClick(keys, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(d.f.State.ObjectAt(edited)->DesignTop, 400);
  ExpectPropertiesShow(d, Shown(d));
  d.ExpectClicksSelect(id, "after the edits");
}

// The open value editor of the shown list, or nullptr.
QLineEdit* OpenValueEditor(Designer& d) {
  for (QLineEdit* e : d.Properties()->ShownList()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// While it lives, every message box that opens is noted and closed.
struct MessageBoxCloser {
  std::vector<std::string> texts;
  testsupport::AnswerEvery<QMessageBox> closer{[this](QMessageBox* box) {
    texts.push_back(box->text().toStdString());
    box->reject();
  }};
};

// Selecting an object leaves the keyboard on the canvas, so the designer's keys act on the
// design; only a value the user clicks takes them, for its text. Right after making one
// they are on its Properties list, where the designer's keys act on the design as well.
TEST(WindowInput, KeysStayOnTheCanvasUntilAValueIsClicked) {
  Designer d("keys");
  MessageBoxCloser boxes;
  // The window manager gives the window back its activation once the File menu has closed.
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  struct Make {
    const char* item;  // the make command's menu item
    QPoint from, to;
  };
  const Make makes[] = {{"IDNameBox2", {64, 64}, {200, 80}},   {"ANSWER1", {300, 64}, {380, 90}},
                        {"ext1", {460, 64}, {620, 100}},       {nullptr, {64, 560}, {300, 590}},
                        {"BlankBox1", {460, 300}, {620, 330}}, {"Date1", {300, 300}, {420, 320}}};
  for (const Make& m : makes) {
    SCOPED_TRACE(m.item ? m.item : "the Title button");
    if (m.item) {
      QAction* make = d.f.findChild<QAction*>(m.item);
      ASSERT_NE(make, nullptr);
      make->trigger();
    } else {
      QTest::mouseClick(d.f.TitleButton, Qt::LeftButton, {}, QPoint(6, 6));
    }
    const int before = d.f.State.ObjectCount();
    Drag(d.canvas, m.from, m.to);
    ASSERT_EQ(d.f.State.ObjectCount(), before + 1);
    const int made = before;
    // The keys are on the row the list shows as the one being edited, whose editor opens
    // only with a key typed (see ACaptionTypedRightAfterMakingATextIsItsText).
    ASSERT_EQ(QApplication::focusWidget(), d.Properties()->ShownList());
    EXPECT_EQ(OpenValueEditor(d), nullptr);
    EXPECT_EQ(d.f.State.SelectedIndices(), std::vector<int>{made});
    // Ctrl+Z takes the new object away again, Ctrl+A (redo) brings it back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(d.f.State.ObjectCount(), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d.f.State.ObjectCount(), before + 1);
  }
  // A click on each object in turn, each of another type than the one shown before.
  const int count = d.f.State.ObjectCount();
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(d.f.State.ObjectAt(i)->Name);
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, i));
    ASSERT_EQ(d.f.State.SelectedIndices(), std::vector<int>{i});
    EXPECT_EQ(QApplication::focusWidget(), d.canvas);
    EXPECT_EQ(OpenValueEditor(d), nullptr);
  }

  // Ctrl+Del on the selected name grid deletes it; it does not empty its columns row.
  const int name = 0;
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, name));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(d.f.State.ObjectAt(name)->IsDeleted());
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_FALSE(d.f.State.ObjectAt(name)->IsDeleted());

  // In a clicked value the same keys edit its text: Ctrl+A, Ctrl+Del, Delete and Ctrl+Z
  // leave the design alone; Esc drops the edit.
  const int block = 1;
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, block));
  const std::string blockName = d.f.State.ObjectAt(block)->Name;
  const int steps = static_cast<int>(d.f.State.Log.Labels.size());
  PropertiesWindow* p = d.Properties();
  QTableWidget* list = p->ShownList();
  const int row = p->State.RowOf("name");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
  QLineEdit* line = OpenValueEditor(d);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), line);
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(line->selectedText().toStdString(), blockName);
  QTest::keyClick(line, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(line->text(), "");
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line->text().toStdString(), blockName);
  QTest::keyClick(line, Qt::Key_End);
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClick(line, Qt::Key_Home);
  QTest::keyClick(line, Qt::Key_Delete);
  EXPECT_EQ(line->text().toStdString(), blockName.substr(1, blockName.size() - 2));
  EXPECT_FALSE(d.f.State.ObjectAt(block)->IsDeleted());
  EXPECT_EQ(static_cast<int>(d.f.State.Log.Labels.size()), steps);
  QTest::keyClick(line, Qt::Key_Escape);
  EXPECT_EQ(d.f.State.ObjectAt(block)->Name, blockName);
  ExpectPropertiesShow(d, block);

  // Back on the list (no editor open), Delete deletes the selected object; so it does on
  // the canvas.
  Focus(list);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_TRUE(d.f.State.ObjectAt(block)->IsDeleted());
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, name));
  ASSERT_EQ(QApplication::focusWidget(), d.canvas);
  QTest::keyClick(d.canvas, Qt::Key_Delete);
  EXPECT_TRUE(d.f.State.ObjectAt(name)->IsDeleted());
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

TEST(WindowInput, ARefusedNumberLeavesTheObjectAsItWas) {
  Designer d("refused");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  const PlacedObject& o = *d.f.State.ObjectAt(block);
  const int cols = o.Cols, rows = o.Rows, left = o.DesignLeft, top = o.DesignTop, number = o.Number;
  const size_t steps = d.f.State.Log.Labels.size();
  for (const char* key : {"rows", "columns", "left", "top", "number"}) {
    SCOPED_TRACE(key);
    std::string shown;
    WhenModal([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      shown = message->text().toStdString();
      message->accept();
    });
    TypeInRow(d, key, "abc");
    EXPECT_EQ(shown, std::string(key) + " must be a  \"number\"");
    EXPECT_EQ(o.Cols, cols);
    EXPECT_EQ(o.Rows, rows);
    EXPECT_EQ(o.DesignLeft, left);
    EXPECT_EQ(o.DesignTop, top);
    EXPECT_EQ(o.Number, number);
    ExpectPropertiesShow(d, block);
  }
  EXPECT_EQ(d.f.State.Log.Labels.size(), steps);
  d.ExpectClicksSelect(block, "after the messages");
}

TEST(WindowInput, ChoicesAreTakenAsTypedAndSizeTheBlockTheirWay) {
  Designer d("choices");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  PlacedObject& o = *d.f.State.ObjectAt(block);
  for (const char* horizontal : {"true", "false"}) {
    SCOPED_TRACE(horizontal);
    TypeInRow(d, "horizontal", horizontal);
    ASSERT_EQ(o.Horizontal, std::string(horizontal) == "true");
    TypeInRow(d, "text", "ABCDE");
    const int cols = o.Cols, rows = o.Rows;
    TypeInRow(d, "text", "ABCD");
    EXPECT_EQ(o.ObjectText, "ABCD");
    if (o.Horizontal) {
      // The choices run along the row: four choices and the number make five columns.
      EXPECT_EQ(o.Cols, 5);
      EXPECT_EQ(o.Rows, rows);
    } else {
      EXPECT_EQ(o.Rows, 5);
      EXPECT_EQ(o.Cols, cols);
    }
    // The canvas shows the block as it now is.
    // (The picture takes the cell lines of both edges: one pixel more.)
    const SizeRect r = d.f.State.ObjectCanvasRect(block);
    EXPECT_LE(std::abs(o.Picture.width() - r.width), 1) << o.Picture.width() << " " << r.width;
    EXPECT_LE(std::abs(o.Picture.height() - r.height), 1) << o.Picture.height() << " " << r.height;
    ExpectPropertiesShow(d, block);
  }
  d.ExpectClicksSelect(block, "after the choices");
}

// A count typed that the block cannot take (more columns than a horizontal block's choices,
// more rows than the page holds) leaves the row showing the count the block really has, and
// that count is what the design file gets.
TEST(WindowInput, ATypedCountShowsWhatTheBlockTakes) {
  Designer d("counts");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  const PlacedObject& o = *d.f.State.ObjectAt(block);
  const fs::path design = d.dir / "counts.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  struct Case {
    const char* horizontal;
    const char* key;
    const char* typed;
    int taken;  // 0: what the page allows
  } cases[] = {
      // Five choices after the number: six cells across, or down.
      {"true", "columns", "99", 6}, {"true", "columns", "4", 4}, {"true", "rows", "99", 0},
      {"false", "rows", "99", 6},   {"false", "rows", "3", 3},   {"false", "columns", "99", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal) + " " + c.key + " " + c.typed);
    TypeInRow(d, "horizontal", c.horizontal);
    const bool cols = std::string(c.key) == "columns";
    const int before = cols ? o.Cols : o.Rows;
    const size_t steps = d.f.State.Log.Labels.size();
    TypeInRow(d, c.key, c.typed);
    const int count = cols ? o.Cols : o.Rows;
    if (count == before) {
      EXPECT_EQ(d.f.State.Log.Labels.size(), steps) << "an edit taken back makes no undo step";
    }
    if (c.taken) {
      EXPECT_EQ(count, c.taken);
    } else {
      EXPECT_GT(count, 10);
      EXPECT_LT(count, 99);
    }
    ExpectPropertiesShow(d, block);
    d.f.SaveItem->trigger();
    const std::optional<IniFile> saved = IniFile::FromFile(design, FileKind::Template);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ReadInteger(o.Name, cols ? "col" : "row", -1), count);
  }
  d.ExpectClicksSelect(block, "after the counts");
}

TEST(WindowInput, PictureRowDotsOpenTheImageChooser) {
  Designer d("picture");
  QImage logo(24, 24, QImage::Format_RGB32);
  logo.fill(Qt::red);
  const fs::path file = d.dir / "logo.png";
  ASSERT_TRUE(logo.save(QString::fromStdString(file.string())));
  QTest::mouseClick(d.f.PictureButton, Qt::LeftButton, {}, QPoint(8, 8));
  Drag(d.canvas, {200, 300}, {300, 380});
  const int pic = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(pic)->ObjectType, otPicture);
  std::string caption;
  d.f.ChooseOpenFile = [&](const std::string& c, const std::string&) {
    caption = c;
    return file.string();
  };
  PropertiesWindow* p = d.Properties();
  QTableWidget* list = p->ShownList();
  const int row = p->State.RowOf("picture");
  ASSERT_GE(row, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(row, 1)).center());
  QApplication::processEvents();
  QToolButton* dots = nullptr;
  for (QToolButton* b : list->viewport()->findChildren<QToolButton*>("EditButton"))
    if (b->isVisible()) dots = b;
  ASSERT_NE(dots, nullptr);
  QTest::mouseClick(dots, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(caption, "Open Image");
  EXPECT_EQ(d.f.State.ObjectAt(pic)->ObjectText, "logo.bmp");
  ExpectPropertiesShow(d, pic);
  d.ExpectClicksSelect(pic, "after the chooser");
}

// Opens the editor of the row's value with a click, as a user does, and gives its "..."
// button and its line; text typed into the line stays there, not handed in.
std::pair<QToolButton*, QLineEdit*> OpenRowEditor(Designer& d, const std::string& key) {
  PropertiesWindow* p = d.Properties();
  QTableWidget* list = p->ShownList();
  const int row = p->State.RowOf(key);
  EXPECT_GE(row, 0) << key;
  Focus(list);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
  // A click on the current cell opens its editor after the double-click time.
  QToolButton* dots = nullptr;
  for (int wait = 0; wait < 100 && !dots; ++wait) {
    QTest::qWait(10);
    for (QToolButton* b : list->viewport()->findChildren<QToolButton*>("EditButton"))
      if (b->isVisible()) dots = b;
  }
  EXPECT_NE(dots, nullptr) << "no editor for " << key;
  return {dots, dots ? dots->parentWidget()->findChild<QLineEdit*>("value") : nullptr};
}

// A new picture object on the page.
int MakePicture(Designer& d) {
  QTest::mouseClick(d.f.PictureButton, Qt::LeftButton, {}, QPoint(8, 8));
  Drag(d.canvas, {200, 300}, {300, 380});
  const int pic = d.f.State.ObjectCount() - 1;
  EXPECT_EQ(d.f.State.ObjectAt(pic)->ObjectType, otPicture);
  return pic;
}

// The picture row's "..." pressed while text typed into the row is not yet handed in: the
// Open Image dialog comes alone and the typed text goes, as the chosen file gives the
// picture. The text used to be handed in as the dialog took the keyboard, and its refusal
// stood over the dialog. The dialogs that open a picture or a protected design open in the
// design's folder and propose no file: they proposed the design itself, which Open then
// took for a picture ("not a Windows bitmap file"). File > Open still proposes it.
TEST(WindowInput, PictureAndArchiveDialogsComeAloneAndProposeNoDesign) {
  Designer d("dots_typed");
  const int pic = MakePicture(d);
  const fs::path design = d.dir / "exam.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  ClickMenu(d.f, {"&File", "&Save"});
  ASSERT_TRUE(fs::exists(design));
  // Every message that comes is noted with whether a file dialog stood under it.
  std::vector<std::string> boxes;
  auto fileDialogUp = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QFileDialog*>(w) && w->isVisible()) return true;
    return false;
  };
  testsupport::AnswerEvery<QMessageBox> closer([&](QMessageBox* box) {
    boxes.push_back(box->text().toStdString() + (fileDialogUp() ? " (over a file dialog)" : ""));
    box->reject();
  });
  struct Proposed {
    std::string name, folder;
  };
  // What the next file dialog proposes; the dialog is then cancelled.
  auto proposedBy = [&](const std::function<void()>& command) {
    Proposed seen{"(no dialog)", ""};
    testsupport::WhenDialog<QFileDialog>([&](QFileDialog* files) {
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      seen = {name ? name->text().toStdString() : "(no name box)", files->directory().absolutePath().toStdString()};
      files->reject();
    });
    command();
    return seen;
  };

  const auto [dots, line] = OpenRowEditor(d, "picture");
  ASSERT_NE(line, nullptr);
  Focus(line);
  QTest::keyClicks(line, "logo");
  const Proposed image = proposedBy([&] { QTest::mouseClick(dots, Qt::LeftButton); });
  QApplication::processEvents();
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(image.name, "");
  EXPECT_EQ(image.folder, d.dir.string());
  EXPECT_EQ(d.f.State.ObjectAt(pic)->ObjectText, "box.bmp");
  ExpectPropertiesShow(d, pic);

  const Proposed archive = proposedBy([&] { d.f.OpenProtectedItem->trigger(); });
  EXPECT_EQ(archive.name, "");
  EXPECT_EQ(archive.folder, d.dir.string());
  const Proposed opened = proposedBy([&] { d.f.OpenItem->trigger(); });
  EXPECT_EQ(opened.name, "exam.qvr");
  EXPECT_EQ(opened.folder, d.dir.string());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  d.ExpectClicksSelect(pic, "after the dialogs");
}

// A picture chosen with the "..." that is no picture file (a pipe, a link to /dev/zero, a
// folder, a link loop, ...) is named for what it is with the reason the file reader gives;
// it was said not to exist. The object keeps its picture.
TEST(WindowInput, APictureThatIsNoPictureFileIsNamedForWhatItIs) {
  Designer d("odd_picture");
  const int pic = MakePicture(d);
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(odd.What);
    const fs::path path = d.dir / "pictures" / "fifo.png";
    ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, FileKind::Image));
    d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return path.string(); };
    d.messages.clear();
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, pic));
    const auto [dots, line] = OpenRowEditor(d, "picture");
    ASSERT_NE(dots, nullptr);
    QTest::mouseClick(dots, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].rfind("Cannot read \"" + path.string() + "\": ", 0), 0u) << d.messages[0];
    EXPECT_NE(d.messages[0].find(odd.Why), std::string::npos) << d.messages[0];
    EXPECT_EQ(d.f.State.ObjectAt(pic)->ObjectText, "box.bmp");
  }
  // Nothing there at all is still said so.
  d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return (d.dir / "gone.png").string(); };
  d.messages.clear();
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, pic));
  QTest::mouseClick(OpenRowEditor(d, "picture").first, Qt::LeftButton);
  EXPECT_EQ(d.messages, std::vector<std::string>{(d.dir / "gone.png").string() + " does not exist"});
  d.ExpectClicksSelect(pic, "after the refusals");
}

// A double click on a picture opens the chooser, which offers the .DCL and .DHG pictures
// among the image types; such a file holds a PNG picture and is read as one.
TEST(WindowInput, DoubleClickOnAPictureOffersDclAndDhgPictures) {
  Designer d("dhg");
  QImage logo(24, 24, QImage::Format_RGB32);
  logo.fill(Qt::red);
  const fs::path file = d.dir / "LOGO.DHG";
  ASSERT_TRUE(logo.save(QString::fromStdString(file.string()), "PNG"));
  QTest::mouseClick(d.f.PictureButton, Qt::LeftButton, {}, QPoint(8, 8));
  Drag(d.canvas, {200, 300}, {300, 380});
  const int pic = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(pic)->ObjectType, otPicture);
  std::string filter;
  d.f.ChooseOpenFile = [&](const std::string&, const std::string& f) {
    filter = f;
    return file.string();
  };
  DoubleClick(d, pic);
  EXPECT_EQ(filter.substr(0, filter.find(";;")), "All Image Type (*.jpg *.bmp *.png *.gif *.dcl *.dhg)");
  EXPECT_TRUE(d.messages.empty()) << d.messages.front();
  EXPECT_EQ(d.f.State.ObjectAt(pic)->ObjectText, "LOGO.bmp");
  const QImage* shown = d.f.State.Design.Pictures.PictureByName("LOGO.bmp");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size(), QSize(24, 24));
  EXPECT_EQ(shown->pixel(5, 5), qRgb(255, 0, 0));
}

TEST(WindowInput, DoubleClickOnABarcodeOpensBarcodeDesign) {
  Designer d("barcode");
  QAction* barcode = nullptr;
  for (QAction* a : d.f.TextButton->menu()->actions())
    if (a->text() == "Barcode") barcode = a;
  ASSERT_NE(barcode, nullptr);
  barcode->trigger();
  WhenModal([&](QWidget* dialog) {
    auto* form = dynamic_cast<BarcodeDialog*>(dialog);
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
  });
  Drag(d.canvas, {200, 300}, {400, 360});
  const int code = d.f.State.ObjectCount() - 1;
  ASSERT_GE(code, 0);
  ASSERT_EQ(d.f.State.ObjectAt(code)->ObjectType, otBarcode);
  const std::string text = d.f.State.ObjectAt(code)->ObjectText;
  std::string offered;
  WhenModal([&](QWidget* dialog) {
    auto* form = dynamic_cast<BarcodeDialog*>(dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Barcode Design");
    offered = form->TextEdit->text().toStdString();
    form->TextEdit->setFocus();
    form->TextEdit->selectAll();
    QTest::keyClicks(form->TextEdit, "7890");
    QTest::mouseClick(form->OKButton, Qt::LeftButton);
  });
  DoubleClick(d, code);
  EXPECT_EQ(offered, text);
  EXPECT_EQ(d.f.State.ObjectAt(code)->ObjectText, "7890");
  EXPECT_TRUE(d.f.State.Design.Modified);
  ExpectPropertiesShow(d, code);
  d.ExpectClicksSelect(code, "after Barcode Design");
}

TEST(WindowInput, SavedWithCtrlSGifGoesToTheBatchFolderAndPdfSaysWhere) {
  Designer d("outputs");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  const fs::path design = d.dir / "fresh.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, block));
  Focus(d.canvas);
  QTest::keyClick(d.canvas, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(fs::exists(design));
  EXPECT_FALSE(d.f.State.Design.Modified);
  const fs::path batch = d.dir / "fresh";
  ASSERT_FALSE(fs::exists(batch));

  d.f.PreviewItem->trigger();
  QApplication::processEvents();
  ASSERT_NE(d.f.PagePreview, nullptr);
  bool folderThere = false;
  d.f.PagePreview->AskSavePath = [&](const QString& folder, const QString& name) {
    folderThere = fs::is_directory(folder.toStdString());
    EXPECT_EQ(fs::path(folder.toStdString()), batch);
    return folder + "/" + name;
  };
  d.f.PagePreview->SaveAsScannedItem->trigger();
  EXPECT_TRUE(folderThere);
  EXPECT_TRUE(fs::exists(batch / "image0000.GIF"));
  ASSERT_FALSE(d.messages.empty());
  EXPECT_EQ(d.messages.back(), (batch / "image0000.GIF").string() + "\nis saved");

  QString opened;
  d.f.OpenDocument = [&](const QString& path) { opened = path; };
  d.f.PdfItem->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened.toStdString(), (d.dir / "fresh.pdf").string());
  EXPECT_NE(d.f.StatusPanels[0]->text().toStdString().find((d.dir / "fresh.pdf").string()), std::string::npos)
      << d.f.StatusPanels[0]->text().toStdString();
  d.f.ViewTabs->setCurrentWidget(d.f.DesignTab);
  d.ExpectClicksSelect(block, "after the outputs");
}

TEST(WindowInput, RulerUnitAndChoiceButton) {
  Designer d("ruler");
  // The ruler counts millimetres at start, and its button says so.
  EXPECT_EQ(d.f.RulerUnitButton->text(), "mm");
  std::vector<std::string> labels;
  for (const RulerTick& t : RulerTicks(d.f.RulerUnitButton->text().toStdString(), 4.0, 1.0, 400, 0, 400))
    if (!t.label.empty()) labels.push_back(t.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80",
                                              "90", "100"}));
  QTest::mouseClick(d.f.RulerUnitButton, Qt::LeftButton);
  EXPECT_EQ(d.f.RulerUnitButton->text(), "i");

  // The Choice button stays down while armed and rises once its object is made.
  QTest::mouseClick(d.f.ChoiceButton, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(d.f.ChoiceButton->isChecked());
  Drag(d.canvas, {200, 300}, {280, 440});
  ASSERT_EQ(d.f.State.ObjectCount(), 1);
  EXPECT_FALSE(d.f.ChoiceButton->isChecked());
  d.ExpectClicksSelect(0, "after making");
}

TEST(WindowInput, GeneratorEntryTakesLettersInTurnAndCancelRedrawsThePreview) {
  Designer d("generator");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  const fs::path design = d.dir / "gen.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  d.f.SaveItem->trigger();
  ASSERT_TRUE(fs::exists(design));
  d.f.AnswerFormItem->trigger();
  QApplication::processEvents();
  AnswerFormWindow* g = d.f.AnswerForm;
  ASSERT_TRUE(g && g->isVisible());
  ASSERT_EQ(g->AnswerGrid->rowCount(), 1);
  QTest::mouseClick(g->AnswerGrid->viewport(), Qt::LeftButton, {}, g->AnswerGrid->visualItemRect(g->AnswerGrid->item(0, 3)).center());
  QApplication::processEvents();
  ASSERT_TRUE(g->EntryWindow->isVisible());
  // The entry window has the keyboard (on a desktop once the window manager has activated
  // it): letters typed go to the items one after another, even a letter that an item higher
  // up already holds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == g->EntryGrid; }, 5000));
  QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : g->EntryGrid;
  for (Qt::Key k : {Qt::Key_C, Qt::Key_A, Qt::Key_C, Qt::Key_B}) QTest::keyClick(keys, k);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(g->EntryGrid->item(i, 1)->text().toStdString(), std::string(1, "CACB"[i])) << i;
  EXPECT_EQ(g->EntryGrid->currentRow(), 4);
  QTest::mouseClick(g->OkButton, Qt::LeftButton);
  EXPECT_EQ(g->AnswerGrid->item(0, 4)->text().left(4), "CACB");

  // "Ok Print": the print dialog comes above the generator; cancelled, the preview shows
  // the filled sheet again.
  QWidget* dialogParent = nullptr;
  WhenModal([&](QWidget* dialog) {
    dialogParent = dialog->parentWidget();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  QTest::mouseClick(g->PrintButton, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(dialogParent, g);
  const QImage& page = d.f.PagePreview->Page();
  ASSERT_FALSE(page.isNull());
  int dark = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 100) << "the preview is blank";
  g->hide();
  d.f.ViewTabs->setCurrentWidget(d.f.DesignTab);
  d.ExpectClicksSelect(block, "after the generator");
}

TEST(WindowInput, ScrollArrowsBringThePageBackAfterAZoom) {
  Designer d("scroll");
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  for (QToolButton* b : {d.f.ScrollUpButton, d.f.ScrollDownButton, d.f.ScrollLeftButton, d.f.ScrollRightButton}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
  }
  // Zoomed until the page is wider and taller than the canvas, also in a maximised window on
  // a large screen.
  TypeZoom(d.f, "400 %");
  ASSERT_TRUE(d.f.VerticalTrack->Bar.Shown);
  ASSERT_TRUE(d.f.HorizontalTrack->Bar.Shown);
  for (int k = 0; k < 5; ++k) QTest::mouseClick(d.f.ScrollDownButton, Qt::LeftButton);
  const int down = d.f.State.View.WorldWindow.top;
  EXPECT_GT(down, 0);
  QTest::mouseClick(d.f.ScrollUpButton, Qt::LeftButton);
  EXPECT_LT(d.f.State.View.WorldWindow.top, down);
  QTest::mouseClick(d.f.ScrollRightButton, Qt::LeftButton);
  EXPECT_GT(d.f.State.View.WorldWindow.left, 0);
  QTest::mouseClick(d.f.ScrollLeftButton, Qt::LeftButton);
  EXPECT_EQ(d.f.State.View.WorldWindow.left, 0);
  QTest::mouseClick(d.f.ScrollDownButton, Qt::LeftButton);
  TypeZoom(d.f, "100 %");
  // Back at 100 % the page's start can be brought into view.
  for (int k = 0; k < 40 && d.f.State.View.WorldWindow.top > 0; ++k)
    QTest::mouseClick(d.f.ScrollUpButton, Qt::LeftButton);
  EXPECT_EQ(d.f.State.View.WorldWindow.top, 0);
  d.ExpectClicksSelect(block, "after scrolling");
}

fs::path Program(const char* name) {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

// Runs a program of this build with the offscreen platform; its exit code, -1 when it did
// not end normally.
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

// A new user's whole road through the window: a sheet made with the mouse, its choices
// typed, the checklist grid opened and cancelled, two undos and an edit of the block then
// shown, saved with Ctrl+S, printed by the program, two forms filled with the generator and
// saved from the preview into the batch folder, and both read by the extractor as filled.
TEST(WindowInput, NewUserSheetIsFilledAndReadBack) {
  for (const char* p : {"qvrE", "qvrX"})
    if (!fs::exists(Program(p))) GTEST_SKIP() << p << " is not built";
  Designer d("newuser");
  const int id = d.Make("ID", {64, 64}, {160, 80});
  const int name = d.Make("Name ", {224, 64}, {352, 80});
  const int list = d.Make("Checklist", {64, 280}, {200, 310});
  const int block = d.Make("Answer", {64, 400}, {144, 430});
  ASSERT_EQ(d.f.State.ObjectCount(), 4);
  EditThroughGrid(
      d, list, [](ChecklistGridDialog& grid) { grid.CancelItem->trigger(); },
      [](LongTextDialog& editor) { QTest::mouseClick(editor.OkButton, Qt::LeftButton); });
  d.ExpectClicksSelect(block, "after the grid");
  TypeInRow(d, "rows", "12");
  TypeInRow(d, "text", "ABCD");
  ASSERT_EQ(d.f.State.ObjectAt(block)->ObjectText, "ABCD");
  // Two undos with the keyboard in the Properties list take both edits back; the block is
  // shown and edited again.
  for (int k = 0; k < 2; ++k) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
  }
  ASSERT_EQ(Shown(d), block);
  ExpectPropertiesShow(d, block);
  TypeInRow(d, "horizontal", "true");
  TypeInRow(d, "text", "ABCD");
  TypeInRow(d, "rows", "30");
  const PlacedObject& b = *d.f.State.ObjectAt(block);
  ASSERT_EQ(b.ObjectText, "ABCD");
  ASSERT_EQ(b.Rows, 30);
  ASSERT_EQ(b.Cols, 5);
  ASSERT_TRUE(b.Horizontal);
  const int idCols = d.f.State.ObjectAt(id)->Cols;
  const int nameCols = d.f.State.ObjectAt(name)->Cols;

  const fs::path design = d.dir / "fresh.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  Focus(d.canvas);
  QTest::keyClick(d.canvas, Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(fs::exists(design));

  std::string err;
  const fs::path home = d.dir / "home";
  fs::create_directories(home);
  ASSERT_EQ(RunProgram(QString::fromStdString(Program("qvrE").string()),
                {"--render", QString::fromStdString(design.string()),
                 QString::fromStdString((d.dir / "fresh.pdf").string())},
                home, &err),
            0)
      << err;
  EXPECT_GT(fs::file_size(d.dir / "fresh.pdf"), 1000u);

  // Two forms through the generator, each saved from the preview as the next picture.
  struct Form {
    std::string id, name, answers;
  };
  std::string id1 = "123456789012", id2 = "987654321098";
  const std::string ans1 = "ABCDABCDABCDDCBADCBAABCDABCDAB", ans2 = "DDCCBBAAABCDDCBAABCDDCBAABCDDC";
  const Form forms[] = {{id1.substr(0, idCols), std::string("ANNA").substr(0, nameCols), ans1},
                        {id2.substr(0, idCols), std::string("BUDI").substr(0, nameCols), ans2}};
  const fs::path batch = d.dir / "fresh";
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const Form& form = forms[k];
    d.f.AnswerFormItem->trigger();
    QApplication::processEvents();
    AnswerFormWindow* g = d.f.AnswerForm;
    ASSERT_TRUE(g && g->isVisible());
    auto rowOf = [&](const std::string& n) {
      for (int r = 0; r < g->AnswerGrid->rowCount(); ++r)
        if (g->AnswerGrid->item(r, 3)->text().toStdString() == n) return r;
      return -1;
    };
    for (const auto& [object, value] : {std::pair{std::string("ID"), form.id},
                                        std::pair{std::string("IDNAME"), form.name}}) {
      const int r = rowOf(object);
      ASSERT_GE(r, 0) << object;
      Focus(g->AnswerGrid);
      QTest::mouseClick(g->AnswerGrid->viewport(), Qt::LeftButton, {},
                        g->AnswerGrid->visualItemRect(g->AnswerGrid->item(r, 4)).center());
      QLineEdit* line = nullptr;
      for (int wait = 0; wait < 100 && !line; ++wait) {
        QTest::qWait(10);
        for (QLineEdit* e : g->AnswerGrid->viewport()->findChildren<QLineEdit*>())
          if (e->isVisible()) line = e;
        if (!line) QTest::keyClick(g->AnswerGrid, Qt::Key_F2);
      }
      ASSERT_NE(line, nullptr) << object;
      line->selectAll();
      QTest::keyClicks(line, QString::fromStdString(value));
      QTest::keyClick(line, Qt::Key_Return);
    }
    const int r = rowOf(b.Name);
    ASSERT_GE(r, 0);
    QTest::mouseClick(g->AnswerGrid->viewport(), Qt::LeftButton, {},
                      g->AnswerGrid->visualItemRect(g->AnswerGrid->item(r, 3)).center());
    ASSERT_TRUE(g->EntryWindow->isVisible());
    Focus(g->EntryGrid);
    for (char c : form.answers) QTest::keyClick(g->EntryGrid, static_cast<Qt::Key>(c));
    QTest::mouseClick(g->OkButton, Qt::LeftButton);
    ASSERT_EQ(g->AnswerGrid->item(r, 4)->text().left(30).toStdString(), form.answers);
    QTest::mouseClick(g->PreviewButton, Qt::LeftButton);
    QApplication::processEvents();
    const QString file = QString("image000%1.GIF").arg(k);
    d.f.PagePreview->AskSavePath = [&](const QString& folder, const QString&) { return folder + "/" + file; };
    d.f.PagePreview->SaveAsScannedItem->trigger();
    ASSERT_TRUE(fs::exists(batch / file.toStdString()));
    g->hide();
  }
  d.f.ViewTabs->setCurrentWidget(d.f.DesignTab);
  d.ExpectClicksSelect(block, "after the generator");

  ASSERT_EQ(RunProgram(QString::fromStdString(Program("qvrX").string()),
                {QString::fromStdString(design.string()), "xc"}, home, &err),
            0)
      << err;
  const std::string catalogue = ReadFileBytes(batch / "Full_katalog.txt").value_or("");
  for (const Form& form : forms) {
    EXPECT_NE(catalogue.find("\"" + form.id + "\""), std::string::npos) << form.id << "\n" << catalogue;
    EXPECT_NE(catalogue.find(form.name), std::string::npos) << form.name << "\n" << catalogue;
    EXPECT_NE(catalogue.find("\"" + form.answers + "\""), std::string::npos) << form.answers << "\n" << catalogue;
  }
}

// On every built-in sheet each checklist label ends before the next option's bubble, at
// the screen's size of its font (the printed and PDF pages draw it no larger).
TEST(WindowInput, BuiltInChecklistLabelsKeepClearOfTheNextOption) {
  const int G = 16;
  int checked = 0;
  for (int k = 0; k < static_cast<int>(BuiltinTemplateNames().size()); ++k) {
    DesignDocument doc;
    std::string error;
    ASSERT_TRUE(ReadDesignLines(doc, BuiltinTemplateLines(k), false, &error)) << error;
    for (const auto& o : doc.ObjectList) {
      if (o->ObjectType != otChecklist || o->Cols <= 1) continue;
      QFont font(QString::fromStdString(o->Font.Name));
      font.setPointSize(o->BaseFontSize > 0 ? o->BaseFontSize : 8);
      font.setBold(o->Font.Bold);
      const QFontMetrics metrics(font);
      const std::vector<std::string> options = DecodeLineBreakLines(o->ObjectText);
      const std::vector<GridCell> places =
          ChecklistPlaces(o->Cols, o->Rows, o->SpaceX, o->SpaceY, o->Horizontal);
      for (size_t n = 0; n + 1 < places.size() && n < options.size(); ++n) {
        if (places[n + 1].r != places[n].r) continue;
        const size_t dot = options[n].find('.');
        const QString label = QString::fromStdString(
            dot == std::string::npos ? options[n] : options[n].substr(dot + 1));
        const int labelEnd = G / 2 + G * (places[n].c + 1) - 1 + metrics.horizontalAdvance(label);
        EXPECT_LT(labelEnd, G * places[n + 1].c + 2)
            << BuiltinTemplateNames()[k] << " " << o->Name << " " << label.toStdString();
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The action through which a tool bar holds widget w.
QAction* ActionOf(QToolBar* bar, QWidget* w) {
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == w) return a;
  return nullptr;
}

// A tool bar widget the user can reach: shown in the bar, or behind the bar's extension
// button where the window is too narrow for the whole bar (as offscreen, where the screen
// holds the window to 800 pixels).
bool Reachable(QToolBar* bar, QWidget* w) {
  if (w->isVisible()) return true;
  const auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
  return more && more->isVisible();
}

TEST(WindowInput, DeveloperItemsNeedTheirMarker) {
  {
    Designer d("plain");
    for (auto [bar, w] : {std::pair{d.f.DesignBar, static_cast<QWidget*>(d.f.LogButton)},
                          std::pair{d.f.MakeBar, static_cast<QWidget*>(d.f.DateButton)}}) {
      QAction* a = ActionOf(bar, w);
      ASSERT_NE(a, nullptr) << w->objectName().toStdString();
      EXPECT_FALSE(a->isVisible()) << w->objectName().toStdString();
      EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    }
    // The undo panel is not there until New from the tool button starts the list afresh.
    QAction* undoPanel = ActionOf(d.f.DesignBar, d.f.UndoPanel);
    ASSERT_NE(undoPanel, nullptr);
    EXPECT_FALSE(undoPanel->isVisible());
    d.f.NewDesignItem->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(undoPanel->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Reachable(d.f.DesignBar, d.f.UndoPanel); }, 1000));
  }
  const fs::path dir = Folder("developer");
  std::ofstream(dir / kDeveloperMarker) << "";
  DesignerWindow f(dir, dir, "qvrE");
  f.show();
  QApplication::processEvents();
  EXPECT_TRUE(ActionOf(f.DesignBar, f.LogButton)->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Reachable(f.DesignBar, f.LogButton); }, 1000));
}


// Types text key by key into whatever widget has the keyboard, as a user does: a key that
// opens an editor hands the next keys to it.
void TypeKeys(const QString& text) {
  for (const QChar c : text) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, c.toLatin1());
  }
}

// Keys go to the row the Properties list shows as the one being edited: right after an
// answer block is made (the first of the session too) that is its first number; after a
// copy is pasted with Ctrl+V on the canvas, the row highlighted for it. A name that is no
// valid name is told as such; "already Exists!" only for a name another object has.
TEST(WindowInput, KeysGoToTheRowShownAsTheOneBeingEdited) {
  Designer d("row_keys");
  MessageBoxCloser boxes;
  ClickMenu(d.f, {"&Object", "&Make", "&Choices", "Answer"});
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  Drag(d.canvas, {200, 300}, {280, 440});
  const int block = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(block)->ObjectType, otAnswer);
  PropertiesWindow* p = d.Properties();
  // The number row shows as the one being edited, and what is typed with Enter is object
  // i's first number, without a message.
  const auto typeNumber = [&](int i, const QString& typed) {
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->ShownList()->currentRow(), p->State.RowOf("number"));
    TypeKeys(typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    EXPECT_EQ(d.f.State.ObjectAt(i)->Number, typed.toInt());
  };
  typeNumber(block, "31");
  EXPECT_EQ(d.f.State.ObjectAt(block)->Name, "J001");

  // Selected with a click, copied and pasted with the keyboard on the canvas: the copy is
  // shown with its number row highlighted, and "11" typed with Enter is its first number.
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, block));
  ASSERT_EQ(QApplication::focusWidget(), d.canvas);
  QTest::keyClick(d.canvas, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(d.canvas, Qt::Key_V, Qt::ControlModifier);
  const int copy = d.f.State.ObjectCount() - 1;
  ASSERT_NE(copy, block);
  ASSERT_EQ(d.f.State.SelectedIndices(), std::vector<int>{copy});
  typeNumber(copy, "11");
  EXPECT_EQ(d.f.State.ObjectAt(block)->Number, 31);
  ExpectPropertiesShow(d, copy);

  // Names: one that is no valid name, and one another object has.
  const std::string copyName = d.f.State.ObjectAt(copy)->Name;
  const struct {
    const char* typed;
    std::string message;
  } names[] = {{"31", "Object name 31 is not valid: a name is letters, digits and _, beginning with a "
                      "letter, for example J1 or My_Block"},
               {"My Block", "Object name My Block is not valid: a name is letters, digits and _, "
                            "beginning with a letter, for example J1 or My_Block"},
               {"J001", "Object name J001 already Exists!"}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.typed);
    boxes.texts.clear();
    TypeInRow(d, "name", n.typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 2000));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{n.message});
    EXPECT_EQ(d.f.State.ObjectAt(copy)->Name, copyName);
    ExpectPropertiesShow(d, copy);
  }
  d.ExpectClicksSelect(copy, "after the names");
}

// Keys typed for a field reach the field, whatever came before them: a paste made with the
// keys on the Properties list, or a message about a refused value, closed with a key. They
// went to the New button, which shows no focus: the number typed was lost, and a blank and
// an "n" started a new design and answered its question No, and the design was gone.
TEST(WindowInput, KeysMeantForAFieldNeverReachAToolButton) {
  Designer d("field_keys");
  MessageBoxCloser boxes;
  std::vector<std::string> questions;
  d.f.AskQuestion = [&](const std::string& question, bool) {
    questions.push_back(question);
    return Reply::No;
  };
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  PropertiesWindow* p = d.Properties();
  const auto expectKeysOnTheList = [&](const char* key) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << key;
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(keys == p->ShownList() || p->ShownList()->isAncestorOf(keys))
        << keys->metaObject()->className() << " " << keys->objectName().toStdString();
    EXPECT_EQ(p->ShownList()->currentRow(), p->State.RowOf(key));
  };
  // What the user typed next: a blank and an "n" go into the row, and Esc drops them.
  const auto strayKeysLeaveTheDesign = [&](const char* where) {
    SCOPED_TRACE(where);
    const int count = d.f.State.ObjectCount();
    TypeKeys(" n");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(questions.empty()) << questions.front();
    ASSERT_EQ(d.f.State.ObjectCount(), count);
    for (int i = 0; i < count; ++i) EXPECT_FALSE(d.f.State.ObjectAt(i)->IsDeleted()) << i;
  };

  // An answer block made with the Choice button, copied and pasted at once: the copy's
  // number row is highlighted, and "11" with Enter is its first number.
  QTest::mouseClick(d.f.ChoiceButton, Qt::LeftButton, {}, QPoint(6, 6));
  Drag(d.canvas, {200, 300}, {280, 440});
  const int block = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(block)->ObjectType, otAnswer);
  expectKeysOnTheList("number");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  const int copy = d.f.State.ObjectCount() - 1;
  ASSERT_NE(copy, block);
  ASSERT_EQ(d.f.State.SelectedIndices(), std::vector<int>{copy});
  expectKeysOnTheList("number");
  TypeKeys("11");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(d.f.State.ObjectAt(copy)->Number, 11);
  EXPECT_EQ(d.f.State.ObjectAt(block)->Number, 1);
  expectKeysOnTheList("number");
  strayKeysLeaveTheDesign("after the paste");

  // A text whose font row is given a font without its size: the message is closed, and the
  // font typed next is the text's.
  QTest::mouseClick(d.f.TextButton, Qt::LeftButton, {}, QPoint(6, 6));
  Drag(d.canvas, {64, 64}, {300, 100});
  const int text = d.f.State.ObjectCount() - 1;
  TypeInRow(d, "font", "Arial 12");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 2000));
  // The window manager gives the window back its activation once the message has gone.
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  QApplication::processEvents();
  expectKeysOnTheList("font");
  TypeKeys("Liberation Sans;12;0;000");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(d.f.State.ObjectAt(text)->Font.Name, "Liberation Sans");
  EXPECT_EQ(d.f.State.ObjectAt(text)->BaseFontSize, 12);
  EXPECT_EQ(boxes.texts.size(), 1u);
  strayKeysLeaveTheDesign("after the message");
  ExpectPropertiesShow(d, text);
}

// A bare number typed into the zoom box is the zoom: it was completed to the first item of
// the list that begins with it ("50" to "5000 %", "100" to "10000 %").
TEST(WindowInput, ANumberTypedIntoTheZoomBoxIsTheZoom) {
  Designer d("zoom_number");
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  QLineEdit* box = d.f.ZoomChoice->lineEdit();
  const struct {
    const char* typed;
    double zoom;
  } zooms[] = {{"50", 0.5}, {"100", 1.0}, {"20", 0.2}, {"300 %", 3.0}, {"75", 0.75}};
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.typed);
    // Clicked, what it holds chosen with Ctrl+A and typed over.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, z.typed);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(d.f.State.View.ZoomFactor, z.zoom);
    EXPECT_EQ(d.f.ZoomChoice->currentText().toStdString(), z.typed);
  }
}

// Values a row cannot take are refused with a message that says what it takes, and the
// object stays as it was: a count below one (an answer block kept its numbers and lost every
// bubble), a place off the page, a picture typed by name (silently dropped). What the row
// takes is still taken.
TEST(WindowInput, ValuesARowCannotTakeAreRefusedWithWhatItTakes) {
  Designer d("out_of_range");
  MessageBoxCloser boxes;
  QTest::mouseClick(d.f.ChoiceButton, Qt::LeftButton, {}, QPoint(6, 6));
  Drag(d.canvas, {200, 300}, {280, 440});
  const int block = d.f.State.ObjectCount() - 1;
  QTest::mouseClick(d.f.PictureButton, Qt::LeftButton, {}, QPoint(8, 8));
  Drag(d.canvas, {100, 700}, {200, 780});
  const int picture = d.f.State.ObjectCount() - 1;
  ASSERT_EQ(d.f.State.ObjectAt(picture)->ObjectType, otPicture);
  const PlacedObject& b = *d.f.State.ObjectAt(block);
  // A4, grid 16: an object stays two cells inside the page's 780 x 1080.
  const std::string across = std::to_string(780 - 32 - b.DesignWidth);
  const std::string down = std::to_string(1080 - 32 - b.DesignHeight);
  const struct {
    int object;
    const char* key;
    const char* typed;
    std::string message;  // empty: taken
  } cases[] = {
      {block, "columns", "-5", "columns must be 1 or more"},
      {block, "columns", "0", "columns must be 1 or more"},
      {block, "rows", "-1", "rows must be 1 or more"},
      {block, "left", "99999", "left must be from 32 to " + across + ", so that J001 stays on the page"},
      {block, "left", "-40", "left must be from 32 to " + across + ", so that J001 stays on the page"},
      {block, "top", "2000", "top must be from 32 to " + down + ", so that J001 stays on the page"},
      {block, "left", "400", ""},
      {block, "columns", "4", ""},
      {picture, "picture", "/tmp/logo.png", kPictureRowHint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, c.object));
    const PlacedObject& o = *d.f.State.ObjectAt(c.object);
    const std::string before = RowValueFor(c.key, o);
    const int cols = o.Cols, rows = o.Rows, left = o.DesignLeft, top = o.DesignTop;
    boxes.texts.clear();
    TypeInRow(d, c.key, c.typed);
    QApplication::processEvents();
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
      EXPECT_EQ(RowValueFor(c.key, o), c.typed);
    } else {
      EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
      EXPECT_EQ(RowValueFor(c.key, o), before);
      EXPECT_EQ(o.Cols, cols);
      EXPECT_EQ(o.Rows, rows);
      EXPECT_EQ(o.DesignLeft, left);
      EXPECT_EQ(o.DesignTop, top);
    }
    ExpectPropertiesShow(d, c.object);
  }
  d.ExpectClicksSelect(block, "after the refusals");
}

// The status line says where File > PDF File wrote the page, and nothing of a PDF File that
// could not write it: it kept saying the file before was saved.
TEST(WindowInput, APdfThatCouldNotBeWrittenIsNeverToldAsSaved) {
  Designer d("pdf_status");
  ASSERT_EQ(d.Make("Answer", {200, 300}, {280, 440}), 0);
  const fs::path design = d.dir / "exam.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  ClickMenu(d.f, {"&File", "&Save"});
  ASSERT_TRUE(fs::exists(design));
  d.f.OpenDocument = [](const QString&) {};
  const fs::path pdf = d.dir / "exam.pdf";
  d.f.PdfItem->trigger();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(d.f.StatusPanels[0]->text().toStdString(), pdf.string() + " is saved");
  // The sheet changed, its new page goes to a full disk.
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, 0));
  TypeInRow(d, "number", "21");
  ASSERT_EQ(d.f.State.ObjectAt(0)->Number, 21);
  d.messages.clear();
  {
    testing::FullDisk full;
    d.f.PdfItem->trigger();
  }
  ASSERT_EQ(d.messages, std::vector<std::string>{"Cannot write \"" + pdf.string() + "\": File too large."});
  EXPECT_EQ(d.f.StatusPanels[0]->text().toStdString(), "");
}

// File > New From Template, its first template chosen and applied with the Apply button.
void NewFromFirstTemplate(Designer& d) {
  d.f.NewFromTemplateItem->trigger();
  d.f.TemplateDialog->TemplateList->setCurrentRow(0);
  QTest::mouseClick(d.f.TemplateDialog->ApplyButton, Qt::LeftButton);
}

// What the status line says of the PDF file written ("…/exam.pdf is saved") goes once the
// window takes up another design or file: it stayed through Save, Close, Open, New and New
// From Template, speaking of a file of a design no longer shown. So does the pointer's
// place on the page before.
TEST(WindowInput, TheStatusLineForgetsThePdfOfTheDesignBefore) {
  Designer d("pdf_forgotten");
  ASSERT_EQ(d.Make("Answer", {200, 300}, {280, 440}), 0);
  const fs::path design = d.dir / "exam.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return design.string(); };
  ClickMenu(d.f, {"&File", "&Save"});
  ASSERT_TRUE(fs::exists(design));
  d.f.OpenDocument = [](const QString&) {};
  const struct {
    const char* what;
    std::function<void()> take;
  } roads[] = {
      {"File > Save", [&] { ClickMenu(d.f, {"&File", "&Save"}); }},
      {"File > Close", [&] { ClickMenu(d.f, {"&File", "&Close"}); }},
      {"File > Open", [&] { ClickMenu(d.f, {"&File", "&Open"}); }},
      {"File > New", [&] { ClickMenu(d.f, {"&File", "&New"}); }},
      {"New From Template", [&] { NewFromFirstTemplate(d); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    if (d.f.State.Design.CurrentDesignPath != design.string()) {
      ASSERT_TRUE(d.f.OpenDesign(design.string()));
    }
    d.f.PdfItem->trigger();
    ASSERT_EQ(d.f.StatusPanels[0]->text().toStdString(), (d.dir / "exam.pdf").string() + " is saved");
    // The pointer's place on the page before, as the user left it there.
    QTest::mouseMove(d.canvas, d.Empty() - QPoint(8 * static_cast<int>(&road - roads), 0));
    ASSERT_FALSE(d.f.StatusPanels[3]->text().isEmpty());
    road.take();
    QApplication::processEvents();
    EXPECT_EQ(d.f.StatusPanels[0]->text().toStdString(), "");
    EXPECT_EQ(d.f.StatusPanels[3]->text().toStdString(), "");
  }
}

// A make button shows pressed only while its type waits for a drag on the page: whatever
// uses the armed type up or leaves no page to draw it on (a creation, a paste, an undo,
// Close, Open, New, New From Template) brings the buttons up and the page's pointer back.
// They stayed pressed through a paste, Close and Open, as if a drag would still make an
// object.
TEST(WindowInput, MakeButtonsArePressedOnlyWhileATypeIsArmed) {
  Designer d("armed");
  MessageBoxCloser boxes;
  const int block = d.Make("Answer", {200, 300}, {280, 440});
  const fs::path design = d.dir / "exam.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return design.string(); };
  d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return design.string(); };
  ClickMenu(d.f, {"&File", "&Save"});
  ASSERT_TRUE(fs::exists(design));
  auto pressed = [&] {
    std::string down;
    for (QToolButton* b : {d.f.ChoiceButton, d.f.BoxButton, d.f.PictureButton, d.f.TextButton, d.f.TitleButton})
      if (b->isChecked()) down += (down.empty() ? "" : ", ") + b->text().trimmed().toStdString();
    return down;
  };
  const struct {
    const char* what;
    std::function<void()> take;
  } roads[] = {
      {"a drag makes the text", [&] { Drag(d.canvas, {400, 300}, {560, 340}); }},
      {"Ctrl+V", [&] {
         Focus(d.canvas);
         QTest::keyClick(d.canvas, Qt::Key_V, Qt::ControlModifier);
       }},
      {"Ctrl+Z", [&] {
         Focus(d.canvas);
         QTest::keyClick(d.canvas, Qt::Key_Z, Qt::ControlModifier);
       }},
      {"File > Close", [&] { ClickMenu(d.f, {"&File", "&Close"}); }},
      {"File > Open", [&] { ClickMenu(d.f, {"&File", "&Open"}); }},
      {"New", [&] { QTest::mouseClick(d.f.NewButton, Qt::LeftButton, {}, QPoint(8, 8)); }},
      {"New From Template", [&] { NewFromFirstTemplate(d); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    if (!d.f.State.DesignOpen || d.f.State.ObjectCount() == 0) {
      ASSERT_TRUE(d.f.OpenDesign(design.string()));
    }
    // The block copied, for the paste.
    QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, block));
    d.f.CopyItem->trigger();
    QTest::mouseClick(d.f.TextButton, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_EQ(d.f.State.PendingType, otText);
    ASSERT_EQ(pressed(), "Choice, Text");
    road.take();
    QApplication::processEvents();
    EXPECT_EQ(d.f.State.PendingType, -1);
    EXPECT_EQ(pressed(), "");
    EXPECT_EQ(d.f.CanvasView->cursor().shape(), Qt::ArrowCursor);
  }
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// Right after a Text or a Title is made, what the user types is its caption: the keys go to
// the row the Properties list shows as the one being edited, and Enter (or a click back on
// the page) takes it.
TEST(WindowInput, ACaptionTypedRightAfterMakingATextIsItsText) {
  Designer d("caption");
  MessageBoxCloser boxes;
  d.f.activateWindow();
  QApplication::setActiveWindow(&d.f);
  struct Make {
    const char* what;
    QToolButton* button;
    QPoint from, to;
    bool enter;  // Enter ends the typing; else a click on the empty page
  };
  const Make makes[] = {{"Text", d.f.TextButton, {64, 64}, {300, 100}, true},
                        {"Title", d.f.TitleButton, {64, 200}, {400, 240}, true},
                        {"Text, then a click on the page", d.f.TextButton, {64, 320}, {300, 360}, false}};
  for (const Make& m : makes) {
    SCOPED_TRACE(m.what);
    QTest::mouseClick(m.button, Qt::LeftButton, {}, QPoint(6, 6));
    Drag(d.canvas, m.from, m.to);
    const int made = d.f.State.ObjectCount() - 1;
    ASSERT_EQ(d.f.State.SelectedIndices(), std::vector<int>{made});
    PropertiesWindow* p = d.Properties();
    ASSERT_TRUE(p->isVisible());
    QTableWidget* list = p->ShownList();
    // The row shown as the one being edited is the caption's, and it has the keys.
    ASSERT_EQ(list->currentRow(), p->State.RowOf("text"));
    TypeKeys("Student ID");
    if (m.enter)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
      QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
    QApplication::processEvents();
    EXPECT_EQ(d.f.State.ObjectAt(made)->ObjectText, "Student ID");
    if (m.enter) ExpectPropertiesShow(d, made);
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  }
  // Each caption is one undo step: Ctrl+Z gives the last its "text" back.
  QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, 2));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(d.f.State.ObjectCount(), 3);
  EXPECT_EQ(d.f.State.ObjectAt(2)->ObjectText, "text");
  d.ExpectClicksSelect(0, "after the captions");
}

// A font typed into the font row is taken when it has the row's form, name;size;colour;
// style (style: 1 or 0 for bold, italic and underline), and is saved so; another text, one
// without ";" too, is refused with a message that shows the form, and the object keeps its
// font.
TEST(WindowInput, AFontTypedIntoTheListIsTakenOrItsFormShown) {
  Designer d("font");
  MessageBoxCloser boxes;
  QTest::mouseClick(d.f.TextButton, Qt::LeftButton, {}, QPoint(6, 6));
  Drag(d.canvas, {64, 64}, {300, 100});
  const int text = d.f.State.ObjectCount() - 1;
  const PlacedObject& o = *d.f.State.ObjectAt(text);
  TypeInRow(d, "font", "Liberation Sans;14;0;100");
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
  EXPECT_EQ(o.Font.Name, "Liberation Sans");
  EXPECT_EQ(o.BaseFontSize, 14);
  EXPECT_TRUE(o.Font.Bold);
  EXPECT_FALSE(o.Font.Italic);
  ExpectPropertiesShow(d, text);
  EXPECT_EQ(d.Properties()->State.ValueOf("font"), "Liberation Sans;14;0;100");

  const struct {
    const char* typed;
    const char* why;
  } refused[] = {{"Liberation Sans;big;0;000", "'big' is not a valid integer value"},
                 {"Arial;0;0;000", "the size must be at least 1"},
                 {"Arial;10;red", "'red' is not a valid integer value"},
                 // Without ";" the text would be taken whole as the font's name.
                 {"Arial 12", "the size is missing"},
                 {"big bold please", "the size is missing"},
                 {";12", "the name is missing"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.typed);
    boxes.texts.clear();
    TypeInRow(d, "font", r.typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 2000));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], std::string("font must be written name;size;colour;style, for example "
                                         "Arial;8;0;000 (style: 1 or 0 for bold, italic and underline): ") +
                                 r.why);
    EXPECT_EQ(o.Font.Name, "Liberation Sans");
    EXPECT_EQ(o.BaseFontSize, 14);
    ExpectPropertiesShow(d, text);
  }

  // Saved, the design file holds the typed font.
  const fs::path saved = d.dir / "font.qvr";
  d.f.ChooseSaveFile = [&](const std::string&) { return saved.string(); };
  ClickMenu(d.f, {"&File", "&Save"});
  const auto ini = IniFile::FromFile(saved, FileKind::Template);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->ReadString(o.Name, "font", ""), "Liberation Sans;14;0;100");
}

// With nothing selected and the page scrolled down, an object made there brings up the
// Properties panel, which narrows the canvas; the canvas keeps the part of the page it
// showed, so the new object stays in sight. So it does when the panel goes again.
TEST(WindowInput, TheViewStaysWhenThePropertiesPanelComesAndGoes) {
  Designer d("view_stays");
  TypeZoom(d.f, "200 %");
  ASSERT_TRUE(d.f.VerticalTrack->Bar.Shown);
  QWidget* canvas = d.canvas;
  for (int step = 0; step < 12; ++step) {
    QWheelEvent down(QPointF(300, 300), canvas->mapToGlobal(QPointF(300, 300)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &down);
  }
  const WorldRect before = d.f.State.View.WorldWindow;
  ASSERT_GT(before.top, 0);
  const int wide = canvas->width();
  ASSERT_FALSE(d.Properties()->isVisible());

  QTest::mouseClick(d.f.TextButton, Qt::LeftButton, {}, QPoint(6, 6));
  Drag(canvas, {200, canvas->height() - 200}, {400, canvas->height() - 160});
  QApplication::processEvents();
  const int made = d.f.State.ObjectCount() - 1;
  ASSERT_TRUE(d.Properties()->isVisible());
  ASSERT_LT(canvas->width(), wide) << "the panel narrows the canvas";
  EXPECT_EQ(d.f.State.View.WorldWindow.top, before.top);
  EXPECT_EQ(d.f.State.View.WorldWindow.left, before.left);
  const SizeRect r = d.f.State.ObjectCanvasRect(made);
  EXPECT_TRUE(canvas->rect().contains(QRect(r.left, r.top, r.width, r.height)))
      << r.left << "," << r.top << " " << r.width << "x" << r.height;
  EXPECT_TRUE(d.f.State.ObjectAt(made)->Visible);

  // A click on the empty page: the panel goes, the canvas widens, the view stays.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, {100, 100});
  QApplication::processEvents();
  ASSERT_FALSE(d.Properties()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->width() == wide; }, 2000)) << canvas->width();
  EXPECT_EQ(d.f.State.View.WorldWindow.top, before.top);
  EXPECT_EQ(d.f.State.View.WorldWindow.left, before.left);
}

// The Extras editor edits the design in view and closes with it: opened over one design, it
// goes when another design is opened (from File > Open or the recent list), the design is
// closed, or another is started (New, New From Template). It stayed up with the rows of the
// design it was opened over, and its "Close" then compared the next design's rows with those
// and marked that unchanged design "Modified", so that closing it asked "Save it?" for
// nothing. Opened again, it shows the rows of the design in view, and closing it unchanged
// marks nothing.
TEST(WindowInput, TheExtrasEditorClosesWithItsDesign) {
  Designer d("extras_follow");
  const SettingsWindowParts parts = InstallSettingsWindows(d.f);
  ExtrasEditorWindow* extras = parts.Extras;
  const fs::path first = d.dir / "first.qvr", second = d.dir / "second.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", first);
  std::string text = *ReadFileBytes(first);
  text.replace(text.find("vmrreverse="), 0, "vmr1=64,26,50\r\n");
  ASSERT_TRUE(WriteFileAtomic(second, text));
  std::vector<std::string> asked;
  d.f.AskQuestion = [&](const std::string& q, bool) {
    asked.push_back(q);
    return Reply::No;
  };
  auto openExtras = [&] {
    ClickMenu(d.f, {"&Setting", "Options ..."});
    QTest::mouseClick(parts.Options->ExtrasButton, Qt::LeftButton);
    EXPECT_TRUE(extras->isVisible());
  };
  auto keys = [&] {
    std::vector<std::string> shown;
    for (int r = 0; r < extras->RowsGrid->rowCount(); ++r)
      if (QTableWidgetItem* item = extras->RowsGrid->item(r, 0)) shown.push_back(item->text().toStdString());
    return shown;
  };
  auto openDesign = [&](const fs::path& design) {
    d.f.ChooseOpenFile = [design](const std::string&, const std::string&) { return design.string(); };
    ClickMenu(d.f, {"&File", "&Open"});
    ASSERT_EQ(d.f.State.Design.CurrentDesignPath, design.string());
  };
  const struct {
    const char* what;
    std::function<void()> take;
  } roads[] = {
      {"File > Open", [&] { openDesign(second); }},
      {"the recent list", [&] {
         const int i = d.f.RecentChoice->findText(QString::fromStdString(second.string()));
         ASSERT_GE(i, 0);
         d.f.RecentChoice->setCurrentIndex(i);
         emit d.f.RecentChoice->activated(i);
         ASSERT_EQ(d.f.State.Design.CurrentDesignPath, second.string());
       }},
      {"File > Close", [&] { ClickMenu(d.f, {"&File", "&Close"}); }},
      {"File > New", [&] { ClickMenu(d.f, {"&File", "&New"}); }},
      {"New From Template", [&] { NewFromFirstTemplate(d); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    openDesign(first);
    openExtras();
    const std::vector<std::string> before = keys();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(std::count(before.begin(), before.end(), "vmr1"), 0);
    road.take();
    QApplication::processEvents();
    EXPECT_FALSE(extras->isVisible());
    // The user closes what is still up.
    if (extras->isVisible()) QTest::mouseClick(extras->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(d.f.State.Design.Modified);
    asked.clear();
    if (d.f.State.DesignOpen) {
      // Opened again it edits the design in view; unchanged, it marks nothing.
      openExtras();
      const std::vector<std::string> shown = keys();
      EXPECT_EQ(std::count(shown.begin(), shown.end(), "vmr1"), d.f.State.Design.Extras.HasRow("vmr1") ? 1 : 0);
      QTest::mouseClick(extras->CloseButton, Qt::LeftButton);
      EXPECT_FALSE(d.f.State.Design.Modified);
      ClickMenu(d.f, {"&File", "&Close"});
    }
    EXPECT_TRUE(asked.empty()) << asked.front();
  }
}

// One wheel step on the canvas, down or up, with the modifiers held.
void WheelStep(QWidget* canvas, bool down, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPointF at(canvas->width() / 2, canvas->height() / 2);
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                    mods, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
}

// The sample exam opened at 100 % in a canvas shorter than the page, scrolled down 12
// wheel steps, then zoomed out: by "Fit" typed into the zoom box, or by Ctrl+wheel down to
// 67 %. The page stays within reach: no blank space below it while its start is out of
// view, and the wheel brings the title back; with the whole page in view its start is at
// the canvas's top.
TEST(WindowInput, ZoomingOutOnAScrolledPageKeepsThePageWithinReach) {
  const fs::path sample = fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr";
  for (const bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "Ctrl+wheel down" : "Fit typed");
    Designer d(wheel ? "zoom_out_wheel" : "zoom_out_fit");
    fs::copy_file(sample, d.dir / "exam.qvr");
    d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return (d.dir / "exam.qvr").string(); };
    ClickMenu(d.f, {"&File", "&Open"});
    ASSERT_EQ(d.f.State.ZoomText, "100 %");
    int title = -1;
    for (int i = 0; i < d.f.State.ObjectCount(); ++i)
      if (d.f.State.ObjectAt(i)->Name == "Title001") title = i;
    ASSERT_GE(title, 0);
    const int pageHeight = d.f.State.Design.DesignPage.Height;
    // A canvas shorter than the page, on any screen.
    d.f.resize(1200, 760);
    QWidget* canvas = d.canvas;
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->height() < pageHeight * 9 / 10; }, 5000))
        << canvas->height();
    TypeZoom(d.f, "100 %");
    ASSERT_TRUE(d.f.VerticalTrack->Bar.Shown);
    for (int step = 0; step < 12; ++step) WheelStep(canvas, true);
    ASSERT_GT(d.f.State.View.WorldWindow.top, 0);

    if (wheel) {
      WheelStep(canvas, true, Qt::ControlModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return d.f.State.ZoomText == "67 %"; }, 5000)) << d.f.State.ZoomText;
    } else {
      TypeZoom(d.f, "Fit");
      ASSERT_EQ(d.f.State.ZoomText, "Fit");
    }
    const ViewTransform& v = d.f.State.View;
    const int pageEnd = v.WorldToScreen(0, pageHeight).y;
    if (v.WorldWindow.top > 0) {
      EXPECT_GE(pageEnd, canvas->height() - 1) << "blank space below the page";
      EXPECT_TRUE(d.f.VerticalTrack->Bar.Shown) << "no scroll bar to reach the page's start";
    }
    // The wheel brings the page's start back: the title whole on the canvas.
    for (int step = 0; step < 60 && v.WorldWindow.top > 0; ++step) WheelStep(canvas, false);
    EXPECT_LE(v.WorldWindow.top, 0);
    const SizeRect r = d.f.State.ObjectCanvasRect(title);
    EXPECT_TRUE(canvas->rect().contains(QRect(r.left, r.top, r.width, r.height)))
        << r.left << "," << r.top << " " << r.width << "x" << r.height;
    EXPECT_TRUE(d.f.State.ObjectAt(title)->Visible);
  }
}

// Whether the canvas shows every cell of grid object i whole: each mark of its last column
// and of its last row ends inside the object's picture in its own outer curve (one run of
// ink along its far edge), where a mark cut off by the picture's edge shows the two ends
// of its ring instead; and the last cell holds its mark. Empty when all is whole.
std::string GridCutOff(const DesignerWindow& f, int i) {
  const PlacedObject& o = *f.State.ObjectAt(i);
  const QImage& p = o.Picture;
  if (p.isNull()) return "no picture";
  const double cell = f.State.Design.GridSize * f.State.Design.ZoomFactor;
  const auto ink = [&](int x, int y) { return qGray(p.pixel(x, y)) < 160; };
  // The inside of cell k along an axis, clear of the lines on its edges and of the border
  // on the picture's last pixel.
  const auto inside = [&](int k, int length) {
    return std::pair(static_cast<int>(std::ceil(k * cell)) + 1,
                     std::min(static_cast<int>(std::floor((k + 1) * cell)) - 1, length - 2));
  };
  const auto runs = [](const std::function<bool(int)>& inked, int from, int to) {
    int n = 0;
    bool in = false;
    for (int v = from; v <= to; ++v) {
      const bool k = inked(v);
      if (k && !in) ++n;
      in = k;
    }
    return n;
  };
  // A heading row (the ID, name and date grids' boxes, a block's numbers across) and a
  // numbers column carry no marks.
  const bool heading = o.ObjectType != otAnswer || !o.Horizontal;
  const bool numbers = o.ObjectType == otAnswer && o.Horizontal;
  for (int r = heading ? 1 : 0; r < o.Rows; ++r) {
    const auto [y0, y1] = inside(r, p.height());
    const auto [x0, x1] = inside(o.Cols - 1, p.width());
    for (int x = x1; x >= x0; --x) {
      bool any = false;
      for (int y = y0; y <= y1; ++y) any = any || ink(x, y);
      if (!any) continue;
      if (runs([&](int y) { return ink(x, y); }, y0, y1) != 1)
        return "the right edge cuts the mark of row " + std::to_string(r) + " at x " + std::to_string(x);
      break;
    }
  }
  for (int c = numbers ? 1 : 0; c < o.Cols; ++c) {
    const auto [x0, x1] = inside(c, p.width());
    const auto [y0, y1] = inside(o.Rows - 1, p.height());
    for (int y = y1; y >= y0; --y) {
      bool any = false;
      for (int x = x0; x <= x1; ++x) any = any || ink(x, y);
      if (!any) continue;
      if (runs([&](int x) { return ink(x, y); }, x0, x1) != 1)
        return "the bottom edge cuts the mark of column " + std::to_string(c) + " at y " + std::to_string(y);
      break;
    }
  }
  const auto [x0, x1] = inside(o.Cols - 1, p.width());
  const auto [y0, y1] = inside(o.Rows - 1, p.height());
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (ink(x, y)) return "";
  return "the last cell shows no mark";
}

// At every zoom, "Fit" on two canvas sizes among them, the canvas draws each grid whole:
// the ID grid's last column and "9" row, the name grid's "Z" row, the answer blocks' E
// column and their last item, as the PDF has them.
TEST(WindowInput, EveryZoomDrawsEveryGridWhole) {
  const fs::path dir = Folder("grids");
  DesignDocument doc;
  testing::StartA4Design(doc);
  const int g = doc.GridSize;
  testing::PlaceGridObject(doc, otId, "ID", 2 * g, 2 * g, 8, 11);
  testing::PlaceGridObject(doc, otName, "IDNAME", 11 * g, 2 * g, 8, 27);
  PlacedObject& across = testing::PlaceGridObject(doc, otAnswer, "J1", 20 * g, 2 * g, 6, 30);
  across.ObjectText = "ABCDE";
  PlacedObject& down = testing::PlaceGridObject(doc, otAnswer, "J31", 20 * g, 34 * g, 20, 6);
  down.ObjectText = "ABCDE";
  down.Horizontal = false;
  down.Number = 31;
  testing::PlaceGridObject(doc, otDate, "IDate", 28 * g, 2 * g, 8, 11);
  std::string error;
  ASSERT_TRUE(WriteDesignFile(doc, dir / "grids.qvr", &error)) << error;

  Designer d("grids_window");
  d.f.ChooseOpenFile = [&](const std::string&, const std::string&) { return (dir / "grids.qvr").string(); };
  ClickMenu(d.f, {"&File", "&Open"});
  ASSERT_EQ(d.f.State.ObjectCount(), 5);
  const struct {
    QSize window;
    const char* zoom;
  } views[] = {{{1400, 1500}, "Fit"}, {{1600, 1000}, "Fit"}, {{1400, 1500}, "72 %"},
               {{1400, 1500}, "67 %"}, {{1400, 1500}, "75 %"}, {{1400, 1500}, "80 %"},
               {{1400, 1500}, "112 %"}, {{1400, 1500}, "150 %"}};
  for (const auto& v : views) {
    d.f.resize(v.window);
    QApplication::processEvents();
    TypeZoom(d.f, "100 %");
    TypeZoom(d.f, v.zoom);
    SCOPED_TRACE(std::string(v.zoom) + " (" + std::to_string(RoundHalfEven(d.f.State.Design.ZoomFactor * 100)) +
                 " %)");
    for (int i = 0; i < d.f.State.ObjectCount(); ++i)
      EXPECT_EQ(GridCutOff(d.f, i), "") << d.f.State.ObjectAt(i)->Name;
  }
}

// Where a window stands on the screen, its border included.
std::string Described(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// Whether the window shows, not minimised, as the active window (on a desktop, once its
// window manager has taken it up, not held minimised there).
::testing::AssertionResult InFront(QWidget* window) {
  if (!QTest::qWaitFor([window] { return window->isVisible() && !window->isMinimized() && window->isActiveWindow(); },
                       5000))
    return ::testing::AssertionFailure() << "visible " << window->isVisible() << ", minimised "
                                         << window->isMinimized() << ", active " << window->isActiveWindow();
  if (testing::OnDesktop() && (!testing::WaitUntilManaged(window) || testing::HeldMinimised(window)))
    return ::testing::AssertionFailure() << "held minimised by the window manager";
  return ::testing::AssertionSuccess();
}

// Setting > Options, its "Edit Global Extras Parametres" (Extras Edit), New From Template,
// the navigator's "*", View > Undo-Redo and the undo panel's Undo-Redo button, each used
// again while its window lies minimised: the window comes back in front with the keys, as
// the user left it (the template chosen, the Extras rows that closing compares against for
// its undo step), and, on a desktop, where the user moved it and at the size the user gave
// it. Each stayed minimised, Undo-Redo's first press hid it and the second left it minimised:
// without a task bar there was no way back to them; the navigator came back at the page's
// size, not the size the user gave it.
TEST(WindowInput, MinimisedWindowsComeBackByTheirCommands) {
  Designer d("come_back");
  MessageBoxCloser boxes;
  const SettingsWindowParts parts = InstallSettingsWindows(d.f);
  SheetOptionsWindow* options = parts.Options;
  ExtrasEditorWindow* extras = parts.Extras;
  ASSERT_TRUE(options && extras);
  const struct Road {
    const char* name;
    std::function<void()> use;
    std::function<QWidget*()> window;
    std::function<void()> leave;  // what the user does in the window before minimising it
    std::function<void()> kept;   // what must stay of that once it is back
  } roads[] = {
      {"Setting > Options", [&] { ClickMenu(d.f, {"&Setting", "Options ..."}); }, [&] { return options; }, {}, {}},
      {"Extras Edit",
       [&] {
         ClickMenu(d.f, {"&Setting", "Options ..."});
         QTest::mouseClick(options->ExtrasButton, Qt::LeftButton);
       },
       [&] { return extras; },
       [&] {
         ASSERT_GT(extras->RowsGrid->rowCount(), 1);
         extras->RowsGrid->setCurrentCell(0, 0);
         QTest::mouseClick(extras->DeleteButton, Qt::LeftButton);
       },
       [&] {
         const size_t entries = d.f.State.Log.Labels.size();
         QTest::mouseClick(extras->CloseButton, Qt::LeftButton);
         ASSERT_EQ(d.f.State.Log.Labels.size(), entries + 1) << "the row deleted made no undo step";
         EXPECT_EQ(d.f.State.Log.Labels.back(), "Extras");
       }},
      {"New From Template", [&] { d.f.NewFromTemplateItem->trigger(); }, [&] { return d.f.TemplateDialog; },
       [&] { d.f.TemplateDialog->TemplateList->setCurrentRow(2); },
       [&] {
         EXPECT_EQ(d.f.TemplateDialog->TemplateList->currentRow(), 2);
         EXPECT_TRUE(d.f.TemplateDialog->ApplyButton->isEnabled());
       }},
      {"the navigator's *", [&] { QTest::mouseClick(d.f.NavigatorButton, Qt::LeftButton); },
       [&] { return d.f.Navigator; }, {}, {}},
      {"View > Undo-Redo", [&] { ClickMenu(d.f, {"&View", "Undo-Redo"}); }, [&] { return d.f.UndoList; }, {}, {}},
      {"the undo panel's Undo-Redo",
       [&] {
         // On the tool bar, or in its overflow on a narrow screen.
         ASSERT_TRUE(d.f.UndoPanelAction->isVisible());
         QTest::mouseClick(d.f.UndoRedoButton, Qt::LeftButton);
       },
       [&] { return d.f.UndoList; }, {}, {}},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    road.use();
    QWidget* shown = road.window();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(InFront(shown)) << "first opening";
    if (road.leave) road.leave();
    // Moved and made larger by the user, where the screen lets it stand.
    if (testing::OnDesktop()) {
      ASSERT_TRUE(testing::MoveAsTheUserDoes(shown)) << "not moved";
    }
    const QRect left = shown->frameGeometry();
    // Its title bar's minimise button.
    ASSERT_TRUE(testing::MinimiseByItsButton(shown)) << "not minimised";
    ASSERT_TRUE(testsupport::ActivateWindow(&d.f));
    road.use();
    EXPECT_TRUE(InFront(shown)) << "used again while minimised";
    if (testing::OnDesktop()) {
      EXPECT_EQ(Described(shown->frameGeometry()), Described(left)) << "not back where the user left it";
    }
    if (road.kept) road.kept();
    // Closed by its close button.
    shown->close();
    options->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->isVisible(); }, 5000));
  }
  // Up on the screen, the Undo-Redo command puts the window away.
  ClickMenu(d.f, {"&View", "Undo-Redo"});
  ASSERT_TRUE(InFront(d.f.UndoList));
  ClickMenu(d.f, {"&View", "Undo-Redo"});
  EXPECT_FALSE(d.f.UndoList->isVisible());
  EXPECT_TRUE(d.f.UndoPanelAction->isVisible());
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// New From Template minimised; Setting > Options and its Extras Edit, which stay on top,
// opened and dragged by the user to where New From Template stood; New From Template brought
// back by its command: it comes in front of the designer window, whole on the screen, with
// no window that stays on top over its title bar. It came back under Options, active but
// partly hidden.
TEST(WindowInput, AWindowBroughtBackKeepsItsTitleBarClearOfTheWindowsOnTop) {
  Designer d("under_options");
  if (!testing::OnDesktop()) GTEST_SKIP() << "placement and stacking are the window manager's";
  MessageBoxCloser boxes;
  const SettingsWindowParts parts = InstallSettingsWindows(d.f);
  SheetOptionsWindow* options = parts.Options;
  ExtrasEditorWindow* extras = parts.Extras;
  ASSERT_TRUE(options && extras);
  d.f.NewFromTemplateItem->trigger();
  QWidget* templates = d.f.TemplateDialog;
  ASSERT_TRUE(templates && InFront(templates));
  const QRect stood = templates->frameGeometry();
  ASSERT_TRUE(testing::MinimiseByItsButton(templates)) << "not minimised";
  ASSERT_TRUE(testsupport::ActivateWindow(&d.f));
  ClickMenu(d.f, {"&Setting", "Options ..."});
  ASSERT_TRUE(InFront(options));
  QTest::mouseClick(options->ExtrasButton, Qt::LeftButton);
  ASSERT_TRUE(InFront(extras));
  // Dragged by their title bars over where New From Template stood, its title bar among it.
  const QPoint to[] = {stood.topLeft(), stood.topLeft() + QPoint(stood.width() / 2, 0)};
  int i = 0;
  for (QWidget* onTop : {static_cast<QWidget*>(options), static_cast<QWidget*>(extras)}) {
    onTop->windowHandle()->setFramePosition(to[i++]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTop->frameGeometry().topLeft() == to[i - 1]; }, 3000))
        << Described(onTop->frameGeometry());
  }
  ASSERT_TRUE(testsupport::ActivateWindow(&d.f));
  d.f.NewFromTemplateItem->trigger();
  EXPECT_TRUE(InFront(templates));
  const QRect area = templates->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(templates->frameGeometry())) << Described(templates->frameGeometry());
  for (QWidget* over : testing::KeptOnTopOverTitleBar(templates))
    ADD_FAILURE() << "New From Template at " << Described(templates->frameGeometry()) << " has its title bar under "
                  << over->windowTitle().toStdString() << " at " << Described(over->frameGeometry());
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
}

// View > Undo-Redo opens inside the main window at its right, at the canvas's right side,
// clear of the Properties list: opened with an object selected (the list shown), and opened
// with none (the list comes with the click on an object). It opened over the list and hid
// its values from name to font.
TEST(WindowInput, UndoRedoOpensClearOfThePropertiesList) {
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected ? "an object selected" : "none selected");
    Designer d(selected ? "undo_place_selected" : "undo_place");
    d.Make("Answer", {200, 300}, {280, 440});
    if (!selected) QTest::mouseClick(d.canvas, Qt::LeftButton, {}, d.Empty());
    ASSERT_EQ(d.Properties()->isVisible(), selected);
    ASSERT_TRUE(testsupport::ActivateWindow(&d.f));
    ClickMenu(d.f, {"&View", "Undo-Redo"});
    QWidget* undo = d.f.UndoList;
    ASSERT_TRUE(undo->isVisible());
    if (testing::OnDesktop()) {
      ASSERT_TRUE(testing::WaitUntilManaged(undo));
    }
    if (!selected) QTest::mouseClick(d.canvas, Qt::LeftButton, {}, Center(d.f.State, 0));
    ASSERT_TRUE(d.Properties()->isVisible());
    const QRect list(d.Properties()->mapToGlobal(QPoint(0, 0)), d.Properties()->size());
    const QRect canvas(d.canvas->mapToGlobal(QPoint(0, 0)), d.canvas->size());
    const QRect main = d.f.frameGeometry();
    // Placed once the window manager has framed it: waited for until it stands there.
    auto placed = [&] {
      const QRect frame = undo->frameGeometry();
      return !frame.intersects(list) && main.contains(frame) && frame.right() <= canvas.right() &&
             frame.right() > canvas.right() - 40;
    };
    EXPECT_TRUE(QTest::qWaitFor(placed, 5000))
        << "at " << Described(undo->frameGeometry()) << ", the Properties list at " << Described(list)
        << ", the canvas at " << Described(canvas) << ", the main window at " << Described(main);
  }
}

}  // namespace
}  // namespace qvr
