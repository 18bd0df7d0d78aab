#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

#include "extractor/scan/scanner.h"
#include "extractor/scan/sane_test_config.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

TEST(ScanNames, StampAndZeroPad) {
  EXPECT_EQ(ZeroPad(7, 2), "07");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(ZeroPad(5, 3), "005");
  EXPECT_EQ(NewImageFileName("image", {2024, 1, 31, 14, 25, 1, 123}, ".gif"), "image20240131142501123.gif");
  EXPECT_EQ(NewImageFileName("image", {2026, 12, 3, 4, 5, 6, 7}, ".jpg"), "image20261203040506007.jpg");
}

TEST(ScanNames, APageNameIsNeverReused) {
  TempDir dir;
  const ScanStamp t{2024, 1, 31, 23, 59, 59, 999};
  const fs::path first = FreePageName(dir.path(), "image", t, ".gif");
  EXPECT_EQ(first.filename(), "image20240131235959999.gif");
  std::ofstream(first) << "x";
  // Taken: the stamp moves on by a millisecond, into the next day here.
  EXPECT_EQ(FreePageName(dir.path(), "image", t, ".gif").filename(), "image20240201000000000.gif");
}

TEST(ScanLines, LineArtOneIsBlackAndThePaddingWhite) {
  // Ten pixels a row in two bytes, rows of three bytes: the scanner's first bit set.
  const Bitmap page = GreyPageFromScanLines({0x80, 0x00, 0xFF, 0x00, 0x40, 0xFF}, 10, 3, 1);
  ASSERT_EQ(page.Format(), PixelFormat::pf1bit);
  ASSERT_EQ(page.Height(), 2);
  EXPECT_EQ(page.Palette()[0], kBlack);
  EXPECT_EQ(page.ScanLine(0)[0], 0x7F);  // first pixel black
  EXPECT_EQ(page.ScanLine(0)[1], 0xFF);  // pixels 8 and 9 white, the rest of the byte white
  EXPECT_EQ(page.ScanLine(1)[0], 0xFF);
  EXPECT_EQ(page.ScanLine(1)[1], 0xBF);  // pixel 9 black
  // A frame cut short keeps its whole rows.
  EXPECT_EQ(GreyPageFromScanLines({1, 2, 3, 4, 5}, 2, 2, 8).Height(), 2);
}

// Records the options set; offers what it is given.
class FakeDevice : public ScannerDevice {
 public:
  std::map<std::string, std::vector<std::string>> texts{
      {"mode", {"Lineart", "Gray", "Color"}}, {"source", {"Flatbed", "ADF"}}};
  std::map<std::string, std::vector<double>> numbers{{"resolution", {75, 150, 300, 600}},
                                                     {"tl-x", {0, 216}}, {"tl-y", {0, 356}},
                                                     {"br-x", {0, 216}}, {"br-y", {0, 356}},
                                                     {"depth", {1, 8, 16}}};
  std::map<std::string, std::string> set;

  bool HasOption(const std::string& n) const override { return texts.count(n) || numbers.count(n); }
  std::vector<std::string> Choices(const std::string& n) const override {
    auto it = texts.find(n);
    return it == texts.end() ? std::vector<std::string>{} : it->second;
  }
  Numbers NumberChoices(const std::string& n) const override {
    auto it = numbers.find(n);
    if (it == numbers.end()) return {};
    return {it->second, n != "resolution" && n != "depth"};
  }
  bool SetText(const std::string& n, const std::string& v) override {
    set[n] = v;
    return true;
  }
  bool SetNumber(const std::string& n, double v) override {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    set[n] = text;
    return true;
  }
  std::optional<Bitmap> ReadPage(const std::atomic<bool>&) override { return std::nullopt; }
};

TEST(SetupScanner, TableOfChoices) {
  using Set = std::map<std::string, std::string>;
  struct Case {
    ScanChoices choices;
    bool hasLineart;
    Set expected;
  };
  const Case cases[] = {
      // A4, line art, 100 dpi asked: the nearest offered, 75.
      {{0, false, false, false, 100, "Feeder(Autofeeder)"}, true,
       Set{{"tl-x", "0"}, {"tl-y", "0"}, {"br-x", "210"}, {"br-y", "297"}, {"resolution", "75"},
           {"source", "ADF"}, {"mode", "Lineart"}}},
      // A3 is larger than the glass: the area stops at the device's edge.
      {{3, false, true, false, 300, "Flatbed"}, true,
       Set{{"tl-x", "0"}, {"tl-y", "0"}, {"br-x", "216"}, {"br-y", "356"}, {"resolution", "300"},
           {"source", "Flatbed"}, {"mode", "Color"}, {"depth", "8"}}},
      // No paper for size 8; colour and grey both ticked: grey wins.
      {{8, false, true, true, 50, ""}, true, Set{{"resolution", "75"}, {"mode", "Gray"}, {"depth", "8"}}},
      // No line art on the device: grey at depth 1.
      {{6, false, false, false, 200, ""}, false,
       Set{{"tl-x", "0"}, {"tl-y", "0"}, {"br-x", "215.9"}, {"br-y", "279.4"}, {"resolution", "150"},
           {"mode", "Gray"}, {"depth", "1"}}},
      // "Show Scanner Setting": only the pixel type.
      {{0, true, false, false, 100, "Flatbed"}, true, Set{{"mode", "Lineart"}}},
  };
  for (const Case& c : cases) {
    FakeDevice d;
    if (!c.hasLineart) d.texts["mode"] = {"Gray", "Color"};
    SetupScanner(d, c.choices);
    EXPECT_EQ(d.set, c.expected) << "form size " << c.choices.FormSize;
  }
}

// SANE's own test driver, found through a configuration folder of the test's own.
class SaneTest : public ::testing::Test {
 protected:
  void SetUp() override { UseSaneTestDrivers(); }
};

TEST_F(SaneTest, FeederGivesTenPagesThenRunsEmpty) {
  auto scanners = MakeSaneScanners();
  ASSERT_TRUE(scanners->Available());
  std::vector<std::string> names;
  for (const ScannerInfo& d : scanners->Devices()) names.push_back(d.Name);
  EXPECT_NE(std::find(names.begin(), names.end(), "test:0"), names.end());
  auto device = scanners->Open("test:0");
  ScanChoices choices;
  choices.Source = "Feeder(Autofeeder)";
  choices.Resolution = 50;
  choices.FormSize = 5;
  SetupScanner(*device, choices);
  std::atomic<bool> cancel{false};
  int pages = 0;
  while (auto page = device->ReadPage(cancel)) {
    ++pages;
    // Line art: the driver has none, so grey at depth 1 comes back as a 1-bit page.
    EXPECT_EQ(page->Format(), PixelFormat::pf1bit);
    EXPECT_GT(page->Width(), 200);
    EXPECT_GT(page->Height(), 300);
    ASSERT_LE(pages, 10);
  }
  EXPECT_EQ(pages, 10);
}

TEST_F(SaneTest, FlatbedGivesOnePageInColourOrGrey) {
  auto scanners = MakeSaneScanners();
  auto device = scanners->Open("test:0");
  ScanChoices choices;
  choices.Source = "Flatbed";
  choices.Resolution = 25;
  choices.ScanColor = true;
  SetupScanner(*device, choices);
  std::atomic<bool> cancel{false};
  auto page = device->ReadPage(cancel);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Format(), PixelFormat::pf24bit);
  EXPECT_FALSE(device->ReadPage(cancel));
  choices.ScanGrayscale = true;
  SetupScanner(*device, choices);
  page = device->ReadPage(cancel);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Format(), PixelFormat::pf8bit);
  // Cancelled on the way: a clear error, and the device is ready again.
  cancel = true;
  EXPECT_THROW(device->ReadPage(cancel), ScanError);
}

// The pnm driver scans a picture file: the file's bytes are what the scanner sends.
std::optional<Bitmap> ScanFile(const std::string& header, const std::string& pixels,
                               const std::map<std::string, int>& switches = {}) {
  TempDir dir;
  const fs::path file = dir.path() / "page.pnm";
  std::ofstream(file, std::ios::binary) << header << pixels;
  auto device = MakeSaneScanners()->Open("pnm:0");
  EXPECT_TRUE(device->SetText("filename", file.string()));
  for (const auto& [name, on] : switches) EXPECT_TRUE(device->SetNumber(name, on)) << name;
  std::atomic<bool> cancel{false};
  auto page = device->ReadPage(cancel);
  // A flatbed: one page a command.
  EXPECT_FALSE(device->ReadPage(cancel));
  return page;
}

TEST_F(SaneTest, PictureLayoutsThroughThePnmDriver) {
  // Line art: the driver's 1 is black; the first byte 0x80 makes the first pixel black.
  auto lineArt = ScanFile("P4\n16 2\n", std::string("\x80\x01\xff\x00", 4));
  ASSERT_TRUE(lineArt);
  ASSERT_EQ(lineArt->Format(), PixelFormat::pf1bit);
  EXPECT_EQ(lineArt->Palette()[0], kBlack);
  const char* rows[] = {"X..............X", "XXXXXXXX........"};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(lineArt->Pixel(x, y), rows[y][x] == 'X' ? kBlack : kWhite) << x << "," << y;

  // Colour, as one frame, as three frames (green, blue, red) and with the height unknown
  // until the end: the same picture every time, in the page's blue-green-red order.
  const std::string rgb = std::string("\xff\x00\x00\x00\xff\x00\x00\x00\xff", 9) +
                          std::string("\x10\x20\x30\xfe\xfd\xfc\x80\x40\x01", 9);
  const RgbColor expected[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                   {{0x10, 0x20, 0x30}, {0xfe, 0xfd, 0xfc}, {0x80, 0x40, 0x01}}};
  const std::map<std::string, int> ways[] = {{}, {{"three-pass", 1}}, {{"hand-scanner", 1}}};
  for (const auto& way : ways) {
    auto colour = ScanFile("P6\n3 2\n255\n", rgb, way);
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->Format(), PixelFormat::pf24bit);
    ASSERT_EQ(colour->Height(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(colour->Pixel(x, y), expected[y][x]) << way.size() << ": " << x << "," << y;
  }
  auto grey = ScanFile("P5\n3 1\n255\n", std::string("\x00\x7f\xff", 3));
  ASSERT_TRUE(grey);
  ASSERT_EQ(grey->Format(), PixelFormat::pf8bit);
  EXPECT_EQ(grey->ScanLine(0)[1], 0x7f);
}

}  // namespace
}  // namespace qvr
