#pragma once
// The plain-text outputs of the Data window: id_score.txt (IDs with the score columns),
// qa.txt (the question answer analysis), group.txt (the group grid), the raw-data snapshot
// "<template>.rawdata" with its reload, NEW_KATALOG.txt with its header file, a score list
// (.has) from the group grid, and the group grid as a dBASE table. Lines end with CR LF.
//
// Quoted fields double their inner quotes, so a quote inside an ID cannot shift the fields.
// Snapshots and catalogues replace an old file atomically: a failed write leaves it whole.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class DataWindowState;

// A field inside double quotes, inner double quotes doubled.
std::string QuotedField(const std::string& text);

// id_score.txt: one line per data row of IdGrid: its ID, its secondary ID and columns 0, 1
// and 2 of ScoreGrid, each quoted.
std::string IdScoreText(const StringGrid& idGrid, const StringGrid& scoreGrid);
// Every row of a grid, header rows included, as comma text.
std::string GridCommaText(const StringGrid& grid);
// NEW_KATALOG.txt from the group grid: rows 1 on, columns 1 on, every field quoted and
// followed by ",".
std::string NewKatalogText(const StringGrid& group);
// Its header file: the header cells from column 1 on, one per line.
std::string NewKatalogHeaderText(const StringGrid& group);
// The score list from the group grid: rows 1 on, every cell followed by ";".
std::string GroupHasText(const StringGrid& group);

// The paths.
std::filesystem::path IdScorePath(const DataWindowState& data);       // data folder/id_score.txt
std::filesystem::path TemplateFolderFile(const DataWindowState& data, const std::string& name);
std::filesystem::path RawDataSnapshotPath(const DataWindowState& data);  // <template>.rawdata
// The header file of a catalogue chosen in a save dialog: its folder + "header_" + name.
std::filesystem::path NewKatalogHeaderPath(const std::filesystem::path& katalog);

// The writers; each returns the file written, or nullopt when it could not be written (the
// user has been told with the path).
std::optional<std::filesystem::path> SaveIDFinalScore(DataWindowState& data);
std::optional<std::filesystem::path> WriteAnalysisText(DataWindowState& data, const StringGrid& analysisGrid);
std::optional<std::filesystem::path> WriteGroupText(DataWindowState& data);
std::optional<std::filesystem::path> SaveRawdata(DataWindowState& data);
// "Load Rawdata": the snapshot back into RawGrid (columns from its first line, one row per
// line). A missing or empty file does nothing (false). A damaged file (a line with fewer
// fields than the first, an open quote, a last line cut short) is refused with a message
// naming the file and the line, and the grid is left as it was.
bool LoadRawdata(DataWindowState& data);
// "Save to ...": the catalogue and its header file.
bool SaveNewKatalog(DataWindowState& data, const std::filesystem::path& file);
// "Save as *.HAS".
bool SaveGroupHas(DataWindowState& data, const std::filesystem::path& file);

// "Export to DBF": the grid (row 0 the column names, the rows below the records) as
// group.dbf in the template's export folder. Returns the table path, or nullopt (told).
std::optional<std::filesystem::path> ExportGroupDbf(DataWindowState& data, const StringGrid& grid);
// The table viewer beside the program, when there is one.
std::optional<std::filesystem::path> TableViewerProgram();

// How a written file is handed on: the desktop's program for it, or a chosen program
// started with the file as its one argument (never through a shell).
class FileLauncher {
 public:
  virtual ~FileLauncher() = default;
  virtual void OpenFile(const std::filesystem::path& path);
  // False when the program could not be started.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& args);
};

// The custom export program's hand-off: nothing when program is blank after trimming.
bool HandToCustomProgram(FileLauncher& launcher, const std::string& program,
                         const std::filesystem::path& file);
// True when the custom export program counts as set (not blank after trimming).
bool CustomProgramSet(const std::string& program);

}  // namespace qvr
