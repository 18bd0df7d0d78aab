// The score file editor: a new score column, editing a component's file in place, and what
// "Save" refuses.
#include "results/reports/scorefileeditor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/files.h"
#include "results/reports/finalresult.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Writes folder/name.has with extra first and then students 1 to n as "i;1000+i;Name i;40+i;"
// lines ending in CR LF. Returns the path without .has, the form a source path takes.
std::string WriteHas(const fs::path& folder, const std::string& name, int students,
                     const std::string& extra = "") {
  fs::create_directories(folder);
  std::string text = extra;
  for (int i = 1; i <= students; ++i)
    text += std::to_string(i) + ";" + std::to_string(1000 + i) + ";Name " + std::to_string(i) +
            ";" + std::to_string(40 + i) + ";\r\n";
  std::ofstream(folder / (name + ".has"), std::ios::binary) << text;
  return (folder / name).string();
}

TEST(ScoreFileEditor, NewEntrySavesEmptyScoresBesideTheFirstSource) {
  TempDir dir;
  FinalResultState f;
  // Rows 1 and 2 of Components hold the two sources.
  f.Components.SetRowCount(3);
  f.Components.SetCell(0, 1, "A");
  f.Components.SetCell(1, 1, WriteHas(dir.path() / "first", "a", 30));
  f.Components.SetCell(2, 1, "1");
  f.Components.SetCell(0, 2, "B");
  f.Components.SetCell(1, 2, WriteHas(dir.path() / "second", "b", 2));
  f.Components.SetCell(2, 2, "1");
  f.ComposeFinalResult();
  // 30 students plus the two heading rows.
  ASSERT_EQ(f.Result.RowCount(), 32);

  ScoreFileEditorState e;
  e.EditNewColumn(f);
  EXPECT_EQ(e.Caption, "New Entry");
  EXPECT_EQ(e.Rows.Cell(3, 0), "NewC");
  EXPECT_EQ(e.Rows.Cell(3, 1), "100");
  EXPECT_FALSE(ScoreFileEditorState::IsEditable(2));
  ASSERT_TRUE(e.SaveScoreFile());
  EXPECT_TRUE(e.Saved);
  const auto lines = ReadLines(dir.path() / "first" / "NewC.has");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 30u);
  // Number, ID and name come from the result, and the score is left empty.
  EXPECT_EQ((*lines)[0], "1;1001;Name 1;;");
  // The file goes only beside the first component's source.
  EXPECT_FALSE(fs::exists(dir.path() / "second" / "NewC.has"));
}

TEST(ScoreFileEditor, EditingAComponentWritesItsOwnFile) {
  TempDir dir;
  FinalResultState f;
  f.Components.SetRowCount(4);
  const std::string a = WriteHas(dir.path() / "first", "a", 3);
  const std::string b = WriteHas(dir.path() / "other", "b", 25, "// by hand\r\n");
  // Three component rows: "-Old" shares a's source, and b's file begins with a comment line.
  const std::string cells[3][6] = {{"A", a, "1", "", "", ""},
                                   {"-Old", a, "1", "", "", ""},
                                   {"B", b, "2", "", "", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) f.Components.SetCell(c, r + 1, cells[r][c]);
  f.ComposeFinalResult();
  ASSERT_EQ(f.Result.Cell(4, 0), "B");

  // The column of B belongs to table row 3, not to row 4 - 2.
  ScoreFileEditorState e;
  ASSERT_TRUE(e.EditResultColumn(f, 4));
  EXPECT_EQ(e.Caption, "Editing");
  ASSERT_EQ(e.Rows.RowCount(), 27);  // the file's 25 students, whatever the result holds
  EXPECT_EQ(e.Rows.Cell(3, 0), "b");
  EXPECT_EQ(e.Rows.Cell(3, 1), "2");
  EXPECT_EQ(e.Rows.Cell(1, 2), "1001");
  e.Rows.SetCell(3, 2, "99");
  ASSERT_TRUE(e.SaveScoreFile());
  const auto lines = ReadLines(b + ".has");
  ASSERT_EQ(lines->size(), 25u);  // the comment is not kept
  EXPECT_EQ((*lines)[0], "1;1001;Name 1;99;");
  // Save writes into b's own folder, not the first component's.
  EXPECT_FALSE(fs::exists(dir.path() / "first" / "b.has"));

  // Total and Final are no component's column.
  EXPECT_FALSE(e.EditResultColumn(f, 5));
}

TEST(ScoreFileEditor, ClosingWithoutSaveAndBadNamesTouchNothing) {
  TempDir dir;
  FinalResultState f;
  // The empty result only supplies empty column names; the rows come from the score file.
  const std::string a = WriteHas(dir.path(), "a", 2);
  const std::string before = *ReadFileBytes(a + ".has");
  ScoreFileEditorState e;
  ASSERT_TRUE(e.EditColumn(f, a, "1"));
  EXPECT_EQ(e.Caption, "Edit");
  // An edit in the grid reaches the file only through SaveScoreFile.
  e.Rows.SetCell(3, 2, "0");
  EXPECT_FALSE(e.Saved);  // closed here without Save
  EXPECT_EQ(*ReadFileBytes(a + ".has"), before);

  // Each name holds ".." or a separator, so Save refuses before writing anything.
  for (const char* bad : {"../x", "sub/x", "a\\b"}) {
    e.Rows.SetCell(3, 0, bad);
    std::string error;
    EXPECT_FALSE(e.SaveScoreFile(&error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(e.Saved);
  EXPECT_EQ(*ReadFileBytes(a + ".has"), before);

  std::string error;
  // A missing score file fails with an error that names the path.
  EXPECT_FALSE(e.EditColumn(f, (dir.path() / "none").string(), "1", &error));
  EXPECT_NE(error.find("none"), std::string::npos);
}

}  // namespace
}  // namespace qvr
