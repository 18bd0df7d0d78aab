/*
 * Tests the subject check and the questionnaire summaries against small files and grids built in
 * place. SubjectBatch writes a template Math_XII.qvr beside its batch folder: a header of five
 * column names, the second being the subject field, and one catalogue line per given subject, so
 * entry i reads "00i,<subject>,ABCD,image<i>.gif,op". The questionnaire tests build answer grids
 * with Answers, whose two fixed rows come before one row per respondent, and check counts, means
 * and verdicts cell by cell. Every grid here is addressed as Cell(column, row).
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/files.h"
#include "results/analysis/questionnaires.h"
#include "results/analysis/subject_check.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// An unreadable file reads as the text "<missing>", so a before/after comparison still runs and
// fails visibly instead of throwing on an empty optional.
std::string ReadAll(const fs::path& p) {
  return ReadFileBytes(p).value_or("<missing>");
}

// A batch of a template named Math_XII: its catalogue with the subject column IDCek01.
struct SubjectBatch {
  TempDir dir;
  fs::path tpl = dir.path() / "Math_XII.qvr";
  fs::path batch = dir.path() / "Math_XII";
  // withSubject false writes "NAME" where the subject field would stand, which gives a header with
  // no subject field at all; subjectField lets a test try other spellings of that field.
  explicit SubjectBatch(const std::vector<std::string>& subjects, bool withSubject = true,
                        const std::string& subjectField = "idcek01") {
    fs::create_directories(batch);
    std::ofstream(tpl) << "[Global]\r\n";
    std::ofstream(batch / "header_Full_katalog.txt")
        << "ID\r\n" << (withSubject ? subjectField : "NAME") << "\r\nJ1\r\nimage\r\nuser\r\n";
    std::ofstream cat(batch / "Full_katalog.txt");
    for (size_t i = 0; i < subjects.size(); ++i)
      cat << "00" << i << "," << subjects[i] << ",ABCD,image" << i << ".gif,op\r\n";
  }
};

// The subject field is the checklist "IDCek" numbered 1, however the designer padded the
// number; other numbers or names are no subject field.
TEST(SubjectCheck, FindsTheSubjectFieldInAnyZeroPadding) {
  // Each pair holds a header spelling and whether it must be taken as the subject field: only the
  // number 1 with any count of leading zeros qualifies.
  const std::pair<const char*, bool> cases[] = {
      {"IDCek01", true},  {"IDCek001", true}, {"IDCek1", true},   {"idcek0001", true},
      {"IDCek02", false}, {"IDCek10", false}, {"IDCek011", false}, {"IDCek", false}, {"IDCekA1", false}};
  for (const auto& [field, found] : cases) {
    SCOPED_TRACE(field);
    SubjectBatch b({"bio"}, true, field);
    SubjectCheck check;
    std::string message;
    EXPECT_EQ(check.CheckSubjects(b.tpl, &message),
              found ? SubjectCheck::Check::Done : SubjectCheck::Check::NoSubjectType);
    // "bio" does not occur in "math_xii", so the single sheet is listed as misplaced.
    if (found)
      EXPECT_EQ(check.ResultLines.front(), "\"Error Placement\",000,bio,ABCD,image0.gif,op");
    else
      EXPECT_EQ(message, "The Template Does Not Contain Subject Type");
  }
}

TEST(SubjectCheck, ListsWrongAndEmptySubjectsWithTheirImages) {
  // Traced: "MATH" lower-cases to "math", which occurs in "math_xii" and belongs; "bio" does not
  // belong; "" and "*" are not filled; "math_xii" belongs. That leaves three listed sheets out of
  // five.
  SubjectBatch b({"MATH", "bio", "", "*", "math_xii"});
  SubjectCheck check;
  ASSERT_EQ(check.CheckSubjects(b.tpl), SubjectCheck::Check::Done);
  EXPECT_EQ(SubjectCheck::FolderSubject(b.tpl), "math_xii");
  // 3 of 5 disagree: more than half, the folder itself is suspect.
  EXPECT_EQ(check.ResultLines,
            (std::vector<std::string>{"\"Error Placement\",001,bio,ABCD,image1.gif,op",
                                      "\"Not Filled\",002,,ABCD,image2.gif,op",
                                      "\"Not Filled\",003,*,ABCD,image3.gif,op",
                                      "\" Error Folder Naming (Operator)\""}));
  EXPECT_EQ(check.CorrectionImages,
            (std::vector<fs::path>{b.batch / "image1.gif", b.batch / "image2.gif", b.batch / "image3.gif"}));
  // Row 0 of Results is the heading row, then one row per result line: three sheets plus the
  // verdict make rows 1 to 4.
  EXPECT_EQ(check.Results.ColCount(), 5 + 5);
  EXPECT_EQ(check.Results.RowCount(), 5);
  EXPECT_EQ(check.Results.Row(0)[1], "Case");
  EXPECT_EQ(check.Results.Row(1), (std::vector<std::string>{"1", "Error Placement", "001", "bio", "ABCD",
                                                       "image1.gif", "op", "1", "", ""}));
  EXPECT_EQ(check.Results.Cell(1, 4), " Error Folder Naming (Operator)");
  // In row 1 the cells run "1", "Error Placement", "001", "bio", "ABCD", "image1.gif", so column 5
  // is the first one whose text contains "image".
  EXPECT_EQ(SubjectImageColumn(check.Results), 5);

  // "Correction Catalog" writes the folder subject everywhere; nothing is listed after.
  ASSERT_TRUE(check.CorrectCatalogue(b.tpl));
  EXPECT_EQ(ReadLines(b.batch / "Full_katalog.txt")->front(), "000,math_xii,ABCD,image0.gif,op");
  // After the rewrite every subject equals the folder subject, so a fresh check finds nothing and
  // clears the lists the previous check filled.
  ASSERT_EQ(check.CheckSubjects(b.tpl), SubjectCheck::Check::Done);
  EXPECT_TRUE(check.ResultLines.empty());
  EXPECT_TRUE(check.CorrectionImages.empty());
}

TEST(SubjectCheck, FolderVerdictsByShareOfMismatches) {
  struct Case {
    int mismatches;
    std::string verdict;
  };
  // Ten sheets each: 3 of 10 is 30 %, not more than 30, so no verdict; 4 and 5 are above 30 % but
  // not above half, so "Mix Page"; 6 is above half.
  for (const Case& c : {Case{3, ""}, Case{4, "\"Mix Page\""}, Case{5, "\"Mix Page\""},
                        Case{6, "\" Error Folder Naming (Operator)\""}}) {
    std::vector<std::string> subjects(10, "math");
    for (int i = 0; i < c.mismatches; ++i) subjects[static_cast<size_t>(i)] = "bio";
    SubjectBatch b(subjects);
    SubjectCheck check;
    ASSERT_EQ(check.CheckSubjects(b.tpl), SubjectCheck::Check::Done);
    ASSERT_EQ(check.ResultLines.size(), static_cast<size_t>(c.mismatches) + (c.verdict.empty() ? 0 : 1));
    EXPECT_EQ(c.verdict.empty() ? std::string() : check.ResultLines.back(), c.verdict) << c.mismatches;
  }
  // An empty catalogue gives no verdict.
  SubjectBatch none({});
  SubjectCheck check;
  ASSERT_EQ(check.CheckSubjects(none.tpl), SubjectCheck::Check::Done);
  EXPECT_TRUE(check.ResultLines.empty());
}

TEST(SubjectCheck, TemplateWithoutSubjectTypeTellsSoAndChangesNothing) {
  SubjectBatch b({"bio"}, false);
  const std::string before = ReadAll(b.batch / "Full_katalog.txt");
  SubjectCheck check;
  std::string message;
  EXPECT_EQ(check.CheckSubjects(b.tpl, &message), SubjectCheck::Check::NoSubjectType);
  EXPECT_EQ(message, "The Template Does Not Contain Subject Type");
  // The check and the correction report the missing field in different words; the catalogue must
  // be left byte for byte as it was.
  EXPECT_FALSE(check.CorrectCatalogue(b.tpl, &message));
  EXPECT_EQ(message, "This Template Not Containt Subject Type");
  EXPECT_EQ(ReadAll(b.batch / "Full_katalog.txt"), before);
}

// Answers: heading row and key row, then one row per respondent.
StringGrid Answers(const std::vector<std::vector<std::string>>& rows, int statements) {
  // The grid is statements columns wide and two rows taller than the respondent list; rows shorter
  // than the statement count leave their remaining cells empty.
  StringGrid g(statements, 2 + static_cast<int>(rows.size()));
  g.SetFixedRows(2);
  for (size_t i = 0; i < rows.size(); ++i) g.SetRowCells(2 + static_cast<int>(i), rows[i]);
  return g;
}

TEST(Questionnaires, PatternOneCountsMeansAndVerdicts) {
  // Statement 1: 0, 4, 4, 3. Statement 2: 4, 3, 4, 3 (mean 3.5). Statement 3: blank cells
  // count as 0.
  const StringGrid answers =
      Answers({{"0", "4", "4"}, {"4", "3", ""}, {"4", "4", " "}, {"3", "3", "2"}}, 15);
  StringGrid raw(5, 4);
  raw.SetRowText(0, "No,ID,NAME,GROUP,IPK");
  raw.SetCell(4, 1, "1");
  raw.SetCell(4, 2, "1");
  raw.SetCell(4, 3, "7");
  QuestionnaireSummary q;
  ASSERT_TRUE(q.AnalyseStatements(answers, raw));
  EXPECT_EQ(q.Caption, "Jumlah Responden = 4");
  EXPECT_EQ(q.Table.Row(0)[1], "Materi yang dievaluasi");
  EXPECT_EQ(q.Table.Row(1), (std::vector<std::string>{"1", "Kehadiran sesuai hari", "1", "25.00", "0", "0.00",
                                                      "0", "0.00", "1", "25.00", "2", "50.00", "11", "3.67",
                                                      "Baik Sekali"}));
  EXPECT_EQ(q.Table.Cell(13, 2), "3.50");
  // Statement 2 is 14 / 4 = 3.5 exactly, which is not above 3.5 and so falls in the lower band.
  EXPECT_EQ(q.Table.Cell(14, 2), "Baik ");
  EXPECT_EQ(q.Table.Cell(2, 3), "2");  // two zeros
  EXPECT_EQ(q.Table.Cell(13, 3), "3.00");
  // Statements nobody answered above 0 have no mean and count as 0 in the overall mean.
  EXPECT_EQ(q.Table.Cell(13, 4), "");
  // The overall mean divides the sum of the statement means by all 15 statements: (3.67 + 3.5 +
  // 3.00) / 15 ≈ 0.68.
  EXPECT_EQ(q.Table.Cell(1, 17), "Rata-2 Angka Kinerja 0.68");
  EXPECT_EQ(q.Table.Cell(2, 17), "Kurang Sekali");
  EXPECT_EQ(q.Table.ColWidth(12), 32);
  // Grade points: "1" twice, "7" in the last row; 67 and 33 percent (halves to even).
  EXPECT_EQ(q.GradePoints.Row(2), (std::vector<std::string>{"2", "      >=3.50", "2", "67"}));
  EXPECT_EQ(q.GradePoints.Row(7), (std::vector<std::string>{"7", "MHS BARU BELUM ADA", "1", "33"}));

  // A cell that is no whole number stops the analysis with a message.
  std::string error;
  EXPECT_FALSE(q.AnalyseStatements(Answers({{"4", "x"}}, 15), raw, &error));
  EXPECT_NE(error.find("'x'"), std::string::npos) << error;
}

TEST(Questionnaires, VerdictBands) {
  EXPECT_EQ(StatementVerdict(3.51), "Baik Sekali");
  EXPECT_EQ(StatementVerdict(3.5), "Baik ");
  EXPECT_EQ(StatementVerdict(2.6), "Cukup");
  EXPECT_EQ(StatementVerdict(1.6), "Buruk");
  EXPECT_EQ(StatementVerdict(1.5), "Sangat Buruk");
  EXPECT_EQ(OverallVerdict(4.0), "Baik ");
  EXPECT_EQ(OverallVerdict(2.0), "Kurang");
  EXPECT_EQ(OverallVerdict(1.0), "Kurang Sekali");
}

TEST(Questionnaires, PatternTwoMeansPerGroupSortedWithoutCase) {
  // Group "b" answered statement 5 nowhere: its cell stays empty and pulls its mean down.
  const StringGrid answers = Answers({{"4", "2", "", "", "3"}, {"2", "*", "", "", "0"}, {"3", "4"}, {"1"}}, 25);
  QuestionnaireByGroup q;
  ASSERT_TRUE(q.AnalyseByGroup(answers, {"b", "b", "A", ""}, "12/12/2026"));
  EXPECT_EQ(q.Caption, "Advance Analysis");
  EXPECT_EQ(q.Heading.Row(3), (std::vector<std::string>{"", "SEMESTER:", "&12/12/2026"}));
  EXPECT_EQ(q.Table.Row(0)[2], "A");
  EXPECT_EQ(q.Table.Row(0)[3], "b");
  EXPECT_EQ(q.Table.Cell(4, 0), "Rata-Rata");
  // Statement 1: group A has 3, group b has 4 and 2, which is 3.00 each, and the last column
  // averages the two groups.
  EXPECT_EQ(q.Table.Row(1), (std::vector<std::string>{"1", "Guru masuk di kelas tepat waktu", "3.00", "3.00", "3.00"}));
  EXPECT_EQ(q.Table.Cell(3, 2), "2.00");  // "*" reads as 0 and is not an answer
  EXPECT_EQ(q.Table.Cell(3, 5), "3.00");
  EXPECT_EQ(q.Table.Cell(2, 5), "");
  EXPECT_EQ(q.Table.Cell(1, 26), "Rata-Rata");
  EXPECT_EQ(q.Table.Cell(2, 26), "0.28");  // (3 + 4) / 25
  EXPECT_EQ(q.Table.Cell(3, 26), "0.32");  // (3 + 2 + 3) / 25
  // The average of the two group rows: (0.28 + 0.32) / 2 = 0.30.
  EXPECT_EQ(q.Table.Cell(4, 26), "0.30");
}

TEST(Questionnaires, StatementTextsComeFromTheProgramFoldersFileWhenThere) {
  TempDir dir;
  // Without a statements file in the folder the built-in texts are used: 21 for pattern 3, and
  // pattern 2 starts with its own first text.
  EXPECT_EQ(QuestionnaireStatements(3, dir.path()).size(), 21u);
  EXPECT_EQ(QuestionnaireStatements(2, dir.path()).front(), "Guru masuk di kelas tepat waktu");
  std::ofstream(dir.path() / "Quest_dik.txt") << "First\r\nSecond\r\n";
  QuestionnaireCounts q(dir.path());
  ASSERT_TRUE(q.AnalyseStatements(Answers({{"1"}, {"4"}}, 21)));
  EXPECT_EQ(q.Caption, "Jumlah Responden = 2");
  EXPECT_EQ(q.Table.Row(1), (std::vector<std::string>{"1", "First", "0", "0.00", "1", "50.00", "0", "0.00", "0",
                                                      "0.00", "1", "50.00"}));
  // The file gives only two lines, so the third statement has no text.
  EXPECT_EQ(q.Table.Cell(1, 3), "");
  // One heading row plus one row for each of the 21 statements.
  EXPECT_EQ(q.Table.RowCount(), 22);
}

}  // namespace
}  // namespace qvr
