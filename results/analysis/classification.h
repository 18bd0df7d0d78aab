#pragma once
// Answer classification ("Answer Classification"): the items of a test sorted into named
// classes (topics, competences), kept in a class file beside the sheet template, and turned
// into a sub-score catalogue: for every sheet and every class the answers, the counts of
// right, wrong and empty answers and two scores. The catalogue is appended to the Data
// window's raw-data grid; the group item analysis offers the classes as item filters.
//
// Class grid (Classes): row 0 "No." and the class names; row i stands for item i (column 0 its
// number); a member cell holds two blanks and the item number ("  7"), other cells are
// blank. An item belongs to one class at most.
//
// Class file (template path with ".cls"): one comma-text line per grid row.
// Sub-score catalogue cbt_katalog.txt and header_cbt_katalog.txt in the data folder, fields
// separated by the catalogue list separator.
//
// Runs headless; the Answer Classification window shows this state.
#include <filesystem>
#include <functional>
#include <string>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;

// One class of one sheet.
struct ClassSubScoreResult {
  std::string answers;   // the member items' answer cells, in item order
  int right = 0, wrong = 0, empty = 0;
  int items = 0;         // Q: member items taking part
  std::string classScore;  // "Local": "#0.00"
  std::string testScore;   // "Score": "#0.00", empty when the divisor is 0
};

class ClassificationState {
 public:
  explicit ClassificationState(DataWindowState& data);

  // The class file of a template: its path with the extension ".cls" (an existing file in
  // another letter case is taken).
  static std::filesystem::path ClassFileOf(const std::string& templatePath);

  // Loads the template's class file, or makes a fresh grid of the project's items ("No.,C1";
  // enabled only with more than one item).
  void OpenClasses(const std::string& templatePath);
  // Loads a class file. False, with a message naming the file and the line, and the grid
  // unchanged, when a line is short or names an unknown item; false without a message when
  // the file does not exist.
  bool LoadClassFile(const std::filesystem::path& file);
  // Writes every grid row as comma text; false (the user told) when it cannot be written.
  bool SaveClassFile(const std::filesystem::path& file);
  // The project's item count from header_full_katalog.txt and the template's answer
  // objects; 0 after a message when the header file is missing or names no answer object.
  int CountProjectItems(const std::string& templatePath);

  // ---- Popup ----
  // Proposed names: "C" and the current column (insert) or the next one (add).
  static std::string InsertClassProposal(int col) { return "C" + std::to_string(col); }
  static std::string AddClassProposal(int col) { return "C" + std::to_string(col + 1); }
  // A new empty class at col (the others move right), or after col.
  void InsertClass(int col, const std::string& name);
  void AddClass(int col, const std::string& name);
  void DeleteClass(int col);
  void RenameClass(int col, const std::string& name);

  // ---- Mouse ----
  // A left press remembers the cell; the release toggles every row from the pressed row to
  // the released one in the pressed column. The right button only selects.
  void MouseDown(int col, int row, bool leftButton);
  void MouseUp(int col, int row);
  // A member mark is removed; a blank cell becomes a mark only when the item has none.
  void ToggleCell(int col, int row);
  // The status bar's first panel: the row and the class under the pointer.
  void MouseMove(int col, int row);

  // ---- Sub-scores ----
  // Writes the sub-score catalogue and its header and appends it to the raw-data grid
  // (weight sums for page type "0"). False, with a message and nothing written, when a score
  // input is not a whole number or a right count is missing from the conversion list.
  bool WriteClassCatalogue();
  // Class k (grid column) of the answer row r of AnswerGrid. False, with the reason, on a bad
  // score input or conversion.
  bool ClassSubScore(int k, int r, ClassSubScoreResult& out, std::string& error) const;
  bool WriteClassSums();

  // How the catalogue joins the raw-data grid; steps left empty are skipped.
  std::function<bool(const std::filesystem::path&)> AppendCatalogueByOrder;
  std::function<bool(const std::filesystem::path&)> AppendCatalogueById;
  std::function<bool()> AppendScoresByOrder;  // the data view's score columns

  // ---- State the window shows ----
  StringGrid Classes;
  std::string ClassFile;
  std::string PointerText, ClassText;
  bool GridEnabled = true;
  bool Visible = false;
  bool RawPageShown = false;  // the raw-data page was brought to the front
  int PressedCol = -1, PressedRow = -1;

 private:
  bool IsMember(int col, int row) const;
  void SetClassFile(const std::filesystem::path& file);
  // Writes cbt_katalog.txt and its header into the batch folder of `templatePath`, then hands
  // the catalogue to the raw grid (by ID or by scanning order) with the scores after it.
  bool WriteCbtCatalogue(const std::filesystem::path& templatePath, const std::vector<std::string>& lines,
                         const std::vector<std::string>& names, bool appendById);

  DataWindowState& data_;
};

}  // namespace qvr
