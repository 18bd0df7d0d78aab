// Reading speed: draws N filled sheets of the 100-item test template, then reads them one
// after another on one core and prints sheets per second and the share of the time spent
// decoding the page files.
//
//   qvr_bench [sheets] [dpi] [gif|png|jpg]     (defaults: 50 200 gif)
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/image/picture_file.h"
#include "engine/options/sensor.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

using namespace qvr;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int dpi = argc > 2 ? std::max(50, std::atoi(argv[2])) : 200;
  const std::string ext = argc > 3 ? argv[3] : "gif";

  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("qvr_bench_" + std::to_string(rd()));
  fs::create_directories(folder);
  const fs::path templ = folder / "exam100.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr", templ);

  TemplateModel model;
  const LoadTemplateResult loaded = LoadTemplate(templ, model);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 1;
  }
  std::printf("drawing %d sheets at %d dpi as .%s ...\n", sheets, dpi, ext.c_str());
  std::vector<fs::path> images;
  std::vector<std::string> expected;
  for (int i = 0; i < sheets; ++i) {
    const exam100::Filling filling = exam100::RandomFilling(500 + i);
    ScanEffects scan;
    scan.Dpi = dpi;
    scan.AngleDegrees = (i % 7 - 3) * 0.4;
    scan.Noise = 0.001;
    scan.Spots = 50;
    scan.Seed = 11 + i;
    const std::string name = "page" + std::to_string(i) + "." + ext;
    images.push_back(folder / "exam100" / name);
    DrawTestSheetFile(templ, filling.marks, scan, images.back());
    expected.push_back(filling.FullLine(name));
  }

  TSensor sensor;
  SheetExtractor engine(model, sensor);
  double decodeSeconds = 0;
  int right = 0;
  const auto start = Clock::now();
  for (size_t i = 0; i < images.size(); ++i) {
    const auto d0 = Clock::now();
    const Bitmap page = LoadPictureFile(images[i]);
    decodeSeconds += std::chrono::duration<double>(Clock::now() - d0).count();
    (void)page;
    if (engine.ExtractImage(images[i], templ).FullLine == expected[i]) ++right;
  }
  const double total = std::chrono::duration<double>(Clock::now() - start).count();
  // Each sheet was decoded twice (once alone, once inside the extraction): the extraction's
  // own time is the total less the lone decodes.
  const double extractSeconds = total - decodeSeconds;
  std::printf("sheets read:        %d (%d read back exactly)\n", sheets, right);
  std::printf("sheets per second:  %.2f\n", sheets / extractSeconds);
  std::printf("decoding share:     %.1f %%\n", 100.0 * decodeSeconds / extractSeconds);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return right == sheets ? 0 : 2;
}
