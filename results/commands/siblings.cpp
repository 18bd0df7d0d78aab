#include "results/commands/siblings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "results/commands/scanorder.h"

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
    PlaceLines(raw, c, pageLines, keys, item.page < OpenPage, R, N + 1, item.file, leftOut);
    lastR = R;
    lastN = N;
  }
  if (lastR >= 0 && lastN > 0) sorter.FitGridColumns(raw, lastR, lastR + lastN - 1);
  raw.Touch();
  if (!leftOut.empty()) message = LeftOutMessage(leftOut);
  return true;
}

}  // namespace qvr
