#include "extractor/database/workbook.h"

#include <freexl.h>
#include <minizip/unzip.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// No sheet part of a registration list comes near this; a larger one is not read.
constexpr uLong kMaxPartBytes = 256u * 1024 * 1024;

// The largest sheet a workbook may address: 1,048,576 rows by 16,384 columns (XFD).
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;
// The used range becomes a grid of rows x columns; a few stray cells far outside the list
// would make that grid gigabytes of empty cells. A list is dense, so the grid may hold at
// most this many cells per value present (plus a small base); a larger one is refused.
constexpr size_t kGridCellsPerValue = 64;
constexpr size_t kGridBaseCells = 65536;

std::string NumberText(double v) {
  if (!std::isfinite(v)) return "";
  char buf[64];
  const auto fmt = std::fabs(v) < 1e21 ? std::chars_format::fixed : std::chars_format::general;
  const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, r.ptr);
}

std::string NumberText(const std::string& stored) {
  double v = 0;
  const char* b = stored.data();
  const auto r = std::from_chars(b, b + stored.size(), v);
  if (r.ec != std::errc() || r.ptr != b + stored.size()) return stored;
  return NumberText(v);
}

class ZipReader {
 public:
  explicit ZipReader(const fs::path& path) : zip_(unzOpen64(path.c_str())) {}
  ~ZipReader() {
    if (zip_) unzClose(zip_);
  }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  bool Ok() const { return zip_ != nullptr; }
  // The bytes of one part, nullopt when it is missing or cannot be read.
  std::optional<QByteArray> Part(const std::string& name) {
    if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxPartBytes)
      return std::nullopt;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return std::nullopt;
    QByteArray data;
    data.resize(static_cast<qsizetype>(info.uncompressed_size));
    qsizetype got = 0;
    while (got < data.size()) {
      const int n = unzReadCurrentFile(zip_, data.data() + got, static_cast<unsigned>(data.size() - got));
      if (n <= 0) break;
      got += n;
    }
    const bool crcOk = unzCloseCurrentFile(zip_) == UNZ_OK;
    if (got != data.size() || !crcOk) return std::nullopt;
    return data;
  }

 private:
  unzFile zip_;
};

// The text of the element the reader stands on, with every <t> inside it joined (runs of
// rich text); phonetic hints (<rPh>) are not part of the value.
std::string CollectText(QXmlStreamReader& x) {
  std::string out;
  const QString end = x.name().toString();
  int depthInPhonetic = 0;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      if (x.name() == u"rPh") ++depthInPhonetic;
      else if (x.name() == u"t" && depthInPhonetic == 0)
        out += x.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
    } else if (x.isEndElement()) {
      if (x.name() == u"rPh") --depthInPhonetic;
      else if (x.name() == end) break;
    }
  }
  return out;
}

std::vector<std::string> SharedStrings(const QByteArray& xml) {
  std::vector<std::string> out;
  QXmlStreamReader x(xml);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"si") out.push_back(CollectText(x));
  }
  return out;
}

// "BC12" -> row 11, column 54 (both from 0); false when it is no cell reference.
bool ParseCellRef(const QString& ref, int& row, int& col) {
  int c = 0, r = 0, i = 0;
  while (i < ref.size() && ref[i].toUpper().unicode() >= u'A' && ref[i].toUpper().unicode() <= u'Z') {
    c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    if (c > kSheetColumns) return false;
    ++i;
  }
  const int letters = i;
  while (i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9') {
    r = r * 10 + (ref[i].unicode() - '0');
    if (r > kSheetRows) return false;
    ++i;
  }
  // Rows count from 1: "A0" is no cell.
  if (letters == 0 || i == letters || i != ref.size() || r < 1) return false;
  row = r - 1;
  col = c - 1;
  return true;
}

// The worksheets the workbook lists, in its order: each one's name and part; nullopt when the
// workbook's own parts are missing. A sheet whose part cannot be found has an empty part.
std::optional<std::vector<std::pair<std::string, std::string>>> SheetParts(ZipReader& zip) {
  const auto workbook = zip.Part("xl/workbook.xml");
  if (!workbook) return std::nullopt;
  std::vector<std::pair<std::string, QString>> listed;  // name, relationship
  QXmlStreamReader x(*workbook);
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == u"sheet") {
      QString relId;
      for (const auto& a : x.attributes())
        if (a.name() == u"id") relId = a.value().toString();
      listed.emplace_back(x.attributes().value("name").toString().toStdString(), relId);
    }
  }
  if (listed.empty()) return std::nullopt;
  const auto rels = zip.Part("xl/_rels/workbook.xml.rels");
  if (!rels) return std::nullopt;
  std::map<QString, std::string> targets;
  QXmlStreamReader r(*rels);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == u"Relationship") {
      std::string target = r.attributes().value("Target").toString().toStdString();
      if (target.empty()) continue;
      targets[r.attributes().value("Id").toString()] = target[0] == '/' ? target.substr(1) : "xl/" + target;
    }
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, relId] : listed) {
    const auto found = relId.isEmpty() ? targets.end() : targets.find(relId);
    out.emplace_back(name, found == targets.end() ? std::string() : found->second);
  }
  return out;
}

// The grid of the used range from the cells that hold a value, or a reason it is refused.
std::optional<std::string> MakeGrid(std::map<std::pair<int, int>, std::string>& cells,
                                    size_t usedRows, size_t usedCols, TextGrid& grid) {
  if (usedRows * usedCols > kGridBaseCells + kGridCellsPerValue * cells.size())
    return "its used range of " + std::to_string(usedRows) + " rows by " + std::to_string(usedCols) +
           " columns holds only " + std::to_string(cells.size()) +
           " values; remove the stray cells outside the list";
  grid.assign(usedRows, std::vector<std::string>(usedCols));
  for (auto& [rc, v] : cells)
    grid[static_cast<size_t>(rc.first)][static_cast<size_t>(rc.second)] = std::move(v);
  return std::nullopt;
}

// The cells of one worksheet part; an empty text, or why the part cannot be read.
std::string ReadXlsxSheet(const QByteArray& sheet, const std::vector<std::string>& shared, TextGrid& grid) {
  std::map<std::pair<int, int>, std::string> cells;
  int usedRows = 0, usedCols = 0;
  int row = -1, col = -1;
  QXmlStreamReader x(sheet);
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement()) continue;
    if (x.name() == u"row") {
      const QStringView number = x.attributes().value("r");
      if (number.isEmpty()) {
        row = row + 1;
      } else {
        bool ok = false;
        const int r = number.toInt(&ok);
        if (!ok || r < 1 || r > kSheetRows) return "a row number is out of range";
        row = r - 1;
      }
      if (row >= kSheetRows) return "it has more than " + std::to_string(kSheetRows) + " rows";
      col = -1;
    } else if (x.name() == u"c") {
      const QString ref = x.attributes().value("r").toString();
      const QString type = x.attributes().value("t").toString();
      int r = std::max(row, 0), c = col + 1;
      if (!ref.isEmpty() && !ParseCellRef(ref, r, c))
        return "the cell reference \"" + ref.left(32).toStdString() + "\" is broken";
      if (c >= kSheetColumns) return "a row has more than " + std::to_string(kSheetColumns) + " cells";
      row = r;
      col = c;
      std::string stored, inlineText;
      bool hasInline = false;
      while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"v") {
          stored = x.readElementText().toStdString();
        } else if (x.isStartElement() && x.name() == u"is") {
          inlineText = CollectText(x);
          hasInline = true;
        } else if (x.isEndElement() && x.name() == u"c") {
          break;
        }
      }
      std::string value;
      if (type == u"s") {
        size_t i = 0;
        const auto res = std::from_chars(stored.data(), stored.data() + stored.size(), i);
        if (res.ec != std::errc() || i >= shared.size()) return "a shared string is missing";
        value = shared[i];
      } else if (type == u"inlineStr") {
        value = hasInline ? inlineText : stored;
      } else if (type == u"str" || type == u"e") {
        value = stored;
      } else if (type == u"b") {
        value = stored.empty() ? "" : (stored == "0" ? "FALSE" : "TRUE");
      } else {
        value = stored.empty() ? "" : NumberText(stored);
      }
      if (!value.empty()) {
        cells[{r, c}] = value;
        usedRows = std::max(usedRows, r + 1);
        usedCols = std::max(usedCols, c + 1);
      }
    }
  }
  if (x.hasError()) return "its worksheet XML is broken";
  if (const auto tooLarge = MakeGrid(cells, static_cast<size_t>(usedRows), static_cast<size_t>(usedCols), grid))
    return *tooLarge;
  return {};
}

// The worksheets of a workbook as read, at most `most` of them from the first; Ok false with
// the message when the workbook itself cannot be read.
struct ReadBook {
  bool Ok = false;
  std::string Message;
  std::vector<WorkbookSheet> Sheets;
};

// Why the workbook could not be read.
std::string NotAWorkbook(const fs::path& path, const std::string& why) {
  return "\"" + path.filename().string() + "\" cannot be read as a workbook: " + why;
}

// Why a worksheet of the workbook could not be read: the first one as the workbook's own
// failure (the import stands on it), the others by their name.
std::string SheetFailure(const fs::path& path, size_t index, const std::string& name, const std::string& why) {
  if (index == 0) return NotAWorkbook(path, why);
  return "the worksheet \"" + name + "\" of \"" + path.filename().string() + "\" cannot be read: " + why;
}

ReadBook ReadXlsx(const fs::path& path, size_t most) {
  ReadBook out;
  ZipReader zip(path);
  const auto fail = [&](const std::string& why) {
    out.Message = NotAWorkbook(path, why);
    return out;
  };
  if (!zip.Ok()) return fail("it is no zip file");
  const auto parts = SheetParts(zip);
  if (!parts) return fail("it lists no worksheet");
  std::vector<std::string> shared;
  if (const auto sst = zip.Part("xl/sharedStrings.xml")) shared = SharedStrings(*sst);
  for (size_t i = 0; i < parts->size() && i < most; ++i) {
    const auto& [name, part] = (*parts)[i];
    WorkbookSheet sheet;
    sheet.Name = name;
    const auto bytes = part.empty() ? std::nullopt : zip.Part(part);
    const std::string why =
        !bytes ? std::string(i == 0 ? "its first worksheet is missing" : "its part is missing")
               : ReadXlsxSheet(*bytes, shared, sheet.Cells);
    sheet.Ok = why.empty();
    if (!sheet.Ok) {
      sheet.Cells.clear();
      sheet.Message = SheetFailure(path, i, name, why);
      // The first sheet is the table's source: without it the workbook is not read.
      if (i == 0) return fail(why);
    }
    out.Sheets.push_back(std::move(sheet));
  }
  out.Ok = true;
  return out;
}

// The cells of the active worksheet of an open .xls; an empty text, or why it cannot be read.
std::string ReadXlsSheet(const void* h, TextGrid& grid) {
  unsigned rows = 0;
  unsigned short cols = 0;
  if (freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) return "its size is unknown";
  std::map<std::pair<int, int>, std::string> cells;
  size_t usedRows = 0, usedCols = 0;
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) return "a cell cannot be read";
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = NumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: text = v.value.text_value ? v.value.text_value : ""; break;
        default: break;
      }
      if (!text.empty()) {
        usedRows = std::max<size_t>(usedRows, r + 1);
        usedCols = std::max<size_t>(usedCols, c + 1u);
        cells[{static_cast<int>(r), static_cast<int>(c)}] = std::move(text);
      }
    }
  }
  if (const auto tooLarge = MakeGrid(cells, usedRows, usedCols, grid)) return *tooLarge;
  return {};
}

ReadBook ReadXls(const fs::path& path, size_t most) {
  ReadBook out;
  const auto fail = [&](const std::string& why) {
    out.Message = NotAWorkbook(path, why);
    return out;
  };
  const void* h = nullptr;
  const int opened = freexl_open(path.c_str(), &h);
  struct Closer {
    const void* h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{h};
  if (opened != FREEXL_OK || !h) return fail("it is no readable .xls file");
  unsigned info = 0;
  if (freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN)
    return fail("it is protected by a password");
  unsigned count = 0;
  if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) count = 1;
  for (unsigned i = 0; i < count && i < most && i <= 0xFFFF; ++i) {
    const auto index = static_cast<unsigned short>(i);
    WorkbookSheet sheet;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(h, index, &name) == FREEXL_OK && name) sheet.Name = name;
    const std::string why = freexl_select_active_worksheet(h, index) != FREEXL_OK
                                ? std::string(i == 0 ? "it has no worksheet" : "it cannot be chosen")
                                : ReadXlsSheet(h, sheet.Cells);
    sheet.Ok = why.empty();
    if (!sheet.Ok) {
      sheet.Cells.clear();
      sheet.Message = SheetFailure(path, i, sheet.Name, why);
      if (i == 0) return fail(why);
    }
    out.Sheets.push_back(std::move(sheet));
  }
  out.Ok = true;
  return out;
}

// Reads at most `most` worksheets, by the file's content: a zip is taken as .xlsx, a compound
// document as .xls; anything else is refused with a message.
ReadBook ReadWorkbook(const fs::path& path, size_t most) {
  ReadBook out;
  // The zip and .xls readers open the file themselves: only a plain file of a table's size
  // is handed to them.
  if (std::string refused = CheckFileToRead(path, FileKind::Table); !refused.empty()) {
    out.Message = refused;
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[4] = {};
  if (!in || !in.read(reinterpret_cast<char*>(magic), 4)) {
    out.Message = "\"" + path.string() + "\" cannot be opened";
    return out;
  }
  in.close();
  if (magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4) return ReadXlsx(path, most);
  if (magic[0] == 0xD0 && magic[1] == 0xCF && magic[2] == 0x11 && magic[3] == 0xE0) return ReadXls(path, most);
  out.Message = NotAWorkbook(path, "it is neither an .xlsx nor an .xls file");
  return out;
}

}  // namespace

WorkbookSheet ReadFirstWorksheet(const fs::path& path) {
  ReadBook book = ReadWorkbook(path, 1);
  if (!book.Ok || book.Sheets.empty()) {
    WorkbookSheet out;
    out.Message = book.Message;
    return out;
  }
  return std::move(book.Sheets.front());
}

WorkbookSheets ReadWorksheets(const fs::path& path) {
  ReadBook book = ReadWorkbook(path, std::numeric_limits<size_t>::max());
  WorkbookSheets out;
  out.Ok = book.Ok && !book.Sheets.empty();
  out.Message = std::move(book.Message);
  out.Sheets = std::move(book.Sheets);
  return out;
}

std::vector<std::string> ImportFieldNames(const std::vector<std::string>& headerRow) {
  std::vector<std::string> wanted;
  for (const std::string& cell : headerRow) {
    std::string s;
    for (char c : cell) {
      if (c == ' ') continue;
      s += (c == '/' || c == '\\') ? '_' : c;
    }
    wanted.push_back(s);
  }
  return MakeDbfFieldNames(wanted);
}

fs::path ImportedTablePath(const fs::path& workbook) {
  fs::path p = workbook;
  p.replace_extension(".dbf");
  return p;
}

ImportedTable GridToDbf(const TextGrid& grid, const fs::path& workbook) {
  ImportedTable out;
  out.TablePath = ImportedTablePath(workbook);
  if (grid.empty() || grid[0].empty()) {
    out.Message = "The first worksheet of \"" + workbook.filename().string() + "\" is empty";
    return out;
  }
  out.FieldNames = ImportFieldNames(grid[0]);
  const TextGrid rows(grid.begin() + 1, grid.end());
  std::vector<DbfField> fields;
  for (size_t c = 0; c < out.FieldNames.size(); ++c)
    fields.push_back({out.FieldNames[c], DbfFieldWidth(rows, static_cast<int>(c))});
  if (!WriteDbfFile(out.TablePath, fields, rows, out.Message)) return out;
  out.Records = static_cast<int>(rows.size());
  out.Ok = true;
  return out;
}

WorkbookImport ImportWorkbookHere(const fs::path& workbook) {
  WorkbookImport out;
  WorkbookSheets book = ReadWorksheets(workbook);
  if (!book.Ok) {
    out.Sheet.Message = std::move(book.Message);
    return out;
  }
  out.Sheet = std::move(book.Sheets.front());
  out.OtherSheets.assign(std::make_move_iterator(book.Sheets.begin() + 1), std::make_move_iterator(book.Sheets.end()));
  out.Table = GridToDbf(out.Sheet.Cells, workbook);
  return out;
}

bool IsLegacyWorkbook(const fs::path& path) {
  if (!CheckFileToRead(path, FileKind::Table).empty()) return false;
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[4] = {};
  return in.read(reinterpret_cast<char*>(magic), 4) && magic[0] == 0xD0 && magic[1] == 0xCF &&
         magic[2] == 0x11 && magic[3] == 0xE0;
}

namespace {

// The helper's report on its output: a status line ("sheet" when the sheet could not be
// read, "table" when the table could not be written, "ok"), then counted fields: the
// message, and on "ok" the first sheet (its grid's rows and columns, every cell row by row,
// its name), the number of other sheets and each of them (its name, "1" when it was read,
// its message, its grid as the first one's). A field is its length in bytes, a newline and
// the bytes.
void PutField(std::string& out, const std::string& bytes) {
  out += std::to_string(bytes.size());
  out += '\n';
  out += bytes;
}

void PutGrid(std::string& out, const TextGrid& g) {
  PutField(out, std::to_string(g.size()));
  PutField(out, std::to_string(g.empty() ? 0 : g[0].size()));
  for (const auto& row : g)
    for (const auto& cell : row) PutField(out, cell);
}

class FieldReader {
 public:
  explicit FieldReader(QByteArray bytes) : bytes_(std::move(bytes)) {}
  std::optional<std::string> Field() {
    const qsizetype end = bytes_.indexOf('\n', at_);
    if (end < 0 || end - at_ > 12) return std::nullopt;
    size_t n = 0;
    const char* b = bytes_.constData() + at_;
    const auto r = std::from_chars(b, bytes_.constData() + end, n);
    if (r.ec != std::errc() || r.ptr != bytes_.constData() + end) return std::nullopt;
    at_ = end + 1;
    if (n > static_cast<size_t>(bytes_.size() - at_)) return std::nullopt;
    std::string field(bytes_.constData() + at_, n);
    at_ += static_cast<qsizetype>(n);
    return field;
  }
  std::optional<size_t> Count() {
    const auto f = Field();
    size_t n = 0;
    if (!f || std::from_chars(f->data(), f->data() + f->size(), n).ec != std::errc()) return std::nullopt;
    return n;
  }
  // Each field takes at least two bytes, so no count may promise more than that.
  size_t FieldsLeft() const { return static_cast<size_t>(bytes_.size() - at_) / 2; }
  // A grid as PutGrid wrote it.
  bool Grid(TextGrid& g) {
    const auto rows = Count();
    const auto cols = Count();
    if (!rows || !cols || (*cols > 0 && *rows > FieldsLeft() / *cols)) return false;
    g.assign(*rows, std::vector<std::string>(*cols));
    for (auto& row : g)
      for (auto& cell : row) {
        auto value = Field();
        if (!value) return false;
        cell = std::move(*value);
      }
    return true;
  }

 private:
  const QByteArray bytes_;
  qsizetype at_ = 0;
};

}  // namespace

int RunWorkbookImportHelper(const fs::path& workbook, std::FILE* out) {
  const WorkbookImport done = ImportWorkbookHere(workbook);
  std::string report;
  if (!done.Sheet.Ok) {
    report = "sheet\n";
    PutField(report, done.Sheet.Message);
  } else if (!done.Table.Ok) {
    report = "table\n";
    PutField(report, done.Table.Message);
  } else {
    report = "ok\n";
    PutField(report, "");
    PutGrid(report, done.Sheet.Cells);
    PutField(report, done.Sheet.Name);
    PutField(report, std::to_string(done.OtherSheets.size()));
    for (const WorkbookSheet& other : done.OtherSheets) {
      PutField(report, other.Name);
      PutField(report, other.Ok ? "1" : "0");
      PutField(report, other.Message);
      PutGrid(report, other.Cells);
    }
  }
  const bool written = std::fwrite(report.data(), 1, report.size(), out) == report.size() &&
                       std::fflush(out) == 0;
  return written ? 0 : 1;
}

WorkbookImport ImportWorkbookInHelper(const fs::path& workbook, const fs::path& importProgram) {
  WorkbookImport out;
  const auto fail = [&](const std::string& why) {
    out.Sheet = WorkbookSheet();
    out.Sheet.Message = NotAWorkbook(workbook, why);
    return out;
  };
  // A sheet of 65,536 rows by 256 columns reads in seconds; a helper that takes minutes has hung.
  constexpr int kHelperMilliseconds = 300000;
  QProcess helper;
  helper.setProcessChannelMode(QProcess::SeparateChannels);
  helper.start(QString::fromStdString(importProgram.string()),
               QStringList{QString::fromStdString(workbook.string())});
  if (!helper.waitForStarted(30000))
    return fail("the import helper \"" + importProgram.string() + "\" cannot be started");
  if (!helper.waitForFinished(kHelperMilliseconds)) {
    helper.kill();
    helper.waitForFinished(5000);
    return fail("its reading did not end within " + std::to_string(kHelperMilliseconds / 60000) +
                " minutes and was stopped");
  }
  if (helper.exitStatus() != QProcess::NormalExit)
    return fail("its reading stopped on a fault (the file may be damaged or made to harm); nothing was imported");
  if (helper.exitCode() != 0)
    return fail("the import helper ended with code " + std::to_string(helper.exitCode()));
  const QByteArray report = helper.readAllStandardOutput();
  const qsizetype line = report.indexOf('\n');
  const QByteArray status = report.left(line < 0 ? 0 : line);
  FieldReader r(report.mid(line + 1));
  const auto broken = [&] { return fail("the import helper's answer is broken"); };
  const auto message = r.Field();
  if (line < 0 || !message) return broken();
  if (status == "sheet") {
    out.Sheet.Message = *message;
    return out;
  }
  out.Sheet.Ok = true;
  out.Table.TablePath = ImportedTablePath(workbook);
  if (status == "table") {
    out.Table.Message = *message;
    return out;
  }
  if (status != "ok") return broken();
  if (!r.Grid(out.Sheet.Cells)) return broken();
  if (out.Sheet.Cells.empty() || out.Sheet.Cells[0].empty()) return broken();
  auto name = r.Field();
  const auto others = r.Count();
  // Each other sheet takes at least five fields.
  if (!name || !others || *others > r.FieldsLeft() / 5) return broken();
  out.Sheet.Name = std::move(*name);
  for (size_t i = 0; i < *others; ++i) {
    WorkbookSheet other;
    auto otherName = r.Field();
    const auto read = r.Field();
    auto why = r.Field();
    if (!otherName || !read || !why || !r.Grid(other.Cells)) return broken();
    other.Name = std::move(*otherName);
    other.Ok = *read == "1";
    other.Message = std::move(*why);
    out.OtherSheets.push_back(std::move(other));
  }
  out.Table.Ok = true;
  out.Table.FieldNames = ImportFieldNames(out.Sheet.Cells[0]);
  out.Table.Records = static_cast<int>(out.Sheet.Cells.size()) - 1;
  return out;
}

}  // namespace qvr
