// The rule maker: the same digits give the same rule list, whatever the number of threads;
// and how it labels and keeps the rules it makes.
#include <gtest/gtest.h>

#include "bench/digit_rule_learner.h"
#include "bench/digit_samples.h"
#include "testsupport/test_app.h"

namespace qvr::digits {
namespace {

TEST(MakeDigitRules, TheSameDigitsGiveTheSameList) {
  testsupport::StartTestApp("make_digit_rules_test");
  const HandwrittenSet training = ReadHandwrittenSet(
      std::filesystem::path(QVR_SOURCE_DIR) / "engine/extract/testdata/handwritten", "train");
  std::vector<std::string> missing;
  const std::vector<std::string> once = RulesFromDigits(training, {}, {}, 1, &missing);
  const std::vector<std::string> again = RulesFromDigits(training, {}, {}, 3, &missing);
  EXPECT_FALSE(once.empty());
  EXPECT_EQ(once, again);
}

// Writers 1 to 4 write codes; a rule is made of each code's shape and judged by the other
// writers' codes it reads first.
TEST(MakeDigitRules, RulesAreJudgedByOtherWriters) {
  RuleChoice choice;
  choice.Shares = {1.0};
  choice.Reached = 1;
  choice.Threads = 1;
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
  const std::vector<std::string> rules = MakeRules(codes, choice);
  const RuleList list(rules);
  EXPECT_EQ(list.Match("(ssssssss-)"), "1");
  EXPECT_EQ(list.Match("(@ttttuuuuuu-)"), "");
  EXPECT_EQ(list.Match("(ssssttttss-)"), " ") << ::testing::PrintToString(rules);
}

// Printed digits give rules of their own, tried ahead of the handwriting rules; one that
// handwriting of another digit holds is left out, since it would read that handwriting wrongly.
TEST(MakeDigitRules, TypefaceRulesComeFirstUnlessHandwritingOfAnotherDigitHoldsThem) {
  RuleChoice choice;
  choice.Shares = {1.0};
  choice.Reached = 1;
  choice.Threads = 1;
  choice.PrintedKeep = 1.0;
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
  const std::vector<std::string> rules = MakeRules(codes, choice);
  const RuleList list(rules);
  const std::string shown = ::testing::PrintToString(rules);
  EXPECT_EQ(list.Match("(sssssss-)"), "1") << shown;
  // The printed 1 reads the 4s ahead of their own, longer, shape: two wrong beside two right
  // is as many as the rule may read wrongly; the printed 7 reads three 2s wrongly beside one 7.
  EXPECT_EQ(list.Match("(ttttttssssssss-)"), "1") << shown;
  EXPECT_EQ(list.Match("(ttttuuss-)"), "2") << shown;
  EXPECT_EQ(list.Match("(ttttuu-)"), "") << shown;
}

}  // namespace
}  // namespace qvr::digits
