// The Kcode check and the catalogue's Verify list over a full-catalogue grid.
#include "results/commands/verification.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// A full-catalogue grid: "U.", the names, "image name"; one sheet per code.
StringGrid Catalogue(const std::vector<std::pair<std::string, std::string>>& codeAndImage) {
  StringGrid g(5, static_cast<int>(codeAndImage.size()) + 1);
  g.SetRowCells(0, {"U.", "ID", "J1", "xKcode", "image name"});
  int r = 1;
  for (const auto& [code, image] : codeAndImage) {
    g.SetRowCells(r, {std::to_string(r), "1000" + std::to_string(r), "ABCD", code, image});
    ++r;
  }
  return g;
}

TEST(KcodeCheck, CodesAreComparedWholeWithEachAnswerCode) {
  struct Case {
    const char* code;
    const char* answerCodes;
    bool listed;
  };
  const Case cases[] = {
      {"2", "1,2", false},
      {" 2 ", "1,2", false},  // the sheet's code is trimmed
      {"12", "1,2", true},
      {"1", "10,11", true},   // not found by a text search inside "10"
      {"", "1,2", true},
      {"   ", "1", true},
      {"1", "1", false},
      {"B", "A,B,C", false},
      {"b", "A,B,C", true},   // codes are compared as written
      {",", "1,2", true},
  };
  for (const Case& c : cases) {
    const StringGrid g = Catalogue({{c.code, "scan_2024010512345678901234567.gif"}});
    std::string error;
    const auto k = VerifyKcode(g, c.answerCodes, error);
    ASSERT_TRUE(k) << error;
    EXPECT_EQ(k->CodeColumn, 3);
    EXPECT_EQ(k->ImageColumn, 4);
    EXPECT_EQ(k->Keys.size(), c.listed ? 1u : 0u) << "'" << c.code << "' vs " << c.answerCodes;
  }
}

TEST(KcodeCheck, ListedSheetsAreNamedByTheirReviewKeysWhateverTheirLength) {
  const StringGrid g = Catalogue({{"9", "scan_2024010512345678901234567.gif"},
                                  {"1", "passes.gif"},
                                  {"9", "abcdefghijKLM.png"},
                                  {"9", "short.gif"},
                                  {"9", "image0001.gif"},   // 9 characters without extension
                                  {"9", "image00001.gif"},  // 10
                                  {"9", "abcdefghijklmnopqrstuvwxyz.1234.jpg"}});
  std::string error;
  const auto k = VerifyKcode(g, "1", error);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Keys, (std::vector<std::string>{"901234567", "efghijKLM", "short", "image0001", "mage00001",
                                               "wxyz.1234"}));
}

// The codes the Kcode check compares with are those of the keys the project is scored
// with: Answer.txt's when the batch has one, else the key sheets' (rows of the key ID).
TEST(KcodeCheck, TheCodesAreThoseOfTheProjectsKeys) {
  // Two key sheets of codes "B" and "A" among the candidates' sheets.
  StringGrid g(5, 5);
  g.SetRowCells(0, {"U.", "ID", "J1", "KCODE", "image name"});
  g.SetRowCells(1, {"1", "000", "ABCD", "B", "image001.gif"});
  g.SetRowCells(2, {"2", "1001", "ABCA", "A", "image002.gif"});
  g.SetRowCells(3, {"3", "999", "DCBA", "A", "image003.gif"});
  g.SetRowCells(4, {"4", "1002", "ABCD", "C", "image004.gif"});
  struct Case {
    const char* global;
    const char* answerFile;  // nullptr: none
    const char* codes;
  } cases[] = {
      {"pagetype=1", nullptr, "B"},                          // key ID "000" by default
      {"pagetype=3\r\nIDKEY=999", nullptr, "A"},
      {"pagetype=1\r\nIDKEY=777", nullptr, ""},              // no key sheet: no key at all
      {"pagetype=0", nullptr, ""},                           // a weight sum has no keys
      {"pagetype=1", "[Answer]\r\ncodes=A,C\r\n", "A,C"},   // Answer.txt replaces key sheets
      {"pagetype=1", "[Answer]\r\n", "1"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path tpl = dir.path() / "exam.qvr";
    ASSERT_TRUE(WriteFileAtomic(tpl, std::string("[Global]\r\n") + c.global + "\r\n"));
    fs::create_directories(dir.path() / "exam");
    if (c.answerFile) {
      ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / "Answer.txt", c.answerFile));
    }
    EXPECT_EQ(ProjectKeyCodes(tpl.string(), g), c.codes) << c.global;
  }
  // Compared with the key sheet's "B", the sheets of "A" and "C" are listed, the key not.
  std::string error;
  const auto k = VerifyKcode(g, "B", error);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Keys, (std::vector<std::string>{"image002", "image003", "image004"}));
}

TEST(KcodeCheck, AGridWithoutACodeOrImageColumnIsRefused) {
  StringGrid g(3, 2);
  g.SetRowCells(0, {"U.", "ID", "image name"});
  std::string error;
  EXPECT_FALSE(VerifyKcode(g, "1", error));
  EXPECT_NE(error.find("KCODE"), std::string::npos);
  g.SetRowCells(0, {"U.", "KCODE", "image"});
  EXPECT_FALSE(VerifyKcode(g, "1", error));
  EXPECT_NE(error.find("image name"), std::string::npos);
}

TEST(CatalogueVerify, TheSelectionsValuesWithTheSheetsReviewKeys) {
  const StringGrid g = Catalogue({{"1", "scan_000000001.gif"}, {"2", "scan_000000002.gif"}, {"3", "x.gif"}});
  std::string error;
  // The header row in the selection is left out.
  const auto v = GridVerifyList(g, 1, 0, 2, error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->ValueColumn, 1);
  EXPECT_EQ(v->Values, (std::vector<std::string>{"10001", "10002"}));
  EXPECT_EQ(v->Keys, (std::vector<std::string>{"000000001", "000000002"}));
  EXPECT_EQ(v->Caption, "Verify ID (2)");
  StringGrid noImage(2, 2);
  EXPECT_FALSE(GridVerifyList(noImage, 1, 1, 1, error));
}

TEST(FullCatalogue, HeaderNamesAroundTheFieldsAndOneNumberedRowPerSheet) {
  TempDir dir;
  const std::string tpl = (dir.path() / "exam.qvr").string();
  std::string error;
  EXPECT_FALSE(FullCatalogueOf(tpl, error));
  EXPECT_NE(error.find("header_Full_katalog.txt"), std::string::npos);
  fs::create_directories(dir.path() / "exam");
  ASSERT_TRUE(WriteLinesAtomic(dir.path() / "exam" / "header_full_katalog.txt", {"ID", "IDNAME", "KCODE"}));
  EXPECT_FALSE(FullCatalogueOf(tpl, error));
  EXPECT_NE(error.find("Full_katalog.txt"), std::string::npos);
  ASSERT_TRUE(WriteLinesAtomic(dir.path() / "exam" / "Full_katalog.txt",
                               {"\"1001\",\"ANN LEE\",\"2\",image1.gif,teacher", "\"1002\",,\"\",image2.gif"}));
  const auto g = FullCatalogueOf(tpl, error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->Row(0), (std::vector<std::string>{"U.", "ID", "IDNAME", "KCODE", "image name"}));
  EXPECT_EQ(g->Row(1), (std::vector<std::string>{"1", "1001", "ANN LEE", "2", "image1.gif"}));  // the user left out
  EXPECT_EQ(g->Row(2), (std::vector<std::string>{"2", "1002", "", "", "image2.gif"}));
  EXPECT_EQ(g->FixedRows(), 1);
  const auto k = VerifyKcode(*g, "1,2", error);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->Keys, (std::vector<std::string>{"image2"}));  // sheet 2: no code
}

}  // namespace
}  // namespace qvr
