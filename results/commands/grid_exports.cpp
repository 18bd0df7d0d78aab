#include "results/commands/grid_exports.h"

#include <fcntl.h>
#include <unistd.h>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/files.h"

namespace qvr {

ExportHost& NullExportHost() {
  static ExportHost none;
  return none;
}

GridExports::GridExports(ExportHost* host) : host_(host ? host : &NullExportHost()) {}
void GridExports::SetHost(ExportHost* host) { host_ = host ? host : &NullExportHost(); }

namespace {

// Length of a valid UTF-8 sequence starting at s[i], 0 when it is not one.
size_t Utf8Sequence(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (len == 2 && c < 0xC2) return 0;
  return len;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Cell text for the workbook: UTF-8 as it is, else the bytes read as Windows-1252 (files
// made on Windows); control characters other than tab and line ends cannot be stored.
std::string WorkbookText(const std::string& s) {
  static const unsigned short k1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  if (IsUtf8(s)) {
    out = s;
  } else {
    for (unsigned char c : s) {
      if (c < 0x80) out += static_cast<char>(c);
      else if (c < 0xA0) AppendUtf8(out, k1252[c - 0x80]);
      else AppendUtf8(out, c);
    }
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  return out;
}

// Whether a cell goes into the workbook byte for byte: plain ASCII without control
// characters other than tab and line ends, as nearly every cell of a results grid is. Its
// characters are then its bytes, so it needs neither a converted copy nor a count.
bool StoredAsItIs(const std::string& s) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  }
  return true;
}

size_t CharCount(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first `chars` characters of a UTF-8 text.
std::string CutChars(const std::string& utf8, size_t chars) {
  size_t n = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (n == chars) return utf8.substr(0, i);
      ++n;
    }
  }
  return utf8;
}

bool FolderWritable(const std::filesystem::path& folder) {
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

// Whether a system error is one that a write meets when the disk (or the user's share of
// it) is full or failing, and so says why a workbook was not written.
bool IsWriteFault(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO || error == EROFS;
}

// Whether an XML part of the workbook ends where its first element closes, so no write on
// the way lost its end. head is the part's first bytes, tail its last ones (the same text
// when the part is short).
bool XmlPartWhole(const std::string& head, const std::string& tail) {
  size_t at = head.find('<');
  while (at != std::string::npos && at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!'))
    at = head.find('<', at + 1);
  if (at == std::string::npos || at + 1 >= head.size()) return false;
  const size_t nameEnd = head.find_first_of(" \t\r\n/>", at + 1);
  const size_t last = tail.find_last_not_of(" \t\r\n");
  if (nameEnd == std::string::npos || last == std::string::npos) return false;
  const std::string_view ended(tail.data(), last + 1);
  if (ended.ends_with("</" + head.substr(at + 1, nameEnd - at - 1) + ">")) return true;
  // A first element that closes itself ends the part.
  const size_t tagEnd = head.find('>', at);
  return &tail == &head && tagEnd == last && head[tagEnd - 1] == '/';
}

// Why the workbook written at path is not whole, empty when it is: it is put on disk, then
// every part is read back, each must pass its check sum, and each XML part must end. The
// writer keeps the sheet in temporary files whose failed writes it does not report; they
// show here as a part cut short. writeError is the system's error after the writer closed.
std::string WorkbookFault(const std::filesystem::path& path, int writeError) {
  const std::string cutShort =
      IsWriteFault(writeError) ? std::strerror(writeError) : "its parts were not written whole (is the disk full?)";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) return std::strerror(syncError);
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return cutShort;
  std::string fault;
  std::vector<char> buffer(1 << 16);
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK && fault.empty(); at = unzGoToNextFile(zip)) {
    char name[256] = {};
    if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      fault = cutShort;
      break;
    }
    std::string head, tail;
    size_t total = 0;
    int n;
    while ((n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
      const size_t got = static_cast<size_t>(n);
      if (head.size() < 4096) head.append(buffer.data(), std::min(got, 4096 - head.size()));
      tail.append(buffer.data(), got);
      if (tail.size() > 4096) tail.erase(0, tail.size() - 4096);
      total += got;
    }
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    const std::string part = name;
    const bool xml = part.size() > 4 && (part.compare(part.size() - 4, 4, ".xml") == 0 ||
                                         part.compare(part.size() - 5, 5, ".rels") == 0);
    if (n < 0 || !crcOk || (xml && !XmlPartWhole(head, total <= 4096 ? head : tail))) fault = cutShort;
  }
  unzClose(zip);
  return fault;
}

constexpr size_t kMaxCellChars = 32767;       // what a workbook cell holds
constexpr int kMaxSheetRows = 1048576, kMaxSheetCols = 16384;

}  // namespace

std::filesystem::path GridExports::WorkbookPath(const std::string& name) {
  std::filesystem::path p(name);
  p.replace_extension(".xlsx");
  return p;
}

bool GridExports::ExportGridToXlsx(const StringGrid& grid, const std::string& name) {
  const std::filesystem::path target = WorkbookPath(name);
  const std::filesystem::path folder = target.parent_path();
  std::error_code ec;
  const bool exists = std::filesystem::exists(target, ec);
  if (exists && (std::filesystem::is_directory(target, ec) || !FolderWritable(folder))) {
    host_->ShowMessage("Please close XL.application  first");
    return false;
  }
  if (grid.RowCount() + 1 > kMaxSheetRows || grid.ColCount() > kMaxSheetCols) {
    host_->ShowMessage("The grid has more rows or columns than a workbook sheet holds; nothing was written.");
    return false;
  }
  if (!FolderWritable(folder)) {
    host_->ShowMessage("The workbook cannot be written in this folder: " + target.string());
    return false;
  }

  // Cells as the workbook stores them, and each column's width from its longest cell.
  const int rows = grid.RowCount(), cols = grid.ColCount();
  std::vector<size_t> longest(static_cast<size_t>(cols), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const std::string& cell = grid.Cell(c, r);
      const size_t chars = StoredAsItIs(cell) ? cell.size() : CharCount(WorkbookText(cell));
      longest[static_cast<size_t>(c)] = std::max(longest[static_cast<size_t>(c)], std::min(kMaxCellChars, chars));
    }

  const std::filesystem::path temp =
      folder / ("." + target.filename().string() + ".part" + std::to_string(::getpid()) + ".xlsx");
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
  if (!book) {
    host_->ShowMessage("The workbook cannot be written: " + target.string());
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "QVR Export");
  bool cut = false;
  lxw_error err = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (int c = 0; c < cols && err == LXW_NO_ERROR; ++c) {
    const size_t chars = longest[static_cast<size_t>(c)];
    if (chars > 0)
      err = worksheet_set_column_pixels(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        static_cast<uint32_t>(std::min<size_t>(20 * chars, 65535)), nullptr);
  }
  for (int r = 0; r < rows && err == LXW_NO_ERROR; ++r) {
    for (int c = 0; c < cols && err == LXW_NO_ERROR; ++c) {
      const std::string& cell = grid.Cell(c, r);
      if (cell.empty()) continue;
      if (cell.size() <= kMaxCellChars && StoredAsItIs(cell)) {
        err = worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                     cell.c_str(), nullptr);
        continue;
      }
      std::string text = WorkbookText(cell);
      if (CharCount(text) > kMaxCellChars) {
        text = CutChars(text, kMaxCellChars);
        cut = true;
      }
      if (text.empty()) continue;
      err = worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                   text.c_str(), nullptr);
    }
  }
  // The writer reports a file it could not write only now and then, and without the
  // reason: the system's reason is taken as the writes left it, and the workbook is read
  // through before it is called written.
  errno = 0;
  const lxw_error closed = workbook_close(book);
  const int writeError = errno;
  if (err == LXW_NO_ERROR) err = closed;
  std::string why;
  if (err != LXW_NO_ERROR)
    why = IsWriteFault(writeError) ? std::strerror(writeError) : lxw_strerror(err);
  else
    why = WorkbookFault(temp, writeError);
  if (!why.empty()) {
    std::filesystem::remove(temp, ec);
    host_->ShowMessage("The workbook cannot be written: " + target.string() + "\r\n" + why);
    return false;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    host_->ShowMessage("Please close XL.application  first");
    return false;
  }
  // The path is shown once the workbook is there, so it never stands for one that is not.
  host_->ShowMessage(target.string());
  if (cut) host_->ShowMessage("Some cells were longer than a workbook cell holds (32767 characters) and were cut.");
  return true;
}

namespace {

std::string EscapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool GridExports::BuildGridHtml(const StringGrid& grid, const std::string& linkFolder, const std::string& pictureFolder,
                                const std::string& outputName, std::string& html, std::string& error) {
  const int cols = grid.ColCount();
  int imageCol = -1;
  std::vector<bool> picture(static_cast<size_t>(cols), false);
  for (int c = 0; c < cols; ++c) {
    const std::string h = Lower(grid.Cell(c, 0));
    if (imageCol < 0 && h == "image name") imageCol = c;
    picture[static_cast<size_t>(c)] = h.find("idpic") != std::string::npos;
  }
  if (imageCol < 0) {
    error = "The grid has no \"image name\" column, so its rows cannot link to their images.\r\n"
            "Please activate \"Include image name in Rawdata\" in the options and open the data again.";
    return false;
  }
  html = "<html><body><table>";
  html += "<tr>" + EscapeHtml(outputName) + "</tr>";
  html += "<tr><th>REF</th>";
  for (int c = 0; c < cols; ++c)
    html += "<th width=" + std::to_string(grid.ColWidth(c) + 24) + "> " + EscapeHtml(grid.Cell(c, 0)) + "</th>";
  html += "</tr>";
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    std::string image = grid.Cell(imageCol, r);
    const size_t sep = image.find_last_of("/\\");
    if (sep != std::string::npos) image.erase(0, sep + 1);
    if (const size_t b = image.find('['); b != std::string::npos) image.erase(b, 1);
    if (const size_t comma = image.find(','); comma != std::string::npos) image.erase(comma);
    html += "<tr><td><a href=\"" + EscapeHtml(linkFolder + image) + "\">" + std::to_string(r) + "</a></td>";
    for (int c = 0; c < cols; ++c) {
      html += "<td>" + EscapeHtml(grid.Cell(c, r)) + "</td>";
      if (picture[static_cast<size_t>(c)])
        html += "<td><img src=\"" + EscapeHtml(pictureFolder + grid.Cell(c, r)) + "\"></td>";
    }
    html += "</tr>";
  }
  html += "</table></body></html>";
  return true;
}

bool GridExports::ExportGridToHtml(const StringGrid& grid, const std::string& linkFolder, const std::string& pictureFolder,
                                   const std::string& fileName) {
  std::filesystem::path target(fileName);
  target.replace_extension(".html");
  if (target.is_relative()) target = (StartupFolder.empty() ? WorkingFolder() : StartupFolder) / target;
  std::string html, error;
  if (!BuildGridHtml(grid, linkFolder, pictureFolder, target.filename().string(), html, error)) {
    host_->ShowMessage(error);
    return false;
  }
  if (!WriteFileAtomic(target, html + "\r\n")) {
    host_->ShowMessage("The page cannot be written: " + target.string());
    return false;
  }
  if (!host_->OpenDocument(target)) host_->ShowMessage(NotOpenedMessage(target));
  return true;
}

std::string NotOpenedMessage(const std::filesystem::path& file) {
  return file.string() + " was written, but no program of the desktop could open it.";
}

}  // namespace qvr
