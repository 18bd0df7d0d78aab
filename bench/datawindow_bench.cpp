// Data window speed and memory on a big project: `datawindow_bench [sheets] [items]`
// (5,000 x 200 by default). An examination project of that size is written to a temporary
// folder (a template, the catalogue header, a catalogue with one key sheet and the sheet
// list beside it), then timed through the window: opening it (catalogue read, scoring,
// grids shown), a linked header sort by the score and by an item, a column fit, data view
// filters, the question answer analysis box, a re-score after the right score changed, the
// statistics, the option and group analyses, the workbook export of the side-by-side grid,
// and the peak resident size. Then the same project as the user meets it in qvrX's main
// window: started with the template as its argument (the sheet list filled, the first sheet
// shown), and a click on the "Data Process" tab (the project opened into the docked Data
// window, the sheet list read again), each with the events it leaves handled.
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/program_window.h"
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
  // The sheet list beside it, one line a sheet as the batch writes it, and the key sheet's
  // page, the first one shown (blank: nothing is read from it here).
  std::ofstream list(dir / "exam" / "katalog.txt", std::ios::binary);
  auto listLine = [&list](const std::string& id, const std::string& name, const std::string& image) {
    std::string shown = id + "-" + name;
    shown.resize(std::max<size_t>(shown.size(), 66), ' ');
    list << shown << ", " << image << ", 0\r\n";
  };
  listLine("000", "", "key.gif");
  qvr::SavePictureFile(qvr::Bitmap(1240, 1754, qvr::PixelFormat::pf1bit), dir / "exam" / "key.gif");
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
    const std::string id = std::to_string(100000 + next() % 900000);
    const std::string image = "image" + std::to_string(s) + ".gif";
    cat << "\"" << id << "\",\"Name " << s << "\",\"" << answers << "\"," << image << ",Default\r\n";
    listLine(id, "Name " + std::to_string(s), image);
  }
}

// The project in the Data window alone, through its commands. The windows these open stay
// with the side, which outlives them as the program's does.
void TimeDataWindow(qvr::ResultsSide& side, const fs::path& dir) {
  const std::string templatePath = (dir / "exam.qvr").string();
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
}

// Handles what the last step left: posted events, the list's and grids' own layouts.
void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The project in qvrX's main window, as the user opens it and turns to its data.
void TimeMainWindow(const fs::path& dir, int sheets, int items) {
  WriteProject(dir, sheets, items);
  const std::string templatePath = (dir / "exam.qvr").string();
  qvr::ExtractorEngine engine;
  qvr::ResultsSide results;
  qvr::MainWindow window(qvr::ParseCommandLine({templatePath}), engine, results);
  qvr::ConnectResultsSide(window, results);
  std::vector<std::string> messages;
  window.MessageSink = [&messages](const std::string& m) { messages.push_back(m); };
  const auto* list = window.findChild<QListWidget*>("katalog1");
  Time("main window started with the template (sheet list shown)", [&] {
    window.show();
    // The template opens at the window's first activation.
    const auto start = Clock::now();
    while (list->count() == 0 && Clock::now() - start < std::chrono::seconds(60))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
  });
  std::printf("  sheet list: %d lines\n", list->count());
  auto* pages = window.findChild<QTabWidget*>("pc1");
  Time("turn to the Data Process tab (project opened)", [&] {
    pages->setCurrentIndex(1);  // as a click on the tab does
    Settle();
  });
  std::printf("  ID grid %d rows; %zu messages%s%s\n", results.State().IdGrid.RowCount(), messages.size(),
              messages.empty() ? "" : ", the first: ", messages.empty() ? "" : messages.front().c_str());
  window.hide();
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
  // The program's own files (recent templates, options) in the temporary folder, not beside
  // the installed program.
  qputenv("QVR_HOME", QByteArray::fromStdString((dir / "home").string()));
  WriteProject(dir, sheets, items);
  std::printf("project: %d sheets x %d items (resident before opening: %ld MB)\n", sheets, items,
              PeakMegabytes());
  qvr::ResultsSide side;
  TimeDataWindow(side, dir);
  std::printf("peak resident size: %ld MB\n", PeakMegabytes());
  // A project of its own: the one above was re-scored and analysed.
  TimeMainWindow(dir / "window", sheets, items);
  std::printf("peak resident size with the main window: %ld MB\n", PeakMegabytes());
  fs::remove_all(dir);
  return 0;
}
