#pragma once
// Corner snap: refines a frame corner found by line fitting by looking at the printed corner
// itself, in an 80 x 80 pixel neighbourhood of the page.
//
// The neighbourhood holds the largest dark shape that touches its border without crossing
// it from side to side and without being solid: the L where two frame lines meet. The point
// moves to the corner of that shape's bounding box on the side where the L's arms meet,
// which for a frame corner is the outer corner of the L.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/image/bitmap.h"

namespace qvr {

// A 24-bit picture, rows top first, each pixel blue, green, red.
struct SnapBitmap {
  static constexpr int kSize = 80;
  int W = kSize;
  int H = kSize;
  std::vector<uint8_t> bgr = std::vector<uint8_t>(static_cast<size_t>(kSize) * kSize * 3, 255);

  void Fill(uint8_t b, uint8_t g, uint8_t r);
  void SetPixel(int x, int y, uint8_t b, uint8_t g, uint8_t r);
  uint8_t Red(int x, int y) const { return bgr[(static_cast<size_t>(y) * W + x) * 3 + 2]; }
};

// The search inside one window picture. Returns the corner in window coordinates, or
// (-1, -1) when no shape qualifies. Draws a red cross-hair through the result.
Point FindWindowCorner(SnapBitmap& bitmap);

// The corner snap: the state and operations of the corner snap window. The window itself (caption,
// picture, visibility) is drawn by the user interface through EngineUi::CornerSnapWindow.
class CornerSnap {
 public:
  explicit CornerSnap(EngineUi& ui = NullEngineUi()) : ui_(ui) {}

  // P is a corner in page pixels; returns the snapped corner, or P when nothing is found.
  // The search reads the page, never the page view, so developer trace marks drawn there
  // cannot move a corner. Pixels outside the page count as white.
  // show: the option "Show" (ShowCornerSnap); the window is shown when it is on, hidden when off.
  //
  // picture: the page picture as loaded (grey or colour). The window then holds the page at
  // 15 bits per pixel and a pixel is dark when its red is below 100 there, that is below
  // 104 on the page: a light pencil line (grey 104 and above) touching the frame is not
  // part of the corner's shape, while the page's binarised copy (dark below 128) would make
  // it one and move the corner. Without a picture, or for a 1-bit page, the binarised page
  // is drawn black and white.
  Point SnapCorner(const DarkPixelArray& page, Point P, bool show, const Bitmap* picture = nullptr);

  const SnapBitmap& Picture() const { return picture_; }
  const std::string& Caption() const { return caption_; }

 private:
  EngineUi& ui_;
  SnapBitmap picture_;
  std::string caption_ = "Corner Ajusment";
};

}  // namespace qvr
