#include "engine/ui/owned_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"

// Only where both the xcb library and Qt's xcb platform are there.
#if QVR_HAVE_XCB && QT_CONFIG(xcb)
#define QVR_MARK_ON_X 1
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace qvr {

namespace {

// Whether a window manager frames the program's windows: on an X display. Offscreen no frame
// ever comes.
bool FramedByAWindowManager() { return QGuiApplication::platformName() == "xcb"; }

#if QVR_MARK_ON_X
// The program's connection to the X server; null off an X display.
xcb_connection_t* XConnection() {
  if (!FramedByAWindowManager()) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atom the window manager writes a frame's extents under, asked of the X server once.
xcb_atom_t FrameExtentsAtom(xcb_connection_t* c) {
  static xcb_atom_t extents = XCB_ATOM_NONE;
  if (extents == XCB_ATOM_NONE) {
    static const char kExtents[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kExtents - 1, kExtents), nullptr);
    if (atom) extents = atom->atom;
    free(atom);
  }
  return extents;
}
#endif

// Tells the window manager that the shown window is transient for every window of the
// program (its window group): it keeps it above them, and minimises it alone. Qt names the
// program's hidden leader window instead, which a window manager such as openbox takes for
// no window at all, and a window that Qt binds to one window goes with it when either is
// minimised. Marked by the transient-for hint on the root window, as the desktop standards
// (ICCCM, EWMH) say. Off an X display nothing is done.
void MarkTransientForTheProgram(QWindow* handle) {
#if QVR_MARK_ON_X
  xcb_connection_t* c = XConnection();
  if (!c || !handle || !handle->handle()) return;
  const xcb_window_t root = RootWindow(c);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(c);
#else
  (void)handle;
#endif
}

// The window a window opened now belongs to: the one the user acted in, or, when that is a
// tool window of the program (a speed dial) or the window itself, the program's main window.
const QWidget* OwnerFor(const QWidget* window) {
  const QWidget* owner = DialogOwner();
  if (owner && owner != window && owner->windowType() != Qt::Tool) return owner;
  return ProgramMainWindow(window);
}

// Whether the window manager has framed the window: it has put it into a frame of its own,
// or, managing it without one, shows it with the frame's extents written on it. Before that
// the window manager may still choose its place; after it, a move is carried out as asked.
// `border` gets the frame's extents as the window manager wrote them (null when it wrote
// none): Qt may learn them later. Off an X display, never.
bool FramedOnTheServer(QWindow* handle, QMargins& border) {
  border = {};
#if QVR_MARK_ON_X
  xcb_connection_t* c = XConnection();
  if (!c || !handle || !handle->handle()) return false;
  const auto id = static_cast<xcb_window_t>(handle->winId());
  bool framed = false;
  xcb_window_t frame = XCB_NONE;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr)) {
    framed = tree->parent != XCB_NONE && tree->parent != tree->root;
    if (framed) frame = tree->parent;
    free(tree);
  }
  if (!framed) {
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (!shown) return false;
  }
  bool written = false;  // the frame's extents, by the window manager
  const xcb_atom_t extents = FrameExtentsAtom(c);
  if (extents != static_cast<xcb_atom_t>(XCB_ATOM_NONE))
    if (xcb_get_property_reply_t* property =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr)) {
      if (property->format == 32 && xcb_get_property_value_length(property) == 16) {
        // Left, right, top, bottom.
        const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(property));
        border = QMargins(static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3]));
        written = true;
      }
      free(property);
    }
  // A window manager may write null extents on a window it is still taking up, before it
  // has decorated it: the real ones follow. A window in a frame is framed once they come,
  // unless it asked for no border.
  if (written) return !(framed && border.isNull() && !handle->flags().testFlag(Qt::FramelessWindowHint));
  // A frame without its extents written: measured, the window's inside within the outermost
  // window the window manager put it in (a frame may hold it in windows of its own).
  if (frame != XCB_NONE) {
    xcb_window_t outermost = frame;
    for (int depth = 0; depth < 8; ++depth) {
      xcb_query_tree_reply_t* up = xcb_query_tree_reply(c, xcb_query_tree(c, outermost), nullptr);
      const bool top = !up || up->parent == XCB_NONE || up->parent == up->root;
      if (!top) outermost = up->parent;
      free(up);
      if (top) break;
    }
    const xcb_window_t root = RootWindow(c);
    xcb_get_geometry_reply_t* inner = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_get_geometry_reply_t* outer = xcb_get_geometry_reply(c, xcb_get_geometry(c, outermost), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    if (inner && outer && at) {
      const int left = at->dst_x - outer->x, top = at->dst_y - outer->y;
      border = QMargins(left, top, outer->width + 2 * outer->border_width - left - inner->width,
                        outer->height + 2 * outer->border_width - top - inner->height);
      // A window manager makes the frame small and grows it round the window only after it
      // has put the window in: until the frame holds the window whole, it is not measured.
      if (border.left() < 0 || border.top() < 0 || border.right() < 0 || border.bottom() < 0) border = {};
    }
    free(inner);
    free(outer);
    free(at);
  }
  // Framed, it is placed again once the frame's size is known.
  return !border.isNull();
#else
  (void)handle;
  return false;
#endif
}

// Whether the X server has the window's inside at `at` on the screen: true once the window
// manager has carried out the last move asked of it. Off an X display, always.
bool InsideStandsAt(QWindow* handle, QPoint at) {
#if QVR_MARK_ON_X
  xcb_connection_t* c = XConnection();
  if (!c || !handle || !handle->handle()) return true;
  xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(handle->winId()), RootWindow(c), 0, 0), nullptr);
  if (!reply) return true;
  const bool there = reply->dst_x == at.x() && reply->dst_y == at.y();
  free(reply);
  return there;
#else
  (void)handle;
  (void)at;
  return true;
#endif
}

class OwnedWindowKeeper;

// What the X server tells of the kept windows' frames: the window manager puts a window into
// its frame (reparents it), writes the frame's extents on it, and answers each move with where
// the window stands. Each such event is handed to the window's keeper once Qt has taken it in.
class FrameNews : public QAbstractNativeEventFilter {
 public:
  static FrameNews& Instance() {
    static FrameNews* news = [] {
      auto* n = new FrameNews;
      qApp->installNativeEventFilter(n);
      return n;
    }();
    return *news;
  }
  void Watch(OwnedWindowKeeper* keeper) {
    if (std::find(watched_.begin(), watched_.end(), keeper) == watched_.end()) watched_.emplace_back(keeper);
  }
  void Forget(OwnedWindowKeeper* keeper) {
    watched_.erase(std::remove(watched_.begin(), watched_.end(), keeper), watched_.end());
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

 private:
  // Looked up by the native window each has now: Qt makes a window's native window anew when
  // some of its flags change.
  std::vector<OwnedWindowKeeper*> watched_;
};

// Marks the window as a window of the whole program each time it is shown and, when it
// places its window, places it at its first opening, and brings it back where the user left
// it at each later one, from hidden or from minimised (moved only as far as its title bar, the
// screen and the menus ask, and, from hidden, the program's floating windows that are up).
class OwnedWindowKeeper : public QObject {
 public:
  static constexpr const char* kName = "qvrOwnedWindowKeeper";

  OwnedWindowKeeper(QWidget* window, bool places, OwnedPlace place, RightEdgeIn rightEdge)
      : QObject(window), window_(window), places_(places), place_(place), rightEdge_(std::move(rightEdge)) {
    setObjectName(kName);
    window->installEventFilter(this);
  }
  ~OwnedWindowKeeper() override {
#if QVR_MARK_ON_X
    if (watching_) FrameNews::Instance().Forget(this);
#endif
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        if (!event->spontaneous()) Opening();
        break;
      case QEvent::Hide:
        settling_ = false;
        break;
      case QEvent::WindowStateChange:
        // Restored from minimised, it comes back where it was left, its title bar clear of the
        // windows kept on top that came up meanwhile; once Qt knows where it stands again.
        if (places_ && placed_ && static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized) &&
            !window_->isMinimized())
          QTimer::singleShot(0, this, [this] {
            if (!window_->isVisible() || window_->isMinimized() || settling_) return;
            if (const std::optional<QRect> to = WhereToBringBack(window_, OwnerFor(window_), false)) {
              PlaceFrame(window_, *to, BorderAround(window_), window_->frameGeometry() != window_->geometry());
              placedAt_ = *to;
            }
          });
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // Qt tells of the frame as the window moves into it.
        if (settling_) QTimer::singleShot(0, this, [this] { FrameCame(); });
        break;
      default:
        break;
    }
    return false;
  }

  // Told by the window manager since the window was last shown that it has put it into a
  // frame, or written the frame's extents on it: news of this showing, not of a frame the
  // window had before it was hidden.
  void Framed() { framedSince_ = true; }

  // Told by the X server's news of the window, or by Qt as the window moves: its frame may
  // have come.
  void FrameCame() {
    QMargins border;
    if (!settling_ || !framedSince_ || !window_->isVisible() || !FramedOnTheServer(window_->windowHandle(), border))
      return;
    settling_ = false;
    Place(border);
  }

  // Placed again once framed, and the X server has the window where the program put it (the
  // window manager has carried the move out).
  bool Settling() const { return settling_; }
  // The native window the window has now (none before it is made).
  WId NativeWindow() const {
    const QWindow* handle = window_->windowHandle();
    return handle && handle->handle() ? handle->winId() : 0;
  }
  bool Places() const { return places_; }

  bool StandsWherePlaced() const {
    return !places_ || (!settling_ && InsideStandsAt(window_->windowHandle(), window_->geometry().topLeft()));
  }

 private:
  void Opening() {
    if (QWindow* handle = window_->windowHandle()) {
      // A window kept by a widget of another window would be bound to that window. A modal
      // dialog stays its window's until it is on the screen, so that the window manager
      // takes it up over that window at once; the mark then makes it the whole program's.
      if (!window_->isModal()) handle->setTransientParent(nullptr);
      // A window given a new parent or new flags may have a new native window.
      if (handle != watched_) {
        watched_ = handle;
        // Qt writes its own hint as it shows the native window, after it tells the window
        // is visible: this one goes after that, from the event loop.
        // A window manager restacks a window whose hint changes, and may put it under the
        // window that has the focus: raised after the mark, the window just shown comes out
        // on top, as a window shown by a command must.
        connect(handle, &QWindow::visibleChanged, this, [handle](bool shown) {
          if (shown)
            QTimer::singleShot(0, handle, [handle] {
              if (!handle->isVisible()) return;
              MarkTransientForTheProgram(handle);
              handle->raise();
              // A modal dialog that came up meanwhile (the command's own) stays above it.
              if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowHandle() != handle)
                modal->raise();
            });
        });
      }
#if QVR_MARK_ON_X
      if (places_ && QGuiApplication::platformName() == "xcb") {
        FrameNews::Instance().Watch(this);
        watching_ = true;
      }
#endif
    }
    if (!places_) return;
    const QWidget* owner = OwnerFor(window_);
    if (placed_) {
      // Shown again, it comes back where it was left, at the size left, as far as that leaves
      // it in sight (its title bar clear of the windows kept on top); where the program had put
      // it, also clear of the floating windows that came up meanwhile. A place the user gave it
      // is kept as far as that lets it.
      const bool userPlaced = window_->frameGeometry() != placedAt_;
      reopenedAt_ = WhereToBringBack(window_, owner, !userPlaced);
      if (!reopenedAt_) return;
      PlaceFrame(window_, *reopenedAt_, BorderAround(window_), false);
      placedAt_ = *reopenedAt_;
    } else {
      owner_ = owner;
      Place();
    }
    placed_ = true;
    // A window is placed before the window manager frames it, with its border guessed; and
    // a window manager may take the place given to a window not framed yet for that of its
    // inside (it does so for a dialog of a window). Once the window stands framed, it is
    // placed again by the same owner, with its real border, however long the frame takes to
    // come on a busy machine.
    settling_ = FramedByAWindowManager();
    framedSince_ = false;
  }

  void Place(QMargins border = {}) {
    if (reopenedAt_) {
      PlaceFrame(window_, *reopenedAt_, border, true);
      placedAt_ = *reopenedAt_;
      return;
    }
    placedAt_ = place_ == OwnedPlace::InsideRight ? OpenInsideOwnerAtRight(window_, owner_, border, rightEdge_)
                                                  : OpenBesideOwner(window_, owner_, border);
  }

  QWidget* window_;
  const bool places_;
  const OwnedPlace place_;
  const RightEdgeIn rightEdge_;
  bool placed_ = false;
  std::optional<QRect> reopenedAt_;  // where it was moved to as it was shown again
  QRect placedAt_;  // where the program last put its border: elsewhere, the user moved it
  bool settling_ = false;  // placed before its frame came: placed again when it comes
  bool framedSince_ = false;  // the window manager has framed it since it was placed
  bool watching_ = false;
  QPointer<const QWidget> owner_;  // the window it was placed by
  QPointer<QWindow> watched_;
};

bool FrameNews::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
#if QVR_MARK_ON_X
  if (watched_.empty() || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  xcb_window_t window = XCB_NONE;
  bool framed = false;
  switch (event->response_type & ~0x80) {
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      window = e->window;
      // Into a frame; back onto the root window is the old frame's end.
      xcb_connection_t* c = XConnection();
      framed = c && e->parent != RootWindow(c);
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      window = e->window;
      xcb_connection_t* c = e->state == XCB_PROPERTY_NEW_VALUE ? XConnection() : nullptr;
      framed = c && e->atom == FrameExtentsAtom(c);
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      window = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
      break;
    default:
      return false;
  }
  const auto it = std::find_if(watched_.begin(), watched_.end(), [window](const OwnedWindowKeeper* k) {
    return k->Settling() && k->NativeWindow() == static_cast<WId>(window);
  });
  if (it == watched_.end()) return false;
  QPointer<OwnedWindowKeeper> keeper = *it;
  if (framed) keeper->Framed();
  // Qt takes the event in after this filter: the keeper looks once it has.
  QTimer::singleShot(0, keeper, [keeper] {
    if (keeper) keeper->FrameCame();
  });
#else
  (void)type;
  (void)message;
#endif
  return false;
}

// The keeper of the window, made when it has none yet.
OwnedWindowKeeper* KeeperOf(const QWidget* window) {
  return static_cast<OwnedWindowKeeper*>(
      window->findChild<QObject*>(OwnedWindowKeeper::kName, Qt::FindDirectChildrenOnly));
}

void Keep(QWidget* window, bool places, OwnedPlace place = OwnedPlace::Beside, RightEdgeIn rightEdge = {}) {
  FollowTheActiveWindow();
  if (!KeeperOf(window)) new OwnedWindowKeeper(window, places, place, std::move(rightEdge));
}

}  // namespace

void OpenAsOwnedWindow(QWidget* window, OwnedPlace place, RightEdgeIn rightEdge) {
  if (window->windowType() == Qt::Window)
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint | (window->windowFlags() & Qt::WindowStaysOnTopHint));
  Keep(window, true, place, std::move(rightEdge));
}

void KeepAboveTheProgram(QWidget* window) { Keep(window, false); }

bool PlacedByWhoeverShowsIt(const QWidget* window) {
  const OwnedWindowKeeper* keeper = window ? KeeperOf(window) : nullptr;
  return keeper && !keeper->Places();
}

bool StandsWherePlaced(const QWidget* window) {
  const OwnedWindowKeeper* keeper = window ? KeeperOf(window) : nullptr;
  return !keeper || keeper->StandsWherePlaced();
}

}  // namespace qvr
