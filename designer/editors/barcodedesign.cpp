/*
 * Keeps the Barcode Design dialog's choices and the barcode component that draws them. The dialog
 * methods push the chosen kind and text into the component through SetKind and SetText, whose
 * OnChange callback lets a preview redraw. The component measures its width first, and both
 * drawing paths go through DrawAt at that width and at Height plus room for the printed text.
 * Accept checks the final text against the chosen kind with BarcodeTextProblem.
 */
#include "designer/editors/barcodedesign.h"

#include <QPainter>

#include "designer/render/barcodes.h"
#include "designer/render/code39.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {
// Room under the bars for the text the symbology prints.
constexpr int kTextRoom = 16;
}  // namespace

void BarcodeComponent::SetKind(int kind) {
  Kind = kind;
  if (OnChange) OnChange();
}

void BarcodeComponent::SetText(const std::string& text) {
  Text = text;
  if (OnChange) OnChange();
}

int BarcodeComponent::Width() const {
  // A Kind outside BarcodeKinds(), such as the -1 an unknown name gives, has width 0, and both
  // DrawBarcode and Picture then draw nothing.
  if (Kind < 0 || Kind >= static_cast<int>(BarcodeKinds().size())) return 0;
  if (Kind == kOwnCode39Index) {
    // Narrow bars Modul wide: the unit count of the drawn pattern times the module.
    return LayoutCode39(Text, 1000).TotalUnits * Modul;
  }
  // Other kinds are rendered once and the image width is scaled by Modul; a null image means the
  // text cannot be drawn, so the width is 0.
  const QImage img = RenderBarcodeImage(Text, BarcodeKinds()[Kind]);
  return img.isNull() ? 0 : img.width() * Modul;
}

void BarcodeComponent::DrawBarcode(QPainter& canvas) const {
  const int w = Width();
  if (w <= 0) return;
  DrawAt(canvas, Left, Top, w);
}

void BarcodeComponent::DrawAt(QPainter& canvas, int left, int top, int width) const {
  qvr::DrawBarcode(canvas, Text, Kind, left, top, width, Height + kTextRoom);
}

QImage BarcodeComponent::Picture() const {
  const int w = Width();
  if (w <= 0) return QImage();
  // The picture is as tall as DrawAt paints, bars plus kTextRoom.
  QImage img(w, Height + kTextRoom, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  DrawAt(p, 0, 0, w);
  return img;
}

BarcodeDesign::BarcodeDesign() {
  // The defaults are copied into the component so the first preview shows EditText without any
  // call.
  Barcode.Kind = 4;
  Barcode.Modul = 2;
  Barcode.Ratio = 2.0;
  Barcode.Height = 50;
  Barcode.ShowText = kShowText;
  Barcode.TextPosition = kTextPosition;
  Barcode.Text = EditText;
}

void BarcodeDesign::AskBarcode(const std::string& text, const std::string& kind) {
  Accepted = false;
  if (!kind.empty()) {
    const int index = BarcodeKindIndex(kind);
    // An unknown name leaves KindText as it was but still sets Kind to -1, so nothing is drawn.
    if (index >= 0) KindText = BarcodeKinds()[index];
    Barcode.SetKind(index);
  }
  if (!text.empty()) {
    EditChanged(text);
  } else {
    // The values last used, refreshed so the preview shows them.
    EditChanged(EditText + " ");
  }
  // The text settings are reset before the last EditChanged, so the OnChange it fires sees them
  // together with the trimmed text.
  Barcode.ShowText = kShowText;
  Barcode.TextPosition = kTextPosition;
  EditChanged(Trim(EditText));
}

void BarcodeDesign::EditChanged(const std::string& text) {
  EditText = text;
  Barcode.SetText(text);
}

void BarcodeDesign::KindChosen(const std::string& kind) {
  KindText = kind;
  Barcode.SetKind(BarcodeKindIndex(kind));
}

std::string BarcodeDesign::Accept() {
  const std::string problem = BarcodeTextProblem(EditText, KindText);
  Accepted = problem.empty();
  return problem;
}

void BarcodeDesign::PrepareBarcode(const std::string& text, const std::string& kind) {
  // Kind is assigned directly rather than through SetKind, so OnChange fires only once, from
  // EditChanged.
  Barcode.Kind = BarcodeKindIndex(kind);
  Barcode.ShowText = kShowText;
  Barcode.TextPosition = kTextPosition;
  EditChanged(text);
}

}  // namespace qvr
