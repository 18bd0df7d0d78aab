/*
 * Finds a sheet's three registration markers and tests a light reverse spot. SetFrom copies the
 * template's marker boxes, page size and noise and reverse limits. LocateMarkers first sets the
 * page-to-template ratios through UpdateScale, which must run before any box is scaled. It then
 * takes each marker as the centroid of the dark pixels in its scaled box, after short runs have
 * been erased from a private copy of that box. CheckReverseSpot maps the reverse spot through a
 * transform and counts the dark pixels in a square around it.
 */
#include "engine/register/three_marker_reference.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/numbers.h"

namespace qvr {

namespace {

constexpr TraceColor kRed{255, 0, 0};
constexpr TraceColor kMagenta{255, 0, 255};
constexpr TraceColor kAqua{0, 255, 255};
constexpr TraceColor kGreen{0, 255, 0};
constexpr TraceColor kBlack{0, 0, 0};

// A page box copied out with its own dark pixels; outside the page reads as light.
class BoxCopy {
 public:
  // A width or height below one gives an empty copy; Get then reads every pixel as light and Clear
  // does nothing, so callers may pass boxes that reach off the page.
  BoxCopy(const DarkPixelArray& page, int x0, int y0, int x1, int y1)
      : x0_(x0), y0_(y0), w_(std::max(0, x1 - x0 + 1)), h_(std::max(0, y1 - y0 + 1)),
        bits_(static_cast<size_t>(w_) * h_) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) bits_[static_cast<size_t>(y) * w_ + x] = page.Get(x0 + x, y0 + y);
  }
  bool Get(int x, int y) const {
    x -= x0_;
    y -= y0_;
    return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[static_cast<size_t>(y) * w_ + x] != 0;
  }
  void Clear(int x, int y) {
    x -= x0_;
    y -= y0_;
    if (x >= 0 && y >= 0 && x < w_ && y < h_) bits_[static_cast<size_t>(y) * w_ + x] = 0;
  }

 private:
  int x0_, y0_, w_, h_;
  std::vector<uint8_t> bits_;
};

// A template length times a ratio, rounded; absurd values are held where no page reaches.
int Scaled(long long v, double ratio) {
  // Clamping before rounding keeps a huge template value times a ratio inside int range; for
  // example, 3e9 becomes 1e9.
  return RoundHalfEven(std::clamp(static_cast<double>(v) * ratio, -1e9, 1e9));
}

}  // namespace

void ThreeMarkerReference::SetFrom(const TemplateReference& ref) {
  MarkerBoxes = ref.Markers;
  TemplateWidth = ref.TemplateSize.x;
  TemplateHeight = ref.TemplateSize.y;
  ReverseSpot = ref.ReverseSpot;
  MinimumReverse = ref.MinimumReverse;
  MinimumNoise = ref.MinimumNoise;
}

void ThreeMarkerReference::UpdateScale(int pageWidth, int pageHeight) {
  // A zero side would make the ratio infinite, so every sheet fails here instead.
  if (TemplateWidth == 0 || TemplateHeight == 0)
    throw std::domain_error("The template's page size (vmrsize) has a side of 0");
  WidthRatio = static_cast<double>(pageWidth) / TemplateWidth;
  HeightRatio = static_cast<double>(pageHeight) / TemplateHeight;
}

std::string RatioText(double widthRatio, double heightRatio) {
  return FormatFloat("#.0000", widthRatio) + "  " + FormatFloat("#.0000", heightRatio);
}

void ThreeMarkerReference::LocateMarkers(const DarkPixelArray& PageBits, bool TraceMode, EngineUi& ui) {
  UpdateScale(PageBits.Width(), PageBits.Height());
  if (TraceMode) ui.DrawLabel(200, 10, RatioText(WidthRatio, HeightRatio), kBlack);
  AllMarksFound = true;
  for (int i = 1; i <= 3; ++i) {
    // Slots 1 to 3 of MarkerBoxes are read, and their results go into Marks 0 to 2.
    const MarkerBox& b = MarkerBoxes[static_cast<size_t>(i)];
    bool found = false;
    Marks[static_cast<size_t>(i - 1)] =
        LocateMarkerInBox(PageBits, b.x, b.y, b.x + b.w, b.y + b.h, TraceMode, ui, &found);
    // A missing marker still stores a point, the centre of its box, but clears AllMarksFound.
    if (!found) AllMarksFound = false;
  }
  if (TraceMode) {
    const Point m1 = Marks[0];
    ui.TraceLine(m1.x, m1.y, Marks[1].x, Marks[1].y, kRed);
    ui.TraceLine(m1.x, m1.y, Marks[2].x, Marks[2].y, kRed);
    // The cross and frame sizes come from marker 1's width and are used for all three marks.
    const int half = RoundHalfEven(MarkerBoxes[1].w / 2.0);
    for (const Point& m : Marks) {
      ui.TraceLine(m.x - 50, m.y, m.x + 50, m.y, kRed);
      ui.TraceLine(m.x, m.y - 50, m.x, m.y + 50, kRed);
      ui.DrawFrame(m.x - half, m.y - half, m.x + half, m.y + half, kRed);
    }
  }
}

Point ThreeMarkerReference::LocateMarkerInBox(const DarkPixelArray& PageBits, int x0, int y0, int x1, int y1,
                                     bool TraceMode, EngineUi& ui, bool* found) const {
  x0 = Scaled(x0, WidthRatio);
  x1 = Scaled(x1, WidthRatio);
  y0 = Scaled(y0, HeightRatio);
  y1 = Scaled(y1, HeightRatio);
  // A box lying wholly off the page holds nothing; the copy covers the page part only.
  const int cx0 = std::max(x0, -1), cy0 = std::max(y0, -1);
  const int cx1 = std::min(x1, PageBits.Width()), cy1 = std::min(y1, PageBits.Height());
  BoxCopy box(PageBits, cx0, cy0, cx1, cy1);

  // Column cleaning: only the first dark run of each column; a run shorter than the noise
  // limit is erased with the pixel after it.
  for (int x = cx0; x <= cx1; ++x) {
    int y = y0;
    while (y < y1 && !box.Get(x, y)) ++y;
    const int start = y;
    while (y < y1 && box.Get(x, y)) ++y;
    // The scan stops before y1, so a run reaching the box bottom is cut there. The clear includes
    // y, the pixel after the run. A column with no dark pixel clears only y1.
    if (y - start < MinimumNoise)
      for (int k = start; k <= y; ++k) box.Clear(x, k);
  }
  // Row cleaning, the same across each row.
  for (int y = cy0; y <= cy1; ++y) {
    // Rows are cleaned after columns, so they see only the runs the column pass left.
    int x = x0;
    while (x < x1 && !box.Get(x, y)) ++x;
    const int start = x;
    while (x < x1 && box.Get(x, y)) ++x;
    if (x - start < MinimumNoise)
      for (int k = start; k <= x; ++k) box.Clear(k, y);
  }

  long long sum = 0, count = 0;
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      if (box.Get(x, y)) {
        sum += y;
        ++count;
      } else if (TraceMode) {
        ui.TracePoint(x, y, kMagenta);
      }
    }
  }
  // Integer division truncates: dark rows 10, 11 and 13 give 34 / 3 = 11.
  const int cy = count > 0 ? static_cast<int>(sum / count) : (y0 + y1) / 2;
  sum = 0;
  count = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (box.Get(x, y)) {
        sum += x;
        ++count;
      } else if (TraceMode) {
        ui.TracePoint(x, y, kAqua);
      }
    }
  }
  const int cx = count > 0 ? static_cast<int>(sum / count) : (x0 + x1) / 2;
  // This count comes from the x pass, which visits the same pixels as the y pass.
  if (found) *found = count > 0;
  return {cx, cy};
}

bool ThreeMarkerReference::CheckReverseSpot(const DarkPixelArray& PageBits, const PageTransform& transform,
                                  int HalfCell, bool areaChecker, EngineUi& ui) const {
  Point p = TemplateToImage(transform, ReverseSpot.x, ReverseSpot.y);
  const int h = HalfCell;
  const int n = 2 * h + 1;
  // A square past the right edge is moved left, so its right edge sits at Width - h.
  if (PageBits.Width() < p.x + h) p.x = PageBits.Width() - 2 * h;
  int dark = 0;
  for (int y = p.y - h; y <= p.y + h; ++y)
    for (int x = p.x - h; x <= p.x + h; ++x) dark += PageBits.Get(x, y);
  // Rounded half to even: with h 2 and MinimumReverse 0.5, n is 5 and 12.5 becomes 12.
  const int threshold = RoundHalfEven(n * MinimumReverse * n);
  if (areaChecker) ui.DrawFrame(p.x - h, p.y - h, p.x + h, p.y + h, kGreen);
  // True only when the square holds fewer dark pixels than the threshold.
  return dark < threshold;
}

void ThreeMarkerReference::DrawPageLabel(EngineUi& ui, const std::string& text) {
  ui.DrawLabel(10, 200, text, kBlack);
}

}  // namespace qvr
