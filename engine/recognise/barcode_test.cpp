/*
 * Checks the own Code 39 decoder and the zbarimg runner. The first tests drive the decoder's open
 * steps by hand: the table against the designer's drawing table, the field-rectangle arithmetic,
 * and AddElement fed element widths directly. The Code39Page tests draw labels with DrawCode39
 * into a 700 by 300 page and read whole fields. The BarcodeTool tests put a shell script named
 * zbarimg first on PATH to script each outcome. RealZbar runs the zbarimg found on PATH on images
 * drawn here.
 */
#include "engine/recognise/barcode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <fstream>

#include "designer/render/barcodes.h"
#include "designer/render/code39.h"
#include "engine/recognise/code39_fixture_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {
namespace fs = std::filesystem;

using testing::Code39Drawing;
using testing::DrawCode39;

// Each table line holds its nine-letter pattern in columns 0 to 8 and its character at index 10,
// so the decoder reads exactly the patterns the designer draws; an all-narrow pattern belongs to
// no character and gives '~'.
TEST(Code39Table, AgreesWithTheDesignersDrawingTable) {
  ASSERT_EQ(Code39Lines().size(), 44u);
  for (const std::string& line : Code39Lines()) {
    const char* drawn = Code39Pattern(line[10]);
    ASSERT_NE(drawn, nullptr) << line;
    EXPECT_EQ(line.substr(0, 9), drawn) << line;
  }
  EXPECT_EQ(Code39Character("NNNWWNWNN"), '0');
  EXPECT_EQ(Code39Character("NNNNNNNNN"), '~');
}

// Left = 100 - 12 = 88, top = 200 - 12 = 188, width = 24 * 10 + 12 = 252, height = 24 * 3 = 72.
TEST(BarcodeFieldRect, FromTheFirstCellCentre) {
  // e = round(16 * 1.5) = 24, h = 12.
  EXPECT_EQ(BarcodeFieldRect(Point{100, 200}, 16, 1.5, 10, 3),
            (BarcodeRect{88, 188, 88 + 240 + 12, 188 + 72}));
}

// One hand-made character: nine widths, bar first, then the gap after which AddElement classifies
// them, with the threshold, pattern and character expected.
struct ElementCase {
  std::vector<double> widths;  // nine elements and the gap
  double threshold;
  const char* pattern;
  char character;
};

TEST(Code39AddElement, ClassifiesNineWidthsAfterTheGap) {
  const ElementCase cases[] = {
      {{2, 2, 2, 6, 6, 2, 6, 2, 2, 3}, 1.3 * 30 / 9, "NNNWWNWNN", '0'},
      // Four wide at the first threshold (4.77): raised by 0.05 until 5 no longer counts.
      {{2, 5, 2, 6, 2, 6, 2, 6, 2, 2}, 1.3 * 33 / 9 + 0.25, "NNNWNWNWN", '%'},
      {{2, 6, 2, 2, 6, 2, 6, 2, 2, 2}, 1.3 * 30 / 9, "NWNNWNWNN", '*'},
  };
  DarkPixelArray page(10, 10);
  for (const ElementCase& c : cases) {
    Code39Decoder d(page, Code39Settings{});
    // The leading "*" stands for a start character already read, so each case is appended behind
    // it.
    d.BarcodeText = "*";
    for (size_t i = 0; i < c.widths.size(); ++i) EXPECT_FALSE(d.AddElement(c.widths[i]));
    EXPECT_NEAR(d.Threshold, c.threshold, 1e-9) << c.pattern;
    EXPECT_EQ(d.LastPattern, c.pattern);
    EXPECT_EQ(d.BarcodeText, std::string("*") + c.character);
    EXPECT_TRUE(d.Elements.empty());
    EXPECT_DOUBLE_EQ(d.ElementSum, 0);
    EXPECT_DOUBLE_EQ(d.MaxRun, 6 * d.Threshold);
  }
}

// Ten widths of 2 are all narrow, a pattern with no character. With an empty text, attempts 1 and
// 2 ask for a restart and each moves Rect.Left one CellWidth left; attempt 3 keeps "~", so Left
// ends at 40 - 32 = 8.
TEST(Code39AddElement, AnUnknownFirstCharacterMovesLeftTwiceThenKeepsTheTilde) {
  DarkPixelArray page(10, 10);
  Code39Settings s;
  s.CellWidth = 16;
  Code39Decoder d(page, s);
  d.Rect = BarcodeRect{40, 0, 200, 50};
  for (int attempt = 1; attempt <= 3; ++attempt) {
    d.Attempt = attempt;
    d.Elements.clear();
    d.ElementSum = 0;
    bool restart = false;
    for (int i = 0; i < 10; ++i) restart = d.AddElement(2);
    EXPECT_EQ(restart, attempt < 3) << attempt;
  }
  EXPECT_EQ(d.Rect.Left, 40 - 2 * 16);
  EXPECT_EQ(d.BarcodeText, "~");
}

// Reads one field with a fresh decoder and keeps its attempt count and final left edge for the
// checks.
class Code39Page : public ::testing::Test {
 protected:
  Code39Page() : page_(700, 300) {}
  std::string Read(const BarcodeRect& rect, Code39Settings s = {}) {
    Code39Decoder d(page_, s);
    const std::string text = d.ReadCode39(rect);
    attempts_ = d.Attempt;
    left_ = d.Rect.Left;
    return text;
  }
  DarkPixelArray page_;
  int attempts_ = 0;
  int left_ = 0;
};

// An 80-row label from column 60 reads at the first attempt; the pixel-by-pixel comparison
// afterwards shows the whitening stayed in the decoder's band copy.
TEST_F(Code39Page, ReadsADrawnLabelAndLeavesThePageAlone) {
  DrawCode39(page_, "*12345*", 60, 100, 80);
  const DarkPixelArray before = page_;
  EXPECT_EQ(Read(BarcodeRect{50, 95, 450, 200}), "*12345*");
  EXPECT_EQ(attempts_, 1);
  for (int y = 0; y < page_.Height(); ++y)
    for (int x = 0; x < page_.Width(); ++x) ASSERT_EQ(page_.Get(x, y), before.Get(x, y));
}

TEST_F(Code39Page, RowsThatDifferByAPixelAreAveragedAndStayInStep) {
  // The lower half of every bar is a pixel wider (ink spread), so the two scan rows give
  // 2/3 and 6/7 pixel bars and 2/1 and 6/5 pixel spaces; their means classify right.
  DrawCode39(page_, "*A1B2C3*", 60, 100, 40);
  // Spread 1 adds a pixel to each bar and takes it from the space after it, so every character
  // ends at the same column as in the upper half.
  Code39Drawing spread;
  spread.Spread = 1;
  DrawCode39(page_, "*A1B2C3*", 60, 140, 40, spread);
  EXPECT_EQ(Read(BarcodeRect{50, 95, 600, 200}), "*A1B2C3*");
}

// Bars and spaces are all 2 pixels, so every character is all narrow; after two restarts of 16
// pixels the left edge stands at 50 - 32 = 18.
TEST_F(Code39Page, ABlotWithoutAnyLabelGivesTheTildeAfterTwoMovesLeft) {
  // Fine stripes: narrow everywhere, no character of the table.
  for (int x = 60; x < 300; x += 4)
    for (int y = 100; y < 180; ++y) page_.Set(x, y, true), page_.Set(x + 1, y, true);
  Code39Settings s;
  s.CellWidth = 16;
  EXPECT_EQ(Read(BarcodeRect{50, 95, 400, 200}, s).substr(0, 1), "~");
  EXPECT_EQ(attempts_, 3);
  EXPECT_EQ(left_, 50 - 32);
}

// A solid run of 140 pixels is longer than MaxRun, which starts at 40, so the reading gives "~"
// there and the label behind the blot is never read.
TEST_F(Code39Page, ABlotEndsTheReading) {
  for (int x = 60; x < 200; ++x)
    for (int y = 100; y < 180; ++y) page_.Set(x, y, true);
  EXPECT_EQ(Read(BarcodeRect{50, 95, 400, 200}).substr(0, 1), "~");
  // A label after a blot wider than the longest run.
  DrawCode39(page_, "*12345*", 260, 100, 80);
  EXPECT_EQ(Read(BarcodeRect{50, 95, 650, 200}).substr(0, 1), "~");
}

// These stripes would ask for two restarts, but with the field at column 0 the left edge stays at
// 0 and never goes negative.
TEST_F(Code39Page, TheLeftEdgeNeverMovesPastColumnZero) {
  for (int x = 2; x < 200; x += 4)
    for (int y = 100; y < 180; ++y) page_.Set(x, y, true), page_.Set(x + 1, y, true);
  Code39Settings s;
  s.CellWidth = 16;
  Read(BarcodeRect{0, 95, 300, 200}, s);
  EXPECT_EQ(left_, 0);
}

// The second label starts at column 300, right of the field's middle at 250, and the scan-row
// search finds no row for it.
TEST_F(Code39Page, NoScanRowsGiveTheTilde) {
  // Empty field, and bars that start in the right half of the field.
  EXPECT_EQ(Read(BarcodeRect{50, 95, 450, 200}), "~");
  DrawCode39(page_, "*12*", 300, 100, 80);
  EXPECT_EQ(Read(BarcodeRect{50, 95, 450, 200}), "~");
}

// ---- The outside tool ----

class BarcodeTool : public ::testing::Test {
 protected:
  // Puts a temporary bin folder first on PATH so RunZbarimg, which looks the program up on PATH,
  // starts the fake script; TearDown restores the old PATH for later tests.
  void SetUp() override {
    bin_ = dirs_.path() / "bin";
    fs::create_directories(bin_);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }
  // Writes a /bin/sh script as bin/zbarimg and makes it executable; writing it again inside a test
  // changes what the next call sees.
  void FakeTool(const std::string& body) {
    const fs::path tool = bin_ / "zbarimg";
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    chmod(tool.c_str(), 0755);
  }
  TempDir dirs_;
  fs::path bin_;
  std::string oldPath_;
};

// Three lines give three comma fields and only the first "QR-Code:" is dropped; a line holding a
// space comes back quoted, as comma text quotes it.
TEST_F(BarcodeTool, OutputLinesBecomeCommaTextWithoutTheFirstQrPrefix) {
  FakeTool("printf 'QR-Code:ABC\\nXYZ\\nQR-Code:Q\\n'");
  BarcodeToolResult r = RunZbarimg("page.gif");
  EXPECT_EQ(r.status, BarcodeToolResult::Status::Read);
  EXPECT_EQ(r.Text, "ABC,XYZ,QR-Code:Q");
  FakeTool("printf 'A B\\n'");
  EXPECT_EQ(RunZbarimg("page.gif").Text, "\"A B\"");
}

TEST_F(BarcodeTool, GetsItsArgumentsWithoutAShell) {
  // The script prints its arguments one per line. Spaces, "$(id)" and ";" in the file name arrive
  // as one untouched argument, which a shell command line would have split or run.
  FakeTool("for a in \"$@\"; do printf '%s\\n' \"$a\"; done");
  const BarcodeToolResult r = RunZbarimg("my page $(id);x.gif");
  EXPECT_EQ(r.Text, "--raw,-q,\"my page $(id);x.gif\"");
}

TEST_F(BarcodeTool, NothingFoundIsAnEmptyReading) {
  // Status 4 maps to NothingFound with empty text, not to Failed.
  FakeTool("exit 4");
  const BarcodeToolResult r = RunZbarimg("page.gif");
  EXPECT_EQ(r.status, BarcodeToolResult::Status::NothingFound);
  EXPECT_EQ(r.Text, "");
}

TEST_F(BarcodeTool, FailuresAreReportedAsFailures) {
  // Printed output does not make a run with exit status 1 count as a reading.
  FakeTool("echo partial; exit 1");
  BarcodeToolResult r = RunZbarimg("page.gif");
  EXPECT_EQ(r.status, BarcodeToolResult::Status::Failed);
  EXPECT_NE(r.Message.find("exit status 1"), std::string::npos) << r.Message;

  // exec makes the sleep itself the started process, so the kill after 300 ms ends it and not only
  // a shell around it.
  FakeTool("exec sleep 20");
  r = RunZbarimg("page.gif", std::chrono::milliseconds(300));
  EXPECT_EQ(r.status, BarcodeToolResult::Status::Failed);
  EXPECT_NE(r.Message.find("no answer"), std::string::npos) << r.Message;

  // A program name not found on PATH cannot be started at all.
  r = RunZbarimg("page.gif", std::chrono::milliseconds(300), "qvr-no-such-reader");
  EXPECT_EQ(r.status, BarcodeToolResult::Status::Failed);
  EXPECT_NE(r.Message.find("Cannot start"), std::string::npos) << r.Message;
}

class RealZbar : public ::testing::Test {
 protected:
  // One QGuiApplication is made for the whole suite if none exists yet; argc and argv are static
  // because QGuiApplication keeps references to them for its whole life.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "barcode_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  // The picture on a white page with a quiet zone around it.
  fs::path OnPage(const QImage& code, const std::string& name) {
    // A white page 200 pixels larger, with the code copied at (100, 100), leaves a 100-pixel quiet
    // zone on every side.
    QImage page(code.width() + 200, code.height() + 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < code.height(); ++y)
      for (int x = 0; x < code.width(); ++x) page.setPixel(x + 100, y + 100, code.pixel(x, y));
    const fs::path file = dirs_.path() / name;
    page.save(QString::fromStdString(file.string()));
    return file;
  }
  TempDir dirs_;
};

TEST_F(RealZbar, ReadsACode128DrawnByLibzint) {
  const QImage code = RenderBarcodeImage("QVR-128", "Code128B");
  ASSERT_FALSE(code.isNull());
  // Scaled three times in both directions so each module covers several pixels.
  const BarcodeToolResult r = RunZbarimg(OnPage(code.scaled(code.width() * 3, code.height() * 3), "c128.png"));
  EXPECT_EQ(r.status, BarcodeToolResult::Status::Read) << r.Message;
  EXPECT_EQ(r.Text, "QVR-128");
}

TEST_F(RealZbar, ReadsTheCode39OfTheDecodersTable) {
  DarkPixelArray bits(500, 80);
  // Narrow 3, wide 9 and gap 3 pixels with no spread, drawn from Code39Lines, so a reading by
  // zbarimg checks the decoder's table against an outside reader; the text expected lacks the
  // start and stop "*" that were drawn.
  DrawCode39(bits, "*QVR-39*", 10, 0, 80, Code39Drawing{3, 9, 3, 0});
  QImage code(500, 80, QImage::Format_RGB32);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 500; ++x) code.setPixel(x, y, bits.Get(x, y) ? 0xff000000 : 0xffffffff);
  const BarcodeToolResult r = RunZbarimg(OnPage(code, "c39.png"));
  EXPECT_EQ(r.Text, "QVR-39") << r.Message;
  // An image with no code gives NothingFound rather than Failed.
  EXPECT_EQ(RunZbarimg(OnPage(QImage(50, 50, QImage::Format_RGB32), "blank.png")).status,
            BarcodeToolResult::Status::NothingFound);
}

}  // namespace
}  // namespace qvr
