// Data window speed and memory on a big project: `datawindow_bench [sheets] [items]`
// (5,000 x 200 by default). An examination project of that size is written to a temporary
// folder (a template, the catalogue header and a catalogue with one key sheet), then timed
// through the window: opening it (catalogue read, scoring, grids shown), a linked header
// sort by the score and by an item, a column fit, data view filters, the question answer
// analysis box, a re-score after the right score changed, the statistics, the option and
// group analyses, the workbook export of the side-by-side grid, and the peak resident size.
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "results/analysis/ui/analysis_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/commands/grid_exports.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

long PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// The program's own processor time, in ms: on a machine shared with other work the wall
// time also counts the waits for a core.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <typename F>
void Time(const char* what, F&& run) {
  const auto a = Clock::now();
  const double cpuA = CpuMs();
  run();
  const double cpuB = CpuMs();
  const auto b = Clock::now();
  std::printf("%-58s %9.1f ms  (processor %9.1f ms)\n", what, Ms(a, b), cpuB - cpuA);
  std::fflush(stdout);
}

// The template, header and catalogue of an examination: one ID field, items answered from
// "ABCDE", a key sheet "000" first; answers drawn from a fixed seed.
void WriteProject(const fs::path& dir, int sheets, int items) {
  fs::create_directories(dir / "exam");
  std::ofstream tpl(dir / "exam.qvr", std::ios::binary);
  tpl << "[Global]\r\npagetype=1\r\nIDKEY=000\r\nElement=ID,J1,\r\n"
      << "[ID]\r\ntype=6\r\ncol=6\r\n"
      << "[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=" << items << "\r\ncol=5\r\ntext=ABCDE\r\n";
  std::ofstream header(dir / "exam" / "header_Full_katalog.txt", std::ios::binary);
  header << "ID\r\nIDNAME\r\nJ1\r\n";
  std::ofstream cat(dir / "exam" / "Full_katalog.txt", std::ios::binary);
  const char letters[] = "ABCDE";
  std::string key;
  for (int c = 0; c < items; ++c) key += letters[(c * 7) % 5];
  cat << "\"000\",\"\",\"" << key << "\",key.gif,Default\r\n";
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  std::string answers(static_cast<size_t>(items), ' ');
  for (int s = 1; s <= sheets; ++s) {
    const int skill = static_cast<int>(next() % 100);
    for (int c = 0; c < items; ++c) {
      const unsigned roll = next() % 100;
      answers[static_cast<size_t>(c)] = roll < static_cast<unsigned>(skill) ? key[static_cast<size_t>(c)]
                                        : roll % 17 == 0                    ? ' '
                                                                            : letters[roll % 5];
    }
    cat << "\"" << 100000 + next() % 900000 << "\",\"Name " << s << "\",\"" << answers << "\",image" << s
        << ".gif,Default\r\n";
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const int items = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  const fs::path dir = fs::temp_directory_path() / ("qvr_datawindow_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  WriteProject(dir, sheets, items);
  const std::string templatePath = (dir / "exam.qvr").string();
  std::printf("project: %d sheets x %d items (resident before opening: %ld MB)\n", sheets, items,
              PeakMegabytes());

  qvr::ResultsSide side;
  qvr::DataWindow* w = side.EnsureDataWindow();
  w->resize(1200, 800);
  w->show();
  Time("open the project into the Data window", [&] { side.OpenProcessedData(templatePath, false, false); });
  qvr::DataWindowState& d = side.State();
  std::printf("  grids: ID grid %d rows, answer grid %d columns, side-by-side grid %d columns\n",
              d.IdGrid.RowCount(), d.AnswerGrid.ColCount(), d.SideBySideGrid.ColCount());
  Time("linked header sort by Score (number)", [&] { w->ResultGridPressed(w->ScoreGrid, 0, 2, 40, 4); });
  Time("linked header sort by item 8 (text)", [&] { w->ResultGridPressed(w->AnswerGrid, 0, 7, 50, 4); });
  Time("column fit of Secondary_ID (double press)", [&] {
    w->ResultGridPressed(w->IdGrid, 5, 2, 80, 90);
    w->ResultGridPressed(w->IdGrid, 5, 2, 80, 90);
  });

  auto filter = [&](const char* column, const char* op, const char* value, bool number) {
    w->FilterColumnChoice->setEditText(column);
    w->FilterOperatorChoice->setCurrentText(op);
    w->FilterValueChoice->setEditText(value);
    (number ? static_cast<QRadioButton*>(w->FilterAsNumberButton) : w->FilterAsTextButton)->setChecked(true);
    const std::string what = std::string("data view filter ") + column + " " + op + " " + value +
                             (number ? " (Number)" : " (Text)");
    Time(what.c_str(), [&] { w->FilterDataView(); });
    std::printf("  %d rows\n", d.FilterGrid.RowCount() - 1);
  };
  filter("Score", ">=", "60", true);
  filter("3", "=", "a", false);
  filter("ID", "like", "12", false);
  Time("question answer analysis box", [&] { w->ShowQuestionAnswerAnalysis(); });
  Time("re-score after the right score changed to 2", [&] { w->RightScoreChoice->setEditText("2"); });
  Time("statistics window", [&] { w->ListViews().ShowStatistics(); });
  Time("option analysis (Question Analysis 1)", [&] { w->Analyses->QuestionAnalysisItem->trigger(); });
  Time("group analysis (Advance Analysis)", [&] { w->Analyses->GroupAnalysisItem->trigger(); });
  Time("workbook export of the side-by-side grid", [&] {
    qvr::GridExports xl;
    xl.ExportGridToXlsx(d.SideBySideGrid, (dir / "export.xlsx").string());
  });
  std::printf("peak resident size: %ld MB\n", PeakMegabytes());
  fs::remove_all(dir);
  return 0;
}
