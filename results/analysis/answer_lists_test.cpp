#include "results/analysis/answer_lists.h"

#include <gtest/gtest.h>

#include "results/analysis/score_statistics.h"

namespace qvr {
namespace {

// An ID grid and an answer grid as the Data window shows them: a heading row, the key row,
// then one row per sheet ("No", "ID", "Secondary_ID", "Image Name").
struct Results {
  StringGrid id, answers, raw;
  void Add(const std::string& no, const std::string& idText, const std::string& image,
           const std::vector<std::string>& cells) {
    const int r = id.RowCount();
    id.SetRowCount(r + 1);
    answers.SetRowCount(r + 1);
    id.SetRowCells(r, {no, idText, "name " + idText, image});
    answers.SetRowCells(r, cells);
  }
  explicit Results(int items) {
    id.SetSize(4, 2);
    id.SetRowText(0, "No,ID,Secondary_ID,\"Image Name\"");
    id.SetFixedRows(2);
    answers.SetSize(items, 2);
    for (int c = 0; c < items; ++c) answers.SetCell(c, 0, std::to_string(c + 1));
    answers.SetFixedRows(2);
    raw.SetSize(3, 1);
    raw.SetRowText(0, "No,ID,\"image name\"");
  }
};

std::vector<std::string> Column(const StringGrid& g, int col, int from = 1) {
  std::vector<std::string> out;
  for (int r = from; r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
  return out;
}

TEST(AnswerLists, RemedialAndEmptyListsFollowEachSheetsOwnPattern) {
  Results res(9);
  // Sheet 2 is listed first: a sorted grid still finds each sheet's pattern by its number.
  res.Add("2", "B", "s2.gif", {"A", "A", "B", "A", "A", "A", "C", "A", " "});
  res.Add("1", "A", "s1.gif", {"A", "A", "A", "A", "A", "A", "A", "A", "A"});
  res.Add("3", "C", "s3.gif", {"A", "A", "A", "A", "A", "A", "A", "A", "A"});
  AnswerPatterns patterns;
  patterns.Load({"111111111", "110111011.", "111111111"}, {0, 1, 2}, {});
  // Patterns kept as the scoring gave them: sheet 2's is entry 3 of Lines.
  EXPECT_EQ(patterns.Lines[0], "---");
  EXPECT_EQ(patterns.Keys[1], "x");
  EXPECT_EQ(patterns.Lines[3], "110111011.");
  EXPECT_EQ(patterns.Matrix.ColCount(), 9);
  EXPECT_FALSE(patterns.MatrixVisible);

  // Sheet 2 has items 3 and 7 wrong and item 9 empty (the pattern's 10th character is past
  // the matrix, which is as wide as the first sheet's pattern).
  patterns.Lines[3] = "11011101.";
  patterns.FillMatrix();
  RemedialList remedial;
  EXPECT_TRUE(remedial.ListRemedialItems(res.id, res.answers, patterns).empty());
  EXPECT_EQ(remedial.List.Cell(3, 0), "Remedial");
  EXPECT_EQ(remedial.List.Cell(1, 1), "");  // the key row is cleared
  EXPECT_EQ(remedial.List.Cell(1, 2), "B");
  EXPECT_EQ(remedial.List.Cell(3, 2), " 3, 7, 9");
  EXPECT_EQ(remedial.List.Cell(3, 3), "");
  remedial.IncludeEmptyAnswer = false;
  remedial.ListRemedialItems(res.id, res.answers, patterns);
  EXPECT_EQ(remedial.List.Cell(3, 2), " 3, 7");

  EmptyAnswerList empty;
  empty.ListEmptyAnswers(res.id, res.answers, patterns);
  ASSERT_EQ(empty.List.RowCount(), 2);  // only the sheet with an empty item, numbered from 1
  EXPECT_EQ(empty.List.Row(1), (std::vector<std::string>{"1", "B", "name B", "9", "2"}));
  EXPECT_EQ(ListedDataRow(empty.List, 1), 2);

  // A sheet without a pattern: the remedial list names its row, the empty list skips it.
  res.Add("7", "G", "s7.gif", {"A", "A", "A", "A", "A", "A", "A", "A", " "});
  remedial.IncludeEmptyAnswer = true;
  EXPECT_EQ(remedial.ListRemedialItems(res.id, res.answers, patterns), (std::vector<std::string>{"5,-1"}));
  empty.ListEmptyAnswers(res.id, res.answers, patterns);
  EXPECT_EQ(empty.List.RowCount(), 2);
}

TEST(AnswerLists, MultipleListAndReviewQueuesNameTheRowsOwnSheet) {
  Results res(4);
  res.Add("1", "A", "IMG000123.jpg", {"A", "*", "B", "C"});
  res.Add("2", "B", "S12.gif", {"A", " ", "B", "C"});
  res.Add("3", "C", "scan/X0000000042.png", {"A", "B", "CD", " "});
  res.Add("4", "D", "ok.gif", {"A", "B", "C", "D"});

  MultipleAnswerList multiple;
  multiple.ListMultipleAnswers(res.id, res.answers);
  EXPECT_EQ(Column(multiple.List, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(multiple.List, 3), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(Column(multiple.List, 4), (std::vector<std::string>{"2", "4"}));

  // The raw grid may hold key rows or be sorted: its rows are never used for the names.
  EXPECT_EQ(QueueEmptyAnswerImages(res.raw, res.id, res.answers),
            (std::vector<std::string>{"S12", "000000042"}));
  EXPECT_EQ(QueueMultipleAnswerImages(res.raw, res.id, res.answers),
            (std::vector<std::string>{"IMG000123", "000000042"}));

  // Without an "image name" column the empty queue is emptied, the multiple one left alone.
  StringGrid noImages(2, 1);
  noImages.SetRowText(0, "No,ID");
  EXPECT_TRUE(QueueEmptyAnswerImages(noImages, res.id, res.answers).empty());
  EXPECT_FALSE(QueueMultipleAnswerImages(noImages, res.id, res.answers).has_value());
  // A blank top-left heading of the answer grid queues no empty answers.
  res.answers.SetCell(0, 0, " ");
  EXPECT_TRUE(QueueEmptyAnswerImages(res.raw, res.id, res.answers).empty());
}

TEST(AnswerLists, CaptionNamesTheCodeOnlyWhenListedByCode) {
  EXPECT_EQ(ListCaption("Remedial", false, "B"), "Remedial");
  EXPECT_EQ(ListCaption("Empty Answer", true, "B"), "Empty Answer   Code=B");
}

// Score grid: True, False, Score, Empty; the ID grid's rows alongside.
struct Scores {
  StringGrid id, scores;
  explicit Scores(const std::vector<std::string>& values) {
    const int rows = 2 + static_cast<int>(values.size());
    id.SetSize(4, rows);
    scores.SetSize(4, rows);
    id.SetRowText(0, "No,ID,Secondary_ID,\"Image Name\"");
    scores.SetRowText(0, "True,False,Score,Empty");
    id.SetFixedRows(2);
    scores.SetFixedRows(2);
    for (size_t i = 0; i < values.size(); ++i) {
      const int r = 2 + static_cast<int>(i);
      id.SetRowCells(r, {std::to_string(i + 1), "ID" + std::to_string(i + 1), "", ""});
      scores.SetRowCells(r, {"1", "2", values[i], "0"});
    }
  }
};

std::vector<std::string> StatisticValues(const StringGrid& g) {
  std::vector<std::string> out;
  for (int r = g.RowCount() - 6; r < g.RowCount(); ++r) out.push_back(g.Cell(2, r) + g.Cell(5, r));
  return out;
}

TEST(ScoreStatistics, TableOfCases) {
  struct Case {
    std::vector<std::string> scores;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{"60", "70", "70", "90"},
       {"Minimum=60.000", "Maximum=90.000", "Average=72.500", "Median=70.00", "Mode=70", "StDev=10.897"}},
      // Three values twice each: the one seen first is the mode. The median is the mean of
      // the two middle values in numeric order.
      {{"80.00", "100.00", "100.00", "80.00", "9.50", "9.50"},
       {"Minimum=9.500", "Maximum=100.000", "Average=63.167", "Median=80.00", "Mode=80.00", "StDev=38.817"}},
      {{"55"}, {"Minimum=55.000", "Maximum=55.000", "Average=55.000", "Median=55.00", "Mode=55", "StDev=0.000"}},
      {{}, {"Minimum=", "Maximum=", "Average=", "Median=", "Mode=", "StDev="}},
  };
  for (const Case& c : cases) {
    Scores s(c.scores);
    ScoreStatisticsTable stat;
    ASSERT_TRUE(stat.ScoreStatistics(s.id, s.scores));
    EXPECT_EQ(StatisticValues(stat.Table), c.expected) << c.scores.size() << " scores";
    // The sheets' rows come first, then two empty rows and the heading.
    const int n = static_cast<int>(c.scores.size());
    EXPECT_EQ(stat.Table.RowCount(), 2 + n + 9);
    EXPECT_EQ(stat.Table.Cell(2, 2 + n + 2), "STATISTICS");
  }
}

TEST(ScoreStatistics, CopiesTheResultColumnsAndStopsAtAScoreThatIsNotANumber) {
  Scores s({"60", "x7", "70"});
  s.id.SetColWidth(1, 80);
  s.scores.SetColWidth(2, 40);
  ScoreStatisticsTable stat;
  std::string error;
  EXPECT_FALSE(stat.ScoreStatistics(s.id, s.scores, &error));
  EXPECT_NE(error.find("x7"), std::string::npos) << error;
  EXPECT_NE(error.find("row 3"), std::string::npos) << error;
  // The copied rows stay.
  EXPECT_EQ(stat.Table.Row(0), (std::vector<std::string>{"No", "ID", "Secondary_ID", "True", "False", "Score"}));
  EXPECT_EQ(stat.Table.Row(3), (std::vector<std::string>{"2", "ID2", "", "1", "2", "x7"}));
  EXPECT_EQ(stat.Table.ColWidth(1), 80);
  EXPECT_EQ(stat.Table.ColWidth(5), 40);
  EXPECT_EQ(stat.Table.RowCount(), 5);
}

}  // namespace
}  // namespace qvr
