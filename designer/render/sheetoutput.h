#pragma once
// The whole page drawn for output without a window: the preview picture, a PNG file, a
// PDF file or a printer. What the test-sheet drawer and the answer-form generator use.
//
// Each output draws at 100 % with the print colours and puts the view and the drawing
// state back afterwards, also when drawing fails.
#include <string>

#include <QImage>

class QPrinter;

namespace qvr {

class TmyGambar;

// The page as the preview shows it: (2G + page width + 2G) by (2G + page height + 2G)
// pixels at 100 %, marks in the "Color Print" colour.
QImage RenderSheetImage(TmyGambar& renderer);
// Writes RenderSheetImage as a PNG file. False with a message when it cannot be written.
bool SaveSheetPng(TmyGambar& renderer, const std::string& path, std::string* error = nullptr);
// Writes the page as a one-page PDF file (0.01 mm units: 23.3 across and 23.0 down per
// design pixel). False with a message when it cannot be written.
bool SaveSheetPdf(TmyGambar& renderer, const std::string& path, std::string* error = nullptr);
// Draws the page on a printer that the caller has set up (orientation, job title).
// screenDpi is the resolution of the screen the design was made on.
bool PrintSheetTo(TmyGambar& renderer, QPrinter& printer, double screenDpi = 96.0);

}  // namespace qvr
