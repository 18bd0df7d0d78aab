#include "designer/editors/propertyeditor.h"

#include <algorithm>
#include <cmath>

#include "designer/file/valuetext.h"
#include "designer/render/barcodes.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

bool Has(const std::string& key, const char* part) { return key.find(part) != std::string::npos; }
bool Begins(const std::string& key, const char* part) { return key.rfind(part, 0) == 0; }
std::string Flag(bool on) { return on ? "true" : "false"; }

// Flags typed in any case count: "TRUE" is as true as "true".
bool TypedFlag(const std::string& value) { return LowerCase(Trim(value)) == "true"; }

bool IsInteger(const std::string& value) {
  int n = 0;
  return TryParseInt(Trim(value), n);
}

// What a font row's text lacks of the form name;size[;colour;style], or "" when it has
// both a name and a size part: a text without ";" would be taken whole as the font's name.
std::string FontRowFormProblem(const std::string& value) {
  const size_t semi = value.find(';');
  if (semi == std::string::npos) return "the size is missing";
  if (Trim(std::string_view(value).substr(0, semi)).empty()) return "the name is missing";
  return {};
}

}  // namespace

std::string RowValueFor(const std::string& keyIn, const PlacedObject& o);

namespace {
// The values an object shows in a list, joined: equal before and after an edit when the
// edit changed nothing.
std::string Signature(const std::vector<PropertyRow>& rows, const PlacedObject& o) {
  std::string s;
  for (const PropertyRow& r : rows) s += RowValueFor(r.Key, o) + '\n';
  return s;
}
}  // namespace

std::string RowValueFor(const std::string& keyIn, const PlacedObject& o) {
  const std::string key = LowerCase(keyIn);
  if (Has(key, "name")) return o.Name;
  if (Has(key, "columns")) return std::to_string(o.Cols);
  if (Has(key, "rows")) return std::to_string(o.Rows);
  if (Begins(key, "left")) return std::to_string(o.DesignLeft);
  if (Begins(key, "top")) return std::to_string(o.DesignTop);
  if (Has(key, "number")) return std::to_string(o.Number);
  if (Has(key, "layer")) return std::to_string(o.Layer);
  if (Begins(key, "offset_top")) return std::to_string(o.OffsetTop);
  if (Begins(key, "offset_left")) return std::to_string(o.OffsetLeft);
  if (Begins(key, "cell_width")) return DesignFloatText(o.CellWidth);
  if (Begins(key, "cell_height")) return DesignFloatText(o.CellHeight);
  if (Has(key, "spacex")) return std::to_string(o.SpaceX);
  if (Has(key, "spacey")) return std::to_string(o.SpaceY);
  if (Has(key, "vspace")) return std::to_string(o.VSpace);
  if (Has(key, "item")) return o.ItemValue;
  if (Has(key, "picture")) return o.ObjectText;
  if (Has(key, "font")) return FontToText(o.BaseFontSize, o.Font);
  if (Has(key, "text")) return o.ObjectText;
  if (Has(key, "barcode")) return o.BarcodeKind;
  if (Has(key, "custom")) return o.Custom;
  if (Has(key, "range")) return o.Range;
  if (Has(key, "align")) return o.TextAlign;
  if (Has(key, "asnum")) return Flag(o.AsNum);
  if (Has(key, "stretch")) return Flag(o.Stretch);
  if (Has(key, "blank")) return Flag(o.Blank);
  if (Has(key, "border")) return Flag(o.Border);
  if (Has(key, "horiz")) return Flag(o.Horizontal);
  return {};
}

int FitCellCount(int wanted, int start, int pageExtent, int gridSize) {
  int n = std::max(wanted, 1);
  if (gridSize <= 0) return n;
  const int limit = pageExtent - 2 * gridSize;
  // Whole cells only: a count that would reach past the limit is cut to what fits.
  if (start + n * gridSize > limit) n = (limit - start) / gridSize;
  return std::max(n, 1);
}

std::string RenameProblem(const DesignDocument& design, const PlacedObject& object,
                          const std::string& name) {
  if (name.empty()) return "Object name must not Empty";
  // A name the design file cannot hold is told as such: the clash message only for a
  // clash. "_" marks a deleted object, which saving leaves out.
  if (!IsValidObjectName(name) || name[0] == '_')
    return "Object name " + name + " is not valid: " + kObjectNameForm;
  const std::string taken = "Object name " + name + " already Exists!";
  for (const auto& other : design.ObjectList) {
    if (other.get() == &object) continue;
    // Sections of the design file match ignoring case; a deleted object keeps its name
    // behind the "_" marks and gets it back on undelete.
    std::string otherName = other->Name;
    if (SameText(otherName, name)) return taken;
    const size_t live = otherName.find_first_not_of('_');
    if (live != std::string::npos && live > 0 && SameText(otherName.substr(live), name))
      return taken;
  }
  return {};
}

LongTextPlacement PlaceLongTextEditor(const PlacedObject& o) {
  LongTextPlacement p;
  p.Width = o.DesignWidth + 208;
  p.Height = o.DesignHeight + 74;
  p.Left = o.Left + 1;
  p.Top = std::max(10, o.Top - kLongTextToolPanelHeight - 3);
  return p;
}

PropertyEditor::PropertyEditor() {
  PropertiesMuted = true;
  for (int t = 0; t < ObjectTypeCount; ++t) Lists[t] = TypeTable()[t].Rows;
  PropertiesMuted = false;
}

int PropertyEditor::RowOf(const std::string& key) const {
  const std::vector<PropertyRow>& rows = ShownRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (SameText(rows[i].Key, key)) return static_cast<int>(i);
  return -1;
}

std::string PropertyEditor::ValueOf(const std::string& key) const {
  const int r = RowOf(key);
  return r < 0 ? std::string() : ShownRows()[r].Value;
}

void PropertyEditor::SetRowValue(const std::string& key, const std::string& value) {
  const int r = RowOf(key);
  if (r >= 0) ShownRows()[r].Value = value;
}

void PropertyEditor::ObjectToGrid(PropertyHost& host, int index) {
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  const PlacedObject& o = *d.ObjectList[index];
  if (o.ObjectType < 0 || o.ObjectType >= ObjectTypeCount) return;
  const bool muted = PropertiesMuted;
  PropertiesMuted = true;
  ShownType = o.ObjectType;
  for (PropertyRow& row : ShownRows()) row.Value = RowValueFor(row.Key, o);
  PropertiesMuted = muted;
}

void PropertyEditor::RefreshOtherRows(PropertyHost& host, int index) {
  const PlacedObject& o = *host.Design().ObjectList[index];
  std::vector<PropertyRow>& rows = ShownRows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (i != FocusedRow[ShownType]) rows[i].Value = RowValueFor(rows[i].Key, o);
}

void PropertyEditor::FocusDefaultRow(PropertyHost& host) {
  if (!host.PropertiesShown()) return;
  const int index = host.FirstSelected();
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  const int type = d.ObjectList[index]->ObjectType;
  if (type == LastFocusedType) return;
  SelectFocusRow(type);
}

bool PropertyEditor::SelectFocusRow(int type) {
  if (type < 0 || type >= ObjectTypeCount) return false;
  const std::string& focus = TypeTable()[type].FocusKey;
  if (focus.empty()) return false;
  const std::vector<PropertyRow>& rows = Lists[type];
  for (size_t i = 0; i < rows.size(); ++i) {
    if (LowerCase(rows[i].Key) == LowerCase(focus)) {
      FocusedRow[type] = static_cast<int>(i);
      LastFocusedType = type;
      return true;
    }
  }
  return false;
}

void PropertyEditor::RowChanged(PropertyHost& host, int row, const std::string& value) {
  std::vector<PropertyRow>& rows = ShownRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  rows[row].Value = value;
  if (PropertiesMuted || host.FirstSelected() < 0) return;
  if (Has(LowerCase(rows[row].Key), "name")) return;
  host.Design().Modified = true;
  if (Trim(value).empty()) return;
  FocusedRow[ShownType] = row;
  ApplyEdit(host);
}

void PropertyEditor::ValidateRow(PropertyHost& host, int row) {
  const int index = host.FirstSelected();
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  std::vector<PropertyRow>& rows = ShownRows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  PlacedObject& o = *d.ObjectList[index];
  FocusedRow[ShownType] = row;
  const std::string key = LowerCase(rows[row].Key);
  std::string& value = rows[row].Value;
  bool renamed = false;
  if (key == "name") {
    const std::string problem = RenameProblem(d, o, value);
    if (!problem.empty()) {
      host.ShowMessage(problem);
      value = o.Name;
    }
    renamed = value != o.Name;
  } else if (key == "horizontal" || key == "asnum") {
    value = LowerCase(Trim(value));
    if (value != "true" && value != "false") {
      host.ShowMessage(key == "horizontal" ? "Horizontal must be in  \"true\" or \"false\""
                                           : "Asnum must be in  \"true\" or \"false\"");
      value = "false";
    }
  } else if (key == "top" || key == "left" || key == "columns" || key == "rows" ||
             key == "number") {
    if (!IsInteger(value)) {
      host.ShowMessage(rows[row].Key + " must be a  \"number\"");
      value = RowValueFor(key, o);  // the object's own value
    }
  }
  ApplyEdit(host);
  // The row left shows what the object has now, which is what is saved: snapping and
  // drawing may have held the object to less than was typed.
  if (index == host.FirstSelected() && row < static_cast<int>(ShownRows().size()))
    ShownRows()[row].Value = RowValueFor(key, o);
  if (renamed) host.RefreshObjectList();
}

void PropertyEditor::ApplyEdit(PropertyHost& host) {
  if (host.FirstSelected() < 0 || PropertiesMuted) return;
  host.RefreshSelectionView();
  ApplyEditedRow(host);
  host.RefreshSelectionView();
}

void PropertyEditor::ApplyEditedRow(PropertyHost& host) {
  const int index = host.FirstSelected();
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  std::vector<PropertyRow>& rows = ShownRows();
  const int row = FocusedRow[ShownType];
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  PlacedObject& o = *d.ObjectList[index];
  const std::string key = LowerCase(rows[row].Key);
  std::string& value = rows[row].Value;
  const int G = d.GridSize;
  const int layerBefore = o.Layer;
  const std::string before = Signature(rows, o);
  // These rows take whole numbers only; a text that is none leaves the object as it is,
  // and leaving the row shows the message and puts the object's value back.
  if ((key == "top" || key == "left" || key == "columns" || key == "rows" || key == "number") &&
      !IsInteger(value))
    return;

  if (Has(key, "name")) {
    // Only a name that passed ValidateRow reaches here; anything else keeps the old one.
    if (RenameProblem(d, o, value).empty()) o.Name = value;
    else value = o.Name;
  } else if (Has(key, "columns") || Has(key, "rows")) {
    const bool cols = Has(key, "columns");
    const int typed = SafeStrToInt(value);
    // A count below one is no count: an answer block taken down to one column keeps its
    // numbers and loses every bubble. A count too large for the page is cut to what fits,
    // and the row shows it.
    if (typed < 1) {
      host.ShowMessage(rows[row].Key + " must be 1 or more");
      value = RowValueFor(key, o);
      return;
    }
    const int n = cols ? FitCellCount(typed, o.DesignLeft, d.DesignPage.Width, G)
                       : FitCellCount(typed, o.DesignTop, d.DesignPage.Height, G);
    // A number that had to change is shown as taken.
    if (n != typed) value = std::to_string(n);
    if (cols) {
      o.SetCols(n);
      o.SetDesignWidth(n * G);
    } else {
      o.SetRows(n);
      o.SetDesignHeight(n * G);
    }
  } else if (Begins(key, "offset_top")) {
    o.SetOffsetTop(SafeStrToInt(value));
  } else if (Begins(key, "offset_left")) {
    o.SetOffsetLeft(SafeStrToInt(value));
  } else if (Begins(key, "cell_width") || Begins(key, "cell_height")) {
    double v = 0;
    if (!TryParseDecimal(Trim(value), v)) {
      host.ShowMessage("'" + value + "' is not a valid floating point value");
      value = RowValueFor(key, o);
      return;
    }
    if (Begins(key, "cell_width")) o.SetCellWidth(v);
    else o.SetCellHeight(v);
  } else if (Begins(key, "top") || Begins(key, "left")) {
    // A place typed keeps the object on the page as a drag does; one off the page would be
    // neither seen nor read. The place it has now is taken again, wherever an older design
    // put it.
    const bool left = Begins(key, "left");
    const int typed = SafeStrToInt(value);
    const PlaceRange places = left ? PlacesOnPage(d.DesignPage.Width, o.DesignWidth, G)
                                   : PlacesOnPage(d.DesignPage.Height, o.DesignHeight, G);
    if (typed != (left ? o.DesignLeft : o.DesignTop) && (typed < places.Least || typed > places.Most)) {
      host.ShowMessage(rows[row].Key + " must be from " + std::to_string(places.Least) + " to " +
                       std::to_string(places.Most) + ", so that " + o.Name + " stays on the page");
      value = RowValueFor(key, o);
      return;
    }
    if (left) o.SetDesignLeft(typed);
    else o.SetDesignTop(typed);
  } else if (Has(key, "layer")) {
    // Only layers 0..7 exist; an object on any other would never be shown again.
    const int layer = std::clamp(SafeStrToInt(value), 0, LayerCount - 1);
    if (std::to_string(layer) != Trim(value) && IsInteger(value)) value = std::to_string(layer);
    o.SetLayer(layer);
  } else if (Has(key, "number")) {
    o.SetNumber(SafeStrToInt(value));
  } else if (Has(key, "vspace")) {
    o.SetVSpace(SafeStrToInt(value));
  } else if (Has(key, "spacex")) {
    o.SetSpaceX(SafeStrToInt(value));
  } else if (Has(key, "spacey")) {
    o.SetSpaceY(SafeStrToInt(value));
  } else if (Has(key, "itemval")) {
    o.SetItemValue(value);
  } else if (Has(key, "align")) {
    o.SetTextAlign(value);
  } else if (Has(key, "picture")) {
    // The picture comes from a file chosen with the row's "..." button, which reads it into
    // the design; a name typed here names no picture the design holds.
    if (value != o.ObjectText) {
      host.ShowMessage(kPictureRowHint);
      value = RowValueFor(key, o);
    }
    return;
  } else if (Has(key, "font")) {
    // A font typed in the row's own form is taken as the font dialog's choice is; any
    // other text is refused with the form it needs, and the object keeps its font.
    ObjectFont font = o.Font;
    font.Size = o.BaseFontSize;
    std::string why = FontRowFormProblem(value);
    if (why.empty() && FontFromText(value, font, &why) && font.Size < 1)
      why = "the size must be at least 1";
    if (!why.empty()) {
      host.ShowMessage(std::string(kFontRowForm) + ": " + why);
      value = RowValueFor(key, o);
      return;
    }
    o.SetBaseFontSize(font.Size);
    o.Font = font;
    o.Font.Size = RoundHalfEven(font.Size * d.ZoomFactor);
  } else if (Has(key, "barcode") || (Has(key, "text") && o.ObjectType == otBarcode)) {
    // A barcode whose text its symbology cannot draw is refused where it is typed.
    const bool kind = Has(key, "barcode");
    const std::string problem =
        BarcodeTextProblem(kind ? o.ObjectText : value, kind ? value : o.BarcodeKind);
    if (!problem.empty()) {
      host.ShowMessage(problem);
      value = RowValueFor(key, o);
      return;
    }
    if (kind) {
      o.SetBarcodeKind(value);
    } else {
      o.SetObjectText(value);
      o.SetRows(static_cast<int>(value.size()) + 1);
    }
  } else if (Has(key, "text")) {
    o.SetObjectText(value);
    const int cells = static_cast<int>(value.size()) + 1;
    if (o.ObjectType == otAnswer && o.Horizontal) {
      // A horizontal block has its choices along each row, after the number: they are its
      // columns, and its rows stay its questions.
      const int n = FitCellCount(cells, o.DesignLeft, d.DesignPage.Width, G);
      o.SetCols(n);
      o.SetDesignWidth(n * G);
    } else if (o.ObjectType != otText && o.ObjectType != otChecklist && o.ObjectType != otTitle) {
      o.SetRows(cells);
    }
  } else if (Has(key, "custom")) {
    o.SetCustom(value);
  } else if (Has(key, "range")) {
    o.SetRange(value);
  } else if (Has(key, "horiz")) {
    o.SetHorizontal(TypedFlag(value));
  } else if (Has(key, "asnum")) {
    o.SetAsNum(TypedFlag(value));
  } else if (Has(key, "stretch") || Has(key, "blank") || Has(key, "border")) {
    const bool on = TypedFlag(value);
    if (Has(key, "stretch")) o.Stretch = on;
    else if (Has(key, "blank")) o.SetBlank(on);
    else o.SetBorder(on);
    value = Flag(on);
  }
  // A row applied again with the value the object already has (as ValidateRow does after
  // a message) is no change: no undo step, nothing to save.
  if (Signature(rows, o) == before) return;

  host.SnapObjectToGrid(index);
  host.RepaintObject(index);
  host.PlaceAndShowHandles();
  d.Modified = true;
  if (o.Layer != layerBefore) {
    host.ApplyZoom();
    host.HideHandles();
  }
  RefreshOtherRows(host, index);
  // Snapping and drawing hold the object to what it can show (a horizontal block is never
  // wider than its choices): an edit they took back entirely is no undo step.
  if (Signature(rows, o) == before) return;
  host.TakeSnapshot("Uprop");
}

void PropertyEditor::EditWithButton(PropertyHost& host) {
  const int index = host.FirstSelected();
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  const int type = d.ObjectList[index]->ObjectType;
  if (type < 0 || type >= ObjectTypeCount) return;
  const char kind = TypeTable()[type].EditKind;
  if (kind != 'f' && kind != 'g') return;
  host.EditButtonAction(kind);
  // The row shows what the dialog gave the object, so applying it keeps that choice.
  std::vector<PropertyRow>& rows = ShownRows();
  const int row = FocusedRow[ShownType];
  if (index < static_cast<int>(d.ObjectList.size()) && row >= 0 && row < static_cast<int>(rows.size()))
    rows[row].Value = RowValueFor(rows[row].Key, *d.ObjectList[index]);
  ApplyEdit(host);
}

void PropertyEditor::EditLongText(PropertyHost& host) {
  const int index = host.FirstSelected();
  DesignDocument& d = host.Design();
  if (index < 0 || index >= static_cast<int>(d.ObjectList.size())) return;
  PlacedObject& o = *d.ObjectList[index];
  const int textRow = RowOf("text");
  if (textRow >= 0) FocusedRow[ShownType] = textRow;
  ObjectFont font = o.Font;
  font.Size = o.BaseFontSize;
  const std::string opening = textRow >= 0 ? ShownRows()[textRow].Value : o.ObjectText;
  const LongTextAnswer answer =
      host.EditLongText(opening, font, PlaceLongTextEditor(o), o.ObjectType == otChecklist);
  if (answer.Result == "!!") return;
  if (o.ObjectType == otBarcode) {
    const std::string problem = BarcodeTextProblem(answer.Result, o.BarcodeKind);
    if (!problem.empty()) {
      host.ShowMessage(problem);
      return;
    }
  }
  const bool fontChanged = answer.Font != font;
  o.SetObjectText(answer.Result);
  o.SetBaseFontSize(answer.Font.Size);
  o.Font = answer.Font;
  o.Font.Size = RoundHalfEven(o.BaseFontSize * d.ZoomFactor);
  // Closing the design must ask about an edited text like about any other change.
  if (answer.Changed || fontChanged) d.Modified = true;
  if (answer.Changed) host.TakeSnapshot("Edit");
  const bool muted = PropertiesMuted;
  PropertiesMuted = true;
  SetRowValue("text", o.ObjectText);
  SetRowValue("font", FontToText(o.BaseFontSize, o.Font));
  PropertiesMuted = muted;
  host.RepaintObject(index);
  host.RefreshSelectionView();
}

}  // namespace qvr
