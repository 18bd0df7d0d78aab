#pragma once
// The barcode symbologies of the designer: one list of names that the barcode dialog, the
// property list and the renderer all read. "Code39Extended" is drawn by the designer's own
// Code 39; every other symbology through libzint.
#include <string>
#include <vector>

#include <QImage>

class QPainter;

namespace qvr {

// The symbology names in the order the barcode dialog and the "barcode" row offer them.
const std::vector<std::string>& BarcodeKinds();
// The position of kind in BarcodeKinds(), ignoring case; -1 when it is none of them.
int BarcodeKindIndex(const std::string& kind);
// The symbology the designer draws itself.
inline constexpr int kOwnCode39Index = 4;  // "Code39Extended"

// The barcode of text in the named symbology as a picture (bars black on white, the text
// under them), or a null picture when the kind is unknown or the text cannot be encoded.
QImage RenderBarcodeImage(const std::string& text, const std::string& kind);

// Why text cannot be drawn as a barcode of that kind (a message for the user), or an empty
// text when it can. Checked where a barcode's text or kind is typed, so painting never has
// to report anything.
std::string BarcodeTextProblem(const std::string& text, const std::string& kind);

// Draws text as a barcode of the kind at index kindIndex into the rectangle (left, top,
// width, height). An index outside the list draws nothing, as does a text the symbology
// cannot encode.
void DrawBarcode(QPainter& canvas, const std::string& text, int kindIndex, int left, int top,
                 int width, int height);

}  // namespace qvr
