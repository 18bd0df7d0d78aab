// The program's overhead over the engine: draws N filled sheets of the sample template,
// reads them once through the engine alone and once through "qvrX <template> xc" (the
// whole program: start-up, the batch walk, the catalogue), and prints sheets per second
// for both.
//
//   qvrx_bench [sheets] [dpi]     (defaults: 200 150)
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/options/sensor.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

using namespace qvr;
using Clock = std::chrono::steady_clock;

namespace {

std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
  return s;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int dpi = argc > 2 ? std::max(50, std::atoi(argv[2])) : 150;
  const fs::path qvrX = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "qvrX";
  if (!fs::exists(qvrX)) {
    std::fprintf(stderr, "%s is not built\n", qvrX.string().c_str());
    return 1;
  }

  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("qvrx_bench_" + std::to_string(rd()));
  const fs::path templ = folder / "exam.qvr";
  fs::create_directories(folder / "exam");
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", templ);

  std::printf("drawing %d sheets at %d dpi ...\n", sheets, dpi);
  std::mt19937 rng(42);
  std::vector<fs::path> images;
  for (int i = 0; i < sheets; ++i) {
    SheetMarks marks;
    marks.Answers("ID", RandomText(rng, "0123456789", 5))
        .Answers("IDNAME", RandomText(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5))
        .Answers("J1", RandomText(rng, "ABCDE", 20));
    ScanEffects scan;
    scan.Dpi = dpi;
    scan.AngleDegrees = (i % 7 - 3) * 0.4;
    scan.Noise = 0.001;
    scan.Spots = 50;
    scan.Seed = 11 + i;
    char name[32];
    std::snprintf(name, sizeof name, "image%04d.gif", i);
    images.push_back(folder / "exam" / name);
    DrawTestSheetFile(templ, marks, scan, images.back());
  }

  // The engine alone: the template loaded once, every image read in name order.
  TemplateModel model;
  const LoadTemplateResult loaded = LoadTemplate(templ, model);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 1;
  }
  TSensor sensor;
  SheetExtractor engine(model, sensor);
  engine.ExtractRunning = true;
  auto start = Clock::now();
  for (const fs::path& image : images) engine.ExtractImage(image, templ);
  const double engineSeconds = Seconds(start);

  // The whole program, headless, on the same batch.
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
  p.setStandardErrorFile(QProcess::nullDevice());
  start = Clock::now();
  p.start(QString::fromStdString(qvrX.string()),
          {QString::fromStdString(templ.string()), "xc"});
  p.waitForFinished(-1);
  const double programSeconds = Seconds(start);
  const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;

  std::printf("sheets:                  %d at %d dpi (GIF)\n", sheets, dpi);
  std::printf("engine alone:            %.2f s, %.1f sheets/s\n", engineSeconds,
              sheets / engineSeconds);
  std::printf("qvrX <template> xc:      %.2f s, %.1f sheets/s%s\n", programSeconds,
              sheets / programSeconds, ok ? "" : "  (qvrX failed)");
  std::printf("program overhead:        %.2f s (%.1f%%)\n", programSeconds - engineSeconds,
              100.0 * (programSeconds - engineSeconds) / engineSeconds);
  std::error_code ec;
  fs::remove_all(folder, ec);
  return ok ? 0 : 1;
}
