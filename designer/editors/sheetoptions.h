#pragma once
// What the Options window does (formerly OpsiState, with its hooks OpsiHooks) when one of its controls changes, over the sheet
// settings of the design (SheetSettings): the value goes into the settings, the page or the
// objects are drawn again, and while the window is shown the change becomes an undo step.
// Runs without a display; the window only calls these handlers.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "designer/app/designerstate.h"

namespace qvr {

// Colour numbers keep red in the low byte, then green, then blue.
struct ColourParts {
  int Red = 0, Green = 0, Blue = 0;
  bool operator==(const ColourParts&) const = default;
};
ColourParts ColourPartsOf(int colour);
int ColourNumber(int red, int green, int blue);

// The class of a grid-size text from which the painters take their bubble sizes: above 16
// gives 0, above 13 gives 1, above 10 gives 2, else 3. An empty or unreadable text counts
// as 16 (the painters never stop a drawing for it).
int GridSizeClassOfText(const std::string& text);

// The region list and the form sizes, as shown.
const std::vector<std::string>& RegionItems();
const std::vector<std::string>& FormSizeItems();
// The page-type list before the main window's first activation replaces it.
const std::vector<std::string>& InitialPageTypeItems();

// What the Options window asks of the main window; empty ones do nothing.
struct SheetOptionsHooks {
  std::function<void()> ApplyZoom;            // the whole canvas drawn again at the zoom
  std::function<void()> RedrawPage;           // the page bitmap (grid colour)
  std::function<void()> RepaintGridObjects;   // objects with grids of marks
  std::function<void()> RepaintTextObjects;   // text and title objects
  std::function<void()> ExtrasChanged;        // the Extras editor shows the rows again
  std::function<void(const std::string&)> ShowMessage;
};

class SheetOptionsState {
 public:
  explicit SheetOptionsState(DesignerState& state) : Designer(state) {}

  DesignerState& Designer;
  SheetOptionsHooks Hooks;
  // The window is shown: only then is a change an undo step and an unsaved change.
  bool Visible = false;
  bool RegionEnabled = true;
  // The page-type list; SetPageTypeList gives it its final texts.
  std::vector<std::string> PageTypeList = InitialPageTypeItems();

  SheetSettings& Sheet() { return Designer.Design.Sheet; }

  // "Options ...": the strong border box takes the remembered state, the window is shown.
  void ShowOptions();
  // Replaces the page-type items by the final list (main window's first activation).
  void SetPageTypeList();
  // An undo step "-" + label while the window is shown; nothing otherwise.
  void LogChange(const std::string& label);

  // Key ID tab.
  void SetAnswerKeyId(const std::string& text);
  void SetPageType(int index);
  // Grid tab. The grid-size text as typed: empty does nothing and gives nullopt; otherwise
  // the size is held to 8..30, applied (ApplyPageLayout) and the text to show is returned.
  std::optional<std::string> SetGridSizeText(const std::string& text);
  // The grid-size field was left empty: "SNAP null", and the field shows the size in use.
  std::string GridSizeLeftEmpty();
  // Page layout for the region, zoom (grid size from the text), page size into the Extras
  // rows, undo step "Opsi".
  void ApplyPageLayout();
  void SetGridColour(int colour);
  void SetItemNumberSize(int value);
  void SetPageNumberSize(int value);
  void SetBubblePadding(const std::string& text);
  // Show tab.
  void SetTransparentText(bool on);
  void SetFooterText(bool on);
  void SetStrongBorder(bool on);
  void SetRectangleMarks(bool on);
  void SetPrinterLeftPadding(bool on);
  // Paper tab (hidden).
  void SetOrientation(int index);
  // Bi-Colors tab.
  void SetPrintColour(int colour);
  void SetZebraColour(int colour);
  void SetZebra(bool on);
  void SetBlackTitles(bool on);
  void SetOmrColour(int colour);
  // Region tab.
  void SetRegion(int index);
  void SetFormSize(int index);
  // "Custom": the form size becomes Custom and the custom page size is asked; true when a
  // size was confirmed.
  bool AskCustomSize();
  void SetTopMargin(int value);
  void SetLeftMargin(int value);
  // Form tab (hidden).
  void SetSourceType(int index);

 private:
  // A change the user made in the window is a change of the design.
  void UserChanged();
  void ApplyZoom() { if (Hooks.ApplyZoom) Hooks.ApplyZoom(); }
  void RepaintGrids() { if (Hooks.RepaintGridObjects) Hooks.RepaintGridObjects(); }
  void RepaintTexts() { if (Hooks.RepaintTextObjects) Hooks.RepaintTextObjects(); }
  void ExtrasChanged() { if (Hooks.ExtrasChanged) Hooks.ExtrasChanged(); }
};

}  // namespace qvr
