#include "extractor/engine_link.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/tokens.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/read/pagereader.h"
#include "engine/template/template_loader.h"

namespace qvr {

struct ExtractorEngine::Reader {
  Reader(TemplateModel& model, ExtractorOptions& options, AnchorSettings& anchors, EngineUi& ui)
      : engine(model, options, ui) {
    engine.Reference().ShareSettings(&anchors);
  }
  SheetExtractor engine;
};

ExtractorEngine::ExtractorEngine(bool parallelWorker) : parallelWorker_(parallelWorker) {}

ExtractorEngine::~ExtractorEngine() = default;

void ExtractorEngine::SetUi(EngineUi* ui) {
  ui_ = ui ? ui : &NullEngineUi();
  // The reader keeps the sink it was made with; the next image makes a new one.
  reader_.reset();
}

bool ExtractorEngine::LoadTemplate(const fs::path& templatePath, std::string& message) {
  LoadTemplateOptions options;
  options.parallelWorker = parallelWorker_;
  LoadTemplateResult r = qvr::LoadTemplate(templatePath, Model, options);
  if (!r.ok) {
    message = r.message.empty() ? "Cannot load " + templatePath.string() : r.message;
    return false;
  }
  Options.AutoSensFields = Model.AutoSensFields;
  // A template with reference markers or corner anchors registers by them.
  Options.MarkerBasedReference = Model.Ui.VmrBasedReference;
  Anchors.LoadTemplate(Model.Reference);
  if (reader_) reader_->engine.LoadReference(Model.Reference);
  if (TemplateLoaded) TemplateLoaded();
  return true;
}

void ExtractorEngine::DecodeAhead(const fs::path& image) {
  // Two pages at most: the one about to be read and the next. A third means the batch
  // skipped a page; its decode is waited for and dropped.
  while (ahead_.size() >= 2) {
    ahead_.front().page.wait();
    ahead_.pop_front();
  }
  // The decode only reads the file; the page is turned and saved by the reading itself.
  ahead_.push_back({image, std::async(std::launch::async, [image] { return LoadPageFile(image); })});
}

SheetExtractor& ExtractorEngine::Engine() {
  if (!reader_) {
    reader_ = std::make_unique<Reader>(Model, Options, Anchors, *ui_);
    reader_->engine.Reference().Digits.ListPages(pageList_);
  }
  return reader_->engine;
}

void ExtractorEngine::ListPages(const std::vector<int>& pages) {
  pageList_ = pages;
  if (reader_) reader_->engine.Reference().Digits.ListPages(pageList_);
}

std::string ExtractorEngine::ReadLastPageCode() {
  if (!reader_ || !lastRegistered_) return {};
  SheetExtractor& e = reader_->engine;
  if (e.LastPage().Empty() || !e.ReadPageCode) return {};
  try {
    const BinarisedPage bin = BinarisePage(e.LastPage(), Model.OutBit);
    return e.ReadPageCode(bin.Bits, lastCorners_);
  } catch (const std::exception&) {
    return {};
  }
}

SheetResult ExtractorEngine::ExtractImage(const fs::path& image, const fs::path& templatePath) {
  SheetExtractor& e = Engine();
  e.ParallelWorker = parallelWorker_;
  // A batch (the Extract command, headless or scanning) files each page of a set under the
  // page its printed code names; a sheet read again stays with the page it is shown on,
  // and the page view offers the move when its code names another page.
  e.ExtractRunning = !ReExtractRunning;
  e.ReExtractRunning = ReExtractRunning;
  // A page that cannot be loaded must not leave the previous page standing for it, nor
  // the marks drawn over that page.
  e.ForgetLastPage();
  ui_->RestorePagePicture();
  Bitmap decoded;
  // This image's decode, if one was started; decodes started before it are not needed.
  auto mine = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) { return a.image == image; });
  if (mine != ahead_.end()) {
    try {
      decoded = mine->page.get();
      ++PagesDecodedAhead;
    } catch (const std::exception&) {
      // The reading decodes the file again and reports why it cannot.
    }
    for (auto it = ahead_.begin(); it != mine; ++it) it->page.wait();
    ahead_.erase(ahead_.begin(), mine + 1);
  }
  SheetResult r = e.ExtractImage(image, templatePath, std::move(decoded));
  lastCorners_ = r.Corners;
  lastRegistered_ = !r.Error || (r.Error->Stage != SheetStage::Load &&
                                  r.Error->Stage != SheetStage::Register);
  // A page that could not be loaded or registered still gets its "Error" line in the
  // catalogue, but the batch counts it and says so.
  if (r.Error && r.Error->Message.empty())
    r.Error->Message = std::string("the sheet could not be read (") + StageName(r.Error->Stage) + ")";
  return r;
}

SheetExtractor& ExtractorEngine::Reading() { return Engine(); }

const Bitmap* ExtractorEngine::PagePicture(const fs::path& image) const {
  if (!reader_) return nullptr;
  const SheetExtractor& e = reader_->engine;
  if (e.LastImage() != image || e.LastPage().Empty()) return nullptr;
  return &e.LastPage();
}

int ExtractorEngine::PageLabelPixels() const {
  const int h = reader_ ? reader_->engine.LastTransform().h : 0;
  if (h <= 0 || Model.FormHeight <= 0) return 13;
  const long points = std::lround(static_cast<double>(h) * 10.0 / Model.FormHeight);
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

void ExtractorEngine::LoadMultipleTemplates(const fs::path& folder) {
  // A batch lists the page templates before it loads the template, so the folder's name
  // (checked by the extractor) says whether this is a multi-page set, not the model.
  if (parallelWorker_) return;
  Engine().LoadMultipleTemplates(folder);
}

namespace {

CatalogueCompileSettings SettingsOf(const TemplateModel& Model, const ExtractorOptions& options) {
  CatalogueCompileSettings s;
  s.Header = Model.HeaderNames;
  s.IdWidth = Model.IdWidth;
  s.IdIsBarcode = Model.IdIsBarcode;
  for (int pos : Model.EditableFieldList) {
    const int n = pos + 1;
    if (Model.HasElement(n)) s.EditableFieldNames.push_back(Model.ElementName[n]);
  }
  // The blank-allowed positions belong to the element named "ID".
  for (int n = 1; n <= Model.ElementCount; ++n) {
    if (SameText(Model.ElementName[n], "ID")) {
      s.IdBlankMask = IdBlankPositions(IdMaskOf(Model.ElementCustom[n]));
      break;
    }
  }
  s.WarningLevelOn = options.WarningLevelOn;
  s.WarningLevelPercent = options.WarningLevelPercent;
  s.MultipleAnswerSymbol = options.AnswerSymbolText;
  s.MultipleIdSymbol = options.IdSymbolText;
  return s;
}

}  // namespace

CatalogueCompileSettings ExtractorEngine::CatalogueSettings() const { return SettingsOf(Model, Options); }

CatalogueCompileSettings ExtractorEngine::PageCatalogueSettings(const fs::path& pageTemplate) const {
  TemplateModel page;
  LoadTemplateOptions options;
  options.parallelWorker = parallelWorker_;
  if (!qvr::LoadTemplate(pageTemplate, page, options).ok) return CatalogueSettings();
  return SettingsOf(page, Options);
}

std::string ExtractorEngine::TemplateRefusal(const fs::path& templatePath) const {
  return qvr::TemplateRefusal(templatePath);
}

std::string ExtractorEngine::FormStyle(const fs::path& templatePath) const {
  auto ini = OpenTemplate(templatePath);
  if (!ini) return "QVR";
  return UpperCase(ini->ReadString("Global", "form_style", "QVR"));
}

}  // namespace qvr
