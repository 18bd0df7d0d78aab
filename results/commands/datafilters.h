#pragma once
// Filtering the Data window's results by one column, an operator and a value: the data
// view filter selects sheets of the side-by-side grid SideBySideGrid into FilterGrid, the raw filter
// rows of RawGrid into RawFilterGrid. Both use one matching rule and can be held to the
// version code chosen with "ByCode".
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

class DataWindowState;

// The filter controls of the two pages, as the window shows them.
struct DataFilterControls {
  // Data view filter ("Query"): column, operator, value, "As" Text/Number.
  std::vector<std::string> OrderByItems;           // the hidden "Order by" list
  std::vector<std::string> ColumnItems;   // "No", "ID", "Secondary_ID", scores, items
  std::string Column;
  std::string Operator = "=";
  std::string Value;
  bool AsNumber = false;  // AsTipe: "Text" (false) or "Number"
  // Raw filter.
  std::vector<std::string> RawColumnItems;  // the raw grid's header names
  std::string RawColumn;
  std::string RawOperator = "like";
  std::string RawValue;
  bool RawAsNumber = false;  // rgType: "as Text" or "as Number"
  // Version code of the row being tested.
  std::string RowCode;
  // The filter pages brought to the front by the last filter.
  bool FilterPageShown = false;
  bool RawFilterPageShown = false;
};

// Operators of the two lists, in their order.
const std::vector<std::string>& DataFilterOperators();  // "=", "<>", ">", "<", ">=", "<=", "like"
const std::vector<std::string>& RawFilterOperators();   // "like", "=", "<>", ...

// True when value stands in relation op to operand. Both are trimmed and lower-cased.
// As numbers both must read as numbers ("like" still tests the text); "<>" is true when
// they differ (as numbers when both are numbers, else as text). An unknown operator is false.
bool MatchFilter(std::string_view value, std::string_view operand, std::string_view op,
                 bool asNumber);

// Fills the column lists: IdGrid's columns 0 to 2, then ScoreGrid's and AnswerGrid's headers.
void FillFilterColumnLists(DataWindowState& data);
// Gives the empty FilterGrid the columns, header texts and widths of SideBySideGrid, image hidden.
void BuildFilterHeader(DataWindowState& data);
// The data view filter (the "Filter" button); false when the column is unknown (the user
// has been told).
bool FilterDataView(DataWindowState& data);
// The raw filter; false when the column is unknown.
bool FilterRawData(DataWindowState& data);
// The raw grid's headers into the raw filter's column list (run whenever the grid is shown).
void FillRawFilterColumns(DataWindowState& data);

}  // namespace qvr
