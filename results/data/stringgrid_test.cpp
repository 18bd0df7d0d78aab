#include <gtest/gtest.h>

#include "results/data/answerkeys.h"
#include "results/data/stringgrid.h"

#include <functional>

namespace qvr {
namespace {

TEST(StringGrid, RowFromCommaTextKeepsBlanksAndDropsOverflow) {
  StringGrid g(3, 2);
  g.SetRowText(1, "a,,\"b c\",d");
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"a", " ", "b c"}));
  EXPECT_EQ(g.RowText(1), "a,\" \",\"b c\"");
  g.SetRowText(1, "x");
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"x", "", ""}));
}

TEST(StringGrid, SizesKeepCellsAndFixedRowsStayBelowTheRowCount) {
  StringGrid g(2, 3);
  g.SetCell(1, 1, "v");
  g.SetFixedRows(3);
  EXPECT_EQ(g.FixedRows(), 2);
  g.SetRowCount(1);
  EXPECT_EQ(g.FixedRows(), 0);
  g.SetSize(3, 4);
  EXPECT_EQ(g.Cell(1, 1), "");
  g.SetCell(2, 3, "w");
  g.SetColCount(5);
  EXPECT_EQ(g.Cell(2, 3), "w");
  EXPECT_EQ(g.Cell(9, 9), "");
}

TEST(AnswerSlots, GroupsAndSingleLetters) {
  struct Case {
    std::string text;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {"AB(CD)E", {"A", "B", "(CD)", "E"}},
      {"[CD]", {"(CD)"}},
      {"A(ABCDEFGHIJ)B", {"A", "(ABCDEFGHIJ)", "B"}},  // a long group stays whole
      {"A)B", {"A", ")", "B"}},                       // a stray bracket is an answer of its own
      {"A(BC", {"A"}},                                // never closed: no slot
      {" *#", {" ", "*", "#"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeyAnswers(c.text), c.slots) << c.text;
  EXPECT_EQ(ParseKeyAnswers("[AB]"), ParseKeyAnswers("(AB)"));
  EXPECT_EQ(ItemSlot(ParseKeyAnswers("AB"), 5), "");
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

std::vector<std::vector<std::string>> AllRows(const StringGrid& g) {
  std::vector<std::vector<std::string>> out;
  for (int r = 0; r < g.RowCount(); ++r) out.push_back(g.Row(r));
  return out;
}

// Copies share their rows until one side changes; whatever changes one copy (a cell, a row,
// a new order, new sizes, emptying) must never show in the other.
TEST(StringGrid, CopiesNeverSeeEachOthersChanges) {
  struct Case {
    const char* what;
    std::function<void(StringGrid&)> change;
  } cases[] = {
      {"cell", [](StringGrid& g) { g.SetCell(1, 2, "z"); }},
      {"row text", [](StringGrid& g) { g.SetRowText(1, "p,,q"); }},
      {"row cells", [](StringGrid& g) { g.SetRowCells(2, {"m", "n"}); }},
      {"order", [](StringGrid& g) { g.PermuteRows(1, {3, 1, 2}); }},
      {"columns", [](StringGrid& g) { g.SetColCount(1); }},
      {"rows", [](StringGrid& g) { g.SetRowCount(2); }},
      {"emptied", [](StringGrid& g) { g.ClearCells(); }},
  };
  for (const Case& c : cases) {
    StringGrid original(3, 4);
    original.SetFixedRows(1);
    for (int r = 0; r < 4; ++r) original.SetRowText(r, "a" + std::to_string(r) + ",b" + std::to_string(r) + ",c");
    const auto before = AllRows(original);

    StringGrid copy = original;
    StringGrid assigned;
    assigned.AssignCells(original);
    c.change(copy);
    c.change(assigned);
    EXPECT_EQ(AllRows(original), before) << c.what;
    EXPECT_EQ(AllRows(copy), AllRows(assigned)) << c.what;

    // And the other way round: the original changed, the copies keep what they had.
    StringGrid keep = original;
    c.change(original);
    EXPECT_EQ(AllRows(keep), before) << c.what;
  }
}

TEST(StringGrid, PermuteRowsIgnoresAnOrderThatIsNotOneOfTheRows) {
  StringGrid g(1, 4);
  for (int r = 0; r < 4; ++r) g.SetCell(0, r, std::to_string(r));
  const auto before = AllRows(g);
  for (const std::vector<int>& order : std::vector<std::vector<int>>{{1, 1, 2}, {0, 1, 2}, {1, 2}, {3, 2, 4}}) {
    g.PermuteRows(1, order);
    EXPECT_EQ(AllRows(g), before);
  }
  g.PermuteRows(1, {3, 2, 1});
  EXPECT_EQ(g.Cell(0, 1), "3");
  EXPECT_EQ(g.Cell(0, 3), "1");
}

}  // namespace
}  // namespace qvr
