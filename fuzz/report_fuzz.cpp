// The report layout file (.dtp): read into a report over a small grid, laid out and drawn.
#include <QGuiApplication>
#include <QImage>

#include "fuzz/fuzz_support.h"
#include "results/reports/report_engine.h"

namespace {

// One application for the whole run, made on the first call and kept static because the argc and
// argv it is given must outlive it.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "fuzz_report";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  const auto dir = qvr::fuzz::FreshScratch();
  const auto file = qvr::fuzz::WriteInput(dir, "layout.dtp", data, size);
  qvr::StringGrid grid;
  grid.SetSize(3, 4);
  // Three columns by four rows; SetSize and SetCell take the column first, then the row.
  const char* const cells[4][3] = {{"No", "ID", "Score"}, {"1", "A01", "90"}, {"2", "A02", "75"}, {"3", "A03", "60"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) grid.SetCell(c, r, cells[r][c]);
  qvr::ReportEngine tmg;
  tmg.StartupFolder = dir;
  // A layout the preview rejects ends the run.
  if (!tmg.PreviewGrid(file.string(), "Fuzz", grid)) return 0;
  // Only the first two pages at most are drawn, however many the layout makes.
  for (int k = 1; k <= std::min(tmg.PageCount(), 2); ++k) tmg.RenderPage(k);
  return 0;
}
