// qvrX as a new user runs it on the two scoring variants: a language test whose sections
// are converted through score_toefl.csv, and a questionnaire summed by weights and option
// values. Sheets are drawn, "qvrX <template> xc" runs as a child process, and the results
// are compared with what follows from the drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

#include <cstdlib>
#include <random>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "results/data/datastate.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/run_qvrx.h"

namespace qvr {
namespace {

// Qt requires argc and argv to stay valid for the application's whole lifetime, so they are static
// here. A QApplication is created only when none exists, which lets both tests share one. qvrX
// then runs as a child process with the template path and "xc". Its stderr is handed back through
// err so that failed assertions can print it, and its exit code is returned.
int RunQvrX(const fs::path& tpl, std::string& err) {
  static int argc = 1;
  static char name[] = "scoring_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  err = r.StdErr;
  return r.ExitCode;
}

// The folder sits under QVR_HOME when that is set, otherwise under the system temp folder.
// Whatever an earlier run left there is removed first, so stale result files cannot satisfy the
// checks.
fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "e2e-scoring" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Each character is alphabet[rng() % k]. Because the generator is seeded with a fixed value, the
// same key, IDs and answers are drawn on every run.
std::string Random(std::mt19937& rng, const char* alphabet, size_t n) {
  std::string s;
  const size_t k = std::char_traits<char>::length(alphabet);
  for (size_t i = 0; i < n; ++i) s += alphabet[rng() % k];
  return s;
}

// The sheet is drawn at 150 dpi with scan noise from seed. It is written into the folder named
// after the template's base name, next to the template: for dir/toefl.qvr, that is
// dir/toefl/image000.gif.
void Draw(const fs::path& tpl, const std::string& image, const SheetMarks& marks, unsigned seed) {
  ScanEffects scan;
  scan.Dpi = 150;
  scan.Seed = seed;
  DrawTestSheetFile(tpl, marks, scan, tpl.parent_path() / BaseNameNoExt(tpl) / image);
}

// pagetype=3 with IDKEY=00000 makes the sheet whose ID is 00000 the key. That sheet is image000,
// and it yields no result line, which is why toefl.has must hold exactly six lines for the six
// students.
TEST(ScoringVariants, LanguageTestSectionScoresFromDrawnSheets) {
  const fs::path dir = FreshDir("toefl");
  const fs::path tpl = dir / "toefl.qvr";
  ASSERT_TRUE(WriteFileAtomic(
      tpl,
      "[Global]\r\nElement=ID,IDNAME,J1,\r\ncell_width=16\r\npagetype=3\r\nIDKEY=00000\r\n"
      "[ID]\r\ntype=6\r\nleft=64\r\ntop=96\r\ncol=5\r\nrow=10\r\nhorizontal=0\r\nnumber=-1\r\n"
      "text=0123456789\r\n"
      "[IDNAME]\r\ntype=7\r\nleft=192\r\ntop=96\r\ncol=2\r\nrow=26\r\nhorizontal=0\r\n"
      "number=-1\r\ntext=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
      "[J1]\r\ntype=0\r\nleft=352\r\ntop=96\r\ncol=5\r\nrow=20\r\nhorizontal=1\r\nnumber=-1\r\n"
      "text=ABCDE\r\n"));
  // All 20 items fall in section 1: s1 = 20 + right, s2 = 30, s3 = 40.
  std::string table;
  // Row k of the table gives the three section scores for k right answers. With 7 right, section 1
  // reads row 7 and gets 27. Sections 2 and 3 read row 0 and get 30 and 40.
  for (int k = 0; k <= 140; ++k)
    table += std::to_string(k) + "," + std::to_string(20 + k) + "," + std::to_string(30 + k) + "," +
             std::to_string(40 + k) + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(dir / "score_toefl.csv", table));

  // The fixed seed makes the key and all six answer sets the same on every run.
  std::mt19937 rng(35);
  const std::string key = Random(rng, "ABCDE", 20);
  Draw(tpl, "image000.gif", SheetMarks().Answers("ID", "00000").Answers("J1", key), 1);
  std::vector<std::pair<std::string, int>> sheets;  // ID, right answers
  for (int i = 1; i <= 6; ++i) {
    // IDs are drawn from the digits 1 to 9, so no student can share the key's ID of 00000.
    const std::string id = Random(rng, "123456789", 5);
    const std::string answers = Random(rng, "ABCDE", 20);
    int right = 0;
    for (size_t j = 0; j < 20; ++j) right += answers[j] == key[j];
    sheets.emplace_back(id, right);
    char image[32];
    std::snprintf(image, sizeof image, "image%03d.gif", i);
    Draw(tpl, image, SheetMarks().Answers("ID", id).Answers("IDNAME", "XY").Answers("J1", answers),
         1 + i);
  }

  std::string err;
  ASSERT_EQ(RunQvrX(tpl, err), 0) << err;
  auto has = ReadLines(dir / "toefl.has");
  ASSERT_TRUE(has) << err;
  ASSERT_EQ(has->size(), sheets.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    // The expected score is the sum of the three converted sections times 10/3, shown with two
    // decimals. With 7 right: (27 + 30 + 40) * 10 / 3 = 323.33, so the line reads
    // "1;<id>;XY;323.33;".
    const double score = (20 + sheets[i].second + 30 + 40) * 10.0 / 3;
    EXPECT_EQ((*has)[i], std::to_string(i + 1) + ";" + sheets[i].first + ";XY;" +
                             FormatFloat("#0.00", score) + ";");
  }
  // The same project opened in the window writes the same file.
  const std::string headless = *ReadFileBytes(dir / "toefl.has");
  // Opening the processed data rewrites toefl.has. The bytes must match what the headless run
  // wrote, and the score grid's header cell must name the first section.
  DataWindowState window;
  window.OpenProcessedData(tpl.string(), false, false);
  EXPECT_EQ(*ReadFileBytes(dir / "toefl.has"), headless);
  EXPECT_EQ(window.ScoreGrid.Cell(0, 0), "Sec 1");
}

// J1 carries itemvalue=5,4,3,2,1, so its choice A is worth 5 and E is worth 1. The other questions
// take the choice's position plus one. The [Bobot] line weights the four questions 1, 2, 1 and 3.
TEST(ScoringVariants, QuestionnaireTotalsFromDrawnSheets) {
  const fs::path dir = FreshDir("survey");
  const fs::path tpl = dir / "survey.qvr";
  std::string text =
      "[Global]\r\nElement=ID,J1,J2,J3,J4,\r\ncell_width=16\r\npagetype=0\r\n"
      "[ID]\r\ntype=6\r\nleft=64\r\ntop=96\r\ncol=4\r\nrow=10\r\nhorizontal=0\r\nnumber=-1\r\n"
      "text=0123456789\r\n";
  for (int q = 1; q <= 4; ++q)
    text += "[J" + std::to_string(q) + "]\r\ntype=0\r\nleft=352\r\ntop=" + std::to_string(96 + 48 * q) +
            "\r\ncol=5\r\nrow=1\r\nhorizontal=1\r\nnumber=-1\r\ntext=ABCDE\r\n" +
            (q == 1 ? "itemvalue=5,4,3,2,1\r\n" : "");
  text += "[Bobot]\r\nBobot=1,2,1,3\r\n";
  ASSERT_TRUE(WriteFileAtomic(tpl, text));

  // These weights must match the Bobot line written into the template above.
  const int weights[4] = {1, 2, 1, 3};
  std::mt19937 rng(350);
  std::vector<std::pair<std::string, std::string>> sheets;  // ID, answers
  for (int i = 1; i <= 5; ++i) {
    const std::string id = Random(rng, "123456789", 4);
    const std::string answers = Random(rng, "ABCDE", 4);
    sheets.emplace_back(id, answers);
    SheetMarks marks;
    marks.Answers("ID", id);
    // Each question is a single row, so it receives exactly one letter of the answer string.
    for (int q = 0; q < 4; ++q) marks.Answers("J" + std::to_string(q + 1), answers.substr(static_cast<size_t>(q), 1));
    char image[32];
    std::snprintf(image, sizeof image, "image%03d.gif", i);
    Draw(tpl, image, marks, 10 + i);
  }
  std::string err;
  ASSERT_EQ(RunQvrX(tpl, err), 0) << err;

  DataWindowState data;
  data.OpenProcessedData(tpl.string(), false, false);
  // Six rows: one header row plus the five sheets. Sheet i is therefore expected at row i + 1, in
  // the order the images were drawn.
  ASSERT_EQ(data.ScoreGrid.RowCount(), 6);
  for (size_t i = 0; i < sheets.size(); ++i) {
    int total = 0;
    for (int q = 0; q < 4; ++q) {
      const int position = sheets[i].second[static_cast<size_t>(q)] - 'A';  // 0..4
      // For the answers "BDAE": J1 B gives (5 - 1) * 1 = 4, J2 D gives 4 * 2 = 8, J3 A gives 1 * 1
      // = 1 and J4 E gives 5 * 3 = 15, a total of 28.
      total += weights[q] * (q == 0 ? 5 - position : position + 1);
    }
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(data.IdGrid.Cell(1, row), sheets[i].first);
    EXPECT_EQ(data.ScoreGrid.Cell(0, row), std::to_string(total)) << sheets[i].second;
  }
}

}  // namespace
}  // namespace qvr
