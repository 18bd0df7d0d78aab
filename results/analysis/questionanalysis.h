#pragma once
// Option analysis and item difficulty ("Question Analysis 1" and "2"): how the sheets chose
// among the options of every item. The first table counts each option per item, names a
// dominant wrong option and shows the share of sheets that answered; the second shows
// option percentages and judges every item: a difficulty word ("Mudah", "Sedang",
// "Sukar"), a discrimination class (K1 "Baik", K2 "Cukup", K3 "Kurang") and a distractor
// check on its least chosen option. Both add the four summary values of the group analysis,
// run for all items first.
//
// Reads the Data window's report grids. Runs headless; the Question Analysis windows show this
// state.
#include <string>
#include <string_view>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;
class DataCommandOutputs;
class GroupAnalysisState;

// Byte-wise comparison as unsigned characters, a prefix being the smaller: the order in
// which the verdicts compare the shown numbers with their thresholds.
int CompareBytes(std::string_view a, std::string_view b);

// The "Easy" and "Difficult" thresholds as they are compared: a number typed with "." or
// "," (blanks trimmed) is written in its shortest form with "." ("0.7"), so ".7", "0,7" and
// " 0.7" compare alike; other text is kept as typed.
std::string ThresholdText(std::string_view typed);

// The discrimination thresholds: the shortest text of percent / 100 with "," for the
// decimal mark (40 gives "0,4", 5 gives "0,05", 100 gives "1").
std::string DiscriminationThreshold(int percent);

// The difficulty word of an item's "TK Soal" text: "Mudah" above Easy, "Sedang" above
// Difficult, else "Sukar" (texts compared byte by byte).
std::string DifficultyWord(const std::string& tkSoal, const std::string& easy, const std::string& difficult);

// The dominant option of an item: the index of the largest count, the earlier on a tie; -1
// when there are no options.
int DominantOption(const std::vector<int>& counts);
// "%Jwb" of the first table ("#.00 %": 50 gives "50.00 %", 0.5 ".50 %", 0 ".00 %") and an
// option percentage of the second ("#00.00": 5 gives "05.00", 100 "100.00").
std::string AnsweredShareText(double percent);
std::string OptionPercentText(double percent);

class QuestionAnalysisState {
 public:
  // sukar: the second table (percentages and verdicts) instead of the first (counts).
  QuestionAnalysisState(DataWindowState& data, GroupAnalysisState& group, bool sukar,
                        DataCommandOutputs* outputs = nullptr);
  void SetOutputs(DataCommandOutputs* outputs);

  // Caption, then the analysis of the report grids.
  void ShowAnalysis();
  // The first and the second table. The score grid is not read.
  void OptionAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid, const StringGrid& scoreGrid);
  void OptionDifficultyAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid,
                                const StringGrid& scoreGrid);
  // A click on an option cell: the Data window's data view filtered to the sheets that
  // chose that option for that item. False when the cell is no option cell.
  bool FilterByOption(int col, int row);
  // "Print": the report engine with QuestionAnalysis.dtp.
  void PrintAnalysis();

  // The options' "Easy" and "Difficult" texts (the program's options when the host has
  // them, else these).
  std::string Easy = "0.7";
  std::string Difficult = "0.3";
  int GoodPercent = 40;   // "K1 >" %
  int FairPercent = 10;  // "> K2 >" %, then "> K3"
  int DistractorPercent = 3;   // "Distractor" %

  StringGrid Table;
  std::string Caption;
  // Per item row, the smallest option percentage (9999 when none), for the distractor check.
  std::vector<double> SmallestOption;
  bool Difficulty() const { return difficulty_; }

 private:
  // Counts, dominant option, key column and summary rows; returns the option count C.
  int CommonPart(const StringGrid& idGrid, const StringGrid& answerGrid,
                 std::vector<std::vector<int>>& counts, std::vector<std::string>& summaries);
  void Finish(int colCount);
  int sheetCount_ = 0;  // N

  DataWindowState& data_;
  GroupAnalysisState& group_;
  bool difficulty_;
  DataCommandOutputs* outputs_;
};

}  // namespace qvr
