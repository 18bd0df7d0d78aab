// The painters of the eleven object types. Every position is in unscaled units relative to
// the object's top-left corner and goes through Pt(); G is one grid cell on the target.
#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include "designer/render/barcodes.h"
#include "designer/render/code39.h"
#include "designer/render/renderer.h"
#include "engine/core/commatext.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Only the text is lower-cased, so part must already be lower case.
bool ContainsNoCase(const std::string& text, const std::string& part) {
  std::string t = text;
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t.find(part) != std::string::npos;
}

// The choice at a 1-based position of a text; beyond the text a grid cell stays blank.
std::string CharAt(const std::string& text, int pos) {
  // The position is 1-based. Out of range it returns an empty string, which DrawChoiceCell skips.
  if (pos < 1 || pos > static_cast<int>(text.size())) return std::string();
  return std::string(1, text[static_cast<size_t>(pos - 1)]);
}

// Text drawn with its top-left at p.
void TextAt(QPainter& c, QPoint p, const QString& s) {
  // drawText places text by its baseline, so the ascent is added. The metrics use the painter's
  // device so that printer resolution is respected.
  const QFontMetrics fm(c.font(), c.device());
  c.drawText(p.x(), p.y() + fm.ascent(), s);
}

// The size is b - a, so the rectangle covers a up to b - 1.
QRect RectFrom(QPoint a, QPoint b) { return QRect(a, QSize(b.x() - a.x(), b.y() - a.y())); }

}  // namespace

// Several branches change the object before painting: boxes lose their text and get one row, text
// objects become horizontal, and ID and name grids shrink to their choices. Pictures draw here
// only on screen.
void SheetRenderer::PaintObject(PlacedObject& g, bool onScreen) {
  switch (g.ObjectType) {
    case otAnswer:
      PaintAnswerBlock(g, onScreen);
      break;
    case otBox:
      g.ObjectText.clear();
      g.Rows = 1;
      PaintBoxRow(g);
      break;
    case otPicture:
      if (onScreen) PaintPictureScreen(g);
      break;
    case otText:
      g.Horizontal = true;
      PaintTitle(g, onScreen);
      break;
    case otPageNumber:
      PaintPageNumber(g, onScreen);
      break;
    case otDate:
      PaintBoxRow(g);
      PaintDateGrid(g);
      break;
    case otId:
    case otName: {
      // With the text "0123456789" and a numbered grid, n is 11. Grids only shrink, never grow.
      const int n = std::max(1, static_cast<int>(g.ObjectText.size()) + NumberColumns(g));
      if (g.Horizontal && n < g.Cols) g.Cols = n;
      if (!g.Horizontal && n < g.Rows) g.Rows = n;
      PaintBoxRow(g);
      PaintIdGrid(g);
      break;
    }
    case otChecklist:
      PaintChecklist(g);
      break;
    case otTitle:
      PaintTitle(g, onScreen);
      break;
    case otBarcode:
      PaintBarcode(g, onScreen);
      break;
    default:
      break;
  }
}

void SheetRenderer::DrawBubble(QPainter& canvas, int left, int top, int right, int bottom,
                           const PlacedObject& g, bool filled) {
  // The padding is symmetric and keeps the centre. It only affects the final box along a side
  // whose cell size rounds to 0, because otherwise w or h replaces that side.
  const int p = RoundHalfEven(Settings.BubblePadding * View.ZoomFactor);
  left -= p;
  top -= p;
  right += p;
  bottom += p;
  const int cx = (left + right) / 2;
  const int cy = (top + bottom) / 2;
  // The cell width is capped at one grid size.
  const int w = RoundHalfEven(DrawScaleX * std::min(g.CellWidth, double(View.GridSize)) * View.ZoomFactor);
  if (w > 0) {
    left = cx - w / 2;
    right = cx + w / 2;
  }
  const int h = RoundHalfEven(DrawScaleY * std::min(g.CellHeight, double(View.GridSize)) * View.ZoomFactor);
  if (h > 0) {
    top = cy - h / 2;
    bottom = cy + h / 2;
  }
  // A positive shift moves the top down by k and widens the box by k on the right and by k at the
  // bottom. The left edge stays where it is.
  const int k = PdfPixelShift;
  if (k > 0) {
    top += k;
    right += k;
    bottom += 2 * k;
  }
  canvas.setBrush(filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
  // The bounding box holds left..right-1 and top..bottom-1.
  const QRect box(left, top, std::max(0, right - left - 1), std::max(0, bottom - top - 1));
  if (Settings.RectangleMarks) {
    canvas.drawRect(box);
  } else {
    canvas.drawEllipse(box);
  }
  // The brush goes back to white so that later shapes are not filled black.
  canvas.setBrush(Qt::white);
}

void SheetRenderer::DrawChoiceCell(PlacedObject& g, int c, int r, const std::string& choice) {
  // An empty or blank choice draws nothing at all.
  if (Trim(choice).empty()) return;
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  const char ch = choice[0];
  const QColor color = MarkColor();
  canvas.setPen(QPen(color, 1));
  // In letters mode only the first character is drawn, centred. There is no bubble and no zebra
  // background.
  if (OmrLettersMode) {
    const QPoint p = Pt(G0 * c + G0 / 2 - 1, G0 * r + G0 / 2);
    const QFontMetrics fm(canvas.font(), canvas.device());
    const QString s = QString::fromStdString(choice.substr(0, 1));
    canvas.drawText(p.x() - fm.horizontalAdvance(s) / 2, p.y() - fm.height() / 2 + fm.ascent(), s);
    return;
  }
  const QPoint p = Pt(G0 * c + G0 / 2, G0 * r + G0 / 2);
  const int h = NumberColumns(g);
  QColor brush = Qt::white;
  // Same parity as DrawZebra's coloured columns, so the letter's background matches its stripe.
  if (Settings.Zebra && (c + h) % 2 == 0) brush = ColorFromNumber(Settings.ZebraColour);
  const MarkMetrics mm = MarkMetricsFor(GridSizeClass(View.GridSize));
  QFont font = canvas.font();
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
  font.setPointSize(std::max(1, Zoomed(mm.LetterFontSize)));
  canvas.setFont(font);
  // At class 0, zoom 1 and scale 1, R is 7 and the bubble spans centre-7 to centre+8.
  const int R = RoundHalfEven(mm.BubbleRadius * View.ZoomFactor * DrawScaleX);
  if (ch != ' ') {
    const QFontMetrics fm(font, canvas.device());
    const QString text = QString::fromStdString(ChoiceCodeText(ch));
    // The offset uses half the width of the code character, not of the expanded text.
    const int half = fm.horizontalAdvance(QChar(ch)) / 2;
    const int left = p.x() - RoundHalfEven(half * ChoiceCodeHalfWidths(ch));
    const int top = p.y() - fm.height() / 2;
    canvas.fillRect(QRect(left, top, fm.horizontalAdvance(text), fm.height()), brush);
    canvas.drawText(left, top + fm.ascent(), text);
  }
  // The outline is ANDed over the letter where the target allows it.
  const bool raster = canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Raster;
  // The composition mode is restored after the bubble so that later drawing blends normally.
  if (raster) canvas.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  // The +1 is there because DrawBubble's box excludes right and bottom.
  DrawBubble(canvas, p.x() - R, p.y() - R, p.x() + R + 1, p.y() + R + 1, g, false);
  if (raster) canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void SheetRenderer::DrawZebra(const PlacedObject& g) {
  if (!Settings.Zebra) return;
  const int G0 = GridPixels();
  const int h = NumberColumns(g);
  // Answers start at the top. Other grids start one grid row lower, below the box row that
  // PaintBoxRow draws at row 0.
  const int top = g.ObjectType == otAnswer ? 2 : 2 + G0;
  for (int c = h; c < g.Cols; c += 2)
    DrawCanvas->fillRect(RectFrom(Pt(G0 * c, top), Pt(G0 * c + G0, G0 * g.Rows)),
                         ColorFromNumber(Settings.ZebraColour));
  // Columns between the stripes are painted white, starting with the number column when there is
  // one.
  for (int c = std::max(h - 1, 0); c < g.Cols; c += 2)
    DrawCanvas->fillRect(RectFrom(Pt(G0 * c, top), Pt(G0 * c + G0, G0 * g.Rows)), Qt::white);
}

// Nothing to fill means no pen or brush change.
void SheetRenderer::DrawFillText(PlacedObject& g) {
  if (g.FillText.empty()) return;
  const int G0 = GridPixels();
  const MarkMetrics mm = MarkMetricsFor(GridSizeClass(View.GridSize));
  const int R = RoundHalfEven(mm.BubbleRadius * View.ZoomFactor * DrawScaleX);
  DrawCanvas->setPen(QPen(MarkColor(), 1));
  // The object's text serves as the choices, so fills follow the same shown choices as the
  // letters.
  for (const GridCell& cell :
       FillTextCells(g.FillText, g.ObjectText, g.Cols, g.Rows, NumberColumns(g), g.Horizontal)) {
    const QPoint p = Pt(G0 * cell.c + G0 / 2, G0 * cell.r + G0 / 2);
    DrawBubble(*DrawCanvas, p.x() - R, p.y() - R, p.x() + R + 1, p.y() + R + 1, g, true);
  }
  DrawCanvas->setBrush(Qt::white);
}

void SheetRenderer::PaintAnswerBlock(PlacedObject& g, bool onScreen) {
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  const int h = NumberColumns(g);
  // "ABCDE" with a number column gives n 6, so a horizontal grid with 10 columns is cut to 6.
  if (onScreen) {
    // Grids only shrink to their choices.
    const int n = std::max(1, static_cast<int>(g.ObjectText.size()) + h);
    if (g.Horizontal && n < g.Cols) g.Cols = n;
    if (!g.Horizontal && n < g.Rows) g.Rows = n;
  }
  // The zebra is drawn first so that the letters and bubbles lie on top.
  DrawZebra(g);
  const QFont objectFont = DeviceFont(g);
  if (g.Number >= 0) {
    QFont numFont("Arial Narrow");
    // The item-number size is zoomed first and then stepped for the device.
    numFont.setPointSize(std::max(1, AdjustFontSizeForDevice(Zoomed(Settings.ItemNumberSize), Target, FontFactor)));
    canvas.setFont(numFont);
    canvas.setPen(MarkColor());
    const QFontMetrics fm(numFont, canvas.device());
    const int items = g.Horizontal ? g.Rows : g.Cols;
    for (int i = 0; i < items; ++i) {
      const int c = g.Horizontal ? 0 : i;
      const int r = g.Horizontal ? i : 0;
      const int n = g.Number + i;
      QPoint p = Pt(G0 * c + 3, G0 * r + 1);
      // Printers and PDF place the number's top at the cell's middle; the canvas and the
      // preview centre it there.
      const bool device = Target == DrawTarget::Printer || Target == DrawTarget::Pdf;
      // The half-height is subtracted only when the target is not a printer or PDF, or the scale
      // is 1 or less.
      p.ry() += G0 / 2 - (device && DrawScaleX > 1.0 ? 0 : fm.height() / 2);
      // Three-digit numbers move left by about one device pixel so that they stay inside the cell.
      if (n > 99) p.rx() -= RoundHalfEven(DrawScaleY);
      TextAt(canvas, p, QString::number(n));
    }
  }
  canvas.setFont(objectFont);
  if (g.Horizontal) {
    for (int c = h; c < g.Cols; ++c)
      for (int r = 0; r < g.Rows; ++r) {
        // The font is reset for each cell because DrawChoiceCell sets its own font.
        canvas.setFont(objectFont);
        DrawChoiceCell(g, c, r, CharAt(g.ObjectText, c - h + 1));
      }
  } else {
    for (int c = 0; c < g.Cols; ++c)
      for (int r = h; r < g.Rows; ++r) {
        canvas.setFont(objectFont);
        DrawChoiceCell(g, c, r, CharAt(g.ObjectText, r - h + 1));
      }
  }
  DrawFillText(g);
  // Once drawn, FillText is emptied, so a later paint of the same object draws no fills.
  g.FillText.clear();
  // A line separates the number column from the choices.
  if (g.Border && h > 0) {
    canvas.setPen(QPen(MarkColor(), 1));
    DrawScaledLine(canvas, G0, 0, G0, G0 * g.Rows);
  }
}

void SheetRenderer::PaintBoxRow(PlacedObject& g) {
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  canvas.setPen(QPen(MarkColor(), 1));
  canvas.setBrush(Qt::white);
  // Date, ID and name grids leave the right edge to the object's border.
  const int last = g.ObjectType == otBox ? g.Cols : g.Cols - 1;
  // Vertical dividers run from y 1 to one grid cell. The top and bottom lines span all columns.
  for (int i = 0; i <= last; ++i) DrawScaledLine(canvas, G0 * i, 1, G0 * i, G0);
  DrawScaledLine(canvas, 0, 0, G0 * g.Cols, 0);
  DrawScaledLine(canvas, 0, G0, G0 * g.Cols, G0);
}

void SheetRenderer::PaintIdGrid(PlacedObject& g) {
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  DrawZebra(g);
  const std::vector<IdColumn> cols =
      IdMaskColumns(g.Custom, g.ObjectText, g.Cols, g.Horizontal ? g.Cols : g.Rows);
  const QFont font = DeviceFont(g);
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    const IdColumn& col = cols[static_cast<size_t>(c)];
    if (col.LineBefore) {
      canvas.setPen(QPen(MarkColor(), 1));
      DrawScaledLine(canvas, G0 * c, 0, G0 * c, G0 * g.Rows);
    }
    // Row r shows the r-th choice, because row 0 is the box row. With "0123456789", row 1 shows
    // "0".
    for (int r = col.Start; r <= std::min(col.End, g.Rows - 1); ++r) {
      canvas.setFont(font);
      DrawChoiceCell(g, c, r, CharAt(g.ObjectText, r));
    }
  }
  DrawFillText(g);
  g.FillText.clear();
}

void SheetRenderer::PaintDateGrid(PlacedObject& g) {
  // These values override whatever the object held: 6 or 8 columns, 11 rows, a number of 0 and the
  // digits 0-9.
  g.Cols = g.Cols < 8 ? 6 : 8;
  g.Rows = 11;
  g.Number = 0;
  g.ObjectText = "0123456789";
  DrawZebra(g);
  const QFont font = DeviceFont(g);
  for (int c = 0; c < g.Cols; ++c) {
    // Row d + 1 shows digit d, so column 0 shows 0 to 3.
    for (int d = 0; d < DateDigitCount(c); ++d) {
      DrawCanvas->setFont(font);
      DrawChoiceCell(g, c, d + 1, std::string(1, static_cast<char>('0' + d)));
    }
  }
  // The fills use the digits set above as choices.
  DrawFillText(g);
  g.FillText.clear();
}

void SheetRenderer::PaintChecklist(PlacedObject& g) {
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  const std::vector<std::string> options = DecodeLineBreakLines(g.ObjectText);
  const std::vector<GridCell> places = ChecklistPlaces(g.Cols, g.Rows, g.SpaceX, g.SpaceY, g.Horizontal);
  const MarkMetrics mm = MarkMetricsFor(GridSizeClass(View.GridSize));
  const int R = RoundHalfEven(mm.BubbleRadius * View.ZoomFactor * DrawScaleX);
  const QFont font = DeviceFont(g);
  // A checklist named "check..." shows, off the design canvas, where the extractor reads it;
  // the printer leaves its options out.
  const bool readingAid = Target != DrawTarget::Screen && ContainsNoCase(g.Name, "check");
  if (readingAid && Target == DrawTarget::Printer) return;
  // Every place gets a bubble, even one past the option text. Only "-" holes are skipped.
  for (size_t k = 0; k < places.size(); ++k) {
    const std::string option = k < options.size() ? options[k] : std::string();
    const int number = static_cast<int>(k) + 1;
    if (option == "-") continue;
    const int c = places[k].c;
    const int r = places[k].r;
    QPoint centre = Pt(G0 * c + G0 / 2, G0 * r + G0 / 2);
    int labelX = G0 / 2 + G0 * (c + 1) - 1;
    int labelY = G0 * r + mm.ChecklistDrop + g.VSpace;
    if (readingAid) {
      // The centre moves to 0.6 of a cell back from the next cell's corner, plus the object's
      // offsets. With G0 20 the centre lies 8 units into the cell before the offsets.
      centre = Pt(G0 * (c + 1) + RoundHalfEven(-0.6 * G0) + g.OffsetLeft,
                  G0 * (r + 1) + RoundHalfEven(-0.6 * G0) + g.OffsetTop);
      labelX += G0;
      labelY += G0;
    }
    const bool fill =
        !g.FillText.empty() && (static_cast<unsigned char>(g.FillText[0]) & 15) == number;
    canvas.setPen(QPen(MarkColor(), 1));
    DrawBubble(canvas, centre.x() - R, centre.y() - R, centre.x() + R + 1, centre.y() + R + 1, g, fill);
    if (fill) g.FillText.clear();
    // Labels appear only with more than one column. The label is the part after the first '.', so
    // "1.Yes" prints "Yes"; an option without a dot prints whole.
    if (g.Cols > 1) {
      const size_t dot = option.find('.');
      const std::string label = dot == std::string::npos ? option : option.substr(dot + 1);
      canvas.setFont(font);
      canvas.setPen(TextColor());
      TextAt(canvas, Pt(labelX, labelY), QString::fromStdString(label));
    }
  }
}

void SheetRenderer::PaintPageNumber(PlacedObject& g, bool onScreen) {
  QPainter& canvas = *DrawCanvas;
  const int G0 = GridPixels();
  // The code always has its four squares, so every page 0 to 15 prints its own code.
  g.Cols = g.AsNum ? std::min(g.Cols, 2) : 4;
  // With AsNum and Cols 0 or less, the minimum gives 0 or less, so this keeps one column.
  if (g.Cols < 1) g.Cols = 1;
  g.Rows = 1;
  if (onScreen) {
    // On screen the object's width follows the column count.
    g.Width = G0 * g.Cols;
  }
  const MarkMetrics mm = MarkMetricsFor(GridSizeClass(View.GridSize));
  const int a = Zoomed(mm.PageCodeHalf * DrawScaleX);
  canvas.setPen(QPen(Qt::black, std::max(1, RoundHalfEven(DrawScaleX))));
  const EdgeRect F = View.PageFrame;
  if (!g.AsNum) {
    // The number is stored back in the 0-15 range.
    g.Number = PageCodeValue(g.Number);
    const std::vector<bool> bits = PageCodeSquares(g.Number);
    for (int i = 0; i < 4; ++i) {
      QPoint centre;
      if (onScreen) {
        centre = Pt(G0 * i + G0 / 2, G0 / 2);
      } else {
        // Off screen the squares start five cells left of the frame's right edge, above the frame.
        // With G0 16, the centre sits 12 units above the frame top.
        centre = QPoint(RoundHalfEven((DrawOrigin.x + F.right - 5 * G0 + G0 * i + G0 / 2) * DrawScaleX),
                        RoundHalfEven((DrawOrigin.y + G0 / 2 + F.top - G0 - (G0 / 2) / 2) * DrawScaleY));
      }
      canvas.setBrush(bits[static_cast<size_t>(i)] ? Qt::black : Qt::white);
      // Each square's side is 2a.
      canvas.drawRect(QRect(centre.x() - a, centre.y() - a, 2 * a, 2 * a));
    }
    canvas.setBrush(Qt::white);
    return;
  }
  QFont font("Courier New");
  font.setBold(true);
  font.setPointSize(std::max(1, Settings.PageNumberSize));
  canvas.setFont(font);
  canvas.setPen(Qt::black);
  const QFontMetrics fm(font, canvas.device());
  const std::string digits = std::to_string(g.Number);
  // At most Cols digits are drawn, so 123 with 2 columns prints "12".
  for (int i = 0; i < static_cast<int>(digits.size()) && i < g.Cols; ++i) {
    QPoint ref;
    if (onScreen) {
      ref = Pt(G0 * i + G0 / 2, 0);
    } else {
      ref = QPoint(RoundHalfEven((DrawOrigin.x + F.right - 3 * G0 + G0 * i + G0 / 2) * DrawScaleX),
                   RoundHalfEven((DrawOrigin.y + 2 * F.top - G0 - (G0 / 2) / 2) * DrawScaleY));
    }
    int top = ref.y() - fm.height();
    // When the font is reduced, the digits are raised by a.
    if (FontFactor < 1.0) top -= a;
    TextAt(canvas, QPoint(ref.x() - a, top), QString(QChar(digits[static_cast<size_t>(i)])));
  }
}

void SheetRenderer::PaintTitle(PlacedObject& g, bool onScreen) {
  // Text made only of blanks draws nothing.
  if (Trim(g.ObjectText).empty()) return;
  QPainter& canvas = *DrawCanvas;
  // On screen the current size is used; off screen the design size is used.
  const int w = onScreen ? RoundHalfEven(g.Width * DrawScaleX) : RoundHalfEven(g.DesignWidth * DrawScaleX);
  const int h = onScreen ? RoundHalfEven(g.Height * DrawScaleY) : RoundHalfEven(g.DesignHeight * DrawScaleY);
  canvas.setFont(DeviceFont(g));
  canvas.setPen(TextColor());
  const std::string text = JoinCommaText(DecodeLineBreakLines(g.ObjectText));
  TextFit.TextTargetHeight = RoundHalfEven(g.DesignHeight * View.ZoomFactor * DrawScaleY);
  TextFit.TextTargetWidth = RoundHalfEven(g.DesignWidth * View.ZoomFactor * DrawScaleX);
  const QPoint p = Pt(3, 0);
  // Only the first letter of TextAlign counts, lower-cased. An empty value gives ' '.
  const char align = g.TextAlign.empty()
                         ? ' '
                         : static_cast<char>(std::tolower(static_cast<unsigned char>(g.TextAlign[0])));
  const int vspace = RoundHalfEven(g.VSpace * DrawScaleY);
  const bool turned = !g.Horizontal;
  // Off the canvas the text is kept inside the object's box, as the canvas shows it: a font
  // taller than the box is cut at the box's edges rather than printed across its frame.
  canvas.save();
  // The clip is intersected with any existing clip, and the save/restore pair removes it again.
  if (!onScreen) canvas.setClipRect(QRect(Pt(0, 0), Pt(g.DesignWidth - 1, g.DesignHeight - 1)), Qt::IntersectClip);
  // At factor 1 the text is fitted directly. Otherwise lines are broken by measuring the base font
  // at 100% and are then drawn as they are at the device scale.
  if (FontFactor == 1.0) {
    TextFit.DrawFitted(canvas, p.x(), p.y(), w, h, text, align, vspace, turned, DrawScaleY);
  } else {
    // The PDF page wraps as the screen measures the text at 100 % and then draws the lines
    // as they are.
    QFont measure(QString::fromStdString(g.Font.Name));
    measure.setPointSize(std::max(1, g.BaseFontSize));
    measure.setBold(g.Font.Bold);
    measure.setItalic(g.Font.Italic);
    const std::string lines = TextFit.WrapToWidth(measure, g.DesignWidth, g.DesignHeight, text, turned);
    TextFit.DrawWrappedLines(canvas, p.x(), p.y(), w, h, lines, align, vspace, turned, DeviceScaleX);
  }
  canvas.restore();
}

// The drawn shapes of a picture object (circle, ellipse, rounded box, line), alike on the
// design canvas and on output. Returns false for a subtype that is not one of them.
bool SheetRenderer::DrawShape(QPainter& canvas, int subtype, QPoint o, int width, int height) {
  switch (subtype) {
    case 2: {
      // A circle of the smaller side, centred in the box.
      const int side = std::min(width, height);
      canvas.drawEllipse(QRect(o.x() + (width - side) / 2, o.y() + (height - side) / 2, side, side));
      return true;
    }
    case 3:
      canvas.drawEllipse(QRect(o.x(), o.y(), width, height));
      return true;
    case 4: {
      int rx, ry;
      // Below scale 2 the radii are a quarter of each side, halved: a width of 60 gives 7.5. From
      // scale 2 up the divisor is 4 × DeviceScaleX rounded, so 6 gives 24.
      if (DrawScaleX < 2.0) {
        rx = width / 4;
        ry = height / 4;
      } else {
        rx = width / std::max(1, RoundHalfEven(4 * DeviceScaleX));
        ry = height / std::max(1, RoundHalfEven(4 * DeviceScaleY));
      }
      canvas.drawRoundedRect(QRect(o.x(), o.y(), width, height), rx / 2.0, ry / 2.0);
      return true;
    }
    case 5:
      // The line runs along the longer side; a square box draws a vertical line.
      if (width <= height)
        canvas.drawLine(o.x(), o.y(), o.x(), o.y() + height);
      else
        canvas.drawLine(o.x(), o.y(), o.x() + width, o.y());
      return true;
    default:
      return false;
  }
}

void SheetRenderer::PaintPictureScreen(PlacedObject& g) {
  QPainter& canvas = *DrawCanvas;
  const int W = Zoomed(g.DesignWidth);
  const int H = Zoomed(g.DesignHeight);
  const QPoint o = Pt(0, 0);
  // The shape is drawn 2 pixels narrower and 1 pixel shorter than the zoomed box.
  const int width = RoundHalfEven(W * DrawScaleX) - 2;
  const int height = RoundHalfEven(H * DrawScaleY) - 1;
  bool drawn = false;
  canvas.setPen(QPen(MarkColor(), 1));
  switch (g.Subtype) {
    // Subtypes 1 and 9 are rectangles, 2 to 5 are shapes, and 0, 6, 7 and 8 are pictures found by
    // name. Any other subtype draws nothing and does not snap.
    case 1:
    case 9:
      canvas.drawRect(QRect(o.x(), o.y(), width, height));
      drawn = true;
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      drawn = DrawShape(canvas, g.Subtype, o, width, height);
      break;
    case 0:
    case 6:
    case 7:
    case 8: {
      const QImage* pic = Pictures.PictureByName(g.ObjectText);
      if (!pic || pic->isNull() || g.DesignWidth <= 0 || g.DesignHeight <= 0) break;
      if (g.Stretch) {
        // Dividing by the larger ratio fits the picture inside the design box at its own aspect. A
        // 200 × 100 picture in 100 × 100 gives r 2 and a size of 100 × 50.
        const double r = std::max(double(pic->width()) / g.DesignWidth,
                                  double(pic->height()) / g.DesignHeight);
        const QSize size(Zoomed(pic->width() / r), Zoomed(pic->height() / r));
        canvas.drawImage(QRect(o, size), *pic);
      } else {
        canvas.drawImage(o, *pic);
      }
      drawn = true;
      break;
    }
    default:
      break;
  }
  // The snap callback runs only when something was drawn and a callback is set.
  if (drawn && SnapObjectToGrid) SnapObjectToGrid(g);
}

void SheetRenderer::PaintPictureOutput(PlacedObject& g) {
  QPainter& canvas = *DrawCanvas;
  // The match is case-sensitive: any text containing "box" but not "box2" counts as a box.
  const bool isBox = g.ObjectText.find("box") != std::string::npos &&
                     g.ObjectText.find("box2") == std::string::npos;
  if (isBox || g.Subtype >= 1) {
    canvas.setPen(QPen(MarkColor(), 1));
    // Subtypes 0, 1 and 9 become a frame from (0, 0) to the design size minus one.
    if (g.Subtype == 0 || g.Subtype == 1 || g.Subtype == 9) {
      DrawScaledFrame(canvas, 0, 0, g.DesignWidth - 1, g.DesignHeight - 1);
      return;
    }
    // Other shapes as on the design canvas, at the output's scale.
    const QPoint o = Pt(0, 0);
    const int width = RoundHalfEven(g.DesignWidth * DrawScaleX) - 2;
    const int height = RoundHalfEven(g.DesignHeight * DrawScaleY) - 1;
    DrawShape(canvas, g.Subtype, o, width, height);
    return;
  }
  if (!g.Stretch) {
    // What the design canvas shows at 100 %.
    if (!g.Picture.isNull())
      canvas.drawImage(RectFrom(Pt(0, 0), Pt(g.Width, g.Height)), g.Picture);
    return;
  }
  const QImage* pic = Pictures.PictureByName(g.ObjectText);
  if (!pic || pic->isNull() || g.DesignWidth <= 0 || g.DesignHeight <= 0) return;
  // This is the same fit as on screen but without zoom.
  const double r = std::max(double(pic->width()) / g.DesignWidth, double(pic->height()) / g.DesignHeight);
  canvas.drawImage(RectFrom(Pt(0, 0), Pt(pic->width() / r, pic->height() / r)), *pic);
}

void SheetRenderer::PaintBarcode(PlacedObject& g, bool onScreen) {
  QPainter& canvas = *DrawCanvas;
  const int w = onScreen ? RoundHalfEven(g.Width * DrawScaleX) : RoundHalfEven(g.DesignWidth * DrawScaleX);
  const int h = onScreen ? RoundHalfEven(g.Height * DrawScaleY) : RoundHalfEven(g.DesignHeight * DrawScaleY);
  QFont font = DeviceFont(g);
  canvas.setFont(font);
  canvas.setPen(MarkColor());
  const QPoint p = Pt(4, 0);
  // The barcode takes the same screen or design size as a title, 4 units in from the left. The
  // kind is looked up from its stored name.
  DrawBarcode(canvas, g.ObjectText, BarcodeKindIndex(g.BarcodeKind), p.x(), p.y(), w, h);
}

}  // namespace qvr
