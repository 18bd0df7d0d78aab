/*
 * Builds the Data window's plain-text exports as strings from its grids, works out where each file
 * goes, and writes them through one helper that reports a failed write with its path. Each Save or
 * Write function pairs a path function with a text builder. LoadRawdata reverses SaveRawdata and
 * checks the whole snapshot before it replaces RawGrid. ExportGroupDbf hands the grid to the dBASE
 * exporter. FileLauncher and HandToCustomProgram pass a finished file on to the desktop or to a
 * chosen program.
 */
#include "results/commands/textexports.h"

#include <QDesktopServices>
#include <algorithm>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/database/dbf_export.h"
#include "results/data/datastate.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Every builder ends each line with this, the last line included, so a complete file always ends
// in CR LF; LoadRawdata relies on that final break.
constexpr const char* kEol = "\r\n";

bool Write(DataWindowState& data, const fs::path& path, const std::string& bytes) {
  if (WriteFileAtomic(path, bytes)) return true;
  data.Host().ShowMessage("Cannot create file " + path.string());
  return false;
}

// The data file's path with its extension removed, used as a folder: "d/batch.dat" gives
// "d/batch".
fs::path DataFolder(const DataWindowState& data) {
  fs::path p(data.DataFilePath);
  return p.replace_extension();
}

}  // namespace

// Example: a"b becomes "a""b", and an empty text gives just two quotes.
std::string QuotedField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Starts below IdGrid's fixed rows and reads ScoreGrid at the same row index, so the two grids are
// expected to line up row by row.
std::string IdScoreText(const StringGrid& idGrid, const StringGrid& scoreGrid) {
  std::string out;
  for (int r = idGrid.FixedRows(); r < idGrid.RowCount(); ++r) {
    out += QuotedField(idGrid.Cell(1, r)) + "," + QuotedField(idGrid.Cell(2, r)) + "," +
           QuotedField(scoreGrid.Cell(0, r)) + "," + QuotedField(scoreGrid.Cell(1, r)) + "," +
           QuotedField(scoreGrid.Cell(2, r)) + kEol;
  }
  return out;
}

std::string GridCommaText(const StringGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.RowCount(); ++r) out += grid.RowText(r) + kEol;
  return out;
}

// Row 0 and column 0 are left out, and the last field also gets a comma: cells A and B in columns
// 1 and 2 give "A","B", followed by CR LF.
std::string NewKatalogText(const StringGrid& group) {
  std::string out;
  for (int r = 1; r < group.RowCount(); ++r) {
    for (int c = 1; c < group.ColCount(); ++c) out += QuotedField(group.Cell(c, r)) + ",";
    out += kEol;
  }
  return out;
}

std::string NewKatalogHeaderText(const StringGrid& group) {
  std::string out;
  // Header cells go out unquoted, one per line, in the same column order as the catalogue from
  // column 1 on.
  for (int c = 1; c < group.ColCount(); ++c) out += group.Cell(c, 0) + kEol;
  return out;
}

std::string GroupHasText(const StringGrid& group) {
  std::string out;
  for (int r = 1; r < group.RowCount(); ++r) {
    // Unlike the catalogue, this keeps column 0 and quotes nothing.
    for (int c = 0; c < group.ColCount(); ++c) out += group.Cell(c, r) + ";";
    out += kEol;
  }
  return out;
}

fs::path IdScorePath(const DataWindowState& data) { return DataFolder(data) / "id_score.txt"; }

fs::path TemplateFolderFile(const DataWindowState& data, const std::string& name) {
  return fs::path(data.CurrentTemplatePath).parent_path() / name;
}

fs::path RawDataSnapshotPath(const DataWindowState& data) {
  // The extension is kept: "d/t.tpl" gives "d/t.tpl.rawdata", beside the template.
  return fs::path(data.CurrentTemplatePath + ".rawdata");
}

fs::path NewKatalogHeaderPath(const fs::path& katalog) {
  // "d/NEW_KATALOG.txt" gives "d/header_NEW_KATALOG.txt".
  return katalog.parent_path() / ("header_" + katalog.filename().string());
}

std::optional<fs::path> SaveIDFinalScore(DataWindowState& data) {
  const fs::path path = IdScorePath(data);
  if (!Write(data, path, IdScoreText(data.IdGrid, data.ScoreGrid))) return std::nullopt;
  return path;
}

std::optional<fs::path> WriteAnalysisText(DataWindowState& data, const StringGrid& analysisGrid) {
  const fs::path path = TemplateFolderFile(data, "qa.txt");
  if (!Write(data, path, GridCommaText(analysisGrid))) return std::nullopt;
  return path;
}

std::optional<fs::path> WriteGroupText(DataWindowState& data) {
  const fs::path path = TemplateFolderFile(data, "group.txt");
  if (!Write(data, path, GridCommaText(data.GroupGrid))) return std::nullopt;
  return path;
}

std::optional<fs::path> SaveRawdata(DataWindowState& data) {
  const fs::path path = RawDataSnapshotPath(data);
  if (!Write(data, path, GridCommaText(data.RawGrid))) return std::nullopt;
  return path;
}

bool LoadRawdata(DataWindowState& data) {
  const fs::path path = RawDataSnapshotPath(data);
  // The raw bytes are read only to check the final character; the lines are read separately for
  // parsing.
  auto bytes = ReadFileBytes(path, FileKind::Catalogue);
  if (!bytes || bytes->empty()) return false;
  auto refuse = [&](size_t line, const std::string& why) {
    data.Host().ShowMessage(path.string() + ", line " + std::to_string(line + 1) + ": " + why +
                            "; the raw data is left as it was");
    return false;
  };
  auto lines = ReadLines(path, FileKind::Catalogue);
  if (!lines || lines->empty()) return false;
  // Every line the snapshot writes ends with a line break; a file without one at its end was
  // cut short.
  if (bytes->back() != '\n' && bytes->back() != '\r')
    return refuse(lines->size() - 1, "the line is cut short");
  std::vector<std::vector<std::string>> rows;
  rows.reserve(lines->size());
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    size_t quotes = 0;
    for (char c : line) quotes += c == '"';
    // An odd quote count means a field was opened and not closed. Doubled inner quotes add two and
    // keep the count even. A quoted field holding a line break is refused here, because its pieces
    // land on separate lines.
    if (quotes % 2) return refuse(i, "a quoted field is not closed");
    rows.push_back(SplitCommaText(line));
    // Later rows may have more fields than the first line but not fewer; the first line sets the
    // column count.
    if (i > 0 && rows.back().size() < rows.front().size())
      return refuse(i, std::to_string(rows.back().size()) + " fields where the first line has " +
                           std::to_string(rows.front().size()));
  }
  // Reached only once every line has passed, so a refusal above never touches the grid.
  StringGrid& g = data.RawGrid;
  // The old fixed-row count is carried across the resize and raised to at least 1, so the first
  // line stays a fixed row.
  const int fixed = std::max(1, g.FixedRows());
  g.SetSize(0, 0);
  g.SetSize(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) g.SetRowCells(static_cast<int>(i), rows[i]);
  g.SetFixedRows(fixed);
  g.Touch();
  return true;
}

bool SaveNewKatalog(DataWindowState& data, const fs::path& file) {
  // The header file is written only when the catalogue itself was written.
  return Write(data, file, NewKatalogText(data.GroupGrid)) &&
         Write(data, NewKatalogHeaderPath(file), NewKatalogHeaderText(data.GroupGrid));
}

bool SaveGroupHas(DataWindowState& data, const fs::path& file) {
  return Write(data, file, GroupHasText(data.GroupGrid));
}

std::optional<fs::path> ExportGroupDbf(DataWindowState& data, const StringGrid& grid) {
  // The report's grids: a spacer row and the column names, then the records.
  TextGrid header(2), body;
  header[1] = grid.Row(0);
  for (int r = 1; r < grid.RowCount(); ++r) body.push_back(grid.Row(r));
  const DbfExportResult result = ExportGridToDbf(header, body, "group.dbf", data.CurrentTemplatePath);
  // On failure the exporter's own message is shown and no path is returned.
  if (!result.Ok) {
    data.Host().ShowMessage(result.Message);
    return std::nullopt;
  }
  return result.TablePath;
}

std::optional<fs::path> TableViewerProgram() {
  const fs::path viewer = ExeFolder() / "qvr_dbedit";
  std::error_code ec;
  // The error_code overload keeps an unreadable folder from throwing, and any error counts as no
  // viewer.
  if (fs::is_regular_file(viewer, ec)) return viewer;
  return std::nullopt;
}

void FileLauncher::OpenFile(const fs::path& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

bool FileLauncher::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList list;
  for (const auto& a : args) list << QString::fromStdString(a);
  // Arguments are passed one by one with no shell between, so a path with spaces stays one
  // argument; startDetached returns false when the program cannot start.
  return QProcess::startDetached(QString::fromStdString(program), list);
}

bool CustomProgramSet(const std::string& program) { return !Trim(program).empty(); }

bool HandToCustomProgram(FileLauncher& launcher, const std::string& program, const fs::path& file) {
  if (!CustomProgramSet(program)) return false;
  return launcher.StartProgram(program, {file.string()});
}

}  // namespace qvr
