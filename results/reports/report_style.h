#pragma once
// Fonts and colours of a report template as Qt draws them.
#include <QColor>
#include <QFont>

#include "results/reports/report_settings.h"

namespace qvr {

// A stored colour value: 0x00BBGGRR, or a system colour (negative, its low byte the
// desktop's colour index) taken from the application's palette role of the same meaning.
QColor ReportColor(int value);
// The stored value of a plain colour.
int ReportColorValue(const QColor& c);
// The family that draws a template's font name: the Windows names map to the
// metric-compatible Liberation fonts.
QString ReportFontFamily(const std::string& name);
QFont ReportQFont(const ReportFont& f);
// A chosen font as the template stores it (the colour is kept apart).
ReportFont ReportFontFrom(const QFont& font, int color);

}  // namespace qvr
