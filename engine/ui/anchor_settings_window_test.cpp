/*
 * Tests the window against real AnchorSettings. Template loads must fill the controls without
 * feeding values back, while an operator's edits must reach the settings. A detection run must
 * update the blob count, the title and the picture. The last test checks the rule for showing the
 * window's button.
 */
#include "engine/ui/anchor_settings_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "engine/register/three_marker_reference.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

TEST(AnchorSettingsWindowTest, TemplateLoadsFillTheControlsWithoutFiringTheirHandlers) {
  testsupport::StartTestApp("engine_ui_tests");
  AnchorSettings settings;
  std::string status = "1700x2338";
  // The size provider reads status by reference, so the button later sees "1700x2338".
  AnchorSettingsWindow window(settings, [&] { return status; });
  EXPECT_EQ(window.windowTitle(), "Voltan");
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  // The form's own values before any template.
  EXPECT_EQ(window.MinimumAreaSpin()->value(), 75);
  EXPECT_EQ(window.MaximumAreaSpin()->value(), 300);

  TemplateReference ref;  // no anchor keys: the template defaults
  ref.AutoBottomRight = 5;
  ref.Solidity = true;
  ref.SolidLevel = "60";
  settings.LoadTemplate(ref);
  EXPECT_EQ(window.MinimumAreaSpin()->value(), 74);
  EXPECT_EQ(window.MaximumAreaSpin()->value(), 401);
  // The spin box clamps the 5 to its maximum of 2.
  EXPECT_EQ(window.BottomRightRepairSpin()->value(), 2);
  EXPECT_EQ(settings.AnchorCorner, 5);  // not taken from the control
  EXPECT_TRUE(window.SolidityBox()->isChecked());
  EXPECT_EQ(window.SoliditySpin()->value(), 60);
  EXPECT_EQ(window.TemplateWidthEdit()->text(), "744");

  // An operator's changes reach the settings the detection reads.
  window.MinimumAreaSpin()->setValue(50);
  EXPECT_EQ(settings.MinimumArea, 50);
  // This change is not blocked, so valueChanged runs CornerChanged(1).
  window.BottomRightRepairSpin()->setValue(1);
  EXPECT_EQ(settings.AnchorCorner, 1);
  window.SolidityBox()->setChecked(false);
  EXPECT_FALSE(settings.Solidity);
  // Loading the template again restores its values.
  settings.LoadTemplate(ref);
  EXPECT_EQ(window.MinimumAreaSpin()->value(), 74);
  EXPECT_EQ(settings.MinimumArea, 74);
  EXPECT_EQ(settings.AnchorCorner, 5);

  // The click reads "1700x2338" and splits it into the two size fields.
  window.CurrentImageSizeButton()->click();
  EXPECT_EQ(window.TemplateWidthEdit()->text(), "1700");
  EXPECT_EQ(window.TemplateHeightEdit()->text(), "2338");
}

TEST(AnchorSettingsWindowTest, ShowsTheLastDetection) {
  testsupport::StartTestApp("engine_ui_tests");
  AnchorSettings settings;
  settings.LoadTemplate(TemplateReference{});
  // With no size provider, the image-size button does nothing.
  AnchorSettingsWindow window(settings, nullptr);
  DarkPixelArray page(744, 1169);
  // Marks four 16x16 dark squares, from c-8 to c+7 on each axis, one near each corner of the page.
  for (Point c : {Point{50, 50}, Point{650, 50}, Point{50, 850}, Point{650, 850}})
    for (int y = c.y - 8; y < c.y + 8; ++y)
      for (int x = c.x - 8; x < c.x + 8; ++x) page.Set(x, y, true);
  ThreeMarkerReference triple;
  triple.UpdateScale(744, 1169);
  BlobAnchors anchors;
  // The detection fires Changed, which runs Refresh and updates the count, the title and the
  // picture.
  anchors.DetectAnchorMarks(page, triple, settings, "sheet.gif");
  EXPECT_EQ(window.BlobCountLabel()->text(), "4");
  EXPECT_TRUE(window.windowTitle().startsWith("sheet.gif["));
  EXPECT_FALSE(window.BlobPictureLabel()->pixmap().isNull());
  // The picture has the page's full width, 744, with no scaling.
  EXPECT_EQ(window.BlobPictureLabel()->pixmap().width(), 744);
}

TEST(AnchorSettingsWindowTest, TheButtonShowsWithTheMarkerFileOrBoxTracer) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "voltan_marker";
  std::filesystem::create_directories(dir);
  // Deleting any leftover marker first makes the "no file" case hold in a reused temp folder.
  std::filesystem::remove(dir / "ngipi");
  EXPECT_FALSE(ShowsAnchorWindowButton(dir.string(), false));
  EXPECT_TRUE(ShowsAnchorWindowButton(dir.string(), true));
  // An empty file is enough, because only its existence is checked.
  std::ofstream(dir / "ngipi") << "";
  EXPECT_TRUE(ShowsAnchorWindowButton(dir.string(), false));
}

}  // namespace
}  // namespace qvr
