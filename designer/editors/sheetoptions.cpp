/*
 * The handlers behind the Options window's controls. Each writes the new value into the design's
 * sheet settings and, while the window is visible, marks the design modified and records an undo
 * step. Through the optional hooks it asks the main window to redraw the page, the grid objects or
 * the text objects. Page-shaping changes (grid size, region, form size, rectangle marks) run the
 * design's page layout first, then the zoom, then the Extras rows. The file also packs and unpacks
 * colour numbers, turns a grid-size text into its class and holds the fixed lists the window
 * shows.
 */
#include "designer/editors/sheetoptions.h"

#include "designer/render/layout.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

// Red is bits 0-7, green 8-15 and blue 16-23, so 0x0080FF gives red 255, green 128 and blue 0.
ColourParts ColourPartsOf(int colour) {
  return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}

// Each part is masked to one byte before shifting, so a red of 256 becomes 0 rather than spilling
// into green.
int ColourNumber(int red, int green, int blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// Empty text keeps 16, and a failed parse is set back to 16 so that whatever the parse left in v
// is not used; "abc" therefore counts as 16.
int GridSizeClassOfText(const std::string& text) {
  double v = 16;
  const std::string t = Trim(text);
  if (!t.empty() && !TryParseDecimal(t, v)) v = 16;
  return GridSizeClass(v);
}

const std::vector<std::string>& RegionItems() {
  static const std::vector<std::string> items = {"Full Paper", "Left Half   ", "Top Half   ",
                                                 "LandScape "};
  return items;
}

const std::vector<std::string>& FormSizeItems() {
  static const std::vector<std::string> items = {"A4",     "Folio", "AF",     "A3",
                                                 "Custom", "A5",    "Letter", "Legal"};
  return items;
}

const std::vector<std::string>& InitialPageTypeItems() {
  static const std::vector<std::string> items = {"0 Questionnaire", "1 Examination",
                                                 "2 Grouped Exam", "3 TOEFL",
                                                 "4 Multipage List"};
  return items;
}

// Nothing is logged or marked modified here, so taking the remembered state is never an undo step.
void SheetOptionsState::ShowOptions() {
  Sheet().StrongBorder = Designer.StrongBorderDefault;
  Visible = true;
}

void SheetOptionsState::SetPageTypeList() { PageTypeList = PageTypeItems(); }

// Changes made while the controls are filled before showing happen with Visible false, so they
// leave no undo steps.
void SheetOptionsState::LogChange(const std::string& label) {
  if (!Visible) return;
  Designer.TakeSnapshot("-" + label);
}

void SheetOptionsState::UserChanged() {
  if (Visible) Designer.Design.Modified = true;
}

void SheetOptionsState::SetAnswerKeyId(const std::string& text) {
  Sheet().AnswerKeyId = text;
  UserChanged();
}

void SheetOptionsState::SetPageType(int index) {
  Sheet().PageType = index;
  // The index is stored first so that PageTypeChanged sees the new type.
  Sheet().PageTypeChanged();
  UserChanged();
  LogChange("PageType ");
}

std::optional<std::string> SheetOptionsState::SetGridSizeText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  // Unreadable text parses as 0 and is clamped like any other value: "abc" and "5" become 8, "45"
  // becomes 30, and the clamped text is what the field shows.
  int v = ParseIntDef(t, 0);
  if (v < 8) v = 8;
  if (v > 30) v = 30;
  Sheet().GridSizeText = std::to_string(v);
  // The objects keep their cells: a grid made smaller and then larger again must not leave
  // them cut to the smaller size.
  if (v != Designer.Design.GridSize) Designer.Design.SizeObjectsToGrid(v);
  UserChanged();
  ApplyPageLayout();
  return Sheet().GridSizeText;
}

std::string SheetOptionsState::GridSizeLeftEmpty() {
  // The size stays as it was; only the message appears and the field is refilled.
  if (Hooks.ShowMessage) Hooks.ShowMessage("SNAP null");
  return Sheet().GridSizeText;
}

void SheetOptionsState::ApplyPageLayout() {
  // The page first, then the zoom takes the new grid, and only then is the form size
  // (the page less two grid cells) stored.
  Designer.Design.ApplyPageLayout(Sheet().Region, "opsi.sbubah");
  Designer.ApplyZoomState();
  ApplyZoom();
  Designer.Design.StorePageSizeExtras();
  // The Extras editor is told after StorePageSizeExtras, so it shows the new size rows.
  ExtrasChanged();
  LogChange("Opsi");
}

void SheetOptionsState::SetGridColour(int colour) {
  Sheet().GridColour = colour;
  UserChanged();
  if (Hooks.RedrawPage) Hooks.RedrawPage();
  LogChange("GirdColor ");
}

void SheetOptionsState::SetItemNumberSize(int value) {
  Sheet().ItemNumberSize = value;
  UserChanged();
}

void SheetOptionsState::SetPageNumberSize(int value) {
  Sheet().PageNumberSize = value;
  UserChanged();
}

void SheetOptionsState::SetBubblePadding(const std::string& text) {
  Sheet().BubblePadding = text;
  // The padding is kept in the Extras row of that name, so it is saved with the design and
  // an older row read from the file cannot bring the old padding back.
  ExtrasGrid& extras = Designer.Design.Extras;
  // An existing row is overwritten rather than added, so the design keeps a single padding row.
  if (extras.HasRow("padding"))
    extras.SetExtraValue("padding", text);
  else
    extras.AddExtraIfMissing("padding", text);
  UserChanged();
  ExtrasChanged();
  ApplyZoom();
  LogChange("Opsi");
}

void SheetOptionsState::SetTransparentText(bool on) {
  Sheet().TransparentText = on;
  UserChanged();
  RepaintTexts();
  LogChange("Footer");
}

void SheetOptionsState::SetFooterText(bool on) {
  Sheet().FooterText = on;
  UserChanged();
  RepaintTexts();
  LogChange("Footer");
}

// The value also becomes the remembered default that ShowOptions restores. UserChanged is not
// called, so this toggle alone does not mark the design modified.
void SheetOptionsState::SetStrongBorder(bool on) {
  Sheet().StrongBorder = on;
  Designer.StrongBorderDefault = on;
  LogChange("StrongBorder");
}

void SheetOptionsState::SetRectangleMarks(bool on) {
  Sheet().RectangleMarks = on;
  UserChanged();
  ApplyPageLayout();
}

// Only stored: no redraw, no modified flag and no undo step.
void SheetOptionsState::SetPrinterLeftPadding(bool on) { Sheet().PrinterLeftPadding = on; }

void SheetOptionsState::SetOrientation(int index) {
  Sheet().Orientation = index;
  if (Hooks.RedrawPage) Hooks.RedrawPage();
}

// The choice is always kept, but the colour in use and the repaint change only while a design is
// open.
void SheetOptionsState::SetPrintColour(int colour) {
  Sheet().PrintColourChoice = colour;
  UserChanged();
  if (!Designer.DesignOpen) return;
  Sheet().PrintColour = colour;
  RepaintGrids();
  LogChange("ColorPrint");
}

void SheetOptionsState::SetZebraColour(int colour) {
  Sheet().ZebraColour = colour;
  UserChanged();
  RepaintGrids();
  LogChange("ZebraColor");
}

// The zebra flag and its colour's enabled flag always change together; no undo step is recorded.
void SheetOptionsState::SetZebra(bool on) {
  Sheet().Zebra = on;
  Sheet().ZebraColourEnabled = on;
  UserChanged();
  RepaintGrids();
}

void SheetOptionsState::SetBlackTitles(bool on) {
  Sheet().BlackTitles = on;
  UserChanged();
}

void SheetOptionsState::SetOmrColour(int colour) {
  Sheet().OmrColourChoice = colour;
  UserChanged();
  if (!Designer.DesignOpen) return;
  Sheet().OmrColour = colour;
  RepaintGrids();
}

void SheetOptionsState::SetRegion(int index) {
  // An index outside the list, such as -1 from a cleared combo box, is ignored.
  if (index < 0 || index >= static_cast<int>(RegionItems().size())) return;
  Sheet().Region = index;
  Designer.Design.ApplyPageLayout(index, "opsi.UkuranKertas");
  // Sets the region back to enabled after AskCustomSize turned it off.
  RegionEnabled = true;
  UserChanged();
  ApplyZoom();
  ExtrasChanged();
  LogChange("FormSize " + RegionItems()[static_cast<size_t>(index)]);
}

void SheetOptionsState::SetFormSize(int index) {
  if (index < 0 || index >= static_cast<int>(FormSizeItems().size())) return;
  Sheet().FormSize = index;
  UserChanged();
  // Index 4 is "Custom" in FormSizeItems. It only stores the index and leaves the layout to
  // AskCustomSize.
  if (index == 4) return;
  // A paper size chosen by name ends the custom size the Extras editor set; else the
  // writer would find the custom texts and turn the form size back to Custom.
  Sheet().CustomInUse = false;
  Designer.Design.ApplyPageLayout(Sheet().Region, "opsi.RadioSize");
  RegionEnabled = true;
  ApplyZoom();
  ExtrasChanged();
  LogChange("FormSize " + FormSizeItems()[static_cast<size_t>(index)]);
}

bool SheetOptionsState::AskCustomSize() {
  Sheet().FormSize = 4;
  // The region stays disabled while the custom size is asked; only a confirmed size enables it
  // again and redraws.
  RegionEnabled = false;
  const bool confirmed = Designer.AskCustomPageSize();
  if (confirmed) {
    RegionEnabled = true;
    UserChanged();
    ApplyZoom();
    ExtrasChanged();
  }
  return confirmed;
}

// The margins are only stored, with no redraw, modified flag or undo step.
void SheetOptionsState::SetTopMargin(int value) { Sheet().TopMargin = value; }

void SheetOptionsState::SetLeftMargin(int value) { Sheet().LeftMargin = value; }

void SheetOptionsState::SetSourceType(int index) {
  Sheet().SourceType = index;
  UserChanged();
}

}  // namespace qvr
