#include "extractor/batch.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "results/services/results_services.h"
#include "extractor/multipage.h"
#include "extractor/startup_files.h"

namespace qvr {

namespace {

// Restores the idle state however the walk ends.
class RunningGuard {
 public:
  RunningGuard(bool& running, BatchUi& ui) : running_(running), ui_(ui) {
    running_ = true;
    ui_.RunningChanged(true);
  }
  ~RunningGuard() {
    running_ = false;
    ui_.RunningChanged(false);
  }

 private:
  bool& running_;
  BatchUi& ui_;
};

// The image types of a batch folder in the order they are looked for.
constexpr const char* kBatchImageTypes[] = {".gif", ".jpg", ".png", ".bmp"};

// A count said in the number it takes: one for 1, many for any other.
std::string Counted(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the walk says of the image files it left out: how many of each type, and why.
std::string LeftOutNote(const std::vector<fs::path>& leftOut) {
  std::map<std::string, int> byType;
  for (const fs::path& p : leftOut) ++byType[LowerCase(p.extension().string())];
  std::string types;
  for (const auto& [ext, n] : byType) types += (types.empty() ? "" : ", ") + std::to_string(n) + " " + ext;
  return Counted(leftOut.size(), "image file of another type was", "image files of other types were") +
         " left out (" + types + "): a batch is read in the first image type found of .gif, .jpg, .png, .bmp";
}

// Removes what writes of an earlier run of the batch left behind when it was killed or the
// disk filled up: the temporary files beside the template, the catalogues, the sheets'
// result files, the pages and their copies.
void RemoveStaleBatchTempFiles(const fs::path& tpl) {
  const fs::path batch = BatchFolderOf(tpl);
  const fs::path images = ImageFolderOf(tpl);
  for (const fs::path& folder :
       {tpl.parent_path(), batch, ResolvePathNoCase(batch / kSheetResultFolder), images,
        ResolvePathNoCase(images / "sourceedit"), CheckedFolderFor(images.string())})
    RemoveStaleTempFiles(folder);
}

bool IsEmptyFile(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  return !ec && size == 0;
}

// Why a batch is not read when its result folder cannot be made.
std::string ResultFolderRefusal(const std::string& why) {
  return why + "\r\n\r\nNothing was extracted: the result of every sheet is written into that folder.";
}

// A headline, then for each of the first ten sheets a line that names it and says why.
std::string SheetsMessage(std::string text, const std::vector<std::string>& reasons) {
  constexpr size_t kNamed = 10;
  for (size_t i = 0; i < reasons.size() && i < kNamed; ++i) text += (i == 0 ? ":\n" : "\n") + reasons[i];
  if (reasons.size() > kNamed) text += "\n... and " + std::to_string(reasons.size() - kNamed) + " more";
  return text;
}

}  // namespace

std::string NotReadMessage(int count, const std::vector<std::string>& reasons) {
  return SheetsMessage(Counted(count, "image", "images") + " could not be read", reasons);
}

std::string NotWrittenMessage(int count, const std::vector<std::string>& reasons) {
  const std::string said = count == 1 ? std::string("1 sheet was read, but its result")
                                       : std::to_string(count) + " sheets were read, but their results";
  return SheetsMessage(said + " could not be written", reasons);
}

std::string FrameNotFoundMessage(int count, const std::vector<std::string>& names) {
  const std::string said = count == 1 ? std::string("1 sheet whose frame was not found keeps no values until its")
                                      : std::to_string(count) + " sheets whose frame was not found keep no values until their";
  return SheetsMessage(said + " corners are corrected", names);
}

std::string FrameNotFoundLine(const fs::path& image, bool readAtLastCorners) {
  return "Frame Error: " + image.filename().string() + ": its frame was not found; " +
         (readAtLastCorners ? "read at the last good corners, it" : "it") +
         " keeps no values until its corners are corrected";
}

std::string WithoutRulesMessage(int count, const std::string& why) {
  return why + "\n" + Counted(count, "sheet had its", "sheets had their") +
         " handwritten numbers read without the handwriting rules: every character of them reads as a blank.";
}

std::string ImageNotReadLine(const fs::path& image, const std::string& why) {
  if (why.find(image.string()) != std::string::npos) return why;
  return "cannot read " + image.string() + ": " + why;
}


std::string ScannedImageNotFoundMessage(const std::string& templatePath) {
  return "Scanned image for  \"" + templatePath + "\"  Not Found.\r\n\r\nPlease do \"Scan\"  first.";
}

std::string BatchFolderRefusal(const std::string& templatePath, const fs::path& folder) {
  std::string why;
  if (IsFolder(folder, &why)) return {};
  if (why.empty()) return ScannedImageNotFoundMessage(templatePath);
  return "Scanned image for  \"" + templatePath + "\"  cannot be read.\r\n\r\n" + why;
}

std::string CurrentTemplateRefusal(const BatchEngine& engine, const fs::path& templatePath) {
  if (NameExists(templatePath) && engine.FormStyle(templatePath) == "OMR") return {};
  return engine.TemplateRefusal(templatePath);
}

std::string TemplateRefusalWithoutBatch(const BatchEngine& engine, const fs::path& templatePath) {
  if (!NameExists(templatePath)) return {};
  return CurrentTemplateRefusal(engine, templatePath);
}

std::string ExtractRefusal(const BatchEngine& engine, const std::string& templatePath) {
  if (std::string refusal = BatchFolderRefusal(templatePath, ImageFolderOf(templatePath)); !refusal.empty()) {
    std::string notUsable = TemplateRefusalWithoutBatch(engine, templatePath);
    return notUsable.empty() ? refusal : notUsable;
  }
  return engine.TemplateRefusal(templatePath);
}

std::string BatchOptionsRefusal(const BatchOptionsFiles& files) {
  if (!files.FolderUnreadable.empty())
    return files.FolderUnreadable +
           "\r\n\r\nNothing was extracted: the sheets of this template are read with the options of its folder, "
           "and those could not be read.";
  if (files.FolderRead) return {};
  if (!files.ProgramUnreadable.empty())
    return files.ProgramUnreadable +
           "\r\n\r\nNothing was extracted: the sheets are read with the options of the program folder, and those "
           "could not be read.";
  if (!files.PresetUnreadable.empty())
    return files.PresetUnreadable +
           "\r\n\r\nNothing was extracted: without an options file the sheets are read with the sensitivity "
           "sliders this file presets, and it could not be read.";
  return {};
}

std::vector<fs::path> FindBatchImages(const fs::path& batchFolder) {
  for (const char* ext : kBatchImageTypes) {
    auto names = ListNamesByExt(batchFolder, ext);
    if (names.empty()) continue;
    std::vector<fs::path> out;
    for (const auto& n : names) out.push_back(batchFolder / n);
    return out;
  }
  std::vector<fs::path> out;
  if (auto source = FindPathNoCase(batchFolder / "sourceedit")) {
    // The colour copies are read as they are: there is no page image beside them.
    for (const auto& n : ListNamesByExt(*source, ".jpg")) out.push_back(*source / n);
  }
  return out;
}

std::vector<fs::path> LeftOutBatchImages(const fs::path& batchFolder) {
  std::vector<fs::path> out;
  bool walked = false;
  for (const char* ext : kBatchImageTypes) {
    const auto names = ListNamesByExt(batchFolder, ext);
    if (names.empty()) continue;
    if (!walked) {
      walked = true;
      continue;
    }
    for (const auto& n : names) out.push_back(batchFolder / n);
  }
  return out;
}

fs::path CheckedFolderFor(const std::string& batchFolder) {
  return ResolvePathNoCase(fs::path(batchFolder + "_checked"));
}

int PutSheetListLine(std::vector<std::string>& sheetLines, const std::string& imageName,
                     const std::string& catalogueLine, bool reExtract, bool multiPage) {
  if (reExtract) {
    for (size_t r = 0; r < sheetLines.size(); ++r) {
      if (ImageNameOfCatalogueLine(sheetLines[r]) == imageName) {
        sheetLines[r] = catalogueLine;
        return static_cast<int>(r);
      }
    }
  }
  if (multiPage) sheetLines.clear();
  sheetLines.push_back(catalogueLine);
  return static_cast<int>(sheetLines.size()) - 1;
}

std::string ReExtractImageName(std::string_view catalogueLine) {
  const auto parts = explode(",", LowerCase(catalogueLine));
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string t = Trim(parts[i]);
    if (t.rfind("image", 0) == 0) return t;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    for (const char* ext : {".gif", ".bmp", ".jpg", ".png"}) {
      if (parts[i].find(ext) != std::string::npos) return Trim(parts[i]);
    }
  }
  return {};
}

int AutoSenseSearch(const std::function<void()>& saveAutoSense,
                    const std::function<std::string(int slider)>& reread) {
  int v = 12;
  int rereads = 0;
  std::set<int> tried;
  for (;;) {
    saveAutoSense();
    if (v < 2 || v > 36) break;
    // A value that comes round again would repeat the same readings for ever.
    if (!tried.insert(v).second) break;
    const std::string line = reread(v);
    ++rereads;
    if (line.find('*') != std::string::npos) {
      v += 2;
    } else if (Trim(line).size() > 1) {
      break;
    } else {
      v -= 2;
    }
  }
  return rereads;
}

PageCompileSettings BatchRunner::PageSettings() const {
  return [this](const fs::path& page) { return engine_.PageCatalogueSettings(page); };
}

void BatchRunner::BuildSetCatalogues(const fs::path& tpl) {
  BuildAllCatalogues(tpl, state_.Catalogue, PageSettings());
  // A set's compile keeps no review list of its own, but the Empty and Multiple lists on show
  // are those of the template open before the batch: they are worked out for the page read,
  // as a single page's compile does, so that no other project's sheets stay listed and
  // counted as this one's.
  if (const CatalogueHooks hooks = ui_.CompileHooks(); hooks.EmptyAnswer) hooks.EmptyAnswer();
}

std::vector<std::string> BatchRunner::SheetsWithoutResultNotes(const BatchOutcome& out) const {
  // Sheets said one by one as they were met are only counted.
  const auto unsaid = [named = ui_.SaysEachSheet()](const std::vector<std::string>& reasons) {
    return named ? std::vector<std::string>{} : reasons;
  };
  std::vector<std::string> notes;
  if (out.Failed > 0) notes.push_back(NotReadMessage(out.Failed, unsaid(out.FailedReasons)));
  if (out.NotWritten > 0) notes.push_back(NotWrittenMessage(out.NotWritten, unsaid(out.NotWrittenReasons)));
  if (out.FrameErrors > 0) notes.push_back(FrameNotFoundMessage(out.FrameErrors, unsaid(out.FrameErrorImages)));
  return notes;
}

BatchRunner::BatchRunner(ExtractorState& state, BatchEngine& engine, ResultsServices& results,
                         BatchUi& ui)
    : state_(state), engine_(engine), results_(results), ui_(ui) {}

bool BatchRunner::ReadOne(const fs::path& image, const fs::path& tpl, int total,
                          BatchOutcome& out) {
  std::string why;
  bool notWritten = false;
  bool atNoCorners = false;
  try {
    const SheetResult r = engine_.ExtractImage(image, tpl);
    // A sheet whose frame was not found had its picture read: it is a frame error, also when
    // no frame had been found before it to read it at, never an image that could not be read.
    if (r.FrameNotFound && (!r.Error || r.Error->Stage == SheetStage::Register)) {
      ++out.FrameErrors;
      out.FrameErrorImages.push_back(image.filename().string());
      atNoCorners = r.Error.has_value();
      ui_.FrameNotFound(image, !atNoCorners);
    } else if (r.Error) {
      why = r.Error->Message.empty() ? StageName(r.Error->Stage) : r.Error->Message;
      notWritten = r.Error->Stage == SheetStage::Write;
    } else if (!r.HandwritingRulesNotRead.empty()) {
      ++out.ReadWithoutRules;
      out.RulesNotRead = r.HandwritingRulesNotRead;
    }
  } catch (const std::exception& e) {
    why = e.what();
    if (why.empty()) why = "the image could not be read";
  }
  if (!why.empty()) {
    // Most reasons name the file already; the others get its name.
    std::string named = why.find(image.string()) != std::string::npos ? why : image.filename().string() + ": " + why;
    // A sheet read whose result could not be written is said as such, not as a sheet that
    // could not be read: the fault is the disk's, not the page's.
    if (notWritten) {
      ++out.NotWritten;
      out.NotWrittenReasons.push_back(std::move(named));
      ui_.ResultNotWritten(image, why);
    } else {
      ++out.Failed;
      out.FailedReasons.push_back(std::move(named));
      ui_.ImageFailed(image, why);
    }
    return false;
  }
  if (atNoCorners) return false;
  ++out.Read;
  ui_.ImageRead(image, out.Read, total);
  return true;
}

bool BatchRunner::PrepareCheckedFolder(fs::path& checked, std::string& message) {
  checked.clear();
  if (!state_.AutosaveChecked) return true;
  checked = CheckedFolderFor(state_.BatchFolder);
  std::error_code ec;
  fs::create_directories(checked, ec);
  if (fs::is_directory(checked, ec)) return true;
  message = "Cannot create " + state_.BatchFolder + "_checked";
  ui_.Message(message);
  return false;
}

std::string BatchRunner::SaveChecked(const fs::path& image, const fs::path& checked) {
  try {
    ui_.SaveShownPage(image, checked / image.filename());
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void BatchRunner::WalkImages(const std::vector<fs::path>& images, const fs::path& tpl,
                             const fs::path& checked, BatchOutcome& out) {
  std::set<std::string> listed;
  if (state_.AppendMode) {
    for (const auto& line : state_.Catalogue.SheetLines) listed.insert(ImageNameOfCatalogueLine(line));
    // The pages of a set share one image folder: a page already in any page's catalogue
    // (also one moved there by hand) is not read again.
    if (state_.MultiPageMode) {
      for (const std::string& name : SetCatalogueImages(tpl)) listed.insert(name);
    }
  }
  const int total = static_cast<int>(images.size());
  // The images that are read, in walk order: empty files and, when appending, images
  // already in the sheet list are passed over.
  std::vector<fs::path> toRead;
  for (const fs::path& image : images) {
    if (IsEmptyFile(image)) {
      ++out.SkippedEmpty;
      continue;
    }
    if (state_.AppendMode && listed.count(image.filename().string())) continue;
    toRead.push_back(image);
  }
  std::string firstCheckedError;
  for (size_t i = 0; i < toRead.size(); ++i) {
    const fs::path& image = toRead[i];
    if (stopRequested_) {
      out.Stopped = true;
      break;
    }
    if (i + 1 < toRead.size()) engine_.DecodeAhead(toRead[i + 1]);
    ReadOne(image, tpl, total, out);
    ui_.ProcessEvents();
    // The copy shows the page as read, also a page whose reading failed half way.
    if (!checked.empty()) {
      std::string why = SaveChecked(image, checked);
      if (!why.empty() && out.CheckedNotSaved++ == 0) firstCheckedError = why;
    }
  }
  if (stopRequested_) out.Stopped = true;
  if (out.CheckedNotSaved > 0) {
    out.Message = Counted(out.CheckedNotSaved, "checked image", "checked images") +
                  " could not be saved: " + firstCheckedError;
    ui_.Message(out.Message);
  }
}

void BatchRunner::WalkJobList(const fs::path& batch, const fs::path& tpl, BatchOutcome& out) {
  const int total = static_cast<int>(JobList.size());
  for (const std::string& line : JobList) {
    if (stopRequested_) {
      out.Stopped = true;
      break;
    }
    // A job line names a file of the batch folder, never a path elsewhere.
    const std::string name = fs::path(line).filename().string();
    if (name.empty()) continue;
    auto image = FindPathNoCase(batch / name);
    if (!image) continue;
    ReadOne(*image, tpl, total, out);
    ui_.ProcessEvents();
  }
}

bool BatchRunner::OpenBatch(const fs::path& tpl, BatchOutcome& out) {
  engine_.LoadMultipleTemplates(tpl.parent_path());
  state_.MultiPageMode = IsMultiPageFolder(tpl);
  const fs::path batch = ImageFolderOf(tpl);
  state_.BatchFolder = batch.string();
  if (std::string refusal = BatchFolderRefusal(tpl.string(), batch); !refusal.empty()) {
    std::string notUsable = TemplateRefusalWithoutBatch(engine_, tpl);
    out.Result = notUsable.empty() ? BatchOutcome::NoBatchFolder : BatchOutcome::TemplateError;
    out.Message = notUsable.empty() ? std::move(refusal) : std::move(notUsable);
    ui_.Message(out.Message);
    return false;
  }
  state_.SheetFormStyle = engine_.FormStyle(tpl);
  if (state_.SheetFormStyle == "OMR") {
    out.Result = BatchOutcome::OmrForm;
    return false;
  }
  // A template that cannot be used starts no batch: no counter row, no stop panel, and the
  // results on show stay.
  if (std::string refusal = engine_.TemplateRefusal(tpl); !refusal.empty()) {
    out.Result = BatchOutcome::TemplateError;
    out.Message = std::move(refusal);
    ui_.Message(out.Message);
    return false;
  }
  // Every sheet's result is written into the result folder: when it cannot be made (a file
  // or a pipe stands at its name), that one cause is said once and no sheet is read, rather
  // than each sheet failing on it with the system's words.
  if (std::string why; !MakeFolders(ResolvePathNoCase(BatchFolderOf(tpl) / kSheetResultFolder), &why)) {
    out.Result = BatchOutcome::ResultFolderError;
    out.Message = ResultFolderRefusal(why);
    ui_.Message(out.Message);
    return false;
  }
  // The workers of a parallel batch write beside each other; their master sweeps.
  if (!WorkerWalk) RemoveStaleBatchTempFiles(tpl);
  ui_.StartExtractRow(tpl.filename().string());
  results_.EmptyResultGrids();
  return true;
}

BatchOutcome BatchRunner::ExtractBatch(const fs::path& templatePath) {
  BatchOutcome out;
  const fs::path tpl = templatePath;
  if (!OpenBatch(tpl, out)) return out;
  const fs::path batch = ImageFolderOf(tpl);
  if (state_.AppendMode) {
    auto lines = ReadLines(ResolvePathNoCase(BatchFolderOf(tpl) / kCatalogueFile), FileKind::Catalogue);
    auto full = ReadLines(ResolvePathNoCase(BatchFolderOf(tpl) / kFullCatalogueFile), FileKind::Catalogue);
    state_.Catalogue.SheetLines = lines ? *lines : std::vector<std::string>{};
    state_.Catalogue.FullLines = full ? *full : std::vector<std::string>{};
  } else {
    state_.Catalogue.SheetLines.clear();
    state_.Catalogue.FullLines.clear();
  }
  // The engine appends each sheet's line as it is read, so the list starts from here.
  ui_.SheetListReset();
  std::string why;
  if (!engine_.LoadTemplate(tpl, why)) {
    out.Result = BatchOutcome::TemplateError;
    out.Message = why;
    ui_.Message(why);
    return out;
  }
  // Only a template the walk takes becomes the current and the recent one.
  state_.RecentIndex = History(state_.Recents, tpl.string());
  state_.CurrentTemplatePath = tpl.string();
  fs::path checked;
  if (!PrepareCheckedFolder(checked, out.Message)) {
    out.Result = BatchOutcome::CheckedFolderError;
    return out;
  }

  std::vector<fs::path> leftOut;
  {
    stopRequested_ = false;
    state_.ReExtractRunning = false;
    RunningGuard guard(running_, ui_);
    if (!WorkerWalk) {
      leftOut = LeftOutBatchImages(batch);
      out.LeftOut = static_cast<int>(leftOut.size());
      WalkImages(FindBatchImages(batch), tpl, checked, out);
    } else {
      WalkJobList(batch, tpl, out);
    }
    ui_.UpdateTotals();
  }
  // The sheets' result files are written without waiting for the disk; they go to disk
  // together here, before the catalogue is built from them.
  SyncFileSystem(BatchFolderOf(tpl));

  if (WorkerWalk) return out;  // a worker's master builds the catalogue
  // A catalogue that cannot be written (a full disk) is said at the end with what the walk
  // met, in one message; the Data window then keeps what it shows.
  std::string catalogueFailure;
  try {
    if (state_.MultiPageMode) {
      BuildSetCatalogues(tpl);
      out.CatalogueBuilt = true;
    } else {
      out.CatalogueBuilt =
          BuildCatalogue(tpl, engine_.CatalogueSettings(), state_.Catalogue, ui_.CompileHooks());
    }
  } catch (const std::exception& e) {
    catalogueFailure = e.what();
  }
  if (catalogueFailure.empty()) {
    results_.ReloadData(tpl.string());
    if (engine_.PreviewAfterExtract()) {
      results_.PrintScores();
      const bool raw = engine_.RawDataFirst() || engine_.PageType().rfind("0", 0) == 0;
      results_.ShowPage(raw ? ResultsPage::Raw : ResultsPage::DataView);
    }
  }
  // What the walk passed over or could not read or write is said once at its end, so an
  // empty catalogue never comes without a reason.
  std::vector<std::string> notes = SheetsWithoutResultNotes(out);
  if (!catalogueFailure.empty()) notes.push_back(catalogueFailure);
  if (out.ReadWithoutRules > 0) notes.push_back(WithoutRulesMessage(out.ReadWithoutRules, out.RulesNotRead));
  if (out.SkippedEmpty > 0)
    notes.push_back(out.SkippedEmpty == 1
                        ? "1 empty image file was skipped (a scanner may still be writing it)"
                        : std::to_string(out.SkippedEmpty) +
                              " empty image files were skipped (a scanner may still be writing them)");
  if (out.Read == 0 && out.NotWritten == 0 && out.FrameErrors == 0 && !out.Stopped && !state_.AppendMode)
    notes.push_back("No readable image was found in " + batch.string());
  if (!notes.empty()) {
    out.Message.clear();
    for (const std::string& n : notes) out.Message += (out.Message.empty() ? "" : "\n") + n;
    ui_.Message(out.Message);
  }
  // The rule is kept, but the files it passes over are never passed over in silence.
  if (!leftOut.empty()) ui_.StatusNote(LeftOutNote(leftOut));
  return out;
}

bool BatchRunner::ReExtractSheet(const std::string& imageName, std::string& message) {
  const fs::path tpl = state_.CurrentTemplatePath;
  state_.MultiPageMode = IsMultiPageFolder(tpl);
  const fs::path batch = ImageFolderOf(tpl);
  state_.BatchFolder = batch.string();
  if (!engine_.LoadTemplate(tpl, message)) return false;
  engine_.LoadMultipleTemplates(tpl.parent_path());
  // The name comes from a catalogue line: only its file-name part is used.
  const std::string name = fs::path(imageName).filename().string();
  auto image = FindPathNoCase(batch / name);
  if (!image) {
    message = (batch / name).string() + "  Not Found";
    return false;
  }
  state_.BatchFolder = image->parent_path().string();
  fs::path checked;
  if (!PrepareCheckedFolder(checked, message)) return false;
  state_.ReExtractRunning = engine_.ReExtractRunning = true;
  try {
    const SheetResult r = engine_.ExtractImage(*image, tpl);
    // The sheet still gets its "Error" line below.
    if (r.Error) message = r.Error->Message.empty() ? StageName(r.Error->Stage) : r.Error->Message;
  } catch (const std::exception& e) {
    message = e.what();
  }
  state_.ReExtractRunning = engine_.ReExtractRunning = false;
  SyncFileSystem(*image);
  if (!checked.empty()) {
    std::string why = SaveChecked(*image, checked);
    if (!why.empty() && message.empty()) message = why;
  }
  try {
    UpdateCatalogueEntry(tpl, tpl, image->filename().string(), engine_.CatalogueSettings(),
                         state_.Catalogue, ui_.CompileHooks());
  } catch (const std::exception& e) {
    message = e.what();
  }
  return message.empty();
}

bool BatchRunner::PrepareScanExtract(const fs::path& templatePath, BatchOutcome& out) {
  const fs::path tpl = templatePath;
  if (!OpenBatch(tpl, out)) return false;
  state_.Catalogue.SheetLines.clear();
  state_.Catalogue.FullLines.clear();
  ui_.SheetListReset();
  state_.CurrentTemplatePath = tpl.string();
  std::string why;
  if (!engine_.LoadTemplate(tpl, why)) {
    out.Result = BatchOutcome::TemplateError;
    out.Message = why;
    ui_.Message(why);
    return false;
  }
  state_.ReExtractRunning = engine_.ReExtractRunning = false;
  return true;
}

bool BatchRunner::ExtractOne(const fs::path& image, const fs::path& templatePath, BatchOutcome& out) {
  return ReadOne(image, templatePath, out.Read + out.Failed + out.NotWritten + 1, out);
}

void BatchRunner::FinishScanExtract(const fs::path& templatePath, BatchOutcome& out) {
  const fs::path tpl = templatePath;
  SyncFileSystem(BatchFolderOf(tpl));
  if (state_.MultiPageMode) {
    BuildSetCatalogues(tpl);
    out.CatalogueBuilt = true;
  } else {
    out.CatalogueBuilt = BuildCatalogue(tpl, engine_.CatalogueSettings(), state_.Catalogue, ui_.CompileHooks());
  }
  results_.ReloadData(tpl.string());
  if (engine_.PreviewAfterExtract()) {
    results_.PrintScores();
    const bool raw = engine_.RawDataFirst() || engine_.PageType().rfind("0", 0) == 0;
    results_.ShowPage(raw ? ResultsPage::Raw : ResultsPage::DataView);
  }
  for (const std::string& note : SheetsWithoutResultNotes(out)) ui_.Message(note);
  if (out.ReadWithoutRules > 0) ui_.Message(WithoutRulesMessage(out.ReadWithoutRules, out.RulesNotRead));
}

}  // namespace qvr
