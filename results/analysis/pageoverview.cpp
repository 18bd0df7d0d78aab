#include "results/analysis/pageoverview.h"

#include <algorithm>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "results/data/gridsort.h"

namespace qvr {

namespace {

namespace fs = std::filesystem;

std::string Stem(const fs::path& p) {
  std::string name = p.filename().string();
  if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".qvr") name.resize(name.size() - 4);
  return name;
}

}  // namespace

bool SplitPageName(const std::string& stem, std::string& prefix, int& number) {
  const size_t open = stem.find('[');
  if (open == std::string::npos) return false;
  const size_t close = stem.find(']', open);
  if (close == std::string::npos) return false;
  const std::string digits = stem.substr(open + 1, close - open - 1);
  if (digits.empty() || digits.size() > 6) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  prefix = stem.substr(0, open);
  number = std::stoi(digits);
  return true;
}

std::vector<SetPage> PageTemplatesOfSet(const fs::path& templatePath) {
  std::string ownPrefix;
  int ownNumber = 0;
  if (!SplitPageName(Stem(templatePath), ownPrefix, ownNumber)) return {};
  const fs::path folder = templatePath.parent_path().empty() ? fs::path(".") : templatePath.parent_path();
  std::vector<SetPage> pages;
  for (const std::string& name : ListFilesByExt(folder, ".qvr")) {
    std::string prefix;
    int n = 0;
    if (SplitPageName(Stem(name), prefix, n) && prefix == ownPrefix) pages.push_back({n, name});
  }
  // Stable, so the first file by name of a page number stays first.
  std::stable_sort(pages.begin(), pages.end(), [](const SetPage& a, const SetPage& b) { return a.number < b.number; });
  pages.erase(std::unique(pages.begin(), pages.end(),
                          [](const SetPage& a, const SetPage& b) { return a.number == b.number; }),
              pages.end());
  return pages;
}

std::vector<int> PageNumbersOfSet(const fs::path& templatePath) {
  std::vector<int> numbers;
  for (const SetPage& page : PageTemplatesOfSet(templatePath)) numbers.push_back(page.number);
  return numbers;
}

bool PageHeaderOverview::ShowForTemplate(const std::string& templatePath) {
  fs::path tpl(templatePath);
  const std::string stem = Stem(tpl);
  const std::string key = (tpl.parent_path() / stem).string();
  if (key == LastTemplate) return false;
  LastTemplate = key;
  const fs::path folder = tpl.parent_path();
  const std::vector<int> pages = PageNumbersOfSet(folder / (stem + ".qvr"));
  std::string prefix;
  int own = 0;
  SplitPageName(stem, prefix, own);
  std::vector<std::vector<std::string>> rows;
  size_t widest = 0;
  for (int n : pages) {
    const std::string page = prefix + "[" + std::to_string(n) + "]";
    std::vector<std::string> row;
    if (const auto header = FindPathNoCase(folder / page / "header_full_katalog.txt")) {
      if (const auto lines = ReadLines(*header, FileKind::Catalogue)) {
        row.push_back(page + "    ");
        for (const std::string& line : *lines)
          if (!line.empty()) row.push_back(line);
      }
    }
    widest = std::max(widest, row.empty() ? 0 : row.size() - 1);
    rows.push_back(std::move(row));
  }
  Headers.SetSize(static_cast<int>(widest) + 1, static_cast<int>(rows.size()) + 1);
  Headers.ClearCells();
  for (size_t i = 0; i < rows.size(); ++i) Headers.SetRowCells(static_cast<int>(i) + 1, rows[i]);
  Sorter.FitGridColumns(Headers, 0, Headers.ColCount() - 1);
  Headers.Touch();
  return true;
}

}  // namespace qvr
