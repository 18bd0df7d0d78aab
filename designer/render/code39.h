#pragma once
// Code 39 drawn by the designer itself: bars stretched over the object's width with the
// encoded text, between its asterisks, printed underneath.
#include <string>
#include <vector>

class QPainter;

namespace qvr {

// The pattern of one character: nine element widths (bar, space, ... bar) as "N" narrow
// (1 unit) or "W" wide (3 units), or nullptr when Code 39 has no such character. Lower case
// is looked up as upper case.
const char* Code39Pattern(char ch);
// The 44 lines of the pattern table, each "WNNWNNNNW:1".
const std::vector<std::string>& Code39Table();
// The characters of text that Code 39 cannot draw, each once, in order of appearance.
// The barcode's text is checked with this where it is typed; painting skips them silently.
std::string Code39MissingCharacters(const std::string& text);

// One bar of a drawn barcode, in pixels from the barcode's left edge.
struct Code39Bar {
  int x = 0;
  int width = 0;
  friend bool operator==(const Code39Bar&, const Code39Bar&) = default;
};
struct Code39Layout {
  std::string Encoded;  // "*" + text + "*"
  int TotalUnits = 0;   // units of all elements plus the gap after each character
  double Module = 0;    // pixels per unit (at least 1 when drawing)
  std::vector<Code39Bar> Bars;
  int DrawnWidth = 0;   // the running position after the last character
};
// The bars of text stretched over width pixels. The gap after a character is as wide as its
// last element. Characters without a pattern are left out.
Code39Layout LayoutCode39(const std::string& text, int width);

// Draws text as Code 39 into the rectangle (left, top, width, height): bars from the top
// down to the text line, the encoded text in bold Courier New 9 point centred under them.
void DrawCode39(QPainter& canvas, const std::string& text, int height, int width, int top,
                int left);

}  // namespace qvr
