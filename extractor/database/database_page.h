#pragma once
// The options window's Database page without its widgets: four rows naming dBASE tables
// (Province, City, School, Student) with a key field and a name field each, the Student row
// being the registration table of the verification; the "*dbf.ini" settings file; and the
// workbook import behind a row's "..." when a workbook is picked.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "extractor/database/registration.h"
#include "extractor/database/workbook.h"

namespace qvr {

namespace fs = std::filesystem;

inline constexpr int kStudentRow = 3;

// A row's path as the table is opened: an empty path, an absolute one or one with a drive
// (":") stays as it is; a relative one is taken from the working folder.
std::string ResolveDataPath(const std::string& path);
// A picked file that is a workbook, by its extension (.xls or .xlsx, any case).
bool IsWorkbookName(const fs::path& path);

class DatabasePageState {
 public:
  DatabasePageState(RegistrationFields& fields, RegistrationTableState& db, RegistrationCheckState& exam)
      : fields_(fields), db_(db), exam_(exam) {}

  struct Hooks {
    // The open dialog, starting at the row's text; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& start)> ChooseTable;
    // The workbook import window (modal); true when it was closed with "OK".
    std::function<bool(const fs::path& workbook)> ImportWorkbook;
    // The key-and-name picker's ChooseFields: both lists get fields; true when it was closed
    // with "Close", key and name then hold the chosen pair.
    std::function<bool(const std::vector<std::string>& fields, std::string& key,
                       std::string& name)>
        PickFields;
    std::function<void(const std::string&)> Message;
    std::function<void()> Changed;
  };
  Hooks hooks;

  // The edits Propinsi, Kabupaten, Sekolah and Siswa.
  std::array<std::string, 4> Paths;
  // Key and name fields of a row (the Student row's are RegKeyField and RegNameField).
  std::string Key(int row) const;
  std::string Name(int row) const;
  std::string Label(int row) const { return labels_[row]; }

  // The main window's first activation: the four edits are emptied.
  void ResetTablePaths();
  // "..." of row n.
  void ChooseTable(int n);
  // The label click and the end of "...": choose the row's key and name fields.
  void PickKeyNameFields(int n);
  // "Save_Template" / "Open_Template".
  bool SaveTableSettings(const fs::path& file) const;
  bool OpenTableSettings(const fs::path& file);
  static std::vector<std::string> TableSettingsLines(const std::array<std::string, 4>& paths,
                                                     const std::array<std::string, 4>& keys,
                                                     const std::array<std::string, 4>& names);

 private:
  bool OpenRowTable(int n, const std::string& path, bool reload);
  void SetKeyName(int row, const std::string& key, const std::string& name);
  void Say(const std::string& text) const;
  void Notify() const;

  RegistrationFields& fields_;
  RegistrationTableState& db_;
  RegistrationCheckState& exam_;
  std::array<std::string, 3> keys_, names_;
  std::array<std::optional<std::vector<std::string>>, 4> tableFields_;
  std::array<std::string, 4> labels_ = {"Province [key,name]", "City", "School", "Student"};
};

// The helper program that imports legacy .xls workbooks, installed beside qvrX.
inline constexpr const char* kWorkbookImportProgram = "qvrX-xls";
fs::path DefaultWorkbookImportProgram();

// The workbook import window without its widgets (formerly ReadexcelState).
struct WorkbookImportState {
  // The .xls import helper; empty: kWorkbookImportProgram beside the running program.
  inline static fs::path ImportProgram;
  TextGrid SheetCells;             // the first sheet as read, the table's source
  // The "Workbook" list: the name of the open workbook.
  std::vector<std::string> Workbooks;
  // A tab per sheet, in the workbook's order; the sheet the grid shows.
  std::vector<std::string> SheetNames;
  int ShownSheet = 0;
  // The cells of sheet n to show (the first is SheetCells), or nullptr with the message for a
  // sheet that could not be read ("Action Failed" and the reason): the grid keeps what it shows.
  const TextGrid* SheetToShow(int n, std::string& message) const;
  std::string Caption = "Import Data Kependudukan";
  std::string OpenFileName;  // the workbook
  ImportedTable Table;       // the table written
  std::string Result;        // "ok" once closed with "OK"
  std::vector<WorkbookSheet> OtherSheets;  // the second sheet on
  // Reads the workbook and writes its table. False with the message to show ("Action
  // Failed" for a sheet that cannot be read, "ada error" for a table that cannot be
  // written, each followed by the reason); the window is then not shown.
  bool Load(const fs::path& workbook, std::string& message);
};

}  // namespace qvr
