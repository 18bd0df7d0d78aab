#include "engine/ui/opening_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace qvr {

void OpenWhole(QWidget* window, QSize wanted) {
  QSize size = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(wanted);
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    // The border as it stands once shown; before that, a title bar and thin edges.
    QSize border = window->frameGeometry().size() - window->geometry().size();
    if (border.isEmpty()) {
      const int edge = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
      border = QSize(2 * edge, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * edge);
    }
    size = size.boundedTo(screen->availableGeometry().size() - border);
  }
  window->resize(size.expandedTo(window->minimumSize()));
}

}  // namespace qvr
