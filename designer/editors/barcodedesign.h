#pragma once
// The Barcode Design dialog's state and its barcode component: the
// symbology and text a barcode object gets, and the component the painter and the
// dialog's preview draw.
#include <functional>
#include <string>

#include <QImage>

class QPainter;

namespace qvr {

// The barcode component: what to draw and how big.
struct BarcodeComponent {
  int Kind = 4;  // symbology index in BarcodeKinds(); -1 draws nothing
  std::string Text;
  std::string ShowText = "bcoBoth";
  std::string TextPosition = "BottomCenter";
  int Modul = 2;  // pixels per narrow bar
  double Ratio = 2.0;
  int Height = 50;
  int Top = 0;
  int Left = 0;
  std::function<void()> OnChange;

  void SetKind(int kind);
  void SetText(const std::string& text);
  // The width as drawn, in pixels (0 when nothing can be drawn).
  int Width() const;
  // Draws the barcode with its top left at (Left, Top).
  void DrawBarcode(QPainter& canvas) const;
  // The barcode on a white picture of its own size (null when nothing can be drawn).
  QImage Picture() const;

 private:
  void DrawAt(QPainter& canvas, int left, int top, int width) const;
};

struct BarcodeDesign {
  // The show-text modes and text positions of the hidden lists, and their settings.
  static constexpr const char* kShowText = "bcoBoth";
  static constexpr const char* kTextPosition = "BottomCenter";

  BarcodeComponent Barcode;
  std::string KindText = "Code39Extended";  // the "Barcode" list's text
  std::string EditText = "123456";          // the "Text " edit
  bool Accepted = false;

  BarcodeDesign();
  // Before the dialog shows: a non-empty kind is chosen in the list, a non-empty text put
  // into the edit; empty ones keep the values last used.
  void AskBarcode(const std::string& text, const std::string& kind);
  // The edit changed: the component follows.
  void EditChanged(const std::string& text);
  // A symbology chosen in the list.
  void KindChosen(const std::string& kind);
  // "OK": refused with a message (returned) when the symbology cannot draw the text.
  std::string Accept();
  // Sets the component for drawing text as kind without showing anything; a kind not in
  // the list gives index -1, which draws nothing.
  void PrepareBarcode(const std::string& text, const std::string& kind);
};

}  // namespace qvr
