#pragma once
// Reading one scanned sheet image from start to end, as a road of stages that each take
// const inputs and give a value or a SheetError:
//
//   LoadPage      decode the page file, turn it upright (turns are saved over the file)
//   BinarisePage  the dark-pixel array and the page in its reading layout, made once
//   RegisterPage  the four reference corners: hand-placed, from the correction tag, from
//                 the frame search, or the last good corners when the search fails
//   (setup)       the registration transform and the page template of a multi-page set
//   (reverse)     the test for a sheet lying upside down; AutoReverse reads it turned
//   PageReader    every field, with the sheet's own ReadSettings
//   .kat          the sheet's four lines in <batch>/unik/<image>.kat
//
// SheetExtractor keeps only what lives from one sheet to the next (the last good corners,
// the page templates of a set, the run flags); everything of one sheet comes back in its
// SheetResult. The user's options and the loaded template are never changed by reading.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/extract/sheet_result.h"
#include "engine/image/bitmap.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "engine/read/markjudge.h"
#include "engine/read/pagereader.h"
#include "engine/recognise/recogniser_handoff.h"
#include "engine/register/frame_search.h"
#include "engine/register/reference_marks.h"

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;
// The page in its reading layout and its dark pixels. OutBit other than "8": black and
// white, a pixel is dark when nearer black than white (r + g + b <= 382; in a 1-bit page
// by its palette colour). OutBit "8": grey, dark below 120 (colour pages are made grey,
// (r + g + b) / 3). The page is copied only when its tags could not be read from it as it
// is: a colour page read in grey, and a 1-bit page whose palette entry 0 is not black.
struct BinarisedPage {
  Bitmap Converted;  // the page in the reading layout; empty when the page had it already
  DarkPixelArray Bits;        // true for a dark pixel, sized to the page
  // The page in its reading layout, given the page it was made from.
  const Bitmap& PictureOf(const Bitmap& page) const {
    return Converted.Empty() ? page : Converted;
  }
};
BinarisedPage BinarisePage(const Bitmap& page, std::string_view outBit);
// The same into an earlier result, reusing the storage of its dark-pixel array.
void BinariseInto(const Bitmap& page, std::string_view outBit, BinarisedPage& out);
// The dark-pixel array alone, for a page already in one of the two reading layouts
// (1-bit with any palette, or 8-bit grey); other layouts are converted first.
void BinariseToArray(const Bitmap& page, std::string_view outBit, DarkPixelArray& bits);

RegistrationTransform TransformFromCorners(const SheetCorners& corners, int FormWidth,
                                           int FormHeight);

// The page-0 template of a multi-page set: the template's file name up to and including
// its first "[", then "0].qvr", in the template's folder; created as a copy of the
// template when missing. Empty when the file name holds no "[" (not a page template).
fs::path MakePageZeroTemplate(const fs::path& templatePath);

// The image tags and page turns that the extraction uses; the extraction starts with the
// engine's own (engine/tags). Each may be emptied: a missing tag reader finds no tag, a
// missing writer writes none, a missing turn leaves the page as it lies.
struct PageTagOperations {
  // Reads the correction tag (of a lossy page, its correction file): its corners, and its
  // sliders into the sheet's settings.
  std::function<bool(const fs::path& image, const Bitmap& page, ReadSettings& settings,
                     SheetCorners& corners)>
      ReadCorrectionTag;
  std::function<void(const fs::path& image, Bitmap& page, const std::string& values)>
      WriteCorrectionTag;
  std::function<bool(const Bitmap& page, std::string& id, std::string& name)> ReadIdTag;
  std::function<bool(const Bitmap& page, std::string& value)> ReadTypeTag;
  // Turns of the page picture, saved over the image file (and its colour copy).
  std::function<void(Bitmap& page, const fs::path& image)> RotateToPortrait;
  std::function<void(Bitmap& page, const fs::path& image)> RotateToLandscape;
  std::function<void(Bitmap& page, const fs::path& image)> Rotate180;
};

// ---- Stages ----

// Decodes a page file as the reading needs it: both reading layouts are made from grey,
// so a colour JPEG page is decoded straight to grey. Throws ImageError.
Bitmap LoadPageFile(const fs::path& image);

// Loads a page: decodes the file and turns it upright. A page wider than high is turned
// to portrait when the template's SheetRegion is below 2; SheetRegion 3 turns it to
// landscape; halfTurn turns it once more by half (the second reading of a sheet found
// upside down). A turn that cannot be saved is only shown on the status line: the page is
// read turned all the same. A turned page is saved over its file, so a JPEG page that
// needs a turn is decoded as stored, keeping its colour. decoded, when given, is the page
// already decoded by LoadPageFile. A file that cannot be decoded gives a Load error.
StageOutcome<Bitmap> LoadPage(const fs::path& image, int sheetRegion, bool halfTurn,
                              const PageTagOperations& turns, EngineUi& ui = NullEngineUi(),
                              std::optional<Bitmap> decoded = std::nullopt);

// The message of a first sheet whose frame is not found.
inline constexpr const char* kCornersNotFound = "Reference corners not found";

// How a page is registered.
struct RegisterInput {
  fs::path Image;                           // the page file (its correction is found by it)
  FrameSearchSettings Frame;
  RegistrationOptions Options;
  bool UseCorrectionTag = true;             // off with "Always Use Border"
  std::optional<SheetCorners> HandPlaced;   // corners placed by hand on the page view
  std::optional<SheetCorners> LastGood;     // of the last sheet registered in this run
  double PreviousScaleX = 0.0;              // of the last sheet read, 0 before the first
  // What the marker and anchor methods keep between pages (none: a fresh state per page).
  ReferenceMarks* Reference = nullptr;
  // The page's file, named in the anchor settings window's caption.
  std::string ImagePath;
};

struct Registration {
  SheetCorners Corners;
  bool FromTag = false;       // the correction tag gave the corners
  bool HandPlaced = false;    // the hand-placed corners were used
  bool LastGoodUsed = false;  // the frame search failed: the last good corners stand in
};

// Registers a page: the hand-placed corners, else the correction tag (whose sliders then
// go into the sheet's settings), else the frame search, else the last good corners. The
// first sheet of a run whose frame is not found gives a Register error. trace gains the
// "Frame Tracer" option as the search keeps it.
// picture is the page in its reading layout and bits its dark pixels.
StageOutcome<Registration> RegisterPage(const Bitmap& picture, const DarkPixelArray& bits,
                                        const RegisterInput& input,
                                        const PageTagOperations& tags, ReadSettings& settings,
                                        bool& trace, EngineUi& ui = NullEngineUi());

// Reads one image against its template and writes its .kat file, as a batch does.
class SheetExtractor {
 public:
  // model and options outlive the extractor and are only read: each sheet is read with a
  // copy of the options (its ReadSettings) that AutoSense and the image tags may move.
  SheetExtractor(const TemplateModel& model, const ExtractorOptions& options,
                 EngineUi& ui = NullEngineUi());
  ~SheetExtractor();

  // ---- Run state (the batch object), set by the callers ----
  bool ParallelWorker = false;   // a worker process: no sheet list, pictures or page list
  bool ExtractRunning = false;   // a batch runs: multi-page sets pick page templates
  bool ReExtractRunning = false; // one sheet is read again
  bool TraceMode = false;
  std::string CurrentUserName = "Default";
  // Corners placed by hand on the page view; used for the next sheet only.
  bool MarkersMoved = false;
  SheetCorners MarkerCorners;
  // The last good corners (none before the first sheet of a run is registered).
  std::optional<SheetCorners> LastGoodCorners;
  PageTagOperations Tags;
  // The outside handwriting recogniser, one for the run: once it leaves a request
  // untaken, the later sheets do not wait for it.
  RecogniserHandOff Recogniser;
  // Statistical name decoder for "Photocopy Paper" (none: the engine's own).
  std::function<bool(const std::vector<std::string>&, std::string&)> NameDecoder;

  // ---- Multi-page sets ----
  std::vector<SetPage> PageTemplateOrder;      // page templates in page order (SetPagesOf)
  std::vector<std::string> PageCodeList;       // their [Global] vmrpage
  std::vector<std::string> SetFolderFiles;     // the files of the set's folder
  // Reads the page number of an image ("[n]", or "[]" when none is read).
  std::function<std::string(const DarkPixelArray& page, const SheetCorners& corners)> ReadPageCode;

  // Reads one image against the template (the model given at construction, loaded from
  // templatePath), writes its .kat file and returns the sheet's result.
  SheetResult ExtractImage(const fs::path& image, const fs::path& templatePath);
  // The same for a page already decoded from the image file (decoded ahead of time).
  SheetResult ExtractImage(const fs::path& image, const fs::path& templatePath,
                           Bitmap decoded);

  // The marker and anchor state of the run; the template's keys are loaded into it when
  // the extractor is made, and again by LoadReference after the template is reloaded.
  ReferenceMarks& Reference() { return reference_; }
  void LoadReference(const TemplateReference& ref) { reference_.LoadTemplate(ref); }

  // The page of the last image read, as loaded and turned; empty when it failed to load.
  const Bitmap& LastPage() const { return lastPage_; }
  const fs::path& LastImage() const { return lastImage_; }
  // The transform of the last sheet registered (the page view's label size).
  const RegistrationTransform& LastTransform() const { return lastTransform_; }
  // Forgets the last page (a page that cannot be loaded must not leave another standing).
  void ForgetLastPage();
  // Page point of an element's first cell on the last page read (the on-image tools).
  Point FieldOrigin(int element) const;
  // Where the template lay on the last page read: its top-left corner and scales.
  const PageTransform& LastPageTransform() const { return lastPageTransform_; }
  // Where a page read before (in an earlier run, say) lies, found as its reading found it:
  // the corners of its correction tag, else those of the frame or marker search on the
  // page as stored (already turned upright by that reading). Nothing is written and
  // nothing the next sheet relies on changes. None when the corners are not found there
  // (that reading took another page's corners) or the page cannot be loaded.
  struct ShownRegistration {
    SheetCorners Corners;
    PageTransform Transform;
  };
  std::optional<ShownRegistration> RegisterShownPage(const fs::path& image) const;
  // Draws through ui the values stored for a page registered so (the values of its full
  // line), where its reading drew them.
  void DrawStoredValues(const ShownRegistration& at, const std::vector<std::string>& values,
                        EngineUi& ui) const;
  // The page template for an image of a multi-page set.
  fs::path ChooseTemplateForPage(const DarkPixelArray& bits, const SheetCorners& corners,
                                 const fs::path& templatePath);
  // Fills PageTemplateOrder and PageCodeList for the templates of a multi-page folder, and
  // forgets the page templates loaded for the last batch.
  void LoadMultipleTemplates(const fs::path& folder);

 private:
  struct Sheet;
  bool PageRound(Sheet& sheet, int round, std::optional<Bitmap>& decoded);
  const TemplateModel& PageTemplate(const fs::path& page);
  void WriteCorrectionTag(Sheet& sheet, Bitmap& picture);
  void SavePictureCrop(const Sheet& sheet, int left, int top, int width, int height,
                       const std::string& name);

  const TemplateModel& model_;
  const ExtractorOptions& options_;
  EngineUi& ui_;
  // The page templates of a multi-page set, each loaded once per batch.
  std::map<fs::path, std::unique_ptr<TemplateModel>> pageTemplates_;
  Bitmap lastPage_;
  fs::path lastImage_;
  RegistrationTransform lastTransform_;
  PageTransform lastPageTransform_;
  const TemplateModel* lastModel_ = nullptr;
  DarkPixelArray spareBits_;  // the storage of the last sheet's dark pixels
  ReferenceMarks reference_;
};

}  // namespace qvr
