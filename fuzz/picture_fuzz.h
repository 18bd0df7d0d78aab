#pragma once
// One image decoder followed by the readers of the tags kept in a page's pixels.
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "fuzz/fuzz_support.h"

namespace qvr::fuzz {

inline int FuzzPicture(const uint8_t* data, size_t size, PictureKind kind) {
  Bitmap page;
  try {
    page = DecodePicture(Bytes(data, size), kind, "input");
  } catch (const ImageError&) {
    return 0;
  }
  SheetCorners corners;
  ExtractorOptions options;
  ReadCorrectionTag(page, corners, options);
  std::string a, b;
  ReadIdTag(page, a, b);
  ReadTypeTag(page, a);
  return 0;
}

}  // namespace qvr::fuzz
