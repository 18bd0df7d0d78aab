/*
 * Drives a CornerSnap whose EngineUi sink forwards each snap to a CornerSnapView, then checks the
 * window's title, stay-on-top flag, visibility, picture size and cross-hair colour.
 */
#include "engine/ui/corner_snap_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include "engine/register/corner_snap.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

// Forwards the snap to the window, as the extractor's page view does.
struct WindowSink : EngineUi {
  CornerSnapView& window;
  explicit WindowSink(CornerSnapView& w) : window(w) {}
  void CornerSnapWindow(const std::vector<uint8_t>& bgr, int w, int h, const std::string& c,
                        bool show) override {
    window.ShowSnap(bgr, w, h, c, show);
  }
};

TEST(CornerSnapViewTest, ShowsTheLastSnapOnlyWhenAskedTo) {
  testsupport::StartTestApp("engine_ui_tests");
  CornerSnapView window;
  EXPECT_EQ(window.windowTitle(), "Corner Ajusment");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(window.isVisible());

  WindowSink sink(window);
  CornerSnap snap(sink);
  DarkPixelArray page(400, 400);
  // Dark pixels along row 100 and column 100, from 100 to 399, draw an L whose corner is (100,
  // 100).
  for (int i = 100; i < 400; ++i) {
    page.Set(i, 100, true);
    page.Set(100, i, true);
  }
  EXPECT_EQ(snap.SnapCorner(page, {103, 102}, true), (Point{100, 100}));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "103 102 37 38");
  QImage shown = window.Picture()->pixmap().toImage();
  // The pixmap keeps the 80 x 80 size of the snap picture; the 161 x 161 label scales it up.
  ASSERT_EQ(shown.size(), QSize(80, 80));
  EXPECT_EQ(shown.pixelColor(10, 38), QColor(Qt::red));  // the cross-hair
  EXPECT_EQ(window.Picture()->size(), QSize(161, 161));

  // The same snap with show false hides the window again.
  snap.SnapCorner(page, {103, 102}, false);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace qvr
