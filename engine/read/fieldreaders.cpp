// The field readers by kind letter: ID and name grids, answer blocks, choice lists and
// check boxes, numbers, picture crops, and the Image Locked replays.
#include <algorithm>
#include <stdexcept>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "engine/read/pagereader.h"
#include "engine/recognise/name_decoder.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

constexpr TraceColor kLabelColour{0, 0, 255};
// Stroke colours drawn beside an item: kNoMarkColour when nothing was marked, kSeveralMarksColour
// when more than one choice was.
constexpr TraceColor kNoMarkColour{0, 128, 0};
constexpr TraceColor kSeveralMarksColour{255, 0, 255};

// Surrounding spaces are trimmed first, so " 12 " parses as 12.
bool ParseWholeNumber(std::string_view text, int& out) { return TryParseInt(Trim(text), out); }

}  // namespace

// A range of exactly "0123456789", or one without "..", never rejects a value. "low..high" must
// hold two whole numbers or the call throws. For example, with range "1..40", "41" is out, " 7 "
// is in, and an empty or non-numeric value is out.
bool IsOutOfRange(std::string_view value, std::string_view range) {
  if (range == "0123456789") return false;
  const size_t dots = range.find("..");
  if (dots == std::string_view::npos) return false;
  int low = 0, high = 0;
  if (!ParseWholeNumber(range.substr(0, dots), low) ||
      !ParseWholeNumber(range.substr(dots + 2), high)) {
    throw std::invalid_argument("range is not two whole numbers: " + std::string(range));
  }
  int v = 0;
  if (!ParseWholeNumber(value, v)) return true;
  return v < low || v > high;
}

// ElementValue and ElementIdMask get kMaxElements + 1 slots so that element numbers can index them
// from 1, and slot 0 stays unused. The model, settings, judge and UI are held by reference and
// must outlive the reader.
PageReader::PageReader(const TemplateModel& model, ReadSettings& settings, MarkJudge& judge,
                       EngineUi& ui)
    : ElementValue(static_cast<size_t>(kMaxElements) + 1),
      ElementIdMask(static_cast<size_t>(kMaxElements) + 1),
      model_(model),
      settings_(settings),
      judge_(judge),
      ui_(ui) {}

int PageReader::CellCount(int n) const {
  return static_cast<int>(model_.ElementCells[n].size());
}

// Cells outside the element's list (a grid whose cells were not all made) read as blank,
// unmarked bubbles.
MarkJudgement PageReader::Judge(int n, int cellIndex, bool show) {
  if (cellIndex < 0 || cellIndex >= CellCount(n)) return MarkJudgement{};
  const BubbleCell& cell = model_.ElementCells[n][cellIndex];
  return judge_.IsMarked(cell.X, cell.Y, static_cast<char>(cell.Option), show);
}

char PageReader::CellOption(int n, int cellIndex) const {
  // A cell outside the list reads as a blank option.
  if (cellIndex < 0 || cellIndex >= CellCount(n)) return ' ';
  return static_cast<char>(model_.ElementCells[n][cellIndex].Option);
}

int PageReader::CellOutput(int n, int cellIndex) const {
  // Output position 0 for a missing cell makes PutAt ignore the write.
  if (cellIndex < 0 || cellIndex >= CellCount(n)) return 0;
  return model_.ElementCells[n][cellIndex].OutputIndex;
}

// Every item or column starts again from the base threshold, so the lowering done for one item
// does not carry over to the next.
void PageReader::ResetThreshold() { judge_.MinBlackFraction = MinBlackFractionBase; }

// Lowering stops where the bar would fall below one pixel: an empty bubble must never
// pass for a mark.
void PageReader::LowerThreshold() {
  // The bar must still cover at least one pixel of the (2r+1)² square once rounded. With
  // MarkRadius 3 (49 pixels), 0.02 gives 0.98, which rounds to 1 and is accepted, while 0.01 gives
  // 0.49, which rounds to 0 and leaves the threshold as it was.
  const double lower = judge_.MinBlackFraction - SensitivityStep;
  const int d = 2 * judge_.MarkRadius + 1;
  if (RoundHalfEven(d * lower * d) >= 1) judge_.MinBlackFraction = lower;
}

void PageReader::RaiseThreshold(int steps) {
  // No upper cap: each step adds SensitivityStep, so RaiseThreshold(2) adds 0.04.
  judge_.MinBlackFraction += steps * SensitivityStep;
}

// Writes one character at a 1-based position, lengthening the value when needed.
void PageReader::PutAt(int position, char c) {
  // Positions below 1, such as output 0 from a missing cell, write nothing. For example, writing
  // 'c' at 5 into "AB" gives "AB  c".
  if (position < 1) return;
  if (static_cast<int>(FieldValue.size()) < position) FieldValue.resize(position, ' ');
  FieldValue[position - 1] = c;
}

void PageReader::DrawText(int x, int y, const std::string& text) {
  ui_.DrawLabel(x, y, text, kLabelColour);
}

// ':' is kept and the two characters after it are skipped, while '|' is dropped. For example,
// "99|9:ab-99" gives "999:-99". A ':' near the end simply ends the loop.
std::string IdMaskOf(std::string_view custom) {
  std::string mask;
  for (size_t i = 0; i < custom.size(); ++i) {
    const char c = custom[i];
    if (c == ':') {
      mask += c;
      i += 2;
    } else if (c != '|') {
      mask += c;
    }
  }
  return mask;
}

// Each 1-based position of a ' ' or '-' is stored as a char whose code is the position, up to 20
// of them. For example, "99-9 9" gives the codes 3 and 5.
std::string IdBlankPositions(std::string_view mask) {
  std::string positions;
  for (size_t k = 1; k <= mask.size() && positions.size() < 20; ++k) {
    const char c = mask[k - 1];
    if (c == ' ' || c == '-') positions += static_cast<char>(k);
  }
  return positions;
}

// The mask characters '-' and '.' are written only where FieldValue already reaches, so FieldValue
// must be sized before this call. DashPositions keeps the '-' positions as char codes for the grid
// reading that follows.
void PageReader::ApplyIdMask(int n) {
  std::string& idMask = ElementIdMask[n];
  idMask.clear();
  DashPositions.clear();
  const std::string& custom = model_.ElementCustom[n];
  if (custom.empty()) return;
  const std::string mask = IdMaskOf(custom);
  idMask = IdBlankPositions(mask);
  for (size_t i = 0; i < mask.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    const char c = mask[i];
    if (c == '-') DashPositions += static_cast<char>(k);
    if ((c == '-' || c == '.') && static_cast<int>(FieldValue.size()) >= k)
      FieldValue[i] = c;
  }
}

// The column-by-column reading shared by ID and name grids.
void PageReader::ReadGridColumns(int n, bool idGrid) {
  // Cells are numbered row by row: cell r·columns + c, with lastCell being the bottom cell of
  // column c, where labels are drawn.
  const int columns = model_.ElementSize[n].x;
  const int rows = model_.ElementSize[n].y;
  for (int c = 0; c < columns; ++c) {
    const int lastCell = (rows - 1) * columns + c;
    const bool dash = DashPositions.find(static_cast<char>(c + 1)) != std::string::npos;
    // Only name grids skip a column that the mask already filled with '-' or '.': they draw its
    // character and read nothing. ID grids read every column, and ReadIdField writes the dashes
    // afterwards.
    if (!idGrid && static_cast<int>(FieldValue.size()) > c &&
        (FieldValue[c] == '-' || FieldValue[c] == '.')) {
      Judge(n, lastCell, true);
      DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y + LabelOffsetY,
               std::string(1, FieldValue[c]));
      continue;
    }
    ResetThreshold();
    int marks = 0;
    int output = 0;
    char shown = ' ';
    // Up to five tries with four lowerings in between, so a base of 0.40 can fall to 0.32 if the
    // one-pixel floor allows it. The first try that finds any mark ends the loop.
    for (int attempt = 1; attempt <= 5; ++attempt) {
      marks = 0;
      for (int r = 0; r < rows; ++r) {
        const int cell = r * columns + c;
        if (!Judge(n, cell, true).marked) continue;
        ++marks;
        char ch = CellOption(n, cell);
        // From the fourth try on the bar is low enough for the wide letters to pass on
        // their printed outline alone.
        if (attempt >= 4 && (ch == 'M' || ch == 'W' || ch == 'Y' || ch == 'Z')) ch = ' ';
        output = CellOutput(n, cell);
        PutAt(output, ch);
        shown = ch;
      }
      if (marks > 0) break;
      if (attempt < 5) LowerThreshold();
    }
    // A column with no mark keeps whatever FieldValue held there and gets no label.
    if (marks == 0) continue;
    // Several marks overwrite the last marked cell's output with the multiple-marker symbol.
    if (marks > 1) {
      shown = settings_.MultipleIdSymbol();
      PutAt(output, shown);
    }
    // This judgement only moves LastMarkPoint to the bottom cell so the label sits under the
    // column.
    Judge(n, lastCell, true);
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y + LabelOffsetY,
             std::string(1, dash ? '-' : shown));
  }
}

void PageReader::ReadIdField(int n) {
  // A sheet ID tag replaces the grid reading. The label goes above the first cell, which is why
  // the offset is subtracted.
  if (Tags.SheetIdTagFound) {
    Judge(n, 0, true);
    FieldValue = Tags.SheetIdTag;
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y - LabelOffsetY, FieldValue);
    return;
  }
  ReadGridColumns(n, true);
  // Dash positions from the mask are forced to '-' after reading, over any mark found there, and
  // the value is lengthened if needed.
  for (char k : DashPositions) PutAt(static_cast<unsigned char>(k), '-');
}

void PageReader::ReadNameField(int n) {
  // The tag replaces only the element whose name matches "idname".
  if (SameText(model_.ElementName[n], "idname") && Tags.SheetIdTagFound) {
    Judge(n, 0, true);
    FieldValue = Tags.SheetNameTag;
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y - LabelOffsetY, FieldValue);
    return;
  }
  ReadGridColumns(n, false);
}

bool PageReader::ReadNameFieldByWeight(int n) {
  // When the tag supplies the name, it is read that way and the result is false. True comes only
  // from a decoded name.
  if (SameText(model_.ElementName[n], "idname") && Tags.SheetIdTagFound) {
    ReadNameField(n);
    return false;
  }
  const int columns = model_.ElementSize[n].x;
  const int rows = model_.ElementSize[n].y;
  // The first entry is the element's choices, followed by one comma text per column with each
  // row's dark-pixel count, top to bottom.
  std::vector<std::string> darkness{model_.ElementChoices[n]};
  int heavy = 0;
  for (int c = 0; c < columns; ++c) {
    std::vector<std::string> counts;
    for (int r = 0; r < rows; ++r) {
      const int count = Judge(n, r * columns + c, false).count;
      if (count > 0.4 * model_.CellWidth) ++heavy;
      counts.push_back(std::to_string(count));
    }
    darkness.push_back(JoinCommaText(counts));
  }
  // More than 16% of the cells must count as heavy. For example, a 20 × 26 grid has 520 cells and
  // needs at least 84 heavy ones (0.16 × 520 = 83.2).
  if (heavy <= 0.16 * columns * rows) return false;
  std::string name;
  // A supplied NameDecoder takes precedence, and its failure means no name. Otherwise DecodeName
  // uses the settings' step.
  if (NameDecoder) {
    if (!NameDecoder(darkness, name)) return false;
  } else {
    name = DecodeName(darkness, settings_.MinimumBlackStep);
  }
  FieldValue = Trim(name);
  // Labels are drawn only for the columns that the trimmed name reaches.
  for (int c = 0; c < columns && c < static_cast<int>(FieldValue.size()); ++c) {
    Judge(n, (rows - 1) * columns + c, false);
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y + LabelOffsetY,
             std::string(1, FieldValue[c]));
  }
  return true;
}

namespace {
// The cells of item i of an answer block: a row of a 'h' block, a column of a 'v' block.
std::vector<int> ItemCells(bool rowsAreItems, int item, int columns, int rows) {
  std::vector<int> cells;
  if (rowsAreItems) {
    // For example, with 5 columns and 4 rows, item 2 of an 'h' block is cells 10..14, and of a 'v'
    // block cells 2, 7, 12 and 17.
    for (int c = 0; c < columns; ++c) cells.push_back(item * columns + c);
  } else {
    for (int r = 0; r < rows; ++r) cells.push_back(item + r * columns);
  }
  return cells;
}
}  // namespace

void PageReader::ReadAnswerRows(int n) { ReadAnswerBlock(n, true); }
void PageReader::ReadAnswerColumns(int n) { ReadAnswerBlock(n, false); }

void PageReader::ReadAnswerBlock(int n, bool rowsAreItems) {
  const int columns = model_.ElementSize[n].x;
  const int rows = model_.ElementSize[n].y;
  const int items = rowsAreItems ? rows : columns;
  // slots[k] is the text for output position k, and index 0 stays unused. slotAt grows the vector
  // for positions past the current value.
  std::vector<std::string> slots(FieldValue.size() + 1);
  auto slotAt = [&](int k) -> std::string& {
    if (k >= static_cast<int>(slots.size())) slots.resize(k + 1);
    return slots[k];
  };
  for (int item = 0; item < items; ++item) {
    const std::vector<int> cells = ItemCells(rowsAreItems, item, columns, rows);
    ResetThreshold();
    std::string marks;
    int first = 0, second = 0;
    for (int attempt = 1; attempt <= 5; ++attempt) {
      marks.clear();
      for (int cell : cells) {
        const MarkJudgement j = Judge(n, cell, false);
        if (!j.marked) continue;
        // The dark counts of the first two marks, in cell order, feed the smudge test below.
        if (marks.empty()) first = j.count;
        else if (marks.size() == 1) second = j.count;
        const char ch = CellOption(n, cell);
        PutAt(CellOutput(n, cell), ch);
        marks += ch;
      }
      if (marks.empty()) {
        if (attempt < 5) LowerThreshold();
        continue;
      }
      // A solid mark beside a faint one is a mark with a smudge: read again higher.
      if (marks.size() == 2 && IsSolidMark(judge_.MarkRadius, first) &&
          IsDominantMark(first, second)) {
        // The raise uses one of the five tries. On the fifth try the two marks stand as read.
        RaiseThreshold(2);
        continue;
      }
      break;
    }
    // Each item writes to the output position of its first cell.
    const int output = CellOutput(n, cells.front());
    std::string slot = marks;
    if (marks.size() > 1) {
      slot = settings_.MultipleAnswerSymbol(marks, model_.ElementName[n]);
      // Several marks put the symbol's first character into FieldValue, while the slot keeps the
      // whole text, such as "(AC)".
      if (!slot.empty()) PutAt(output, slot[0]);
    }
    slotAt(output) = slot;
    const Point p = judge_.LastMarkPoint;
    if (rowsAreItems) {
      DrawText(p.x + LabelOffsetX, p.y - LabelOffsetY, slot);
      if (marks.size() != 1) {
        ui_.DrawStroke(p.x, p.y, p.x + 20, p.y, 3,
                       marks.empty() ? kNoMarkColour : kSeveralMarksColour);
      }
    } else {
      DrawText(p.x, p.y + LabelOffsetY, slot);
    }
  }
  std::string value;
  // PutAt has already lengthened FieldValue to the highest marked output, so this loop covers
  // every position. Empty slots become a space, and longer slots widen the value. For example,
  // slots {"A", "(BD)", ""} for length 3 give "A(BD) ".
  for (size_t k = 1; k <= FieldValue.size(); ++k) {
    const std::string& slot = k < slots.size() ? slots[k] : std::string();
    value += slot.empty() ? std::string(" ") : slot;
  }
  FieldValue = value;
  // A column block that has any blank gets one thin stroke under the last judged point.
  if (!rowsAreItems && FieldValue.find(' ') != std::string::npos) {
    const Point p = judge_.LastMarkPoint;
    ui_.DrawStroke(p.x - LabelOffsetX, p.y + LabelOffsetY, p.x + LabelOffsetX,
                   p.y + LabelOffsetY, 1, kNoMarkColour);
  }
}

std::string PageReader::OptionText(int n, int option) const {
  const std::optional<std::string> value = ChecklistOptionValue(model_.ElementChoices[n], option);
  // An option with no value of its own falls back to the settings' answer symbol text.
  return value ? *value : settings_.AnswerSymbolText;
}

void PageReader::ReadChoiceField(int n) {
  // The sheet type tag replaces the reading only for the element whose name matches "idcek01".
  if (SameText(model_.ElementName[n], "idcek01") && Tags.SheetTypeTagFound) {
    Judge(n, 0, true);
    FieldValue = Tags.SheetTypeTag;
    DrawText(judge_.LastMarkPoint.x + LabelOffsetX, judge_.LastMarkPoint.y - LabelOffsetY,
             FieldValue);
    return;
  }
  ResetThreshold();
  std::vector<int> marked;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    marked.clear();
    for (int cell = 0; cell < CellCount(n); ++cell) {
      // The list collects the marked cells' option numbers, not their cell indexes.
      if (Judge(n, cell, true).marked) marked.push_back(model_.ElementCells[n][cell].Option);
    }
    if (!marked.empty()) break;
    if (attempt < 5) LowerThreshold();
  }
  std::string value;
  // The strokes and labels are placed at the last cell judged.
  const Point p = judge_.LastMarkPoint;
  if (marked.size() == 1) {
    value = OptionText(n, marked.front());
  } else if (marked.empty()) {
    ui_.DrawStroke(p.x, p.y, p.x + 20, p.y, 3, kNoMarkColour);
  } else {
    ui_.DrawStroke(p.x, p.y, p.x + 20, p.y, 3, kSeveralMarksColour);
    std::string texts;
    for (int option : marked) texts += OptionText(n, option);
    // The option texts of all marked cells are joined and passed to the same multiple-marker rule
    // as answer blocks.
    value = settings_.MultipleAnswerSymbol(texts, model_.ElementName[n]);
  }
  FieldValue = value;
  DrawText(p.x + LabelOffsetX, p.y - LabelOffsetY, FieldValue);
}

void PageReader::ReadNumberField(int n) {
  // A typed value stands in for recognition.
  for (const std::string& line : ManualEntries) {
    const size_t eq = line.find('=');
    // Lines without '=', or naming another element, are skipped.
    if (eq == std::string::npos || !SameText(line.substr(0, eq), model_.ElementName[n]))
      continue;
    const std::string value = line.substr(eq + 1);
    // An entry with an empty value does not count, so a later entry or handwriting recognition
    // decides.
    if (!value.empty()) {
      FieldValue = value;
      return;
    }
  }
  ReadHandwrittenField(n);
}

void PageReader::SavePictureField(int n) {
  if (CellCount(n) == 0) return;
  const BubbleCell& first = model_.ElementCells[n][0];
  const Point p = TemplateToImage(judge_.Transform, first.X, first.Y);
  // e is the cell width in image pixels. The crop starts half a cell up and left of the first
  // cell's centre and spans whole cells. For example, CellWidth 20 at scale 1.5 gives e = 30, so a
  // 4 × 2 element is cropped at 120 × 60.
  const int e = RoundHalfEven(model_.CellWidth * judge_.Transform.ScaleX);
  const int left = p.x - Div(e, 2);
  const int top = p.y - Div(e, 2);
  const int width = e * model_.ElementSize[n].x;
  const int height = e * model_.ElementSize[n].y;
  ui_.DrawFrame(left, top, left + width, top + height, TraceColor{255, 0, 0});
  // Template and image names become a file name: keep them to safe characters.
  const std::string name =
      SafeFileName(BaseNameNoExt(ImageName) + "_" + model_.ElementName[n] + ".jpg");
  // Without a SavePicture callback nothing is saved, but the field still records the file name.
  if (SavePicture) SavePicture(left, top, width, height, name);
  FieldValue = name;
}

void PageReader::DrawStoredValues(const std::vector<std::string>& values) {
  // Label offsets come from the cell width. For example, CellWidth 20 at scale 1 gives 14 across
  // and 12 down.
  LabelOffsetX = RoundHalfEven(model_.CellWidth * 0.7 * judge_.Transform.ScaleX);
  LabelOffsetY = RoundHalfEven(model_.CellWidth * 0.6 * judge_.Transform.ScaleY);
  size_t column = 0;
  for (int n = 1; n <= model_.ElementCount; ++n) {
    // The elements that have no column in the full line.
    const int code = model_.ElementTypeCode[n];
    if (code == kCodeIdReverse || code == kCodeCheck) continue;
    const std::string value = column < values.size() ? values[column] : std::string();
    // The column advances for every element that owns one, even when its value is empty, so the
    // stored values stay lined up with their elements.
    ++column;
    // Missing or blank values and elements without cells draw nothing.
    if (Trim(value).empty() || model_.ElementCells[n].empty()) continue;
    switch (model_.ElementKind[n]) {
      case 'i':
      case 'n':
        ReplayLockedValues(n, value);
        break;
      case 'j':
        if (model_.ElementOrientation[n] == 'v') ReplayLockedColumns(n, value);
        else ReplayLockedRows(n, value);
        break;
      default:
        Judge(n, 0, false);
        DrawText(judge_.LastMarkPoint.x + LabelOffsetX, judge_.LastMarkPoint.y - LabelOffsetY,
                 value);
        break;
    }
  }
}

void PageReader::ReplayLockedValues(int n, const std::string& stored) {
  const int columns = model_.ElementSize[n].x;
  const int rows = model_.ElementSize[n].y;
  // One character per column under its bottom cell, stopping at the shorter of the columns and the
  // stored text.
  for (int c = 0; c < columns && c < static_cast<int>(stored.size()); ++c) {
    Judge(n, (rows - 1) * columns + c, false);
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y + LabelOffsetY,
             std::string(1, stored[c]));
  }
}

void PageReader::ReplayLockedRows(int n, const std::string& stored) {
  const int columns = model_.ElementSize[n].x;
  for (int r = 0; r < model_.ElementSize[n].y && r < static_cast<int>(stored.size()); ++r) {
    // Each row's label sits at its last, rightmost cell, as the stored character followed by ".".
    Judge(n, r * columns + columns - 1, false);
    DrawText(judge_.LastMarkPoint.x + LabelOffsetX, judge_.LastMarkPoint.y - LabelOffsetY,
             std::string(1, stored[r]) + ".");
  }
}

void PageReader::ReplayLockedColumns(int n, const std::string& stored) {
  const int columns = model_.ElementSize[n].x;
  const int rows = model_.ElementSize[n].y;
  for (int c = 0; c < columns && c < static_cast<int>(stored.size()); ++c) {
    // One stored character per column, followed by ".", under the column's bottom cell.
    Judge(n, (rows - 1) * columns + c, false);
    DrawText(judge_.LastMarkPoint.x, judge_.LastMarkPoint.y + LabelOffsetY,
             std::string(1, stored[c]) + ".");
  }
}

}  // namespace qvr
