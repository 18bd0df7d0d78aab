#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <gif_lib.h>
#include <zlib.h>

#include "engine/core/files.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// A picture with some structure in every layout: stripes, a gradient and noise, with a
// width that is not a multiple of 8 so the end of 1-bit rows is exercised.
Bitmap Sample(PixelFormat format, int w = 37, int h = 23, unsigned seed = 7) {
  Bitmap bmp(w, h, format);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = static_cast<uint8_t>(rng());
      RgbColor c{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 11),
                 static_cast<uint8_t>(((x / 4 + y / 4) % 2) ? 200 : 40)};
      if (format == PixelFormat::pf1bit) c = ((x + y) % 3 == 0 || v < 60) ? kBlack : kWhite;
      bmp.SetPixel(x, y, c);
    }
  return bmp;
}

int MaxChannelDiff(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const RgbColor p = a.Pixel(x, y), q = b.Pixel(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

// Lossy formats: the mean difference per channel stays small.
double MeanChannelDiff(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const RgbColor p = a.Pixel(x, y), q = b.Pixel(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  return sum / (3.0 * a.Width() * a.Height());
}

struct RoundTrip {
  const char* file;
  PixelFormat format;
  bool exact;
};

class PictureRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PictureRoundTrip, KeepsLayoutAndPixels) {
  const RoundTrip rt = GetParam();
  const fs::path dir = FreshTestDir("qvr_image_roundtrip");
  const Bitmap src = Sample(rt.format);
  SavePictureFile(src, dir / rt.file);
  const Bitmap back = LoadPictureFile(dir / rt.file);
  ASSERT_EQ(back.Width(), src.Width());
  ASSERT_EQ(back.Height(), src.Height());
  if (rt.exact) {
    EXPECT_EQ(back.Format(), src.Format());
    EXPECT_EQ(back, src);
  } else {
    EXPECT_LE(MeanChannelDiff(src, back), 16);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureRoundTrip,
    ::testing::Values(RoundTrip{"a.gif", PixelFormat::pf1bit, true},
                      RoundTrip{"a.png", PixelFormat::pf1bit, true},
                      RoundTrip{"a.bmp", PixelFormat::pf1bit, true},
                      RoundTrip{"a.gif", PixelFormat::pf8bit, false},
                      RoundTrip{"a.png", PixelFormat::pf8bit, true},
                      RoundTrip{"a.bmp", PixelFormat::pf8bit, true},
                      RoundTrip{"a.png", PixelFormat::pf24bit, true},
                      RoundTrip{"a.bmp", PixelFormat::pf24bit, true},
                      RoundTrip{"a.gif", PixelFormat::pf24bit, false},
                      RoundTrip{"a.jpg", PixelFormat::pf24bit, false},
                      RoundTrip{"a.jpg", PixelFormat::pf8bit, false},
                      RoundTrip{"a.jpg", PixelFormat::pf1bit, false}));

TEST(PictureFile, GreyGifComesBackAsSameGreys) {
  // A GIF holds 256 colours: an 8-bit page keeps every grey and reads back as 8-bit.
  const fs::path dir = FreshTestDir("qvr_image_greygif");
  const Bitmap src = Sample(PixelFormat::pf8bit);
  SavePictureFile(src, dir / "g.gif");
  const Bitmap back = LoadPictureFile(dir / "g.gif");
  EXPECT_EQ(back.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(MaxChannelDiff(src, back), 0);
}

TEST(PictureFile, OneBitFilesKeepTheirPalette) {
  // A scan stored with white as entry 0 keeps its palette, so the polarity check can see it.
  const fs::path dir = FreshTestDir("qvr_image_palette");
  Bitmap src = Sample(PixelFormat::pf1bit);
  src.SetPaletteEntries(kWhite, kBlack);
  for (const char* name : {"p.gif", "p.png", "p.bmp"}) {
    SavePictureFile(src, dir / name);
    const Bitmap back = LoadPictureFile(dir / name);
    EXPECT_EQ(back, src) << name;
    EXPECT_EQ(back.Palette()[0], kWhite) << name;
  }
}

TEST(PictureFile, ExtensionChoosesTheFormat) {
  const fs::path dir = FreshTestDir("qvr_image_ext");
  const Bitmap src = Sample(PixelFormat::pf24bit);
  SavePictureFile(src, dir / "page.jpg");
  SavePictureFile(src, dir / "PAGE2.JPG");
  SavePictureFile(src, dir / "page3.jpeg");
  for (const char* name : {"page.jpg", "PAGE2.JPG", "page3.jpeg"}) {
    const auto bytes = ReadFileBytes(dir / name);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 2), std::string("\xFF\xD8")) << name;  // JPEG start marker
    EXPECT_LE(MeanChannelDiff(src, LoadPictureFile(dir / name)), 16) << name;
  }
  SavePictureFile(src, dir / "b.BMP");
  EXPECT_EQ(ReadFileBytes(dir / "b.BMP")->substr(0, 2), "BM");
  SavePictureFile(src, dir / "p.Png");
  EXPECT_EQ(ReadFileBytes(dir / "p.Png")->substr(1, 3), "PNG");
  SavePictureFile(src, dir / "g.gif");
  EXPECT_EQ(ReadFileBytes(dir / "g.gif")->substr(0, 4), "GIF8");

  // An unknown extension is refused when saving; nothing is written.
  EXPECT_THROW(SavePictureFile(src, dir / "x.tif"), ImageError);
  EXPECT_FALSE(fs::exists(dir / "x.tif"));
  // ... and read as a Windows bitmap: the content decides.
  fs::copy_file(dir / "b.BMP", dir / "b.dat");
  EXPECT_EQ(LoadPictureFile(dir / "b.dat"), src);
  fs::copy_file(dir / "page.jpg", dir / "j.tif");
  EXPECT_THROW(LoadPictureFile(dir / "j.tif"), ImageError);
  // Pictures named .DCL or .DHG are PNG files.
  for (const char* name : {"logo.DCL", "logo.dhg"}) {
    fs::copy_file(dir / "p.Png", dir / name);
    EXPECT_EQ(LoadPictureFile(dir / name), src) << name;
  }
}

TEST(PictureFile, JpegQualityKeepsPagesSharp) {
  // Pages saved over scans must not blur: a black/white checker survives within a few levels.
  const fs::path dir = FreshTestDir("qvr_image_quality");
  Bitmap src(64, 64, PixelFormat::pf8bit);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) src.ScanLine(y)[x] = ((x / 8 + y / 8) % 2) ? 255 : 0;
  SavePictureFile(src, dir / "q.jpg");
  EXPECT_LE(MaxChannelDiff(src, LoadPictureFile(dir / "q.jpg")), 40);
}

TEST(PictureFile, JpegAtAChosenQuality) {
  // A noisy picture: a lower quality must give a smaller file, grey stays one component.
  const fs::path dir = FreshTestDir("qvr_image_chosen_quality");
  std::mt19937 rng(3);
  Bitmap grey(96, 96, PixelFormat::pf8bit);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) grey.ScanLine(y)[x] = static_cast<uint8_t>(rng() % 256);
  SaveJpegFile(grey, dir / "q90.jpg", 90);
  SaveJpegFile(grey, dir / "q30.jpg", 30);
  EXPECT_LT(fs::file_size(dir / "q30.jpg"), fs::file_size(dir / "q90.jpg"));
  EXPECT_EQ(LoadPictureFile(dir / "q90.jpg").Format(), PixelFormat::pf8bit);
  Bitmap colour = ConvertBitmap(grey, PixelFormat::pf24bit);
  colour.SetPixel(5, 5, RgbColor{255, 0, 0});
  SaveJpegFile(colour, dir / "c.jpg", 90);
  EXPECT_EQ(LoadPictureFile(dir / "c.jpg").Format(), PixelFormat::pf24bit);
}

TEST(PictureFile, BadFilesGiveClearErrorsAndLoseNothing) {
  const fs::path dir = FreshTestDir("qvr_image_bad");
  EXPECT_THROW(LoadPictureFile(dir / "missing.gif"), ImageError);
  const Bitmap src = Sample(PixelFormat::pf1bit, 200, 120);
  for (const char* name : {"c.gif", "c.png", "c.jpg", "c.bmp"}) {
    SavePictureFile(src, dir / name);
    const std::string whole = *ReadFileBytes(dir / name);
    for (size_t keep : {size_t(0), size_t(5), whole.size() / 3}) {
      ASSERT_TRUE(WriteFileAtomic(dir / "cut", whole.substr(0, keep)));
      fs::rename(dir / "cut", dir / (std::string("cut_") + name));
      // A cut file of any kind is refused, a JPEG too (libjpeg would fill its tail grey).
      try {
        LoadPictureFile(dir / (std::string("cut_") + name));
        ADD_FAILURE() << name << " cut to " << keep << " bytes was read";
      } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find("cut_"), std::string::npos) << e.what();
      }
    }
  }
  // A BMP header that claims a huge picture is refused, not allocated.
  std::string bmp = *ReadFileBytes(dir / "c.bmp");
  bmp[18] = bmp[19] = bmp[20] = static_cast<char>(0xFF);
  bmp[21] = 0x7F;
  ASSERT_TRUE(WriteFileAtomic(dir / "huge.bmp", bmp));
  EXPECT_THROW(LoadPictureFile(dir / "huge.bmp"), ImageError);

  // So is a GIF whose screen claims 65535 x 65535 pixels.
  std::string gif = *ReadFileBytes(dir / "c.gif");
  gif[6] = gif[7] = gif[8] = gif[9] = static_cast<char>(0xFF);
  ASSERT_TRUE(WriteFileAtomic(dir / "huge.gif", gif));
  EXPECT_THROW(LoadPictureFile(dir / "huge.gif"), ImageError);

  // A failed save leaves the existing file as it was.
  const std::string before = *ReadFileBytes(dir / "c.gif");
  EXPECT_THROW(SavePictureFile(Bitmap(), dir / "c.gif"), ImageError);
  EXPECT_EQ(*ReadFileBytes(dir / "c.gif"), before);

  // LoadPictureInto leaves the picture alone when reading fails.
  Bitmap into = src;
  EXPECT_THROW(LoadPictureInto(into, dir / "cut_c.gif"), ImageError);
  EXPECT_EQ(into, src);
}

// Some scanners write interlaced GIF pages: rows arrive in four passes.
TEST(PictureFile, InterlacedGifRowsLandInPlace) {
  const int w = 5, h = 11;
  std::string bytes;
  int err = 0;
  GifFileType* gif = EGifOpen(&bytes, [](GifFileType* g, const GifByteType* b, int n) {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(b), n);
    return n;
  }, &err);
  ASSERT_TRUE(gif);
  GifColorType greys[4] = {{0, 0, 0}, {80, 80, 80}, {160, 160, 160}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, greys);
  ASSERT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, map), GIF_OK);
  ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, true, nullptr), GIF_OK);
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < h; y += kStep[pass]) {
      GifByteType row[w];
      for (int x = 0; x < w; ++x) row[x] = static_cast<GifByteType>((y + x) % 4);
      ASSERT_EQ(EGifPutLine(gif, row, w), GIF_OK);
    }
  ASSERT_EQ(EGifCloseFile(gif, &err), GIF_OK);
  GifFreeMapObject(map);
  const Bitmap page = DecodePicture(bytes, PictureKind::Gif, "interlaced.gif");
  ASSERT_EQ(page.Format(), PixelFormat::pf8bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(page.ScanLine(y)[x], greys[(y + x) % 4].Red) << x << "," << y;
}

// Damaged or hostile files found in batches: each is refused with a message from its
// header or its first damaged byte, without a crash, a leak (the sanitizer run checks) or a
// large allocation.
TEST(PictureFile, HostileFilesAreRefusedCheaply) {
  const fs::path dir = FreshTestDir("qvr_image_hostile");
  const Bitmap page = Sample(PixelFormat::pf8bit, 64, 48);
  SavePictureFile(page, dir / "p.jpg");
  SavePictureFile(page, dir / "p.png");
  const std::string jpg = *ReadFileBytes(dir / "p.jpg");
  const std::string png = *ReadFileBytes(dir / "p.png");

  // A JPEG whose frame header declares 16384 x 16384.
  std::string bigJpg = jpg;
  const size_t sof = bigJpg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    bigJpg[at] = 0x40;
    bigJpg[at + 1] = 0x00;
  }
  // A PNG whose header (with a correct checksum) declares 20000 x 20000.
  std::string bigPng = png;
  for (size_t at : {size_t(16), size_t(20)}) {
    bigPng[at] = 0;
    bigPng[at + 1] = 0;
    bigPng[at + 2] = 0x4E;
    bigPng[at + 3] = 0x20;
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bigPng.data() + 12), 17);
  for (int i = 0; i < 4; ++i) bigPng[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  // A GIF with no colour table and an image of width 0 (23 bytes), and one whose screen
  // declares 16000 x 16000 around a tiny image.
  const std::string zeroWidthGif("GIF89a\x01\x00\x01\x00\x00\x00\x00"
                                 ",\x00\x00\x00\x00\x00\x00\x01\x00\x00",
                                 23);
  std::string bigGif = *[&] {
    SavePictureFile(Sample(PixelFormat::pf1bit, 8, 8), dir / "t.gif");
    return ReadFileBytes(dir / "t.gif");
  }();
  bigGif[6] = bigGif[8] = static_cast<char>(0x80);
  bigGif[7] = bigGif[9] = 0x3E;

  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"big.jpg", bigJpg},
      {"cut.jpg", jpg.substr(0, jpg.size() / 2)},
      {"big.png", bigPng},
      {"zero.gif", zeroWidthGif},
      {"big.gif", bigGif},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(dir / c.file, c.bytes));
    try {
      LoadPictureFile(dir / c.file);
      ADD_FAILURE() << c.file << " was read";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

TEST(BitmapOps, ThresholdEqualToLevelIsBlack) {
  Bitmap pic(3, 1, PixelFormat::pf24bit);
  pic.SetPixel(0, 0, {127, 127, 128});  // grey 127
  pic.SetPixel(1, 0, {128, 128, 128});
  pic.SetPixel(2, 0, {0, 0, 255});  // grey 85
  const Bitmap t = ThresholdBitmap(pic, 127);
  EXPECT_EQ(t.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(t.Pixel(0, 0), kBlack);
  EXPECT_EQ(t.Pixel(1, 0), kWhite);
  EXPECT_EQ(t.Pixel(2, 0), kBlack);
  EXPECT_EQ(ThresholdBitmap(pic, 84).Pixel(2, 0), kWhite);
}

TEST(BitmapOps, QuarterTurnMapsEveryPixel) {
  // 3 x 2: the new top-left is the old top-right, the new bottom-left the old top-left.
  Bitmap pic(3, 2, PixelFormat::pf24bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pic.SetPixel(x, y, {uint8_t(10 * x), uint8_t(100 + y), 0});
  const Bitmap r = RotateBitmap90(pic);
  ASSERT_EQ(r.Width(), 2);
  ASSERT_EQ(r.Height(), 3);
  EXPECT_EQ(r.Pixel(0, 0), pic.Pixel(2, 0));
  EXPECT_EQ(r.Pixel(0, 2), pic.Pixel(0, 0));

  for (PixelFormat f : {PixelFormat::pf1bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
    const Bitmap src = Sample(f, 21, 13);
    const Bitmap turned = RotateBitmap90(src);
    ASSERT_EQ(turned.Width(), 13);
    ASSERT_EQ(turned.Height(), 21);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 21; ++x)
        ASSERT_EQ(turned.Pixel(y, 20 - x), src.Pixel(x, y)) << x << "," << y;
    // Four quarter turns are the identity, two are a half turn.
    EXPECT_EQ(RotateBitmap90(RotateBitmap90(RotateBitmap90(turned))), src);
    Bitmap half = src;
    RotateBitmap180(half);
    EXPECT_EQ(RotateBitmap90(RotateBitmap90(src)), half);
    EXPECT_EQ(half.Pixel(0, 0), src.Pixel(20, 12));
  }
}

TEST(BitmapOps, CropDrawsTheRectangle) {
  const Bitmap src = Sample(PixelFormat::pf24bit, 20, 10);
  const Bitmap c = CropBitmap({5, 2, 12, 9}, src);
  ASSERT_EQ(c.Width(), 7);
  ASSERT_EQ(c.Height(), 7);
  EXPECT_EQ(c.Pixel(0, 0), src.Pixel(5, 2));
  EXPECT_EQ(c.Pixel(6, 6), src.Pixel(11, 8));
  // A rectangle reaching past the picture is white there.
  const Bitmap edge = CropBitmap({15, -2, 25, 3}, Sample(PixelFormat::pf1bit, 20, 10));
  EXPECT_EQ(edge.Pixel(0, 0), kWhite);
  EXPECT_EQ(edge.Pixel(9, 4), kWhite);
  EXPECT_TRUE(CropBitmap({5, 5, 5, 9}, src).Empty());
}

TEST(BitmapOps, InvertedMonochromeFix) {
  // 64 wide: line 20 with 7 of 8 bytes black counts as inverted.
  Bitmap pic(64, 30, PixelFormat::pf1bit);
  for (int b = 0; b < 7; ++b) pic.ScanLine(20)[b] = 0;
  pic.ScanLine(3)[0] = 0x0F;
  Bitmap fixed = pic;
  EXPECT_TRUE(FixInvertedMonochrome(fixed));
  EXPECT_EQ(fixed.ScanLine(20)[0], 0xFF);
  EXPECT_EQ(fixed.ScanLine(20)[7], 0x00);
  EXPECT_EQ(fixed.ScanLine(3)[0], 0xF0);

  // Exactly at the limit (count / width = 0.1 is not more) nothing happens: 80 wide, 8 bytes.
  Bitmap limit(80, 30, PixelFormat::pf1bit);
  for (int b = 0; b < 8; ++b) limit.ScanLine(20)[b] = 0;
  EXPECT_FALSE(FixInvertedMonochrome(limit));

  Bitmap whiteFirst = pic;
  whiteFirst.SetPaletteEntries(kWhite, kBlack);
  EXPECT_FALSE(FixInvertedMonochrome(whiteFirst));
  EXPECT_EQ(whiteFirst, [&] { Bitmap b = pic; b.SetPaletteEntries(kWhite, kBlack); return b; }());

  // Fewer than 21 rows: no scan line 20 to judge by.
  Bitmap small(64, 20, PixelFormat::pf1bit);
  for (int y = 0; y < 20; ++y) std::fill_n(small.ScanLine(y), 8, 0);
  const Bitmap smallBefore = small;
  EXPECT_FALSE(FixInvertedMonochrome(small));
  EXPECT_EQ(small, smallBefore);

  // Width not a multiple of 8: the partial last byte is counted and inverted too.
  Bitmap odd(20, 25, PixelFormat::pf1bit);
  for (int x = 0; x < 20; ++x) odd.SetBit(x, 20, false);
  odd.SetBit(19, 5, false);
  EXPECT_TRUE(FixInvertedMonochrome(odd));
  EXPECT_TRUE(odd.Bit(19, 5));
  EXPECT_FALSE(odd.Bit(0, 0));
}

TEST(BitmapOps, MonochromePaletteKeepsWhatPixelsShow) {
  Bitmap pic = Sample(PixelFormat::pf1bit);
  Bitmap flipped = pic;
  flipped.SetPaletteEntries(kWhite, kBlack);
  for (int y = 0; y < pic.Height(); ++y)
    for (int b = 0; b < pic.RowBytes(); ++b)
      flipped.ScanLine(y)[b] = static_cast<uint8_t>(~pic.ScanLine(y)[b]);
  SetMonochromePalette(flipped);
  EXPECT_EQ(flipped, pic);

  Bitmap colour(2, 1, PixelFormat::pf24bit);
  colour.SetPixel(0, 0, {200, 200, 200});
  colour.SetPixel(1, 0, {90, 90, 90});
  SetMonochromePalette(colour);
  EXPECT_EQ(colour.Format(), PixelFormat::pf1bit);
  EXPECT_TRUE(colour.Bit(0, 0));
  EXPECT_FALSE(colour.Bit(1, 0));
}

TEST(ColorHelpers, Arithmetic) {
  const PackedColor c = PackColor(0x12, 0x34, 0x56);
  EXPECT_EQ(c, 0x123456);
  EXPECT_EQ(ColorChannel(0, c), 0x12);
  EXPECT_EQ(ColorChannel(1, c), 0x34);
  EXPECT_EQ(ColorChannel(2, c), 0x56);
  const uint8_t bgr[3] = {0x56, 0x34, 0x12};
  EXPECT_EQ(PackedColorAt(bgr), c);
  EXPECT_EQ(ColorTriple(1, 2, 3), (PixelTriple{3, 2, 1}));
  EXPECT_EQ(ColorDistance(PackColor(255, 255, 255), 0), 765);
  EXPECT_EQ(ColorDistance(PackColor(10, 20, 30), PackColor(20, 10, 35)), 25);
  EXPECT_EQ(ClampInt(-4, 255), 0);
  EXPECT_EQ(ClampInt(300, 255), 255);
  EXPECT_EQ(ClampInt(7, 255), 7);
}

TEST(ColorHelpers, TransformWithColorDifferenceMatrix) {
  // White: luminance 255, red difference 0.185 * 255 = 47.2 -> 47, blue difference 0.
  EXPECT_EQ(TransformColor(ColorDifferenceMatrix, PackColor(255, 255, 255)),
            (PixelTriple{0, 47, 255}));
  // Pure red: luminance 0.299*255 = 76.2, red diff 178.8 -> 179, blue diff negative -> 0.
  EXPECT_EQ(TransformColor(ColorDifferenceMatrix, PackColor(255, 0, 0)),
            (PixelTriple{0, 179, 76}));
  // Halves go to the even neighbour: 0.5 * 5 = 2.5 -> 2, 0.5 * 7 = 3.5 -> 4.
  const ColorMatrix half = {{{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}};
  EXPECT_EQ(TransformColor(half, PackColor(5, 7, 9)), (PixelTriple{4, 4, 2}));
}

}  // namespace
}  // namespace qvr
