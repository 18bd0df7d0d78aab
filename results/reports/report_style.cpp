/*
 * Turns a template's stored colour values and font names into the QColor and QFont the preview
 * draws with, and turns a font chosen in Qt back into a stored ReportFont. Plain colours unpack as
 * 0x00BBGGRR, while negative values look up a palette role by their low byte.
 */
#include "results/reports/report_style.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace qvr {

namespace {

// The desktop's colour indexes that templates made on Windows carry, by palette role.
QColor SystemColor(int index) {
  // Without a QGuiApplication, as when no display runs, colours come from a palette built from
  // black and white.
  const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                           ? QGuiApplication::palette()
                           : QPalette(Qt::black, Qt::white);
  switch (index) {
    case 5: return pal.color(QPalette::Base);                // window
    case 8: return pal.color(QPalette::Text);                // window text
    case 13: return pal.color(QPalette::Highlight);          // highlight
    case 14: return pal.color(QPalette::HighlightedText);    // highlight text
    case 15: return pal.color(QPalette::Button);             // button face
    case 16: return pal.color(QPalette::Dark);               // button shadow
    case 17: return pal.color(QPalette::PlaceholderText);    // grey text
    case 18: return pal.color(QPalette::ButtonText);         // button text
    case 20: return pal.color(QPalette::Light);              // button highlight
    case 23: return pal.color(QPalette::ToolTipText);        // info text
    case 24: return pal.color(QPalette::ToolTipBase);        // info background
    case 4: return pal.color(QPalette::Window);              // menu
    case 7: return pal.color(QPalette::WindowText);          // menu text
    // Any index not listed takes the window-text colour.
    default: return pal.color(QPalette::WindowText);
  }
}

}  // namespace

QColor ReportColor(int value) {
  // kColorWindowText, -16777208, is 0xFF000008, whose low byte 8 gives the Text role.
  if (value < 0) return SystemColor(value & 0xFF);
  // For example, 0xFF0000 unpacks as red 0, green 0, blue 255.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Alpha is dropped and the high byte stays 0, so the value is never negative and reads back as a
// plain colour.
int ReportColorValue(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QString ReportFontFamily(const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (n.compare("Arial", Qt::CaseInsensitive) == 0 || n.compare("MS Sans Serif", Qt::CaseInsensitive) == 0)
    return "Liberation Sans";
  if (n.compare("Times New Roman", Qt::CaseInsensitive) == 0) return "Liberation Serif";
  if (n.compare("Courier New", Qt::CaseInsensitive) == 0) return "Liberation Mono";
  return n;
}

QFont ReportQFont(const ReportFont& f) {
  QFont font(ReportFontFamily(f.name));
  // A stored size of 0 or below still gives a 1-point font.
  font.setPointSize(std::max(1, f.size));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

ReportFont ReportFontFrom(const QFont& font, int color) {
  ReportFont f;
  f.name = font.family().toStdString();
  // Qt's pointSize() is -1 for a font sized in pixels; such a font is stored at 8 points.
  f.size = font.pointSize() > 0 ? font.pointSize() : 8;
  f.color = color;
  f.bold = font.bold();
  f.italic = font.italic();
  f.underline = font.underline();
  return f;
}

}  // namespace qvr
