#include "engine/ui/owned_window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// Tells the window manager that the shown window is transient for every window of the
// program (its window group): it keeps it above them, and minimises it alone. Qt names the
// program's hidden leader window instead, which a window manager such as openbox takes for
// no window at all, and a window that Qt binds to one window goes with it when either is
// minimised. Marked by the transient-for hint on the root window, as the desktop standards
// (ICCCM, EWMH) say. Off an X display nothing is done.
void MarkTransientForTheProgram(QWindow* handle) {
#if QVR_MARK_ON_X
  if (QGuiApplication::platformName() != "xcb" || !handle || !handle->handle()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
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

// Marks the window as a window of the whole program each time it is shown and, when it
// places its window, places it at each opening from hidden (at the first always, later when
// its old place would hide its owner's menus or tool bars).
class OwnedWindowKeeper : public QObject {
 public:
  static constexpr const char* kName = "qvrOwnedWindowKeeper";

  OwnedWindowKeeper(QWidget* window, bool places, OwnedPlace place)
      : QObject(window), window_(window), places_(places), place_(place) {
    setObjectName(kName);
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show && !event->spontaneous()) {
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
              });
          });
        }
      }
      if (places_) {
        const QWidget* owner = OwnerFor(window_);
        if (!placed_ || CoversMenusOf(window_, owner)) {
          owner_ = owner;
          Place();
          placed_ = true;
          SettleWherePlaced();
        }
      }
    }
    return false;
  }

 private:
  void Place() {
    if (place_ == OwnedPlace::InsideRight)
      OpenInsideOwnerAtRight(window_, owner_);
    else
      OpenBesideOwner(window_, owner_);
  }

  // A window is placed before the window manager frames it, with its border guessed; and a
  // window manager may take the place given to a window not framed yet for that of its inside
  // (it does so for a dialog of a window). Once the window stands framed, it is placed again
  // by the same owner, with its real border.
  void SettleWherePlaced() {
    auto* watch = new QTimer(this);
    watch->setInterval(20);
    connect(watch, &QTimer::timeout, this, [this, watch, tries = 0]() mutable {
      const bool framed = window_->isVisible() && window_->frameGeometry() != window_->geometry();
      if (framed) Place();
      if (framed || !window_->isVisible() || ++tries >= 100) {
        watch->stop();
        watch->deleteLater();
      }
    });
    watch->start();
  }

  QWidget* window_;
  const bool places_;
  const OwnedPlace place_;
  bool placed_ = false;
  QPointer<const QWidget> owner_;  // the window it was placed by
  QPointer<QWindow> watched_;
};

// The keeper of the window, made when it has none yet.
void Keep(QWidget* window, bool places, OwnedPlace place = OwnedPlace::Beside) {
  if (!window->findChild<QObject*>(OwnedWindowKeeper::kName, Qt::FindDirectChildrenOnly))
    new OwnedWindowKeeper(window, places, place);
}

}  // namespace

void OpenAsOwnedWindow(QWidget* window, OwnedPlace place) {
  if (window->windowType() == Qt::Window)
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint | (window->windowFlags() & Qt::WindowStaysOnTopHint));
  Keep(window, true, place);
}

void KeepAboveTheProgram(QWidget* window) { Keep(window, false); }

}  // namespace qvr
