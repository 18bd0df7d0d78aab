#pragma once
// The corners the frame search finds on a page, for tests that only want the answer.
#include "engine/core/page.h"
#include "engine/register/frame_search.h"

namespace qvr {

inline SheetCorners FindFrameCorners(const DarkPixelArray& bits, const FrameSearchSettings& settings,
                                     const RegistrationOptions& options) {
  FrameSearch bingkai;
  bool trace = false;
  SheetCorners corners;
  bingkai.FindSheetCorners(bits, settings, options, 0.0, trace, corners);
  return corners;
}

}  // namespace qvr
