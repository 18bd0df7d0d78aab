#include "engine/ui/opening_size.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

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

// Where the border's top left corner goes so that the window, border included, lies on the
// area (as far as it fits: its top left edge first).
QPoint Inside(const QRect& area, QPoint frameTopLeft, QSize frame) {
  const int left = std::clamp(frameTopLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  const int top = std::clamp(frameTopLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  return {left, top};
}

}  // namespace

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
  const QPoint corner = Inside(area, area.center() - QPoint(frame.width() / 2, frame.height() / 2), frame);
  // move() places the window's border (its frame's top left corner).
  window->move(corner);
}

void KeepOnScreen(QWidget* window) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect frame = window->frameGeometry().isValid() ? window->frameGeometry() : window->geometry();
  const QSize size = window->size() + BorderOf(window);
  const QPoint corner = Inside(screen->availableGeometry(), frame.topLeft(), size);
  if (corner != frame.topLeft()) window->move(corner);
}

}  // namespace qvr
