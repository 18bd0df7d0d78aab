#pragma once
// Text fitting (TextFitter, formerly TPretty) for titles and text objects: lines wrapped to the box, list items with a
// hanging indent, each line aligned left, centred or right, the block centred vertically,
// and titles turned a quarter turn to read from bottom to top.
#include <functional>
#include <string>
#include <vector>

class QFont;
class QPainter;

namespace qvr {

// Width of a text in target pixels.
using TextWidthFn = std::function<int(const std::string&)>;

// Position (from 0) of a paragraph's list marker: the first "-", "." or "=" among the first
// five characters of the trimmed paragraph with one blank appended; -1 when none.
int ListMarkerPos(const std::string& paragraph);
// A list text: its first ".", "-" or "=" lies within its first three characters.
bool IsListLine(const std::string& text);

// One wrapped piece of a paragraph.
struct WrappedPiece {
  std::string Text;
  bool FirstOfParagraph = true;
  int HangingIndent = 0;  // indent of the paragraph's later pieces
};

// Wraps paragraphs (one per input line) to width W: a paragraph with a list marker takes
// the following paragraphs without one, its letter after the marker becomes upper case and
// its later pieces get a hanging indent of the marker's width. A piece ends at the last
// blank reached while the accumulated width plus 5 is below W; a word wider than W is cut
// after the characters that fit (at least one), so no character is lost.
std::vector<WrappedPiece> WrapParagraphs(const std::vector<std::string>& paragraphs, int W,
                                         const TextWidthFn& width);

// Where a piece starts across the box: align "l" half the width of "a" in, "c" centred,
// "r" ending half the width of "a" inside the right edge, any other letter at the left;
// later pieces of a list item move right by the hanging indent.
int PieceOffsetX(const WrappedPiece& piece, int pieceWidth, int W, char align, int halfA);

class TextFitter {
 public:
  // Box size used for centring, set by the title painter before each call.
  int TextTargetHeight = 0;
  int TextTargetWidth = 0;

  // The wrapped pieces as comma text; wraps to height instead of width when turned.
  std::string WrapToWidth(const QFont& font, int width, int height, const std::string& text,
                          bool turned) const;
  // Wraps and draws in one pass (design canvas, preview, printer). text is comma text, one
  // paragraph per item; the canvas carries the font. drawScaleY sizes the font of a turned
  // title's scratch picture.
  void DrawFitted(QPainter& canvas, int x, int y, int w, int h, const std::string& text,
                  char align, int vspace, bool turned, double drawScaleY) const;
  // Draws already wrapped lines unchanged (the PDF page).
  void DrawWrappedLines(QPainter& canvas, int x, int y, int w, int h, const std::string& text,
                        char align, int vspace, bool turned, double deviceScaleX) const;
};

}  // namespace qvr
