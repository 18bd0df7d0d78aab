/*
 * Works out the pages of a multi-page sheet set from template file names alone, and acts on the
 * page batch folders those names lead to. A page number is cut from the text after the first "["
 * of a template's file name, and PageStem rebuilds another page's name from the same prefix. Each
 * page keeps its results in a unik folder inside its batch folder, looked up ignoring case.
 * PageEntries and ClearPageResults both walk SetPageTemplates and then handle page 0 on its own,
 * because page 0 may have a batch folder but no template. Only ClearPageResults deletes files, and
 * only after the set and image-folder checks pass.
 */
#include "extractor/multipage.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace {

// A page number written with digits only (0 to 999 in practice).
bool WholePageNumber(const std::string& page, int& number) {
  // Only digits pass to TryParseInt, so "-1", "+3", " 3" and "" are rejected, while "007" parses
  // to 7.
  if (page.empty() || !std::all_of(page.begin(), page.end(), [](unsigned char c) {
        return c >= '0' && c <= '9';
      }))
    return false;
  return TryParseInt(page, number);
}

std::string BarePage(std::string_view page) {
  std::string n(page);
  // Each bracket is stripped on its own, so "[3]", "[3" and "3" all give "3".
  if (!n.empty() && n.front() == '[') n.erase(0, 1);
  if (!n.empty() && n.back() == ']') n.pop_back();
  return n;
}

// Deletes every regular file of a folder; returns how many went.
int DeleteFilesIn(const fs::path& folder) {
  int deleted = 0;
  std::error_code ec;
  // Paths are collected first and removed afterwards, so no entry is removed while the directory
  // is being iterated. A listing error ends the walk quietly, subfolders are left alone, and a
  // failed remove is not counted.
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (it->is_regular_file(fe)) files.push_back(it->path());
  }
  for (const fs::path& f : files) {
    std::error_code re;
    if (fs::remove(f, re)) ++deleted;
  }
  return deleted;
}

int DeleteFileNoCase(const fs::path& path) {
  auto found = FindPathNoCase(path);
  std::error_code ec;
  // Returns 0 when no spelling of the path exists, when it is not a regular file, or when removal
  // fails.
  if (!found || !fs::is_regular_file(*found, ec)) return 0;
  return fs::remove(*found, ec) ? 1 : 0;
}

std::optional<fs::path> UnikOf(const fs::path& batchFolder) {
  // Matched ignoring case, so "Unik" counts as well; a plain file of that name gives nullopt.
  auto unik = FindPathNoCase(batchFolder / kSheetResultFolder);
  std::error_code ec;
  if (!unik || !fs::is_directory(*unik, ec)) return std::nullopt;
  return unik;
}

}  // namespace

std::string PageNumberOf(std::string_view templateFileName) {
  const std::string name = fs::path(std::string(templateFileName)).filename().string();
  const size_t open = name.find('[');
  if (open == std::string::npos) return {};
  // With "x[2]y[3].qvr", open is 1, four is "2]y[" and close is 1, so the result is "2". With
  // "exam[1234].qvr", four is "1234", holds no "]", and gives "".
  const std::string four = name.substr(open + 1, 4);
  const size_t close = four.find(']');
  if (close == std::string::npos) return {};
  return four.substr(0, close);
}

fs::path PageTemplatePath(const fs::path& currentTemplate, std::string_view page) {
  const fs::path stem = PageStem(currentTemplate, page);
  if (stem.empty()) return {};
  return fs::path(stem.string() + ".qvr");
}

fs::path PageStem(const fs::path& currentTemplate, std::string_view page) {
  const std::string name = currentTemplate.filename().string();
  const size_t open = name.find('[');
  if (open == std::string::npos) return {};
  // Everything after the first "[", the old number and the extension included, is dropped:
  // "exam[12].qvr" with page "0" gives "exam[0]" in the same folder.
  return currentTemplate.parent_path() / (name.substr(0, open + 1) + BarePage(page) + "]");
}

std::string PageOfEntry(std::string_view entry) {
  // With no "=", find returns npos and the whole text is kept ("7" gives "7").
  return std::string(entry.substr(0, entry.find('=')));
}

std::vector<std::string> SetPageTemplates(const fs::path& setFolder) {
  std::vector<std::string> out;
  for (const std::string& name : ListFilesByExt(setFolder, ".qvr")) {
    const size_t open = name.find('[');
    // The "]" has to come after the first "[", so a name like "a]b[.qvr" is excluded.
    if (open != std::string::npos && name.find(']', open) != std::string::npos)
      out.push_back(name);
  }
  return out;
}

int UnikFileCount(const fs::path& batchFolder) {
  auto unik = UnikOf(batchFolder);
  if (!unik) return 0;
  int count = 0;
  std::error_code ec;
  // Only regular files are counted; a listing error stops the count at what was seen so far.
  for (fs::directory_iterator it(*unik, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (it->is_regular_file(fe)) ++count;
  }
  return count;
}

std::vector<PageEntry> PageEntries(const fs::path& currentTemplate) {
  const fs::path folder = currentTemplate.parent_path();
  struct Page {
    int Number;
    std::string Name, FileName;
  };
  std::vector<Page> pages;
  bool hasZero = false;
  // Numbers outside whole digits ("[a]") drop out here; "[00]" and "[0]" both count as page 0.
  for (const std::string& file : SetPageTemplates(folder)) {
    const std::string page = PageNumberOf(file);
    int number = 0;
    // Only pages numbered by a whole number belong to the set's page order.
    if (!WholePageNumber(page, number)) continue;
    if (number == 0) hasZero = true;
    pages.push_back({number, page, file});
  }
  // Numeric order puts 10 after 2. The sort is stable, so names with equal numbers, such as "1"
  // and "01", keep their template-list order.
  std::stable_sort(pages.begin(), pages.end(),
                   [](const Page& a, const Page& b) { return a.Number < b.Number; });
  std::vector<PageEntry> out;
  if (!hasZero) {
    const fs::path zero = PageStem(currentTemplate, "0");
    // The synthetic page-0 entry gets its count from the existing spelling of <prefix>[0]. It is 0
    // when the current template's name has no "[".
    out.push_back({"0", zero.empty() ? 0 : UnikFileCount(ResolvePathNoCase(zero))});
  }
  for (const Page& p : pages)
    out.push_back({p.Name, UnikFileCount(BatchFolderOf(folder / p.FileName))});
  return out;
}

std::vector<std::string> PageEntryTexts(const std::vector<PageEntry>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const PageEntry& e : entries) out.push_back(e.Text());
  return out;
}

int ClearPageResults(const fs::path& templatePath) {
  // A set template whose image folder is missing leaves every result file in place.
  if (!IsMultiPageFolder(templatePath)) return 0;
  // Without scanned pages the extraction cannot run: the results read before stay.
  std::error_code ec;
  if (!fs::is_directory(ImageFolderOf(templatePath), ec)) return 0;
  const fs::path folder = templatePath.parent_path();
  int deleted = 0;
  for (const std::string& file : SetPageTemplates(folder)) {
    const fs::path batch = BatchFolderOf(folder / file);
    if (auto unik = UnikOf(batch)) deleted += DeleteFilesIn(*unik);
    // katalog.txt is left alone; only the full catalogue and its header are removed.
    deleted += DeleteFileNoCase(batch / kFullCatalogueFile);
    deleted += DeleteFileNoCase(batch / kFullCatalogueHeaderFile);
  }
  // Page 0 may have no template of its own yet.
  const fs::path zero = PageStem(templatePath, "0");
  if (!zero.empty()) {
    // When a [0] template exists, the loop has already emptied its unik folder, so this pass adds
    // 0.
    if (auto unik = UnikOf(ResolvePathNoCase(zero))) deleted += DeleteFilesIn(*unik);
  }
  return deleted;
}

std::vector<std::string> SetCatalogueImages(const fs::path& templatePath) {
  std::vector<std::string> out;
  const fs::path folder = templatePath.parent_path();
  for (const std::string& file : SetPageTemplates(folder)) {
    const fs::path batch = BatchFolderOf(folder / file);
    auto lines = ReadLines(ResolvePathNoCase(batch / kCatalogueFile), FileKind::Catalogue);
    // A page whose catalogue cannot be read is skipped; the output follows template order, then
    // line order.
    if (!lines) continue;
    for (const std::string& line : *lines) {
      std::string image = ImageNameOfCatalogueLine(line);
      if (!image.empty()) out.push_back(std::move(image));
    }
  }
  return out;
}

MoveOffer RecognisedPageOffer(std::string_view pageCode, const fs::path& currentTemplate) {
  MoveOffer offer;
  if (pageCode.size() < 2) return offer;
  // The first and last characters are dropped: "[2]" gives "2", "[]" gives "", and a code shorter
  // than 2 returns the empty, disabled offer.
  offer.Page = std::string(pageCode.substr(1, pageCode.size() - 2));
  const std::string name = currentTemplate.filename().string();
  offer.MoveEnabled =
      !Trim(offer.Page).empty() && name.find(std::string(pageCode)) == std::string::npos;
  return offer;
}

// For a width of 100, presses at x 0 to 59 run the join and x 60 or more do not.
bool JoinPressRunsJoin(int x, int width) { return x < 0.6 * width; }

}  // namespace qvr
