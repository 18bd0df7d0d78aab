#include "results/analysis/questionanalysis.h"

#include <gtest/gtest.h>

#include "results/analysis/analysis_fixture_test.h"
#include "results/analysis/groupanalysis.h"

namespace qvr {
namespace {

using testing::SmallClass;

TEST(OptionVerdicts, DifficultyWordsAgainstTheThresholds) {
  struct Case {
    const char* tk;
    const char* easy;
    const char* difficult;
    const char* word;
  } cases[] = {
      {"0.70", "0.7", "0.3", "Mudah"}, {"0.69", "0.7", "0.3", "Sedang"}, {"0.30", "0.7", "0.3", "Sedang"},
      {"0.29", "0.7", "0.3", "Sukar"}, {"1.00", "0.7", "0.3", "Mudah"},  {"0,71", "0.7", "0.3", "Mudah"},
      // Thresholds typed in another form compare as the same numbers.
      {"0.69", ".7", "0.3", "Sedang"}, {"0.70", " 0,7 ", ".3", "Mudah"}, {"0.29", "0.7", "0,3", "Sukar"},
      {"0.30", "0.7", ".30", "Sedang"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DifficultyWord(c.tk, ThresholdText(c.easy), ThresholdText(c.difficult)), c.word)
        << c.tk << " easy " << c.easy << " difficult " << c.difficult;
  EXPECT_EQ(ThresholdText("abc"), "abc");
}

TEST(OptionVerdicts, ThresholdTextsAndFormats) {
  EXPECT_EQ(DiscriminationThreshold(40), "0,4");
  EXPECT_EQ(DiscriminationThreshold(5), "0,05");
  EXPECT_EQ(DiscriminationThreshold(100), "1");
  EXPECT_EQ(DiscriminationThreshold(0), "0");
  EXPECT_EQ(OptionPercentText(5), "05.00");
  EXPECT_EQ(OptionPercentText(100), "100.00");
  EXPECT_EQ(OptionPercentText(2.5), "02.50");
  EXPECT_EQ(AnsweredShareText(50), "50.00 %");
  EXPECT_EQ(AnsweredShareText(0.5), ".50 %");
  EXPECT_EQ(AnsweredShareText(0), ".00 %");
  EXPECT_LT(CompareBytes("0,4", "0,40"), 0);
  EXPECT_LT(CompareBytes("-0,20", "0,1"), 0);
  EXPECT_GT(CompareBytes("\xe9", "z"), 0);  // unsigned bytes
  // Ties go to the earlier letter.
  EXPECT_EQ(DominantOption({1, 4, 4, 0}), 1);
  EXPECT_EQ(DominantOption({}), -1);
}

// Ten sheets, one version code: a wrong letter chosen 7 times is dominant (14 > 12 rows),
// 6 times not.
TEST(OptionAnalysis, CountsAndDominantWrongOption) {
  SmallClass c;
  std::vector<std::pair<std::string, std::vector<std::string>>> sheets;
  for (int s = 0; s < 10; ++s) {
    const std::string a = s < 7 ? "b" : "A";           // item 1: B seven times
    const std::string b = s < 6 ? "c" : (s < 9 ? "B" : " ");  // item 2: C six times, one blank
    sheets.push_back({"00" + std::to_string(10 + s), {a, b, "*"}});
  }
  c.SetGrids({"A", "B", "C"}, sheets);
  GroupAnalysisState group(c.data);
  QuestionAnalysisState q(c.data, group, false, &c.outputs);
  q.ShowAnalysis();
  EXPECT_EQ(q.Caption, "Question Analysis");
  ASSERT_EQ(q.Table.ColCount(), 5 + 9);
  ASSERT_EQ(q.Table.RowCount(), 4);
  using V = std::vector<std::string>;
  EXPECT_EQ(q.Table.Row(0), (V{"Number", "Key", " Dominant", " Count", "A", "B", "C", "D", "E", "%Jwb",
                                  "TK Atas", "TK Bawah", "Daya Pembeda", "TK Soal"}));
  // TrueFalse.txt was written from the report grids and the group analysis run on it.
  EXPECT_EQ(testing::ReadAll(c.project.batch / "TrueFalse.txt").substr(0, 9), "0010bc*\r\n");
  EXPECT_EQ(q.Table.Row(1), (V{"1", "A", "B", "7", "3", "7", "0", "0", "0", "100.00 %", "1.00", "0.00",
                                  "1.00", "0.30"}));
  EXPECT_EQ(q.Table.Row(2), (V{"2", "B", "", "", "0", "3", "6", "0", "0", "90.00 %", "0.67", "0.00",
                                  "0.67", "0.30"}));
  // Several marks count for no letter.
  EXPECT_EQ(q.Table.Row(3)[9], ".00 %");

  q.PrintAnalysis();
  EXPECT_EQ(c.outputs.titles.back(), "QuestionAnalysis - " + c.project.templatePath);
  EXPECT_EQ(c.outputs.layouts.back(), "QuestionAnalysis.dtp");
  EXPECT_EQ(c.outputs.captions.back(), "Question Analysis");
}

TEST(OptionAnalysis, ByCodeComparesWithTheChosenCodesKey) {
  SmallClass c;
  std::vector<std::pair<std::string, std::vector<std::string>>> sheets;
  for (int s = 0; s < 10; ++s) sheets.push_back({"00" + std::to_string(10 + s), {s < 8 ? "B" : "a"}});
  // Key "AB": code 1 key A, code 2 key B; only code 2's sheets are in the report grids.
  c.SetGrids({"AB"}, sheets);
  c.data.ByCodeVisible = c.data.ByCodeChecked = true;
  c.data.SelectedCodeIndex = 2;
  c.data.SelectedCode = "2";
  GroupAnalysisState group(c.data);
  QuestionAnalysisState q(c.data, group, false);
  q.ShowAnalysis();
  EXPECT_EQ(q.Caption, "Question Analysis   Code=2");
  EXPECT_EQ(q.Table.Cell(1, 1), "B");
  // B is the right answer of code 2: never the dominant wrong option.
  EXPECT_EQ(q.Table.Cell(2, 1), "");
}

// Forty sheets ranked by six setter items (3..8): ten with all six right, twenty with three,
// ten with none; a 25 % group is then exactly the first and the last ten.
struct FortySheets : ::testing::Test {
  void SetUp() override {
    std::vector<std::pair<std::string, std::vector<std::string>>> sheets;
    const std::string item1Top = "AAAAAAAABB", item1Mid = "AAAAAAAAAABBBBBCCCCD", item1Low = "AAAABBBCCE";
    const std::string item3Low = "bbbcccddee";
    for (int s = 0; s < 40; ++s) {
      std::vector<std::string> a(8);
      const bool top = s < 10, low = s >= 30;
      const char l1 = top ? item1Top[static_cast<size_t>(s)] : low ? item1Low[static_cast<size_t>(s - 30)]
                                                                    : item1Mid[static_cast<size_t>(s - 10)];
      a[0] = std::string(1, l1 == 'A' ? 'A' : static_cast<char>(l1 - 'A' + 'a'));
      a[1] = low ? "A" : "b";  // item 2: right only in the lower group
      for (int i = 2; i < 8; ++i) {
        const bool right = top || (!low && i < 5);
        a[static_cast<size_t>(i)] = right ? "A" : (i == 2 ? std::string(1, item3Low[static_cast<size_t>(s - 30)]) : "b");
      }
      const std::string n = std::to_string(s + 1);
      sheets.push_back({std::string(4 - n.size(), '0') + n, a});
    }
    c.SetGrids(std::vector<std::string>(8, "A"), sheets);
    group.TopRankPercent = 25;
  }
  SmallClass c;
  GroupAnalysisState group{c.data};
  QuestionAnalysisState q{c.data, group, true};
};

TEST_F(FortySheets, DifficultyDiscriminationAndDistractors) {
  q.ShowAnalysis();
  EXPECT_EQ(q.Caption, "Question Analysis_Diff");
  ASSERT_EQ(group.GroupSize, 10);
  ASSERT_EQ(q.Table.ColCount(), 5 + 11);
  using V = std::vector<std::string>;
  EXPECT_EQ(q.Table.Row(0), (V{"Number", "Key", " Dominant", " Count", "A", "B", "C", "D", "E", "TK Soal",
                                  "Tingkat Kesukaran", "Daya Pembeda", "K1", "K2", "K3", "Keterangan"}));
  // Item 1: U 0.80, W 0.40: discrimination 0.40 is K1 at 40 %; D and E chosen once (2.5 %)
  // are weak distractors, so its "+" becomes "-".
  EXPECT_EQ(q.Table.Row(1), (V{"1", "A", "", "", "55.00", "25.00", "15.00", "02.50", "02.50", "0.55",
                                  "Sedang", "0.40", "-", " ", " ", "Baik"}));
  // Item 2: right only below: negative discrimination, K3; B is the dominant wrong option.
  EXPECT_EQ(q.Table.Row(2), (V{"2", "A", "B", "30", "25.00", "75.00", "00.00", "00.00", "00.00", "0.25",
                                  "Sukar", "-1.00", " ", " ", "-", "Kurang"}));
  // Item 3: every option at 5 % or more keeps its "+".
  EXPECT_EQ(q.Table.Row(3), (V{"3", "A", "", "", "75.00", "07.50", "07.50", "05.00", "05.00", "0.75",
                                  "Mudah", "1.00", "+", " ", " ", "Baik"}));

  // Recalculate takes changed settings: discrimination 0.40 is no longer above 0,5 but
  // above 0,1; a 2 % distractor limit keeps item 1's "+".
  q.GoodPercent = 50;
  q.DistractorPercent = 2;
  q.ShowAnalysis();
  EXPECT_EQ(q.Table.Row(1)[12], " ");
  EXPECT_EQ(q.Table.Row(1)[13], "+");
  EXPECT_EQ(q.Table.Row(1)[15], "Cukup");
  // Easy typed ".5" counts as 0.5: item 1 at 0.55 is "Mudah".
  q.Easy = ".5";
  q.ShowAnalysis();
  EXPECT_EQ(q.Table.Cell(10, 1), "Mudah");
}

TEST_F(FortySheets, AClickOnAnOptionFiltersTheDataView) {
  q.ShowAnalysis();
  EXPECT_FALSE(q.FilterByOption(2, 1));  // not an option column
  EXPECT_FALSE(q.FilterByOption(5, 0));  // header
  q.FilterByOption(5, 2);
  EXPECT_EQ(c.data.Filters.Operator, "=");
  EXPECT_EQ(c.data.Filters.Column, "2");
  EXPECT_EQ(c.data.Filters.Value, "B");
}

TEST(OptionAnalysis, NoSheetsLeavesThePercentagesEmpty) {
  SmallClass c;
  c.SetGrids({"A", "B"}, {});
  GroupAnalysisState group(c.data);
  QuestionAnalysisState first(c.data, group, false), second(c.data, group, true);
  first.ShowAnalysis();
  EXPECT_EQ(first.Table.Cell(4, 1), "0");
  EXPECT_EQ(first.Table.Cell(9, 1), "");
  second.ShowAnalysis();
  EXPECT_EQ(second.Table.Cell(4, 1), "");
  EXPECT_EQ(second.Table.Cell(10, 1), "");
  EXPECT_EQ(second.Table.Cell(15, 1), "");
}

}  // namespace
}  // namespace qvr
