#include "results/commands/siblings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> QvrFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".qvr") names.push_back(name);
  }
  // Folder listings come in no set order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CannotOpen(const fs::path& file) {
  std::error_code ec;
  return "Cannot open file \"" + file.string() + "\". " +
         std::strerror(fs::exists(file, ec) ? EACCES : ENOENT);
}

// The sheet row of each line of one page, or 0 for a line left out. A candidate's pages are
// scanned one after the other in page order, so a page before the open one was scanned just
// before its sheet row (the line goes to the first row whose key is not below its own), and a
// page after it just after (the last row whose key is not above its own). A row takes the one
// line nearest to it and no other: when a candidate's sheet of the open page is missing, their
// other pages then find no row of their own rather than a neighbour's. Rows are taken by their
// keys, whatever order the grid is sorted in; a row without a key (an average row) takes none.
std::vector<int> RowsOfLines(const StringGrid& raw, int keyColumn, const std::vector<std::string>& keys,
                             bool pageBeforeOpen) {
  std::vector<std::pair<std::string, int>> sheets;
  for (int r = 1; r < raw.RowCount(); ++r)
    if (!Trim(raw.Cell(keyColumn, r)).empty()) sheets.emplace_back(raw.Cell(keyColumn, r), r);
  std::sort(sheets.begin(), sheets.end());
  std::map<int, size_t> nearest;  // row -> the line it takes
  for (size_t j = 0; j < keys.size(); ++j) {
    const std::string& key = keys[j];
    if (key.empty()) continue;
    // The first sheet whose key is not below the line's (a page before the open one), or the
    // last one whose key is not above it (a page after).
    auto at = std::partition_point(sheets.begin(), sheets.end(), [&](const std::pair<std::string, int>& s) {
      return pageBeforeOpen ? s.first < key : s.first <= key;
    });
    if (!pageBeforeOpen) {
      if (at == sheets.begin()) continue;
      --at;
    }
    if (at == sheets.end()) continue;
    const auto [held, fresh] = nearest.emplace(at->second, j);
    if (!fresh && (pageBeforeOpen ? key > keys[held->second] : key < keys[held->second])) held->second = j;
  }
  std::vector<int> rows(keys.size(), 0);
  for (const auto& [row, j] : nearest) rows[j] = row;
  return rows;
}

}  // namespace

bool SiblingCatalogues::ShowForProject(const std::string& currentTemplatePath, std::string& message) {
  message.clear();
  if (LowerCase(currentTemplatePath).find("multiple") == std::string::npos) {
    message = "This qvr project is not MULTIPLE Project";
    return false;
  }
  if (currentTemplatePath == LastSiblingProject) return true;
  LastSiblingProject = currentTemplatePath;
  Pages.clear();
  OpenPage = 0;
  const std::string open = fs::path(currentTemplatePath).filename().string();
  const std::vector<std::string> files = QvrFiles(fs::path(currentTemplatePath).parent_path());
  for (size_t i = 1; i <= files.size(); ++i) {
    const std::string page = "[" + std::to_string(i) + "]";
    if (open.find(page) != std::string::npos) OpenPage = static_cast<int>(i);
    for (const std::string& f : files)
      if (f.find(page) != std::string::npos) {
        // The open page is not its own sibling.
        if (f != open) Pages.push_back({f, static_cast<int>(i), true});
        break;
      }
  }
  return true;
}

void SiblingCatalogues::InvertTicks() {
  for (Item& item : Pages) item.checked = !item.checked;
}

bool SiblingCatalogues::AppendCheckedSiblings(StringGrid& raw, const std::string& currentTemplatePath,
                                              GridSorter& sorter, std::string& message) {
  message.clear();
  const fs::path folder = fs::path(currentTemplatePath).parent_path();
  int lastR = -1, lastN = 0;
  std::vector<std::string> leftOut;
  for (const Item& item : Pages) {
    if (!item.checked) continue;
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
    const int R = raw.ColCount();
    const int N = static_cast<int>(header->size());
    // The key column among the grid's own columns: an image name or a time stamp.
    int c = -1;
    for (int col = 1; col < R && c < 0; ++col) {
      const std::string name = LowerCase(raw.Cell(col, 0));
      if (name.find("image") != std::string::npos || name.find("timestamp") != std::string::npos) c = col;
    }
    raw.SetColCount(R + N);
    for (int i = 0; i < N; ++i) raw.SetCell(R + i, 0, std::to_string(R) + "_" + (*header)[static_cast<size_t>(i)]);
    if (c < 0) {
      message = "No column \"image\" on grid";
      return false;
    }
    const std::vector<std::string> first = lines->empty() ? std::vector<std::string>() : SplitCommaText(lines->front());
    int k = -1;
    for (size_t f = 1; f < first.size() && k < 0; ++f)
      if (first[f].find("image") != std::string::npos || LowerCase(first[f]).find("timestamp") != std::string::npos)
        k = static_cast<int>(f);
    if (k < 0) {
      message = "No column \"image\" on source Katalog";
      return false;
    }
    if (raw.RowCount() < 2) {
      message = "The raw data has no sheet row to add " + item.file + " to.";
      return false;
    }
    const size_t point = first[static_cast<size_t>(k)].find('.');
    const int L = point == std::string::npos ? 0 : static_cast<int>(point) - 5;
    raw.SetColCount(R + N + 1);
    const bool timestamps = LowerCase(raw.Cell(c, 0)).find("timestamp") != std::string::npos;
    std::vector<std::vector<std::string>> pageLines;
    std::vector<std::string> keys;
    for (const std::string& line : *lines) {
      if (Trim(line).empty()) continue;
      pageLines.push_back(SplitCommaText(line));
      const std::vector<std::string>& fields = pageLines.back();
      std::string key = static_cast<size_t>(k) < fields.size() ? fields[static_cast<size_t>(k)] : std::string();
      // "image" + time stamp + extension: the time stamp alone.
      if (timestamps && key.find("image") != std::string::npos)
        key = key.size() > 5 ? key.substr(5, static_cast<size_t>(std::max(0, L))) : std::string();
      keys.push_back(key);
    }
    const std::vector<int> rows = RowsOfLines(raw, c, keys, item.page < OpenPage);
    for (size_t j = 0; j < pageLines.size(); ++j) {
      if (rows[j] < 1) {
        leftOut.push_back(item.file + ": " + keys[j]);
        continue;
      }
      for (size_t i = 0; i < pageLines[j].size() && static_cast<int>(i) < N + 1; ++i)
        raw.SetCell(R + static_cast<int>(i), rows[j], pageLines[j][i]);
    }
    lastR = R;
    lastN = N;
  }
  if (lastR >= 0 && lastN > 0) sorter.FitGridColumns(raw, lastR, lastR + lastN - 1);
  raw.Touch();
  if (!leftOut.empty()) {
    message = "These lines were left out, as no sheet of the open page was scanned with them:";
    for (const std::string& line : leftOut) message += "\r\n" + line;
  }
  return true;
}

}  // namespace qvr
