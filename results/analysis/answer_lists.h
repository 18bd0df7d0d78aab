#pragma once
// The right/wrong patterns of the scored sheets (AnswerPatterns, formerly Tbenarsalah) and the
// lists made from the results: the items each candidate should study again (RemedialList,
// formerly TRemedial), the items each sheet left empty (EmptyAnswerList, formerly TFullEmpty),
// the items each sheet marked more than once (MultipleAnswerList, formerly TMultipleAnswer),
// and the review queues of the main window.
//
// A pattern holds one character per item: "1" right, "0" wrong, "." empty answer, any
// other character an item that is not scored. The sheet numbered n in the ID grid's "No"
// column owns the n-th pattern, so a sorted or code-filtered grid still finds each sheet's
// own pattern.
//
// Grids: the ID grid has "No", "ID", "Secondary_ID" and "Image Name" in columns 0 to 3, the
// answer grid one column per item; both have a heading row and a key row before the sheets.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

// AnswerPatterns: the patterns (Lines) with a key per pattern (Keys) and their matrix (Matrix).
class AnswerPatterns {
 public:
  // Both lists hold only their two heading entries ("---" and "x"); the matrix window is
  // shown only when a file "bs" stands in the program folder.
  void ResetRightWrongLists(const std::filesystem::path& programFolder);
  void AddPattern(const std::string& pattern, const std::string& key);
  // Matrix: a row per entry of Lines, a column per character of the first sheet's pattern, one
  // character a cell (characters past an entry's end leave empty cells).
  void FillMatrix();
  // Reset, the scoring's patterns (with the sheet's row as key), then the matrix.
  void Load(const std::vector<std::string>& patterns, const std::vector<int>& keys,
            const std::filesystem::path& programFolder);
  // The first character of item c's cell of sheet n's pattern; nullopt when sheet n has no
  // pattern, a blank when its pattern is shorter.
  std::optional<std::vector<char>> ItemsOfSheet(int n, int itemCount) const;

  std::vector<std::string> Lines, Keys;
  StringGrid Matrix;
  bool MatrixVisible = false;
};

// The caption of a list: its name, then "   Code=" and the chosen code when the sheets are
// listed by code.
std::string ListCaption(const std::string& name, bool byCode, const std::string& code);

// RemedialList: per sheet, the items to study again.
class RemedialList {
 public:
  // rg: "Include Empty Answer" (wrong and empty items) or "Exclude Empty Answer" (wrong only).
  bool IncludeEmptyAnswer = true;
  // One row per row of the ID grid, the key row cleared; column 3 " 3, 7, 9". Returns the
  // messages of sheets without a pattern (their row number, ",-1").
  std::vector<std::string> ListRemedialItems(const StringGrid& idGrid, const StringGrid& answerGrid,
                                             const AnswerPatterns& patterns);
  StringGrid List;
};

// EmptyAnswerList / MultipleAnswerList: the sheets with an empty item, or an item marked more
// than once, one row each: running number, ID, secondary ID, the items "3,9" and the sheet's
// row in the Data window.
class EmptyAnswerList {
 public:
  // A sheet without a pattern is left out.
  void ListEmptyAnswers(const StringGrid& idGrid, const StringGrid& answerGrid,
                        const AnswerPatterns& patterns);
  StringGrid List;
};

class MultipleAnswerList {
 public:
  // A cell is multiply marked when, trimmed, it is "*" or longer than one character.
  void ListMultipleAnswers(const StringGrid& idGrid, const StringGrid& answerGrid);
  StringGrid List;
};

// The Data window row a list row names (column 4); -1 when none.
int ListedDataRow(const StringGrid& listGrid, int row);

// The review queues. Each answer row's own sheet gives the image name (the ID grid's
// "Image Name" on the same row), never the raw-data row at the same position, so key rows
// or a sorted raw grid cannot queue another sheet.
// Empty queue: nothing when the raw grid has no "image name" column or the answer grid's
// top-left heading is blank; else the sheets with a blank answer cell.
std::vector<std::string> QueueEmptyAnswerImages(const StringGrid& rawGrid, const StringGrid& idGrid,
                                                const StringGrid& answerGrid);
// Multiple queue: nullopt (the list keeps its entries) when the raw grid has no "image
// name" column; else the sheets with a multiply-marked cell.
std::optional<std::vector<std::string>> QueueMultipleAnswerImages(const StringGrid& rawGrid,
                                                                  const StringGrid& idGrid,
                                                                  const StringGrid& answerGrid);

}  // namespace qvr
