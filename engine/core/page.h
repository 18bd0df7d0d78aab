#pragma once
// The binarised page and the reference corners found on it: Point, an integer point in
// pixels (formerly TPoint), and DarkPixelArray, the page's dark pixels (formerly Tgbr2).
#include <cstdint>
#include <vector>

namespace qvr {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A work array of the page: [x][y] of booleans, true for a dark pixel. Pixels outside the
// page read as white, so windows that reach past an edge need no special case.
class DarkPixelArray {
 public:
  DarkPixelArray() = default;
  DarkPixelArray(int width, int height) { Resize(width, height); }
  void Resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    bits_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  // Resizes keeping the storage (no clearing, no fresh pages when the size is the same);
  // every cell is to be written before it is read.
  void Reshape(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    bits_.resize(static_cast<size_t>(width_) * height_);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  bool Get(int x, int y) const {
    return Inside(x, y) && bits_[static_cast<size_t>(y) * width_ + x] != 0;
  }
  void Set(int x, int y, bool dark) {
    if (Inside(x, y)) bits_[static_cast<size_t>(y) * width_ + x] = dark ? 1 : 0;
  }
  // Row-major storage (one byte per pixel), for fast loops that check bounds themselves.
  const uint8_t* Row(int y) const { return bits_.data() + static_cast<size_t>(y) * width_; }
  uint8_t* Row(int y) { return bits_.data() + static_cast<size_t>(y) * width_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bits_;
};

// The four reference corners of the current image in page pixels.
struct SheetCorners {
  Point TL, TR, BL, BR;
  bool CornerNotFound = false;
};

}  // namespace qvr
