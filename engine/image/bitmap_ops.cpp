/*
 * Crops, thresholds and turns page bitmaps in all three layouts, and does arithmetic on packed
 * colours. Crop, threshold and the quarter turn return a new Bitmap. RotateBitmap180 builds one
 * and moves it into the caller's bitmap. FixInvertedMonochrome changes bytes in place. Whole-row
 * writes to 1-bit rows end with WhitenRowTail, so padding bits stay white. The colour helpers all
 * unpack through ColorChannel.
 */
#include "engine/image/bitmap_ops.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/numbers.h"

namespace qvr {

namespace {

// Keeps the unused low bits of a 1-bit row's last byte white.
void WhitenRowTail(Bitmap& bmp, int y) {
  // Width 20 gives rest 4 and mask 0x0F, setting the four unused low bits of byte 2; widths that
  // are multiples of 8 have no tail.
  const int rest = bmp.Width() % 8;
  if (rest) bmp.ScanLine(y)[bmp.RowBytes() - 1] |= static_cast<uint8_t>(0xFF >> rest);
}

}  // namespace

Bitmap CropBitmap(const PixelRect& rect, const Bitmap& picture) {
  const int w = rect.Right - rect.Left;
  const int h = rect.Bottom - rect.Top;
  // A zero or negative size returns early, so the fills below never see a negative size.
  if (w <= 0 || h <= 0) return Bitmap(0, 0, picture.Format());
  Bitmap out(w, h, picture.Format());
  out.SetPaletteEntries(picture.Palette()[0], picture.Palette()[1]);
  if (picture.Format() == PixelFormat::pf1bit) {
    // Outside the picture stays white whatever the palette says.
    const auto& pal = picture.Palette();
    // The brighter palette entry by channel sum is the white bit, and a tie picks 1; with entry 0
    // brighter, every bit is cleared here.
    const bool whiteBit = int(pal[1].r) + pal[1].g + pal[1].b >= int(pal[0].r) + pal[0].g + pal[0].b;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.SetBit(x, y, whiteBit);
  }
  // The overlap of rectangle and picture: {15, -2, 25, 3} on 20 x 10 gives x 15..20, y 0..3,
  // landing at target columns 0 to 4, rows 2 to 4.
  const int x0 = IntMax(rect.Left, 0), x1 = IntMin(rect.Right, picture.Width());
  const int y0 = IntMax(rect.Top, 0), y1 = IntMin(rect.Bottom, picture.Height());
  if (x0 >= x1 || y0 >= y1) return out;
  for (int y = y0; y < y1; ++y) {
    if (picture.Format() == PixelFormat::pf1bit) {
      for (int x = x0; x < x1; ++x) out.SetBit(x - rect.Left, y - rect.Top, picture.Bit(x, y));
    } else {
      const int bpp = picture.Format() == PixelFormat::pf24bit ? 3 : 1;
      // 8-bit and 24-bit rows are byte-aligned, so each overlapping run is one copy of bpp bytes
      // per pixel.
      std::memcpy(out.ScanLine(y - rect.Top) + bpp * (x0 - rect.Left),
                  picture.ScanLine(y) + bpp * x0, static_cast<size_t>(bpp) * (x1 - x0));
    }
  }
  return out;
}

Bitmap ThresholdBitmap(const Bitmap& picture, int level) {
  const int w = picture.Width(), h = picture.Height();
  Bitmap out(w, h, picture.Format());
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = picture.ScanLine(y);
    uint8_t* dst = out.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int grey;
      if (picture.Format() == PixelFormat::pf24bit) {
        const uint8_t* p = src + 3 * x;
        // The channel sum does not depend on byte order, so 24-bit rows are read directly; other
        // layouts go through Pixel.
        grey = (int(p[0]) + p[1] + p[2]) / 3;
      } else {
        const RgbColor c = picture.Pixel(x, y);
        grey = (int(c.r) + c.g + c.b) / 3;
      }
      // Strictly greater: at level 127, (127 + 127 + 128) / 3 = 127 stays black.
      const bool white = grey > level;
      switch (out.Format()) {
        case PixelFormat::pf24bit: std::memset(dst + 3 * x, white ? 255 : 0, 3); break;
        case PixelFormat::pf8bit: dst[x] = white ? 255 : 0; break;
        case PixelFormat::pf1bit: out.SetBit(x, y, white); break;
      }
    }
  }
  return out;
}

Bitmap RotateBitmap90(const Bitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  // Width and height swap: 3 x 2 becomes 2 x 3.
  Bitmap out(h, w, picture.Format());
  out.SetPaletteEntries(picture.Palette()[0], picture.Palette()[1]);
  // Source (x, y) -> target (y, w - 1 - x): target row r is source column w - 1 - r.
  std::vector<const uint8_t*> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = picture.ScanLine(y);
  for (int r = 0; r < w; ++r) {
    const int x = w - 1 - r;
    uint8_t* dst = out.ScanLine(r);
    switch (picture.Format()) {
      case PixelFormat::pf24bit:
        for (int c = 0; c < h; ++c) std::memcpy(dst + 3 * c, rows[c] + 3 * x, 3);
        break;
      case PixelFormat::pf8bit:
        for (int c = 0; c < h; ++c) dst[c] = rows[c][x];
        break;
      case PixelFormat::pf1bit: {
        const int byte = x >> 3;
        const int shift = 7 - (x & 7);
        // Cleared first because only set bits are ORed in; WhitenRowTail then restores the
        // padding.
        std::memset(dst, 0, out.RowBytes());
        for (int c = 0; c < h; ++c)
          if ((rows[c][byte] >> shift) & 1) dst[c >> 3] |= static_cast<uint8_t>(0x80 >> (c & 7));
        WhitenRowTail(out, r);
        break;
      }
    }
  }
  return out;
}

void RotateBitmap180(Bitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  if (picture.Empty()) return;
  Bitmap out(w, h, picture.Format());
  out.SetPaletteEntries(picture.Palette()[0], picture.Palette()[1]);
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = picture.ScanLine(y);
    // Row y goes to row h - 1 - y and column x to w - 1 - x, so (0, 0) of a 21 x 13 picture ends
    // at (20, 12).
    uint8_t* dst = out.ScanLine(h - 1 - y);
    switch (picture.Format()) {
      case PixelFormat::pf24bit:
        for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * (w - 1 - x), src + 3 * x, 3);
        break;
      case PixelFormat::pf8bit:
        for (int x = 0; x < w; ++x) dst[w - 1 - x] = src[x];
        break;
      case PixelFormat::pf1bit:
        std::memset(dst, 0, out.RowBytes());
        for (int x = 0; x < w; ++x)
          if ((src[x >> 3] >> (7 - (x & 7))) & 1) {
            const int nx = w - 1 - x;
            dst[nx >> 3] |= static_cast<uint8_t>(0x80 >> (nx & 7));
          }
        WhitenRowTail(out, h - 1 - y);
        break;
    }
  }
  // The caller's bitmap is replaced only once the turned copy is complete; turning within one
  // buffer would overwrite pixels not yet moved.
  picture = std::move(out);
}

bool FixInvertedMonochrome(Bitmap& picture) {
  if (picture.Format() != PixelFormat::pf1bit) return false;
  // Scan line 20 must exist; smaller pictures are not page scans.
  if (picture.Height() < 21) return false;
  const int w = picture.Width();
  // The last byte holding pixels, RowBytes() - 1: width 20 gives 2, width 64 gives 7.
  const int last = (w % 8) ? w / 8 : w / 8 - 1;
  const uint8_t* line = picture.ScanLine(20);
  int count = 0;
  // A byte counts when all its pixels are black; the last byte of a row whose width is not
  // a multiple of 8 is judged by its pixels only.
  const uint8_t tailMask = (w % 8) ? static_cast<uint8_t>(0xFF << (8 - w % 8)) : 0xFF;
  // Width 20 makes the mask 0xF0, so byte 2 counts when its four real pixels are 0, whatever the
  // padding holds.
  for (int b = 0; b <= last; ++b)
    if ((line[b] & (b == last ? tailMask : 0xFF)) == 0) ++count;
  // Only the red channel of entry 0 is tested.
  if (picture.Palette()[0].r != 0) return false;
  // Zero bytes are compared with the width in pixels: 7 on 64 is 0.109 and inverts; 8 on 80 is
  // exactly 0.1 and does not.
  if (static_cast<double>(count) / w <= 0.1) return false;
  for (int y = 0; y < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    // Inverting whole bytes turns the padding black, so WhitenRowTail resets it on every row.
    for (int b = 0; b <= last; ++b) row[b] = static_cast<uint8_t>(~row[b]);
    WhitenRowTail(picture, y);
  }
  return true;
}

int ClampInt(int value, int upper) {
  if (value < 0) return 0;
  if (value > upper) return upper;
  return value;
}

int ColorChannel(int channel, PackedColor color) {
  switch (channel) {
    case 0: return (color >> 16) & 0xFF;
    case 1: return (color >> 8) & 0xFF;
    default: return color & 0xFF;
  }
}

int ColorDistance(PackedColor a, PackedColor b) {
  int sum = 0;
  // (10, 20, 30) against (20, 10, 35) gives 10 + 10 + 5 = 25.
  for (int c = 0; c < 3; ++c) sum += std::abs(ColorChannel(c, a) - ColorChannel(c, b));
  return sum;
}

PixelTriple TransformColor(const ColorMatrix& m, PackedColor color) {
  const double r = ColorChannel(0, color), g = ColorChannel(1, color), b = ColorChannel(2, color);
  int out[3];
  for (int row = 0; row < 3; ++row)
    out[row] = ClampInt(RoundHalfEven(m[row][0] * r + m[row][1] * g + m[row][2] * b), 255);
  return ColorTriple(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]),
                     static_cast<uint8_t>(out[2]));
}

}  // namespace qvr
