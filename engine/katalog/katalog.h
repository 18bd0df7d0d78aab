#pragma once
// The catalogue of a batch: the per-image result files (.kat) merged with the operator's
// manual entries (.ted, .tid) into katalog.txt and Full_katalog.txt, and the review lists
// (Bad ID, Warning, Check, Out of Range) worked out on the way.
//
// Layout of a batch, for a template <dir>/<name>.qvr:
//   <dir>/<name>/unik/<image>.kat   four lines: full line, catalogue line, check string,
//                                   range string (lines 3 and 4 may be missing)
//   <dir>/<name>/unik/<image>.ted   text entries, "name=value" per line
//   <dir>/<name>/unik/<image>.tid   ID entries: line 0 the ID, line 1 the ID name
//   <dir>/<name>/katalog.txt, Full_katalog.txt, bad_id.txt, warning.txt, check.txt, range.txt
// Every file is 8-bit text with CRLF line ends, written whole and atomically.
//
// Its types, with their former names: CatalogueModel (formerly KatalogModel),
// CatalogueCompileSettings (formerly KatalogSettings), CatalogueHooks (formerly KatalogHooks),
// SheetResultLines (formerly KatFile) and PageCompileSettings (formerly PageKatalogSettings).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

namespace fs = std::filesystem;

inline constexpr const char* kCatalogueFile = "katalog.txt";
inline constexpr const char* kFullCatalogueFile = "Full_katalog.txt";
inline constexpr const char* kFullCatalogueHeaderFile = "header_Full_katalog.txt";
inline constexpr const char* kSheetResultFolder = "unik";
inline constexpr const char* kBadIdFile = "bad_id.txt";
inline constexpr const char* kWarningFile = "warning.txt";
inline constexpr const char* kCheckFile = "check.txt";
inline constexpr const char* kRangeFile = "range.txt";

// What the compile needs of the template just loaded and of the options window.
struct CatalogueCompileSettings {
  // The header list: element names in element order, one per value column of a full line.
  std::vector<std::string> Header;
  int IdWidth = 12;
  bool IdIsBarcode = false;
  // Names of the elements that take typed entries (kinds d, e, u) in element order; the
  // template "has editable fields" when this is not empty.
  std::vector<std::string> EditableFieldNames;
  // Blank-allowed positions of the element named "ID": the character of code p is present
  // when position p (1-based) may stay blank (the element's ID mask).
  std::string IdBlankMask;
  // Options: the "Warning level (%)" check box and slider, and the two multiple symbols.
  bool WarningLevelOn = false;
  int WarningLevelPercent = 50;
  std::string MultipleAnswerSymbol = "*";
  std::string MultipleIdSymbol = "*";
};

// The four lines of one image's result file.
struct SheetResultLines {
  std::string FullLine;
  std::string CatalogueLine;
  std::string CheckString;
  std::string RangeString;
};

// Reads a .kat file; missing lines count as empty. nullopt when it cannot be read.
std::optional<SheetResultLines> ReadSheetResultLines(const fs::path& path);

// The key by which every review list names a sheet: the last nine characters of the image
// file name without its folder and extension (the whole name when shorter).
std::string ReviewKey(std::string_view imageFileName);

// The image file name of a catalogue line: its second comma-separated field, trimmed.
std::string ImageNameOfCatalogueLine(std::string_view catalogueLine);

// The batch folder of a template <dir>/<name>.qvr: the folder <dir>/<name> beside it, in
// the spelling that exists on disk (found ignoring case). It holds the catalogue and, in
// its unik folder, the sheets' .kat files. The one rule for every part that looks for a
// batch: the reading, the catalogue, the batch walk and the results side.
fs::path BatchFolderOf(const fs::path& templatePath);
// Whether a template is a page template of a multi-page set: the path of its folder holds
// "multiple", in any case.
bool IsMultiPageFolder(const fs::path& templatePath);
// The page number a page template's name gives: the whole number (one to six digits) between
// its first "[" and the "]" after it, and the text before the "[" ("exam[2].qvr" gives "exam"
// and 2; a page code read from a sheet, "[2]", gives "" and 2). False without a whole number
// there. Pass a file name: a folder's "[" is not a page.
bool SplitPageName(const std::string& name, std::string& prefix, int& number);

// A page template of a multi-page set: its page number and its file name.
struct SetPage {
  int number = 0;
  std::string file;
};
// The page templates of a multi-page set: the ".qvr" files of its folder whose name gives a
// page number (SplitPageName), ascending by number; of two files of one number the first by
// name (ignoring case, as ListFilesByExt sorts) is the page's. A page is known by its number
// alone, whatever its name holds before the "[" and in whatever letter case: the sheets of a
// set are read from one image folder, each by the template of the page it carries. The one
// rule of the reading, the page lists and the results.
std::vector<SetPage> SetPagesOf(const fs::path& folder);

// The folder whose images a batch walk reads: the batch folder, or for a page template of
// a multi-page set the set's "multiple" folder beside it (found ignoring case), which holds
// the pages of every page template.
fs::path ImageFolderOf(const fs::path& templatePath);

// Merges <kat path>.ted into the full line: each "name=value" line sets the column of the
// editable element of that name. Unconfirmed (empty) lines and names that are not editable
// fields are left out. Does nothing without editable fields or without the file.
void ApplyTextEntries(std::string& fullLine, const fs::path& katPath,
                      const CatalogueCompileSettings& settings);
// Merges <kat path>.tid: line 0 sets the ID, line 1 the ID name, in the full line; the
// catalogue line's value part becomes the entered values joined with "-", padded with blanks
// as the reader pads its lines.
// Lines past the second are ignored.
void ApplyIdEntries(std::string& fullLine, std::string& catalogueLine, const fs::path& katPath);
// Deletes <folder of the image>/unik/<image name>.tid when it exists.
void DeleteIdEntries(const fs::path& imagePath);

// The word that stands for the ID of a sheet whose frame (or reference marks) was not found.
// Read at another sheet's corners, its values are nobody's: they are not kept.
inline constexpr const char* kFrameErrorWord = "FrameError";

// A sheet that could not be read: its catalogue line holds the word "Error" or "Error6" where
// the ID stands, or "FrameError" when its frame was not found. It has no answers, so it gets
// no score and takes no part in any analysis, until it is read again without the error.
bool IsUnreadSheetId(std::string_view firstField);
// Whether a sheet-list line is that of a sheet whose frame was not found.
bool IsFrameErrorLine(std::string_view catalogueLine);
// Whether a sheet-list line is that of a sheet that could not be read at all ("Error",
// "Error6"): its page could not be loaded or read.
bool IsErrorLine(std::string_view catalogueLine);

// The review criteria for one sheet.
bool IsBadId(std::string_view catalogueLine, const CatalogueCompileSettings& settings);
bool IsWarning(std::string_view fullLine, const CatalogueCompileSettings& settings);
bool IsCheck(std::string_view checkString);
bool IsOutOfRange(std::string_view rangeString);

// The review lists of the batch shown in the main window; each holds review keys.
struct ReviewLists {
  std::vector<std::string> BadIds;           // bad_id.txt
  std::vector<std::string> Warnings;         // warnings, warning.txt
  std::vector<std::string> Checks;           // checks, check.txt
  std::vector<std::string> OutOfRange;       // out of range, range.txt
  std::vector<std::string> EmptyAnswers;     // empty answers (filled by the Data window)
  std::vector<std::string> MultipleAnswers;  // multiple answers (filled by the Data window)
};

// Writes the four list files of the batch of a template (each one, also when empty). False,
// with the message of the first that could not be written in why, when one was not.
bool SaveReviewLists(const fs::path& templatePath, const ReviewLists& lists,
                     std::string* why = nullptr);
// Reads them back; a missing file gives an empty list.
void LoadReviewLists(const fs::path& templatePath, ReviewLists& lists);

// The compiled catalogue as the main window shows it: the sheet list `SheetLines` and the
// hidden full-line list `FullLines`, one row per sheet in the same order, with the
// review lists. Windows observe it through Changed.
class CatalogueModel {
 public:
  std::vector<std::string> SheetLines;
  std::vector<std::string> FullLines;
  ReviewLists Lists;
  // While the review window's Verify page is active the compile leaves the lists alone.
  bool VerifyActive = false;

  // Observers run after every compile or row update.
  void OnChanged(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
  void NotifyChanged() const {
    for (const auto& o : observers_) o();
  }
  // Row of the sheet whose catalogue line names that image, -1 when none.
  int FindRowByImage(std::string_view imageFileName) const;

 private:
  std::vector<std::function<void()>> observers_;
};

// Calls the compile makes into the windows around it; all optional.
struct CatalogueHooks {
  // Rebuilds the Empty and Multiple lists through the Data window.
  std::function<void()> EmptyAnswer;
  // The double-ID check over the sheet list.
  std::function<void(const std::vector<std::string>& sheetLines)> CheckDuplicates;
};

// Compiles the whole batch of the template: every .kat file of unik in name order, with
// the manual entries merged; saves katalog.txt, Full_katalog.txt and the review lists.
// Returns false without touching anything when the batch has no unik folder; throws
// std::runtime_error when a file cannot be written.
bool BuildCatalogue(const fs::path& templatePath, const CatalogueCompileSettings& settings,
                    CatalogueModel& model, const CatalogueHooks& hooks = {});

// Recompiles one sheet after an edit or a re-read: the row whose image is the given one
// (appended when the list does not hold it yet), both catalogue files and, unless the
// Verify page is active, the four review lists. The batch is the folder of the current
// template joined with the given template's name. Returns false when there is no unik
// folder or no .kat file for the image.
bool UpdateCatalogueEntry(const fs::path& currentTemplatePath, const fs::path& templatePath,
                          std::string_view imageFileName, const CatalogueCompileSettings& settings,
                          CatalogueModel& model, const CatalogueHooks& hooks = {});

// The catalogue settings of one page template of a set (its header list, ID width and
// editable fields, with the options).
using PageCompileSettings = std::function<CatalogueCompileSettings(const fs::path& pageTemplate)>;

// For every template of the template's folder (a multi-page set), rebuilds its batch's two
// catalogue files from lines 1 and 2 of its .kat files, each sheet's .ted and .tid entries
// merged as BuildCatalogue does, with that page template's settings (default settings when
// settingsOf is empty: then only the ID entries apply). No review list is touched; the
// model holds the last batch afterwards.
void BuildAllCatalogues(const fs::path& templatePath, CatalogueModel& model,
                        const PageCompileSettings& settingsOf = {});

// Writes katalog.txt and Full_katalog.txt of a batch folder as one pair, so a reader never
// meets one new and one old: both are written beside their files first, and only when both
// were written are they renamed into place, one right after the other, the full catalogue
// first. A run killed or a disk filled before then leaves the old pair as it was. False,
// with the message that names the file that could not be written and says why in why, when
// the pair was not replaced.
bool WriteCataloguePair(const fs::path& batch, const std::vector<std::string>& sheetLines,
                        const std::vector<std::string>& fullLines, std::string* why = nullptr);

// File names of a folder with the given extension (".kat"), matched ignoring case and
// sorted by name ignoring case.
std::vector<std::string> ListFilesByExt(const fs::path& folder, std::string_view ext);
// Every name of a folder with the given extension, whatever it names (a plain file, a link
// to nothing, a link loop, a pipe, a folder), in the same order: the pages of a batch are
// all walked, so that one that cannot be read is named and counted, never passed over.
std::vector<std::string> ListNamesByExt(const fs::path& folder, std::string_view ext);

}  // namespace qvr
