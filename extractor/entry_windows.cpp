/*
 * Qt windows for correcting a sheet's read values by hand: a Manual Entry list window, one entry
 * overlay per kind (text, number, ID, barcode) and a digit pad for number entry. An overlay's
 * BuildOverlays draws a magenta frame and label over each field of its kind on the host's page
 * widget, then LoadEntries places them with the page transform, loads or seeds the entry list and
 * opens the edit box on the first field. StoreEntry writes the typed value into the list, saves it
 * to EntryFile and moves on; going past the last field calls the host's FinishSheet. Text and
 * number overlays share the manual window's FieldEntries, ID and barcode overlays its IdEntries,
 * and every host callback is tested before it is called.
 */
#include "extractor/entry_windows.h"

#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

#include "engine/core/tokens.h"
#include "engine/template/template_model.h"
#include "engine/ui/owned_window.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Bold Arial at a fixed pixel size, shared by the edit box and the field labels so both read the
// same on any screen.
QFont EntryFont() {
  QFont f("Arial");
  f.setBold(true);
  f.setPixelSize(13);
  return f;
}

// The number window is a dialog, the others tool windows; number and ID entry stay on top.
Qt::WindowFlags EntryWindowFlags(EntryKind kind) {
  // Text and barcode entry are plain tool windows that other windows can cover; number and ID
  // entry stay on top.
  Qt::WindowFlags flags = kind == EntryKind::Number ? Qt::Dialog : Qt::Tool;
  if (kind == EntryKind::Number || kind == EntryKind::Id) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void Place(QWidget* w, const ViewRect& r) { w->setGeometry(r.Left, r.Top, r.Width, r.Height); }

// The part of the page view on show, in screen pixels: the viewport of the scroll area the
// marker lies in (empty when it lies in none).
QRect VisiblePageArea(const QWidget* marker) {
  // Walks up from the marker to the first scroll area around it; the viewport's origin is mapped
  // to global coordinates because ShowEntry moves the window in screen pixels.
  for (const QWidget* w = marker; w; w = w->parentWidget())
    if (auto* scroll = qobject_cast<const QAbstractScrollArea*>(w)) {
      const QWidget* view = scroll->viewport();
      return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    }
  // An empty rectangle makes keepInside in ShowEntry ignore this area.
  return {};
}

}  // namespace

// ---- Manual Entry ----

ManualEntryWindow::ManualEntryWindow(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  // Above the program's windows and minimised alone; it places itself.
  KeepAboveTheProgram(this);
  setObjectName("koreksi");
  setWindowTitle("Manual Entry");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Editable ID", this));
  IdEntryList = new QListWidget(this);
  IdEntryList->setObjectName("Lmak");
  layout->addWidget(IdEntryList, 1);
  layout->addWidget(new QLabel("Text Editing", this));
  FieldEntryList = new QListWidget(this);
  FieldEntryList->setObjectName("lmal");
  layout->addWidget(FieldEntryList, 2);
  resize(220, 320);
  // At the right edge of the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().width() - width() - 24, 80);
}

// Rebuilds both lists from their lines; called after each load and store so the window mirrors
// what the overlays hold.
void ManualEntryWindow::Refresh() {
  auto fill = [](QListWidget* view, const EntryList& list) {
    view->clear();
    for (const std::string& line : list.Lines) view->addItem(Q(line));
  };
  fill(IdEntryList, IdEntries);
  fill(FieldEntryList, FieldEntries);
}

void ManualEntryWindow::HideIfIdle() {
  // Without an AnyEntryWindowVisible callback the window always hides.
  if (!AnyEntryWindowVisible || !AnyEntryWindowVisible()) hide();
}

// ---- Entry overlays ----

EntryOverlayWidget::EntryOverlayWidget(EntryKind kind, EntryOverlayHost& host, ManualEntryWindow& manual,
                                       QWidget* parent)
    : QWidget(parent, EntryWindowFlags(kind)),
      Kind(kind),
      host_(host),
      entries_(manual) {
  // Above the program's windows and minimised alone; it stands over its field.
  KeepAboveTheProgram(this);
  // The kind's integer value indexes these four names, so their order follows EntryKind's values.
  static const char* names[] = {"Malaya", "Makasar", "Makobar", "Makonum"};
  setObjectName(names[static_cast<int>(kind)]);
  setBackgroundRole(QPalette::Highlight);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* row = new QHBoxLayout;
  EntryEdit = new QLineEdit(this);
  EntryEdit->setObjectName("Edit1x");
  EntryEdit->setFont(EntryFont());
  EntryEdit->installEventFilter(this);
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("SpeedButton1");
  row->addWidget(EntryEdit, 1);
  row->addWidget(OkButton);
  layout->addLayout(row);
  // OK stores the value and advances exactly as Tab or Enter do.
  connect(OkButton, &QPushButton::clicked, this, [this] { StoreEntry(Current + 1); });
  // Number entry has no slider of its own; the digit pad's slider sets its opacity.
  if (kind != EntryKind::Number) {
    OpacitySlider = new QSlider(Qt::Horizontal, this);
    OpacitySlider->setObjectName("TrackBar1");
    OpacitySlider->setRange(0, 10);
    OpacitySlider->setValue(5);
    layout->addWidget(OpacitySlider);
    connect(OpacitySlider, &QSlider::valueChanged, this, &EntryOverlayWidget::SetOpacity);
  }
}

EntryList& EntryOverlayWidget::List() {
  // Text and number entries share FieldEntries; ID and barcode entries share IdEntries.
  return Kind == EntryKind::Text || Kind == EntryKind::Number ? entries_.FieldEntries : entries_.IdEntries;
}

void EntryOverlayWidget::SetOpacity(int position) {
  // EntryOpacity's result is divided by 255 because setWindowOpacity takes 0.0 to 1.0.
  setWindowOpacity(EntryOpacity(position) / 255.0);
}

void EntryOverlayWidget::BuildOverlays() {
  // The previous sheet's markers go first; when the kind is switched off nothing is rebuilt and
  // the window stays hidden.
  ClearOverlays();
  if (Checked && !Checked()) return;
  Current = 0;
  const TemplateModel* model = host_.Model ? host_.Model() : nullptr;
  if (!model || !host_.Page) return;
  Fields = OverlayFields(*model, Kind);
  for (size_t i = 0; i < Fields.size(); ++i) {
    const EntryField& f = Fields[i];
    // Frames and labels are children of the page widget so they sit over the page; ClearOverlays
    // deletes them.
    auto* frame = new QFrame(host_.Page);
    frame->setObjectName(Q("frame_" + f.Name));
    frame->setStyleSheet("QFrame { border: 1px solid #FF00FF; background: transparent; }");
    auto* label = new QLabel(host_.Page);
    label->setObjectName(Q(f.Name));
    label->setFont(EntryFont());
    label->setStyleSheet("QLabel { color: #FF00FF; background: transparent; }");
    label->setProperty("tag", static_cast<int>(i));
    for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(label)}) {
      // Both the frame and the label carry the field's index, so a click on either one jumps to
      // that field in eventFilter.
      w->setProperty("position", static_cast<int>(i));
      w->installEventFilter(this);
      w->show();
      w->raise();
    }
    Labels.push_back(label);
    Frames.push_back(frame);
  }
  // A template with no field of this kind leaves both this window and the manual window hidden.
  if (Labels.empty()) return;
  entries_.show();
  show();
  // Every build starts at the same opacity, whatever the slider shows.
  setWindowOpacity(kEntryOpacityAtBuild / 255.0);
  LoadEntries();
}

void EntryOverlayWidget::PlaceMarkers() {
  const TemplateModel* model = host_.Model ? host_.Model() : nullptr;
  if (!model) return;
  // Every sheet lies on its page in its own way: the markers follow the one on show.
  const PageTransform t = host_.Transform ? host_.Transform() : PageTransform{};
  for (size_t i = 0; i < Fields.size() && i < Labels.size() && i < Frames.size(); ++i) {
    const EntryField& f = Fields[i];
    // The field's first cell is scaled and offset by the transform of the sheet on show.
    const Point p = CellToViewPoint(f.FirstCell, t.ScaleX, t.ScaleY, t.TL);
    const ViewRect r = MarkerLabelRect(Kind, p, f.Size, model->CellWidth, t.ScaleX);
    Place(Frames[i], MarkerFrameRect(r));
    Place(Labels[i], r);
  }
}

void EntryOverlayWidget::LoadEntries() {
  PlaceMarkers();
  EntryList& list = List();
  const fs::path& file = EntryFile;
  switch (Kind) {
    case EntryKind::Text:
      // Text entry always starts from one blank line per label and lets the file overwrite them;
      // the other kinds seed only when the file cannot be loaded.
      list.Lines = TextSeed(Labels.size());
      list.Load(file);
      break;
    case EntryKind::Number:
      if (!list.Load(file)) list.Lines = NumberSeed(Fields, host_.RawRow ? host_.RawRow() : std::vector<std::string>{});
      break;
    case EntryKind::Id:
      if (!list.Load(file)) list.Lines = IdSeed(host_.CatalogueLine ? host_.CatalogueLine() : "");
      break;
    case EntryKind::Barcode:
      if (!list.Load(file))
        list.Lines = BarcodeSeed(host_.CatalogueLine ? host_.CatalogueLine() : "",
                                 host_.IdWidth ? host_.IdWidth() : 12);
      break;
  }
  for (size_t i = 0; i < Labels.size() && i < Fields.size(); ++i)
    Labels[i]->setText(Q(Trim(list.Value(Fields[i].Name))));
  entries_.Refresh();
  ShowEntry(0);
}

void EntryOverlayWidget::ShowEntry(int position) {
  if (Labels.empty()) return;
  show();
  // Past the last field the sheet is finished and entry wraps to the first field.
  if (position >= static_cast<int>(Labels.size())) {
    FinishSheet();
    position = 0;
    // Finishing shows the next sheet, which may take the markers away.
    if (Labels.empty()) return;
  }
  // A negative position is clamped to the first field.
  position = std::max(0, position);
  Current = position;
  QLabel* label = Labels[position];
  const QPoint at = label->mapToGlobal(QPoint(0, 0));
  const ViewRect r = EntryWindowRect({at.x(), at.y(), label->width(), label->height()},
                                     height());
  resize(r.Width, height());
  // Beside its field, but whole inside the part of the page view on show: a field near the
  // view's edge (or scrolled out of it) would otherwise put the entry box over the menus and
  // tool bars, or where nobody can type in it. The window is measured as it now stands,
  // border included: its buttons may make it wider than asked.
  // A view too small for the window leaves it as far inside as it goes, whole on the screen.
  int left = r.Left, top = r.Top;
  const QSize frame = frameGeometry().size();
  auto keepInside = [&](const QRect& area) {
    if (area.isEmpty()) return;
    // Example: area left 0, right 799, window 300 wide gives left in 0..500; a window 900 wide
    // gives an upper bound of max(0, -100) = 0, so its left edge stays at 0.
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    top = std::clamp(top, area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  };
  keepInside(VisiblePageArea(label));
  // The screen is applied after the view, so the window ends up whole on the screen even where
  // that takes it outside the view.
  if (const QScreen* s = label->screen()) keepInside(s->availableGeometry());
  move(left, top);
  // Tab and Enter advance from this "tag" while OK advances from Current; both are set to the same
  // position here.
  setProperty("tag", position);
  const EntryField& f = Fields[position];
  const bool idLike = Kind == EntryKind::Id || Kind == EntryKind::Barcode;
  // ID and barcode values are limited to the field's width in characters; 32767 is QLineEdit's
  // default limit.
  EntryEdit->setMaxLength(idLike && f.Size.x > 0 ? f.Size.x : 32767);
  EntryEdit->setText(Q(List().Value(f.Name)));
  setWindowTitle(Q(EntryCaption(Kind, position, f.Name, f.Size.x)));
  // The operator types at once: the window takes the keyboard as it is shown.
  raise();
  activateWindow();
  EntryEdit->setFocus();
  EntryEdit->selectAll();
}

void EntryOverlayWidget::StoreEntry(int next) {
  if (Labels.empty() || Current < 0 || Current >= static_cast<int>(Fields.size())) return;
  const std::string text = S(EntryEdit->text());
  const EntryField& f = Fields[Current];
  EntryList& list = List();
  if (Kind == EntryKind::Id || Kind == EntryKind::Barcode) {
    // An invalid ID is reported and nothing is stored; the box stays on the same field.
    const std::string problem = IdEntryProblem(text);
    if (!problem.empty()) {
      if (host_.Message) host_.Message(problem);
      return;
    }
    list.StoreAt(Current, f.Name, text);
  } else {
    list.StoreByName(Current, f.Name, text);
  }
  Labels[Current]->setText(Q(Trim(text)));
  entries_.Refresh();
  // On a failed save the list and label already hold the new text, but the box stays on this field
  // showing why.
  if (std::string why; !list.Save(EntryFile, &why)) {
    if (host_.Message) host_.Message(why);
    return;
  }
  // next may equal the field count, which finishes the sheet in ShowEntry.
  ShowEntry(next);
}

void EntryOverlayWidget::FinishSheet() {
  // The host may show the next sheet and rebuild or clear the markers, which is why ShowEntry
  // checks Labels again afterwards.
  if (host_.FinishSheet) host_.FinishSheet(Kind);
}

void EntryOverlayWidget::ClearOverlays() {
  // The markers are deleted here, since their parent is the page widget and not this window.
  for (QLabel* l : Labels) delete l;
  for (QFrame* f : Frames) delete f;
  Labels.clear();
  Frames.clear();
  Fields.clear();
  hide();
  // The manual window hides only when no other entry window is visible.
  entries_.HideIfIdle();
}

void EntryOverlayWidget::closeEvent(QCloseEvent* event) {
  // Closing the window removes its markers as well.
  ClearOverlays();
  event->accept();
}

bool EntryOverlayWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EntryEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Tab, Return and Enter store and advance; the event is consumed so Tab does not move the
    // focus away.
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
      StoreEntry(property("tag").toInt() + 1);
      return true;
    }
  }
  // A click on any marker stores the current field and then opens the field that was clicked.
  if (event->type() == QEvent::MouseButtonPress && watched != EntryEdit) {
    const QVariant position = watched->property("position");
    if (position.isValid()) {
      StoreEntry(position.toInt());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Number entry and its digit pad ----

NumberEntryOverlay::NumberEntryOverlay(EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent)
    : EntryOverlayWidget(EntryKind::Number, host, manual, parent) {
  Pad = new DigitPadWindow(*this, parent);
}

void NumberEntryOverlay::BuildOverlays() {
  EntryOverlayWidget::BuildOverlays();
  // The pad is there whenever number entry is on, also without a number field.
  if (Checked && Checked()) {
    // The pad is placed from this window's position and width and its frame height, measured after
    // the base build has shown and moved it.
    const ViewRect window{x(), y(), width(), frameGeometry().height()};
    const Point at = DigitPadPlace(window);
    Pad->move(at.x, at.y);
    Pad->show();
  }
}

void NumberEntryOverlay::ClearOverlays() {
  EntryOverlayWidget::ClearOverlays();
  if (Pad) Pad->hide();
}

bool NumberEntryOverlay::ManualValue(const std::string& fieldName, std::string& value) const {
  // A non-empty stored value means a hand-entered value exists for the field.
  value = entries_.FieldEntries.Value(fieldName);
  return !value.empty();
}

DigitPadWindow::DigitPadWindow(NumberEntryOverlay& entry, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      entry_(entry) {
  setObjectName("MakonumAsisten");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  DigitList = new QListWidget(this);
  DigitList->setObjectName("ListBox1");
  // Items fill columns of three, top to bottom, wrapping into up to four columns; the fixed size
  // adds 6 pixels for the frame.
  DigitList->setFlow(QListView::TopToBottom);
  DigitList->setWrapping(true);
  DigitList->setGridSize(QSize(28, 24));
  for (const char* item : kDigitPadItems) DigitList->addItem(item);
  DigitList->setFixedSize(4 * 28 + 6, 3 * 24 + 6);
  layout->addWidget(DigitList);
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("SpeedButton1");
  layout->addWidget(OkButton);
  OpacitySlider = new QSlider(Qt::Horizontal, this);
  OpacitySlider->setObjectName("TrackBar1");
  OpacitySlider->setRange(0, 10);
  OpacitySlider->setValue(6);
  layout->addWidget(OpacitySlider);
  connect(DigitList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { TypeDigit(DigitList->row(item)); });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // The pad's OK does nothing while no number field is marked.
    if (entry_.HasLabels()) entry_.StoreEntry(entry_.Current + 1);
  });
  // The slider sets the number-entry window's opacity, not the pad's.
  connect(OpacitySlider, &QSlider::valueChanged, this,
          [this](int v) { entry_.SetOpacity(v); });
}

void DigitPadWindow::TypeDigit(int row) {
  QListWidgetItem* item = DigitList->item(row);
  if (!item) return;
  QLineEdit* edit = entry_.EntryEdit;
  EditBoxState box;
  box.Text = S(edit->text());
  // A selection is replaced by the pressed key; otherwise the key acts at the cursor with an empty
  // selection.
  if (edit->hasSelectedText()) {
    box.SelStart = edit->selectionStart();
    box.SelLength = static_cast<int>(edit->selectedText().size());
  } else {
    box.SelStart = edit->cursorPosition();
  }
  // DigitPadPress returns the new text and cursor position.
  const EditBoxState after = DigitPadPress(box, S(item->text()));
  edit->setText(Q(after.Text));
  edit->setCursorPosition(after.SelStart);
  // Focus goes back to the edit box so typing can carry on from the keyboard.
  edit->setFocus();
}

}  // namespace qvr
