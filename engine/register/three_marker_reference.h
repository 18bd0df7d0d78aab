#pragma once
// The three-marker reference, formerly TTripleREF: sheets that carry three solid marks near their
// top-left, top-right and bottom-left corners. The template gives a search box for each mark in
// template pixels (the whole page is vmrsize template pixels); each box is scaled to the page by
// the plain ratio of page size to template size, short noise runs inside it are cleaned away, and
// the centroid of what stays dark is the mark.
//
// The same object holds the spot test that tells whether such a sheet lies reversed (a
// small printed square above the top-left mark that a half-turned sheet does not show),
// and the image-to-template ratios that the blob anchors use too.
#include <array>
#include <string>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/read/markjudge.h"
#include "engine/template/template_model.h"

namespace qvr {

class ThreeMarkerReference {
 public:
  // ---- From the template ([Global] vmr1..vmr3, vmrsize, vmrreverse, minimumreverse,
  // minimumnoise); every template load replaces them.
  // 1..3 used; the values of a template without the keys.
  std::array<MarkerBox, 4> MarkerBoxes{
      {{}, {64, 26, 50, 30}, {710, 32, 50, 30}, {38, 1125, 50, 30}}};
  int TemplateWidth = 744;
  int TemplateHeight = 1169;
  Point ReverseSpot{53, -11};
  double MinimumReverse = 0.15;
  int MinimumNoise = 7;  // image pixels

  // ---- Per page ----
  double WidthRatio = 0.0;   // page pixels per template pixel
  double HeightRatio = 0.0;
  std::array<Point, 3> Marks{};  // marks 1, 2, 3 in page pixels
  // False when a box held no dark pixel once cleaned: that mark is missing (a torn or
  // whited-out corner) and its box centre is no position to register a sheet by.
  bool AllMarksFound = true;

  void SetFrom(const TemplateReference& ref);

  // Ratios of the page's size to the template's. A template side of 0 gives no ratio: the
  // corner search ends with a registration error (std::domain_error) instead of running on
  // infinities.
  void UpdateScale(int pageWidth, int pageHeight);

  // Finds the three marks on the page. The noise cleaning works on a copy of each box, so
  // the page the fields are read from is never changed by registering it. AllMarksFound
  // tells whether every box held a mark.
  void LocateMarkers(const DarkPixelArray& PageBits, bool TraceMode, EngineUi& ui);

  // The search inside one box: template pixels in (both ends included once scaled), page
  // pixels out. A box without dark pixels gives its centre, and found (when given) is set
  // to whether the box held any.
  Point LocateMarkerInBox(const DarkPixelArray& PageBits, int x0, int y0, int x1, int y1,
                          bool TraceMode, EngineUi& ui, bool* found = nullptr) const;

  // True when the printed reverse spot is missing where the registered sheet should show
  // it. HalfCell is the template's half cell (the window is 2 HalfCell + 1 page pixels
  // square); areaChecker frames the window on the page view.
  bool CheckReverseSpot(const DarkPixelArray& PageBits, const PageTransform& transform, int HalfCell,
                        bool areaChecker, EngineUi& ui) const;

  // Writes a text on the page view at (10, 200) (the page label of a multi-page set).
  static void DrawPageLabel(EngineUi& ui, const std::string& text);
};

// The two ratios as the trace writes them: each "#.0000", joined by two blanks.
std::string RatioText(double widthRatio, double heightRatio);

}  // namespace qvr
