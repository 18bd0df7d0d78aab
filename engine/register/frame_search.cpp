#include "engine/register/frame_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/commatext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "engine/register/reference_marks.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

constexpr TraceColor kRed{255, 0, 0};
constexpr TraceColor kBlue{0, 0, 255};
constexpr TraceColor kAqua{0, 255, 255};

// The pen of the page view as the trace leaves it: wide and blue until the first line of a
// side is drawn, thin and aqua from then on.
struct TracePen {
  TraceColor color = kBlue;
  int width = 5;
};

// Dark pixels of the 11-pixel window across the scan direction; the window is an edge when
// at least 6 are dark. Outside the page reads as white.
int CountAcross(const DarkPixelArray& bits, int x, int y, bool vertical) {
  int n = 0;
  for (int k = -5; k <= 5; ++k) n += vertical ? bits.Get(x, y + k) : bits.Get(x + k, y);
  return n;
}

int Depth(FrameSide side, Point p) {
  switch (side) {
    case FrameSide::Top: return p.y;
    case FrameSide::Bottom: return -p.y;
    case FrameSide::Left: return p.x;
    case FrameSide::Right: return -p.x;
  }
  return 0;
}

int ScanCoordinate(FrameSide side, Point p) {
  return side == FrameSide::Top || side == FrameSide::Bottom ? p.y : p.x;
}

bool ShallowerThan(FrameSide side, Point p, int average) {
  switch (side) {
    case FrameSide::Top: return p.y < average;
    case FrameSide::Bottom: return p.y > average;
    case FrameSide::Left: return p.x < average;
    case FrameSide::Right: return p.x > average;
  }
  return false;
}

// Where each side starts its walk for the second line point, and the index it never passes
// (both 1-based).
void SecondPointLimits(FrameSide side, int& s, int& l) {
  switch (side) {
    case FrameSide::Left: s = 3; l = 5; return;
    case FrameSide::Right: s = 2; l = 4; return;
    default: s = 2; l = 5; return;
  }
}

// Every read more than six pixels outside the page is white, so a position there behaves
// as one just outside; holding it there keeps absurd template values from overflowing or
// walking a billion white pixels.
int HoldNearPage(long long v, int size) {
  return static_cast<int>(std::clamp<long long>(v, -6, static_cast<long long>(size) + 6));
}

// Position of a probe along the side: the page size times the percentage, halves to even.
int ProbePosition(int pageSize, int percent) {
  const double p = static_cast<double>(static_cast<long long>(pageSize) * percent) / 100.0;
  return RoundHalfEven(std::clamp(p, -6.0, pageSize + 6.0));
}

// A scale times a length in template pixels, rounded. A scale of a broken template (its form
// size 0 gives an infinite one) must not turn into an undefined integer; it counts as 0,
// and a finite but absurd one is held to a size no page reaches.
int RoundScaled(double v) {
  if (!std::isfinite(v)) return 0;
  return RoundHalfEven(std::clamp(v, -1e6, 1e6));
}

}  // namespace

EdgeLine ChooseLinePoints(FrameSide side, std::array<Point, 5> pts) {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 5; ++j)
      if (Depth(side, pts[j]) > Depth(side, pts[i])) std::swap(pts[i], pts[j]);
  int sum = 0;
  for (const Point& p : pts) sum += ScanCoordinate(side, p);
  const int average = Div(sum, 5);
  int s = 2, l = 5;
  SecondPointLimits(side, s, l);
  int k = s;
  while (ShallowerThan(side, pts[k - 1], average) && k < l) ++k;
  return {pts[0], pts[k - 1]};
}

bool IntersectEdgeLines(Point P1, Point P2, Point P3, Point P4, Point& corner) {
  const double dx1 = static_cast<double>(P2.x) - P1.x;
  const double dy1 = static_cast<double>(P2.y) - P1.y;
  const double dx2 = static_cast<double>(P4.x) - P3.x;
  const double dy2 = static_cast<double>(P4.y) - P3.y;
  double x = 0, y = 0;
  if (dy1 != 0) {
    const double m1 = dx1 / dy1;
    const double c1 = P1.x - P1.y * m1;
    if (dy2 != 0) {
      const double m2 = dx2 / dy2;
      const double c2 = P3.x - P3.y * m2;
      if (m1 == m2) return false;  // parallel: no corner
      y = (c2 - c1) / (m1 - m2);
      x = y * m1 + c1;
    } else {
      y = P3.y;
      x = y * m1 + c1;
    }
  } else if (dy2 != 0) {
    const double m2 = dx2 / dy2;
    const double c2 = P3.x - P3.y * m2;
    y = P1.y;
    x = y * m2 + c2;
  } else {
    return false;  // both horizontal: no corner
  }
  // Nearly parallel lines meet far off the page; such a point is no corner either.
  constexpr double kFar = 1e9;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFar || std::fabs(y) > kFar)
    return false;
  corner = {RoundHalfEven(x), RoundHalfEven(y)};
  return true;
}

void FrameSearch::ParsePercentList(std::array<int, 5>& list, std::string_view text) {
  std::vector<std::string> items = SplitCommaText(text);
  if (items.size() < 5)
    throw std::invalid_argument("List index out of bounds: \"" + std::string(text) + "\"");
  std::array<int, 5> out{};
  for (int i = 0; i < 5; ++i) {
    if (!TryParseInt(Trim(items[i]), out[i]))
      throw std::invalid_argument("'" + items[i] + "' is not a valid integer value");
  }
  list = out;
}

FrameSearchSettings FrameSettingsOf(const TemplateModel& model) {
  FrameSearchSettings st;
  FrameSearch::ParsePercentList(st.PercentTop, model.PercentTop);
  FrameSearch::ParsePercentList(st.PercentBottom, model.PercentBottom);
  FrameSearch::ParsePercentList(st.PercentLeft, model.PercentLeft);
  FrameSearch::ParsePercentList(st.PercentRight, model.PercentRight);
  st.MarginLeft = model.MarginLeft;
  st.MarginRight = model.MarginRight;
  st.MarginTop = model.MarginTop;
  st.MarginBottom = model.MarginBottom;
  st.CornerMode = model.Reference.CornerMode;
  st.Reference = model.Reference;
  return st;
}

RegistrationOptions RegistrationOptionsOf(const ExtractorOptions& options) {
  RegistrationOptions o;
  o.MarkerBasedReference = options.MarkerBasedReference;
  o.CornerAdjustment = options.CornerAdjustment;
  o.ShowCornerSnap = options.ShowCornerSnap && options.ShowCornerSnapEditable();
  o.SkipOmrLineMark = options.SkipOmrLineMark;
  o.FrameTracer = options.FrameTracer;
  return o;
}

namespace {

// One search of the frame, with the trace pen that runs through it.
class EdgeWalker {
 public:
  EdgeWalker(const DarkPixelArray& bits, EngineUi& ui, bool trace) : bits_(bits), ui_(ui), trace_(trace) {}

  EdgeProbe Probe(FrameSide side, int position, const FrameSearchSettings& st, bool skipOmrLine) {
    const int W = bits_.Width();
    const int H = bits_.Height();
    int x = 0, y = 0, step = 1, bound = 0;
    bool vertical = false;  // true when the scan moves along x (left and right sides)
    switch (side) {
      case FrameSide::Top:
        x = position; y = HoldNearPage(st.MarginTop, H); step = 1; bound = Div(H, 5);
        break;
      case FrameSide::Bottom:
        x = position; y = HoldNearPage(static_cast<long long>(H) - st.MarginBottom, H);
        step = -1; bound = H - Div(H, 5);
        break;
      case FrameSide::Left:
        y = position; x = HoldNearPage(st.MarginLeft, W); step = 1; bound = Div(W, 5);
        vertical = true;
        break;
      case FrameSide::Right:
        y = position; x = HoldNearPage(static_cast<long long>(W) - st.MarginRight, W);
        step = -1; bound = W - Div(W, 5); vertical = true;
        break;
    }
    int& pos = vertical ? x : y;
    auto within = [&]() { return step > 0 ? pos < bound : pos > bound; };

    while (within() && bits_.Get(x, y)) pos += step;
    if (trace_) ui_.TraceEllipse(x - 2, y - 2, x + 2, y + 2, pen_.color, pen_.width);

    bool found = false;
    while (within()) {
      if (CountAcross(bits_, x, y, vertical) >= 6) {
        if (side != FrameSide::Left) {
          found = true;
          break;
        }
        // A wide dark bar (an OMR line mark along the edge) is not the frame: the frame's
        // line ends within six pixels, the bar does not. Pass over the bar unless the
        // option says to stop on it.
        int k = 5;
        while (k > -5 && !bits_.Get(x, y + k)) --k;
        if (!bits_.Get(x + 6, y + k - 2) || skipOmrLine) {
          found = true;
          break;
        }
        while (x < bound && bits_.Get(x, y + k)) ++x;
        continue;
      }
      pos += step;
      if (trace_) ui_.TracePoint(x, y, kRed);
    }
    return {{x, y}, found};
  }

  void DrawTraceLine(Point a, Point b) {
    if (!trace_) return;
    pen_ = {kAqua, 1};
    ui_.TraceLine(a.x, a.y, b.x, b.y, pen_.color);
  }

 private:
  const DarkPixelArray& bits_;
  EngineUi& ui_;
  bool trace_;
  TracePen pen_;
};

std::array<int, 5> PositionsFor(FrameSide side, const DarkPixelArray& bits, const FrameSearchSettings& st) {
  const std::array<int, 5>* percents = &st.PercentTop;
  int size = bits.Width();
  switch (side) {
    case FrameSide::Top: percents = &st.PercentTop; size = bits.Width(); break;
    case FrameSide::Bottom: percents = &st.PercentBottom; size = bits.Width(); break;
    case FrameSide::Left: percents = &st.PercentLeft; size = bits.Height(); break;
    case FrameSide::Right: percents = &st.PercentRight; size = bits.Height(); break;
  }
  std::array<int, 5> out{};
  for (int i = 0; i < 5; ++i) out[i] = ProbePosition(size, (*percents)[i]);
  return out;
}

}  // namespace

std::array<EdgeProbe, 5> FrameSearch::ScanEdge(const DarkPixelArray& PageBits, FrameSide side,
                                            const FrameSearchSettings& settings,
                                            bool skipOmrLineMark, bool trace) {
  EdgeWalker search(PageBits, ui_, trace);
  std::array<int, 5> positions = PositionsFor(side, PageBits, settings);
  std::array<EdgeProbe, 5> probes{};
  for (int i = 0; i < 5; ++i) probes[i] = search.Probe(side, positions[i], settings, skipOmrLineMark);
  return probes;
}

void FrameSearch::FindSheetCorners(const DarkPixelArray& PageBits, const FrameSearchSettings& settings,
                                const RegistrationOptions& options, double ScaleX,
                                bool& TraceMode, SheetCorners& corners) {
  corners.CornerNotFound = false;
  TraceMode = TraceMode || options.FrameTracer;

  if (options.MarkerBasedReference) {
    FindReferenceMarks(PageBits, settings, TraceMode, corners);
    return;
  }

  EdgeWalker search(PageBits, ui_, TraceMode);
  const FrameSide sides[4] = {FrameSide::Top, FrameSide::Bottom, FrameSide::Left,
                              FrameSide::Right};
  EdgeLine lines[4];
  bool missingSide = false;
  for (int s = 0; s < 4; ++s) {
    std::array<int, 5> positions = PositionsFor(sides[s], PageBits, settings);
    std::array<Point, 5> points{};
    int atBound = 0;
    for (int i = 0; i < 5; ++i) {
      EdgeProbe probe = search.Probe(sides[s], positions[i], settings, options.SkipOmrLineMark);
      points[i] = probe.p;
      if (!probe.found) ++atBound;
    }
    lines[s] = ChooseLinePoints(sides[s], points);
    search.DrawTraceLine(lines[s].a, lines[s].b);
    // Most probes running to their bound means there is no frame on that side; a line
    // through the bounds would register the sheet at an invented frame.
    if (atBound >= 3) missingSide = true;
  }
  if (missingSide) {
    corners.CornerNotFound = true;
    return;
  }
  ComputeCorners(PageBits, lines[0], lines[1], lines[2], lines[3], options, ScaleX, TraceMode,
                 corners);
}

void FrameSearch::FindReferenceMarks(const DarkPixelArray& PageBits, const FrameSearchSettings& settings,
                                     bool TraceMode, SheetCorners& corners) {
  ReferenceMarks fresh;
  ReferenceMarks* marks = reference_;
  if (!marks) {
    fresh.LoadTemplate(settings.Reference);
    marks = &fresh;
  }
  ThreeMarkerReference& triple = marks->Triple;
  triple.UpdateScale(PageBits.Width(), PageBits.Height());
  if (settings.CornerMode == "manual") {
    triple.LocateMarkers(PageBits, TraceMode, ui_);
    corners.TL = triple.Marks[0];
    corners.TR = triple.Marks[1];
    corners.BL = triple.Marks[2];
    // A box without its marker would register the sheet at the box centre, reading every
    // field from the wrong place: the search fails instead, as a frame search does.
    if (!triple.AllMarksFound) corners.CornerNotFound = true;
  } else {
    BlobAnchors& blobs = marks->Anchors;
    blobs.MarginLeft = settings.MarginLeft;
    blobs.MarginRight = settings.MarginRight;
    blobs.MarginTop = settings.MarginTop;
    blobs.MarginBottom = settings.MarginBottom;
    blobs.DetectAnchorMarks(PageBits, triple, *marks->Settings, imagePath_);
    if (blobs.CornerNotFound) corners.CornerNotFound = true;
    corners.TL = blobs.Anchors[BlobAnchors::TL];
    corners.TR = blobs.Anchors[BlobAnchors::TR];
    corners.BL = blobs.Anchors[BlobAnchors::BL];
    corners.BR = blobs.Anchors[BlobAnchors::BR];
  }
  if (TraceMode) ui_.DrawLabel(200, 10, RatioText(triple.WidthRatio, triple.HeightRatio), {0, 0, 0});
}

void FrameSearch::ComputeCorners(const DarkPixelArray& PageBits, const EdgeLine& top, const EdgeLine& bottom,
                              const EdgeLine& left, const EdgeLine& right,
                              const RegistrationOptions& options, double ScaleX, bool TraceMode,
                              SheetCorners& corners) {
  EdgeWalker search(PageBits, ui_, TraceMode);
  auto snap = [&](Point p) {
    return options.CornerAdjustment ? snap_.SnapCorner(PageBits, p, options.ShowCornerSnap, picture_) : p;
  };

  Point TL = corners.TL;
  if (!IntersectEdgeLines(left.a, left.b, top.a, top.b, TL)) {
    corners.CornerNotFound = true;
    return;
  }
  TL = snap(TL);
  const int EdgeUnit = std::max(1, RoundScaled(ScaleX));
  TL.x += 2 * EdgeUnit;
  TL.y += 3 * EdgeUnit;
  corners.TL = TL;
  if (TL.x < 0) {
    corners.CornerNotFound = true;
    return;
  }

  Point BL = corners.BL;
  if (!IntersectEdgeLines(left.a, left.b, bottom.a, bottom.b, BL)) {
    corners.CornerNotFound = true;
    return;
  }
  BL = snap(BL);
  BL.x += 2 * EdgeUnit;
  corners.BL = BL;
  if (BL.x < 0) {
    corners.CornerNotFound = true;
    return;
  }

  Point TR = corners.TR;
  if (!IntersectEdgeLines(right.a, right.b, top.a, top.b, TR)) {
    corners.CornerNotFound = true;
    return;
  }
  corners.TR = snap(TR);

  Point BR = corners.BR;
  if (!IntersectEdgeLines(right.a, right.b, bottom.a, bottom.b, BR)) {
    corners.CornerNotFound = true;
    return;
  }
  corners.BR = snap(BR);

  char text[96];
  std::snprintf(text, sizeof text, "%d %d,   %d %d", corners.TR.x - corners.TL.x,
                corners.BR.x - corners.BL.x, corners.BL.y - corners.TL.y,
                corners.BR.y - corners.TR.y);
  ui_.StatusPanel(3, text);
  search.DrawTraceLine(corners.TL, corners.BL);
  search.DrawTraceLine(corners.TL, corners.TR);
}

bool FrameSearch::IsSheetReversed(const DarkPixelArray& PageBits, Point TL, double ScaleY, bool TraceMode) {
  const int width = PageBits.Width();
  int bound = Div(width, 8);
  if (bound < TL.x) bound = Div(width, 16) + TL.x;
  bool reversed = false;
  for (int d : {8, 12, 16, 20, 24}) {
    const int y = TL.y - RoundScaled(d * ScaleY);
    int x = TL.x;
    if (TraceMode) ui_.TracePoint(x, y, kBlue);
    while (x < bound) {
      int dark = 0;
      for (int r = y - 5; r <= y + 5; ++r) {
        dark += PageBits.Get(x, r);
        if (TraceMode) ui_.TracePoint(x, r, kRed);
      }
      if (dark >= 6) break;
      ++x;
      if (TraceMode) ui_.TracePoint(x, y, kBlue);
    }
    if (x < bound) {
      reversed = true;
      break;
    }
  }
  ui_.StatusPanel(5, reversed ? "PLEASE REVERSE" : "");
  return reversed;
}

}  // namespace qvr
