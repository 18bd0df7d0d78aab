#pragma once
// What the engine asks of the windows around it: status text, trace drawing on the page
// view, the sheet list, letting the window breathe during long loops. The Qt program fills
// these in; headless runs and tests use the do-nothing default or a recording sink.
//
// Each area of the engine adds the calls it needs here, with a default that does nothing.
#include <string>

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
};

// A shared sink that does nothing.
EngineUi& NullEngineUi();

}  // namespace qvr
