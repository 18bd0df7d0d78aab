#pragma once
// What the engine asks of the windows around it: status text, trace drawing on the page
// view, the sheet list, letting the window breathe during long loops. The Qt program fills
// these in; headless runs and tests use the do-nothing default or a recording sink.
//
// Each area of the engine adds the calls it needs here, with a default that does nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace qvr {

struct TraceColor {
  unsigned char r = 255, g = 0, b = 0;
};

class EngineUi {
 public:
  virtual ~EngineUi() = default;

  // A line of status text for the main window's status bar.
  virtual void StatusText(const std::string& /*text*/) {}
  // Lets the user interface process pending events during a long loop.
  virtual void ProcessEvents() {}
  // Developer trace: a line or a point drawn on the page view, in page pixels.
  virtual void TraceLine(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, TraceColor /*c*/) {}
  virtual void TracePoint(int /*x*/, int /*y*/, TraceColor /*c*/) {}

  // ---- Options (engine/options): what loading the options file changes on the windows.
  // The main window's page image takes the cross cursor and shows its three marker shapes
  // exactly when "Triple Marker & Stamp" is on.
  virtual void EditingEnableChanged(bool /*on*/) {}
  // The old or the new tool bar of the main window.
  virtual void ApplyMenuStyle(bool /*oldMenuStyle*/) {}
  // The options window's "Color Source" page is shown or hidden.
  virtual void ColorSourceTabChanged(bool /*visible*/) {}

  // --- Registration (engine/register) ---
  // Text of one numbered panel of the main window's status bar (panels counted from 0).
  virtual void StatusPanel(int /*panel*/, const std::string& /*text*/) {}
  // Developer trace: an ellipse outline in the box (x1, y1)-(x2, y2) drawn with a pen of
  // the given width.
  virtual void TraceEllipse(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, TraceColor /*c*/,
                            int /*penWidth*/) {}
  // The corner snap window: the last searched neighbourhood as a 24-bit picture (rows top
  // first, pixels blue, green, red), its caption, and whether the window is to be shown.
  virtual void CornerSnapWindow(const std::vector<uint8_t>& /*bgr*/, int /*width*/,
                                int /*height*/, const std::string& /*caption*/, bool /*show*/) {}

  // --- Reading: what the field readers show on the page view (page pixels). ---
  // An unfilled square (the Area Checker frame of a judged bubble, a picture crop).
  virtual void DrawFrame(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, TraceColor /*c*/) {}
  // A label with what was read, its top-left corner at (x, y).
  virtual void DrawLabel(int /*x*/, int /*y*/, const std::string& /*text*/, TraceColor /*c*/) {}
  // A stroke of the given width (an item without a mark, or with several).
  virtual void DrawStroke(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/, int /*width*/,
                          TraceColor /*c*/) {}
  // Puts back the clean page picture, removing what the readers drew.
  virtual void RestorePagePicture() {}

  // --- Extraction of one image (engine/extract) ---
  // The sheet's catalogue line for the sheet list: on a re-read it replaces the row of
  // that image, in a multi-page set it replaces the list, otherwise it is appended.
  virtual void SheetListLine(const std::string& /*imageName*/,
                             const std::string& /*catalogueLine*/, bool /*reExtract*/,
                             bool /*multiPage*/) {}
  // A sheet whose corners were not found (its review key), for the frame-error window.
  virtual void FrameErrorListed(const std::string& /*reviewKey*/) {}
  // The reference-marker shapes go onto the corners used for the sheet (top-left,
  // top-right, bottom-left, bottom-right).
  virtual void MarkerShapes(int /*tlx*/, int /*tly*/, int /*trx*/, int /*try_*/, int /*blx*/,
                            int /*bly*/, int /*brx*/, int /*bry*/) {}
  // The values just read for a sheet (ElementValue, indexed by element number), so that
  // an active Verify list can take the value of its element for that image.
  virtual void SheetValuesRead(const std::string& /*imagePath*/,
                               const std::vector<std::string>& /*elementValues*/) {}
  // The "Move This Page To" menu: one item per page template; an empty list hides it.
  virtual void MovePageMenu(const std::vector<std::string>& /*pageNames*/) {}

  // --- Page-number reading (engine/read) ---
  // An error the user is told of: a message box in the program's window, a logged line in
  // unattended runs (the default writes it to the error stream).
  virtual void ErrorMessage(const std::string& text);
};

// A shared sink that does nothing.
EngineUi& NullEngineUi();

}  // namespace qvr
