/*
 * Feeds each input to the shared picture fuzzer as a GIF.
 */
#include "fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return qvr::fuzz::FuzzPicture(data, size, qvr::PictureKind::Gif);
}
