// The readers of barcodes, handwritten numbers, the outside recogniser and the name decoder,
// run through the reading loop on pages drawn by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/options/extractor_options.h"
#include "engine/read/pagereader.h"
#include "engine/recognise/code39_fixture_test.h"
#include "engine/recognise/handwriting.h"
#include "engine/recognise/recogniser_handoff.h"
#include "engine/template/template_model.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class SpecialFields : public ::testing::Test {
 protected:
  SpecialFields() : page_(900, 600) {
    model_.CellWidth = 20;
    options_.ApplyOptions();
    judge_.PageBits = &page_;
    judge_.MarkRadius = 6;
    reader_.ImageName = "page.gif";
    reader_.ImagePath = (dirs_.path() / "page.gif").string();
    bin_ = dirs_.path() / "bin";
    fs::create_directories(bin_);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~SpecialFields() override { setenv("PATH", oldPath_.c_str(), 1); }

  // One element of one kind: its first cell at (x, y), columns x rows cells of 20 pixels.
  int Add(char kind, const std::string& name, int x, int y, int columns, int rows) {
    const int n = ++model_.ElementCount;
    model_.ElementKind[n] = kind;
    model_.ElementName[n] = name;
    model_.ElementItemCount[n] = columns;
    model_.ElementSize[n] = Point{columns, rows};
    model_.ElementOrientation[n] = 'h';
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        model_.ElementCells[n].push_back(BubbleCell{x + 20 * c, y + 20 * r, ' ', c + 1});
    return n;
  }
  void FakeTool(const std::string& body) {
    const fs::path tool = bin_ / "zbarimg";
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    chmod(tool.c_str(), 0755);
  }

  TempDir dirs_;
  fs::path bin_;
  std::string oldPath_;
  TemplateModel model_;
  ExtractorOptions options_;
  DarkPixelArray page_;
  MarkJudge judge_;
  PageReader reader_{model_, options_, judge_};
};

TEST_F(SpecialFields, ACode39IsReadByTheOwnDecoderWithoutItsStars) {
  FakeTool("echo TOOL");
  // A field of 20 columns x 5 rows from (60, 100): the rectangle is (50, 90)-(460, 190).
  const int b = Add('b', "IDBARCODE", 60, 100, 20, 5);
  const int d = Add('d', "XBARCODEEDIT", 60, 300, 20, 5);
  testing::DrawCode39(page_, "*12345*", 70, 100, 70);
  testing::DrawCode39(page_, "*AB-9*", 70, 300, 70);
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[b], "12345");
  EXPECT_EQ(reader_.ElementValue[d], "AB-9");
  EXPECT_TRUE(reader_.Notes.empty());
}

TEST_F(SpecialFields, TheToolIsAskedWhenTheOwnDecoderFailsOrIsOff) {
  FakeTool("echo 'QR-Code:*X1*'; echo Y2");
  const int b = Add('b', "IDBARCODE", 60, 100, 20, 5);
  reader_.ReadFields();  // nothing drawn: the own decoder gives "~"
  EXPECT_EQ(reader_.ElementValue[b], "X1,Y2");
  testing::DrawCode39(page_, "*12345*", 70, 100, 70);
  options_.Code39Only = false;
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[b], "X1,Y2");
}

TEST_F(SpecialFields, ABrokenToolGivesATildeAndANoteNothingFoundGivesEmpty) {
  const int b = Add('b', "IDBARCODE", 60, 100, 20, 5);
  FakeTool("exit 4");
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[b], "");
  EXPECT_TRUE(reader_.Notes.empty());
  FakeTool("exit 2");
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[b], "~");
  ASSERT_EQ(reader_.Notes.size(), 1u);
  EXPECT_NE(reader_.Notes[0].find("exit status 2"), std::string::npos);
}

TEST_F(SpecialFields, HandwrittenNumbersAreRecognisedByTheRules) {
  // Box: left = 60 + 10, top = 100 - 10, three columns: right = 70 + 60, bottom = 90 + 30.
  const int u = Add('u', "IDNUM", 60, 100, 3, 1);
  for (int x = 80; x <= 81; ++x)
    for (int y = 95; y <= 114; ++y) page_.Set(x, y, true);
  TracerRules rules{{"1,sss,-"}, BuiltInJunctionCodes()};
  reader_.HandwritingRules = &rules;
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[u], "1");
  // Read again (another round): the page copy is made afresh.
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[u], "1");
  EXPECT_TRUE(page_.Get(80, 100));  // the page itself is never erased
  // A typed value stands in for recognition.
  reader_.ManualEntries = {"idnum=42"};
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[u], "42");
}

TEST_F(SpecialFields, AnEmptyNumberBoxKeepsItsBlanks) {
  const int u = Add('u', "IDNUM", 60, 100, 3, 1);
  TracerRules rules;
  reader_.HandwritingRules = &rules;
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[u], "   ");
}

TEST_F(SpecialFields, TheOutsideRecogniserOnlyDraws) {
  const int r = Add('r', "IDICR", 60, 100, 4, 1);
  RecogniserHandOff handOff(dirs_.path() / "icr");
  handOff.MaxChecks = 20;
  reader_.Recogniser = &handOff;
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[r], "    ");
  EXPECT_TRUE(handOff.GaveUp());
}

TEST_F(SpecialFields, PhotocopyPaperDecodesTheNameGridByDarkness) {
  // Six columns, letters A, B, C, D top down; every cell grey (20 pixels), A dark in column
  // 1 and C in column 3.
  const int n = Add('n', "IDNAME", 100, 100, 6, 4);
  model_.ElementChoices[n] = "ABCD";
  model_.ElementOrientation[n] = 'v';
  for (int c = 0; c < 6; ++c)
    for (int row = 0; row < 4; ++row) {
      const int cx = 100 + 20 * c, cy = 100 + 20 * row;
      const bool dark = (c == 0 && row == 0) || (c == 2 && row == 2);
      int count = dark ? 169 : 20;
      for (int y = cy - 6; y <= cy + 6 && count > 0; ++y)
        for (int x = cx - 6; x <= cx + 6 && count > 0; ++x, --count) page_.Set(x, y, true);
    }
  options_.PhotocopyPaper = true;
  options_.MinimumBlackStep = 0;
  options_.ApplyOptions();
  reader_.ReadFields();
  EXPECT_EQ(reader_.ElementValue[n], "AC");
}

}  // namespace
}  // namespace qvr
