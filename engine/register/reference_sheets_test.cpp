// End to end on drawn sheets: three-marker and corner-anchor sheets of the exam template,
// turned, scaled, blurred and spotted as a scanner would, registered where their marks
// were drawn and read back as filled; a half-turned three-marker sheet; a broken vmrsize;
// page codes read at 150 to 600 dpi; a shuffled multi-page set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/read/page_code.h"
#include "engine/register/reference_marks.h"
#include "engine/template/template_loader.h"
#include "testsupport/frame_corners.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// exam100.qvr with extra [Global] rows.
std::string ExamTemplate(const std::string& globalRows) {
  std::string text =
      ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr").value_or("");
  const size_t at = text.find("[Global]");
  const size_t eol = text.find('\n', at);
  return text.insert(eol + 1, globalRows);
}

// The paper is the form plus three cells on every side (844 x 1144); the frame corners,
// where the markers and anchors are drawn, lie at (48, 48), (796, 48), (48, 1096).
const char* const kMarkerRows =
    "corner=manual\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\nvmrsize=844,1144\n";

class ReferenceSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder_ = fs::temp_directory_path() / ("qvr_refsheets_" + std::to_string(rd()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Writes the template, draws the sheets and reads them; returns the results.
  struct Read {
    SheetResult result;
    DrawnSheet drawn;
    std::string expected;
  };
  std::vector<Read> DrawAndRead(const std::string& name, const std::string& rows,
                                const std::vector<ScanEffects>& scans, bool autoReverse = false) {
    const fs::path templ = folder_ / (name + ".qvr");
    EXPECT_TRUE(WriteFileAtomic(templ, ExamTemplate(rows)));
    TemplateModel model;
    const LoadTemplateResult loaded = LoadTemplate(templ, model);
    EXPECT_TRUE(loaded.ok) << loaded.message;
    ExtractorOptions options;
    options.MarkerBasedReference = model.Ui.VmrBasedReference;
    options.MenuChecks.AutoReverse = autoReverse;
    SheetExtractor engine(model, options);
    std::vector<Read> out;
    int n = 0;
    for (const ScanEffects& scan : scans) {
      const exam100::Filling filling = exam100::RandomFilling(500 + n);
      const std::string imageName = "s" + std::to_string(n++) + ".gif";
      const fs::path image = folder_ / name / imageName;
      Read r;
      r.drawn = DrawTestSheetFile(templ, filling.marks, scan, image);
      r.result = engine.ExtractImage(image, templ);
      r.expected = filling.FullLine(imageName);
      out.push_back(std::move(r));
    }
    return out;
  }

  fs::path folder_;
};

std::vector<ScanEffects> Scans() {
  struct S {
    int dpi;
    double angle;
    int blur;
    double noise;
    int spots;
  } table[] = {{100, 0, 0, 0, 0},      {150, 1.5, 0, 0.001, 100}, {200, -2, 1, 0, 0},
               {300, 1, 1, 0.001, 300}, {300, -1.5, 0, 0, 0},      {100, 2, 0, 0.001, 50}};
  std::vector<ScanEffects> out;
  unsigned seed = 3;
  for (const S& s : table) {
    ScanEffects fx;
    fx.Dpi = s.dpi;
    fx.AngleDegrees = s.angle;
    fx.BlurRadius = s.blur;
    fx.Noise = s.noise;
    fx.Spots = s.spots;
    fx.ShiftX = static_cast<double>(seed % 13) - 6;
    fx.ShiftY = static_cast<double>(seed % 7) - 3;
    fx.Seed = seed++;
    out.push_back(fx);
  }
  return out;
}

void ExpectAt(Point found, QPointF truth, double tolerance, const std::string& what) {
  EXPECT_LE(std::abs(found.x - truth.x()), tolerance) << what << " x " << found.x << " vs " << truth.x();
  EXPECT_LE(std::abs(found.y - truth.y()), tolerance) << what << " y " << found.y << " vs " << truth.y();
}

TEST_F(ReferenceSheets, ThreeMarkerSheetsRegisterOnTheirMarksAndReadBack) {
  const std::vector<ScanEffects> scans = Scans();
  const std::vector<Read> reads = DrawAndRead("triple", kMarkerRows, scans);
  for (size_t i = 0; i < reads.size(); ++i) {
    const Read& r = reads[i];
    const std::string what = std::to_string(scans[i].Dpi) + " dpi, " +
                             std::to_string(scans[i].AngleDegrees) + " deg";
    ASSERT_FALSE(r.result.Error) << what << ": " << r.result.Error->Message;
    EXPECT_FALSE(r.result.Reversed) << what;
    // The centroid of a marker (integer division of the sums): within two pixels and half
    // a template pixel of the drawn centre.
    const double tolerance = 2 + 0.5 * r.drawn.Scale;
    ExpectAt(r.result.Corners.TL, r.drawn.TemplateToImage(0, 0), tolerance, "TL " + what);
    ExpectAt(r.result.Corners.TR, r.drawn.TemplateToImage(748, 0), tolerance, "TR " + what);
    ExpectAt(r.result.Corners.BL, r.drawn.TemplateToImage(0, 1048), tolerance, "BL " + what);
    EXPECT_EQ(r.result.FullLine, r.expected) << what;
  }
}

TEST_F(ReferenceSheets, AnchorSheetsOfEveryStrategyRegisterAndReadBack) {
  // The side strategies (vmrcode 3 and 4) build their fourth corner square to the page
  // axes, so they suit sheets scanned nearly straight: their turn is held to 0.1 degree
  // and the built corner is allowed the turn's displacement over the sheet's height.
  struct Method {
    const char* rows;
    double maxAngle;
  } methods[] = {{"vmrcode=0\n", 90}, {"vmrcode=1\nautobottomright=1\n", 90},
                 {"vmrcode=1\nautobottomright=2\n", 90}, {"vmrcode=2\n", 90},
                 {"vmrcode=3\n", 0.1}, {"vmrcode=4\n", 0.1}};
  int k = 0;
  for (const Method& m : methods) {
    std::vector<ScanEffects> scans = Scans();
    for (ScanEffects& s : scans)
      s.AngleDegrees = std::clamp(s.AngleDegrees, -m.maxAngle, m.maxAngle);
    const std::string rows = std::string("corner=auto\nvmrsize=844,1144\n") + m.rows;
    const std::vector<Read> reads = DrawAndRead("anchor" + std::to_string(k++), rows, scans);
    for (size_t i = 0; i < reads.size(); ++i) {
      const Read& r = reads[i];
      const std::string what = std::string(m.rows) + " at " + std::to_string(scans[i].Dpi) +
                               " dpi, " + std::to_string(scans[i].AngleDegrees) + " deg";
      ASSERT_FALSE(r.result.Error) << what << ": " << r.result.Error->Message;
      // A blob centre is found to a template pixel, and the reduction may move a far
      // block by one more: two template pixels and one page pixel.
      const double tolerance = 2 * r.drawn.Scale + 1;
      const double built =
          1048 * r.drawn.Scale * std::sin(std::abs(scans[i].AngleDegrees) * M_PI / 180);
      ExpectAt(r.result.Corners.TL, r.drawn.TemplateToImage(0, 0), tolerance, "TL " + what);
      ExpectAt(r.result.Corners.TR, r.drawn.TemplateToImage(748, 0), tolerance, "TR " + what);
      ExpectAt(r.result.Corners.BL, r.drawn.TemplateToImage(0, 1048), tolerance + built,
               "BL " + what);
      ExpectAt(r.result.Corners.BR, r.drawn.TemplateToImage(748, 1048), tolerance, "BR " + what);
      EXPECT_EQ(r.result.FullLine, r.expected) << what;
    }
  }
}

TEST_F(ReferenceSheets, AHalfTurnedThreeMarkerSheetIsFoundAndTurned) {
  ScanEffects scan;
  scan.Dpi = 150;
  scan.AngleDegrees = 180.5;
  const std::vector<Read> reads = DrawAndRead("turned", kMarkerRows, {scan}, true);
  ASSERT_FALSE(reads[0].result.Error);
  EXPECT_TRUE(reads[0].result.Reversed);
  EXPECT_EQ(reads[0].result.FullLine, reads[0].expected);
}

TEST_F(ReferenceSheets, ATemplatePageSizeOfZeroGivesEverySheetTheErrorLine) {
  for (const char* corner : {"manual", "auto"}) {
    const std::string rows = std::string("corner=") + corner +
                             "\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\nvmrsize=0,0\n";
    const std::vector<Read> reads = DrawAndRead(std::string("zero") + corner, rows, Scans());
    for (const Read& r : reads) {
      ASSERT_TRUE(r.result.Error) << corner;
      EXPECT_EQ(r.result.Error->Stage, SheetStage::Register);
      EXPECT_EQ(r.result.FullLine, "Error");
    }
  }
}

// A frame-search sheet with the page code printed above the frame.
SheetLayout CodedLayout(int page) {
  SheetLayout layout;
  layout.FormWidth = 748;
  layout.FormHeight = 1048;
  layout.PageCode = page;
  return layout;
}

TEST(PageCodeSheets, CodesOneToFifteenReadAt150To600Dpi) {
  // The corner is the drawn frame's top-right corner, so only the code reading is tried
  // here (the multi-page test below registers its pages). A blur at 150 dpi would wash out
  // the one-pixel outline of an empty square, so only the finer scans are blurred.
  for (int dpi : {150, 300, 600}) {
    for (int page = 1; page <= 15; ++page) {
      // The large 600-dpi pages take long to draw: a few codes there.
      if (dpi == 600 && page != 1 && page != 6 && page != 9 && page != 15) continue;
      ScanEffects scan;
      scan.Dpi = dpi;
      scan.AngleDegrees = (page % 3 - 1) * 0.7;
      scan.BlurRadius = dpi > 150 ? page % 2 : 0;
      scan.Seed = static_cast<unsigned>(page);
      const DrawnSheet drawn = DrawTestSheet(CodedLayout(page), SheetMarks{}, scan);
      const DarkPixelArray bits = PageBitsOf(drawn);
      PageCodeReader reader;
      PageCodeInput in;
      in.P = drawn.FrameTR;
      in.Scale = drawn.Scale;
      EXPECT_EQ(reader.ReadPageCode(bits, in), "[" + std::to_string(page) + "]")
          << dpi << " dpi, page " << page;
    }
  }
}

TEST_F(ReferenceSheets, AShuffledMultiPageSetIsReadPageByPage) {
  // Three page templates, each reading its own answers element at its own place.
  const fs::path set = folder_ / "multiple";
  fs::create_directories(set);
  const char* const pages[] = {"[J1]\ntype=0\nleft=48\ntop=512\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n",
                               "[J2]\ntype=0\nleft=304\ntop=256\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n",
                               "[J3]\ntype=0\nleft=432\ntop=640\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n"};
  for (int p = 0; p < 3; ++p) {
    const std::string name = std::string("J") + std::to_string(p + 1);
    const std::string text = "[Global]\ncell_width=16\nForm_Width=748\nForm_Height=1048\nElement=" +
                             name + ",\n\n" + pages[p];
    ASSERT_TRUE(WriteFileAtomic(set / ("quiz[" + std::to_string(p + 1) + "].qvr"), text));
  }
  const fs::path first = set / "quiz[1].qvr";
  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(first, model).ok);
  ASSERT_TRUE(model.MultiPageMode);
  ExtractorOptions options;
  SheetExtractor engine(model, options);
  engine.ExtractRunning = true;
  engine.LoadMultipleTemplates(set);
  // Scanned in the order 3, 1, 2, 2, 3 at 150 and 300 dpi.
  const int order[] = {3, 1, 2, 2, 3};
  for (int i = 0; i < 5; ++i) {
    const int p = order[i];
    const fs::path pageTemplate = set / ("quiz[" + std::to_string(p) + "].qvr");
    SheetMarks marks;
    const std::string element = "J" + std::to_string(p);
    const std::string answers = i % 2 ? "ABCDEEDCBA" : "EDCBAABCDE";
    marks.Answers(element, answers);
    ScanEffects scan;
    scan.Dpi = i % 2 ? 300 : 150;
    scan.AngleDegrees = 0.5 * (i - 2);
    const std::string imageName = "page" + std::to_string(i) + ".gif";
    const fs::path image = set / "quiz[1]" / imageName;
    DrawTestSheetFile(pageTemplate, marks, scan, image);
    const SheetResult r = engine.ExtractImage(image, first);
    ASSERT_FALSE(r.Error) << imageName << ": " << r.Error->Message;
    EXPECT_EQ(r.Template.filename(), pageTemplate.filename()) << imageName;
    EXPECT_EQ(r.FullLine, "\"\",\"" + answers + "\",\"" + imageName + "\",\"Default\"")
        << imageName;
  }
}

}  // namespace
}  // namespace qvr
