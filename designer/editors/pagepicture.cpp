/*
 * Turns a rendered page into a 1-bit black-and-white bitmap, optionally turned a quarter turn
 * clockwise, and writes it through SavePictureFile, turning an ImageError into false plus its
 * message.
 */
#include "designer/editors/pagepicture.h"

#include "engine/image/picture_file.h"

namespace qvr {

Bitmap PageToOneBit(const QImage& page, bool turnClockwise) {
  // RGB32 lets each scanline be read as QRgb values whatever the page's own format.
  const QImage src = page.convertToFormat(QImage::Format_RGB32);
  const int w = src.width(), h = src.height();
  Bitmap bits(turnClockwise ? h : w, turnClockwise ? w : h, PixelFormat::pf1bit);
  // A new 1-bit bitmap is all white, palette entry 0 black and entry 1 white.
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (qGray(row[x]) >= 128) continue;
      // For a page 50 pixels high, pixel (10, 5) lands at (44, 10).
      if (turnClockwise)
        bits.SetBit(h - 1 - y, x, false);
      else
        bits.SetBit(x, y, false);
    }
  }
  return bits;
}

bool SavePageGif(const QImage& page, bool landscape, const std::filesystem::path& file,
                 std::string* error) {
  if (page.isNull()) {
    if (error) *error = "There is no page to save.";
    return false;
  }
  try {
    SavePictureFile(PageToOneBit(page, landscape), file);
  } catch (const ImageError& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

}  // namespace qvr
