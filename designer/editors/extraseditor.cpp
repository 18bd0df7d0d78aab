/*
 * Holds the Extras editor's state over the design's Extras rows, which stay the only store.
 * Lines() builds the grid from those rows and the set of opened keys. EditValueCell, SetValue and
 * DeleteLine each rebuild Lines() to map a grid line back to its row and element, so opened_ must
 * match what the grid shows when they are called. An edit of a sub-row writes the comma-joined
 * value back to its row at once. CloseEditor compares the rows against the copy OpenFromOptions
 * took, and makes an undo step only when they differ.
 */
#include "designer/editors/extraseditor.h"

#include <algorithm>

#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Joins with bare commas, as explode splits them: {"3","4"} gives "3,4", and an empty list gives
// an empty string.
std::string JoinElements(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ',';
    out += parts[i];
  }
  return out;
}

bool IsFormSizeKey(const std::string& key) {
  return SameText(Trim(key), "form_width") || SameText(Trim(key), "form_height");
}

}  // namespace

const std::vector<std::string>& ExtrasEditorState::PickerNames() {
  static const std::vector<std::string> names = {
      "angle",        "autobottomright", "automaxsize",   "autominArea",  "autominsize",
      "bottommargin", "corner",          "fontpage",      "form_height",  "form_width",
      "leftmargin",   "minimumreverse",  "offsetx",       "offsety",      "offsetpage",
      "percentbottom", "percentleft",    "percentright",  "percenttop",   "rightmargin",
      "topmargin",    "vmr1",            "vmr2",          "vmr3",         "vmrpage",
      "vmrreverse",   "vmrsize",         "vmrvalid",      "vmrcode",      "<OTHER>"};
  return names;
}

std::vector<std::string> ExtrasEditorState::DomainChoices(const std::string& key) {
  if (SameText(Trim(key), "corner")) return {"auto", "manual"};
  return {};
}

std::string ExtrasEditorState::RefuseOtherKey(const std::string& key, const ExtrasGrid& extras) {
  const std::string name = Trim(key);
  if (name.empty()) return "The name of a new item must not be empty";
  // Checks the raw key rather than the trimmed name, so a tab or newline at either end is refused
  // too.
  for (unsigned char c : key)
    if (c == '=' || c == '[' || c == ']' || c == ';' || c < 0x20 || c == 0x7F)
      return "The name \"" + name + "\" must not hold \"=\", \"[\", \"]\", \";\" or a control character";
  // A key the designer writes itself would be read before the designer's own value and
  // then vanish from the Extras.
  if (ExtrasGrid::IsDesignerKey(name)) return name + " is set by the designer itself";
  if (extras.HasRow(name)) return name + " is already in the list";
  return {};
}

bool ExtrasEditorState::IsOpened(int row) const {
  const auto& rows = Extras().Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  // opened_ holds lower-case keys, so the row's key is lowered before lookup; a row out of range
  // counts as closed.
  return opened_.count(LowerCase(rows[static_cast<size_t>(row)].Key)) > 0;
}

std::vector<ExtrasGridLine> ExtrasEditorState::Lines() const {
  std::vector<ExtrasGridLine> lines;
  const auto& rows = Extras().Rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const ExtrasRow& r = rows[static_cast<size_t>(i)];
    const bool opened = IsOpened(i);
    // A row line has Element -1 and each sub-row its element index. For example, vmr1 = "3,4" when
    // opened gives ("vmr1","3,4","-",0,-1), then ("","3","+",0,0) and ("","4","+",0,1).
    lines.push_back({r.Key, r.Value, opened ? "-" : "", i, -1});
    if (!opened) continue;
    const std::vector<std::string> parts = explode(",", r.Value);
    for (int e = 0; e < static_cast<int>(parts.size()); ++e)
      lines.push_back({"", parts[static_cast<size_t>(e)], "+", i, e});
  }
  // The blank line has Row -1, which EditValueCell, SetValue and DeleteLine all reject.
  if (lines.empty()) lines.push_back({});
  return lines;
}

void ExtrasEditorState::LoadExtras(const std::vector<ExtrasRow>& lines) {
  opened_.clear();
  Extras().LoadExtras(lines);
}

void ExtrasEditorState::ClearExtras() {
  opened_.clear();
  Extras().ClearExtras();
}

void ExtrasEditorState::OpenFromOptions() { ExtrasBefore = Extras().Rows(); }

ExtrasValueEdit ExtrasEditorState::EditValueCell(int line) {
  ExtrasValueEdit edit;
  const std::vector<ExtrasGridLine> lines = Lines();
  // A line out of range or the blank line returns kind None with Line -1.
  if (line < 0 || line >= static_cast<int>(lines.size()) || lines[static_cast<size_t>(line)].Row < 0)
    return edit;
  const ExtrasGridLine& at = lines[static_cast<size_t>(line)];
  auto editAsValue = [&edit](int target, const std::string& value) {
    edit.Line = target;
    edit.Value = value;
    int n = 0;
    // The trimmed text decides the editor: "12" gives Spin with Number 12, while "12a" gives Text.
    if (TryParseInt(Trim(value), n)) {
      edit.kind = ExtrasValueEdit::Spin;
      edit.Number = n;
    } else {
      edit.kind = ExtrasValueEdit::Text;
    }
  };
  if (at.Element >= 0) {
    editAsValue(line, at.Value);
    return edit;
  }
  // Choice keys are tested before opening, so a "corner" value is never split into sub-rows.
  if (std::vector<std::string> choices = DomainChoices(at.Key); !choices.empty()) {
    edit.kind = ExtrasValueEdit::Choice;
    edit.Line = line;
    edit.Value = at.Value;
    edit.Choices = std::move(choices);
    return edit;
  }
  const std::string key = LowerCase(at.Key);
  // A press on an opened row closes it and returns Collapsed, with nothing edited.
  if (opened_.count(key)) {
    opened_.erase(key);
    edit.kind = ExtrasValueEdit::Collapsed;
    edit.Line = line;
    return edit;
  }
  if (at.Value.find(',') != std::string::npos) {
    opened_.insert(key);
    editAsValue(line + 1, explode(",", at.Value).front());
    return edit;
  }
  editAsValue(line, at.Value);
  return edit;
}

bool ExtrasEditorState::SetValue(int line, const std::string& text, std::string* why) {
  const std::vector<ExtrasGridLine> lines = Lines();
  if (line < 0 || line >= static_cast<int>(lines.size())) return false;
  const ExtrasGridLine& at = lines[static_cast<size_t>(line)];
  auto& rows = Extras().Rows();
  if (at.Row < 0 || at.Row >= static_cast<int>(rows.size())) return false;
  ExtrasRow& row = rows[static_cast<size_t>(at.Row)];
  std::string value = text;
  if (at.Element >= 0) {
    std::vector<std::string> parts = explode(",", row.Value);
    if (at.Element < static_cast<int>(parts.size())) parts[static_cast<size_t>(at.Element)] = text;
    value = JoinElements(parts);
  }
  const bool formSize = IsFormSizeKey(row.Key);
  int n = 0;
  // The reader refuses a size row that is no whole number, so the designer never writes one.
  if (formSize && !TryParseInt(Trim(value), n)) {
    if (why) *why = Trim(row.Key) + " must be a whole number";
    return false;
  }
  // An unchanged value succeeds without marking the design modified.
  if (row.Value == value) return true;
  row.Value = value;
  Designer.Design.Modified = true;
  if (formSize) {
    SheetSettings& o = Designer.Design.Sheet;
    // Both custom texts come from the rows; a missing row gives empty text.
    o.FormSize = 4;
    o.CustomInUse = true;
    const ExtrasRow* w = Extras().Find("form_width");
    const ExtrasRow* h = Extras().Find("form_height");
    o.CustomWidthText = w ? w->Value : std::string();
    o.CustomHeightText = h ? h->Value : std::string();
    if (FormSizeChanged) FormSizeChanged();
  }
  return true;
}

bool ExtrasEditorState::AddKey(const std::string& name) {
  const std::string key = Trim(name);
  if (key.empty() || Extras().HasRow(key)) return false;
  auto& rows = Extras().Rows();
  // A lone row with a blank key, such as DeleteLine leaves when emptying the only row, is reused
  // instead of appended.
  if (rows.size() == 1 && Trim(rows.front().Key).empty())
    rows.front() = ExtrasRow{key, ""};
  else
    rows.push_back(ExtrasRow{key, ""});
  Designer.Design.Modified = true;
  return true;
}

void ExtrasEditorState::DeleteLine(int line) {
  const std::vector<ExtrasGridLine> lines = Lines();
  if (line < 0 || line >= static_cast<int>(lines.size())) return;
  const ExtrasGridLine& at = lines[static_cast<size_t>(line)];
  auto& rows = Extras().Rows();
  if (at.Row < 0 || at.Row >= static_cast<int>(rows.size())) return;
  Designer.Design.Modified = true;
  ExtrasRow& row = rows[static_cast<size_t>(at.Row)];
  if (at.Element >= 0) {
    std::vector<std::string> parts = explode(",", row.Value);
    if (at.Element < static_cast<int>(parts.size())) parts.erase(parts.begin() + at.Element);
    row.Value = JoinElements(parts);
    // With one element or none left there is no comma to open, so the row closes.
    if (parts.size() <= 1) opened_.erase(LowerCase(row.Key));
    return;
  }
  opened_.erase(LowerCase(row.Key));
  // The only row is emptied rather than erased, so the grid keeps one row to pick a name into.
  if (rows.size() == 1)
    rows.front() = ExtrasRow{};
  else
    rows.erase(rows.begin() + at.Row);
}

bool ExtrasEditorState::CloseEditor() {
  opened_.clear();
  if (Extras().Rows() == ExtrasBefore) return false;
  // Keys count as well as values: a key added with an empty value is a change too.
  Designer.Design.Modified = true;
  Designer.TakeSnapshot("Extras");
  // The baseline moves forward, so closing again without further edits returns false.
  ExtrasBefore = Extras().Rows();
  return true;
}

PageSize ExtrasEditorState::CustomSizeFromExtras() const {
  const DesignDocument& d = Designer.Design;
  // Each size adds two grid cells: with GridSize 16, form_width "500" gives Width 532.
  const int g2 = 2 * d.GridSize;
  PageSize size = d.DesignPage;
  int n = 0;
  const ExtrasRow* w = Extras().Find("form_width");
  const ExtrasRow* h = Extras().Find("form_height");
  if (w && TryParseInt(Trim(w->Value), n)) size.Width = n + g2;
  if (h && TryParseInt(Trim(h->Value), n)) size.Height = n + g2;
  return size;
}

}  // namespace qvr
