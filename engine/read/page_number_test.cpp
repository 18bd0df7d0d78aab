// Page-number reading: the code's bits and votes, the limit row, the fallbacks that end
// with "[]", the choice of reference digits, and printed digits read back.
#include "engine/read/page_number.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "engine/read/page_code.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

void Fill(DarkPixelArray& bits, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) bits.Set(x, y, true);
}

TEST(PageCodeTest, ARowWithOneThickRunReadsOneZero) {
  DarkPixelArray page(400, 20);
  Fill(page, 100, 5, 120, 5);
  PageCodeReader reader;
  reader.CodeUnit = 13;
  const std::string bits = reader.ReadCodeBits(page, 5, 90, 300);
  EXPECT_EQ(bits, "10");
  EXPECT_EQ(reader.CountVotes({bits, bits, bits}), "[1]");
  // A run one pixel long counts no pixel after its first: "0". Two pixels: round(1.5 / 13)
  // is still 0.
  DarkPixelArray thin(400, 20);
  Fill(thin, 100, 5, 101, 5);
  EXPECT_EQ(reader.ReadCodeBits(thin, 5, 90, 300).substr(0, 1), "0");
  // Nothing is read with a code unit outside 1..499.
  reader.CodeUnit = 0;
  EXPECT_EQ(reader.ReadCodeBits(page, 5, 90, 300), "");
}

TEST(PageCodeTest, VotesPickTheMostReadPageAndTheLowerOnATie) {
  struct Case {
    std::vector<std::string> rows;
    const char* text;
  } cases[] = {
      {{"1100", "1100", "1010", "1010", "1010", "1100", "1100"}, "[3]"},  // 4 votes to 3
      {{"0110", "0110", "0110", "1001", "1001", "1001"}, "[6]"},           // 6 and 9 tie
      {{"0000", "0000", "1"}, "[1]"},  // "0000" casts no vote; "1" is "1000"
      {{"0000", "", "0000"}, "[]"},
      {{}, "[]"},
      {{"1111", "0001"}, "[8]"},       // 15 and 8 tie: the lower page
  };
  PageCodeReader reader;
  for (const Case& c : cases) EXPECT_EQ(reader.CountVotes(c.rows), c.text) << c.text;
  EXPECT_EQ(PageCodeReader::PageOfBits("0101"), 10);
  EXPECT_EQ(PageCodeReader::PageOfBits("1101"), 11);
}

TEST(PageCodeTest, TheLimitRowMovesUpByTheOffset) {
  PageCodeInput in;
  in.P = {900, 300};
  in.Scale = 2.0;  // a cell of 16 template pixels is 16 of these rows: 12 rows
  EXPECT_EQ(PageCodeReader::LimitRow(DarkPixelArray(1000, 1500), in), 300 - 12);
  EXPECT_EQ(PageCodeReader::LimitRow(DarkPixelArray(1000, 1501), in), 300 - 5 - 12);
  in.PageDigitOffset = 40;
  EXPECT_EQ(PageCodeReader::LimitRow(DarkPixelArray(1000, 1501), in), 300 - 40 - 12);
  in.PageDigitOffset = 0;
  in.Scale = 4.0;  // twice the pixels: the cell is 32 rows, its three quarters 24
  EXPECT_EQ(PageCodeReader::LimitRow(DarkPixelArray(1000, 1500), in), 300 - 24);
}

TEST(PageCodeTest, NothingToReadGivesEmptyBrackets) {
  PageCodeReader reader;
  PageCodeInput in;
  // A corner near the top: the walk along rows above it ends at the page's top.
  in.P = {900, 8};
  EXPECT_EQ(reader.ReadPageCode(DarkPixelArray(1000, 1400), in), "[]");
  // A blank page: no code row, no dark pixel on it.
  in.P = {900, 300};
  EXPECT_EQ(reader.ReadPageCode(DarkPixelArray(1000, 1400), in), "[]");
}

TEST(PageDigitsTest, DigitSetsAreChosenByFontName) {
  PrintedDigitReader r;
  EXPECT_EQ(r.ActiveSet(), -1);
  r.SelectDigitSet("Times");
  EXPECT_EQ(r.ActiveSet(), -1);
  r.SelectDigitSet("VERDANA");
  EXPECT_EQ(r.ActiveSet(), 1);
  r.SelectDigitSet("Times");
  EXPECT_EQ(r.ActiveSet(), 1);
  r.SelectDigitSet("  ");
  EXPECT_EQ(r.ActiveSet(), 1);
  r.SelectDigitSet("arial");
  EXPECT_EQ(r.ActiveSet(), 0);
}

class ErrorUi : public EngineUi {
 public:
  void ErrorMessage(const std::string& text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

TEST(PageDigitsTest, NoChosenSetIsAnErrorThatReadsAsNoDigits) {
  DarkPixelArray page(400, 200);
  Fill(page, 300, 100, 310, 130);
  PrintedDigitReader r;
  ErrorUi ui;
  PageNumberInput in;
  in.P = {330, 150};
  in.CellWidth = 16;
  in.Scale = 1.0;  // the scan row: 150 - round(16 x 1.3) = 129
  in.NumericPageLabel = true;
  EXPECT_EQ(ReadPageNumber(page, in, r, ui), "[]");
  EXPECT_EQ(ui.errors, std::vector<std::string>{"error   NUM"});
}

// Printed page numbers as the designer prints them (bold digits above the frame's right
// end), found on a registered page.
class PrintedDigits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "page_number";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
};

TEST_F(PrintedDigits, PrintedNumbersReadBack) {
  // The corner is the drawn frame's top-right corner: only the digit reading is tried.
  for (int dpi : {150, 200, 300}) {
    for (const char* number : {"12", "7", "30", "45", "68", "91"}) {
      SheetLayout layout;
      layout.FormWidth = 748;
      layout.FormHeight = 1048;
      layout.PageDigits = number;
      ScanEffects scan;
      scan.Dpi = dpi;
      const DrawnSheet drawn = DrawTestSheet(layout, SheetMarks{}, scan);
      const DarkPixelArray bits = PageBitsOf(drawn);
      PrintedDigitReader r;
      r.SelectDigitSet("Arial");
      PageNumberInput in;
      in.P = drawn.FrameTR;
      in.Scale = drawn.Scale;
      in.NumericPageLabel = true;
      EXPECT_EQ(ReadPageNumber(bits, in, r), std::string("[") + number + "]")
          << dpi << " dpi, " << number;
      EXPECT_EQ(r.PageDigitRects.size(), std::string(number).size());
    }
  }
}

TEST(PageDigitsTest, ListPagesKeepsEachPageOneHigher) {
  PrintedDigitReader r;
  r.ListPages({0, 1, 4});
  EXPECT_EQ(r.Pages(), (std::vector<int>{1, 2, 5}));
}

}  // namespace
}  // namespace qvr
