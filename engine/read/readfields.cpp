// The per-sheet reading loop: every element in element order, AutoSense rounds, and the
// result lines of the sheet.
#include <algorithm>
#include <array>
#include <exception>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/options/extractor_options.h"
#include "engine/read/pagereader.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

// Advance widths of Arial (and the metric-compatible Liberation Sans) in units of 1/2048
// em, for the printable ASCII characters from the blank to '~'.
constexpr std::array<int, 95> kArialWidths = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,
    569,  569,  1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,
    1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,
    1024, 1366, 1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933,
    1366, 1366, 1251, 569,  569,  569,  961,  1139, 682,  1139, 1139, 1024, 1139, 1139,
    569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139, 1139, 1139, 682,  1024,
    569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};
// The sheet list's font: 11 pixels to the em.
constexpr int kSheetListPixels = 11;
// The width in pixels that PadToSheetListColumn fills a sheet-list entry to, measured with
// SheetListTextWidth.
constexpr int kCatalogueLineWidth = 230;

}  // namespace

// Each byte's width is rounded to whole pixels on its own and then added, so the result can differ
// from rounding the total. For example, '0' is 1139 units, and 1139 * 11 / 2048 = 6.12, which
// rounds to 6 pixels. Control bytes and 127 count as zero. Every byte from 128 up counts as one
// average letter, so a character stored in several bytes adds that width once per byte.
int SheetListTextWidth(std::string_view text) {
  int width = 0;
  for (unsigned char c : text) {
    int units = 0;
    if (c >= 32 && c <= 126) units = kArialWidths[c - 32];
    else if (c >= 128) units = 1139;  // letters outside ASCII: an average letter
    width += RoundHalfEven(static_cast<double>(units) * kSheetListPixels / 2048.0);
  }
  return width;
}

// Text that is already 230 pixels or wider comes back unchanged. Otherwise blanks of 3 pixels each
// (569 * 11 / 2048 = 3.06) are added until the width reaches 230. For example, "12" is 12 pixels
// and needs 73 blanks, which makes it 231.
std::string PadToSheetListColumn(std::string text) {
  while (SheetListTextWidth(text) < kCatalogueLineWidth) text += ' ';
  return text;
}

// Builds the sheet-list line for a sheet that has no values. It starts with idWidth blanks, held
// to the range 0..27, then "---" and the word, then 66 blanks. It ends with the same ", image, 0"
// tail that CatalogueLine writes.
std::string ErrorCatalogueLine(int idWidth, std::string_view word, std::string_view imageName) {
  std::string line(static_cast<size_t>(std::clamp(idWidth, 0, 27)), ' ');
  line += "---";
  line += word;
  line += std::string(22, ' ');
  line += std::string(44, ' ');
  line += ",";
  line += imageName;
  line += ", 0";
  return line;
}

// Only the first matching value in a round is kept, because ReadFields clears the slots at the
// start of each round and a filled slot is never overwritten. The word must match one of the
// template's AutoSensFields by SameText. The slots are later joined into TestText, which
// AutoSenseStep judges.
void PageReader::NoteAutoSensValue(int slot, std::string_view word, const std::string& value) {
  if (!slots_[slot].empty()) return;
  for (const std::string& f : model_.AutoSensFields) {
    if (SameText(f, word)) {
      slots_[slot] = Trim(value);
      return;
    }
  }
}

// The call counter is reset even when AutoSense is off. When AutoSense is on, every sheet starts
// again from step 4. The judge is given the MinBlackFraction that ApplyOptions derives, so the
// first round already reads with it.
void PageReader::AutoSenseStart() {
  AutoSenseCalls = 0;
  if (!settings_.AutoSense) return;
  settings_.MinimumBlackStep = 4;
  settings_.ApplyOptions();
  judge_.MinBlackFraction = settings_.MinBlackFraction;
}

// Decides whether ReadFields reads the sheet once more. A '*' in the text moves the step up by 2.
// Text of at most one character after trimming moves it down by 2. Any other text is accepted, and
// the function returns without reapplying, so the judge keeps the fraction that text was read
// with. For example, empty text at step 4 gives step 2 and another round. If that round is still
// empty, the next call stops because 2 is below 3.
bool PageReader::AutoSenseStep(const std::string& testText) {
  if (!settings_.AutoSense) return false;
  ++AutoSenseCalls;
  auto apply = [&] {
    settings_.ApplyOptions();
    judge_.MinBlackFraction = settings_.MinBlackFraction;
  };
  // A round limit of 20 calls also ends a run of '*' results. That run would otherwise stay at 36
  // for ever, because the step is capped there. Settings are reapplied before stopping.
  if (AutoSenseCalls > 20 || settings_.MinimumBlackStep < 3 || settings_.MinimumBlackStep > 36) {
    apply();
    return false;
  }
  if (testText.find('*') != std::string::npos) {
    settings_.MinimumBlackStep = std::min(36, settings_.MinimumBlackStep + 2);  // the slider's range ends at 36
  } else if (Trim(testText).size() <= 1) {
    settings_.MinimumBlackStep = std::max(0, settings_.MinimumBlackStep - 2);
  } else {
    return false;
  }
  apply();
  // The page picture is restored before the loop in ReadFields reads the sheet again and draws its
  // frames and texts anew.
  ui_.RestorePagePicture();
  return true;
}

// Reads every element of the sheet in element order, in one or more rounds, and returns the full
// line and the catalogue line. Each round clears its per-round state, picks a reader for each
// element by its kind, and stores the upper-cased value in ElementValue. AutoSenseStep then
// decides from the four AutoSense slots whether another round is needed, with a changed
// MinBlackFraction.
SheetLines PageReader::ReadFields() {
  const int count = model_.ElementCount;
  // Empty-sheet detection uses the cells of element 1 only. A template without element 1 never
  // marks a sheet as empty.
  if (model_.HasElement(1)) {
    std::vector<Point> points;
    for (const BubbleCell& c : model_.ElementCells[1]) points.push_back(Point{c.X, c.Y});
    judge_.DetectEmptySheet(points, model_.ElementSize[1].x, model_.ElementSize[1].y,
                            model_.CellWidth);
  } else {
    judge_.EmptySheet = false;
  }
  Notes.clear();
  HandwritingRulesNotRead.clear();
  barcodeToolRan_ = false;
  // The label offsets follow the cell size on the scanned image. For example, a 20-pixel cell at
  // scale 1 gives offsets of 14 and 12.
  LabelOffsetX = RoundHalfEven(model_.CellWidth * 0.7 * judge_.Transform.ScaleX);
  LabelOffsetY = RoundHalfEven(model_.CellWidth * 0.6 * judge_.Transform.ScaleY);
  judge_.MinBlackFraction = settings_.MinBlackFraction;
  AutoSenseStart();

  do {
    // Clearing this flag makes ReadHandwrittenField take a fresh copy of the page in each round,
    // rather than reusing the copy from the round before.
    pageBitsNumFresh_ = false;
    // This records the fraction the round reads with, so that it can be put back on the judge
    // after the loop.
    MinBlackFractionBase = judge_.MinBlackFraction;
    CheckString.clear();
    RangeString = "0";
    for (std::string& s : slots_) s.clear();
    size_t lockedIndex = 0;
    for (int n = 1; n <= count; ++n) {
      ElementValue[n].clear();
      const char kind = model_.ElementKind[n];
      if (kind == '?') continue;
      // Long enough for every item of the element, whatever the blanks' usual cap.
      int length = model_.ElementItemCount[n];
      for (const BubbleCell& c : model_.ElementCells[n]) length = std::max(length, c.OutputIndex);
      FieldValue.assign(static_cast<size_t>(std::max(length, 0)), ' ');
      std::string stored;
      // A locked image starts each element from its stored value. When LockedValues runs out, that
      // value is empty.
      if (settings_.ImageLocked) {
        if (lockedIndex < LockedValues.size()) stored = LockedValues[lockedIndex];
        FieldValue = stored;
      }
      ApplyIdMask(n);
      // An element without cells only reports a status. Its ElementValue stays as cleared above.
      if (model_.ElementCells[n].empty()) {
        ui_.StatusText("NUL at object=" + model_.ElementName[n]);
        continue;
      }
      try {
        // Each reader writes FieldValue. On a locked image only the 'i', 'j' and 'n' kinds replay
        // stored values; every other kind still reads the page.
        switch (kind) {
          case 'i':
            if (settings_.ImageLocked) ReplayLockedValues(n, stored);
            else ReadIdField(n);
            NoteAutoSensValue(0, "id", FieldValue);
            break;
          case 'j':
            if (model_.ElementOrientation[n] == 'v') {
              if (settings_.ImageLocked) ReplayLockedColumns(n, stored);
              else ReadAnswerColumns(n);
            } else {
              if (settings_.ImageLocked) ReplayLockedRows(n, stored);
              else ReadAnswerRows(n);
            }
            NoteAutoSensValue(1, "answer", FieldValue);
            break;
          case 'n':
            if (settings_.ImageLocked) {
              ReplayLockedValues(n, stored);
            } else if (!(settings_.PhotocopyPaper && SameText(model_.ElementName[n], "idname") &&
                         ReadNameFieldByWeight(n))) {
              ReadNameField(n);
            }
            // "idname" here is the word matched against AutoSensFields, so every 'n' element
            // offers its value. The idate slot takes only elements whose names contain "idate" in
            // any case.
            NoteAutoSensValue(2, "idname", FieldValue);
            if (LowerCase(model_.ElementName[n]).find("idate") != std::string::npos)
              NoteAutoSensValue(3, "idate", FieldValue);
            break;
          case 'c':
            ReadChoiceField(n);
            break;
          case 'k':
            ReadChoiceField(n);
            // A check box adds '1' to CheckString when anything was read and '0' when it is blank.
            // Its own value then becomes "$".
            CheckString += Trim(FieldValue + " ").empty() ? '0' : '1';
            FieldValue = "$";
            break;
          case 'u':
            ReadNumberField(n);
            break;
          case 'f':
            SavePictureField(n);
            break;
          case 'd':
            FieldValue.clear();
            ReadBarcodeField(n);
            break;
          case 'b':
            ReadBarcodeField(n);
            break;
          case 'e':
            // Text entries are merged in later.
            FieldValue.clear();
            break;
          case 'r':
            HandToRecogniser(n);
            break;
          default:
            break;
        }
        // On page type 6 the ID and name grids are also shown to the outside recogniser.
        if ((kind == 'i' || kind == 'n') && model_.PageType == "6") HandToRecogniser(n);
        // Only elements with a non-blank range add a range flag.
        if (!Trim(model_.ElementRange[n]).empty()) {
          const bool out = IsOutOfRange(FieldValue, model_.ElementRange[n]);
          RangeString = "," + RangeString + (out ? "1" : "0");
        }
      } catch (const std::exception&) {
        // The element keeps what was read so far and adds no range flag.
      }
      // Values are stored upper-cased, whichever reader produced them.
      ElementValue[n] = UpperCase(FieldValue);
      if (kind != 'k') ++lockedIndex;
    }
    if (!RangeString.empty()) RangeString.erase(0, 1);
    // The slots are joined in a fixed order: id, answer, idname, idate.
    TestText = slots_[0] + slots_[1] + slots_[2] + slots_[3];
    // While a re-extraction runs, the test text of each round is shown, and pending events are
    // processed between rounds.
    if (ReExtractRunning) {
      ui_.StatusPanel(3, TestText);
      ui_.ProcessEvents();
    }
  } while (AutoSenseStep(TestText));

  SheetLines lines;
  lines.FullLine = FullLine();
  lines.CatalogueLine = CatalogueLine();
  // The final AutoSenseStep may have applied a fraction that no round read with. Restoring the
  // base leaves the judge at the fraction the returned values were read with.
  judge_.MinBlackFraction = MinBlackFractionBase;
  return lines;
}

namespace {
// A value between double quotes, inner quotes doubled, so that no value can shift the
// columns of the line.
std::string Quoted(std::string_view value) {
  // Every quote is doubled. For example, ab"c becomes "ab""c".
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}
}  // namespace

// Each element except reverse spots and check boxes gives one quoted value followed by a comma.
// The image name and the user name, both quoted, end the line.
std::string PageReader::FullLine() const {
  std::string line;
  for (int n = 1; n <= model_.ElementCount; ++n) {
    // The same elements the column header leaves out: reverse spots and check boxes.
    const int code = model_.ElementTypeCode[n];
    if (code == kCodeIdReverse || code == kCodeCheck) continue;
    line += Quoted(ElementValue[n]) + ",";
  }
  line += Quoted(ImageName) + "," + Quoted(CurrentUserName);
  return line;
}

// Builds the same columns as FullLine for a sheet that has no values. The word fills the first
// value column, and the rest are "". For example, with three value columns and the word ERR, the
// line is "ERR","","", followed by the image and user names.
std::string UnreadFullLine(const TemplateModel& model, std::string_view word,
                           std::string_view imageName, std::string_view userName) {
  std::string line;
  bool first = true;
  for (int n = 1; n <= model.ElementCount; ++n) {
    const int code = model.ElementTypeCode[n];
    if (code == kCodeIdReverse || code == kCodeCheck) continue;
    line += Quoted(first ? word : std::string_view()) + ",";
    first = false;
  }
  // Without a value column the word still comes first, so the row is known by it.
  if (first) line = Quoted(word) + ",";
  line += Quoted(imageName) + "," + Quoted(userName);
  return line;
}

// The values of elements 1 and 2, joined by '-', are padded to the sheet-list column and followed
// by the image name and ", 0".
std::string PageReader::CatalogueLine() const {
  return PadToSheetListColumn(ElementValue[1] + "-" + ElementValue[2]) + ", " + ImageName + ", 0";
}

}  // namespace qvr
