// The designer's editing costs on a large design (1,720 objects) and a typical sheet (200):
// milliseconds per undo snapshot, per undo restore (rebuilding the design from a snapshot)
// and per zoom change (every object redrawn for the canvas). Run by hand:
//   QT_QPA_PLATFORM=offscreen ./designer_bench
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "designer/app/designer_window.h"
#include "engine/core/objecttype.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Fills the design with count objects of the usual kinds spread over the page.
void Fill(qvr::DesignerWindow& f, int count) {
  const int types[] = {qvr::otAnswer, qvr::otAnswer, qvr::otAnswer, qvr::otBox, qvr::otText,
                       qvr::otId, qvr::otTitle, qvr::otChecklist};
  for (int k = 0; k < count; ++k) {
    const int type = types[k % 8];
    const int x = 40 + (k % 7) * 100;
    const int y = 40 + ((k / 7) % 20) * 48;
    f.State.SetPendingType(type);
    f.State.CreateObjectFromDrag(x, y, x + 80, y + 40);
  }
}

void Measure(int count) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "designer_bench";
  std::filesystem::create_directories(dir);
  qvr::DesignerWindow f(dir, dir, "qvrE");
  f.resize(1200, 1000);
  f.show();
  QApplication::processEvents();
  f.NewDesign(false);
  Fill(f, count);
  f.ApplyZoom();

  constexpr int kRounds = 10;
  auto t0 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    f.State.ObjectAt(r % count)->DesignLeft += 16;  // each snapshot a new state
    f.State.TakeSnapshot("Move");
  }
  auto t1 = Clock::now();
  for (int r = 0; r < kRounds; ++r) f.State.RestoreUndoEntry(1 + r % 5);
  auto t2 = Clock::now();
  for (int r = 0; r < kRounds; ++r) {
    f.State.ZoomText = r % 2 ? "100 %" : "150 %";
    f.ApplyZoom();
  }
  auto t3 = Clock::now();
  std::printf("%5d objects: TakeSnapshot %.2f ms, undo restore %.2f ms, ApplyZoom %.2f ms\n",
              count, Ms(t0, t1) / kRounds, Ms(t1, t2) / kRounds, Ms(t2, t3) / kRounds);
  f.State.Design.Modified = false;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Measure(200);
  Measure(1720);
  return 0;
}
