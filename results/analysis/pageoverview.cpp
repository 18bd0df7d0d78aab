/*
 * Builds the header overview of a multi-page set. From a template path it takes the folder, walks
 * the pages SetPagesOf finds there, and reads each page's "header_full_katalog.txt" (found
 * whatever its case) from the page's batch folder. Each page gets one grid row. A key of folder
 * plus stem, without ".qvr", skips rebuilding for the same template.
 */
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
  // Only a final ".qvr" in any case is cut, and only when a name comes before it; "exam[2]" stays
  // as it is.
  if (name.size() > 4 && LowerCase(name.substr(name.size() - 4)) == ".qvr") name.resize(name.size() - 4);
  return name;
}

}  // namespace

bool PageHeaderOverview::ShowForTemplate(const std::string& templatePath) {
  fs::path tpl(templatePath);
  const std::string stem = Stem(tpl);
  // With the extension cut, "exam[2].qvr" and "exam[2]" give the same key, so the second call
  // returns false.
  const std::string key = (tpl.parent_path() / stem).string();
  if (key == LastTemplate) return false;
  LastTemplate = key;
  const fs::path folder = tpl.parent_path();
  std::vector<std::vector<std::string>> rows;
  size_t widest = 0;
  for (const SetPage& page : SetPagesOf(folder)) {
    std::vector<std::string> row;
    const fs::path batch = BatchFolderOf(folder / page.file);
    if (const auto header = FindPathNoCase(batch / "header_full_katalog.txt")) {
      if (const auto lines = ReadLines(*header, FileKind::Catalogue)) {
        row.push_back(Stem(page.file) + "    ");
        for (const std::string& line : *lines)
          if (!line.empty()) row.push_back(line);
      }
    }
    // The widest row counts its headers, not its name cell; a page without a header file gives an
    // empty row that counts 0.
    widest = std::max(widest, row.empty() ? 0 : row.size() - 1);
    rows.push_back(std::move(row));
  }
  // One column is added for the name and one row for the empty row 0; emptying after sizing keeps
  // short rows and row 0 blank.
  Headers.SetSize(static_cast<int>(widest) + 1, static_cast<int>(rows.size()) + 1);
  Headers.ClearCells();
  for (size_t i = 0; i < rows.size(); ++i) Headers.SetRowCells(static_cast<int>(i) + 1, rows[i]);
  Sorter.FitGridColumns(Headers, 0, Headers.ColCount() - 1);
  Headers.Touch();
  return true;
}

}  // namespace qvr
