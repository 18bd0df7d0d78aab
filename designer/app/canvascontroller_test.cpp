// The mouse on the canvas without a display: selecting, toggling, dragging, resizing,
// band selection, double clicks and what each logs for undo.
#include "designer/app/canvascontroller.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

struct Canvas {
  DesignerState s;
  CanvasController c{s};
  int64_t now = 100000;
  std::vector<int> doubleClicks;
  Canvas(const char* zoom = "100 %") {
    s.CanvasResized(1000, 1200);
    s.NewDesign(false);
    s.ZoomText = zoom;
    s.ApplyZoomState();
    c.Clock = [this] { return now; };
    c.DoubleClickObject = [this](int i) { doubleClicks.push_back(i); };
  }
  int Make(int type, int x1, int y1, int x2, int y2) {
    s.SetPendingType(type);
    c.MouseDown(x1, y1, true, false);
    c.MouseMove(x2, y2);
    c.MouseUp(x2, y2, true);
    return s.ObjectCount() - 1;
  }
  void Drag(int x1, int y1, int x2, int y2, bool shift = false) {
    c.MouseDown(x1, y1, true, shift);
    c.MouseMove((x1 + x2) / 2, (y1 + y2) / 2);
    c.MouseMove(x2, y2);
    c.MouseUp(x2, y2, true);
  }
  void Click(int x, int y, bool shift = false) { Drag(x, y, x, y, shift); }
  PlacedObject& O(int i) { return *s.ObjectAt(i); }
  std::vector<std::string> Labels() { return s.Log.Labels; }
};

TEST(Canvas, CreatingFromADragSelectsTheNewObjectAndLogsIt) {
  Canvas t;
  const int i = t.Make(otBox, 50, 50, 250, 60);
  EXPECT_EQ(t.O(i).Name, "Box001");
  EXPECT_EQ(t.s.SelectedIndices(), std::vector<int>{i});
  EXPECT_TRUE(t.c.HandlesVisible);
  EXPECT_EQ(t.s.PendingType, -1);
  EXPECT_EQ(t.Labels(), (std::vector<std::string>{"new", "Create  Box001"}));
}

TEST(Canvas, ClickShiftClickAndClickingASelectedObject) {
  Canvas t;
  const int a = t.Make(otBox, 48, 48, 160, 60);
  const int b = t.Make(otBox, 48, 160, 160, 170);
  t.c.HideHandles();
  t.s.ClearSelection();
  t.c.RefreshSelection();
  t.Click(100, 55);
  EXPECT_EQ(t.s.SelectedIndices(), std::vector<int>{a});
  t.Click(100, 165, true);  // Shift adds
  EXPECT_EQ(t.s.SelectedIndices(), (std::vector<int>{a, b}));
  EXPECT_TRUE(t.c.FrameVisible);
  EXPECT_FALSE(t.c.HandlesVisible);
  // A click inside the group frame keeps the whole selection (it grabs the frame).
  t.Click(100, 55);
  EXPECT_EQ(t.s.SelectedIndices(), (std::vector<int>{a, b}));
  // Shift-click through the frame takes one object out.
  t.Click(100, 55, true);
  EXPECT_EQ(t.s.SelectedIndices(), std::vector<int>{b});
  // A click on the empty page empties the selection.
  t.Click(600, 900);
  EXPECT_TRUE(t.s.SelectionList.empty());
  EXPECT_FALSE(t.c.FrameVisible);
}

TEST(Canvas, MovingAnObjectSnapsItAndLogsAMove) {
  Canvas t;
  const int a = t.Make(otBox, 48, 48, 160, 60);
  t.s.ClearSelection();
  t.c.RefreshSelection();
  const size_t entries = t.Labels().size();
  t.Drag(100, 55, 137, 205);  // +37, +150
  EXPECT_EQ(t.O(a).DesignLeft, 80);   // 85 snapped
  EXPECT_EQ(t.O(a).DesignTop, 192);   // 198 snapped
  ASSERT_EQ(t.Labels().size(), entries + 1);
  EXPECT_EQ(t.Labels().back(), "Move  Box001");
  EXPECT_TRUE(t.s.Design.Modified);
  // Dragged past the page edge it stops two cells inside.
  t.Drag(100, 200, -900, -900);
  EXPECT_EQ(t.O(a).DesignLeft, 32);
  EXPECT_EQ(t.O(a).DesignTop, 32);
  // A click that moves nothing logs nothing.
  const size_t now = t.Labels().size();
  t.s.ClearSelection();
  t.c.RefreshSelection();
  t.Click(50, 40);
  EXPECT_EQ(t.Labels().size(), now);
}

TEST(Canvas, HandlesResizeByTheirTagAndTypeRules) {
  Canvas t;
  const int box = t.Make(otBox, 48, 48, 160, 60);  // 48,48 113 x 17
  ASSERT_TRUE(t.c.HandlesVisible);
  const SizeRect right = t.c.HandleRect(6);
  // The right handle widens the box; its height stays one cell.
  t.Drag(right.left + 3, right.top + 3, right.left + 3 + 64, right.top + 3 + 40);
  EXPECT_EQ(t.O(box).DesignWidth, 177);
  EXPECT_EQ(t.O(box).DesignHeight, 17);
  EXPECT_EQ(t.O(box).DesignLeft, 48);
  EXPECT_EQ(t.Labels().back(), "Resize  Box001");
  // The bottom handle of a box changes nothing: no entry.
  const size_t entries = t.Labels().size();
  const SizeRect bottom = t.c.HandleRect(7);
  t.Drag(bottom.left + 3, bottom.top + 3, bottom.left + 3, bottom.top + 80);
  EXPECT_EQ(t.O(box).DesignHeight, 17);
  EXPECT_EQ(t.Labels().size(), entries);
  // A date grid resized narrower than 6 cells gets 6, wider than 8 gets 8.
  const int date = t.Make(otDate, 300, 300, 420, 310);
  const SizeRect r = t.c.HandleRect(6);
  t.Drag(r.left + 3, r.top + 3, r.left + 3 - 60, r.top + 3);
  EXPECT_EQ(t.O(date).DesignWidth, 97);
  const SizeRect r2 = t.c.HandleRect(6);
  t.Drag(r2.left + 3, r2.top + 3, r2.left + 3 + 200, r2.top + 3);
  EXPECT_EQ(t.O(date).DesignWidth, 129);
  EXPECT_EQ(t.O(date).DesignHeight, 177);
  // The top-left handle moves the corner and keeps the opposite one.
  const int text = t.Make(otPicture, 400, 600, 520, 700);
  const int right0 = t.O(text).DesignLeft + t.O(text).DesignWidth;
  const SizeRect tl = t.c.HandleRect(1);
  t.Drag(tl.left + 3, tl.top + 3, tl.left + 3 - 32, tl.top + 3 - 32);
  EXPECT_EQ(t.O(text).DesignLeft, 368);
  EXPECT_EQ(t.O(text).DesignTop, 576);
  EXPECT_EQ(t.O(text).DesignLeft + t.O(text).DesignWidth, right0);
}

TEST(Canvas, BandSelection) {
  Canvas t;
  const int a = t.Make(otBox, 96, 96, 200, 100);
  const int b = t.Make(otBox, 96, 300, 200, 310);
  const int c = t.Make(otBox, 400, 96, 500, 100);
  t.s.ClearSelection();
  t.s.SelectObject(c);
  t.s.DeleteSelection();  // deleted objects are never selected
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    std::vector<int> want;
  } cases[] = {
      {"both, left to right", 80, 80, 300, 320, {a, b}},
      {"both, right to left and bottom to top", 300, 320, 80, 80, {a, b}},
      {"corner inside, rest outside", 90, 90, 110, 110, {a}},
      {"5 wide and 1 high selects by position", 94, 96, 99, 97, {a}},
      {"under 5 both ways: nothing", 94, 94, 98, 98, {}},
      {"deleted object's corner", 390, 90, 410, 110, {}},
  };
  for (const Case& k : cases) {
    t.s.SelectObject(a);
    t.c.ShowGroupFrame();
    t.c.HideHandles();
    t.s.ClearSelection();
    t.c.RefreshSelection();
    t.Drag(k.x1, k.y1, k.x2, k.y2);
    EXPECT_EQ(t.s.SelectedIndices(), k.want) << k.what;
    EXPECT_EQ(t.c.HandlesVisible, k.want.size() == 1) << k.what;
  }
}

TEST(Canvas, GroupMoveAtTwiceTheSize) {
  Canvas t("200 %");
  const int a = t.Make(otBox, 96, 96, 300, 100);    // design 48,48
  const int b = t.Make(otBox, 96, 320, 300, 330);   // design 48,160
  t.s.ClearSelection();
  t.s.SelectObject(a);
  t.s.SelectObject(b);
  t.c.ShowGroupFrame();
  t.c.ShowHandles(false);
  t.Drag(150, 110, 182, 142);  // 32 canvas pixels = 16 design pixels
  EXPECT_EQ(t.O(a).DesignLeft, 64);
  EXPECT_EQ(t.O(a).DesignTop, 64);
  EXPECT_EQ(t.O(b).DesignTop, 176);
  EXPECT_EQ(t.Labels().back(), "Move  Box001");
}

TEST(Canvas, DoubleClickOnTheFrame) {
  Canvas t;
  const int a = t.Make(otPicture, 96, 96, 300, 300);
  t.s.ClearSelection();
  t.c.RefreshSelection();
  t.Click(150, 150);  // selects and grabs the object
  t.now += 300;
  t.Click(150, 150);  // on the frame at the same point within a second
  EXPECT_EQ(t.doubleClicks, std::vector<int>{a});
  t.now += 300;
  t.Click(151, 150);  // another pixel: no double click
  t.now += 1500;
  t.Click(151, 150);  // too late
  EXPECT_EQ(t.doubleClicks.size(), 1u);
}

}  // namespace
}  // namespace qvr
