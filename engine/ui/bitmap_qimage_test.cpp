/*
 * Converts a bitmap of each pixel format to QImage and back, checking the size, every pixel's
 * colour and that the round trip gives an equal bitmap.
 */
#include "engine/ui/bitmap_qimage.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

TEST(BitmapQImage, EveryLayoutCrossesBothWays) {
  for (PixelFormat f : {PixelFormat::pf1bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
    // A width of 13 makes 1-bit rows end partway through a byte.
    Bitmap bmp(13, 5, f);
    bmp.SetPixel(0, 0, kBlack);
    bmp.SetPixel(12, 4, {200, 30, 10});
    bmp.SetPixel(7, 2, {90, 90, 90});
    const QImage img = BitmapToQImage(bmp);
    ASSERT_EQ(img.width(), 13);
    ASSERT_EQ(img.height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) {
        const RgbColor c = bmp.Pixel(x, y);
        EXPECT_EQ(img.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
      }
    EXPECT_EQ(QImageToBitmap(img), bmp);
  }
  // A 1-bit scan stored white-first keeps its palette, so its bits stay as they are.
  Bitmap flipped(9, 3, PixelFormat::pf1bit);
  // Index 0 is white, so a round trip that reordered the palette or inverted the bits would not
  // compare equal.
  flipped.SetPaletteEntries(kWhite, kBlack);
  flipped.SetBit(4, 1, false);
  EXPECT_EQ(QImageToBitmap(BitmapToQImage(flipped)), flipped);
  EXPECT_TRUE(QImageToBitmap(QImage()).Empty());
}

}  // namespace
}  // namespace qvr
