#pragma once
// The page pictures of the engine shown in Qt windows, and pictures from Qt handed to the
// engine. Copies, so each side owns its pixels.
#include <QImage>

#include "engine/image/bitmap.h"

namespace qvr {

// pf1bit -> Format_Mono with the bitmap's two palette colours (the bits are the same),
// pf8bit -> Format_Grayscale8, pf24bit -> Format_RGB888.
QImage BitmapToQImage(const Bitmap& bitmap);
// Format_Mono / Format_MonoLSB -> pf1bit with the image's two colours, grey formats ->
// pf8bit, everything else -> pf24bit (alpha dropped). A null image gives an empty bitmap.
Bitmap QImageToBitmap(const QImage& image);

}  // namespace qvr
