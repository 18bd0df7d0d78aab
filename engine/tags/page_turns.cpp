/*
 * Turns a page image a half or a quarter turn, saves it over its file, and turns its colour copy
 * in the sourceedit folder the same way when one exists. Each turn builds a new bitmap and hands
 * it to the caller's page only after the save, and the colour copy is turned afterwards, so a
 * failed page save leaves both files as they were.
 */
#include "engine/tags/page_turns.h"

#include "engine/core/files.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"

namespace qvr {

namespace {

void PrepareForSave(Bitmap& page) {
  // A 1-bit page is kept black/white; grey and colour pages keep every level they have.
  if (page.Format() == PixelFormat::pf1bit) SetMonochromePalette(page);
}

template <typename Turn>
void TurnColorCopy(const std::filesystem::path& imagePath, Turn turn) {
  const std::filesystem::path copy = ColorCopyPath(imagePath);
  if (copy.empty()) return;
  Bitmap colour = LoadPictureFile(copy);
  turn(colour);
  SavePictureFile(colour, copy);
}

void QuarterTurn(Bitmap& page, const std::filesystem::path& imagePath) {
  // The palette is set on the caller's page before turning, so the turned copy carries it too.
  PrepareForSave(page);
  Bitmap turned = RotateBitmap90(page);
  SavePictureFile(turned, imagePath);
  page = std::move(turned);
  TurnColorCopy(imagePath, [](Bitmap& b) { b = RotateBitmap90(b); });
}

}  // namespace

std::filesystem::path ColorCopyPath(const std::filesystem::path& imagePath) {
  const auto found = FindPathNoCase(imagePath.parent_path() / "sourceedit" /
                                    (BaseNameNoExt(imagePath) + ".jpg"));
  return found ? *found : std::filesystem::path();
}

void Rotate180(Bitmap& page, const std::filesystem::path& imagePath) {
  Bitmap turned = page;
  RotateBitmap180(turned);
  PrepareForSave(turned);
  SavePictureFile(turned, imagePath);
  page = std::move(turned);
  TurnColorCopy(imagePath, [](Bitmap& b) { RotateBitmap180(b); });
}

void ReloadRotate180(Bitmap& page, const std::filesystem::path& imagePath) {
  // The file is read afresh into page first, so the turn starts from the stored pixels, not from
  // changes made in memory.
  LoadPictureInto(page, imagePath);
  Rotate180(page, imagePath);
}

void RotateToPortrait(Bitmap& page, const std::filesystem::path& imagePath) {
  QuarterTurn(page, imagePath);
}

bool RotateToLandscape(Bitmap& page, const std::filesystem::path& imagePath) {
  // A page already wider than tall is not turned and gives false; a square page is still turned.
  if (page.Height() < page.Width()) return false;
  QuarterTurn(page, imagePath);
  return true;
}

}  // namespace qvr
