#pragma once
// The set-up of the tests that draw sheets of the test template exam100.qvr and read them:
// a copy of the template in a scratch folder of its own, loaded into the model an extractor
// reads with. A test may add fields to the model before it draws its sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/extract/extract_image.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr::exam100 {

class DrawnSheetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Letters inside the bubbles need fonts, which need an application object.
    testsupport::StartTestApp("exam100_sheets");
  }

  void SetUp() override {
    template_ = dir_.path() / "exam100.qvr";
    std::filesystem::copy_file(
        std::filesystem::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr", template_);
    const LoadTemplateResult loaded = LoadTemplate(template_, model_);
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }

  // A field added to the model: `size` cells (columns x rows) from (x, y), 16 apart as the
  // template's cells are, each cell standing for its column's number.
  int AddField(char kind, const std::string& name, int x, int y, Point size, int items) {
    const int n = ++model_.ElementCount;
    model_.ElementKind[n] = kind;
    model_.ElementName[n] = name;
    model_.ElementItemCount[n] = items;
    model_.ElementSize[n] = size;
    for (int r = 0; r < size.y; ++r)
      for (int c = 0; c < size.x; ++c)
        model_.ElementCells[n].push_back(BubbleCell{x + 16 * c, y + 16 * r, ' ', c + 1});
    return n;
  }

  TempDir dir_;
  std::filesystem::path template_;
  TemplateModel model_;
  ExtractorOptions options_;
  SheetExtractor engine_{model_, options_};
};

}  // namespace qvr::exam100
