// The designer window's menus and the make commands that choose the type of the next object.
#include "designer/app/designer_window.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include "designer/app/small_windows.h"
#include "engine/ui/dialogs.h"

namespace qvr {

// Adds the menus in bar order: File, View, Object, Setting, Help. It uses MakeBar, DesignBar,
// LayerList and the make buttons, so BuildLayout must have run first. BuildOutputCommands and
// BuildFileCommands are handed the File menu after Exit has been added.
void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  NewItem = file->addAction("&New", this, [this] { NewDesign(false); });
  NewItem->setObjectName("New1");
  StartExtractorItem = file->addAction("Call QVR Extractor", this, [this] { StartExtractor(); });
  StartExtractorItem->setObjectName("ExecuteqvrX1");
  file->addSeparator();
  ExitItem = file->addAction("&Exit", this, [this] { close(); });
  ExitItem->setObjectName("Exit1");
  BuildOutputCommands(file);
  BuildFileCommands(file);

  QMenu* view = menuBar()->addMenu("&View");
  ToolBarItem = view->addAction("Tool Bar");
  ToolBarItem->setObjectName("ToolBar1");
  ToolBarItem->setCheckable(true);
  ToolBarItem->setChecked(true);
  // One item shows or hides both tool bars together.
  connect(ToolBarItem, &QAction::toggled, this, [this](bool on) {
    MakeBar->setVisible(on);
    DesignBar->setVisible(on);
  });
  StatusBarItem = view->addAction("Status Bar");
  StatusBarItem->setObjectName("StatusBar1");
  StatusBarItem->setCheckable(true);
  StatusBarItem->setChecked(true);
  connect(StatusBarItem, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  LayerBarItem = view->addAction("Layer Bar");
  LayerBarItem->setObjectName("LayerBar1");
  LayerBarItem->setCheckable(true);
  // The item starts disabled and unchecked, matching the layer label and list that BuildLayout
  // leaves hidden.
  LayerBarItem->setEnabled(false);
  connect(LayerBarItem, &QAction::toggled, this, [this](bool on) {
    LayerList->setVisible(on);
    LayerLabel->setVisible(on);
  });

  UndoRedoItem = view->addAction("Undo-Redo", this, [this] { UndoList->ToggleWindow(); });
  UndoRedoItem->setObjectName("UndoRedo1");

  // The editing shortcuts work wherever the keyboard is in the window (the canvas, the
  // Properties list, a tool bar button); a text field that has the keyboard (an open value
  // editor, the zoom box) keeps the same keys for its own text.
  auto windowKey = [](QAction* a, const QList<QKeySequence>& keys) {
    // setShortcuts replaces any keys already on the action, and the window context lets them fire
    // wherever focus is inside this window.
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
  };
  ObjectMenu = menuBar()->addMenu("&Object");
  ObjectMenu->setObjectName("Object1");
  // Called here so that the Make submenu comes first in the Object menu, ahead of Undo.
  BuildMakeCommands();
  ObjectMenu->addSeparator();
  UndoItem = ObjectMenu->addAction("&Undo", this, [this] { UndoStep(); });
  UndoItem->setObjectName("Undelete1");
  windowKey(UndoItem, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
  RedoItem = ObjectMenu->addAction("&Redo", this, [this] { RedoStep(); });
  RedoItem->setObjectName("Redo1");
  // Either key sequence triggers Redo.
  windowKey(RedoItem, {QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  ObjectMenu->addSeparator();
  CopyItem = ObjectMenu->addAction("&Copy", this, [this] { CopySelection(); });
  CopyItem->setObjectName("Copy1");
  windowKey(CopyItem, {QKeySequence(Qt::CTRL | Qt::Key_C)});
  CutItem = ObjectMenu->addAction("&Cut");
  CutItem->setObjectName("Cut1");
  // Cut gets no handler and stays both hidden and disabled.
  CutItem->setVisible(false);
  CutItem->setEnabled(false);
  PasteItem = ObjectMenu->addAction("&Paste", this, [this] { PasteClipboard(); });
  PasteItem->setObjectName("Paste1");
  windowKey(PasteItem, {QKeySequence(Qt::CTRL | Qt::Key_V)});
  DeleteItem = ObjectMenu->addAction("&Delete", this, [this] { DeleteSelection(); });
  DeleteItem->setObjectName("Delete1");
  // Delete alone deletes the selection as well.
  windowKey(DeleteItem, {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::Key_Delete)});
  connect(ObjectMenu, &QMenu::aboutToShow, this, [this] { ObjectMenuPopup(); });
  // The enable rules are for the open menu; the shortcuts stay live and the commands check
  // for themselves whether there is anything to do.
  connect(ObjectMenu, &QMenu::aboutToHide, this, [this] {
    // A disabled action does not fire its shortcut, so all five are re-enabled when the menu
    // closes; otherwise whatever ObjectMenuPopup disabled would leave its keys dead.
    for (QAction* a : {DeleteItem, CopyItem, PasteItem, UndoItem, RedoItem}) a->setEnabled(true);
  });

  QMenu* setting = menuBar()->addMenu("&Setting");
  SnapToGridItem = setting->addAction("&Snap to grid");
  SnapToGridItem->setObjectName("snapcheck1");
  SnapToGridItem->setCheckable(true);
  SnapToGridItem->setChecked(true);
  // setChecked runs before connect, so State.SnapToGrid is written only when the user toggles the
  // item; the OMR item below behaves the same way.
  connect(SnapToGridItem, &QAction::toggled, this, [this](bool on) { State.SnapToGrid = on; });

  // The canvas pop-up.
  CanvasMenu = new QMenu(this);
  CanvasMenu->setObjectName("PopupMenu1");
  CanvasDeleteItem = CanvasMenu->addAction("&Delete", this, [this] { DeleteSelection(); });
  CanvasCopyItem = CanvasMenu->addAction("&Copy", this, [this] { CopySelection(); });
  CanvasPasteItem = CanvasMenu->addAction("&Paste", this, [this] { PasteClipboard(); });
  CanvasMenu->addSeparator();
  SendToBackItem = CanvasMenu->addAction("Send to Back", this, [this] { SendSelectionToBack(); });
  BringToFrontItem = CanvasMenu->addAction("Bring to Front", this, [this] { BringSelectionToFront(); });
  FontItem = CanvasMenu->addAction("Font", this, [this] { ChooseObjectFont(); });
  SnapTextItem = CanvasMenu->addAction("Snap Text", this, [this] { State.SnapText(); });
  CanvasMenu->addSeparator();
  CanvasUndoItem = CanvasMenu->addAction("&Undo", this, [this] { UndoStep(); });
  CanvasRedoItem = CanvasMenu->addAction("&Redo", this, [this] { RedoStep(); });

  QMenu* help = menuBar()->addMenu("Help");
  AboutItem = help->addAction("About ...", this, [this] { RunModal(*About, this); });
  AboutItem->setObjectName("About1");
  FeaturesItem = help->addAction("Fitur", this, [this] {
    ShowMessageBox(this, "Fitur",
                   "Sheet template writer and reader\n"
                   "Design canvas with layers\n"
                   "Call QVR Extractor");
  });
  FeaturesItem->setObjectName("Fitur");
  ActualSizeItem = help->addAction("Normal1", this, [this] { ZoomToActualSize(); });
  ActualSizeItem->setObjectName("Normal1");
  OmrItem = help->addAction("OMR");
  OmrItem->setObjectName("OMR");
  OmrItem->setCheckable(true);
  // The OMR letter mode is written to both State and Renderer so the two agree, and then ApplyZoom
  // runs.
  connect(OmrItem, &QAction::toggled, this, [this](bool on) {
    State.OmrLettersMode = on;
    Renderer.OmrLettersMode = on;
    ApplyZoom();
  });
}

// ---------------------------------------------------------------------------------------
// Make commands

void DesignerWindow::BuildMakeCommands() {
  // One make entry: the menu caption, the object name, and the type and subtype handed to
  // SetPendingTypeSub.
  struct Make {
    const char* caption;
    const char* name;
    int type, subtype;
  };
  // Type and subtype are copied out before they are captured, because m refers to a temporary that
  // is gone once add returns. Each action is also recorded in MakeItems.
  auto add = [this](QMenu* menu, const Make& m) {
    QAction* a = menu->addAction(m.caption);
    a->setObjectName(m.name);
    const int type = m.type, subtype = m.subtype;
    connect(a, &QAction::triggered, this, [this, type, subtype] { SetPendingTypeSub(type, subtype); });
    MakeItems.push_back(a);
    return a;
  };
  QMenu* make = ObjectMenu->addMenu("&Make");
  make->setObjectName("Make1");
  QMenu* choices = make->addMenu("&Choices");
  choices->setObjectName("Choices1");
  add(choices, {"Answer", "ANSWER1", otAnswer, 0});
  add(choices, {"ID", "IDBox2", otId, 0});
  add(choices, {"Name ", "IDNameBox2", otName, 0});
  add(choices, {"Date", "Date1", otDate, 0});
  // Page is hidden in this menu but is still recorded in MakeItems.
  add(choices, {"Page", "Page1", otPageNumber, 0})->setVisible(false);
  add(choices, {"Checklist", "CheckList1", otChecklist, 0});
  add(make, {"&Blank Box", "BlankBox1", otBox, 0});
  add(make, {"&Picture", "Picture1", otPicture, 0});
  add(make, {"&Text", "ext1", otText, 0});

  // The drop-down menus of the make buttons; a click on a button arms its own type.
  auto dropDown = [this, &add](QToolButton* button, const char* name, std::vector<Make> items,
                               int type) {
    auto* menu = new QMenu(button);
    menu->setObjectName(name);
    for (const Make& m : items) add(menu, m);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::clicked, this, [this, type] { SetPendingType(type); });
    return menu;
  };
  dropDown(ChoiceButton, "PopupMenuChoice",
           {{"Answer", "ANSWER2", otAnswer, 0},
            {"ID", "idbox1", otId, 0},
            {"Name", "idnamebox1", otName, 0},
            {"Date", "IDateBox1", otDate, 0},
            {"Page", "Page2", otPageNumber, 0},
            {"CheckList", "IDselector1", otChecklist, 0}},
           otAnswer);
  dropDown(BoxButton, "PopupMenuObyek",
           {{"Box", "Box1", otBox, 0},
            {"Rectangle", "Rectangle1", otPicture, 1},
            {"Circle ", "Circle1", otPicture, 2},
            {"Ellipse", "Ellipse1", otPicture, 3},
            {"Round Rectangle", "RoundRectangle1", otPicture, 4},
            {"Line", "Line1", otPicture, 5}},
           otBox);
  dropDown(PictureButton, "PopupMenuGambar",
           {{"Picture", "Picture2", otPicture, 0}, {"Image Crop", "ImageCrop1", otPicture, 9}},
           otPicture);
  // dropDown returns the menu so Barcode can be added under Text with its own type, otBarcode.
  QMenu* text = dropDown(TextButton, "PopupMenuText", {{"Text", "Text1", otText, 0}}, otText);
  add(text, {"Barcode", "Barcode3", otBarcode, 0});
  // Title and Date have no menu; a click arms their type directly.
  connect(TitleButton, &QToolButton::clicked, this, [this] { SetPendingType(otTitle); });
  connect(DateButton, &QToolButton::clicked, this, [this] { SetPendingType(otDate); });
}

// Arms a type with subtype 0.
void DesignerWindow::SetPendingType(int type) { SetPendingTypeSub(type, 0); }

// Stores the type in State, hides the selection handles, switches to the Design View tab, sets a
// cross cursor on the canvas and checks the Choice button.
void DesignerWindow::SetPendingTypeSub(int type, int subtype) {
  State.SetPendingType(type, subtype);
  Canvas.ShowHandles(false);
  ViewTabs->setCurrentWidget(DesignTab);
  CanvasView->setCursor(Qt::CrossCursor);
  ChoiceButton->setChecked(true);
}

}  // namespace qvr
