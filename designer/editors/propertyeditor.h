#pragma once
// What the Properties window owns, as plain state that runs without a display:
// one key/value list per object type, the shown type and focused row, and the rules that
// show an object in its list and apply an edited row back to it.
//
// The window is a thin view over PropertyEditor; the canvas side (selection, snapping,
// handles, undo) is reached through PropertyHost, so that the rules can be driven by tests
// without a canvas.
#include <array>
#include <string>
#include <vector>

#include "designer/file/designfile.h"
#include "designer/file/typetable.h"

namespace qvr {

// Where the long-text editor opens: its size and place on the canvas, in canvas pixels.
struct LongTextPlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const LongTextPlacement&, const LongTextPlacement&) = default;
};

// What the long-text editor gives back: Result "!!" when it was cancelled.
struct LongTextAnswer {
  std::string Result = "!!";
  bool Changed = false;
  ObjectFont Font;  // the editor's font, its size in points at 100 %
};

// The height of the long-text editor's tool panel, which sits above the text.
inline constexpr int kLongTextToolPanelHeight = 28;

// What a font row refused says it needs, before the reason.
inline constexpr const char* kFontRowForm =
    "font must be written name;size;colour;style, for example Arial;8;0;000 (style: 1 or 0 "
    "for bold, italic and underline)";

// What a picture row says when a name is typed into it.
inline constexpr const char* kPictureRowHint =
    "picture: choose the picture with the ... button at the end of the row";

// What a name refused for its letters says it needs.
inline constexpr const char* kObjectNameForm =
    "a name is letters, digits and _, beginning with a letter, for example J1 or My_Block";

// What the Properties window needs of the main window and its canvas.
class PropertyHost {
 public:
  virtual ~PropertyHost() = default;
  virtual DesignDocument& Design() = 0;
  // The first selected object's index, -1 without a selection.
  virtual int FirstSelected() const = 0;
  // The Properties window and the main window's panel that holds it are shown.
  virtual bool PropertiesShown() const { return true; }
  virtual void SnapObjectToGrid(int /*index*/) {}
  virtual void RepaintObject(int /*index*/) {}
  virtual void PlaceAndShowHandles() {}
  virtual void HideHandles() {}
  // Shows and hides the objects by layer at the current zoom.
  virtual void ApplyZoom() {}
  // Records the design for undo under the label.
  virtual void TakeSnapshot(const std::string& /*label*/) {}
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // Refills the object combo and shows the selected object again (after a rename).
  virtual void RefreshObjectList() {}
  // Shows the selection's values again (ShowSelectionProperties).
  virtual void RefreshSelectionView() {}
  // Opens the long-text editor on text; withGrid gives it the "Grid" pop-up of checklists.
  virtual LongTextAnswer EditLongText(const std::string& text, const ObjectFont& font,
                                      const LongTextPlacement& where, bool withGrid) = 0;
  // The "..." button: the font dialog ('f') or the picture chooser ('g') for the selection.
  virtual void EditButtonAction(char /*editKind*/) {}
};

class PropertyEditor {
 public:
  // The eleven lists with their placeholder values.
  PropertyEditor();

  // One list per type; rows are 0-based (the list's header row is not part of them).
  std::array<std::vector<PropertyRow>, ObjectTypeCount> Lists;
  int ShownType = 0;                                // the list in front
  std::array<int, ObjectTypeCount> FocusedRow{};    // the selected row of each list
  bool PropertiesMuted = false;
  // The type whose focus row was selected last; none at first, so that the first object
  // shown of any type, an answer block too, gets its focus row.
  int LastFocusedType = -1;

  std::vector<PropertyRow>& ShownRows() { return Lists[ShownType]; }
  const std::vector<PropertyRow>& ShownRows() const { return Lists[ShownType]; }
  // The row of key in the shown list, -1 when it has none.
  int RowOf(const std::string& key) const;
  // The value of key in the shown list ("" when absent).
  std::string ValueOf(const std::string& key) const;

  // Fills the list of the object's type with the object's values; -1 does nothing.
  void ObjectToGrid(PropertyHost& host, int index);
  // Selects the focus row of the selected object's type when that type differs from the
  // type last focused.
  void FocusDefaultRow(PropertyHost& host);
  // Selects the focus row of the type (its caption, an answer block's first number...),
  // whatever was focused before; false when the type has none.
  bool SelectFocusRow(int type);

  // A value typed into a row of the shown list: stores it and, unless
  // muted or nothing is selected, marks the design modified and applies a non-empty value
  // at once. The name row waits for ValidateRow.
  void RowChanged(PropertyHost& host, int row, const std::string& value);
  // Leaving an edited row or pressing Enter: checks the row's value, shows the message of
  // a refused value and puts a sound value back, then applies the row.
  void ValidateRow(PropertyHost& host, int row);
  // Applies the focused row to the first selected object (ApplyEdit).
  void ApplyEdit(PropertyHost& host);
  // The "..." button of the focused row.
  void EditWithButton(PropertyHost& host);
  // Edits the selected object's text in the long-text editor.
  void EditLongText(PropertyHost& host);

  // Sets a row of the shown list without applying it.
  void SetRowValue(const std::string& key, const std::string& value);

 private:
  void ApplyEditedRow(PropertyHost& host);
  // Shows the object's values again in every row but the focused one.
  void RefreshOtherRows(PropertyHost& host, int index);
};

// The value a row shows for an object, by the first test on the key that holds.
std::string RowValueFor(const std::string& key, const PlacedObject& object);

// The count of columns (or rows) that fits: at least 1, and at most the cells between the
// object's start and the page edge less two grid cells.
int FitCellCount(int wanted, int start, int pageExtent, int gridSize);

// Why an object may not be renamed to name, or "" when it may: empty, not a valid name
// (beginning with "_" included), or held (in any case) by another object, live or deleted;
// each with its own message.
std::string RenameProblem(const DesignDocument& design, const PlacedObject& object,
                          const std::string& name);

// Where the long-text editor opens for an object shown at its Left and Top on the canvas.
LongTextPlacement PlaceLongTextEditor(const PlacedObject& object);

}  // namespace qvr
