#include <gtest/gtest.h>

#include "results/data/answerkeys.h"
#include "results/data/stringgrid.h"

#include <functional>
#include <set>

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
      {"cells of another row", [](StringGrid& g) { g.CopyCells(1, 0, g, 2, 1, 2); }},
      {"grown, then a new row written", [](StringGrid& g) {
         g.SetRowCount(6);
         g.SetCell(0, 5, "new");
       }},
      {"another grid's row", [](StringGrid& g) {
         StringGrid other(3, 2);
         other.SetRowText(1, "x,y,z");
         g.SetRowCells(2, other, 1);
         other.SetCell(0, 1, "changed after");
       }},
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

TEST(StringGrid, NewRowsAreEmptyAndEachTakesItsOwnText) {
  StringGrid g(2, 1);
  g.SetRowCount(4);
  g.SetCell(1, 2, "b");
  g.SetRowText(3, "c,d");
  EXPECT_EQ(AllRows(g), (std::vector<std::vector<std::string>>{{"", ""}, {"", ""}, {"", "b"}, {"c", "d"}}));
  StringGrid other(2, 2);
  other.SetRowText(1, "p,q");
  g.SetRowCells(1, other, 1);
  g.SetCell(0, 1, "r");
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"r", "q"}));
  EXPECT_EQ(other.Row(1), (std::vector<std::string>{"p", "q"}));
}

// A view keeps what it measured of a grid while the texts stamp stays: a sort of shown
// rows keeps it; anything that changes which texts are shown gives a stamp no grid had.
TEST(StringGrid, TextsStampStaysOverASortOnlyAndNeverRepeats) {
  auto filled = [] {
    StringGrid g(2, 4);
    g.SetFixedRows(1);
    for (int r = 0; r < 4; ++r) g.SetRowText(r, std::to_string(r) + ",x");
    return g;
  };
  StringGrid g = filled();
  const auto first = g.TextsStamp();
  g.PermuteRows(1, {3, 1, 2});
  g.SetColWidth(0, 99);
  EXPECT_EQ(g.TextsStamp(), first);
  StringGrid copy = g;
  EXPECT_EQ(copy.TextsStamp(), first);  // the same texts

  std::set<unsigned long long> seen{first};
  const std::function<void(StringGrid&)> changes[] = {
      [](StringGrid& x) { x.SetCell(1, 2, "y"); },
      [](StringGrid& x) { x.SetRowHeight(2, 0); },
      [](StringGrid& x) { x.SetFixedRows(0); },
      [](StringGrid& x) { x.SetRowCount(5); },
      [](StringGrid& x) { x.SetColCount(3); },
      [](StringGrid& x) { x.ClearCells(); },
      [](StringGrid& x) { x.Touch(); },
  };
  for (const auto& change : changes) {
    StringGrid x = filled();
    change(x);
    EXPECT_TRUE(seen.insert(x.TextsStamp()).second);
  }
  // With a hidden row among the sorted ones, a sort hides other texts.
  StringGrid hidden = filled();
  hidden.SetRowHeight(2, 0);
  const auto before = hidden.TextsStamp();
  hidden.PermuteRows(1, {3, 1, 2});
  EXPECT_NE(hidden.TextsStamp(), before);
  // A height change that hides or shows nothing keeps it.
  const auto shown = hidden.TextsStamp();
  hidden.SetRowHeight(1, 40);
  EXPECT_EQ(hidden.TextsStamp(), shown);
}

// Cells copied from another grid share its texts: neither grid sees the other's later
// changes, a cell outside the other grid copies as empty, and a row copied onto itself with
// an overlap takes the texts it had.
TEST(StringGrid, CopiedCellsShareTextsButNotChanges) {
  StringGrid from(3, 2);
  from.SetRowText(1, "\"long text one\",b,\"long text three\"");
  StringGrid to(6, 3);
  to.SetRowText(2, "p,q,r,s,t,u");
  to.CopyCells(2, 1, from, 1, 1, 4);  // from columns 1..4: two texts, then two outside
  EXPECT_EQ(to.Row(2), (std::vector<std::string>{"p", "b", "long text three", "", "", "u"}));
  to.CopyCells(2, 4, from, 1, -1, 3);  // column -1 is outside: empty, then columns 0 and 1
  EXPECT_EQ(to.Row(2), (std::vector<std::string>{"p", "b", "long text three", "", "", "long text one"}));
  to.CopyCells(2, 0, from, 7, 0, 1);  // a row outside the other grid
  EXPECT_EQ(to.Cell(0, 2), "");

  from.SetCell(2, 1, "changed");
  EXPECT_EQ(to.Cell(2, 2), "long text three");
  to.SetCell(5, 2, "mine");
  EXPECT_EQ(from.Cell(0, 1), "long text one");

  // Overlapping ranges of one row.
  to.SetRowText(1, "a,bb,ccc,dddd,e,f");
  to.CopyCells(1, 1, to, 1, 0, 4);
  EXPECT_EQ(to.Row(1), (std::vector<std::string>{"a", "a", "bb", "ccc", "dddd", "f"}));

  // A reference to a cell's text of its own follows the cell's changes, as it always did.
  const std::string& held = to.Cell(4, 1);
  to.SetCell(4, 1, "x");
  to.SetCell(4, 1, "longer than sixteen bytes of text");
  EXPECT_EQ(held, to.Cell(4, 1));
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
