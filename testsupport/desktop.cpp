#include "testsupport/desktop.h"

#include "engine/ui/owned_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <cstring>

#if QVR_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace qvr::testing {

namespace {

#if QVR_HAVE_XCB
xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window list a property of the root window holds (the window manager keeps them).
std::vector<WId> RootWindowList(const char* property) {
  std::vector<WId> out;
  xcb_connection_t* c = Connection();
  if (!c) return out;
  const xcb_atom_t atom = Atom(c, property);
  if (atom == XCB_ATOM_NONE) return out;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, root, atom, XCB_ATOM_WINDOW, 0, 1 << 16);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return out;
  if (reply->format == 32) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    const int n = xcb_get_property_value_length(reply) / 4;
    out.assign(ids, ids + n);
  }
  std::free(reply);
  return out;
}

// Whether the window manager holds the window as iconic: the state it gives the window in
// its WM_STATE property (1 normal, 3 iconic).
bool Iconic(WId id) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t atom = Atom(c, "WM_STATE");
  if (atom == XCB_ATOM_NONE) return false;
  const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, static_cast<xcb_window_t>(id), atom, atom, 0, 2);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
  if (!reply) return false;
  bool iconic = false;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    iconic = static_cast<const uint32_t*>(xcb_get_property_value(reply))[0] == 3;
  std::free(reply);
  return iconic;
}

// Asks the window manager to activate the window as a task bar does (source 2, the user's
// own request), which it carries out without weighing whether the program may take the focus.
bool AskToActivate(WId id) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t atom = Atom(c, "_NET_ACTIVE_WINDOW");
  if (atom == XCB_ATOM_NONE) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(id);
  event.type = atom;
  event.data.data32[0] = 2;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  return true;
}
#else
bool AskToActivate(WId) { return false; }
std::vector<WId> RootWindowList(const char*) { return {}; }
bool Iconic(WId) { return false; }
#endif

// The shown top-level widget whose native window is `id`.
QWidget* WidgetOf(WId id) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() && w->windowHandle()->winId() == id) return w;
  return nullptr;
}

}  // namespace

bool OnDesktop() {
  static int known = -1;
  // Before the program's application exists there is no display to look at yet: no answer
  // is kept, so that a test asking first does not leave every later test off the desktop.
  if (known < 0 && !QGuiApplication::instance()) return false;
  if (known < 0) {
    // The window manager may be starting together with the program: it is given a while.
    QElapsedTimer clock;
    clock.start();
    bool managed = !RootWindowList("_NET_SUPPORTING_WM_CHECK").empty();
    while (!managed && QGuiApplication::platformName() == "xcb" && clock.elapsed() < 10000) {
      QThread::msleep(50);
      managed = !RootWindowList("_NET_SUPPORTING_WM_CHECK").empty();
    }
    known = managed ? 1 : 0;
  }
  return known == 1;
}

std::vector<QWidget*> StackedWindows() {
  std::vector<QWidget*> out;
  for (WId id : RootWindowList("_NET_CLIENT_LIST_STACKING"))
    if (QWidget* w = WidgetOf(id); w && !w->isMinimized()) out.push_back(w);
  return out;
}

bool WaitUntilManaged(QWidget* shown, int waitMs) {
  const QPointer<QWidget> window(shown);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < waitMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window || !window->isVisible()) return false;
    const auto stacked = StackedWindows();
    // The manager frames the window as it takes it up, and a window the program placed
    // before its frame came is placed again then: it is looked at once it stands there.
    // Qt hears of the mapping only after the manager has listed the window: until then a
    // request the program made as it showed the window (to activate it) is still to be sent,
    // and would land after whatever the caller asks next.
    if (window->windowHandle() && window->windowHandle()->isExposed() &&
        std::find(stacked.begin(), stacked.end(), window) != stacked.end() && StandsWherePlaced(window)) {
      // Laid out again at the size it was placed with, as a user sees it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      QApplication::processEvents();
      return window && window->isVisible();
    }
    QThread::msleep(5);
  }
  return false;
}

bool WaitUntilMinimised(QWidget* shown, int waitMs) {
  const QPointer<QWidget> window(shown);
  const bool desktop = OnDesktop();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < waitMs) {
    if (!window) return false;
    if (window->isMinimized() && (!desktop || (window->windowHandle() && Iconic(window->windowHandle()->winId()))))
      return true;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return false;
}

bool MinimiseByItsButton(QWidget* shown, int waitMs) {
  const QPointer<QWidget> window(shown);
  if (OnDesktop() && !WaitUntilManaged(window, waitMs)) return false;
  if (!window) return false;
  window->showMinimized();
  return WaitUntilMinimised(window, waitMs);
}

bool HeldMinimised(QWidget* window) {
  if (!OnDesktop()) return window->isMinimized();
  return window->windowHandle() && Iconic(window->windowHandle()->winId());
}

bool StackedAbove(QWidget* upper, QWidget* lower) {
  const std::vector<QWidget*> stacked = StackedWindows();
  const auto high = std::find(stacked.begin(), stacked.end(), upper);
  const auto low = std::find(stacked.begin(), stacked.end(), lower);
  return high != stacked.end() && low != stacked.end() && high > low;
}

bool ClickToFront(QWidget* shown, int waitMs) {
  const QPointer<QWidget> window(shown);
  if (!window || !window->isVisible()) return false;
  window->raise();
  if (!(OnDesktop() && window->windowHandle() && AskToActivate(window->windowHandle()->winId())))
    window->activateWindow();
  QElapsedTimer clock;
  clock.start();
  while (window && QApplication::activeWindow() != window && clock.elapsed() < waitMs)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  return window && QApplication::activeWindow() == window;
}

std::vector<QWidget*> WindowsOver(QWidget* window) {
  std::vector<QWidget*> over;
  const auto stacked = StackedWindows();
  auto at = std::find(stacked.begin(), stacked.end(), window);
  if (at == stacked.end()) return over;
  const QRect mine = window->frameGeometry();
  for (auto it = std::next(at); it != stacked.end(); ++it)
    if ((*it)->frameGeometry().intersects(mine)) over.push_back(*it);
  return over;
}

QRect TitleBarOnScreen(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  return QRect(frame.topLeft(), QSize(frame.width(), std::max(1, window->geometry().top() - frame.top())));
}

std::vector<QWidget*> KeptOnTopOverTitleBar(QWidget* window) {
  std::vector<QWidget*> out;
  if (KeptOnTop(window)) return out;
  const QRect title = TitleBarOnScreen(window);
  for (QWidget* over : WindowsOver(window))
    if (KeptOnTop(over) && over->frameGeometry().intersects(title)) out.push_back(over);
  return out;
}

std::vector<QWidget*> PlainWindowsOver(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* over : WindowsOver(window))
    if (!KeptOnTop(over) && !over->isModal()) out.push_back(over);
  return out;
}

bool MoveAsTheUserDoes(QWidget* shown) {
  const QPointer<QWidget> window(shown);
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) return true;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QSize border = frame.size() - window->size();
  const QSize larger = (window->size() + QSize(24, 16)).boundedTo(window->maximumSize()).boundedTo(area.size() - border);
  std::vector<QRect> bars, onTop;
  if (const auto* main = qobject_cast<const QMainWindow*>(ProgramMainWindow(window))) {
    auto add = [&](const QWidget* bar) {
      if (bar && bar->isVisible() && bar->window() == main) bars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    };
    add(main->menuWidget());
    for (const QToolBar* b : main->findChildren<QToolBar*>()) add(b);
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible() && !w->isMinimized() && KeptOnTop(w)) onTop.push_back(w->frameGeometry());
  const int titleHeight = std::max(1, window->geometry().top() - frame.top());
  auto meets = [](const QRect& r, const std::vector<QRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const QRect& o) { return o.intersects(r); });
  };
  std::optional<QRect> to;
  for (const QPoint step :
       {QPoint(-40, 30), QPoint(40, 30), QPoint(-40, -30), QPoint(40, -30), QPoint(0, 30), QPoint(0, -30)}) {
    const QRect r(frame.topLeft() + step, larger + border);
    if (area.contains(r) && !meets(r, bars) && !meets(QRect(r.topLeft(), QSize(r.width(), titleHeight)), onTop)) {
      to = r;
      break;
    }
  }
  if (!to) return true;
  window->resize(larger);
  window->move(to->topLeft());
  QElapsedTimer clock;
  clock.start();
  while (window && window->frameGeometry() != *to && clock.elapsed() < 3000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return window && window->frameGeometry() == *to;
}

}  // namespace qvr::testing
