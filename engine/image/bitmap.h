#pragma once
// Page pictures in memory: one bitmap type with the three pixel layouts the system uses.
//
//  - pf1bit: 8 pixels per byte, the most significant bit is the leftmost pixel; the bit is
//    an index into a two-entry palette. Pages made by the engine use entry 0 black and
//    entry 1 white (SetMonochromePalette), so a set bit is white. A row holds exactly
//    (width + 7) / 8 bytes; the unused low bits of the last byte are kept white (1).
//  - pf8bit: one grey byte per pixel, 0 black, 255 white.
//  - pf24bit: three bytes per pixel in the order blue, green, red.
//
// Rows are stored top to bottom without padding, so ScanLine(y) + b is byte b of row y.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvr {

enum class PixelFormat { pf1bit, pf8bit, pf24bit };

struct RgbColor {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

inline constexpr RgbColor kBlack{0, 0, 0};
inline constexpr RgbColor kWhite{255, 255, 255};

class Bitmap {
 public:
  Bitmap() = default;
  // A bitmap of the size and layout, every pixel white (1-bit: black/white palette).
  Bitmap(int width, int height, PixelFormat format);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Bytes of one row: (width + 7) / 8, width or 3 * width.
  int RowBytes() const { return rowBytes_; }
  static int RowBytesFor(int width, PixelFormat format);

  uint8_t* ScanLine(int y) { return data_.data() + static_cast<std::size_t>(y) * rowBytes_; }
  const uint8_t* ScanLine(int y) const {
    return data_.data() + static_cast<std::size_t>(y) * rowBytes_;
  }
  std::vector<uint8_t>& Bytes() { return data_; }
  const std::vector<uint8_t>& Bytes() const { return data_; }

  // The two palette entries of a 1-bit bitmap (unused for the other layouts).
  const std::array<RgbColor, 2>& Palette() const { return palette_; }
  void SetPaletteEntries(RgbColor entry0, RgbColor entry1) { palette_ = {entry0, entry1}; }

  // The colour of one pixel in any layout (no bounds check beyond an assert).
  RgbColor Pixel(int x, int y) const;
  // Sets one pixel; a 1-bit bitmap takes the nearer of its two palette colours and an
  // 8-bit bitmap the grey (r + g + b) / 3.
  void SetPixel(int x, int y, RgbColor c);
  // 1-bit only: the raw bit (palette index) of a pixel.
  bool Bit(int x, int y) const {
    return (ScanLine(y)[x >> 3] >> (7 - (x & 7))) & 1;
  }
  void SetBit(int x, int y, bool one) {
    uint8_t& b = ScanLine(y)[x >> 3];
    const uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    b = one ? static_cast<uint8_t>(b | m) : static_cast<uint8_t>(b & ~m);
  }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::pf24bit;
  int rowBytes_ = 0;
  std::array<RgbColor, 2> palette_{kBlack, kWhite};
  std::vector<uint8_t> data_;
};

// NewBitmap: a white bitmap of the size and layout.
Bitmap NewBitmap(int width, int height, PixelFormat format);

// The same picture in another layout. To 1-bit: black/white palette, a pixel is white when
// r + g + b > 382 (the nearer of black and white). To 8-bit: grey (r + g + b) / 3.
Bitmap ConvertBitmap(const Bitmap& picture, PixelFormat format);

// Gives the bitmap the two-entry palette entry 0 black, entry 1 white and makes it 1-bit,
// keeping what each pixel shows (a 1-bit bitmap with the palette the other way round has
// its bits inverted; other layouts are reduced to the nearer of black and white).
void SetMonochromePalette(Bitmap& bitmap);

}  // namespace qvr
