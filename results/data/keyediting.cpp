// The key editor, the code chooser and the Scoring Manager as plain state.
#include "results/data/keyediting.h"

#include <algorithm>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/tokens.h"
#include "engine/template/template_loader.h"
#include "results/data/answerkeys.h"
#include "results/data/datastate.h"

namespace qvr {

namespace fs = std::filesystem;

// Holds the editing state of three dialogs as plain data, without any window code. The answer key
// editor fills its Keys grid from the batch's Answer.txt, or else from the keys already loaded. It
// lays the grid out as object name, item number, then one column per version code, and lets the
// user edit it cell by cell; SaveKeys writes the grid back and reopens the processed data.
// ItemScoring turns one item's stored weight and its per-code bonus/cancel marks into what the
// Scoring Manager shows, and back, then rescores. The code chooser loads the version codes and
// records which one the user accepted.
bool IsValidVersionCode(const std::string& code) {
  return !code.empty() && code.find_first_of(" \t,\"[]=\r\n") == std::string::npos;
}

// ---------------------------------------------------------------------------------------
// Answer key editor

namespace {

// Items of an answer object: a single-cell object is one item, a row of options across
// the sheet one item per column, a list down the sheet one item per row.
int ObjectItemCount(const IniFile& tpl, const std::string& name) {
  // A missing "horizontal" reads as 1, so the count then comes from "row". A missing count reads
  // as 0.
  if (tpl.ReadInteger(name, "type", 0) == 8) return 1;
  if (tpl.ReadInteger(name, "horizontal", 1) == 0) return tpl.ReadInteger(name, "col", 0);
  return tpl.ReadInteger(name, "row", 0);
}

}  // namespace

bool AnswerKeyEditor::Fill(const DataWindowState& data, const std::string& templatePath,
                           std::string& error) {
  KeyEditorPath = templatePath;
  std::vector<std::string> codes;
  std::vector<std::vector<std::string>> keys;  // per code, one slot per item

  // An Answer.txt in the batch folder, found ignoring case, wins over the keys already loaded in
  // data.
  if (auto file = FindPathNoCase(DataWindowState::BatchFolderOf(templatePath) / "Answer.txt")) {
    std::string why;
    auto ini = IniFile::FromFile(*file, FileKind::Template, &why);
    if (!ini) {
      error = why.empty() ? "Cannot read " + file->string() : why;
      return false;
    }
    // A missing codes line means the single code "1". One invalid code rejects the whole file
    // rather than skipping it.
    const std::string line = ini->ReadString("answer", "codes", "1");
    codes = SplitCommaText(line);
    if (codes.empty() || !std::all_of(codes.begin(), codes.end(), IsValidVersionCode)) {
      error = file->string() + ": the line \"codes=" + line + "\" names no valid version codes";
      return false;
    }
    for (const std::string& code : codes) {
      std::string text;
      // Every value whose key starts with j or J in the code's section is trimmed and joined in
      // key order, then parsed into item slots.
      for (const std::string& key : ini->KeyNames(code))
        if (!key.empty() && (key[0] == 'j' || key[0] == 'J')) text += Trim(ini->ReadString(code, key));
      keys.push_back(ParseKeyAnswers(text));
    }
  } else {
    // Each code's key from its own item slots, so a group "(AB)" stays one item.
    for (int k = 0; k < data.Keys.KeyCount && static_cast<size_t>(k) < data.Keys.Slots.size(); ++k) {
      const AnswerKey& key = data.Keys.Slots[static_cast<size_t>(k)];
      // An unusable code is replaced by its 1-based slot number, so the third slot becomes "3".
      codes.push_back(IsValidVersionCode(key.Code) ? key.Code : std::to_string(k + 1));
      keys.push_back(key.Items.empty() ? ParseKeyAnswers(key.Answer) : key.Items);
    }
    // With no keys at all, one empty code "1" is made so the grid still has a code column.
    if (codes.empty()) {
      codes.push_back("1");
      keys.emplace_back();
    }
  }

  // There is one row per answer column (item) below the header row. Columns 0 and 1 are the object
  // name and item number, and codes start at column 2.
  const int n = data.AnswerGrid.ColCount();
  Keys.SetSize(0, 0);
  Keys.SetSize(static_cast<int>(codes.size()) + 2, n + 1);
  Keys.SetFixedRows(1);
  Keys.SetCell(0, 0, "Cell");
  Keys.SetCell(1, 0, "No.");
  for (size_t j = 0; j < codes.size(); ++j) {
    const int col = static_cast<int>(j) + 2;
    Keys.SetCell(col, 0, codes[j]);
    for (int i = 0; i < n; ++i) {
      const std::string& slot = ItemSlot(keys[j], i);
      // A "#" or blank slot shows as an empty cell; other answers are upper-cased.
      Keys.SetCell(col, i + 1, slot == "#" || Trim(slot).empty() ? std::string() : UpperCase(slot));
    }
  }
  for (int i = 1; i <= n; ++i) Keys.SetCell(1, i, std::to_string(i));

  // Object names on the row of their first item.
  if (auto tpl = OpenTemplate(templatePath)) {
    int row = 1;
    for (const std::string& name : SplitCommaText(tpl->ReadString("Global", "Element"))) {
      if (name.empty() || (name[0] != 'j' && name[0] != 'J')) continue;
      if (row <= n) Keys.SetCell(0, row, name);
      // The row moves on by the object's item count (a negative count counts as 0). Objects not
      // starting with j/J take no rows, and names past the last item are not written.
      row += std::max(0, ObjectItemCount(*tpl, name));
    }
  }
  // The cursor starts on the first code's first item.
  Col = 2;
  Row = 1;
  return true;
}

std::string AnswerKeyEditor::NormaliseKeyCell(const std::string& text) {
  std::string t = UpperCase(Trim(text));
  // An answer of two or more characters gets the missing parenthesis added, so " ab " becomes
  // "(AB)" and "(AB" becomes "(AB)"; one letter or an empty cell is left as it is.
  if (t.size() > 1) {
    if (t.find('(') == std::string::npos) t = "(" + t;
    if (t.find(')') == std::string::npos) t += ")";
  }
  return t;
}

void AnswerKeyEditor::SelectCell(int col, int row) {
  // The cell being left is normalised, but only if it is a code cell.
  if (Col >= 2 && Row >= 1) Keys.SetCell(Col, Row, NormaliseKeyCell(Keys.Cell(Col, Row)));
  Col = col;
  Row = row;
}

void AnswerKeyEditor::TypeKey(char key) {
  if (Col < 2 || Row < 1) return;
  // A letter replaces the whole cell with that one upper-case letter; any other key is ignored.
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  if (key >= 'A' && key <= 'Z') Keys.SetCell(Col, Row, std::string(1, key));
}

// ColCount is two fixed columns plus the codes, so with 3 codes this proposes "4".
std::string AnswerKeyEditor::AddColumnProposal() const { return std::to_string(Keys.ColCount() - 1); }

namespace {

bool CheckNewCode(const StringGrid& grid, const std::string& code, int except, std::string& error) {
  if (!IsValidVersionCode(code)) {
    error = "\"" + code + "\" cannot be a code: use no blank, comma, quote, [, ] or =";
    return false;
  }
  // Duplicates are found ignoring case; except lets a renamed column keep its own code.
  for (int c = 2; c < grid.ColCount(); ++c)
    if (c != except && SameText(grid.Cell(c, 0), code)) {
      error = "The code \"" + code + "\" is there already";
      return false;
    }
  return true;
}

}  // namespace

bool AnswerKeyEditor::AddCodeColumn(const std::string& code, std::string& error) {
  if (!CheckNewCode(Keys, code, -1, error)) return false;
  Keys.SetColCount(Keys.ColCount() + 1);
  Keys.SetCell(Keys.ColCount() - 1, 0, code);
  return true;
}

bool AnswerKeyEditor::DeleteCodeColumn() {
  // One code column always stays, and the two fixed columns are not codes.
  if (Col < 2 || Col >= Keys.ColCount() || Keys.ColCount() <= 3) return false;
  // The column is taken out of every row, header included, before the count shrinks, so the
  // columns to its right move left with their cells.
  for (int r = 0; r < Keys.RowCount(); ++r) {
    std::vector<std::string> cells = Keys.Row(r);
    cells.erase(cells.begin() + Col);
    Keys.SetRowCells(r, cells);
  }
  Keys.SetColCount(Keys.ColCount() - 1);
  // Col is clamped so a deleted last column leaves the cursor on the new last one.
  Col = std::min(Col, Keys.ColCount() - 1);
  return true;
}

bool AnswerKeyEditor::RenameCodeColumn(const std::string& code, std::string& error) {
  if (Col < 2 || Col >= Keys.ColCount()) return false;
  if (!CheckNewCode(Keys, code, Col, error)) return false;
  Keys.SetCell(Col, 0, code);
  return true;
}

bool AnswerKeyEditor::SaveKeys(DataWindowState& data, std::string& error) {
  // All codes are checked again, so a grid with any duplicate or invalid code is not written.
  SelectCell(Col, Row);  // the cell being edited counts as left
  for (int c = 2; c < Keys.ColCount(); ++c)
    if (!CheckNewCode(Keys, Keys.Cell(c, 0), c, error)) return false;
  if (!WriteAnswerKey(KeyEditorPath, Keys, &error)) return false;
  data.OpenProcessedData(KeyEditorPath, false, false);
  return true;
}

// ---------------------------------------------------------------------------------------
// Scoring Manager

std::string ItemScoring::StoredWeight(const std::string& comboText) {
  // Only the first word of the combo text counts, so "2 points" gives "2". The combo's "0" is
  // stored as empty and "-1" as "0"; ShownWeight maps them back.
  std::string t = Trim(comboText);
  t = t.substr(0, t.find(' '));
  if (t == "0") return "";
  if (t == "-1") return "0";
  return t;
}

std::string ItemScoring::ShownWeight(const std::string& stored) {
  const std::string t = Trim(stored);
  if (t.empty()) return "0";
  if (t == "0") return "-1";
  return t;
}

void ItemScoring::EditItemScoring(const DataWindowState& data, int c) {
  // The edit stays cancelled until StoreAndRescore runs.
  Cancelled = true;
  Column = c;
  Weight = ShownWeight(data.WeightRow.Cell(c, 0));
  GridVisible = data.ByCodeVisible;
  if (!GridVisible) {
    Caption = "Scoring Option  ";
    return;
  }
  Caption = "Scoring Option  for " + std::to_string(c + 1);
  const std::vector<std::string>& codes = data.CodeChooser.Codes;
  Marks.SetSize(0, 0);
  Marks.SetSize(4, static_cast<int>(codes.size()) + 1);
  Marks.SetFixedRows(1);
  Marks.SetRowCells(0, {"Code", "Answer", "Bonus", "Cancel"});
  // The mark string has one character per code, in code order. It is padded with blanks so a short
  // or empty string gives every code a character.
  std::string marks = data.WeightRow.Cell(c, 1);
  marks.resize(std::max(marks.size(), codes.size()), ' ');
  for (size_t k = 0; k < codes.size(); ++k) {
    const int row = static_cast<int>(k) + 1;
    Marks.SetCell(0, row, codes[k]);
    // Each code's own key slot for the item, so a group "(AB)" is one answer.
    if (static_cast<int>(k) < data.Keys.KeyCount && k < data.Keys.Slots.size())
      Marks.SetCell(1, row, ItemSlot(data.Keys.Slots[k].Items, c));
    if (marks[k] == 'b') Marks.SetCell(2, row, "v");
    if (marks[k] == 'c') Marks.SetCell(3, row, "v");
  }
}

// Keeps the first two characters of the chosen entry; StoredWeight later cuts at the first blank.
void ItemScoring::ChooseWeight(const std::string& entry) { Weight = entry.substr(0, 2); }

void ItemScoring::ToggleMark(int col, int row) {
  // Only the Bonus and Cancel columns of code rows react. The two marks exclude each other, and
  // clicking a marked cell clears both.
  if (row < 1 || row >= Marks.RowCount() || col < 2 || col > 3) return;
  const bool wasBlank = Trim(Marks.Cell(col, row)).empty();
  Marks.SetCell(2, row, "");
  Marks.SetCell(3, row, "");
  if (wasBlank) Marks.SetCell(col, row, "v");
}

std::string ItemScoring::MarkString() const {
  std::string s;
  // Writes one character per code row, up to kMaxMarks; a row with both marks counts as bonus.
  for (int r = 1; r < Marks.RowCount() && static_cast<int>(s.size()) < kMaxMarks; ++r) {
    if (!Trim(Marks.Cell(2, r)).empty())
      s += 'b';
    else if (!Trim(Marks.Cell(3, r)).empty())
      s += 'c';
    else
      s += '.';
  }
  return s;
}

void ItemScoring::StoreAndRescore(DataWindowState& data) {
  Cancelled = false;
  // A column outside the weight row stores nothing and triggers no rescore, though the edit no
  // longer counts as cancelled.
  if (Column < 0 || Column >= data.WeightRow.ColCount()) return;
  data.WeightRow.SetCell(Column, 0, StoredWeight(Weight));
  // Marks are written only when the grid was shown, so otherwise the item keeps its existing
  // marks.
  if (GridVisible) data.WeightRow.SetCell(Column, 1, MarkString());
  data.SaveWeightsAndRescore();
}

// ---------------------------------------------------------------------------------------
// Code chooser (the Data window's part)

void DataWindowState::LoadCodes() {
  CodeChooser.Codes.clear();
  // Codes come from Answer.txt when it can be read, else from the codes of the last loaded keys.
  if (auto file = FindPathNoCase(BatchFolderOf(CurrentTemplatePath) / "Answer.txt"))
    if (auto ini = IniFile::FromFile(*file, FileKind::Template)) CodeChooser.Codes = SplitCommaText(ini->ReadString("answer", "codes", "1"));
  if (CodeChooser.Codes.empty()) CodeChooser.Codes = SplitCommaText(Keys.LastKeyCodes);
}

void DataWindowState::ChooseCode() {
  // Starts a new choice with nothing selected; -1 means no code.
  SelectedCodeIndex = -1;
  SelectedCode.clear();
  ByCodeCaption = "By Code";
  CodeChooser.Chosen = -1;
  CodeChooser.OkEnabled = false;
  CodeChooser.Accepted = false;
}

void DataWindowState::CodeChooserOk() {
  const int i = CodeChooser.Chosen;
  if (i < 0 || i >= static_cast<int>(CodeChooser.Codes.size())) return;
  // SelectedCodeIndex is 1-based, so the first code gives 1.
  SelectedCodeIndex = i + 1;
  SelectedCode = CodeChooser.Codes[static_cast<size_t>(i)];
  ByCodeCaption = "By Code = " + SelectedCode;
  CodeChooser.Accepted = true;
}

// By Code stays checked only when a code was accepted since ChooseCode.
void DataWindowState::CodeChooserClosed() { ByCodeChecked = SelectedCodeIndex >= 0; }

void DataWindowState::SaveWeightsAndRescore() {
  // The settings are saved before rescoring.
  SaveScoreSettings();
  RescoreProject(CurrentTemplatePath);
}

}  // namespace qvr
