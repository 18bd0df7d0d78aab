/*
 * Paints a sheet's objects with Qt, either each into its own picture for the design canvas or all
 * onto one page target for preview, printer or PDF. DrawObject clips an object to the world window
 * through PlaceObjectControl, paints it into a scratch image and keeps that image through
 * FinishObjectControl. DrawSheet sets DrawOrigin and the device scales, paints the frame and
 * marks, then paints the objects in three passes. Both paths share the renderer's drawing state
 * (canvas, scales, origins, ClipShift, CurrentIndex), so only one drawing may run at a time.
 * RenderStateGuard puts the output state back after a page is drawn.
 */
#include "designer/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>

namespace qvr {

namespace {

// Types whose drawing is a grid of cells, one grid cell each.
bool DrawnAsCells(int type) {
  return type == otAnswer || type == otBox || type == otDate || type == otId || type == otName ||
         type == otChecklist;
}

}  // namespace

// Takes red from bits 0..7, green from bits 8..15 and blue from bits 16..23, and ignores the top
// byte; the default PrintColour 0x0000FF gives (255, 0, 0).
QColor ColorFromNumber(int32_t c) {
  const uint32_t u = static_cast<uint32_t>(c);
  return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF),
                static_cast<int>((u >> 16) & 0xFF));
}

// With GridSize 16 and a 780 x 1080 page, the frame becomes {16, 16, 764, 1064}, and the world
// window reaches 100000 past the page so no object is clipped.
void ResetViewForOutput(SheetView& view) {
  view.ZoomFactor = 1.0;
  view.ScreenGridSize = view.GridSize;
  view.WorldWindow = {0, 0, view.DesignPageWidth + 100000, view.DesignPageHeight + 100000};
  const int m = view.GridSize;
  view.PageFrame = {m, m, view.DesignPageWidth - m, view.DesignPageHeight - m};
}

// Only these fields are saved; DrawCanvas and Target are not saved but are reset to fixed values
// when the guard ends.
RenderStateGuard::RenderStateGuard(SheetRenderer& r)
    : r_(r),
      screen_(r.ScreenDrawing),
      dsx_(r.DrawScaleX),
      dsy_(r.DrawScaleY),
      devx_(r.DeviceScaleX),
      devy_(r.DeviceScaleY),
      ff_(r.FontFactor),
      shift_(r.PdfPixelShift),
      origin_(r.DrawOrigin) {}

// Runs at scope end, so an output path that returns early still hands the canvas back with screen
// scales and no dangling painter.
RenderStateGuard::~RenderStateGuard() {
  r_.ScreenDrawing = screen_;
  r_.DrawScaleX = dsx_;
  r_.DrawScaleY = dsy_;
  r_.DeviceScaleX = devx_;
  r_.DeviceScaleY = devy_;
  r_.FontFactor = ff_;
  r_.PdfPixelShift = shift_;
  r_.DrawOrigin = origin_;
  r_.DrawCanvas = nullptr;
  r_.Target = DrawTarget::Screen;
}

QColor SheetRenderer::MarkColor() const {
  return ScreenDrawing ? QColor(Qt::black) : ColorFromNumber(Settings.PrintColour);
}

QColor SheetRenderer::TextColor() const {
  return Settings.BlackTitles ? QColor(Qt::black) : MarkColor();
}

// Rounds to whole pixels with RoundHalfEven, for example a 16 pixel grid at 0.72 gives 11.52,
// which becomes 12.
int SheetRenderer::Zoomed(double v) const { return RoundHalfEven(v * View.ZoomFactor); }

// With ObjectOrigin (132, 132), scale 1 and no clip shift, the object point (0, 0) lands on pixel
// (132, 132).
QPoint SheetRenderer::Pt(double x, double y) const {
  // The clip shift is in canvas pixels already.
  return QPoint(RoundHalfEven((x + ObjectOrigin.x) * DrawScaleX) + ClipShift.x(),
                RoundHalfEven((y + ObjectOrigin.y) * DrawScaleY) + ClipShift.y());
}

QPoint SheetRenderer::PagePt(double x, double y) const {
  return QPoint(RoundHalfEven((x + DrawOrigin.x) * DrawScaleX),
                RoundHalfEven((y + DrawOrigin.y) * DrawScaleY));
}

// Keeps the painter's current pen width and style and changes only its colour.
void SheetRenderer::DrawScaledLine(QPainter& canvas, int x1, int y1, int x2, int y2) {
  QPen pen = canvas.pen();
  pen.setColor(MarkColor());
  canvas.setPen(pen);
  canvas.drawLine(Pt(x1, y1), Pt(x2, y2));
}

// Draws the left, bottom, right and top edges in that order; each corner pixel is drawn twice.
void SheetRenderer::DrawScaledFrame(QPainter& canvas, int x1, int y1, int x2, int y2) {
  DrawScaledLine(canvas, x1, y1, x1, y2);
  DrawScaledLine(canvas, x1, y2, x2, y2);
  DrawScaledLine(canvas, x2, y2, x2, y1);
  DrawScaledLine(canvas, x2, y1, x1, y1);
}

// The size is taken from two rounded corners rather than by scaling size itself, so marks that
// touch in page units also touch in pixels.
void SheetRenderer::FillMark(int x, int y, int size, const QColor& color) {
  const QPoint a = PagePt(x, y);
  const QPoint b = PagePt(x + size, y + size);
  DrawCanvas->fillRect(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())), color);
}

// Only scales x and y, so callers add DrawOrigin themselves; the ascent is added because drawText
// places the baseline, not the top.
void SheetRenderer::TextOutScaled(int x, int y, const std::string& text) {
  const QFontMetrics fm(DrawCanvas->font(), DrawCanvas->device());
  DrawCanvas->drawText(RoundHalfEven(x * DrawScaleX), RoundHalfEven(y * DrawScaleY) + fm.ascent(),
                       QString::fromStdString(text));
}

QFont SheetRenderer::DeviceFont(const PlacedObject& g) const {
  const ObjectFont& f = g.Font;
  QFont font(QString::fromStdString(f.Name));
  // The max keeps the point size at 1 or more, because a tiny zoomed size could otherwise round to
  // 0.
  font.setPointSize(std::max(1, AdjustFontSizeForDevice(Zoomed(g.BaseFontSize), Target, FontFactor)));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  return font;
}

// On screen with DrawOrigin (32, 32) and frame {16, 16, 764, 1064}, the corners are a = (48, 48)
// and b = (796, 1096). The thick frame gives penW 3 and h0 1, so each line covers pixels 47..49.
// The corner frame gives penW 1 and a line on 48 only.
void SheetRenderer::DrawPageFrame() {
  QPainter& c = *DrawCanvas;
  const EdgeRect F = View.PageFrame;
  const int g0 = GridPixels();
  const int k = Settings.HasCorner ? 1 : 3;
  const int penW = std::max(1, Zoomed(k * DrawScaleY));
  // The frame: a white page inside, an outline of penW pixels centred on the edges.
  const QPoint a = PagePt(F.left, F.top);
  const QPoint b = PagePt(F.right, F.bottom);
  // The white page is filled before the outline so the outline stays on top.
  c.fillRect(QRect(a, b), Qt::white);
  const int h0 = penW / 2;
  c.fillRect(QRect(a.x() - h0, a.y() - h0, b.x() - a.x() + penW, penW), Qt::black);
  c.fillRect(QRect(a.x() - h0, b.y() - h0, b.x() - a.x() + penW, penW), Qt::black);
  c.fillRect(QRect(a.x() - h0, a.y() - h0, penW, b.y() - a.y() + penW), Qt::black);
  c.fillRect(QRect(b.x() - h0, a.y() - h0, penW, b.y() - a.y() + penW), Qt::black);

  if (Settings.FooterText) {
    QFont small("Liberation Sans");
    small.setPointSize(std::max(1, Zoomed(7)));
    c.setFont(small);
    c.setPen(MarkColor());
    // The footer sits half a grid cell below the frame; the date stamp is measured in device
    // pixels and divided by DrawScaleX, so it ends two cells inside the right edge.
    const int top = DrawOrigin.y + F.bottom + g0 / 2;
    const std::string fileName = std::filesystem::path(Settings.DesignPath).filename().string();
    TextOutScaled(DrawOrigin.x + F.left + g0 / 2 + 2 * g0, top, fileName);
    const QLocale loc = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = loc.toString(now.date(), QLocale::ShortFormat) + " " +
                          loc.toString(now.time(), QLocale::LongFormat);
    const int tw = QFontMetrics(small, c.device()).horizontalAdvance(stamp);
    TextOutScaled(DrawOrigin.x + F.right - 2 * g0 - RoundHalfEven(tw / DrawScaleX), top,
                  stamp.toStdString());
  }

  const int g = Zoomed(g0);
  if (Settings.HasCorner) {
    // With g = 16, s = 13 and h = 8. Each corner first gets a white square of side 26, which cuts
    // the frame line there, and then a black square of side 16 centred on the corner.
    const int s = RoundHalfEven(g * 0.8);
    const int h = RoundHalfEven(g * 0.5);
    const Point corners[4] = {{F.left, F.top}, {F.right, F.top}, {F.left, F.bottom},
                               {F.right, F.bottom}};
    for (const Point& p : corners) FillMark(p.x - s, p.y - s, 2 * s, Qt::white);
    for (const Point& p : corners) FillMark(p.x - h, p.y - h, 2 * h, Qt::black);
    FillMark(F.left + 3 * g, F.top - g, RoundHalfEven(g * 0.6), Qt::black);
  } else {
    // With g = 16 the marks have side 10 and lie a grid cell outside the frame, at page pixels 32
    // and 1102 across and down. The fifth mark sits next to the bottom-right one, at x = 32 + 764
    // - 16 = 780.
    const int b6 = RoundHalfEven(g * 0.6);
    FillMark(F.left - g, F.top - g, b6, Qt::black);
    FillMark(F.left - g, F.bottom + g - b6, b6, Qt::black);
    FillMark(F.right + g - b6, F.top - g, b6, Qt::black);
    FillMark(F.right + g - b6, F.bottom + g - b6, b6, Qt::black);
    FillMark(F.right - g, F.bottom + g - b6, b6, Qt::black);
  }
  // Leaves the white brush in place for the object painters that follow.
  c.setBrush(Qt::white);
}

void SheetRenderer::PaintBorderOutput(PlacedObject& g) {
  // Boxes, pictures, texts and barcodes are framed out to DesignWidth, while other types stop one
  // unit short; both groups stop at DesignHeight - 1.
  if (!g.Border) return;
  DrawCanvas->setPen(QPen(MarkColor(), 1));
  switch (g.ObjectType) {
    case otBox:
    case otPicture:
    case otText:
    case otBarcode:
      DrawScaledFrame(*DrawCanvas, 0, 0, g.DesignWidth, g.DesignHeight - 1);
      break;
    default:
      DrawScaledFrame(*DrawCanvas, 0, 0, g.DesignWidth - 1, g.DesignHeight - 1);
      break;
  }
}

bool SheetRenderer::OnPage(const PlacedObject& g) const {
  if (g.IsDeleted()) return false;
  // A layer below 0 counts as layer 0 and a layer above 7 counts as layer 7, so the array index
  // stays within its eight entries.
  const int layer = std::clamp(g.Layer, 0, 7);
  return Settings.LayersShown[static_cast<size_t>(layer)];
}

// With grid G = 16 the origin is (32, 32) on screen and preview. On printer and PDF it is (64,
// 32), or (32, 32) when PrinterLeftPadding is set. The typed margins are then added once.
void DrawSheet(SheetRenderer& r, QPainter& canvas, DrawTarget target) {
  r.DrawCanvas = &canvas;
  r.Target = target;
  const bool device = target == DrawTarget::Printer || target == DrawTarget::Pdf;
  const int G = r.GridPixels();
  r.DrawOrigin = {2 * G, 2 * G};
  if (device) r.DrawOrigin.x = 4 * G;
  if (device && r.Settings.PrinterLeftPadding) r.DrawOrigin.x = 2 * G;
  // The Options margins move the page once, by the amount typed.
  r.DrawOrigin.x += r.Settings.LeftMargin;
  r.DrawOrigin.y += r.Settings.TopMargin;
  r.DrawScaleX = device ? r.DeviceScaleX : 1.0;
  r.DrawScaleY = device ? r.DeviceScaleY : 1.0;
  r.ClipShift = QPoint(0, 0);
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setBrush(Qt::white);
  r.DrawPageFrame();

  // Pass 1 paints horizontal titles, pass 2 paints pictures, and pass 3 paints every object except
  // pictures, so later passes paint over earlier ones.
  for (int pass = 1; pass <= 3; ++pass) {
    for (size_t i = 0; i < r.ObjectList.size(); ++i) {
      PlacedObject& g = *r.ObjectList[i];
      if (!r.OnPage(g)) continue;
      if (pass == 1 && g.ObjectType != otTitle) continue;
      if (pass == 2 && g.ObjectType != otPicture) continue;
      if (pass == 3 && g.ObjectType == otPicture) continue;
      r.CurrentIndex = static_cast<int>(i);
      // Adding DrawOrigin lets Pt map object units straight to page pixels; an object at
      // DesignLeft 100 starts at pixel 132 on screen.
      r.ObjectOrigin = {g.DesignLeft + r.DrawOrigin.x, g.DesignTop + r.DrawOrigin.y};
      canvas.setPen(QPen(r.MarkColor(), 1));
      canvas.setBrush(Qt::white);
      if (pass == 1) {
        if (g.Horizontal) r.PaintTitle(g, false);
      } else if (pass == 2) {
        r.PaintPictureOutput(g);
      } else {
        r.PaintObject(g, false);
      }
      r.PaintBorderOutput(g);
    }
  }
  // Restores the painter and puts back screen scales; Target stays as set above.
  canvas.restore();
  r.ObjectOrigin = {0, 0};
  r.DrawScaleX = r.DrawScaleY = 1.0;
  r.DrawCanvas = nullptr;
  r.CurrentIndex = -1;
}

// Intersects the object's design rectangle (both edges included) with the world window. An object
// spanning 0..79 under a window starting at 20 keeps 20..79, which gives a canvas left of 0, a
// width of 60 and ClipShift.x = -20, so painting at object x = 20 lands on pixel 0.
bool SheetRenderer::PlaceObjectControl(int index, QImage& scratch) {
  PlacedObject& g = *ObjectList[static_cast<size_t>(index)];
  const EdgeRect d{g.DesignLeft, g.DesignTop, g.DesignLeft + g.DesignWidth - 1,
                 g.DesignTop + g.DesignHeight - 1};
  const EdgeRect w = View.WorldWindow;
  const EdgeRect c{std::max(d.left, w.left), std::max(d.top, w.top), std::min(d.right, w.right),
                 std::min(d.bottom, w.bottom)};
  if (c.Empty()) {
    g.Visible = false;
    return false;
  }
  const double z = View.ZoomFactor;
  auto toCanvas = [&](int x, int y) {
    return QPoint(RoundHalfEven((x - w.left) * z), RoundHalfEven((y - w.top) * z));
  };
  const QPoint dp = toCanvas(d.left, d.top);
  const QPoint c1 = toCanvas(c.left, c.top);
  const QPoint c2 = toCanvas(c.right, c.bottom);
  int width = c2.x() - c1.x() + 1;
  // The picture is one row taller than the clipped span; a horizontal title gets one column less
  // than other types.
  const int height = c2.y() - c1.y() + 2;
  if (g.ObjectType == otTitle && g.Horizontal) width = c2.x() - c1.x();
  if (width < 1) width = 1;
  scratch = QImage(width, height, QImage::Format_RGB32);
  // A failed allocation yields a null image.
  if (scratch.isNull()) {
    // Out of drawing memory: the object keeps no picture rather than a wrong one.
    g.Picture = QImage();
    g.Visible = false;
    if (ShowMessage) ShowMessage("out of resource");
    return false;
  }
  scratch.fill(Qt::white);
  g.Left = c1.x();
  g.Top = c1.y();
  g.Width = width;
  g.Height = height;
  g.Visible = true;
  ClipShift = dp - c1;
  return true;
}

// Must follow PlaceObjectControl and painting; the object's height is taken from the picture as
// painted.
void SheetRenderer::FinishObjectControl(int index, QImage& scratch) {
  PlacedObject& g = *ObjectList[static_cast<size_t>(index)];
  g.Picture = scratch;
  g.Height = scratch.height();
}

void DrawObject(SheetRenderer& r, int index) {
  // An index out of range, including -1, returns before any renderer state is touched.
  if (index < 0 || index >= static_cast<int>(r.ObjectList.size())) return;
  PlacedObject& g = *r.ObjectList[static_cast<size_t>(index)];
  r.ObjectOrigin = {0, 0};
  r.DrawScaleX = r.DrawScaleY = 1.0;
  r.CurrentIndex = index;
  r.Target = DrawTarget::Screen;
  QImage scratch;
  // When nothing of the object is visible, DrawObject returns here with Visible false and no new
  // picture.
  if (!r.PlaceObjectControl(index, scratch)) return;
  // A grid's cells are laid out ScreenGridSize pixels apart, the grid cell at the zoom in
  // whole pixels. Where that rounds up (a grid cell of 11.52 pixels at 72 % becomes 12)
  // the cells run past the object's own size and its last row and column would be cut off;
  // they are drawn at the cell's true size instead, so the grid fills the object exactly
  // and its lines fall on the page's grid lines.
  if (r.View.ScreenGridSize > 0 && DrawnAsCells(g.ObjectType))
    r.DrawScaleX = r.DrawScaleY = r.View.GridSize * r.View.ZoomFactor / r.View.ScreenGridSize;
  {
    // The painter is scoped so it ends before FinishObjectControl copies the scratch image.
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(r.MarkColor(), 1));
    p.setBrush(Qt::white);
    r.DrawCanvas = &p;
    r.PaintObject(g, true);
    r.DrawCanvas = nullptr;
  }
  r.FinishObjectControl(index, scratch);
  // The border is drawn in canvas pixels on the finished picture, inset by one pixel so it stays
  // inside it.
  if (g.Border) {
    QPainter p(&g.Picture);
    p.setPen(QPen(r.MarkColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, g.Picture.width() - 1, g.Picture.height() - 1);
  }
  // Resets the clip shift so later page drawing through Pt is not offset.
  r.ClipShift = QPoint(0, 0);
  r.CurrentIndex = -1;
}

}  // namespace qvr
