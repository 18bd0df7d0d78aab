#include <gtest/gtest.h>

#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "engine/options/extractor_options.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

// Five items, one key sheet "ACDCE" and the sheet of the example: right A, wrong B,
// blank, right C, several marks.
struct FiveItemProject : ::testing::Test {
  void SetUp() override {
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 5}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
  }
  void Open() {
    data.OpenProcessedData(p.templatePath, false, false);
  }
  ProjectFixture p;
  RecordingHost host;
  DataWindowState data{&host};
};

TEST_F(FiveItemProject, JudgesEveryItemAgainstTheKey) {
  p.WriteCatalogue({{"0012", "B", "AB C*"}, {"000", "", "ACDCE"}, {"0013", "C", "ACDCE"}});
  Open();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  // Key sheet left out; row 1 is the key row.
  EXPECT_EQ(data.IdGrid.RowCount(), 4);
  EXPECT_EQ(data.IdGrid.Cell(1, 1), "Key");
  EXPECT_EQ(data.IdGrid.Row(2), (std::vector<std::string>{"1", "0012", "B", "image1.gif"}));
  EXPECT_EQ(data.IdGrid.Row(3), (std::vector<std::string>{"2", "0013", "C", "image3.gif"}));
  EXPECT_EQ(data.AnswerGrid.Row(1), (std::vector<std::string>{"A", "C", "D", "C", "E"}));
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{"A", "b", " ", "C", "*"}));
  // True, False, Score, Empty: divisor from Benar 1 x 5 items.
  EXPECT_EQ(data.ScoreGrid.Row(0), (std::vector<std::string>{"True", "False", "Score", "Empty"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"2", "2", "40.00", "1"}));
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"5", "0", "100.00", "0"}));
  EXPECT_EQ(data.RightWrongPatterns, (std::vector<std::string>{"10.10", "11111"}));
  EXPECT_EQ(data.RightWrongImages, (std::vector<int>{0, 2}));
  // SideBySideGrid: the four ID columns, the score columns, the answers.
  EXPECT_EQ(data.SideBySideGrid.ColCount(), 4 + 4 + 5);
  EXPECT_EQ(data.SideBySideGrid.Cell(4 + 2, 2), "40.00");

  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;0012;B;40.00;\r\n2;0013;C;100.00;\r\n");
  EXPECT_EQ(ReadAll(p.batch / "keys.txt"), "image2.gif\r\n");

  data.SnapshotResultGrids();
  ASSERT_TRUE(data.SaveResultEvaluation());
  EXPECT_EQ(ReadAll(p.batch / "TrueFalse.txt"), "0012Ab C*\r\n0013ACDCE\r\n");
  data.Options.FillEmptyWithDash = true;
  ASSERT_TRUE(data.SaveResultEvaluation());
  EXPECT_EQ(ReadAll(p.batch / "TrueFalse.txt"), "0012Ab-C*\r\n0013ACDCE\r\n");
}

TEST_F(FiveItemProject, BonusCancelAndWeights) {
  // Item 1 bonus, item 2 cancelled, item 3 weight 0, item 4 empty weight (right for all).
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 5}},
                  "[Bobot]\r\nBobot=1,1,0,,1\r\nBonusCancel=b,c,.,.,.\r\n");
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "  XXE"}});
  Open();
  // b counts a blank as right; c and weight 0 count nowhere; an empty weight is right.
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{" ", " ", "X", "X", "E"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"3", "0", "60.00", "0"}));
  EXPECT_EQ(data.RightWrongPatterns[0], "1  11");

  data.SnapshotResultGrids();
  ASSERT_TRUE(data.SaveResultEvaluation());
  // The key letter stands in for the empty-weight item.
  EXPECT_EQ(ReadAll(p.batch / "TrueFalse.txt"), "0001  XDE\r\n");
}

TEST_F(FiveItemProject, WeightedRightCountWithScoring) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 5}}, "[Bobot]\r\nBobot=2,2,2,2,2.5\r\nDivisor100=10\r\n");
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "ABCDE"}});
  data.Scoring = true;
  data.DataFilePath = data.CurrentTemplatePath = p.templatePath;
  data.RescoreProject(p.templatePath);
  // 2 + 2 + 2 + 2 + 2.5 = 10.5, rounded half to even.
  EXPECT_EQ(data.ScoreGrid.Cell(0, 2), "10");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "100.00");
}

TEST_F(FiveItemProject, SheetWithoutKeyForItsCode) {
  p.WriteHeader({"ID", "IDNAME", "J1", "KCODE"});
  p.WriteCatalogue({{"000", "", "ABCDE", "A"}, {"0001", "X", "AB DE", "B"}, {"0002", "Y", "ABCDA", "A"}});
  Open();
  EXPECT_EQ(data.ScoreGrid.Row(0), (std::vector<std::string>{"True", "False", "Score", "Code", "Empty"}));
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{"a", "b", " ", "d", "e"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"0", "0", "0.00", "B", "1"}));
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"4", "1", "80.00", "A", "0"}));
  EXPECT_TRUE(HasCodeColumn(data.ScoreGrid));
  EXPECT_TRUE(data.ByCodeVisible);

  // A snapshot by code keeps the fixed rows and the chosen code's rows only.
  data.ByCodeChecked = true;
  data.SelectedCode = "A";
  data.SnapshotResultGrids();
  EXPECT_EQ(data.ReportIdGrid.RowCount(), 3);
  EXPECT_EQ(data.ReportAnswerGrid.RowCount(), 3);
  EXPECT_EQ(data.ReportScoreGrid.RowCount(), 3);
  EXPECT_EQ(data.ReportIdGrid.Cell(1, 2), "0002");
  data.SelectedCode = "a";
  data.SnapshotResultGrids();
  EXPECT_EQ(data.ReportIdGrid.RowCount(), 2);
}

TEST_F(FiveItemProject, SeveralVersionCodesWithMarksPerCode) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 5}}, "[Bobot]\r\nBonusCancel=.b,c.\r\n");
  p.WriteHeader({"ID", "IDNAME", "J1", "KCODE"});
  // Scanned B first: key 0 is still A, key 1 B; keys.txt keeps the scan order.
  p.WriteCatalogue({{"000", "", "EDCBA", "B"}, {"000", "", "ABCDE", "A"},
                    {"0001", "X", "ABCDE", "A"}, {"0002", "Y", "ABCDE", "B"}, {"0003", "Z", "ABCDE", ""}});
  Open();
  EXPECT_EQ(data.Keys.KeyCount, 2);
  EXPECT_EQ(data.Keys.Slot(0).Code, "A");
  EXPECT_EQ(data.Keys.Slot(1).Code, "B");
  EXPECT_EQ(data.Keys.LastKeyCodes, "A,B");
  EXPECT_EQ(ReadAll(p.batch / "keys.txt"), "image1.gif\r\nimage2.gif\r\n");
  EXPECT_EQ(data.AnswerGrid.Row(1), (std::vector<std::string>{"AE", "BD", "CC", "DB", "EA"}));
  // Code A: item 2 cancelled for A ("c" is the first mark of item 2).
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"4", "0", "80.00", "A", "0"}));
  // Code B: item 1 bonus; C right; the other three wrong.
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"2", "3", "40.00", "B", "0"}));
  // No code at all: "----", judged without key.
  EXPECT_EQ(data.ScoreGrid.Row(4), (std::vector<std::string>{"0", "0", "0.00", "----", "0"}));
}

TEST(ScoreFormula, TableOfInputs) {
  struct Case {
    std::string benar, salah, divisor;
    bool max10, rounded;
    int right, wrong, empty;
    std::string score, divisorAfter;
  };
  const Case cases[] = {
      {"1", "0", "", false, false, 30, 6, 4, "75.00", "40"},
      {"1", "0", "0", true, false, 30, 6, 4, "7.50", "40"},
      {"1", "0", "", false, true, 30, 6, 4, "75", "40"},
      {"4", "-1", "160", false, false, 30, 10, 0, "68.75", "160"},
      {"1", "-1", "50", false, false, 10, 30, 0, "-40.00", "50"},
  };
  for (const Case& c : cases) {
    ProjectFixture p;
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 40}},
                    "[Bobot]\r\nBenar=" + c.benar + "\r\nSalah=" + c.salah + "\r\nDivisor100=" + c.divisor + "\r\n");
    p.WriteHeader({"ID", "IDNAME", "J1"});
    std::string sheet = std::string(c.right, 'A') + std::string(c.wrong, 'B') + std::string(c.empty, ' ');
    p.WriteCatalogue({{"000", "", std::string(40, 'A')}, {"0001", "X", sheet}});
    RecordingHost host;
    DataWindowState data(&host);
    data.Options.MaxScore10 = c.max10;
    data.Options.ShowRoundedScore = c.rounded;
    data.OpenProcessedData(p.templatePath, false, false);
    SCOPED_TRACE(c.benar + "/" + c.salah + "/" + c.divisor);
    EXPECT_EQ(data.ScoreGrid.Cell(2, 2), c.score);
    EXPECT_EQ(data.Divisor, c.divisorAfter);
    // The score settings on screen are kept in the template.
    auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->ReadString("Bobot", "Divisor100"), c.divisorAfter);
  }
}

TEST(ScoreFormula, AntiMinusRecomputation) {
  ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 50}}, "[Bobot]\r\nBenar=1\r\nSalah=-1\r\nDivisor100=50\r\n");
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", std::string(50, 'A')}, {"0001", "X", std::string(10, 'A') + std::string(40, 'B')}});
  DataWindowState data;
  data.AntiMinus = true;
  data.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "-60.00");
  std::string error;
  ASSERT_TRUE(data.RescoreFinal(&error)) << error;
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "20.00");
  EXPECT_EQ(data.SideBySideGrid.Cell(6, 2), "20.00");
  data.AntiMinus = false;
  ASSERT_TRUE(data.RescoreFinal());
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "-60.00");
  data.RightScore = "x";
  EXPECT_FALSE(data.RescoreFinal(&error));
  EXPECT_NE(error.find("Benar"), std::string::npos);
}

TEST_F(FiveItemProject, ConversionTable) {
  WriteText(p.dir / "conv.txt", "0;0\r\n1;10\r\n2,20.5\r\n3;30,5\r\n");
  p.WriteTemplate("pagetype=1\r\nIDKEY=000\r\nConvertionTable=" + (p.dir / "conv.txt").string(), {{"J1", 5}});
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "AXXXX"}, {"0002", "Y", "ABXXX"},
                    {"0003", "Z", "ABCXX"}, {"0004", "W", "ABCDX"}});
  Open();
  EXPECT_EQ(data.ScoreTitle, "Converted Score");
  EXPECT_EQ(data.ConversionList[2], "2=20.5");
  EXPECT_EQ(data.ConversionList[3], "3=30,5");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "10.00");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 3), "20.50");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 4), "30.50");
  // Four right has no line: the cell is emptied and marked, not left from before.
  EXPECT_EQ(data.ScoreGrid.Cell(2, 5), "");
  EXPECT_EQ(data.ScoreFailedRows, (std::set<int>{5}));
  EXPECT_EQ(ReadAll(p.dir / "exam.has"),
            "1;0001;X;10.00;\r\n2;0002;Y;20.50;\r\n3;0003;Z;30.50;\r\n4;0004;W;;\r\n");
}

TEST_F(FiveItemProject, MissingConversionFileKeepsTheFormula) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000\r\nConvertionTable=" + (p.dir / "none.txt").string(), {{"J1", 5}});
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "ABCDE"}});
  Open();
  EXPECT_EQ(data.ScoreTitle, "Final Score");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "100.00");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(FiveItemProject, AnswerFileReplacesKeySheets) {
  p.WriteCatalogue({{"000", "", "EEEEE"}, {"0001", "X", "ABCDE"}, {"0002", "Y", "A(AB)CDE"}});
  WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=1\r\n[1]\r\nKCODE=1\r\nJ1=A[AB]C\r\nJ2=D#\r\n");
  Open();
  // The key sheet is still marked, listed and left out.
  EXPECT_EQ(data.IdGrid.RowCount(), 4);
  EXPECT_EQ(ReadAll(p.batch / "keys.txt"), "image1.gif\r\n");
  EXPECT_TRUE(data.Keys.AnswerFileLoaded);
  EXPECT_EQ(data.Keys.Slot(0).Answer, "A[AB]CD#");
  // Sheets without a KCODE column take the one key; "#" matches nothing.
  EXPECT_EQ(data.AnswerGrid.Row(1), (std::vector<std::string>{"A", "(AB)", "C", "D", "#"}));
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"3", "2", "60.00", "0"}));
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"4", "1", "80.00", "0"}));
}

// Without any key the sheets keep the scores the formula gives, and the scoring says, once
// for the catalogue however often it scores it, that it found no key (it said so only in the
// box of "Message NoKey"). Once a key is there it says nothing, and a key lost again is said
// again.
TEST_F(FiveItemProject, NoKeyAtAll) {
  host.messageNoKey = true;
  p.WriteCatalogue({{"0001", "X", "AB DE"}});
  Open();
  EXPECT_EQ(ReadAll(p.batch / "keys.txt"), "\r\n");
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages[0], "Page Key for code 000  Not Found");
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"0", "0", "0.00", "1"}));
  EXPECT_EQ(data.AnswerGrid.Row(2), (std::vector<std::string>{"a", "b", " ", "d", "e"}));
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;0001;X;0.00;\r\n");
  const std::string noKey = "No answer key was found for exam.qvr: no key sheet (ID \"000\") was read, and there is "
                            "no typed key " + (p.batch / "Answer.txt").string() + "; every sheet was scored without a key.";
  EXPECT_EQ(host.noAnswerKey, std::vector<std::string>{noKey});
  EXPECT_EQ(data.ScoringNote(), noKey);
  data.ReloadData(p.templatePath);
  EXPECT_EQ(host.noAnswerKey.size(), 1u);

  // A typed key without a code is no key either.
  WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=\r\n");
  Open();
  ASSERT_EQ(host.noAnswerKey.size(), 2u);
  EXPECT_EQ(host.noAnswerKey[1], "No answer key was found for exam.qvr: no key sheet (ID \"000\") was read, and the "
                                 "typed key " + (p.batch / "Answer.txt").string() + " holds none; every sheet was scored "
                                 "without a key.");

  std::filesystem::remove(p.batch / "Answer.txt");
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "AB DE"}});
  Open();
  EXPECT_EQ(data.ScoringNote(), "");
  EXPECT_EQ(host.noAnswerKey.size(), 2u);
  p.WriteCatalogue({{"0001", "X", "AB DE"}});
  Open();
  EXPECT_EQ(host.noAnswerKey.size(), 3u);
}

TEST_F(FiveItemProject, MissingCatalogueClearsTheGridsAndWritesNoScoreList) {
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "ABCDE"}});
  Open();
  ASSERT_EQ(data.IdGrid.Cell(1, 2), "0001");

  ProjectFixture other("second");
  other.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 5}});
  other.WriteHeader({"ID", "IDNAME", "J1"});
  data.OpenProcessedData(other.templatePath, false, false);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().find("Full_katalog.txt  Not Found"), std::string::npos);
  EXPECT_EQ(data.IdGrid.Cell(1, 2), "");
  EXPECT_FALSE(fs::exists(other.dir / "second.has"));
  // The other project's weights were not written into this template.
  EXPECT_EQ(ReadAll(other.templatePath).find("[Bobot]"), std::string::npos);
}

TEST_F(FiveItemProject, HasSkipsIdsStartingWithKey) {
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"KEY7", "X", "ABCDE"}, {"0002", "", "ABCDE"}});
  Open();
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;0002; ;100.00;\r\n");
}

TEST_F(FiveItemProject, UnwritableScoreListIsReported) {
  p.WriteCatalogue({{"000", "", "ABCDE"}, {"0001", "X", "ABCDE"}});
  fs::create_directories(p.dir / "exam.has");  // a folder stands in the way
  Open();
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().find("exam.has"), std::string::npos);
}

TEST_F(FiveItemProject, PageTypeThreeWritesTrueFalse) {
  p.WriteTemplate("pagetype=3\r\nIDKEY=000", {{"J1", 5}});
  p.WriteCatalogue({{"000", "", "ACDCE"}, {"0012", "B", "AB C*"}});
  Open();
  EXPECT_EQ(ReadAll(p.batch / "TrueFalse.txt"), "0012Ab C*\r\n");
}

// The options state, when the host has one, rules the scoring settings and keeps AntiMinus.
class OptionsHost : public RecordingHost {
 public:
  ExtractorOptions* Options() override { return &options; }
  ExtractorOptions options;
};

TEST(ScoreOptions, TakenFromTheOptionsState) {
  ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}});
  OptionsHost host;
  host.options.MaxScore10 = true;
  DataWindowState data(&host);
  data.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "7.50");
  data.AntiMinus = true;
  data.AntiMinusToggled();
  EXPECT_TRUE(host.options.MenuChecks.AntiMinus);
}

}  // namespace
}  // namespace qvr
