/*
 * Lists the other page templates of a multi-page set and appends their catalogues to the open
 * page's raw grid. ShowForProject must run first: it fills Pages from the page numbers in the
 * folder's file names, and it keeps the user's ticks while the path equals LastSiblingProject.
 * AppendCheckedSiblings reads each ticked page's header and catalogue from its batch folder and
 * adds columns for them. It keys each line by image name or time stamp and leaves the choice of
 * row to PlaceLines, gathering notes from all pages into one message. A failing step returns at
 * once, and columns added before it stay.
 */
#include "results/commands/siblings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "results/commands/scanorder.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

// The reason comes from existence alone: a file that exists is reported as EACCES, an absent one
// as ENOENT.
std::string CannotOpen(const fs::path& file) {
  std::error_code ec;
  return "Cannot open file \"" + file.string() + "\". " +
         std::strerror(fs::exists(file, ec) ? EACCES : ENOENT);
}

}  // namespace

bool SiblingCatalogues::ShowForProject(const std::string& currentTemplatePath, std::string& message) {
  message.clear();
  // Any "multiple" in the lower-cased path counts, in the folder's name as well as the file's.
  if (LowerCase(currentTemplatePath).find("multiple") == std::string::npos) {
    message = "This qvr project is not MULTIPLE Project";
    return false;
  }
  // Returning before the rebuild is what keeps the ticks for the same project.
  if (currentTemplatePath == LastSiblingProject) return true;
  LastSiblingProject = currentTemplatePath;
  Pages.clear();
  // The pages and the open one's number are read from the names, as the reading takes them,
  // so a set with a page never designed or deleted still lists every other page under its own
  // number.
  std::string set;
  int open = 0;
  // A name without a page number gives an empty list, which is still a success.
  if (!SplitPageName(fs::path(currentTemplatePath).filename().string(), set, open)) return true;
  for (const SetPage& page : SetPagesOf(fs::path(currentTemplatePath).parent_path()))
    // Page 0 gathers the sheets whose page was not recognised, and the open page is not its
    // own sibling.
    if (page.number >= 1 && page.number != open) Pages.push_back({page.file, page.number, true});
  return true;
}

void SiblingCatalogues::InvertTicks() {
  for (Item& item : Pages) item.checked = !item.checked;
}

bool SiblingCatalogues::AppendCheckedSiblings(StringGrid& raw, const std::string& currentTemplatePath,
                                              GridSorter& sorter, std::string& message) {
  message.clear();
  const fs::path folder = fs::path(currentTemplatePath).parent_path();
  // Only the last appended page's columns are fitted after the loop.
  int lastR = -1, lastN = 0;
  PlacementNotes notes;
  for (const Item& item : Pages) {
    if (!item.checked) continue;
    // "sheet[2].qvr" gives the batch folder "sheet[2]".
    const fs::path batch = folder / fs::path(item.file).replace_extension();
    const fs::path headerPath = ResolvePathNoCase(batch / "header_Full_katalog.txt");
    const auto header = ReadLines(headerPath, FileKind::Catalogue);
    if (!header) {
      message = CannotOpen(headerPath);
      return false;
    }
    const fs::path cataloguePath = ResolvePathNoCase(batch / "Full_katalog.txt");
    const auto lines = ReadLines(cataloguePath, FileKind::Catalogue);
    if (!lines) {
      message = CannotOpen(cataloguePath);
      return false;
    }
    // R both prefixes the new names and is the first column of the page's fields: a 3-column grid
    // gets "3_Q1", "3_Q2".
    const int R = raw.ColCount();
    const int N = static_cast<int>(header->size());
    // The key column among the grid's own columns: an image name or a time stamp.
    const int c = ScanKeyColumn(raw);
    raw.SetColCount(R + N);
    for (int i = 0; i < N; ++i) raw.SetCell(R + i, 0, std::to_string(R) + "_" + (*header)[static_cast<size_t>(i)]);
    if (c < 0) {
      message = "No column \"image\" on grid";
      return false;
    }
    const std::vector<std::string> first = lines->empty() ? std::vector<std::string>() : SplitCommaText(lines->front());
    const int k = ScanKeyField(first);
    if (k < 0) {
      message = "No column \"image\" on source Katalog";
      return false;
    }
    if (raw.RowCount() < 2) {
      message = "The raw data has no sheet row to add " + item.file + " to.";
      return false;
    }
    // The stamp's length is taken from the first line alone: "image20240102.gif" has its '.' at
    // 13, so L = 13 - 5 = 8 and later keys keep "20240102".
    const size_t point = first[static_cast<size_t>(k)].find('.');
    const int L = point == std::string::npos ? 0 : static_cast<int>(point) - 5;
    // One column past the header, as a line may carry one field more than its header names.
    raw.SetColCount(R + N + 1);
    const bool timestamps = LowerCase(raw.Cell(c, 0)).find("timestamp") != std::string::npos;
    std::vector<std::vector<std::string>> pageLines;
    std::vector<std::string> keys;
    for (const std::string& line : *lines) {
      // Blank lines are skipped so keys stay aligned with pageLines; a line too short for field k
      // gets an empty key and is left out.
      if (Trim(line).empty()) continue;
      pageLines.push_back(SplitCommaText(line));
      const std::vector<std::string>& fields = pageLines.back();
      std::string key = static_cast<size_t>(k) < fields.size() ? fields[static_cast<size_t>(k)] : std::string();
      // "image" + time stamp + extension: the time stamp alone.
      if (timestamps && key.find("image") != std::string::npos)
        key = key.size() > 5 ? key.substr(5, static_cast<size_t>(std::max(0, L))) : std::string();
      keys.push_back(key);
    }
    // Only the grid's columns before this page's are searched for the header's first name.
    const int ownId = OwnIdColumn(raw, header->empty() ? std::string() : header->front(), R);
    PlaceLines(raw, c, pageLines, keys, PageBeforeOpen(currentTemplatePath, cataloguePath), R, N + 1, item.file,
               ownId, notes);
    lastR = R;
    lastN = N;
  }
  if (lastR >= 0 && lastN > 0) sorter.FitGridColumns(raw, lastR, lastR + lastN - 1);
  if (const int marks = MarkOtherIds(raw, notes); marks >= 0) sorter.FitGridColumns(raw, marks, marks);
  raw.Touch();
  message = PlacementMessage(notes);
  return true;
}

}  // namespace qvr
