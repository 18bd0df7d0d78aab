#pragma once
// The template model: the extractor's in-memory picture of one sheet template (.qvr).
//
// Elements are numbered from 1 to ElementCount (at most kMaxElements); every array has
// kMaxElements + 1 entries and entry 0 is never filled, so an element number that is
// stale or out of date still reads an empty entry instead of leaving the array. A model
// is built whole by LoadTemplate (engine/template/template_loader.h) and replaced as a
// whole by the next load; nothing of an earlier template survives in it. An element's
// bubbles are BubbleCells (formerly TCell).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/objecttype.h"
#include "engine/core/page.h"

namespace qvr {

// The most field elements a template may have.
constexpr int kMaxElements = 1720;
// No sheet has anywhere near this many columns or rows in one object; a larger count is a
// damaged file, and reading its grid would take minutes and gigabytes.
constexpr int kMaxObjectCells = 10000;

// One bubble of a template element.
struct BubbleCell {
  int X = 0;  // centre, template pixels
  int Y = 0;
  // The character the bubble stands for (its byte value, 0..255); for a checklist the
  // 1-based option number instead, which is why this is not a char.
  int Option = 0;
  // The 1-based item number the bubble belongs to (1 for checklists).
  int OutputIndex = 0;
  friend bool operator==(const BubbleCell&, const BubbleCell&) = default;
};

// Keyword codes that replace the `type` of an element whose upper-cased name holds the
// keyword (first hit in the order of KeywordCode, engine/template/template_loader.h).
enum ElementKeywordCode : int {
  kCodeIdReverse = 94,
  kCodeCheck = 95,
  kCodeBarcodeEdit = 99,
  kCodeBarcode = 100,
  kCodeEdit = 101,
  kCodeIdPic = 102,
  kCodeIdIcr = 103,
  kCodeIdNum = 140,
};
// ElementTypeCode of an element without a type (only "IDNAME" without a section).
constexpr int kTypeCodeNone = 255;

// A reference-marker box: position and size in template pixels.
struct MarkerBox {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const MarkerBox&, const MarkerBox&) = default;
};

// The reference settings of a template, read at load time and only stored here; the
// registration (frame search, three markers, blob anchors) and page-number reading take
// them from the model.
struct TemplateReference {
  // "corner", lower-cased and trimmed: "manual" or "auto".
  std::string CornerMode = "manual";
  bool ManualCornerMode = true;
  // Blob anchor limits (autominsize, automaxsize, autominArea, autobottomright).
  int AutoMinSize = 74;
  int AutoMaxSize = 401;
  int AutoMinArea = 70;
  int AutoBottomRight = 0;
  // Anchor window: the solidity box is ticked when solidity is "1"; the solidity spin gets
  // solidlevel.
  bool Solidity = false;
  std::string SolidLevel = "70";
  // Three-marker reference: vmr1..vmr3 as MarkerBox[1..3] (entry 0 unused).
  std::array<MarkerBox, 4> Markers{};
  // vmrsize as numbers (for the three-marker reference) and as its two texts (the anchor
  // settings window's size fields).
  Point TemplateSize{744, 1169};
  std::string VmrSizeWidthText = "744";
  std::string VmrSizeHeightText = "1169";
  Point ReverseSpot{53, -11};  // vmrreverse
  Point ValidSpot{-99, -99};   // vmrvalid
  double MinimumReverse = 0.15;
  int MinimumNoise = 7;
  // Page-number reading: offsetpage and fontpage.
  int PageDigitOffset = 0;
  std::string PageDigitFont = "Arial";
  // From the first character of vmrcode: '1' 0, '2' 2, '3' 3, '4' 4, else 1.
  int AnchorStrategy = 1;
};

// What loading a template asks of the windows. The loader only fills these in; the
// program applies them to its menus and option check boxes.
struct TemplateUiState {
  // The "VMR Based Reference" option: ticked when vmr1 has a value or corner is "auto".
  bool VmrBasedReference = false;
  // Main window items.
  bool ExtractParallelEnabled = true;   // the parallel extract items: not multi-page
  bool TextEditingEnabled = false;      // the text entry item: some element of kind 'e'
  bool EditableNumEnabled = false;      // the number entry item: some element of kind 'u'
  bool EditableBarcodeEnabled = false;  // the barcode entry item: some element of kind 'd'
  bool SecondaryIdEnabled = false;      // the Secondary ID option, and radio group RG item 0 ("Yes")
  // The Data window's multi-page list item: PageType (as an integer) is 4 or 5.
  bool MultiPageListEnabled = false;
};

class TemplateModel {
 public:
  TemplateModel() { Clear(); }
  // Empties every array and sets every setting back to its default.
  void Clear();

  // The template file the model was loaded from (as given to LoadTemplate), and the file
  // its keys were read from after the redirect rule. Empty when nothing is loaded.
  std::string TemplatePath;
  std::string ResolvedPath;
  // The batch folder: the template path without its extension.
  std::string BatchFolder;

  // ---- Element arrays, indexed 1..ElementCount ----
  int ElementCount = 0;
  std::vector<char> ElementKind;          // kind letter; '?' for an element without a type
  std::vector<std::string> ElementName;   // section name, at most 16 characters
  std::vector<int> ElementTypeCode;       // type 0..10, a keyword code, or kTypeCodeNone
  std::vector<char> ElementOrientation;   // 'h' (items are rows) or 'v' (items are columns)
  std::vector<int> ElementItemCount;      // rows for 'h', columns for 'v'; 1 when untyped
  std::vector<Point> ElementSize;        // (columns, rows) without the item-number line
  std::vector<std::string> ElementChoices;    // `text`, upper-cased
  std::vector<std::string> ElementCustom;     // `custom`, upper-cased
  std::vector<std::string> ElementRange;      // `range`, upper-cased, at most 20 characters
  std::vector<std::string> ElementItemValue;  // `itemvalue` as written
  std::vector<std::vector<BubbleCell>> ElementCells;  // one per bubble, in reading order

  // The header list (HeaderNames): element names in element order without the elements of
  // code 94 (IDREVERSE) and 95 (CHECK); the column names of the full catalogue.
  std::vector<std::string> HeaderNames;

  // ---- [Global] reading settings ----
  int ScanColorMode = 1;
  int MarkerBoxMode = 0;
  int CellWidth = 16;
  int HalfCell = 8;
  std::string OutBit = "1";
  std::string TemplateIdKey = "000";
  int FormWidth = 740;
  int FormHeight = 1040;
  int FormSize = 0;
  int SheetRegion = 1;
  int MarginLeft = 5;
  int MarginRight = 5;
  int MarginTop = 5;
  int MarginBottom = 5;
  int OffsetX = 0;
  int OffsetY = 0;
  int AngleTerm = 0;
  // The page type as text (`pagetype`, default "1"); read by the reading loop, the options
  // and the results side.
  std::string PageType = "1";
  // The same key read as an integer (default 0).
  int PageTypeNumber = 0;
  // Frame-search probe lists, as written (five percentages each).
  std::string PercentLeft = "17,33,50,67,83";
  std::string PercentRight = "17,33,50,67,83";
  std::string PercentTop = "17,33,50,67,83";
  std::string PercentBottom = "15,25,35,45,55";
  // autosens: the words whose first values form the AutoSense test text.
  std::vector<std::string> AutoSensFields{"id", "idname"};

  TemplateReference Reference;

  // ---- Further load-time state ----
  bool MultiPageMode = false;    // the lower-cased template path contains "multiple"
  bool NumericPageLabel = false; // a page-number object with asnum true
  // Length of an ID value: the col of the first element that enters the header list.
  // A registration verification run may overwrite it until the next load.
  int IdWidth = 0;
  bool IdIsBarcode = false;
  bool HasSecondaryId = false;
  bool HasEditableFields = false;
  // One entry per element of kind 'd', 'e' or 'u', in element order: its element number
  // minus 1 (the position of its value in a full catalogue line).
  std::vector<int> EditableFieldList;
  bool TraceMode = false;  // a file "trace" exists in the program folder

  TemplateUiState Ui;

  // True when element n (1-based) exists.
  bool HasElement(int n) const { return n >= 1 && n <= ElementCount; }

 private:
  struct NoInit {};
  explicit TemplateModel(NoInit) {}
};

// The value a checklist reads when its option number `option` (1-based) is marked, from the
// checklist's `text`: the options are separated by "\/" and written as a value, a ".", and
// a label ("1.A\/2.B"); the value is the part before the first "." within the option's first
// 50 characters, so an option without a "." reads as an empty value. Stored sheets were read
// by this rule, so it does not change. Nothing (nullopt) when the text has no such option.
std::optional<std::string> ChecklistOptionValue(const std::string& text, int option);

}  // namespace qvr
