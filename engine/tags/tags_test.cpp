#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/files.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "engine/tags/page_turns.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// A white 1-bit page with a few black marks below the tag rows.
Bitmap BlankPage(int w = 1000, int h = 40) {
  Bitmap page(w, h, PixelFormat::pf1bit);
  if (h > 20)
    for (int x = 10; x < w; x += 37) page.SetBit(x, 20, false);
  return page;
}

TEST(ImageTags, CorrectionTagRoundTripAndBytePosition) {
  const fs::path dir = FreshTestDir("qvr_tags_koreksi");
  Bitmap bin = BlankPage();
  SheetCorners corners{{1234, 2345}, {3456, 1111}, {1002, 9876}, {4321, 8765}, false};
  const std::string values = CorrectionTagValues(corners, 18, 2);
  EXPECT_EQ(values.size() + 8, 55u);  // the longest usual tag
  WriteCorrectionTag(dir / "p.gif", bin, values);

  const Bitmap page = LoadPictureFile(dir / "p.gif");
  // 'k' = 0x6B at pixels 192..199 of row 2: black, white, white, black, white, black, white, white.
  const bool want[8] = {false, true, true, false, true, false, true, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(page.Pixel(192 + i, 2) == kWhite, want[i]) << i;
  EXPECT_EQ(page.Pixel(191, 2), kWhite);
  EXPECT_EQ(page.Pixel(10, 20), kBlack);  // the rest of the page is kept

  ExtractorOptions options;
  options.MinimumBlackStep = 30;
  options.BlackAreaStep = 4;
  options.UpdateSensitivity();
  SheetCorners read;
  {
    SensitivityRestorer restore(options);
    ASSERT_TRUE(ReadCorrectionTag(page, read, options));
    EXPECT_EQ(read.TL, (Point{1234, 2345}));
    EXPECT_EQ(read.TR, (Point{3456, 1111}));
    EXPECT_EQ(read.BL, (Point{1002, 9876}));
    EXPECT_EQ(read.BR, (Point{4321, 8765}));
    EXPECT_EQ(options.MinimumBlackStep, 18);
    EXPECT_EQ(options.BlackAreaStep, 2);
    EXPECT_DOUBLE_EQ(options.MinBlackFraction, 0.40);
    EXPECT_TRUE(options.SensitivityFromTag);
    // A second tagged sheet before the restore does not lose the user's positions.
    ASSERT_TRUE(ReadCorrectionTag(page, read, options));
  }
  EXPECT_EQ(options.MinimumBlackStep, 30);
  EXPECT_EQ(options.BlackAreaStep, 4);
  EXPECT_DOUBLE_EQ(options.BlackAreaDiameter, 0.475);
  EXPECT_FALSE(options.SensitivityFromTag);

  // Wiped: no tag any more, 72 white bytes from byte 24.
  const Bitmap cleared = ClearCorrectionTag(dir / "p.gif");
  EXPECT_FALSE(ReadCorrectionTag(LoadPictureFile(dir / "p.gif"), read, options));
  for (int b = 24; b < 96; ++b) EXPECT_EQ(cleared.ScanLine(2)[b], 0xFF);
}

TEST(ImageTags, CorrectionTagWithoutSlidersOrDamaged) {
  ExtractorOptions options;
  Bitmap page = BlankPage();
  WriteTagText(page, 2, 24, "koreksi,1,2,3,4,5,6,7,8,");
  SheetCorners c;
  ASSERT_TRUE(ReadCorrectionTag(page, c, options));
  EXPECT_EQ(c.BR, (Point{7, 8}));
  EXPECT_FALSE(options.SensitivityFromTag);

  // Case counts; a damaged number makes it no tag, and nothing changes.
  for (const char* text : {"Koreksi,1,2,3,4,5,6,7,8,", "koreksi,1,2,x3,4,5,6,7,8,",
                           "koreksi1,2,3,4,5,6,7,8,", ""}) {
    Bitmap p = BlankPage();
    WriteTagText(p, 2, 24, text);
    SheetCorners d{{9, 9}, {9, 9}, {9, 9}, {9, 9}, false};
    EXPECT_FALSE(ReadCorrectionTag(p, d, options)) << text;
    EXPECT_EQ(d.TL, (Point{9, 9})) << text;
  }

  // Only 57 bytes are read: text beyond them is not part of the tag.
  Bitmap longRow = BlankPage();
  const std::string raw = "koreksi,1,2,3,4,5,6,7,8,s,18,2,  ..........................12345,";
  std::copy(raw.begin(), raw.end(), longRow.ScanLine(2) + 24);
  EXPECT_EQ(ReadTagText(longRow, 2, 24), raw.substr(0, 57));
}

// The corners placed by hand on a JPEG page cannot live in its pixels: they go into the
// page's correction file, are read from there for that page only, and go with a wipe.
TEST(ImageTags, TheCorrectionOfAJpegPageIsKeptBesideIt) {
  const fs::path dir = FreshTestDir("qvr_tags_jpeg");
  SavePictureFile(BlankPage(), dir / "s.jpg");
  const std::string jpg = *ReadFileBytes(dir / "s.jpg");
  Bitmap bin = BlankPage();
  const SheetCorners corners{{11, 12}, {901, 13}, {14, 1201}, {902, 1203}, false};
  WriteCorrectionTag(dir / "s.jpg", bin, CorrectionTagValues(corners, 20, 3));
  EXPECT_EQ(*ReadFileBytes(dir / "s.jpg"), jpg);
  EXPECT_EQ(CorrectionFileOf(dir / "s.jpg"), dir / "unik" / "s.kor");
  EXPECT_EQ(ReadLines(dir / "unik" / "s.kor").value_or(std::vector<std::string>{}),
            std::vector<std::string>{"koreksi,11,12,901,13,14,1201,902,1203,s,20,3,"});

  ExtractorOptions options;
  SheetCorners read;
  {
    SensitivityRestorer restore(options);
    ASSERT_TRUE(ReadCorrectionTag(dir / "s.jpg", LoadPictureFile(dir / "s.jpg"), read, options));
    EXPECT_EQ(read.TL, corners.TL);
    EXPECT_EQ(read.BR, corners.BR);
    EXPECT_EQ(options.MinimumBlackStep, 20);
  }
  // The file belongs to that page: a lossless page of the same name reads its own pixels.
  SavePictureFile(BlankPage(), dir / "s.gif");
  EXPECT_FALSE(ReadCorrectionTag(dir / "s.gif", LoadPictureFile(dir / "s.gif"), read, options));

  EXPECT_TRUE(ClearCorrectionTag(dir / "s.jpg").Empty());
  EXPECT_FALSE(fs::exists(dir / "unik" / "s.kor"));
  EXPECT_FALSE(ReadCorrectionTag(dir / "s.jpg", LoadPictureFile(dir / "s.jpg"), read, options));
  EXPECT_EQ(*ReadFileBytes(dir / "s.jpg"), jpg);
}

TEST(ImageTags, IdAndTypeTags) {
  const fs::path dir = FreshTestDir("qvr_tags_id");
  SavePictureFile(BlankPage(), dir / "s.png");
  WriteTypeTag(dir / "s.png", "B");
  WriteIdTag(dir / "s.png", "12345", "ANI SUSANTI");
  Bitmap page = LoadPictureFile(dir / "s.png");
  std::string id, name, type;
  ASSERT_TRUE(ReadIdTag(page, id, name));
  EXPECT_EQ(id, "12345");
  EXPECT_EQ(name, "ANI SUSANTI");
  ASSERT_TRUE(ReadTypeTag(page, type));  // a different row: both kept
  EXPECT_EQ(type, "B");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.ScanLine(5)) + 34, 7), "voltan,");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(page.ScanLine(6)) + 34, 5), "tipe,");

  const Bitmap cleared = ClearIdTags(dir / "s.png");
  page = LoadPictureFile(dir / "s.png");
  EXPECT_EQ(page, cleared);
  EXPECT_FALSE(ReadIdTag(page, id, name));
  EXPECT_FALSE(ReadTypeTag(page, type));
  for (int row : {5, 6})
    for (int b = 34; b <= 105; ++b) EXPECT_EQ(page.ScanLine(row)[b], 0xFF) << row << " " << b;

  // A row 5 that begins with "tipe," is not an ID tag.
  Bitmap odd = BlankPage();
  WriteTagText(odd, 5, 34, "tipe,A,");
  EXPECT_FALSE(ReadIdTag(odd, id, name));
}

TEST(ImageTags, TagsReadFromAnyLayout) {
  // A page read as grey still shows its tag.
  Bitmap page = BlankPage();
  WriteTagText(page, 5, 34, "voltan,77,BUDI,");
  const Bitmap grey = ConvertBitmap(page, PixelFormat::pf8bit);
  std::string id, name;
  ASSERT_TRUE(ReadIdTag(grey, id, name));
  EXPECT_EQ(id, "77");
  EXPECT_EQ(name, "BUDI");
}

TEST(ImageTags, PageTag) {
  EXPECT_EQ(PageTagText("3"), "pg3 ");
  EXPECT_EQ(PageTagText("12"), "pg12");
  EXPECT_EQ(PageTagText("123"), "pg12");
  const fs::path dir = FreshTestDir("qvr_tags_page");
  SavePictureFile(BlankPage(), dir / "m.bmp");
  WritePageTag(dir / "m.bmp", "3");
  EXPECT_EQ(ReadTagText(LoadPictureFile(dir / "m.bmp"), 4, 24, 4), "pg3 ");
}

TEST(ImageTags, RefusedWritesLeaveTheFileAlone) {
  const fs::path dir = FreshTestDir("qvr_tags_refused");
  SavePictureFile(BlankPage(), dir / "s.gif");
  SavePictureFile(ConvertBitmap(BlankPage(), PixelFormat::pf8bit), dir / "s.jpg");
  const std::string gif = *ReadFileBytes(dir / "s.gif");
  const std::string jpg = *ReadFileBytes(dir / "s.jpg");

  // Commas would shift the items read back.
  EXPECT_THROW(WriteIdTag(dir / "s.gif", "1,2", "A"), ImageError);
  EXPECT_THROW(WriteIdTag(dir / "s.gif", "12", "DOE, JOHN"), ImageError);
  EXPECT_THROW(WriteTypeTag(dir / "s.gif", "A,B"), ImageError);
  // More than is read back.
  EXPECT_THROW(WriteIdTag(dir / "s.gif", "1234567890", std::string(45, 'N')), ImageError);
  EXPECT_EQ(*ReadFileBytes(dir / "s.gif"), gif);

  // JPEG pages cannot keep a tag: refused, not silently lost.
  try {
    WriteIdTag(dir / "s.jpg", "12", "A");
    FAIL() << "written into a JPEG page";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("s.jpg"), std::string::npos);
  }
  EXPECT_THROW(WritePageTag(dir / "s.jpg", "2"), ImageError);
  EXPECT_TRUE(ClearIdTags(dir / "s.jpg").Empty());
  EXPECT_EQ(*ReadFileBytes(dir / "s.jpg"), jpg);

  // A page too narrow or too low for the tag.
  SavePictureFile(BlankPage(300, 40), dir / "narrow.gif");
  EXPECT_THROW(WriteIdTag(dir / "narrow.gif", "12", "ANI"), ImageError);
  SavePictureFile(BlankPage(1000, 5), dir / "low.gif");
  EXPECT_THROW(WriteTypeTag(dir / "low.gif", "A"), ImageError);
  std::string id, name;
  EXPECT_FALSE(ReadIdTag(LoadPictureFile(dir / "low.gif"), id, name));
  EXPECT_NO_THROW(ClearIdTags(dir / "narrow.gif"));
}

Bitmap Landscape(int w, int h) {
  Bitmap page(w, h, PixelFormat::pf1bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x * 7 + y * 3) % 11 == 0 || x == w - 1) page.SetBit(x, y, false);
  return page;
}

TEST(PageTurns, QuarterTurnToPortrait) {
  const fs::path dir = FreshTestDir("qvr_tags_portrait");
  const Bitmap src = Landscape(2000, 1400);
  SavePictureFile(src, dir / "a.gif");
  fs::create_directories(dir / "sourceedit");
  Bitmap colour(200, 140, PixelFormat::pf24bit);
  for (int y = 0; y < 30; ++y)
    for (int x = 150; x < 200; ++x) colour.SetPixel(x, y, {250, 0, 0});
  SavePictureFile(colour, dir / "sourceedit" / "a.jpg");

  Bitmap page = src;
  RotateToPortrait(page, dir / "a.gif");
  ASSERT_EQ(page.Width(), 1400);
  ASSERT_EQ(page.Height(), 2000);
  // The new top row, left to right, is the source's rightmost column, top to bottom.
  for (int x = 0; x < 1400; ++x) ASSERT_EQ(page.Bit(x, 0), src.Bit(1999, x)) << x;
  EXPECT_EQ(LoadPictureFile(dir / "a.gif"), page);
  const Bitmap turnedCopy = LoadPictureFile(dir / "sourceedit" / "a.jpg");
  EXPECT_EQ(turnedCopy.Width(), 140);
  EXPECT_EQ(turnedCopy.Height(), 200);
  // The red top-right block is now at the top left.
  EXPECT_GT(turnedCopy.Pixel(10, 20).r, 200);
  EXPECT_LT(turnedCopy.Pixel(10, 20).g, 60);
  EXPECT_GT(turnedCopy.Pixel(100, 150).g, 200);

  // Already portrait: RotateToLandscape turns it back; a landscape page is left alone.
  Bitmap land = Landscape(1003, 700);  // width not a multiple of 8: every pixel moves
  SavePictureFile(land, dir / "b.gif");
  const auto before = fs::last_write_time(dir / "b.gif");
  EXPECT_FALSE(RotateToLandscape(land, dir / "b.gif"));
  EXPECT_EQ(fs::last_write_time(dir / "b.gif"), before);
  RotateToPortrait(land, dir / "b.gif");
  EXPECT_TRUE(RotateToLandscape(land, dir / "b.gif"));
  const Bitmap original = Landscape(1003, 700);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1003; ++x)
      ASSERT_EQ(land.Bit(x, y), original.Bit(1002 - x, 699 - y)) << x << "," << y;
}

TEST(PageTurns, HalfTurnTurnsPageAndColourCopy) {
  const fs::path dir = FreshTestDir("qvr_tags_half");
  const Bitmap src = Landscape(301, 150);
  SavePictureFile(src, dir / "c.png");
  Bitmap page = src;
  Rotate180(page, dir / "c.png");  // no colour copy: no error
  EXPECT_EQ(page.Bit(0, 0), src.Bit(300, 149));
  EXPECT_EQ(LoadPictureFile(dir / "c.png"), page);

  fs::create_directories(dir / "SourceEdit");
  Bitmap colour(60, 40, PixelFormat::pf24bit);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) colour.SetPixel(x, y, {0, 0, 250});
  SavePictureFile(colour, dir / "SourceEdit" / "c.jpg");
  Bitmap view;
  ReloadRotate180(view, dir / "c.png");
  EXPECT_EQ(view, src);  // turned twice
  const Bitmap copy = LoadPictureFile(dir / "SourceEdit" / "c.jpg");
  // The blue top-left block is now at the bottom right.
  EXPECT_LT(copy.Pixel(55, 35).r, 60);
  EXPECT_GT(copy.Pixel(55, 35).b, 200);
  EXPECT_GT(copy.Pixel(2, 2).r, 200);

  // A grey page keeps its levels when turned.
  Bitmap grey(20, 10, PixelFormat::pf8bit);
  grey.ScanLine(0)[0] = 77;
  SavePictureFile(grey, dir / "g.png");
  Rotate180(grey, dir / "g.png");
  EXPECT_EQ(grey.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(LoadPictureFile(dir / "g.png").ScanLine(9)[19], 77);
}

}  // namespace
}  // namespace qvr
