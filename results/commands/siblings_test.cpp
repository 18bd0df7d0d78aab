#include "results/commands/siblings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

// The list follows the names alone, as the reading takes the pages: a page missing from the
// set, page numbers above the count of templates, page 0's template, names whose text before
// the "[" differs (in letter case or altogether; of two files of one page the first by name is
// the page's) and a name without a page number in the same folder.
TEST(SiblingPages, ListedByTheNumbersInTheNamesWhateverPagesAreMissing) {
  struct Case {
    std::vector<std::string> files;
    std::string open;
    std::vector<std::string> listed;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {{"exam[1].qvr", "exam[3].qvr"}, "exam[1].qvr", {"exam[3].qvr"}, {3}},
      {{"exam[1].qvr", "exam[3].qvr"}, "exam[3].qvr", {"exam[1].qvr"}, {1}},
      {{"exam[2].qvr", "exam[10].qvr", "exam[9].qvr"}, "exam[9].qvr", {"exam[2].qvr", "exam[10].qvr"}, {2, 10}},
      {{"exam[0].qvr", "exam[1].qvr", "exam[2].qvr"}, "exam[2].qvr", {"exam[1].qvr"}, {1}},
      {{"exam[1].qvr", "exam[2].qvr", "other[1].qvr", "exam.qvr", "exam[x].qvr"}, "exam[2].qvr", {"exam[1].qvr"}, {1}},
      {{"exam[1].qvr", "exam[2].qvr"}, "exam.qvr", {}, {}},
      {{"exam[1].qvr", "Exam[3].qvr"}, "exam[1].qvr", {"Exam[3].qvr"}, {3}},
      {{"Exam[1].qvr", "exam[2].qvr"}, "exam[2].qvr", {"Exam[1].qvr"}, {1}},
      {{"exam[1].qvr", "quiz[2].qvr", "quiz[1].qvr"}, "quiz[2].qvr", {"exam[1].qvr"}, {1}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.open + " among " + std::to_string(t.files.size()) + " files, the first " + t.files[0]);
    TempDir dir;
    const fs::path folder = dir.path() / "multiple";
    for (const std::string& name : t.files) WriteText(folder / name, "[Global]\r\n");
    SiblingCatalogues s;
    std::string message;
    ASSERT_TRUE(s.ShowForProject((folder / t.open).string(), message));
    std::vector<std::string> listed;
    std::vector<int> pages;
    for (const SiblingCatalogues::Item& item : s.Pages) {
      listed.push_back(item.file);
      pages.push_back(item.page);
    }
    EXPECT_EQ(listed, t.listed);
    EXPECT_EQ(pages, t.pages);
  }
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

// A row whose line of another page carries another ID took another candidate's sheet: it is
// marked with the page and that ID in one column at the end, and counted in the message. Blank
// IDs on either side and IDs that differ only in case mark nothing; a second press adds to
// the same column; a page whose ID name the grid does not have is not compared.
TEST(SiblingPages, RowsThatTookAnotherIdAreMarkedAndCounted) {
  TempDir dir;
  const fs::path folder = dir.path() / "multiple";
  for (const char* name : {"sheet[1].qvr", "sheet[2].qvr", "sheet[3].qvr"}) WriteText(folder / name, "");
  WriteText(folder / "sheet[2]" / "header_Full_Katalog.txt", "ID\r\nQ\r\n");
  WriteText(folder / "sheet[2]" / "Full_Katalog.txt",
            "\"A1\",\"a\",image011.gif,Default\r\n\"X9\",\"b\",image021.gif,Default\r\n"
            "\"C3\",\"c\",image031.gif,Default\r\n\"D4\",\"d\",image041.gif,Default\r\n");
  WriteText(folder / "sheet[3]" / "header_Full_Katalog.txt", "ID\r\nQ\r\n");
  WriteText(folder / "sheet[3]" / "Full_Katalog.txt",
            "\"\",\"a\",image012.gif,Default\r\n\"Y8\",\"b\",image022.gif,Default\r\n"
            "\"C3\",\"c\",image032.gif,Default\r\n\"d4\",\"d\",image042.gif,Default\r\n");
  auto grid = [] {
    StringGrid raw(3, 5);
    raw.SetFixedRows(1);
    raw.SetRowCells(0, {"0", "ID", "Image name"});
    raw.SetRowCells(1, {"1", "A1", "image010.gif"});
    raw.SetRowCells(2, {"2", "B2", "image020.gif"});
    raw.SetRowCells(3, {"3", " ", "image030.gif"});
    raw.SetRowCells(4, {"4", "d4", "image040.gif"});
    return raw;
  };
  auto marks = [](const StringGrid& raw) {
    std::vector<int> columns;
    for (int c = 0; c < raw.ColCount(); ++c)
      if (raw.Cell(c, 0) == "Other Page ID") columns.push_back(c);
    return columns;
  };
  const std::string open = (folder / "sheet[1].qvr").string();
  SiblingCatalogues s;
  std::string message;
  ASSERT_TRUE(s.ShowForProject(open, message));
  GridSorter sorter;
  StringGrid raw = grid();
  ASSERT_TRUE(s.AppendCheckedSiblings(raw, open, sorter, message));
  ASSERT_EQ(marks(raw), (std::vector<int>{raw.ColCount() - 1}));
  const int mark = raw.ColCount() - 1;
  EXPECT_EQ(raw.Cell(mark, 2), "sheet[2].qvr: X9; sheet[3].qvr: Y8");
  for (int r : {1, 3, 4}) EXPECT_EQ(raw.Cell(mark, r), "") << r;
  EXPECT_EQ(message.rfind("1 row took a sheet of another page with another ID", 0), 0u) << message;
  EXPECT_EQ(message.find("left out"), std::string::npos) << message;

  // Page 3 once more: its columns come after the mark column, which takes the new note.
  s.Pages[0].checked = false;
  ASSERT_TRUE(s.AppendCheckedSiblings(raw, open, sorter, message));
  EXPECT_EQ(marks(raw), (std::vector<int>{mark}));
  EXPECT_EQ(raw.Cell(mark, 2), "sheet[2].qvr: X9; sheet[3].qvr: Y8; sheet[3].qvr: Y8");

  // A page headed by another ID name than the grid's is not compared.
  WriteText(folder / "sheet[3]" / "header_Full_Katalog.txt", "IDBARCODE\r\nQ\r\n");
  StringGrid other = grid();
  ASSERT_TRUE(s.AppendCheckedSiblings(other, open, sorter, message));
  EXPECT_TRUE(marks(other).empty());
  EXPECT_EQ(message, "");
}

// Three candidates scanned page 1, 2, 3 each: image001 to image009 in scanning order. Opened at
// any page, every row takes its own candidate's other pages; a candidate's missing sheet leaves
// that row's fields of the page empty, and when the missing sheet is of the open page, the
// candidate's other pages are named as left out instead of landing on a neighbour's row. The
// rows are found by their keys, in whatever order the grid shows them. A page whose template
// is gone (with its batch folder) changes nothing for the others.
TEST(SiblingPages, EveryRowTakesItsOwnCandidatesPagesWhicheverPageIsOpen) {
  struct Case {
    int open;
    std::set<std::string> missing;  // "c2p1": candidate 2's page 1 was not scanned
    bool reversed = false;          // the grid sorted last row first
    int gone = 0;                   // the page whose template was deleted
  };
  const Case cases[] = {
      {1, {}},       {2, {}},       {3, {}},       {2, {"c3p1"}}, {3, {"c3p1"}}, {1, {"c3p1"}},
      {2, {"c2p2"}}, {1, {"c2p2"}}, {3, {"c1p3"}}, {2, {"c1p3"}}, {2, {"c2p1", "c2p3"}},
      {2, {}, true}, {1, {"c3p1"}, true}, {1, {}, false, 2}, {3, {}, false, 2}, {3, {"c2p1"}, false, 2},
  };
  auto image = [](int candidate, int page) { return "image00" + std::to_string(3 * (candidate - 1) + page) + ".gif"; };
  auto name = [](int candidate, int page) { return "c" + std::to_string(candidate) + "p" + std::to_string(page); };
  for (const Case& t : cases) {
    SCOPED_TRACE("open page " + std::to_string(t.open) + ", missing " + std::to_string(t.missing.size()) +
                 (t.reversed ? ", reversed" : "") + (t.gone ? ", page gone " + std::to_string(t.gone) : ""));
    TempDir dir;
    const fs::path folder = dir.path() / "set multiple";
    for (int p = 1; p <= 3; ++p) {
      if (p == t.gone) continue;
      WriteText(folder / ("sheet[" + std::to_string(p) + "].qvr"), "");
      if (p == t.open) continue;
      std::string lines;
      for (int c = 1; c <= 3; ++c)
        if (!t.missing.count(name(c, p))) lines += "\"" + name(c, p) + "\"," + image(c, p) + ",Default\r\n";
      WriteText(folder / ("sheet[" + std::to_string(p) + "]") / "Full_katalog.txt", lines);
      WriteText(folder / ("sheet[" + std::to_string(p) + "]") / "header_Full_katalog.txt", "V\r\n");
    }
    std::vector<int> candidates;
    for (int c = 1; c <= 3; ++c)
      if (!t.missing.count(name(c, t.open))) candidates.push_back(c);
    if (t.reversed) std::reverse(candidates.begin(), candidates.end());
    StringGrid raw(2, static_cast<int>(candidates.size()) + 1);
    raw.SetFixedRows(1);
    raw.SetRowCells(0, {"ID", "Image name"});
    for (size_t r = 0; r < candidates.size(); ++r)
      raw.SetRowCells(static_cast<int>(r) + 1, {name(candidates[r], t.open), image(candidates[r], t.open)});

    const std::string open = (folder / ("sheet[" + std::to_string(t.open) + "].qvr")).string();
    SiblingCatalogues s;
    std::string message;
    ASSERT_TRUE(s.ShowForProject(open, message));
    GridSorter sorter;
    ASSERT_TRUE(s.AppendCheckedSiblings(raw, open, sorter, message));
    // Each page adds its value and image columns, in page order.
    std::vector<int> others;
    for (int p = 1; p <= 3; ++p)
      if (p != t.open && p != t.gone) others.push_back(p);
    ASSERT_EQ(s.Pages.size(), others.size());
    for (size_t r = 0; r < candidates.size(); ++r) {
      const int c = candidates[r];
      for (size_t k = 0; k < others.size(); ++k) {
        const std::string own = t.missing.count(name(c, others[k])) ? "" : name(c, others[k]);
        EXPECT_EQ(raw.Cell(2 + 2 * static_cast<int>(k), static_cast<int>(r) + 1), own) << name(c, t.open);
      }
    }
    // The lines of a candidate without a sheet of the open page are named, and only those.
    const bool rowless = std::any_of(t.missing.begin(), t.missing.end(), [&](const std::string& m) {
      return m.back() == static_cast<char>('0' + t.open);
    });
    EXPECT_EQ(message.empty(), !rowless) << message;
    for (int c = 1; c <= 3; ++c)
      for (int p : others) {
        const std::string line = "sheet[" + std::to_string(p) + "].qvr: " + image(c, p);
        const bool named = message.find(line) != std::string::npos;
        EXPECT_EQ(named, t.missing.count(name(c, t.open)) && !t.missing.count(name(c, p))) << line << "\n" << message;
      }
  }
}

}  // namespace
}  // namespace qvr
