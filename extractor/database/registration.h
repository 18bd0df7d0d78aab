#pragma once
// The registration table and its verification, without windows.
//
// RegistrationTableState (formerly DatabisState) is what the DataBase window shows: the
// registration table (a dBASE table of registered candidates), its search, its filter and
// the candidate panel of a correction. RegistrationCheckState (formerly RegisterExamState)
// is what the "Register-Exam" window shows: the three verifications of the sheet list
// against that table, their result grids and files, and the ID corrections written into a
// sheet's ID tag and read again.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database/dbf_export.h"
#include "engine/database/dbf_table.h"

namespace qvr {

namespace fs = std::filesystem;

// The key and name fields of the registration table, chosen on the options window's
// Database page and read by the verification and the search.
struct RegistrationFields {
  std::string RegKeyField;
  std::string RegNameField;
};

class RegistrationTableState {
 public:
  explicit RegistrationTableState(RegistrationFields& fields) : fields_(fields) {}

  // Switches to the table at path (when it is not the one open already, or always with
  // reload). False with a message when it is no table; the table open before stays open.
  bool SelectTable(const fs::path& path, std::string& message, bool reload = false);
  const DbfTable* Table() const { return table_ ? &*table_ : nullptr; }
  const RegistrationFields& Fields() const { return fields_; }

  // Window caption: the table's path (or the last export's table).
  std::string Caption = "DataBase";
  // The search box's text and the record the grid stands on (RecordCount() = after the last).
  std::string SearchText = "search";
  int CurrentRecord = -1;
  // The search: trimmed; empty does nothing (false). Digits and "-" first search the key
  // field, anything else the name field, for the first shown record whose value contains
  // the text ignoring case; none leaves the grid after the last record. False with a
  // message when the table is closed or lacks the field.
  bool SearchRecord(std::string_view text, std::string& message);

  // Filter: the field list and the value list.
  std::vector<std::string> FilterFields;
  std::vector<std::string> FilterValues;
  // Choosing a field: its distinct values over the whole table, in table order, compared
  // ignoring case, go into the value list; the filter in force stays.
  void ChooseFilterField(std::string_view field);
  // "Filter": only records whose field equals value are shown. False with a message when
  // the table lacks the field.
  bool ApplyFilter(std::string_view field, std::string_view value, std::string& message);
  void ClearFilter() { filterField_ = -1; }
  // The records shown, in table order.
  std::vector<int> ShownRecords() const;

  // The candidate panel and its candidate list ("key,name").
  bool CandidatesVisible = false;
  std::vector<std::string> Candidates;
  int SelectedCandidate = -1;
  bool OkEnabled = false;
  void SelectCandidate(int index);
  void HideCandidates() { CandidatesVisible = false; }

  // The file name the next DBF export writes (callers set and read it).
  std::string ExportFileName;
  // The grid exports into the template's EXPORTED folder (see dbf_export.h); the caption
  // shows the table written, and a two-grid export puts its column names into the field list.
  DbfExportResult ExportGridToDbf(const TextGrid& headerGrid, const TextGrid& dataGrid,
                                  std::string_view name, const fs::path& templatePath);
  DbfExportResult ExportSingleGridToDbf(const TextGrid& grid, std::string_view name,
                                        const fs::path& templatePath);

 private:
  RegistrationFields& fields_;
  std::optional<DbfTable> table_;
  int filterField_ = -1;
  std::string filterValue_;
};

// Values a verification reads from the template each time it runs.
struct VerificationValues {
  int IdWidth = 12;                          // [id] col
  std::string AnswerKeyId = "00-000-000-0";  // [global] idkey
};
VerificationValues ReadVerificationValues(const fs::path& templatePath);

// A sheet's ID and name from its catalogue line: the text before the first ",", ID its
// first idWidth characters and name the rest after the "-" that follows, both upper-cased
// (padding blanks stay part of the name).
struct SheetIdName {
  std::string Id;
  std::string Name;
};
SheetIdName SheetIdAndName(std::string_view catalogueLine, int idWidth);

// The correction candidates for a sheet ID: every record scored from 200 down by one for
// each key position (skipping "-") that holds the sheet ID's character there or a blank,
// listed as "key,name" in the text order of "score key,name" ignoring case (best first).
std::vector<std::string> IdCorrectionCandidates(const DbfTable& table, int keyField, int nameField,
                                                std::string_view sheetId);
// The records whose trimmed upper-cased name equals the sheet's name, as "key,name".
std::vector<std::string> DoubleIdCandidates(const DbfTable& table, int keyField, int nameField,
                                            std::string_view sheetName);

class RegistrationCheckState {
 public:
  RegistrationCheckState(RegistrationTableState& db, RegistrationFields& fields) : db_(db), fields_(fields) {}

  // What the verification needs of the main window.
  struct Hooks {
    std::function<std::vector<std::string>()> SheetLines;  // the main window's sheet list
    std::function<std::string()> TemplatePath;          // CurrentTemplatePath
    // Re-reads one sheet by image name, replacing its catalogue line; false + message.
    std::function<bool(const std::string& image, std::string& message)> ReExtractSheet;
    // Selects and shows the sheet of a result row (its ID and the image that gave it).
    std::function<void(const std::string& id, const std::string& image)> ShowSheet;
    std::function<void()> ShowWindow;    // the Register-Exam window
    std::function<void()> ShowDatabase;  // the DataBase window
    std::function<void(const std::string&)> Message;
    std::function<void()> Changed;  // the state shown changed
  };
  Hooks hooks;

  // The table path shown, the reference key list and the menu items "ID Verification" and
  // "Reg Verification".
  std::string TablePathText;
  std::vector<std::string> RegisteredKeys;
  bool IdVerificationEnabled = false;
  bool RegVerificationEnabled = false;
  // Opens the table in the DataBase window and loads the key list. False (with the
  // message shown) when it is no table or lacks the key field; the menu items then stay.
  bool OpenRegistrationTable(const fs::path& path);

  // Pages: 0 ID Verification, 1 Register Verification, 2 DoubleID Verification.
  int Page = 0;
  std::vector<std::string> UnknownIds, Absentees, DoubleIds;
  TextGrid UnknownIdRows, AbsenteeRows, DoubleIdRows;
  bool CorrectionEnabled[3] = {false, false, false};
  int SelectedRow[3] = {-1, -1, -1};  // data row (from 1) selected in each grid

  void VerifyUnknownIds();
  void VerifyAbsentees();
  void DoubleVerifyUnknownIds();
  // The page change: runs the verification of the page now shown.
  void PageChanged(int page);
  // A click on a data row (from 1) of the page's grid.
  void RowClicked(int page, int row);
  // "Correction" on page 0 and on page 2: fill the DataBase window's candidate panel.
  void SuggestIdCorrections();
  void SuggestDoubleIdCorrections();
  // The candidate panel's "OK" with the selected candidate: on page 0 the ID correction,
  // otherwise the double-ID one.
  bool ApplySelectedCandidate();
  // Writes candidate ("key,name") into the ID tag of the selected row's sheet, reads it
  // again and verifies again. False with the message shown when the tag could not be
  // written, the sheet could not be read, or it still reads another ID.
  bool ApplyIdCorrection(const std::string& candidate);
  bool ApplyDoubleIdCorrection(const std::string& candidate);
  // "Save": both result files beside the template, replacing them.
  bool SaveResultFiles();
  // The result files of a template.
  static fs::path IdVerificationFile(const fs::path& templatePath);
  static fs::path RegVerificationFile(const fs::path& templatePath);

 private:
  bool ApplyCorrection(const std::string& candidate, int page);
  void Say(const std::string& text);
  void Notify();
  std::vector<std::string> CatalogueLines() const;
  fs::path TemplateFile() const;

  RegistrationTableState& db_;
  RegistrationFields& fields_;
  // The image of the catalogue line that gave each unknown ID and each double ID.
  std::vector<std::string> UnknownIdImages, DoubleIdImages;
};

// Fills a three-column result grid: a header row and one row "n, ID, name" per entry
// (nothing at all when there is no entry).
TextGrid VerificationGrid(const std::vector<std::string>& entries, const std::vector<std::string>& header);

}  // namespace qvr
