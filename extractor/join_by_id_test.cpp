#include "extractor/join_by_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using Row = std::vector<std::string>;

void Write(const fs::path& p, const std::vector<std::string>& lines) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(WriteLinesAtomic(p, lines));
}

// A set with page 1 (IDs A01 and b02, three column names) and page 3 (B02 and C03, two).
struct JoinSet {
  TempDir dir;
  fs::path set = dir.path() / "exam multiple";
  JoinSet() {
    for (const char* t : {"q[1].qvr", "q[2].qvr", "q[3].qvr"}) Write(set / t, {"[Global]"});
    Write(set / "q[1]" / "header_Full_katalog.txt", {"ID", "J1", "J2"});
    Write(set / "q[1]" / "Full_katalog.txt",
          {"b02,BBB,x,img2.gif,Default", "A01,AAA,y,img1.gif,Default",
           // too few values for three names: skipped
           "C03,short"});
    Write(set / "q[3]" / "Header_Full_katalog.txt", {"id", "K1"});
    Write(set / "q[3]" / "full_katalog.txt",
          {"C03,ccc,img5.gif,Default", "B02,bbb,img4.gif,Default"});
    // Page 2 has results too but is not ticked; page 0 is ticked but never joined.
    Write(set / "q[2]" / "header_Full_katalog.txt", {"ID"});
    Write(set / "q[2]" / "Full_katalog.txt", {"Z99,img9.gif,Default"});
    Write(set / "q[0]" / "header_Full_katalog.txt", {"ID"});
    Write(set / "q[0]" / "Full_katalog.txt", {"Y00,img8.gif,Default"});
  }
  std::vector<CheckedEntry> Entries() const {
    return {{"0=1", true}, {"1=3", true}, {"2=1", false}, {"3=2", true}};
  }
};

TEST(JoinById, PagesStandSideBySideOneRowPerId) {
  JoinSet s;
  const JoinTable t = JoinById(s.set / "q[2].qvr", s.Entries());
  ASSERT_EQ(t.ColCount(), 6);
  ASSERT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.Cells[0], (Row{"", "1", "-", "", "3", ""}));
  EXPECT_EQ(t.Cells[1], (Row{"", "ID", "J1", "J2", "id", "K1"}));
  EXPECT_EQ(t.Cells[2], (Row{"A01", "A01", "AAA", "y", "", ""}));
  // b02 and B02 are one ID, under the spelling met first (page 1's).
  EXPECT_EQ(t.Cells[3], (Row{"b02", "b02", "BBB", "x", "B02", "bbb"}));
  // C03 is on page 3 only: its line on page 1 had too few values.
  EXPECT_EQ(t.Cells[4], (Row{"C03", "", "", "", "C03", "ccc"}));
  EXPECT_EQ(t.PageStartColumns, (std::vector<int>{1, 4}));
  EXPECT_EQ(t.Tabs, (std::vector<std::string>{" 1 ", " 3 "}));
}

TEST(JoinById, MissingCataloguesLeaveTheirPagesOut) {
  JoinSet s;
  fs::remove(s.set / "q[1]" / "Full_katalog.txt");
  JoinTable t = JoinById(s.set / "q[1].qvr", s.Entries());
  EXPECT_EQ(t.Pages, (std::vector<std::string>{"3"}));
  EXPECT_EQ(t.Cells[0], (Row{"", "3", ""}));
  EXPECT_EQ(t.Cells[2], (Row{"B02", "B02", "bbb"}));
  // Nothing placeable: the window shows the ID column alone.
  t = JoinById(s.set / "q[1].qvr", {{"1=0", true}, {"2=1", false}});
  EXPECT_EQ(t.ColCount(), 1);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_TRUE(t.Tabs.empty());
}

TEST(JoinById, IdsAreSortedInCaseFoldedByteOrder) {
  std::vector<std::string> ids;
  AddPageIds(ids, {"b1,x", "B1,y", "a2,x", "_3,x", "Z,x", "  ,x", "10,x", "9,x"});
  AddPageIds(ids, {"A2,z", "c,z"});
  // "_" (0x5F) sorts before the lower-case letters but after the digits.
  EXPECT_EQ(ids, (std::vector<std::string>{"10", "9", "_3", "a2", "b1", "c", "Z"}));
}

TEST(JoinById, ALaterLineOfTheSameIdOverwritesAnEarlierOne) {
  JoinTable t;
  CollectPageIds(t, {{"K7,first", "k7,second"}});
  PlaceFirstPage(t, "2", {"ID", "V"}, {"K7,first", "k7,second"});
  ASSERT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.Cells[2], (Row{"K7", "k7", "second"}));
}

TEST(JoinById, ColumnsFitTheirWidestValue) {
  JoinSet s;
  const JoinTable t = JoinById(s.set / "q[1].qvr", s.Entries(),
                               [](const std::string& text) { return 10 * static_cast<int>(text.size()); });
  // The column names count with the values ("J2" is wider than its "x"); the measure gives
  // the whole width a cell needs.
  EXPECT_EQ(t.ColWidths, (std::vector<int>{64, 30, 30, 20, 30, 30}));
}

TEST(JoinById, AClickOnAnIdCellAsksForThatPagesSheet) {
  JoinSet s;
  const JoinTable t = JoinById(s.set / "q[1].qvr", s.Entries());
  struct Case {
    int row, col;
    bool jump;
    const char* page;
    const char* id;
  } cases[] = {
      {3, 1, true, "1", "b02"},  {3, 4, true, "3", "B02"}, {4, 1, false, "", ""},  // empty
      {3, 2, false, "", ""},     // not an ID column
      {1, 1, false, "", ""},     // the column name itself
      {3, 0, false, "", ""},     // the row's ID column
      {9, 1, false, "", ""},
  };
  for (const Case& c : cases) {
    const auto jump = JumpFromCell(t, c.row, c.col);
    ASSERT_EQ(jump.has_value(), c.jump) << c.row << "," << c.col;
    if (!jump) continue;
    EXPECT_EQ(jump->Page, c.page);
    EXPECT_EQ(jump->Id, c.id);
  }
}

}  // namespace
}  // namespace qvr
