/*
 * Fits comma text into a box: SplitCommaText yields paragraphs, WrapParagraphs breaks them into
 * pieces by summing per-character widths, and PieceOffsetX places each piece across the box.
 * TextFitter::DrawFitted stacks the pieces one line height plus vspace apart and centres the block
 * on TextTargetHeight or TextTargetWidth, which must be set before the call. For turned titles it
 * draws upright into a white scratch image, then copies that image pixel by pixel a quarter turn
 * onto the canvas. DrawWrappedLines does no wrapping: it draws each comma item as given, and when
 * turned it rotates single letters.
 */
#include "designer/render/pretty.h"

#include <cctype>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "engine/core/commatext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// The characters of a text: one UTF-8 sequence each, so a wrap never splits a letter.
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  // A byte whose top two bits are 10 continues a UTF-8 sequence, so it joins the current character
  // rather than starting a new one.
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// Concatenates cs[from, to), clamped to the size of cs; from >= to gives an empty string.
std::string Join(const std::vector<std::string>& cs, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < cs.size(); ++i) out += cs[i];
  return out;
}

TextWidthFn MetricsWidth(const QFontMetrics& fm) {
  // The metrics are captured by value, so the returned function stays usable after fm goes out of
  // scope.
  return [fm](const std::string& s) { return fm.horizontalAdvance(QString::fromStdString(s)); };
}

}  // namespace

int ListMarkerPos(const std::string& paragraph) {
  // The position indexes the same trimmed-plus-blank string that WrapParagraphs builds, so it can
  // be used on that string directly.
  const std::string s = Trim(paragraph) + " ";
  for (size_t i = 0; i < 5 && i < s.size(); ++i) {
    if (s[i] == '-' || s[i] == '.' || s[i] == '=') return static_cast<int>(i);
  }
  return -1;
}

bool IsListLine(const std::string& text) {
  // Unlike ListMarkerPos, this searches the untrimmed text and only its first three characters.
  const size_t p = text.find_first_of(".-=");
  return p != std::string::npos && p < 3;
}

std::vector<WrappedPiece> WrapParagraphs(const std::vector<std::string>& paragraphs, int W,
                                         const TextWidthFn& width) {
  std::vector<WrappedPiece> out;
  size_t i = 0;
  while (i < paragraphs.size()) {
    const int marker = ListMarkerPos(paragraphs[i]);
    // The trailing blank gives the last word a break point and later ends the piece loop.
    std::string s = Trim(paragraphs[i]) + " ";
    ++i;
    int hanging = 0;
    if (marker >= 0) {
      // p skips the marker's run of non-blanks, then the blanks after it; for "1. aaa " p ends at
      // 3, so hanging is the width of "1. " and "a" becomes "A".
      size_t p = static_cast<size_t>(marker);
      while (p < s.size() && s[p] != ' ') ++p;
      while (p < s.size() && s[p] == ' ') ++p;
      hanging = width(s.substr(0, p));
      if (p < s.size()) s[p] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[p])));
      // Plain lines that follow belong to the list item.
      while (i < paragraphs.size() && ListMarkerPos(paragraphs[i]) < 0) {
        s += Trim(paragraphs[i]) + " ";
        ++i;
      }
    }
    const std::vector<std::string> cs = Characters(s);
    std::vector<int> cw;
    cw.reserve(cs.size());
    // Each character is measured once, and the filling loop below adds these widths up.
    for (const std::string& c : cs) cw.push_back(width(c));
    size_t b = 0;
    bool first = true;
    while (b < cs.size()) {
      // Later pieces start with the hanging indent already counted, so they have less room.
      int a = first ? 0 : hanging;
      size_t k = b;
      long lastBlank = -1;
      // Characters are added while the width so far plus 5 is below W, so the last one may
      // overshoot; with 10-pixel characters and W = 100, ten are taken from "aaa bbb ccc " and the
      // last blank among them, at index 7, ends the piece.
      while (k < cs.size() && a + 5 < W) {
        a += cw[k];
        if (cs[k] == " ") lastBlank = static_cast<long>(k);
        ++k;
      }
      size_t end;   // piece is [b, end)
      size_t next;  // where the next piece starts
      // A blank at or after b marks a word boundary; that blank goes into neither piece.
      if (lastBlank >= static_cast<long>(b)) {
        end = static_cast<size_t>(lastBlank);
        next = end + 1;
      } else {
        // A word wider than the box: cut after the characters that fit, at least one.
        end = k > b + 1 ? k - 1 : b + 1;
        if (end > cs.size()) end = cs.size();
        next = end;
      }
      // An empty paragraph becomes " ": its blank at index 0 gives end = 0 and an empty piece, so
      // the line is kept.
      out.push_back({Trim(Join(cs, b, end)), first, hanging});
      first = false;
      b = next;
      // Blanks left at the end of a paragraph start no piece of their own.
      bool onlyBlanks = true;
      // Since s ends in a blank, this stops the loop once only trailing blanks remain.
      for (size_t t = b; t < cs.size(); ++t) {
        if (cs[t] != " ") {
          onlyBlanks = false;
          break;
        }
      }
      if (onlyBlanks) break;
    }
  }
  return out;
}

int PieceOffsetX(const WrappedPiece& piece, int pieceWidth, int W, char align, int halfA) {
  const int indent = piece.FirstOfParagraph ? 0 : piece.HangingIndent;
  // With W = 100, pieceWidth 30 and halfA 5: 'l' gives 5, 'c' gives 35 - 5 = 30 (later pieces add
  // their indent), and 'r' gives 65 whether indented or not, since its indent terms cancel.
  switch (align) {
    case 'l': return halfA + indent;
    case 'c': return (W - pieceWidth) / 2 - halfA + indent;
    // Ends half an "a" inside the right edge, measured on the piece actually drawn.
    case 'r': return W - (indent + pieceWidth) - halfA + indent;
    default: return indent;
  }
}

std::string TextFitter::WrapToWidth(const QFont& font, int width, int height,
                                 const std::string& text, bool turned) const {
  // The 1x1 image is the paint device, so the metrics follow its resolution.
  QImage measure(1, 1, QImage::Format_RGB32);
  const QFontMetrics fm(font, &measure);
  std::vector<std::string> pieces;
  for (const WrappedPiece& p :
       WrapParagraphs(SplitCommaText(text), turned ? height : width, MetricsWidth(fm))) {
    pieces.push_back(p.Text);
  }
  return JoinCommaText(pieces);
}

void TextFitter::DrawFitted(QPainter& canvas, int x, int y, int w, int h, const std::string& text,
                         char align, int vspace, bool turned, double drawScaleY) const {
  const int W = turned ? h : w;
  QFont font = canvas.font();
  QImage scratch;
  if (turned) {
    // Boxes two pixels or less across draw nothing, since the copy below skips a one-pixel border.
    if (w <= 2 || h <= 2) return;
    // The scratch image is h wide and w high, so the text is laid out upright before it is turned.
    scratch = QImage(h, w, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    // Only point-sized fonts are rescaled, rounded half to even and kept at least 1 point; a
    // pixel-sized font (pointSizeF() <= 0) is left unchanged.
    if (font.pointSizeF() > 0) font.setPointSize(std::max(1, RoundHalfEven(font.pointSizeF() * drawScaleY)));
  }
  const QFontMetrics fm = turned ? QFontMetrics(font, &scratch) : QFontMetrics(font, canvas.device());
  const TextWidthFn widthFn = MetricsWidth(fm);
  const int lineHeight = fm.height();
  // Half the advance of "a" is the margin that PieceOffsetX keeps from the left and right edges.
  const int halfA = fm.horizontalAdvance(QStringLiteral("a")) / 2;
  const std::vector<WrappedPiece> pieces = WrapParagraphs(SplitCommaText(text), W, widthFn);

  struct Placed {
    QString text;
    int x, y;
  };
  std::vector<Placed> placed;
  // total is each piece's top within the block; after the loop it is the block height, including
  // one trailing vspace.
  int total = 0;
  for (const WrappedPiece& p : pieces) {
    const int pw = widthFn(p.Text);
    placed.push_back({QString::fromStdString(p.Text), PieceOffsetX(p, pw, W, align, halfA), total});
    total += lineHeight + vspace;
  }
  if (!turned) {
    // dy centres the block in TextTargetHeight and ascent moves from a line's top to its baseline;
    // a taller block gives a negative dy and overflows above and below by the same amount.
    const int dy = (TextTargetHeight - total) / 2;
    for (const Placed& p : placed) canvas.drawText(x + p.x, y + p.y + dy + fm.ascent(), p.text);
    return;
  }
  {
    QPainter sp(&scratch);
    sp.setFont(font);
    sp.setPen(canvas.pen().color());
    // In the scratch image the lines stack along the box's width, so the block is centred on
    // TextTargetWidth.
    const int dy = (TextTargetWidth - total) / 2;
    for (const Placed& p : placed) sp.drawText(p.x, p.y + dy + fm.ascent(), p.text);
  }
  // A quarter turn counter-clockwise: canvas (x + j, y + h - i) takes scratch (i, j), the
  // scratch picture's white background included.
  QImage turnedImg(w, h, QImage::Format_RGB32);
  turnedImg.fill(Qt::white);
  // Only inner pixels are copied, and only the part from (1, 2) onward is drawn, so the scratch
  // image's border never reaches the canvas.
  for (int i = 1; i <= h - 2; ++i) {
    for (int j = 1; j <= w - 2; ++j) turnedImg.setPixel(j, h - i, scratch.pixel(i, j));
  }
  canvas.drawImage(QPoint(x + 1, y + 2), turnedImg, QRect(1, 2, w - 2, h - 2));
}

void TextFitter::DrawWrappedLines(QPainter& canvas, int x, int y, int w, int h,
                               const std::string& text, char align, int vspace, bool turned,
                               double deviceScaleX) const {
  const QFontMetrics fm(canvas.font(), canvas.device());
  const int lineHeight = fm.height();
  const double size = canvas.font().pointSizeF() > 0 ? canvas.font().pointSizeF() : 8.0;
  // Lines that are not list lines in a list text are indented 12 units for an 8-point font, scaled
  // linearly: 10 points at deviceScaleX 1.5 gives RoundHalfEven(22.5) = 22.
  const int indent = IsListLine(text) ? RoundHalfEven(size / 8 * 12 * deviceScaleX) : 0;
  const std::vector<std::string> lines = SplitCommaText(text);
  int total = 0;
  if (!turned) {
    std::vector<std::pair<int, int>> offsets;
    for (const std::string& line : lines) {
      // The measured width is increased by six units, so right alignment ends that far inside the
      // edge and centring shifts left by half of it.
      const int lw = fm.horizontalAdvance(QString::fromStdString(line)) + RoundHalfEven(6.0 * deviceScaleX);
      int xo = align == 'c' ? (w - lw) / 2 : align == 'r' ? w - lw : 0;
      if (!IsListLine(line)) xo += indent;
      offsets.push_back({xo, total});
      total += lineHeight + vspace;
    }
    const int dy = (TextTargetHeight - total) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
      canvas.drawText(x + offsets[i].first, y + offsets[i].second + dy + fm.ascent(),
                      QString::fromStdString(lines[i]));
    }
    return;
  }
  struct Line {
    QString text;
    int xo, start;
  };
  std::vector<Line> placed;
  for (const std::string& line : lines) {
    const QString q = QString::fromStdString(line);
    const int lw = fm.horizontalAdvance(q);
    const int lh = fm.height();
    // Letters run upwards from start: 'c' centres the measured width in h (h = 100, lw = 40 gives
    // 70), 'l' starts half a line height above the bottom, and any other letter starts lw + lh/2
    // below the top.
    int start = align == 'c' ? h - (h - lw) / 2 : align == 'l' ? h - lh / 2 : lw + lh / 2;
    if (!IsListLine(line)) start -= indent;
    // xo holds the line's position across the box, its place in the stack, while start is measured
    // along the height.
    placed.push_back({q, total, start});
    total += lh + vspace;
  }
  // Turned lines stack horizontally, so the block is centred on TextTargetWidth.
  const int dx = (TextTargetWidth - total) / 2;
  for (const Line& l : placed) {
    // Each letter on its own, turned, the next one its width plus 2 higher.
    int along = 0;
    for (const QChar ch : l.text) {
      // save/restore keeps each letter's translate and rotate from adding up on the canvas.
      canvas.save();
      canvas.translate(x + l.xo + dx, y + l.start - along);
      canvas.rotate(-90);
      canvas.drawText(0, fm.ascent(), QString(ch));
      canvas.restore();
      along += fm.horizontalAdvance(ch) + 2;
    }
  }
}

}  // namespace qvr
