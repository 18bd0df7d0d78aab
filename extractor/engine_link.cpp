#include "extractor/engine_link.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/tokens.h"
#include "engine/extract/extract_image.h"
#include "engine/read/pagereader.h"
#include "engine/template/template_loader.h"

namespace qvr {

struct ExtractorEngine::Reader {
  Reader(TemplateModel& model, TSensor& sensor, EngineUi& ui) : engine(model, sensor, ui) {}
  TPERAS_MULTIPLE engine;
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
  Sensor.AutoSensFields = Model.AutoSensFields;
  return true;
}

void ExtractorEngine::ExtractImage(const fs::path& image, const fs::path& templatePath) {
  if (!reader_) reader_ = std::make_unique<Reader>(Model, Sensor, *ui_);
  TPERAS_MULTIPLE& e = reader_->engine;
  e.ParallelWorker = parallelWorker_;
  e.ExtractRunning = true;
  e.ReExtractRunning = ReExtractRunning;
  // A page that cannot be loaded must not leave the previous page standing for it, nor
  // the marks drawn over that page.
  e.WorkBitmap = Bitmap();
  ui_->RestorePagePicture();
  e.ExtractImage(image, templatePath);
  // A page that could not be loaded or registered still gets its "Error" line in the
  // catalogue, but the batch counts it and says so.
  if (e.ErrorStage != 0) {
    throw std::runtime_error(e.ErrorMessage.empty() ? "the sheet could not be registered"
                                                    : e.ErrorMessage);
  }
}

const Bitmap* ExtractorEngine::PagePicture(const fs::path& image) const {
  if (!reader_) return nullptr;
  const TPERAS_MULTIPLE& e = reader_->engine;
  if (e.CurrentImagePath != image || e.WorkBitmap.Empty()) return nullptr;
  return &e.WorkBitmap;
}

int ExtractorEngine::PageLabelPixels() const {
  const int h = reader_ ? reader_->engine.Transform.h : 0;
  if (h <= 0 || Model.FormHeight <= 0) return 13;
  const long points = std::lround(static_cast<double>(h) * 10.0 / Model.FormHeight);
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

void ExtractorEngine::LoadMultipleTemplates(const fs::path& folder) {
  if (parallelWorker_ || !Model.MultiPageMode) return;
  if (!reader_) reader_ = std::make_unique<Reader>(Model, Sensor, *ui_);
  reader_->engine.LoadMultipleTemplates(folder);
}

KatalogSettings ExtractorEngine::CatalogueSettings() const {
  KatalogSettings s;
  s.Header = Model.myHeaderXX;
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
  s.WarningLevel = Sensor.WarningLevel;
  s.TrackBarWarningLevel = Sensor.TrackBarWarningLevel;
  s.MultipleAnswerSymbol = Sensor.Edit1;
  s.MultipleIdSymbol = Sensor.Edit2;
  return s;
}

std::string ExtractorEngine::FormStyle(const fs::path& templatePath) const {
  auto ini = OpenTemplate(templatePath);
  if (!ini) return "QVR";
  return UpperCase(ini->ReadString("Global", "form_style", "QVR"));
}

}  // namespace qvr
