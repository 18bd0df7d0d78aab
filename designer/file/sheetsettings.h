#pragma once
// The settings of the sheet being designed, as the Options window holds them in its
// controls. Each field is named for the setting it holds; the window shows and edits this
// state, the design file writes and reads it, and the renderer reads it while drawing.
#include <string>
#include <vector>

namespace qvr {

struct PageSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const PageSize&) const = default;
};

// Colour numbers: blue * 65536 + green * 256 + red.
constexpr int ColorRed = 255;
constexpr int ColorBlack = 0;

struct SheetSettings {
  // Key ID tab.
  std::string AnswerKeyId = "00000000";  // "I D for answer key"
  int PageType = 1;     // index into PageTypeItems(); -1 when nothing is chosen
  // Grid tab.
  std::string GridSizeText = "16";  // grid size in design pixels
  int GridColour = 14803425;   // grid colour
  int ItemNumberSize = 8;
  int PageNumberSize = 20;
  std::string BubblePadding = "0";  // bubble padding
  // Show tab.
  bool TransparentText = false;
  bool FooterText = true;
  bool StrongBorder = true;
  bool RectangleMarks = false;
  bool PrinterLeftPadding = false;
  // Paper tab (hidden).
  int Orientation = 0;  // 0 portrait, 1 landscape
  // Bi-Colors tab.
  int PrintColourChoice = ColorRed;      // "Color Print"
  int ZebraColour = 16375287;
  bool Zebra = false;
  bool ZebraColourEnabled = false;  // follows Zebra
  bool BlackTitles = false;
  int OmrColourChoice = ColorBlack;  // hidden OMR colour
  // Region tab.
  int Region = 0;  // region list: full paper, left half, top half, landscape
  int FormSize = 0;     // 0 A4, 1 Folio, 2 AF, 3 A3, 4 Custom, 5 A5, 6 Letter, 7 Legal
  int TopMargin = 0;
  int LeftMargin = 0;
  // Form tab (hidden).
  int SourceType = 0;  // source type: 0 "QVR ", 1 "OMR"
  bool AnswerKeyIdEnabled = true;  // the answer-key ID is not used by questionnaires

  // The Custom size as the Extras editor sets it.
  bool CustomInUse = false;
  std::string CustomWidthText;
  std::string CustomHeightText;

  // Colours the painters read, taken from the colour boxes.
  int PrintColour = ColorRed;
  int OmrColour = ColorBlack;
  // The answer-key ID as the design was loaded.
  std::string LoadedKeyId = "00000000";

  // The page-type change: the answer-key ID box is enabled for every type but 0.
  void PageTypeChanged() { AnswerKeyIdEnabled = PageType != 0; }
  // The grid size as a whole number (0 when the text is none).
  int GridSizeValue() const;
};

// The items of the page-type list ("0 Questionnaire" ... "4 Multipage List").
const std::vector<std::string>& PageTypeItems();

// The page size in design pixels for a form size (FormSize) and a region (0 full paper,
// 1 left half, 2 top half, 3 landscape). Custom (4) takes custom for every region; any
// other region keeps current.
PageSize PageSizeFor(int formSize, int region, PageSize custom, PageSize current);

}  // namespace qvr
