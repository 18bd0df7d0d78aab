// The designer's editing rules without a window: view arithmetic, creation and names,
// snapping, resizing, delete, paste, z-order and the undo list.
#include <gtest/gtest.h>

#include "designer/app/designerstate.h"
#include "designer/file/typetable.h"

namespace qvr {
namespace {

// A fresh design at 100 % on an A4 page with a 16-pixel grid, as after New.
struct Fixture {
  // The fixture's state, with a 900 by 700 canvas and a new design; the cases below rely on its
  // 16-pixel grid and 100 % zoom.
  DesignerState s;
  Fixture() {
    s.CanvasResized(900, 700);
    s.NewDesign(false);
  }
  // Arms the type and subtype first, because CreateObjectFromDrag builds nothing unless a type is
  // pending; it returns the new object's index, or -1 when nothing was armed.
  int Make(int type, int x1, int y1, int x2, int y2, int subtype = 0) {
    s.SetPendingType(type, subtype);
    return s.CreateObjectFromDrag(x1, y1, x2, y2);
  }
  PlacedObject& O(int i) { return *s.ObjectAt(i); }
  // Gives the names in list order, so z-order and paste tests can check the order and the names in
  // one comparison.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& o : s.Design.ObjectList) out.push_back(o->Name);
    return out;
  }
};

// ---- view ----------------------------------------------------------------------------

TEST(View, ZoomedUnzoomedAndTheWorldWindow) {
  ViewTransform v;
  // The corners are inclusive, so 0..799 gives a width of 800.
  v.SetWorldWindow(0, 0, 799, 599);
  EXPECT_EQ(v.WorldWidth, 800);
  v.SetZoom(2.0);
  // At zoom 2 the same 800 by 600 screen shows half as much of the world: 400 by 300.
  EXPECT_EQ(v.WorldWindow, (WorldRect{0, 0, 400, 300}));
  EXPECT_EQ(v.Zoomed(7), 14);
  EXPECT_EQ(v.Unzoomed(5), 2);  // 2.5 -> 2: halves go to the even neighbour
  EXPECT_EQ(v.Unzoomed(7), 4);  // 3.5 -> 4
  v.MoveWorldWindowTo(100, 50);
  // World (110, 60) lies 10 and 10 past the window's corner at (100, 50), which is 20 and 20
  // screen pixels at zoom 2.
  EXPECT_EQ(v.WorldToScreen(110, 60), (ViewPoint{20, 20}));
  EXPECT_EQ(v.ScreenToWorld(20, 20), (ViewPoint{110, 60}));
  // This rectangle ends at (99, 49), one pixel short of the window's corner, so no part of it is
  // visible.
  EXPECT_FALSE(v.VisiblePart({0, 0, 99, 49}).has_value());
  EXPECT_EQ(v.VisiblePart({0, 0, 200, 200}), (WorldRect{100, 50, 200, 200}));
}

// These free functions take the zoom text with the canvas and page sizes, so "Fit" can be turned
// into a percent.
TEST(View, ZoomTextsFitAndWheelSteps) {
  EXPECT_EQ(FitZoomPercent(700, 1080), 56);
  EXPECT_EQ(FitZoomPercent(600, 1100), 48);
  EXPECT_EQ(FitZoomPercent(80, 1080), 8);  // never below 8 %
  EXPECT_EQ(ZoomPercentFromText("150 %", 700, 1080), 150);
  EXPECT_EQ(ZoomPercentFromText("Fit", 700, 1080), 56);
  EXPECT_FALSE(ZoomPercentFromText("abc %", 700, 1080).has_value());
  EXPECT_FALSE(ZoomPercentFromText("", 700, 1080).has_value());
  // The wheel steps by a factor of 1.5: 100 gives 150, 150 gives 225, and down from 150 gives 100.
  EXPECT_EQ(WheelZoomStep("100 %", true, 700, 1080), 150);
  EXPECT_EQ(WheelZoomStep("150 %", true, 700, 1080), 225);
  EXPECT_EQ(WheelZoomStep("150 %", false, 700, 1080), 100);
  EXPECT_FALSE(WheelZoomStep("60 %", false, 700, 1080).has_value());  // 40 % is refused
  EXPECT_FALSE(WheelZoomStep("12000 %", true, 700, 1080).has_value());
  // "Fit" is 56 % here, so one step up gives 56 × 1.5 = 84.
  EXPECT_EQ(WheelZoomStep("Fit", true, 700, 1080), 84);
}

TEST(View, BadZoomTextKeepsTheZoom) {
  Fixture f;
  f.s.ZoomText = "200 %";
  ASSERT_TRUE(f.s.ApplyZoomState());
  // The grid on screen follows the zoom: 16 design pixels become 32 at 200 %.
  EXPECT_EQ(f.s.Design.ScreenGridSize, 32);
  f.s.ZoomText = "abc %";
  // A text with no number fails, and the zoom factor and screen grid stay as they were at 200 %.
  EXPECT_FALSE(f.s.ApplyZoomState());
  EXPECT_DOUBLE_EQ(f.s.View.ZoomFactor, 2.0);
  EXPECT_EQ(f.s.Design.ScreenGridSize, 32);
}

TEST(View, ScrollBars) {
  // The whole page in view, or 99 % of it: no bar, and no division by a zero range.
  ScrollBarState all = ScrollBarFor(0, 1080, 1080, 500);
  EXPECT_FALSE(all.Shown);
  EXPECT_EQ(all.Scale, 0.0);
  EXPECT_FALSE(ScrollBarFor(0, 1070, 1080, 500).Shown);
  EXPECT_FALSE(ScrollBarFor(0, 2000, 1080, 500).Shown);
  // Half the page in view, scrolled to its middle.
  ScrollBarState half = ScrollBarFor(270, 810, 1080, 500);
  // The view covers 540 of 1080, so the thumb takes half of the 500-pixel track: 250. Its start,
  // 270 of 1080, lands at 125.
  EXPECT_TRUE(half.Shown);
  EXPECT_EQ(half.Thumb, 250);
  EXPECT_EQ(half.ThumbPos, 125);
  // A thumb at 1000 is clamped to 250, the end of the track. The view then starts at 1080 − 540 =
  // 540.
  EXPECT_EQ(ScrollBarMoveTo(half, 1000), 540);  // held at the track's end
  EXPECT_EQ(half.ThumbPos, 250);
  EXPECT_EQ(ScrollBarMoveTo(half, -5), 0);
  // A tiny view still gets a thumb that can be taken.
  EXPECT_EQ(ScrollBarFor(0, 10, 1080, 500).Thumb, 16);
  // The whole page fits but was left scrolled down: the bar stays, and taking it anywhere
  // brings the page's start back.
  ScrollBarState back = ScrollBarFor(400, 1600, 1080, 500);
  // A view of 1200 still covers all 1080 pixels, so the thumb fills the whole 500-pixel track.
  EXPECT_TRUE(back.Shown);
  EXPECT_EQ(back.Thumb, 500);
  EXPECT_EQ(ScrollBarMoveTo(back, 0), 0);
}

TEST(View, RulerLabelsPerUnit) {
  // At 4 pixels per millimetre a label every 10 mm falls every 40 pixels.
  const double mm = 4.0;  // screen pixels per millimetre
  auto labels = [&](const char* unit, double zoom, int length) {
    std::vector<std::pair<int, std::string>> out;
    for (const RulerTick& t : RulerTicks(unit, mm, zoom, length, 0, length))
      if (!t.label.empty()) out.push_back({t.pos, t.label});
    return out;
  };
  using L = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(labels("cm  ", 1.0, 90), (L{{0, "0"}, {40, "10"}, {80, "20"}}));  // millimetres
  EXPECT_EQ(labels("mm", 1.0, 90), (L{{0, "0"}, {40, "10"}, {80, "20"}}));
  // Plain "cm" keeps the 40-pixel spacing but counts in centimetres: 1, 2.
  EXPECT_EQ(labels("cm", 1.0, 90), (L{{0, "0"}, {40, "1"}, {80, "2"}}));
  EXPECT_EQ(labels("p", 1.0, 250), (L{{0, "0"}, {100, "100"}, {200, "200"}}));
  // At zoom 2 each label of 100 design pixels sits 200 screen pixels apart.
  EXPECT_EQ(labels("p", 2.0, 250), (L{{0, "0"}, {200, "100"}}));
  // An inch is 25.4 × 4 = 101.6 pixels, so the labels round to 102 and 203.
  EXPECT_EQ(labels("i", 1.0, 250), (L{{0, "0"}, {102, "1"}, {203, "2"}}));
  // Only the visible span is made, however long the ruler is at a high zoom.
  const auto far = RulerTicks("p", mm, 150.0, 117000, 50000, 51000);
  ASSERT_FALSE(far.empty());
  // The check counts every tick, labelled or not.
  EXPECT_LE(far.size(), 2u);
  EXPECT_GE(far.front().pos, 50000);
  // The unit cycle is millimetres (either spelling), then inches, then pixels, then centimetres.
  EXPECT_EQ(NextRulerUnit("cm  "), "i");
  EXPECT_EQ(NextRulerUnit("mm"), "i");
  EXPECT_EQ(NextRulerUnit("i"), "p");
  EXPECT_EQ(NextRulerUnit("p"), "cm");
  // For 0 the expected value is 96 dots per inch turned into pixels per millimetre.
  EXPECT_EQ(PixelsPerMm(0), 96 / 25.4);
}

TEST(View, NavigatorRectangles) {
  // Both corners are four times the inputs (40 = 4 × 10, 80 = 4 × 20). A 1 by 1 size still gives
  // an 8-pixel span, while 50 by 40 gives 200 by 160.
  EXPECT_EQ(NavigatorWindow(10, 20, 1, 1), (WorldRect{40, 80, 48, 88}));
  EXPECT_EQ(NavigatorWindow(10, 20, 50, 40), (WorldRect{40, 80, 240, 240}));
  // A one-pixel navigator drag gives 10000 %, and the wheel test above refuses 12000 %.
  EXPECT_EQ(NavigatorZoomPercent(800, 1), 10000);
  EXPECT_EQ(NavigatorZoomPercent(800, 200), 100);
}

TEST(View, PageSizes) {
  struct Case {
    int form, region, w, h;
  } cases[] = {{0, 0, 780, 1080}, {0, 3, 1080, 780}, {6, 3, 1040, 780}, {1, 2, 780, 607},
               {3, 1, 540, 1560}, {7, 0, 780, 1310}};
  for (const Case& c : cases) {
    Fixture f;
    // Each case starts from a fresh fixture, so one case's layout cannot leak into the next.
    f.s.Design.Sheet.FormSize = c.form;
    f.s.Design.ApplyPageLayout(c.region, "test");
    EXPECT_EQ(f.s.Design.DesignPage.Width, c.w) << c.form << "/" << c.region;
    EXPECT_EQ(f.s.Design.DesignPage.Height, c.h) << c.form << "/" << c.region;
  }
}

// ---- creation and names ----------------------------------------------------------------

TEST(Creation, GeometryPerTypeWithGrid16) {
  struct Case {
    const char* what;
    int type, x1, y1, x2, y2;
    int left, top, width, height;
  } cases[] = {
      {"a few pixels of text: one cell", otText, 100, 100, 103, 102, 100, 100, 16, 16},
      {"a few pixels of box: one cell, snapped", otBox, 100, 100, 103, 102, 96, 96, 17, 17},
      {"answer block six cells wide", otAnswer, 32, 48, 332, 100, 32, 48, 97, 161},
      {"box one row", otBox, 40, 40, 200, 300, 48, 48, 161, 17},
      {"date narrower than 8 cells", otDate, 32, 32, 112, 40, 32, 32, 97, 177},
      {"date 10 cells wide", otDate, 32, 32, 192, 40, 32, 32, 129, 177},
      {"ID grid 11 cells", otId, 32, 32, 160, 40, 32, 32, 129, 177},
      {"name grid 27 cells", otName, 32, 32, 200, 40, 32, 32, 161, 433},
  };
  for (const Case& c : cases) {
    Fixture f;
    const int i = f.Make(c.type, c.x1, c.y1, c.x2, c.y2);
    ASSERT_EQ(i, 0) << c.what;
    const PlacedObject& o = f.O(i);
    EXPECT_EQ(o.DesignLeft, c.left) << c.what;
    EXPECT_EQ(o.DesignTop, c.top) << c.what;
    EXPECT_EQ(o.DesignWidth, c.width) << c.what;
    EXPECT_EQ(o.DesignHeight, c.height) << c.what;
    // A successful creation disarms the type, selects only the new object and marks the design
    // modified.
    EXPECT_EQ(f.s.PendingType, -1) << c.what;
    EXPECT_EQ(f.s.SelectionList, std::vector<std::string>{"0"}) << c.what;
    EXPECT_TRUE(f.s.Design.Modified) << c.what;
  }
  Fixture f;
  // Without an armed type no object is made.
  EXPECT_EQ(f.s.CreateObjectFromDrag(0, 0, 50, 50), -1);  // nothing armed
  const PlacedObject& answer = f.O(f.Make(otAnswer, 32, 48, 332, 100));
  // A new answer block gets five choice letters and six columns.
  EXPECT_EQ(answer.ObjectText, "ABCDE");
  EXPECT_EQ(answer.Cols, 6);
  const PlacedObject& picture = f.O(f.Make(otPicture, 32, 48, 332, 100));
  EXPECT_EQ(picture.ObjectText, "box.bmp");
  EXPECT_TRUE(picture.Stretch);
}

TEST(Creation, DragAtTwiceTheSizeIsHalvedIntoDesignPixels) {
  Fixture f;
  f.s.ZoomText = "200 %";
  f.s.ApplyZoomState();
  // At 200 % the drag's screen pixels are halved: 64 gives 32, and a width of 320 gives 160, plus
  // one for the cell edge.
  const PlacedObject& o = f.O(f.Make(otBox, 64, 64, 384, 80));
  EXPECT_EQ(o.DesignLeft, 32);
  EXPECT_EQ(o.DesignTop, 32);
  EXPECT_EQ(o.DesignWidth, 161);
}

TEST(Creation, Names) {
  Fixture f;
  // Each call arms a type and drags a 40 by 40 square, so only the type and subtype decide the
  // name.
  auto make = [&](int type, int subtype = 0) { return f.O(f.Make(type, 40, 40, 80, 80, subtype)).Name; };
  EXPECT_EQ(make(otId), "ID");
  // The first ID grid is named "ID" without a number; later ones count from 001.
  EXPECT_EQ(make(otId), "ID001");
  EXPECT_EQ(make(otName), "IDNAME");
  EXPECT_EQ(make(otAnswer), "J001");
  EXPECT_EQ(make(otBarcode), "IDBARCODE001");
  EXPECT_EQ(make(otBarcode), "IDBARCODE002");
  // Subtype 9 gives the "IDPIC" prefix, while subtype 1 gives "Pic".
  EXPECT_EQ(make(otPicture, 9), "IDPIC001");
  EXPECT_EQ(make(otPicture, 1), "Pic001");
  EXPECT_EQ(make(otText), "Tex001");
  EXPECT_EQ(make(otDate), "IDate001");
  // Deleting "ID" frees the name; a new ID grid takes it again.
  f.s.SelectObjectByName("ID");
  f.s.DeleteSelection();
  // Deleting keeps the object in the list under a name prefixed with an underscore, which frees
  // "ID".
  EXPECT_EQ(f.O(0).Name, "_ID");
  EXPECT_EQ(make(otId), "ID");
  // A name held in another letter case is taken too.
  f.O(f.s.IndexOfName("J001")).Name = "j002";
  // Renaming J001 to "j002" frees J001. The lower-case j002 still blocks J002, so the next answer
  // block skips to J003.
  EXPECT_EQ(make(otAnswer), "J001");
  EXPECT_EQ(make(otAnswer), "J003");
  EXPECT_EQ(ZeroPad3(7), "007");
  EXPECT_EQ(ZeroPad3(42), "042");
  // Three digits is a minimum width, not a limit.
  EXPECT_EQ(ZeroPad3(1000), "1000");
}

TEST(Creation, NamesCountPast999) {
  Fixture f;
  // Fills J001..J999 directly, without creation or snapping, to reach the four-digit case.
  for (int n = 1; n <= 999; ++n) f.s.Design.AddNewObject(otAnswer).Name = "J" + ZeroPad3(n);
  EXPECT_EQ(UniqueObjectName(f.s.Design, otAnswer, 0), "J1000");
}

// ---- snapping and resizing -----------------------------------------------------------------

TEST(Snapping, Grid13And16) {
  struct Case {
    int grid, type;
    bool horizontal;
    const char* text;
    int top, width, height;
    int wantTop, wantWidth, wantHeight;
  } cases[] = {
      {16, otBox, true, "", 23, 50, 20, 16, 49, 17},
      {16, otBox, true, "", 24, 10, 20, 32, 16, 17},
      {13, otBox, true, "", 6, 40, 20, 0, 40, 14},    // half of 13 is 6 (6.5 to even)
      {13, otBox, true, "", 7, 40, 20, 13, 40, 14},
      {16, otId, false, "0123456789", 0, 96, 50, 0, 97, 177},
      {16, otAnswer, true, "ABC", 0, 200, 160, 0, 65, 161},  // capped to its text
      {16, otTitle, false, "ABC", 0, 200, 40, 0, 193, 33},   // titles keep their height
      {16, otText, true, "", 23, 50, 20, 23, 50, 20},        // text never snaps
  };
  for (const Case& c : cases) {
    // A bare PlacedObject is snapped directly. Left is given the same value as top, so one column
    // checks both axes.
    PlacedObject o;
    o.ObjectType = c.type;
    o.Horizontal = c.horizontal;
    o.ObjectText = c.text;
    o.DesignTop = c.top;
    o.DesignLeft = c.top;
    o.DesignWidth = c.width;
    o.DesignHeight = c.height;
    // The last argument turns snapping on; the "off" case below passes false and the top stays 23.
    SnapObjectToGrid(o, c.grid, true);
    EXPECT_EQ(o.DesignTop, c.wantTop) << c.grid << " " << c.top;
    EXPECT_EQ(o.DesignLeft, c.wantTop) << c.grid << " " << c.top;
    EXPECT_EQ(o.DesignWidth, c.wantWidth) << c.grid << " " << c.width;
    EXPECT_EQ(o.DesignHeight, c.wantHeight) << c.grid << " " << c.height;
  }
  PlacedObject off;
  off.ObjectType = otBox;
  off.DesignTop = 23;
  SnapObjectToGrid(off, 16, false);
  EXPECT_EQ(off.DesignTop, 23);
}

TEST(Resizing, HandleTagsAndTypeRules) {
  // The fields are left, top, width, height. Each tag below is applied with a move of 10 across
  // and 5 down.
  const SizeRect r{100, 100, 50, 40};
  struct Case {
    int tag;
    SizeRect want;
  } cases[] = {
      {0, {110, 105, 50, 40}}, {1, {110, 105, 40, 35}}, {2, {100, 105, 60, 35}},
      {3, {100, 100, 60, 45}}, {4, {110, 100, 40, 45}}, {5, {100, 105, 50, 35}},
      {6, {100, 100, 60, 40}}, {7, {100, 100, 50, 45}}, {8, {110, 100, 40, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyHandleTag(r, c.tag, 10, 5), c.want) << c.tag;

  PlacedObject box;
  box.ObjectType = otBox;
  box.DesignWidth = 200;
  box.DesignHeight = 90;
  ApplyResizeRules(box, 16);
  // Resize rules also set the column count: 200 / 16 = 12.5 gives 12.
  EXPECT_EQ(box.DesignHeight, 18);  // a box stays one row
  EXPECT_EQ(box.DesignWidth, 200);
  EXPECT_EQ(box.Cols, 12);
  PlacedObject date;
  date.ObjectType = otDate;
  struct DateCase {
    int width, want;
  } dates[] = {{50, 98}, {95, 98}, {96, 96}, {120, 120}, {128, 130}, {300, 130}};
  for (const DateCase& d : dates) {
    date.DesignWidth = d.width;
    ApplyResizeRules(date, 16);
    EXPECT_EQ(date.DesignWidth, d.want) << d.width;
    EXPECT_EQ(date.DesignHeight, 178);
  }
  PlacedObject id;
  id.ObjectType = otId;
  id.ObjectText = "0123456789";
  ApplyResizeRules(id, 16);
  EXPECT_EQ(id.DesignHeight, 178);
}

// ---- editing commands --------------------------------------------------------------------

TEST(Editing, SelectingTwiceListsAnObjectOnce) {
  Fixture f;
  f.Make(otAnswer, 40, 40, 80, 80);
  // Selecting the same index again must not add it twice. Otherwise delete would rename it twice
  // ("__J001") and push it twice onto the undelete stack.
  f.s.SelectObject(0);
  f.s.SelectObject(0);
  EXPECT_EQ(f.s.SelectionList.size(), 1u);
  f.s.DeleteSelection();
  EXPECT_EQ(f.O(0).Name, "_J001");  // renamed once
  EXPECT_EQ(f.s.UndeleteStack, std::vector<int>{0});
}

TEST(Editing, DeleteRenamingNeverLoops) {
  Fixture f;
  f.Make(otAnswer, 40, 40, 80, 80);
  // The first J001 becomes "_J001", so the second creation can reuse J001. Deleting that one then
  // needs two underscores.
  f.s.DeleteSelection();
  f.Make(otAnswer, 40, 40, 80, 80);
  EXPECT_EQ(f.O(1).Name, "J001");
  f.s.DeleteSelection();
  EXPECT_EQ(f.O(1).Name, "__J001");
  // With every underscore form taken, the name stays free and deleted.
  for (int n = 3; n <= 41; ++n)
    f.s.Design.AddNewObject(otAnswer).Name = std::string(static_cast<size_t>(n), '_') + "J001";
  const std::string name = DeletedObjectName(f.s.Design, "J001");
  // The function must still end and give an unused name that starts with an underscore.
  EXPECT_EQ(name.front(), '_');
  EXPECT_FALSE(NameExists(f.s.Design, name));
}

TEST(Editing, PasteTwiceCopiesFromTheSources) {
  Fixture f;
  f.Make(otAnswer, 32, 32, 80, 80);
  f.Make(otBox, 200, 48, 300, 60);
  f.O(0).Layer = 3;
  f.O(0).Border = true;
  f.s.SelectObject(0);
  f.s.SelectObject(1);
  f.s.Copy();
  // The clipboard holds names in sorted order, Box001 before J001, not in selection order.
  EXPECT_EQ(f.s.ClipboardList, (std::vector<std::string>{"Box001", "J001"}));
  const auto first = f.s.Paste();
  const auto second = f.s.Paste();
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"J001", "Box001", "Box002", "J002", "Box003",
                                                 "J003"}));
  // Indices 3 and 5 are the two J copies. Each sits one grid cell (16) right and down from the
  // original J001, even on the second paste.
  for (int i : {3, 5}) {
    EXPECT_EQ(f.O(i).DesignLeft, f.O(0).DesignLeft + 16);  // from the source, not the copy
    EXPECT_EQ(f.O(i).DesignTop, f.O(0).DesignTop + 16);
    EXPECT_EQ(f.O(i).ObjectText, "ABCDE");
    EXPECT_TRUE(f.O(i).Border);
    EXPECT_EQ(f.O(i).Layer, 0);  // the layer is not copied
  }
  // After a paste only the last pasted objects stay selected.
  EXPECT_EQ(f.s.SelectedIndices(), (std::vector<int>{4, 5}));
  // Paste after deleting the sources still copies them.
  f.s.ClearSelection();
  f.s.SelectObject(0);
  f.s.Copy();
  f.s.DeleteSelection();
  const auto third = f.s.Paste();
  ASSERT_EQ(third.size(), 1u);
  // The source J001 was renamed "_J001" on delete, so its copy takes the name J001 back.
  EXPECT_EQ(f.O(third[0]).Name, "J001");
  EXPECT_FALSE(f.O(third[0]).IsDeleted());
  // A pasted image crop keeps the name the extractor reads crops by.
  const int crop = f.Make(otPicture, 400, 400, 480, 480, 9);
  f.s.SelectObject(crop);
  f.s.Copy();
  // A crop pasted from subtype 9 is numbered under the "IDPIC" prefix, not "Pic".
  EXPECT_EQ(f.O(f.s.Paste().at(0)).Name, "IDPIC002");
}

TEST(Editing, ZOrder) {
  Fixture f;
  // Three boxes in a column are named Box001, Box002 and Box003 in list order.
  for (int k = 0; k < 3; ++k) f.Make(otBox, 40, 40 + 40 * k, 80, 60 + 40 * k);
  // Modified is cleared first so the check after BringToFront shows that the reorder set it.
  f.s.Design.Modified = false;
  f.s.ClearSelection();
  f.s.SelectObject(1);  // B
  f.s.BringToFront();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Box001", "Box003", "Box002"}));
  // The selection list holds indices as text and is rewritten to the object's new place.
  EXPECT_EQ(f.s.SelectionList, std::vector<std::string>{"2"});
  EXPECT_TRUE(f.s.Design.Modified);
  f.s.ClearSelection();
  f.s.SelectObject(1);  // C
  f.s.SendToBack();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Box003", "Box001", "Box002"}));
  EXPECT_EQ(f.s.SelectionList, std::vector<std::string>{"0"});
  f.s.ClearSelection();
  f.s.SelectObject(2);
  f.s.SelectObject(0);
  // Both selected boxes move to the end and keep their relative order. The list stays in selection
  // order: Box002, now at 2, then Box003, now at 1.
  f.s.BringToFront();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Box001", "Box003", "Box002"}));
  EXPECT_EQ(f.s.SelectionList, (std::vector<std::string>{"2", "1"}));
}

TEST(Editing, SnapTextSwapsTextAndTitle) {
  Fixture f;
  f.Make(otText, 40, 40, 200, 60);
  f.s.Design.Modified = false;
  // Each call swaps text and title types and marks the design modified.
  EXPECT_TRUE(f.s.SnapText());
  EXPECT_EQ(f.O(0).ObjectType, otTitle);
  EXPECT_TRUE(f.s.Design.Modified);
  EXPECT_TRUE(f.s.SnapText());
  EXPECT_EQ(f.O(0).ObjectType, otText);
}

// ---- undo ----------------------------------------------------------------------------------

std::vector<std::string> Text(const char* marker) { return {"[Global]", std::string("x=") + marker}; }

TEST(Undo, EntriesAndTheRedoTail) {
  UndoLog log;
  // The arguments are a label, the snapshot text, a name list whose first name is appended to the
  // label, a further list, and the zoom text.
  EXPECT_TRUE(log.LogAction("open", Text("o"), {}, {}, "100 %"));
  EXPECT_TRUE(log.LogAction("Create", Text("A"), {"J001"}, {}, "100 %"));
  EXPECT_TRUE(log.LogAction("Move", Text("B"), {}, {}, "100 %"));
  EXPECT_TRUE(log.LogAction("Resize", Text("C"), {}, {}, "100 %"));
  // The same text as the last entry adds nothing and returns false.
  EXPECT_FALSE(log.LogAction("Move", Text("C"), {}, {}, "100 %"));  // nothing changed
  EXPECT_EQ(log.Undo(), 2);
  EXPECT_EQ(log.Undo(), 1);
  EXPECT_TRUE(log.CanRedo());
  // Logging after two undos drops the redo tail (Move, Resize), so the new entry lands at index 2.
  EXPECT_TRUE(log.LogAction("Delete", Text("D"), {}, {}, "100 %"));
  EXPECT_EQ(log.Labels, (std::vector<std::string>{"open", "Create  J001", "Delete"}));
  EXPECT_EQ(log.Current, 2);
  EXPECT_FALSE(log.CanRedo());
  EXPECT_EQ(log.Redo(), -1);
  // Undo on the first entry keeps it and restores it again.
  EXPECT_EQ(log.Undo(), 1);
  EXPECT_EQ(log.Undo(), 0);
  EXPECT_FALSE(log.CanUndo());
  // At entry 0, Undo returns 0 again instead of stepping past the start.
  EXPECT_EQ(log.Undo(), 0);
  EXPECT_EQ(log.Redo(), 1);
  // With no entry selected, undo goes to the one before the last.
  log.Current = -1;
  EXPECT_EQ(log.Undo(), 1);
}

TEST(Undo, LabelsSettingsOpenAndSave) {
  UndoLog log;
  int shown = 0;
  log.OnEmptiedByOpen = [&] { ++shown; };
  EXPECT_EQ(log.Undo(), -1);  // nothing to do with no entry
  // The trailing '*' and the leading '-' of these labels are stripped, as the labels below show.
  log.LogAction("new*", Text("n"), {}, {}, "100 %");
  EXPECT_EQ(log.Undo(), -1);  // nor with one
  log.LogAction("-Grid", Text("g"), {"J001"}, {}, "100 %");
  EXPECT_EQ(log.Labels, (std::vector<std::string>{"new", "Grid"}));
  // The open callback has fired once by this point.
  EXPECT_EQ(shown, 1);
  log.ClearAfterSave();
  EXPECT_TRUE(log.Labels.empty());
  log.UndoAfterSave = true;
  log.LogAction("Move", Text("m"), {}, {}, "100 %");
  log.ClearAfterSave();
  // With UndoAfterSave set, saving keeps one entry instead of emptying the list.
  EXPECT_EQ(log.Labels.size(), 1u);
  // The selected text is not the placeholder "kosong", which appears once the list is empty.
  EXPECT_NE(log.SelectedSnapshotText(), "kosong");
  // "open" empties the list even while logging is off.
  log.UndoEnabled = false;
  log.LogAction("open", Text("o"), {}, {}, "100 %");
  EXPECT_TRUE(log.Labels.empty());
  EXPECT_EQ(log.SelectedSnapshotText(), "kosong");
}

TEST(Undo, RestoreRebuildsTheDesignAndKeepsCurrentSettings) {
  Fixture f;
  f.Make(otAnswer, 32, 32, 80, 80);
  f.s.TakeSnapshot("Create");
  f.Make(otText, 32, 400, 200, 420);
  f.O(1).ObjectText = "  spaced  ";
  f.s.TakeSnapshot("Create");
  f.O(1).DesignLeft = 300;
  f.s.TakeSnapshot("Move");
  // Four labels: the one from New in the fixture, then the three snapshots.
  ASSERT_EQ(f.s.Log.Labels.size(), 4u);
  // Settings the user changes meanwhile stay as they are when an entry is restored.
  f.s.Design.Sheet.PageNumberSize = 33;
  f.s.Design.Sheet.FooterText = false;
  f.s.Design.Sheet.BlackTitles = true;
  f.s.Design.LayersShown = {true, false, true, false, false, false, false, true};
  f.s.ZoomText = "200 %";
  f.s.Design.Modified = false;
  // Undo restores the objects but leaves sheet settings and layer visibility as they are now. It
  // brings back the logged zoom text, marks the design modified and selects the object named in
  // the entry.
  ASSERT_TRUE(f.s.Undo());
  EXPECT_EQ(f.O(1).DesignLeft, 32);
  EXPECT_EQ(f.O(1).ObjectText, "  spaced  ");  // texts come back untrimmed
  EXPECT_EQ(f.s.Design.Sheet.PageNumberSize, 33);
  EXPECT_FALSE(f.s.Design.Sheet.FooterText);
  EXPECT_TRUE(f.s.Design.Sheet.BlackTitles);
  EXPECT_TRUE(f.s.Design.LayersShown[7]);
  EXPECT_EQ(f.s.ZoomText, "100 %");
  EXPECT_TRUE(f.s.Design.Modified);
  EXPECT_EQ(f.s.SelectedNames(), std::vector<std::string>{"Tex001"});
  ASSERT_TRUE(f.s.Undo());
  // Two undos reach the first Create entry, which held only J001.
  EXPECT_EQ(f.s.ObjectCount(), 1);
  ASSERT_TRUE(f.s.Redo());
  ASSERT_TRUE(f.s.Redo());
  EXPECT_EQ(f.O(1).DesignLeft, 300);
  // Undo and redo move Current but neither adds nor removes labels.
  EXPECT_EQ(f.s.Log.Labels.size(), 4u);
}

TEST(Undo, AnActionThatGivesTheRestoredTextAddsNothing) {
  Fixture f;
  f.Make(otAnswer, 32, 32, 80, 80);
  f.s.TakeSnapshot("Create");
  f.O(0).DesignLeft = 96;
  f.s.TakeSnapshot("Move");
  ASSERT_TRUE(f.s.Undo());
  f.s.TakeSnapshot("Move");  // nothing moved since the restore
  EXPECT_EQ(f.s.Log.Labels.size(), 3u);
  // The repeat Move is refused, so Current stays on the restored entry and the Move after it can
  // still be redone.
  EXPECT_EQ(f.s.Log.Current, 1);
  EXPECT_TRUE(f.s.Log.CanRedo());
}

TEST(Undo, DeleteUndoThenPasteCopiesTheRightObject) {
  Fixture f;
  f.Make(otAnswer, 32, 32, 80, 80);   // J001
  f.Make(otBox, 32, 400, 200, 420);   // Box001
  f.Make(otText, 32, 600, 200, 620);  // Tex001
  f.O(2).ObjectText = "the third";
  f.s.TakeSnapshot("Create");
  f.s.ClearSelection();
  f.s.SelectObject(0);
  f.s.DeleteSelection();
  // The deleted object still sits first in the list; the snapshots hold no deleted objects.
  f.s.SelectObject(2);
  f.s.Copy();
  f.O(2).DesignLeft = 96;
  f.s.TakeSnapshot("Move");
  f.O(2).DesignLeft = 160;
  f.s.TakeSnapshot("Move");
  ASSERT_TRUE(f.s.Undo());
  ASSERT_EQ(f.s.ObjectCount(), 2);  // Box001, Tex001
  // Restoring leaves the clipboard alone, and the paste looks Tex001 up in the rebuilt design.
  EXPECT_EQ(f.s.ClipboardList, std::vector<std::string>{"Tex001"});
  const auto made = f.s.Paste();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(f.O(made[0]).ObjectText, "the third");
  // The copy is placed from the source's restored left (96), not from 160 or its original 32.
  EXPECT_EQ(f.O(made[0]).DesignLeft, 96 + 16);
  // An entry whose clipboard names an object the rebuilt design lacks pastes nothing.
  f.s.ClipboardList = {"J001", "Nothing"};
  // Neither name is in the rebuilt design: J001 was left out as deleted, and "Nothing" never
  // existed.
  EXPECT_TRUE(f.s.Paste().empty());
}

}  // namespace
}  // namespace qvr
