/*
 * Turns the grid-size text into a number, supplies the fixed page-type list, and maps a form size
 * and region to a page size in design pixels.
 */
#include "designer/file/sheetsettings.h"

#include "engine/core/tokens.h"

namespace qvr {

// Blanks around the text are trimmed before parsing, and a text that is not a whole number gives
// 0.
int SheetSettings::GridSizeValue() const { return ParseIntDef(Trim(GridSizeText), 0); }

const std::vector<std::string>& PageTypeItems() {
  static const std::vector<std::string> items = {"0 Questionnaire", "1 Examination",
                                                 "2 Grouped Exam", "3 TOEFL/TOEIC",
                                                 "4 Multipage List"};
  return items;
}

PageSize PageSizeFor(int formSize, int region, PageSize custom, PageSize current) {
  if (formSize == 4) return custom;
  // Custom is handled before this check, so it works with any region. Every other form needs a
  // region of 0..3, because the region indexes sizes.
  if (region < 0 || region > 3) return current;
  // Full paper, left half, top half and landscape of each paper, in design pixels.
  struct Row {
    int form;
    PageSize sizes[4];
  };
  static const Row rows[] = {
      {0, {{780, 1080}, {380, 1080}, {780, 540}, {1080, 780}}},   // A4
      {1, {{780, 1215}, {380, 1215}, {780, 607}, {1215, 780}}},   // Folio
      {2, {{780, 1167}, {380, 1167}, {780, 583}, {1167, 780}}},   // AF
      {3, {{1080, 1560}, {540, 1560}, {1080, 780}, {1560, 1080}}},  // A3
      {5, {{540, 780}, {260, 780}, {540, 380}, {780, 540}}},      // A5
      {6, {{780, 1040}, {380, 1040}, {780, 520}, {1040, 780}}},   // Letter
      {7, {{780, 1310}, {380, 1310}, {780, 650}, {1310, 780}}},   // Legal
  };
  // For example, form 5 with region 1 gives 260 by 780, while a form code that has no row, such as
  // 8, keeps current.
  for (const Row& r : rows)
    if (r.form == formSize) return r.sizes[region];
  return current;
}

}  // namespace qvr
