/*
 * Tests the recents and last-work files in a scratch folder. It covers trimming recents to their
 * last twenty lines, History's exact-match indexing, and writing every entry back. It also covers
 * reading the last work folder from either layout, and which line WriteLastWork chooses.
 */
#include "extractor/startup_files.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(Recents, TheLastTwentyLinesInFileOrderAndAllWrittenBack) {
  TempDir scratch;
  const fs::path& dir = scratch.path();
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("/t/" + std::to_string(i) + ".qvr");
  ASSERT_TRUE(WriteLinesAtomic(dir / kRecentsFile, lines));
  auto recents = ReadRecents(dir / kRecentsFile);
  ASSERT_EQ(recents.size(), 20u);
  EXPECT_EQ(recents.front(), "/t/6.qvr");
  EXPECT_EQ(recents.back(), "/t/25.qvr");

  // The twenty entries fill indexes 0 to 19, so the new path lands at 20, and asking again finds
  // it there.
  EXPECT_EQ(History(recents, "/t/a.qvr"), 20);
  EXPECT_EQ(History(recents, "/t/a.qvr"), 20);
  EXPECT_EQ(History(recents, "/t/A.qvr"), 21);  // another file on Linux
  EXPECT_EQ(History(recents, "/t/7.qvr"), 1);
  ASSERT_TRUE(WriteRecents(dir / kRecentsFile, recents));
  // The 20 read plus the 2 appended make 22, all written back without limit.
  EXPECT_EQ(ReadLines(dir / kRecentsFile)->size(), 22u);
  EXPECT_TRUE(ReadRecents(dir / "missing.txt").empty());
  fs::remove_all(dir);
}

TEST(LastWork, FolderOfTheFirstLineInEitherLayout) {
  TempDir scratch;
  const fs::path& dir = scratch.path();
  const fs::path f = dir / kLastWorkFile;
  ASSERT_TRUE(WriteFileAtomic(f, " 0\r\n"));
  EXPECT_FALSE(ReadLastWorkFolder(f));
  ASSERT_TRUE(WriteFileAtomic(f, "/x/y/d.qvr\r\n1\r\n"));  // the designer's layout
  EXPECT_EQ(ReadLastWorkFolder(f), fs::path("/x/y"));
  ASSERT_TRUE(WriteFileAtomic(f, ""));
  EXPECT_FALSE(ReadLastWorkFolder(f));
  EXPECT_FALSE(ReadLastWorkFolder(dir / "none.txt"));

  ASSERT_TRUE(WriteLastWork(f, "/a/t.qvr", "/b/d.qvr"));
  // The written line ends with CRLF.
  EXPECT_EQ(*ReadFileBytes(f), "/a/t.qvr\r\n");
  ASSERT_TRUE(WriteLastWork(f, "", "/b/d.qvr"));
  EXPECT_EQ(*ReadFileBytes(f), "/b/d.qvr\r\n");
  ASSERT_TRUE(WriteLastWork(f, "", ""));
  EXPECT_EQ(*ReadFileBytes(f), "/b/d.qvr\r\n");  // nothing to say: left as it was
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qvr
