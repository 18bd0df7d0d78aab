#include "extractor/multipage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void Touch(const fs::path& p, const std::string& text = "x") {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(WriteFileAtomic(p, text));
}

TEST(PageNames, PageNumberOfTakesUpToFourCharactersAfterTheBracket) {
  struct Case {
    const char* name;
    const char* page;
  } cases[] = {
      {"exam[12].qvr", "12"},      {"exam[1].qvr", "1"},        {"exam[123].qvr", "123"},
      {"exam[1234].qvr", ""},      {"exam.qvr", ""},            {"exam[].qvr", ""},
      {"exam[a].qvr", "a"},        {"x[2]y[3].qvr", "2"},       {"exam[0].qvr", "0"},
      // A folder with a bracket is no page number: only the file name counts.
      {"/sets/exam[2024] multiple/exam[3].qvr", "3"},
      {"/sets/exam[2024] multiple/exam.qvr", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageNumberOf(c.name), c.page) << c.name;
}

TEST(PageNames, PageTemplatePathAndStemOfAnotherPage) {
  struct Case {
    const char* current;
    const char* page;
    const char* path;  // "" when the name holds no page tag
    const char* stem;
  } cases[] = {
      {"/d/set multiple/exam[1].qvr", "3", "/d/set multiple/exam[3].qvr", "/d/set multiple/exam[3]"},
      {"/d/set multiple/exam[1].qvr", "[3]", "/d/set multiple/exam[3].qvr", "/d/set multiple/exam[3]"},
      {"/d/set multiple/exam[12].qvr", "0", "/d/set multiple/exam[0].qvr", "/d/set multiple/exam[0]"},
      {"/d/exam[2024] multiple/quiz[2].qvr", "5", "/d/exam[2024] multiple/quiz[5].qvr",
       "/d/exam[2024] multiple/quiz[5]"},
      {"/d/exam[2024] multiple/quiz.qvr", "5", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageTemplatePath(c.current, c.page).string(), c.path) << c.current << " " << c.page;
    EXPECT_EQ(PageStem(c.current, c.page).string(), c.stem) << c.current << " " << c.page;
  }
  EXPECT_EQ(PageOfEntry("10=4"), "10");
  EXPECT_EQ(PageOfEntry("0="), "0");
  EXPECT_EQ(PageOfEntry("7"), "7");
}

// The fixture of a set: t[1], t[2] and t[10], three files in t[1]/unik, one in t[10]/unik,
// two in page 0's unik, and no page-0 template.
fs::path MakeSet(const fs::path& root) {
  const fs::path set = root / "x_multiple";
  for (const char* t : {"t[1].qvr", "t[2].qvr", "t[10].qvr"}) Touch(set / t, "[Global]\r\n");
  Touch(set / "t[1]" / "unik" / "a.kat");
  Touch(set / "t[1]" / "unik" / "b.kat");
  Touch(set / "t[1]" / "unik" / "b.ted");
  Touch(set / "t[10]" / "Unik" / "c.kat");  // another spelling of the folder
  Touch(set / "t[0]" / "unik" / "d.kat");
  Touch(set / "t[0]" / "unik" / "e.kat");
  return set;
}

TEST(PageEntries, CountsStandAgainstTheirOwnPagesInNumericOrder) {
  TempDir dir;
  const fs::path set = MakeSet(dir.path());
  const std::vector<std::string> expected{"0=2", "1=3", "2=0", "10=1"};
  EXPECT_EQ(PageEntryTexts(PageEntries(set / "t[2].qvr")), expected);
  // A template whose page is no whole number, and one without a page, change nothing.
  Touch(set / "notes[a].qvr", "[Global]\r\n");
  Touch(set / "notes.qvr", "[Global]\r\n");
  EXPECT_EQ(PageEntryTexts(PageEntries(set / "t[1].qvr")), expected);
  // Once page 0 has its own template it is listed like any page.
  Touch(set / "t[0].qvr", "[Global]\r\n");
  EXPECT_EQ(PageEntryTexts(PageEntries(set / "t[1].qvr")), expected);
}

TEST(PageEntries, AMissingUnikFolderCountsZero) {
  TempDir dir;
  const fs::path set = dir.path() / "multiple";
  Touch(set / "q[3].qvr");
  Touch(set / "q[1].qvr");
  EXPECT_EQ(PageEntryTexts(PageEntries(set / "q[1].qvr")),
            (std::vector<std::string>{"0=0", "1=0", "3=0"}));
}

TEST(ClearPageResults, RemovesEveryPagesResultsButKeepsTheCatalogue) {
  TempDir dir;
  const fs::path set = MakeSet(dir.path());
  for (const char* page : {"t[1]", "t[10]"}) {
    Touch(set / page / "Full_katalog.txt");
    Touch(set / page / "Header_Full_katalog.txt");
    Touch(set / page / "katalog.txt");
  }
  Touch(set / "t[1]" / "unik" / "b.tid");
  Touch(set / "multiple" / "image001.gif");
  const int deleted = ClearPageResults(set / "t[1].qvr");
  // t[1]: four unik files and two catalogues; t[10]: one and two; page 0: two.
  EXPECT_EQ(deleted, 4 + 2 + 1 + 2 + 2);
  for (const char* page : {"t[1]", "t[10]", "t[0]"}) {
    EXPECT_EQ(UnikFileCount(set / page), 0) << page;
    EXPECT_FALSE(ExistsNoCase(set / page / "full_katalog.txt")) << page;
    EXPECT_FALSE(ExistsNoCase(set / page / "header_full_katalog.txt")) << page;
  }
  EXPECT_TRUE(fs::exists(set / "t[1]" / "katalog.txt"));
  EXPECT_TRUE(fs::exists(set / "t[10]" / "katalog.txt"));
  // The scanned pages and the templates stay.
  EXPECT_TRUE(fs::exists(set / "multiple" / "image001.gif"));
  EXPECT_TRUE(fs::exists(set / "t[10].qvr"));
}

TEST(ClearPageResults, ASetWithoutScannedPagesKeepsItsResults) {
  TempDir dir;
  const fs::path set = MakeSet(dir.path());
  EXPECT_EQ(ClearPageResults(set / "t[1].qvr"), 0);
  EXPECT_EQ(UnikFileCount(set / "t[1]"), 3);
}

TEST(ClearPageResults, ATemplateOutsideASetDeletesNothing) {
  TempDir dir;
  const fs::path folder = dir.path() / "exams";
  Touch(folder / "t[1].qvr");
  Touch(folder / "t[1]" / "unik" / "a.kat");
  Touch(folder / "t[1]" / "Full_katalog.txt");
  EXPECT_EQ(ClearPageResults(folder / "t[1].qvr"), 0);
  EXPECT_TRUE(fs::exists(folder / "t[1]" / "unik" / "a.kat"));
  EXPECT_TRUE(fs::exists(folder / "t[1]" / "Full_katalog.txt"));
}

TEST(RecognisedPage, OffersAMoveOnlyToAnotherReadPage) {
  struct Case {
    const char* code;
    const char* current;
    const char* page;
    bool move;
  } cases[] = {
      {"[2]", "/s/multiple/exam[1].qvr", "2", true},
      {"[1]", "/s/multiple/exam[1].qvr", "1", false},
      {"[2]", "/s/multiple/exam[12].qvr", "2", true},
      {"[]", "/s/multiple/exam[1].qvr", "", false},  // nothing was read
      {"", "/s/multiple/exam[1].qvr", "", false},    // the reader failed
      // The folder's bracket is not the page of the current template.
      {"[2]", "/s/a[2] multiple/exam[1].qvr", "2", true},
  };
  for (const Case& c : cases) {
    const MoveOffer offer = RecognisedPageOffer(c.code, c.current);
    EXPECT_EQ(offer.Page, c.page) << c.code << " " << c.current;
    EXPECT_EQ(offer.MoveEnabled, c.move) << c.code << " " << c.current;
  }
}

TEST(JoinButton, TheLeftPartRunsTheJoin) {
  EXPECT_TRUE(JoinPressRunsJoin(0, 100));
  EXPECT_TRUE(JoinPressRunsJoin(59, 100));
  EXPECT_FALSE(JoinPressRunsJoin(60, 100));
  EXPECT_FALSE(JoinPressRunsJoin(99, 100));
}

}  // namespace
}  // namespace qvr
