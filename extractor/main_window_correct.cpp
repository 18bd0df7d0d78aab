// The main window's tools for correcting a sheet on its image: the reference-marker
// shapes (dragged, then a right-click re-reads the sheet at their corners), the stamp with
// "Save Changes", "Cancel" and "Reuse", "Reverse", the row labels and bubble letters
// written after a re-read, and the manual-entry overlays the sheet list drives.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/read/markjudge.h"
#include "engine/tags/page_turns.h"
#include "engine/ui/bitmap_qimage.h"
#include "extractor/engine_link.h"
#include "extractor/entry_windows.h"
#include "extractor/main_window.h"
#include "extractor/sheet_list.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {

// Convert between the engine's std::string and Qt's QString; QString::fromStdString reads the
// bytes as UTF-8, and toStdString writes UTF-8 back.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A reference-marker shape on the page view: a square, or the circle that never moves.
class MarkerShape : public QWidget {
 public:
  // Every shape starts at 13 by 13 pixels with a see-through background, and
  // PlaceCorrectionMarkers resizes it later. Only squares track the mouse, so plain hovering
  // reaches mouseMoveEvent and can choose the drag cursor before any button is down; the circle
  // ignores the mouse altogether.
  MarkerShape(const char* name, QColor colour, bool circle, QWidget* parent)
      : QWidget(parent), colour_(colour), circle_(circle) {
    setObjectName(name);
    resize(13, 13);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(!circle);
  }
  // A right-button press on a draggable shape.
  std::function<void()> RightPressed;

 protected:
  // The circle fills its whole rectangle with no outline. A square gets a black outline on a
  // rectangle shrunk by one pixel at the right and bottom, so the outline's last column and row
  // fall inside the widget.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setBrush(colour_);
    if (circle_) {
      p.setPen(Qt::NoPen);
      p.drawEllipse(rect());
    } else {
      p.setPen(Qt::black);
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
  // A right press goes to RightPressed without starting a drag. A left press records the press
  // point, in the shape's own coordinates, as the drag anchor. Any other button is ignored.
  void mousePressEvent(QMouseEvent* e) override {
    if (circle_) return;
    if (e->button() == Qt::RightButton) {
      if (RightPressed) RightPressed();
      return;
    }
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    start_ = e->position().toPoint();
  }
  // While no button is held, the hover point's x and the width choose the drag axis and matching
  // cursor. horizontal_ is only updated outside a drag, so a drag keeps its axis. During a drag,
  // DragMove takes the current top-left, the axis, the anchor and the pointer, and returns where
  // the shape goes.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (circle_) return;
    const QPoint at = e->position().toPoint();
    if (!dragging_) {
      horizontal_ = DragIsHorizontal(at.x(), width());
      setCursor(horizontal_ ? Qt::SizeHorCursor : Qt::SizeVerCursor);
      return;
    }
    const Point moved =
        DragMove({x(), y()}, horizontal_, {start_.x(), start_.y()}, {at.x(), at.y()});
    move(moved.x, moved.y);
  }
  // Any button's release ends a drag.
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

 private:
  QColor colour_;
  bool circle_ = false;
  bool dragging_ = false;
  bool horizontal_ = false;
  // The press point inside the shape, kept as the anchor for DragMove.
  QPoint start_;
};

}  // namespace

// The widgets of the correction tools, owned by the main window.
class CorrectionTools : public QObject {
 public:
  // Parented to the main window, so Qt deletes these tools with it, and w_ stays valid for their
  // whole life.
  CorrectionTools(MainWindow& w) : QObject(&w), w_(w) {}
  MainWindow& w_;
  QAction* ToolsItem = nullptr;
  QAction* ReuseItem = nullptr;
  QAction* TurnItem = nullptr;
  // The four shapes are children of PagePicture, which deletes them.
  MarkerShape* TopLeftMarker = nullptr;
  MarkerShape* TopRightMarker = nullptr;
  MarkerShape* BottomLeftMarker = nullptr;
  MarkerShape* BottomRightMarker = nullptr;
  QWidget* SaveStampsButton = nullptr;
  // Filled by BuildEntryOverlays and handed by reference to each of the four entry overlays.
  EntryOverlayHost Host;
  ManualEntryWindow* ManualEntries = nullptr;
  TextEntryOverlay* TextEntry = nullptr;
  IdEntryOverlay* IdEntry = nullptr;
  BarcodeEntryOverlay* BarcodeEntry = nullptr;
  NumberEntryOverlay* NumberEntry = nullptr;
  // The manual-entry windows put away while another page than the scan page is in front.
  std::vector<QPointer<QWidget>> PutAway;

  // Clockwise from the top left: red, green, blue circle, yellow. This is the index order that
  // PlaceDefaultMarkers, PlaceCorrectionMarkers and ReadAgainWithMarkers use with CornerMarkers.
  std::array<MarkerShape*, 4> Shapes() const { return {TopLeftMarker, TopRightMarker, BottomRightMarker, BottomLeftMarker}; }

 protected:
  // The page view's presses and moves.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Installed on PagePicture. A press maps to 1 for left, 2 for right and 3 for any other
    // button. Positions are view pixels, which are page pixels here. Passing the event on to the
    // base filter lets the view still handle it.
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      const int button = m->button() == Qt::LeftButton    ? 1
                         : m->button() == Qt::RightButton ? 2
                                                          : 3;
      w_.PagePressed(m->position().toPoint().x(), m->position().toPoint().y(), button);
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      w_.PagePointerMoved(m->position().toPoint().x(), m->position().toPoint().y());
    }
    return QObject::eventFilter(watched, event);
  }
};

namespace {

// Clears a busy flag when the scope ends, also when the work in between throws.
struct BusyFlag {
  // A reference, so the flag must outlive the guard. Copying is deleted, so only one guard resets
  // the flag.
  bool& flag;
  explicit BusyFlag(bool& f) : flag(f) { flag = true; }
  ~BusyFlag() { flag = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
};

}  // namespace

// Corrections is set before anything else, because BuildEntryOverlays below dereferences it.
void MainWindow::BuildCorrectionTools(QMenu* option) {
  auto* c = new CorrectionTools(*this);
  Corrections = c;
  // In Qt menu text, "&&" shows as a single ampersand.
  c->ToolsItem = option->addAction("Triple Marker && Stamp");
  c->ToolsItem->setObjectName("EditingEnable1");
  c->ToolsItem->setCheckable(true);
  connect(c->ToolsItem, &QAction::triggered, this, &MainWindow::ToggleCorrectionTools);
  // The menu's own action is kept, so the whole Reuse menu can be hidden or shown at once.
  QMenu* tools = menuBar()->addMenu("Reuse");
  c->ReuseItem = tools->menuAction();
  QAction* reuse = tools->addAction("Reuse");
  reuse->setObjectName("Reuse1");
  connect(reuse, &QAction::triggered, this, &MainWindow::ReuseStamps);
  // For developers only, under the marker file "reuse" in the program folder.
  c->ReuseItem->setVisible(MarkerFileExists("reuse"));
  c->TurnItem = SheetListMenu->addAction("Reverse");
  c->TurnItem->setObjectName("Reverse1");
  connect(c->TurnItem, &QAction::triggered, this, &MainWindow::TurnSheetUpsideDown);

  // The page view shows the page at its own size from its top-left corner, so a point of
  // the view is a point of the page.
  PagePicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Tracking lets moves with no button held reach the event filter, which puts the pointer
  // position in the status bar.
  PagePicture->setMouseTracking(true);
  PagePicture->installEventFilter(c);
  c->TopLeftMarker = new MarkerShape("uredx", Qt::red, false, PagePicture);
  c->TopRightMarker = new MarkerShape("ugreen", QColor(0, 255, 0), false, PagePicture);
  c->BottomLeftMarker = new MarkerShape("uYellow", Qt::yellow, false, PagePicture);
  // The blue circle is left out of the loop below: it gets neither the hide nor a right-press
  // handler.
  c->BottomRightMarker = new MarkerShape("ubluex", Qt::cyan, true, PagePicture);
  for (MarkerShape* s : {c->TopLeftMarker, c->TopRightMarker, c->BottomLeftMarker}) {
    s->hide();
    // A right press on any of the three squares re-reads the sheet at the positions of all four
    // shapes.
    s->RightPressed = [this] { ReadAgainWithMarkers(); };
  }

  // Save Changes and Cancel sit together at the right of the status bar, hidden until PagePressed
  // paints a stamp.
  c->SaveStampsButton = new QWidget(this);
  c->SaveStampsButton->setObjectName("Savechange");
  auto* row = new QHBoxLayout(c->SaveStampsButton);
  row->setContentsMargins(0, 0, 0, 0);
  auto* save = new QPushButton("Save Changes", c->SaveStampsButton);
  save->setObjectName("SaveChange1");
  auto* cancel = new QPushButton("Cancel", c->SaveStampsButton);
  cancel->setObjectName("CancelChange1");
  row->addWidget(save);
  row->addWidget(cancel);
  statusBar()->addPermanentWidget(c->SaveStampsButton);
  c->SaveStampsButton->hide();
  connect(save, &QPushButton::clicked, this, &MainWindow::SaveStamps);
  connect(cancel, &QPushButton::clicked, this, &MainWindow::DiscardStamps);

  BuildEntryOverlays();
}

void MainWindow::BuildEntryOverlays() {
  CorrectionTools& c = *Corrections;
  EntryOverlayHost& h = c.Host;
  h.Page = PagePicture;
  // The callbacks read the window's state each time they are called, so the overlays always see
  // the current model and sheet.
  h.Model = [this] { return &engine_.Model; };
  // The overlays stand where the shown sheet was read, not where the last page read lay.
  h.Transform = [this] {
    const SheetRead* read = ReadSheetOf(CurrentImagePath);
    return read ? read->Transform : engine_.Reading().LastPageTransform();
  };
  // Gives an empty string when no sheet is selected (index -1) or the index is past the
  // catalogue's end.
  h.CatalogueLine = [this] {
    const auto& lines = state_.Catalogue.SheetLines;
    return CurrentSheetIndex >= 0 && CurrentSheetIndex < static_cast<int>(lines.size())
               ? lines[CurrentSheetIndex]
               : std::string();
  };
  // The raw grid is offset by one row, so sheet 0 reads raw.cells[1]. Gives an empty row when out
  // of range.
  h.RawRow = [this] {
    const ResultGridData raw = results_.Grid(ResultGrid::Raw);
    const size_t row = static_cast<size_t>(CurrentSheetIndex + 1);
    return CurrentSheetIndex >= 0 && row < raw.cells.size() ? raw.cells[row]
                                                            : std::vector<std::string>{};
  };
  h.IdWidth = [this] { return engine_.Model.IdWidth; };
  h.FinishSheet = [this](EntryKind kind) { FinishEntrySheet(kind); };
  h.Message = [this](const std::string& m) { ShowMessage(Q(m)); };

  // All four overlays share one ManualEntryWindow.
  c.ManualEntries = new ManualEntryWindow(this);
  c.TextEntry = new TextEntryOverlay(h, *c.ManualEntries, this);
  c.IdEntry = new IdEntryOverlay(h, *c.ManualEntries, this);
  c.BarcodeEntry = new BarcodeEntryOverlay(h, *c.ManualEntries, this);
  c.NumberEntry = new NumberEntryOverlay(h, *c.ManualEntries, this);
  // Each overlay asks its menu item at the moment of asking whether its entry mode is on.
  c.TextEntry->Checked = [this] { return TextEntryItem->isChecked(); };
  c.IdEntry->Checked = [this] { return IdEntryItem->isChecked(); };
  c.BarcodeEntry->Checked = [this] { return BarcodeEntryItem->isChecked(); };
  c.NumberEntry->Checked = [this] { return NumberEntryItem->isChecked(); };
  EntryOverlayWidget* windows[4] = {c.TextEntry, c.IdEntry, c.BarcodeEntry, c.NumberEntry};
  // The four pointers are copied into a std::array captured by value, because the local C array
  // ends with this method.
  c.ManualEntries->AnyEntryWindowVisible = [windows = std::array<EntryOverlayWidget*, 4>{
                                          windows[0], windows[1], windows[2], windows[3]}] {
    for (EntryOverlayWidget* w : windows)
      if (!w->isHidden()) return true;
    return false;
  };
  // Overlays is indexed Text, Id, Barcode, Number, the same order in which FollowEditModes passes
  // the menu checks to ApplyEditModes.
  for (int i = 0; i < 4; ++i) {
    EntryOverlayWidget* o = windows[i];
    EntryOverlay& hook = Overlays[i];
    hook.PointAt = [o](const fs::path& file) { o->PointAt(file); };
    hook.HasLabels = [o] { return o->HasLabels(); };
    hook.BuildOverlays = [o] { o->BuildOverlays(); };
    hook.LoadEntries = [o] { o->LoadEntries(); };
    hook.ClearOverlays = [o] { o->ClearOverlays(); };
  }
  // Every tab change either puts the entry windows away or restores them.
  connect(MainTabs, &QTabWidget::currentChanged, this, [this] { EntryWindowsFollowPage(); });
}

// Leaving tab 0 hides each visible entry window, the number pad and the shared window, and records
// them as QPointers, so any deleted meanwhile read as null. Only visible ones are recorded, so a
// window already hidden stays hidden on return, and a second tab change away adds nothing twice.
void MainWindow::EntryWindowsFollowPage() {
  CorrectionTools& c = *Corrections;
  if (MainTabs->currentIndex() != 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{c.TextEntry, c.IdEntry, c.BarcodeEntry, c.NumberEntry,
                                                     c.NumberEntry->Pad, c.ManualEntries})
      if (w->isVisible()) {
        w->hide();
        c.PutAway.push_back(w);
      }
    return;
  }
  // Back on the scan page (which may have shown its sheet again and brought them back
  // itself): a sheet put on show meanwhile gets its entries now, and what was put away and
  // still has fields to serve comes back.
  const std::vector<QPointer<QWidget>> away = std::exchange(c.PutAway, {});
  const bool waited = editModesWaiting_;
  // When edit modes changed while away, FollowEditModes applies them now, and the overlays are
  // then not shown from the list, since applying the modes decides what shows.
  if (waited) FollowEditModes();
  for (const QPointer<QWidget>& w : away) {
    // Skips a widget deleted meanwhile, or one the scan page already showed again.
    if (!w || w->isVisible()) continue;
    if (auto* entry = qobject_cast<EntryOverlayWidget*>(w.data())) {
      // An overlay comes back on its Current entry only while it still has labels to serve.
      if (!waited && entry->HasLabels()) entry->ShowEntry(entry->Current);
    } else if (w == c.NumberEntry->Pad) {
      // The number pad comes back only while number entry is checked. Checked may be unset.
      if (c.NumberEntry->Checked && c.NumberEntry->Checked()) w->show();
    } else if (c.ManualEntries->AnyEntryWindowVisible()) {
      w->show();
    }
  }
}

// Off the scan page, the modes are marked as waiting and EntryWindowsFollowPage applies them on
// return. Here it only hides windows, because the current index is not 0.
void MainWindow::FollowEditModes() {
  if (MainTabs->currentIndex() != 0) {
    editModesWaiting_ = true;
    // Any entry window still up goes with the scan page, to come back with it.
    EntryWindowsFollowPage();
    return;
  }
  editModesWaiting_ = false;
  // The four checks go in Overlays order: Text, Id, Barcode, Number.
  ApplyEditModes(Overlays, {TextEntryItem->isChecked(), IdEntryItem->isChecked(), BarcodeEntryItem->isChecked(),
                            NumberEntryItem->isChecked()});
}

// Returns null before BuildCorrectionTools has run, and for any value outside the four kinds.
EntryOverlayWidget* MainWindow::EntryWindow(EntryKind kind) const {
  if (!Corrections) return nullptr;
  switch (kind) {
    case EntryKind::Text: return Corrections->TextEntry;
    case EntryKind::Id: return Corrections->IdEntry;
    case EntryKind::Barcode: return Corrections->BarcodeEntry;
    case EntryKind::Number: return Corrections->NumberEntry;
  }
  return nullptr;
}

// Does nothing without a valid current sheet. A failed or throwing catalogue update is only
// reported, and the list is still refreshed and moved on.
void MainWindow::FinishEntrySheet(EntryKind kind) {
  const int row = CurrentSheetIndex;
  const auto& lines = state_.Catalogue.SheetLines;
  if (row < 0 || row >= static_cast<int>(lines.size())) return;
  const std::string image = SheetFileName(RowImageName(lines[row]));
  const std::string tpl = state_.CurrentTemplatePath;
  try {
    if (!UpdateCatalogueEntry(tpl, tpl, image, engine_.CatalogueSettings(), state_.Catalogue,
                              CompileHooks()))
      ShowMessage(Q("No result file for " + image));
  } catch (const std::exception& e) {
    ShowMessage(Q(e.what()));
  }
  // Only after barcode entry, and only with a template named in RecentTemplates, are the sheet
  // list and processed data loaded again.
  if (kind == EntryKind::Barcode && !RecentTemplates->currentText().isEmpty()) {
    LoadSheetList(S(RecentTemplates->currentText()), false);
    results_.OpenProcessedData(S(RecentTemplates->currentText()), true, false);
  }
  ShowSheetList();
  // RowAfterFinishing picks the next row from the finished row and the list's count. Blocking the
  // list's signals keeps the row change from triggering its own handlers, so ShowSelectedSheet
  // shows the sheet once.
  const int next = RowAfterFinishing(row, SheetList->count());
  {
    QSignalBlocker block(SheetList);
    SheetList->setCurrentRow(next);
  }
  ShowSelectedSheet(true);
}

// ---- Marker shapes ----

void MainWindow::ToggleCorrectionTools() {
  if (!Corrections) return;
  // By the time triggered fires, the action's check has already flipped, so this is the new state.
  const bool on = Corrections->ToolsItem->isChecked();
  // Without the right the menu's check goes back and nothing changes.
  if (!Users.HasRight("Edit")) {
    // Blocks the action's signals while its check is set back.
    QSignalBlocker block(Corrections->ToolsItem);
    Corrections->ToolsItem->setChecked(!on);
    return;
  }
  PagePicture->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  // Only the three squares follow the check; the circle's visibility is not touched here.
  for (MarkerShape* s : {Corrections->TopLeftMarker, Corrections->TopRightMarker, Corrections->BottomLeftMarker})
    s->setVisible(on);
  engine_.Options.MenuChecks.CorrectionToolsOn = on;
  engine_.Options.CorrectionToolsOn = on;
  // Both option fields are set, then saved with the template path, or an empty path when no
  // template is open.
  const fs::path where = state_.CurrentTemplatePath.empty()
                             ? fs::path()
                             : fs::path(state_.CurrentTemplatePath);
  engine_.Options.SaveOptions("correction tools", where, state_.ChildJobFile, nullptr);
}

// Like ToggleCorrectionTools, but with no rights check and nothing saved. setChecked does not emit
// triggered, so ToggleCorrectionTools does not run.
void MainWindow::ShowEditingTools(bool on) {
  if (!Corrections) return;
  Corrections->ToolsItem->setChecked(on);
  PagePicture->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  for (MarkerShape* s : {Corrections->TopLeftMarker, Corrections->TopRightMarker, Corrections->BottomLeftMarker})
    s->setVisible(on);
}

// False before the tools are built.
bool MainWindow::EditingToolsOn() const {
  return Corrections && Corrections->ToolsItem->isChecked();
}

// 0 by 0 when no picture is shown, which PagePressed treats as no page.
QSize MainWindow::PageViewSize() const {
  const QPixmap pm = PagePicture->pixmap();
  return pm.isNull() ? QSize(0, 0) : pm.size();
}

// Each shape's top-left goes to its point. On an 800 by 1000 page: red (70,60), green (800,60),
// blue (800,1000), yellow (70,1000). The positions are then read back from the shapes to form
// CurrentCorners. All four shapes are shown, including the circle.
void MainWindow::PlaceDefaultMarkers() {
  if (!Corrections) return;
  const QSize page = PageViewSize();
  const Point at[4] = {{70, 60}, {page.width(), 60}, {page.width(), page.height()},
                        {70, page.height()}};
  const auto shapes = Corrections->Shapes();
  CornerMarkers placed;
  for (int i = 0; i < 4; ++i) {
    shapes[i]->move(at[i].x, at[i].y);
    shapes[i]->raise();
    shapes[i]->show();
    placed[i] = {shapes[i]->x(), shapes[i]->y()};
  }
  CurrentCorners = CornersFromMarkers(placed);
}

// Gives the positions recorded at the last right-press re-read, not where the shapes stand now.
void MainWindow::GetCorrectionMarkers(Point& tl, Point& tr, Point& br, Point& bl) const {
  tl = CorrectionMarkers[kRedTopLeft];
  tr = CorrectionMarkers[kGreenTopRight];
  br = CorrectionMarkers[kBlueBottomRight];
  bl = CorrectionMarkers[kYellowBottomLeft];
}

// Shape size comes from the last read page, or from the view when nothing has been read, with at
// least 1 pixel a side. All four shapes, the circle included, show only while the editing tools
// are on.
void MainWindow::PlaceCorrectionMarkers() {
  if (!Corrections) return;
  const Bitmap& last = engine_.Reading().LastPage();
  const QSize view = PageViewSize();
  const int size = last.Empty() ? MarkerShapeSize(view.width(), view.height())
                                : MarkerShapeSize(last.Width(), last.Height());
  const CornerMarkers at = MarkersFromCorners(CurrentCorners);
  const auto shapes = Corrections->Shapes();
  const bool on = EditingToolsOn();
  for (int i = 0; i < 4; ++i) {
    shapes[i]->setGeometry(at[i].x, at[i].y, std::max(1, size), std::max(1, size));
    shapes[i]->setVisible(on);
    shapes[i]->raise();
  }
}

// Kept in the reading engine, where LoadLastGoodCorners takes them back.
void MainWindow::StoreLastCorners() { engine_.Reading().LastGoodCorners = CurrentCorners; }

// With nothing stored, the current corners stay as they are, but the shapes are still placed
// again.
void MainWindow::LoadLastGoodCorners() {
  const auto& last = engine_.Reading().LastGoodCorners;
  if (last) CurrentCorners = *last;
  PlaceCorrectionMarkers();
}

void MainWindow::MarkerShapesRead(const SheetCorners& corners) {
  CurrentCorners = corners;
  PlaceCorrectionMarkers();
}

// ReviewJumpBusy refuses a second right press while a re-read runs, and BusyFlag clears it even if
// the re-read throws. All four positions, including the circle's, are recorded in
// CorrectionMarkers before the re-read.
void MainWindow::ReadAgainWithMarkers() {
  if (!Corrections || ReviewJumpBusy) return;
  const auto shapes = Corrections->Shapes();
  {
    BusyFlag busy(ReviewJumpBusy);
    SheetExtractor& e = engine_.Reading();
    for (int i = 0; i < 4; ++i) CorrectionMarkers[i] = {shapes[i]->x(), shapes[i]->y()};
    e.MarkersMoved = true;
    e.MarkerCorners = CornersFromMarkers(CorrectionMarkers);
    // The origin tag is set only for this re-read and reset to "?" after it.
    state_.ReExtractOrigin = "ureddblclick";
    ReExtractSelectedSheet();
    state_.ReExtractOrigin = "?";
    // A re-read that never reached the page leaves nothing for the next sheet.
    e.MarkersMoved = false;
  }
  // Whatever the re-read did to the shapes, they end at the positions they had when pressed.
  for (int i = 0; i < 4; ++i) shapes[i]->move(CorrectionMarkers[i].x, CorrectionMarkers[i].y);
}

// ---- Page view and stamps ----

void MainWindow::PagePressed(int x, int y, int button) {
  // Presses count only with the tools on and a picture shown. Stamp decides from the point, the
  // button, the page size and whether Save and Cancel are showing, which means a series is open.
  if (!EditingToolsOn()) return;
  const QSize page = PageViewSize();
  if (page.isEmpty()) return;
  const bool open = !Corrections->SaveStampsButton->isHidden();
  switch (Stamps.Stamp(x, y, button, page.width(), page.height(), open)) {
    case StampSeries::Press::Ignored:
      return;
    case StampSeries::Press::TooMany:
      ShowMessage(Q(kSaveChangeFirst));
      return;
    case StampSeries::Press::Painted:
      // Only the newest square is painted; earlier ones are already on the pixmap.
      PaintOnPageView({Stamps.Squares().back()});
      Corrections->SaveStampsButton->show();
      return;
  }
}

void MainWindow::PagePointerMoved(int x, int y) {
  // Status field 1 shows the pointer in page pixels, e.g. "(120,45)".
  SetStatus(1, QString("(%1,%2)").arg(x).arg(y));
}

// Paints on a copy of the pixmap and sets it back. The painter's scope ends first, so painting is
// finished before setPixmap. Right and Bottom are exclusive: Left 10 and Right 20 fill columns 10
// through 19.
void MainWindow::PaintOnPageView(const std::vector<StampSquare>& squares) {
  QPixmap pm = PagePicture->pixmap();
  if (pm.isNull()) return;
  {
    QPainter p(&pm);
    for (const StampSquare& s : squares)
      p.fillRect(QRect(s.Left, s.Top, s.Right - s.Left, s.Bottom - s.Top),
                 s.White ? Qt::white : Qt::black);
  }
  PagePicture->setPixmap(pm);
}

void MainWindow::SaveStamps() {
  if (!Corrections) return;
  // The buttons are hidden first, so even an early return ends the series.
  Corrections->SaveStampsButton->hide();
  // Uses the list's selection, or CurrentSheetIndex when the list has none.
  const int row = SheetList->currentRow() >= 0 ? SheetList->currentRow() : CurrentSheetIndex;
  const auto& lines = state_.Catalogue.SheetLines;
  if (row < 0 || row >= static_cast<int>(lines.size()) || state_.CurrentTemplatePath.empty())
    return;
  const std::string image = SheetFileName(SheetImageName(lines[row]));
  // The squares are copied before Saved is called on the series.
  const std::vector<StampSquare> squares = Stamps.Squares();
  Stamps.Saved();
  std::string message;
  // Into the page of the batch folder, whichever picture of it is on show.
  if (!SaveStampsToPage(CurrentBatchFolder(state_.CurrentTemplatePath), image, squares,
                        message)) {
    ShowMessage(Q(message));
    return;
  }
  state_.ReExtractOrigin = "?";
  ReExtractSelectedSheet();
  ReExtractSelectedSheet();
}

// Showing the sheet again repaints it from its file, which drops the painted squares.
void MainWindow::DiscardStamps() {
  if (Corrections) Corrections->SaveStampsButton->hide();
  ShowSelectedSheet(true);
}

void MainWindow::ReuseStamps() {
  if (!Corrections) return;
  // Reuse refills the series; all its squares are painted, and Save and Cancel appear so they can
  // be saved.
  Stamps.Reuse();
  Corrections->SaveStampsButton->show();
  PaintOnPageView(Stamps.Squares());
}

void MainWindow::SheetShownForCorrection() {
  // Another sheet on show ends the stamp series.
  if (Corrections) Corrections->SaveStampsButton->hide();
}

void MainWindow::TurnSheetUpsideDown() {
  const int row = SheetList->currentRow();
  const auto& lines = state_.Catalogue.SheetLines;
  if (row < 0 || row >= static_cast<int>(lines.size()) || state_.CurrentTemplatePath.empty())
    return;
  const std::string image = SheetFileName(SheetImageName(lines[row]));
  // The file is looked up in the batch folder regardless of case; a miss is reported with its full
  // path.
  const auto page = FindPathNoCase(CurrentBatchFolder(state_.CurrentTemplatePath) / image);
  if (!page) {
    ShowMessage(Q((CurrentBatchFolder(state_.CurrentTemplatePath) / image).string() +
                  "  Not Found"));
    return;
  }
  // A throw from ReloadRotate180 is reported and ends the command before the registration changes.
  try {
    Bitmap picture;
    ReloadRotate180(picture, *page);
  } catch (const std::exception& e) {
    ShowMessage(Q(e.what()));
    return;
  }
  // The turned page lies otherwise: its corners are found again, and the values stored
  // for it, read as it lay, are not drawn over it. It is shown without reading it at once:
  // with "AutoReverse" on, that read would find the page upside down and turn it straight
  // back, and the command would seem to do nothing.
  ForgetSheetRegistration(*page);
  RegisterShownSheet(*page, false);
  ShowSelectedSheet(false);
}

// ---- After a re-read ----

void MainWindow::SheetReRead() {
  // Worker instances draw nothing.
  if (commandLine_.IsWorker) return;
  // The page as the reading left it (turned, tagged), then the labels over it.
  if (!CurrentImagePath.empty() && PathExists(CurrentImagePath)) {
    try {
      // A fresh load from the file drops labels and stamps drawn on the old pixmap before new ones
      // go on.
      Bitmap page = LoadPictureFile(CurrentImagePath);
      // The marks just read go over the sheet's own page (a checked copy or an entry
      // picture on show is left as it is).
      const bool ownPage = !ShowCheckedButton->isChecked() && !TextEntryItem->isChecked() &&
                           !IdEntryItem->isChecked() && !BarcodeEntryItem->isChecked();
      const SheetRead* read = ReadSheetOf(CurrentImagePath);
      if (ownPage && read && !read->Marks.empty())
        page = ShownPage(page, read->Marks, engine_.PageLabelPixels());
      PagePicture->setPixmap(QPixmap::fromImage(BitmapToQImage(page)));
    } catch (const std::exception&) {
      // A page that cannot be read keeps the picture on show.
    }
  }
  // Labels are written even when the page could not be loaded, over whatever picture is shown.
  ShowRowLabels();
}

void MainWindow::ShowRowLabels() {
  SheetExtractor& e = engine_.Reading();
  // The last page transform maps template coordinates to image pixels for each label. Row labels
  // are red Times at 9 pixels and are kept in RowLabelsShown.
  const PageTransform t = e.LastPageTransform();
  auto toPage = [&t](int x, int y) { return TemplateToImage(t, x, y); };
  RowLabelsShown = RowLabels(engine_.Model, toPage, [&e](int a) { return e.FieldOrigin(a); });
  WriteOnPageView(RowLabelsShown, QFont("Times New Roman"), 9, Qt::red);
  ShowBubbleLetters();
}

void MainWindow::ShowBubbleLetters() {
  // Cleared first, so with the area checker off or missing, the list stays empty.
  BubbleLettersShown.clear();
  if (!AreaCheckerItem || !AreaCheckerItem->isChecked()) return;
  const PageTransform t = engine_.Reading().LastPageTransform();
  BubbleLettersShown =
      BubbleLetters(engine_.Model, [&t](int x, int y) { return TemplateToImage(t, x, y); });
  QFont font("Calibri");
  font.setPointSize(7);
  // A pixel size of 0 keeps the font's 7-point size.
  WriteOnPageView(BubbleLettersShown, font, 0, Qt::black);
}

void MainWindow::WriteOnPageView(const std::vector<PageText>& texts, QFont font, int pixels,
                             const QColor& colour) {
  // An empty list or a missing picture leaves the view untouched.
  if (texts.empty()) return;
  QPixmap pm = PagePicture->pixmap();
  if (pm.isNull()) return;
  // A positive pixel size replaces the font's point size.
  if (pixels > 0) font.setPixelSize(pixels);
  {
    QPainter p(&pm);
    p.setFont(font);
    p.setPen(colour);
    // Each text is laid out top-left in a 200 by 100 pixel box starting at its X and Y.
    for (const PageText& t : texts)
      p.drawText(QRect(t.X, t.Y, 200, 100), Qt::AlignLeft | Qt::AlignTop, Q(t.Text));
  }
  PagePicture->setPixmap(pm);
}

}  // namespace qvr
