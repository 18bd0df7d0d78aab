// Data window speed: the result grids filled with 5,000 sheets x 200 items, then a linked
// header sort (by the score as a number, and by an item as text), a column fit measured with
// the grid font, and data view filters.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "results/commands/datacommands.h"
#include "results/commands/datafilters.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int sheets = 5000, items = 200, fixed = 2, rows = fixed + sheets;
  qvr::DataWindowState d;
  d.sgid.SetSize(4, rows);
  d.sgid.SetFixedRows(fixed);
  d.sgid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
  d.sgindeks.SetSize(5, rows);
  d.sgindeks.SetFixedRows(fixed);
  d.sgindeks.SetRowCells(0, {"True", "False", "Score", "Code", "Empty"});
  d.sghasil.SetSize(items, rows);
  d.sghasil.SetFixedRows(fixed);
  const char letters[] = "ABCDE";
  for (int c = 0; c < items; ++c) {
    d.sghasil.SetCell(c, 0, std::to_string(c + 1));
    d.sghasil.SetCell(c, 1, std::string(1, letters[c % 5]));
  }
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int r = fixed; r < rows; ++r) {
    const int n = r - fixed + 1;
    int right = 0;
    for (int c = 0; c < items; ++c) {
      const char a = letters[next() % 5];
      right += a == letters[c % 5];
      d.sghasil.SetCell(c, r, std::string(1, a));
    }
    d.sgid.SetRowCells(r, {std::to_string(n), "ID" + std::to_string(100000 + next() % 900000),
                           "Name " + std::to_string(n), "image" + std::to_string(n) + ".jpg"});
    d.sgindeks.SetRowCells(r, {std::to_string(right), std::to_string(items - right),
                               std::to_string(right * 100 / items) + ".00", "", "0"});
  }
  d.PageType = "1";
  d.BuildTempGrid();
  qvr::FillFilterColumnLists(d);
  qvr::BuildFilterHeader(d);
  const QFont font;
  d.Sorter.TextWidth = [&font](std::string_view s) {
    return QFontMetrics(font).horizontalAdvance(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
  };
  qvr::DataCommands cmd(d);

  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  std::printf("grids: %d sheets x %d items (sgtemp %d columns)\n", sheets, items, d.sgtemp.ColCount());

  auto t0 = Clock::now();
  d.BuildTempGrid();
  auto t1 = Clock::now();
  std::printf("  of which the side-by-side copy sgtemp: %.1f ms\n", ms(t0, t1));
  t0 = Clock::now();
  d.Sorter.SortGridByColumn(d.sgtemp, 11);
  t1 = Clock::now();
  std::printf("  of which the text sort of sgtemp alone: %.1f ms\n", ms(t0, t1));
  t0 = Clock::now();
  cmd.GridMouseDown(qvr::DataGrid::sgindeks, 2, 0, 10, 2);
  t1 = Clock::now();
  std::printf("linked header sort by Score (number): %.1f ms\n", ms(t0, t1));
  t0 = Clock::now();
  cmd.GridMouseDown(qvr::DataGrid::sghasil, 7, 0, 50, 2);
  t1 = Clock::now();
  std::printf("linked header sort by item 8 (text): %.1f ms\n", ms(t0, t1));
  t0 = Clock::now();
  cmd.GridMouseDown(qvr::DataGrid::sgid, 2, 5, 80, 90);
  cmd.GridMouseDown(qvr::DataGrid::sgid, 2, 5, 80, 90);
  t1 = Clock::now();
  std::printf("column fit of Secondary_ID (%d cells measured): %.1f ms\n", rows, ms(t0, t1));

  auto filter = [&](const char* column, const char* op, const char* value, bool number) {
    d.Filters.cbfkolom = column;
    d.Filters.cbfop = op;
    d.Filters.EfNilai = value;
    d.Filters.AsNumber = number;
    const auto a = Clock::now();
    qvr::bbfilterClick(d);
    const auto b = Clock::now();
    std::printf("data view filter %s %s %s (%s): %.1f ms, %d rows\n", column, op, value,
                number ? "Number" : "Text", ms(a, b), d.sgfilter.RowCount() - 1);
  };
  filter("Score", ">=", "60", true);
  filter("Score", ">=", "20", true);
  filter("3", "=", "a", false);
  filter("ID", "like", "12", false);
  return 0;
}
