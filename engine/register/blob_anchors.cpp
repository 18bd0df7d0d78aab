/*
 * Finds anchor marks on a scanned page. The dark-pixel page is reduced to a template-sized
 * BlobImage, and its black regions are flood-filled and filtered by area, width-to-height ratio
 * and, optionally, fill. Four corner anchors are then chosen from the blob centres by one of
 * several strategies. DetectAnchorMarks drives the run and publishes the image, blobs, anchors and
 * a timed caption into AnchorSettings, which also holds the settings window's limits.
 * CornerNotFound is shared state: the nearest-blob searches set it when they find no blob, each
 * strategy then returns without touching Anchors, and DetectAnchorMarks restores the previous
 * anchors.
 */
#include "engine/register/blob_anchors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

// ---- Settings window state ----

void AnchorSettings::SetAnchorLimits(int minArea, int maxArea, int minAreaXY, int corner) {
  MinimumArea = minArea;
  MaxArea = maxArea;
  MinAreaXY = minAreaXY;
  // Corner is clamped to 0..2, but AnchorCorner keeps the value unclamped. RepairTopRight handles
  // any value other than 0, 1 and 2 by its default case.
  Corner = std::clamp(corner, 0, 2);
  AnchorCorner = corner;
}

void AnchorSettings::SetVmrSize(const std::string& width, const std::string& height) {
  VmrWidthText = width;
  VmrHeightText = height;
}

void AnchorSettings::LoadTemplate(const TemplateReference& ref) {
  SetAnchorLimits(ref.AutoMinSize, ref.AutoMaxSize, ref.AutoMinArea, ref.AutoBottomRight);
  SetVmrSize(ref.VmrSizeWidthText, ref.VmrSizeHeightText);
  Solidity = ref.Solidity;
  // SolidityLevel changes only when SolidLevel parses as an integer, and it is then clamped to
  // 0..100.
  int level = 70;
  if (TryParseInt(Trim(ref.SolidLevel), level)) SolidityLevel = std::clamp(level, 0, 100);
  if (Changed) Changed();
}

void AnchorSettings::CornerChanged(int value) {
  Corner = std::clamp(value, 0, 2);
  AnchorCorner = Corner;
}

bool AnchorSettings::GetCurrentImageSize(const std::string& statusText) {
  const size_t x = statusText.find('x');
  // Status text such as "2480x3508" is split at the first x, and the height keeps at most 10
  // characters. Text without an x leaves both size texts unchanged.
  if (x == std::string::npos) return false;
  VmrWidthText = statusText.substr(0, x);
  VmrHeightText = statusText.substr(x + 1, 10);
  return true;
}

// ---- Blob image ----

BlobImage ReduceToBlobImage(const DarkPixelArray& page, int width, int height) {
  BlobImage img;
  img.Width = width;
  img.Height = height;
  img.Pixels.assign(static_cast<size_t>(width) * height, BlobImage::kWhite);
  // The last column and row are never drawn and stay white.
  const int dw = width - 1, dh = height - 1;  // the drawn part
  if (dw <= 0 || dh <= 0) return img;
  // Each image pixel samples the page at the centre of its cell. With a 2000-pixel-wide page and
  // width 1001, fx = 2, so x = 10 reads page column int(10.5 * 2) = 21.
  const double fx = static_cast<double>(page.Width()) / dw;
  const double fy = static_cast<double>(page.Height()) / dh;
  std::vector<int> sx(static_cast<size_t>(dw));
  for (int x = 0; x < dw; ++x) sx[static_cast<size_t>(x)] = static_cast<int>((x + 0.5) * fx);
  for (int y = 0; y < dh; ++y) {
    const int py = static_cast<int>((y + 0.5) * fy);
    if (py < 0 || py >= page.Height()) continue;
    const uint8_t* row = page.Row(py);
    uint8_t* out = &img.At(0, y);
    for (int x = 0; x < dw; ++x) {
      const int px = sx[static_cast<size_t>(x)];
      if (px >= 0 && px < page.Width() && row[px]) out[x] = BlobImage::kBlack;
    }
  }
  return img;
}

// Scans in row order from `from` for the next black pixel, then returns the last pixel of that
// black run, which may wrap onto the next row. It returns {-1, -1} when the scan or the run
// reaches the end of the image.
Point NextBlobSeed(const BlobImage& img, Point from) {
  const int W = img.Width, H = img.Height;
  int x = from.x, y = from.y;
  // Skip what is not black; a new row starts at x = 1.
  for (;;) {
    if (y >= H) return {-1, -1};
    if (x >= W) {
      x = 1;
      ++y;
      continue;
    }
    if (img.IsBlackPixel(x, y)) break;
    ++x;
  }
  // Walk on over the black run (a new row starts at x = 0 here).
  Point last{x, y};
  for (;;) {
    ++x;
    if (x >= W) {
      x = 0;
      ++y;
    }
    if (y >= H) return {-1, -1};
    if (!img.IsBlackPixel(x, y)) return last;
    last = {x, y};
  }
}

// Scanline fill. Each popped point is extended up and down to a vertical black run. For each row
// of the run, a neighbour column is pushed once per contiguous black stretch (the flags). Every
// pixel of the run is counted into the sums and the bounding box, then painted kBlue.
BlobFill FillBlob(BlobImage& img, Point seed) {
  const int W = img.Width, H = img.Height;
  BlobFill f;
  // left and top start past the image so the first pixel sets them.
  f.left = W;
  f.top = H;
  std::vector<Point> stack{seed};
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    int top = p.y, bottom = p.y;
    while (top > 0 && img.IsBlackPixel(p.x, top - 1)) --top;
    while (bottom < H - 1 && img.IsBlackPixel(p.x, bottom + 1)) ++bottom;
    bool leftFlag = false, rightFlag = false;
    for (int r = top; r <= bottom; ++r) {
      if (p.x > 0) {
        if (img.IsBlackPixel(p.x - 1, r)) {
          if (!leftFlag) {
            stack.push_back({p.x - 1, r});
            leftFlag = true;
          }
        } else {
          leftFlag = false;
        }
      }
      if (p.x < W - 1) {
        if (img.IsBlackPixel(p.x + 1, r)) {
          if (!rightFlag) {
            stack.push_back({p.x + 1, r});
            rightFlag = true;
          }
        } else {
          rightFlag = false;
        }
      }
      f.sumX += p.x;
      f.sumY += r;
      ++f.n;
      f.left = std::min(f.left, p.x);
      f.right = std::max(f.right, p.x);
      f.top = std::min(f.top, r);
      f.bottom = std::max(f.bottom, r);
      img.At(p.x, r) = BlobImage::kBlue;
    }
  }
  return f;
}

// Right-aligns the number in four characters: 7 becomes "   7". Wider numbers keep all their
// digits.
std::string PadNumber(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", v);
  return text;
}

void BlobAnchors::FindBlobs(BlobImage& img, int minArea, int maxArea, bool solidity,
                            int solidityLevel) {
  BlobList.clear();
  Blobs.clear();
  BlobCenters.clear();
  // The search starts at (1, 1) and resumes from each seed found.
  Point seed{1, 1};
  for (;;) {
    seed = NextBlobSeed(img, seed);
    if (seed.x < 0) break;
    const BlobFill f = FillBlob(img, seed);
    const int w = f.right - f.left + 1;
    const int h = f.bottom - f.top + 1;
    if (f.n <= 0 || w <= 0 || h <= 0) continue;
    // fill is the share of the bounding box the blob covers. A 10 by 20 blob of 150 pixels has
    // fill 0.75 and ratio 0.5. With solidity on, it is accepted only when the level is below 75.
    const double fill = static_cast<double>(f.n) / (static_cast<double>(w) * h);
    const double ratio = static_cast<double>(w) / h;
    // All bounds are strict: an area equal to minArea or maxArea, or a ratio of exactly 0.2 or 5,
    // is rejected.
    bool accept = minArea < f.n && f.n < maxArea && 0.2 < ratio && ratio < 5;
    if (solidity && !(solidityLevel / 100.0 < fill)) accept = false;
    if (!accept) continue;
    BlobInfo b{static_cast<int>(f.sumX / f.n), static_cast<int>(f.sumY / f.n), f.n, fill};
    Blobs.push_back(b);
    BlobList.push_back("\"" + PadNumber(b.cx) + "\",\"" + PadNumber(b.cy) + "\",\"" +
                       PadNumber(b.n) + "\",\"   " + FormatFloat("#.00", fill) + "\"");
    // The centres are truncated means, and BlobCenters adds one to each coordinate of the centres
    // kept in Blobs and BlobList. Every anchor search uses BlobCenters.
    BlobCenters.push_back({b.cx + 1, b.cy + 1});
  }
}

// ---- Choosing the anchors ----

int BlobAnchors::ChooseAnchorSide() const {
  // Centres are ordered by x on a portrait image and by y otherwise. i counts the centres within
  // 25 of the smallest key; j is the last centre at least 25 before the largest. Keys 10, 12, 14,
  // 300 give i = 3 and j = 2; count - j = 2 < 3, so the result is 0 (portrait). Otherwise the
  // result is 2, or 1 and 3 on a landscape image.
  std::vector<Point> c = BlobCenters;
  const int count = static_cast<int>(c.size());
  const bool portrait = Image.Height > Image.Width;
  auto key = [&](const Point& p) { return portrait ? p.x : p.y; };
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (key(c[static_cast<size_t>(j)]) < key(c[static_cast<size_t>(i)]))
        std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(j)]);
  // Fewer than two centres tell no side.
  if (count < 2) return -1;
  int i = -1;
  for (int k = 1; k < count; ++k) {
    if (key(c[static_cast<size_t>(k)]) - key(c[0]) >= 25) {
      i = k;
      break;
    }
  }
  int j = -1;
  const int last = count - 1;
  for (int k = last - 1; k >= 0; --k) {
    if (key(c[static_cast<size_t>(last)]) - key(c[static_cast<size_t>(k)]) >= 25) {
      j = k;
      break;
    }
  }
  // Blobs all within 25 pixels of each other along the axis tell no side.
  if (i < 0 || j < 0) return -1;
  if (portrait) return (count - j) < i ? 0 : 2;
  return (count - j) < i ? 1 : 3;
}

// Squared distances are computed in long long, and a tie keeps the lower index. With no blobs,
// CornerNotFound is set and -1 returned.
int BlobAnchors::NearestBlob(int x, int y) {
  int best = -1;
  long long bestD = 0;
  for (size_t k = 0; k < BlobCenters.size(); ++k) {
    const long long dx = BlobCenters[k].x - x, dy = BlobCenters[k].y - y;
    const long long d = dx * dx + dy * dy;
    if (best < 0 || d < bestD) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  if (best < 0) CornerNotFound = true;
  return best;
}

// Only centres outside the margin rectangle count; a centre exactly on its right or bottom edge
// counts as outside.
int BlobAnchors::NearestBlobOutside(int x, int y) {
  const int left = MarginLeft, top = MarginTop;
  const int right = Image.Width - MarginRight, bottom = Image.Height - MarginBottom;
  int best = -1;
  long long bestD = 0;
  for (size_t k = 0; k < BlobCenters.size(); ++k) {
    const Point c = BlobCenters[k];
    if (left <= c.x && c.x < right && top <= c.y && c.y < bottom) continue;
    const long long dx = c.x - x, dy = c.y - y;
    const long long d = dx * dx + dy * dy;
    if (best < 0 || d < bestD) {
      best = static_cast<int>(k);
      bestD = d;
    }
  }
  if (best < 0) CornerNotFound = true;
  return best;
}

// The foot of the perpendicular from q to the line through a and p is rounded to whole pixels
// before measuring. a (0,0), p (10,0), q (3,4): t = 0.3, foot (3,0), distance 4.
int DistanceToLine(Point a, Point p, Point q) {
  const double ux = static_cast<double>(p.x) - a.x, uy = static_cast<double>(p.y) - a.y;
  const double len2 = ux * ux + uy * uy;
  // A line of no length has a as its only point.
  Point foot = a;
  if (len2 > 0) {
    const double t = ((static_cast<double>(q.x) - a.x) * ux + (static_cast<double>(q.y) - a.y) * uy) / len2;
    foot = {a.x + RoundHalfEven(ux * t), a.y + RoundHalfEven(uy * t)};
  }
  const double dx = static_cast<double>(q.x) - foot.x, dy = static_cast<double>(q.y) - foot.y;
  return RoundHalfEven(std::sqrt(dx * dx + dy * dy));
}

// A candidate must lie within 20 of p across the search axis and under 25 from the line from
// `from` through p. When there is no candidate, a is returned.
int BlobAnchors::Predict(int mode, int a, int b, Point from, Point p, bool alongX) const {
  // Candidates in numeric order of (key, index); mode 1 takes the first, others the last.
  std::vector<std::pair<int, int>> candidates;
  for (size_t k = 0; k < BlobCenters.size(); ++k) {
    const int q = static_cast<int>(k);
    if (q == a || q == b) continue;
    const Point c = BlobCenters[k];
    const bool near = alongX ? std::abs(c.y - p.y) < 20 : std::abs(c.x - p.x) < 20;
    if (!near || DistanceToLine(from, p, c) >= 25) continue;
    candidates.emplace_back(alongX ? c.x : c.y, q);
  }
  if (candidates.empty()) return a;
  std::sort(candidates.begin(), candidates.end());
  return mode == 1 ? candidates.front().second : candidates.back().second;
}

int BlobAnchors::PredictFromLeftPair(int mode, int a, int b) const {
  const Point A = BlobCenters[static_cast<size_t>(a)], B = BlobCenters[static_cast<size_t>(b)];
  const int dx = B.x - A.x, dy = B.y - A.y;
  // p is A moved by AB turned a quarter turn. For tl A (100,100) and bl B (100,900), p is
  // (900,100), and the search runs along x.
  return Predict(mode, a, b, A, {A.x + dy, A.y - dx}, true);
}

int BlobAnchors::PredictFromRightPair(int mode, int a, int b) const {
  const Point A = BlobCenters[static_cast<size_t>(a)], B = BlobCenters[static_cast<size_t>(b)];
  const int dx = B.x - A.x, dy = B.y - A.y;
  // For tr A (900,100) and br B (900,900), p is (100,100).
  return Predict(mode, a, b, A, {A.x - dy, A.y + dx}, true);
}

int BlobAnchors::PredictFromBottomPair(int mode, int a, int b) const {
  const Point A = BlobCenters[static_cast<size_t>(a)], B = BlobCenters[static_cast<size_t>(b)];
  const int dx = B.x - A.x, dy = B.y - A.y;
  // For bl A (100,900) and br B (900,900), p is (100,100), searched along y, up the left column.
  return Predict(mode, a, b, A, {A.x + dy, A.y - dx}, false);
}

int BlobAnchors::PredictFromBottomPairStrict(int mode, int a, int b) const {
  const Point A = BlobCenters[static_cast<size_t>(a)], B = BlobCenters[static_cast<size_t>(b)];
  const int dx = B.x - A.x, dy = B.y - A.y;
  // The same search starts from B: for bl (100,900) and br (900,900), p is (900,100), up the
  // column above br.
  return Predict(mode, a, b, B, {B.x + dy, B.y - dx}, false);
}

// o compares the top width with the bottom width, and t the right height with the left height.
// anchorCorner 0 never repairs and 2 always does. 1 repairs when either ratio is outside 0.9..1.1;
// other values repair when o is above 1.1 or t is outside that band. With tl (100,100), bl
// (100,900), br (900,900) and tr (700,120): o = 0.75 and t = 0.975, so corner 1 moves tr to
// (900,100) and the default case leaves it.
void RepairTopRight(std::array<Point, 4>& an, int anchorCorner) {
  using C = BlobAnchors;
  const Point tl = an[C::TL], tr = an[C::TR], bl = an[C::BL], br = an[C::BR];
  const int topW = tr.x - tl.x, bottomW = br.x - bl.x;
  const int leftH = bl.y - tl.y, rightH = br.y - tr.y;
  // Both divisors must be non-zero; otherwise domain_error is thrown.
  if (bottomW == 0 || leftH == 0)
    throw std::domain_error("The anchors give a bottom width or a left height of 0");
  const double o = static_cast<double>(topW) / bottomW;
  const double t = static_cast<double>(rightH) / leftH;
  bool repair = false;
  switch (anchorCorner) {
    case 0: repair = false; break;
    case 2: repair = true; break;
    case 1: repair = o < 0.9 || o > 1.1 || t < 0.9 || t > 1.1; break;
    default: repair = o > 1.1 || t < 0.9 || t > 1.1; break;
  }
  if (repair) an[C::TR] = {tl.x + bottomW, br.y - leftH};
}

void BlobAnchors::ToImage(const ThreeMarkerReference& triple) {
  // Converts template-pixel anchors to image pixels by the triple's ratios.
  for (Point& p : Anchors)
    p = {RoundHalfEven(p.x * triple.WidthRatio), RoundHalfEven(p.y * triple.HeightRatio)};
}

void BlobAnchors::AnchorsByCorners(const ThreeMarkerReference& triple, int anchorCorner) {
  const int W = Image.Width, H = Image.Height;
  const int tl = NearestBlobOutside(0, 0);
  // The top-right search aims 20 pixels below the corner, unlike the other three searches.
  const int tr = NearestBlobOutside(W, 20);
  const int br = NearestBlobOutside(W, H);
  const int bl = NearestBlobOutside(0, H);
  if (CornerNotFound) return;
  std::array<Point, 4> an{BlobCenters[static_cast<size_t>(tl)], BlobCenters[static_cast<size_t>(tr)],
                           BlobCenters[static_cast<size_t>(bl)], BlobCenters[static_cast<size_t>(br)]};
  RepairTopRight(an, anchorCorner);
  Anchors = an;
  ToImage(triple);
}

void BlobAnchors::AnchorsFromBottomPair(const ThreeMarkerReference& triple, int anchorCorner) {
  const int W = Image.Width, H = Image.Height;
  const int br = NearestBlob(W, H);
  const int bl = NearestBlob(0, H);
  if (CornerNotFound) return;
  // The top-left is predicted up from the bottom-left and also fills the top-right slot until
  // RepairTopRight moves it. If no blob is found above, c is bl, leftH is 0 and RepairTopRight
  // throws.
  const int c = PredictFromBottomPair(1, bl, br);
  std::array<Point, 4> an{BlobCenters[static_cast<size_t>(c)], BlobCenters[static_cast<size_t>(c)],
                           BlobCenters[static_cast<size_t>(bl)], BlobCenters[static_cast<size_t>(br)]};
  RepairTopRight(an, anchorCorner);
  Anchors = an;
  ToImage(triple);
}

void BlobAnchors::AnchorsFromBottomRight(const ThreeMarkerReference& triple) {
  const int W = Image.Width, H = Image.Height;
  const int br = NearestBlob(W, H);
  const int bl = NearestBlob(0, H);
  if (CornerNotFound) return;
  const Point BRp = BlobCenters[static_cast<size_t>(br)], BLp = BlobCenters[static_cast<size_t>(bl)];
  const Point c = BlobCenters[static_cast<size_t>(PredictFromBottomPairStrict(1, bl, br))];
  const Point d = BlobCenters[static_cast<size_t>(PredictFromBottomPairStrict(2, bl, br))];
  Anchors[BL] = BLp;
  Anchors[BR] = BRp;
  // The top-left is the bottom-left moved by the vector from br to the topmost blob above br. The
  // top-right takes the x of the lowest such blob and the y of the topmost.
  Anchors[TL] = {BLp.x + c.x - BRp.x, BLp.y + c.y - BRp.y};
  Anchors[TR] = {d.x, c.y};
  ToImage(triple);
}

void BlobAnchors::AnchorsFromLeftSide(const ThreeMarkerReference& triple) {
  const int W = Image.Width, H = Image.Height;
  const int tl = NearestBlob(0, 0);
  const int bl = NearestBlob(0, H);
  const int tr = NearestBlob(W, 0);
  const int br = NearestBlob(W, H);
  if (CornerNotFound) return;
  // The top-right is the last candidate by x across from the top-left, not the blob nearest that
  // corner.
  const int d = PredictFromLeftPair(2, tl, bl);
  (void)tr;
  Anchors = {BlobCenters[static_cast<size_t>(tl)], BlobCenters[static_cast<size_t>(d)],
             BlobCenters[static_cast<size_t>(bl)], BlobCenters[static_cast<size_t>(br)]};
  ToImage(triple);
}

void BlobAnchors::AnchorsFromRightSide(const ThreeMarkerReference& triple) {
  const int W = Image.Width, H = Image.Height;
  const int tl = NearestBlob(0, 0);
  const int bl = NearestBlob(0, H);
  const int tr = NearestBlob(W, 0);
  const int br = NearestBlob(W, H);
  if (CornerNotFound) return;
  (void)tl;
  (void)bl;
  const Point c = BlobCenters[static_cast<size_t>(PredictFromRightPair(1, tr, br))];
  const Point BRp = BlobCenters[static_cast<size_t>(br)];
  // The bottom-left is built from the predicted top-left's x and the bottom-right's y.
  Anchors = {c, BlobCenters[static_cast<size_t>(tr)], Point{c.x, BRp.y}, BRp};
  ToImage(triple);
}

void BlobAnchors::PickAnchors(const ThreeMarkerReference& triple, int anchorCorner) {
  // Side 0 selects strategy 3 and side 2 selects 4; sides 1, 3 and -1 leave the strategy as it is.
  // The choice stays in AnchorStrategy for later pages.
  if (AnchorStrategy == 3 || AnchorStrategy == 4) {
    const int side = ChooseAnchorSide();
    if (side == 0) AnchorStrategy = 3;
    if (side == 2) AnchorStrategy = 4;
  }
  switch (AnchorStrategy) {
    case 0: AnchorsFromBottomPair(triple, anchorCorner); break;
    case 2: AnchorsFromBottomRight(triple); break;
    case 3: AnchorsFromLeftSide(triple); break;
    case 4: AnchorsFromRightSide(triple); break;
    // Strategy 1 and any other value take the nearest blobs outside the margins at the four
    // corners.
    default: AnchorsByCorners(triple, anchorCorner); break;
  }
}

void BlobAnchors::DetectAnchorMarks(const DarkPixelArray& page, const ThreeMarkerReference& triple,
                                    AnchorSettings& settings, const std::string& imagePath) {
  const auto start = std::chrono::steady_clock::now();
  CornerNotFound = false;
  const int W = triple.TemplateWidth, H = triple.TemplateHeight;
  // A page size no sheet has would only exhaust the memory.
  constexpr int kLargest = 20000;
  if (W < 1 || H < 1 || W > kLargest || H > kLargest)
    throw std::domain_error("The template's page size (vmrsize) is not usable: " +
                            std::to_string(W) + "," + std::to_string(H));
  Image = ReduceToBlobImage(page, W, H);
  FindBlobs(Image, settings.MinimumArea, settings.MaxArea, settings.Solidity,
            settings.SolidityLevel);
  settings.BlobCount = static_cast<int>(BlobCenters.size());
  // These anchors are put back when this page's corners are not found.
  std::array<Point, 4> before = Anchors;
  PickAnchors(triple, settings.AnchorCorner);
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  settings.Caption = imagePath + "[" + std::to_string(ms) + "]";
  // The settings window gets the filled blob image and the centres even when no corner was found.
  settings.LastImage = Image;
  settings.LastBlobs = BlobCenters;
  if (!CornerNotFound) {
    // LastAnchors go back to template pixels. The ratios are floored at 1e-9, so a zero ratio does
    // not divide by zero.
    for (size_t k = 0; k < 4; ++k)
      settings.LastAnchors[k] = {RoundHalfEven(Anchors[k].x / std::max(triple.WidthRatio, 1e-9)),
                                 RoundHalfEven(Anchors[k].y / std::max(triple.HeightRatio, 1e-9))};
  } else {
    Anchors = before;
  }
  if (settings.Changed) settings.Changed();
}

}  // namespace qvr
