/*
 * Reads a batch's full catalogue into a grid and runs two checks over it. The Kcode check lists
 * the sheets whose code is not an answer code. GridVerifyList pairs a column's values with each
 * sheet's review key. Both checks find the image column by its name in row 0 and leave row 0 out,
 * while ProjectKeyCodes derives the codes the Kcode check compares with.
 */
#include "results/commands/verification.h"

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/template/template_loader.h"

namespace qvr {

namespace {

// The name is compared in lower case as a whole, and the first match wins.
int ImageColumnOf(const StringGrid& grid) {
  for (int c = 0; c < grid.ColCount(); ++c)
    if (LowerCase(grid.Cell(c, 0)) == "image name") return c;
  return -1;
}

}  // namespace

std::optional<StringGrid> FullCatalogueOf(const std::string& templatePath, std::string& error) {
  // Dropping the extension gives the batch folder: "/x/exam.qvr" becomes "/x/exam".
  const std::filesystem::path folder = std::filesystem::path(templatePath).replace_extension();
  auto read = [&](const char* name) {
    // Names are matched without regard to case, so "header_full_katalog.txt" is found too.
    const std::filesystem::path path = ResolvePathNoCase(folder / name);
    auto lines = ReadLines(path, FileKind::Catalogue);
    if (!lines) error = "Cannot open file \"" + path.string() + "\"";
    return lines;
  };
  auto header = read("header_Full_katalog.txt");
  if (!header) return std::nullopt;
  const auto lines = read("Full_katalog.txt");
  if (!lines) return std::nullopt;
  header->insert(header->begin(), "U.");
  header->push_back("image name");
  const int cols = static_cast<int>(header->size());
  StringGrid g(cols, static_cast<int>(lines->size()) + 1);
  g.SetRowCells(0, *header);
  for (size_t i = 0; i < lines->size(); ++i) {
    // The row number is joined in front and the line is split once, so quoted fields are split as
    // the rest. resize cuts surplus fields and pads short lines: with header ID,IDNAME,KCODE there
    // are 5 columns, so a trailing sixth field is dropped.
    std::vector<std::string> row = SplitCommaText(std::to_string(i + 1) + "," + (*lines)[i]);
    row.resize(static_cast<size_t>(cols));
    g.SetRowCells(static_cast<int>(i) + 1, row);
  }
  // A catalogue without sheets has no fixed row.
  g.SetFixedRows(lines->empty() ? 0 : 1);
  return g;
}

std::string ProjectKeyCodes(const std::string& templatePath, const StringGrid& catalogue) {
  if (auto codes = AnswerFileCodes(templatePath)) return std::move(*codes);
  // Key sheets are known by the template's key ID, which only an examination has.
  const auto tpl = OpenTemplate(templatePath);
  if (!tpl) return {};
  const std::string pageType = tpl->ReadString("Global", "pagetype", "1");
  // Only page types beginning with '1' or '3' have key sheets; a missing type counts as "1".
  if (pageType.empty() || (pageType[0] != '1' && pageType[0] != '3')) return {};
  const std::string keyId = tpl->ReadString("Global", "IDKEY", "000");
  const int code = KcodeColumn(catalogue.Row(0));
  if (code < 0) return {};
  std::vector<std::string> codes;
  for (int r = 1; r < catalogue.RowCount(); ++r)
    if (catalogue.Cell(1, r) == keyId) codes.push_back(catalogue.Cell(code, r));
  return JoinCommaText(codes);
}

bool IsAnswerCode(const std::string& code, const std::string& answerCodes) {
  const std::string c = Trim(code);
  // A blank code is never an answer code.
  if (c.empty()) return false;
  for (const std::string& a : SplitCommaText(answerCodes))
    if (Trim(a) == c) return true;
  return false;
}

std::optional<KcodeCheck> VerifyKcode(const StringGrid& grid, const std::string& answerCodes,
                                      std::string& error) {
  KcodeCheck k;
  k.CodeColumn = KcodeColumn(grid.Row(0));
  k.ImageColumn = ImageColumnOf(grid);
  if (k.CodeColumn < 0) {
    error = "No KCODE column in the catalogue";
    return std::nullopt;
  }
  if (k.ImageColumn < 0) {
    error = "No column \"image name\" in the catalogue";
    return std::nullopt;
  }
  for (int r = 1; r < grid.RowCount(); ++r) {
    if (IsAnswerCode(grid.Cell(k.CodeColumn, r), answerCodes)) continue;
    k.Keys.push_back(VerifyKeyOf(grid.Cell(k.ImageColumn, r)));
  }
  return k;
}

std::optional<VerifyList> GridVerifyList(const StringGrid& grid, int column, int top, int bottom,
                                         std::string& error) {
  const int image = ImageColumnOf(grid);
  if (image < 0) {
    error = "No column \"image name\" in the catalogue";
    return std::nullopt;
  }
  VerifyList v;
  v.ValueColumn = column;
  // Starting at row 1 or later leaves the header out, and the row count caps bottom. Selecting
  // rows 0 to 2 of column 1 gives two values and the caption "Verify ID (2)".
  for (int r = std::max(top, 1); r <= bottom && r < grid.RowCount(); ++r) {
    v.Keys.push_back(VerifyKeyOf(grid.Cell(image, r)));
    v.Values.push_back(grid.Cell(column, r));
  }
  v.Caption = "Verify " + grid.Cell(column, 0) + " (" + std::to_string(v.Values.size()) + ")";
  return v;
}

}  // namespace qvr
