#include "engine/recognise/handwriting.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/commatext.h"

namespace qvr {
namespace {

void Fill(DarkPixelArray& page, int l, int t, int r, int b) {
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) page.Set(x, y, true);
}

// ---- Rules ----

TEST(MatchRule, Table) {
  struct Case {
    std::vector<std::string> rules;
    std::string code;
    std::string result;
  } cases[] = {
      {{"1,sssssss,-"}, "(sssssss-)", "1"},
      {{"1,sssssss,-"}, "(ssssss-)", ""},
      // Tokens in order, without overlap: "tt,tt" needs four t.
      {{"7,tt,tt"}, "(ttt-)", ""},
      {{"7,tt,tt"}, "(tttt-)", "7"},
      {{"7,-,tt"}, "(tt-)", ""},
      // The first rule that matches wins, however loose.
      {{"4,ss", "1,sssssss,-"}, "(sssssss-)", "4"},
      // No token, or an empty token, never wins; blank lines are skipped.
      {{"9", "  ", "8,\"\"", "2,ss"}, "(ss-)", "2"},
      {{"38,ss"}, "(ss-)", "38"},
      {{"\"5 x\",t"}, "(t)", "5 x"},
      // A rule may read as a blank, and then stops the later rules.
      {{"\" \",ss", "1,s"}, "(ss-)", " "},
      // What a code must hold for a line to match: its tokens' letters together, each run
      // inside one token, its ends and junctions; a line asking more falls to the next.
      {{"1,ssss", "2,ss"}, "(ss-ss-)", "2"},
      {{"1,ss,ss", "2,s"}, "(ss-ss-)", "1"},
      {{"1,sss,sss", "2,s"}, "(sssss-)", "2"},
      {{"3,-,-,-", "2,-,-"}, "(t-t-)", "2"},
      {{"8,+,+", "0,+"}, "(t+t-)", "0"},
      {{"8,+,+", "0,+"}, "(t+t+)", "8"},
      {{"6,tsb", "5,t"}, "(ttssbb-)", "5"},
      {{"6,tsb", "5,t"}, "(tsbb-)", "6"},
      {{"4,(@,uu-)"}, "(@tuu-)", "4"},
      {{"4,(@,uu-)"}, "(_tuu-)", ""},
  };
  // The lines, or the list made of them once and tried on many codes, read alike.
  for (const Case& c : cases) {
    EXPECT_EQ(MatchRule(c.rules, c.code), c.result) << c.code;
    EXPECT_EQ(RuleList(c.rules).Match(c.code), c.result) << c.code;
  }
}

// The line that matched is numbered among all the lines given, blank ones and those that
// never match counted.
TEST(MatchRule, FirstMatchingLineCountsEveryLine) {
  const RuleList list({"", "9", "8,\"\"", "1,ss", "2,s"});
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(list.FirstMatchingLine("(ss-)"), 3u);
  EXPECT_EQ(list.FirstMatchingLine("(s-)"), 4u);
  EXPECT_EQ(list.FirstMatchingLine("(t-)"), std::nullopt);
  // Tried from a later line on: the lines before it are passed over.
  EXPECT_EQ(list.FirstMatchingLine("(ss-)", 4), 4u);
  EXPECT_EQ(list.FirstMatchingLine("(ss-)", 2), 3u);
  EXPECT_EQ(list.FirstMatchingLine("(ss-)", 5), std::nullopt);
}

// A list of many lines, which the reader passes over a group at a time, finds the same
// first line as trying every line in turn does, from any line on: the lines are made of
// mixed tokens (written plainly, with blanks around them, quoted, or ending in a comma) so
// that neighbours ask very different things of a code.
TEST(MatchRule, ALongListFindsTheLineEveryLineInTurnFinds) {
  const std::vector<std::string> pieces = {"ss", "sss", "tt", "-", "+", "(@", "uu", "b", "ttttt", "ssss-"};
  std::vector<std::string> lines;
  unsigned seed = 7;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 300; ++i) {
    std::string line = std::to_string(i % 10);
    const unsigned count = 1 + next(4);
    for (unsigned k = 0; k < count; ++k) {
      const std::string& piece = pieces[next(static_cast<unsigned>(pieces.size()))];
      const unsigned form = next(8);
      line += form == 0 ? " , " + piece : form == 1 ? ",\"" + piece + "\"" : "," + piece;
    }
    if (next(10) == 0) line += ",";
    lines.push_back(line);
  }
  // Every line in turn: its tokens (the fields after the first) all in the code, in order.
  auto matches = [](const std::string& line, const std::string& code) {
    const std::vector<std::string> fields = SplitCommaText(line);
    std::string_view rest = code;
    for (size_t f = 1; f < fields.size(); ++f) {
      const size_t at = fields[f].empty() ? std::string_view::npos : rest.find(fields[f]);
      if (at == std::string_view::npos) return false;
      rest.remove_prefix(at + fields[f].size());
    }
    return fields.size() > 1;
  };
  const RuleList list(lines);
  for (int c = 0; c < 60; ++c) {
    std::string code = "(";
    const unsigned count = 1 + next(6);
    for (unsigned k = 0; k < count; ++k) code += pieces[next(static_cast<unsigned>(pieces.size()))];
    code += ")";
    for (const size_t from : {0, 1, 31, 32, 33, 95, 200, 299}) {
      std::optional<size_t> expected;
      for (size_t n = from; n < lines.size() && !expected; ++n)
        if (matches(lines[n], code)) expected = n;
      EXPECT_EQ(list.FirstMatchingLine(code, from), expected) << code << " from " << from;
    }
  }
}

TEST(Smoothing, OddLettersAreAbsorbed) {
  EXPECT_EQ(SmoothTraceCode("uuut-"), "uuuu-");
  EXPECT_EQ(SmoothStroke("uuut"), "uuut");
  EXPECT_EQ(SmoothStroke("utu"), "uuu");
  EXPECT_EQ(SmoothStroke("u+u"), "u+u");
  EXPECT_EQ(SmoothStroke("+t+"), "+t+");
  EXPECT_EQ(SmoothTraceCode("ss-tb-"), "ss-tt-");
  EXPECT_EQ(SmoothTraceCode("a-b"), "a-b");
}

// ---- Tracer on hand-made skeletons ----

class TracerGrid : public ::testing::Test {
 protected:
  DarkPixelArray page_{1, 1};
  TracerRules rules_{{"1,sssssss,-"}, BuiltInJunctionCodes()};
  Tracer tracer_{page_, rules_};
};

TEST_F(TracerGrid, AVerticalRunOfEightIsAOne) {
  tracer_.SetGrid({"#", "#", "#", "#", "#", "#", "#", "#"});
  EXPECT_EQ(tracer_.BuildTraceCode(), "(sssssss-)");
  EXPECT_EQ(tracer_.MaxSpur, 1);
  EXPECT_EQ(rules_.Mrule.Match(tracer_.LastCode), "1");
}

TEST_F(TracerGrid, ARingWithoutEndsIsTracedOnceAroundFromItsFirstCell) {
  tracer_.SetGrid({".###.", "#...#", "#...#", "#...#", ".###."});
  EXPECT_EQ(tracer_.BuildTraceCode(), "(_tttsssbbbuu-)");
}

TEST_F(TracerGrid, OneEndStartsWithTheAt) {
  // A hook: a loop with a tail, one end after the tail's walk gives up.
  tracer_.SetGrid({"#....", "#....", "#....", "#....", "####.", "#..#.", "####."});
  const std::string code = tracer_.BuildTraceCode();
  EXPECT_EQ(code.substr(0, 2), "(@") << code;
}

// A Y: a stem of ten cells down to a junction, a long arm to the south-east and a short
// spur of `spur` cells to the south-west.
std::vector<std::string> YShape(int spur) {
  std::vector<std::string> rows(30, std::string(30, '.'));
  for (int y = 0; y < 10; ++y) rows[y][12] = '#';
  rows[10][12] = '#';  // the junction
  for (int i = 1; i <= 10; ++i) rows[10 + i][12 + i] = '#';
  for (int i = 1; i <= spur; ++i) rows[10 + i][12 - i] = '#';
  return rows;
}

TEST_F(TracerGrid, ASpurUpToMaxSpurIsCutAndTheJunctionBecomesOrdinary) {
  tracer_.SetGrid(YShape(2));  // 23 points: MaxSpur round(1.84) = 2
  EXPECT_EQ(tracer_.MarkEndsAndJunctions(), 2);
  EXPECT_EQ(tracer_.MaxSpur, 2);
  EXPECT_EQ(tracer_.Cell(13, 11), "o");  // the junction cell
  EXPECT_TRUE(tracer_.Cell(12, 12).empty());
  EXPECT_TRUE(tracer_.Cell(11, 13).empty());
}

TEST_F(TracerGrid, ASpurOneCellLongerStays) {
  tracer_.SetGrid(YShape(3));  // 24 points: MaxSpur 2
  EXPECT_EQ(tracer_.MarkEndsAndJunctions(), 3);
  EXPECT_EQ(tracer_.Cell(13, 11), "x");
  EXPECT_EQ(tracer_.Cell(10, 14), "o");  // the spur's end lost its number
}

TEST_F(TracerGrid, AShortFragmentThatDeadEndsKeepsItsWalkedCellsUntraced) {
  std::vector<std::string> rows = YShape(2);
  rows[28][2] = rows[28][3] = rows[28][4] = '#';  // 26 points: MaxSpur round(2.08) = 2
  tracer_.SetGrid(rows);
  EXPECT_EQ(tracer_.MarkEndsAndJunctions(), 4);
  EXPECT_EQ(tracer_.Cell(4, 29), "$");
  const std::string code = tracer_.BuildTraceCode();
  EXPECT_EQ(tracer_.Cell(4, 29), "$") << code;
}

TEST_F(TracerGrid, AJunctionIsEnteredOnceAndShowsAsPlus) {
  tracer_.SetGrid(YShape(6));
  const std::string code = tracer_.BuildTraceCode();
  EXPECT_EQ(std::count(code.begin(), code.end(), '+'), 1) << code;
}

TEST(RemoveStairCorners, CellsClosingAnLAreRemoved) {
  DarkPixelArray page(1, 1);
  TracerRules rules;
  Tracer t(page, rules);
  // A staircase: (1,0) and (0,1) diagonal with (1,1) closing the L.
  t.SetGrid({".#", "##"});
  t.RemoveStairCorners();
  EXPECT_EQ(t.Cell(2, 1), "o");
  EXPECT_EQ(t.Cell(1, 2), "o");
  EXPECT_TRUE(t.Cell(2, 2).empty());
}

TEST(ThinPoints, AThickBarThinsToALineAndOrderDoesNotMatter) {
  std::vector<Point> points;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 30; ++x) points.push_back(Point{x, y});
  const std::vector<Point> thin = ThinPoints(points);
  std::vector<Point> reversed(points.rbegin(), points.rend());
  std::vector<Point> thin2 = ThinPoints(reversed);
  EXPECT_LT(thin.size(), 40u);
  EXPECT_GT(thin.size(), 20u);
  auto sorted = [](std::vector<Point> v) {
    std::sort(v.begin(), v.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return v;
  };
  EXPECT_EQ(sorted(thin), sorted(thin2));
  for (const Point& p : thin) EXPECT_EQ(p.y, 2);
}

// ---- Segmenter ----

class Segmenter : public ::testing::Test {
 protected:
  Segmenter() : num_(400, 200), page_(400, 200) {}
  std::string Read(int l, int t, int r, int b, std::string value = "   ") {
    page_ = num_;
    HandwritingReader reader(num_, page_, rules_);
    reader.ReadHandwrittenNumber(l, t, r, b, value);
    boxes_ = reader.CharBoxes;
    return value;
  }
  DarkPixelArray num_;
  DarkPixelArray page_;
  TracerRules rules_;  // no rules: every character reads as a blank
  std::vector<CharBox> boxes_;
};

TEST_F(Segmenter, AnEmptyBoxKeepsTheValueItCameWith) {
  EXPECT_EQ(Read(10, 10, 300, 100, "   "), "   ");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Segmenter, ThinAndShortStrokesAreRejectedAndErased) {
  Fill(num_, 20, 20, 20, 60);  // one pixel wide
  Fill(num_, 40, 20, 41, 33);  // 14 rows
  EXPECT_EQ(Read(10, 10, 300, 100, "  "), "  ");
  EXPECT_FALSE(num_.Get(20, 40));
  EXPECT_FALSE(num_.Get(40, 25));
  Fill(num_, 40, 20, 41, 34);  // 15 rows: a character
  EXPECT_EQ(Read(10, 10, 300, 100, "  "), " ");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], (CharBox{40, 20, 42, 35}));
}

TEST_F(Segmenter, CharactersAlongTheMiddleRowLeftToRight) {
  Fill(num_, 20, 20, 30, 50);
  Fill(num_, 30, 30, 33, 32);   // touching: the same character
  Fill(num_, 60, 25, 70, 55);   // crosses the middle row 35
  Fill(num_, 100, 60, 110, 90); // below the middle row of the one before: not found
  EXPECT_EQ(Read(10, 10, 300, 100, "   "), "  ");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0], (CharBox{20, 20, 34, 51}));
  EXPECT_EQ(boxes_[1], (CharBox{60, 25, 71, 56}));
  EXPECT_TRUE(num_.Get(105, 70));
}

TEST_F(Segmenter, TheSearchEndsTenColumnsBeforeTheRightEdge) {
  auto draw = [&] {
    num_ = DarkPixelArray(400, 200);
    Fill(num_, 20, 20, 30, 50);  // Right 31: the next search starts at 35
    Fill(num_, 38, 20, 44, 50);
  };
  draw();
  Read(10, 10, 44, 100);  // 35 + 10 > 44: no second search
  EXPECT_EQ(boxes_.size(), 1u);
  draw();
  Read(10, 10, 45, 100);
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_F(Segmenter, ACharacterReachingBackReplacesTheOneBefore) {
  Fill(num_, 10, 10, 25, 40);   // middle row 25, Right 26
  Fill(num_, 40, 10, 41, 47);   // crosses row 25 at x = 40
  Fill(num_, 20, 45, 60, 47);   // and reaches back under the first to x = 20
  EXPECT_EQ(Read(5, 5, 300, 100, "   "), " ");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], (CharBox{20, 10, 61, 48}));
}

// The fill as a plain recursion, for comparison with the explicit stack.
struct RecursiveFill {
  DarkPixelArray& bits;
  int left, right;
  CharBox box{9999, 9999, 0, 0};
  void Fill(int x, int y) {
    if (x < left - 5 || x > right || !bits.Inside(x, y) || !bits.Get(x, y)) return;
    bits.Set(x, y, false);
    box.Left = std::min(box.Left, x);
    box.Right = std::max(box.Right, x);
    box.Top = std::min(box.Top, y);
    box.Bottom = std::max(box.Bottom, y);
    if (box.Bottom - box.Top > 120 || box.Right - box.Left > 120) return;
    static const int d[8][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& n : d) Fill(x + n[0], y + n[1]);
  }
};

TEST_F(Segmenter, TheCapStopsTheFillWhereARecursionWould) {
  // A printed line 200 x 3, a blob 130 x 130 and a ring, each filled from its first pixel.
  for (int shape = 0; shape < 3; ++shape) {
    DarkPixelArray a(400, 200);
    if (shape == 0) Fill(a, 10, 50, 209, 52);
    if (shape == 1) Fill(a, 10, 10, 139, 139);
    if (shape == 2) {
      Fill(a, 10, 10, 149, 159);
      for (int y = 14; y <= 155; ++y)
        for (int x = 14; x <= 145; ++x) a.Set(x, y, false);
    }
    DarkPixelArray b = a;
    const DarkPixelArray page = a;
    const int y0 = shape == 0 ? 50 : 10;
    HandwritingReader reader(a, page, rules_);
    reader.SetFieldColumns(10, 390);
    // The line is three rows high: no character, however long.
    EXPECT_EQ(reader.TakeComponent(10, y0), shape != 0);
    RecursiveFill reference{b, 10, 390};
    reference.Fill(10, y0);
    EXPECT_EQ(reader.Component, (CharBox{reference.box.Left, reference.box.Top,
                                         reference.box.Right + 1, reference.box.Bottom + 1}))
        << shape;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) ASSERT_EQ(a.Get(x, y), b.Get(x, y)) << x << "," << y;
  }
  // The line's cut rectangle: 122 columns before the cap was noticed everywhere.
  DarkPixelArray line(400, 200);
  Fill(line, 10, 50, 209, 52);
  const DarkPixelArray page = line;
  HandwritingReader reader(line, page, rules_);
  reader.SetFieldColumns(10, 390);
  EXPECT_FALSE(reader.TakeComponent(10, 50));
  EXPECT_EQ(reader.Component, (CharBox{10, 50, 132, 53}));
}

TEST_F(Segmenter, TheFillStaysInsideThePage) {
  Fill(num_, 0, 0, 3, 199);
  Fill(num_, 0, 190, 60, 199);
  EXPECT_EQ(Read(0, 150, 100, 199, " "), " ");
}

}  // namespace
}  // namespace qvr
