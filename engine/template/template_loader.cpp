#include "engine/template/template_loader.h"

#include <cstdlib>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/debug.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace {

constexpr const char* kGlobal = "Global";
constexpr const char* kHeaderFileName = "header_Full_katalog.txt";

// A template that cannot be used; the message is shown to the user as it stands.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string Cut(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}

// Whether a file's bytes can be the line that names another template: text, which holds no
// byte that no path and no text editor's line holds (NUL and the other control characters but
// tab, form feed, the line ends and the end-of-file mark old editors leave). A picture, an
// archive or a file broken into noise is not, and its bytes are never taken for a path.
bool IsPointerText(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    const bool control = b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A;
    if (control || b == 0x7F) return false;
  }
  return true;
}

std::string NotATemplateMessage(const fs::path& path) {
  return "The file " + path.string() +
         " is not a template: it neither begins with [Global] nor names another template.";
}

// Reads the template's keys with the messages a refused template needs.
class TemplateReader {
 public:
  TemplateReader(const IniFile& ini, std::string templateName)
      : ini_(ini), name_(std::move(templateName)) {}

  std::string Text(std::string_view section, std::string_view key, std::string_view def) const {
    return ini_.ReadString(section, key, def);
  }
  int Integer(std::string_view section, std::string_view key, int def) const {
    return ini_.ReadInteger(section, key, def);
  }
  // A decimal that must be readable ("." or ","); an unreadable one refuses the template.
  double Decimal(std::string_view section, std::string_view key, std::string_view def) const {
    const std::string text = Text(section, key, def);
    double value = 0;
    if (!TryParseDecimal(text, value) || !std::isfinite(value))
      throw Unreadable(section, key, text);
    return value;
  }
  // A whole number that must be readable.
  int StrictInteger(std::string_view section, std::string_view key, std::string_view def) const {
    const std::string text = Text(section, key, def);
    int value = 0;
    if (!TryParseInt(text, value)) throw Unreadable(section, key, text);
    return value;
  }
  // The whole numbers of a comma list read token by token (an empty token is 0).
  std::vector<int> IntegerList(std::string_view section, std::string_view key,
                               std::string_view def, std::string_view tail, int count) const {
    const std::string text = Text(section, key, def);
    Tokenizer tokens(text + std::string(tail));
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
      try {
        values.push_back(tokens.TokenNextInt());
      } catch (const std::invalid_argument&) {
        throw Unreadable(section, key, text);
      }
    }
    return values;
  }

  TemplateError Unreadable(std::string_view section, std::string_view key,
                           std::string_view text) const {
    return TemplateError("The template " + name_ + " cannot be used: \"" + std::string(text) +
                         "\" is not a number (key " + std::string(key) + " of section [" +
                         std::string(section) + "]).");
  }
  const std::string& Name() const { return name_; }

 private:
  const IniFile& ini_;
  std::string name_;
};

void ReadReferenceKeys(const TemplateReader& rd, TemplateModel& m) {
  TemplateReference& ref = m.Reference;
  m.Ui.VmrBasedReference = !rd.Text(kGlobal, "vmr1", "").empty();
  ref.CornerMode = Trim(LowerCase(rd.Text(kGlobal, "corner", "manual")));
  ref.ManualCornerMode = ref.CornerMode != "auto";
  if (!ref.ManualCornerMode) m.Ui.VmrBasedReference = true;

  ref.AutoMinSize = rd.Integer(kGlobal, "autominsize", 74);
  ref.AutoMaxSize = rd.Integer(kGlobal, "automaxsize", 401);
  ref.AutoMinArea = rd.Integer(kGlobal, "autominArea", 70);
  ref.AutoBottomRight = rd.Integer(kGlobal, "autobottomright", 0);
  ref.Solidity = rd.Text(kGlobal, "solidity", "0") == "1";
  ref.SolidLevel = rd.Text(kGlobal, "solidlevel", "70");
  m.PageType = rd.Text(kGlobal, "pagetype", "1");
  m.AutoSensFields = SplitCommaText(rd.Text(kGlobal, "autosens", "id,idname"));

  // A marker written without its height is 30 high.
  static const char* const kMarkerDefaults[] = {"", "64,26,50", "710,32,50", "38,1125,50"};
  for (int n = 1; n <= 3; ++n) {
    const std::string key = "vmr" + std::to_string(n);
    const std::vector<int> v = rd.IntegerList(kGlobal, key, kMarkerDefaults[n], ",30", 4);
    ref.Markers[n] = MarkerBox{v[0], v[1], v[2], v[3]};
  }

  {
    const std::string text = rd.Text(kGlobal, "vmrsize", "744,1169");
    Tokenizer tokens(text);
    ref.VmrSizeWidthText = tokens.TokenNext();
    ref.VmrSizeHeightText = tokens.TokenNext();
    const std::vector<int> v = rd.IntegerList(kGlobal, "vmrsize", "744,1169", "", 2);
    ref.TemplateSize = Point{v[0], v[1]};
  }
  // A lone x of the reverse spot takes 53 as its y.
  const std::vector<int> rev = rd.IntegerList(kGlobal, "vmrreverse", "53,-11", ",53,-11", 2);
  ref.ReverseSpot = Point{rev[0], rev[1]};
  const std::vector<int> valid = rd.IntegerList(kGlobal, "vmrvalid", "-99,-99", "", 2);
  ref.ValidSpot = Point{valid[0], valid[1]};

  {
    // Read leniently: an unreadable value keeps the default.
    double value = 0;
    ref.MinimumReverse =
        TryParseDecimal(rd.Text(kGlobal, "minimumreverse", "0.15"), value) ? value : 0.15;
  }
  ref.PageDigitOffset = rd.Integer(kGlobal, "offsetpage", 0);
  ref.PageDigitFont = rd.Text(kGlobal, "fontpage", "Arial");
  ref.MinimumNoise = rd.StrictInteger(kGlobal, "minimumnoise", "7");

  const std::string code = rd.Text(kGlobal, "vmrcode", "0");
  const char first = code.empty() ? '\0' : code[0];
  switch (first) {
    case '1': ref.AnchorStrategy = 0; break;
    case '2': ref.AnchorStrategy = 2; break;
    case '3': ref.AnchorStrategy = 3; break;
    case '4': ref.AnchorStrategy = 4; break;
    default: ref.AnchorStrategy = 1; break;
  }
}

// Whether a section name becomes an element: answer blocks, dates, IDs, names and
// checklists, "IDNAME", and anything whose name carries a reading keyword.
bool IsFieldElement(int type, const std::string& name, const std::string& upperName) {
  if (type == otAnswer || type == otDate || type == otId || type == otName ||
      type == otChecklist)
    return true;
  if (name == "IDNAME") return true;
  for (const char* k : {"BARCODEEDIT", "BARCODE", "EDIT", "IDPIC", "IDNUM", "IDICR", "CHECK"})
    if (Contains(upperName, k)) return true;
  return false;
}

// The cells of a checklist: one per grid position, numbered in reading order; an option
// "-" leaves its number unused and makes no cell. Positions past the listed options are
// options without a label and get cells.
//
// The options are the parts of the text between "\/" marks, numbered as the designer
// draws them and as the checklist reader finds their texts. (Splitting them as comma
// text would also cut a label at its blanks and shift every hole after it.)
void AddChecklistCells(TemplateModel& m, int n, int C, int R, double stepX, double stepY,
                       double cw, double ch, int left, int top) {
  const std::vector<std::string> list = explode("\\/", m.ElementChoices[n]);
  std::vector<BubbleCell>& cells = m.ElementCells[n];
  int counter = 0;
  auto visit = [&](double c, double r) {
    ++counter;
    const size_t k = static_cast<size_t>(counter - 1);
    if (k < list.size() && list[k] == "-") return;
    cells.push_back(BubbleCell{RoundHalfEven(c * cw + (left - m.CellWidth) + m.OffsetX + cw / 2),
                          RoundHalfEven(r * ch + (top - m.CellWidth) + m.OffsetY + ch / 2),
                          counter, 1});
  };
  if (m.ElementOrientation[n] == 'h') {
    for (double r = 0; r < R; r += stepY)
      for (double c = 0; c < C; c += stepX) visit(c, r);
  } else {
    for (double c = 0; c < C; c += stepX)
      for (double r = 0; r < R; r += stepY) visit(c, r);
  }
}

// The cells of every other element: one per choice of every item, skipping the printed
// item-number line.
void AddGridCells(TemplateModel& m, int n, int C, int R, int skipCols, int skipRows,
                  double stepX, double stepY, double cw, double ch, int left, int top) {
  const std::string& choices = m.ElementChoices[n];
  const bool horizontal = m.ElementOrientation[n] == 'h';
  std::vector<BubbleCell>& cells = m.ElementCells[n];
  for (double r = skipRows; r < R; r += stepY) {
    for (double c = skipCols; c < C; c += stepX) {
      const int index = horizontal ? RoundHalfEven(r + 1) : RoundHalfEven(c + 1);
      const int pos = horizontal ? RoundHalfEven(c) - skipCols : RoundHalfEven(r) - skipRows;
      // A grid wider than its choice text: the positions past the text stand for a blank.
      const unsigned char option =
          pos >= 0 && pos < static_cast<int>(choices.size()) ? choices[pos] : ' ';
      cells.push_back(BubbleCell{RoundHalfEven(c * cw + (left - m.CellWidth) + m.OffsetX + cw / 2),
                            RoundHalfEven(r * ch + (top - m.CellWidth) + m.OffsetY + ch / 2),
                            option, index});
    }
  }
}

// Reads one field element into slot n (already counted).
void ReadElement(const TemplateReader& rd, TemplateModel& m, int n, const std::string& name,
                 const std::string& upperName, int code) {
  const std::string& sec = name;
  std::string text = UpperCase(rd.Text(sec, "text", "0123456789"));
  if (text.empty()) text = " ";
  const std::string custom = UpperCase(rd.Text(sec, "custom", ""));
  const std::string range = UpperCase(rd.Text(sec, "range", ""));
  int top = rd.Integer(sec, "top", 1);
  int left = rd.Integer(sec, "left", 1);
  int col = rd.Integer(sec, "col", 1);
  if (m.HeaderNames.size() == 1) m.IdWidth = col;
  int row = rd.Integer(sec, "row", 1);
  const double spaceX = rd.Decimal(sec, "spacex", "0");
  const double spaceY = rd.Decimal(sec, "spacey", "0");
  const std::string cellDefault = std::to_string(m.CellWidth);
  double ch = rd.Decimal(sec, "cell_height", cellDefault);
  double cw = rd.Decimal(sec, "cell_width", cellDefault);
  if (ch < 1) ch = m.CellWidth;
  if (cw < 1) cw = m.CellWidth;
  const int offsetTop = rd.Integer(sec, "ofset_top", 0) + rd.Integer(sec, "offset_top", 0);
  const int offsetLeft = rd.Integer(sec, "ofset_left", 0) + rd.Integer(sec, "offset_left", 0);

  if (std::abs(col) > kMaxObjectCells || std::abs(row) > kMaxObjectCells)
    throw TemplateError("The template " + rd.Name() + " cannot be used: element " + name +
                        " has " + std::to_string(col) + " columns and " + std::to_string(row) +
                        " rows; a sheet holds at most " + std::to_string(kMaxObjectCells) +
                        " of either.");
  // The walk over the grid steps by 1 + space; a step of zero or less would never end.
  const double stepX = 1 + spaceX;
  const double stepY = 1 + spaceY;
  if (!(stepX > 0) || !(stepY > 0))
    throw TemplateError("The template " + rd.Name() + " cannot be used: element " + name +
                        " has a spacing of -1 or less.");

  const int C = col;
  const int R = row;
  m.ElementName[n] = Cut(name, 16);
  top = Div(top, m.CellWidth) * m.CellWidth + offsetTop;
  left = Div(left, m.CellWidth) * m.CellWidth + offsetLeft;
  const char orientation = rd.Integer(sec, "horizontal", 1) == 0 ? 'v' : 'h';

  int skipCols = 0;
  int skipRows = 0;
  if (rd.Integer(sec, "number", -1) >= 0) {
    if (orientation == 'h') {
      col -= 1;
      skipCols = 1;
    } else {
      row -= 1;
      skipRows = 1;
    }
  }
  m.ElementItemCount[n] = orientation == 'h' ? row : col;
  m.ElementSize[n] = Point{col, row};
  m.ElementOrientation[n] = orientation;
  m.ElementChoices[n] = text;
  m.ElementItemValue[n] = rd.Text(sec, "itemvalue", "");
  m.ElementCustom[n] = custom;
  m.ElementRange[n] = Cut(range, 20);

  const char kind = FieldTypeLetter(code, upperName);
  m.ElementKind[n] = kind;
  if (kind == 'd' || kind == 'e' || kind == 'u') {
    if (kind == 'd') m.Ui.EditableBarcodeEnabled = true;
    if (kind == 'e') m.Ui.TextEditingEnabled = true;
    if (kind == 'u') m.Ui.EditableNumEnabled = true;
    m.HasEditableFields = true;
    m.EditableFieldList.push_back(n - 1);
  }

  if (code == otChecklist)
    AddChecklistCells(m, n, C, R, stepX, stepY, cw, ch, left, top);
  else
    AddGridCells(m, n, C, R, skipCols, skipRows, stepX, stepY, cw, ch, left, top);
}

void ReadElements(const TemplateReader& rd, TemplateModel& m, const ElementOrder& order) {
  m.IdIsBarcode = order.idIsBarcode;
  m.HasSecondaryId = order.hasSecondaryId;
  m.Ui.SecondaryIdEnabled = order.hasSecondaryId;
  for (const std::string& name : order.names) {
    const int type = rd.Integer(name, "type", -1);
    const std::string upperName = UpperCase(name);
    if (type == otPageNumber) {
      const std::string asnum = rd.Text(name, "asnum", "false");
      m.NumericPageLabel = asnum == "true" || asnum == "1" || asnum == "-1";
      continue;
    }
    if (!IsFieldElement(type, name, upperName)) continue;
    int code = type;
    if (const int keyword = KeywordCode(upperName); keyword >= 0) code = keyword;

    if (m.ElementCount >= kMaxElements)
      throw TemplateError("The template " + rd.Name() + " cannot be used: it has more than " +
                          std::to_string(kMaxElements) + " fields.");
    const int n = ++m.ElementCount;
    if (code != kCodeIdReverse && code != kCodeCheck) m.HeaderNames.push_back(name);
    if (code == -1) {
      m.ElementTypeCode[n] = kTypeCodeNone;
      m.ElementKind[n] = '?';
      m.ElementItemCount[n] = 1;
      continue;
    }
    m.ElementTypeCode[n] = code;
    ReadElement(rd, m, n, name, upperName, code);
  }
}

// Builds the whole model from the opened template; throws TemplateError when it cannot be
// used.
void BuildModel(const IniFile& ini, const std::string& name, TemplateModel& m) {
  const TemplateReader rd(ini, name);
  ReadReferenceKeys(rd, m);
  m.TraceMode = MarkerFileExists("trace");

  m.ScanColorMode = rd.Integer(kGlobal, "scancolormode", 1);
  m.MarkerBoxMode = rd.Integer(kGlobal, "markerbox", 0);
  m.CellWidth = rd.Integer(kGlobal, "cell_width", 16);
  m.HalfCell = Div(m.CellWidth, 2);
  m.OutBit = rd.Text(kGlobal, "outbit", "1");

  const std::vector<std::string> items = SplitCommaText(rd.Text(kGlobal, "Element", " "));
  if (items.size() < 2)
    throw TemplateError("The template " + name +
                        " cannot be used: it lists fewer than two fields (key Element of "
                        "section [Global]).");
  if (m.CellWidth <= 10)
    throw TemplateError("The template " + name + " cannot be used: its cell width " +
                        std::to_string(m.CellWidth) + " is 10 or less.");
  const ElementOrder order = OrderElementNames(items);

  m.TemplateIdKey = rd.Text(kGlobal, "IDKEY", "000");
  m.FormWidth = rd.Integer(kGlobal, "Form_Width", 740);
  m.FormHeight = rd.Integer(kGlobal, "Form_Height", 1040);
  m.FormSize = rd.Integer(kGlobal, "Form_Size", 0);
  m.SheetRegion = rd.Integer(kGlobal, "Region", 1);
  const int margin = m.Reference.CornerMode == "auto" ? 250 : 5;
  m.MarginLeft = rd.Integer(kGlobal, "leftmargin", margin);
  m.MarginRight = rd.Integer(kGlobal, "rightmargin", margin);
  m.MarginTop = rd.Integer(kGlobal, "topmargin", margin);
  m.MarginBottom = rd.Integer(kGlobal, "bottommargin", margin);
  m.OffsetX = rd.Integer(kGlobal, "OFFSETX", 0);
  m.OffsetY = rd.Integer(kGlobal, "OFFSETY", 0);
  m.AngleTerm = rd.Integer(kGlobal, "ANGLE", 0);
  m.PageTypeNumber = rd.Integer(kGlobal, "PageType", 0);
  m.Ui.MultiPageListEnabled = m.PageTypeNumber == 4 || m.PageTypeNumber == 5;
  m.PercentLeft = rd.Text(kGlobal, "percentleft", "17,33,50,67,83");
  m.PercentRight = rd.Text(kGlobal, "percentright", "17,33,50,67,83");
  m.PercentTop = rd.Text(kGlobal, "percenttop", "17,33,50,67,83");
  m.PercentBottom = rd.Text(kGlobal, "percentbottom", "15,25,35,45,55");

  ReadElements(rd, m, order);
}

}  // namespace

std::optional<std::filesystem::path> ResolveTemplatePath(const std::filesystem::path& path,
                                                         std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<std::filesystem::path> {
    if (error) *error = message;
    return std::nullopt;
  };
  const std::optional<fs::path> found = FindPathNoCase(path);
  if (!found) return fail("template not found: " + path.string());
  std::string why;
  const std::optional<std::string> bytes = ReadFileBytes(*found, FileKind::Template, &why);
  if (!bytes) return fail(why.empty() ? "The template " + path.string() + " cannot be read." : why);
  // An empty file is not a pointer to another template: say what is wrong with it.
  if (Trim(*bytes).empty())
    return fail("The template " + path.string() + " is empty: it holds no fields.");
  const std::vector<std::string> lines = SplitLines(*bytes);
  const std::string first = lines.empty() ? std::string() : lines.front();
  const bool redirect = Contains(first, ":") || !Contains(LowerCase(first), "[global]");
  if (!redirect) return *found;
  // Anything else than a line of text naming a template is said to be no template: its
  // bytes are not shown as the path of one.
  if (!IsPointerText(*bytes)) return fail(NotATemplateMessage(path));

  // A pointer file written on Windows names its target with backslashes.
  const std::string target = ReplaceAll(Trim(first), "\\", "/");
  if (target.empty()) return fail(NotATemplateMessage(path));
  const std::optional<fs::path> real = FindPathNoCase(target);
  // A line that names nothing there is taken for a pointer only when it names a template:
  // any other text ("not a template") is a file that is no template, said so by its name.
  if (!real && LowerCase(fs::path(target).extension().string()) != ".qvr") return fail(NotATemplateMessage(path));
  if (!real) return fail("template not found: " + target + " (named in " + path.string() + ")");
  if (std::string refused = CheckFileToRead(*real, FileKind::Template); !refused.empty())
    return fail(refused);
  return *real;
}

std::optional<IniFile> OpenTemplate(const std::filesystem::path& path, std::string* error,
                                    std::filesystem::path* resolved) {
  const std::optional<fs::path> real = ResolveTemplatePath(path, error);
  if (!real) return std::nullopt;
  std::string why;
  std::optional<IniFile> ini = IniFile::FromFile(*real, FileKind::Template, &why);
  if (!ini) {
    if (error) *error = why.empty() ? "Error OpenIni " + real->string() : why;
    return std::nullopt;
  }
  // Every reader of a template builds grids of an element's rows and columns (the extractor
  // its cells, the results side its items and weights), so an element too large for any
  // sheet is refused here, once, for all of them: a few bytes must not ask for gigabytes.
  for (const IniFile::Section& section : ini->Sections()) {
    const int col = ini->ReadInteger(section.name, "col", 1);
    const int row = ini->ReadInteger(section.name, "row", 1);
    if (col > kMaxObjectCells || col < -kMaxObjectCells || row > kMaxObjectCells || row < -kMaxObjectCells) {
      if (error)
        *error = "The template " + path.string() + " cannot be used: element " + section.name + " has " +
                 std::to_string(col) + " columns and " + std::to_string(row) +
                 " rows; a sheet holds at most " + std::to_string(kMaxObjectCells) + " of either.";
      return std::nullopt;
    }
  }
  if (resolved) *resolved = *real;
  return ini;
}

namespace {

// The model of a template, built aside; nothing when the template cannot be used (the
// reason in `message`). Reads the template only.
std::optional<TemplateModel> BuildTemplateModel(const fs::path& path, std::string& message) {
  std::string error;
  fs::path resolved;
  const std::optional<IniFile> ini = OpenTemplate(path, &error, &resolved);
  if (!ini) {
    message = error;
    return std::nullopt;
  }
  std::optional<TemplateModel> built(std::in_place);
  built->TemplatePath = path.string();
  built->ResolvedPath = resolved.string();
  built->BatchFolder = BatchFolderOf(path).string();
  built->MultiPageMode = Contains(LowerCase(path.string()), "multiple");
  built->Ui.ExtractParallelEnabled = !built->MultiPageMode;
  try {
    BuildModel(*ini, path.string(), *built);
  } catch (const TemplateError& e) {
    message = e.what();
    return std::nullopt;
  }
  return built;
}

}  // namespace

LoadTemplateResult LoadTemplate(const std::filesystem::path& path, TemplateModel& model,
                                const LoadTemplateOptions& options) {
  LoadTemplateResult result;
  // The model of a template that cannot be used is empty, never the previous template.
  model.Clear();
  std::optional<TemplateModel> built = BuildTemplateModel(path, result.message);
  if (!built) return result;

  const fs::path batch = BatchFolderOf(path);
  std::error_code ec;
  fs::create_directories(batch, ec);
  if (!options.parallelWorker) {
    const fs::path header = ResolvePathNoCase(batch / kHeaderFileName);
    std::string why;
    if (!WriteLinesAtomic(header, built->HeaderNames, DiskSync::Now, &why)) {
      result.message = "The template " + path.string() + " was read, but its column list cannot be written: " + why;
      return result;
    }
  }
  model = std::move(*built);
  result.ok = true;
  return result;
}

std::string TemplateRefusal(const std::filesystem::path& path) {
  std::string message;
  if (BuildTemplateModel(path, message)) return {};
  return message.empty() ? "Cannot load " + path.string() : message;
}

ElementOrder OrderElementNames(const std::vector<std::string>& items) {
  // Every item but the last, sorted without regard to case; a name equal to one already
  // in the list but for case is dropped, as sections are matched ignoring case anyway.
  std::vector<std::string> sorted;
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    const std::string& name = items[i];
    auto pos = sorted.begin();
    bool duplicate = false;
    for (; pos != sorted.end(); ++pos) {
      const int cmp = CompareText(*pos, name);
      if (cmp == 0) duplicate = true;
      if (cmp >= 0) break;
    }
    if (!duplicate) sorted.insert(pos, name);
  }

  ElementOrder order;
  order.idName = "ID";
  for (size_t i = sorted.size(); i-- > 0;) {
    const std::string upper = UpperCase(sorted[i]);
    if (upper == "ID" || upper == "IDBARCODE" || Contains(upper, "IDBARCODEEDIT")) {
      order.idName = upper;
      sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  order.idIsBarcode = Contains(order.idName, "IDBARCODE");
  for (size_t i = sorted.size(); i-- > 0;) {
    if (Trim(UpperCase(sorted[i])) == "IDNAME") {
      order.hasSecondaryId = true;
      sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  order.names.reserve(sorted.size() + 2);
  order.names.push_back(order.idName);
  order.names.push_back("IDNAME");
  order.names.insert(order.names.end(), sorted.begin(), sorted.end());
  return order;
}

int KeywordCode(std::string_view upperName) {
  // First hit wins: a name holding BARCODEEDIT also holds BARCODE and EDIT.
  static const std::pair<const char*, int> kKeywords[] = {
      {"IDREVERSE", kCodeIdReverse}, {"BARCODEEDIT", kCodeBarcodeEdit},
      {"BARCODE", kCodeBarcode},     {"EDIT", kCodeEdit},
      {"IDNUM", kCodeIdNum},         {"IDPIC", kCodeIdPic},
      {"IDICR", kCodeIdIcr},         {"CHECK", kCodeCheck},
  };
  for (const auto& [word, code] : kKeywords)
    if (Contains(upperName, word)) return code;
  return -1;
}

char FieldTypeLetter(int code, std::string_view upperName) {
  if (code == otChecklist) return 'c';
  if (upperName == "ID") return 'i';
  if (upperName == "KCODE") return 'j';
  if (!upperName.empty() && upperName[0] == 'J') return 'j';
  switch (code) {
    case kCodeIdIcr: return 'r';
    case kCodeIdPic: return 'f';
    case kCodeBarcode: return 'b';
    case kCodeIdReverse: return 'r';
    case kCodeCheck: return 'k';
    case kCodeBarcodeEdit: return 'd';
    case kCodeEdit: return 'e';
    case kCodeIdNum: return 'u';
    default: return 'n';
  }
}

int KcodeColumn(const std::vector<std::string>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (Contains(UpperCase(list[i]), "KCODE")) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> AnswerFileCodes(const std::filesystem::path& templatePath) {
  if (const auto answer = FindPathNoCase(BatchFolderOf(templatePath) / "Answer.txt"))
    if (const auto ini = IniFile::FromFile(*answer, FileKind::Template))
      return ini->ReadString("answer", "codes", "1");
  return std::nullopt;
}

AnswerCodeCheck CheckAnswerCodes(const std::filesystem::path& templatePath,
                         const std::string& previousCodes) {
  AnswerCodeCheck state;
  state.AnswerCodes = previousCodes;
  const fs::path batch = BatchFolderOf(templatePath);
  if (const auto header = FindPathNoCase(batch / kHeaderFileName))
    if (const auto lines = ReadLines(*header, FileKind::Catalogue))
      state.KcodeButtonEnabled = KcodeColumn(*lines) >= 0;
  if (auto codes = AnswerFileCodes(templatePath)) state.AnswerCodes = std::move(*codes);
  return state;
}

bool HasNumericPageLabel(const std::filesystem::path& path) {
  const std::optional<fs::path> found = FindPathNoCase(path);
  if (!found) return false;
  const std::optional<std::vector<std::string>> lines = ReadLines(*found, FileKind::Template);
  if (!lines) return false;
  const std::string joined = JoinCommaText(*lines);
  return Contains(joined, "asnum=true") || Contains(joined, "asnum=1") ||
         Contains(joined, "asnum=-1");
}

}  // namespace qvr
