/*
 * Draws Code 39 from a table of 44 nine-element patterns. Code39Pattern looks a character up;
 * LayoutCode39 sums the units of "*" + text + "*" to size one module to the width and places each
 * bar. DrawCode39 fills those bars and prints the encoded text beneath them.
 * Code39MissingCharacters uses the same lookup, so the check made while typing agrees with what
 * gets drawn.
 */
#include "designer/render/code39.h"

#include <cctype>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "engine/core/numbers.h"

namespace qvr {

namespace {
struct Entry {
  const char* pattern;
  char ch;
};
// Each entry pairs a nine-letter pattern with its character; their order is the order Code39Table
// lists.
const Entry kTable[] = {
    {"NNNWWNWNN", '0'}, {"WNNWNNNNW", '1'}, {"NNWWNNNNW", '2'}, {"WNWWNNNNN", '3'},
    {"NNNWWNNNW", '4'}, {"WNNWWNNNN", '5'}, {"NNWWWNNNN", '6'}, {"NNNWNNWNW", '7'},
    {"WNNWNNWNN", '8'}, {"NNWWNNWNN", '9'}, {"WNNNNWNNW", 'A'}, {"NNWNNWNNW", 'B'},
    {"WNWNNWNNN", 'C'}, {"NNNNWWNNW", 'D'}, {"WNNNWWNNN", 'E'}, {"NNWNWWNNN", 'F'},
    {"NNNNNWWNW", 'G'}, {"WNNNNWWNN", 'H'}, {"NNWNNWWNN", 'I'}, {"NNNNWWWNN", 'J'},
    {"WNNNNNNWW", 'K'}, {"NNWNNNNWW", 'L'}, {"WNWNNNNWN", 'M'}, {"NNNNWNNWW", 'N'},
    {"WNNNWNNWN", 'O'}, {"NNWNWNNWN", 'P'}, {"NNNNNNWWW", 'Q'}, {"WNNNNNWWN", 'R'},
    {"NNWNNNWWN", 'S'}, {"NNNNWNWWN", 'T'}, {"WWNNNNNNW", 'U'}, {"NWWNNNNNW", 'V'},
    {"WWWNNNNNN", 'W'}, {"NWNNWNNNW", 'X'}, {"WWNNWNNNN", 'Y'}, {"NWWNWNNNN", 'Z'},
    {"NWNNNNWNW", '-'}, {"WWNNNNWNN", '.'}, {"NWWNNNWNN", ' '}, {"NWNWNWNNN", '$'},
    {"NWNWNNNWN", '/'}, {"NWNNNWNWN", '+'}, {"NNNWNWNWN", '%'}, {"NWNNWNWNN", '*'},
};
int Units(char e) { return e == 'W' ? 3 : 1; }
}  // namespace

const char* Code39Pattern(char ch) {
  // Converted through unsigned char so that toupper gets a valid value for bytes above 127.
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const Entry& e : kTable) {
    if (e.ch == up) return e.pattern;
  }
  return nullptr;
}

const std::vector<std::string>& Code39Table() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    for (const Entry& e : kTable) v.push_back(std::string(e.pattern) + ":" + e.ch);
    return v;
  }();
  return lines;
}

std::string Code39MissingCharacters(const std::string& text) {
  std::string missing;
  for (char ch : text) {
    if (!Code39Pattern(ch) && missing.find(ch) == std::string::npos) missing += ch;
  }
  return missing;
}

Code39Layout LayoutCode39(const std::string& text, int width) {
  Code39Layout out;
  out.Encoded = "*" + text + "*";
  for (char ch : out.Encoded) {
    const char* p = Code39Pattern(ch);
    if (!p) continue;
    for (int i = 0; i < 9; ++i) out.TotalUnits += Units(p[i]);
    // The gap after a character counts as many units as its last element: "1" ends wide, so 15 + 3
    // = 18 units, and "*12*" totals 16 + 18 + 18 + 16 = 68.
    out.TotalUnits += Units(p[8]);
  }
  if (out.TotalUnits == 0) return out;
  // For example, 136 pixels over 68 units gives a module of 2.0.
  out.Module = static_cast<double>(width) / out.TotalUnits;
  // Below one pixel per unit, the module is held at 1, so the bars run past the width: "12" at 30
  // pixels draws 68 wide.
  const double m = out.Module < 1.0 ? 1.0 : out.Module;
  int x = 0;
  for (char ch : out.Encoded) {
    const char* p = Code39Pattern(ch);
    if (!p) continue;
    int e = 0;
    for (int i = 0; i < 9; ++i) {
      // Each element is rounded on its own, half to even: at 1.5, a narrow element becomes 2
      // pixels and a wide one 4.
      e = RoundHalfEven(Units(p[i]) * m);
      // Even positions are bars and are recorded; odd ones are spaces and only advance x.
      if (i % 2 == 0) out.Bars.push_back({x, e});
      x += e;
    }
    x += e;  // the gap after a character is as wide as its last element
  }
  out.DrawnWidth = x;
  return out;
}

void DrawCode39(QPainter& canvas, const std::string& text, int height, int width, int top,
                int left) {
  const Code39Layout layout = LayoutCode39(text, width);
  const QString shown = QString::fromStdString(layout.Encoded);
  // Measured with the painter's font at the time of the call, before the label font is set; the
  // bars stop this far above the bottom.
  const int th = QFontMetrics(canvas.font(), canvas.device()).height();
  for (const Code39Bar& bar : layout.Bars) {
    canvas.fillRect(QRect(left + bar.x, top, bar.width, height - th), Qt::black);
  }
  QFont label("Courier New");
  label.setBold(true);
  label.setPointSize(9);
  // The painter keeps this font and the black pen after the call.
  canvas.setFont(label);
  const int tw = QFontMetrics(label, canvas.device()).horizontalAdvance(shown);
  const int ty = top + height - th;
  // Centred over the drawn width rather than the object's width: 136 drawn and 40 of text gives tx
  // = left + 48.
  const int tx = left + RoundHalfEven((layout.DrawnWidth - tw) / 2.0);
  const QFontMetrics fm(label, canvas.device());
  // The white fill behind the text covers any bar that reaches under it.
  canvas.fillRect(QRect(tx, ty, tw, fm.height()), Qt::white);
  canvas.setPen(Qt::black);
  canvas.drawText(tx, ty + fm.ascent(), shown);
}

}  // namespace qvr
