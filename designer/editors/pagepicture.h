#pragma once
// The preview page as a scanned sheet: a black-and-white picture that the extractor reads
// like a page from the scanner, turned upright for landscape sheets.
#include <filesystem>
#include <string>

#include <QImage>

#include "engine/image/bitmap.h"

namespace qvr {

// A 1-bit bitmap of the page: black where a pixel's luminance is below half, white
// elsewhere, so light colours (zebra stripes, a pale print colour) stay white and the
// marks, the frame and the letters stay black. turnClockwise turns the page a quarter turn
// clockwise as it goes: pixel (x, y) of a page H pixels high lands at (H - 1 - y, x) of a
// bitmap H wide and W high.
Bitmap PageToOneBit(const QImage& page, bool turnClockwise);

// Writes PageToOneBit(page, landscape) as a GIF file, replacing an existing file only by a
// whole new one. The folder must exist. False with the reason in error.
bool SavePageGif(const QImage& page, bool landscape, const std::filesystem::path& file,
                 std::string* error = nullptr);

}  // namespace qvr
