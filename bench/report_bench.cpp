// Report engine speed: a 5,000-row x 200-column grid laid out and every page of every part
// drawn into the preview bitmap, then the same grid exported as a workbook.
#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "results/commands/grid_exports.h"
#include "results/reports/report_engine.h"

int main(int argc, char* argv[]) {
  // Set before the application object is built, so drawing works without a display; any platform
  // already chosen is overridden.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rows = 5000, cols = 200;
  // Columns come first, plus one header row kept fixed. Values follow (r*7 + c*13) % 1000: row 1,
  // column 2 gives 33.
  qvr::StringGrid grid(cols, rows + 1);
  grid.SetFixedRows(1);
  for (int c = 0; c < cols; ++c) {
    grid.SetCell(c, 0, "Item " + std::to_string(c));
    for (int r = 1; r <= rows; ++r) grid.SetCell(c, r, std::to_string((r * 7 + c * 13) % 1000));
  }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };

  qvr::ReportEngine tmg;
  const auto t0 = Clock::now();
  // Layout alone is timed between t0 and t1; a failed preview exits with 1.
  if (!tmg.PreviewGrid("", "Benchmark", grid)) return 1;
  const auto t1 = Clock::now();
  long drawn = 0;
  for (int part = 0; part < tmg.PartCount(); ++part) {
    tmg.SelectedPart = part;
    // PageCount is asked again after each part is selected.
    for (int page = 1; page <= tmg.PageCount(); ++page) {
      const QImage img = tmg.RenderPage(page);
      // Only images with a width are counted, and the per-page time divides by that count.
      drawn += img.width() > 0;
    }
  }
  const auto t2 = Clock::now();
  std::printf("layout of %d x %d: %.3f s\n", rows, cols, seconds(t0, t1));
  // The pages figure is the page count of the last selected part.
  std::printf("drawing %ld pages (%d pages x %d parts): %.2f s, %.1f ms a page\n", drawn, tmg.PageCount(),
              tmg.PartCount(), seconds(t1, t2), 1000.0 * seconds(t1, t2) / static_cast<double>(drawn));

  const auto dir = std::filesystem::temp_directory_path() / "qvr_report_bench";
  std::filesystem::create_directories(dir);
  qvr::GridExports xl;
  const auto t3 = Clock::now();
  // Only the export call is timed; its result decides the exit code.
  const bool ok = xl.ExportGridToXlsx(grid, (dir / "bench.csv").string());
  const auto t4 = Clock::now();
  std::printf("workbook export of %d cells: %.2f s (%s)\n", (rows + 1) * cols, seconds(t3, t4), ok ? "written" : "FAILED");
  // The folder is removed whether or not the export succeeded.
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
