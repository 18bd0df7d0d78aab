#pragma once
// Upper and lower group item analysis ("Advance Analysis"): every sheet with one mark per
// item (right or not), the sheets ranked by their number of right answers, an upper and a
// lower group of a chosen share of the ranked sheets, and per item the proportion right in
// each group, their difference (discrimination) and the proportion right over all sheets
// (difficulty). The analysis can be held to the items of one answer class.
//
// Reads the Data window's report grids and TrueFalse.txt of the data folder (one line per
// sheet: the ID, then one character per item, upper case for a right answer). Runs headless;
// the Advance Analysis window shows this state.
#include <functional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;
class DataCommandOutputs;

// The group size for a "Top Rank" percentage P over N sheets: P x 0.01 x N rounded to the
// nearest whole number, halves to even, in 80-bit extended arithmetic with 0.01 held in
// that precision and P x 0.01 rounded before the multiplication by N. 0.01 is then a little
// below one hundredth, so a decimal half lands just below it: P 30 over 5 sheets gives 1
// (plain double arithmetic gives 2), over 25 sheets 7 (not 8).
int ItemGroupSize(int topRankPercent, int sheetCount);

// Labels of the four summary rows, in their order.
extern const char* const kSummaryLabels[4];  // "TK Atas", "TK Bawah", "Daya Pembeda", "TK Soal"

class GroupAnalysisState {
 public:
  explicit GroupAnalysisState(DataWindowState& data, DataCommandOutputs* outputs = nullptr);
  void SetOutputs(DataCommandOutputs* outputs);

  // Runs the analysis into Table. False, with a message and Table as it was, when
  // TrueFalse.txt cannot be read. The score grid is not read.
  bool ItemGroupAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid,
                         const StringGrid& scoreGrid);
  // "No Class": every item of the report answer grid, then the analysis.
  bool AnalyseAllItems();
  // A class of the list: the items of column classIndex + 1 of the classification grid,
  // then the analysis (TrueFalse.txt is read as it stands).
  bool AnalyseClass(int classIndex, const StringGrid& classGrid);
  // The four summary rows, each the cells from column 2 on, quoted and joined by commas
  // (a line starts with the quoted label). The list is emptied first.
  void GetSummaryRows(std::vector<std::string>& list) const;
  // Item i (from 1) is analysed when ItemFilter has a non-blank entry at index i.
  bool IsItemSelected(int item) const;

  // The class list follows the classification window's header row while that window is
  // shown; true when the list was refilled.
  bool FollowClassWindow(const StringGrid& classGrid, bool classWindowVisible);

  // ---- Popup ----
  // "Print": the report engine with analysis.dtp of the data folder.
  void PrintAnalysis();
  // "Send2 MSexcel": the workbook named after the template + "analysis.csv".
  bool SendAnalysisToWorkbook();
  // Every row of Table as comma text, then five lines of four commas, into qanalysis.csv
  // in the template's folder. The path, or empty when it could not be written (the user
  // has been told).
  std::string WriteAnalysisCsv();
  // "Export to Text" and "Export Custom": only while the custom export program of the
  // options is not blank; the file is written, then opened as text or handed to that
  // program. False when nothing was started.
  bool ExportAnalysisAsText();
  bool SendAnalysisToCustomProgram();
  // The options' custom export program (the user's own settings only); the program's
  // options when the host has them, else CustomExport.
  std::string CustomExportProgram() const;
  std::string CustomExport;
  // Starts a program with an argument list, without waiting; false when it could not start.
  std::function<bool(const std::string& program, const std::vector<std::string>& args)> StartProgram;

  // ---- State the window shows ----
  StringGrid Table;
  std::vector<std::string> ItemFilter;  // the item filter
  std::vector<std::string> TrueFalseLines;         // TrueFalse.txt as read
  int TopRankPercent = 30;               // "Top Rank" %, 0 to 50
  std::vector<std::string> ClassNames;     // the class names
  bool ClassListVisible = false;
  int ClassListColumns = 0;
  int ClassListWidth = 0;
  // Per item column of Table: right answers in the upper group, the lower group, all.
  std::vector<int> UpperRight, LowerRight, TotalRight;
  int AnalysedSheetCount = 0;  // N
  int GroupSize = 0;           // G
  int SummaryRow = 0;          // row of "TK Atas"
  std::string LastClassHeader = "?";

 private:
  DataWindowState& data_;
  DataCommandOutputs* outputs_;
};

}  // namespace qvr
