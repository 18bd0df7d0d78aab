/*
 * Holds an image as rows of bytes in one of three pixel formats and converts between them. 1-bit
 * pixels are indices into a two-entry palette, the leftmost pixel in a byte's top bit; 8-bit
 * pixels are grey levels; 24-bit pixels are stored blue, green, red. Every reduction to black and
 * white uses one threshold, a channel sum above 382, so grey and colour sources split the same
 * way. SetMonochromePalette brings any bitmap to 1-bit with entry 0 black and entry 1 white,
 * rewriting the bits so each pixel keeps its shade.
 */
#include "engine/image/bitmap.h"

#include <cassert>
#include <cstring>

namespace qvr {

namespace {

// 382 is just under half of 765, so (128,128,128) sums to 384 and is white, while (127,127,127)
// sums to 381 and is dark.
bool NearerWhite(RgbColor c) { return int(c.r) + c.g + c.b > 382; }

// The index of the palette colour nearest to c (ties go to entry 0).
int NearestEntry(const std::array<RgbColor, 2>& pal, RgbColor c) {
  auto dist = [&](RgbColor p) {
    const int dr = int(p.r) - c.r, dg = int(p.g) - c.g, db = int(p.b) - c.b;
    return dr * dr + dg * dg + db * db;
  };
  return dist(pal[1]) < dist(pal[0]) ? 1 : 0;
}

}  // namespace

int Bitmap::RowBytesFor(int width, PixelFormat format) {
  switch (format) {
    // Rounds up to whole bytes, so a width of 9 takes 2 bytes.
    case PixelFormat::pf1bit: return (width + 7) / 8;
    case PixelFormat::pf8bit: return width;
    case PixelFormat::pf24bit: return width * 3;
  }
  return 0;
}

Bitmap::Bitmap(int width, int height, PixelFormat format) {
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  // A non-positive side makes the bitmap 0 x 0 and leaves it with no data.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  format_ = format;
  rowBytes_ = RowBytesFor(width_, format);
  // White: all bits 1 (entry 1 is white), grey 255, blue/green/red 255.
  data_.assign(static_cast<size_t>(rowBytes_) * height_, 0xFF);
}

RgbColor Bitmap::Pixel(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  const uint8_t* row = ScanLine(y);
  switch (format_) {
    case PixelFormat::pf1bit: return palette_[Bit(x, y) ? 1 : 0];
    case PixelFormat::pf8bit: return RgbColor{row[x], row[x], row[x]};
    case PixelFormat::pf24bit: {
      const uint8_t* p = row + 3 * x;
      return RgbColor{p[2], p[1], p[0]};
    }
  }
  return kBlack;
}

void Bitmap::SetPixel(int x, int y, RgbColor c) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  uint8_t* row = ScanLine(y);
  switch (format_) {
    // The nearest palette entry is chosen, so a mid grey follows whichever entry is closer, not a
    // fixed threshold.
    case PixelFormat::pf1bit: SetBit(x, y, NearestEntry(palette_, c) == 1); break;
    // Integer division truncates, so (255,255,254) stores 254.
    case PixelFormat::pf8bit: row[x] = static_cast<uint8_t>((int(c.r) + c.g + c.b) / 3); break;
    case PixelFormat::pf24bit: {
      uint8_t* p = row + 3 * x;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      break;
    }
  }
}

Bitmap NewBitmap(int width, int height, PixelFormat format) {
  return Bitmap(width, height, format);
}

Bitmap ConvertBitmap(const Bitmap& picture, PixelFormat format) {
  // A matching format returns an unchanged copy.
  if (picture.Format() == format) return picture;
  Bitmap out(picture.Width(), picture.Height(), format);
  const int w = picture.Width(), h = picture.Height();
  const PixelFormat from = picture.Format();
  // The colour of a 1-bit pixel is its palette entry.
  const auto& pal = picture.Palette();
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = picture.ScanLine(y);
    uint8_t* dst = out.ScanLine(y);
    auto rgb = [&](int x) -> RgbColor {
      switch (from) {
        case PixelFormat::pf1bit: return pal[(src[x >> 3] >> (7 - (x & 7))) & 1];
        case PixelFormat::pf8bit: return RgbColor{src[x], src[x], src[x]};
        case PixelFormat::pf24bit: return RgbColor{src[3 * x + 2], src[3 * x + 1], src[3 * x]};
      }
      return kBlack;
    };
    // The row starts all white; only dark pixels clear their bit, so the padding bits of the last
    // byte stay set.
    if (format == PixelFormat::pf1bit) {
      std::memset(dst, 0xFF, out.RowBytes());
      if (from == PixelFormat::pf8bit) {
        for (int x = 0; x < w; ++x)
          if (3 * int(src[x]) <= 382) dst[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      } else {
        for (int x = 0; x < w; ++x)
          if (!NearerWhite(rgb(x))) dst[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      }
    } else if (format == PixelFormat::pf8bit) {
      if (from == PixelFormat::pf24bit) {
        // src steps three bytes per pixel, and the average of blue, green and red needs no
        // reordering.
        for (int x = 0; x < w; ++x, src += 3)
          dst[x] = static_cast<uint8_t>((int(src[0]) + src[1] + src[2]) / 3);
      } else {
        for (int x = 0; x < w; ++x) {
          const RgbColor c = rgb(x);
          dst[x] = static_cast<uint8_t>((int(c.r) + c.g + c.b) / 3);
        }
      }
    } else {
      for (int x = 0; x < w; ++x) {
        const RgbColor c = rgb(x);
        dst[3 * x] = c.b;
        dst[3 * x + 1] = c.g;
        dst[3 * x + 2] = c.r;
      }
    }
  }
  return out;
}

void SetMonochromePalette(Bitmap& bitmap) {
  if (bitmap.Format() != PixelFormat::pf1bit) {
    bitmap = ConvertBitmap(bitmap, PixelFormat::pf1bit);
    return;
  }
  const auto pal = bitmap.Palette();
  const bool white0 = NearerWhite(pal[0]);
  const bool white1 = NearerWhite(pal[1]);
  bitmap.SetPaletteEntries(kBlack, kWhite);
  // Pixel bits already mean black for 0 and white for 1, so nothing is rewritten.
  if (!white0 && white1) return;  // already black/white
  const int w = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    // The palette was reversed, so flipping every bit keeps each pixel's shade.
    if (white0 && !white1) {
      for (int b = 0; b < bitmap.RowBytes(); ++b) row[b] = static_cast<uint8_t>(~row[b]);
    } else {
      // Both entries show the same shade: every pixel takes it.
      std::memset(row, white0 ? 0xFF : 0x00, bitmap.RowBytes());
    }
    // Keep the unused low bits of the last byte white.
    if (w % 8) row[bitmap.RowBytes() - 1] |= static_cast<uint8_t>(0xFF >> (w % 8));
  }
}

}  // namespace qvr
