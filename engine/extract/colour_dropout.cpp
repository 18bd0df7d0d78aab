/*
 * Turns a colour scan into a black-and-white page. DropOutSettingsOf gathers the settings once,
 * and ChooseMode picks one of three ways to decide black per pixel: a colour-distance test inside
 * a frame found by flood fill, a luminance test after the frame edges are thickened, or a
 * per-channel level. Each way repaints the pixels of a 24-bit bitmap in place as pure black or
 * pure white. CleanBorder then whitens the margin up to the first black pixel and
 * MonochromeOfDropOut packs the result into 1 bit. Both entry points save the page, and the
 * re-read path also copies the old page's tag bytes into the new one.
 */
#include "engine/extract/colour_dropout.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_model.h"

namespace qvr {

// Copies the template and option values the steps read, so a ColourDropOut keeps its own copy and
// needs neither source after construction.
DropOutSettings DropOutSettingsOf(const TemplateModel& model, const ExtractorOptions& options) {
  DropOutSettings s;
  s.ManualCornerMode = model.Reference.ManualCornerMode;
  s.ScanColorMode = model.ScanColorMode;
  s.MarginLeft = model.MarginLeft;
  s.MarginRight = model.MarginRight;
  s.MarginTop = model.MarginTop;
  s.MarginBottom = model.MarginBottom;
  s.DropOutLevel = options.DropOutLevel;
  s.DropOutColour = options.DropOutColour;
  s.BlackFrame = options.BlackFrame;
  s.MarkerBasedReference = options.MarkerBasedReference;
  return s;
}

namespace {

using Table = std::vector<DropOutEntry>;

// Built on the first call and kept for the program's life; a function-local static is initialised
// once even when threads race on it. It has 64 cubed (262144) entries, one per colour whose
// channels are multiples of 4, indexed red first, then green, then blue.
const Table& BuiltTable() {
  static const Table table = [] {
    Table t(64 * 64 * 64);
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j)
        for (int k = 0; k < 64; ++k) {
          const PixelTriple p =
              TransformColor(ColorDifferenceMatrix, PackColor(4 * i, 4 * j, 4 * k));
          t[(i * 64 + j) * 64 + k] = DropOutEntry{p.r, p.g, p.b};
        }
    return t;
  }();
  return table;
}

// Pixels of a 24-bit scan line lie blue, green, red.
inline uint8_t* At(Bitmap& p, int x, int y) { return p.ScanLine(y) + 3 * x; }
// Writes the same value to all three bytes, so a painted pixel is exactly pure black or pure
// white; CleanBorder relies on this when it tests only the red byte.
inline void Paint(uint8_t* px, bool black) {
  const uint8_t v = black ? 0 : 255;
  px[0] = px[1] = px[2] = v;
}
// Weighted sum with red in px[2] and blue in px[0]; a grey of 150 gives 150 and counts as dark, a
// grey of 230 does not.
inline bool DarkByLuminance(const uint8_t* px) {
  return RoundHalfEven(0.299 * px[2] + 0.587 * px[1] + 0.114 * px[0]) < 220;
}
// Integer mean of red and green, then averaged with blue, so blue weighs half: (255, 230, 230)
// gives (255+230)/2 = 242, then (242+230)/2 = 236, which is not dark.
inline bool DarkByMean(const uint8_t* px) {
  return ((px[2] + px[1]) / 2 + px[0]) / 2 < 220;
}

// Later steps address pixels as three bytes each, so any other format is converted first.
void MakeColour(Bitmap& picture) {
  if (picture.Format() != PixelFormat::pf24bit)
    picture = ConvertBitmap(picture, PixelFormat::pf24bit);
}

}  // namespace

// Channels are expected in 0..255. Each is divided by 4, so 255 and 252 share an entry: white
// reads the entry of (252, 252, 252), which is why its Y is 252 rather than 255.
const DropOutEntry& DropOutTable(int r, int g, int b) {
  return BuiltTable()[((r >> 2) * 64 + (g >> 2)) * 64 + (b >> 2)];
}

// Sums how far the entry lies from a fixed reference. For white, |252-255| + |47-94| + |0-88| =
// 138, which is below 255, so DropOutByDistance paints it white.
int DropOutDistance(int r, int g, int b) {
  const DropOutEntry& e = DropOutTable(r, g, b);
  return std::abs(e.Y - 255) + std::abs(e.D1 - 94) + std::abs(e.D2 - 88);
}

// Manual corner mode ignores ScanColorMode and picks by BlackFrame. Otherwise a marker-based
// reference forces the channel mode, and in every other case ScanColorMode passes through
// unchanged, so an unknown value such as 7 makes DropOut do nothing.
int ColourDropOut::ChooseMode() const {
  if (settings_.ManualCornerMode) return settings_.BlackFrame ? 11 : 1;
  if (settings_.MarkerBasedReference) return 11;
  return settings_.ScanColorMode;
}

void ColourDropOut::DropOut(Bitmap& picture) const {
  switch (ChooseMode()) {
    case 1: DropOutByDistance(picture); break;
    case 2: DropOutByLuminance(picture); break;
    case 11: DropOutByChannel(picture); break;
    default: break;
  }
}

// Blackens the connected dark shape through a seed in row 120 and returns its bounding box. Every
// pixel outside the box is then set by luminance alone, while pixels inside it are left for the
// caller.
DropOutFrame ColourDropOut::FindFrame(Bitmap& picture) const {
  DropOutFrame f;
  const int W = picture.Width();
  const int H = picture.Height();
  // The seed: in row 120, the first dark pixel from column 20 on. A page without one has no
  // frame to find.
  if (H <= 120) return f;
  int seed = -1;
  for (int x = 20; x < W; ++x)
    if (DarkByLuminance(At(picture, x, 120))) {
      seed = x;
      break;
    }
  if (seed < 0) return f;

  // A separate mask records darkness so the fill can clear each pixel it visits, which keeps that
  // pixel from being pushed again.
  std::vector<uint8_t> dark(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) dark[static_cast<size_t>(y) * W + x] = DarkByLuminance(At(picture, x, y));
  auto isDark = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && dark[static_cast<size_t>(y) * W + x];
  };
  f.Found = true;
  f.Left = f.Right = seed;
  f.Top = f.Bottom = 120;
  // The 4-connected dark pixels of the seed, filled in vertical runs.
  std::vector<std::pair<int, int>> stack{{seed, 120}};
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (!isDark(x, y)) continue;
    // Extends the popped pixel to its whole vertical run; the run's pixels are then cleared and
    // blackened together.
    int y0 = y, y1 = y;
    while (isDark(x, y0 - 1)) --y0;
    while (isDark(x, y1 + 1)) ++y1;
    // A neighbour column is pushed once per contiguous dark stretch beside the run rather than
    // once per pixel, which keeps the stack small.
    bool leftRun = false, rightRun = false;
    for (int yy = y0; yy <= y1; ++yy) {
      const bool l = isDark(x - 1, yy);
      if (l && !leftRun) stack.emplace_back(x - 1, yy);
      leftRun = l;
      const bool r = isDark(x + 1, yy);
      if (r && !rightRun) stack.emplace_back(x + 1, yy);
      rightRun = r;
      dark[static_cast<size_t>(yy) * W + x] = 0;
      Paint(At(picture, x, yy), true);
    }
    f.Left = std::min(f.Left, x);
    f.Right = std::max(f.Right, x);
    f.Top = std::min(f.Top, y0);
    f.Bottom = std::max(f.Bottom, y1);
  }
  // Bottom is set one row past the last dark row, so a frame drawn on rows 60 to 340 reports 341.
  // The outside pass below uses this widened box, so that extra row is not thresholded.
  f.Bottom += 1;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (x >= f.Left && x <= f.Right && y >= f.Top && y <= f.Bottom) continue;
      uint8_t* px = At(picture, x, y);
      // Outside the box the luminance test alone decides, so a dark speck far from the frame turns
      // black and a light one turns white.
      Paint(px, DarkByLuminance(px));
    }
  return f;
}

// With a frame, only pixels more than 4 from its bounds are tested, which leaves a 4-pixel band
// inside the frame in its scanned colours; for Left 50 the tested columns start at 54. Without a
// frame the whole page is tested. A box 8 columns wide or less makes the loops run zero times.
void ColourDropOut::DropOutByDistance(Bitmap& picture) const {
  const DropOutFrame f = FindFrame(picture);
  int x0 = 0, y0 = 0, x1 = picture.Width() - 1, y1 = picture.Height() - 1;
  if (f.Found) {
    x0 = f.Left + 4;
    x1 = std::min(f.Right - 4, x1);
    y0 = f.Top + 4;
    y1 = std::min(f.Bottom - 4, y1);
  }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      uint8_t* px = At(picture, x, y);
      Paint(px, DropOutDistance(px[2], px[1], px[0]) >= 255);
    }
}

// On each of the four margin lines, walks inward at most about W/5 pixels and blackens the first
// dark pixel it meets; for a 500-pixel-wide page b is 100. The right and bottom limits subtract
// the margins from the size, so they can fall on or past the edge, and inside() makes such pixels
// count as not dark.
void ColourDropOut::RepairFrameEdges(Bitmap& picture) const {
  const int W = picture.Width();
  const int H = picture.Height();
  const int x0 = settings_.MarginLeft;
  const int y0 = settings_.MarginTop;
  const int x1 = W - settings_.MarginRight;
  const int y1 = H - settings_.MarginBottom - 1;
  const int b = W / 5;
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
  // Blackens the pixel when it is inside and dark; says whether it was.
  auto blacken = [&](int x, int y) {
    if (!inside(x, y)) return false;
    uint8_t* px = At(picture, x, y);
    if (!DarkByMean(px)) return false;
    Paint(px, true);
    return true;
  };
  // Right edge: only rows at least b inside the top and bottom margin lines are walked, each b
  // pixels leftward from x1.
  for (int y = y0 + b; y <= y1 - b; ++y)
    for (int x = x1; x >= x1 - b + 1; --x)
      if (blacken(x, y)) break;
  // Bottom and top edges: every column between the margins is walked b+1 pixels upward or
  // downward.
  for (int x = x0; x <= x1; ++x)
    for (int y = y1; y >= y1 - b; --y)
      if (blacken(x, y)) break;
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y0 + b; ++y)
      if (blacken(x, y)) break;
  // The left edge: a dark run met within the first ten steps is skipped once (a mark near
  // the edge); the next dark pixel is the frame.
  auto darkAt = [&](int x, int y) { return inside(x, y) && DarkByMean(At(picture, x, y)); };
  for (int y = y0; y <= y1; ++y) {
    bool skipped = false;
    int x = x0;
    while (x <= x0 + b) {
      if (!darkAt(x, y)) {
        ++x;
        continue;
      }
      // Worked case: dark pixels at x0+3..x0+5 are skipped and the walk resumes at x0+7, so a dark
      // pixel at x0+8 is blackened; a first dark pixel at x0+12 is blackened at once. last + 2
      // also steps over the light pixel that ended the run.
      if (x - x0 >= 10 || skipped) {
        blacken(x, y);
        break;
      }
      int last = x;
      while (last + 1 <= x0 + b && darkAt(last + 1, y)) ++last;
      skipped = true;
      x = last + 2;
    }
  }
}

// Thickens the frame edges first, then paints black every pixel whose table luminance is 94 or
// less: a grey of 128 turns white, and pure red (Y 75) turns black.
void ColourDropOut::DropOutByLuminance(Bitmap& picture) const {
  RepairFrameEdges(picture);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint8_t* px = At(picture, x, y);
      Paint(px, DropOutTable(px[2], px[1], px[0]).Y <= 94);
    }
}

// Converts first because it may be called on its own, as DropOutAndSave does. Colour 0 needs all
// three channels below the level, while 1 to 3 test only red, green or blue. With level 195, (250,
// 40, 40) stays white under colours 0 and 1 but turns black under 2. Any other colour value paints
// the whole page white.
void ColourDropOut::DropOutByChannel(Bitmap& picture) const {
  MakeColour(picture);
  const int level = settings_.DropOutLevel;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint8_t* px = At(picture, x, y);
      const int r = px[2], g = px[1], b = px[0];
      bool black = false;
      switch (settings_.DropOutColour) {
        case 0: black = r < level && g < level && b < level; break;
        case 1: black = r < level; break;
        case 2: black = g < level; break;
        case 3: black = b < level; break;
        default: break;
      }
      Paint(px, black);
    }
}

// Expects a page already painted black and white, and whitens each pixel from the border inward
// until one whose red byte is 0. Each row is walked right from column 10 and left from column W-10
// down to column 1. Each column from 10 to W-10 is walked down from row 20 and up from row H-10.
// Column 0 is never changed.
void ColourDropOut::CleanBorder(Bitmap& picture) const {
  const int W = picture.Width();
  const int H = picture.Height();
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H; };
  // Whitens until the first black pixel (red byte 0); true when it met one.
  auto clean = [&](int x, int y) {
    if (!inside(x, y)) return false;
    uint8_t* px = At(picture, x, y);
    if (px[2] == 0) return true;
    Paint(px, false);
    return false;
  };
  for (int y = 0; y < H; ++y) {
    for (int x = 10; x < W; ++x)
      if (clean(x, y)) break;
    for (int x = W - 10; x >= 1; --x)
      if (clean(x, y)) break;
  }
  for (int x = 10; x <= W - 10; ++x) {
    for (int y = 20; y <= H - 11; ++y)
      if (clean(x, y)) break;
    for (int y = H - 10; y >= 21; --y)
      if (clean(x, y)) break;
  }
}

// Tests each pixel for exact equality with kWhite, so any pixel that is not pure white, including
// a scanned light grey, becomes black. The bit passed is true for white.
Bitmap MonochromeOfDropOut(const Bitmap& picture) {
  Bitmap out(picture.Width(), picture.Height(), PixelFormat::pf1bit);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      out.SetBit(x, y, picture.Pixel(x, y) == kWhite);
  return out;
}

// Outside manual corner mode the channel drop-out runs directly and CleanBorder is skipped,
// whatever ChooseMode would return. The saved path is the image path with its extension replaced,
// so image.jpg becomes image.gif in the same folder.
std::filesystem::path ColourDropOut::DropOutAndSave(Bitmap& picture,
                                                    const std::filesystem::path& imagePath) const {
  MakeColour(picture);
  if (settings_.ManualCornerMode) {
    DropOut(picture);
    CleanBorder(picture);
  } else {
    DropOutByChannel(picture);
  }
  picture = MonochromeOfDropOut(picture);
  std::filesystem::path out = imagePath;
  out.replace_extension(".gif");
  SavePictureFile(picture, out);
  return out;
}

// The sourceedit/<name>.jpg path is matched without regard to letter case, as far as
// ResolvePathNoCase does.
std::filesystem::path ColourDropOut::ColorSourcePath(const std::filesystem::path& imagePath) {
  return ResolvePathNoCase(imagePath.parent_path() / "sourceedit" /
                           (BaseNameNoExt(imagePath) + ".jpg"));
}

// When the copy is missing, ColorSourceBitmap keeps whatever it held before.
bool ColourDropOut::LoadColorSource(const std::filesystem::path& imagePath) {
  const std::filesystem::path source = ColorSourcePath(imagePath);
  if (!ExistsNoCase(source)) return false;
  LoadPictureInto(ColorSourceBitmap, source);
  return true;
}

namespace {

// The tags of a page (row, first byte, how the text starts).
struct TagPlace {
  int row;
  int firstByte;
  const char* start;
};
// A tag is copied only when the old page holds it; otherwise the new page's pixels at that place
// stay as they are.
constexpr TagPlace kTagPlaces[] = {{kCorrectionTagRow, kCorrectionTagByte, "koreksi,"},
                                   {kPageTagRow, kPageTagByte, "pg"},
                                   {kIdTagRow, kIdTagByte, "voltan,"},
                                   {kTypeTagRow, kIdTagByte, "tipe,"}};

// Copies the tag bytes that the old 1-bit page holds into the new one.
void CarryTags(const Bitmap& old, Bitmap& page) {
  // Both pages must be 1-bit so that a tag byte covers the same eight pixels in each.
  if (old.Format() != PixelFormat::pf1bit || page.Format() != PixelFormat::pf1bit) return;
  for (const TagPlace& t : kTagPlaces) {
    if (t.row >= old.Height() || t.row >= page.Height()) continue;
    const std::string text = ReadTagText(old, t.row, t.firstByte);
    // rfind at position 0 tests only for the prefix, so a row holding other text is left as the
    // new page has it.
    if (text.rfind(t.start, 0) != 0) continue;
    // Copies up to kTagWipeBytes bytes, cut at the shorter of the two rows, so differing widths
    // cannot overrun either scan line.
    const int end = std::min({t.firstByte + kTagWipeBytes, old.RowBytes(), page.RowBytes()});
    for (int b = t.firstByte; b < end; ++b) page.ScanLine(t.row)[b] = old.ScanLine(t.row)[b];
  }
}

}  // namespace

// Needs an earlier successful LoadColorSource; otherwise picture receives whatever
// ColorSourceBitmap holds, and its incoming contents are always discarded. Old tags are read only
// from a lossless file that exists. An ImageError while loading it skips carrying the tags but not
// the save.
void ColourDropOut::DropOutFromSource(Bitmap& picture,
                                      const std::filesystem::path& imagePath) const {
  picture = ColorSourceBitmap;
  MakeColour(picture);
  DropOut(picture);
  CleanBorder(picture);
  picture = MonochromeOfDropOut(picture);
  if (IsLosslessPicture(imagePath) && ExistsNoCase(imagePath)) {
    try {
      CarryTags(LoadPictureFile(ResolvePathNoCase(imagePath)), picture);
    } catch (const ImageError&) {
      // An unreadable old page has no tags to keep.
    }
  }
  SavePictureFile(picture, ResolvePathNoCase(imagePath));
}

}  // namespace qvr
