/*
 * Keeps manual entries as name=value lines and turns template elements and catalogue lines into
 * the fields and seed lines for text, number, ID and barcode entry. Entries are read and written
 * through EntryList, where StoreByName replaces a line by its name and StoreAt writes to a fixed
 * slot. The remaining functions are stateless helpers for the entry screen: digit-pad edits on a
 * text and selection, opacity, and the view rectangles, which chain from the marker label to its
 * frame, the entry window and the digit pad.
 */
#include "extractor/manual_entries.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

// A line with no '=' gets an empty name, so it can never match a lookup.
std::string NameOf(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(0, eq));
}

}  // namespace

// Returns the untrimmed text after the first '=' of the first matching line, e.g. " id = 42"
// looked up as "id" gives " 42".
std::optional<std::string> EntryList::Find(std::string_view name) const {
  const std::string wanted = Trim(name);
  for (const std::string& line : Lines) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (SameText(NameOf(line), wanted)) return line.substr(eq + 1);
  }
  return std::nullopt;
}

void EntryList::StoreByName(int position, const std::string& name, const std::string& value) {
  const std::string line = name + "=" + value;
  for (std::string& l : Lines) {
    if (l.find('=') != std::string::npos && SameText(NameOf(l), Trim(name))) {
      l = line;
      return;
    }
  }
  const size_t p = static_cast<size_t>(std::max(0, position));
  if (p >= Lines.size()) {
    Lines.resize(p + 1);
    Lines[p] = line;
  } else if (Trim(Lines[p]).empty()) {
    Lines[p] = line;
  } else {
    Lines.push_back(line);
  }
}

// Overwrites whatever is at the slot, so another line with the same name elsewhere is kept.
void EntryList::StoreAt(int position, const std::string& name, const std::string& value) {
  const size_t p = static_cast<size_t>(std::max(0, position));
  if (p >= Lines.size()) Lines.resize(p + 1);
  Lines[p] = name + "=" + value;
}

bool EntryList::Load(const fs::path& file) {
  // Lines is left untouched when the file is missing or unreadable.
  if (file.empty()) return false;
  auto found = FindPathNoCase(file);
  if (!found) return false;
  auto lines = ReadLines(*found, FileKind::Catalogue);
  if (!lines) return false;
  Lines = std::move(*lines);
  return true;
}

bool EntryList::Save(const fs::path& file, std::string* why) const {
  if (file.empty()) {
    // An empty path is reported as a not-found failure.
    if (why) *why = WriteFailure(file, ENOENT);
    return false;
  }
  std::error_code ec;
  const fs::path target = ResolvePathNoCase(file);
  // A failure to create the folder is ignored here and surfaces as a failed write through why.
  fs::create_directories(target.parent_path(), ec);
  return WriteLinesAtomic(target, Lines, DiskSync::Now, why);
}

void DeleteEntryFile(const fs::path& file) {
  if (file.empty()) return;
  if (auto found = FindPathNoCase(file)) {
    std::error_code ec;
    if (fs::is_regular_file(*found, ec)) fs::remove(*found, ec);
  }
}

// Elements are numbered from 1, and add skips absent ones; FirstCell stays default for an element
// with no cells.
std::vector<EntryField> OverlayFields(const TemplateModel& model, EntryKind kind) {
  std::vector<EntryField> fields;
  auto add = [&](int n) {
    if (!model.HasElement(n)) return;
    EntryField f;
    f.Element = n;
    f.Name = model.ElementName[n];
    f.Size = model.ElementSize[n];
    if (!model.ElementCells[n].empty()) {
      f.FirstCell = {model.ElementCells[n].front().X, model.ElementCells[n].front().Y};
    }
    fields.push_back(f);
  };
  switch (kind) {
    case EntryKind::Text:
      for (int n = 1; n <= model.ElementCount; ++n)
        if (model.ElementKind[n] == 'e') add(n);
      break;
    case EntryKind::Number:
      for (int n = 1; n <= model.ElementCount; ++n)
        if (LowerCase(model.ElementName[n]).find("idnum") != std::string::npos) add(n);
      break;
    case EntryKind::Id:
      // Element 2 is added only when element 1 exists and is not the barcode field.
      add(1);
      if (model.HasElement(1) && LowerCase(Trim(model.ElementName[1])) != "idbarcodeedit")
        add(2);
      break;
    case EntryKind::Barcode:
      add(1);
      break;
  }
  return fields;
}

std::string CatalogueFirstField(std::string_view catalogueLine) {
  return std::string(catalogueLine.substr(0, catalogueLine.find(',')));
}

std::vector<std::string> TextSeed(size_t fieldCount) {
  return std::vector<std::string>(fieldCount);
}

std::vector<std::string> NumberSeed(const std::vector<EntryField>& fields,
                                    const std::vector<std::string>& rawValues) {
  std::vector<std::string> lines;
  for (const EntryField& f : fields) {
    // Raw values are indexed by element number; a missing column gives an empty value.
    const size_t col = static_cast<size_t>(f.Element);
    lines.push_back(f.Name + "=" + (col < rawValues.size() ? rawValues[col] : std::string()));
  }
  return lines;
}

// E.g. "12-Smith" gives id "12", idname "Smith". Without such a dash, only a name is kept and its
// first character is dropped, so "-Smith" gives idname "Smith".
std::vector<std::string> IdSeed(std::string_view catalogueLine) {
  const std::string field = CatalogueFirstField(catalogueLine);
  // The last "-" from the second to the next-to-last character.
  size_t dash = std::string::npos;
  for (size_t i = 1; i + 1 < field.size(); ++i)
    if (field[i] == '-') dash = i;
  std::string id, name;
  if (dash != std::string::npos) {
    id = Trim(std::string_view(field).substr(0, dash));
    name = Trim(std::string_view(field).substr(dash + 1));
  } else if (!field.empty()) {
    name = Trim(std::string_view(field).substr(1));
  }
  return {"id=" + id, "idname=" + name};
}

std::vector<std::string> BarcodeSeed(std::string_view catalogueLine, int idWidth) {
  const std::string field = CatalogueFirstField(catalogueLine);
  // E.g. "00123456,x" with width 5 gives "00123"; a negative width gives an empty value.
  const size_t width = static_cast<size_t>(std::max(0, idWidth));
  return {"idbarcodeedit=" + Trim(std::string_view(field).substr(0, std::min(width, field.size())))};
}

std::string IdEntryProblem(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return {};
  return "An ID or a name cannot hold a comma, a double quote or a line break.";
}

// The selection is clamped into the text first. "-" deletes it, leaving the caret at its start; a
// digit replaces it and puts the caret after it; any other key changes nothing. E.g. "1234" with
// selection start 1 and length 2, then "9", gives "194" with the caret at 2.
EditBoxState DigitPadPress(EditBoxState box, std::string_view item) {
  const std::string key = Trim(item);
  const int size = static_cast<int>(box.Text.size());
  const int start = std::clamp(box.SelStart, 0, size);
  const int length = std::clamp(box.SelLength, 0, size - start);
  if (key == "-") {
    box.Text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
  } else if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]))) {
    box.Text.replace(static_cast<size_t>(start), static_cast<size_t>(length), key);
    box.SelStart = start + 1;
    box.SelLength = 0;
    return box;
  } else {
    return box;
  }
  box.SelStart = start;
  box.SelLength = 0;
  return box;
}

// Slider 0 to 10 gives 100 to 250 in steps of 15.
int EntryOpacity(int sliderPosition) { return 100 + 15 * std::clamp(sliderPosition, 0, 10); }

Point CellToViewPoint(Point templatePoint, double scaleX, double scaleY, Point topLeft) {
  return {RoundHalfEven(templatePoint.x * scaleX + topLeft.x),
          RoundHalfEven(templatePoint.y * scaleY + topLeft.y)};
}

ViewRect MarkerLabelRect(EntryKind kind, Point p, Point size, int cellWidth, double scaleX) {
  ViewRect r;
  r.Left = p.x - 6;
  // Text and number labels are not scaled; other kinds are scaled by scaleX and placed 22 pixels
  // below the point.
  if (kind == EntryKind::Text || kind == EntryKind::Number) {
    r.Width = size.x * cellWidth;
    // The label font's 10 points, twice per row, less 3: 20 pixels a row at 96 dpi.
    r.Height = 20 * size.y - 3;
    r.Top = p.y - 8;
  } else {
    r.Width = RoundHalfEven(size.x * cellWidth * scaleX);
    r.Height = RoundHalfEven(size.y * cellWidth * scaleX);
    r.Top = p.y + 22;
  }
  return r;
}

ViewRect MarkerFrameRect(const ViewRect& label) {
  return {label.Left - 2, label.Top, label.Width + 1, label.Height};
}

ViewRect EntryWindowRect(const ViewRect& label, int windowHeight) {
  // The window reaches 30 pixels left of the label, 25 above it and 10 past its right edge.
  return {label.Left - 30, label.Top - 25, label.Width + 40, windowHeight};
}

Point DigitPadPlace(const ViewRect& entryWindow) {
  return {entryWindow.Left - 4, entryWindow.Top + entryWindow.Height + 6};
}

std::string EntryCaption(EntryKind kind, int position, const std::string& name, int columns) {
  // E.g. position 0, name "id", 8 columns, ID kind: "1. id  [8]".
  std::string caption = std::to_string(position + 1) + ". " + name;
  if (kind == EntryKind::Id || kind == EntryKind::Barcode)
    caption += "  [" + std::to_string(columns) + "]";
  return caption;
}

int RowAfterFinishing(int current, int count) {
  // The last row stays current: count 3, current 2 gives 2.
  return current + 1 < count ? current + 1 : current;
}

}  // namespace qvr
