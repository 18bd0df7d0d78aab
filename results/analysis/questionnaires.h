#pragma once
// Questionnaire analyses: statements answered on a scale of the digits 0 to 4 (0 meaning
// no opinion). Statement i is column i - 1 of the answer grid; respondents are its body
// rows (R of them).
//
// Pattern 1 (QuestionnaireSummary, formerly TQ_AnalisisNew, 15 statements): per statement the
// count and percentage of each answer, Total = sum of answer x count, Rata = Total / (R -
// zeros) and a verdict word; an overall mean with a word of its own scale; a table of
// grade-point bands from column 4 of the raw-data grid.
// Pattern 2 (QuestionnaireByGroup, formerly TQ_AnalisisNew_Global, 25 statements): per
// statement the mean answer of each group of respondents (group = column 3 of the respondent's
// raw-data row), groups sorted without regard to case, as many as there are.
// Pattern 3 (QuestionnaireCounts, formerly TQ_analisisWEK, 21 statements): counts and
// percentages only.
//
// An answer is the cell's whole number, an empty or blank cell counting as 0; pattern 2
// also counts "*" as 0. Any other text stops the analysis with a message; the tables stay
// as far as they were filled. R = 0 leaves the percentages empty, and a statement that
// nobody answered above 0 leaves its mean empty (it counts as 0 in the overall mean).
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

// The statement texts of a pattern (1, 2 or 3): the lines of Quest_dik.txt in the program
// folder when that file exists (one file for all three), else the built-in texts.
std::vector<std::string> QuestionnaireStatements(int pattern, const std::filesystem::path& programFolder);

class QuestionnaireSummary {
 public:
  explicit QuestionnaireSummary(const std::filesystem::path& programFolder = {});
  // Fills the grade-point table from the raw-data grid, the caption and analis. False,
  // with the message, when an answer is not a whole number.
  bool AnalyseStatements(const StringGrid& answers, const StringGrid& rawGrid, std::string* error = nullptr);

  std::vector<std::string> Statements;
  StringGrid Table;
  StringGrid GradePoints;
  std::string Caption;
};

class QuestionnaireByGroup {
 public:
  explicit QuestionnaireByGroup(const std::filesystem::path& programFolder = {});
  // groups: the group of each respondent, by the respondent's body row of the answer grid
  // (the caller takes each sheet's own raw-data row). today: the short date of the heading.
  bool AnalyseByGroup(const StringGrid& answers, const std::vector<std::string>& groups,
                      const std::string& today, std::string* error = nullptr);

  std::vector<std::string> Statements;
  StringGrid Table;
  StringGrid Heading;  // the heading grid
  std::string Caption = "Advance Analysis";
};

class QuestionnaireCounts {
 public:
  explicit QuestionnaireCounts(const std::filesystem::path& programFolder = {});
  bool AnalyseStatements(const StringGrid& answers, std::string* error = nullptr);

  std::vector<std::string> Statements;
  StringGrid Table;
  std::string Caption = "Advance Analysis";
};

// The verdict word of a statement's mean (pattern 1) and of the overall mean.
std::string StatementVerdict(double mean);
std::string OverallVerdict(double mean);

}  // namespace qvr
