#pragma once
// The answer-form generator's state without its window: one row per field object of the
// design (answer block, date, ID, name, checklist) with the answer the printed sheet should
// carry, the answer file JAWAB.txt in the design's batch folder, and the answers put into
// the objects' FillText right before each drawing.
//
// An answer holds one character per item in item order: a choice letter marks that choice,
// a blank leaves the item unmarked. A checklist has one character whose low four bits give
// the option to mark ("A" or "1" the first). The answers of an answer file by name are
// AnswerFileEntries, formerly JawabAnswers.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "designer/model/placed_object.h"

namespace qvr {

// One row of the answer grid: the hidden object index, "T", "L", "Var" and "Val".
struct AnswerRow {
  int ObjectIndex = -1;
  std::string FirstChoice;    // first choice character in lower case ("a" for a checklist)
  int ItemCount = 0;        // item count
  std::string Name;  // the object's name
  std::string Answer;  // the answer
  friend bool operator==(const AnswerRow&, const AnswerRow&) = default;
};

// Answer blocks, dates, IDs, names and checklists get a row; deleted objects do not, since
// they are not on the printed sheet.
bool IsAnswerFieldObject(const PlacedObject& object);
// 1 for a checklist; else the row count when the object runs horizontally and the column
// count when it does not.
int AnswerItemCount(const PlacedObject& object);

// The answers of a JAWAB.txt text by name, as read: the value is everything after the first
// "=" up to the line end, never trimmed, so unmarked first or last items keep their places.
// Names compare without regard to case; the first line of a name counts.
class AnswerFileEntries {
 public:
  AnswerFileEntries() = default;
  static AnswerFileEntries FromText(std::string_view text);
  // An unreadable or missing file reads as no answers.
  static AnswerFileEntries FromFile(const std::filesystem::path& path);
  // The answer of a name, empty when missing.
  std::string Answer(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // upper-cased name, value
};

// The rows of every field object in object-list order, each
// with its answer from the file.
std::vector<AnswerRow> AnswerRowsOf(const PlacedObjectList& objects, const AnswerFileEntries& answers);
// `OrderRows`: ID first, then IDNAME, then every other row by upper-cased name.
std::vector<AnswerRow> OrderRows(std::vector<AnswerRow> rows);

// <design path without extension>/JAWAB.txt.
std::filesystem::path AnswerFilePathOf(const std::filesystem::path& designPath);
// The file text: "[Answer]", then name=answer per row in row order, lines ended by CR LF.
std::string AnswerFileText(const std::vector<AnswerRow>& rows);
// Writes the file, making its folder when missing; the old file is replaced only by a
// whole new one. False with the reason in error.
bool SaveAnswerFile(const std::filesystem::path& answerFilePath, const std::vector<AnswerRow>& rows,
                    std::string* error = nullptr);
// An empty JAWAB.txt (and its folder, one level) when none exists yet. False when it could
// not be made.
bool EnsureAnswerFile(const std::filesystem::path& answerFilePath);

// What of the answers the filled form cannot show, and why, one line per reason (empty when
// it shows them all): characters that are no choice the field prints (a letter in an ID of
// digits), characters beyond the field's items, a checklist answer that names no option.
// Blanks leave their items unmarked and are never named. The answers themselves stay as
// typed.
std::string AnswersNotOnForm(const std::vector<AnswerRow>& rows, const PlacedObjectList& objects);

// `ApplyAnswers`: each row's object gets the row's answer in upper case as its FillText.
void ApplyAnswers(const std::vector<AnswerRow>& rows, PlacedObjectList& objects);

// The answers on the design for one output, taken back when it ends, whether it drew or
// not: a print that could not start, or an object the drawing passed over (a hidden layer,
// a checklist answer that names no option), must not leave marks for the next output (the
// blank sheet's PDF or print, the canvas). A drawing uses the answers up, so an output that
// draws twice (the preview page, then the printer's) puts them on again between.
class AnswersOnDesign {
 public:
  AnswersOnDesign(std::vector<AnswerRow> rows, PlacedObjectList& objects);
  ~AnswersOnDesign();
  AnswersOnDesign(const AnswersOnDesign&) = delete;
  AnswersOnDesign& operator=(const AnswersOnDesign&) = delete;
  void PutOnAgain();

 private:
  std::vector<AnswerRow> rows_;
  PlacedObjectList& objects_;
};

// The answer as the entry grid shows it: one text per item, padded with blanks up to the
// item count (an answer longer than the count keeps its extra characters as items).
std::vector<std::string> AnswerEntryItems(const std::string& answer, int itemCount);
// "OK" of the entry window: the items joined in order, blanks included (an empty cell
// counts as a blank, a longer one gives its first character).
std::string JoinAnswerEntryItems(const std::vector<std::string>& items);
// The character a key types into the entry grid's current item. Keys A to E give "A" to "E"
// and number-pad 1 to 5 give "a" to "e"; any other key writes the character it types, as
// in a spreadsheet (letters in upper case, a blank for the space bar), so digits of an ID
// and letters of a name are typed straight in. 0 for a key that types no printable
// character (arrows, Enter, F2 and the like keep their meaning in the grid). qtKey is a
// Qt::Key value, typed the character the key produced (0 for none).
char AnswerEntryKey(int qtKey, bool numberPad, char32_t typed);

}  // namespace qvr
