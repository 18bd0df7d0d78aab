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
  const QSize frame = window->size() + BorderOf(window);
  const QPoint corner = WholeInside(area, area.center() - QPoint(frame.width() / 2, frame.height() / 2), frame);
  // move() places the window's border (its frame's top left corner).
  window->move(corner);
}

void KeepOnScreen(QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
  const QSize size = window->size() + BorderOf(window);
  const QPoint corner = WholeInside(screen->availableGeometry(), frame.topLeft(), size);
  if (corner != frame.topLeft()) window->move(corner);
}

bool CoversMenusOf(const QWidget* window, const QWidget* owner) {
  if (!owner) return false;
  const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
  for (const QWidget* w : {owner, ProgramMainWindow(window)})
    if (w && w != window)
      for (const QRect& bar : CommandBarsOnScreen(w))
        if (frame.intersects(bar)) return true;
  return false;
}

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

// The border of each floating window of the program but `window` (and those it keeps).
std::vector<QRect> FloatingFramesBesides(const QWidget* window) {
  std::vector<QRect> out;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == window || !IsFloatingWindow(w)) continue;
    bool kept = false;  // a window of its own, such as its entry window, goes with it
    for (const QWidget* p = w->parentWidget(); p && !kept; p = p->parentWidget()) kept = p == window;
    if (!kept) out.push_back(w->frameGeometry());
  }
  return out;
}

}  // namespace

bool CoversFloatingWindows(const QWidget* window) {
  const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
  for (const QRect& o : FloatingFramesBesides(window))
    if (frame.intersects(o)) return true;
  return false;
}

QPoint ClearOfFloatingWindows(const QWidget* window, QPoint corner, QSize frame, const QRect& area,
                              const std::vector<QRect>& keepClear) {
  const std::vector<QRect> others = FloatingFramesBesides(window);
  auto clear = [&](QPoint at) {
    const QRect r(at, frame);
    if (!area.contains(r)) return false;
    for (const QRect& o : others)
      if (r.intersects(o)) return false;
    for (const QRect& b : keepClear)
      if (r.intersects(b)) return false;
    return true;
  };
  if (others.empty() || clear(corner)) return corner;
  // Beside or under one of them, or against an edge of the screen or of a bar: the place
  // nearest the one it was meant for that covers none of them; where there is none, the one
  // that leaves most of them in sight (it covers the least of them).
  std::vector<int> xs{corner.x(), area.left(), area.right() + 1 - frame.width()};
  std::vector<int> ys{corner.y(), area.top(), area.bottom() + 1 - frame.height()};
  for (const std::vector<QRect>* rects : {&others, &keepClear})
    for (const QRect& o : *rects) {
      xs.insert(xs.end(), {o.right() + 1, o.left() - frame.width()});
      ys.insert(ys.end(), {o.bottom() + 1, o.top() - frame.height()});
    }
  auto covered = [&](QPoint at) {
    const QRect r(at, frame);
    long long sum = 0;
    for (const QRect& o : others) {
      const QRect both = r.intersected(o);
      if (!both.isEmpty()) sum += static_cast<long long>(both.width()) * both.height();
    }
    return sum;
  };
  std::optional<QPoint> best;
  long long bestCovered = 0;
  for (int x : xs)
    for (int y : ys) {
      const QPoint at = WholeInside(area, QPoint(x, y), frame);
      const QRect r(at, frame);
      if (std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect& b) { return r.intersects(b); })) continue;
      const long long c = covered(at);
      const bool nearer = best && (at - corner).manhattanLength() < (*best - corner).manhattanLength();
      if (!best || c < bestCovered || (c == bestCovered && nearer)) {
        best = at;
        bestCovered = c;
      }
    }
  return best ? *best : corner;
}

namespace {

// Beside the owner (OpenBesideOwner), or inside it at its right side (OpenInsideOwnerAtRight).
void PlaceByOwner(QWidget* window, const QWidget* owner, bool insideRight, QMargins known,
                  const RightEdgeIn& rightEdge) {
  if (!owner || owner == window || !owner->isVisible()) {
    OpenCentred(window);
    return;
  }
  const QScreen* screen = ScreenOf(owner);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The border the window manager will put around the window: as it stands once the window
  // has been shown; before that, the owner's, which that window manager made.
  const QRect frameOf = window->frameGeometry(), inner = window->geometry();
  const bool framed = frameOf != inner;
  const QRect source = framed ? frameOf : owner->frameGeometry();
  const QRect sourceInner = framed ? inner : owner->geometry();
  QMargins margins = !known.isNull() ? known
                                      : QMargins(sourceInner.left() - source.left(), sourceInner.top() - source.top(),
                                                 source.right() - sourceInner.right(), source.bottom() - sourceInner.bottom());
  if (margins.isNull()) {
    const QSize estimate = BorderOf(window);
    margins = QMargins(estimate.width() / 2, estimate.height() - estimate.width() / 2, estimate.width() / 2,
                       estimate.width() / 2);
  }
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
  // Among the program's other floating windows, it opens where it covers none of them.
  {
    std::vector<QRect> keepClear = CommandBarsOnScreen(owner);
    if (const QWidget* main = ProgramMainWindow(window); main && main != owner)
      for (const QRect& bar : CommandBarsOnScreen(main)) keepClear.push_back(bar);
    corner = ClearOfFloatingWindows(window, corner, window->size() + border, area, keepClear);
  }
  // A framed window whose border is known is moved by its inside, in one request the window
  // manager carries out as asked. Else move() places the border's corner, except on a window
  // made but not yet framed, which it places by its inside: that one's native window is asked
  // to place its border there.
  QWindow* handle = window->testAttribute(Qt::WA_WState_Created) ? window->windowHandle() : nullptr;
  if (handle && !known.isNull()) {
    handle->setPosition(corner + QPoint(known.left(), known.top()));
  } else {
    window->move(corner);
    if (handle && !framed) handle->setFramePosition(corner);
  }
}

}  // namespace

void OpenBesideOwner(QWidget* window, const QWidget* owner, QMargins border) {
  PlaceByOwner(window, owner, false, border, {});
}

void OpenInsideOwnerAtRight(QWidget* window, const QWidget* owner, QMargins border, const RightEdgeIn& rightEdge) {
  PlaceByOwner(window, owner, true, border, rightEdge);
}

}  // namespace qvr
