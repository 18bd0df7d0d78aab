#pragma once
// Editing keys and per-item scoring: the answer key editor (AnswerKeyEditor,
// formerly TLembarJawab), the code chooser (CodeChoice, formerly TGetPilihanKode), the Scoring
// Manager (ItemScoring, formerly TGetPilihanScoring) and the column choice
// (AverageColumnChoice, formerly TAverageSelection), as plain state; their windows show and
// drive these.
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;

// True when a typed version code can be stored: not empty, and no blank, comma, double
// quote, "[", "]" or "=" (Answer.txt keeps codes as comma text and names a section after
// each).
bool IsValidVersionCode(const std::string& code);

// The answer key editor's grid: "Cell" (the object's name on its first item's row), "No.",
// then one column per version code; cells hold a letter, a group "(AB)" or nothing.
struct AnswerKeyEditor {
  StringGrid Keys;
  std::string KeyEditorPath;
  int Col = 2, Row = 1;  // the current cell

  // Fills the grid for the project at templatePath from Answer.txt when it exists, else
  // from the keys of the last scoring. False (error set, grid unusable) when Answer.txt
  // cannot be read or names no valid code.
  bool Fill(const DataWindowState& data, const std::string& templatePath, std::string& error);
  // The cell being left, in a code column below the header: upper-cased, and a text of
  // more than one character bracketed "(...)".
  void SelectCell(int col, int row);
  static std::string NormaliseKeyCell(const std::string& text);
  // A released key: a letter A to Z goes into the current cell; anything else is ignored.
  void TypeKey(char key);
  // The proposal for "Add Column": the column count less 1.
  std::string AddColumnProposal() const;
  // Adds a code column at the right; false (error set) for a code that cannot be stored
  // or is already there.
  bool AddCodeColumn(const std::string& code, std::string& error);
  // Deletes the current column unless it is the last code column.
  bool DeleteCodeColumn();
  // Renames the current code column; false (error set) for a code that cannot be stored.
  bool RenameCodeColumn(const std::string& code, std::string& error);
  // Writes Answer.txt and re-opens the project with the new keys; false (the user told,
  // nothing written) when a code is invalid or the file cannot be written.
  bool SaveKeys(DataWindowState& data, std::string& error);
};

// The code chooser: the project's version codes; the chosen one restricts reports.
struct CodeChoice {
  std::vector<std::string> Codes;
  int Chosen = -1;
  bool OkEnabled = false;
  bool Accepted = false;
  void ChooseCode(int index) {
    Chosen = index;
    OkEnabled = index >= 0 && index < static_cast<int>(Codes.size());
  }
};

// The Scoring Manager for one item (column c of the weight grid).
struct ItemScoring {
  static constexpr int kMaxMarks = 44;
  std::string Caption;
  StringGrid Marks;  // "Code", "Answer", "Bonus", "Cancel"; one row per version code
  std::string Weight = "1";
  bool Cancelled = true;
  bool GridVisible = false;
  int Column = -1;

  // Prepares the manager for column c: the codes in key order with each code's key for the
  // item, the weight and the marks of the item.
  void EditItemScoring(const DataWindowState& data, int c);
  // The chosen entry shows its first two characters ("1", "0 ", "-1").
  void ChooseWeight(const std::string& entry);
  // A click on a Bonus or Cancel cell: the row keeps at most one mark; a mark clicked again
  // goes away.
  void ToggleMark(int col, int row);
  // What the weight cell stores for the combo text: "1" stores "1", "0" (Bonus) stores an
  // empty weight, counted right for every sheet, "-1" (Cancel) stores "0", left out of the
  // counts; another number is stored as typed.
  static std::string StoredWeight(const std::string& comboText);
  // The combo text that shows a stored weight.
  static std::string ShownWeight(const std::string& stored);
  // One character per code row, at most 44: "b" bonus, "c" cancel, "." neither.
  std::string MarkString() const;
  // OK: stores weight and marks into the weight grid, saves [Bobot] and re-scores.
  void StoreAndRescore(DataWindowState& data);
};

// The column choice of the raw grid's average: a check list, true only when accepted.
struct AverageColumnChoice {
  std::vector<std::string> Items;
  std::vector<bool> Checked;
  bool CheckAll = false;
  bool Accepted = false;
  void Reset(const std::vector<std::string>& items) {
    Items = items;
    Checked.assign(items.size(), false);
    CheckAll = false;
    Accepted = false;
  }
  void CheckAllColumns(bool checked) {
    CheckAll = checked;
    Checked.assign(Items.size(), checked);
  }
  std::vector<std::string> CheckedItems() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < Items.size(); ++i)
      if (Checked[i]) out.push_back(Items[i]);
    return out;
  }
};

}  // namespace qvr
