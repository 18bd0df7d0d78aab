#pragma once
// Barcodes of every symbology but the designer's own Code 39, drawn through libzint.
#include <string>

#include <QImage>

namespace qvr {

// The symbology names the barcode dialog offers, in its order.
const char* const* BarcodeKindNames(int* count);
// The barcode of text in the named symbology as a picture (bars black on white, the text
// under them), or a null picture when the kind is unknown or the text cannot be encoded.
QImage RenderBarcodeImage(const std::string& text, const std::string& kind);

}  // namespace qvr
