/*
 * Snaps a page corner to the printed L of a frame corner. SnapCorner copies an 80 x 80 window
 * centred on the point into a SnapBitmap, either from the page picture cut to 15 bits or from the
 * binarised page. FindWindowCorner turns the window's red bytes into a dark grid, and ShapeFinder
 * clears it one 4-connected shape at a time. The chosen shape's box corner, in window coordinates,
 * is shifted back to page coordinates. The picture, with its red cross-hair, and a caption then go
 * to the user interface.
 */
#include "engine/register/corner_snap.h"

#include <algorithm>
#include <cstdio>

namespace qvr {

void SnapBitmap::Fill(uint8_t b, uint8_t g, uint8_t r) {
  // The bound i + 2 < size writes only whole triples.
  for (size_t i = 0; i + 2 < bgr.size(); i += 3) {
    bgr[i] = b;
    bgr[i + 1] = g;
    bgr[i + 2] = r;
  }
}

void SnapBitmap::SetPixel(int x, int y, uint8_t b, uint8_t g, uint8_t r) {
  // Coordinates outside the window are ignored rather than written.
  if (x < 0 || y < 0 || x >= W || y >= H) return;
  size_t i = (static_cast<size_t>(y) * W + x) * 3;
  bgr[i] = b;
  bgr[i + 1] = g;
  bgr[i + 2] = r;
}

namespace {

struct Box {
  int left, top, right, bottom;
};

// The shapes of one window: a dark grid that the flood fill clears shape by shape.
class ShapeFinder {
 public:
  // The grid is built once (dark when red is below 100); fills then clear it, so a pixel of an
  // earlier shape never starts a new one.
  explicit ShapeFinder(const SnapBitmap& bmp) : w_(bmp.W), h_(bmp.H), grid_(static_cast<size_t>(w_) * h_) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) grid_[Index(x, y)] = bmp.Red(x, y) < 100;
  }

  bool Dark(int x, int y) const { return grid_[Index(x, y)]; }

  // Scan-line flood fill, 4-connected. A popped seed is not tested again: when another run
  // has already cleared it, its run is the seed alone and it is counted once more, which
  // the solidity test below takes as it comes.
  void FillComponent(int x, int y) {
    stack_.clear();
    pixels_ = 0;
    box_ = {x, y, x, y};
    stack_.push_back({x, y});
    while (!stack_.empty()) {
      Point s = stack_.back();
      stack_.pop_back();
      // Runs are vertical: the seed's column is extended up to j and down to i, and the columns on
      // either side are searched for new runs.
      int j = s.y;
      while (j > 0 && grid_[Index(s.x, j - 1)]) --j;
      int i = s.y;
      while (i < h_ - 1 && grid_[Index(s.x, i + 1)]) ++i;
      box_.top = std::min(box_.top, j);
      box_.bottom = std::max(box_.bottom, i);
      box_.left = std::min(box_.left, s.x);
      box_.right = std::max(box_.right, s.x);
      bool leftFlag = false;
      bool rightFlag = false;
      for (int r = j; r <= i; ++r) {
        if (s.x > 0) {
          if (grid_[Index(s.x - 1, r)]) {
            // The flag is set by the first dark neighbour and reset by a light one, so each
            // neighbouring stretch of dark pixels is pushed once.
            if (!leftFlag) {
              stack_.push_back({s.x - 1, r});
              leftFlag = true;
            }
          } else {
            leftFlag = false;
          }
        }
        if (s.x < w_ - 1) {
          if (grid_[Index(s.x + 1, r)]) {
            if (!rightFlag) {
              stack_.push_back({s.x + 1, r});
              rightFlag = true;
            }
          } else {
            rightFlag = false;
          }
        }
        ++pixels_;
        grid_[Index(s.x, r)] = false;
      }
    }
  }

  const Box& ShapeBox() const { return box_; }
  long ShapePixels() const { return pixels_; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }

  int w_, h_;
  std::vector<char> grid_;
  std::vector<Point> stack_;
  long pixels_ = 0;
  Box box_{};
};

}  // namespace

Point FindWindowCorner(SnapBitmap& bitmap) {
  const int W = bitmap.W;
  const int H = bitmap.H;
  Point R{-1, -1};
  bool haveBest = false;
  double bestArea = -1.0;
  Box best{};
  int bestCx = 0, bestCy = 0;

  ShapeFinder shapes(bitmap);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!shapes.Dark(x, y)) continue;
      shapes.FillComponent(x, y);
      const Box& b = shapes.ShapeBox();
      // Kept are shapes within 2 pixels of the border that reach neither across the width (right
      // >= W - 2, column 78) nor down the height (bottom >= H - 3, row 77).
      bool inside = b.left > 2 && b.top > 2 && b.right < W - 2 && b.bottom < H - 2;
      bool spansWidth = b.left <= 2 && b.right >= W - 2;
      bool spansHeight = b.top <= 2 && b.bottom >= H - 3;
      if (inside || spansWidth || spansHeight) continue;
      double area = static_cast<double>(b.right - b.left + 1) * (b.bottom - b.top + 1);
      // A fill ratio above 0.8 marks a solid block, such as a square touching the border, and
      // rejects it.
      if (static_cast<double>(shapes.ShapePixels()) / area > 0.8) continue;  // solid
      // Strict > keeps the first shape met in row-major order among equal box areas.
      if (area > bestArea) {
        haveBest = true;
        bestArea = area;
        best = b;
        bestCx = (b.left + b.right) / 2;
        bestCy = (b.top + b.bottom) / 2;
      }
    }
  }
  if (haveBest) {
    // The box edge opposite its centre is taken. An L running right and down from (500, 400),
    // snapped from (504, 403), has the window box 36..79 x 37..79 and centre (57, 58), past the
    // middle on both axes, so R = (36, 37).
    R.x = bestCx > W / 2 ? best.left : best.right;
    R.y = bestCy > H / 2 ? best.top : best.bottom;
    // The cross-hair goes in after the search, into the picture that SnapCorner then shows.
    for (int x = 0; x < W; ++x) bitmap.SetPixel(x, R.y, 0, 0, 255);
    for (int y = 0; y < H; ++y) bitmap.SetPixel(R.x, y, 0, 0, 255);
  }
  return R;
}

Point CornerSnap::SnapCorner(const DarkPixelArray& page, Point P, bool show, const Bitmap* picture) {
  Point Q = P;
  SnapBitmap& bmp = picture_;
  bmp.Fill(255, 255, 255);
  // This origin puts P at window pixel (40, 40).
  const int ox = P.x - bmp.W / 2;
  const int oy = P.y - bmp.H / 2;
  // The picture is used only when it has the page's exact size and is not 1-bit.
  const bool fromPicture = picture && !picture->Empty() &&
                           picture->Format() != PixelFormat::pf1bit &&
                           picture->Width() == page.Width() && picture->Height() == page.Height();
  if (fromPicture) {
    // Each channel cut to the 5 bits of a 15-bit pixel and widened again.
    auto five = [](uint8_t c) { return static_cast<uint8_t>(c & 0xF8); };
    for (int y = 0; y < bmp.H; ++y) {
      const int py = oy + y;
      if (py < 0 || py >= picture->Height()) continue;
      for (int x = 0; x < bmp.W; ++x) {
        const int px = ox + x;
        if (px < 0 || px >= picture->Width()) continue;
        const RgbColor c = picture->Pixel(px, py);
        bmp.SetPixel(x, y, five(c.b), five(c.g), five(c.r));
      }
    }
  } else {
    for (int y = 0; y < bmp.H; ++y)
      for (int x = 0; x < bmp.W; ++x)
        if (page.Get(ox + x, oy + y)) bmp.SetPixel(x, y, 0, 0, 0);
  }

  Point R = FindWindowCorner(bmp);
  // Q = P + R - 40 on each axis: (504 + 36 - 40, 403 + 37 - 40) = (500, 400). The result (-1, -1)
  // leaves P.
  if (R.x >= 0 || R.y >= 0) Q = {P.x + R.x - bmp.W / 2, P.y + R.y - bmp.H / 2};

  char caption[64];
  // The caption reads P then R, as "504 403 36 37". The window gets the picture on every call;
  // show decides only whether it is visible.
  std::snprintf(caption, sizeof caption, "%d %d %d %d", P.x, P.y, R.x, R.y);
  caption_ = caption;
  ui_.CornerSnapWindow(bmp.bgr, bmp.W, bmp.H, caption_, show);
  return Q;
}

}  // namespace qvr
