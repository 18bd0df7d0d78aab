// Parallel extraction: draws N filled sheets of the sample template and reads them through
// the master's dispatch with real worker processes (the built qvrX), for 1 worker up to
// the number of processors this process may use, then builds the catalogue as the master
// does. Prints the wall time, sheets per second, the speed-up over one worker and the
// share of the time spent starting the workers (the start delays between them).
//
//   parallel_bench [sheets] [start delay ms]     (defaults: 400 400)
#include <QGuiApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "extractor/engine_link.h"
#include "extractor/parallel.h"
#include "extractor/parallel_master.h"
#include "testsupport/sheet_drawer.h"

using namespace qvr;
using Clock = std::chrono::steady_clock;

namespace {

std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
  return s;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
  const std::string delay = argc > 2 ? argv[2] : "400";
  const fs::path qvrX = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "qvrX";
  if (!fs::exists(qvrX)) {
    std::fprintf(stderr, "%s is not built\n", qvrX.string().c_str());
    return 1;
  }

  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("parallel_bench_" + std::to_string(rd()));
  const fs::path templ = folder / "exam.qvr";
  const fs::path home = folder / "home";
  fs::create_directories(folder / "exam");
  fs::create_directories(home);
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", templ);
  // The workers' program folder, and their progress lines out of the way.
  qputenv("QVR_HOME", QByteArray::fromStdString(home.string()));

  std::printf("drawing %d sheets ...\n", sheets);
  std::fflush(stdout);
  std::mt19937 rng(42);
  for (int i = 0; i < sheets; ++i) {
    SheetMarks marks;
    marks.Answers("ID", RandomText(rng, "0123456789", 5))
        .Answers("IDNAME", RandomText(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5))
        .Answers("J1", RandomText(rng, "ABCDE", 20));
    ScanEffects scan;
    scan.Dpi = 150;
    scan.AngleDegrees = (i % 7 - 3) * 0.4;
    scan.Noise = 0.001;
    scan.Spots = 50;
    scan.Seed = 11 + static_cast<unsigned>(i);
    char name[32];
    std::snprintf(name, sizeof name, "image%04d.gif", i);
    DrawTestSheetFile(templ, marks, scan, folder / "exam" / name);
  }

  const int processors = AllowedProcessorCount();
  std::printf("sheets: %d GIF at 150 dpi; processors: %d; start delay: %s ms\n", sheets,
              processors, delay.c_str());
  std::printf("%8s %10s %10s %9s %14s %8s\n", "workers", "wall s", "sheets/s", "speed-up",
              "starting s", "share");
  double oneWorker = 0;
  bool ok = true;
  for (int n = 1; n <= processors; ++n) {
    std::error_code ec;
    fs::remove_all(folder / "exam" / "unik", ec);
    ExtractorOptions options;
    options.SetWorkerCount = true;
    options.WorkerCountSetting = n;
    options.StartDelay = delay;
    ParallelMaster master(options);
    master.ReadProgramAndDelay();
    master.Program = QString::fromStdString(qvrX.string());
    const auto start = Clock::now();
    std::string message;
    if (master.DispatchParallelJobs(templ.string(), message) != ParallelMaster::Dispatch::Started) {
      std::fprintf(stderr, "%s\n", message.c_str());
      return 1;
    }
    const auto started = Clock::now();
    QEventLoop wait;
    QObject::connect(&master, &ParallelMaster::JobsEnded, &wait, &QEventLoop::quit);
    if (master.JobsRunning) wait.exec();
    // The catalogue, as the master builds it at the end.
    ExtractorEngine engine;
    std::string why;
    engine.LoadTemplate(templ, why);
    CatalogueModel model;
    BuildCatalogue(templ, engine.CatalogueSettings(), model);
    const auto end = Clock::now();
    const double wall = Seconds(start, end);
    const double starting = Seconds(start, started);
    if (n == 1) oneWorker = wall;
    const int read = CountKatFiles(folder / "exam");
    if (read != sheets || !master.Failures.empty()) ok = false;
    std::printf("%8d %10.2f %10.1f %9.2f %14.2f %7.0f%%%s\n", n, wall, sheets / wall,
                oneWorker / wall, starting, 100.0 * starting / wall,
                read == sheets ? "" : "  (sheets missing)");
    std::fflush(stdout);
  }
  std::printf("(the watch looks once a second, so each wall time includes up to 1 s of it)\n");
  std::error_code ec;
  fs::remove_all(folder, ec);
  return ok ? 0 : 1;
}
