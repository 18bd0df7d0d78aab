// The designer window's canvas wiring and object commands, the editing commands, pictures
// and dropped files.
#include "designer/app/designer_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include "designer/app/small_windows.h"
#include "designer/editors/answer_form_window.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Canvas wiring

void DesignerWindow::WireCanvas() {
  State.RepaintObject = [this](int i) {
    // The renderer draws in the view the canvas has now (a resize changes it without a zoom).
    SyncRenderer();
    if (State.ObjectShown(i)) DrawObject(Renderer, i);
    CanvasView->update();
  };
  State.DesignReplaced = [this] { RefreshLayerList(); };
  State.SelectionChangedHooks.push_back([this] { CanvasView->update(); });
  State.Log.OnChanged = [this] {
    if (UndoList) UndoList->Refresh();
  };
  State.Log.OnEmptiedByOpen = [this] {
    if (UndoPanelAction && !(UndoList && UndoList->isVisible() && UndoPanelAction->isVisible()))
      ShowUndoPanel(true);
  };
  Canvas.Changed = [this] { CanvasView->update(); };
  connect(UndoRedoButton, &QPushButton::clicked, this, [this] { UndoList->ToggleWindow(); });
  connect(LogButton, &QPushButton::clicked, this, [this] {
    Snapshot->SnapshotText->setPlainText(Q(State.Log.SelectedSnapshotText()));
    ShowInFront(Snapshot);
  });
  Canvas.ShowSizeTip = [this](int w, int h) {
    SizeTip->setText(" " + QString::number(w) + " x " + QString::number(h) + " ");
    SizeTip->adjustSize();
    if (!SizeTip->isVisible()) {
      SizeTip->move(QCursor::pos() + QPoint(-10, -30));
      SizeTip->show();
    }
  };
  Canvas.HideSizeTip = [this] { SizeTip->hide(); };
  Canvas.ShowStatus = [this](const std::string& text) { StatusPanels[3]->setText(Q(text)); };
  Canvas.Trace = [this](const std::string& text) { Trace(text); };
  Canvas.DoubleClickObject = [this](int i) {
    const PlacedObject* o = State.ObjectAt(i);
    if (o && o->ObjectType == otPicture && o->Subtype == 0) ChooseObjectPicture(i);
  };
  // A creation uses the armed type up: the make buttons come up again.
  Canvas.AfterCreate = [this](int) { UpdateCommands(); };
}

void DesignerWindow::ShowUndoPanel(bool on) {
  if (UndoPanelAction) UndoPanelAction->setVisible(on);
}

void DesignerWindow::RepaintObject(int i) {
  if (State.RepaintObject) State.RepaintObject(i);
}

void DesignerWindow::ShowObjectProperties(int i) {
  if (State.Properties.ShowObjectProperties) State.Properties.ShowObjectProperties(i);
}

void DesignerWindow::FillObjectCombo() {
  // A visible object without a name cannot be listed or saved: it is deleted instead.
  for (int i = 0; i < State.ObjectCount(); ++i) {
    PlacedObject* o = State.ObjectAt(i);
    if (o->Name.empty() && o->Visible) State.DeleteObject(i);
  }
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo(State.ObjectComboNames());
}

void DesignerWindow::RefreshProperties() {
  FillObjectCombo();
  if (State.HasSelection()) ShowObjectProperties(State.FirstSelected());
}

void DesignerWindow::SelectObjectByName(const std::string& name) {
  if (!State.SelectObjectByName(name)) return;
  ShowObjectProperties(State.FirstSelected());
  Canvas.PlaceAndShowHandles();
}

void DesignerWindow::UpdateCommands() {
  const bool open = State.DesignOpen;
  for (QToolButton* b : {ChoiceButton, BoxButton, PictureButton, TextButton, TitleButton, DateButton}) {
    b->setEnabled(open);
    // A make button stays pressed only while its type waits for a drag on the page: a
    // creation, a paste, an undo, New, Open and Close all leave nothing armed.
    if (State.PendingType < 0) b->setChecked(false);
  }
  if (State.PendingType < 0) CanvasView->setCursor(Qt::ArrowCursor);
  for (QAction* a : MakeItems) a->setEnabled(open);
  ObjectMenu->setEnabled(open);
  CanvasView->update();
}

void DesignerWindow::ObjectMenuPopup() {
  DeleteItem->setEnabled(State.HasSelection());
  CopyItem->setEnabled(State.HasSelection());
  PasteItem->setEnabled(!State.ClipboardObject.empty());
  UndoItem->setEnabled(State.Log.CanUndo());
  RedoItem->setEnabled(State.Log.CanRedo());
}

void DesignerWindow::CanvasPopup(const QPoint& globalPos) {
  if (!State.DesignOpen) return;
  const bool selected = State.HasSelection();
  for (QAction* a : {CanvasDeleteItem, CanvasCopyItem, SendToBackItem, BringToFrontItem, FontItem}) a->setVisible(selected);
  SnapTextItem->setVisible(selected && Canvas.SnapTextVisible);
  CanvasPasteItem->setVisible(!State.ClipboardList.empty());
  CanvasUndoItem->setEnabled(State.Log.CanUndo());
  CanvasRedoItem->setEnabled(State.Log.CanRedo());
  CanvasMenu->popup(globalPos);
}

// ---------------------------------------------------------------------------------------
// Editing commands

void DesignerWindow::NewDesign(bool fromToolButton) {
  // Cancel keeps the design; Yes goes on only when the save succeeded.
  FilePrompts prompts = Prompts();
  if (!SettleUnsavedChanges(State, prompts, "Save it?")) return;
  Canvas.ShowHandles(false);
  // Its rows were the design's before.
  if (AnswerForm) AnswerForm->hide();
  State.NewDesign(fromToolButton);
  ObjectNameButton->setText("Anonim");
  ResetCaption();
  LayerBarItem->setEnabled(true);
  RefreshLayerList();
  ViewTabs->setCurrentWidget(DesignTab);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo({});
  EnableDesignCommands(true);
  ZoomToActualSize();
  UndoList->Refresh();
}

void DesignerWindow::DeleteSelection() {
  if (!State.HasSelection()) return;
  State.DeleteSelection();
  Canvas.RefreshSelection();
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  FillObjectCombo();
  UpdateCommands();
}

void DesignerWindow::CopySelection() {
  State.Copy();
  if (State.Properties.SetVisible) State.Properties.SetVisible(State.SingleSelection());
}

void DesignerWindow::PasteClipboard() {
  const std::vector<int> made = State.Paste();
  if (made.empty()) return;
  FillObjectCombo();
  if (State.SingleSelection()) {
    ShowObjectProperties(State.FirstSelected());
    Canvas.PlaceAndShowHandles();
  } else {
    Canvas.ShowGroupFrame();
    Canvas.ShowHandles(false);
  }
  if (State.Properties.SetVisible) State.Properties.SetVisible(State.SingleSelection());
  // As after making an object: what the user types next is the copy's value in the row
  // shown, wherever the keys were when Ctrl+V was pressed.
  if (State.SingleSelection() && State.Properties.TakeKeys) State.Properties.TakeKeys();
  UpdateCommands();
}

void DesignerWindow::SendSelectionToBack() {
  State.SendToBack();
  Canvas.RefreshSelection();
  CanvasView->update();
}

void DesignerWindow::BringSelectionToFront() {
  State.BringToFront();
  Canvas.RefreshSelection();
  CanvasView->update();
}

void DesignerWindow::ChooseObjectFont() {
  PlacedObject* first = State.ObjectAt(State.FirstSelected());
  if (!first) return;
  QFont start(Q(first->Font.Name), first->BaseFontSize);
  start.setBold(first->Font.Bold);
  start.setItalic(first->Font.Italic);
  start.setUnderline(first->Font.Underline);
  const std::optional<QFont> picked = AskFont(this, start);
  if (!picked) return;
  const QFont& chosen = *picked;
  for (int i : State.SelectedIndices()) {
    PlacedObject* o = State.ObjectAt(i);
    if (!o) continue;
    o->Font.Name = chosen.family().toStdString();
    o->Font.Bold = chosen.bold();
    o->Font.Italic = chosen.italic();
    o->Font.Underline = chosen.underline();
    o->BaseFontSize = chosen.pointSize() > 0 ? chosen.pointSize() : o->BaseFontSize;
    o->Font.Size = State.View.Zoomed(o->BaseFontSize);
    RepaintObject(i);
  }
  // Fonts are saved with the design.
  State.Design.Modified = true;
  ShowObjectProperties(State.FirstSelected());
}

void DesignerWindow::UndoStep() {
  if (State.Undo()) ApplyZoom();
  UpdateCommands();
}

void DesignerWindow::RedoStep() {
  if (State.Redo()) ApplyZoom();
  UpdateCommands();
}

// ---------------------------------------------------------------------------------------
// Pictures and dropped files

void DesignerWindow::ChooseObjectPicture(int i) {
  if (!State.ObjectAt(i)) return;
  const std::string file =
      ChooseOpenFile ? ChooseOpenFile("Open Image",
                                      "All Image Type (*.jpg *.bmp *.png *.gif *.dcl *.dhg);;JPEG (*.jpg);;Bitmaps (*.bmp)")
                     : std::string();
  if (file.empty()) return;
  std::string error;
  if (!SetObjectPicture(i, file, &error)) {
    ShowMessage(error);
    return;
  }
  State.ClearSelection();
  State.SelectObject(i);
  Canvas.PlaceAndShowHandles();
  State.TakeSnapshot("+image");
}

bool DesignerWindow::SetObjectPicture(int i, const std::string& path, std::string* error) {
  PlacedObject* o = State.ObjectAt(i);
  if (!o) return false;
  PictureStore& store = State.Design.Pictures;
  const fs::path file(path);
  const std::string stem = file.stem().string();
  std::string key = stem + ".bmp";
  // A stored picture of the same file is shared; another picture that happens to have the
  // same file name gets a key of its own, so the object shows the picture chosen.
  if (store.PictureByName(key)) {
    if (store.PicturePath(key) == path) {
      o->ObjectText = key;
      ShowObjectProperties(i);
      RepaintObject(i);
      return true;
    }
    for (int n = 2; store.PictureByName(key); ++n) key = stem + std::to_string(n) + ".bmp";
  }
  // Read only when it is a plain picture file: a pipe would hold the window, a device
  // would be read without end.
  if (const std::string why = WhyChosenFileUnreadable(path, FileKind::Image); !why.empty()) {
    if (error) *error = why;
    return false;
  }
  QImage picture;
  try {
    picture = BitmapToQImage(LoadPictureFile(file));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  if (picture.isNull()) {
    if (error) *error = "Cannot read " + path;
    return false;
  }
  store.AddPicture(key, picture, path);
  o->ObjectText = key;
  State.Design.Modified = true;
  ShowObjectProperties(i);
  RepaintObject(i);
  return true;
}

void DesignerWindow::DropFiles(const QStringList& paths) {
  if (paths.size() >= 2) {
    ShowMessage("you can drop only one qvr file at a time!");
    return;
  }
  if (paths.isEmpty()) return;
  // The test is made on a lower-cased copy; the file opens under its own name.
  const std::string original = paths.front().toStdString();
  if (LowerCase(original).find(".qvr") == std::string::npos) {
    ShowMessage("unsupported qvr file");
    return;
  }
  OpenDesign(original);
}

void DesignerWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void DesignerWindow::dropEvent(QDropEvent* e) {
  QStringList paths;
  for (const QUrl& url : e->mimeData()->urls()) paths << url.toLocalFile();
  DropFiles(paths);
  e->acceptProposedAction();
}

void DesignerWindow::mousePressEvent(QMouseEvent* e) {
  Canvas.HideHandles();
  QMainWindow::mousePressEvent(e);
}

}  // namespace qvr
