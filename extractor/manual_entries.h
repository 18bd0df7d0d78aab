#pragma once
// Manual entries typed over the page view, without a display: the entry lists and their
// files, the fields each of the four entry overlays serves, the values a sheet starts
// with, the digit pad, the entry window's opacity and where markers and windows go.
//
// Entry files lie in <batch>/unik beside the sheet's .kat file:
//   <image>.ted  text and handwritten-number entries, one "name=value" line per field
//   <image>.tid  the ID (line 0) and the ID name (line 1), or the barcode ID alone
// Both are 8-bit text with CRLF line ends, written whole and atomically at every
// confirmation. The catalogue compile lays them over the values read (engine/katalog).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/page.h"

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;

// The four overlays, in the order the sheet list serves the edit modes.
enum class EntryKind { Text = 0, Id = 1, Barcode = 2, Number = 3 };

// An entry list: lines "name=value" (a text field not confirmed yet has an empty line).
// Names are compared without regard to case.
class EntryList {
 public:
  std::vector<std::string> Lines;

  // The value of the first line whose name is `name`; nullopt when no line has it.
  std::optional<std::string> Find(std::string_view name) const;
  // The value of `name`, empty when none.
  std::string Value(std::string_view name) const { return Find(name).value_or(""); }

  // A text or number entry (.ted, shared by two overlays that number their fields apart):
  // it replaces the line holding its name; else it takes line `position` when that line is
  // empty or missing (missing lines before it become empty lines); else it becomes a new
  // last line. So a confirmation never overwrites another field's entry.
  void StoreByName(int position, const std::string& name, const std::string& value);
  // An ID entry (.tid, read by line position): line `position` becomes "name=value";
  // missing lines before it become empty lines.
  void StoreAt(int position, const std::string& name, const std::string& value);

  // Replaces the lines by the file's when it exists; false (lines unchanged) when it does
  // not or cannot be read.
  bool Load(const fs::path& file);
  // Writes every line, creating the folder when missing; false when it cannot be written,
  // with the message that names the file and says why in why.
  bool Save(const fs::path& file, std::string* why = nullptr) const;
};

// Deletes an entry file when it exists (a sheet whose marks were corrected takes its IDs
// from the marks again).
void DeleteEntryFile(const fs::path& file);

// ---- Fields ----

// One field of an overlay: the element it types, its size and first bubble.
struct EntryField {
  int Element = 0;     // element number, 1-based
  std::string Name;    // the element's name
  Point Size;         // columns, rows
  Point FirstCell;    // template pixels of the first bubble
};

// The fields an overlay serves, in element order:
//   Text     every element of kind 'e'
//   Number   every element whose lower-cased name contains "idnum"
//   Id       element 1, and element 2 unless element 1 is named "idbarcodeedit"
//   Barcode  element 1
std::vector<EntryField> OverlayFields(const TemplateModel& model, EntryKind kind);

// ---- What a sheet starts with when it has no entry file ----

// The catalogue line's first field: the text before its first comma, blanks kept.
std::string CatalogueFirstField(std::string_view catalogueLine);
// Text overlay: one empty line per field.
std::vector<std::string> TextSeed(size_t fieldCount);
// Number overlay: "name=" and the raw value read for each field (rawValue(element)).
std::vector<std::string> NumberSeed(const std::vector<EntryField>& fields,
                                    const std::vector<std::string>& rawValues);
// ID overlay: the first field split at its last "-" found from its second to its
// next-to-last character: "id=" the trimmed text before it, "idname=" the trimmed text
// after it. Without such a "-" the ID is empty and the name is the field from its second
// character.
std::vector<std::string> IdSeed(std::string_view catalogueLine);
// Barcode overlay: "idbarcodeedit=" and the first idWidth characters of the first field,
// trimmed.
std::vector<std::string> BarcodeSeed(std::string_view catalogueLine, int idWidth);

// An ID or name entry goes into katalog.txt joined with "-" and Full_katalog.txt as comma
// text: one holding a comma, a double quote or a line break would split their columns.
// Empty when the value can be stored, else the message for the operator.
std::string IdEntryProblem(std::string_view value);

// ---- The digit pad ----

// The edit box as the pad sees it: its text, the caret or selection start, the selection
// length.
struct EditBoxState {
  std::string Text;
  int SelStart = 0;
  int SelLength = 0;
  friend bool operator==(const EditBoxState&, const EditBoxState&) = default;
};
// A press on a pad item (trimmed): a digit replaces the selection (inserted at the caret
// when nothing is selected) and the caret goes after it; "-" deletes the selection.
EditBoxState DigitPadPress(EditBoxState box, std::string_view item);
// The pad's items in list order (three rows: columns 1-4-7, 2-5-8, 3-6-9, 0 and "-").
inline constexpr const char* kDigitPadItems[] = {"1", "4", "7", "2", "5", "8",
                                                 "3", "6", "9", "0", "-"};

// ---- Opacity and places ----

// The entry window's opacity (0..255) when the overlay is built, and at a slider position
// (0..10).
inline constexpr int kEntryOpacityAtBuild = 160;
int EntryOpacity(int sliderPosition);

struct ViewRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The page-view point of a template point: round(x * scaleX + topLeft.x) and the same
// for y (halves to even), with the scales and top-left corner of the last reading.
Point CellToViewPoint(Point templatePoint, double scaleX, double scaleY, Point topLeft);
// A field marker's label at view point p: text and number overlays c * cellWidth wide and
// 20 * r - 3 high at (p.x - 6, p.y - 8); ID and barcode overlays round(c * cellWidth *
// scaleX) by round(r * cellWidth * scaleX) at (p.x - 6, p.y + 22).
ViewRect MarkerLabelRect(EntryKind kind, Point p, Point size, int cellWidth, double scaleX);
// Its frame: from two pixels left of the label, one pixel wider.
ViewRect MarkerFrameRect(const ViewRect& label);
// The entry window over a marker label whose screen position is `label`: 30 pixels left
// and 25 up, 40 pixels wider than the label.
ViewRect EntryWindowRect(const ViewRect& label, int windowHeight);
// The digit pad's top-left corner: 4 pixels left of the entry window, 6 below it.
Point DigitPadPlace(const ViewRect& entryWindow);
// The entry window's caption for field `position`: "<position + 1>. <name>", and for the
// ID and barcode overlays "  [<columns>]" after it.
std::string EntryCaption(EntryKind kind, int position, const std::string& name, int columns);

// The sheet-list row an overlay goes on with after finishing row `current` of `count`:
// the next row, or the same row at the end of the list.
int RowAfterFinishing(int current, int count);

}  // namespace qvr
