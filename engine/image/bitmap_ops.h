#pragma once
// Pixel operations on page pictures and colour arithmetic on packed colours. A crop
// rectangle is a PixelRect (formerly TRect).
#include <array>
#include <cstdint>

#include "engine/image/bitmap.h"

namespace qvr {

struct PixelRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// CropBitmap: a new bitmap (Right - Left) x (Bottom - Top) in the picture's layout holding
// the picture drawn at (-Left, -Top); parts of the rectangle outside the picture are white.
// An empty or inverted rectangle gives an empty bitmap.
Bitmap CropBitmap(const PixelRect& rect, const Bitmap& picture);

// ThresholdBitmap: every pixel becomes white when (r + g + b) / 3 (integer division) is
// greater than level, else black (a grey equal to level is black). The result has the
// picture's layout; other layouts than 24-bit work the same through their pixel colours.
Bitmap ThresholdBitmap(const Bitmap& picture, int level);

// RotateBitmap90: a quarter turn anticlockwise into a new bitmap, height x width, in the
// picture's layout: source pixel (x, y) goes to (y, W - 1 - x), W being the source width.
// Every pixel is moved, the last (width mod 8) pixels of 1-bit rows too.
Bitmap RotateBitmap90(const Bitmap& picture);

// A half turn in place: pixel (x, y) goes to (W - 1 - x, H - 1 - y).
void RotateBitmap180(Bitmap& picture);

// FixInvertedMonochrome: a 1-bit scan whose palette entry 0 is black and whose scan line 20
// is mostly all-black bytes (zero bytes / width > 0.1) came out with its polarity inverted;
// every byte is then inverted. Pictures that are not 1-bit, or have fewer than 21 rows,
// are left alone. Returns true when the picture was inverted.
bool FixInvertedMonochrome(Bitmap& picture);

// Packed colours: red << 16 | green << 8 | blue.
using PackedColor = int32_t;
using ColorMatrix = std::array<std::array<double, 3>, 3>;

// Rows applied to (red, green, blue): luminance, red difference, blue difference.
inline constexpr ColorMatrix ColorDifferenceMatrix = {{
    {0.299, 0.587, 0.114},
    {0.701, -0.587, 0.071},
    {-0.299, -0.587, 0.886},
}};

// A 24-bit pixel as it lies in a scan line: blue, green, red.
struct PixelTriple {
  uint8_t b = 0, g = 0, r = 0;
  friend bool operator==(const PixelTriple&, const PixelTriple&) = default;
};

// ClampInt: value limited to 0..upper.
int ClampInt(int value, int upper);
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
// ColorChannel: 0 red (bits 16-23), 1 green (bits 8-15), 2 blue (bits 0-7).
int ColorChannel(int channel, PackedColor color);
inline PackedColor PackColor(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
// The packed colour of a 24-bit pixel at p (byte 2, red, goes to bits 16-23).
inline PackedColor PackedColorAt(const uint8_t* p) { return (p[2] << 16) | (p[1] << 8) | p[0]; }
// ColorTriple: the 3-byte pixel of red, green, blue.
inline PixelTriple ColorTriple(uint8_t r, uint8_t g, uint8_t b) { return PixelTriple{b, g, r}; }
// ColorDistance: the sum of the absolute channel differences (0..765).
int ColorDistance(PackedColor a, PackedColor b);
// TransformColor: each row's dot product with (r, g, b), rounded halves to even and clamped
// to 0..255; row 1 goes to the red position, row 2 green, row 3 blue.
PixelTriple TransformColor(const ColorMatrix& m, PackedColor color);

}  // namespace qvr
