#pragma once
#include <functional>
// The reading engine as the workflow uses it: the template model of the current template,
// the options, and the per-image extraction, behind the BatchEngine calls.
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"
#include "engine/image/bitmap.h"
#include "engine/options/extractor_options.h"
#include "engine/register/blob_anchors.h"
#include "engine/template/template_model.h"
#include "extractor/batch.h"

namespace qvr {

class SheetExtractor;

class ExtractorEngine : public BatchEngine {
 public:
  explicit ExtractorEngine(bool parallelWorker = false);
  ~ExtractorEngine() override;

  bool LoadTemplate(const fs::path& templatePath, std::string& message) override;
  std::string TemplateRefusal(const fs::path& templatePath) const override;
  SheetResult ExtractImage(const fs::path& image, const fs::path& templatePath) override;
  // Starts decoding the next page on a second thread while the current one is read. The
  // batch asks for page i+1 before it reads page i, so up to two decodes are kept, each
  // with its image; the reading of an image takes its own decode and drops older ones.
  void DecodeAhead(const fs::path& image) override;
  CatalogueCompileSettings CatalogueSettings() const override;
  CatalogueCompileSettings PageCatalogueSettings(const fs::path& pageTemplate) const override;
  std::string FormStyle(const fs::path& templatePath) const override;
  bool PreviewAfterExtract() const override { return Options.PreviewAfterExtract; }
  bool RawDataFirst() const override { return Options.RawDataFirst; }
  std::string PageType() const override { return Model.PageType; }
  void LoadMultipleTemplates(const fs::path& folder) override;

  // Where the engine's status text and drawing go (the main window, or nothing).
  void SetUi(EngineUi* ui);
  EngineUi& Ui() const { return *ui_; }
  // Runs after every template load (a batch, a re-read, a review), so what follows the
  // template's fields in the window follows the template last loaded.
  std::function<void()> TemplateLoaded;

  // The page numbers of the set on show, kept by the page-number reader.
  void ListPages(const std::vector<int>& pages);
  // The page code printed on the sheet last read ("[2]"), read from its page as loaded
  // with its corners; "[]" when none is read, empty when no page of it is at hand.
  std::string ReadLastPageCode();

  // The page picture of the image last read, as loaded and turned; nullptr when that
  // image is not the one given or its picture could not be loaded.
  const Bitmap* PagePicture(const fs::path& image) const;
  // The pixel height of the text the readers write over that page: the page view's font
  // follows the sheet's height (points of a 96 dpi screen).
  int PageLabelPixels() const;

  // The reading engine itself (made on first use): the corners placed by hand, the last
  // good corners and where the last page lay, for the tools on the page view.
  SheetExtractor& Reading();

  // Pages whose reading used the decode started ahead (a page decoded twice is not counted).
  int PagesDecodedAhead = 0;

  TemplateModel Model;
  ExtractorOptions Options;
  // The anchor settings window's state: filled at every template load, edited by the
  // operator, read by the blob-anchor registration.
  AnchorSettings Anchors;
  std::string ChildJobFile;

 private:
  struct Reader;
  std::unique_ptr<Reader> reader_;
  // The pages decoded ahead, oldest first, each with its image.
  struct Ahead {
    fs::path image;
    std::future<Bitmap> page;
  };
  std::deque<Ahead> ahead_;
  bool parallelWorker_ = false;
  EngineUi* ui_ = &NullEngineUi();
  std::vector<int> pageList_;
  SheetCorners lastCorners_;
  bool lastRegistered_ = false;
  // Makes the reader when there is none yet (it keeps the page list).
  SheetExtractor& Engine();
};


}  // namespace qvr
