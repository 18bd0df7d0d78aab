#pragma once
// Finding the four reference corners of a binarised page.
//
// FindSheetCorners chooses the method by the options: the printed-frame search here, or
// (with "VMR Based Reference") the three-marker and blob methods. The frame search probes
// five lines per side inward from the page edge until it meets the frame, fits a line
// through two of the five points of each side and intersects the lines. Each corner may
// then be refined by the corner snap (corner_snap.h).
//
// IsSheetReversed looks for the dark stroke that a sheet fed upside down shows just above
// its top-left corner.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/register/corner_snap.h"
#include "engine/template/template_model.h"

namespace qvr {

// Frame-search settings from the template's [Global] section, kept by the template reader.
struct FrameSearchSettings {
  std::array<int, 5> PercentTop{17, 33, 50, 67, 83};      // per cent of the page width
  std::array<int, 5> PercentBottom{15, 25, 35, 45, 55};   // per cent of the page width
  std::array<int, 5> PercentLeft{17, 33, 50, 67, 83};     // per cent of the page height
  std::array<int, 5> PercentRight{17, 33, 50, 67, 83};    // per cent of the page height
  int MarginLeft = 5;    // page pixels skipped from the page edge before a side is searched
  int MarginRight = 5;
  int MarginTop = 5;
  int MarginBottom = 5;
  std::string CornerMode = "manual";  // [Global] corner, lower-cased and trimmed
  // The marker and anchor keys, for the three-marker and blob-anchor methods.
  TemplateReference Reference;
};

// The options-window check boxes the registration reads.
struct RegistrationOptions {
  bool MarkerBasedReference = false;  // "VMR Based Reference" (set by the template reader)
  bool CornerAdjustment = true;       // "Corner Adjustment"
  bool ShowCornerSnap = false;        // "Show" (the corner snap window)
  bool SkipOmrLineMark = false;       // "Skip OMR Line Mark"
  bool FrameTracer = false;           // "Frame Tracer"
};

enum class FrameSide { Top, Bottom, Left, Right };

// One probe of a side: where its search stopped and whether it met an edge before its
// bound.
struct EdgeProbe {
  Point p;
  bool found = false;
};

// The two points through which a side's line runs.
struct EdgeLine {
  Point a, b;
};

class ExtractorOptions;
class TemplateModel;
struct ReferenceMarks;

// The frame-search settings of a loaded template. Throws std::invalid_argument when a
// percent list is not five integers.
FrameSearchSettings FrameSettingsOf(const TemplateModel& model);
// The registration options as the options window holds them.
RegistrationOptions RegistrationOptionsOf(const ExtractorOptions& options);

// The frame search (Tbingkai): the four corners of the printed frame on a binarised page.
class FrameSearch {
 public:
  explicit FrameSearch(EngineUi& ui = NullEngineUi()) : ui_(ui), snap_(ui) {}

  // The state the marker and anchor methods keep between pages. Without it each page is
  // registered with a fresh state made from the settings' template keys.
  void UseReferenceMarks(ReferenceMarks* marks) { reference_ = marks; }
  // The page picture as loaded, which the corner snap judges (never the page view, never
  // the binarised page). Without it the snap looks at the binarised page.
  void UsePagePicture(const Bitmap* picture) { picture_ = picture; }
  // The page's file, which the anchor settings window names in its caption.
  void UseImagePath(std::string path) { imagePath_ = std::move(path); }

  // The dispatcher. corners are written in place; CornerNotFound tells a failed search.
  // ScaleX is the horizontal scale of the previously read sheet (0 before the first).
  // TraceMode gains the "Frame Tracer" option, as the pipeline keeps it.
  void FindSheetCorners(const DarkPixelArray& PageBits, const FrameSearchSettings& settings,
                        const RegistrationOptions& options, double ScaleX, bool& TraceMode,
                        SheetCorners& corners);

  // True when the sheet lies upside down. TL is this sheet's top-left corner and ScaleY its
  // vertical scale. Writes status panel 5.
  bool IsSheetReversed(const DarkPixelArray& PageBits, Point TL, double ScaleY, bool TraceMode);

  // Fills a five-integer list from comma text; throws std::invalid_argument for fewer
  // than five items or an item that is not an integer.
  static void ParsePercentList(std::array<int, 5>& list, std::string_view text);

  // Probes one side of the page (five positions from the settings).
  std::array<EdgeProbe, 5> ScanEdge(const DarkPixelArray& PageBits, FrameSide side,
                                    const FrameSearchSettings& settings, bool skipOmrLineMark,
                                    bool trace);

  // The corners from the four side lines: intersections, the snap when "Corner Adjustment"
  // is on, and the shift of the left corners by EdgeUnit (from ScaleX, at least 1). Sets
  // CornerNotFound when two lines do not meet or a shifted left corner lies left of the
  // page; the corners not reached keep their former values.
  void ComputeCorners(const DarkPixelArray& PageBits, const EdgeLine& top, const EdgeLine& bottom,
                      const EdgeLine& left, const EdgeLine& right,
                      const RegistrationOptions& options, double ScaleX, bool TraceMode,
                      SheetCorners& corners);

  CornerSnap& Snap() { return snap_; }

 private:
  void FindReferenceMarks(const DarkPixelArray& PageBits, const FrameSearchSettings& settings,
                          bool TraceMode, SheetCorners& corners);

  EngineUi& ui_;
  CornerSnap snap_;
  ReferenceMarks* reference_ = nullptr;
  const Bitmap* picture_ = nullptr;
  std::string imagePath_;
};

// Picks the two line points of a side from its five probe points: exchange sort, deepest
// first, then the walk past points shallower than the average.
EdgeLine ChooseLinePoints(FrameSide side, std::array<Point, 5> points);

// Corner of two lines: line 1 through P1 and P2 (a left or right side), line 2 through P3
// and P4 (a top or bottom side). Returns false when the lines do not meet (parallel, or
// both horizontal), leaving corner unchanged.
bool IntersectEdgeLines(Point P1, Point P2, Point P3, Point P4, Point& corner);

}  // namespace qvr
