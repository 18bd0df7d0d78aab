#include "designer/file/designfile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <system_error>

#include "designer/file/typetable.h"
#include "designer/file/valuetext.h"
#include "engine/core/files.h"
#include "engine/template/template_model.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

constexpr std::string_view kGlobal = "Global";

}  // namespace

// ---------------------------------------------------------------------------------------
// Design state

PlaceRange PlacesOnPage(int pageExtent, int objectExtent, int gridSize) {
  const int margin = 2 * gridSize;
  return {margin, std::max(margin, pageExtent - margin - objectExtent)};
}

DesignDocument DesignDocument::EmptyCopy() const {
  DesignDocument d;
  d.Sheet = Sheet;
  d.Extras = Extras;
  d.LayersShown = LayersShown;
  d.Region = Region;
  d.GridSize = GridSize;
  d.ScreenGridSize = ScreenGridSize;
  d.ZoomFactor = ZoomFactor;
  d.DesignPage = DesignPage;
  d.CustomPageSize = CustomPageSize;
  d.ApplicationTitle = ApplicationTitle;
  d.CurrentDesignPath = CurrentDesignPath;
  return d;
}

PlacedObject* DesignDocument::FindObject(std::string_view name) const {
  for (const auto& o : ObjectList)
    if (SameText(o->Name, name)) return o.get();
  return nullptr;
}

PlacedObject& DesignDocument::AddNewObject(int type) {
  auto object = std::make_unique<PlacedObject>();
  object->Number = 1;
  object->ObjectType = type;
  ObjectList.push_back(std::move(object));
  return *ObjectList.back();
}

void DesignDocument::ResetZoom() {
  ZoomFactor = 1.0;
  const int grid = Sheet.GridSizeValue();
  if (grid > 0) GridSize = grid;
  ScreenGridSize = RoundHalfEven(GridSize * ZoomFactor);
}

namespace {

// The stored width and height depend on the zoom of the save; the grid decides.
void SizeToCells(PlacedObject& o, int grid) {
  o.DesignWidth = o.Cols * grid;
  o.DesignHeight = o.Rows * grid;
}

}  // namespace

void DesignDocument::SizeObjectsToGrid(int grid) {
  if (grid <= 0) return;
  for (const auto& o : ObjectList) SizeToCells(*o, grid);
}

void DesignDocument::ApplyPageLayout(int region, std::string_view callerLabel) {
  Region = region;
  DesignPage = PageSizeFor(Sheet.FormSize, region, CustomPageSize, DesignPage);
  if (LowerCase(callerLabel) != "opsi.sbubah") StorePageSizeExtras();
}

std::string DesignDocument::FormWidthText() const {
  if (Sheet.CustomInUse) return Sheet.CustomWidthText;
  return std::to_string(DesignPage.Width - 2 * Sheet.GridSizeValue());
}

std::string DesignDocument::FormHeightText() const {
  if (Sheet.CustomInUse) return Sheet.CustomHeightText;
  return std::to_string(DesignPage.Height - 2 * Sheet.GridSizeValue());
}

void DesignDocument::StorePageSizeExtras() {
  Extras.SetExtraValue("form_width", FormWidthText());
  Extras.SetExtraValue("form_height", FormHeightText());
  // A design that has a file keeps the size its reference marks were measured against.
  if (CurrentDesignPath.empty())
    Extras.SetExtraValue("vmrsize", FormWidthText() + "," + FormHeightText());
}

void DesignDocument::CheckFormSizeIsCustom() {
  const int grid = Sheet.GridSizeValue();
  if (FormWidthText() != std::to_string(DesignPage.Width - 2 * grid) ||
      FormHeightText() != std::to_string(DesignPage.Height - 2 * grid))
    Sheet.FormSize = 4;
}

void DesignDocument::ApplyLayerFlags(std::string_view text) {
  const std::vector<std::string> parts = explode(",", std::string(text) + ",,,,,,,,,,,,,,");
  for (int i = 0; i < LayerCount; ++i)
    LayersShown[i] = i < static_cast<int>(parts.size()) && !parts[i].empty();
}

// ---------------------------------------------------------------------------------------
// Writing

std::string DesignFloatText(double value) {
  if (value == 0) return "0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

namespace {

// The design text section by section, so that what the designer keeps for others can be
// put back among the sections before the lines are made.
class DesignWriter {
 public:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;
  };
  std::vector<Section> sections;

  void WriteSection(std::string_view name) { sections.push_back(Section{std::string(name), {}}); }
  void WriteKey(std::string_view key, std::string_view text) {
    sections.back().Keys.emplace_back(std::string(key), std::string(text));
  }
  void WriteKeyInt(std::string_view key, int number) { WriteKey(key, std::to_string(number)); }
  void WriteReal(std::string_view key, double value) { WriteKey(key, DesignFloatText(value)); }
  void WriteSignedFlag(std::string_view key, bool flag) { WriteKey(key, flag ? "-1" : "0"); }
};

// Adds the rows the extractor needs on the first save after the rows were emptied, then
// writes every row that has a key. Tells whether a row cell_width exists.
bool WriteExtras(DesignWriter& w, DesignDocument& doc) {
  if (doc.Extras.FirstSave) {
    doc.Extras.AddExtraIfMissing("vmrreverse", "53,-11");
    doc.Extras.AddExtraIfMissing("form_width", doc.FormWidthText());
    doc.Extras.AddExtraIfMissing("form_height", doc.FormHeightText());
    doc.Extras.AddExtraIfMissing("vmrsize", doc.FormWidthText() + "," + doc.FormHeightText());
  }
  doc.Extras.FirstSave = false;
  bool hasCellWidth = false;
  for (const ExtrasRow& row : doc.Extras.Rows()) {
    if (Trim(row.Key).empty()) continue;
    w.WriteKey(row.Key, row.Value);
    if (SameText(Trim(row.Key), "cell_width")) hasCellWidth = true;
  }
  return hasCellWidth;
}

void WriteObject(DesignWriter& w, const PlacedObject& o, int screenGrid, bool& hasPictures) {
  w.WriteSection(o.Name);
  w.WriteKeyInt("type", o.ObjectType);
  w.WriteKeyInt("subtype", o.Subtype);
  w.WriteKeyInt("layer", o.Layer);
  w.WriteKeyInt("top", o.DesignTop);
  w.WriteKeyInt("left", o.DesignLeft);
  w.WriteKeyInt("width", o.Cols * screenGrid + 1);
  w.WriteKeyInt("height", o.Rows * screenGrid + 1);
  w.WriteSignedFlag("border", o.Border);
  w.WriteKeyInt("col", o.Cols);
  w.WriteKeyInt("row", o.Rows);
  w.WriteKeyInt("offset_top", o.OffsetTop);
  w.WriteKeyInt("offset_left", o.OffsetLeft);
  w.WriteReal("cell_width", o.CellWidth);
  w.WriteReal("cell_height", o.CellHeight);
  w.WriteKey("horizontal", BoolToDigit(o.Horizontal));

  const std::string font = FontToText(o.BaseFontSize, o.Font);
  switch (o.ObjectType) {
    case otAnswer:
    case otName:
    case otPageNumber:
      w.WriteKeyInt("colpad", o.ColPad);
      w.WriteKeyInt("rowpad", o.RowPad);
      w.WriteKey("text", o.ObjectText);
      w.WriteKey("font", font);
      w.WriteKey("custom", o.Custom);
      w.WriteKey("range", o.Range);
      if (o.ObjectType == otPageNumber) w.WriteSignedFlag("asnum", o.AsNum);
      w.WriteKeyInt("number", o.Number);
      w.WriteKey("itemvalue", o.ItemValue);
      break;
    case otBox:
      break;
    case otPicture:
      w.WriteKey("img", o.ObjectText);
      w.WriteKey("stretch", BoolToDigit(o.Stretch));
      hasPictures = true;
      break;
    case otText:
    case otTitle:
      w.WriteKey("align", o.TextAlign);
      w.WriteKey("text", o.ObjectText);
      w.WriteKeyInt("vspace", o.VSpace);
      w.WriteKey("font", font);
      break;
    case otDate:
      w.WriteKeyInt("colpad", o.ColPad);
      w.WriteKeyInt("rowpad", o.RowPad);
      w.WriteKey("font", font);
      w.WriteKeyInt("number", o.Number);
      break;
    case otId:
      w.WriteKeyInt("colpad", o.ColPad);
      w.WriteKeyInt("rowpad", o.RowPad);
      w.WriteKey("text", o.ObjectText);
      w.WriteKey("custom", o.Custom);
      w.WriteKey("range", o.Range);
      w.WriteKey("font", font);
      w.WriteKeyInt("number", o.Number);
      w.WriteKey("itemvalue", o.ItemValue);
      break;
    case otChecklist:
      w.WriteKey("align", o.TextAlign);
      w.WriteKey("text", o.ObjectText);
      w.WriteKey("font", font);
      w.WriteKeyInt("vspace", o.VSpace);
      w.WriteKeyInt("spacex", o.SpaceX);
      w.WriteKeyInt("spacey", o.SpaceY);
      break;
    case otBarcode:
      w.WriteKey("text", o.ObjectText);
      w.WriteKey("barcode", o.BarcodeKind);
      break;
    default:
      break;  // an unknown type keeps its common keys only
  }
}

// Puts the kept sections back among the written ones: each after the nearest section
// before it in the file that is still written (a kept one, or one of the designer's),
// after [Global] when there is none. A kept section whose name the designer now writes
// itself (an object was given that name) adds to that section the keys it lacks.
void PutBackKeptSections(DesignWriter& w, const DesignDocument& doc) {
  if (doc.KeptSections.empty()) return;
  std::unordered_map<std::string, size_t> written;  // lower-case name -> section index
  for (size_t i = 0; i < w.sections.size(); ++i) written.emplace(LowerCase(w.sections[i].Name), i);
  std::unordered_map<size_t, size_t> placedAfter;  // file index of a kept section -> anchor
  std::vector<std::vector<const IniFile::Section*>> following(w.sections.size());
  for (const DesignDocument::KeptSection& kept : doc.KeptSections) {
    if (const auto same = written.find(LowerCase(kept.Section.name)); same != written.end()) {
      auto& keys = w.sections[same->second].Keys;
      for (const IniFile::Entry& e : kept.Section.entries) {
        const bool held = std::any_of(keys.begin(), keys.end(),
                                      [&](const auto& k) { return SameText(k.first, e.key); });
        if (!held) keys.emplace_back(e.key, e.value);
      }
      continue;
    }
    size_t anchor = 0;
    for (size_t j = std::min(kept.FileIndex, doc.FileSectionOrder.size()); j-- > 0;) {
      if (const auto a = placedAfter.find(j); a != placedAfter.end()) {
        anchor = a->second;
        break;
      }
      if (const auto a = written.find(LowerCase(doc.FileSectionOrder[j])); a != written.end()) {
        anchor = a->second;
        break;
      }
    }
    placedAfter[kept.FileIndex] = anchor;
    following[anchor].push_back(&kept.Section);
  }
  std::vector<DesignWriter::Section> merged;
  merged.reserve(w.sections.size() + doc.KeptSections.size());
  for (size_t i = 0; i < w.sections.size(); ++i) {
    merged.push_back(std::move(w.sections[i]));
    for (const IniFile::Section* kept : following[i]) {
      DesignWriter::Section section{kept->name, {}};
      for (const IniFile::Entry& e : kept->entries) section.Keys.emplace_back(e.key, e.value);
      merged.push_back(std::move(section));
    }
  }
  w.sections = std::move(merged);
}

}  // namespace

std::vector<std::string> BuildDesignText(DesignDocument& doc) {
  DesignWriter w;
  const int cellWidth = doc.Sheet.GridSizeValue();
  const SheetSettings& s = doc.Sheet;

  w.WriteSection(kGlobal);
  w.WriteKey("Version", CopyPart(doc.ApplicationTitle, 5, 10));
  const bool extrasCellWidth = WriteExtras(w, doc);
  w.WriteKeyInt("region", doc.Region);
  if (!extrasCellWidth) w.WriteKeyInt("cell_width", cellWidth);

  doc.CheckFormSizeIsCustom();
  const auto& pageTypes = PageTypeItems();
  if (s.PageType < 0 || s.PageType >= static_cast<int>(pageTypes.size()))
    doc.Sheet.PageType = 1;
  w.WriteKey("PageType", pageTypes[s.PageType].substr(0, 1));
  w.WriteKeyInt("form_source", s.SourceType);
  w.WriteKeyInt("form_size", s.FormSize);
  w.WriteKeyInt("size_number", s.ItemNumberSize);
  w.WriteKeyInt("PageNumberSize", s.PageNumberSize);
  w.WriteKey("IDkey", s.AnswerKeyId);
  w.WriteKeyInt("color", s.GridColour);
  w.WriteKeyInt("omrcolor", s.OmrColourChoice);
  w.WriteKeyInt("colorzebra", s.ZebraColour);
  w.WriteKey("checkzebra", BoolToDigit(s.Zebra));
  w.WriteKey("isblacktitle", BoolToDigit(s.BlackTitles));
  w.WriteKey("checkfooter", BoolToDigit(s.FooterText));
  w.WriteKey("markerbox", BoolToDigit(s.RectangleMarks));
  w.WriteKey("transparent", BoolToDigit(s.TransparentText));
  w.WriteKeyInt("zebra", s.PrintColourChoice);

  std::string element;
  for (const auto& o : doc.ObjectList)
    if (!o->IsDeleted()) element += Trim(o->Name) + ",";
  w.WriteKey("Element", element);

  doc.HasPictures = false;
  for (const auto& o : doc.ObjectList) {
    if (o->IsDeleted()) continue;
    WriteObject(w, *o, doc.ScreenGridSize, doc.HasPictures);
    for (const auto& [key, value] : o->KeptKeys) w.WriteKey(key, value);
  }
  PutBackKeptSections(w, doc);

  std::vector<std::string> lines;
  for (const DesignWriter::Section& section : w.sections) {
    lines.push_back("[" + section.Name + "]");
    for (const auto& [key, value] : section.Keys) lines.push_back(key + "=" + value);
  }
  return lines;
}

bool WriteDesignFile(DesignDocument& doc, const std::filesystem::path& path, std::string* error) {
  const std::vector<std::string> lines = BuildDesignText(doc);
  if (std::string why; !WriteLinesAtomic(path, lines, DiskSync::Now, &why)) {
    if (error) *error = why;
    return false;
  }
  // Only a design that is safely on disk counts as saved.
  doc.CurrentDesignPath = path.string();
  doc.Modified = false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Reading

namespace {

// An integer of an object section; text that is not one reads as the default.
int ReadInt(const IniFile& ini, std::string_view section, std::string_view key, int def) {
  return ini.ReadInteger(section, key, def);
}

bool ReadFlag(const IniFile& ini, std::string_view section, std::string_view key, bool def) {
  return ReadInt(ini, section, key, def ? 1 : 0) != 0;
}

// A [Global] flag: false when the value begins with "0", "f" or "F"; the default text
// when the value is empty.
bool ReadGlobalFlag(const IniFile& ini, std::string_view key, std::string_view def) {
  std::string v = ini.ReadString(kGlobal, key, def);
  if (v.empty()) v = std::string(def);
  return TextToBool(v);
}

double ReadReal(const IniFile& ini, std::string_view section, std::string_view key) {
  return ParseDecimal(ini.ReadString(section, key, "0"), 0.0);
}

bool ReadFont(const IniFile& ini, std::string_view section, PlacedObject& o, std::string* error) {
  const std::string text = ini.ReadString(section, "font", "?");
  if (text == "?") return true;
  std::string why;
  if (!FontFromText(text, o.Font, &why)) {
    if (error) *error = "Object " + std::string(section) + ", font \"" + text + "\": " + why;
    return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The picture of a picture object: from the design's own picture section (a PNG as
// hexadecimal text) when there is one, else from the file of that name beside the design.
// A picture that cannot be read is left out; the object keeps its name for it.
void LoadObjectPicture(const IniFile& ini, const std::string& img, DesignDocument& doc,
                       const std::filesystem::path& designFolder) {
  if (img.empty() || doc.Pictures.PictureByName(img)) return;
  QImage picture;
  const std::string hex = ini.ReadString(img, "imgdata", "");
  if (!hex.empty() && hex.size() % 2 == 0) {
    QByteArray png;
    png.reserve(static_cast<qsizetype>(hex.size() / 2));
    bool ok = true;
    for (size_t i = 0; ok && i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      ok = hi >= 0 && lo >= 0;
      png.append(static_cast<char>(hi * 16 + lo));
    }
    if (ok) picture.loadFromData(png, "PNG");
  }
  std::string path;
  if (picture.isNull() && !designFolder.empty()) {
    if (const auto found = FindPathNoCase(designFolder / PictureStore::PictureKey(img))) {
      path = found->string();
      if (const auto bytes = ReadFileBytes(*found, FileKind::Image))
        picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()));
    }
  }
  if (!picture.isNull()) doc.Pictures.AddPicture(img, picture, path);
}

bool ReadObject(const IniFile& ini, const std::string& name, DesignDocument& doc,
                std::string* error, const std::filesystem::path& designFolder, bool snapshot) {
  const std::string_view sec = name;
  PlacedObject& o = doc.AddNewObject(0);
  o.Border = false;
  o.Name = name;
  o.DesignTop = ReadInt(ini, sec, "top", 0);
  o.DesignLeft = ReadInt(ini, sec, "left", 0);
  o.Layer = ReadInt(ini, sec, "layer", 0);
  o.ObjectType = ReadInt(ini, sec, "type", 0);
  o.Subtype = ReadInt(ini, sec, "subtype", 0);
  o.DesignWidth = ReadInt(ini, sec, "width", 0);
  o.DesignHeight = ReadInt(ini, sec, "height", 0);
  o.Cols = ReadInt(ini, sec, "col", 0);
  o.Rows = ReadInt(ini, sec, "row", 0);
  // A larger count is a damaged file, and its size in pixels would not even fit the
  // number that holds it.
  constexpr int kMaxCells = kMaxObjectCells;
  if (std::abs(o.Cols) > kMaxCells || std::abs(o.Rows) > kMaxCells) {
    if (error)
      *error = "Object " + name + " has " + std::to_string(o.Cols) + " columns and " +
               std::to_string(o.Rows) + " rows; a sheet holds at most " +
               std::to_string(kMaxCells) + " of either";
    return false;
  }
  SizeToCells(o, doc.GridSize);
  o.Border = ReadFlag(ini, sec, "border", false);
  o.Horizontal = ReadFlag(ini, sec, "horizontal", true);
  o.OffsetTop = ReadInt(ini, sec, "offset_top", 0);
  o.OffsetLeft = ReadInt(ini, sec, "offset_left", 0);
  o.CellWidth = ReadReal(ini, sec, "cell_width");
  o.CellHeight = ReadReal(ini, sec, "cell_height");

  const int n = o.Horizontal ? o.Cols : o.Rows;
  auto cut = [](const std::string& text, int count) {
    return count <= 0 ? std::string() : CopyPart(text, 1, count);
  };
  bool hasFont = true;
  switch (o.ObjectType) {
    case otAnswer:
    case otName:
    case otPageNumber:
      o.ColPad = ReadInt(ini, sec, "colpad", 0);
      o.RowPad = ReadInt(ini, sec, "rowpad", 0);
      o.ObjectText = cut(ini.ReadString(sec, "text", "abcdefghijklmnopqrstuvwxyz"),
                         o.ObjectType == otName ? n - 1 : n);
      if (!ReadFont(ini, sec, o, error)) return false;
      o.Custom = ini.ReadString(sec, "custom", "");
      o.Range = ini.ReadString(sec, "range", "");
      if (o.ObjectType == otPageNumber) o.AsNum = ReadFlag(ini, sec, "asnum", false);
      o.Number = ReadInt(ini, sec, "number", -1);
      o.ItemValue = ini.ReadString(sec, "itemvalue", "1");
      break;
    case otBox:
      hasFont = false;
      o.Font.Color = ColorBlack;
      break;
    case otPicture:
      hasFont = false;
      o.ObjectText = ini.ReadString(sec, "img", "");
      o.Stretch = ReadFlag(ini, sec, "stretch", true);
      LoadObjectPicture(ini, o.ObjectText, doc, designFolder);
      break;
    case otText:
    case otTitle:
      o.TextAlign = ini.ReadString(sec, "align", "left");
      // A snapshot gives the text back exactly as it was typed.
      o.ObjectText = snapshot ? ini.ReadString(sec, "text", "text")
                              : Trim(ini.ReadString(sec, "text", "text"));
      o.VSpace = ReadInt(ini, sec, "vspace", 0);
      if (!ReadFont(ini, sec, o, error)) return false;
      break;
    case otDate:
      o.ColPad = ReadInt(ini, sec, "colpad", 0);
      o.RowPad = ReadInt(ini, sec, "rowpad", 0);
      o.ObjectText = "0123456789";
      if (!ReadFont(ini, sec, o, error)) return false;
      o.Number = ReadInt(ini, sec, "number", -1);
      o.ItemValue = "1";
      break;
    case otId:
      o.ColPad = ReadInt(ini, sec, "colpad", 0);
      o.RowPad = ReadInt(ini, sec, "rowpad", 0);
      o.ObjectText = cut(ini.ReadString(sec, "text", "0123456789"), n - 1);
      o.Custom = ini.ReadString(sec, "custom", "");
      o.Range = ini.ReadString(sec, "range", "");
      if (!ReadFont(ini, sec, o, error)) return false;
      o.Number = ReadInt(ini, sec, "number", -1);
      o.ItemValue = ini.ReadString(sec, "itemvalue", "1");
      break;
    case otChecklist:
      o.TextAlign = ini.ReadString(sec, "align", "left");
      o.ObjectText = ini.ReadString(sec, "text", "text");
      if (!ReadFont(ini, sec, o, error)) return false;
      o.VSpace = ReadInt(ini, sec, "vspace", 0);
      o.SpaceX = ReadInt(ini, sec, "spacex", 0);
      o.SpaceY = ReadInt(ini, sec, "spacey", 0);
      break;
    case otBarcode:
      hasFont = false;
      o.ObjectText = ini.ReadString(sec, "text", "text");
      o.BarcodeKind = ini.ReadString(sec, "barcode", "code39");
      break;
    default:
      hasFont = false;
      break;
  }
  // White text would vanish on the white sheet.
  if (hasFont && o.Font.Color == 16777215) o.Font.Color = ColorBlack;
  o.BaseFontSize = o.Font.Size;

  // The keys the writer does not write for this object are someone else's: kept as read.
  DesignWriter own;
  bool pictures = false;
  WriteObject(own, o, doc.ScreenGridSize, pictures);
  std::unordered_set<std::string> written;
  for (const auto& key : own.sections.back().Keys) written.insert(LowerCase(key.first));
  if (const IniFile::Section* section = ini.FindSection(sec))
    for (const IniFile::Entry& e : section->entries)
      if (!written.count(LowerCase(e.key))) o.KeptKeys.emplace_back(e.key, e.value);
  return true;
}

// The grid size held to what the settings window allows (8 to 30): every object's size is
// a multiple of it, and a grid of 0 or less would give the page no cells at all.
int GridFromFile(int grid) { return grid < 8 ? 8 : grid > 30 ? 30 : grid; }

void ReadSettings(const IniFile& ini, DesignDocument& doc, bool snapshot) {
  SheetSettings& s = doc.Sheet;
  const int orientation = ini.ReadInteger(kGlobal, "orientation", 0);
  int region = ini.ReadInteger(kGlobal, "region", 0);
  if (region < 0) region = 0;
  doc.Region = region;
  if (region <= 3) s.Region = region;

  const int grid = GridFromFile(ini.ReadInteger(kGlobal, "cell_width", doc.ScreenGridSize));
  s.GridSizeText = std::to_string(grid);
  doc.GridSize = grid;

  s.ItemNumberSize = ini.ReadInteger(kGlobal, "size_number", 8);
  // Undo and redo leave these sheet settings as the user has them now.
  if (!snapshot) s.PageNumberSize = ini.ReadInteger(kGlobal, "PageNumberSize", 20);
  s.AnswerKeyId = ini.ReadString(kGlobal, "IDKey", "00000000");
  const int pageType = ini.ReadInteger(kGlobal, "PageType", 1);
  s.PageType =
      pageType >= 0 && pageType < static_cast<int>(PageTypeItems().size()) ? pageType : -1;

  if (!snapshot) {
    s.FooterText = ReadGlobalFlag(ini, "checkfooter", "1");
    s.BlackTitles = ReadGlobalFlag(ini, "isblacktitle", "0");
  }
  s.PageTypeChanged();

  s.ZebraColour = ini.ReadInteger(kGlobal, "colorzebra", s.ZebraColour);
  s.Zebra = ReadGlobalFlag(ini, "checkzebra", "0");
  s.ZebraColourEnabled = s.Zebra;
  s.RectangleMarks = ReadGlobalFlag(ini, "markerbox", "0");
  s.BubblePadding = ini.ReadString(kGlobal, "padding", "0");

  s.GridColour = ini.ReadInteger(kGlobal, "color", s.GridColour);
  s.OmrColourChoice = ini.ReadInteger(kGlobal, "omrcolor", s.OmrColourChoice);
  const int selang = ini.ReadInteger(kGlobal, "selang", -1);
  s.PrintColourChoice = selang != -1 ? selang : ini.ReadInteger(kGlobal, "zebra", 0);
  s.PrintColour = s.PrintColourChoice;
  s.OmrColour = s.OmrColourChoice;

  s.TransparentText = ReadGlobalFlag(ini, "transparent", "0");
  s.SourceType = ini.ReadInteger(kGlobal, "form_source", 0);
  s.FormSize = ini.ReadInteger(kGlobal, "form_size", 0);
  s.LoadedKeyId = s.AnswerKeyId;
  s.Orientation = orientation;
}

}  // namespace

bool ReadDesignText(const IniFile& ini, DesignDocument& doc, std::string* error,
                    const std::filesystem::path& designFolder, bool snapshot) {
  ReadSettings(ini, doc, snapshot);

  // Extras: every [Global] line the designer does not write itself, in file order.
  doc.Extras.ClearExtras();
  std::vector<ExtrasRow> lines;
  if (const IniFile::Section* global = ini.FindSection(kGlobal))
    for (const IniFile::Entry& e : global->entries) lines.push_back({e.key, e.value});
  doc.Extras.LoadExtras(lines);
  int formWidth = 0, formHeight = 0;
  if (!doc.Extras.ExtrasInt("form_width", formWidth) ||
      !doc.Extras.ExtrasInt("form_height", formHeight)) {
    if (error) *error = "[Global] form_width and form_height must be whole numbers";
    return false;
  }
  // Two design grid cells, not zoomed ones: the custom page does not depend on the zoom.
  if (!snapshot)
    doc.CustomPageSize = {formWidth + 2 * doc.GridSize, formHeight + 2 * doc.GridSize};
  doc.ApplyPageLayout(doc.Region, "doOpen");

  if (!snapshot) doc.ApplyLayerFlags(ini.ReadString(kGlobal, "layers", "v,"));

  std::string rest = ini.ReadString(kGlobal, "Element", "");
  if (!Trim(rest).empty()) {
    if (rest.back() != ',') rest += ',';
    while (!rest.empty()) {
      std::string token;
      PopToken(',', token, rest);
      const std::string name = Trim(token);
      if (name.empty() || !ini.HasSection(name)) continue;
      if (!IsValidObjectName(name)) {
        if (error) *error = "Object name \"" + name + "\" is not valid: use letters, digits and \"_\"";
        return false;
      }
      if (doc.FindObject(name)) {
        if (error) *error = "Object name " + name + " is listed twice";
        return false;
      }
      if (!ReadObject(ini, name, doc, error, designFolder, snapshot)) return false;
    }
  }

  // Every section that is not [Global], an object's or an object's picture is kept.
  std::unordered_set<std::string> owned{LowerCase(kGlobal)};
  for (const auto& o : doc.ObjectList) {
    owned.insert(LowerCase(o->Name));
    if (o->ObjectType == otPicture && !o->ObjectText.empty()) owned.insert(LowerCase(o->ObjectText));
  }
  doc.FileSectionOrder.clear();
  doc.KeptSections.clear();
  const std::vector<IniFile::Section>& sections = ini.Sections();
  for (size_t i = 0; i < sections.size(); ++i) {
    doc.FileSectionOrder.push_back(sections[i].name);
    if (!owned.count(LowerCase(sections[i].name))) doc.KeptSections.push_back({i, sections[i]});
  }

  const int grid = GridFromFile(ini.ReadInteger(kGlobal, "cell_width", doc.GridSize));
  doc.Sheet.GridSizeText = std::to_string(grid);
  doc.ResetZoom();
  return true;
}

bool ReadDesignFile(DesignDocument& doc, const std::filesystem::path& path, std::string* error) {
  IniFile ini;
  // Nothing at the path gives an empty design of that name; whatever else is there and
  // cannot be read (a pipe, a link loop) is refused with the reason.
  std::string unread;
  const auto bytes = ReadFileBytes(path, FileKind::Template, &unread);
  if (!bytes && !unread.empty()) {
    if (error) *error = unread;
    return false;
  }
  if (bytes) {
    auto read = IniFile::FromText(*bytes);
    if (!read.HasSection(kGlobal)) {
      if (error) *error = path.string() + " is not a sheet template (it has no [Global] section)";
      return false;
    }
    // A file cut short (a copy or a download broken off) lists objects it no longer holds;
    // opened, it would be saved back without them. The sections follow the list, so a cut
    // loses the list's last objects: a file that ends in the middle of a line, or whose
    // list ends in names without a section, is refused. A stray name amid sections that are
    // all there is skipped.
    {
      std::vector<std::string> names;
      std::string rest = read.ReadString(kGlobal, "Element", "");
      while (!rest.empty()) {
        std::string token;
        PopToken(',', token, rest);
        if (!Trim(token).empty()) names.push_back(Trim(token));
      }
      const bool midLine = !bytes->empty() && bytes->back() != '\n' && bytes->back() != '\r';
      size_t lastHeld = 0;
      for (size_t k = 0; k < names.size(); ++k)
        if (read.HasSection(names[k])) lastHeld = k + 1;
      for (size_t k = 0; k < names.size(); ++k) {
        if (read.HasSection(names[k]) || (!midLine && k < lastHeld)) continue;
        if (error) *error = path.string() + " is incomplete: object " + names[k] + " is missing";
        return false;
      }
    }
    ini = std::move(read);
  }
  DesignDocument fresh = doc.EmptyCopy();
  fresh.CurrentDesignPath = path.string();
  fresh.Sheet.CustomInUse = false;
  fresh.Pictures.ResetPictures();
  std::string why;
  if (!ReadDesignText(ini, fresh, &why, path.parent_path())) {
    if (error) *error = "Cannot open " + path.string() + ": " + why;
    return false;
  }
  fresh.Modified = false;
  doc = std::move(fresh);
  return true;
}

bool ReadDesignLines(DesignDocument& doc, const std::vector<std::string>& lines, bool snapshotMode,
                     std::string* error) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  const IniFile ini = IniFile::FromText(text);
  DesignDocument fresh = doc.EmptyCopy();
  // While a snapshot is rebuilt the stored pictures stay, so picture objects find theirs by
  // name; a template starts from an empty store.
  if (snapshotMode)
    fresh.Pictures = doc.Pictures;
  else
    fresh.Pictures.ResetPictures();
  std::string why;
  const std::filesystem::path folder =
      doc.CurrentDesignPath.empty() ? std::filesystem::path()
                                    : std::filesystem::path(doc.CurrentDesignPath).parent_path();
  if (!ReadDesignText(ini, fresh, &why, folder, snapshotMode)) {
    if (error) *error = why;
    return false;
  }
  // The reader trims values; text and title objects get their text back as it was typed.
  std::string section;
  std::vector<std::pair<std::string, std::string>> rawTexts;  // section, text
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      section = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos || !SameText(Trim(line.substr(0, eq)), "text")) continue;
    if (rawTexts.empty() || !SameText(rawTexts.back().first, section))
      rawTexts.push_back({section, line.substr(eq + 1)});
  }
  for (const auto& [name, text] : rawTexts) {
    PlacedObject* o = fresh.FindObject(name);
    if (o && (o->ObjectType == otText || o->ObjectType == otTitle)) o->ObjectText = text;
  }
  fresh.CurrentDesignPath = doc.CurrentDesignPath;
  fresh.Modified = doc.Modified;
  doc = std::move(fresh);
  return true;
}

}  // namespace qvr
