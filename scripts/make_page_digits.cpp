// Build and run (the output is engine/read/page_digits_data.inc between its braces):
//   g++ -std=c++20 -fPIC scripts/make_page_digits.cpp -o /tmp/make_page_digits $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_page_digits
// Renders the reference digits 0-9 from Liberation Sans Bold, black on white, to the sizes
// of the two reference sets, with a one-pixel white margin, as C++ string rows.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFont>
#include <cstdio>
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  struct Set { const char* name; int w, w1, h; } sets[] = {{"Arial", 13, 8, 20}, {"Verdana", 20, 12, 28}};
  for (const Set& s : sets) {
    std::printf("// %s set\n", s.name);
    for (int d = 0; d <= 9; ++d) {
      QImage big(400, 400, QImage::Format_Grayscale8);
      big.fill(255);
      {
        QPainter p(&big);
        QFont f("Liberation Sans");
        f.setBold(true);
        f.setPixelSize(200);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 400, 400), Qt::AlignCenter, QString::number(d));
      }
      int l = 400, t = 400, r = -1, b = -1;
      for (int y = 0; y < 400; ++y) for (int x = 0; x < 400; ++x) if (big.pixel(x, y) != 0xffffffff && qGray(big.pixel(x,y)) < 128) { l = std::min(l,x); r = std::max(r,x); t = std::min(t,y); b = std::max(b,y);} 
      const int w = d == 1 ? s.w1 : s.w;
      QImage ink = big.copy(l, t, r - l + 1, b - t + 1).scaled(w - 2, s.h - 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      std::printf("    {%d, %d, {\n", w, s.h);
      for (int y = 0; y < s.h; ++y) {
        std::printf("        \"");
        for (int x = 0; x < w; ++x) {
          bool dark = x > 0 && y > 0 && x < w - 1 && y < s.h - 1 && qGray(ink.pixel(x - 1, y - 1)) < 128;
          std::putchar(dark ? '#' : '.');
        }
        std::printf("\",\n");
      }
      std::printf("    }},\n");
    }
  }
}
