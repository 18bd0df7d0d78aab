// The editing rules of the designer's state: selection, naming, creation, snapping,
// delete, copy and paste, z-order, the view and undo.
#include <algorithm>
#include <optional>

#include "designer/app/designerstate.h"
#include "designer/file/typetable.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

// ---------------------------------------------------------------------------------------
// Names

std::string ZeroPad3(int n) {
  // Pads to three digits: 7 gives "007", 99 gives "099", and 100 or more is written as is.
  if (n < 10) return "00" + std::to_string(n);
  if (n < 100) return "0" + std::to_string(n);
  return std::to_string(n);
}

bool NameExists(const DesignDocument& doc, std::string_view name) {
  return doc.FindObject(name) != nullptr;
}

// The first free number is taken from 1 upward, so gaps are filled again: with PIC001 and PIC003
// present the next picture gets PIC002. An empty prefix from TypePrefix becomes "XYZ".
std::string UniqueObjectName(const DesignDocument& doc, int type, int subtype) {
  std::string prefix = TypePrefix(type);
  if (prefix.empty()) prefix = "XYZ";
  if (type == otBarcode) prefix = "IDBARCODE";
  // The extractor reads image crops by this prefix.
  if (UpperCase(prefix) == "PIC" && subtype == 9) prefix = "IDPIC";
  // Only the first ID and name grid get the bare name; once "ID" is taken, the next one is
  // "ID001".
  if ((prefix == "ID" || prefix == "IDNAME") && !NameExists(doc, prefix)) return prefix;
  for (int n = 1;; ++n) {
    std::string name = prefix + ZeroPad3(n);
    if (!NameExists(doc, name)) return name;
  }
}

// Underscores grow one at a time: "Box001" becomes "_Box001", then "__Box001" if that is taken, up
// to 41 underscores; after that come "_Box001_1", "_Box001_2" and so on.
std::string DeletedObjectName(const DesignDocument& doc, const std::string& name) {
  for (int n = 1; n <= 41; ++n) {
    std::string candidate = std::string(static_cast<size_t>(n), '_') + name;
    if (!NameExists(doc, candidate)) return candidate;
  }
  for (int k = 1;; ++k) {
    std::string candidate = "_" + name + "_" + std::to_string(k);
    if (!NameExists(doc, candidate)) return candidate;
  }
}

// ---------------------------------------------------------------------------------------
// Geometry

void SnapObjectToGrid(PlacedObject& o, int g, bool snapOn) {
  // Nothing changes unless snapping is on, the type is a grid type and the grid size is positive.
  if (!snapOn || !InGridTypes(o.ObjectType) || g <= 0) return;
  // For g = 10 half is 5; for an odd grid such as 15, 7.5 rounds to 8.
  const int half = RoundHalfEven(g * 0.5);
  // One cell per character plus one: "ABCDE" on a 10-pixel grid gives 60.
  const int len = (static_cast<int>(o.ObjectText.size()) + 1) * g;
  const int t = o.ObjectType;
  // Pictures, dates and checklists keep their size. A horizontal answer is only shortened to fit
  // its text, and a vertical object other than a title is made exactly as tall as its text.
  if (t != otPicture && t != otDate && t != otChecklist) {
    if (o.Horizontal) {
      if (t == otAnswer && o.DesignWidth > len) o.DesignWidth = len;
    } else if (t != otTitle) {
      o.DesignHeight = len;
    }
  }
  // Rounds to the nearest line: with g = 10, a top of 24 becomes 20 and 25 becomes 30.
  o.DesignTop = (o.DesignTop + half) / g * g;
  o.DesignLeft = (o.DesignLeft + half) / g * g;
  // Width and height drop to a multiple of the grid plus one pixel, so 57 becomes 51; a result
  // smaller than one cell is then raised to g.
  o.DesignWidth = o.DesignWidth / g * g + 1;
  o.DesignHeight = o.DesignHeight / g * g + 1;
  if (o.DesignWidth < g) o.DesignWidth = g;
  if (o.DesignHeight < g) o.DesignHeight = g;
}

// With g = 10 a date is 112 tall; a width of 85 becomes 82, 50 becomes 62, and 75 stays. Cols and
// Rows are then taken from the final size, so 82 by 112 gives 8 columns and 11 rows.
void ApplyResizeRules(PlacedObject& o, int g) {
  if (g <= 0) return;
  switch (o.ObjectType) {
    case otBox:
      o.DesignHeight = g + 2;
      break;
    case otDate:
      o.DesignHeight = 11 * g + 2;
      if (o.DesignWidth >= 8 * g)
        o.DesignWidth = 8 * g + 2;
      else if (o.DesignWidth < 6 * g)
        o.DesignWidth = 6 * g + 2;
      break;
    case otId:
    case otName:
      // One row per character of the text plus one, with 2 pixels for the border.
      o.DesignHeight = (static_cast<int>(o.ObjectText.size()) + 1) * g + 2;
      break;
    default:
      break;
  }
  o.Cols = o.DesignWidth / g;
  o.Rows = o.DesignHeight / g;
}

// Handles 1 to 4 are corners (top-left, top-right, bottom-right, bottom-left) and 5 to 8 are edges
// (top, right, bottom, left). An edge that moves shrinks or grows the size by the same amount, so
// the opposite edge stays put. Example: tag 1 with (5, -3) on {10, 10, 100, 50} gives {15, 7, 95,
// 53}. Any other tag returns r unchanged.
SizeRect ApplyHandleTag(SizeRect r, int tag, int dL, int dT) {
  switch (tag) {
    case 0: r.left += dL; r.top += dT; break;
    case 1: r.top += dT; r.left += dL; r.height -= dT; r.width -= dL; break;
    case 2: r.top += dT; r.height -= dT; r.width += dL; break;
    case 3: r.width += dL; r.height += dT; break;
    case 4: r.left += dL; r.height += dT; r.width -= dL; break;
    case 5: r.top += dT; r.height -= dT; break;
    case 6: r.width += dL; break;
    case 7: r.height += dT; break;
    case 8: r.left += dL; r.width -= dL; break;
    default: break;
  }
  return r;
}

// ---------------------------------------------------------------------------------------
// Selection

int DesignerState::SelectedAt(int k) const {
  // Returns -1 both for a position outside the list and for an entry that does not parse as a
  // number.
  if (k < 0 || k >= static_cast<int>(SelectionList.size())) return -1;
  return ParseIntDef(Trim(SelectionList[static_cast<size_t>(k)]), -1);
}

int DesignerState::FirstSelected() const { return SelectedAt(0); }

bool DesignerState::IsSelected(int i) const {
  // Each test parses every entry again, so the cost grows with the size of the selection.
  for (int k = 0; k < static_cast<int>(SelectionList.size()); ++k)
    if (SelectedAt(k) == i) return true;
  return false;
}

std::vector<int> DesignerState::SelectedIndices() const {
  std::vector<int> out;
  // An entry that does not parse comes out as -1; SelectedNames drops it because ObjectAt returns
  // null for it.
  for (int k = 0; k < static_cast<int>(SelectionList.size()); ++k) out.push_back(SelectedAt(k));
  return out;
}

std::vector<std::string> DesignerState::SelectedNames() const {
  std::vector<std::string> out;
  for (int i : SelectedIndices())
    if (const PlacedObject* o = ObjectAt(i)) out.push_back(o->Name);
  return out;
}

void DesignerState::SelectObject(int i) {
  // Negative indices and repeats are ignored, which keeps each index listed once. Indices past the
  // list are not checked here, and the hooks fire only when something was added.
  if (i < 0 || IsSelected(i)) return;
  SelectionList.push_back(std::to_string(i));
  NotifySelectionChanged();
}

void DesignerState::DeselectObject(int i) {
  // Only the first matching entry is removed, and the hooks fire only when one was found.
  for (size_t k = 0; k < SelectionList.size(); ++k) {
    if (ParseIntDef(Trim(SelectionList[k]), -1) == i) {
      SelectionList.erase(SelectionList.begin() + static_cast<long>(k));
      NotifySelectionChanged();
      return;
    }
  }
}

void DesignerState::ClearSelection() {
  // Clearing an already empty selection sends no notification.
  if (SelectionList.empty()) return;
  SelectionList.clear();
  NotifySelectionChanged();
}

void DesignerState::SaveSelection() {
  // The saved copy is taken before clearing, so RestoreSelection brings back the same order.
  // RestoreSelection always notifies, even when nothing changed.
  SavedSelection = SelectionList;
  ClearSelection();
}

void DesignerState::RestoreSelection() {
  SelectionList = SavedSelection;
  NotifySelectionChanged();
}

PlacedObject* DesignerState::ObjectAt(int i) const {
  if (i < 0 || i >= ObjectCount()) return nullptr;
  return Design.ObjectList[static_cast<size_t>(i)].get();
}

int DesignerState::IndexOfName(std::string_view name) const {
  // Compares with ==, so letter case must match exactly. Deleted objects are included and the
  // first match wins.
  for (int i = 0; i < ObjectCount(); ++i)
    if (Design.ObjectList[static_cast<size_t>(i)]->Name == name) return i;
  return -1;
}

bool DesignerState::SelectObjectByName(std::string_view name) {
  // The selection is replaced, not extended; when no object matches, the current selection is left
  // untouched.
  const int i = IndexOfName(Trim(name));
  if (i < 0) return false;
  SelectionList.clear();
  SelectionList.push_back(std::to_string(i));
  NotifySelectionChanged();
  return true;
}

void DesignerState::NotifySelectionChanged() {
  // Hooks that were never set are skipped.
  for (const auto& hook : SelectionChangedHooks)
    if (hook) hook();
}

std::vector<std::string> DesignerState::ObjectComboNames() const {
  std::vector<std::string> names;
  for (const auto& o : Design.ObjectList)
    if (!o->IsDeleted() && !o->Name.empty()) names.push_back(o->Name);
  return names;
}

bool DesignerState::ObjectShown(int i) const {
  const PlacedObject* o = ObjectAt(i);
  if (!o || o->IsDeleted()) return false;
  // The layer is range-checked before LayersShown is indexed, so an out-of-range layer reads as
  // hidden.
  return o->Layer >= 0 && o->Layer < LayerCount && Design.LayersShown[static_cast<size_t>(o->Layer)];
}

// ---------------------------------------------------------------------------------------
// View

bool DesignerState::ApplyZoomState() {
  const std::optional<int> percent =
      ZoomPercentFromText(ZoomText, CanvasHeight, Design.DesignPage.Height);
  bool accepted = true;
  double z = View.ZoomFactor;
  // A refused text keeps the current factor, but the window is still clamped and the grid values
  // refreshed.
  if (percent) {
    z = *percent / 100.0;
  } else {
    accepted = false;
  }
  View.SetZoom(z);
  // A zoom, like a resize, keeps the page within reach: zoomed out on a scrolled page, the
  // window would show blank space past the page's far edge while its start lay out of view.
  const WorldRect& w = View.WorldWindow;
  View.MoveWorldWindowTo(CornerWithinReach(w.left, w.right - w.left, Design.DesignPage.Width),
                         CornerWithinReach(w.top, w.bottom - w.top, Design.DesignPage.Height));
  // A non-positive grid from the sheet keeps the previous GridSize. ScreenGridSize is the grid as
  // drawn at the new zoom.
  const int grid = Design.Sheet.GridSizeValue();
  if (grid > 0) Design.GridSize = grid;
  Design.ZoomFactor = View.ZoomFactor;
  Design.ScreenGridSize = View.Zoomed(Design.GridSize);
  return accepted;
}

void DesignerState::ResetZoom() {
  // The world window spans the page less 50 units on each axis, starting at the page's corner.
  View.SetWorldWindow(0, 0, Design.DesignPage.Width - 50, Design.DesignPage.Height - 50);
  RulerOffsetX = RulerOffsetY = Design.GridSize;
  ZoomText = "100 %";
  ApplyZoomState();
}

void DesignerState::ZoomToActualSize() {
  View.SetWorldWindow(0, 0, CanvasWidth, CanvasHeight);
  RulerOffsetX = RulerOffsetY = Design.GridSize;
  ZoomText = "100 %";
  ApplyZoomState();
}

bool DesignerState::AskCustomPageSize() {
  if (!AskCustomSize) return false;
  // The size starts at -1, so a hook that confirms without filling it in is still refused by the
  // size check.
  PageSize size{-1, -1};
  if (!AskCustomSize(size) || size.Width <= 0 || size.Height <= 0) return false;
  Design.DesignPage = size;
  Design.CustomPageSize = size;
  // Region 4 is the custom layout, which the header describes for this question.
  Design.ApplyPageLayout(4, "getkustomwilayah");
  return true;
}

void DesignerState::CanvasResized(int w, int h) {
  // Sizes are kept at 1 or more because the canvas height feeds the zoom computation.
  CanvasWidth = std::max(w, 1);
  CanvasHeight = std::max(h, 1);
  // A resize (the Properties panel coming or going, the window resized) keeps the part of
  // the page in view: the window keeps its top-left corner, so what the user works on stays
  // where it was, as far as the page reaches (CornerWithinReach).
  const WorldRect was = View.WorldWindow;
  const double zoomBefore = View.ZoomFactor;
  const std::optional<int> percent = ZoomPercentFromText(ZoomText, CanvasHeight, Design.DesignPage.Height);
  // The reach is measured in world units: a canvas 780 wide at 200 % covers 390 units of the page.
  const double z = percent ? *percent / 100.0 : zoomBefore;
  const int left = CornerWithinReach(was.left, RoundHalfEven(CanvasWidth / z), Design.DesignPage.Width);
  const int top = CornerWithinReach(was.top, RoundHalfEven(CanvasHeight / z), Design.DesignPage.Height);
  // The window keeps the clamped corner and takes the canvas size in pixels as its span.
  View.SetWorldWindow(left, top, left + CanvasWidth - 1, top + CanvasHeight - 1);
}

void DesignerState::SaveView() {
  SavedView = {View.WorldWindow, View.WorldWidth, View.WorldHeight, ZoomText, RulerOffsetX,
               RulerOffsetY};
}

void DesignerState::RestoreView() {
  // Fields are copied back as saved. ApplyZoomState is not called, so the zoom factor follows the
  // restored ZoomText only when that is called later.
  View.WorldWindow = SavedView.WorldWindow;
  View.WorldWidth = SavedView.WorldWidth;
  View.WorldHeight = SavedView.WorldHeight;
  ZoomText = SavedView.ZoomText;
  RulerOffsetX = SavedView.RulerOffsetX;
  RulerOffsetY = SavedView.RulerOffsetY;
}

WorldRect DesignerState::PageFrameOnCanvas() const {
  // The frame is inset by one grid cell on every side, then mapped to the screen.
  const int m = Design.GridSize;
  const ViewPoint a = View.WorldToScreen(m, m);
  const ViewPoint b = View.WorldToScreen(Design.DesignPage.Width - m, Design.DesignPage.Height - m);
  return {a.x, a.y, b.x, b.y};
}

SizeRect DesignerState::ObjectCanvasRect(int i) const {
  const PlacedObject* o = ObjectAt(i);
  // A missing index gives an all-zero rectangle.
  if (!o) return {};
  const ViewPoint p = View.WorldToScreen(o->DesignLeft, o->DesignTop);
  return {p.x, p.y, View.Zoomed(o->DesignWidth), View.Zoomed(o->DesignHeight)};
}

// ---------------------------------------------------------------------------------------
// Creation

void DesignerState::SetPendingType(int type, int subtype) {
  PendingType = type;
  PendingSubtype = subtype;
}

int DesignerState::CreateObjectFromDrag(int x1, int y1, int x2, int y2,
                                        const std::string& barcodeText,
                                        const std::string& barcodeKind) {
  // The armed type is read, and disarmed right after AddNewObject, so one drag makes one object.
  const int type = PendingType;
  if (type < 0) return -1;
  const int g = Design.GridSize;
  const ViewPoint a = View.ScreenToWorld(x1, y1);
  const ViewPoint b = View.ScreenToWorld(x2, y2);
  const int left = a.x, top = a.y, right = b.x;
  int bottom = b.y;
  PlacedObject& o = Design.AddNewObject(type);
  PendingType = -1;
  // AddNewObject appends, so the new object is last in the list.
  const int i = ObjectCount() - 1;
  int r = right;
  switch (type) {
    case otBox: bottom = top + g + 2; break;
    case otDate:
      bottom = top + 11 * g;
      // With g = 10, a drag 70 wide gives a date 6 cells wide (60) and a drag of 90 gives 8 cells
      // (80); the date is always 11 cells tall. The drag's bottom is ignored for boxes, dates, ID
      // and name grids.
      r = 8 * g > right - left ? left + 6 * g : left + 8 * g;
      break;
    case otId: bottom = top + 11 * g; break;
    case otName: bottom = top + 27 * g; break;
    default: break;
  }
  // The name uses PendingSubtype, which is cleared only later on, so an image crop gets its
  // "IDPIC" prefix.
  o.Name = UniqueObjectName(Design, type, PendingSubtype);
  o.Subtype = PendingSubtype;
  o.DesignTop = top;
  o.DesignLeft = left;
  o.DesignHeight = bottom - top;
  o.DesignWidth = r - left;
  o.BaseFontSize = 8;
  o.Cols = g > 0 ? o.DesignWidth / g : 1;
  o.Rows = g > 0 ? o.DesignHeight / g : 1;
  // A drag narrower or shorter than one cell, or one drawn leftward or upward, gives a count below
  // 1; the object then becomes one cell in that direction.
  if (o.Cols < 1) {
    o.Cols = 1;
    o.DesignWidth = g;
  }
  if (o.Rows < 1) {
    o.Rows = 1;
    o.DesignHeight = g;
  }
  if (InGridTypes(type)) {
    o.Font.Name = "OMR";
    // The grid font is 11 points when the screen grid is 20 pixels and 9 otherwise.
    o.Font.Size = Design.ScreenGridSize == 20 ? 11 : 9;
  }
  ApplyTypeDefaults(o, g, CurrentLayer, Design.ZoomFactor);
  // These values come after ApplyTypeDefaults, so they override whatever it set; an answer always
  // starts as 6 cells holding "ABCDE".
  if (type == otAnswer) {
    o.ObjectText = "ABCDE";
    o.Cols = 6;
    o.DesignWidth = 6 * g;
  } else if (type == otPicture) {
    if (o.Subtype == 0) o.Stretch = true;
    o.ObjectText = "box.bmp";
  } else if (type == otBarcode) {
    o.ObjectText = barcodeText;
    o.BarcodeKind = barcodeKind;
  }
  // BaseFontSize is set to 8 again after the defaults have been applied.
  o.BaseFontSize = 8;
  SnapObjectToGrid(o, g, SnapToGrid);
  PendingSubtype = 0;
  if (RepaintObject) RepaintObject(i);
  // The new object becomes the only selected one. No undo snapshot is taken here.
  ClearSelection();
  SelectObject(i);
  Design.Modified = true;
  return i;
}

// ---------------------------------------------------------------------------------------
// Editing commands

PlacedObject& DesignerState::DeleteObject(int i) {
  // i must be a valid index: there is no range check. The object stays in the list, hidden, and
  // its index goes onto UndeleteStack. The selection and the Modified flag are left to the caller.
  PlacedObject& o = *Design.ObjectList[static_cast<size_t>(i)];
  o.Visible = false;
  const std::string old = o.Name;
  o.Name = DeletedObjectName(Design, old);
  // The clipboard follows the object by name, so Paste still finds a deleted source.
  for (std::string& name : ClipboardList)
    if (name == old) name = o.Name;
  if (ClipboardObject == old) ClipboardObject = o.Name;
  UndeleteStack.push_back(i);
  return o;
}

void DesignerState::DeleteSelection() {
  for (int i : SelectedIndices())
    if (ObjectAt(i) && !ObjectAt(i)->IsDeleted()) DeleteObject(i);
  ClearSelection();
  Design.Modified = true;
  // The snapshot is taken after the selection is cleared, so the "Delete" entry records no
  // selection.
  TakeSnapshot("Delete");
}

void DesignerState::Copy() {
  if (!HasSelection()) return;
  // Names are stored rather than indices, so a later reorder does not change what Paste copies.
  ClipboardList = SelectedNames();
  if (const PlacedObject* first = ObjectAt(FirstSelected())) ClipboardObject = first->Name;
}

std::vector<int> DesignerState::Paste() {
  // Works from a copy of the clipboard names. A source deleted since the copy is still found,
  // because DeleteObject renamed its clipboard entry.
  const std::vector<std::string> sources = ClipboardList;
  ClearSelection();
  std::vector<int> made;
  const int g = Design.GridSize;
  for (const std::string& name : sources) {
    const int s = IndexOfName(name);
    if (s < 0) continue;  // a source that no longer exists is dropped
    const PlacedObject& S = *ObjectAt(s);
    ClipboardObject = S.Name;
    // Each copy is appended at the end, one grid cell right and down from its source, under a
    // fresh name.
    PlacedObject& N = Design.AddNewObject(S.ObjectType);
    const int n = ObjectCount() - 1;
    N.Subtype = S.Subtype;
    N.Name = UniqueObjectName(Design, S.ObjectType, S.Subtype);
    N.Cols = S.Cols;
    N.Rows = S.Rows;
    N.DesignLeft = S.DesignLeft + g;
    N.DesignTop = S.DesignTop + g;
    N.DesignWidth = S.DesignWidth;
    N.DesignHeight = S.DesignHeight;
    N.ObjectText = S.ObjectText;
    N.BarcodeKind = S.BarcodeKind;
    N.TextAlign = S.TextAlign;
    N.Number = S.Number;
    N.VSpace = S.VSpace;
    N.OffsetTop = S.OffsetTop;
    N.OffsetLeft = S.OffsetLeft;
    N.CellWidth = S.CellWidth;
    N.CellHeight = S.CellHeight;
    N.SpaceX = S.SpaceX;
    N.SpaceY = S.SpaceY;
    N.Border = S.Border;
    N.Custom = S.Custom;
    N.Range = S.Range;
    N.BaseFontSize = S.BaseFontSize;
    N.Stretch = S.Stretch;
    N.ItemValue = S.ItemValue;
    N.Horizontal = S.Horizontal;
    N.Font = S.Font;
    // The font size is the source's base size at the current zoom, not the source's own displayed
    // size.
    N.Font.Size = View.Zoomed(S.BaseFontSize);
    // The copy is visible even when its source is a deleted, hidden object.
    N.Visible = true;
    PendingType = -1;
    if (RepaintObject) RepaintObject(n);
    SelectObject(n);
    made.push_back(n);
  }
  // An undo entry is logged only when at least one object was made.
  if (!made.empty()) {
    Design.Modified = true;
    TakeSnapshot("Paste");
  }
  return made;
}

namespace {
// Moves the selected objects to the front or the back of the list, keeping list order in
// both parts; returns the new positions of the selected objects.
std::vector<int> Reorder(PlacedObjectList& list, const std::vector<bool>& selected, bool toBack) {
  // The split keeps the list order inside each part. Example: with 5 objects and 1 and 3 selected,
  // front gives 0,2,4,1,3 and returns {4,3}; back gives 1,3,0,2,4 and returns {0,1}. selected must
  // have one entry for each list item.
  PlacedObjectList chosen, others;
  for (size_t i = 0; i < list.size(); ++i)
    (selected[i] ? chosen : others).push_back(std::move(list[i]));
  const int k = static_cast<int>(chosen.size());
  const int total = static_cast<int>(list.size());
  list.clear();
  auto append = [&list](PlacedObjectList& part) {
    for (auto& o : part) list.push_back(std::move(o));
  };
  std::vector<int> at;
  if (toBack) {
    append(chosen);
    append(others);
    for (int j = 0; j < k; ++j) at.push_back(j);
  } else {
    append(others);
    append(chosen);
    // Positions are listed from the end backward, so after BringToFront the first selection entry
    // is the last moved object.
    for (int j = 0; j < k; ++j) at.push_back(total - 1 - j);
  }
  return at;
}
}  // namespace

void DesignerState::SendToBack() {
  if (!HasSelection()) return;
  // Indices outside the list are not marked, so they drop out of the selection that is rebuilt
  // afterwards.
  std::vector<bool> selected(Design.ObjectList.size(), false);
  for (int i : SelectedIndices())
    if (i >= 0 && i < ObjectCount()) selected[static_cast<size_t>(i)] = true;
  const std::vector<int> at = Reorder(Design.ObjectList, selected, true);
  SelectionList.clear();
  for (int i : at) SelectionList.push_back(std::to_string(i));
  // The order is saved in the design file.
  Design.Modified = true;
  NotifySelectionChanged();
}

void DesignerState::BringToFront() {
  if (!HasSelection()) return;
  std::vector<bool> selected(Design.ObjectList.size(), false);
  for (int i : SelectedIndices())
    if (i >= 0 && i < ObjectCount()) selected[static_cast<size_t>(i)] = true;
  const std::vector<int> at = Reorder(Design.ObjectList, selected, false);
  SelectionList.clear();
  for (int i : at) SelectionList.push_back(std::to_string(i));
  Design.Modified = true;
  NotifySelectionChanged();
}

bool DesignerState::SnapText() {
  // Only the first selected object is switched, and only between text and title; any other type
  // returns false unchanged.
  PlacedObject* o = ObjectAt(FirstSelected());
  if (!o) return false;
  if (o->ObjectType == otText)
    o->ObjectType = otTitle;
  else if (o->ObjectType == otTitle)
    o->ObjectType = otText;
  else
    return false;
  Design.Modified = true;
  if (RepaintObject) RepaintObject(FirstSelected());
  return true;
}

// Starts like CloseDesign but leaves the design open: all layers are shown, the page size extras
// are stored and the view is set to actual size. The undo log is kept, and the first entry is
// labelled "new*" when the tool button started it.
void DesignerState::NewDesign(bool fromToolButton) {
  ClipboardList.clear();
  ClipboardObject.clear();
  SelectionList.clear();
  DesignDocument empty = Design.EmptyCopy();
  empty.Extras.ClearExtras();
  empty.Pictures.ResetPictures();
  empty.CurrentDesignPath.clear();
  empty.Modified = false;
  empty.LayersShown.fill(true);
  Design = std::move(empty);
  UndeleteStack.clear();
  PendingType = -1;
  DesignOpen = true;
  Design.StorePageSizeExtras();
  ZoomToActualSize();
  if (DesignReplaced) DesignReplaced();
  NotifySelectionChanged();
  TakeSnapshot(fromToolButton ? "new*" : "new");
}

// ---------------------------------------------------------------------------------------
// Undo

void DesignerState::TakeSnapshot(const std::string& label) {
  // SnapshotMode is on only while the text is built, and it is off again before the entry is
  // logged.
  Log.SnapshotMode = true;
  std::vector<std::string> lines = BuildDesignText(Design);
  Log.SnapshotMode = false;
  Log.LogAction(label, lines, SelectedNames(), ClipboardList, ZoomText);
}

bool DesignerState::RestoreUndoEntry(int index) {
  // The index must be valid in both Labels and Slots.
  if (index < 0 || index >= static_cast<int>(Log.Labels.size()) ||
      index >= static_cast<int>(Log.Slots.size()))
    return false;
  const UndoSlot slot = Log.Slots[static_cast<size_t>(index)];
  // The clipboard, the zoom text and the emptied selection are set before the read, so they stay
  // changed when the read fails.
  ClipboardList = slot.Clipboard;
  ZoomText = slot.Zoom;
  SelectionList.clear();
  // Logging and snapshot mode are off during the rebuild, so reading the entry adds nothing to the
  // log; both are restored before the result is checked.
  Log.UndoEnabled = false;
  Log.SnapshotMode = true;
  std::string error;
  const bool ok = ReadDesignLines(Design, slot.Lines, true, &error);
  Log.SnapshotMode = false;
  Log.UndoEnabled = true;
  if (!ok) return false;
  UndeleteStack.clear();
  ClipboardObject.clear();
  PendingType = -1;
  // The rebuild shows the design at 100 %.
  ZoomText = "100 %";
  // The selection is rebuilt by name. Names that no longer exist are dropped, and repeats are
  // skipped.
  for (const std::string& name : slot.Selection) {
    const int i = IndexOfName(name);
    if (i >= 0 && !IsSelected(i)) SelectionList.push_back(std::to_string(i));
  }
  // What is on the canvas is this entry's text, and it may differ from the saved file.
  Log.LastSnapshot = slot.Lines;
  Design.Modified = true;
  if (DesignReplaced) DesignReplaced();
  NotifySelectionChanged();
  return true;
}

bool DesignerState::Undo() {
  // A negative index means there is nothing to undo, so no restore is attempted.
  const int index = Log.Undo();
  return index >= 0 && RestoreUndoEntry(index);
}

bool DesignerState::Redo() {
  const int index = Log.Redo();
  return index >= 0 && RestoreUndoEntry(index);
}

}  // namespace qvr
