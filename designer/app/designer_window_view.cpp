// The designer window's view: the renderer's settings, the page bitmap, zoom, scrolling, the
// rulers and the navigator.
#include "designer/app/designer_window.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {
// A short converter used for every text passed to Qt widgets in this file.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Copies the document's sheet settings, its layers, its path and the view geometry into the
// renderer; every draw, print or PDF reads only the renderer, so this must run before any of them,
// as ApplyZoom does before it draws.
void DesignerWindow::SyncRenderer() {
  const DesignDocument& d = State.Design;
  RenderSettings& r = Renderer.Settings;
  r.PrintColour = d.Sheet.PrintColour;
  r.ZebraColour = d.Sheet.ZebraColour;
  r.Zebra = d.Sheet.Zebra;
  r.BlackTitles = d.Sheet.BlackTitles;
  r.RectangleMarks = d.Sheet.RectangleMarks;
  // The padding is stored as text; it is trimmed and parsed, and text that isn't a number gives 0.
  r.BubblePadding = ParseIntDef(Trim(d.Sheet.BubblePadding), 0);
  r.ItemNumberSize = d.Sheet.ItemNumberSize;
  r.PageNumberSize = d.Sheet.PageNumberSize;
  r.FooterText = d.Sheet.FooterText;
  r.PrinterLeftPadding = d.Sheet.PrinterLeftPadding;
  r.LeftMargin = d.Sheet.LeftMargin;
  r.TopMargin = d.Sheet.TopMargin;
  r.HasCorner = d.Extras.HasCorner();
  r.LayersShown = d.LayersShown;
  r.DesignPath = d.CurrentDesignPath;
  Renderer.OmrLettersMode = State.OmrLettersMode;

  SheetView& v = Renderer.View;
  v.ZoomFactor = d.ZoomFactor;
  v.GridSize = d.GridSize;
  v.ScreenGridSize = d.ScreenGridSize;
  v.DesignPageWidth = d.DesignPage.Width;
  v.DesignPageHeight = d.DesignPage.Height;
  // The world window and the page frame are copied field by field into the view's own rectangle
  // type.
  const WorldRect& w = State.View.WorldWindow;
  v.WorldWindow = {w.left, w.top, w.right, w.bottom};
  const WorldRect pf = State.PageFrameOnCanvas();
  v.PageFrame = {pf.left, pf.top, pf.right, pf.bottom};
}

// Builds PageBitmap for only the visible part of the page and stores its top-left canvas position
// in pageBitmapAt_, so the canvas can place it.
void DesignerWindow::DrawPageGrid() {
  const DesignDocument& d = State.Design;
  const ViewTransform& v = State.View;
  const double z = v.ZoomFactor;
  // Only the part of the page inside the world window is drawn, whatever the zoom.
  const auto part = v.VisiblePart({0, 0, d.DesignPage.Width, d.DesignPage.Height});
  // When no part of the page is visible, the bitmap is emptied and the canvas repainted, so no old
  // page stays on screen.
  if (!part) {
    PageBitmap = QImage();
    CanvasView->update();
    return;
  }
  const ViewPoint a = v.WorldToScreen(part->left, part->top);
  const ViewPoint b = v.WorldToScreen(part->right, part->bottom);
  // Both end points are included: a.x = 0 and b.x = 780 give a width of 781.
  const int w = b.x - a.x + 1, h = b.y - a.y + 1;
  PageBitmap = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  pageBitmapAt_ = QPoint(a.x, a.y);
  // A failed allocation gives a null image; nothing is drawn and the canvas is not updated.
  if (PageBitmap.isNull()) return;
  PageBitmap.fill(Qt::white);
  // Below 10 % zoom neither the grid nor the frame is drawn, and the page stays plain white.
  if (z >= 0.1) {
    QPainter p(&PageBitmap);
    p.setPen(QPen(ColorFromNumber(d.Sheet.GridColour), 1));
    // Grid spacing in screen pixels: a grid of 10 at zoom 0.5 gives 5 px.
    const double step = d.GridSize * z;
    const ViewPoint page = v.WorldToScreen(0, 0);  // the page's corner on the canvas
    if (step > 0) {
      const double pageW = d.DesignPage.Width * z, pageH = d.DesignPage.Height * z;
      // Starts at the last grid line not after the bitmap's left edge, measured from the page
      // corner: with page.x = -100, a.x = 0 and a step of 20, x = 100, which lands at pixel 0; max
      // keeps lines off the area left of the page.
      for (double x = std::max(0.0, std::floor((a.x - page.x) / step) * step); x < pageW; x += step) {
        const int at = page.x + RoundHalfEven(x) - a.x;
        if (at >= w) break;
        p.drawLine(at, 0, at, h - 1);
      }
      for (double y = std::max(0.0, std::floor((a.y - page.y) / step) * step); y < pageH; y += step) {
        const int at = page.y + RoundHalfEven(y) - a.y;
        if (at >= h) break;
        p.drawLine(0, at, w - 1, at);
      }
    }
    // The page frame, one grid cell inside the page edge: the sheet's reference frame.
    const WorldRect pf = State.PageFrameOnCanvas();
    // The frame pen is 3 design units scaled by the zoom, but never under 1 px: zoom 0.25 gives
    // 0.75, which rounds to 1.
    p.setPen(QPen(Qt::black, std::max(1, RoundHalfEven(3 * z))));
    p.setBrush(Qt::NoBrush);
    // The frame comes in canvas coordinates and is shifted by the bitmap's origin.
    p.drawRect(QRect(QPoint(pf.left - a.x, pf.top - a.y), QPoint(pf.right - a.x, pf.bottom - a.y)));
  }
  CanvasView->update();
}

// Recomputes the zoom state, shows its text without firing the box's signals, syncs the renderer,
// redraws the page and then each shown object; the scroll bars, rulers and group frame follow, so
// they match the new zoom.
void DesignerWindow::ApplyZoom() {
  DesignDocument& d = State.Design;
  State.ApplyZoomState();
  {
    const QSignalBlocker block(ZoomChoice);
    ZoomChoice->setEditText(Q(State.ZoomText));
  }
  SyncRenderer();
  DrawPageGrid();
  // Every object starts this pass marked invisible; objects that State.ObjectShown rejects stay
  // that way and are neither snapped nor drawn.
  for (int i = 0; i < static_cast<int>(d.ObjectList.size()); ++i) {
    PlacedObject& o = *d.ObjectList[i];
    o.Visible = false;
    if (!State.ObjectShown(i)) continue;
    // Fonts scale from their base size: 10 at zoom 1.5 gives 15.
    o.Font.Size = RoundHalfEven(o.BaseFontSize * d.ZoomFactor);
    SnapObjectToGrid(o, d.GridSize, State.SnapToGrid);
    DrawObject(Renderer, i);
  }
  UpdateScrollBars();
  DrawRulers();
  Canvas.UpdateGroupFrame();
  CanvasView->update();
}

// ---------------------------------------------------------------------------------------
// Zoom, scrolling, rulers, navigator

void DesignerWindow::ZoomChosen(const QString& text, bool compare) {
  // An empty text changes nothing, not even the tab.
  if (text.isEmpty()) return;
  const std::string before = State.ZoomText;
  State.ZoomText = text.toStdString();
  // Any accepted text switches to the design tab, even when the zoom then stays the same.
  ViewTabs->setCurrentWidget(DesignTab);
  // With compare set, choosing the text already in use does nothing more.
  if (compare && before == State.ZoomText) return;
  // A text the parser cannot read restores the earlier text in the box, without firing its
  // signals.
  if (!ZoomPercentFromText(State.ZoomText, State.CanvasHeight, State.Design.DesignPage.Height)) {
    State.ZoomText = before;  // a text without a number keeps the zoom
    const QSignalBlocker block(ZoomChoice);
    ZoomChoice->setEditText(Q(before));
    return;
  }
  ApplyZoom();
  Canvas.RefreshSelection();
  UpdateGroupFrame();
  CanvasView->setFocus();
}

void DesignerWindow::WheelZoom(bool up) {
  if (ViewTabs->currentWidget() != DesignTab) return;
  // The latest wheel direction wins while a step waits; the timer starts only for the first turn,
  // so quick turns add up to one step.
  zoomStepFactor_ = up ? 1.5 : 2.0 / 3.0;
  if (zoomPending_) return;  // one step at a time
  zoomPending_ = true;
  wheelZoomTimer_->start();
}

// Applies at most one step per timer run; the timer is started again after a step, and a run with
// nothing pending only stops it.
void DesignerWindow::ApplyPendingWheelZoom() {
  wheelZoomTimer_->stop();
  if (!zoomPending_) return;
  zoomPending_ = false;
  const std::optional<int> next = WheelZoomStep(State.ZoomText, zoomStepFactor_ > 1,
                                                State.CanvasHeight, State.Design.DesignPage.Height);
  // No next step leaves the zoom and its text unchanged.
  if (!next) return;
  State.ZoomText = std::to_string(*next) + " %";
  ApplyZoom();
  Canvas.RefreshSelection();
  wheelZoomTimer_->start();
}

void DesignerWindow::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  // Ctrl with the wheel zooms; a plain wheel scrolls the design tab by 20 per event, and turning
  // the wheel down (dy < 0) moves the thumb down.
  if (e->modifiers() & Qt::ControlModifier) {
    WheelZoom(dy > 0);
    e->accept();
    return;
  }
  if (ViewTabs->currentWidget() != DesignTab || !VerticalTrack->Bar.Shown) return;
  const int before = VerticalTrack->Bar.ThumbPos;
  ScrollVertTo(before + (dy < 0 ? 20 : -20));
  // Redraws only when the thumb really moved, which it does not at the end of the track.
  if (VerticalTrack->Bar.ThumbPos != before) {
    ApplyZoom();
    UpdateGroupFrame();
  }
  e->accept();
}

void DesignerWindow::UpdateScrollBars() {
  const WorldRect& w = State.View.WorldWindow;
  // Each bar is derived from the world window's extent against the page length and the track's
  // size in pixels.
  VerticalTrack->Bar = ScrollBarFor(w.top, w.bottom, State.Design.DesignPage.Height, VerticalTrack->height());
  HorizontalTrack->Bar = ScrollBarFor(w.left, w.right, State.Design.DesignPage.Width, HorizontalTrack->width());
  VerticalTrack->update();
  HorizontalTrack->update();
}

void DesignerWindow::ScrollVertTo(int pos) {
  if (!VerticalTrack->Bar.Shown) return;
  // Moves only the world window to the top that matches the new thumb position; the caller must
  // redraw, as wheelEvent does with ApplyZoom.
  const int top = ScrollBarMoveTo(VerticalTrack->Bar, pos);
  State.View.MoveWorldWindowTo(State.View.WorldWindow.left, top);
  VerticalTrack->update();
}

void DesignerWindow::ScrollHorzTo(int pos) {
  if (!HorizontalTrack->Bar.Shown) return;
  const int left = ScrollBarMoveTo(HorizontalTrack->Bar, pos);
  State.View.MoveWorldWindowTo(left, State.View.WorldWindow.top);
  HorizontalTrack->update();
}

void DesignerWindow::RulerDragged(int dx, int dy) {
  // Drag pixels are turned into design units; a move under one unit only repaints the rulers.
  const int ux = State.View.Unzoomed(dx), uy = State.View.Unzoomed(dy);
  if (ux == 0 && uy == 0) {
    DrawRulers();
    return;
  }
  const WorldRect& w = State.View.WorldWindow;
  // The window moves against the drag, so the page follows the pointer.
  State.View.MoveWorldWindowTo(w.left - ux, w.top - uy);
  // The selection is cleared before the redraw, so no selection frame is left at its old place.
  State.ClearSelection();
  Canvas.RefreshSelection();
  ApplyZoom();
}

void DesignerWindow::DrawRulers() {
  HorizontalRuler->update();
  VerticalRuler->update();
}

void DesignerWindow::CycleRulerUnit() {
  RulerUnit = NextRulerUnit(RulerUnit);
  RulerUnitButton->setText(Q(RulerUnit));
  DrawRulers();
}

void DesignerWindow::ResetZoom() {
  State.ResetZoom();
  ApplyZoom();
}

void DesignerWindow::ZoomToActualSize() {
  State.ZoomToActualSize();
  ApplyZoom();
}

void DesignerWindow::UpdateGroupFrame() { Canvas.UpdateGroupFrame(); }

void DesignerWindow::NavigatorChosen(int x, int y, int width, int height) {
  const WorldRect w = NavigatorWindow(x, y, width, height);
  // The navigator's rectangle becomes the world window, and the zoom text is derived from the
  // world width against the navigator's width.
  State.View.WorldWindow = w;
  State.ZoomText = std::to_string(NavigatorZoomPercent(State.View.WorldWidth, width)) + " %";
  ApplyZoom();
  UpdateGroupFrame();
}

}  // namespace qvr
