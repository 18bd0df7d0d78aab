#pragma once
// Batch extraction: the walk over a template's batch folder through the reading engine,
// its stop request, re-reading one sheet and the AutoSense search, with the catalogue
// built and the Data window reloaded at the end. Runs without a display: the windows
// watch it through BatchUi, and the engine is reached through BatchEngine.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/sheet_result.h"
#include "engine/katalog/katalog.h"

namespace qvr {

namespace fs = std::filesystem;

class ResultsServices;

// What the workflow needs of the reading engine. The program links the real engine; tests
// use a fake that writes .kat files.
class BatchEngine {
 public:
  virtual ~BatchEngine() = default;
  // Loads the template into the template model; false with a message when it cannot be
  // used.
  virtual bool LoadTemplate(const fs::path& templatePath, std::string& message) = 0;
  // Why LoadTemplate would refuse the template, or empty; asking changes nothing.
  virtual std::string TemplateRefusal(const fs::path& /*templatePath*/) const { return {}; }
  // Reads one image with the template loaded and writes its .kat file. The result's Error
  // says why a sheet was not read; an exception says the same.
  virtual SheetResult ExtractImage(const fs::path& image, const fs::path& templatePath) = 0;
  // The image the walk reads next, so that its page can be decoded while the current one
  // is read. The walk reads the same files in the same order with or without it.
  virtual void DecodeAhead(const fs::path& /*image*/) {}
  // The catalogue settings of the template last loaded, with the options.
  virtual CatalogueCompileSettings CatalogueSettings() const = 0;
  // The catalogue settings of one page template of a multi-page set, with the options
  // (the template last loaded's when it cannot be read on its own).
  virtual CatalogueCompileSettings PageCatalogueSettings(const fs::path& /*pageTemplate*/) const {
    return CatalogueSettings();
  }
  // The template's [Global] form_style, upper-cased ("QVR" when missing).
  virtual std::string FormStyle(const fs::path& templatePath) const = 0;
  // Lists and orders the page templates of a multi-page set in a folder.
  virtual void LoadMultipleTemplates(const fs::path& /*folder*/) {}
  // The options' "Print Preview After Extraction" and "Show Rawdata Before Dataview".
  virtual bool PreviewAfterExtract() const { return false; }
  virtual bool RawDataFirst() const { return false; }
  // The page type text of the template last loaded.
  virtual std::string PageType() const { return "1"; }

  // One sheet is being read again (the engine then updates the selected row).
  bool ReExtractRunning = false;
};

// What the windows show of a batch; every call does nothing by default.
class BatchUi {
 public:
  virtual ~BatchUi() = default;
  // The Extract caption ("STOP Extract" while running), the hourglass, enabled controls.
  virtual void RunningChanged(bool /*running*/) {}
  // Lets pending events run between images (the stop click arrives here).
  virtual void ProcessEvents() {}
  // A new row in the counter window for the batch of this template file name.
  virtual void StartExtractRow(const std::string& /*templateFileName*/) {}
  // One image was read (the counter's Extr count); total is the number of images walked.
  virtual void ImageRead(const fs::path& /*image*/, int /*read*/, int /*total*/) {}
  // The frame of an image's sheet was not found (a "Frame Error"): its picture was read,
  // at the last good corners when there were any (readAtLastCorners), and it keeps no values.
  virtual void FrameNotFound(const fs::path& /*image*/, bool /*readAtLastCorners*/) {}
  // An image could not be read.
  virtual void ImageFailed(const fs::path& /*image*/, const std::string& /*why*/) {}
  // Whether every image that could not be read, or whose result could not be written, is
  // said with its reason as it is met (the lines of a run without a window): the end of the
  // walk then counts them without naming each one again.
  virtual bool SaysEachSheet() const { return false; }
  // An image was read, but its result file could not be written (a full disk): the sheet
  // has no result.
  virtual void ResultNotWritten(const fs::path& /*image*/, const std::string& /*why*/) {}
  // The counter's totals at the end of a walk.
  virtual void UpdateTotals() {}
  // A note on the walk that needs no answer (the status line; standard error headless).
  virtual void StatusNote(const std::string& /*text*/) {}
  // A message for the operator (a message box in the window, standard error headless).
  virtual void Message(const std::string& /*text*/) {}
  // The sheet list was emptied (or loaded with the catalogue) at the start of a walk.
  virtual void SheetListReset() {}
  // What the catalogue compile calls in the review windows (Empty and Multiple lists,
  // the double-ID check).
  virtual CatalogueHooks CompileHooks() { return {}; }
  // Saves the page of an image as it is now shown, read marks included, to target (format
  // by its extension). False when no page of that image is shown; throws when the file
  // cannot be written.
  virtual bool SaveShownPage(const fs::path& /*image*/, const fs::path& /*target*/) {
    return false;
  }
};

// The program-wide state of the workflow.
struct ExtractorState {
  std::string CurrentTemplatePath;
  std::string BatchFolder;
  bool MultiPageMode = false;
  bool AppendMode = false;
  bool ExtractRunning = false;
  bool ReExtractRunning = false;
  std::string ReExtractOrigin = "?";
  std::string SheetFormStyle = "QVR";
  std::string CurrentUserName = "Default";
  std::string ChildJobFile;
  // "Autosave Checked Images": a copy of every page read goes to <batch>_checked.
  bool AutosaveChecked = false;
  // The recent templates (the recent-templates box) and its selected entry.
  std::vector<std::string> Recents;
  int RecentIndex = -1;
  // The sheet list and the full-line list with the review lists.
  CatalogueModel Catalogue;
};

// The message shown when a template has no batch folder yet.
std::string ScannedImageNotFoundMessage(const std::string& templatePath);
// Why the batch of a template cannot be read from folder, its folder of scanned images;
// empty when it is a folder. With nothing there a scan is asked for first
// (ScannedImageNotFoundMessage); anything else there (a link to nothing, a link loop, a
// pipe, a file) is named with what it is, as a sheet that is no picture is.
std::string BatchFolderRefusal(const std::string& templatePath, const fs::path& folder);

// Why a file cannot become the current template: it is no template, cannot be read, or is a
// template that cannot be used (empty, broken), or nothing is at its path; empty for a
// template and for an OMR form, whose pages are scanned rather than read. Every road that
// makes a template current or lists it as recent asks this first, so a file refused is never
// current, never listed and never opened again at the next start.
std::string CurrentTemplateRefusal(const BatchEngine& engine, const fs::path& templatePath);

// What is said of a template whose batch folder is not there (BatchFolderRefusal): why the
// file at its path cannot be used as a template, as a scan would not help it (a file that is
// no template has no batch); empty where the missing folder is the cause to say: nothing is
// at the template's path, or it is an OMR form, whose pages are scanned.
std::string TemplateRefusalWithoutBatch(const BatchEngine& engine, const fs::path& templatePath);

// Why Extract (also Extract Last Scanned and Extract Parallel) refuses a template before
// anything is loaded, cleared or made current: no batch folder of scanned images beside it,
// or something else at its name, said as a file that is no template where the file is none;
// or a template that cannot be used. Empty when its batch can be read.
std::string ExtractRefusal(const BatchEngine& engine, const std::string& templatePath);

// What became of the files a batch's options are read from, in the order they are read:
// the site's preset sliders, the program folder's options file, then the template folder's,
// each file replacing every option before it. An "Unreadable" text names a file that is
// there but could not be read, with why (empty otherwise); the preset's stays empty once an
// options file replaced its sliders.
struct BatchOptionsFiles {
  std::string PresetUnreadable;
  std::string ProgramUnreadable;
  bool FolderRead = false;  // the template folder's file was there and read
  std::string FolderUnreadable;
};

// The refusal of a batch for its options (empty: it is read): a file that cannot be read
// stops the batch when its options are those the sheets would be read with, as they would be
// read with other thresholds and symbols than those the user set. The template folder's file
// that cannot be read stops it; one that was read replaces every option (a missing key takes
// its default), so the program folder's and the preset play no part then. Without one the
// program folder's options are those in use, and while they cannot be read nothing is read;
// without either, the preset's sliders, likewise.
std::string BatchOptionsRefusal(const BatchOptionsFiles& files);

// The images a walk reads: those of the first pattern with a match (*.gif, *.jpg, *.png,
// *.bmp in the batch folder, then sourceedit/*.jpg), extensions matched ignoring case,
// in name order. Every name counts, whatever it names (a link to a share that is gone, a
// pipe, a folder): such a sheet cannot be read, and the walk says so rather than pass it by.
std::vector<fs::path> FindBatchImages(const fs::path& batchFolder);

// The image files of the batch folder that a walk leaves out: those of the image types after
// the first one found, since a batch is read in one image type only. Empty when the folder
// holds no image of the four types. Each with its extension, in name order.
std::vector<fs::path> LeftOutBatchImages(const fs::path& batchFolder);

// The folder of the checked-image copies of a batch: the batch folder followed by "_checked".
fs::path CheckedFolderFor(const std::string& batchFolder);

// Puts a sheet's catalogue line into the sheet list as the engine hands it over: a re-read
// sheet replaces the row of its image, a page of a multi-page set replaces the whole list,
// any other line is appended (also a re-read sheet that has no row yet). Returns its row.
int PutSheetListLine(std::vector<std::string>& sheetLines, const std::string& imageName,
                     const std::string& catalogueLine, bool reExtract, bool multiPage);

// The image file name of a sheet-list line, lower-cased: after the first field, the first
// field that begins with "image", else the first that holds an image extension.
std::string ReExtractImageName(std::string_view catalogueLine);

// The AutoSense search over the sensitivity slider, from 12 in steps of 2: up while the
// sheet shows a multiple mark, down while it reads (almost) nothing; it ends inside 2..36
// at the first usable reading, or when a value comes round again.
// saveAutoSense applies the options, reread sets the slider and re-reads the sheet and
// returns its new sheet-list line. Returns the number of re-reads.
int AutoSenseSearch(const std::function<void()>& saveAutoSense,
                    const std::function<std::string(int slider)>& reread);

// What a batch says of the sheets it could not read: how many, then for each of the first
// ten why, a line that names it (none when reasons is empty: the sheets were named as they
// were met). Every count is said in the number it takes ("1 image", "2 images").
std::string NotReadMessage(int count, const std::vector<std::string>& reasons);
// The same of the sheets that were read but whose results could not be written.
std::string NotWrittenMessage(int count, const std::vector<std::string>& reasons);
// The same of the sheets whose frame was not found, named by their images (none when names is
// empty): their pictures were read, so they are said as what the catalogue's FrameError lines
// say, never as images that could not be read.
std::string FrameNotFoundMessage(int count, const std::vector<std::string>& names);
// The line said of one such sheet as it is met.
std::string FrameNotFoundLine(const fs::path& image, bool readAtLastCorners);
// The same of the sheets whose handwritten numbers were read without the handwriting rules:
// why names the rule file and says why it could not be read.
std::string WithoutRulesMessage(int count, const std::string& why);
// The line said of one image that could not be read, as it is met: the reason, which names
// the image when the reader could (else the image is put in front of it).
std::string ImageNotReadLine(const fs::path& image, const std::string& why);

struct BatchOutcome {
  enum Kind {
    Done,
    NoBatchFolder,
    OmrForm,
    TemplateError,
    CheckedFolderError,
    ResultFolderError  // the result folder (unik) cannot be made: no sheet was read
  } Result = Done;
  std::string Message;
  int Read = 0;       // images handed to the engine and read
  int Failed = 0;     // images that could not be read
  std::vector<std::string> FailedReasons;  // why each of them was not read, naming it
  // Images read whose result files could not be written (a full disk), and why.
  int NotWritten = 0;
  std::vector<std::string> NotWrittenReasons;
  // Images whose frame was not found: they have no values until their corners are
  // corrected. Those read at the last good corners are counted in Read too; a sheet met
  // before any frame was found is read at none. Their image names.
  int FrameErrors = 0;
  std::vector<std::string> FrameErrorImages;
  // Sheets read whose handwritten numbers were read without the handwriting rules, the rule
  // file being there but unreadable, and the message that names it and says why.
  int ReadWithoutRules = 0;
  std::string RulesNotRead;
  int CheckedNotSaved = 0;  // checked-image copies that could not be written
  int SkippedEmpty = 0;     // empty image files passed over (a scanner may still write them)
  int LeftOut = 0;          // image files of another type than the one read
  // The sheets of the batch that were not read: those that could not be read, those whose
  // results could not be written, those read only at another sheet's corners and the image
  // files left out for their type. Every count of sheets without a result adds up here.
  int NotRead() const { return Failed + NotWritten + FrameErrors + LeftOut; }
  bool Stopped = false;
  bool CatalogueBuilt = false;
};

class BatchRunner {
 public:
  BatchRunner(ExtractorState& state, BatchEngine& engine, ResultsServices& results,
              BatchUi& ui);

  // The walk over one template's batch (ExtractBatch), with the catalogue at its end
  // outside a worker. The template and batch folder are taken once at the start, so
  // nothing that happens during the walk changes which images are read or where.
  BatchOutcome ExtractBatch(const fs::path& templatePath);
  // A stop request: the walk passes over the remaining images.
  void RequestStop() { stopRequested_ = true; }
  bool Running() const { return running_; }

  // A worker of a parallel batch walks only its job list (the lines of its job file, which
  // may be empty) and builds no catalogue: its master does.
  bool WorkerWalk = false;
  std::vector<std::string> JobList;

  // Re-reads one image of the current template and recompiles its catalogue row.
  // False with a message when it could not be read.
  bool ReExtractSheet(const std::string& imageName, std::string& message);

  // ---- Scan-while-extracting: each page read as soon as the scanner has saved it ----
  // Before the first page: the template's batch folder (which must exist), its form style
  // and a fresh sheet list, the extract counter row and the template loaded. False (the
  // message shown) when the folder is missing, the template is OMR-style or cannot be used.
  bool PrepareScanExtract(const fs::path& templatePath, BatchOutcome& out);
  // Reads one scanned page with the template prepared; false when it could not be read.
  bool ExtractOne(const fs::path& image, const fs::path& templatePath, BatchOutcome& out);
  // The end of such a batch: the catalogue built from the pages read and the Data window
  // reloaded (with its preview when asked).
  void FinishScanExtract(const fs::path& templatePath, BatchOutcome& out);

 private:
  // The first steps of every batch of a template: the set's page templates, the batch
  // folder (which must exist), the form style (an OMR-style template is not read here),
  // the extract counter row and empty result grids. False, out saying why, when the batch
  // cannot be read.
  bool OpenBatch(const fs::path& tpl, BatchOutcome& out);
  void WalkImages(const std::vector<fs::path>& images, const fs::path& tpl,
                  const fs::path& checked, BatchOutcome& out);
  void WalkJobList(const fs::path& batch, const fs::path& tpl, BatchOutcome& out);
  bool ReadOne(const fs::path& image, const fs::path& tpl, int total, BatchOutcome& out);
  // Creates the checked-image folder of the batch when autosave is on; false (with the
  // message shown) when it cannot be made. checked is empty when autosave is off.
  bool PrepareCheckedFolder(fs::path& checked, std::string& message);
  // Saves the page of an image as shown into the checked folder; the error text when the
  // copy could not be written, empty otherwise.
  std::string SaveChecked(const fs::path& image, const fs::path& checked);
  // Each page template's own catalogue settings, for the rebuild of a set.
  PageCompileSettings PageSettings() const;
  // Rebuilds the catalogues of every page of a set, and the Empty and Multiple lists for the
  // page read.
  void BuildSetCatalogues(const fs::path& tpl);
  // What the end of a walk says of the sheets that got no result: those that could not be
  // read, those whose result could not be written and those whose frame was not found, each
  // kind once (named unless the UI said each as it was met).
  std::vector<std::string> SheetsWithoutResultNotes(const BatchOutcome& out) const;

  ExtractorState& state_;
  BatchEngine& engine_;
  ResultsServices& results_;
  BatchUi& ui_;
  bool stopRequested_ = false;
  bool running_ = false;
};

}  // namespace qvr
