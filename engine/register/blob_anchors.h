#pragma once
// Blob anchors: for sheets that carry solid anchor blocks near their corners (corner mode
// "auto"), the reference corners are found without template boxes. The page is reduced
// to the template's page size (vmrsize), every solid blob of a plausible size and shape is
// listed, and four of them are chosen as the anchors by one of five strategies that the
// template picks with vmrcode. Some strategies find two or three anchors and construct
// the others from the sides they found. The anchors are then scaled back to page pixels.
//
// The reduction is nearest-neighbour: each blob-image pixel takes the page pixel under its
// centre, over the blob image less its last column and row, which stay white. It keeps a
// block's area in template pixels whatever the scan resolution, so the template's area
// limits hold from 100 to 600 dpi; a black-keeping reduction would grow every block (and
// every speck) by a pixel on each side.
//
// AnchorSettings is the state of the anchor settings window: the detection reads its
// limits, the window edits them, a template load fills them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/register/three_marker_reference.h"
#include "engine/template/template_model.h"

namespace qvr {

// The blob image: template size, one byte per pixel.
struct BlobImage {
  static constexpr uint8_t kBlack = 0;
  static constexpr uint8_t kWhite = 1;
  static constexpr uint8_t kBlue = 2;  // a pixel of a blob already filled
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  uint8_t& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
  bool IsBlackPixel(int x, int y) const { return At(x, y) == kBlack; }
};

// The page reduced to a blob image of width x height (see the file comment).
BlobImage ReduceToBlobImage(const DarkPixelArray& page, int width, int height);

// The anchor settings window's state.
struct AnchorSettings {
  // The form's own values, used only before a template is loaded.
  std::string VmrWidthText = "0";   // the template width edit
  std::string VmrHeightText = "0";  // the template height edit
  int MinimumArea = 75;             // the "Min" spin
  int MaxArea = 300;                // the "Max" spin
  int MinAreaXY = 70;               // SpinXY (hidden, read by nothing)
  int Corner = 0;                   // the "AutobottomRight" spin, 0..2
  int AnchorCorner = 0;             // what the repair works with (a template's raw value)
  bool Solidity = false;            // the solidity box
  int SolidityLevel = 70;           // the solidity spin, 0..100

  // What the last detection leaves for the window.
  int BlobCount = 0;        // the blob count label
  std::string Caption = "Voltan";
  BlobImage LastImage;
  std::vector<Point> LastBlobs;           // blob centres
  std::array<Point, 4> LastAnchors{};     // TL, TR, BL, BR in blob-image pixels
  // Called after a detection or a template load, so that an open window shows the news.
  std::function<void()> Changed;

  // Sets Min, Max, the hidden SpinXY and the corner control, in this order, and
  // AnchorCorner to the raw corner value (the control shows it limited to 0..2).
  void SetAnchorLimits(int minArea, int maxArea, int minAreaXY, int corner);
  void SetVmrSize(const std::string& width, const std::string& height);
  // Fills every control from the template's keys (the template defaults, 74 and 401, when
  // the keys are missing).
  void LoadTemplate(const TemplateReference& ref);
  // The operator changed the corner control: AnchorCorner follows it.
  void CornerChanged(int value);
  // "Get Current Image Size": the status text "WxH" gives the width before the first "x"
  // and up to ten characters after it as the height. Returns false (nothing changed) when
  // the text holds no "x".
  bool GetCurrentImageSize(const std::string& statusText);
};

// One accepted blob.
struct BlobInfo {
  int cx = 0, cy = 0;  // centroid (integer division of the sums)
  int n = 0;           // pixels counted by the fill
  double fill = 0.0;   // n / bounding-box area
};

// The blob work, the anchor strategies and the side predictions.
class BlobAnchors {
 public:
  enum Corner { TL = 0, TR = 1, BL = 2, BR = 3 };
  // From vmrcode (0 to 4); the side test switches 3 and 4 until the next template load.
  int AnchorStrategy = 1;
  // The four anchors: blob-image pixels while they are chosen, page pixels after.
  std::array<Point, 4> Anchors{};
  // Margins of the default strategy, in blob-image pixels.
  int MarginLeft = 250, MarginRight = 250, MarginTop = 250, MarginBottom = 250;

  BlobImage Image;
  std::vector<std::string> BlobList;  // one text line per accepted blob
  std::vector<BlobInfo> Blobs;
  std::vector<Point> BlobCenters;    // (cx + 1, cy + 1)
  bool CornerNotFound = false;

  // The whole method: reduce, find the blobs, pick the anchors, scale them to the page.
  // Uses the ratios and the template size of triple (already updated for this page).
  // Throws std::domain_error when the geometry has no answer (a zero side in the repair).
  void DetectAnchorMarks(const DarkPixelArray& page, const ThreeMarkerReference& triple, AnchorSettings& settings,
                         const std::string& imagePath = {});

  // Lists the accepted blobs of img (which the fill recolours).
  void FindBlobs(BlobImage& img, int minArea, int maxArea, bool solidity, int solidityLevel);
  void PickAnchors(const ThreeMarkerReference& triple, int anchorCorner);
  // 0 left, 1 top, 2 right, 3 bottom; -1 when the blobs do not tell.
  int ChooseAnchorSide() const;

  int NearestBlob(int x, int y);
  int NearestBlobOutside(int x, int y);

  // The side predictions: a blob index (fallback a when no blob fits).
  int PredictFromLeftPair(int mode, int a, int b) const;
  int PredictFromRightPair(int mode, int a, int b) const;
  int PredictFromBottomPair(int mode, int a, int b) const;
  int PredictFromBottomPairStrict(int mode, int a, int b) const;

 private:
  void AnchorsByCorners(const ThreeMarkerReference& triple, int anchorCorner);
  void AnchorsFromBottomPair(const ThreeMarkerReference& triple, int anchorCorner);
  void AnchorsFromBottomRight(const ThreeMarkerReference& triple);
  void AnchorsFromLeftSide(const ThreeMarkerReference& triple);
  void AnchorsFromRightSide(const ThreeMarkerReference& triple);
  void ToImage(const ThreeMarkerReference& triple);
  // Candidates near the line from `from` through p, within 20 of p on one axis.
  int Predict(int mode, int a, int b, Point from, Point p, bool alongX) const;
};

// The fill of one blob from its seed (4-connected scan-line fill, explicit stack); the
// pixels are recoloured blue. Returns the pixel count and fills the box and sums.
struct BlobFill {
  int n = 0;
  long long sumX = 0, sumY = 0;
  int left = 0, top = 0, right = -1, bottom = -1;
};
BlobFill FillBlob(BlobImage& img, Point seed);
// The next seed of the row-major walk, or (-1, -1) when the image is done.
Point NextBlobSeed(const BlobImage& img, Point from);

// The repair of the top-right anchor by the corner setting (0 never, 2 always, 1 and other
// values by the width and height ratios). Throws std::domain_error for a zero bottom width
// or left height.
void RepairTopRight(std::array<Point, 4>& anchors, int anchorCorner);
// round(distance) from q to the rounded foot of q on the line through a and p.
int DistanceToLine(Point a, Point p, Point q);
// An integer right-aligned in four characters.
std::string PadNumber(int v);

}  // namespace qvr
