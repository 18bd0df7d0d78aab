/*
 * Compiles the per-sheet result files of a batch into the batch's catalogue files and review
 * lists, and keeps a CatalogueModel in step with them. A batch lives in a folder named after its
 * template without extension. Each sheet has a .kat file in the batch's result folder, which may
 * be joined by a .ted file of typed field values and a .tid file of ID entries. CompileSheet
 * merges these into a full line and a sheet line and decides the sheet's membership in four lists:
 * bad ID, warning, check and out of range. BuildCatalogue rebuilds one batch, UpdateCatalogueEntry
 * redoes one sheet, and BuildAllCatalogues rebuilds every template's batch in a folder; each
 * writes the catalogue pair through WriteCataloguePair and then calls NotifyChanged.
 */
#include "engine/katalog/katalog.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/read/pagereader.h"

namespace qvr {

namespace {

// Value of an entry line "name=value": the text after the first "=", empty without one.
std::string EntryValue(const std::string& line) {
  // For example, "ID=0042" gives "0042" and "a=b=c" gives "b=c".
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// Replaces or adds the extension: sheet.kat with ".ted" gives sheet.ted.
fs::path WithExt(const fs::path& p, std::string_view ext) {
  fs::path q = p;
  q.replace_extension(std::string(ext));
  return q;
}

// The existing spelling of a file of the batch, or the canonical one for a new file.
fs::path BatchFile(const fs::path& batch, const char* name) {
  return ResolvePathNoCase(batch / name);
}

void SavePairOrThrow(const fs::path& batch, const std::vector<std::string>& sheetLines,
                     const std::vector<std::string>& fullLines) {
  std::string why;
  // Turns WriteCataloguePair's reason into a std::runtime_error.
  if (!WriteCataloguePair(batch, sheetLines, fullLines, &why)) throw std::runtime_error(why);
}

std::optional<fs::path> SheetResultFolderOf(const fs::path& batch) {
  auto folder = FindPathNoCase(batch / kSheetResultFolder);
  std::error_code ec;
  // A missing folder, a file with that name, or a failed check all give nullopt. The error_code
  // form keeps the directory test from throwing.
  if (!folder || !fs::is_directory(*folder, ec)) return std::nullopt;
  return folder;
}

// One sheet compiled: its lines after the merges and the lists it belongs in.
struct CompiledSheet {
  // The answers line after the .ted and .tid merges, written to the full catalogue.
  std::string FullLine;
  // The short line that goes in the sheet list.
  std::string CatalogueLine;
  // ReviewKey of the .kat file name, used as the sheet's entry in the review lists.
  std::string Key;
  bool BadId = false, Warning = false, Check = false, Range = false;
};

CompiledSheet CompileSheet(const fs::path& katPath, const SheetResultLines& kat,
                           const CatalogueCompileSettings& settings, bool idEntries) {
  CompiledSheet s;
  s.FullLine = kat.FullLine;
  s.CatalogueLine = kat.CatalogueLine;
  // Typed values go in before ID entries, so .tid values in columns 0 and 1 win over a .ted value
  // for the same column.
  ApplyTextEntries(s.FullLine, katPath, settings);
  if (idEntries) ApplyIdEntries(s.FullLine, s.CatalogueLine, katPath);
  // The .kat file is named after the image with its extension replaced, so its base
  // name is the image name without extension, whatever the catalogue line holds.
  s.Key = ReviewKey(katPath.filename().string());
  // Judged on the catalogue line after the ID entries are applied, so a typed ID can clear the
  // flag.
  s.BadId = IsBadId(s.CatalogueLine, settings);
  // The warning judges the sheet as read, before any typed correction.
  s.Warning = IsWarning(kat.FullLine, settings);
  s.Check = IsCheck(kat.CheckString);
  s.Range = IsOutOfRange(kat.RangeString);
  return s;
}

bool HasTidFiles(const fs::path& resultFolder) {
  // A single .tid file in the folder turns ID merging on for every sheet compiled from it.
  return !ListFilesByExt(resultFolder, ".tid").empty();
}

void SetMembership(std::vector<std::string>& list, const std::string& key, bool member) {
  // Adds the key once when it is missing; removal drops every copy.
  auto it = std::find(list.begin(), list.end(), key);
  if (member && it == list.end()) list.push_back(key);
  if (!member) list.erase(std::remove(list.begin(), list.end(), key), list.end());
}

}  // namespace

std::optional<SheetResultLines> ReadSheetResultLines(const fs::path& path) {
  // A file that cannot be read gives nullopt. Missing lines leave their fields empty, and lines
  // after the fourth are ignored.
  auto lines = ReadLines(path, FileKind::Catalogue);
  if (!lines) return std::nullopt;
  SheetResultLines k;
  auto& l = *lines;
  if (l.size() > 0) k.FullLine = l[0];
  if (l.size() > 1) k.CatalogueLine = l[1];
  if (l.size() > 2) k.CheckString = l[2];
  if (l.size() > 3) k.RangeString = l[3];
  return k;
}

std::string ReviewKey(std::string_view imageFileName) {
  std::string name = BaseNameNoExt(fs::path(std::string(imageFileName)));
  // Keeps the last nine characters of the base name, so "batch_000012345.tif" gives "000012345";
  // shorter names stay whole.
  return name.size() > 9 ? name.substr(name.size() - 9) : name;
}

std::string ImageNameOfCatalogueLine(std::string_view catalogueLine) {
  // The image name is the second comma-separated field, trimmed. A line with only one field gives
  // an empty name.
  auto parts = explode(",", catalogueLine);
  return parts.size() > 1 ? Trim(parts[1]) : std::string();
}

fs::path BatchFolderOf(const fs::path& templatePath) {
  // For example, /forms/exam.qvr gives /forms/exam, resolved without regard to case.
  fs::path batch = templatePath.parent_path() / BaseNameNoExt(templatePath);
  return ResolvePathNoCase(batch);
}

bool IsMultiPageFolder(const fs::path& templatePath) {
  // "multiple" anywhere in the lower-cased parent path counts, even as part of a longer folder
  // name.
  return LowerCase(templatePath.parent_path().string()).find("multiple") != std::string::npos;
}

bool SplitPageName(const std::string& name, std::string& prefix, int& number) {
  // Only the first bracket pair is read: "exam[12].qvr" gives prefix "exam" and number 12, while
  // "exam[].qvr" and "exam[1a].qvr" give false. At most six digits are accepted, so stoi stays in
  // range.
  const size_t open = name.find('[');
  if (open == std::string::npos) return false;
  const size_t close = name.find(']', open);
  if (close == std::string::npos) return false;
  const std::string digits = name.substr(open + 1, close - open - 1);
  if (digits.empty() || digits.size() > 6 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  prefix = name.substr(0, open);
  number = std::stoi(digits);
  return true;
}

std::vector<SetPage> SetPagesOf(const fs::path& folder) {
  std::vector<SetPage> pages;
  // An empty folder path means the current directory.
  for (const std::string& name : ListFilesByExt(folder.empty() ? fs::path(".") : folder, ".qvr")) {
    std::string prefix;
    int number = 0;
    if (SplitPageName(name, prefix, number)) pages.push_back({number, name});
  }
  // Stable, so the first file by name of a page number stays first.
  std::stable_sort(pages.begin(), pages.end(), [](const SetPage& a, const SetPage& b) { return a.number < b.number; });
  // unique keeps the first of each run of equal numbers, which after the stable sort is the first
  // by file name.
  pages.erase(std::unique(pages.begin(), pages.end(),
                          [](const SetPage& a, const SetPage& b) { return a.number == b.number; }),
              pages.end());
  return pages;
}

fs::path ImageFolderOf(const fs::path& templatePath) {
  if (IsMultiPageFolder(templatePath))
    return ResolvePathNoCase(templatePath.parent_path() / "multiple");
  return BatchFolderOf(templatePath);
}

namespace {

// Lists the names in folder whose extension matches ext by SameText; plainFilesOnly drops entries
// that are not regular files. A folder that cannot be opened, or an iteration error, ends the
// listing with whatever was found so far.
std::vector<std::string> ListByExt(const fs::path& folder, std::string_view ext, bool plainFilesOnly) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (!SameText(it->path().extension().string(), ext)) continue;
    std::error_code kind;
    if (plainFilesOnly && !it->is_regular_file(kind)) continue;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = CompareText(a, b);
    // Byte order breaks ties between names that CompareText calls equal, so the order is the same
    // on every run.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace

std::vector<std::string> ListFilesByExt(const fs::path& folder, std::string_view ext) {
  return ListByExt(folder, ext, true);
}

std::vector<std::string> ListNamesByExt(const fs::path& folder, std::string_view ext) {
  return ListByExt(folder, ext, false);
}

void ApplyTextEntries(std::string& fullLine, const fs::path& katPath,
                      const CatalogueCompileSettings& settings) {
  // With no editable field there is nothing to merge, and the .ted file is not even read.
  if (settings.EditableFieldNames.empty()) return;
  auto lines = ReadLines(ResolvePathNoCase(WithExt(katPath, ".ted")), FileKind::Catalogue);
  if (!lines) return;
  auto values = SplitCommaText(fullLine);
  for (const std::string& line : *lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;  // a field not confirmed yet
    // Both names are trimmed before comparing; the value after "=" is taken as written.
    const std::string name = Trim(std::string_view(line).substr(0, eq));
    const bool editable =
        std::any_of(settings.EditableFieldNames.begin(), settings.EditableFieldNames.end(),
                    [&](const std::string& n) { return SameText(Trim(n), name); });
    if (!editable) continue;
    // The column in the full line is the element's place in the header list, which
    // already leaves out the elements that have no value column.
    for (size_t c = 0; c < settings.Header.size(); ++c) {
      if (SameText(Trim(settings.Header[c]), name)) {
        // With Header "ID","Name","Q1" and the line "Q1=B", values[2] becomes "B". A column past
        // the end of the full line is skipped.
        if (c < values.size()) values[c] = line.substr(eq + 1);
        break;
      }
    }
  }
  // The line is rejoined even when nothing matched.
  fullLine = JoinCommaText(values);
}

void ApplyIdEntries(std::string& fullLine, std::string& catalogueLine, const fs::path& katPath) {
  // Without a .tid file both lines stay as they are.
  auto lines = ReadLines(ResolvePathNoCase(WithExt(katPath, ".tid")), FileKind::Catalogue);
  if (!lines) return;
  auto values = SplitCommaText(fullLine);
  std::string text;
  // Only the ID (line 0) and the ID name (line 1) have a place in the lines.
  for (size_t i = 0; i < lines->size() && i < 2; ++i) {
    std::string v = EntryValue((*lines)[i]);
    if (i < values.size()) values[i] = v;
    // For example, entries "ID=0042" and "Name=B7" build "-0042-B7", and the leading dash is
    // dropped below.
    text += "-" + v;
  }
  if (!text.empty()) {
    const size_t comma = catalogueLine.find(',');
    // Everything after the first comma of the old line is kept. With no comma, the new line ends
    // in a comma.
    std::string rest = comma == std::string::npos ? std::string() : catalogueLine.substr(comma + 1);
    // Padded as the reader pads its lines, so the sheet stays in line in the sheet list.
    catalogueLine = PadToSheetListColumn(text.substr(1)) + "," + rest;
  }
  fullLine = JoinCommaText(values);
}

void DeleteIdEntries(const fs::path& imagePath) {
  // The .tid file sits in the result folder under the image's folder and is named by the image's
  // base name.
  fs::path tid = imagePath.parent_path() / kSheetResultFolder / (BaseNameNoExt(imagePath) + ".tid");
  if (auto found = FindPathNoCase(tid)) {
    std::error_code ec;
    // Only a regular file is removed, and a failure to remove it is ignored.
    if (fs::is_regular_file(*found, ec)) fs::remove(*found, ec);
  }
}

bool IsUnreadSheetId(std::string_view firstField) {
  const std::string id = Trim(firstField);
  // Tests a bare first field. IsErrorLine and IsFrameErrorLine test the first field of a catalogue
  // line carrying a "---" prefix.
  return id == "Error" || id == "Error6" || id == kFrameErrorWord;
}

bool IsFrameErrorLine(std::string_view catalogueLine) {
  return Trim(catalogueLine.substr(0, catalogueLine.find(','))) == std::string("---") + kFrameErrorWord;
}

bool IsErrorLine(std::string_view catalogueLine) {
  const std::string id = Trim(catalogueLine.substr(0, catalogueLine.find(',')));
  return id == "---Error" || id == "---Error6";
}

bool IsBadId(std::string_view catalogueLine, const CatalogueCompileSettings& settings) {
  // Barcode IDs are never flagged.
  if (settings.IdIsBarcode) return false;
  const int width = std::max(0, settings.IdWidth);
  std::string_view part = catalogueLine.substr(0, catalogueLine.find(','));
  std::string id(part.substr(0, std::min<size_t>(part.size(), width)));
  // A short ID is padded with spaces to width, so missing characters count as blanks.
  id.resize(width, ' ');
  const char multi = settings.MultipleIdSymbol.empty() ? '\0' : settings.MultipleIdSymbol[0];
  for (int p = 1; p <= width; ++p) {
    // IdBlankMask holds 1-based positions as character codes, and those positions may be blank.
    if (settings.IdBlankMask.find(static_cast<char>(p)) != std::string::npos) continue;
    const char c = id[p - 1];
    // With width 4, the ID "12 4" is bad at position 3 unless the mask holds char(3).
    if (c == ' ' || (multi != '\0' && c == multi)) return true;
  }
  return false;
}

bool IsWarning(std::string_view fullLine, const CatalogueCompileSettings& settings) {
  if (!settings.WarningLevelOn) return false;
  const auto values = SplitCommaText(fullLine);
  const char multi =
      settings.MultipleAnswerSymbol.empty() ? '\0' : settings.MultipleAnswerSymbol[0];
  // With 10 fields, 3 empty answers and level 25, the test is 300 > 250, so the sheet is a
  // warning.
  long count = 0;
  // Counting starts at field 2, past the ID and the ID name, but the denominator below counts
  // every field.
  for (size_t i = 2; i < values.size(); ++i) {
    if (values[i].empty() || (multi != '\0' && values[i].find(multi) != std::string::npos)) {
      ++count;
    }
  }
  // count > n * level / 100, kept in whole numbers.
  return count * 100 > static_cast<long>(values.size()) * settings.WarningLevelPercent;
}

bool IsCheck(std::string_view checkString) {
  // Any '0' in the check string flags the sheet; an empty string never does.
  return !checkString.empty() && checkString.find('0') != std::string_view::npos;
}

bool IsOutOfRange(std::string_view rangeString) {
  // Any '1' in the range string flags the sheet; an empty string never does.
  return !rangeString.empty() && rangeString.find('1') != std::string_view::npos;
}

int CatalogueModel::FindRowByImage(std::string_view imageFileName) const {
  // Compares the exact text and returns the first match, or -1 when there is none.
  for (size_t r = 0; r < SheetLines.size(); ++r) {
    if (ImageNameOfCatalogueLine(SheetLines[r]) == imageFileName) return static_cast<int>(r);
  }
  return -1;
}

bool WriteCataloguePair(const fs::path& batch, const std::vector<std::string>& sheetLines,
                        const std::vector<std::string>& fullLines, std::string* why) {
  const fs::path katPath = BatchFile(batch, kCatalogueFile);
  const fs::path fullPath = BatchFile(batch, kFullCatalogueFile);
  // Both files are prepared before either is committed; if either preparation fails, nothing is
  // committed.
  PendingFile full(fullPath, JoinLinesCrlf(fullLines));
  PendingFile kat(katPath, JoinLinesCrlf(sheetLines));
  // Reports the first file that failed.
  const PendingFile* bad = !full.Written() ? &full : !kat.Written() ? &kat : nullptr;
  // The full catalogue is committed before the sheet list, so a failure on the second commit
  // leaves the new full catalogue beside the old sheet list.
  if (!bad && !full.Commit()) bad = &full;
  if (!bad && !kat.Commit()) bad = &kat;
  if (bad && why) *why = bad->Why();
  return !bad;
}

// Writes the four lists in a fixed order and stops at the first failure, so later lists keep their
// old contents on disk; why holds that failure's reason.
bool SaveReviewLists(const fs::path& templatePath, const ReviewLists& lists, std::string* why) {
  const fs::path batch = BatchFolderOf(templatePath);
  // An empty list is written too, so a list that emptied never comes back from disk.
  return WriteLinesAtomic(BatchFile(batch, kBadIdFile), lists.BadIds, DiskSync::Now, why) &&
         WriteLinesAtomic(BatchFile(batch, kWarningFile), lists.Warnings, DiskSync::Now, why) &&
         WriteLinesAtomic(BatchFile(batch, kCheckFile), lists.Checks, DiskSync::Now, why) &&
         WriteLinesAtomic(BatchFile(batch, kRangeFile), lists.OutOfRange, DiskSync::Now, why);
}

void LoadReviewLists(const fs::path& templatePath, ReviewLists& lists) {
  const fs::path batch = BatchFolderOf(templatePath);
  // A list file that cannot be read gives an empty list.
  auto load = [&](const char* name, std::vector<std::string>& list) {
    auto lines = ReadLines(BatchFile(batch, name), FileKind::Catalogue);
    list = lines ? *lines : std::vector<std::string>{};
  };
  load(kBadIdFile, lists.BadIds);
  load(kWarningFile, lists.Warnings);
  load(kCheckFile, lists.Checks);
  load(kRangeFile, lists.OutOfRange);
}

bool BuildCatalogue(const fs::path& templatePath, const CatalogueCompileSettings& settings,
                    CatalogueModel& model, const CatalogueHooks& hooks) {
  const fs::path batch = BatchFolderOf(templatePath);
  auto resultFolder = SheetResultFolderOf(batch);
  // Returns false, with the model untouched, when the batch has no result folder.
  if (!resultFolder) return false;
  const bool idEntries = HasTidFiles(*resultFolder);

  std::vector<std::string> full, kat;
  ReviewLists found;
  // Sheets come in ListFilesByExt's name order, so catalogue rows follow the .kat file names.
  // Unreadable files are skipped.
  for (const std::string& name : ListFilesByExt(*resultFolder, ".kat")) {
    const fs::path katPath = *resultFolder / name;
    auto file = ReadSheetResultLines(katPath);
    if (!file) continue;
    CompiledSheet s = CompileSheet(katPath, *file, settings, idEntries);
    full.push_back(s.FullLine);
    kat.push_back(s.CatalogueLine);
    if (s.BadId) found.BadIds.push_back(s.Key);
    if (s.Warning) found.Warnings.push_back(s.Key);
    if (s.Check) found.Checks.push_back(s.Key);
    if (s.Range) found.OutOfRange.push_back(s.Key);
  }

  // The files are written before the model changes, so a throw here leaves the model as it was.
  SavePairOrThrow(batch, kat, full);
  model.SheetLines = std::move(kat);
  model.FullLines = std::move(full);
  model.Lists.BadIds = std::move(found.BadIds);
  model.Lists.Warnings = std::move(found.Warnings);
  model.Lists.Checks = std::move(found.Checks);
  model.Lists.OutOfRange = std::move(found.OutOfRange);

  // The hook runs after the new lists are set and before they are saved.
  if (hooks.EmptyAnswer) hooks.EmptyAnswer();
  if (std::string why; !SaveReviewLists(templatePath, model.Lists, &why)) throw std::runtime_error(why);
  // Duplicate checking is skipped while verification is active.
  if (hooks.CheckDuplicates && !model.VerifyActive) hooks.CheckDuplicates(model.SheetLines);
  model.NotifyChanged();
  return true;
}

bool UpdateCatalogueEntry(const fs::path& currentTemplatePath, const fs::path& templatePath,
                          std::string_view imageFileName, const CatalogueCompileSettings& settings,
                          CatalogueModel& model, const CatalogueHooks& hooks) {
  // The batch folder is found beside the current template and named after templatePath's base
  // name.
  const fs::path batch =
      ResolvePathNoCase(currentTemplatePath.parent_path() / BaseNameNoExt(templatePath));
  auto resultFolder = SheetResultFolderOf(batch);
  if (!resultFolder) return false;
  const bool idEntries = HasTidFiles(*resultFolder);

  // The .kat name is the image name with its extension replaced.
  const std::string katName = BaseNameNoExt(fs::path(std::string(imageFileName))) + ".kat";
  auto katPath = FindPathNoCase(*resultFolder / katName);
  if (!katPath) return false;
  auto file = ReadSheetResultLines(*katPath);
  if (!file) return false;
  CompiledSheet s = CompileSheet(*katPath, *file, settings, idEntries);

  // The row is found by the image it names: the selection may stand on another sheet.
  model.FullLines.resize(model.SheetLines.size());
  // FullLines now has the same length as SheetLines, so the row that is found indexes both lists.
  // A sheet with no row is appended to both.
  int row = model.FindRowByImage(imageFileName);
  if (row < 0) {
    model.SheetLines.push_back(s.CatalogueLine);
    model.FullLines.push_back(s.FullLine);
  } else {
    model.SheetLines[row] = s.CatalogueLine;
    model.FullLines[row] = s.FullLine;
  }
  // The whole catalogue pair is rewritten, not only the changed row.
  SavePairOrThrow(batch, model.SheetLines, model.FullLines);

  // While verification is active, the review lists are neither changed nor saved.
  if (!model.VerifyActive) {
    SetMembership(model.Lists.BadIds, s.Key, s.BadId);
    SetMembership(model.Lists.Warnings, s.Key, s.Warning);
    SetMembership(model.Lists.Checks, s.Key, s.Check);
    SetMembership(model.Lists.OutOfRange, s.Key, s.Range);
    if (hooks.EmptyAnswer) hooks.EmptyAnswer();
    if (std::string why; !SaveReviewLists(currentTemplatePath, model.Lists, &why)) throw std::runtime_error(why);
    if (hooks.CheckDuplicates) hooks.CheckDuplicates(model.SheetLines);
  }
  model.NotifyChanged();
  return true;
}

void BuildAllCatalogues(const fs::path& templatePath, CatalogueModel& model,
                        const PageCompileSettings& settingsOf) {
  const fs::path dir = templatePath.parent_path();
  // Each template in the folder names a batch, and templates without a result folder are skipped.
  for (const std::string& qvr : ListFilesByExt(dir, ".qvr")) {
    const fs::path batch = ResolvePathNoCase(dir / BaseNameNoExt(fs::path(qvr)));
    auto resultFolder = SheetResultFolderOf(batch);
    if (!resultFolder) continue;
    // The model's lines are reused for each batch, so after the loop they hold the last batch
    // compiled. No review lists are built here.
    model.SheetLines.clear();
    model.FullLines.clear();
    // Typed corrections belong to the catalogue of every compile, also a set's rebuild.
    const CatalogueCompileSettings settings = settingsOf ? settingsOf(dir / qvr) : CatalogueCompileSettings{};
    const bool idEntries = HasTidFiles(*resultFolder);
    for (const std::string& name : ListFilesByExt(*resultFolder, ".kat")) {
      const fs::path katPath = *resultFolder / name;
      auto file = ReadSheetResultLines(katPath);
      if (!file) continue;
      const CompiledSheet s = CompileSheet(katPath, *file, settings, idEntries);
      model.FullLines.push_back(s.FullLine);
      model.SheetLines.push_back(s.CatalogueLine);
    }
    SavePairOrThrow(batch, model.SheetLines, model.FullLines);
  }
  model.NotifyChanged();
}

}  // namespace qvr
