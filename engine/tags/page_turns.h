#pragma once
// Page turns that bring a scan into the orientation of its template. Each turn works on the
// page picture shown for the current image, saves it over the image file (atomically, so a
// crash never loses the scan) and turns the image's colour copy
// <image folder>/sourceedit/<image name>.jpg the same way when it exists.
//
// A 1-bit page keeps the black/white palette; a grey or colour page keeps its layout.
// File errors throw ImageError; a missing colour copy is skipped.
#include <filesystem>

#include "engine/image/bitmap.h"

namespace qvr {

// The colour copy of an image, found ignoring letter case; empty when there is none.
std::filesystem::path ColorCopyPath(const std::filesystem::path& imagePath);

// Rotate180: a half turn of the page, saved over imagePath; the colour copy too.
void Rotate180(Bitmap& page, const std::filesystem::path& imagePath);
// ReloadRotate180: reads imagePath into the page first, then Rotate180.
void ReloadRotate180(Bitmap& page, const std::filesystem::path& imagePath);
// RotateToPortrait: a quarter turn anticlockwise (the right edge becomes the top), saved
// under imagePath; the colour copy too.
void RotateToPortrait(Bitmap& page, const std::filesystem::path& imagePath);
// RotateToLandscape: as RotateToPortrait, but a page lower than it is wide is left alone
// and no file is written. Returns true when the page was turned.
bool RotateToLandscape(Bitmap& page, const std::filesystem::path& imagePath);

}  // namespace qvr
