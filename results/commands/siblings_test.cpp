#include "results/commands/siblings.h"

#include <gtest/gtest.h>

#include "results/data/project_fixture_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::WriteText;

TEST(SiblingPages, ListedInPageOrderWithoutTheOpenPageAndKeptForTheSameProject) {
  TempDir dir;
  const fs::path folder = dir.path() / "multiple";
  for (const char* name : {"sheet[3].qvr", "sheet[1].qvr", "sheet[2].qvr", "notes.txt"})
    WriteText(folder / name, "[Global]\r\n");
  SiblingCatalogues s;
  std::string message;
  EXPECT_FALSE(s.ShowForProject((dir.path() / "single" / "sheet[2].qvr").string(), message));
  EXPECT_EQ(message, "This qvr project is not MULTIPLE Project");

  const std::string page2 = (folder / "sheet[2].qvr").string();
  ASSERT_TRUE(s.ShowForProject(page2, message));
  ASSERT_EQ(s.Pages.size(), 2u);
  EXPECT_EQ(s.Pages[0].file, "sheet[1].qvr");
  EXPECT_EQ(s.Pages[1].file, "sheet[3].qvr");
  EXPECT_TRUE(s.Pages[0].checked && s.Pages[1].checked);
  s.InvertTicks();
  EXPECT_FALSE(s.Pages[0].checked);
  s.Pages[1].checked = true;
  ASSERT_TRUE(s.ShowForProject(page2, message));  // the same page: ticks kept
  EXPECT_FALSE(s.Pages[0].checked);
  EXPECT_TRUE(s.Pages[1].checked);
  ASSERT_TRUE(s.ShowForProject((folder / "sheet[1].qvr").string(), message));
  EXPECT_EQ(s.Pages.size(), 2u);
  EXPECT_EQ(s.Pages[0].file, "sheet[2].qvr");
  EXPECT_TRUE(s.Pages[0].checked);
}

StringGrid Raw(const std::string& keyName, const std::vector<std::string>& keys) {
  StringGrid raw(3, static_cast<int>(keys.size()) + 1);
  raw.SetFixedRows(1);
  raw.SetRowCells(0, {"No", "ID", keyName});
  for (size_t i = 0; i < keys.size(); ++i)
    raw.SetRowCells(static_cast<int>(i) + 1, {std::to_string(i + 1), "S" + std::to_string(i + 1), keys[i]});
  return raw;
}

TEST(SiblingPages, EachLineGoesToTheSheetScannedLastBeforeIt) {
  TempDir dir;
  const fs::path folder = dir.path() / "multiple";
  WriteText(folder / "sheet[1].qvr", "");
  WriteText(folder / "sheet[2].qvr", "");
  WriteText(folder / "sheet[2]" / "header_Full_Katalog.txt", "Q1\r\nQ2\r\n");
  // Page 2's lines: between rows 4 and 5, after the last row, and before the first row.
  WriteText(folder / "sheet[2]" / "Full_Katalog.txt",
            "\"A\",\"B\",image045.gif,Default\r\n\"C\",\"D\",image099.gif,Default\r\n"
            "\"E\",\"F\",image005.gif,Default\r\n");
  SiblingCatalogues s;
  std::string message;
  ASSERT_TRUE(s.ShowForProject((folder / "sheet[1].qvr").string(), message));
  StringGrid raw = Raw("Image Name", {"image010.gif", "image020.gif", "image030.gif", "image040.gif", "image050.gif"});
  GridSorter sorter;
  ASSERT_TRUE(s.AppendCheckedSiblings(raw, (folder / "sheet[1].qvr").string(), sorter, message));
  EXPECT_EQ(raw.Row(0), (std::vector<std::string>{"No", "ID", "Image Name", "3_Q1", "3_Q2", ""}));
  EXPECT_EQ(raw.Cell(3, 4), "A");
  EXPECT_EQ(raw.Cell(4, 4), "B");
  EXPECT_EQ(raw.Cell(5, 4), "image045.gif");
  EXPECT_EQ(raw.Cell(3, 5), "C");
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(raw.Cell(3, r), "") << r;
  // The line scanned before the first sheet is reported, not written over the names.
  EXPECT_NE(message.find("image005.gif"), std::string::npos) << message;

  // Time stamps: "image" + stamp + extension compared by the stamp alone.
  WriteText(folder / "sheet[2]" / "Full_Katalog.txt", "\"A\",\"B\",image20240102.gif,Default\r\n");
  StringGrid stamps = Raw("TimeStamp", {"20240101", "20240103"});
  ASSERT_TRUE(s.AppendCheckedSiblings(stamps, (folder / "sheet[1].qvr").string(), sorter, message));
  EXPECT_EQ(stamps.Cell(3, 1), "A");
  EXPECT_EQ(stamps.Cell(3, 2), "");

  // No key column in the grid or in the catalogue: the command stops with its message.
  StringGrid none = Raw("Other", {"x"});
  EXPECT_FALSE(s.AppendCheckedSiblings(none, (folder / "sheet[1].qvr").string(), sorter, message));
  EXPECT_EQ(message, "No column \"image\" on grid");
  WriteText(folder / "sheet[2]" / "Full_Katalog.txt", "\"A\",\"B\",pic.gif,Default\r\n");
  StringGrid noKey = Raw("Image Name", {"image1.gif"});
  EXPECT_FALSE(s.AppendCheckedSiblings(noKey, (folder / "sheet[1].qvr").string(), sorter, message));
  EXPECT_EQ(message, "No column \"image\" on source Katalog");

  // A ticked page without its catalogue files stops the command with the file's error.
  fs::remove(folder / "sheet[2]" / "header_Full_Katalog.txt");
  StringGrid missing = Raw("Image Name", {"image1.gif"});
  EXPECT_FALSE(s.AppendCheckedSiblings(missing, (folder / "sheet[1].qvr").string(), sorter, message));
  EXPECT_NE(message.find("Cannot open file"), std::string::npos) << message;
  EXPECT_NE(message.find("header_Full_katalog.txt"), std::string::npos) << message;
  EXPECT_EQ(missing.ColCount(), 3);
}

}  // namespace
}  // namespace qvr
