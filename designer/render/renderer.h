#pragma once
// The one sheet renderer, formerly TmyGambar, with its edge rectangle (formerly TRectI). On
// the design canvas it paints each object into the object's own picture (DrawObject),
// clipped to the part of the page the canvas shows and scaled by the zoom. For preview,
// printing, PDF and the answer-form generator it paints the whole page, frame, fixed marks,
// footer and every object, onto one target (DrawSheet).
//
// Painters work in unscaled units relative to the object's top-left corner; a point (x, y)
// lands at (Round((x + ObjectOrigin.x) * DrawScaleX), Round((y + ObjectOrigin.y) *
// DrawScaleY)), plus the clip shift on the design canvas. Page-level drawing (frame, marks,
// footer, page-number codes) uses DrawOrigin instead of ObjectOrigin.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <QColor>
#include <QFont>
#include <QPoint>

#include "designer/model/picturestore.h"
#include "designer/model/placed_object.h"
#include "designer/render/layout.h"
#include "designer/render/pretty.h"
#include "engine/core/numbers.h"
#include "engine/core/page.h"

class QPainter;

namespace qvr {

// A rectangle by its edges, both included (left..right, top..bottom).
struct EdgeRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool Empty() const { return left > right || top > bottom; }
  friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

// What the renderer reads from the sheet's Options, under the names of the sheet settings.
struct RenderSettings {
  int32_t PrintColour = 0x0000FF;    // "Color Print" (red in the low byte): marks on output
  int32_t ZebraColour = 16375287;    // "Zebra Color"
  bool Zebra = false;          // zebra stripes on grids
  bool BlackTitles = false;        // "Black Title and Text"
  bool RectangleMarks = false;          // "Rectangle instead of bubble"
  int BubblePadding = 0;                 // "Padding" 0..3
  int ItemNumberSize = 8;          // item number size
  int PageNumberSize = 20;     // page number size
  bool FooterText = true;          // "Footer Text"
  bool PrinterLeftPadding = false;        // "Left Padding on Printing"
  int LeftMargin = 0;           // print margins, added once to the page origin
  int TopMargin = 0;
  bool HasCorner = false;           // the Extras hold a "corner" row
  std::array<bool, 8> LayersShown{{true, true, true, true, true, true, true, true}};
  std::string DesignPath;           // the current design's file (the footer shows its name)
};

// The view of the page the main window keeps.
struct SheetView {
  double ZoomFactor = 1.0;
  int GridSize = 16;                // Options grid size, design pixels
  int ScreenGridSize = 16;          // Zoomed(GridSize)
  int DesignPageWidth = 780;
  int DesignPageHeight = 1080;
  EdgeRect WorldWindow{0, 0, 100000, 100000};  // the design rectangle the canvas shows
  // The page frame in canvas pixels: one grid cell inside the page edge.
  EdgeRect PageFrame{16, 16, 764, 1064};
};

// Puts the view at 100 % with the world window at the page's top-left and the frame one grid
// cell inside the page, as every output does before it draws.
void ResetViewForOutput(SheetView& view);

class SheetRenderer {
 public:
  SheetRenderer(PlacedObjectList& objects, PictureStore& pictures) : ObjectList(objects), Pictures(pictures) {}

  PlacedObjectList& ObjectList;
  PictureStore& Pictures;
  RenderSettings Settings;
  SheetView View;
  TextFitter TextFit;

  // Drawing state: one renderer, one drawing at a time.
  QPainter* DrawCanvas = nullptr;
  DrawTarget Target = DrawTarget::Screen;
  bool ScreenDrawing = true;
  double DrawScaleX = 1.0;
  double DrawScaleY = 1.0;
  Point ObjectOrigin;
  Point DrawOrigin;
  double DeviceScaleX = 1.0;
  double DeviceScaleY = 1.0;
  double FontFactor = 1.0;
  int PdfPixelShift = 0;
  bool OmrLettersMode = false;  // choices as letters without bubbles
  // The current object's shift on the design canvas: its top-left minus its visible
  // top-left, in canvas pixels.
  QPoint ClipShift;
  int CurrentIndex = -1;
  // Set by the main window: puts an object back on the grid after a shape or picture.
  std::function<void(PlacedObject&)> SnapObjectToGrid;
  // Set by the main window: shows a message to the user (through the language table).
  std::function<void(const std::string&)> ShowMessage;

  // Black on the design canvas, "Color Print" on every output.
  QColor MarkColor() const;
  int GridPixels() const { return View.ScreenGridSize; }
  int Zoomed(double v) const;

  // Object coordinates to target pixels.
  QPoint Pt(double x, double y) const;
  // Page coordinates (relative to DrawOrigin) to target pixels.
  QPoint PagePt(double x, double y) const;

  void DrawScaledLine(QPainter& canvas, int x1, int y1, int x2, int y2);
  void DrawScaledFrame(QPainter& canvas, int x1, int y1, int x2, int y2);
  // A filled square of side size at (x, y) plus DrawOrigin, scaled, in the current brush.
  void FillMark(int x, int y, int size, const QColor& color);
  // A text with its top-left at (x, y) already in page units relative to DrawOrigin.
  void TextOutScaled(int x, int y, const std::string& text);
  // The object's font as this drawing shows it: the object's own size (BaseFontSize) at the
  // zoom the renderer draws at, which is the canvas's zoom on the design canvas and 100 % on
  // every output, stepped down for printer and PDF. Sizes are derived here and nowhere else,
  // so no output depends on the zoom the design canvas happens to show.
  QFont DeviceFont(const PlacedObject& g) const;

  // Whether the whole page shows the object: it is not deleted and its layer is ticked.
  bool OnPage(const PlacedObject& g) const;

  void DrawPageFrame();
  // Places the object's view on the design canvas; false when nothing of it is visible.
  bool PlaceObjectControl(int index, QImage& scratch);
  void FinishObjectControl(int index, QImage& scratch);

  // Painters (one object each, at the current origin and scale).
  void PaintObject(PlacedObject& g, bool onScreen);
  void PaintAnswerBlock(PlacedObject& g, bool onScreen);
  void PaintBoxRow(PlacedObject& g);
  void PaintIdGrid(PlacedObject& g);
  void PaintDateGrid(PlacedObject& g);
  void PaintChecklist(PlacedObject& g);
  void PaintPageNumber(PlacedObject& g, bool onScreen);
  void PaintTitle(PlacedObject& g, bool onScreen);
  bool DrawShape(QPainter& canvas, int subtype, QPoint o, int width, int height);
  void PaintPictureScreen(PlacedObject& g);
  void PaintPictureOutput(PlacedObject& g);
  void PaintBarcode(PlacedObject& g, bool onScreen);
  void PaintBorderOutput(PlacedObject& g);

  // Shared pieces of the grid painters.
  void DrawBubble(QPainter& canvas, int left, int top, int right, int bottom, const PlacedObject& g,
                  bool filled);
  void DrawChoiceCell(PlacedObject& g, int c, int r, const std::string& choice);
  void DrawZebra(const PlacedObject& g);
  void DrawFillText(PlacedObject& g);

 private:
  int NumberColumns(const PlacedObject& g) const { return NumberColumnsOf(g.Number); }
  QColor TextColor() const;
};

// Draws the whole page onto canvas: frame, fixed marks, footer and every live object on a
// ticked layer. The caller sets ScreenDrawing false first and, for the printer or a PDF
// page, DeviceScaleX/Y (and FontFactor, PdfPixelShift for PDF).
void DrawSheet(SheetRenderer& renderer, QPainter& canvas, DrawTarget target);
// Draws object index of the object list into its own picture for the design canvas; -1
// does nothing.
void DrawObject(SheetRenderer& renderer, int index);

// Keeps the renderer's output state (screen or output, scales, font factor, PDF shift,
// origin) and puts it back when the scope ends, also when drawing fails.
class RenderStateGuard {
 public:
  explicit RenderStateGuard(SheetRenderer& r);
  ~RenderStateGuard();
  RenderStateGuard(const RenderStateGuard&) = delete;
  RenderStateGuard& operator=(const RenderStateGuard&) = delete;

 private:
  SheetRenderer& r_;
  bool screen_;
  double dsx_, dsy_, devx_, devy_, ff_;
  int shift_;
  Point origin_;
};

// Colour numbers keep red in the low byte.
QColor ColorFromNumber(int32_t c);

}  // namespace qvr
