/*
 * Builds the range-group catalogue. It reads start items from the data file's .rag file, turns
 * them into consecutive ranges, and writes one line per sheet row of AnswerGrid: the sheet's ID
 * followed by the fields of each range. Examinations get the answers, right, wrong and empty
 * counts and two scores per range, with lines ordered by sheet number; questionnaires get the
 * answers and the sum of the numeric ones, in grid order. Write keeps Header and Lines, writes
 * them to Range_katalog.txt and its header file, then has RawDataTools rebuild the raw grid's
 * extra columns. Every failure is reported through the host and returns false before the raw grid
 * is touched.
 */
#include "results/commands/rangegroup.h"

#include <algorithm>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/commands/catalogue_separator.h"
#include "results/commands/rawdatatools.h"
#include "results/commands/textexports.h"
#include "results/data/datastate.h"
#include "results/data/options_link.h"

namespace qvr {

namespace fs = std::filesystem;

const std::string& ListSep() {
  static const std::string sep(1, kCatalogueListSeparator);
  return sep;
}

std::vector<ItemRange> RangesFromStarts(std::vector<int> starts, int itemCount) {
  // Example: the starts {5,1,5,0,99} over 10 items sort to {0,1,5,5,99} and deduplicate to
  // {0,1,5,99}. Clamping turns that into {1,1,5,99}, the second unique gives {1,5,99}, and 99 is
  // dropped. The ranges are 1-4 and 5-10.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  // A start of 0 stands for the first item, as the editor's "01" at the scale's left edge.
  for (int& s : starts) s = std::max(s, 1);
  // Needed a second time because clamping 0 to 1 can put a 1 next to an existing 1.
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  starts.erase(std::remove_if(starts.begin(), starts.end(), [&](int s) { return s > itemCount; }),
               starts.end());
  std::vector<ItemRange> ranges;
  for (size_t i = 0; i < starts.size(); ++i)
    ranges.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] - 1 : itemCount});
  return ranges;
}

std::optional<std::vector<ItemRange>> ReadRangeFile(const fs::path& file, int itemCount, std::string& error) {
  // A file whose name differs only in letter case is found, but the messages name the path as it
  // was given.
  auto lines = ReadLines(ResolvePathNoCase(file), FileKind::Template);
  if (!lines) {
    error = "Cannot open file " + file.string();
    return std::nullopt;
  }
  std::vector<int> starts;
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string text = Trim((*lines)[i]);
    if (text.empty()) continue;
    int v = 0;
    // Negative numbers are refused; 0 is kept, and RangesFromStarts treats it as item 1.
    if (!TryParseInt(text, v) || v < 0) {
      error = file.string() + ", line " + std::to_string(i + 1) + ": \"" + text + "\" is not an item number";
      return std::nullopt;
    }
    // A range that starts after the last item holds none: the file was set for another test.
    if (v > itemCount) {
      error = file.string() + ", line " + std::to_string(i + 1) + ": the range start " + text +
              " is beyond the last item (" + std::to_string(itemCount) + ")";
      return std::nullopt;
    }
    starts.push_back(v);
  }
  // A file that holds only blank lines is refused as naming no range.
  if (starts.empty()) {
    error = file.string() + " names no range";
    return std::nullopt;
  }
  return RangesFromStarts(std::move(starts), itemCount);
}

fs::path RangeGroupFile(const DataWindowState& data) {
  fs::path p(data.DataFilePath);
  // Only the last extension is replaced: exam.qvr becomes exam.rag.
  return p.replace_extension(".rag");
}

RangeGroupCatalogue::RangeGroupCatalogue(DataWindowState& data, RawDataTools& tools)
    : data_(data), tools_(tools) {}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// A score of the range; empty when its divisor is 0.
std::string ScoreText(bool ok, double value) { return ok ? FormatFloat("#0.00", value) : ""; }

}  // namespace

std::string RangeGroupCatalogue::RangeGroupFields(int first, int last, int row) const {
  // The host's current options, when it has any, take precedence over the options stored with the
  // data.
  const ScoringOptions options =
      data_.Host().Options() ? ScoringOptionsOf(*data_.Host().Options()) : data_.Options;
  const std::string& multiple = options.MultipleMark;
  const StringGrid& answers = data_.AnswerGrid;
  int t = 0, f = 0, empty = 0;
  std::string given;
  for (int j = first; j <= last; ++j) {
    const int col = j - 1;
    const std::string weight = Trim(data_.WeightRow.Cell(col, 0));
    // Items of weight "0" are left out of every count and of the given answers.
    if (weight == "0") continue;
    const std::string& a = answers.Cell(col, row);
    const std::string& key = answers.Cell(col, 1);
    // A cell with no character at all counts as a blank.
    const char c = a.size() <= 1 ? (a.empty() ? ' ' : a[0]) : a[1];
    // A blank counts as right when the item's weight cell is empty and as empty otherwise.
    if (a.size() <= 1 && c == ' ') {
      if (weight.empty()) ++t;
      else ++empty;
    } else if (IsDigit(c)) {
      (a == key ? t : f)++;
    } else if (a.size() <= 1) {
      // For any other single character, a lowercase letter or the multiple mark counts as wrong;
      // anything else, such as an uppercase letter, counts as right without being compared to the
      // key.
      if (IsLowerLetter(c)) ++f;
      else if (!multiple.empty() && std::string(1, c) == multiple) ++f;
      else ++t;
    } else {
      (IsLowerLetter(c) ? f : t)++;
    }
    given += a;
  }
  int b = 0, w = 0, d = 0;
  TryParseInt(Trim(data_.RightScore), b);
  TryParseInt(Trim(data_.WrongScore), w);
  TryParseInt(Trim(data_.Divisor), d);
  const int n = last - first + 1;
  double local = 0, score = 0;
  bool localOk = true, scoreOk = true;
  if (data_.ConversionList.empty()) {
    // Example from the tests: right 1, wrong 0, divisor 35, range 1-6 with t 2 and f 2. points =
    // (1*2 + 0*2)*100 = 200, Score = 200/35 = 5.71, Local = 200/(1*6) = 33.33. n also counts
    // weight-0 items.
    const double points = (static_cast<double>(b) * t + static_cast<double>(w) * f) * 100;
    // A zero divisor, or a zero right score or item count for Local, leaves that score's text
    // empty instead of dividing by zero.
    scoreOk = d != 0;
    localOk = b != 0 && n != 0;
    if (scoreOk) score = points / d;
    if (localOk) local = points / (static_cast<double>(b) * n);
  } else {
    // Both scores are the converted value of the right count. When the lookup returns false, both
    // stay empty.
    scoreOk = localOk = data_.LookupConvertedScore(t, score);
    local = score;
  }
  // Scales both scores down by a tenth, converted ones included.
  if (options.MaxScore10) {
    score /= 10;
    local /= 10;
  }
  const std::string& sep = ListSep();
  // Counts are written bare, while the answers and both scores are quoted, even when a score is
  // empty.
  return QuotedField(given) + sep + std::to_string(t) + sep + std::to_string(f) + sep +
         std::to_string(empty) + sep + QuotedField(ScoreText(localOk, local)) + sep +
         QuotedField(ScoreText(scoreOk, score));
}

std::string RangeGroupCatalogue::RangeGroupSum(int first, int last, int row) const {
  std::string given;
  long long sum = 0;
  for (int j = first; j <= last; ++j) {
    const std::string& a = data_.AnswerGrid.Cell(j - 1, row);
    given += a;
    int v = 0;
    // Cells are trimmed before parsing. A cell that is not a whole number adds nothing but still
    // appears in the given answers.
    if (TryParseInt(Trim(a), v)) sum += v;
  }
  return QuotedField(given) + ListSep() + QuotedField(FormatFloat("#0.00", static_cast<double>(sum)));
}

bool RangeGroupCatalogue::ApplyRangeGroups() {
  // A page type beginning with "0" selects the questionnaire form; an empty one is an examination.
  const bool questionnaire = !data_.PageType.empty() && data_.PageType[0] == '0';
  std::string error;
  const fs::path file = RangeGroupFile(data_);
  // The item count is AnswerGrid's column count, so a start beyond the last column is refused.
  auto ranges = ReadRangeFile(file, data_.AnswerGrid.ColCount(), error);
  if (!ranges) {
    data_.Host().ShowMessage(error);
    return false;
  }
  return Write(*ranges, questionnaire);
}

bool RangeGroupCatalogue::Write(const std::vector<ItemRange>& ranges, bool questionnaire) {
  const std::string& sep = ListSep();
  std::vector<std::string> names{"ID"};
  for (size_t i = 0; i < ranges.size(); ++i) {
    const std::string k = std::to_string(i + 1);
    if (questionnaire) {
      names.insert(names.end(), {"group" + k, "sum" + k});
    } else {
      names.insert(names.end(), {"group" + k, "T" + k, "F" + k, "Empty" + k, "Local" + k, "Score" + k});
    }
  }
  Header.clear();
  for (size_t i = 0; i < names.size(); ++i) Header += (i ? sep : "") + names[i];

  // Examination lines follow the sheet numbers (compared as numbers); questionnaire lines
  // stay in the grid's order.
  std::vector<std::pair<long long, std::string>> keyed;
  const StringGrid& answers = data_.AnswerGrid;
  // Sheets are the rows below the fixed rows. IdGrid is read at the same row index: column 1 for
  // the ID, column 0 for the sheet number.
  for (int r = answers.FixedRows(); r < answers.RowCount(); ++r) {
    std::string line = QuotedField(data_.IdGrid.Cell(1, r));
    for (const ItemRange& range : ranges)
      line += sep + (questionnaire ? RangeGroupSum(range.first, range.last, r)
                                   : RangeGroupFields(range.first, range.last, r));
    long long number = 0;
    if (!questionnaire) {
      int v = 0;
      // A single unreadable sheet number stops the command before any file is written.
      if (!TryParseInt(Trim(data_.IdGrid.Cell(0, r)), v)) {
        data_.Host().ShowMessage("The sheet number \"" + data_.IdGrid.Cell(0, r) + "\" of data view row " +
                                 std::to_string(r) + " is not a whole number; nothing was written");
        return false;
      }
      number = v;
    }
    keyed.emplace_back(number, line);
  }
  if (!questionnaire)
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  Lines.clear();
  for (auto& [k, line] : keyed) Lines.push_back(line);

  fs::path folder(data_.DataFilePath);
  // The folder is the data file's path without its extension: exam.qvr gives the folder exam.
  folder.replace_extension();
  const fs::path katalog = folder / "Range_katalog.txt";
  const fs::path header = folder / "header_Range_katalog.txt";
  // The header file holds the header read as comma text: one name per line.
  if (!WriteLinesAtomic(katalog, Lines) || !WriteLinesAtomic(header, SplitCommaText(Header))) {
    data_.Host().ShowMessage("Cannot create file " + katalog.string());
    return false;
  }

  StringGrid& raw = data_.RawGrid;
  // Cutting the grid back to the catalogue's column count drops the columns of an earlier run
  // before the range columns and scores are appended.
  raw.SetColCount(data_.FullCatalogue.Grid.ColCount());
  // Questionnaire lines are matched to raw rows by ID. Examination lines, already in sheet-number
  // order, are appended by row order.
  if (questionnaire) tools_.AppendCatalogueColumnsById(katalog);
  else tools_.AppendCatalogueByOrder(katalog);
  tools_.AppendScoresByOrder();
  ShowRawPage = true;
  return true;
}

}  // namespace qvr
