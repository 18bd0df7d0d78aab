/*
 * Copies pictures between the engine's Bitmap and QImage one row at a time, because the two sides
 * pad their rows differently. Each engine format maps to exactly one Qt format, and 24-bit rows
 * pass through SwapRedBlue in both directions. QImageToBitmap first converts the image to the Qt
 * format that matches the engine format it picks, so every input ends in one of three copy paths.
 */
#include "engine/ui/bitmap_qimage.h"

#include <cstring>

namespace qvr {

namespace {
// One row of 24-bit pixels between our blue-green-red order and Qt's red-green-blue.
void SwapRedBlue(const uint8_t* src, uint8_t* dst, int width) {
  // Each pixel is three bytes: bytes 0 and 2 trade places and the middle one stays.
  for (int x = 0; x < width; ++x) {
    dst[3 * x] = src[3 * x + 2];
    dst[3 * x + 1] = src[3 * x + 1];
    dst[3 * x + 2] = src[3 * x];
  }
}
}  // namespace

QImage BitmapToQImage(const Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (bitmap.Empty()) return QImage();
  switch (bitmap.Format()) {
    case PixelFormat::pf1bit: {
      QImage img(w, h, QImage::Format_Mono);
      const auto& pal = bitmap.Palette();
      img.setColorTable({qRgb(pal[0].r, pal[0].g, pal[0].b), qRgb(pal[1].r, pal[1].g, pal[1].b)});
      for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), bitmap.ScanLine(y), static_cast<size_t>(bitmap.RowBytes()));
      return img;
    }
    case PixelFormat::pf8bit: {
      QImage img(w, h, QImage::Format_Grayscale8);
      for (int y = 0; y < h; ++y) std::memcpy(img.scanLine(y), bitmap.ScanLine(y), w);
      return img;
    }
    case PixelFormat::pf24bit: {
      QImage img(w, h, QImage::Format_RGB888);
      for (int y = 0; y < h; ++y) SwapRedBlue(bitmap.ScanLine(y), img.scanLine(y), w);
      return img;
    }
  }
  // A format not handled above gives a null image.
  return QImage();
}

Bitmap QImageToBitmap(const QImage& image) {
  if (image.isNull()) return Bitmap();
  const int w = image.width(), h = image.height();
  if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) {
    const QImage mono = image.convertToFormat(QImage::Format_Mono);
    Bitmap bmp(w, h, PixelFormat::pf1bit);
    // Without a colour table, index 0 is taken as black and index 1 as white.
    const QRgb c0 = mono.colorCount() > 0 ? mono.color(0) : qRgb(0, 0, 0);
    const QRgb c1 = mono.colorCount() > 1 ? mono.color(1) : qRgb(255, 255, 255);
    bmp.SetPaletteEntries({uint8_t(qRed(c0)), uint8_t(qGreen(c0)), uint8_t(qBlue(c0))},
                          {uint8_t(qRed(c1)), uint8_t(qGreen(c1)), uint8_t(qBlue(c1))});
    for (int y = 0; y < h; ++y) {
      std::memcpy(bmp.ScanLine(y), mono.constScanLine(y), static_cast<size_t>(bmp.RowBytes()));
      // Sets the unused bits after the last pixel in the row's final byte; a width of 13 leaves 13
      // % 8 = 5 pixels there, so 0xFF >> 5 = 0x07 marks the three bits after them.
      if (w % 8) bmp.ScanLine(y)[bmp.RowBytes() - 1] |= static_cast<uint8_t>(0xFF >> (w % 8));
    }
    return bmp;
  }
  // A grey image with alpha falls through to the 24-bit path, where the alpha is lost.
  if (image.isGrayscale() && !image.hasAlphaChannel()) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    Bitmap bmp(w, h, PixelFormat::pf8bit);
    for (int y = 0; y < h; ++y) std::memcpy(bmp.ScanLine(y), grey.constScanLine(y), w);
    return bmp;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Bitmap bmp(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y) SwapRedBlue(rgb.constScanLine(y), bmp.ScanLine(y), w);
  return bmp;
}

}  // namespace qvr
