/*
 * Keeps the registration table's working state and runs the registration checks over scanned
 * answer sheets. RegistrationTableState opens a dBase table, searches and filters its records by
 * index, and exports grids to new tables. RegistrationCheckState compares the sheet catalogue,
 * obtained through its hooks, with the table's keys to list unknown IDs, absentees and IDs read on
 * more than one sheet. A clicked row selects a sheet, the Suggest calls fill the table state's
 * candidate list, and ApplySelectedCandidate writes the chosen ID into the sheet image, has it
 * read again and confirms it. Every hook is optional.
 */
#include "extractor/database/registration.h"

#include <algorithm>
#include <exception>

#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/tags/image_tags.h"
#include "extractor/batch.h"

namespace qvr {

namespace {

// Upper-cases ASCII letters only; other bytes, including those of UTF-8 text, pass through
// unchanged.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Strips every byte at or below a space, control characters included, from both ends.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool SameNoCase(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

// Keeps list and images parallel: an image is added only with a new entry, so a repeated entry
// keeps the image of its first appearance.
void AddOnce(std::vector<std::string>& list, std::vector<std::string>* images,
             const std::string& entry, const std::string& image) {
  if (std::find(list.begin(), list.end(), entry) != list.end()) return;
  list.push_back(entry);
  if (images) images->push_back(image);
}

// Splits "key,name" at its first comma.
std::pair<std::string, std::string> SplitEntry(const std::string& entry) {
  // Only the first comma splits, so "A01,Doe, John" gives "A01" and "Doe, John"; with no comma the
  // name is empty.
  const size_t comma = entry.find(',');
  if (comma == std::string::npos) return {entry, ""};
  return {entry.substr(0, comma), entry.substr(comma + 1)};
}

}  // namespace

// ---------------------------------------------------------------- RegistrationTableState

bool RegistrationTableState::SelectTable(const fs::path& path, std::string& message, bool reload) {
  // The same table without reload returns at once, keeping the filter and current record and not
  // rereading the file.
  if (!reload && table_ && table_->Path() == path) return true;
  auto t = DbfTable::Open(path, message);
  // On failure the previously open table stays in place.
  if (!t) return false;
  table_ = std::move(t);
  // A new table starts unfiltered, at its first record, or at -1 when it has none.
  filterField_ = -1;
  CurrentRecord = table_->RecordCount() > 0 ? 0 : -1;
  Caption = path.string();
  return true;
}

bool RegistrationTableState::SearchRecord(std::string_view text, std::string& message) {
  const std::string wanted = Upper(Trim(text));
  // Blank text returns false with no message, which callers use to stay silent.
  if (wanted.empty()) return false;
  if (!table_) {
    message = "No registration table is open";
    return false;
  }
  // A leading digit or dash searches the key field, anything else the name field: "nur" looks in
  // the name, "10-" in the key.
  const bool byKey = std::string_view("0123456789-").find(wanted[0]) != std::string_view::npos;
  const std::string& fieldName = byKey ? fields_.RegKeyField : fields_.RegNameField;
  const int field = table_->FieldIndex(fieldName);
  if (field < 0) {
    message = "Field \"" + fieldName + "\"  not in Table \"" + table_->Path().filename().string() + "\"";
    return false;
  }
  // RecordCount, one past the last record, marks no match; the call still returns true.
  CurrentRecord = table_->RecordCount();
  // Only records the filter shows are searched, in table order, and the first one containing the
  // text anywhere, ignoring case, wins.
  for (int r : ShownRecords()) {
    if (Upper(table_->Record(r)[field]).find(wanted) != std::string::npos) {
      CurrentRecord = r;
      break;
    }
  }
  return true;
}

void RegistrationTableState::ChooseFilterField(std::string_view field) {
  FilterValues.clear();
  if (!table_) return;
  const int f = table_->FieldIndex(field);
  // An unknown field leaves the value list empty.
  if (f < 0) return;
  std::vector<std::string> seen;
  // Distinct values in table order, compared ignoring case; the first spelling met is the one
  // offered.
  for (const auto& rec : table_->Records()) {
    const std::string key = Upper(rec[f]);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    FilterValues.push_back(rec[f]);
  }
}

bool RegistrationTableState::ApplyFilter(std::string_view field, std::string_view value, std::string& message) {
  if (!table_) {
    message = "No registration table is open";
    return false;
  }
  const int f = table_->FieldIndex(field);
  if (f < 0) {
    message = "Field \"" + std::string(field) + "\"  not in Table \"" +
              table_->Path().filename().string() + "\"";
    return false;
  }
  filterField_ = f;
  // Only the chosen value is trimmed; ShownRecords compares it with the stored field exactly, case
  // included.
  filterValue_ = Trim(value);
  const auto shown = ShownRecords();
  // With nothing shown, the current record becomes RecordCount, the same no-match mark
  // SearchRecord uses.
  CurrentRecord = shown.empty() ? table_->RecordCount() : shown.front();
  return true;
}

std::vector<int> RegistrationTableState::ShownRecords() const {
  std::vector<int> out;
  if (!table_) return out;
  for (int r = 0; r < table_->RecordCount(); ++r)
    if (filterField_ < 0 || table_->Record(r)[filterField_] == filterValue_) out.push_back(r);
  return out;
}

DbfExportResult RegistrationTableState::ExportGridToDbf(const TextGrid& headerGrid, const TextGrid& dataGrid,
                                             std::string_view name, const fs::path& templatePath) {
  DbfExportResult r = qvr::ExportGridToDbf(headerGrid, dataGrid, name, templatePath);
  // The column names become the filter choices even when the export fails; the caption moves to
  // the new table only on success.
  FilterFields = r.ColumnNames;
  if (r.Ok) Caption = r.TablePath.string();
  return r;
}

DbfExportResult RegistrationTableState::ExportSingleGridToDbf(const TextGrid& grid, std::string_view name,
                                                   const fs::path& templatePath) {
  DbfExportResult r = qvr::ExportSingleGridToDbf(grid, name, templatePath);
  if (r.Ok) Caption = r.TablePath.string();
  return r;
}

void RegistrationTableState::SelectCandidate(int index) {
  // Out-of-range indexes clear the choice, and OK is enabled only while one is chosen.
  SelectedCandidate = index >= 0 && index < static_cast<int>(Candidates.size()) ? index : -1;
  OkEnabled = SelectedCandidate >= 0;
}

// ---------------------------------------------------------------- verification helpers

VerificationValues ReadVerificationValues(const fs::path& templatePath) {
  VerificationValues v;
  // An unreadable template leaves the defaults of VerificationValues; a readable one falls back to
  // width 12 and the key text below for missing entries, and a negative width is raised to 0.
  if (auto ini = IniFile::FromFile(templatePath, FileKind::Template)) {
    v.IdWidth = std::max(0, ini->ReadInteger("id", "col", 12));
    v.AnswerKeyId = ini->ReadString("global", "idkey", "00-000-000-0");
  }
  return v;
}

SheetIdName SheetIdAndName(std::string_view catalogueLine, int idWidth) {
  // The line's value is its text before the first comma. With width 3, "a01 budi,x.jpg" gives ID
  // "A01" and, skipping the one character after the ID, name "BUDI".
  const std::string_view value = catalogueLine.substr(0, catalogueLine.find(','));
  const size_t w = static_cast<size_t>(std::max(0, idWidth));
  SheetIdName out;
  out.Id = Upper(value.substr(0, std::min(w, value.size())));
  // The name needs at least one character past the separator; otherwise it stays empty.
  if (value.size() > w + 1) out.Name = Upper(value.substr(w + 1));
  return out;
}

namespace {

std::vector<std::string> SortedCandidates(std::vector<std::string> lines) {
  // Lines are compared as text, ignoring case, and begin with their score, so for three-digit
  // scores the lowest score comes first; equal scores then order by key and name.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  // Drops the score and its space, leaving "key,name".
  for (auto& l : lines) l = l.substr(l.find(' ') + 1);
  return lines;
}

}  // namespace

std::vector<std::string> IdCorrectionCandidates(const DbfTable& table, int keyField, int nameField,
                                                std::string_view sheetId) {
  std::vector<std::string> lines;
  for (const auto& rec : table.Records()) {
    const std::string& key = rec[keyField];
    // Starts at 200 and loses one point for each key position holding a space or the same
    // character as the sheet ID; dashes count for nothing. Key "10-01" against "10-02" loses 3
    // points, giving 197.
    int score = 200;
    for (size_t i = 0; i < key.size(); ++i) {
      if (key[i] == '-') continue;
      if (key[i] == ' ' || (i < sheetId.size() && key[i] == sheetId[i])) --score;
    }
    // Every record becomes a candidate; the score only sets the order.
    lines.push_back(std::to_string(score) + " " + key + "," + rec[nameField]);
  }
  return SortedCandidates(std::move(lines));
}

std::vector<std::string> DoubleIdCandidates(const DbfTable& table, int keyField, int nameField,
                                            std::string_view sheetName) {
  const std::string wanted = Upper(Trim(sheetName));
  std::vector<std::string> lines;
  // Only records whose trimmed name equals the sheet's, ignoring case, qualify; the fixed score
  // leaves them ordered by key.
  for (const auto& rec : table.Records())
    if (Upper(Trim(rec[nameField])) == wanted)
      lines.push_back("200 " + rec[keyField] + "," + rec[nameField]);
  return SortedCandidates(std::move(lines));
}

TextGrid VerificationGrid(const std::vector<std::string>& entries, const std::vector<std::string>& header) {
  TextGrid g;
  // No entries give an empty grid, with no header row either.
  if (entries.empty()) return g;
  g.push_back(header);
  int n = 1;
  // Grid row r holds entries[r-1], numbered r; RowClicked and ApplyCorrection rely on this to pick
  // the image at row-1.
  for (const auto& e : entries) {
    auto [id, name] = SplitEntry(e);
    g.push_back({std::to_string(n++), id, name});
  }
  return g;
}

// ---------------------------------------------------------------- RegistrationCheckState

void RegistrationCheckState::Say(const std::string& text) {
  // With no Message hook the text is dropped; the other hook wrappers below likewise do nothing or
  // return empty when unset.
  if (hooks.Message) hooks.Message(text);
}

void RegistrationCheckState::Notify() {
  if (hooks.Changed) hooks.Changed();
}

std::vector<std::string> RegistrationCheckState::CatalogueLines() const {
  return hooks.SheetLines ? hooks.SheetLines() : std::vector<std::string>{};
}

fs::path RegistrationCheckState::TemplateFile() const {
  return hooks.TemplatePath ? fs::path(hooks.TemplatePath()) : fs::path();
}

bool RegistrationCheckState::OpenRegistrationTable(const fs::path& path) {
  // The path text is set and the keys cleared before opening, so a failed open leaves the new path
  // shown and no keys.
  TablePathText = path.string() + "  ";
  RegisteredKeys.clear();
  std::string message;
  // SelectTable without reload keeps an already open table of the same path without rereading it.
  if (!db_.SelectTable(path, message)) {
    Say(message);
    Notify();
    return false;
  }
  const DbfTable& t = *db_.Table();
  // All field names of the table become the filter choices.
  db_.FilterFields = t.FieldNames();
  const int key = t.FieldIndex(fields_.RegKeyField);
  if (key < 0) {
    Say("Field \"" + fields_.RegKeyField + "\"  not in Table \"" + path.filename().string() + "\"");
    Notify();
    return false;
  }
  for (const auto& rec : t.Records()) RegisteredKeys.push_back(rec[key]);
  // Both checks are enabled only once the key field is found and every key is read.
  IdVerificationEnabled = RegVerificationEnabled = true;
  Notify();
  return true;
}

void RegistrationCheckState::VerifyUnknownIds() {
  const auto lines = CatalogueLines();
  // With no sheets, nothing is cleared or redrawn.
  if (lines.empty()) return;
  const VerificationValues v = ReadVerificationValues(TemplateFile());
  // All five lists are cleared, so running one check discards the other checks' results.
  UnknownIds.clear(), Absentees.clear(), DoubleIds.clear(), UnknownIdImages.clear(), DoubleIdImages.clear();
  Page = 0;
  SelectedRow[0] = -1;
  CorrectionEnabled[0] = false;
  std::vector<std::string> known;
  // Keys are compared upper-cased but untrimmed, against sheet IDs cut to the template's ID width.
  for (const auto& k : RegisteredKeys) known.push_back(Upper(k));
  for (const auto& line : lines) {
    const SheetIdName s = SheetIdAndName(line, v.IdWidth);
    // The answer-key sheet is skipped.
    if (s.Id == v.AnswerKeyId) continue;
    // An entry is "ID,Name"; a repeat of the same ID and name is listed once, with its first
    // sheet's image.
    if (std::find(known.begin(), known.end(), s.Id) == known.end())
      AddOnce(UnknownIds, &UnknownIdImages, s.Id + "," + s.Name, ReExtractImageName(line));
  }
  UnknownIdRows = VerificationGrid(UnknownIds, {"No.", "ID", "Nama"});
  if (hooks.ShowWindow) hooks.ShowWindow();
  Notify();
}

void RegistrationCheckState::VerifyAbsentees() {
  const auto lines = CatalogueLines();
  if (lines.empty()) return;
  // The window is shown before the template is read or the table checked, so it appears even when
  // the check stops with a message.
  if (hooks.ShowWindow) hooks.ShowWindow();
  const VerificationValues v = ReadVerificationValues(TemplateFile());
  Page = 1;
  Absentees.clear();
  AbsenteeRows.clear();
  std::vector<std::string> scanned;
  for (const auto& line : lines) {
    // Here the sheet ID is also trimmed before comparing.
    const std::string id = Upper(Trim(SheetIdAndName(line, v.IdWidth).Id));
    if (id != v.AnswerKeyId) scanned.push_back(id);
  }
  const DbfTable* t = db_.Table();
  const int key = t ? t->FieldIndex(fields_.RegKeyField) : -1;
  const int name = t ? t->FieldIndex(fields_.RegNameField) : -1;
  if (!t || key < 0 || name < 0) {
    Say(!t ? std::string("No registration table is open")
           : "Field \"" + (key < 0 ? fields_.RegKeyField : fields_.RegNameField) +
                 "\"  not in Table \"" + t->Path().filename().string() + "\"");
    Notify();
    return;
  }
  if (!scanned.empty()) {
    // Characters 3 to 7 of the first scanned ID pick the group: "01-234-567-8" gives "234-5", and
    // only records whose key has the same five characters there can be absent. IDs of three
    // characters or fewer give an empty group.
    const std::string group = scanned.front().size() > 3 ? scanned.front().substr(3, 5) : "";
    for (const auto& rec : t->Records()) {
      const std::string& k = rec[key];
      const std::string kGroup = k.size() > 3 ? k.substr(3, 5) : "";
      if (kGroup != group) continue;
      // A record is absent when its upper-cased key matches no scanned ID.
      if (std::find(scanned.begin(), scanned.end(), Upper(k)) != scanned.end()) continue;
      AddOnce(Absentees, nullptr, k + "," + rec[name], "");
    }
  }
  // The header names the table's own key and name fields.
  AbsenteeRows = VerificationGrid(Absentees, {"No.", fields_.RegKeyField, fields_.RegNameField});
  Notify();
}

void RegistrationCheckState::DoubleVerifyUnknownIds() {
  const auto lines = CatalogueLines();
  if (lines.empty()) return;
  const VerificationValues v = ReadVerificationValues(TemplateFile());
  UnknownIds.clear(), Absentees.clear(), DoubleIds.clear(), UnknownIdImages.clear(), DoubleIdImages.clear();
  Page = 2;
  SelectedRow[2] = -1;
  CorrectionEnabled[2] = false;
  struct SeenSheet {
    std::string Id, Name, Image;
  };
  // Remembers the first sheet read for each ID, with its name and image.
  std::vector<SeenSheet> seen;
  for (const auto& line : lines) {
    const SheetIdName s = SheetIdAndName(line, v.IdWidth);
    if (s.Id == v.AnswerKeyId) continue;
    const std::string image = ReExtractImageName(line);
    auto it = std::find_if(seen.begin(), seen.end(), [&](const SeenSheet& x) { return x.Id == s.Id; });
    if (it == seen.end()) {
      seen.push_back({s.Id, s.Name, image});
      continue;
    }
    // On each repeat, both the first sheet and this one are listed; AddOnce keeps the first from
    // being listed again on a third sheet. Because entries are "ID,Name", two sheets with the same
    // ID and name give one row, with the first sheet's image.
    AddOnce(DoubleIds, &DoubleIdImages, s.Id + "," + it->Name, it->Image);
    AddOnce(DoubleIds, &DoubleIdImages, s.Id + "," + s.Name, image);
  }
  DoubleIdRows = VerificationGrid(DoubleIds, {"No.", "ID", "Nama"});
  if (hooks.ShowWindow) hooks.ShowWindow();
  Notify();
}

void RegistrationCheckState::PageChanged(int page) {
  // Moving to a tab reruns that page's check.
  if (page == 0) VerifyUnknownIds();
  else if (page == 1) VerifyAbsentees();
  else if (page == 2) DoubleVerifyUnknownIds();
}

void RegistrationCheckState::RowClicked(int page, int row) {
  // Row 0 is the header. On the absentee page, a row searches the table for its key and brings the
  // table window forward instead of selecting a sheet.
  if (page == 1) {
    if (row < 1 || row >= static_cast<int>(AbsenteeRows.size())) return;
    const std::string key = AbsenteeRows[row][1];
    db_.SearchText = key;
    std::string message;
    // A failure without a message, from a blank key, stays silent.
    if (!db_.SearchRecord(key, message) && !message.empty()) Say(message);
    if (hooks.ShowDatabase) hooks.ShowDatabase();
    Notify();
    return;
  }
  const TextGrid& grid = page == 0 ? UnknownIdRows : DoubleIdRows;
  const auto& images = page == 0 ? UnknownIdImages : DoubleIdImages;
  if (page != 0 && page != 2) return;
  if (row < 1 || row >= static_cast<int>(grid.size())) return;
  // Selection and the enabled correction are kept per page, and the sheet shown is the ID in
  // column 1 with the image of entry row-1.
  SelectedRow[page] = row;
  CorrectionEnabled[page] = true;
  if (hooks.ShowSheet) hooks.ShowSheet(grid[row][1], images[row - 1]);
  Notify();
}

void RegistrationCheckState::SuggestIdCorrections() {
  // The correction button is disabled on every call, valid row or not; an invalid selection only
  // redraws.
  CorrectionEnabled[0] = false;
  const int row = SelectedRow[0];
  if (row < 1 || row >= static_cast<int>(UnknownIdRows.size())) return Notify();
  const std::string id = UnknownIdRows[row][1];
  db_.SearchText = id;
  db_.CandidatesVisible = true;
  db_.Candidates.clear();
  // Clears the choice so OK stays disabled until a candidate is picked.
  db_.SelectCandidate(-1);
  const DbfTable* t = db_.Table();
  const int key = t ? t->FieldIndex(fields_.RegKeyField) : -1;
  const int name = t ? t->FieldIndex(fields_.RegNameField) : -1;
  // Every table record is offered, ranked by how many positions match the unknown ID.
  if (t && key >= 0 && name >= 0) db_.Candidates = IdCorrectionCandidates(*t, key, name, id);
  else Say("The registration table or its key and name fields are not set");
  if (hooks.ShowDatabase) hooks.ShowDatabase();
  Notify();
}

void RegistrationCheckState::SuggestDoubleIdCorrections() {
  CorrectionEnabled[2] = false;
  const int row = SelectedRow[2];
  if (row < 1 || row >= static_cast<int>(DoubleIdRows.size())) return Notify();
  db_.SearchText = DoubleIdRows[row][1];
  db_.CandidatesVisible = true;
  db_.Candidates.clear();
  db_.SelectCandidate(-1);
  const DbfTable* t = db_.Table();
  const int key = t ? t->FieldIndex(fields_.RegKeyField) : -1;
  const int name = t ? t->FieldIndex(fields_.RegNameField) : -1;
  // Here the candidates are the records whose name equals the name read on the sheet, in column 2.
  if (t && key >= 0 && name >= 0) db_.Candidates = DoubleIdCandidates(*t, key, name, DoubleIdRows[row][2]);
  else Say("The registration table or its key and name fields are not set");
  if (hooks.ShowDatabase) hooks.ShowDatabase();
  Notify();
}

bool RegistrationCheckState::ApplySelectedCandidate() {
  // Without a chosen candidate nothing happens; otherwise OK is disabled before the correction
  // runs.
  if (db_.SelectedCandidate < 0) return false;
  db_.OkEnabled = false;
  const std::string candidate = db_.Candidates[db_.SelectedCandidate];
  // Page 0 corrects an unknown ID; any other page takes the double-ID path.
  return Page == 0 ? ApplyIdCorrection(candidate) : ApplyDoubleIdCorrection(candidate);
}

bool RegistrationCheckState::ApplyIdCorrection(const std::string& candidate) {
  return ApplyCorrection(candidate, 0);
}

bool RegistrationCheckState::ApplyDoubleIdCorrection(const std::string& candidate) {
  return ApplyCorrection(candidate, 2);
}

bool RegistrationCheckState::ApplyCorrection(const std::string& candidate, int page) {
  // The candidate list closes whatever the outcome.
  db_.HideCandidates();
  const auto& images = page == 0 ? UnknownIdImages : DoubleIdImages;
  const int row = SelectedRow[page];
  bool ok = false;
  // Row is 1-based over the grid, so its image is images[row-1], and row may equal the list size.
  std::string image = row >= 1 && row <= static_cast<int>(images.size()) ? images[row - 1] : "";
  const auto [key, name] = SplitEntry(candidate);
  const fs::path tpl = TemplateFile();
  // The image file is looked up by its file name, ignoring case, in the template's image folder.
  if (image.empty()) {
    Say("Select the sheet to correct in the list first");
  } else if (auto path = FindPathNoCase(ImageFolderOf(tpl) / fs::path(image).filename()); !path) {
    Say((ImageFolderOf(tpl) / image).string() + "  Not Found");
  } else {
    std::string message;
    try {
      // A throw from writing the tag is reported and ends the correction as failed.
      WriteIdTag(*path, key, name);
      ok = true;
    } catch (const std::exception& e) {
      Say("The ID of " + path->filename().string() + " was not corrected: " + e.what());
    }
    // Without a ReExtractSheet hook the sheet is not read again, and the check below runs on the
    // existing catalogue.
    if (ok && hooks.ReExtractSheet && !hooks.ReExtractSheet(image, message)) {
      ok = false;
      Say(message.empty() ? "The sheet " + image + " could not be read again" : message);
    }
    if (ok) {
      // The correction holds only when the sheet now reads the candidate's ID.
      const VerificationValues v = ReadVerificationValues(tpl);
      const std::vector<std::string> lines = CatalogueLines();
      // The sheet's catalogue line is found by its image name, ignoring case, and its ID is
      // compared with the candidate's key, both trimmed and ignoring case.
      auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return SameNoCase(ReExtractImageName(l), image);
      });
      if (line == lines.end()) {
        ok = false;
        Say("The sheet " + image + " is not in the sheet list after the correction");
      } else if (const std::string now = Trim(SheetIdAndName(*line, v.IdWidth).Id);
                 !SameNoCase(now, Trim(key))) {
        ok = false;
        Say("The sheet " + image + " reads the ID \"" + now + "\" after the correction to \"" +
            key + "\"");
      }
    }
  }
  // The page's check always runs again, success or not, rebuilding its lists and clearing its
  // selection.
  if (page == 0) VerifyUnknownIds();
  else DoubleVerifyUnknownIds();
  return ok;
}

fs::path RegistrationCheckState::IdVerificationFile(const fs::path& templatePath) {
  fs::path p = templatePath;
  // Drops the extension and appends the suffix: "/d/exam.qvr" gives "/d/exam_IDVerification.txt".
  p.replace_extension();
  return p.string() + "_IDVerification.txt";
}

fs::path RegistrationCheckState::RegVerificationFile(const fs::path& templatePath) {
  fs::path p = templatePath;
  // The same rule with "_RegVerification.txt".
  p.replace_extension();
  return p.string() + "_RegVerification.txt";
}

bool RegistrationCheckState::SaveResultFiles() {
  const fs::path tpl = TemplateFile();
  // Without a template there is nowhere to write, and nothing is said.
  if (tpl.empty()) return false;
  const fs::path a = IdVerificationFile(tpl), b = RegVerificationFile(tpl);
  // Only the unknown-ID and absentee lists are saved, as "ID,Name" lines; a failure on the first
  // file stops before the second is written.
  if (!WriteLinesAtomic(a, UnknownIds)) {
    Say("File \"" + a.string() + "\" cannot be written");
    return false;
  }
  if (!WriteLinesAtomic(b, Absentees)) {
    Say("File \"" + b.string() + "\" cannot be written");
    return false;
  }
  return true;
}

}  // namespace qvr
