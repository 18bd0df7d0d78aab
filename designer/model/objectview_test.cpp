#include <gtest/gtest.h>

#include <QApplication>

#include "designer/model/objectview.h"

namespace qvr {
namespace {

// Widgets need the application object; the offscreen platform needs no display.
class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "designer_model_tests";
      static char* argv[] = {name, nullptr};
      app_ = new QApplication(argc, argv);
    }
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};
const auto* const kWidgets = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

TEST(ObjectView, FollowsTheObjectAndItsSetters) {
  QWidget canvas;
  canvas.resize(400, 400);
  PlacedObject g;
  g.Name = "J1";
  g.Left = 10;
  g.Top = 20;
  g.Width = 30;
  g.Height = 40;
  {
    ObjectView view(g, &canvas);
    canvas.show();
    EXPECT_EQ(view.geometry(), QRect(10, 20, 30, 40));
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.objectName(), "J1");
    // A move by the renderer shows after the next setter.
    g.Left = 50;
    g.SetDesignLeft(50);
    EXPECT_EQ(view.x(), 50);
    g.Name = "_J1";  // deleted objects are hidden
    g.SetBorder(true);
    EXPECT_FALSE(view.isVisible());
  }
  EXPECT_FALSE(static_cast<bool>(g.OnUpdate));  // no call into a view that is gone
}

}  // namespace
}  // namespace qvr
