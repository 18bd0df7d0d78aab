#pragma once
// What the Extras editor ("Extras Edit") does, formerly GlobalEditState: over the Extras rows of the open
// design: the grid it shows (a comma value can be opened into one sub-row per element), editing a
// value (a choice list, a spin edit over whole numbers, or typed text), adding a key through
// the name picker, deleting a row, and the change test when it closes. The Extras rows of
// the design stay the one store: sub-rows are a view, and every edit of one writes the
// joined value back at once. Runs without a display.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "designer/app/designerstate.h"

namespace qvr {

// One line of the editor's grid.
struct ExtrasGridLine {
  std::string Key;
  std::string Value;
  std::string Mark;  // "-" an opened row, "+" one of its sub-rows, "" otherwise
  int Row = -1;      // the Extras row it shows; -1 for the blank line of an empty grid
  int Element = -1;  // for a sub-row, its element of the row's comma value
};

// How a press on a value is edited.
struct ExtrasValueEdit {
  enum Kind { None, Choice, Spin, Text, Collapsed } kind = None;
  int Line = -1;                      // the grid line that is edited
  std::vector<std::string> Choices;   // for Choice
  std::string Value;                  // the value shown by the editor
  int Number = 0;                     // for Spin
};

class ExtrasEditorState {
 public:
  explicit ExtrasEditorState(DesignerState& state) : Designer(state) {}

  DesignerState& Designer;
  // The rows as the Options window opened the editor; closing compares against them.
  std::vector<ExtrasRow> ExtrasBefore;
  // Shows a message (through the language table); empty: none.
  std::function<void(const std::string&)> ShowMessage;
  // Called when a form_width or form_height edit made the form size Custom.
  std::function<void()> FormSizeChanged;

  static constexpr int RowHeight = 20;

  ExtrasGrid& Extras() { return Designer.Design.Extras; }
  const ExtrasGrid& Extras() const { return Designer.Design.Extras; }

  // The names the picker offers, "<OTHER>" last.
  static const std::vector<std::string>& PickerNames();
  // Value choices by key: "corner" offers "auto" and "manual".
  static std::vector<std::string> DomainChoices(const std::string& key);
  // Why a name typed under "<OTHER>" cannot become a row: blank, holding "=", "[", "]",
  // ";" or a control character, a key the designer writes itself, or a key already held
  // (ignoring case). Empty when it can.
  static std::string RefuseOtherKey(const std::string& key, const ExtrasGrid& extras);

  // The lines of the grid: every row, an opened row followed by its sub-rows; one blank
  // line when there are no rows.
  std::vector<ExtrasGridLine> Lines() const;
  int LineCount() const { return static_cast<int>(Lines().size()); }
  bool IsOpened(int row) const;
  // Window heights: after loading, after adding or deleting, and when the Options window
  // opens the editor.
  int LoadedHeight() const { return (RowHeight + 1) * LineCount() + 70; }
  int EditedHeight() const { return LineCount() * (RowHeight + 1) + 120; }
  int OpenedHeight() const { return LineCount() * (RowHeight + 1) + 140; }

  // Fills the rows from [Global] lines (as the design file's reader gives them); opened rows close.
  void LoadExtras(const std::vector<ExtrasRow>& lines);
  // Empties the rows (the first-save flag is set); opened rows close.
  void ClearExtras();
  // The Options window opens the editor: the rows are remembered for the change test.
  void OpenFromOptions();

  // A press on the value of a grid line.
  ExtrasValueEdit EditValueCell(int line);
  // Writes text as the value of a grid line; a sub-row's row takes the joined elements.
  // form_width and form_height take whole numbers only (else false and why) and make the
  // form size Custom with the custom width and height from those two rows.
  bool SetValue(int line, const std::string& text, std::string* why = nullptr);
  // A picked name becomes a row with an empty value: in the grid's only row when its key is
  // empty, else appended. False when the name is empty or a row has that key already.
  bool AddKey(const std::string& name);
  // "--": removes a row (its sub-rows with it) or one element of an opened row; the only
  // row is emptied instead.
  void DeleteLine(int line);
  // "Close": true when the rows differ from ExtrasBefore, which is then an undo step
  // "Extras" and an unsaved change.
  bool CloseEditor();

  // The custom page size the rows give: form_width and form_height plus two design grid
  // cells each; a row that is missing or no whole number gives the page's own size.
  PageSize CustomSizeFromExtras() const;

 private:
  std::set<std::string> opened_;  // keys (lower case) of the opened rows
};

}  // namespace qvr
