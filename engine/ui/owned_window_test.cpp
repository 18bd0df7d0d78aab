// Where a window a command brings up stands once the window manager has framed it, with the
// window manager played by the test itself, one step at a time, on a display that has none:
// the frame's arrival is then seen in the order a busy machine may show it.
#include "engine/ui/owned_window.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QThread>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/ui/dialogs.h"
#include "testsupport/test_app.h"

#if QVR_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace qvr {
namespace {

#if QVR_HAVE_XCB

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window manager, on a connection of its own. It maps each window that asks to be
// mapped and carries out each move asked of it; the window it is told to frame it puts, as
// it takes it up, into a frame still too small to hold it, and decorates later: the frame
// grown round the window, the frame's extents written on it.
class ScriptedWindowManager {
 public:
  static constexpr int kLeft = 1, kTop = 20, kRight = 1, kBottom = 5;

  ScriptedWindowManager() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
    ready_ = !error;
    std::free(error);
  }
  ~ScriptedWindowManager() { xcb_disconnect(c_); }

  // False when another window manager runs.
  bool Ready() const { return ready_; }
  // The next window mapped is framed.
  void FrameNext() { frameNext_ = true; }
  bool Framed() const { return frame_ != XCB_NONE; }
  xcb_window_t Client() const { return client_; }

  // Carries out what the program asked of the window manager since the last look.
  void Pump() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      switch (event->response_type & ~0x80) {
        case XCB_MAP_REQUEST:
          TakeUp(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
          break;
        case XCB_CONFIGURE_REQUEST:
          Configure(*reinterpret_cast<xcb_configure_request_event_t*>(event));
          break;
        default:
          break;
      }
      std::free(event);
    }
    xcb_flush(c_);
  }

  // Grows the frame round the framed window, where it stands, and writes the extents.
  void Decorate() {
    const QRect inside = Inside();
    decorated_ = true;
    const uint32_t frame[] = {static_cast<uint32_t>(inside.x() - kLeft), static_cast<uint32_t>(inside.y() - kTop),
                              static_cast<uint32_t>(inside.width() + kLeft + kRight),
                              static_cast<uint32_t>(inside.height() + kTop + kBottom)};
    xcb_configure_window(c_, frame_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         frame);
    const uint32_t at[] = {kLeft, kTop};
    xcb_configure_window(c_, client_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    const uint32_t extents[] = {kLeft, kRight, kTop, kBottom};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, client_, Atom(c_, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                        extents);
    TellWhereItStands();
    xcb_flush(c_);
  }

  // A property written on the framed window: the program has taken in every event of the
  // framing before it sees this one.
  void Mark(xcb_atom_t marker) {
    const uint32_t value = 1;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, client_, marker, XCB_ATOM_CARDINAL, 32, 1, &value);
    xcb_flush(c_);
  }
  xcb_atom_t MarkerAtom() { return Atom(c_, "QVR_TEST_FRAMING_SEEN"); }

  // The framed window's inside and its frame on the screen.
  QRect Inside() {
    QRect r;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, client_), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, client_, root_, 0, 0), nullptr);
    if (g && at) r = QRect(at->dst_x, at->dst_y, g->width, g->height);
    std::free(g);
    std::free(at);
    return r;
  }
  QRect Frame() {
    QRect r;
    if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, frame_), nullptr)) {
      r = QRect(g->x, g->y, g->width, g->height);
      std::free(g);
    }
    return r;
  }

 private:
  void TakeUp(xcb_window_t window) {
    if (frameNext_ && frame_ == XCB_NONE) {
      frameNext_ = false;
      client_ = window;
      // A frame of a few pixels at the screen's corner, the window in it where it asked to be.
      xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
      const int16_t x = g ? g->x : 0, y = g ? g->y : 0;
      std::free(g);
      frame_ = xcb_generate_id(c_);
      const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
      xcb_create_window(c_, XCB_COPY_FROM_PARENT, frame_, root_, 0, 0, 3, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
      xcb_reparent_window(c_, window, frame_, x, y);
      xcb_map_window(c_, window);
      xcb_map_window(c_, frame_);
      return;
    }
    xcb_map_window(c_, window);
  }

  // The window's gravity, as its size hints give it (north-west when they give none).
  uint32_t Gravity(xcb_window_t window) {
    uint32_t gravity = XCB_GRAVITY_NORTH_WEST;
    if (xcb_get_property_reply_t* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr)) {
      const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(p));
      if (p->format == 32 && xcb_get_property_value_length(p) >= 18 * 4 && (hints[0] & (1u << 9))) gravity = hints[17];
      std::free(p);
    }
    return gravity;
  }

  void Configure(const xcb_configure_request_event_t& e) {
    if (e.window != client_ || frame_ == XCB_NONE) {
      // Not framed: carried out as asked.
      const uint16_t mask = e.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                            XCB_CONFIG_WINDOW_HEIGHT);
      // In the order of the mask's bits, as the X server reads them.
      std::vector<uint32_t> values;
      if (mask & XCB_CONFIG_WINDOW_X) values.push_back(static_cast<uint32_t>(e.x));
      if (mask & XCB_CONFIG_WINDOW_Y) values.push_back(static_cast<uint32_t>(e.y));
      if (mask & XCB_CONFIG_WINDOW_WIDTH) values.push_back(e.width);
      if (mask & XCB_CONFIG_WINDOW_HEIGHT) values.push_back(e.height);
      if (mask) xcb_configure_window(c_, e.window, mask, values.data());
      return;
    }
    // Framed: the frame moves so that the window stands as asked (its inside where asked
    // with static gravity, its frame's corner with north-west gravity).
    const QRect frame = Frame(), inside = Inside();
    const bool byInside = Gravity(client_) == XCB_GRAVITY_STATIC;
    const QPoint from = byInside ? inside.topLeft() : frame.topLeft();
    const QPoint asked(e.value_mask & XCB_CONFIG_WINDOW_X ? e.x : from.x(), e.value_mask & XCB_CONFIG_WINDOW_Y ? e.y : from.y());
    const QPoint corner = byInside ? asked - (inside.topLeft() - frame.topLeft()) : asked;
    QSize size = inside.size();
    if (e.value_mask & XCB_CONFIG_WINDOW_WIDTH) size.setWidth(e.width);
    if (e.value_mask & XCB_CONFIG_WINDOW_HEIGHT) size.setHeight(e.height);
    const uint32_t inner[] = {static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height())};
    xcb_configure_window(c_, client_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, inner);
    const QSize outer = decorated_ ? size + QSize(kLeft + kRight, kTop + kBottom) : frame.size();
    const uint32_t values[] = {static_cast<uint32_t>(corner.x()), static_cast<uint32_t>(corner.y()),
                               static_cast<uint32_t>(outer.width()), static_cast<uint32_t>(outer.height())};
    xcb_configure_window(c_, frame_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    TellWhereItStands();
  }

  // The window is told where it stands on the screen, as the window manager must.
  void TellWhereItStands() {
    const QRect inside = Inside();
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = client_;
    notify.window = client_;
    notify.x = static_cast<int16_t>(inside.x());
    notify.y = static_cast<int16_t>(inside.y());
    notify.width = static_cast<uint16_t>(inside.width());
    notify.height = static_cast<uint16_t>(inside.height());
    xcb_send_event(c_, 0, client_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notify));
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_NONE;
  bool ready_ = false;
  bool frameNext_ = false;
  bool decorated_ = false;
  xcb_window_t frame_ = XCB_NONE;
  xcb_window_t client_ = XCB_NONE;
};

// Tells when the program has seen a property written on a window.
class PropertySeen : public QAbstractNativeEventFilter {
 public:
  explicit PropertySeen(xcb_atom_t atom) : atom_(atom) { qApp->installNativeEventFilter(this); }
  ~PropertySeen() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == atom_)
      seen = true;
    return false;
  }
  bool seen = false;

 private:
  xcb_atom_t atom_;
};

// Runs the program and the window manager until `done`, for at most ten seconds.
bool Until(ScriptedWindowManager& wm, const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    wm.Pump();
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (done()) return true;
    QThread::msleep(5);
  }
  return false;
}

// The window manager takes the window up into a frame that does not hold it yet, and only
// later grows the frame round it and writes its extents: the window is placed once, beside
// the window it came from, by its real border, never by the half-made frame's.
TEST(FrameArrival, AWindowIsPlacedByItsFrameOnlyOnceTheFrameHoldsIt) {
  testsupport::StartTestApp("owned_window_test");
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  ScriptedWindowManager wm;
  if (!wm.Ready()) GTEST_SKIP() << "needs an X display without a window manager";

  QMainWindow owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  ASSERT_TRUE(Until(wm, [&] { return owner.windowHandle()->isExposed(); }));
  ASSERT_TRUE(testsupport::ActivateWindow(&owner));
  const QRect ownerFrame = owner.frameGeometry();

  QWidget window;
  window.resize(300, 200);
  OpenAsOwnedWindow(&window);
  wm.FrameNext();
  ShowInFront(&window);
  ASSERT_TRUE(Until(wm, [&] { return wm.Framed(); }));
  // The program has taken in the framing (and acted on it) before the frame is decorated.
  PropertySeen marker(wm.MarkerAtom());
  wm.Mark(wm.MarkerAtom());
  ASSERT_TRUE(Until(wm, [&] { return marker.seen; }));
  for (int i = 0; i < 3; ++i) {
    wm.Pump();
    QApplication::processEvents();
  }

  wm.Decorate();
  const QPoint beside(ownerFrame.right() + 1, ownerFrame.top());
  EXPECT_TRUE(Until(wm, [&] { return wm.Frame().topLeft() == beside && StandsWherePlaced(&window); }))
      << "frame at " << wm.Frame().x() << "," << wm.Frame().y() << ", not beside the owner at " << beside.x() << ","
      << beside.y();
  EXPECT_EQ(wm.Inside().topLeft(), beside + QPoint(ScriptedWindowManager::kLeft, ScriptedWindowManager::kTop));
}

#endif

}  // namespace
}  // namespace qvr
