#include <gtest/gtest.h>

#include "results/data/answerkeys.h"
#include "results/data/stringgrid.h"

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
