#pragma once
// Code 39 labels drawn straight into a dark-pixel array, for the decoder's tests.
#include <string>

#include "engine/core/page.h"
#include "engine/recognise/barcode.h"

namespace qvr::testing {

struct Code39Drawing {
  int Narrow = 2;
  int Wide = 6;
  int Gap = 2;      // between characters
  int Spread = 0;   // extra pixels of ink on the right of every bar (its next space shrinks)
};

// Draws text (start and stop "*" included by the caller) with bars from row top to
// top + height - 1, starting at column left. Returns the column after the last bar.
inline int DrawCode39(DarkPixelArray& page, const std::string& text, int left, int top, int height,
                      const Code39Drawing& d = {}) {
  int x = left;
  for (char c : text) {
    std::string pattern;
    for (const std::string& line : Code39Lines())
      if (line[10] == c) pattern = line.substr(0, 9);
    for (int i = 0; i < 9; ++i) {
      int w = pattern[i] == 'W' ? d.Wide : d.Narrow;
      const bool bar = i % 2 == 0;
      if (bar) w += d.Spread;
      else w -= d.Spread;
      if (bar)
        for (int xx = x; xx < x + w; ++xx)
          for (int y = top; y < top + height; ++y) page.Set(xx, y, true);
      x += w;
    }
    x += d.Gap - d.Spread;  // the ink of the last bar narrows the gap
  }
  return x;
}

}  // namespace qvr::testing
