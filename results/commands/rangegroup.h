#pragma once
// "Apply Range Group": the items of a test split into consecutive ranges (the range file
// "<data file>.rag", one first item per line) and, for every sheet and range, the answers
// given, the right, wrong and empty counts and two scores; for a questionnaire the answers
// and the sum of their values. Written as Range_katalog.txt with its header file in the
// data folder, then appended to the raw-data grid beside the catalogue's columns and
// followed by the data view's scores.
//
// Fields are separated by "," (the list separator; numbers use "."), text fields quoted
// with inner quotes doubled. The range starts are taken in ascending order, a repeated start
// once, so the ranges are consecutive whatever order the editor wrote them in.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvr {

class DataWindowState;
class RawDataTools;

// The separator of the range catalogue's fields and header names (one helper for every
// catalogue of the results side).
const std::string& ListSep();

struct ItemRange {
  int first = 1;  // items counted from 1
  int last = 1;
};

// The ranges of a range file over itemCount items; nullopt (reason, naming file and line, in
// error) when the file cannot be read, a line is not a whole number or starts a range beyond
// the last item.
std::optional<std::vector<ItemRange>> ReadRangeFile(const std::filesystem::path& file, int itemCount,
                                                    std::string& error);
// The ranges from range starts (sorted, repeated starts once, starts beyond the items
// dropped); the last one ends at itemCount.
std::vector<ItemRange> RangesFromStarts(std::vector<int> starts, int itemCount);

// The range file of the open data file: its path with the extension ".rag".
std::filesystem::path RangeGroupFile(const DataWindowState& data);

class RangeGroupCatalogue {
 public:
  RangeGroupCatalogue(DataWindowState& data, RawDataTools& tools);

  // The command (examination or questionnaire form by the page type). False when it
  // stopped (the user told); nothing is written then.
  bool ApplyRangeGroups();
  // The examination fields of one range for a sheet row of AnswerGrid (without the leading
  // separator of the first field).
  std::string RangeGroupFields(int first, int last, int row) const;
  // The questionnaire fields of one range.
  std::string RangeGroupSum(int first, int last, int row) const;

  // The header and lines written last.
  std::string Header;
  std::vector<std::string> Lines;
  // The "Raw" page is to be shown.
  bool ShowRawPage = false;

 private:
  bool Write(const std::vector<ItemRange>& ranges, bool questionnaire);

  DataWindowState& data_;
  RawDataTools& tools_;
};

}  // namespace qvr
