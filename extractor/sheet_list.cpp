/*
 * Keeps a batch's catalogue in order: two parallel line lists, the sheet lines and the full lines.
 * They are always saved together as a pair, and each page image also has its own .kat file in the
 * result folder. Changes that touch both lists first pair every sheet row with its full line
 * through FullRowFor, and refuse outright on any mismatch. Only then do they remove the page's
 * files, erase lines from the back, save and notify the model. Other parts look up, search and
 * mark rows, find a sheet's picture and overlay files, copy a template with its key files, and
 * compare scans. CounterModel keeps per-run scan and extract counts and timing captions.
 */
#include "extractor/sheet_list.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_loader.h"

namespace qvr {

namespace {

fs::path TemplateDir(const fs::path& templatePath) { return templatePath.parent_path(); }

// The catalogue folder sits next to the template and carries its base name, found
// case-insensitively: /x/toefl.qvr gives /x/toefl.
fs::path CatalogueFolder(const fs::path& templatePath) {
  return ResolvePathNoCase(TemplateDir(templatePath) / BaseNameNoExt(templatePath));
}

// For example, "image001.gif" with ".kat" gives "image001.kat".
fs::path WithExt(const std::string& fileName, const char* ext) {
  return fs::path(fileName).replace_extension(ext);
}

// Errors go into ec and are dropped, so a file that is already missing is not a failure.
void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(ResolvePathNoCase(path), ec);
}

// Matches when any comma field, once trimmed, equals image exactly. An empty image name never
// matches, so a row that names no image cannot pair by a blank field.
bool FullLineNames(const std::string& fullLine, const std::string& image) {
  if (image.empty()) return false;
  for (const auto& item : SplitCommaText(fullLine))
    if (Trim(item) == image) return true;
  return false;
}

bool SaveCatalogue(const fs::path& folder, const CatalogueModel& model, std::string& message) {
  return WriteCataloguePair(folder, model.SheetLines, model.FullLines, &message);
}

}  // namespace

// Trims the name, treats backslashes as separators and keeps only the last part:
// "C:\scans\image001.gif" gives "image001.gif". A trailing slash, ".", or ".." gives an empty
// name, which callers treat as "no file". A non-empty result therefore always names an entry
// directly inside whatever folder it is joined to.
std::string SheetFileName(std::string_view imageName) {
  std::string name(Trim(imageName));
  std::replace(name.begin(), name.end(), '\\', '/');
  const auto slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name == "." || name == "..") return {};
  return name;
}

// Pages of a multi-page set share one "multiple" folder beside the template. Any other template
// uses its own catalogue folder.
fs::path CurrentBatchFolder(const fs::path& templatePath) {
  if (IsMultiPageFolder(templatePath))
    return ResolvePathNoCase(TemplateDir(templatePath) / "multiple");
  return CatalogueFolder(templatePath);
}

fs::path UnikFolder(const fs::path& templatePath) {
  return ResolvePathNoCase(CatalogueFolder(templatePath) / kSheetResultFolder);
}

std::string RowImageName(std::string_view catalogueLine) {
  return ImageNameOfCatalogueLine(catalogueLine);
}

int FullRowFor(const CatalogueModel& model, int row) {
  if (row < 0 || row >= static_cast<int>(model.SheetLines.size())) return -1;
  const std::string image = RowImageName(model.SheetLines[row]);
  const auto& full = model.FullLines;
  if (row < static_cast<int>(full.size()) && FullLineNames(full[row], image)) return row;
  for (size_t i = 0; i < full.size(); ++i)
    if (FullLineNames(full[i], image)) return static_cast<int>(i);
  // An unread sheet's full line ("Error") names no image: only the aligned row fits.
  if (full.size() == model.SheetLines.size() && row < static_cast<int>(full.size()) &&
      full[row].find(".") == std::string::npos && SplitCommaText(full[row]).size() <= 1)
    return row;
  return -1;
}

std::string DeleteQuestion(std::string_view rowText) {
  return "Surely to Delete \"" + std::string(rowText) + "\"";
}

std::string DeleteMultipleQuestion(int count) {
  return "Surely to Delete \"" + std::to_string(count) + " items ?\"";
}

// Rows are sorted, deduplicated and cut to the valid range first. If nothing remains, it returns
// false without setting a message. Otherwise, for each row it removes the page picture, its .kat,
// its sourceedit .jpg and its correction file, then drops the sheet line and the full line.
// Finally it saves the pair and notifies the model. The model stays changed in memory even when
// the save fails; the return value reports only the save.
bool DeleteSheetRows(CatalogueModel& model, const fs::path& templatePath, std::vector<int> rows,
                     std::string& message) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [&](int r) { return r < 0 || r >= static_cast<int>(model.SheetLines.size()); }),
             rows.end());
  if (rows.empty()) return false;
  // Pair every row with its full line first, so a mismatch changes nothing.
  std::vector<std::pair<int, int>> pairs;
  // Two sheet rows that resolve to the same full line would make one erase target the wrong line,
  // so that case aborts too.
  std::set<int> fullTaken;
  for (int r : rows) {
    const int f = FullRowFor(model, r);
    if (f < 0 || !fullTaken.insert(f).second) {
      message = "The catalogue files do not agree on " + model.SheetLines[r] +
                "; nothing was deleted. Extract the batch again.";
      return false;
    }
    pairs.emplace_back(r, f);
  }
  const fs::path images = CurrentBatchFolder(templatePath);
  const fs::path catalogue = CatalogueFolder(templatePath);
  std::vector<int> fullRows;
  for (auto [r, f] : pairs) {
    const std::string image = SheetFileName(RowImageName(model.SheetLines[r]));
    // A row that names no image still loses its two lines; it simply has no files to remove.
    if (!image.empty()) {
      RemoveQuietly(images / image);
      RemoveQuietly(catalogue / kSheetResultFolder / WithExt(image, ".kat"));
      RemoveQuietly(catalogue / "sourceedit" / WithExt(image, ".jpg"));
      RemoveQuietly(CorrectionFileOf(images / image));
    }
    fullRows.push_back(f);
  }
  // From the last row to the first, so the indices stay valid.
  std::sort(rows.rbegin(), rows.rend());
  for (int r : rows) model.SheetLines.erase(model.SheetLines.begin() + r);
  std::sort(fullRows.rbegin(), fullRows.rend());
  for (int f : fullRows) model.FullLines.erase(model.FullLines.begin() + f);
  const bool saved = SaveCatalogue(catalogue, model, message);
  model.NotifyChanged();
  return saved;
}

// The old name must end in "[n]", where n is an integer: "exam[1]" with page "2" gives "exam[2]".
// The search for '[' starts just before the closing ']'. Names shorter than three characters, and
// names with no brackets or with an empty or non-numeric part inside them, give an empty string.
std::string PageTemplateName(std::string_view oldName, std::string_view page) {
  if (oldName.size() < 3 || oldName.back() != ']') return {};
  const auto open = oldName.rfind('[', oldName.size() - 2);
  if (open == std::string_view::npos) return {};
  const std::string_view k = oldName.substr(open + 1, oldName.size() - open - 2);
  int n = 0;
  if (k.empty() || !TryParseInt(k, n)) return {};
  return std::string(oldName.substr(0, open + 1)) + std::string(page) + "]";
}

// A catalogue file that is missing in the target folder starts out empty. The page's .kat holds
// the full line first and then the sheet line, and it is written only after the catalogue pair has
// been written. A failure to write the page tag does not undo the move.
bool AppendSheetToPage(const fs::path& folder, const std::string& fullLine,
                       const std::string& line, std::string_view page,
                       const fs::path& imagePath, std::string& message) {
  std::error_code ec;
  fs::create_directories(folder / kSheetResultFolder, ec);
  const fs::path k = ResolvePathNoCase(folder / kCatalogueFile);
  const fs::path f = ResolvePathNoCase(folder / kFullCatalogueFile);
  auto kl = ReadLines(k, FileKind::Catalogue).value_or(std::vector<std::string>{});
  auto fl = ReadLines(f, FileKind::Catalogue).value_or(std::vector<std::string>{});
  kl.push_back(line);
  fl.push_back(fullLine);
  const std::string image = imagePath.filename().string();
  const fs::path kat = ResolvePathNoCase(folder / kSheetResultFolder) / WithExt(image, ".kat");
  if (!WriteCataloguePair(folder, kl, fl, &message) || !WriteLinesAtomic(kat, {fullLine, line}, DiskSync::Now, &message))
    return false;
  try {
    WritePageTag(imagePath, page);
  } catch (const std::exception&) {
    // The sheet is in its new catalogue; a page file that cannot take tags keeps its old one.
  }
  return true;
}

// The sheet goes to the folder of the sibling page template, which sits next to this template. The
// picture itself stays in the shared batch folder; only its page tag changes. After the target has
// taken the sheet, the row is erased from this catalogue, this catalogue's .kat is removed and the
// pair is saved. Moving to the same page is refused with "Action prohibited!".
bool MovingPage(CatalogueModel& model, const fs::path& templatePath, int row,
                std::string_view page, std::string& message) {
  if (row < 0 || row >= static_cast<int>(model.SheetLines.size())) return false;
  const std::string oldName = BaseNameNoExt(templatePath);
  const std::string newName = PageTemplateName(oldName, page);
  if (newName.empty()) {
    message = "This template is no page of a multi-page set: " + templatePath.filename().string();
    return false;
  }
  if (newName == oldName) {
    message = "Action prohibited!";
    return false;
  }
  const int f = FullRowFor(model, row);
  const std::string image = SheetFileName(RowImageName(model.SheetLines[row]));
  if (f < 0 || image.empty()) {
    message = "The catalogue files do not agree on " + model.SheetLines[row] +
              "; nothing was moved. Extract the batch again.";
    return false;
  }
  const fs::path target = ResolvePathNoCase(TemplateDir(templatePath) / newName);
  if (!AppendSheetToPage(target, model.FullLines[f], model.SheetLines[row], page,
                         CurrentBatchFolder(templatePath) / image, message))
    return false;
  model.SheetLines.erase(model.SheetLines.begin() + row);
  model.FullLines.erase(model.FullLines.begin() + f);
  const fs::path catalogue = CatalogueFolder(templatePath);
  RemoveQuietly(catalogue / kSheetResultFolder / WithExt(image, ".kat"));
  const bool saved = SaveCatalogue(catalogue, model, message);
  model.NotifyChanged();
  return saved;
}

// Page counts are clamped to 0..16: -1 shows none and 20 shows 16.
int VisibleMovePageItems(int pageCount) { return std::clamp(pageCount, 0, 16); }

// The .lim file sits beside the template and holds "[limit]" followed by the given line.
bool WriteLimitFile(const fs::path& templatePath, const std::string& line, std::string* why) {
  return WriteLinesAtomic(fs::path(templatePath).replace_extension(".lim"), {"[limit]", line}, DiskSync::Now, why);
}

// The new name must be a bare file name: "a/b.qvr" reduces to "b.qvr", which differs, so it is
// refused. It also must not already exist, compared case-insensitively. The copy order is the
// template, then keys.txt, then every file keys.txt names. The first failure stops the copy and
// leaves in place whatever was already copied.
bool DuplicateTemplate(const fs::path& templatePath, const std::string& newName,
                       std::string& message) {
  const std::string name = SheetFileName(newName);
  if (name.empty() || name != Trim(newName)) {
    message = "Not a file name: " + newName;
    return false;
  }
  const fs::path dir = TemplateDir(templatePath);
  const fs::path newTemplate = dir / name;
  if (ExistsNoCase(newTemplate) || SameText(name, templatePath.filename().string())) {
    message = "Already exists: " + newTemplate.string();
    return false;
  }
  const fs::path newBatch = dir / BaseNameNoExt(newTemplate);
  std::error_code ec;
  fs::create_directories(newBatch, ec);
  std::string notFolder;
  if (!IsFolder(newBatch, &notFolder)) {
    message = notFolder.empty() ? "Cannot create " + newBatch.string() : notFolder;
    return false;
  }
  auto copy = [&](const fs::path& from, const fs::path& to) {
    std::string why;
    auto bytes = ReadFileBytes(ResolvePathNoCase(from), FileKind::Catalogue, &why);
    if (!bytes) {
      message = why.empty() ? "Cannot read " + from.string() : why;
      return false;
    }
    return WriteFileAtomic(to, *bytes, DiskSync::Now, &message);
  };
  if (!copy(templatePath, newTemplate)) return false;
  const fs::path oldBatch = CatalogueFolder(templatePath);
  // Because keys.txt is copied first, the old batch must have one, or duplication fails.
  if (!copy(oldBatch / "keys.txt", newBatch / "keys.txt")) return false;
  for (const auto& line : ReadLines(ResolvePathNoCase(oldBatch / "keys.txt"), FileKind::Catalogue).value_or(
           std::vector<std::string>{})) {
    const std::string key = SheetFileName(line);
    if (key.empty()) continue;
    if (!copy(oldBatch / key, newBatch / key)) return false;
  }
  return true;
}

// A negative width reads no characters. With width 6, "  1234,..." gives "1234".
std::string LineId(std::string_view line, int idWidth) {
  return Trim(line.substr(0, std::min<size_t>(line.size(), std::max(idWidth, 0))));
}

int FindRowByReviewKey(const std::vector<std::string>& sheetLines, std::string_view key) {
  const std::string k = Trim(key);
  if (k.empty()) return -1;
  for (size_t i = 0; i < sheetLines.size(); ++i)
    if (ReviewKey(SheetFileName(RowImageName(sheetLines[i]))) == k) return static_cast<int>(i);
  return -1;
}

// The ID prefix is compared without regard to case, and the first matching row is returned.
int FindRowById(const std::vector<std::string>& sheetLines, std::string_view id, int idWidth) {
  const std::string want = Trim(id);
  if (want.empty()) return -1;
  for (size_t i = 0; i < sheetLines.size(); ++i)
    if (SameText(LineId(sheetLines[i], idWidth), want)) return static_cast<int>(i);
  return -1;
}

// The search starts just after the selected row, or at row 0 when nothing is selected. It is a
// case-insensitive substring search that does not wrap: with row 4 selected, it begins at row 5,
// and when no later row matches it returns -1.
int SearchRows(const std::vector<std::string>& sheetLines, int selected, std::string_view needle) {
  const std::string n = LowerCase(Trim(needle));
  if (n.empty()) return -1;
  for (size_t i = selected < 0 ? 0 : static_cast<size_t>(selected) + 1; i < sheetLines.size(); ++i)
    if (LowerCase(sheetLines[i]).find(n) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// Prefixes that are blank once trimmed are skipped. Every repeat beyond the first is listed once,
// so three rows sharing an ID add two entries.
std::vector<std::string> FindDuplicates(const std::vector<std::string>& sheetLines, int idWidth) {
  std::vector<std::string> ids;
  for (const auto& line : sheetLines) {
    const size_t w = std::min<size_t>(line.size(), std::max(idWidth, 0));
    std::string id = line.substr(0, w);
    if (!Trim(id).empty()) ids.push_back(id);
  }
  // Sorted and compared by the same rule, so case variants sort next to each other.
  std::stable_sort(ids.begin(), ids.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  std::vector<std::string> out;
  for (size_t i = 1; i < ids.size(); ++i)
    if (SameText(ids[i], ids[i - 1])) out.push_back(ids[i]);
  return out;
}

// Removes only the first '*', then trims: "image001 *" gives "image001".
std::string EntryKey(std::string_view entry) {
  std::string s(entry);
  const auto star = s.find('*');
  if (star != std::string::npos) s.erase(star, 1);
  return Trim(s);
}

// lastKey joins the visited list once, compared case-insensitively. Then every entry equal to a
// visited key gets " *" appended. Entries must therefore be plain keys (see EntryKey) for the
// matching to find them.
void MarkVisited(std::vector<std::string>& entries, std::vector<std::string>& visited,
                 const std::string& lastKey) {
  if (!lastKey.empty() &&
      std::none_of(visited.begin(), visited.end(),
                   [&](const std::string& v) { return SameText(v, lastKey); }))
    visited.push_back(lastKey);
  for (auto& e : entries)
    for (const auto& v : visited)
      if (SameText(e, v)) {
        e += " *";
        break;
      }
}

std::vector<std::string> ReviewTabCaptions(const ReviewLists& l) {
  auto c = [](const char* name, const std::vector<std::string>& v) {
    return std::string(name) + std::to_string(v.size()) + ")";
  };
  // The order here fixes the tab order. Each caption shows its list's size, e.g. "Bad ID (3)".
  return {c("Bad ID (", l.BadIds),
          c("Warning (", l.Warnings),
          c("Check (", l.Checks),
          c("Multiple (", l.MultipleAnswers),
          c("Empty (", l.EmptyAnswers),
          c("Out of Range (", l.OutOfRange)};
}

bool ReviewWindowVisible(const ReviewLists& l) {
  return !(l.BadIds.empty() && l.Warnings.empty() && l.Checks.empty() && l.MultipleAnswers.empty() &&
           l.EmptyAnswers.empty() && l.OutOfRange.empty());
}

// ---- Showing a sheet ----

std::string SheetImageName(std::string_view catalogueLine) {
  // The line's first token is skipped. A field that starts with "image" wins, returned as written.
  // Failing that, the first field that contains a picture extension is returned lowercased.
  // Otherwise the result is empty.
  Tokenizer t(catalogueLine);
  t.TokenNext();
  std::vector<std::string> fields;
  while (!t.Rest().empty()) fields.push_back(t.TokenNext());
  for (const auto& f : fields) {
    const std::string name = Trim(f);
    if (name.rfind("image", 0) == 0) return name;
  }
  for (const auto& f : fields) {
    const std::string name = LowerCase(Trim(f));
    for (const char* ext : {".gif", ".bmp", ".jpg", ".png"})
      if (name.find(ext) != std::string::npos) return name;
  }
  return {};
}

// Checked pages live in a sibling folder with "_checked" appended: /x/toefl gives
// /x/toefl_checked/image001.gif. In entry mode, a colour .jpg in sourceedit is preferred when it
// exists.
fs::path SheetPicturePath(const fs::path& templatePath, const std::string& image, bool checked,
                          bool entryMode) {
  const fs::path batch = CurrentBatchFolder(templatePath);
  if (checked) return ResolvePathNoCase(fs::path(batch.string() + "_checked") / image);
  if (entryMode) {
    if (auto colour = FindPathNoCase(batch / "sourceedit" / WithExt(image, ".jpg")))
      return *colour;
  }
  return ResolvePathNoCase(batch / image);
}

void PointOverlays(EntryOverlays& overlays, const fs::path& unikFolder, const std::string& image) {
  // Overlays 0 and 3 read the image's .ted file and overlays 1 and 2 read its .tid file; an
  // overlay without a PointAt callback is skipped.
  const char* ext[4] = {".ted", ".tid", ".tid", ".ted"};
  for (int i = 0; i < 4; ++i)
    if (overlays[i].PointAt) overlays[i].PointAt(unikFolder / WithExt(image, ext[i]));
}

// For each overlay: unchecked clears it; checked with labels loads its saved entries; checked
// without labels builds fresh overlays. Any callback that is not set is simply skipped.
void ApplyEditModes(EntryOverlays& overlays, const std::array<bool, 4>& checked) {
  for (int i = 0; i < 4; ++i) {
    EntryOverlay& o = overlays[i];
    if (!checked[i]) {
      if (o.ClearOverlays) o.ClearOverlays();
    } else if (o.HasLabels && o.HasLabels()) {
      if (o.LoadEntries) o.LoadEntries();
    } else if (o.BuildOverlays) {
      o.BuildOverlays();
    }
  }
}

void ClearAllOverlays(EntryOverlays& overlays) {
  for (auto& o : overlays)
    if (o.ClearOverlays) o.ClearOverlays();
}

bool MultiPageListFor(const fs::path& templatePath) {
  const auto ini = OpenTemplate(templatePath);
  if (!ini) return false;
  // A template that cannot be opened counts as a single-page list; only PageType 4 or 5 selects
  // the multi-page list.
  const int type = ini->ReadInteger("Global", "PageType", 0);
  return type == 4 || type == 5;
}

// ---- Row and template commands ----

bool ClearSheetSetting(const fs::path& templatePath, std::string_view catalogueLine,
                       bool forCorrection, std::string& message) {
  // When forCorrection is set, the ID tags are cleared and the page's .tid in the result folder is
  // removed. Otherwise the correction tag is cleared. A saved picture of width 0 means the page
  // cannot carry tags. Any exception becomes the message.
  const std::string image = SheetFileName(RowImageName(catalogueLine));
  if (image.empty()) {
    message = "No image named in " + std::string(catalogueLine);
    return false;
  }
  const fs::path path = ResolvePathNoCase(CurrentBatchFolder(templatePath) / image);
  try {
    const Bitmap saved = forCorrection ? ClearIdTags(path) : ClearCorrectionTag(path);
    // A lossy page keeps its corners in its correction file, which is gone now.
    if (!forCorrection && !IsLosslessPicture(path)) return true;
    if (saved.Width() == 0) {
      message = "This page cannot carry settings: " + path.string();
      return false;
    }
  } catch (const std::exception& e) {
    message = e.what();
    return false;
  }
  if (forCorrection) RemoveQuietly(UnikFolder(templatePath) / WithExt(image, ".tid"));
  return true;
}

// The header gets "U." in front and "image name" at the end. Each line is prefixed with its
// 1-based number and split on commas, then padded or cut to the header's width. The header row is
// marked fixed only when there are lines below it.
ResultGridData FullCatalogueGrid(const fs::path& templatePath) {
  const fs::path folder = CatalogueFolder(templatePath);
  std::vector<std::string> header =
      ReadLines(ResolvePathNoCase(folder / kFullCatalogueHeaderFile), FileKind::Catalogue).value_or(std::vector<std::string>{});
  header.insert(header.begin(), "U.");
  header.push_back("image name");
  const auto lines =
      ReadLines(ResolvePathNoCase(folder / kFullCatalogueFile), FileKind::Catalogue).value_or(std::vector<std::string>{});
  ResultGridData grid;
  grid.fixedRows = lines.empty() ? 0 : 1;
  grid.cells.push_back(header);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> row = SplitCommaText(std::to_string(i + 1) + "," + lines[i]);
    row.resize(header.size());
    grid.cells.push_back(std::move(row));
  }
  return grid;
}

// Returns false when either path is empty, the two paths are the same, either file cannot be read
// as a plain file, or their sizes differ. A path compared with itself must not count as equal,
// because DropDuplicateScan deletes the fresh file on a match.
bool FilesEqual(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty() || a == b) return false;
  // Only plain files are compared: opening a pipe would wait for a writer.
  if (!CheckFileToRead(a, FileKind::Image).empty() || !CheckFileToRead(b, FileKind::Image).empty())
    return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::error_code ea, eb;
  const auto la = fs::file_size(a, ea), lb = fs::file_size(b, eb);
  if (ea || eb || la != lb) return false;
  // Both files are read in matching 64 KiB chunks; a difference in chunk length or in content ends
  // the comparison.
  char ba[65536], bb[65536];
  while (fa && fb) {
    fa.read(ba, sizeof ba);
    fb.read(bb, sizeof bb);
    const auto na = fa.gcount(), nb = fb.gcount();
    if (na != nb || !std::equal(ba, ba + na, bb)) return false;
    if (na == 0) break;
  }
  // Equal only when both streams ran to their end together.
  return fa.eof() && fb.eof();
}

// ---- Counter ----

CounterModel::CounterModel() {
  // Clock can be replaced. The default uses the steady clock, so elapsed times do not jump when
  // the wall clock is changed.
  Clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

// For example: 1500 gives "1.5", 2000 gives "2", 1005 gives "1.005" and -250 gives "-0.25".
std::string CounterModel::Seconds(std::int64_t ms) {
  // Shortest decimal text of ms / 1000 with a point, independent of the locale.
  std::string sign = ms < 0 ? "-" : "";
  const std::int64_t a = ms < 0 ? -ms : ms;
  std::string text = sign + std::to_string(a / 1000);
  std::string frac = std::to_string(a % 1000);
  frac.insert(0, 3 - frac.size(), '0');
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) text += "." + frac;
  return text;
}

// Rows must not be empty; Reset leaves one row. The last row is reused while its cell for col (1
// is scan, 2 is extract) is still empty; otherwise a new row is appended.
int CounterModel::NextRow(int col) {
  const Row& last = Rows.back();
  const std::string& cell = col == 1 ? last.ScanCount : last.ExtractCount;
  if (!cell.empty()) Rows.push_back(Row{});
  return static_cast<int>(Rows.size()) - 1;
}

void CounterModel::StartScanRow(const std::string& name) {
  ScanCountText = "0";
  CounterMode = Scan;
  CounterRow = NextRow(1);
  Rows[CounterRow].Name = name;
  StartMs = StepMs = Clock();
  Visible = true;
  ++Started;
}

void CounterModel::StartExtractRow(const std::string& name, bool worker) {
  StopVisible = !worker;
  ExtractCountText = "0";
  CounterMode = Extract;
  CounterRow = NextRow(2);
  Rows[CounterRow].Name = name;
  StartMs = StepMs = Clock();
  Visible = true;
  ++Started;
}

// The row is chosen by the scan column, and both counters restart at "0".
void CounterModel::StartScanExtractRow(const std::string& name, bool worker) {
  StopVisible = !worker;
  ScanCountText = ExtractCountText = "0";
  CounterMode = ScanExtract;
  CounterRow = NextRow(1);
  Rows[CounterRow].Name = name;
  StartMs = Clock();
  Visible = true;
  ++Started;
}

namespace {
// A label that does not parse counts as 0: "7" with +1 gives "8", and "" with -1 gives "-1".
void Bump(std::string& label, int by) {
  label = std::to_string(ParseIntDef(Trim(label), 0) + by);
}
}  // namespace

void CounterModel::IncScan() {
  Bump(ScanCountText, 1);
  NowMs = Clock();
  // The caption shows the time since the start, then the time since the previous step in brackets,
  // e.g. "12.5  [0.8]".
  Caption = Seconds(NowMs - StartMs) + "  [" + Seconds(NowMs - StepMs) + "]";
  StepMs = NowMs;
}

void CounterModel::IncExtract() {
  Bump(ExtractCountText, 1);
  NowMs = Clock();
  Caption = Seconds(NowMs - StartMs) + "  [" + Seconds(NowMs - StepMs) + "]";
  StepMs = NowMs;
}

// Neither the caption nor StepMs changes here, so a later ShowStepTime reports the time since the
// last step that was shown.
void CounterModel::IncExtractQuiet() {
  Bump(ExtractCountText, 1);
  NowMs = Clock();
}

void CounterModel::ShowStepTime() {
  StopVisible = false;
  Caption += "  [" + Seconds(NowMs - StepMs) + "]";
  StepMs = NowMs;
}

// The live counts are copied into the current row for the columns this mode uses. Then those
// columns are summed over all rows, skipping cells that are not numbers. A current row out of
// range changes nothing.
void CounterModel::UpdateTotals() {
  if (CounterRow < 0 || CounterRow >= static_cast<int>(Rows.size())) return;
  Row& r = Rows[CounterRow];
  if (CounterMode == Scan || CounterMode == ScanExtract) r.ScanCount = ScanCountText;
  if (CounterMode == Extract || CounterMode == ScanExtract) r.ExtractCount = ExtractCountText;
  auto sum = [&](bool scan) {
    long long s = 0;
    for (const auto& row : Rows) {
      int v = 0;
      if (TryParseInt(Trim(scan ? row.ScanCount : row.ExtractCount), v)) s += v;
    }
    return std::to_string(s);
  };
  if (CounterMode == Scan || CounterMode == ScanExtract) ScanTotal = sum(true);
  if (CounterMode == Extract || CounterMode == ScanExtract) ExtractTotal = sum(false);
}

// The count is written into the row only when the current mode includes extracting.
void CounterModel::ShowExtractedCount(int katFiles) {
  ExtractCountText = std::to_string(katFiles);
  UpdateTotals();
  Visible = true;
}

void CounterModel::Reset() {
  Rows.assign(1, Row{});
  ScanTotal.clear();
  ExtractTotal.clear();
}

// A fresh scan that is byte-for-byte equal to the previous one is deleted, and the scan count
// drops by one. When the files differ, nothing changes and it returns false.
bool CounterModel::DropDuplicateScan(const fs::path& previous, const fs::path& fresh) {
  if (!FilesEqual(previous, fresh)) return false;
  std::error_code ec;
  fs::remove(fresh, ec);
  Bump(ScanCountText, -1);
  return true;
}

}  // namespace qvr
