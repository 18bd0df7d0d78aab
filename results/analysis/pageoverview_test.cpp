#include "results/analysis/pageoverview.h"

#include <gtest/gtest.h>

#include "results/data/project_fixture_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Every page template of the folder is a page of the set, known by its number whatever its
// name holds before the "[" (the reading takes it so); names without a whole page number and
// other files are left out.
TEST(PageOverview, PagesInNumberOrderWithTheirHeaderNames) {
  TempDir dir;
  for (const char* name : {"exam[10].qvr", "exam[2].qvr", "exam[1].qvr", "Other[5].qvr", "exam[x].qvr",
                           "exam.qvr", "exam[3].txt"})
    testing::WriteText(dir.path() / name, "[Global]\r\n");
  testing::WriteText(dir.path() / "exam[1]" / "header_full_katalog.txt", "ID\r\nIDNAME\r\nJ1\r\n");
  testing::WriteText(dir.path() / "exam[10]" / "Header_Full_Katalog.txt", "ID\r\nQ\r\n");
  testing::WriteText(dir.path() / "other[5]" / "header_full_katalog.txt", "X\r\nY\r\nZ\r\nW\r\n");

  PageHeaderOverview o;
  ASSERT_TRUE(o.ShowForTemplate((dir.path() / "exam[2].qvr").string()));
  ASSERT_EQ(o.Headers.RowCount(), 5);
  ASSERT_EQ(o.Headers.ColCount(), 5);
  EXPECT_EQ(o.Headers.Row(0), (std::vector<std::string>{"", "", "", "", ""}));
  EXPECT_EQ(o.Headers.Row(1), (std::vector<std::string>{"exam[1]    ", "ID", "IDNAME", "J1", ""}));
  EXPECT_EQ(o.Headers.Row(2), (std::vector<std::string>{"", "", "", "", ""}));  // no header file
  EXPECT_EQ(o.Headers.Row(3), (std::vector<std::string>{"Other[5]    ", "X", "Y", "Z", "W"}));
  EXPECT_EQ(o.Headers.Row(4), (std::vector<std::string>{"exam[10]    ", "ID", "Q", "", ""}));

  // The same template again is not recomputed; another one is.
  EXPECT_FALSE(o.ShowForTemplate((dir.path() / "exam[2]").string()));
  EXPECT_TRUE(o.ShowForTemplate((dir.path() / "Other[5].qvr").string()));
  EXPECT_EQ(o.Headers.Cell(4, 3), "W");
}

}  // namespace
}  // namespace qvr
