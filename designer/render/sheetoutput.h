#pragma once
// The whole page drawn for output without a window: the preview picture, a PNG file, a
// PDF file or a printer. What the test-sheet drawer and the answer-form generator use.
//
// Each output draws at 100 % with the print colours and puts the view and the drawing
// state back afterwards, also when drawing fails.
#include <string>

#include <QImage>
#include <QSizeF>

class QPrinter;

namespace qvr {

class SheetRenderer;

// The page as the preview shows it: (2G + page width + 2G) by (2G + page height + 2G)
// pixels at 100 %, marks in the "Color Print" colour.
QImage RenderSheetImage(SheetRenderer& renderer);
// Writes RenderSheetImage as a PNG file. False with a message when it cannot be written.
bool SaveSheetPng(SheetRenderer& renderer, const std::string& path, std::string* error = nullptr);
// Writes the page as a one-page PDF file (0.01 mm units: 23.3 across and 23.0 down per
// design pixel; the paper is the page plus 116 across and 100 down, in landscape when it is
// wider than high). The file is written beside the target and renamed over it, so a failed
// export leaves an older file as it was. False with a message when it cannot be written.
bool SaveSheetPdf(SheetRenderer& renderer, const std::string& path, std::string* error = nullptr);
// The paper of SaveSheetPdf in its units (0.01 mm): Round((width + 116) x 23.3) by
// Round((height + 100) x 23.0).
QSizeF SheetPdfPaperUnits(int designPageWidth, int designPageHeight);
// Printer pixels per design pixel: the printer's pixels per inch over the screen's, times
// the 0.9 share of the page the printout keeps.
double DeviceScale(double printerDpi, double screenDpi);
// Draws the page on a printer that the caller has set up (orientation, job title), once per
// page when pageCount is more than one. screenDpiX and screenDpiY are the resolution of the
// screen the design was made on (0 down: as across). False when the printer cannot start.
bool PrintSheetTo(SheetRenderer& renderer, QPrinter& printer, double screenDpiX = 96.0,
                  double screenDpiY = 0.0, int pageCount = 1);
// What to tell the user when PrintSheetTo could not start on the printer: the file a print
// to file could not write, the printer that refused, or, when no printer is set up, that
// File > PDF File writes the sheet instead.
std::string PrintFailureMessage(const QPrinter& printer);

}  // namespace qvr
