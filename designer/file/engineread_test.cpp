// The engine reads every sheet the designer writes. This file sees only the engine's side;
// the sheets are designed in sampledesign_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/template/template_loader.h"

namespace qvr {

bool WriteSampleSheets(const std::filesystem::path& folder);

namespace {

namespace fs = std::filesystem;

class EngineReadsDesigns : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("QVR_HOME");
    dir_ = fs::path(home ? home : fs::temp_directory_path().string()) / "engineread";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_TRUE(WriteSampleSheets(dir_));
  }

  TemplateModel Load(const std::string& name) {
    TemplateModel m;
    const LoadTemplateResult r = LoadTemplate(dir_ / name, m);
    EXPECT_TRUE(r.ok) << r.message;
    return m;
  }

  struct Expect {
    const char* name;
    char kind;
    int items;
    int cells;
    char firstOption;
  };

  static void Check(const TemplateModel& m, const std::vector<Expect>& want) {
    ASSERT_EQ(m.ElementCount, static_cast<int>(want.size()));
    for (int n = 1; n <= m.ElementCount; ++n) {
      const Expect& e = want[n - 1];
      if (e.kind != '?') {
        EXPECT_EQ(m.ElementName[n], e.name) << n;
      }
      EXPECT_EQ(m.ElementKind[n], e.kind) << e.name;
      EXPECT_EQ(m.ElementItemCount[n], e.items) << e.name;
      ASSERT_EQ(static_cast<int>(m.ElementCells[n].size()), e.cells) << e.name;
      if (e.firstOption) {
        EXPECT_EQ(m.ElementCells[n][0].Option, e.firstOption) << e.name;
      }
    }
  }

  fs::path dir_;
};

TEST_F(EngineReadsDesigns, OneObjectOfEveryType) {
  const TemplateModel m = Load("one_of_each.qvr");
  EXPECT_EQ(m.CellWidth, 16);
  EXPECT_EQ(m.TemplateIdKey, "00000000");
  // ID and IDNAME lead, the other fields follow by name; title, text, box, picture and
  // page number are drawn, not read.
  Check(m, {
               {"ID", 'i', 8, 80, '0'},            // 8 digit columns of 0..9 under a number row
               {"IDNAME", 'n', 12, 12 * 26, 'A'},  // 12 letter columns of A..Z
               {"IDate001", 'n', 8, 80, '0'},      // a date is read with the digits
               {"IDBARCODE001", 'b', 3, 36, 0},   // read along its rows
               {"IDCek001", 'c', 12, 24, 1},       // a checklist counts every grid place
               {"J001", 'j', 10, 50, 'A'},         // 10 items of A..E beside their numbers
           });
  // The answer block's own bubble width (12.5) places its cells; the frame is one grid
  // cell inside the page, which is where template pixels start.
  const BubbleCell first = m.ElementCells[6][0];
  EXPECT_EQ(first.X, 35);  // 32 - 16 + 1.5 * 12.5 = 34.75
  EXPECT_EQ(first.Y, 528 - 16 + 8);
  EXPECT_EQ(m.ElementCells[1][0].X, 32 - 16 + 8);
  EXPECT_EQ(m.ElementCells[1][0].Y, 64 - 16 + 16 + 8);  // below the number row
}

TEST_F(EngineReadsDesigns, ExamSheetWithVersionCodeAndPageLabel) {
  const TemplateModel m = Load("exam.qvr");
  Check(m, {
               {"ID", 'i', 10, 100, '0'},
               {"IDNAME", '?', 1, 0, 0},  // always listed; this sheet has none
               {"J001", 'j', 10, 50, 'A'},
               {"J002", 'j', 10, 50, 'A'},
               {"J003", 'j', 10, 50, 'A'},
               {"J004", 'j', 10, 50, 'A'},
               {"KCODE", 'j', 1, 4, 'A'},
           });
  EXPECT_EQ(m.IdWidth, 10);
  EXPECT_TRUE(m.NumericPageLabel);
  EXPECT_EQ(m.HeaderNames, (std::vector<std::string>{"ID", "IDNAME", "J001", "J002", "J003", "J004", "KCODE"}));
}

}  // namespace
}  // namespace qvr
