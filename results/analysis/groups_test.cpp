#include "results/analysis/groups.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/files.h"
#include "results/data/project_fixture_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

TEST(CellRule, RewritesAValueByItsLastProducingItem) {
  TempDir dir;
  testing::WriteText(dir.path() / "grades.txt", "a,Fine\r\nb,Good\r\n");
  testing::WriteText(dir.path().parent_path() / "outside.txt", "b,Leaked\r\n");
  const std::string outside = (dir.path().parent_path() / "outside.txt").string();
  // The template's folder by its full path, and by another spelling: through a link in a
  // folder whose name holds a "-", with "." and ".." on the way.
  const std::string full = (dir.path() / "grades.txt").string();
  TempDir links;
  fs::create_directory_symlink(dir.path(), links.path() / "exam-2024");
  const std::string linked = (links.path() / "exam-2024" / "grades.txt").string();
  const std::string dotted = (dir.path() / "." / ".." / dir.path().filename() / "grades.txt").string();
  fs::create_directories(links.path() / "exam-2025");
  testing::WriteText(links.path() / "exam-2025" / "grades.txt", "b,Leaked\r\n");
  const std::string elsewhere = (links.path() / "exam-2025" / "grades.txt").string();
  // Links inside the folder: a folder and a file that lead out of it, and a file that leads to
  // another file of the folder.
  fs::create_directory_symlink(links.path() / "exam-2025", dir.path() / "escape");
  fs::create_symlink(dir.path().parent_path() / "outside.txt", dir.path() / "leak.txt");
  fs::create_symlink(dir.path() / "grades.txt", dir.path() / "alias.txt");
  struct Case {
    const char* value;
    const char* rule;
    const char* want;
  } cases[] = {
      {"12", "=x*2", "24"},
      {"10", "=x/4", "2.5"},
      {"10", "=x/0", "10"},           // a division by 0 divides by 1
      {"2", "=x+1.5", "3.5"},         // a right operand with a point keeps decimals
      {"2.5", "=x+1", "4"},           // else rounded, halves to even
      {"3.5", "=x+1", "4"},
      {"7", "=x-2", "5"},
      {"abc", "=x+1", "1"},           // not a number counts 0
      {"12", "=x", "12"},             // no operator: the value itself
      {"1.2.3", "=x+1", ""},          // two points: nothing
      {"ABCDEF", "3-2", "cd"},        // a substring of the lower-cased value
      {"ABC", "5-2", ""},
      {"ABCDEF", "1.5-2", ""},        // not whole: nothing
      {"B", "grades.txt", "Good"},
      {"c", "grades.txt", ""},        // no line for it
      {"B", "missing.txt", ""},       // no such file
      {"B", "../outside.txt", ""},    // outside the template's folder: no lookup
      {"B", outside.c_str(), ""},
      {"B", full.c_str(), "Good"},    // a full path that leads into the folder
      {"B", linked.c_str(), "Good"},
      {"B", dotted.c_str(), "Good"},
      {"B", elsewhere.c_str(), ""},   // a "-" in a folder makes no substring of a path
      {"B", "escape/grades.txt", ""},  // a linked folder that leads out of the folder
      {"B", "leak.txt", ""},           // a linked file that does
      {"B", "alias.txt", "Good"},      // a linked file that stays within it
      {"12345", "=x+1,3-2", "34"},    // both items work on the value; the last wins
      {"MiXeD", "", "MiXeD"},         // a blank rule keeps the case
      {"MiXeD", "  ", "MiXeD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyCellRule(c.value, c.rule, dir.path()), c.want) << c.value << " " << c.rule;
}

StringGrid Source() {
  StringGrid s(4, 4);
  s.SetRowCells(0, {"No", "kelas", "no", "name"});
  s.SetRowCells(1, {"1", "xii", "07", "Ann"});
  s.SetRowCells(2, {"2", "", "08", "Bob"});
  s.SetRowCells(3, {"3", "x", "09", "Cy"});
  return s;
}

// A rule naming a file outside the template's folder reads nothing and says so, once per
// rule, naming the rule and the file; a name in the folder that a link there leads out of it
// (a linked folder, a linked file) is told as such, with where it leads, since the name is
// already the one the folder would give.
TEST(GroupGrid, RefusedLookupFileIsTold) {
  TempDir dir;
  GroupDefinitions d;
  d.Groups.SetRowCells(0, {"Name", "name"});
  d.Rules.SetCell(1, 0, "/etc/hostname");
  d.Groups.SetRowCells(1, {"Class", "kelas"});
  d.Rules.SetCell(1, 1, "../grades.txt");
  // A folder of the template's folder that is a link to another folder.
  TempDir other;
  testing::WriteText(other.path() / "grades.txt", "xii,Leaked\r\n");
  fs::create_directory_symlink(other.path(), dir.path() / "escape");
  d.Groups.SetRowCells(2, {"Linked", "kelas"});
  d.Rules.SetCell(1, 2, "escape/grades.txt");
  fs::create_symlink(other.path() / "grades.txt", dir.path() / "leak.txt");
  d.Groups.SetRowCells(3, {"Leak", "kelas"});
  d.Rules.SetCell(1, 3, "leak.txt");
  StringGrid target;
  d.BuildGroupGrid(false, Source(), target, false, dir.path());
  EXPECT_EQ(target.Cell(0, 1), "");
  EXPECT_EQ(target.Cell(2, 1), "");
  EXPECT_EQ(target.Cell(3, 1), "");
  ASSERT_EQ(d.RefusedLookups.size(), 4u);
  const std::string real = fs::canonical(other.path() / "grades.txt").string();
  using Linked = std::tuple<size_t, std::string, std::string>;  // message, rule, group
  for (const auto& [at, rule, group] : std::vector<Linked>{{2, "escape/grades.txt", "Linked"}, {3, "leak.txt", "Leak"}})
    EXPECT_EQ(d.RefusedLookups[at],
              "The rule \"" + rule + "\" of \"" + group + "\" reads \"" + rule +
                  "\": a link in the template's folder (" + dir.path().string() +
                  ") leads it out of the folder, to \"" + real +
                  "\", and only a file in the folder can be read; put a copy of the list there in place of the "
                  "link. The value stays empty.");
  EXPECT_EQ(d.RefusedLookups[0],
            "The rule \"/etc/hostname\" of \"Name\" reads \"/etc/hostname\": only a file in the template's folder (" +
                dir.path().string() +
                ") can be read; put the file there and give its name in the rule (\"hostname\"). The value stays "
                "empty.");
  EXPECT_NE(d.RefusedLookups[1].find("\"../grades.txt\""), std::string::npos);
  EXPECT_NE(d.RefusedLookups[1].find("(\"grades.txt\")"), std::string::npos);
  // A rule within the folder is no refusal.
  d.Rules.SetCell(1, 0, "=x");
  d.Rules.SetCell(1, 1, "");
  d.Rules.SetCell(1, 2, "");
  d.Rules.SetCell(1, 3, "");
  d.BuildGroupGrid(false, Source(), target, false, dir.path());
  EXPECT_TRUE(d.RefusedLookups.empty());
}

TEST(GroupGrid, JoinsColumnsAndLiteralsThatNeverLead) {
  GroupDefinitions d;
  d.Groups.SetRowCells(0, {"Class", "kelas", "-", "no"});
  d.Groups.SetRowCells(1, {"Who", "name", "unknown column", "/", "no"});
  d.Rules.SetCell(2, 1, "=x+1");  // applies to the unknown column's empty value: 1
  d.Groups.SetRowCells(2, {"Short", "name"});
  d.Rules.SetCell(1, 2, "1-1");
  StringGrid target;
  d.BuildGroupGrid(true, Source(), target, false, {});
  ASSERT_EQ(target.ColCount(), 4);
  ASSERT_EQ(target.RowCount(), 4);
  EXPECT_EQ(target.Row(0), (std::vector<std::string>{"No.", "Class", "Who", "Short"}));
  EXPECT_EQ(target.Row(1), (std::vector<std::string>{"1", "xii-07", "Ann1/07", "a"}));
  EXPECT_EQ(target.Row(2), (std::vector<std::string>{"2", "08", "Bob1/08", "b"}));
  EXPECT_EQ(d.LastCodes[0], (std::vector<int>{1, -1, 2}));

  d.BuildGroupGrid(true, Source(), target, true, {});
  EXPECT_EQ(target.Row(0), (std::vector<std::string>{"Class", "Who", "Short"}));
  EXPECT_EQ(target.Cell(0, 3), "x-09");

  // The groups end at the first blank name.
  d.Groups.SetCell(0, 1, " ");
  d.BuildGroupGrid(false, Source(), target, false, {});
  EXPECT_EQ(target.ColCount(), 1);
}

TEST(GroupFiles, RoundTripKeepsRulesOfEveryPartAndGroup) {
  testing::ProjectFixture p;
  GroupDefinitions d;
  d.Groups.SetRowCells(0, {"Class", "kelas", "-", "no"});
  d.Groups.SetRowCells(1, {"Named, quoted", "name"});
  d.Rules.SetCell(31, 0, "=x*2");          // the last part column
  d.Rules.SetCell(2, 600, "grades.txt");   // a group far down the grid
  std::string error;
  ASSERT_TRUE(d.SaveDefinitions(p.templatePath, &error)) << error;
  const auto rules = ReadLines(p.templatePath + ".rule");
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->size(), 1256u);
  const auto groups = ReadLines(p.templatePath + ".struk");
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->size(), 1001u);
  EXPECT_EQ(groups->back(), "");

  GroupDefinitions back;
  ASSERT_TRUE(back.LoadDefinitions(p.templatePath, &error)) << error;
  EXPECT_EQ(back.Caption, "Groups Dialog: " + p.templatePath);
  EXPECT_EQ(back.Groups.Cell(0, 1), "Named, quoted");
  EXPECT_EQ(back.Groups.Cell(3, 0), "no");
  EXPECT_EQ(back.Groups.Cell(4, 0), "");
  EXPECT_EQ(back.Rules.Cell(31, 0), "=x*2");
  EXPECT_EQ(back.Rules.Cell(2, 600), "grades.txt");

  // No group file: nothing loaded.
  GroupDefinitions none;
  EXPECT_FALSE(none.LoadDefinitions((p.dir / "other.qvr").string(), &error));
  EXPECT_TRUE(error.empty());

  // A line that cannot be read is named and nothing changes.
  testing::WriteText(p.templatePath + ".rule", "=x*2\r\n\"unclosed,3-2\r\n");
  EXPECT_FALSE(back.LoadDefinitions(p.templatePath, &error));
  EXPECT_NE(error.find(".rule, line 2"), std::string::npos) << error;
  EXPECT_EQ(back.Rules.Cell(31, 0), "=x*2");
  EXPECT_EQ(back.Rules.Cell(0, 0), "");
}

TEST(GroupEditing, AddAllSourceNamesMoveAndClear) {
  GroupDefinitions d;
  d.AddAll({"ID", "kelas"});
  EXPECT_EQ(d.GroupCount(), 2);
  EXPECT_EQ(d.Groups.Cell(1, 1), "kelas");
  EXPECT_EQ(d.AddSourceName(1, "-"), 2);
  EXPECT_EQ(d.AddSourceName(1, "no"), 3);
  d.Rules.SetCell(2, 1, "=x");
  EXPECT_EQ(d.MoveRow(1, true), 0);
  EXPECT_EQ(d.Groups.Cell(0, 0), "kelas");
  EXPECT_EQ(d.Rules.Cell(2, 0), "=x");
  EXPECT_EQ(d.MoveRow(0, true), 0);
  d.Clear();
  EXPECT_EQ(d.GroupCount(), 0);
  EXPECT_EQ(d.Rules.Cell(2, 0), "=x");
}

}  // namespace
}  // namespace qvr
