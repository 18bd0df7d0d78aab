#pragma once
// The page "as shown" after reading: the page picture with what the readers drew over it
// (judged bubbles, the values read, strokes over unmarked or doubly marked items, traces).
// The main window keeps the drawing calls of the current sheet, so that a checked copy of
// the page can be written with them.
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/image/bitmap.h"

namespace qvr {

struct PageMark {
  enum Kind { Line, Point, Ellipse, Frame, Label, Stroke };
  Kind What = Line;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int Width = 1;
  TraceColor Colour;
  std::string Text;
};

// Keeps the drawing calls of the engine for the current page; putting back the clean
// page picture forgets them.
class PageMarkRecorder : public EngineUi {
 public:
  void TraceLine(int x1, int y1, int x2, int y2, TraceColor c) override;
  void TracePoint(int x, int y, TraceColor c) override;
  void TraceEllipse(int x1, int y1, int x2, int y2, TraceColor c, int penWidth) override;
  void DrawFrame(int x1, int y1, int x2, int y2, TraceColor c) override;
  void DrawLabel(int x, int y, const std::string& text, TraceColor c) override;
  void DrawStroke(int x1, int y1, int x2, int y2, int width, TraceColor c) override;
  void RestorePagePicture() override { Marks.clear(); }

  std::vector<PageMark> Marks;
};

// The page with the marks painted over it; labels are written labelPixels high. Without
// marks the page comes back as it is (so a two-colour page stays two-colour); with marks
// it comes back in colour. Needs a Qt GUI application for the labels' font.
Bitmap ShownPage(const Bitmap& page, const std::vector<PageMark>& marks, int labelPixels);

}  // namespace qvr
