#include "designer/editors/propertiesinstall.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "designer/app/designer_window.h"
#include "designer/editors/designerhost.h"
#include "designer/editors/dialogwindows.h"
#include "designer/editors/propertieswindow.h"
#include "engine/core/numbers.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace {
// Text typed on the canvas while the Properties list shows the one selected object goes to
// the row the list shows as the one being edited, as if typed there: the row that looks
// edited takes the keys, after a click, a paste or an undo alike. The designer's own keys
// (Delete, Enter, Ctrl with a letter, the arrows) stay with the canvas.
class TypedOnCanvas : public QObject {
 public:
  TypedOnCanvas(PropertiesWindow& properties, QObject* parent) : QObject(parent), properties_(properties) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool typed = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                       !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
    if (!typed || !properties_.isVisible() || properties_.ShownIndex < 0)
      return QObject::eventFilter(watched, event);
    properties_.TakeKeys();
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    QApplication::sendEvent(properties_.ShownList(), &again);
    return true;
  }

 private:
  PropertiesWindow& properties_;
};

// Owns the host for as long as the main window lives.
class HostHolder : public QObject {
 public:
  HostHolder(QObject* parent, DesignerState& state)
      : QObject(parent), Host(std::make_unique<DesignerPropertyHost>(state)) {
    setObjectName("PropertiesHost");
  }
  std::unique_ptr<DesignerPropertyHost> Host;
};
}  // namespace

PropertiesWindowParts InstallPropertiesWindow(DesignerWindow& form) {
  PropertiesWindowParts parts;
  if (auto* holder = form.findChild<HostHolder*>("PropertiesHost", Qt::FindDirectChildrenOnly)) {
    parts.Host = holder->Host.get();
    parts.Properties = form.findChild<PropertiesWindow*>("form3");
    parts.LongText = form.findChild<LongTextDialog*>("longTxt");
    parts.Barcode = form.findChild<BarcodeDialog*>("FormBarcode");
    return parts;
  }
  DesignerState& state = form.State;
  auto* holder = new HostHolder(&form, state);
  DesignerPropertyHost& host = *holder->Host;
  parts.Host = &host;
  parts.LongText = new LongTextDialog(&form);
  parts.Barcode = new BarcodeDialog(&form);
  host.LongText = parts.LongText;
  host.Canvas = form.CanvasView;
  host.Parent = &form;
  host.Zoom = [&form] { form.ApplyZoom(); };
  host.ShowHandles = [&form] { form.Canvas.PlaceAndShowHandles(); };
  host.Unhandle = [&form] { form.Canvas.ShowHandles(false); };
  // The "..." of a font row: the font dialog for every selected object.
  host.EditButton = [&form, &state](char kind) {
    PlacedObject* first = state.ObjectAt(state.FirstSelected());
    if (!first) return;
    // The "..." of a picture row: the picture chooser for the object.
    if (kind == 'g') {
      form.ChooseObjectPicture(state.FirstSelected());
      return;
    }
    if (kind != 'f') return;
    ObjectFont base = first->Font;
    base.Size = first->BaseFontSize;
    const std::optional<QFont> chosen = AskFont(&form, FontOf(base), "Font");
    if (!chosen) return;
    const ObjectFont font = ObjectFontOf(*chosen, base);
    for (int i : state.SelectedIndices()) {
      PlacedObject* o = state.ObjectAt(i);
      if (!o) continue;
      o->SetBaseFontSize(font.Size);
      o->Font = font;
      o->Font.Size = RoundHalfEven(font.Size * state.Design.ZoomFactor);
      if (state.RepaintObject) state.RepaintObject(i);
    }
    state.Design.Modified = true;
    state.TakeSnapshot("Font");
  };

  QWidget* panel = form.PropertiesHost;
  auto* layout = qobject_cast<QVBoxLayout*>(panel->layout());
  if (!layout) {
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  PropertiesWindow* properties = new PropertiesWindow(host, panel);
  parts.Properties = properties;
  layout->addWidget(properties);
  properties->setWindowOpacity(0.95);

  // A barcode is created with the text and symbology chosen in the Barcode Design dialog.
  BarcodeDialog* barcodeDialog = parts.Barcode;
  // A double click on a barcode opens the same dialog on its text and symbology.
  auto ChangeBarcode = [&state, &form, properties, barcodeDialog](int i) {
    const PlacedObject* o = state.ObjectAt(i);
    if (!o) return;
    barcodeDialog->AskBarcode(o->ObjectText, o->BarcodeKind);
    PlacedObject* b = state.ObjectAt(i);
    if (!barcodeDialog->State.Accepted || !b) return;
    const std::string& text = barcodeDialog->State.EditText;
    const std::string& kind = barcodeDialog->State.KindText;
    if (text == b->ObjectText && kind == b->BarcodeKind) return;
    b->SetObjectText(text);
    b->SetBarcodeKind(kind);
    state.Design.Modified = true;
    properties->FollowSelection(state.FirstSelected());
    if (state.RepaintObject) state.RepaintObject(i);
    form.Canvas.PlaceAndShowHandles();
    state.TakeSnapshot("Barcode");
  };
  // Double clicks on text, checklist and title objects edit their text.
  auto previousDoubleClick = form.Canvas.DoubleClickObject;
  form.Canvas.DoubleClickObject = [&state, properties, previousDoubleClick, ChangeBarcode](int i) {
    const PlacedObject* o = state.ObjectAt(i);
    if (o && (o->ObjectType == otText || o->ObjectType == otChecklist || o->ObjectType == otTitle)) {
      properties->State.PropertiesMuted = true;
      properties->ObjectToGrid(i);
      properties->State.PropertiesMuted = false;
      properties->EditLongText();
      return;
    }
    if (o && o->ObjectType == otBarcode) {
      ChangeBarcode(i);
      return;
    }
    if (previousDoubleClick) previousDoubleClick(i);
  };
  form.Canvas.AskBarcode = [barcodeDialog](std::string& text, std::string& kind) {
    barcodeDialog->AskBarcode("", "");
    if (!barcodeDialog->State.Accepted) return false;
    text = barcodeDialog->State.EditText;
    kind = barcodeDialog->State.KindText;
    return true;
  };
  // Right after a creation the keys go to the type's focus row, shown as the one being
  // edited (a text's or title's caption, an answer block's first number), whichever row an
  // object of the type had before: what the user types first is that value. An object
  // selected with a click leaves them on the canvas, where the designer's keys act on the
  // design and text typed goes on to the row shown (TypedOnCanvas).
  auto previousAfterCreate = form.Canvas.AfterCreate;
  form.Canvas.AfterCreate = [properties, previousAfterCreate](int i) {
    if (previousAfterCreate) previousAfterCreate(i);
    if (properties->State.SelectFocusRow(properties->State.ShownType)) properties->ShowRows();
    properties->TakeKeys();
  };
  form.CanvasView->installEventFilter(new TypedOnCanvas(*properties, form.CanvasView));
  properties->hide();  // shown for a single selection only

  auto currentName = [&state] {
    const PlacedObject* o = state.ObjectAt(state.FirstSelected());
    return o ? o->Name : std::string();
  };
  PropertiesHooks& hooks = state.Properties;
  hooks.ShowObjectProperties = [properties](int index) {
    properties->State.PropertiesMuted = true;
    properties->ObjectToGrid(index);
    properties->State.PropertiesMuted = false;
    properties->FocusDefaultRow();
  };
  hooks.FillObjectCombo = [properties, currentName](const std::vector<std::string>& names) {
    properties->SetObjectNames(names, currentName());
  };
  hooks.SetVisible = [properties](bool visible) { properties->setVisible(visible); };
  hooks.TakeKeys = [properties] { properties->TakeKeys(); };
  // The value editor a refused value came from has closed with the message: the keys go
  // back to its row once the message is gone, so the corrected value is typed there.
  host.AfterMessage = [properties] {
    QTimer::singleShot(0, properties, [properties] { properties->TakeKeys(); });
  };
  // When the list goes (nothing or several selected) while it has the keys, they go to the
  // page, not to whichever control comes next.
  properties->KeysWhenHidden = form.CanvasView;
  // Whatever changed the selection (a click, a band, undo, redo, a pasted copy),
  // the list shows the one selected object, or nothing, so a value typed there goes to the
  // object it shows.
  state.SelectionChangedHooks.push_back([&state, properties] {
    const bool single = state.SingleSelection() && state.ObjectAt(state.FirstSelected());
    properties->FollowSelection(single ? state.FirstSelected() : -1);
    properties->setVisible(single);
  });
  auto refill = [&state] {
    if (state.Properties.FillObjectCombo) state.Properties.FillObjectCombo(state.ObjectComboNames());
    if (state.HasSelection() && state.Properties.ShowObjectProperties)
      state.Properties.ShowObjectProperties(state.FirstSelected());
  };
  host.RefreshList = refill;
  properties->FillObjectCombo = refill;
  properties->SelectObjectByName = [&state](const std::string& name) {
    if (state.SelectObjectByName(name) && state.Properties.ShowObjectProperties)
      state.Properties.ShowObjectProperties(state.FirstSelected());
  };
  properties->ShowDesignView = [&form] {
    if (form.ViewTabs && form.DesignTab) form.ViewTabs->setCurrentWidget(form.DesignTab);
  };
  return parts;
}

}  // namespace qvr
