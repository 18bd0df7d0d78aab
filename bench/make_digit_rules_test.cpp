// The rule maker: the same digits give the same rule list, whatever the number of threads;
// which shapes it makes rules of, in which order, and how it labels the characters it learns
// from.
#include <gtest/gtest.h>

#include <QFont>
#include <QPainterPath>
#include <algorithm>

#include "bench/digit_rule_learner.h"
#include "bench/digit_samples.h"
#include "engine/recognise/handwriting.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr::digits {
namespace {

TEST(MakeDigitRules, TheSameDigitsGiveTheSameList) {
  testsupport::StartTestApp("make_digit_rules_test");
  const HandwrittenSet training = ReadHandwrittenSet(
      std::filesystem::path(QVR_SOURCE_DIR) / "engine/extract/testdata/handwritten", "train");
  std::vector<std::string> missing;
  // Choices loose enough that ten digits make rules.
  RuleChoice one;
  one.Agreement = 0.5;
  one.Reached = 1;
  one.Threads = 1;
  RuleChoice three = one;
  three.Threads = 3;
  const std::vector<std::string> once = RulesFromDigits(training, {}, {}, one, &missing);
  const std::vector<std::string> again = RulesFromDigits(training, {}, {}, three, &missing);
  EXPECT_FALSE(once.empty());
  EXPECT_EQ(once, again);
}

RuleChoice Loose() {
  RuleChoice choice;
  choice.Shares = {1.0};
  choice.PrintedShares = {1.0};
  choice.Agreement = 0.85;
  choice.Doubt = 0;
  choice.PieceWeight = 1.0;
  choice.Next = 0;
  choice.Reached = 1;
  choice.Threads = 1;
  return choice;
}

// Samples of `writers` writers, one each, all of that code and truth.
void AddWriters(std::vector<LabelledCode>& codes, const std::string& code, char truth, int writers) {
  static size_t writer = 1000;
  for (int i = 0; i < writers; ++i) codes.push_back({code, truth, 1, ++writer});
}

// Writers 1 to 4 write codes; a rule is made of each code's shape and judged by the other
// writers' codes it reads first.
TEST(MakeDigitRules, RulesAreJudgedByOtherWriters) {
  const std::vector<LabelledCode> codes = {
      // Two writers write a 1: the shorter one's rule reads the longer one's 1, so it reads as
      // a 1.
      {"(sssssss-)", '1', 1, 1},
      {"(ssssssss-)", '1', 1, 2},
      // A 7 only its own writer writes so: no other writer reaches its rule, which is left out.
      {"(@ttttuuuuuu-)", '7', 1, 3},
      // A 4 and a 9 of two writers that both hold the shape "ssss,tttt,-": read by the
      // others as both digits, that rule reads as a blank.
      {"(ssssttttbbbbbb-)", '4', 1, 1},
      {"(ssssttttuuuuuu-)", '9', 1, 2},
      {"(sssstttt-)", '4', 1, 4},
  };
  const std::vector<std::string> rules = MakeRules(codes, Loose());
  const RuleList list(rules);
  EXPECT_EQ(list.Match("(ssssssss-)"), "1");
  EXPECT_EQ(list.Match("(@ttttuuuuuu-)"), "");
  EXPECT_EQ(list.Match("(ssssttttss-)"), " ") << ::testing::PrintToString(rules);
}

// A rule reads as a digit only when its samples agree on it clearly enough: Doubt counts
// that much more weight against every rule, so that one few writers reach needs them all;
// a piece of a digit, or digits that touch, count against it as no digit, by PieceWeight.
// A rule that does not agree reads as a blank, so the code it reads is left blank rather
// than read by a later rule.
TEST(MakeDigitRules, ARuleFewOrMixedSamplesReachReadsAsABlank) {
  std::vector<LabelledCode> codes;
  // "ssssssss,-" is held by ten 1s; "tttt,ssss,-" by three 7s; "uuuu,tttt,-" by nine 0s and
  // two pieces of digits that touch.
  AddWriters(codes, "(ssssssss-)", '1', 10);
  AddWriters(codes, "(ttttssss-)", '7', 3);
  AddWriters(codes, "(uuuutttt-)", '0', 9);
  AddWriters(codes, "(uuuutttt-)", kNotADigit, 2);
  struct Case {
    double doubt, pieces;
    std::string one, seven, zero;
  };
  const Case cases[] = {
      {0.0, 0.0, "1", "7", "0"},
      {1.0, 0.0, "1", " ", "0"},  // 3 of 3 + 1 is below 0.85; 10 of 10 + 1 is not
      {0.0, 1.0, "1", "7", " "},  // 9 of 11 is below 0.85
      {0.0, 0.1, "1", "7", "0"},  // 9 of 9.2 is not
  };
  for (const Case& c : cases) {
    RuleChoice choice = Loose();
    choice.Doubt = c.doubt;
    choice.PieceWeight = c.pieces;
    const std::vector<std::string> rules = MakeRules(codes, choice);
    const RuleList list(rules);
    SCOPED_TRACE(::testing::Message() << "doubt " << c.doubt << ", pieces " << c.pieces << ": "
                                      << ::testing::PrintToString(rules));
    EXPECT_EQ(list.Match("(ssssssss-)"), c.one);
    EXPECT_EQ(list.Match("(ttttssss-)"), c.seven);
    EXPECT_EQ(list.Match("(uuuutttt-)"), c.zero);
  }
}

// A rule is judged also by the samples it would read next, after the rule that reads them
// first (NextWeight each, up to Next rules after it): samples near its own shape, which a
// code a little different from theirs would reach it with.
TEST(MakeDigitRules, ARuleIsJudgedByTheSamplesItWouldReadNext) {
  std::vector<LabelledCode> codes;
  // Six 1s of the longer shape "uu,ssss,-", read by it first, would read by "ssss,-" next;
  // three 7s of "ssss,-" read by it first.
  AddWriters(codes, "(uussss-)", '1', 6);
  AddWriters(codes, "(ssss-)", '7', 3);
  struct Case {
    int next;
    double weight;
    std::string seven;
  };
  const Case cases[] = {
      {0, 1.0, "7"},
      {1, 0.0, "7"},
      {1, 0.25, " "},  // 3 of 3 + 1.5
      {1, 1.0, " "},
  };
  for (const Case& c : cases) {
    RuleChoice choice = Loose();
    choice.Next = c.next;
    choice.NextWeight = c.weight;
    const std::vector<std::string> rules = MakeRules(codes, choice);
    const RuleList list(rules);
    SCOPED_TRACE(::testing::Message() << "next " << c.next << " x " << c.weight << ": "
                                      << ::testing::PrintToString(rules));
    EXPECT_EQ(list.Match("(uussss-)"), "1");
    EXPECT_EQ(list.Match("(ssss-)"), c.seven);
  }
}

// A typeface's digit has one shape: a rule that reads a printed digit as another digit would
// misread every number printed in that face, so it reads as a blank however many handwritten
// digits agree on it.
TEST(MakeDigitRules, ARuleThatReadsAPrintedDigitAsAnotherReadsAsABlank) {
  struct Case {
    bool strict;
    char printed;
    std::string read;
  };
  const Case cases[] = {
      {false, '1', "7"},  // 100 of 100 + 8 agree
      {true, '1', " "},
      {true, '7', "7"},
  };
  for (const Case& c : cases) {
    std::vector<LabelledCode> codes;
    AddWriters(codes, "(ttttssssssss-)", '7', 100);
    codes.push_back({"(ttttssssssss-)", c.printed, 1, 50, true});
    RuleChoice choice = Loose();
    choice.PrintedStrict = c.strict;
    const std::vector<std::string> rules = MakeRules(codes, choice);
    SCOPED_TRACE(::testing::Message() << (c.strict ? "strict" : "not strict") << ", a printed " << c.printed
                                      << ": " << ::testing::PrintToString(rules));
    EXPECT_EQ(RuleList(rules).Match("(ttttssssssss-)"), c.read);
  }
}

// Printed digits give rules of their own, tried ahead of the handwriting rules; one that
// handwriting of another digit holds is left out, since it would read that handwriting wrongly.
TEST(MakeDigitRules, TypefaceRulesComeFirstUnlessHandwritingOfAnotherDigitHoldsThem) {
  RuleChoice choice = Loose();
  choice.PrintedKeep = 1.0;
  // Rules that ask only the order of their runs, which handwriting holds more often.
  choice.PrintedAnchored = false;
  const std::vector<LabelledCode> codes = {
      // A printed 1 on two pages, and a printed 7 whose shape "tttt,uu,-" three writers' 2s
      // hold.
      {"(sssssss-)", '1', 1, 10, true},
      {"(sssssss-)", '1', 1, 11, true},
      {"(ttttuu-)", '7', 1, 12, true},
      {"(ttttuuss-)", '2', 1, 1},
      {"(ttttuuss-)", '2', 1, 2},
      {"(ttttuuss-)", '2', 1, 3},
      // A handwritten 4 that holds the printed 1's shape, after a longer stroke of its own.
      {"(ttttttssssssss-)", '4', 1, 4},
      {"(ttttttssssssss-)", '4', 1, 5},
  };
  for (const bool first : {true, false}) {
    choice.PrintedFirst = first;
    const std::vector<std::string> rules = MakeRules(codes, choice);
    const RuleList list(rules);
    const std::string shown = ::testing::PrintToString(rules);
    SCOPED_TRACE(first ? "typeface rules first" : "no typeface rules");
    EXPECT_EQ(list.Match("(sssssss-)"), "1") << shown;
    // The printed 1 reads the 4s ahead of their own, longer, shape: two wrong beside two
    // right is as many as the rule may read wrongly; the printed 7 reads three 2s wrongly
    // beside one 7. Without typeface rules, the 4s read by their own shape.
    EXPECT_EQ(list.Match("(ttttttssssssss-)"), first ? "1" : "4") << shown;
    EXPECT_EQ(list.Match("(ttttuuss-)"), "2") << shown;
    EXPECT_EQ(list.Match("(ttttuu-)"), "") << shown;
  }
}

// A typeface rule asks where its runs stand: a code that starts with its first run starts
// the rule's first token, and a run that ends a stroke ends its token with that end; runs of
// one step (wobbles) and junctions are left out as in every shape.
TEST(MakeDigitRules, TypefaceRulesHoldTheStartAndTheStrokeEndsOfTheirCodes) {
  RuleChoice choice = Loose();
  choice.PrintedKeep = 0;
  struct Case {
    std::string code, rule;
  };
  const Case cases[] = {
      {"(ttttssss-)", "7,(tttt,ssss-"},
      {"(@tttt+uuuu-ss-)", "7,(@tttt,uuuu-,ss-"},
      {"(_ttttsssbbbbuuuu-)", "7,(_tttt,sss,bbbb,uuuu-"},
      {"(uttttsss-)", "7,tttt,sss-"},          // a wobble first: no start to hold
      {"(@u+ttttsss-)", "7,(@,tttt,sss-"},     // the sign alone
      {"(ssss-t-)", "7,(ssss-,-"},            // a stroke of one step
  };
  for (const Case& c : cases) {
    const std::vector<std::string> rules = PrintedRules({{c.code, '7', 1, 10, true}}, choice);
    EXPECT_EQ(rules, std::vector<std::string>{c.rule}) << c.code;
  }
}

// Anchored, the rule of a printed 7 ("tttt,ssss" and a stroke end) no longer holds a
// handwritten 2 that starts with the same strokes and has a foot after them, so that it is
// kept ahead of the handwriting rules without reading those 2s as 7s; not anchored, it reads
// them and is left out.
TEST(MakeDigitRules, AnchoredTypefaceRulesLeaveHandwritingWithMoreStrokesAlone) {
  std::vector<LabelledCode> codes = {{"(ttttssss-)", '7', 1, 10, true}, {"(ttttssss-)", '7', 1, 11, true}};
  AddWriters(codes, "(ttttsssstttt-)", '2', 3);
  for (const bool anchored : {true, false}) {
    RuleChoice choice = Loose();
    choice.PrintedFirst = true;
    choice.PrintedKeep = 0;
    choice.PrintedAnchored = anchored;
    const std::vector<std::string> rules = MakeRules(codes, choice);
    const RuleList list(rules);
    SCOPED_TRACE(::testing::Message() << (anchored ? "anchored: " : "not anchored: ")
                                      << ::testing::PrintToString(rules));
    EXPECT_EQ(rules.front() == "7,(tttt,ssss-", anchored);
    EXPECT_EQ(list.Match("(ttttssss-)"), "7");
    EXPECT_EQ(list.Match("(ttttsssstttt-)"), "2");
  }
}

// A typeface rule that printed samples of another digit, or pieces, reach beside those it
// reads rightly is left out beyond PrintedMixed of them.
TEST(MakeDigitRules, ATypefaceRuleThatReadsAnotherPrintedDigitIsLeftOut) {
  std::vector<LabelledCode> codes;
  for (size_t page = 0; page < 10; ++page) codes.push_back({"(ssssss-)", '1', 1, 10 + page, true});
  codes.push_back({"(ssssss-)", '7', 1, 30, true});
  for (const double mixed : {0.0, 0.1}) {
    RuleChoice choice = Loose();
    choice.PrintedKeep = 0;
    choice.PrintedMixed = mixed;
    EXPECT_EQ(PrintedRules(codes, choice).size(), mixed > 0 ? 1u : 0u) << mixed;
  }
}

// Judged by the handwriting rules behind it, a typeface rule is kept by what it changes in
// the handwritten digits it takes from them: handwriting of its own digit that they leave
// blank (or read wrongly) gains, handwriting of another digit that they read rightly, or
// leave blank, is lost, and handwriting they read as the rule's digit anyway changes
// nothing, however many digits of another digit that is.
TEST(MakeDigitRules, ATypefaceRuleIsKeptByWhatItChangesInTheHandwritingBehindIt) {
  // The rules behind read "(ttttsssstttt-)" as a 2, "(ttttssssuuuu-)" as a 7 and
  // "(ttttssssbbbb-)" as a blank; the printed 7's rule ("tttt,ssss,-") holds all three.
  const RuleList behind({"2,tttt,ssss,tttt,-", "7,tttt,ssss,uuu,-", "\" \",tttt,ssss,bbb,-"});
  struct Case {
    const char* what;
    std::string hand;  // a handwritten code that holds the printed 7's shape
    char truth;
    double marginal;
    bool kept;
  };
  const Case cases[] = {
      {"a 2 read rightly behind is lost", "(ttttsssstttt-)", '2', 0.0, false},
      {"even with room for a few more wrong", "(ttttsssstttt-)", '2', 0.5, false},
      {"a 7 left blank behind is won", "(ttttssssbbbb-)", '7', 0.0, true},
      {"a 9 left blank behind is read wrongly", "(ttttssssbbbb-)", '9', 0.0, false},
      {"within the share of printed digits read rightly", "(ttttssssbbbb-)", '9', 0.5, true},
      {"a 2 read as a 7 behind stays wrong", "(ttttssssuuuu-)", '2', 0.0, true},
  };
  for (const Case& c : cases) {
    std::vector<LabelledCode> codes = {{"(ttttssss-)", '7', 1, 10, true}, {"(ttttssss-)", '7', 1, 11, true}};
    AddWriters(codes, c.hand, c.truth, 1);
    RuleChoice choice = Loose();
    choice.PrintedKeep = 0;
    choice.PrintedAnchored = false;
    choice.PrintedMarginal = c.marginal;
    EXPECT_EQ(PrintedRules(codes, choice, &behind).size(), c.kept ? 1u : 0u) << c.what;
  }
}

// Pages traced once are kept in the traces folder: read again, with the same rules or
// others, they give what tracing them anew gives; a kept file cut short, or of other
// pages, is not taken.
TEST(MakeDigitRules, KeptTracesReadAsTheFreshlyTracedPages) {
  testsupport::StartTestApp("make_digit_rules_test");
  const HandwrittenSet training = ReadHandwrittenSet(
      std::filesystem::path(QVR_SOURCE_DIR) / "engine/extract/testdata/handwritten", "train");
  std::vector<PageOfNumbers> pages = LearningPages(training, 0, training.Pictures.size(), 1);
  ASSERT_FALSE(pages.empty());
  auto rulesOf = [](std::vector<std::string> lines) {
    TracerRules r;
    r.Mrule = RuleList(lines);
    r.memosimpang = BuiltInJunctionCodes();
    return r;
  };
  const TracerRules some = rulesOf({"1,sss", "\" \",ttt", "7,tt"});
  const TracerRules others = rulesOf({"4,s", "8,-"});
  auto same = [](const std::vector<std::vector<ReadNumber>>& a, const std::vector<std::vector<ReadNumber>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t p = 0; p < a.size(); ++p) {
      if (a[p].size() != b[p].size()) return false;
      for (size_t f = 0; f < a[p].size(); ++f) {
        const ReadNumber& x = a[p][f];
        const ReadNumber& y = b[p][f];
        if (x.Truth != y.Truth || x.Read != y.Read || x.Codes != y.Codes || x.Boxes != y.Boxes ||
            x.Centres != y.Centres || x.DigitHeight != y.DigitHeight)
          return false;
      }
    }
    return true;
  };
  const TempDir folder;
  const auto traced = ReadPages(pages, some, 1);
  EXPECT_TRUE(same(ReadPages(pages, some, 1, folder.path()), traced));
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  struct Case {
    const char* what;
    const TracerRules& rules;
    bool cut;
  };
  for (const Case& c : {Case{"the same rules", some, false}, Case{"other rules", others, false},
                        Case{"a file cut short", some, true}}) {
    if (c.cut) std::filesystem::resize_file(kept[0], std::filesystem::file_size(kept[0]) / 2);
    EXPECT_TRUE(same(ReadPages(pages, c.rules, 1, folder.path()), ReadPages(pages, c.rules, 1))) << c.what;
  }
  // Other pages are traces of their own.
  pages.pop_back();
  EXPECT_TRUE(same(ReadPages(pages, others, 1, folder.path()), ReadPages(pages, others, 1)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// A number printed at a point size (HeightOfPoints, as PrintedNumberPages prints them): its
// "0" as tall on the scanned page as the face's "0" printed on paper at that size, at any
// resolution (the design pixels it is drawn in being printed at 0.9 of 1/96 inch).
TEST(MakeDigitRules, ANumberPrintedAtAPointSizeIsThatTall) {
  testsupport::StartTestApp("make_digit_rules_test");
  QFont font("Liberation Sans");
  font.setPixelSize(1000);
  QPainterPath zero;
  zero.addText(0, 0, font, "0");
  const double zeroPerEm = zero.boundingRect().height() / 1000;
  SheetLayout layout;
  layout.FormWidth = 200;
  layout.FormHeight = 100;
  layout.Frame = false;
  layout.Footer = false;
  for (const int dpi : {150, 300})
    for (const double points : {10.0, 18.0}) {
      Handwriting face;  // Liberation Sans
      face.Height = HeightOfPoints(face, points, 16);
      ScanEffects fx;
      fx.Dpi = dpi;
      const DrawnSheet sheet = DrawTestSheet(layout, SheetMarks().Write(QPointF(40, 40), 16, "0", face), fx);
      int top = sheet.Image.height(), bottom = -1;
      for (int y = 0; y < sheet.Image.height(); ++y)
        for (int x = 0; x < sheet.Image.width(); ++x)
          if (qGray(sheet.Image.pixel(x, y)) < 128) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
      EXPECT_NEAR(bottom - top + 1, points / 72.0 * dpi * zeroPerEm, 1.5) << points << " pt at " << dpi << " dpi";
    }
}

// The characters of read fields become samples by the digits their boxes hold: a box over
// one digit's middle is that digit; a box over none (a piece) or over two (digits that
// touch), and one much lower than the digits were written, is no digit; every sample is
// its nearest digit's writer's. The benchmark judges each digit in its own cell alike.
TEST(MakeDigitRules, CharactersAreTheDigitsTheirBoxesHold) {
  ReadNumber field;
  field.Truth = "4711";
  field.Centres = {20, 40, 60, 80};
  field.DigitHeight = 30;
  field.Codes = {"(a)", "(b)", "(c)", "(d)", "(e)"};
  field.Boxes = {
      {12, 10, 28, 40},  // the 4
      {33, 10, 38, 40},  // a piece left of the 7's middle
      {39, 10, 68, 40},  // the 7 and the first 1, touching
      {75, 25, 85, 40},  // the second 1, but only half as high as the digits
      {95, 10, 99, 40},  // a speck past the last digit
  };
  EXPECT_EQ(DigitsInBox(field, 0), std::vector<size_t>{0});
  EXPECT_EQ(DigitsInBox(field, 1), std::vector<size_t>{});
  EXPECT_EQ(DigitsInBox(field, 2), (std::vector<size_t>{1, 2}));
  // Each written digit as read in its own cell: the touching 7 and 1 are wrong when their
  // box reads as a digit, blank when it reads as a blank; the piece's reading is no digit's.
  EXPECT_EQ(ReadInOwnCells(field, "4x7 1"), std::string("4") + kSeveral + kSeveral + " ");
  EXPECT_EQ(ReadInOwnCells(field, "4x 11"), "4  1");
  EXPECT_EQ(ReadInOwnCells(field, "4"), "4   ");
  PageOfNumbers page;
  page.Numbers = {field.Truth};
  page.Inked = {std::vector<InkedCharacter>(4)};
  page.Writer = 100;
  const std::vector<LabelledCode> samples = Samples({page}, {{field}});
  ASSERT_EQ(samples.size(), 5u);
  const std::pair<char, size_t> expected[] = {
      {'4', 100}, {kNotADigit, 101}, {kNotADigit, 101}, {kNotADigit, 103}, {kNotADigit, 103}};
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].Digit, expected[i].first) << i;
    EXPECT_EQ(samples[i].Writer, expected[i].second) << i;
    EXPECT_FALSE(samples[i].Printed) << i;
  }
}

}  // namespace
}  // namespace qvr::digits
