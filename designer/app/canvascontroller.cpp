/*
 * Turns mouse presses, moves and releases on the design canvas into selecting, moving, resizing,
 * rubber-band selection and creation of armed object types, all working on the shared
 * DesignerState held as Designer. MouseDown picks one target (the page when a type is armed, a
 * handle, the selection frame, the topmost object, else the page) and stores it in capture_, so
 * every later MouseMove and the MouseUp go to the matching Move and Up handler until release.
 * Drags keep their start values (DownPoint, frameAtStart_, objectStart_, senderStart_) and
 * recompute positions from them; before_ holds the selected geometry at the press so the Up
 * handler takes a snapshot only when something changed. Optional hooks such as ShowStatus,
 * ShowSizeTip, AskBarcode and Trace are tested before each call.
 */
#include "designer/app/canvascontroller.h"

#include <algorithm>
#include <chrono>


namespace qvr {

namespace {
// Half-open test: right and bottom edges lie outside, so a rect at left 10, width 6 contains x 10
// to 15.
bool Inside(const SizeRect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}
// Open test: a point on any edge is outside, so left 10, width 6 contains only x 11 to 15.
bool StrictlyInside(const SizeRect& r, int x, int y) {
  return r.left < x && x < r.left + r.width && r.top < y && y < r.top + r.height;
}
// Design coordinates, the ones compared by LogGeometryChange and used as the start of object
// drags.
SizeRect DesignRect(const PlacedObject& o) {
  return {o.DesignLeft, o.DesignTop, o.DesignWidth, o.DesignHeight};
}
}  // namespace

// Clock is a replaceable member; FrameDown only compares differences of its readings to spot
// double clicks.
CanvasController::CanvasController(DesignerState& state) : Designer(state) {
  Clock = [] {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count());
  };
}

// Six-pixel squares around the first selected object: tags 1 to 4 are the corners clockwise from
// top left, 5 to 8 the midpoints of top, right, bottom and left. For an object at 100,50 of 40 x
// 20, tag 3 sits at 138,68. Any other tag gives an empty rect that Inside never matches.
SizeRect CanvasController::HandleRect(int tag) const {
  const SizeRect o = Designer.ObjectCanvasRect(Designer.FirstSelected());
  const int L = o.left, T = o.top, w = o.width, h = o.height;
  switch (tag) {
    case 1: return {L - 4, T - 4, 6, 6};
    case 2: return {L + w - 2, T - 4, 6, 6};
    case 3: return {L + w - 2, T + h - 2, 6, 6};
    case 4: return {L - 4, T + h - 2, 6, 6};
    case 5: return {L - 2 + w / 2, T - 4, 6, 6};
    case 6: return {L + w - 2, T - 2 + h / 2, 6, 6};
    case 7: return {L - 2 + w / 2, T + h - 2, 6, 6};
    case 8: return {L - 4, T - 2 + h / 2, 6, 6};
    default: return {};
  }
}

// The first pass looks at non-pictures, the second at pictures, each from the last index down;
// hidden objects are skipped and -1 means nothing was hit.
int CanvasController::ObjectAtPoint(int x, int y) const {
  // Pictures lie behind every other object, later objects above earlier ones.
  for (const bool pictures : {false, true}) {
    for (int i = Designer.ObjectCount() - 1; i >= 0; --i) {
      if (!Designer.ObjectShown(i)) continue;
      if ((Designer.ObjectAt(i)->ObjectType == otPicture) != pictures) continue;
      if (Inside(Designer.ObjectCanvasRect(i), x, y)) return i;
    }
  }
  return -1;
}

// The frame is one pixel larger than the object on each side; nothing happens when the first
// selected index names no object.
void CanvasController::PlaceHandles() {
  const int first = Designer.FirstSelected();
  if (!Designer.ObjectAt(first)) return;
  const SizeRect o = Designer.ObjectCanvasRect(first);
  Frame = {o.left - 1, o.top - 1, o.width + 2, o.height + 2};
  Notify();
}

// Handles need a selection; the frame stays for a multiple selection even when show is false, so
// HideHandles keeps the group frame.
void CanvasController::ShowHandles(bool show) {
  HandlesVisible = show && Designer.HasSelection();
  FrameVisible = (show && Designer.HasSelection()) || Designer.MultiSelection();
  Notify();
}

// The frame becomes the bounding box of the shown selected objects: rects 10,10,20,20 and
// 40,5,10,10 give 10,5,40,25.
void CanvasController::ShowGroupFrame() {
  if (!Designer.HasSelection()) return;
  bool any = false;
  int l = 0, t = 0, r = 0, b = 0;
  for (int i : Designer.SelectedIndices()) {
    if (i < 0) {
      // A broken entry empties the selection rather than framing something wrong.
      Designer.ClearSelection();
      FrameVisible = HandlesVisible = false;
      Notify();
      return;
    }
    if (!Designer.ObjectShown(i)) continue;
    const SizeRect o = Designer.ObjectCanvasRect(i);
    if (!any) {
      l = o.left, t = o.top, r = o.left + o.width, b = o.top + o.height;
      any = true;
    } else {
      l = std::min(l, o.left);
      t = std::min(t, o.top);
      r = std::max(r, o.left + o.width);
      b = std::max(b, o.top + o.height);
    }
  }
  // When every selected object is hidden, Frame and its visibility are left as they were.
  if (!any) return;
  Frame = {l, t, r - l, b - t};
  FrameVisible = true;
  Notify();
}

void CanvasController::ShowSelectionProperties() {
  if (Designer.Properties.SetVisible) Designer.Properties.SetVisible(Designer.SingleSelection());
}

// Both are cleared first and ShowGroupFrame shows only the frame, so handles stay hidden after a
// refresh.
void CanvasController::RefreshSelection() {
  FrameVisible = false;
  HandlesVisible = false;
  if (Designer.HasSelection()) {
    ShowGroupFrame();
    ShowSelectionProperties();
  }
  Notify();
}

// PlaceHandles moves the frame for one object; the handle visibility is saved and restored so an
// update does not change whether handles show.
void CanvasController::UpdateGroupFrame() {
  if (!Designer.HasSelection()) {
    FrameVisible = HandlesVisible = false;
  } else if (Designer.SingleSelection()) {
    const bool handles = HandlesVisible;
    PlaceHandles();
    FrameVisible = true;
    HandlesVisible = handles;
  } else {
    ShowGroupFrame();
  }
  Notify();
}

void CanvasController::HideHandles() { ShowHandles(false); }

void CanvasController::EnterPressed() {
  if (Designer.HasSelection() && Designer.Properties.ShowObjectProperties)
    Designer.Properties.ShowObjectProperties(Designer.FirstSelected());
}

// Indices naming no object are skipped; the order follows SelectedIndices, so comparison assumes
// an unchanged selection order.
std::vector<SizeRect> CanvasController::SelectedGeometry() const {
  std::vector<SizeRect> out;
  for (int i : Designer.SelectedIndices())
    if (const PlacedObject* o = Designer.ObjectAt(i)) out.push_back(DesignRect(*o));
  return out;
}

// A press and release without movement compares equal, so it neither marks the design modified nor
// takes a snapshot.
void CanvasController::LogGeometryChange(const std::vector<SizeRect>& before, const char* label) {
  // The four numbers of every selected object decide whether anything changed.
  if (SelectedGeometry() == before) return;
  Designer.Design.Modified = true;
  Designer.TakeSnapshot(label);
}

void CanvasController::Toggle(int i) {
  if (Designer.IsSelected(i))
    Designer.DeselectObject(i);
  else
    Designer.SelectObject(i);
}

// ---------------------------------------------------------------------------------------
// Routing

void CanvasController::MouseDown(int x, int y, bool leftButton, bool shiftOrCtrl) {
  // Reset on every press, so after a non-left press later moves are only hovers.
  capture_ = Target::None;
  if (!leftButton) return;
  // An armed type is created wherever the drag starts, also over other objects.
  if (Designer.PendingType >= 0) {
    capture_ = Target::Page;
    PageDown(x, y);
    return;
  }
  // Handles are tested before the frame because they reach outside it: tag 1 starts at L-4 while
  // the frame starts at L-1.
  if (HandlesVisible && Designer.SingleSelection()) {
    for (int tag = 1; tag <= 8; ++tag) {
      if (Inside(HandleRect(tag), x, y)) {
        capture_ = Target::Frame;
        FrameDown(tag, x, y, shiftOrCtrl);
        return;
      }
    }
  }
  if (FrameVisible && Designer.HasSelection() && Inside(Frame, x, y)) {
    capture_ = Target::Frame;
    FrameDown(0, x, y, shiftOrCtrl);
    return;
  }
  // Otherwise the topmost object under the point; a miss starts a band on the page.
  const int i = ObjectAtPoint(x, y);
  if (i >= 0) {
    capture_ = Target::Object;
    ObjectDown(i, x, y, shiftOrCtrl);
    return;
  }
  capture_ = Target::Page;
  PageDown(x, y);
}

void CanvasController::MouseMove(int x, int y) {
  switch (capture_) {
    case Target::Object: ObjectMove(x, y); break;
    case Target::Frame: FrameMove(x, y); break;
    case Target::Page: PageMove(x, y); break;
    case Target::None: Hover(x, y); break;
  }
}

// capture_ is cleared before the handler runs, so the next move is a hover.
void CanvasController::MouseUp(int x, int y, bool leftButton) {
  const Target t = capture_;
  capture_ = Target::None;
  switch (t) {
    case Target::Object: ObjectUp(); break;
    case Target::Frame: FrameUp(); break;
    case Target::Page: PageUp(x, y, leftButton); break;
    case Target::None: break;
  }
}

void CanvasController::Hover(int x, int y) {
  if (!ShowStatus) return;
  const int i = ObjectAtPoint(x, y);
  if (i >= 0) {
    const PlacedObject& o = *Designer.ObjectAt(i);
    ShowStatus(o.Name + " " + std::to_string(o.Cols) + " x " + std::to_string(o.Rows));
  } else {
    ShowStatus(std::to_string(x) + ", " + std::to_string(y));
  }
}

// ---------------------------------------------------------------------------------------
// On an object

void CanvasController::ObjectDown(int i, int x, int y, bool shiftOrCtrl) {
  // Shift or Ctrl with a selection toggles instead of dragging; capture_ is cleared so the
  // following moves are hovers and the release does nothing.
  if (Designer.HasSelection() && shiftOrCtrl) {
    Toggle(i);
    ShowGroupFrame();
    if (Designer.SingleSelection()) PlaceHandles();
    ShowHandles(Designer.SingleSelection());
    capture_ = Target::None;
    return;
  }
  // A click on an unselected object replaces the selection; on a selected one the others stay
  // selected and move with the group frame only through FrameDown.
  const bool was = Designer.IsSelected(i);
  if (!was) Designer.ClearSelection();
  Designer.SelectObject(i);
  SnapTextVisible = Designer.ObjectAt(i)->ObjectType == otText;
  ObjectDrag = true;
  DownPoint = DragStart = {x, y};
  // FrameDown compares this time with the next press to detect a double click.
  lastClickTime_ = Clock();
  if (!was) {
    if (Designer.Properties.ShowObjectProperties) Designer.Properties.ShowObjectProperties(i);
    ShowSelectionProperties();
    PlaceAndShowHandles();
  }
  // The frame and start values are rebuilt around the first selected object, which ObjectMove
  // drags alone.
  const SizeRect r = Designer.ObjectCanvasRect(Designer.FirstSelected());
  Frame = {r.left - 1, r.top - 1, r.width + 2, r.height + 2};
  FrameVisible = true;
  frameAtStart_ = Frame;
  objectStart_ = DesignRect(*Designer.ObjectAt(Designer.FirstSelected()));
  before_ = SelectedGeometry();
  Notify();
}

void CanvasController::ObjectMove(int x, int y) {
  if (!ObjectDrag) return;
  const int first = Designer.FirstSelected();
  PlacedObject* o = Designer.ObjectAt(first);
  if (!o) return;
  // Measured from the mouse-down point, so slow drags at a high zoom lose no movement.
  const int g = Designer.Design.GridSize;
  // PlacesOnPage gives the least and most left or top the object may take for its size and the
  // grid; the unzoomed mouse offset from the press is clamped into that range.
  const PlaceRange across = PlacesOnPage(Designer.Design.DesignPage.Width, o->DesignWidth, g);
  const PlaceRange down = PlacesOnPage(Designer.Design.DesignPage.Height, o->DesignHeight, g);
  const int left = std::clamp(objectStart_.left + Designer.View.Unzoomed(x - DownPoint.x),
                              across.Least, across.Most);
  const int top = std::clamp(objectStart_.top + Designer.View.Unzoomed(y - DownPoint.y),
                             down.Least, down.Most);
  o->DesignLeft = left;
  o->DesignTop = top;
  // The frame moves by the zoomed clamped shift, so it stops with the object at the page edge.
  Frame.left = frameAtStart_.left + Designer.View.Zoomed(left - objectStart_.left);
  Frame.top = frameAtStart_.top + Designer.View.Zoomed(top - objectStart_.top);
  // Handles are hidden while dragging; ObjectUp shows them again.
  HandlesVisible = false;
  DragStart = {x, y};
  Repaint(first);
  Notify();
}

void CanvasController::ObjectUp() {
  if (!ObjectDrag) return;
  ObjectDrag = false;
  const int first = Designer.FirstSelected();
  PlacedObject* o = Designer.ObjectAt(first);
  if (!o) return;
  // Snapping happens only on release, so the object follows the mouse freely during the drag.
  SnapObjectToGrid(*o, Designer.Design.GridSize, Designer.SnapToGrid);
  Repaint(first);
  if (Designer.Properties.ShowObjectProperties) Designer.Properties.ShowObjectProperties(first);
  LogGeometryChange(before_, "Move");
  PlaceAndShowHandles();
}

// ---------------------------------------------------------------------------------------
// On the frame or a handle

void CanvasController::FrameDown(int sender, int x, int y, bool shiftOrCtrl) {
  // A double click is a press on the frame body of a single selection, within 1000 ms of the
  // previous press and at exactly the previous press point; delta > 0 rejects equal readings.
  const int64_t now = Clock();
  const int64_t delta = now - lastClickTime_;
  lastClickTime_ = now;
  if (Designer.SingleSelection() && sender == 0 && delta > 0 && delta < 1000 &&
      DownPoint == ViewPoint{x, y}) {
    capture_ = Target::None;
    // The press that completed a double click starts no new one: the press Qt repeats for
    // the double click, or one soon after the editor closed, is a first click again.
    if (DoubleClickObject) DoubleClickObject(Designer.FirstSelected());
    // Moving the last click 1000 ms back makes the next delta at least 1000, so that press cannot
    // complete another double click.
    lastClickTime_ = Clock() - 1000;
    return;
  }
  // Shift or Ctrl on a group frame toggles only the lowest-indexed shown object strictly
  // containing the point.
  if (sender == 0 && Designer.MultiSelection() && shiftOrCtrl) {
    capture_ = Target::None;
    for (int i = 0; i < Designer.ObjectCount(); ++i) {
      if (!Designer.ObjectShown(i) || !StrictlyInside(Designer.ObjectCanvasRect(i), x, y)) continue;
      Toggle(i);
      ShowGroupFrame();
      if (Designer.SingleSelection()) PlaceHandles();
      ShowHandles(Designer.SingleSelection());
      return;
    }
    return;
  }
  FrameDrag = true;
  Sender = sender;
  DownPoint = DragStart = {x, y};
  frameAtStart_ = Frame;
  // senderStart_ is the frame or the handle square, so FrameMove keeps that dragged rect inside
  // the page frame.
  senderStart_ = sender == 0 ? Frame : HandleRect(sender);
  if (const PlacedObject* o = Designer.ObjectAt(Designer.FirstSelected())) objectStart_ = DesignRect(*o);
  before_ = SelectedGeometry();
  if (ShowSizeTip) ShowSizeTip(Frame.width, Frame.height);
}

void CanvasController::FrameMove(int x, int y) {
  // Ignored while a type is armed.
  if (!FrameDrag || Designer.PendingType >= 0) return;
  const WorldRect pf = Designer.PageFrameOnCanvas();
  const int m = Designer.Design.ScreenGridSize;
  auto clamp = [](int v, int lo, int hi) { return std::max(std::min(v, hi), lo); };
  // The dragged rect stays one screen grid inside the page frame: with pf.left 0 and m 10, left
  // never goes below 10.
  const int left = clamp(senderStart_.left + x - DragStart.x, pf.left + m,
                         pf.right - m - senderStart_.width);
  const int top = clamp(senderStart_.top + y - DragStart.y, pf.top + m,
                        pf.bottom - m - senderStart_.height);
  const int dL = left - senderStart_.left;
  const int dT = top - senderStart_.top;
  // A multiple selection moves only the frame here; FrameUp shifts the objects by the unzoomed
  // frame offset.
  if (Designer.MultiSelection()) {
    Frame = ApplyHandleTag(frameAtStart_, 0, dL, dT);
    Notify();
    return;
  }
  const int first = Designer.FirstSelected();
  PlacedObject* o = Designer.ObjectAt(first);
  if (!o) return;
  // The handle tag is applied to the design geometry with unzoomed offsets; width and height are
  // kept at least 1 before ApplyResizeRules, and the size tip then shows Cols and Rows.
  const SizeRect d =
      ApplyHandleTag(objectStart_, Sender, Designer.View.Unzoomed(dL), Designer.View.Unzoomed(dT));
  o->DesignLeft = d.left;
  o->DesignTop = d.top;
  o->DesignWidth = std::max(d.width, 1);
  o->DesignHeight = std::max(d.height, 1);
  ApplyResizeRules(*o, Designer.Design.GridSize);
  // The frame follows the raw canvas offsets, not the object after ApplyResizeRules; FrameUp
  // places it again for a single selection.
  Frame = ApplyHandleTag(frameAtStart_, Sender, dL, dT);
  if (Sender != 0) HandlesVisible = false;
  Repaint(first);
  if (ShowSizeTip) ShowSizeTip(o->Cols, o->Rows);
  Notify();
}

void CanvasController::FrameUp() {
  if (!FrameDrag) return;
  FrameDrag = false;
  if (HideSizeTip) HideSizeTip();
  const int g = Designer.Design.GridSize;
  if (Designer.MultiSelection()) {
    // Every selected object gets the same shift and is snapped on its own.
    const int dx = Designer.View.Unzoomed(Frame.left - frameAtStart_.left);
    const int dy = Designer.View.Unzoomed(Frame.top - frameAtStart_.top);
    for (int i : Designer.SelectedIndices()) {
      PlacedObject* o = Designer.ObjectAt(i);
      if (!o) continue;
      o->DesignLeft += dx;
      o->DesignTop += dy;
      SnapObjectToGrid(*o, g, Designer.SnapToGrid);
      Repaint(i);
    }
    ShowGroupFrame();
  } else if (PlacedObject* o = Designer.ObjectAt(Designer.FirstSelected())) {
    SnapObjectToGrid(*o, g, Designer.SnapToGrid);
    Repaint(Designer.FirstSelected());
    if (Designer.Properties.ShowObjectProperties)
      Designer.Properties.ShowObjectProperties(Designer.FirstSelected());
  }
  ShowSelectionProperties();
  if (Designer.SingleSelection()) PlaceHandles();
  ShowHandles(Designer.SingleSelection());
  // Sender 0 is the frame body, so only a handle drag is logged as a resize.
  LogGeometryChange(before_, Sender > 0 ? "Resize" : "Move");
  Notify();
}

// ---------------------------------------------------------------------------------------
// On the page

void CanvasController::PageDown(int x, int y) {
  // Only the start is recorded; the selection changes on release.
  DragStart = {x, y};
  PageDrag = true;
  SnapTextVisible = false;
}

void CanvasController::PageMove(int x, int y) {
  if (!PageDrag) {
    Hover(x, y);
    return;
  }
  // Normalised so width and height are never negative, whatever the drag direction.
  Band = {std::min(DragStart.x, x), std::min(DragStart.y, y), std::abs(x - DragStart.x),
          std::abs(y - DragStart.y)};
  BandVisible = true;
  if (ShowSizeTip) ShowSizeTip(Band.width, Band.height);
  Notify();
}

void CanvasController::PageUp(int x, int y, bool leftButton) {
  if (!PageDrag) return;
  PageDrag = false;
  BandVisible = false;
  if (HideSizeTip) HideSizeTip();
  // A non-left release ends the band without touching the selection.
  if (!leftButton) return;
  // Every left release clears the selection, so a plain click on empty page deselects all.
  Designer.ClearSelection();
  RefreshSelection();
  if (Designer.PendingType >= 0) {
    std::string text, kind;
    // A cancelled barcode dialog creates nothing; the barcode stays armed.
    if (Designer.PendingType == otBarcode && AskBarcode && !AskBarcode(text, kind)) {
      Notify();
      return;
    }
    // text and kind stay empty unless the barcode dialog filled them; a negative index means
    // nothing was created and no snapshot is taken.
    const int i = Designer.CreateObjectFromDrag(DragStart.x, DragStart.y, x, y, text, kind);
    if (i >= 0) {
      if (Designer.Properties.ShowObjectProperties) Designer.Properties.ShowObjectProperties(i);
      ShowSelectionProperties();
      PlaceAndShowHandles();
      if (AfterCreate) AfterCreate(i);
      Designer.TakeSnapshot("Create");
    }
    Notify();
    return;
  }
  const int w = std::abs(x - DragStart.x), h = std::abs(y - DragStart.y);
  // Under 5 canvas pixels in both directions counts as a click and selects nothing.
  if (w < 5 && h < 5) {
    Notify();
    return;
  }
  const ViewPoint a = Designer.View.ScreenToWorld(std::min(DragStart.x, x), std::min(DragStart.y, y));
  const ViewPoint b = Designer.View.ScreenToWorld(std::max(DragStart.x, x), std::max(DragStart.y, y));
  if (Trace)
    Trace("band y " + std::to_string(std::min(DragStart.y, y)) + ".." +
          std::to_string(std::max(DragStart.y, y)) + " design " + std::to_string(a.y) + ".." +
          std::to_string(b.y));
  // Objects on hidden layers are not selected: what cannot be seen cannot be picked.
  for (int i = 0; i < Designer.ObjectCount(); ++i) {
    if (!Designer.ObjectShown(i)) continue;
    const PlacedObject& o = *Designer.ObjectAt(i);
    // Only the top-left corner must lie in the band, inclusive: with a band from design x 100 to
    // 200, an object at left 150 and width 300 is selected.
    if (o.DesignLeft >= a.x && o.DesignLeft <= b.x && o.DesignTop >= a.y && o.DesignTop <= b.y) {
      Designer.SelectObject(i);
      if (Trace) Trace(o.ObjectText + " " + std::to_string(o.DesignTop));
    }
  }
  if (Trace) {
    std::string list;
    for (const std::string& entry : Designer.SelectionList) list += (list.empty() ? "" : ",") + entry;
    Trace("SELECTED = " + list);
  }
  // Frame and handles are then shown as after a toggle.
  ShowGroupFrame();
  ShowSelectionProperties();
  if (Designer.SingleSelection()) PlaceHandles();
  ShowHandles(Designer.SingleSelection());
}

}  // namespace qvr
