/*
 * Draws answer sheets as a scanner would leave them, for tests of the reader. LayoutOfTemplate
 * turns a template model into a SheetLayout, and SheetMarks collects the marked bubbles (keyed by
 * upper-cased element name) and the written numbers. DrawTestSheet paints the paper at the scan's
 * dpi through one transform that scales, rotates and shifts it. It then turns the page grey and
 * adds blur, noise and spots, and records where the frame's outer corners fell. PageBitsOf,
 * DrawPencilStroke and SaveTestSheet work on the DrawnSheet it returns. A number is written either
 * with a font's glyphs (Handwriting) or from pictures of inked characters (InkedHand).
 */
#include "testsupport/sheet_drawer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"
#include "designer/render/layout.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

// A pupil keeps a wide digit inside its box, writing it lower: the widest ink of a picture
// of handwriting, in cells.
constexpr double kWidestInk = 0.9;

// The picture with its strokes broader on each side by `by` of its pixels (below 0: finer),
// with `margin` bare pixels added on every side: each pixel takes the most ink (finer: the
// most paper) within reach, a pixel counting less the further it lies past `by`.
QImage StrokedPicture(const InkedCharacter& c, double by, int margin) {
  // The margin is added on every side; inkAt shifts back by it and returns 0 (paper) outside the
  // character's own picture, so the margin stays bare until broadened strokes reach into it.
  const int W = c.Width + 2 * margin, H = c.Height + 2 * margin;
  auto inkAt = [&](int x, int y) -> double {
    x -= margin;
    y -= margin;
    if (x < 0 || y < 0 || x >= c.Width || y >= c.Height) return 0.0;
    return c.Ink[static_cast<size_t>(y) * c.Width + x];
  };
  // reach covers every neighbour whose weight can be above zero. For example, by 1.5 gives reach
  // 3; a neighbour at distance 1.5 or less weighs 1, one at distance 2 weighs 0.5, and one at 2.5
  // weighs 0 and is skipped.
  const double r = std::abs(by);
  const int reach = static_cast<int>(std::ceil(r + 1.0));
  QImage picture(W, H, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < H; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < W; ++x) {
      double v = inkAt(x, y);
      if (r > 0)
        for (int dy = -reach; dy <= reach; ++dy)
          for (int dx = -reach; dx <= reach; ++dx) {
            const double w = std::clamp(1.0 + r - std::hypot(dx, dy), 0.0, 1.0);
            if (w <= 0) continue;
            const double near = inkAt(x + dx, y + dy);
            // Broadening keeps the darkest weighted neighbour. Thinning keeps the lightest: a
            // paper neighbour (0) at full weight gives 255 - 255 = 0 and so clears the pixel.
            if (by > 0) v = std::max(v, w * near);
            else v = std::min(v, 255.0 - w * (255.0 - near));
          }
      // Ink becomes the alpha of black, so the picture is drawn over the page as ink on a
      // see-through ground.
      line[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(v)));
    }
  }
  return picture;
}

// Writes the pictures of handwritten characters: each scaled so that its ink (where it is at
// least half dark) is the hand's height tall but at most kWidestInk wide once leaned, that
// ink centred on its column and on the middle of the box the reader searches (or moved from
// there as the hand says), leaned about that middle, its strokes as broad as the hand says.
void WriteInked(QPainter& p, const WrittenNumber& n, QPointF origin) {
  const double G = n.CellWidth;
  const InkedHand& hand = n.Ink;
  const QPointF centre0 = origin + n.FirstCell;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // One pixel beyond the broadest stroke, so broadening is never cut off at the picture's edge; a
  // thinning hand (Stroke below 0) gets a margin of 1.
  const int margin = static_cast<int>(std::ceil(std::max(0.0, hand.Stroke))) + 1;
  for (size_t i = 0; i < n.Inked.size(); ++i) {
    const InkedCharacter& c = n.Inked[i];
    // A character whose Ink holds fewer than Width × Height values is skipped rather than read
    // past its end.
    if (c.Width <= 0 || c.Height <= 0 || c.Ink.size() < static_cast<size_t>(c.Width) * c.Height)
      continue;
    // The box of the half-dark pixels starts inverted; right stays -1 when no pixel reaches 128,
    // and such a character is skipped below.
    int left = c.Width, top = c.Height, right = -1, bottom = -1;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        if (c.Ink[static_cast<size_t>(y) * c.Width + x] >= 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) continue;
    const double inkW = right - left + 1, inkH = bottom - top + 1;
    // The smaller of the height fit and the leaned width fit. For example, with G 20, Height 0.6,
    // ink 30 wide and 40 tall, and Slant 0.2: the height fit is 12/40 = 0.3, the width fit is
    // 18/(30 + 8) ≈ 0.47, so the scale is 0.3.
    const double scale = std::min(hand.Height * G / inkH,
                                  kWidestInk * G / (inkW + std::abs(hand.Slant) * inkH));
    const QPointF shift = i < hand.Shifts.size() ? hand.Shifts[i] * G : QPointF();
    // Column i is centred (i + 1) cells right of FirstCell, as in WriteNumber, and its middle lies
    // a quarter cell below FirstCell.
    const double cx = centre0.x() + (static_cast<double>(i) + 1.0) * G + shift.x();
    const double middle = centre0.y() + G / 4 + shift.y();
    // The centre of the ink's pixel span: left 3 and right 6 cover [3, 7), whose centre is 5.
    const double inkX = (left + right + 1) / 2.0, inkY = (top + bottom + 1) / 2.0;
    // Points take these steps last to first: the ink centre (offset by the margin) moves to the
    // origin, is scaled, is leaned about that centre (x' = x - Slant·y), and is then placed at
    // (cx, middle).
    QTransform place;
    place.translate(cx, middle);
    place.shear(-hand.Slant, 0);
    place.scale(scale, scale);
    place.translate(-inkX - margin, -inkY - margin);
    p.save();
    // Combined with the painter's own transform, so the character lands in image pixels through
    // the sheet's design-to-image mapping.
    p.setTransform(place, true);
    p.drawImage(QPointF(0, 0), StrokedPicture(c, hand.Stroke, margin));
    p.restore();
  }
  p.restore();
}

// The hand's face at 200 pixels, and the outline of its "0" at that size.
QFont FontOf(const Handwriting& hand) {
  // Glyphs are measured at 200 pixels for a precise outline. ZeroOf's box has the baseline at y 0,
  // so its top is negative.
  QFont font(QString::fromStdString(hand.Family));
  font.setBold(hand.Bold);
  font.setItalic(hand.Italic);
  font.setPixelSize(200);
  return font;
}
QRectF ZeroOf(const QFont& font) {
  QPainterPath zero;
  zero.addText(0, 0, font, "0");
  return zero.boundingRect();
}

// Writes one number in design pixels of the paper; origin is where template (0, 0) lies.
void WriteNumber(QPainter& p, const WrittenNumber& n, QPointF origin) {
  // Pictures of characters win: when Inked is not empty, Text and Hand are not used.
  if (!n.Inked.empty()) {
    WriteInked(p, n, origin);
    return;
  }
  const Handwriting& hand = n.Hand;
  const QFont font = FontOf(hand);
  // Every digit is scaled as the "0" is, so that digits keep their sizes to one another.
  const QRectF z = ZeroOf(font);
  // A "0" with no height would divide by zero below; then nothing is written.
  if (z.height() <= 0) return;
  const double G = n.CellWidth;
  // For example, Height 0.7, G 20 and a "0" 140 pixels tall give a scale of 0.1.
  const double scale = hand.Height * G / z.height();
  const QPointF centre0 = origin + n.FirstCell;
  for (size_t i = 0; i < n.Text.size(); ++i) {
    if (n.Text[i] == ' ') continue;
    QPainterPath glyph;
    glyph.addText(0, 0, font, QString(QChar(n.Text[i])));
    // Lean about the baseline, then centre the glyph on its column; the baseline lies where
    // the "0"'s bottom does.
    glyph = QTransform(1, 0, -hand.Slant, 1, 0, 0).map(glyph);
    const QRectF b = glyph.boundingRect();
    const double cx = centre0.x() + (static_cast<double>(i) + 1.0) * G;
    const double middle = centre0.y() + G / 4;
    QTransform place;
    // The baseline is placed so that the "0"'s vertical centre (bottom - height/2) lands on
    // middle; every other glyph shares that baseline.
    place.translate(cx, middle + scale * (z.height() / 2 - z.bottom()));
    // Width stretches only across; the height stays that of the "0".
    place.scale(scale * hand.Width, scale);
    place.translate(-b.center().x(), 0);
    const QPainterPath ink = place.map(glyph);
    p.fillPath(ink, Qt::black);
    // A stroke of Pen on top of the fill broadens each edge by Pen/2.
    if (hand.Pen > 0)
      p.strokePath(ink, QPen(Qt::black, hand.Pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
}

// Upper-casing makes Mark and IsMarked match element names whatever their case.
std::string Key(std::string_view name) { return UpperCase(name); }

// Bubble radius and letter size (points) by the grid size, as the designer's painters
// choose them.
int BubbleRadius(int grid) {
  // For example, grid 15 gives radius 6, and LetterPoints gives 5 points.
  if (grid > 16) return 7;
  if (grid > 13) return 6;
  if (grid > 10) return 5;
  return 4;
}
int LetterPoints(int grid) {
  if (grid > 16) return 6;
  if (grid > 13) return 5;
  if (grid > 10) return 4;
  return 3;
}

// Design pixel p covers [p, p + 1); its centre is p + 0.5, where the designer's pens run.
double C(double p) { return p + 0.5; }

// The smallest pixel whose centre (p + 0.5) is at or above v: 3.5 gives 3, 3.6 gives 4. Callers
// subtract 1 for right and bottom edges, giving the last pixel whose centre lies below v.
int CeilHalf(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

// Blurs one byte per pixel (Grayscale8) with a box of 2r + 1, across then down. Near the edges the
// window holds fewer pixels and count shrinks, so only pixels inside the image are averaged.
void BoxBlur(QImage& img, int r) {
  if (r <= 0) return;
  const int W = img.width();
  const int H = img.height();
  std::vector<int> line;
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? W : H;
    const int lines = horizontal ? H : W;
    line.assign(n, 0);
    for (int l = 0; l < lines; ++l) {
      for (int i = 0; i < n; ++i)
        line[i] = horizontal ? img.scanLine(l)[i] : img.scanLine(i)[l];
      int sum = 0, count = 0;
      // The window for i = 0 is [0, r], cut at the line's end.
      for (int i = 0; i <= std::min(r, n - 1); ++i) {
        sum += line[i];
        ++count;
      }
      for (int i = 0; i < n; ++i) {
        // Rounded to the nearest value by adding half the count.
        uchar v = static_cast<uchar>((sum + count / 2) / count);
        if (horizontal) img.scanLine(l)[i] = v; else img.scanLine(i)[l] = v;
        // This slides the window to i + 1. The sums come from the copy in line, so bytes already
        // written back do not feed later averages.
        int add = i + r + 1, drop = i - r;
        if (add < n) { sum += line[add]; ++count; }
        if (drop >= 0) { sum -= line[drop]; --count; }
      }
    }
  };
  pass(true);
  pass(false);
}

}  // namespace

// Reference blocks are laid out only for a VMR-based template with manual corners and a positive
// template size, from markers 1 to 3. Elements are numbered from 1, and those without bubbles are
// left out.
SheetLayout LayoutOfTemplate(const TemplateModel& model, bool hasCorner) {
  SheetLayout layout;
  layout.CellWidth = model.CellWidth;
  layout.FormWidth = model.FormWidth;
  layout.FormHeight = model.FormHeight;
  layout.OffsetX = model.OffsetX;
  layout.OffsetY = model.OffsetY;
  layout.HasCorner = hasCorner;
  const TemplateReference& ref = model.Reference;
  if (model.Ui.VmrBasedReference && ref.ManualCornerMode && ref.TemplateSize.x > 0 &&
      ref.TemplateSize.y > 0) {
    const int G = std::max(1, model.CellWidth);
    // fx maps template-size units onto the paper (form plus six cells). For example, FormWidth
    // 600, G 20 and TemplateSize.x 360 give 720/360 = 2.
    const double fx = (model.FormWidth + 6.0 * G) / ref.TemplateSize.x;
    const double fy = (model.FormHeight + 6.0 * G) / ref.TemplateSize.y;
    for (int i = 1; i <= 3; ++i) {
      const MarkerBox& b = ref.Markers[static_cast<size_t>(i)];
      const double cx = (b.x + b.w / 2.0) * fx, cy = (b.y + b.h / 2.0) * fy;
      layout.Blocks.push_back(QRectF(cx - G / 2.0, cy - G / 2.0, G, G));
    }
  }
  for (int n = 1; n <= model.ElementCount; ++n) {
    SheetLayout::Element e;
    e.Name = model.ElementName[n];
    for (const BubbleCell& c : model.ElementCells[n]) e.Bubbles.push_back({c.X, c.Y, c.Option, c.OutputIndex});
    if (!e.Bubbles.empty()) layout.Elements.push_back(std::move(e));
  }
  return layout;
}

SheetMarks& SheetMarks::Mark(std::string_view element, int item, int option) {
  marks_[Key(element)].push_back({item, option});
  return *this;
}

SheetMarks& SheetMarks::Answers(std::string_view element, std::string_view options) {
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i] != ' ')
      Mark(element, static_cast<int>(i) + 1, static_cast<unsigned char>(options[i]));
  return *this;
}

double HeightOfPoints(const Handwriting& hand, double points, double cellWidth) {
  const QFont font = FontOf(hand);
  // The inverse of the k in DrawTestSheet, so one point is dpi/72 image pixels: dpi/96·0.9 ·
  // 96/72/0.9 = dpi/72.
  const double designPixelsPerPoint = 96.0 / 72.0 / 0.9;
  // The "0"'s height at points, in cells, as the Height a Handwriting takes.
  return ZeroOf(font).height() / font.pixelSize() * points * designPixelsPerPoint / cellWidth;
}

SheetMarks& SheetMarks::Write(QPointF firstCell, double cellWidth, std::string_view text,
                              const Handwriting& hand) {
  WrittenNumber n;
  n.FirstCell = firstCell;
  n.CellWidth = cellWidth;
  n.Text = std::string(text);
  n.Hand = hand;
  numbers_.push_back(std::move(n));
  return *this;
}

SheetMarks& SheetMarks::Write(QPointF firstCell, double cellWidth,
                              std::vector<InkedCharacter> characters, double height) {
  // A bare height becomes an InkedHand with its other fields left at their defaults.
  InkedHand hand;
  hand.Height = height;
  return Write(firstCell, cellWidth, std::move(characters), hand);
}

SheetMarks& SheetMarks::Write(QPointF firstCell, double cellWidth,
                              std::vector<InkedCharacter> characters, const InkedHand& hand) {
  WrittenNumber n;
  n.FirstCell = firstCell;
  n.CellWidth = cellWidth;
  n.Inked = std::move(characters);
  n.Ink = hand;
  numbers_.push_back(std::move(n));
  return *this;
}

bool SheetMarks::IsMarked(std::string_view element, int item, int option) const {
  auto it = marks_.find(Key(element));
  if (it == marks_.end()) return false;
  return std::find(it->second.begin(), it->second.end(), std::make_pair(item, option)) !=
         it->second.end();
}

// The design point is taken at its pixel centre, then shifted back half a pixel, so image pixel p
// has its centre at p in the result.
QPointF DrawnSheet::TemplateToImage(double x, double y) const {
  QPointF p = DesignToImage.map(QPointF(C(TemplateOrigin.x() + x), C(TemplateOrigin.y() + y)));
  return {p.x() - 0.5, p.y() - 0.5};
}

DrawnSheet DrawTestSheet(const SheetLayout& layout, const SheetMarks& marks,
                         const ScanEffects& scan) {
  const int G = std::max(1, layout.CellWidth);
  // Image pixels per design pixel: 150 dpi gives 150/96 × 0.9 = 1.40625.
  const double k = std::max(1, scan.Dpi) / 96.0 * 0.9;
  // The paper is the form plus three cells on every side.
  const double paperW = layout.FormWidth + 6.0 * G;
  const double paperH = layout.FormHeight + 6.0 * G;
  const int W = static_cast<int>(std::ceil(paperW * k));
  const int H = static_cast<int>(std::ceil(paperH * k));

  DrawnSheet out;
  out.Scale = k;
  QTransform t;
  // Points are scaled first, then rotated about the image centre, then shifted by ShiftX and
  // ShiftY.
  t.translate(W / 2.0 + scan.ShiftX, H / 2.0 + scan.ShiftY);
  t.rotate(scan.AngleDegrees);
  t.translate(-W / 2.0, -H / 2.0);
  t.scale(k, k);
  out.DesignToImage = t;

  // The page lies at (2G, 2G) on the paper; the frame one cell inside the page.
  const int ox = 2 * G, oy = 2 * G;
  const int fl = ox + G, ft = oy + G;
  const int fr = fl + layout.FormWidth, fb = ft + layout.FormHeight;
  // Template (0, 0) lies at the frame's top-left less the template's offset.
  out.TemplateOrigin = QPointF(fl - layout.OffsetX, ft - layout.OffsetY);

  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setTransform(t);
    // Without a QGuiApplication, every text (letters, page digits, footer, font numbers) is
    // skipped.
    const bool fonts = QGuiApplication::instance() != nullptr;
    // A printed line never vanishes on a coarse scan: at least 1.2 image pixels wide.
    const double minPen = 1.2 / k;

    if (layout.PagePainter) {
      p.save();
      layout.PagePainter(p);
      p.restore();
    }
    // A PagePainter prints the page instead: the frame, fixed marks, blocks, page number, footer
    // and bubble outlines are left to it, while marked bubbles and written numbers are still
    // drawn.
    const bool own = !layout.PagePainter;

    // Frame.
    if (own && layout.Frame) {
    const double penWidth = std::max(layout.HasCorner ? 1.0 : 3.0, minPen);
    QPen framePen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(framePen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(C(fl), C(ft), fr - fl, fb - ft));

    // Fixed marks.
    p.setPen(Qt::NoPen);
    auto square = [&](double x, double y, double side, const QColor& c) {
      p.fillRect(QRectF(x, y, side, side), c);
    };
    if (layout.HasCorner) {
      // White squares of side 2s first clear the frame line around each corner, then black squares
      // of side 2h go on top; G 20 gives s 16 and h 10.
      const int s = RoundHalfEven(G * 0.8);
      const int h = RoundHalfEven(G * 0.5);
      for (int cx : {fl, fr})
        for (int cy : {ft, fb}) square(C(cx) - s, C(cy) - s, 2.0 * s, Qt::white);
      for (int cx : {fl, fr})
        for (int cy : {ft, fb}) square(C(cx) - h, C(cy) - h, 2.0 * h, Qt::black);
      square(fl + 3 * G, ft - G, RoundHalfEven(G * 0.6), Qt::black);
    } else {
      // Five black squares of side b lie outside the frame: one at each corner, and a fifth one
      // cell left of the bottom-right one.
      const int b = RoundHalfEven(G * 0.6);
      square(fl - G, ft - G, b, Qt::black);
      square(fl - G, fb + G - b, b, Qt::black);
      square(fr + G - b, ft - G, b, Qt::black);
      square(fr + G - b, fb + G - b, b, Qt::black);
      square(fr - G, fb + G - b, b, Qt::black);
    }
    }

    // Reference blocks and the page number.
    if (own) {
      for (const QRectF& b : layout.Blocks) p.fillRect(b, Qt::black);
      const MarkMetrics mm = MarkMetricsFor(GridSizeClass(G));
      const double a = mm.PageCodeHalf;
      if (layout.PageCode > 0) {
        // G is an int, so G / 2 and (G / 2) / 2 are integer divisions: G 15 gives 7 and 3.
        const std::vector<bool> bits = PageCodeSquares(layout.PageCode);
        p.setPen(QPen(Qt::black, std::max(1.0, minPen), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        for (int i = 0; i < 4; ++i) {
          const double cx = fr - 5 * G + G * i + G / 2;
          const double cy = G / 2 + ft - G - (G / 2) / 2;
          p.setBrush(bits[static_cast<size_t>(i)] ? Qt::black : Qt::white);
          p.drawRect(QRectF(cx - a, cy - a, 2 * a, 2 * a));
        }
        p.setBrush(Qt::NoBrush);
      }
      if (!layout.PageDigits.empty() && fonts) {
        QFont f("Courier New");
        f.setBold(true);
        // 20 points at 96/72 is 26.67, so 27 pixels.
        f.setPixelSize(RoundHalfEven(20 * 96 / 72.0));
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetricsF fm(f);
        // At most two digits are drawn.
        for (size_t i = 0; i < layout.PageDigits.size() && i < 2; ++i) {
          const double x = fr - 3 * G + G * static_cast<double>(i) + G / 2 - a;
          const double top = ft - G / 4 - fm.height();
          p.drawText(QPointF(x, top + fm.ascent()), QString(QChar(layout.PageDigits[i])));
        }
      }
    }

    // Footer: the design's file name on the left, a date and time ending 2G inside the
    // frame's right edge.
    if (own && layout.Footer && fonts) {
      QFont f("Liberation Sans");
      f.setPixelSize(9);
      p.setFont(f);
      p.setPen(Qt::black);
      const double top = fb + G / 2;
      p.drawText(QRectF(fl + G / 2 + 2 * G, top, 400, 12), Qt::AlignLeft | Qt::AlignTop,
                 QString::fromStdString(layout.FooterText));
      // A fixed date and time, so every drawn sheet carries the same footer.
      p.drawText(QRectF(fr - 2 * G - 400, top, 400, 12), Qt::AlignRight | Qt::AlignTop,
                 "12/12/2026 09:00:00");
    }

    // Bubbles: letter first, outline over it; a marked bubble is filled black.
    const double R = BubbleRadius(G);
    QFont letterFont("Liberation Sans");
    // Integer points to pixels: 6 points gives 8 pixels, 3 gives 4.
    letterFont.setPixelSize(std::max(1, LetterPoints(G) * 96 / 72));
    if (fonts) p.setFont(letterFont);
    for (const SheetLayout::Element& e : layout.Elements) {
      for (const SheetLayout::Bubble& b : e.Bubbles) {
        const QPointF c(C(b.X - layout.OffsetX + fl), C(b.Y - layout.OffsetY + ft));
        // 2R + 1 wide: R 6 gives a bubble 13 design pixels across, centred on the pixel centre.
        const QRectF box(c.x() - R, c.y() - R, 2 * R + 1, 2 * R + 1);
        if (marks.IsMarked(e.Name, b.OutputIndex, b.Option)) {
          p.setPen(Qt::NoPen);
          p.setBrush(Qt::black);
          p.drawEllipse(box);
          continue;
        }
        if (!own) continue;
        // A letter is drawn only for a printable ASCII option.
        if (fonts && b.Option > ' ' && b.Option < 127) {
          p.setPen(Qt::black);
          p.drawText(QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R), Qt::AlignCenter,
                     QString(QChar(b.Option)));
        }
        p.setPen(QPen(Qt::black, std::max(1.0, minPen)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
      }
    }

    // Written numbers, in ink over whatever is printed.
    // Pictures of handwriting need no font.
    for (const WrittenNumber& n : marks.Numbers())
      if (fonts || !n.Inked.empty())
        WriteNumber(p, n, QPointF(C(fl - layout.OffsetX), C(ft - layout.OffsetY)));
  }
  // Every scan effect below works on this single byte per pixel.
  QImage grey = img.convertToFormat(QImage::Format_Grayscale8);

  BoxBlur(grey, scan.BlurRadius);
  // One generator feeds both noise and spots, so the same Seed, size and settings give the same
  // image.
  std::mt19937 rng(scan.Seed);
  if (scan.Noise > 0) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int y = 0; y < H; ++y) {
      uchar* line = grey.scanLine(y);
      for (int x = 0; x < W; ++x)
        if (u(rng) < scan.Noise) line[x] = u(rng) < 0.5 ? 0 : 255;
    }
  }
  if (scan.Spots > 0) {
    // Each spot is one black pixel (r 0) or a 3×3 block (r 1), cut at the image's edges.
    std::uniform_int_distribution<int> ux(0, W - 1), uy(0, H - 1), ur(0, 1);
    for (int i = 0; i < scan.Spots; ++i) {
      const int sx = ux(rng), sy = uy(rng), r = ur(rng);
      for (int y = sy - r; y <= sy + r; ++y)
        for (int x = sx - r; x <= sx + r; ++x)
          if (x >= 0 && y >= 0 && x < W && y < H) grey.scanLine(y)[x] = 0;
    }
  }
  out.Image = grey;

  // The frame's outermost dark pixels: the outer edge of its line, half a pen outside the
  // line's centre, taken to the pixel whose centre lies inside it.
  const double half = std::max(layout.HasCorner ? 1.0 : 3.0, 1.2 / k) / 2.0;
  auto corner = [&](double x, double y, int dx, int dy) {
    QPointF q = t.map(QPointF(x, y));
    return Point{CeilHalf(q.x()) + dx, CeilHalf(q.y()) + dy};
  };
  // Top and left take the first pixel inside the outer edge; right and bottom take the last one
  // (dx, dy of -1).
  out.FrameTL = corner(C(fl) - half, C(ft) - half, 0, 0);
  out.FrameTR = corner(C(fr) + half, C(ft) - half, -1, 0);
  out.FrameBL = corner(C(fl) - half, C(fb) + half, 0, -1);
  out.FrameBR = corner(C(fr) + half, C(fb) + half, -1, -1);
  return out;
}

// A pixel below 128 counts as dark, as in SaveTestSheet.
DarkPixelArray PageBitsOf(const DrawnSheet& sheet) {
  const QImage& img = sheet.Image;
  DarkPixelArray bits(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y) {
    const uchar* line = img.constScanLine(y);
    for (int x = 0; x < img.width(); ++x)
      if (line[x] < 128) bits.Set(x, y, true);
  }
  return bits;
}

void DrawPencilStroke(DrawnSheet& sheet, QPointF from, QPointF to, int grey, double width) {
  QPainter p(&sheet.Image);
  // Without antialiasing, every pixel of the stroke takes exactly the grey given.
  p.setRenderHint(QPainter::Antialiasing, false);
  const int g = std::clamp(grey, 0, 255);
  p.setPen(QPen(QColor(g, g, g), width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(from, to);
}

void SaveTestSheet(const DrawnSheet& sheet, const std::filesystem::path& path,
                   PageColours colours) {
  // Auto saves a GIF in black and white and every other kind in grey.
  if (colours == PageColours::Auto)
    colours = PictureKindOf(path) == PictureKind::Gif ? PageColours::BlackWhite : PageColours::Grey;
  const QImage& img = sheet.Image;
  const int W = img.width(), H = img.height();
  if (colours == PageColours::BlackWhite) {
    Bitmap bmp(W, H, PixelFormat::pf1bit);
    bmp.SetPaletteEntries(kBlack, kWhite);
    for (int y = 0; y < H; ++y) {
      const uchar* line = img.constScanLine(y);
      // Pixels below 128 get bit false; all others keep the bitmap's starting bits.
      for (int x = 0; x < W; ++x)
        if (line[x] < 128) bmp.SetBit(x, y, false);
    }
    SavePictureFile(bmp, path);
  } else {
    Bitmap bmp(W, H, PixelFormat::pf8bit);
    // Each row copies W grey bytes unchanged.
    for (int y = 0; y < H; ++y) std::copy_n(img.constScanLine(y), W, bmp.ScanLine(y));
    SavePictureFile(bmp, path);
  }
}

}  // namespace qvr
