/*
 * Holds the Database page's logic apart from its widgets. Each of four rows keeps a table path, a
 * key field and a name field; the Student row's pair lives in the shared RegistrationFields, and
 * its table is opened through the registration table state. Picking a table runs ChooseTable, then
 * OpenRowTable, which reads the field names into tableFields_, then PickKeyNameFields, which needs
 * those names and, for the Student row, reloads the registration check. The settings file saves
 * and reloads paths, keys and names, one INI section per row. The workbook import reads a
 * workbook, sends legacy .xls files through a helper program, and keeps the sheets for the import
 * window.
 */
#include "extractor/database/database_page.h"

#include <QCoreApplication>

#include "engine/core/files.h"
#include "engine/core/inifile.h"

namespace qvr {

namespace {

// Each row's INI section, in row order; row 1 is saved under [Region] while its label says City.
const char* kSections[4] = {"Province", "Region", "School", "Student"};
const char* kLabelWords[4] = {"Province", "City", "School", "Student"};

// Lowers only ASCII letters and keeps the dot: "Book.XLSX" gives ".xlsx", and "class.xls.dbf"
// gives ".dbf".
std::string LowerExt(const fs::path& p) {
  std::string e = p.extension().string();
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return e;
}

}  // namespace

std::string ResolveDataPath(const std::string& path) {
  // Any ':' counts as a drive, so "C:\data\reg.dbf" is kept as given even where the platform would
  // not call it absolute.
  if (path.empty() || path.find(':') != std::string::npos || fs::path(path).is_absolute())
    return path;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // If the working folder cannot be read, the path is returned as given rather than failing.
  return ec ? path : absolute.string();
}

bool IsWorkbookName(const fs::path& path) {
  const std::string e = LowerExt(path);
  return e == ".xls" || e == ".xlsx";
}

std::string DatabasePageState::Key(int row) const {
  // Rows 0 to 2 index the three-entry keys_ and names_ arrays and row 3 goes to the shared fields,
  // so row must be 0..3.
  return row == kStudentRow ? fields_.RegKeyField : keys_[row];
}

std::string DatabasePageState::Name(int row) const {
  return row == kStudentRow ? fields_.RegNameField : names_[row];
}

void DatabasePageState::SetKeyName(int row, const std::string& key, const std::string& name) {
  if (row == kStudentRow) {
    fields_.RegKeyField = key;
    fields_.RegNameField = name;
  } else {
    keys_[row] = key;
    names_[row] = name;
  }
}

void DatabasePageState::Say(const std::string& text) const {
  if (hooks.Message) hooks.Message(text);
}

void DatabasePageState::Notify() const {
  if (hooks.Changed) hooks.Changed();
}

void DatabasePageState::ResetTablePaths() {
  // An empty path resolves to itself, so each edit becomes empty; keys, names, labels and opened
  // field lists stay.
  for (auto& p : Paths) p = ResolveDataPath("");
  Notify();
}

// Opens row n's table only to learn its field names for the picker; a failure is shown and leaves
// tableFields_[n] as it was. The Student row goes through db_, so the registration table state
// holds that table. Other rows open a DbfTable that is dropped on return, and reload is used only
// for the Student row.
bool DatabasePageState::OpenRowTable(int n, const std::string& path, bool reload) {
  std::string message;
  if (n == kStudentRow) {
    // The key list is loaded once the fields are picked; here the table is only opened.
    if (!db_.SelectTable(ResolveDataPath(path), message, reload)) {
      Say(message);
      return false;
    }
    tableFields_[n] = db_.Table()->FieldNames();
    return true;
  }
  auto t = DbfTable::Open(ResolveDataPath(path), message);
  if (!t) {
    Say(message);
    return false;
  }
  tableFields_[n] = t->FieldNames();
  return true;
}

void DatabasePageState::ChooseTable(int n) {
  if (n < 0 || n > 3 || !hooks.ChooseTable) return;
  const auto chosen = hooks.ChooseTable(Paths[n]);
  // Cancel or an empty answer leaves the row untouched.
  if (!chosen || chosen->empty()) return;
  std::string file = *chosen;
  if (IsWorkbookName(file)) {
    // Stops unless the import window was closed with OK; the row then goes on with the table path
    // the import produced, not the workbook.
    if (!hooks.ImportWorkbook || !hooks.ImportWorkbook(file)) return;
    file = ImportedTablePath(file).string();
  }
  // The path is stored only after the table opened, so a bad file keeps the previous path.
  if (!OpenRowTable(n, file, true)) return;
  Paths[n] = file;
  Notify();
  PickKeyNameFields(n);
}

void DatabasePageState::PickKeyNameFields(int n) {
  // Needs field names from a table opened since construction or since the last settings read;
  // otherwise a label click does nothing.
  if (n < 0 || n > 3 || !tableFields_[n]) return;
  std::string key = Key(n), name = Name(n);
  // The picker starts from the current pair; a cancelled picker keeps it, but the label is still
  // rebuilt and, for the Student row, the key list reloaded.
  if (hooks.PickFields && hooks.PickFields(*tableFields_[n], key, name)) SetKeyName(n, key, name);
  // Example: row 1 with key NIM and name NAMA shows "City [NIM,NAMA]"; empty fields give "City
  // [,]".
  labels_[n] = std::string(kLabelWords[n]) + " [" + Key(n) + "," + Name(n) + "]";
  Notify();
  // The key list follows the fields just chosen, so the verification can run at once.
  if (n == kStudentRow) exam_.OpenRegistrationTable(ResolveDataPath(Paths[n]));
}

std::vector<std::string> DatabasePageState::TableSettingsLines(
    const std::array<std::string, 4>& paths, const std::array<std::string, 4>& keys,
    const std::array<std::string, 4>& names) {
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) {
    lines.push_back(std::string("[") + kSections[i] + "]");
    lines.push_back("table=" + paths[i]);
    lines.push_back("key=" + keys[i]);
    lines.push_back("name=" + names[i]);
  }
  return lines;
}

bool DatabasePageState::SaveTableSettings(const fs::path& file) const {
  std::array<std::string, 4> keys, names;
  // Goes through Key and Name, so the Student row writes the shared registration fields.
  for (int i = 0; i < 4; ++i) keys[i] = Key(i), names[i] = Name(i);
  if (WriteLinesAtomic(file, TableSettingsLines(Paths, keys, names))) return true;
  // A write failure is reported here and returned; no state changes.
  Say("File \"" + file.string() + "\" cannot be written");
  return false;
}

bool DatabasePageState::OpenTableSettings(const fs::path& file) {
  const auto ini = IniFile::FromFile(file, FileKind::Settings);
  if (!ini) {
    Say("File \"" + file.string() + "\" cannot be read");
    return false;
  }
  // The first pass sets every row from the file and drops the old field lists, so no label click
  // can offer fields of an earlier table.
  for (int i = 0; i < 4; ++i) {
    Paths[i] = ini->ReadString(kSections[i], "table");
    SetKeyName(i, ini->ReadString(kSections[i], "key"), ini->ReadString(kSections[i], "name"));
    tableFields_[i].reset();
    labels_[i] = std::string(kLabelWords[i]) + " [" + Key(i) + "," + Name(i) + "]";
  }
  Notify();
  // Tables that open are ready for the label click; the registration table is loaded.
  for (int i = 0; i < 4; ++i) {
    // A row whose table fails to open keeps its path and pair; only its message is shown, and the
    // call still returns true.
    if (Paths[i].empty() || !OpenRowTable(i, Paths[i], true)) continue;
    if (i == kStudentRow) exam_.OpenRegistrationTable(ResolveDataPath(Paths[i]));
  }
  return true;
}

fs::path DefaultWorkbookImportProgram() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / kWorkbookImportProgram;
}

bool WorkbookImportState::Load(const fs::path& workbook, std::string& message) {
  OpenFileName = workbook.string();
  Result.clear();
  // A legacy .xls is read by a library in a helper process of its own, so a crafted file
  // cannot take this program and its unsaved work down with it.
  WorkbookImport done = IsLegacyWorkbook(workbook)
                            ? ImportWorkbookInHelper(workbook, ImportProgram.empty()
                                                                   ? DefaultWorkbookImportProgram()
                                                                   : ImportProgram)
                            : ImportWorkbookHere(workbook);
  // A sheet read failure returns before any state changes beyond the file name and the cleared
  // Result.
  if (!done.Sheet.Ok) {
    message = "Action Failed: " + done.Sheet.Message;
    return false;
  }
  SheetCells = std::move(done.Sheet.Cells);
  Workbooks = {workbook.filename().string()};
  SheetNames = {done.Sheet.Name};
  for (const WorkbookSheet& other : done.OtherSheets) SheetNames.push_back(other.Name);
  OtherSheets = std::move(done.OtherSheets);
  ShownSheet = 0;
  // The sheets are kept even when the table write failed, so a caller must go by the returned
  // false.
  Table = std::move(done.Table);
  if (!Table.Ok) {
    message = "ada error: " + Table.Message;
    return false;
  }
  Caption = Table.TablePath.string();
  return true;
}

const TextGrid* WorkbookImportState::SheetToShow(int n, std::string& message) const {
  if (n == 0) return &SheetCells;
  // Tab n maps to OtherSheets[n-1]. With three sheets, n 1 and 2 are valid, and n 3 returns
  // nullptr with message left empty.
  if (n < 0 || n > static_cast<int>(OtherSheets.size())) return nullptr;
  const WorkbookSheet& sheet = OtherSheets[static_cast<size_t>(n - 1)];
  if (sheet.Ok) return &sheet.Cells;
  message = "Action Failed: " + sheet.Message;
  return nullptr;
}

}  // namespace qvr
