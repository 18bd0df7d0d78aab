// The answer key editor, the code chooser, the Scoring Manager and the column choice.
#include <gtest/gtest.h>

#include "engine/core/inifile.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

TEST(KeyEditor, CellsAreUpperCasedAndGroupedOnLeaving) {
  const std::pair<const char*, const char*> cases[] = {
      {"ab", "(AB)"}, {"(ab", "(AB)"}, {"ab)", "(AB)"}, {"a", "A"}, {"", ""}, {"(AB)", "(AB)"}};
  for (auto& [typed, kept] : cases) EXPECT_EQ(AnswerKeyEditor::NormaliseKeyCell(typed), kept) << typed;

  AnswerKeyEditor editor;
  editor.Keys.SetSize(3, 3);
  editor.SelectCell(2, 1);
  editor.Keys.SetCell(2, 1, "cd");
  editor.SelectCell(2, 2);  // leaving (2,1)
  EXPECT_EQ(editor.Keys.Cell(2, 1), "(CD)");
  editor.TypeKey('e');
  EXPECT_EQ(editor.Keys.Cell(2, 2), "E");
  editor.TypeKey('3');
  editor.TypeKey('-');
  EXPECT_EQ(editor.Keys.Cell(2, 2), "E");
}

TEST(KeyEditor, CodesThatCannotBeStoredAreRefused) {
  for (const char* bad : {"", " ", "A B", "A,B", "\"A", "[A", "A]", "A=B"})
    EXPECT_FALSE(IsValidVersionCode(bad)) << bad;
  for (const char* good : {"1", "A", "B2", "x-y"}) EXPECT_TRUE(IsValidVersionCode(good)) << good;

  AnswerKeyEditor editor;
  editor.Keys.SetSize(3, 2);
  editor.Keys.SetCell(2, 0, "1");
  std::string error;
  EXPECT_EQ(editor.AddColumnProposal(), "2");
  EXPECT_FALSE(editor.AddCodeColumn("a b", error));
  EXPECT_FALSE(editor.AddCodeColumn("1", error));  // already there
  EXPECT_EQ(editor.Keys.ColCount(), 3);
  // The last code column stays.
  editor.Col = 2;
  EXPECT_FALSE(editor.DeleteCodeColumn());
  ASSERT_TRUE(editor.AddCodeColumn("2", error)) << error;
  editor.Col = 1;
  EXPECT_FALSE(editor.DeleteCodeColumn());  // "No." is no code
  editor.Col = 2;
  EXPECT_FALSE(editor.RenameCodeColumn("x=y", error));
  ASSERT_TRUE(editor.RenameCodeColumn("A", error)) << error;
  ASSERT_TRUE(editor.DeleteCodeColumn());
  EXPECT_EQ(editor.Keys.Row(0), (std::vector<std::string>{"", "", "2"}));
}

// Four items in two objects (J1 three items, J2 one), a key sheet, no KCODE field.
struct KeyProject : ::testing::Test {
  void SetUp() override {
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 3}, {"J2", 1}});
    p.WriteHeader({"ID", "IDNAME", "J1", "J2"});
  }
  void Open() { data.OpenProcessedData(p.templatePath, false, false); }
  ProjectFixture p;
  RecordingHost host;
  DataWindowState data{&host};
  AnswerKeyEditor editor;
  std::string error;
};

TEST_F(KeyProject, OneCodeFromKeySheetsRoundTrips) {
  p.WriteCatalogue({{"000", "", "ABC", "D"}, {"001", "X", "ABC", "A"}});
  Open();
  ASSERT_TRUE(editor.Fill(data, p.templatePath, error)) << error;
  EXPECT_EQ(editor.Keys.Row(0), (std::vector<std::string>{"Cell", "No.", "1"}));
  EXPECT_EQ(editor.Keys.Row(1), (std::vector<std::string>{"J1", "1", "A"}));
  EXPECT_EQ(editor.Keys.Row(3), (std::vector<std::string>{"", "3", "C"}));
  EXPECT_EQ(editor.Keys.Row(4), (std::vector<std::string>{"J2", "4", "D"}));
  // Item 4 now A: saved as code 1 and found by the sheets that have no KCODE.
  editor.SelectCell(2, 4);
  editor.TypeKey('a');
  ASSERT_TRUE(editor.SaveKeys(data, error)) << error;
  EXPECT_EQ(ReadAll(p.batch / "Answer.txt"),
            "[Answer]\r\ncodes=1\r\n[1]\r\nKCODE=1\r\nJ1=ABC\r\nJ2=A\r\n");
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "100.00");
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;001;X;100.00;\r\n");
}

TEST_F(KeyProject, GroupsAndSeveralCodesStayUnderTheirCode) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 3}, {"J2", 1}});
  p.WriteHeader({"ID", "IDNAME", "KCODE", "J1", "J2"});
  // Code A has a group on item 1; code B has plain letters.
  p.WriteCatalogue({{"000", "", "A", "(AB)BC", "D"}, {"000", "", "B", "CBA", "E"},
                    {"001", "X", "A", "(AB)BC", "D"}, {"002", "Y", "B", "CBA", "E"}});
  Open();
  ASSERT_TRUE(editor.Fill(data, p.templatePath, error)) << error;
  EXPECT_EQ(editor.Keys.Row(0), (std::vector<std::string>{"Cell", "No.", "A", "B"}));
  EXPECT_EQ(editor.Keys.Row(1), (std::vector<std::string>{"J1", "1", "(AB)", "C"}));
  EXPECT_EQ(editor.Keys.Row(4), (std::vector<std::string>{"J2", "4", "D", "E"}));
  ASSERT_TRUE(editor.SaveKeys(data, error)) << error;
  EXPECT_EQ(ReadAll(p.batch / "Answer.txt"),
            "[Answer]\r\ncodes=A,B\r\n[A]\r\nKCODE=A\r\nJ1=(AB)BC\r\nJ2=D\r\n"
            "[B]\r\nKCODE=B\r\nJ1=CBA\r\nJ2=E\r\n");
  // Read back from Answer.txt: the same grid.
  AnswerKeyEditor again;
  ASSERT_TRUE(again.Fill(data, p.templatePath, error)) << error;
  for (int r = 0; r < 5; ++r) EXPECT_EQ(again.Keys.Row(r), editor.Keys.Row(r)) << r;
  EXPECT_EQ(data.ScoreGrid.Row(2), (std::vector<std::string>{"4", "0", "100.00", "A", "0"}));
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"4", "0", "100.00", "B", "0"}));

  // An Answer.txt whose codes cannot be read is reported and left as it is.
  WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=\r\n");
  EXPECT_FALSE(again.Fill(data, p.templatePath, error));
  EXPECT_NE(error.find("codes="), std::string::npos) << error;
  EXPECT_EQ(ReadAll(p.batch / "Answer.txt"), "[Answer]\r\ncodes=\r\n");
}

TEST_F(KeyProject, CodeChooser) {
  p.WriteHeader({"ID", "IDNAME", "KCODE", "J1", "J2"});
  p.WriteCatalogue({{"000", "", "A", "ABC", "D"}, {"000", "", "B", "CBA", "E"},
                    {"001", "X", "A", "ABC", "D"}, {"002", "Y", "B", "ABC", "D"}});
  Open();
  ASSERT_TRUE(data.ByCodeVisible);
  EXPECT_EQ(data.CodeChooser.Codes, (std::vector<std::string>{"A", "B"}));
  // Closed by its close box: unchecked, "By Code".
  data.ByCodeChecked = true;
  data.ChooseCode();
  EXPECT_FALSE(data.CodeChooser.OkEnabled);
  data.CodeChooserClosed();
  EXPECT_FALSE(data.ByCodeChecked);
  EXPECT_EQ(data.ByCodeCaption, "By Code");
  // B chosen.
  data.ByCodeChecked = true;
  data.ChooseCode();
  data.CodeChooser.ChooseCode(1);
  EXPECT_TRUE(data.CodeChooser.OkEnabled);
  data.CodeChooserOk();
  data.CodeChooserClosed();
  EXPECT_TRUE(data.ByCodeChecked);
  EXPECT_EQ(data.SelectedCode, "B");
  EXPECT_EQ(data.SelectedCodeIndex, 2);
  EXPECT_EQ(data.ByCodeCaption, "By Code = B");
  // Answer.txt's codes come first.
  WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=P,Q,R\r\n");
  data.LoadCodes();
  EXPECT_EQ(data.CodeChooser.Codes, (std::vector<std::string>{"P", "Q", "R"}));
}

TEST_F(KeyProject, ScoringManagerRowsMarksAndWeights) {
  p.WriteHeader({"ID", "IDNAME", "KCODE", "J1", "J2"});
  // Item 3 has keys A, C, B under the codes A, B, C; every sheet answers item 3 "A".
  p.WriteCatalogue({{"000", "", "A", "ABA", "D"}, {"000", "", "B", "ABC", "D"},
                    {"000", "", "C", "ABB", "D"}, {"001", "X", "A", "ABAD", ""},
                    {"002", "Y", "B", "ABAD", ""}, {"003", "Z", "C", "ABAD", ""}});
  Open();
  ASSERT_EQ(data.CodeChooser.Codes, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(data.ScoreGrid.Cell(0, 3), "3");  // code B: item 3 wrong

  ItemScoring manager;
  manager.EditItemScoring(data, 2);
  EXPECT_EQ(manager.Caption, "Scoring Option  for 3");
  EXPECT_EQ(manager.Marks.Row(0), (std::vector<std::string>{"Code", "Answer", "Bonus", "Cancel"}));
  EXPECT_EQ(manager.Marks.Row(1), (std::vector<std::string>{"A", "A", "", ""}));
  EXPECT_EQ(manager.Marks.Row(2), (std::vector<std::string>{"B", "C", "", ""}));
  EXPECT_EQ(manager.Marks.Row(3), (std::vector<std::string>{"C", "B", "", ""}));
  EXPECT_EQ(manager.Weight, "1");
  // Cancel on row 2 moved to Bonus; Cancel on row 3.
  manager.ToggleMark(3, 2);
  manager.ToggleMark(2, 2);
  manager.ToggleMark(3, 3);
  EXPECT_EQ(manager.MarkString(), ".bc");
  manager.StoreAndRescore(data);
  EXPECT_FALSE(manager.Cancelled);
  // B's sheet now has item 3 right; C's sheet counts it nowhere.
  EXPECT_EQ(data.ScoreGrid.Row(3), (std::vector<std::string>{"4", "0", "100.00", "B", "0"}));
  EXPECT_EQ(data.ScoreGrid.Row(4), (std::vector<std::string>{"3", "0", "75.00", "C", "0"}));
  auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "bonuscancel"), ",,.bc,");

  // A mark clicked again goes away; the marks are read back from the weight grid.
  manager.EditItemScoring(data, 2);
  EXPECT_EQ(manager.Marks.Row(2), (std::vector<std::string>{"B", "C", "v", ""}));
  manager.ToggleMark(2, 2);
  EXPECT_EQ(manager.MarkString(), "..c");
}

TEST_F(KeyProject, WeightEntriesStoreWhatTheySay) {
  p.WriteCatalogue({{"000", "", "ABC", "D"}, {"001", "X", "ABX", "D"}, {"002", "Y", "ABC", " "}});
  Open();
  struct Case {
    const char* entry;
    const char* stored;
    const char* score1;  // sheet 001, item 3 wrong
    const char* score2;  // sheet 002, item 4 blank
  };
  // "0  Bonus": an empty weight, right for every sheet; "-1 Cancel": "0", left out.
  const Case cases[] = {{"1", "1", "75.00", "75.00"},
                        {"0  Bonus", "", "100.00", "75.00"},
                        {"-1 Cancel", "0", "75.00", "50.00"}};
  for (const Case& c : cases) {
    ItemScoring manager;
    manager.EditItemScoring(data, 2);
    EXPECT_EQ(manager.Caption, "Scoring Option  ");
    manager.ChooseWeight(c.entry);
    manager.StoreAndRescore(data);
    EXPECT_EQ(data.WeightRow.Cell(2, 0), c.stored) << c.entry;
    auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->ReadString("Bobot", "Bobot"), std::string("1,1,") + c.stored + ",1") << c.entry;
    EXPECT_EQ(data.ScoreGrid.Cell(2, 2), c.score1) << c.entry;
    EXPECT_EQ(data.ScoreGrid.Cell(2, 3), c.score2) << c.entry;
    // Shown again as the entry that stored it.
    manager.EditItemScoring(data, 2);
    EXPECT_EQ(ItemScoring::StoredWeight(manager.Weight), c.stored) << c.entry;
  }
  // Closed by its close box: nothing changes.
  ItemScoring manager;
  manager.EditItemScoring(data, 0);
  manager.ChooseWeight("0  Bonus");
  EXPECT_TRUE(manager.Cancelled);
  EXPECT_EQ(data.WeightRow.Cell(0, 0), "1");
}

TEST(AverageSelection, CheckAllAndAcceptance) {
  AverageColumnChoice s;
  s.Reset({"ID", "Score", "Total"});
  s.Checked[1] = true;
  s.CheckAllColumns(true);
  s.CheckAllColumns(false);
  EXPECT_TRUE(s.CheckedItems().empty());  // the hand-ticked entry too
  s.Checked[2] = true;
  EXPECT_FALSE(s.Accepted);  // set only by the dialog's OK
  EXPECT_EQ(s.CheckedItems(), (std::vector<std::string>{"Total"}));
}

}  // namespace
}  // namespace qvr
