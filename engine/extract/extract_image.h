#pragma once
// Reading one scanned sheet image from start to end: load, turn to the sheet's
// orientation, binarise, find the reference corners, derive the registration transform,
// pick the page template of a multi-page set, test for a sheet lying upside down, read
// every field, and write the image's four-line result file (<batch>/unik/<image>.kat).
//
// TPERAS_MULTIPLE keeps what lives from one image to the next (the last good corners, the
// page-template list) and the work arrays of the current image. Everything the windows
// show goes through EngineUi; a parallel worker never touches the sheet list.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/image/bitmap.h"
#include "engine/read/markjudge.h"
#include "engine/read/pagereader.h"

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;
class TSensor;

// Fills the three work arrays from a page picture. OutBit other than "8": the picture is
// made 1-bit black and white (palette entry 0 black) and a 0 bit is dark. OutBit "8": the
// picture is made 8-bit grey and a grey below 120 is dark. The arrays are sized to the page.
void BinariseToArrays(Bitmap& bitmap, std::string_view outBit, Tgbr2& PageBits,
                      Tgbr2& PageBitsNum, Tgbr2& PageBitsSpare);

// The registration transform of a page from its corners and the template's frame size.
// w and h are the rounded lengths of the top and left edges; h of 0 becomes FormHeight
// after ScaleY is taken. AngleTerm is not yet added to SinA.
struct RegistrationTransform {
  int w = 0;
  int h = 0;
  double ScaleX = 0.0;
  double ScaleY = 0.0;
  double SinA = 0.0;
  double CosA = 1.0;
};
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
  std::function<bool(const Bitmap& page, TSensor& sensor, SheetCorners& corners)> ReadKoreksiTag;
  std::function<void(const fs::path& image, Bitmap& page, const std::string& values)>
      WriteKoreksiTag;
  std::function<bool(const Bitmap& page, std::string& id, std::string& name)> ReadIdTag;
  std::function<bool(const Bitmap& page, std::string& value)> ReadTypeTag;
  std::function<void(TSensor& sensor)> RestoreSensitivity;
  // Turns of the page picture, saved over the image file (and its colour copy).
  std::function<void(Bitmap& page, const fs::path& image)> RotateToPortrait;
  std::function<void(Bitmap& page, const fs::path& image)> RotateToLandscape;
  std::function<void(Bitmap& page, const fs::path& image)> Rotate180;
};

class TPERAS_MULTIPLE {
 public:
  TPERAS_MULTIPLE(TemplateModel& model, TSensor& sensor, EngineUi& ui = NullEngineUi());

  // ---- Run state, set by the callers ----
  bool ParallelWorker = false;   // a worker process: no sheet list, pictures or page list
  bool ExtractRunning = false;   // a batch runs: multi-page sets switch page templates
  bool ReExtractRunning = false; // one sheet is read again
  bool TraceMode = false;
  std::string CurrentUserName = "Default";
  // Corners placed by hand on the page view; used once.
  bool MarkersMoved = false;
  SheetCorners MarkerCorners;
  // The last good corners (none before the first sheet of a run is registered).
  std::optional<SheetCorners> LastGoodCorners;
  PageTagOperations Tags;
  // Statistical name decoder for "Photocopy Paper" (none yet: the name grid is read by marks).
  std::function<bool(const std::vector<std::string>&, std::string&)> NameDecoder;

  // ---- The current image ----
  fs::path CurrentImagePath;
  fs::path CurrentTemplatePath;
  Bitmap WorkBitmap;
  Bitmap BinBitmap;
  Tgbr2 PageBits, PageBitsNum, PageBitsSpare;
  SheetCorners Corners;
  RegistrationTransform Transform;
  MarkJudge Judge;
  int ErrorStage = 0;         // 0 read; 1 loading or corner search; 2 setup; 3 reversed test
  std::string ErrorMessage;   // why the sheet was not read
  bool Reversed = false;      // the sheet was found upside down (and turned when allowed)
  std::string FullLine, KatalogLine, CheckString, RangeString;
  fs::path KatPath;

  // ---- Multi-page sets ----
  std::vector<std::string> UrutMultiple;  // page templates in page order
  std::vector<std::string> PageCodeList;  // their [Global] vmrpage
  std::vector<std::string> ganti;         // log of template switches
  std::vector<std::string> FL;            // the files of the set's folder
  // Reads the page code of an image ("[n]"); none yet: every page counts as page 0.
  std::function<std::string(const Tgbr2& page, const SheetCorners& corners)> ReadPageCode;

  // Reads one image against the template (already loaded into the model by the caller).
  void ExtractImage(const fs::path& image, const fs::path& templatePath);
  // Page point of an element's first cell on the current page (the on-image tools).
  TPoint FieldOrigin(int element) const;
  // The page template for an image of a multi-page set.
  fs::path ChooseTemplateForPage(const fs::path& image, const fs::path& templatePath);
  // Fills UrutMultiple and PageCodeList for the templates of a multi-page folder.
  void LoadMultipleTemplates(const fs::path& folder);

 private:
  bool PageRound(const fs::path& image, fs::path& templatePath, int round);
  void Register(const fs::path& image);
  void WriteCorrectionTag(const fs::path& image);
  void SavePictureCrop(int left, int top, int width, int height, const std::string& name);

  TemplateModel& model_;
  TSensor& sensor_;
  EngineUi& ui_;
  fs::path batch_;
};

}  // namespace qvr
