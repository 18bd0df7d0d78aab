// The designer window's menus and the make commands that choose the type of the next object.
#include "designer/app/designer_window.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include "designer/app/small_windows.h"

namespace qvr {

void DesignerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  New1 = file->addAction("&New", this, [this] { NewDesign(false); });
  New1->setObjectName("New1");
  ExecuteqvrX1 = file->addAction("Call QVR Extractor", this, [this] { StartExtractor(); });
  ExecuteqvrX1->setObjectName("ExecuteqvrX1");
  file->addSeparator();
  Exit1 = file->addAction("&Exit", this, [this] { close(); });
  Exit1->setObjectName("Exit1");
  BuildOutputCommands(file);
  BuildFileCommands(file);

  QMenu* view = menuBar()->addMenu("&View");
  ToolBar1 = view->addAction("Tool Bar");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setCheckable(true);
  ToolBar1->setChecked(true);
  connect(ToolBar1, &QAction::toggled, this, [this](bool on) {
    ToolBar2->setVisible(on);
    Panel7->setVisible(on);
  });
  StatusBar1 = view->addAction("Status Bar");
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setCheckable(true);
  StatusBar1->setChecked(true);
  connect(StatusBar1, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  LayerBar1 = view->addAction("Layer Bar");
  LayerBar1->setObjectName("LayerBar1");
  LayerBar1->setCheckable(true);
  LayerBar1->setEnabled(false);
  connect(LayerBar1, &QAction::toggled, this, [this](bool on) {
    clLayer->setVisible(on);
    PanelLayer->setVisible(on);
  });

  UndoRedo1 = view->addAction("Undo-Redo", this, [this] { Log->ToggleWindow(); });
  UndoRedo1->setObjectName("UndoRedo1");

  // Editing shortcuts act on the canvas only: in a text field Ctrl+C copies text.
  auto canvasKey = [this](QAction* a, const QKeySequence& key) {
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel10->addAction(a);
  };
  Object1 = menuBar()->addMenu("&Object");
  Object1->setObjectName("Object1");
  BuildMakeCommands();
  Object1->addSeparator();
  Undelete1 = Object1->addAction("&Undo", this, [this] { UndoStep(); });
  Undelete1->setObjectName("Undelete1");
  canvasKey(Undelete1, QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = Object1->addAction("&Redo", this, [this] { RedoStep(); });
  Redo1->setObjectName("Redo1");
  canvasKey(Redo1, QKeySequence(Qt::CTRL | Qt::Key_A));
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // Right after Enter on a value the keyboard is in the Properties list; undo and redo
  // answer there too. An open value editor keeps these keys for its own text.
  Panel2->addAction(Undelete1);
  Panel2->addAction(Redo1);
  Object1->addSeparator();
  Copy1 = Object1->addAction("&Copy", this, [this] { CopySelection(); });
  Copy1->setObjectName("Copy1");
  canvasKey(Copy1, QKeySequence(Qt::CTRL | Qt::Key_C));
  Cut1 = Object1->addAction("&Cut");
  Cut1->setObjectName("Cut1");
  Cut1->setVisible(false);
  Cut1->setEnabled(false);
  Paste1 = Object1->addAction("&Paste", this, [this] { PasteClipboard(); });
  Paste1->setObjectName("Paste1");
  canvasKey(Paste1, QKeySequence(Qt::CTRL | Qt::Key_V));
  Delete1 = Object1->addAction("&Delete", this, [this] { DeleteSelection(); });
  Delete1->setObjectName("Delete1");
  canvasKey(Delete1, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  connect(Object1, &QMenu::aboutToShow, this, [this] { ObjectMenuPopup(); });
  // The enable rules are for the open menu; the shortcuts stay live and the commands check
  // for themselves whether there is anything to do.
  connect(Object1, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {Delete1, Copy1, Paste1, Undelete1, Redo1}) a->setEnabled(true);
  });

  QMenu* setting = menuBar()->addMenu("&Setting");
  snapcheck1 = setting->addAction("&Snap to grid");
  snapcheck1->setObjectName("snapcheck1");
  snapcheck1->setCheckable(true);
  snapcheck1->setChecked(true);
  connect(snapcheck1, &QAction::toggled, this, [this](bool on) { State.SnapToGrid = on; });

  // The canvas pop-up.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Delete2 = PopupMenu1->addAction("&Delete", this, [this] { DeleteSelection(); });
  Copy2 = PopupMenu1->addAction("&Copy", this, [this] { CopySelection(); });
  Paste2 = PopupMenu1->addAction("&Paste", this, [this] { PasteClipboard(); });
  PopupMenu1->addSeparator();
  SendtoBack1 = PopupMenu1->addAction("Send to Back", this, [this] { SendSelectionToBack(); });
  BringtoFront1 = PopupMenu1->addAction("Bring to Front", this, [this] { BringSelectionToFront(); });
  Font1 = PopupMenu1->addAction("Font", this, [this] { ChooseObjectFont(); });
  SnapText1 = PopupMenu1->addAction("Snap Text", this, [this] { State.SnapText(); });
  PopupMenu1->addSeparator();
  Undelete2 = PopupMenu1->addAction("&Undo", this, [this] { UndoStep(); });
  Redo2 = PopupMenu1->addAction("&Redo", this, [this] { RedoStep(); });

  QMenu* help = menuBar()->addMenu("Help");
  About1 = help->addAction("About ...", this, [this] { AboutBox->exec(); });
  About1->setObjectName("About1");
  Fitur = help->addAction("Fitur", this, [this] {
    QMessageBox::information(this, "Fitur",
                             "Sheet template writer and reader\n"
                             "Design canvas with layers\n"
                             "Call QVR Extractor");
  });
  Fitur->setObjectName("Fitur");
  Normal1 = help->addAction("Normal1", this, [this] { ZoomToActualSize(); });
  Normal1->setObjectName("Normal1");
  OMR = help->addAction("OMR");
  OMR->setObjectName("OMR");
  OMR->setCheckable(true);
  connect(OMR, &QAction::toggled, this, [this](bool on) {
    State.OmrLettersMode = on;
    myGambar.OmrLettersMode = on;
    ApplyZoom();
  });
}

// ---------------------------------------------------------------------------------------
// Make commands

void DesignerWindow::BuildMakeCommands() {
  struct Make {
    const char* caption;
    const char* name;
    int type, subtype;
  };
  auto add = [this](QMenu* menu, const Make& m) {
    QAction* a = menu->addAction(m.caption);
    a->setObjectName(m.name);
    const int type = m.type, subtype = m.subtype;
    connect(a, &QAction::triggered, this, [this, type, subtype] { SetPendingTypeSub(type, subtype); });
    MakeActions.push_back(a);
    return a;
  };
  QMenu* make = Object1->addMenu("&Make");
  make->setObjectName("Make1");
  QMenu* choices = make->addMenu("&Choices");
  choices->setObjectName("Choices1");
  add(choices, {"Answer", "ANSWER1", otAnswer, 0});
  add(choices, {"ID", "IDBox2", otId, 0});
  add(choices, {"Name ", "IDNameBox2", otName, 0});
  add(choices, {"Date", "Date1", otDate, 0});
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
  dropDown(tbChoice, "PopupMenuChoice",
           {{"Answer", "ANSWER2", otAnswer, 0},
            {"ID", "idbox1", otId, 0},
            {"Name", "idnamebox1", otName, 0},
            {"Date", "IDateBox1", otDate, 0},
            {"Page", "Page2", otPageNumber, 0},
            {"CheckList", "IDselector1", otChecklist, 0}},
           otAnswer);
  dropDown(tbBox, "PopupMenuObyek",
           {{"Box", "Box1", otBox, 0},
            {"Rectangle", "Rectangle1", otPicture, 1},
            {"Circle ", "Circle1", otPicture, 2},
            {"Ellipse", "Ellipse1", otPicture, 3},
            {"Round Rectangle", "RoundRectangle1", otPicture, 4},
            {"Line", "Line1", otPicture, 5}},
           otBox);
  dropDown(tbPicture, "PopupMenuGambar",
           {{"Picture", "Picture2", otPicture, 0}, {"Image Crop", "ImageCrop1", otPicture, 9}},
           otPicture);
  QMenu* text = dropDown(tbText, "PopupMenuText", {{"Text", "Text1", otText, 0}}, otText);
  add(text, {"Barcode", "Barcode3", otBarcode, 0});
  connect(tbTitle, &QToolButton::clicked, this, [this] { SetPendingType(otTitle); });
  connect(tbTanggal, &QToolButton::clicked, this, [this] { SetPendingType(otDate); });
}

void DesignerWindow::SetPendingType(int type) { SetPendingTypeSub(type, 0); }

void DesignerWindow::SetPendingTypeSub(int type, int subtype) {
  State.SetPendingType(type, subtype);
  Canvas.ShowHandles(false);
  PageControl1x->setCurrentWidget(TabSheet1);
  Panel10->setCursor(Qt::CrossCursor);
  tbChoice->setChecked(true);
}

}  // namespace qvr
