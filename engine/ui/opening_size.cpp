#include "engine/ui/opening_size.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

namespace qvr {

namespace {

// The border the window manager puts around the window: as it stands once shown; before
// that, a title bar and thin edges.
QSize BorderOf(const QWidget* window) {
  QSize border = window->frameGeometry().size() - window->geometry().size();
  if (border.isEmpty()) {
    const int edge = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    border = QSize(2 * edge, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * edge);
  }
  return border;
}

const QScreen* ScreenOf(const QWidget* window) {
  return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The owner's menu bar as it stands on the screen (empty when it shows none): that of a main
// window, else the highest one shown in the window itself.
QRect MenuBarOnScreen(const QWidget* owner) {
  const QWidget* bar = nullptr;
  if (const auto* main = qobject_cast<const QMainWindow*>(owner)) bar = main->menuWidget();
  if (!bar || !bar->isVisible()) {
    bar = nullptr;
    for (const QMenuBar* b : owner->findChildren<QMenuBar*>())
      if (b->isVisible() && b->window() == owner && (!bar || b->mapTo(owner, QPoint()).y() < bar->mapTo(owner, QPoint()).y()))
        bar = b;
  }
  if (!bar || !bar->isVisible()) return {};
  return {bar->mapToGlobal(QPoint(0, 0)), bar->size()};
}

// Where the user gives the owner commands, as it stands on the screen: its menu bar and the
// tool bars it shows, one rectangle each.
std::vector<QRect> CommandBarsOnScreen(const QWidget* owner) {
  std::vector<QRect> out;
  if (const QRect menus = MenuBarOnScreen(owner); !menus.isEmpty()) out.push_back(menus);
  for (const QToolBar* b : owner->findChildren<QToolBar*>())
    if (b->isVisible() && b->window() == owner) out.emplace_back(b->mapToGlobal(QPoint(0, 0)), b->size());
  return out;
}

long long AreaOf(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// How much of `rects` the rectangle covers, in pixels (a pixel under two of them counts twice).
long long Covered(const QRect& r, const std::vector<QRect>& rects) {
  long long sum = 0;
  for (const QRect& o : rects) sum += AreaOf(r.intersected(o));
  return sum;
}

// The title bar of a window whose border stands at `frame`.
QRect TitleBarOf(const QRect& frame, int titleHeight) {
  return QRect(frame.topLeft(), QSize(frame.width(), std::max(1, titleHeight)));
}

// The command bars a window must leave in sight: its owner's and the program's main window's.
std::vector<QRect> CommandBarsOf(const QWidget* window, const QWidget* owner) {
  std::vector<QRect> out;
  const QWidget* main = ProgramMainWindow(window);
  for (const QWidget* w : {owner, main != owner ? main : nullptr})
    if (w && w != window)
      for (const QRect& bar : CommandBarsOnScreen(w)) out.push_back(bar);
  return out;
}

// The border between a window's frame and its inside, both as they stand on the screen.
QMargins BorderBetween(const QRect& frame, const QRect& inner) {
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// The border of a window the window manager has not framed: a title bar and thin edges.
QMargins GuessedBorder(const QWidget* window) {
  const QSize estimate = BorderOf(window);
  return {estimate.width() / 2, estimate.height() - estimate.width() / 2, estimate.width() / 2, estimate.width() / 2};
}

// Whether the rectangle meets one of `rects`.
bool Meets(const QRect& r, const std::vector<QRect>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const QRect& o) { return r.intersects(o); });
}

// The smallest the window may be made, border included: what its layout needs to show its
// controls.
QSize SmallestFrame(const QWidget* window, const QMargins& margins) {
  return window->minimumSizeHint().expandedTo(window->minimumSize()).boundedTo(window->size()).grownBy(margins);
}

// The line under which a window laid over the owner leaves its commands in sight: under the
// menu bar and the tool bars in the owner's upper half, else under its title bar.
int UnderCommandsOf(const QWidget* owner) {
  int top = owner->geometry().top();
  const int middle = owner->geometry().center().y();
  for (const QRect& bar : CommandBarsOnScreen(owner))
    if (bar.top() < middle) top = std::max(top, bar.bottom() + 1);
  return top;
}

}  // namespace

QPoint WholeInside(const QRect& area, QPoint frameTopLeft, QSize frame) {
  const int left = std::clamp(frameTopLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  const int top = std::clamp(frameTopLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  return {left, top};
}

const QWidget* ProgramMainWindow(const QWidget* window) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && !w->isMinimized() && w->windowType() == Qt::Window &&
        qobject_cast<const QMainWindow*>(w))
      return w;
  return nullptr;
}

void OpenWhole(QWidget* window, QSize wanted) {
  QSize size = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(wanted);
  if (const QScreen* screen = ScreenOf(window))
    size = size.boundedTo(screen->availableGeometry().size() - BorderOf(window));
  window->resize(size.expandedTo(window->minimumSize()));
}

void OpenCentred(QWidget* window) {
  const QWidget* active = QApplication::activeWindow();
  const QScreen* screen = active && active != window && active->screen() ? active->screen() : ScreenOf(window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = BorderAround(window);
  const QSize frame = window->size().grownBy(margins);
  const QPoint middle = WholeInside(area, area.center() - QPoint(frame.width() / 2, frame.height() / 2), frame);
  const QRect placed = PlaceInRoom(RoomAmongFloatingWindows(window, area, CommandBarsOf(window, nullptr)), middle,
                                   frame, SmallestFrame(window, margins), margins.top(), KeptOnTop(window));
  PlaceFrame(window, placed, margins, false);
}

void KeepOnScreen(QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
  const QSize size = window->size() + BorderOf(window);
  const QPoint corner = WholeInside(screen->availableGeometry(), frame.topLeft(), size);
  if (corner != frame.topLeft()) window->move(corner);
}

std::optional<QRect> WhereToBringBack(const QWidget* window, const QWidget* owner, bool amongOthers) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return std::nullopt;
  const QMargins margins = BorderAround(window);
  const QRect frame(window->frameGeometry().topLeft(), window->size().grownBy(margins));
  OpeningRoom room = RoomAmongFloatingWindows(window, screen->availableGeometry(), CommandBarsOf(window, owner));
  // Where the user left it, it goes back, whatever came up meanwhile, unless that hides its
  // title bar: a click brings it over the others.
  if (!amongOthers) {
    if (room.Area.contains(frame) && !Meets(frame, room.KeepClear) &&
        !Meets(TitleBarOf(frame, margins.top()), room.KeptOnTop))
      return std::nullopt;
    room.Others.clear();
  }
  // At the size it was left; smaller only where no place at that size leaves its title bar
  // clear of the windows kept on top.
  QRect placed = PlaceInRoom(room, frame.topLeft(), frame.size(), frame.size(), margins.top(), KeptOnTop(window));
  if (Covered(TitleBarOf(placed, margins.top()), room.KeptOnTop) > 0 && !KeptOnTop(window))
    placed = PlaceInRoom(room, frame.topLeft(), frame.size(), SmallestFrame(window, margins), margins.top(), false);
  if (placed == frame) return std::nullopt;
  return placed;
}

void PlaceFrame(QWidget* window, const QRect& frame, QMargins border, bool known) {
  const bool framed = window->frameGeometry() != window->geometry();
  window->resize(frame.size().shrunkBy(border));
  // A framed window whose border is known is moved by its inside, in one request the window
  // manager carries out as asked. Else move() places the border's corner, except on a window
  // made but not framed now (not yet, or no longer since it was hidden), which it places by its
  // inside: that one's native window is asked to place its border there.
  QWindow* handle = window->testAttribute(Qt::WA_WState_Created) ? window->windowHandle() : nullptr;
  if (handle && known) {
    // With the widget's size: the native window may still hold the size it had before.
    handle->setGeometry(QRect(frame.topLeft() + QPoint(border.left(), border.top()), window->size()));
  } else {
    window->move(frame.topLeft());
    // The native window takes the widget's size first: asked for its place alone, it keeps the
    // size it had, which a window resized while hidden then comes up at.
    if (handle && (!framed || !handle->isVisible())) {
      handle->resize(window->size());
      handle->setFramePosition(frame.topLeft());
    }
  }
}

QMargins BorderAround(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return frame != inner ? BorderBetween(frame, inner) : GuessedBorder(window);
}

bool KeptOnTop(const QWidget* window) { return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

namespace {

// Whether `w` is one of the program's floating windows: a window of its own on the screen, not
// minimised, that is not a main window (the windows others float over), a pop-up or a tip.
bool IsFloatingWindow(const QWidget* w) {
  if (!w->isWindow() || !w->isVisible() || w->isMinimized() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
  switch (w->windowType()) {
    case Qt::Dialog:
    case Qt::Tool:
      return true;
    case Qt::Window:
      return !qobject_cast<const QMainWindow*>(w);
    default:
      return false;
  }
}

}  // namespace

OpeningRoom RoomAmongFloatingWindows(const QWidget* window, const QRect& area, std::vector<QRect> keepClear) {
  OpeningRoom room;
  room.Area = area;
  room.KeepClear = std::move(keepClear);
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == window || !IsFloatingWindow(w)) continue;
    bool kept = false;  // a window of its own, such as its entry window, goes with it
    for (const QWidget* p = w->parentWidget(); p && !kept; p = p->parentWidget()) kept = p == window;
    if (kept) continue;
    (KeptOnTop(w) ? room.KeptOnTop : room.Others).push_back(w->frameGeometry());
  }
  return room;
}

namespace {

// The lengths of the free runs between `rects` (and the ends of the area) along one axis, as
// `lo` and `hi` read a rectangle's first and last pixel on it: the sizes a window may take to
// fit between them.
template <typename Lo, typename Hi>
std::vector<int> FreeRuns(const QRect& area, const std::vector<QRect>& rects, Lo lo, Hi hi) {
  std::vector<int> out;
  for (const QRect& a : rects) {
    out.push_back(lo(a) - lo(area));
    out.push_back(hi(area) - hi(a));
    for (const QRect& b : rects)
      if (hi(a) < lo(b)) out.push_back(lo(b) - hi(a) - 1);
  }
  return out;
}

}  // namespace

QRect PlaceInRoom(const OpeningRoom& room, QPoint corner, QSize frame, QSize smallest, int titleHeight,
                  bool keptOnTop) {
  const std::vector<QRect> all = [&] {
    std::vector<QRect> out = room.KeptOnTop;
    out.insert(out.end(), room.Others.begin(), room.Others.end());
    return out;
  }();
  if (room.Area.contains(QRect(corner, frame)) && !Meets(QRect(corner, frame), all) &&
      !Meets(QRect(corner, frame), room.KeepClear))
    return QRect(corner, frame);
  // What a place costs, weighed in order: the first figure counts before the second, and so
  // on. A window not kept on top that cannot stand clear of those that are, at its size, is
  // made smaller, as far as its smallest size, rather than left under them.
  struct Cost {
    long long title = 0, under = 0, smaller = 0, over = 0;
    int way = 0;
    bool operator<(const Cost& o) const {
      return std::tie(title, under, smaller, over, way) < std::tie(o.title, o.under, o.smaller, o.over, o.way);
    }
  };
  auto cost = [&](const QRect& r) {
    Cost c;
    if (keptOnTop) {
      for (const QRect& o : all) c.title += AreaOf(r.intersected(TitleBarOf(o, titleHeight)));
      c.over = Covered(r, all);
    } else {
      c.title = Covered(TitleBarOf(r, titleHeight), room.KeptOnTop);
      c.under = Covered(r, room.KeptOnTop);
      c.over = Covered(r, room.Others);
    }
    c.smaller = AreaOf(QRect(QPoint(), frame)) - AreaOf(r);
    c.way = (r.topLeft() - corner).manhattanLength();
    return c;
  };
  // The sizes tried: its own, and, where it may be smaller, those that fit between the windows
  // kept on top, the bars and the edges of the area.
  std::vector<int> widths{frame.width()}, heights{frame.height()};
  if (!keptOnTop && !room.KeptOnTop.empty()) {
    std::vector<QRect> walls = room.KeptOnTop;
    walls.insert(walls.end(), room.KeepClear.begin(), room.KeepClear.end());
    for (int w : FreeRuns(room.Area, walls, [](const QRect& r) { return r.left(); }, [](const QRect& r) { return r.right(); }))
      if (w >= smallest.width() && w < frame.width()) widths.push_back(w);
    for (int h : FreeRuns(room.Area, walls, [](const QRect& r) { return r.top(); }, [](const QRect& r) { return r.bottom(); }))
      if (h >= smallest.height() && h < frame.height()) heights.push_back(h);
  }
  std::optional<QRect> best;
  Cost bestCost;
  for (int width : widths)
    for (int height : heights) {
      const QSize size(width, height);
      // Beside or under one of them, or against an edge of the screen or of a bar; a title bar
      // just clear of a window kept on top above or below it.
      std::vector<int> xs{corner.x(), room.Area.left(), room.Area.right() + 1 - size.width()};
      std::vector<int> ys{corner.y(), room.Area.top(), room.Area.bottom() + 1 - size.height()};
      for (const std::vector<QRect>* rects : {&all, &room.KeepClear})
        for (const QRect& o : *rects) {
          xs.insert(xs.end(), {o.right() + 1, o.left() - size.width()});
          ys.insert(ys.end(), {o.bottom() + 1, o.top() - size.height()});
        }
      for (const QRect& o : room.KeptOnTop) ys.push_back(o.top() - std::max(1, titleHeight));
      // Kept on top itself, just under another window's title bar.
      if (keptOnTop)
        for (const QRect& o : all) ys.push_back(o.top() + std::max(1, titleHeight));
      for (int x : xs)
        for (int y : ys) {
          const QRect r(WholeInside(room.Area, QPoint(x, y), size), size);
          if (Meets(r, room.KeepClear)) continue;
          const Cost c = cost(r);
          if (!best || c < bestCost) {
            best = r;
            bestCost = c;
          }
        }
    }
  return best ? *best : QRect(WholeInside(room.Area, corner, frame), frame);
}

namespace {

// Beside the owner (OpenBesideOwner), or inside it at its right side (OpenInsideOwnerAtRight).
QRect PlaceByOwner(QWidget* window, const QWidget* owner, bool insideRight, QMargins known,
                   const RightEdgeIn& rightEdge) {
  if (!owner || owner == window || !owner->isVisible()) {
    OpenCentred(window);
    return QRect(window->pos(), window->size().grownBy(BorderAround(window)));
  }
  const QScreen* screen = ScreenOf(owner);
  if (!screen) return window->frameGeometry();
  const QRect area = screen->availableGeometry();
  // The border the window manager will put around the window: as it stands once the window
  // has been shown; before that, the owner's, which that window manager made.
  const QRect frameOf = window->frameGeometry(), inner = window->geometry();
  const bool framed = frameOf != inner;
  const QRect source = framed ? frameOf : owner->frameGeometry();
  const QRect sourceInner = framed ? inner : owner->geometry();
  QMargins margins = !known.isNull() ? known : BorderBetween(source, sourceInner);
  if (margins.isNull()) margins = GuessedBorder(window);
  const QSize border(margins.left() + margins.right(), margins.top() + margins.bottom());
  // Never wider or taller than the screen gives.
  window->resize(window->size().boundedTo(area.size() - border).expandedTo(window->minimumSize()));
  const QSize frame = window->size() + border;
  const QRect beside = owner->frameGeometry();
  QPoint corner;
  if (!insideRight && area.right() - beside.right() >= frame.width()) {
    corner = WholeInside(area, QPoint(beside.right() + 1, beside.top()), frame);
  } else if (!insideRight && beside.left() - area.left() >= frame.width()) {
    corner = WholeInside(area, QPoint(beside.left() - frame.width(), beside.top()), frame);
  } else {
    // Over the owner: under its menu bar and tool bars (under its title bar without them).
    const int top = std::max(area.top(), UnderCommandsOf(owner));
    const int room = area.bottom() + 1 - top;
    if (frame.height() > room) {
      const int height = std::max(window->minimumHeight(), room - border.height());
      window->resize(window->width(), height);
    }
    const QSize now = window->size() + border;
    const int right = rightEdge ? rightEdge(owner) : owner->geometry().right() + 1;
    const QPoint middle(insideRight ? right - now.width() : beside.center().x() - now.width() / 2, top);
    // Across it stays whole on the screen; down it keeps under the menus while it fits.
    corner = QPoint(WholeInside(area, middle, now).x(), top + now.height() <= area.bottom() + 1 ? top : WholeInside(area, middle, now).y());
  }
  // Wherever the owner stands, the main window's menus and tool bars stay in sight too: a
  // window that would lie over them goes down under them, its height cut to the room left.
  if (const QWidget* main = ProgramMainWindow(window); main && main != owner) {
    const std::vector<QRect> bars = CommandBarsOnScreen(main);
    for (bool moved = true; moved;) {
      moved = false;
      const QRect frameNow(corner, window->size() + border);
      for (const QRect& bar : bars)
        if (frameNow.intersects(bar) && bar.bottom() + 1 > corner.y()) {
          corner.setY(bar.bottom() + 1);
          moved = true;
        }
    }
    const int room = area.bottom() + 1 - corner.y();
    if (window->height() + border.height() > room)
      window->resize(window->width(), std::max(window->minimumHeight(), room - border.height()));
  }
  // Among the program's other floating windows, it opens where it covers none of them, and
  // never under one kept on top by its title bar.
  const QRect placed = PlaceInRoom(RoomAmongFloatingWindows(window, area, CommandBarsOf(window, owner)), corner,
                                   window->size() + border, SmallestFrame(window, margins), margins.top(),
                                   KeptOnTop(window));
  PlaceFrame(window, placed, margins, !known.isNull());
  return placed;
}

}  // namespace

QRect OpenBesideOwner(QWidget* window, const QWidget* owner, QMargins border) {
  return PlaceByOwner(window, owner, false, border, {});
}

QRect OpenInsideOwnerAtRight(QWidget* window, const QWidget* owner, QMargins border, const RightEdgeIn& rightEdge) {
  return PlaceByOwner(window, owner, true, border, rightEdge);
}

}  // namespace qvr
