/*
 * Records the lines, points, ellipses, frames, labels and strokes that reading traces on a page as
 * a list of PageMark values. ShownPage later paints that list with QPainter onto a 24-bit copy of
 * the page and returns the painted copy as a new Bitmap. Pixels move between Bitmap and QImage
 * (BGR888) by copying each row of RowBytes.
 */
#include "extractor/checked_page.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cstring>

namespace qvr {

// Each trace only appends a mark. Points and labels repeat x, y as their second corner; the pen
// width is 1 except for ellipses and strokes.
void PageMarkRecorder::TraceLine(int x1, int y1, int x2, int y2, TraceColor c) {
  Marks.push_back({PageMark::Line, x1, y1, x2, y2, 1, c, {}});
}

void PageMarkRecorder::TracePoint(int x, int y, TraceColor c) {
  Marks.push_back({PageMark::Point, x, y, x, y, 1, c, {}});
}

void PageMarkRecorder::TraceEllipse(int x1, int y1, int x2, int y2, TraceColor c,
                                    int penWidth) {
  Marks.push_back({PageMark::Ellipse, x1, y1, x2, y2, penWidth, c, {}});
}

void PageMarkRecorder::DrawFrame(int x1, int y1, int x2, int y2, TraceColor c) {
  Marks.push_back({PageMark::Frame, x1, y1, x2, y2, 1, c, {}});
}

void PageMarkRecorder::DrawLabel(int x, int y, const std::string& text, TraceColor c) {
  Marks.push_back({PageMark::Label, x, y, x, y, 1, c, text});
}

void PageMarkRecorder::DrawStroke(int x1, int y1, int x2, int y2, int width, TraceColor c) {
  Marks.push_back({PageMark::Stroke, x1, y1, x2, y2, width, c, {}});
}

namespace {

QColor ColourOf(TraceColor c) { return QColor(c.r, c.g, c.b); }

// A stroked rectangle grows by the pen: this box puts a one-pixel outline on x1..x2-1.
QRect OutlineBox(const PageMark& m) { return QRect(m.x1, m.y1, m.x2 - m.x1 - 1, m.y2 - m.y1 - 1); }

// A page in any other format is converted to 24 bits first, so each row of RowBytes fills one
// BGR888 scan line.
QImage ToImage(const Bitmap& page) {
  const Bitmap colour =
      page.Format() == PixelFormat::pf24bit ? page : ConvertBitmap(page, PixelFormat::pf24bit);
  QImage image(colour.Width(), colour.Height(), QImage::Format_BGR888);
  for (int y = 0; y < colour.Height(); ++y) {
    std::memcpy(image.scanLine(y), colour.ScanLine(y), colour.RowBytes());
  }
  return image;
}

// Converts the image to BGR888 first, so the rows can be copied back as they stand.
Bitmap FromImage(const QImage& image) {
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  Bitmap out(bgr.width(), bgr.height(), PixelFormat::pf24bit);
  for (int y = 0; y < bgr.height(); ++y) {
    std::memcpy(out.ScanLine(y), bgr.constScanLine(y), out.RowBytes());
  }
  return out;
}

}  // namespace

// With no marks, or an empty page, the page is returned as it was and nothing is painted.
Bitmap ShownPage(const Bitmap& page, const std::vector<PageMark>& marks, int labelPixels) {
  if (marks.empty() || page.Empty()) return page;
  QImage image = ToImage(page);
  {
    // The painter lives in its own block, so it has finished with the image before FromImage reads
    // it.
    QPainter p(&image);
    QFont font = p.font();
    // Widths and label sizes below 1 are raised to 1, so a zero or negative width still draws a
    // one-pixel pen.
    font.setPixelSize(std::max(1, labelPixels));
    p.setFont(font);
    for (const PageMark& m : marks) {
      QPen pen(ColourOf(m.Colour));
      pen.setWidth(std::max(1, m.Width));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      switch (m.What) {
        case PageMark::Line:
        case PageMark::Stroke:
          p.drawLine(m.x1, m.y1, m.x2, m.y2);
          break;
        case PageMark::Point:
          p.drawPoint(m.x1, m.y1);
          break;
        case PageMark::Ellipse:
          // A Frame or Ellipse from (10,10) to (20,20) gets the box QRect(10,10,9,9); with a
          // one-pixel pen it covers pixels 10..19.
          p.drawEllipse(OutlineBox(m));
          break;
        case PageMark::Frame:
          // The square's right and bottom edges lie one pixel short of x2, y2.
          p.drawRect(OutlineBox(m));
          break;
        case PageMark::Label:
          // The text box starts at the label point and is as large as the whole image, so text
          // aligned top-left begins exactly at x1, y1.
          p.drawText(QRect(m.x1, m.y1, image.width(), image.height()),
                     Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(m.Text));
          break;
      }
    }
  }
  return FromImage(image);
}

}  // namespace qvr
