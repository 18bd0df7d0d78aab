/*
 * Tests the multi-project join and the multi-project ranking against files built in temporary
 * folders. Each test writes catalogue, header, group-definition or score-list files with small
 * helpers. It then points a JoinState or MultiRankState at the project folders through its Rows
 * and runs JoinSources or Proceed. It checks the result grid cell by cell, the messages collected
 * through ShowMessage, and the configuration files written and read back. The ranking tests then
 * call RankStackedScores on the grid that Proceed filled, after editing some of its cells.
 */
#include "results/reports/multiproject.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "results/analysis/groups.h"
#include "results/data/project_fixture_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::WriteText;

// Cells of column c from row 1 down; row 0 holds the titles and is left out.
std::vector<std::string> Col(const StringGrid& g, int c) {
  std::vector<std::string> out;
  for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cell(c, r));
  return out;
}

// A project's batch folder with its header names and catalogue lines.
void Catalogue(const fs::path& project, const std::string& names, const std::vector<std::string>& lines) {
  WriteText(project / "header_full_katalog.txt", names);
  std::string text;
  // Every test line gets the fields img.jpg and Default and a CRLF ending, so callers give only
  // the leading fields.
  for (const std::string& l : lines) text += l + ",img.jpg,Default\r\n";
  WriteText(project / "full_katalog.txt", text);
}

// The first project's 32 sheets give 32 rows under the title row, so 33 in all. Its three fields
// follow the row number. The second project adds an empty column and J2, without repeating its ID
// column, so there are six columns. IDs match with case ignored: a3 to a30 fill J2 from row 3 on,
// while A1 and A2 keep it empty.
TEST(Join, SecondProjectJoinsByIdOntoTheFirstProjectsRows) {
  TempDir dir;
  std::vector<std::string> first, second;
  for (int i = 1; i <= 30; ++i) first.push_back("\"A" + std::to_string(i) + "\",\"N" + std::to_string(i) + "\",\"ABCD\"");
  first.push_back("\"\",\"Unread\",\"\"");  // a sheet whose ID was not read
  first.push_back("\"FrameError\",\"\",\"\"");  // one whose frame was not found
  for (int i = 3; i <= 30; ++i) second.push_back("\"a" + std::to_string(i) + "\",\"" + std::to_string(i) + "\"");
  second.push_back("\"Z99\",\"stray\"");  // only in the second project: left out
  second.push_back("\"\",\"orphan\"");    // an unread ID: never joined
  second.push_back("\"FrameError\",\"lost\"");  // nor one whose frame was not found
  Catalogue(dir.path() / "p1", "ID\r\nNAME\r\nJ1\r\n", first);
  Catalogue(dir.path() / "p2", "ID\r\nJ2\r\n", second);
  fs::create_directories(dir.path() / "p3");  // no catalogue at all

  JoinState j;
  std::vector<std::string> messages;
  j.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  // Each row is code, folder and exclude mark. PX reads p2 again but is marked "x", so it takes no
  // part. P3 has no catalogue.
  j.Rows = {{"P1", (dir.path() / "p1").string(), ""},
            {"P2", (dir.path() / "p2").string(), ""},
            {"PX", (dir.path() / "p2").string(), "x"},
            {"P3", (dir.path() / "p3").string(), ""}};
  j.JoinSources();
  ASSERT_EQ(j.Result.RowCount(), 33);
  ASSERT_EQ(j.Result.ColCount(), 6);
  // The rows with an empty ID and with FrameError keep their own fields, and nothing is joined
  // onto them.
  EXPECT_EQ(j.Result.Cell(2, 31), "Unread");
  EXPECT_EQ(j.Result.Cell(5, 31), "");
  EXPECT_EQ(j.Result.Cell(1, 32), "FrameError");
  EXPECT_EQ(j.Result.Cell(5, 32), "");
  EXPECT_EQ(j.Result.Row(0), (std::vector<std::string>{" No", "ID", "NAME", "J1", "", "J2"}));
  EXPECT_EQ(j.Result.Row(1), (std::vector<std::string>{"1", "A1", "N1", "ABCD", "", ""}));
  EXPECT_EQ(j.Result.Row(12), (std::vector<std::string>{"12", "A12", "N12", "ABCD", "", "12"}));
  EXPECT_EQ(j.Result.Cell(5, 30), "30");
  for (const std::string& cell : Col(j.Result, 5)) {
    EXPECT_NE(cell, "stray");
    EXPECT_NE(cell, "orphan");
    EXPECT_NE(cell, "lost");
  }
  // The strip: the excluded project has no cell; the project without a catalogue has one.
  ASSERT_EQ(j.Strip.ColCount(), 3);
  EXPECT_EQ(j.Strip.Row(0), (std::vector<std::string>{"  P1", "  P2", "  P3"}));
  EXPECT_EQ(j.Strip.Row(1), (std::vector<std::string>{"2", "4", "6"}));
  // Only P3's missing header file is reported; the excluded PX raises no message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (dir.path() / "p3" / "header_full_katalog.txt").string() + "  Not Found");

  // The configuration written and read back: the threshold line is skipped.
  const std::string config = (dir.path() / "exam1").string();
  // The threshold is passed as text and written as the first line of the .joi file.
  ASSERT_TRUE(j.SaveConfiguration(config, "60"));
  const auto lines = ReadLines(config + ".joi");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->front(), "global_treshold=60");
  JoinState back;
  // A fresh state loaded from the file ends with the same 33 rows, so the join is rebuilt from the
  // loaded rows. The caption comes from the file name.
  ASSERT_TRUE(back.LoadConfiguration(config));
  ASSERT_EQ(back.Rows.size(), 4u);
  EXPECT_EQ(back.Rows[2].Exclude, "x");
  EXPECT_EQ(back.Result.RowCount(), 33);
  EXPECT_EQ(back.Caption, "Final Join : exam1.joi");

  // A line that cannot be read is named; the rows stay as they were.
  WriteText(config + ".joi", "global_treshold=60\r\nP1,a,b,c,d\r\n");
  std::string error;
  std::vector<ProjectRow> rows = back.Rows;
  // ReadProjectConfig gets a copy of the rows and leaves it as it was when a line fails. The error
  // names the file and the 1-based line.
  EXPECT_FALSE(ReadProjectConfig(config + ".joi", rows, error));
  EXPECT_NE(error.find("exam1.joi, line 2"), std::string::npos) << error;
  EXPECT_EQ(rows.size(), 4u);
}

// p2.qvr sits next to the p2 folder. Its row 0 pairs the ID with the catalogue's ID. Row 1 builds
// Class from kelas, a literal "-" and no, giving xii-07 for a2, which joins onto A2 with case
// ignored. The result shows the group's name in place of the catalogue's columns.
TEST(Join, GroupedProjectJoinsItsGroups) {
  TempDir dir;
  Catalogue(dir.path() / "p1", "ID\r\nNAME\r\n", {"\"A1\",\"Ann\"", "\"A2\",\"Bob\""});
  Catalogue(dir.path() / "p2", "ID\r\nkelas\r\nno\r\n", {"\"a2\",\"xii\",\"07\""});
  GroupDefinitions groups;
  groups.Groups.SetRowCells(0, {"ID", "ID"});
  groups.Groups.SetRowCells(1, {"Class", "kelas", "-", "no"});
  ASSERT_TRUE(groups.SaveDefinitions((dir.path() / "p2.qvr").string()));
  JoinState j;
  j.Rows = {{"P1", (dir.path() / "p1").string(), ""}, {"P2", (dir.path() / "p2").string(), ""}};
  j.JoinSources();
  EXPECT_EQ(j.Result.Row(0), (std::vector<std::string>{" No", "ID", "NAME", "", "Class"}));
  EXPECT_EQ(Col(j.Result, 4), (std::vector<std::string>{"", "xii-07"}));
}

// A group rule that names a lookup file outside the project's folder reads nothing: the join
// says which rule of which project, and the group's values stay empty.
TEST(Join, ARefusedLookupRuleIsNamed) {
  TempDir dir;
  Catalogue(dir.path() / "p1", "ID\r\nkelas\r\n", {"\"A1\",\"xii\""});
  GroupDefinitions groups;
  groups.Groups.SetRowCells(0, {"ID", "ID"});
  groups.Groups.SetRowCells(1, {"Class", "kelas"});
  // The rule sits in the Class group's row and names a file one folder up.
  groups.Rules.SetCell(1, 1, "../grades.txt");
  ASSERT_TRUE(groups.SaveDefinitions((dir.path() / "p1.qvr").string()));
  JoinState j;
  std::vector<std::string> messages;
  j.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  j.Rows = {{"P1", (dir.path() / "p1").string(), ""}};
  j.JoinSources();
  EXPECT_EQ(Col(j.Result, 2), (std::vector<std::string>{""}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (dir.path() / "p1.qvr").string() +
                             ": The rule \"../grades.txt\" of \"Class\" reads \"../grades.txt\": only a file in "
                             "the template's folder (" + dir.path().string() +
                             ") can be read; put the file there and give its name in the rule (\"grades.txt\"). The "
                             "value stays empty.");
}

// Score lists of projects in dir: name -> lines "ID;score".
std::vector<ProjectRow> ScoreLists(const fs::path& dir,
                                   const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
  std::vector<ProjectRow> rows;
  for (const auto& [name, lines] : lists) {
    // The reader skips the comment line that opens each .has file. Each score line becomes
    // "n;ID;Name;score;", with n counting from 1. The folder's header names only ID.
    std::string text = "// comment line\r\n";
    int n = 0;
    for (const std::string& l : lines) {
      const size_t semi = l.find(';');
      text += std::to_string(++n) + ";" + l.substr(0, semi) + ";Name;" + l.substr(semi + 1) + ";\r\n";
    }
    WriteText(dir / (name + ".has"), text);
    fs::create_directories(dir / name);
    WriteText(dir / name / "header_full_katalog.txt", "ID\r\n");
    rows.push_back({name, (dir / name).string(), ""});
  }
  return rows;
}

// Column 6 is the block's average, 7 the place inside its project, 8 the place over all projects.
// In case 1, b1 with 90 is first overall, a1 with 80 second, a2 with 70 third and b2 with 60
// fourth, and each project averages 75. Case 3 averages (50+50+0+5)/4 = 26.25. Case 4 shows that
// averages are per project (.50 and .00) and are written without a leading zero.
TEST(MultiRank, AveragesLocalAndGlobalPlaces) {
  TempDir dir;
  struct Case {
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    std::vector<std::string> average, local, global;
  } cases[] = {
      {{{"A", {"a1;80", "a2;70"}}, {"B", {"b1;90", "b2;60"}}},
       {"75.00", "75.00", "75.00", "75.00"}, {"1", "2", "1", "2"}, {"2", "3", "1", "4"}},
      // 80.5 and 81.5 round to 920 and 918; 80.4 also gives 920 and goes by ID.
      {{{"A", {"z1;80.5", "m2;81.5", "a3;80.4"}}}, {"80.80", "80.80", "80.80"}, {"3", "1", "2"}, {"3", "1", "2"}},
      // Equal scores: the smaller ID first, case ignored; 0 after 5.
      {{{"A", {"B7;50", "a9;50", "c1;0", "d2;5"}}}, {"26.25", "26.25", "26.25", "26.25"},
       {"2", "1", "4", "3"}, {"2", "1", "4", "3"}},
      {{{"A", {"x;0.5", "y;0.5"}}, {"B", {"z;0"}}}, {".50", ".50", ".00"}, {"1", "2", "1"}, {"1", "2", "3"}},
      // The same project listed twice apart: two blocks.
      {{{"A", {"a1;10"}}, {"B", {"b1;20"}}, {"A2", {"a2;30"}}}, {"10.00", "20.00", "30.00"},
       {"1", "1", "1"}, {"3", "2", "1"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const fs::path sub = dir.path() / std::to_string(n);
    MultiRankState m;
    m.Rows = ScoreLists(sub, c.lists);
    // Rows[2] becomes a copy of A's row under another code, so A is read a second time after B.
    // A.has is rewritten with one line, and a row for a folder with no score list is added.
    if (n == 5) {
      // The fifth case lists project A again after B.
      m.Rows[2] = m.Rows[0];
      m.Rows[2].Code = "A again";
      WriteText(sub / "A.has", "1;a1;N;10;\r\n");
      m.Rows.push_back({"none", (sub / "missing").string(), ""});
    }
    std::vector<std::string> messages;
    m.ShowMessage = [&](const std::string& t) { messages.push_back(t); };
    m.Proceed();
    if (n == 5) {
      // The missing list adds no rows, so three blocks remain. Column 5 shows A for both of A's
      // blocks, even though the second row's code differs.
      ASSERT_EQ(m.Result.RowCount(), 4);
      EXPECT_EQ(Col(m.Result, 5), (std::vector<std::string>{"A", "B", "A"}));
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], (sub / "missing.has").string() + "  Not Found");
      // The second A block is edited to a2 with 30, so that a2 ranks first overall, b1 second and
      // a1 third.
      m.Result.SetCell(3, 3, "30");
      m.Result.SetCell(1, 3, "a2");
    }
    // RankStackedScores ranks whatever Result holds, so the edits above count.
    ASSERT_TRUE(m.RankStackedScores()) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(m.Result.Cell(8, 0), "Global Rank");
    EXPECT_EQ(Col(m.Result, 6), c.average);
    EXPECT_EQ(Col(m.Result, 7), c.local);
    EXPECT_EQ(Col(m.Result, 8), c.global);
  }
}

TEST(MultiRank, StackedColumnsOddLinesAndAScoreThatIsNoNumber) {
  TempDir dir;
  // a2's line has neither name nor score; a3's fields past the score are dropped. Neither the A
  // nor the B folder exists, yet both score lists are read.
  WriteText(dir.path() / "A.has", "1;a1;Ann;80;\r\n2;a2\r\n3;a3;N;60;extra;more;\r\n");
  WriteText(dir.path() / "B.has", "1;b1;Bob;x;\r\n");
  MultiRankState m;
  std::vector<std::string> messages;
  m.ShowMessage = [&](const std::string& t) { messages.push_back(t); };
  m.Rows = {{"A", (dir.path() / "A").string(), ""}, {"B", (dir.path() / "B").string(), ""}};
  m.Proceed();
  EXPECT_EQ(m.Result.Row(0)[3], " S c o r e");
  ASSERT_EQ(m.Result.RowCount(), 5);
  // Nine columns: number, ID, name, score, an empty one, the project, then average, local and
  // global place, which stay empty until ranking.
  EXPECT_EQ(m.Result.Row(2), (std::vector<std::string>{"2", "a2", "", "", "", "A", "", "", ""}));
  EXPECT_EQ(m.Result.Row(3), (std::vector<std::string>{"3", "a3", "N", "60", "", "A", "", "", ""}));
  // Both header files are missing: each is named.
  EXPECT_EQ(messages.size(), 2u);
  messages.clear();
  // a2 gets 70 so that A's block can be ranked. B's "x" still fails, on result row 4, counting the
  // title row.
  m.Result.SetCell(3, 2, "70");
  EXPECT_FALSE(m.RankStackedScores());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("B, row 4"), std::string::npos) << messages[0];
  // A's average is (80+70+60)/3 = 70.
  EXPECT_EQ(m.Result.Cell(6, 1), "70.00");  // the class before it keeps its values
  // No global place is written once a block has failed.
  EXPECT_EQ(m.Result.Cell(8, 1), "");

  const std::string config = (dir.path() / "rank").string();
  ASSERT_TRUE(m.SaveConfiguration(config));
  // With no threshold argument, the saved file holds two lines.
  EXPECT_EQ(ReadLines(config + ".joi")->size(), 2u);
}

}  // namespace
}  // namespace qvr
