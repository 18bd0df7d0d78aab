/*
 * Builds the question analysis table from the data window's report grids. CommonPart counts, per
 * item, the sheets choosing each option letter, writes the number and key columns, marks a
 * dominant wrong option and fetches the group analysis summary rows. OptionAnalysis then adds the
 * counts and the answered share. OptionDifficultyAnalysis instead adds option percentages, a
 * difficulty word, a discrimination class and a distractor mark. Numbers are compared as text,
 * byte by byte. FilterByOption turns a click on an option cell into a data filter.
 */
#include "results/analysis/questionanalysis.h"

#include <algorithm>
#include <array>

#include "engine/core/commatext.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "results/analysis/groupanalysis.h"
#include "results/commands/datacommands.h"
#include "results/commands/datafilters.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace {

std::string Replace(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

}  // namespace

// Unsigned bytes decide; on a shared prefix the shorter text is first, so "0.7" comes before
// "0.70".
int CompareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A threshold that parses is rewritten in its FloatToStr form, the form DifficultyWord compares
// against; otherwise it is kept as typed.
std::string ThresholdText(std::string_view typed) {
  double v = 0;
  if (TryParseDecimal(typed, v)) return FloatToStr(v);
  return std::string(typed);
}

// The percent becomes a fraction whose point is a comma, matching the discrimination text after
// its '.' is turned to ','.
std::string DiscriminationThreshold(int percent) { return Replace(FloatToStr(percent / 100.0), '.', ','); }

// On a tie the first option wins, since only a strictly larger count replaces it; -1 only when
// there are no options.
int DominantOption(const std::vector<int>& counts) {
  if (counts.empty()) return -1;
  int best = 0;
  for (size_t k = 1; k < counts.size(); ++k)
    if (counts[k] > counts[static_cast<size_t>(best)]) best = static_cast<int>(k);
  return best;
}

std::string AnsweredShareText(double percent) { return FormatFloat("#.00", percent) + " %"; }
std::string OptionPercentText(double percent) { return FormatFloat("#00.00", percent); }

std::string DifficultyWord(const std::string& tkSoal, const std::string& easy, const std::string& difficult) {
  // Texts of the fixed "#0.00" form against the threshold's shortest form: a value equal to
  // the threshold shows more zeros and counts as above it (0.70 is "Mudah" at 0.7).
  const std::string t = Replace(tkSoal, ',', '.');
  if (CompareBytes(t, easy) > 0) return "Mudah";
  if (CompareBytes(t, difficult) > 0) return "Sedang";
  return "Sukar";
}

QuestionAnalysisState::QuestionAnalysisState(DataWindowState& data, GroupAnalysisState& group, bool sukar,
                                             DataCommandOutputs* outputs)
    : data_(data), group_(group), difficulty_(sukar), outputs_(outputs ? outputs : &NullDataCommandOutputs()) {}

void QuestionAnalysisState::SetOutputs(DataCommandOutputs* outputs) {
  outputs_ = outputs ? outputs : &NullDataCommandOutputs();
}

void QuestionAnalysisState::ShowAnalysis() {
  Caption = difficulty_ ? "Question Analysis_Diff" : "Question Analysis";
  if (data_.ByCodeVisible && data_.ByCodeChecked) Caption += "   Code=" + data_.SelectedCode;
  if (difficulty_)
    OptionDifficultyAnalysis(data_.ReportIdGrid, data_.ReportAnswerGrid, data_.ReportScoreGrid);
  else
    OptionAnalysis(data_.ReportIdGrid, data_.ReportAnswerGrid, data_.ReportScoreGrid);
}

int QuestionAnalysisState::CommonPart(const StringGrid& idGrid, const StringGrid& answerGrid,
                                      std::vector<std::vector<int>>& counts,
                                      std::vector<std::string>& summaries) {
  const int items = answerGrid.ColCount();
  const std::string letters = UpperCase(data_.OptionLetters);
  const int c = static_cast<int>(letters.size());
  Table.ClearCells();
  // There are c option columns, plus 4 leading columns and either 5 more (%Jwb and four summaries)
  // or 7 (TK Soal, its word, Daya Pembeda, K1 to K3, Keterangan).
  Table.SetSize(c + (difficulty_ ? 11 : 9), items + 1);
  const char* heads[4] = {"Number", "Key", " Dominant", " Count"};
  for (int k = 0; k < 4; ++k) Table.SetCell(k, 0, heads[k]);

  const bool byCode = data_.ByCodeVisible && data_.ByCodeChecked;
  for (int i = 1; i <= items; ++i) {
    Table.SetCell(0, i, answerGrid.Cell(i - 1, 0));
    const std::string& key = answerGrid.Cell(i - 1, 1);
    // Under By Code one character of the key cell is taken, at the selected code's index.
    Table.SetCell(1, i, byCode ? CopyPart(key, data_.SelectedCodeIndex, 1) : key);
  }

  // The sheet rows: below the ID grid's headings, none while it holds only those.
  const int first = idGrid.FixedRows();
  // With two rows or fewer, last equals first and no sheet is counted; otherwise every row below
  // the fixed rows is a sheet.
  const int last = idGrid.RowCount() > 2 ? idGrid.RowCount() : first;
  sheetCount_ = last - first;
  // Counts are indexed like the table rows, so entry 0 stays unused.
  counts.assign(static_cast<size_t>(items) + 1, std::vector<int>(static_cast<size_t>(c), 0));
  // Each answer's option by its first character (lower case as upper), looked up once; the
  // sheets are walked a row at a time, as the grid stores its rows.
  std::array<int, 256> option;
  option.fill(-1);
  // Filling from the last letter backward makes a letter that repeats in OptionLetters map to its
  // first position.
  for (int k = c - 1; k >= 0; --k) option[static_cast<unsigned char>(letters[static_cast<size_t>(k)])] = k;
  // Lower-case letters share the upper-case index; every other first character stays -1 and is not
  // counted.
  for (int ch = 'a'; ch <= 'z'; ++ch) option[static_cast<size_t>(ch)] = option[static_cast<size_t>(ch - 'a' + 'A')];
  for (int r = first; r < last; ++r)
    for (int i = 1; i <= items; ++i) {
      const std::string& cell = answerGrid.Cell(i - 1, r);
      if (cell.empty()) continue;
      const int at = option[static_cast<unsigned char>(cell[0])];
      if (at >= 0) ++counts[static_cast<size_t>(i)][static_cast<size_t>(at)];
    }
  for (int i = 1; i <= items; ++i) {
    const auto& count = counts[static_cast<size_t>(i)];
    const int best = DominantOption(count);
    if (best < 0) continue;
    // Under "By Code" the right answer is the chosen code's key, as the Key column shows;
    // else the key cell, which holds every code's key.
    const std::string letter(1, letters[static_cast<size_t>(best)]);
    const std::string& key = byCode ? Table.Cell(1, i) : answerGrid.Cell(i - 1, 1);
    const int n = count[static_cast<size_t>(best)];
    // The dominant option is shown only when it is not the key and it holds more than half the
    // answer grid's rows: with 21 rows, 11 are needed.
    if (letter != key && 2 * n > answerGrid.RowCount()) {
      Table.SetCell(2, i, letter);
      Table.SetCell(3, i, std::to_string(n));
    }
  }
  for (int k = 0; k < c; ++k) Table.SetCell(4 + k, 0, std::string(1, letters[static_cast<size_t>(k)]));

  data_.SaveResultEvaluation();
  summaries.clear();
  // Summaries are filled only when the group analysis of all items succeeds; otherwise they stay
  // empty and PutSummary writes nothing.
  if (group_.AnalyseAllItems()) group_.GetSummaryRows(summaries);
  return c;
}

void QuestionAnalysisState::Finish(int colCount) {
  Table.SetColCount(colCount);
  data_.Sorter.FitGridColumns(Table, 0, colCount - 1);
  Table.Touch();
}

namespace {

// Writes summary row k (its label in row 0, item i's value in row i) into column col.
void PutSummary(StringGrid& grid, const std::vector<std::string>& summaries, size_t k, int col, int items) {
  // A row with fewer cells than items leaves the remaining items blank; cells past row items are
  // ignored.
  if (k >= summaries.size()) return;
  const std::vector<std::string> cells = SplitCommaText(summaries[k]);
  for (int i = 0; i <= items && static_cast<size_t>(i) < cells.size(); ++i) grid.SetCell(col, i, cells[static_cast<size_t>(i)]);
}

}  // namespace

void QuestionAnalysisState::OptionAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid,
                                           const StringGrid& /*scoreGrid*/) {
  std::vector<std::vector<int>> counts;
  std::vector<std::string> summaries;
  const int c = CommonPart(idGrid, answerGrid, counts, summaries);
  const int items = answerGrid.ColCount();
  const int n = sheetCount_;
  Table.SetCell(c + 4, 0, "%Jwb");
  for (int i = 1; i <= items; ++i) {
    int answered = 0;
    for (int k = 0; k < c; ++k) {
      const int v = counts[static_cast<size_t>(i)][static_cast<size_t>(k)];
      Table.SetCell(4 + k, i, std::to_string(v));
      answered += v;
    }
    // Without sheets there is no share to show.
    if (n > 0) Table.SetCell(c + 4, i, AnsweredShareText(answered * 100.0 / n));
  }
  // Summary rows 0 to 3 go into columns c+5 to c+8, right after %Jwb.
  for (size_t k = 0; k < 4; ++k) PutSummary(Table, summaries, k, c + 5 + static_cast<int>(k), items);
  Finish(c + 9);
}

void QuestionAnalysisState::OptionDifficultyAnalysis(const StringGrid& idGrid, const StringGrid& answerGrid,
                                                     const StringGrid& /*scoreGrid*/) {
  std::vector<std::vector<int>> counts;
  std::vector<std::string> summaries;
  const int c = CommonPart(idGrid, answerGrid, counts, summaries);
  const int items = answerGrid.ColCount();
  const int n = sheetCount_;
  // Each item starts at 9999 so the min finds its smallest option share; with no sheets the value
  // stays 9999 and the option cells stay empty.
  SmallestOption.assign(static_cast<size_t>(items) + 1, 9999.0);
  for (int i = 1; i <= items; ++i) {
    if (n <= 0) continue;
    for (int k = 0; k < c; ++k) {
      const double pct = counts[static_cast<size_t>(i)][static_cast<size_t>(k)] * 100.0 / n;
      Table.SetCell(4 + k, i, OptionPercentText(pct));
      SmallestOption[static_cast<size_t>(i)] = std::min(SmallestOption[static_cast<size_t>(i)], pct);
    }
  }
  // The word column c+5 lies between TK Soal and Daya Pembeda, so they are written two apart.
  PutSummary(Table, summaries, 3, c + 4, items);  // "TK Soal"
  PutSummary(Table, summaries, 2, c + 6, items);  // "Daya Pembeda"
  Table.SetCell(c + 5, 0, "Tingkat Kesukaran");
  const char* heads[4] = {"K1", "K2", "K3", "Keterangan"};
  for (int k = 0; k < 4; ++k) Table.SetCell(c + 7 + k, 0, heads[k]);

  // The host's options, when present, replace the Easy and Difficult members.
  std::string easy = Easy, difficult = Difficult;
  if (ExtractorOptions* options = data_.Host().Options()) {
    easy = options->EasyThreshold;
    difficult = options->DifficultThreshold;
  }
  easy = ThresholdText(easy);
  difficult = ThresholdText(difficult);
  const std::string t1 = DiscriminationThreshold(GoodPercent);
  const std::string t2 = DiscriminationThreshold(FairPercent);
  const std::string d = FormatFloat("#00.00", DistractorPercent);
  for (int i = 1; i <= items; ++i) {
    const std::string& tk = Table.Cell(c + 4, i);
    if (!tk.empty()) Table.SetCell(c + 5, i, DifficultyWord(tk, easy, difficult));
    // No discrimination without groups: no class either.
    const std::string dp = Replace(Table.Cell(c + 6, i), '.', ',');
    if (dp.empty()) continue;
    int klass = 2;
    const char* word = "Kurang";
    // Only a value strictly above the good threshold is Baik (K1) and strictly above the fair one
    // Cukup (K2); anything else is Kurang (K3).
    if (CompareBytes(dp, t1) > 0) {
      klass = 0;
      word = "Baik";
    } else if (CompareBytes(dp, t2) > 0) {
      klass = 1;
      word = "Cukup";
    }
    // Both sides use "#00.00", so percents below 100 share one width and text order follows number
    // order: a least share of 3.5 gives "03.50", which is below "05.00", so the mark is "-".
    const std::string least = Replace(FormatFloat("#00.00", SmallestOption[static_cast<size_t>(i)]), ',', '.');
    const bool weakDistractor = CompareBytes(least, d) < 0;
    // Only the class column is marked; the other two get a blank.
    for (int k = 0; k < 3; ++k) Table.SetCell(c + 7 + k, i, k == klass ? (weakDistractor ? "-" : "+") : " ");
    Table.SetCell(c + 10, i, word);
  }
  Finish(c + 11);
}

bool QuestionAnalysisState::FilterByOption(int col, int row) {
  const int c = static_cast<int>(data_.OptionLetters.size());
  // Only the option count cells, columns 4 to 3+c of a body row, filter; any other cell returns
  // false and leaves the filters unchanged.
  if (col < 4 || col >= 4 + c || row < 1 || row >= Table.RowCount()) return false;
  data_.Filters.Operator = "=";
  // The filter compares the item's column, named by the Number cell, against the option letter in
  // the column head.
  data_.Filters.Column = Table.Cell(0, row);
  data_.Filters.Value = Trim(Table.Cell(col, 0));
  return FilterDataView(data_);
}

void QuestionAnalysisState::PrintAnalysis() {
  outputs_->SetReportTitle("QuestionAnalysis - " + data_.CurrentTemplatePath);
  outputs_->PreviewGrid("QuestionAnalysis.dtp", "Question Analysis", Table);
}

}  // namespace qvr
