// The designer window's canvas widgets: the design canvas, the rulers and the scroll tracks.
#include "designer/app/designer_window.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qvr {

// ---------------------------------------------------------------------------------------
// Canvas

CanvasPanel::CanvasPanel(DesignerWindow& form) : QWidget(nullptr), form_(form) {
  setObjectName("Panel10");
  // Click focus lets a click on the canvas give it the keyboard, so Return or Enter then reaches
  // keyPressEvent; mouse tracking sends moves to the controller even when no button is held.
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setAutoFillBackground(false);
}

// Paints in layers, each over the last: background, page bitmap, object pictures, selection
// outlines, group frame, rubber band, then the handles.
void CanvasPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.drawImage(form_.PageBitmapAt(), form_.PageBitmap);
  const DesignDocument& d = form_.State.Design;
  // Pictures lie behind every other object.
  for (const bool pictures : {true, false}) {
    // The outer loop runs twice: the first pass draws only otPicture objects and the second draws
    // all others, so every picture is under every non-picture object.
    for (const auto& o : d.ObjectList) {
      if ((o->ObjectType == otPicture) != pictures) continue;
      if (o->IsDeleted() || !o->Visible || o->Picture.isNull()) continue;
      // Only a layer index from 0 to LayerCount-1 can hide an object; an object with any other
      // layer value is always drawn.
      if (o->Layer >= 0 && o->Layer < LayerCount && !d.LayersShown[o->Layer]) continue;
      p.drawImage(o->Left, o->Top, o->Picture);
    }
  }
  // The marks and the frame are painted from the selection state.
  const DesignerState& s = form_.State;
  const CanvasController& c = form_.Canvas;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(132, 0, 0), 2));
  for (int i : s.SelectedIndices()) {
    if (!s.ObjectShown(i)) continue;
    const SizeRect r = s.ObjectCanvasRect(i);
    // Qt outlines a rect one pixel wider and taller than the size given, so width - 1 and height -
    // 1 keep the mark on the object's own pixels.
    p.drawRect(r.left, r.top, r.width - 1, r.height - 1);
  }
  QPen frame(Qt::red, 1, Qt::DashDotLine);
  p.setPen(frame);
  if (c.FrameVisible && s.HasSelection())
    p.drawRect(c.Frame.left, c.Frame.top, c.Frame.width - 1, c.Frame.height - 1);
  if (c.BandVisible) p.drawRect(c.Band.left, c.Band.top, c.Band.width, c.Band.height);
  // The eight handles (tags 1 to 8) are drawn as solid black squares with no outline, and only
  // when exactly one object is selected.
  if (c.HandlesVisible && s.SingleSelection()) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int tag = 1; tag <= 8; ++tag) {
      const SizeRect h = c.HandleRect(tag);
      p.drawRect(h.left, h.top, h.width, h.height);
    }
  }
}

void CanvasPanel::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  // Shift and Ctrl count the same here: the controller only learns whether either one was held.
  const bool mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  form_.Canvas.MouseDown(at.x(), at.y(), e->button() == Qt::LeftButton, mods);
  update();
}

// A double click is handled as a second press, so the controller sees both clicks.
void CanvasPanel::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CanvasPanel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  form_.Canvas.MouseMove(at.x(), at.y());
  // The tip keeps the same offset from the cursor (10 left, 30 up) that WireCanvas gives it when
  // it first appears.
  if (form_.SizeTip->isVisible()) form_.SizeTip->move(mapToGlobal(at) + QPoint(-10, -30));
}

void CanvasPanel::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  form_.Canvas.MouseUp(at.x(), at.y(), e->button() == Qt::LeftButton);
  // A release can finish a creation that uses up the armed type, so the command buttons are
  // brought up to date.
  form_.UpdateCommands();
  update();
}

void CanvasPanel::wheelEvent(QWheelEvent* e) { form_.wheelEvent(e); }

void CanvasPanel::resizeEvent(QResizeEvent*) {
  // The state learns the new size on every resize, including the first, which still skips the
  // zoom.
  form_.State.CanvasResized(width(), height());
  // The first resize happens while the window is being built.
  if (++resizes_ >= 2) form_.ApplyZoom();
}

void CanvasPanel::keyPressEvent(QKeyEvent* e) {
  // Return and Enter both go to the controller and stop there; every other key goes to the default
  // handling.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    form_.Canvas.EnterPressed();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CanvasPanel::contextMenuEvent(QContextMenuEvent* e) { form_.CanvasPopup(e->globalPos()); }

// ---------------------------------------------------------------------------------------
// Rulers and scroll bars

Ruler::Ruler(DesignerWindow& form, bool horizontal) : QWidget(nullptr), form_(form), horizontal_(horizontal) {
  setObjectName(horizontal ? "ImageHOR" : "ImageVER");
  if (horizontal)
    setFixedHeight(20);
  else
    setFixedWidth(28);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ColorFromNumber(15464651));
  setPalette(pal);
}

// Screen position of the page's world origin along this ruler's axis, moved by the grid size and
// by any drag in progress; for example a page at x = 40 with a grid size of 8 and no drag gives
// 48.
int Ruler::Origin() const {
  const DesignerState& s = form_.State;
  const ViewPoint page = s.View.WorldToScreen(0, 0);
  return (horizontal_ ? page.x : page.y) + s.Design.ScreenGridSize + Dragged;
}

void Ruler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const DesignerState& s = form_.State;
  const int origin = Origin();
  const int length =
      s.View.Zoomed(horizontal_ ? s.Design.DesignPage.Width : s.Design.DesignPage.Height);
  const int extent = horizontal_ ? width() : height();
  const double mm = horizontal_ ? form_.PixelsPerMmX : form_.PixelsPerMmY;
  QFont f("Arial Narrow");
  f.setPixelSize(9);
  p.setFont(f);
  const QFontMetrics fm(f);
  // Ticks come with positions relative to the origin, and the range asked for is the widget's own
  // span; for example origin 48 and width 500 ask for -48 to 452, and a tick at 10 is drawn at x =
  // 58.
  for (const RulerTick& t :
       RulerTicks(form_.RulerUnit, mm, s.View.ZoomFactor, length, -origin, extent - origin)) {
    const int at = origin + t.pos;
    p.setPen(Qt::red);
    if (horizontal_)
      p.drawLine(at, t.major ? 4 : 11, at, 16);
    else
      p.drawLine(t.major ? 4 : 11, at, 16, at);
    if (t.label.empty()) continue;
    p.setPen(Qt::black);
    const QString text = QString::fromStdString(t.label);
    if (horizontal_)
      p.drawText(at + 2, 10 - fm.height() / 2 - 5 + fm.ascent(), text);
    else
      p.drawText(1, at + fm.ascent(), text);
  }
}

void Ruler::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  pressAt_ = horizontal_ ? e->position().toPoint().x() : e->position().toPoint().y();
  Dragged = 0;
}

void Ruler::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const DesignerState& s = form_.State;
  const int pos = horizontal_ ? e->position().toPoint().x() : e->position().toPoint().y();
  const int page =
      s.View.Zoomed(horizontal_ ? s.Design.DesignPage.Width : s.Design.DesignPage.Height);
  const int world = horizontal_ ? s.View.WorldWidth : s.View.WorldHeight;
  // The drag cannot go further back than the part of the page that does not fit, and no further
  // forward than one grid step; for example page 1200, world 800 and grid 8 allow -400 to 8, and a
  // pull of -600 stops at -400.
  Dragged = std::clamp(pos - pressAt_, -std::max(page - world, 0), s.Design.ScreenGridSize);
  update();
}

void Ruler::mouseReleaseEvent(QMouseEvent*) {
  if (!pressed_) return;
  pressed_ = false;
  const int moved = Dragged;
  // The offset is cleared before the window scrolls, so Origin no longer adds it once the scroll
  // has moved the page.
  Dragged = 0;
  if (horizontal_)
    form_.RulerDragged(moved, 0);
  else
    form_.RulerDragged(0, moved);
}

ScrollTrack::ScrollTrack(DesignerWindow& form, bool vertical) : QWidget(nullptr), form_(form), vertical_(vertical) {
  setObjectName(vertical ? "PanelV" : "PanelH");
  if (vertical)
    setFixedWidth(14);
  else
    setFixedHeight(14);
}

void ScrollTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(230, 230, 230));
  if (!Bar.Shown) return;
  const QRect thumb = vertical_ ? QRect(1, Bar.ThumbPos, width() - 2, Bar.Thumb)
                                : QRect(Bar.ThumbPos, 1, Bar.Thumb, height() - 2);
  p.fillRect(thumb, QColor(150, 150, 150));
}

void ScrollTrack::mousePressEvent(QMouseEvent* e) {
  const int pos = vertical_ ? e->position().toPoint().y() : e->position().toPoint().x();
  // A press inside the thumb starts a drag and keeps the grab point; for example ThumbPos 50,
  // Thumb 30 and a press at 60 give grab_ 10, and a press at 80 falls outside.
  if (pos >= Bar.ThumbPos && pos < Bar.ThumbPos + Bar.Thumb) {
    grab_ = pos - Bar.ThumbPos;
    return;
  }
  // A click on the track brings the thumb there.
  vertical_ ? form_.ScrollVertTo(pos - Bar.Thumb / 2) : form_.ScrollHorzTo(pos - Bar.Thumb / 2);
  // A press on the track centres the thumb on the press point: pos 200 with Thumb 30 scrolls to
  // 185.
  form_.ApplyZoom();
}

void ScrollTrack::mouseMoveEvent(QMouseEvent* e) {
  // A negative grab_ means no thumb drag is under way.
  if (grab_ < 0) return;
  // Taking away the grab offset keeps the same point of the thumb under the cursor as it moves.
  const int pos = (vertical_ ? e->position().toPoint().y() : e->position().toPoint().x()) - grab_;
  vertical_ ? form_.ScrollVertTo(pos) : form_.ScrollHorzTo(pos);
  form_.ApplyZoom();
}

void ScrollTrack::mouseReleaseEvent(QMouseEvent*) {
  if (grab_ < 0) return;
  grab_ = -1;
  form_.ApplyZoom();
}

}  // namespace qvr
