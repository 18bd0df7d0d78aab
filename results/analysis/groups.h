#pragma once
// Item groups: new result columns composed from the columns of a source grid (usually the
// raw data). Each group is one output column whose text joins chosen source columns and
// single literal characters; each part may be rewritten by a cell rule (arithmetic, a
// substring or a lookup in a file beside the template). The definitions live beside the
// template in "<template>.struk" (the groups) and "<template>.rule" (the rules).
//
// Group grid: row g is group g; column 0 its name (the output column's header), columns 1
// to 31 its parts up to the first blank cell. A part of one character (after trimming) is a
// literal; a longer part names a source column by its header. Groups run from row 0 to the
// row before the first blank name. The rule of a part sits at the same row and column of
// the rule grid.
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

// Rewrites a cell by a rule (comma text of rule items). A blank rule keeps the value. Else
// every item works on the lower-cased value and the last item that gives an output wins
// (empty when none does):
//   "=x*2"  arithmetic: the first of + - * / in the rest; "x" is the value; an operand that
//           is not digits and "." counts 0; a division by 0 divides by 1; "0.##" after a
//           division or a right operand with a point, else rounded (halves to even). An
//           item without an operator gives the value; a number with two points nothing.
//   "3-2"   the 2 characters from position 3 (from 1); numbers that are not whole: nothing.
//   "names.txt"  a lookup: the first line of the file beginning with the value and ","
//           gives the text after the comma (at most 100 characters). Only files in
//           lookupFolder count, so a rule file that travels with a template cannot read other
//           files: a full path is read only when it leads there (however the folder is spelt
//           in it), a name holding ".." is no lookup, and a file that lies elsewhere once
//           the links on its way are followed (a linked folder, a linked file) is not read
//           either. An item with a "/" or "\" in it is a file name, whatever "-" its
//           folders hold.
//           Such a refused name is added to refused (when given), for the user to be told.
struct RefusedLookup {
  std::string Name;  // as the rule gives it
  // Where the name led, out of the folder, through a link in it (a linked folder or file);
  // empty when the name itself lies outside.
  std::filesystem::path LeadsTo;
};
std::string ApplyCellRule(const std::string& value, const std::string& rule,
                          const std::filesystem::path& lookupFolder,
                          std::vector<RefusedLookup>* refused = nullptr);

class GroupDefinitions {
 public:
  static constexpr int kColumns = 32;       // name + 31 parts
  static constexpr int kRows = 1000;        // groups the grid holds
  static constexpr int kRuleFileLines = 1256;

  GroupDefinitions();

  // ---- Files ----
  static std::filesystem::path GroupFile(const std::string& templatePath) { return templatePath + ".struk"; }
  static std::filesystem::path RuleFile(const std::string& templatePath) { return templatePath + ".rule"; }
  // Loads "<path>.struk" (and "<path>.rule" when present): line i into row i, rows beyond
  // the file kept. False when there is no group file, or when a line cannot be read (error
  // names the file and line; nothing is changed then).
  bool LoadDefinitions(const std::string& templatePath, std::string* error = nullptr);
  // Writes both files (each replaced whole). False, with the reason, when not written.
  bool SaveDefinitions(const std::string& templatePath, std::string* error = nullptr) const;

  // ---- Editing ----
  // Every cell of the group grid emptied (the rules stay).
  void Clear();
  // Every source column becomes a group of itself.
  void AddAll(const std::vector<std::string>& sourceNames);
  // Puts a source name into the first blank cell (columns 0 to 10) of the row; the column
  // used, or -1 when the row is full.
  int AddSourceName(int row, const std::string& name);
  // Swaps the row with the one above (up) or below; the row now holding it, unchanged at
  // the ends.
  int MoveRow(int row, bool up);
  // The number of groups: rows before the first blank name.
  int GroupCount() const;

  // ---- Building ----
  // The target gets a column per group (after "No." when numbered) and a row per source
  // row: row 0 the names, body rows from 1 the composed texts. A literal is added only
  // after some text, so literals never lead; a part naming no source column gives nothing.
  // withoutNumber drops the first column afterwards.
  void BuildGroupGrid(bool numbered, const StringGrid& source, StringGrid& target, bool withoutNumber,
                      const std::filesystem::path& lookupFolder);
  // The resolved part codes of the last build, one list per group: a source column's index,
  // or minus a literal's position in the group's literal buffer.
  std::vector<std::vector<int>> LastCodes;
  // One message per rule of the last build that named a lookup file outside the template's
  // folder (such a file is not read), naming the rule, the file and the folder, and asking for
  // the file's name once the file lies there; or, for a name in the folder that a link leads
  // out of it, saying so and where it leads.
  std::vector<std::string> RefusedLookups;

  StringGrid Groups;    // the groups
  StringGrid Rules;  // the rules, sized like the groups so no part's rule is lost
  std::vector<std::string> SourceNames;
  std::string Caption = "Groups Dialog";
};

}  // namespace qvr
