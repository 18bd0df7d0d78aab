// The program against the engine: draws N filled sheets of the sample template, reads them
// once through the engine alone and then through "qvrX <template> xc" (the whole program:
// start-up, the batch walk with the next page decoded ahead, the catalogue), once on every
// core and once held to one core. Prints sheets per second and the peak resident size of
// each qvrX run; run it with 100 and with 1000 sheets to see that memory stays flat.
//
//   qvrx_bench [sheets] [dpi]     (defaults: 200 150)
#include <QGuiApplication>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/options/extractor_options.h"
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

struct ChildRun {
  bool ok = false;
  double seconds = 0;
  long peakKiB = 0;
};

// Runs qvrX on the template with its program folder in home; oneCore holds it to the
// first core it may use.
ChildRun RunQvrX(const fs::path& qvrX, const fs::path& templ, const fs::path& home,
                 bool oneCore) {
  ChildRun run;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (oneCore) {
      cpu_set_t all;
      CPU_ZERO(&all);
      sched_getaffinity(0, sizeof all, &all);
      cpu_set_t one;
      CPU_ZERO(&one);
      for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &all)) {
          CPU_SET(c, &one);
          break;
        }
      }
      sched_setaffinity(0, sizeof one, &one);
    }
    setenv("QVR_HOME", home.c_str(), 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execl(qvrX.c_str(), qvrX.c_str(), templ.c_str(), "xc", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKiB = usage.ru_maxrss;
  }
  run.seconds = Seconds(start);
  return run;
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
  const fs::path home = folder / "home";
  fs::create_directories(folder / "exam");
  fs::create_directories(home);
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
  ExtractorOptions options;
  SheetExtractor engine(model, options);
  engine.ExtractRunning = true;
  const auto start = Clock::now();
  for (const fs::path& image : images) engine.ExtractImage(image, templ);
  const double engineSeconds = Seconds(start);

  const ChildRun all = RunQvrX(qvrX, templ, home, false);
  const ChildRun one = RunQvrX(qvrX, templ, home, true);

  std::printf("sheets:                  %d at %d dpi (GIF)\n", sheets, dpi);
  std::printf("engine alone, one core:  %.2f s, %.1f sheets/s\n", engineSeconds,
              sheets / engineSeconds);
  std::printf("qvrX xc, every core:     %.2f s, %.1f sheets/s, peak %ld KiB%s\n", all.seconds,
              sheets / all.seconds, all.peakKiB, all.ok ? "" : "  (qvrX failed)");
  std::printf("qvrX xc, one core:       %.2f s, %.1f sheets/s, peak %ld KiB%s\n", one.seconds,
              sheets / one.seconds, one.peakKiB, one.ok ? "" : "  (qvrX failed)");
  std::error_code ec;
  fs::remove_all(folder, ec);
  return all.ok && one.ok ? 0 : 1;
}
