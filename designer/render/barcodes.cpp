/*
 * Maps the designer's barcode names to libzint symbologies through one table and draws them. The
 * table's index is what the dialog stores and what DrawBarcode receives. EanInput fits EAN and
 * supplement digits to the chosen length before encoding, and RenderBarcodeImage copies libzint's
 * RGB buffer into a QImage. BarcodeTextProblem tries that rendering so problems show while the
 * text is typed, and index 4 is drawn by the designer's own Code 39 instead of libzint.
 */
#include "designer/render/barcodes.h"

#include <QPainter>

#include <zint.h>

#include "designer/render/code39.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {
struct Symbology {
  const char* Name;
  int Zint;  // libzint's symbology; unused for the designer's own Code 39
};
// One table: the order is the order users see and the index stored by the dialog.
const Symbology kSymbologies[] = {
    {"Code_2_5_interleaved", BARCODE_C25INTER}, {"Code_2_5_industrial", BARCODE_C25IND},
    {"Code_2_5_matrix", BARCODE_C25STANDARD},   {"Code39", BARCODE_CODE39},
    {"Code39Extended", BARCODE_EXCODE39},       {"Code128A", BARCODE_CODE128},
    {"Code128B", BARCODE_CODE128},              {"Code128C", BARCODE_CODE128},
    {"Code93", BARCODE_CODE93},                 {"Code93Extended", BARCODE_CODE93},
    {"CodeMSI", BARCODE_MSI_PLESSEY},           {"CodePostNet", BARCODE_POSTNET},
    {"CodeCodabar", BARCODE_CODABAR},           {"CodeEAN8", BARCODE_EANX},
    {"CodeEAN13", BARCODE_EANX},                {"CodeUPC_A", BARCODE_UPCA},
    {"CodeUPC_E0", BARCODE_UPCE},               {"CodeUPC_E1", BARCODE_UPCE},
    {"CodeUPC_Supp2", BARCODE_EANX},            {"CodeUPC_Supp5", BARCODE_EANX},
    {"CodeEAN128A", BARCODE_GS1_128},           {"CodeEAN128B", BARCODE_GS1_128},
    {"CodeEAN128C", BARCODE_GS1_128},
};
constexpr int kSymbologyCount = static_cast<int>(sizeof(kSymbologies) / sizeof(kSymbologies[0]));
// Pins the entry count so that a stored index stays in range; the order also fixes what
// kOwnCode39Index points at. Several names share one libzint symbology (Code128A/B/C, the three
// EAN128 names) and differ only in name here.
static_assert(kSymbologyCount == 23);
// libzint's EAN symbology picks EAN-2, EAN-5, EAN-8 or EAN-13 from the length of the
// digits; the kind the user chose decides here. Short numbers are padded with leading
// zeros, a full number including its check digit is checked, a longer one is refused.
bool EanInput(const std::string& kind, std::string& text, int& symbology) {
  struct Size {
    const char* kind;
    size_t digits;  // without the check digit
    bool check;     // has a check digit
  } sizes[] = {{"CodeEAN8", 7, true}, {"CodeEAN13", 12, true},
               {"CodeUPC_Supp2", 2, false}, {"CodeUPC_Supp5", 5, false}};
  for (const Size& s : sizes) {
    if (!SameText(kind, s.kind)) continue;
    // Any non-digit refuses the text for these four kinds, the supplements included.
    if (text.find_first_not_of("0123456789") != std::string::npos) return false;
    // A full-length number, such as 13 digits for CodeEAN13, switches to libzint's
    // check-digit-verifying variant instead of being padded.
    if (s.check && text.size() == s.digits + 1) {
      symbology = BARCODE_EANX_CHK;
      return true;
    }
    if (text.size() > s.digits) return false;
    // Short input gains leading zeros: "123" as CodeEAN13 becomes "000000000123", and "7" as
    // CodeUPC_Supp2 becomes "07".
    text.insert(0, s.digits - text.size(), '0');
    return true;
  }
  // Kinds other than the four pass through with text and symbology unchanged.
  return true;
}

}  // namespace

const std::vector<std::string>& BarcodeKinds() {
  // Built once on first call from the table's names, in table order.
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> names;
    for (const Symbology& s : kSymbologies) names.emplace_back(s.Name);
    return names;
  }();
  return kinds;
}

int BarcodeKindIndex(const std::string& kind) {
  for (int i = 0; i < kSymbologyCount; ++i)
    if (SameText(kind, kSymbologies[i].Name)) return i;
  return -1;
}

QImage RenderBarcodeImage(const std::string& textIn, const std::string& kind) {
  const int index = BarcodeKindIndex(kind);
  if (index < 0 || textIn.empty()) return QImage();
  std::string text = textIn;
  int symbology = kSymbologies[index].Zint;
  // The table's own spelling, not the caller's casing, is passed so that SameText finds the EAN
  // kind; text may come back padded.
  if (!EanInput(kSymbologies[index].Name, text, symbology)) return QImage();
  zint_symbol* symbol = ZBarcode_Create();
  if (!symbol) return QImage();
  symbol->symbology = symbology;
  symbol->show_hrt = 1;
  symbol->scale = 1.0f;
  QImage out;
  const int rc = ZBarcode_Encode_and_Buffer(
      symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
  // Return codes below ZINT_ERROR are warnings and still give a picture. The buffer holds three
  // bytes per pixel (red, green, blue), row by row.
  if (rc < ZINT_ERROR && symbol->bitmap && symbol->bitmap_width > 0 && symbol->bitmap_height > 0) {
    out = QImage(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB32);
    const unsigned char* px = symbol->bitmap;
    for (int y = 0; y < symbol->bitmap_height; ++y) {
      for (int x = 0; x < symbol->bitmap_width; ++x, px += 3) {
        out.setPixel(x, y, qRgb(px[0], px[1], px[2]));
      }
    }
  }
  // The symbol is freed on success and failure alike, after its bitmap has been copied.
  ZBarcode_Delete(symbol);
  return out;
}

std::string BarcodeTextProblem(const std::string& text, const std::string& kind) {
  const int index = BarcodeKindIndex(kind);
  if (index < 0) return "Unknown barcode \"" + kind + "\"";
  // The designer's own Code 39 is checked against the same pattern table DrawCode39 uses, so an
  // empty text passes here.
  if (index == kOwnCode39Index) {
    const std::string missing = Code39MissingCharacters(text);
    if (!missing.empty()) return kind + " cannot encode the characters \"" + missing + "\"";
    return {};
  }
  // Other kinds are judged by a trial rendering, so an empty text, or one libzint refuses, gives a
  // message.
  if (RenderBarcodeImage(text, kind).isNull())
    return kind + " cannot encode the text \"" + text + "\"";
  return {};
}

void DrawBarcode(QPainter& canvas, const std::string& text, int kindIndex, int left, int top,
                 int width, int height) {
  if (kindIndex < 0 || kindIndex >= kSymbologyCount) return;
  if (kindIndex == kOwnCode39Index) {
    // DrawCode39 takes its rectangle in the order height, width, top, left.
    DrawCode39(canvas, text, height, width, top, left);
    return;
  }
  const QImage img = RenderBarcodeImage(text, kSymbologies[kindIndex].Name);
  if (img.isNull()) return;
  // The picture is scaled to fill the rectangle, whatever its own size.
  canvas.drawImage(QRect(left, top, width, height), img);
}

}  // namespace qvr
