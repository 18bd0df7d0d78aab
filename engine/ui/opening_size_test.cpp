// Where a floating window opens among the windows that are up: clear of them where the screen
// has room, else never with a window kept on top over its title bar, made smaller only to
// stand clear of those, and a window kept on top itself leaving the others' title bars in sight.
#include "engine/ui/opening_size.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr {
namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

TEST(PlaceInRoom, AmongTheWindowsUp) {
  // A 1600 x 1000 screen with a menu bar along its top and a dial kept on top in its middle.
  const QRect screen(0, 0, 1600, 1000);
  const QRect menus(0, 0, 1600, 60);
  const QRect dial(600, 300, 400, 300);
  constexpr int kTitle = 20;
  struct Case {
    const char* name;
    std::vector<QRect> onTop, others;
    QPoint corner;
    QSize frame, smallest;
    bool keptOnTop;
    QRect expected;
  } cases[] = {
      {"room where it was meant to go: it stays there", {dial}, {}, {100, 100}, {400, 300}, {400, 300}, false,
       {100, 100, 400, 300}},
      {"over the dial: the nearest place clear of it", {dial}, {}, {650, 350}, {400, 300}, {400, 300}, false,
       {650, 600, 400, 300}},
      {"too wide beside the dial and too tall under it: made narrower beside it, not under it", {dial}, {},
       {500, 200}, {700, 600}, {300, 200}, false, {0, 200, 600, 600}},
      {"no size it may take stands clear: its title bar stays clear all the same", {dial}, {}, {500, 200},
       {700, 600}, {700, 600}, false, {900, 200, 700, 600}},
      {"a window not kept on top covers the others least, where it has no room", {}, {{0, 60, 1600, 900}},
       {100, 100}, {400, 300}, {400, 300}, false, {100, 700, 400, 300}},
      {"a window kept on top leaves the other windows in sight where it has room", {}, {{100, 100, 600, 400}},
       {200, 90}, {300, 200}, {300, 200}, true, {200, 500, 300, 200}},
      {"and their title bars where it has not", {}, {{0, 60, 1600, 940}}, {200, 50}, {300, 200}, {300, 200}, true,
       {200, 80, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpeningRoom room;
    room.Area = screen;
    room.KeptOnTop = c.onTop;
    room.Others = c.others;
    room.KeepClear = {menus};
    const QRect placed = PlaceInRoom(room, c.corner, c.frame, c.smallest, kTitle, c.keptOnTop);
    EXPECT_EQ(Text(placed), Text(c.expected));
    EXPECT_TRUE(screen.contains(placed)) << Text(placed);
    EXPECT_FALSE(placed.intersects(menus)) << Text(placed);
    if (!c.keptOnTop)
      for (const QRect& o : c.onTop)
        EXPECT_FALSE(QRect(placed.topLeft(), QSize(placed.width(), kTitle)).intersects(o)) << "title bar under " << Text(o);
  }
}

}  // namespace
}  // namespace qvr
