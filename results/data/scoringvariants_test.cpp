// Section conversion (page type 3) and weight sums (page type 0).
#include <gtest/gtest.h>

#include "results/data/datastate.h"
#include "results/data/gridsort.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

// A table of `lines` lines: line k holds k and then k + offset for each section.
std::string Table(int lines, std::vector<int> offsets) {
  std::string s;
  for (int k = 0; k < lines; ++k) {
    s += std::to_string(k);
    for (int o : offsets) s += "," + std::to_string(k + o);
    s += "\r\n";
  }
  return s;
}

// `right` upper-case answers, then wrong ones (lower case, blank, "-", "*"), `length` in all.
std::string Section(int right, int length) {
  const char wrong[] = {'b', ' ', '-', '*'};
  std::string s(static_cast<size_t>(right), 'A');
  for (int i = right; i < length; ++i) s += wrong[i % 4];
  return s;
}

struct Conversion : ::testing::Test {
  ProjectFixture p;
  SectionConversion toefl;
  std::string base() const { return p.batch.string(); }
  std::string trueFalse() const { return (p.batch / "TrueFalse.txt").string(); }
};

TEST_F(Conversion, ThreeSectionsThroughTheirTableLines) {
  // Section scores 55, 51, 54 for 40, 30, 35 right.
  WriteText(p.dir / "score_toefl.csv", Table(141, {15, 21, 19}));
  WriteText(p.batch / "TrueFalse.txt",
            "0012" + Section(40, 50) + Section(30, 40) + Section(35, 50) + "\r\n" +
                "0013" + Section(50, 50) + "\r\n");  // a short line: the rest is not right
  ASSERT_EQ(toefl.PickConversionTable(base()), 4);
  std::string error;
  ASSERT_TRUE(toefl.ConvertSectionScores(4, trueFalse(), false, error)) << error;
  EXPECT_EQ(toefl.SectionScores.Row(0), (std::vector<std::string>{"55", "51", "54", "533.33"}));
  EXPECT_EQ(toefl.SectionScores.Row(1), (std::vector<std::string>{"65", "21", "19", "350.00"}));
  EXPECT_EQ(toefl.SectionHeader, "\"Sec 1\",\"Sec 2\",\"Sec 3\",\"Score\"");
  ASSERT_TRUE(toefl.ConvertSectionScores(4, trueFalse(), true, error)) << error;
  EXPECT_EQ(toefl.SectionScores.Cell(3, 0), "533");

  // With both tables the three-section one is used.
  WriteText(p.dir / "score_toeic.csv", Table(201, {280, 310}));
  EXPECT_EQ(toefl.PickConversionTable(base()), 4);
  std::filesystem::remove(p.dir / "score_toefl.csv");
  EXPECT_EQ(toefl.PickConversionTable(base()), 3);
}

TEST_F(Conversion, TwoSectionsAndTheIdLength) {
  WriteText(p.dir / "score_toeic.csv", Table(201, {280, 310}));
  // 70 and 80 right: 350 and 390.
  WriteText(p.batch / "TrueFalse.txt", "12345" + Section(70, 100) + Section(80, 100) + "\r\n");
  ASSERT_EQ(toefl.PickConversionTable(base()), 3);
  std::string error;
  ASSERT_TRUE(toefl.ConvertSectionScores(5, trueFalse(), false, error)) << error;
  EXPECT_EQ(toefl.SectionScores.Row(0), (std::vector<std::string>{"350", "390", "370.00"}));
  // The ID takes exactly as many characters as the key ID: a longer one shifts the sections.
  WriteText(p.batch / "TrueFalse.txt", "12345" + std::string(100, 'A') + "\r\n");
  ASSERT_TRUE(toefl.ConvertSectionScores(4, trueFalse(), false, error)) << error;
  EXPECT_EQ(toefl.SectionScores.Row(0), (std::vector<std::string>{"379", "311", "345.00"}));
}

TEST_F(Conversion, BadTablesAreNamed) {
  struct Case {
    std::string table;
    std::string mentions;
  };
  const std::vector<Case> cases = {
      {"0,1,1\r\n1,2,2\r\n", "no line for 2 right"},           // count beyond the table
      {"0,1,1\r\n1,2,2\r\n2,abc,3\r\n", "line 3 \"2,abc,3\""},  // not a number
      {"0,1,1\r\n1,2,2\r\n2,5\r\n", "no number for section 2"},  // a short line
  };
  for (const Case& c : cases) {
    WriteText(p.dir / "score_toeic.csv", c.table);
    WriteText(p.batch / "TrueFalse.txt", "001AB\r\n001AA" + std::string(98, ' ') + "AA\r\n");
    ASSERT_EQ(toefl.PickConversionTable(base()), 3);
    std::string error;
    EXPECT_FALSE(toefl.ConvertSectionScores(3, trueFalse(), false, error)) << c.mentions;
    EXPECT_NE(error.find("score_toeic.csv"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// A page-type-3 project of four items, IDs of three characters like its key ID.
struct SectionProject : ::testing::Test {
  void SetUp() override {
    p.WriteTemplate("pagetype=3\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"000", "", "ABCD"}, {"001", "X", "ABCA"}, {"002", "Y", "AB D"}});
  }
  void Open() { data.OpenProcessedData(p.templatePath, false, false); }
  ProjectFixture p;
  RecordingHost host;
  DataWindowState data{&host};
};

TEST_F(SectionProject, ScoreGridTakesTheSectionScores) {
  // Two sections: all four items fall in section 1; line k gives 10k and 0.
  WriteText(p.dir / "score_toeic.csv", "0,0,0\r\n1,10,0\r\n2,20,0\r\n3,30,0\r\n4,40,0\r\n");
  Open();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(data.ScoreGrid.Row(0), (std::vector<std::string>{"Sec 1", "Sec 2", "Score"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"30", "0", "15.00"}));
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"30", "0", "15.00"}));
  EXPECT_EQ(data.SideBySideGrid.Cell(4 + 2, 2), "15.00");
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;001;X;15.00;\r\n2;002;Y;15.00;\r\n");

  // "Show rounded score" changed: the same chain from the answers, rounded.
  data.Options.ShowRoundedScore = true;
  ASSERT_TRUE(data.ApplySectionConversion());
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"30", "0", "15"}));
}

TEST_F(SectionProject, ThreeSectionsListTheirScoreNotTheThirdSection) {
  // Four items, all in section 1: s1 = 10 x right, s2 = 1, s3 = 2.
  WriteText(p.dir / "score_toefl.csv", "0,0,1,2\r\n1,10,1,2\r\n2,20,1,2\r\n3,30,1,2\r\n4,40,1,2\r\n");
  Open();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"30", "1", "2", "110.00"}));
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;001;X;110.00;\r\n2;002;Y;110.00;\r\n");
}

TEST_F(SectionProject, NoTableKeepsTheExaminationScores) {
  Open();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], (p.dir / "score_toeic.csv").string());
  EXPECT_EQ(host.messages[1], "SCORE File  Not Found!!");
  EXPECT_EQ(data.ScoreGrid.Row(0), (std::vector<std::string>{"True", "False", "Score", "Empty"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"3", "1", "75.00", "0"}));
}

TEST_F(SectionProject, BadTableLeavesTheExaminationScoresWhole) {
  WriteText(p.dir / "exam.has", "before");
  WriteText(p.dir / "score_toeic.csv", "0,0,0\r\n1,10,0\r\n2,20,0\r\n3,x,0\r\n");
  Open();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("score_toeic.csv line 4 \"3,x,0\""), std::string::npos)
      << host.messages[0];
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"3", "1", "75.00", "0"}));
  // No examination scores in the score list where section scores belong.
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "before");
}

TEST(HeadlessScoring, ConversionTableOfAProjectNeverOpened) {
  ProjectFixture p;
  WriteText(p.dir / "conv.txt", "0;50\r\n1;51\r\n2;52\r\n3;53\r\n4;54\r\n");
  p.WriteTemplate("pagetype=1\r\nIDKEY=000\r\nConvertionTable=conv.txt", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"001", "X", "ABCA"}, {"002", "Y", "AAAA"}});
  RecordingHost host;
  DataWindowState batch(&host);
  batch.ReloadData(p.templatePath);
  const std::string headless = ReadAll(p.dir / "exam.has");
  EXPECT_EQ(headless, "1;001;X;53.00;\r\n2;002;Y;51.00;\r\n");

  DataWindowState window(&host);
  window.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), headless);
  EXPECT_TRUE(host.messages.empty());
}

// ---------------------------------------------------------------------------------------
// Weight sums

// Three questions: J1 "ABCDE" valued 5..1, J2 "ABCDE" without values, J3 "01234" valued
// 10..14; weights 2, 1 and 1.5.
const char* kQuestionnaire =
    "[Global]\r\npagetype=0\r\nIDKEY=000\r\nElement=ID,J1,J2,J3,\r\n"
    "[ID]\r\ntype=6\r\ncol=3\r\n"
    "[J1]\r\ntype=0\r\nhorizontal=0\r\nrow=1\r\ncol=5\r\ntext=ABCDE\r\nitemvalue=5,4,3,2,1\r\n"
    "[J2]\r\ntype=0\r\nhorizontal=0\r\nrow=1\r\ncol=5\r\ntext=ABCDE\r\n"
    "[J3]\r\ntype=0\r\nhorizontal=0\r\nrow=1\r\ncol=5\r\ntext=01234\r\nitemvalue=10,11,12,13,14\r\n"
    "[Bobot]\r\nBobot=2,1,1.5\r\n";

struct WeightSums : ::testing::Test {
  void SetUp() override {
    WriteText(p.templatePath, kQuestionnaire);
    p.WriteHeader({"ID", "J1", "J2", "J3"});
    // The key ID means nothing here: that sheet is listed and summed like the others.
    p.WriteCatalogue({{"001", "B", "B", "4"}, {"002", "2", " ", "*"}, {"000", "E", "A", "0"}});
  }
  void Open() { data.OpenProcessedData(p.templatePath, false, false); }
  std::vector<std::string> Totals() const {
    std::vector<std::string> t;
    for (int r = 1; r < data.ScoreGrid.RowCount(); ++r) t.push_back(data.ScoreGrid.Cell(0, r));
    return t;
  }
  ProjectFixture p{"survey"};
  RecordingHost host;
  DataWindowState data{&host};
};

TEST_F(WeightSums, MultipliedView) {
  Open();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(data.IdGrid.FixedRows(), 1);
  EXPECT_EQ(data.ScoreGrid.Row(0), (std::vector<std::string>{"Total"}));
  EXPECT_EQ(data.IdGrid.Row(3), (std::vector<std::string>{"3", "000", "E", "image3.gif"}));
  // "B" at weight 2 is worth 4 x 2; J2 has values by position; "4" is J3's fifth option.
  EXPECT_EQ(data.AnswerGrid.Row(1), (std::vector<std::string>{"8", "2", "21"}));
  // "2" is no option of J1; "*" counts as "0", J3's first option.
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{"0", "", "15"}));
  EXPECT_EQ(data.AnswerGrid.Row(3), (std::vector<std::string>{"2", "1", "15"}));
  EXPECT_EQ(Totals(), (std::vector<std::string>{"31", "15", "18"}));
  EXPECT_TRUE(data.ScoreFailedRows.empty());
  EXPECT_EQ(ReadAll(p.dir / "survey.has"), "1;001;B;;\r\n2;002;2;;\r\n3;000;E;;\r\n");
}

TEST_F(WeightSums, PlainAnswersMustBeNumbers) {
  data.Options.ShowMultiplied = false;
  Open();
  // Row 1 holds letters: its Total is cleared and marked, not kept from before.
  EXPECT_EQ(Totals(), (std::vector<std::string>{"", "4", ""}));
  EXPECT_EQ(data.ScoreFailedRows, (std::set<int>{1, 3}));
  EXPECT_NE(data.LastScoreError.find("'E'"), std::string::npos) << data.LastScoreError;
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{"2", "", "0"}));

  // "4" at weight 1.5 adds 6 and shows "4".
  p.WriteCatalogue({{"001", "1", "0", "4"}});
  data.Options.ShowMultiplied = true;
  Open();
  data.Options.ShowMultiplied = false;
  data.ScoreGrid.SetCell(0, 1, "stale");
  ASSERT_TRUE(data.ScoreWeightSum());
  EXPECT_EQ(data.AnswerGrid.Row(1), (std::vector<std::string>{"1", "0", "4"}));
  // 1 x 2 + 0 x 1 + 4 x 1.5
  EXPECT_EQ(Totals(), (std::vector<std::string>{"8"}));
}

TEST_F(WeightSums, BlankZeroChangesCellsNotSums) {
  Open();
  const std::vector<std::string> before = Totals();
  data.Options.BlankZero = true;
  Open();
  EXPECT_EQ(data.AnswerGrid.Cell(1, 2), "0");
  EXPECT_EQ(Totals(), before);
}

TEST_F(WeightSums, EachRowSumsItsOwnSheetAfterASort) {
  Open();
  const std::vector<std::string> before = Totals();
  // The raw grid sorted by J1 descending, then re-summed.
  data.Sorter.SortGridByColumn(data.RawGrid, 2);
  data.Sorter.SortGridByColumn(data.RawGrid, 2);
  ASSERT_NE(data.RawGrid.Cell(1, 1), "001");
  ASSERT_TRUE(data.ScoreWeightSum());
  EXPECT_EQ(Totals(), before);
  // A weight that is no number counts 1.
  data.WeightRow.SetCell(0, 0, "x");
  ASSERT_TRUE(data.ScoreWeightSum());
  EXPECT_EQ(data.AnswerGrid.Cell(0, 1), "4");
}

}  // namespace
}  // namespace qvr
