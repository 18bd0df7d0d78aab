#include "engine/database/dbf_table.h"

#include <shapefil.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/core/files.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// shapelib opens nearly any file of 32 bytes or more, and reads every record of every field
// its header announces. A table is only taken when its header says dBASE, every field is at
// least one byte wide, the fields fit the record and the header and records fit the file;
// then the table in memory is never more than a small multiple of the file. Empty when the
// table can be read, else what is wrong with it.
std::string DbfHeaderFault(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[32];
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return "it is too short";
  static const unsigned char kVersions[] = {0x02, 0x03, 0x30, 0x31, 0x32, 0x43, 0x63,
                                            0x83, 0x8B, 0xCB, 0xF5, 0xFB};
  if (std::find(std::begin(kVersions), std::end(kVersions), h[0]) == std::end(kVersions))
    return "its header is no dBASE header";
  const uint64_t records = h[4] | (h[5] << 8) | (h[6] << 16) | (uint64_t(h[7]) << 24);
  const uint64_t headerLength = h[8] | (h[9] << 8);
  const uint64_t recordLength = h[10] | (h[11] << 8);
  if (headerLength < 33 || recordLength < 1 || (headerLength - 1) % 32 != 0)
    return "its header sizes are broken";
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  if (ec) return "its size cannot be read";
  if (headerLength + records * recordLength > size)
    return "its header and records do not fit the file's size";
  // The field descriptors, 32 bytes each, up to the end mark (0x0D) or the header's end;
  // widths as shapelib takes them (numbers one byte, other fields two).
  uint64_t widths = 0;
  for (uint64_t at = 32; at + 32 <= headerLength; at += 32) {
    unsigned char f[32];
    if (!in.read(reinterpret_cast<char*>(f), 1)) return "its header is cut short";
    if (f[0] == 0x0D) break;
    if (!in.read(reinterpret_cast<char*>(f) + 1, 31)) return "its header is cut short";
    const bool number = f[11] == 'N' || f[11] == 'F';
    const unsigned width = number ? f[16] : f[16] | (f[17] << 8);
    if (width == 0)
      return "field " + std::to_string((at - 32) / 32 + 1) + " has a width of 0";
    widths += width;
  }
  if (widths + 1 > recordLength) return "its fields do not fit its records";
  return {};
}
// A temporary name beside the target; shapelib always writes "<base>.dbf".
fs::path TemporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return target.parent_path() /
         ("qvrdbf_tmp_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) +
          ".dbf");
}

// The first error of a write, flush or close of a table being written: the dBASE routines
// pass over a write the disk refused and close without a word, so their file calls go
// through these, which keep the system's error for the writer to tell.
thread_local int tableWriteError = 0;

void NoteWriteError(int error) {
  if (tableWriteError == 0) tableWriteError = error != 0 ? error : EIO;
}

SAFile OpenTableFile(const char* name, const char* access) {
  return reinterpret_cast<SAFile>(std::fopen(name, access));
}
SAOffset ReadTableFile(void* p, SAOffset size, SAOffset count, SAFile file) {
  return std::fread(p, size, count, reinterpret_cast<std::FILE*>(file));
}
SAOffset WriteTableFile(void* p, SAOffset size, SAOffset count, SAFile file) {
  errno = 0;
  const SAOffset written = std::fwrite(p, size, count, reinterpret_cast<std::FILE*>(file));
  if (written != count) NoteWriteError(errno);
  return written;
}
// A seek puts out what the stream holds, so a write the disk refuses may show here first.
SAOffset SeekTableFile(SAFile file, SAOffset offset, int whence) {
  errno = 0;
  const int r = std::fseek(reinterpret_cast<std::FILE*>(file), static_cast<long>(offset), whence);
  if (r != 0) NoteWriteError(errno);
  return static_cast<SAOffset>(r);
}
SAOffset TellTableFile(SAFile file) {
  return static_cast<SAOffset>(std::ftell(reinterpret_cast<std::FILE*>(file)));
}
int FlushTableFile(SAFile file) {
  errno = 0;
  const int r = std::fflush(reinterpret_cast<std::FILE*>(file));
  if (r != 0) NoteWriteError(errno);
  return r;
}
// A table written is put on disk before it is closed, so a write the disk refuses late is
// known before the table takes its place.
int CloseTableFile(SAFile file) {
  std::FILE* f = reinterpret_cast<std::FILE*>(file);
  errno = 0;
  if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) NoteWriteError(errno);
  errno = 0;
  const int r = std::fclose(f);
  if (r != 0) NoteWriteError(errno);
  return r;
}
int RemoveTableFile(const char* name) { return std::remove(name); }
void TableError(const char* /*message*/) {}
double TableAtof(const char* text) { return std::atof(text); }

SAHooks TableFileHooks() {
  SAHooks hooks{};
  hooks.FOpen = OpenTableFile;
  hooks.FRead = ReadTableFile;
  hooks.FWrite = WriteTableFile;
  hooks.FSeek = SeekTableFile;
  hooks.FTell = TellTableFile;
  hooks.FFlush = FlushTableFile;
  hooks.FClose = CloseTableFile;
  hooks.Remove = RemoveTableFile;
  hooks.Error = TableError;
  hooks.Atof = TableAtof;
  return hooks;
}

bool WriteRecords(DBFHandle h, int firstRecord, int fieldCount, const std::vector<int>& widths,
                  const std::vector<std::vector<std::string>>& rows) {
  int rec = firstRecord;
  for (const auto& row : rows) {
    for (int f = 0; f < fieldCount; ++f) {
      const std::string value =
          f < static_cast<int>(row.size()) ? CutToBytes(row[f], widths[f]) : std::string();
      if (!DBFWriteStringAttribute(h, rec, f, value.c_str())) return false;
    }
    ++rec;
  }
  return true;
}

}  // namespace

std::string CutToBytes(std::string_view text, int maxBytes) {
  if (maxBytes < 0) maxBytes = 0;
  if (static_cast<int>(text.size()) <= maxBytes) return std::string(text);
  size_t n = static_cast<size_t>(maxBytes);
  // Step back over continuation bytes so no UTF-8 sequence is split.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return std::string(text.substr(0, n));
}

std::optional<DbfTable> DbfTable::Open(const fs::path& path, std::string& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {  // a name too long for the system is not found either
    error = "Table \"" + path.string() + "\" not found";
    return std::nullopt;
  }
  // shapelib opens the file itself: only a plain file of a table's size is handed to it.
  if (std::string refused = CheckFileToRead(path, FileKind::Table); !refused.empty()) {
    error = refused;
    return std::nullopt;
  }
  if (const std::string fault = DbfHeaderFault(path); !fault.empty()) {
    error = "\"" + path.string() + "\" is not a dBASE table: " + fault;
    return std::nullopt;
  }
  DBFHandle h = DBFOpen(path.c_str(), "rb");
  if (!h) {
    error = "Table \"" + path.string() + "\" cannot be opened";
    return std::nullopt;
  }
  DbfTable t;
  t.path_ = path;
  const int fields = DBFGetFieldCount(h);
  for (int f = 0; f < fields; ++f) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(h, f, name, nullptr, nullptr);
    t.fieldNames_.emplace_back(name);
  }
  const int records = DBFGetRecordCount(h);
  t.records_.reserve(records);
  for (int r = 0; r < records; ++r) {
    if (DBFIsRecordDeleted(h, r)) continue;
    std::vector<std::string> row;
    row.reserve(fields);
    for (int f = 0; f < fields; ++f) {
      const char* v = DBFReadStringAttribute(h, r, f);
      row.emplace_back(v ? v : "");
    }
    t.records_.push_back(std::move(row));
  }
  DBFClose(h);
  return t;
}

int DbfTable::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fieldNames_.size(); ++i)
    if (EqualNoCase(fieldNames_[i], name)) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> MakeDbfFieldNames(const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  auto taken = [&](const std::string& n) {
    return std::any_of(out.begin(), out.end(),
                       [&](const std::string& o) { return EqualNoCase(o, n); });
  };
  for (size_t col = 0; col < wanted.size(); ++col) {
    std::string name;
    bool blank = true;
    for (char c : wanted[col]) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      (c >= '0' && c <= '9') || c == '_';
      if (c != ' ') blank = false;
      name += ok ? c : '_';
    }
    if (blank) name = "F" + std::to_string(col + 1);
    name = name.substr(0, kDbfMaxFieldName);
    const std::string base = name;
    for (size_t n = col; taken(name); ++n) {
      const std::string suffix = std::to_string(n);
      name = base.substr(0, std::min(base.size(), kDbfMaxFieldName - suffix.size())) + suffix;
    }
    out.push_back(name);
  }
  return out;
}

namespace {

// The header's date of last change: the day the table is written (the library would
// otherwise leave a fixed date of its own there).
void StampToday(DBFHandle h) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DBFSetLastModifiedDate(h, local.tm_year, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

int DbfFieldWidth(const std::vector<std::vector<std::string>>& rows, int column) {
  size_t width = 1;
  for (const auto& row : rows)
    if (column < static_cast<int>(row.size())) width = std::max(width, row[column].size());
  return static_cast<int>(std::min<size_t>(width, kDbfMaxFieldWidth));
}

bool WriteDbfFile(const fs::path& path, const std::vector<DbfField>& fields,
                  const std::vector<std::vector<std::string>>& rows, std::string& error) {
  error.clear();
  if (fields.empty()) {
    error = "Table \"" + path.string() + "\" has no columns to write";
    return false;
  }
  const fs::path tmp = TemporaryBeside(path);
  SAHooks hooks = TableFileHooks();
  tableWriteError = 0;
  DBFHandle h = DBFCreateLL(tmp.c_str(), "LDID/0", &hooks);
  if (!h) {
    error = "Table \"" + path.string() + "\" cannot be created";
    if (tableWriteError != 0) error += ": " + std::string(std::strerror(tableWriteError));
    std::error_code ec;
    fs::remove(tmp, ec);
    return false;
  }
  StampToday(h);
  std::vector<int> widths;
  bool ok = true;
  for (const DbfField& f : fields) {
    const int width = std::clamp(f.Width, 1, kDbfMaxFieldWidth);
    widths.push_back(width);
    if (DBFAddField(h, f.Name.c_str(), FTString, width, 0) < 0) ok = false;
  }
  if (ok) ok = WriteRecords(h, 0, static_cast<int>(fields.size()), widths, rows);
  DBFClose(h);
  const int writeError = tableWriteError;
  std::error_code ec;
  if (ok && writeError == 0) fs::rename(tmp, path, ec);
  if (!ok || writeError != 0 || ec) {
    const std::string why = writeError != 0 ? std::strerror(writeError) : ec ? ec.message() : "";
    fs::remove(tmp, ec);
    error = "Table \"" + path.string() + "\" cannot be written" + (why.empty() ? "" : ": " + why);
    return false;
  }
  return true;
}

bool AppendDbfRecords(const fs::path& path, const std::vector<std::vector<std::string>>& rows,
                      std::string& error) {
  if (std::string refused = CheckFileToRead(path, FileKind::Table); !refused.empty()) {
    error = refused;
    return false;
  }
  if (const std::string fault = DbfHeaderFault(path); !fault.empty()) {
    error = "\"" + path.string() + "\" is not a dBASE table: " + fault;
    return false;
  }
  DBFHandle h = DBFOpen(path.c_str(), "rb+");
  if (!h) {
    error = "Table \"" + path.string() + "\" cannot be opened for writing";
    return false;
  }
  StampToday(h);
  const int fields = DBFGetFieldCount(h);
  std::vector<int> widths;
  for (int f = 0; f < fields; ++f) {
    int width = 0;
    DBFGetFieldInfo(h, f, nullptr, &width, nullptr);
    widths.push_back(width);
  }
  const bool ok = WriteRecords(h, DBFGetRecordCount(h), fields, widths, rows);
  DBFClose(h);
  if (!ok) error = "Table \"" + path.string() + "\" cannot be written";
  return ok;
}

}  // namespace qvr
