#pragma once
// The sheet list's commands without a display: deleting and moving sheets with their
// files, the template commands Maximum Answer and Duplicate, the jumps from the review
// lists, the double-ID list, the duplicate-scan check and the counter window's model.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/katalog/katalog.h"
#include "results/services/results_services.h"

namespace qvr {

namespace fs = std::filesystem;

// An image name taken from a catalogue line or keys.txt, used as a file name only: its
// last path component, empty when that is no file name ("", ".", ".."). So no command
// deletes or copies outside the folder it is meant for.
std::string SheetFileName(std::string_view imageName);

// The folders of a template <dir>/<name>.qvr.
// Images: <dir>/<name>, or <dir>/multiple when the folder part holds "multiple".
fs::path CurrentBatchFolder(const fs::path& templatePath);
// <dir>/<name>/unik.
fs::path UnikFolder(const fs::path& templatePath);

// The image name of a sheet-list line (the second comma field, trimmed).
std::string RowImageName(std::string_view catalogueLine);

// The row of FullLines that belongs to row `row` of the sheet list: the full line that holds
// the row's image name as one of its values (the same row first). A full line of a sheet
// that could not be read names no image; it is taken when it sits on the same row and
// both lists have the same length. -1 when none fits.
int FullRowFor(const CatalogueModel& model, int row);

// Deletes the sheets of the given rows (any order, duplicates ignored): each row's image
// from the image folder, unik/<base>.kat and sourceedit/<base>.jpg; both rows leave the
// lists; katalog.txt and Full_katalog.txt are rewritten once. Missing files are no error.
// When a row's full line cannot be found, nothing changes and message says why.
bool DeleteSheetRows(CatalogueModel& model, const fs::path& templatePath, std::vector<int> rows,
                     std::string& message);

// The confirmations of Delete and Delete Multiple.
std::string DeleteQuestion(std::string_view rowText);
std::string DeleteMultipleQuestion(int count);

// The template name of another page of a multi-page set: the name up to its last '['
// (searched from the second-to-last character) followed by page + "]". Empty when the
// name carries no page tag "[k]" at its end.
std::string PageTemplateName(std::string_view oldName, std::string_view page);

// Adds one sheet to another page's catalogue folder: both catalogue files get the lines
// appended, unik/<base>.kat gets the two lines, and the image in the shared folder gets
// its page tag. False with message when a file cannot be written.
bool AppendSheetToPage(const fs::path& folder, const std::string& fullLine,
                       const std::string& line, std::string_view page,
                       const fs::path& imagePath, std::string& message);

// Moves the sheet of row `row` to page `page` of its multi-page set. Refuses with a
// message ("Action prohibited!" for its own page) and changes nothing when the template
// has no page tag or the row's full line cannot be found.
bool MovingPage(CatalogueModel& model, const fs::path& templatePath, int row,
                std::string_view page, std::string& message);

// How many of the 16 "Page N" items ShowMovePageMenu shows for a page count.
int VisibleMovePageItems(int pageCount);

// Writes <template>.lim with the two lines "[limit]" and the given line ("row=" + N). False
// when it cannot be written, with the message that names the file and says why in why.
bool WriteLimitFile(const fs::path& templatePath, const std::string& line, std::string* why = nullptr);

// "Duplicate QVR": copies the template to <dir>/<newName> and keys.txt with the key
// pictures it names into the new batch folder, byte for byte. Refuses a name whose
// template already exists (the current one included) or that is no plain file name.
bool DuplicateTemplate(const fs::path& templatePath, const std::string& newName,
                       std::string& message);

// Jumps. The ID of a line: its first idWidth characters, trimmed.
std::string LineId(std::string_view line, int idWidth);
// The first row whose image name has the given review key, -1 when none.
int FindRowByReviewKey(const std::vector<std::string>& sheetLines, std::string_view key);
// The first row whose ID equals id ignoring case, -1 when none or id blank.
int FindRowById(const std::vector<std::string>& sheetLines, std::string_view id, int idWidth);
// The typed search: from the row after `selected` (row 0 when none) to the last, the first
// row whose lower-cased text holds the trimmed, lower-cased needle; -1 when none or empty.
int SearchRows(const std::vector<std::string>& sheetLines, int selected, std::string_view needle);

// The double-ID list: every ID (first idWidth characters) that occurs on more than one
// sheet, k - 1 times for k sheets, in order ignoring case; blank IDs never count.
std::vector<std::string> FindDuplicates(const std::vector<std::string>& sheetLines, int idWidth);

// Re-marks visited entries of the Multiple or Empty list: `lastKey` joins `visited`
// (ignoring case), and every entry that is a visited key gets " *" appended.
void MarkVisited(std::vector<std::string>& entries, std::vector<std::string>& visited,
                 const std::string& lastKey);
// The key of a list entry: the entry with its first "*" removed, trimmed.
std::string EntryKey(std::string_view entry);

// The review window's six counted tab captions, in tab order.
std::vector<std::string> ReviewTabCaptions(const ReviewLists& lists);
// Whether the review window is shown: any of the six lists has an entry.
bool ReviewWindowVisible(const ReviewLists& lists);

// ---- Showing a sheet ----

// The image file name of a sheet-list line: after the first field, the first field that
// begins with "image" (as it stands); else the first that holds ".gif", ".bmp", ".jpg" or
// ".png", lower-cased. Empty when the line names no image.
std::string SheetImageName(std::string_view catalogueLine);

// The picture shown for a sheet's image: the checked copy <batch folder>_checked/<image>
// while "Checked" is down; with an entry mode on (Text Editing, Editable ID, Edit Barcode)
// the colour copy sourceedit/<image>.jpg when it exists; else <batch folder>/<image>.
fs::path SheetPicturePath(const fs::path& templatePath, const std::string& image, bool checked,
                          bool entryMode);

// The four edit modes in the order their overlays are served.
enum EditMode { kTextEditing = 0, kEditableID = 1, kEditBarcode = 2, kEditNumRecog = 3 };

// One manual-entry overlay over the page view, as the sheet list drives it. Every call is
// optional; the overlays themselves come with manual entry.
struct EntryOverlay {
  // The entry file the overlay reads and writes.
  std::function<void(const fs::path& entryFile)> PointAt;
  // Whether the overlay already has its labels.
  std::function<bool()> HasLabels;
  std::function<void()> BuildOverlays;
  std::function<void()> LoadEntries;
  std::function<void()> ClearOverlays;
};
using EntryOverlays = std::array<EntryOverlay, 4>;

// Points the overlays at the image's entry files in unik: <image>.ted for Text Editing and
// Edit Num Recog, <image>.tid for Editable ID and Edit Barcode.
void PointOverlays(EntryOverlays& overlays, const fs::path& unikFolder, const std::string& image);
// For each mode in order: checked builds the labels when the overlay has none and
// otherwise reloads its entries; unchecked clears the overlay.
void ApplyEditModes(EntryOverlays& overlays, const std::array<bool, 4>& checked);
// Clears all four overlays.
void ClearAllOverlays(EntryOverlays& overlays);

// Whether a template's [Global] PageType (integer, default 0) is 4 or 5: the Data window's
// multi-page list is on for it.
bool MultiPageListFor(const fs::path& templatePath);

// ---- Row and template commands ----

// "Clear Setting" of a sheet: for reference wipes the correction tag of its image; for
// correction wipes the ID and type tags and deletes unik/<image>.tid. False with a message
// when the image cannot take the change.
bool ClearSheetSetting(const fs::path& templatePath, std::string_view catalogueLine,
                       bool forCorrection, std::string& message);

// The full-catalogue verification grid: row 0 "U.", the column names of
// header_Full_katalog.txt and "image name"; row i the number i followed by the values of
// full line i, cut to the header's width.
ResultGridData FullCatalogueGrid(const fs::path& templatePath);

// Whole-file comparison: both paths given and different, both files readable, the same
// length and every byte the same.
bool FilesEqual(const fs::path& a, const fs::path& b);

// Counter window model: one row per batch, the counts, the step times.
class CounterModel {
 public:
  enum Mode { Scan = 1, Extract = 2, ScanExtract = 3 };
  struct Row {
    std::string Name, ScanCount, ExtractCount;
  };
  // Milliseconds of a monotonic clock; tests replace it.
  std::function<std::int64_t()> Clock;
  CounterModel();

  std::vector<Row> Rows{Row{}};  // the grid's rows below the header
  std::string ScanCountText, ExtractCountText;    // scan count, extract count
  std::string ScanTotal, ExtractTotal;
  std::string Caption = "Counter";
  int CounterMode = 0;
  int CounterRow = 0;  // index into Rows
  bool StopVisible = false;
  bool Visible = false;
  // Counts the rows started: each start brings the window up, from minimised too.
  int Started = 0;

  // Adds a row when the last row's cell of column col (1 scan, 2 extract) is filled.
  int NextRow(int col);
  void StartScanRow(const std::string& name);
  void StartExtractRow(const std::string& name, bool worker);
  void StartScanExtractRow(const std::string& name, bool worker);
  void IncScan();
  void IncExtract();
  void IncExtractQuiet();
  void ShowStepTime();
  void UpdateTotals();
  // The extract count set from the number of result files.
  void ShowExtractedCount(int katFiles);
  void Reset();
  // Drops a new scan page that equals the previous one; true when it was dropped.
  bool DropDuplicateScan(const fs::path& previous, const fs::path& fresh);

  // Seconds as the counter writes them: "12.5", "3", whatever the locale.
  static std::string Seconds(std::int64_t ms);

 private:
  std::int64_t StartMs = 0, StepMs = 0, NowMs = 0;
};

}  // namespace qvr
