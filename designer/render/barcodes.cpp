#include "designer/render/barcodes.h"

#include <cstring>

#include <zint.h>

#include <cctype>

namespace qvr {

namespace {
const char* const kNames[] = {
    "Code_2_5_interleaved", "Code_2_5_industrial", "Code_2_5_matrix", "Code39",
    "Code39Extended",       "Code128A",            "Code128B",        "Code128C",
    "Code93",               "Code93Extended",      "CodeMSI",         "CodePostNet",
    "CodeCodabar",          "CodeEAN8",            "CodeEAN13",       "CodeUPC_A",
    "CodeUPC_E0",           "CodeUPC_E1",          "CodeUPC_Supp2",   "CodeUPC_Supp5",
    "CodeEAN128A",          "CodeEAN128B",         "CodeEAN128C",
};
const int kSymbologies[] = {
    BARCODE_C25INTER, BARCODE_C25IND, BARCODE_C25STANDARD, BARCODE_CODE39,
    BARCODE_EXCODE39, BARCODE_CODE128, BARCODE_CODE128, BARCODE_CODE128,
    BARCODE_CODE93,   BARCODE_CODE93, BARCODE_MSI_PLESSEY, BARCODE_POSTNET,
    BARCODE_CODABAR,  BARCODE_EANX,   BARCODE_EANX,        BARCODE_UPCA,
    BARCODE_UPCE,     BARCODE_UPCE,   BARCODE_EANX,        BARCODE_EANX,
    BARCODE_GS1_128,  BARCODE_GS1_128, BARCODE_GS1_128,
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == sizeof(kSymbologies) / sizeof(int));

bool SameNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}
}  // namespace

const char* const* BarcodeKindNames(int* count) {
  if (count) *count = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  return kNames;
}

QImage RenderBarcodeImage(const std::string& text, const std::string& kind) {
  int symbology = -1;
  for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
    if (SameNoCase(kind, kNames[i])) symbology = kSymbologies[i];
  }
  if (symbology < 0 || text.empty()) return QImage();
  zint_symbol* symbol = ZBarcode_Create();
  if (!symbol) return QImage();
  symbol->symbology = symbology;
  symbol->show_hrt = 1;
  symbol->scale = 1.0f;
  QImage out;
  const int rc = ZBarcode_Encode_and_Buffer(
      symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
  if (rc < ZINT_ERROR && symbol->bitmap && symbol->bitmap_width > 0 && symbol->bitmap_height > 0) {
    out = QImage(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
    const unsigned char* px = symbol->bitmap;
    for (int y = 0; y < symbol->bitmap_height; ++y) {
      for (int x = 0; x < symbol->bitmap_width; ++x, px += 3) {
        out.setPixel(x, y, qRgb(px[0], px[1], px[2]));
      }
    }
  }
  ZBarcode_Delete(symbol);
  return out;
}

}  // namespace qvr
