// qvrX as a new user runs it on an examination: thirty sheets drawn with a known answer
// pattern are read by "qvrX <template> xc" (the built program in a process of its own), the
// project is opened in the Data window, and "Advance Analysis", "Question Analysis 1/2" and
// "Apply Classification" must show what follows from the drawing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "results/analysis/questionanalysis.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

// Twenty items of five options each, answered by thirty sheets; the key sheet comes on top of
// these.
constexpr int kItems = 20;
constexpr int kSheets = 30;

// QVR_HOME, when set, chooses where the run's files stay; otherwise the system temp folder is
// used. The folder is emptied first so files from an earlier run cannot leak into this one.
fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "e2e-analysis" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct Sheet {
  std::string id, answers;
  int right = 0;
  // Read back from the Data window after qvrX has run, because the expected CSV rows must carry
  // exactly what it shows.
  std::string secondary;  // as the Data window shows it
};

TEST(AnalysisEndToEnd, DrawnSheetsReadByQvrXGiveTheAnalyses) {
  // QApplication keeps the argc and argv it was given for as long as it lives, so they are static;
  // one is made only when no application object exists yet.
  static int argc = 1;
  static char name[] = "analysis_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);

  const fs::path dir = FreshDir("exam");
  const fs::path tpl = dir / "exam.qvr";
  // The template has a 4 by 10 digit ID block and a 20-row block J1 with options A–E; IDKEY=0000
  // marks the sheet whose ID is 0000 as the answer key.
  ASSERT_TRUE(WriteFileAtomic(
      tpl,
      "[Global]\r\nElement=ID,J1,\r\ncell_width=16\r\npagetype=1\r\nIDKEY=0000\r\n"
      "[ID]\r\ntype=6\r\nleft=64\r\ntop=96\r\ncol=4\r\nrow=10\r\nhorizontal=0\r\nnumber=-1\r\n"
      "text=0123456789\r\n"
      "[J1]\r\ntype=0\r\nleft=352\r\ntop=96\r\ncol=5\r\nrow=20\r\nhorizontal=1\r\nnumber=-1\r\n"
      "text=ABCDE\r\n"));
  auto draw = [&](const std::string& image, const std::string& id, const std::string& answers, unsigned seed) {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = seed;
    // Each sheet gets its own scan seed, so every image carries different scan noise.
    DrawTestSheetFile(tpl, SheetMarks().Answers("ID", id).Answers("J1", answers), scan, dir / "exam" / image);
  };

  // Sheet i knows about i of 31 parts: a stronger sheet is more often right; a few leave an
  // item blank.
  std::mt19937 rng(2222);
  std::string key;
  for (int j = 0; j < kItems; ++j) key += static_cast<char>('A' + rng() % 5);
  // The key sheet is image000.gif with ID 0000 and carries the drawn key as its answers.
  draw("image000.gif", "0000", key, 1);
  std::vector<Sheet> sheets;
  for (int i = 1; i <= kSheets; ++i) {
    Sheet s;
    s.id = std::to_string(1000 + i);
    for (int j = 0; j < kItems; ++j) {
      const unsigned roll = rng() % 31;
      char c = key[static_cast<size_t>(j)];
      // roll runs from 0 to 30; sheet i answers right when roll < i, otherwise it leaves the item
      // blank when roll is a multiple of 7, and else shifts the key by 1 to 4 places, so the
      // answer is never right by chance. Example: key 'A' with roll 9 on sheet 5 gives a shift of
      // 2, so 'C'.
      if (roll >= static_cast<unsigned>(i)) c = roll % 7 == 0 ? ' ' : static_cast<char>('A' + (c - 'A' + 1 + roll % 4) % 5);
      s.answers += c;
      s.right += c == key[static_cast<size_t>(j)];
    }
    char image[32];
    std::snprintf(image, sizeof image, "image%03d.gif", i);
    draw(image, s.id, s.answers, 10 + static_cast<unsigned>(i));
    sheets.push_back(s);
  }

  // qvrX runs as a process of its own on the template with the argument "xc", and it must exit
  // with 0 before the Data window reads its output.
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;

  ResultsSide side;
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(tpl.string(), false, false);
  DataWindowState& data = side.State();
  // Two heading rows come before the thirty sheet rows; column 1 holds the ID and column 2 the
  // secondary ID.
  ASSERT_EQ(data.IdGrid.RowCount(), 2 + kSheets);
  for (int i = 0; i < kSheets; ++i) {
    ASSERT_EQ(data.IdGrid.Cell(1, 2 + i), sheets[static_cast<size_t>(i)].id);
    sheets[static_cast<size_t>(i)].secondary = data.IdGrid.Cell(2, 2 + i);
  }
  AnalysisLink& link = *w->Analyses;

  // ---- Advance Analysis ----
  link.GroupAnalysisItem->trigger();
  const StringGrid& analis = link.Group.Table;
  std::map<std::string, int> rowOf;
  // Rows are looked up by ID because the analysis lists the sheets in rank order, not in drawing
  // order.
  for (int r = 2; r < 2 + kSheets; ++r) rowOf[analis.Cell(1, r)] = r;
  for (const Sheet& s : sheets) {
    ASSERT_TRUE(rowOf.count(s.id)) << s.id;
    const int r = rowOf[s.id];
    // Columns 0 to 2 are No, ID and Secondary_ID and items take columns 3 to 22, so kItems + 3 is
    // the right count and kItems + 4 the score in percent.
    EXPECT_EQ(analis.Cell(kItems + 3, r), std::to_string(s.right)) << s.id;
    EXPECT_EQ(analis.Cell(kItems + 4, r), FormatFloat("#0.00", s.right * 100.0 / kItems)) << s.id;
  }
  // The ranking and groups as they follow from the drawing: right counts highest first,
  // equal counts by the running number's text ("10" before "2"); 30 % of 30 sheets is 9.
  std::vector<int> order(kSheets);
  for (int i = 0; i < kSheets; ++i) order[static_cast<size_t>(i)] = i;
  // stable_sort keeps drawing order only where CompareText reports equal; ties are ordered by the
  // text of the running number, so sheet 10 ranks above sheet 2.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (sheets[static_cast<size_t>(a)].right != sheets[static_cast<size_t>(b)].right)
      return sheets[static_cast<size_t>(a)].right > sheets[static_cast<size_t>(b)].right;
    return CompareText(std::to_string(a + 1) + ";", std::to_string(b + 1) + ";") < 0;
  });
  const int g = 9;
  ASSERT_EQ(link.Group.GroupSize, g);
  std::vector<std::string> lines = {"No,ID,Secondary_ID"};
  for (int j = 1; j <= kItems; ++j) lines[0] += "," + std::to_string(j);
  lines[0] += ",JUM,Nilai";
  std::vector<std::string> keyRow = {" ", " ", "Key"};
  for (char k : key) keyRow.push_back(std::string(1, k));
  keyRow.push_back(" ");
  keyRow.push_back(" ");
  lines.push_back(JoinCommaText(keyRow));
  std::vector<int> upper(kItems + 1), lower(kItems + 1), total(kItems + 1);
  for (int k = 0; k < kSheets; ++k) {
    const Sheet& s = sheets[static_cast<size_t>(order[static_cast<size_t>(k)])];
    std::vector<std::string> cells = {std::to_string(order[static_cast<size_t>(k)] + 1), s.id, s.secondary};
    for (int j = 1; j <= kItems; ++j) {
      const bool right = s.answers[static_cast<size_t>(j - 1)] == key[static_cast<size_t>(j - 1)];
      cells.push_back(right ? "1" : "0");
      if (!right) continue;
      ++total[static_cast<size_t>(j)];
      // The first nine ranked sheets form the upper group and the last nine the lower group; the
      // twelve in between count only toward the total.
      if (k < g) ++upper[static_cast<size_t>(j)];
      if (k >= kSheets - g) ++lower[static_cast<size_t>(j)];
    }
    cells.push_back(std::to_string(s.right));
    cells.push_back(FormatFloat("#0.00", s.right * 100.0 / kItems));
    lines.push_back(JoinCommaText(cells));
  }
  // kItems + 4 commas make an empty row of the same 25 cells as the sheet rows.
  const std::string empty(kItems + 4, ',');
  lines.push_back(empty);
  const char* labels[4] = {"TK Atas", "TK Bawah", "Daya Pembeda", "TK Soal"};
  std::vector<std::string> tkSoal(kItems + 1);
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> cells = {"", "", labels[k]};
    for (int j = 1; j <= kItems; ++j) {
      // The group shares are rounded to two places before the difference is taken, e.g. 7 of 9 is
      // 77.78, rounds to 78 and gives 0.78.
      const double u = std::nearbyint(upper[static_cast<size_t>(j)] * 100.0 / g) / 100;
      const double l = std::nearbyint(lower[static_cast<size_t>(j)] * 100.0 / g) / 100;
      const double v[4] = {u, l, u - l, static_cast<double>(total[static_cast<size_t>(j)]) / kSheets};
      cells.push_back(FormatFloat("#0.00", v[k]));
      if (k == 3) tkSoal[static_cast<size_t>(j)] = cells.back();
    }
    cells.push_back("");
    cells.push_back("");
    lines.push_back(JoinCommaText(cells));
  }
  // The file ends with six empty rows of the full width and five of five empty cells.
  for (int k = 0; k < 6; ++k) lines.push_back(empty);
  for (int k = 0; k < 5; ++k) lines.push_back(",,,,");
  const std::string csv = link.Group.WriteAnalysisCsv();
  EXPECT_EQ(csv, (dir / "qanalysis.csv").string());
  EXPECT_EQ(*ReadFileBytes(csv), JoinLinesCrlf(lines));

  // ---- Question Analysis 1 and 2 ----
  link.QuestionAnalysisItem->trigger();
  const StringGrid& q1 = link.Questions.Table;
  for (int j = 1; j <= kItems; ++j) {
    int counts[5] = {0, 0, 0, 0, 0}, answered = 0;
    for (const Sheet& s : sheets) {
      const char c = s.answers[static_cast<size_t>(j - 1)];
      if (c != ' ') ++counts[c - 'A'], ++answered;
    }
    // Per item column j, rows 4 to 8 count the options A to E, blanks excluded, and row 13 must
    // equal the TK Soal row of the Advance Analysis.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(q1.Cell(4 + k, j), std::to_string(counts[k])) << "item " << j;
    EXPECT_EQ(q1.Cell(9, j), AnsweredShareText(answered * 100.0 / kSheets));
    EXPECT_EQ(q1.Cell(13, j), tkSoal[static_cast<size_t>(j)]);
  }
  link.ItemDifficultyItem->trigger();
  const StringGrid& q2 = link.Difficulty.Table;
  for (int j = 1; j <= kItems; ++j) {
    EXPECT_EQ(q2.Cell(9, j), tkSoal[static_cast<size_t>(j)]);
    // The difficulty word is derived from the same TK Soal text with the bounds 0.7 and 0.3.
    EXPECT_EQ(q2.Cell(10, j), DifficultyWord(tkSoal[static_cast<size_t>(j)], "0.7", "0.3")) << "item " << j;
  }

  // ---- Apply Classification: items 1-10 and 11-20 ----
  link.SetClassificationItem->trigger();
  ClassificationState& classes = link.Classes;
  ASSERT_EQ(classes.Classes.RowCount(), kItems + 1);
  // A second class is added, then one drag in each class column marks rows 1–10 for the first
  // class and rows 11–20 for the second.
  classes.AddClass(1, "C2");
  classes.MouseDown(1, 1, true);
  classes.MouseUp(1, 10);
  classes.MouseDown(2, 11, true);
  classes.MouseUp(2, 20);
  link.ApplyClassificationItem->trigger();
  int divisor = 0;
  ASSERT_TRUE(TryParseInt(data.Divisor, divisor));
  ASSERT_GT(divisor, 0);
  auto catalogue = ReadLines(dir / "exam" / "cbt_katalog.txt");
  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->size(), static_cast<size_t>(kSheets));
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& s = sheets[i];
    // Each catalogue line is the quoted ID followed by one block per class: the quoted answers
    // with right ones in capitals, wrong ones in lower case and blanks as spaces, then the right,
    // wrong and blank counts, then the right share of the class's ten items and of the Data
    // window's divisor.
    std::string expected = "\"" + s.id + "\"";
    for (int k = 0; k < 2; ++k) {
      std::string answers;
      int right = 0, wrong = 0, blank = 0;
      for (int j = 10 * k; j < 10 * k + 10; ++j) {
        const char c = s.answers[static_cast<size_t>(j)];
        if (c == ' ') {
          answers += ' ';
          ++blank;
        } else if (c == key[static_cast<size_t>(j)]) {
          answers += c;
          ++right;
        } else {
          answers += static_cast<char>(c - 'A' + 'a');
          ++wrong;
        }
      }
      expected += ",\"" + answers + "\"," + std::to_string(right) + "," + std::to_string(wrong) + "," +
                  std::to_string(blank) + ",\"" + FormatFloat("#0.00", right * 100.0 / 10) + "\",\"" +
                  FormatFloat("#0.00", right * 100.0 / divisor) + "\"";
    }
    EXPECT_EQ((*catalogue)[i], expected);
  }
}

}  // namespace
}  // namespace qvr
