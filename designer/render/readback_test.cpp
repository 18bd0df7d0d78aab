// Pages drawn by the renderer, read back by the engine: the frame search finds the frame
// where the renderer drew it, and a written template renders to PNG and PDF headless.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "designer/file/designfile.h"
#include "designer/render/designrender.h"
#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "engine/register/frame_search.h"
#include "testsupport/frame_corners.h"
#include "testsupport/odd_paths.h"

namespace qvr {
namespace {

DarkPixelArray BitsOf(const QImage& img) {
  DarkPixelArray bits(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) bits.Set(x, y, qGray(img.pixel(x, y)) < 128);
  return bits;
}

void ExpectNear(Point found, Point truth, const char* what) {
  EXPECT_LE(std::abs(found.x - truth.x), 2) << what << " x " << found.x << " vs " << truth.x;
  EXPECT_LE(std::abs(found.y - truth.y), 2) << what << " y " << found.y << " vs " << truth.y;
}

TEST(ReadBack, FrameSearchFindsTheDrawnFrame) {
  for (bool corner : {false, true}) {
    SCOPED_TRACE(corner ? "corner marks" : "thick frame");
    PlacedObjectList objects;
    PictureStore pictures;
    pictures.ResetPictures();
    SheetRenderer r(objects, pictures);
    r.Settings.FooterText = false;
    r.Settings.HasCorner = corner;
    ResetViewForOutput(r.View);
    auto g = std::make_unique<PlacedObject>();
    g->ObjectType = otAnswer;
    g->Name = "J1";
    g->ObjectText = "ABCDE";
    g->Cols = 6;
    g->Rows = 20;
    g->Number = 1;
    g->DesignLeft = 64;
    g->DesignTop = 200;
    g->DesignWidth = 96;
    g->DesignHeight = 320;
    objects.push_back(std::move(g));
    const QImage page = RenderSheetImage(r);
    // The frame's outer edge: the page frame (16 .. 764, 16 .. 1064) at the origin (32, 32),
    // its pen reaching one pixel outside with the thick frame.
    const int out = corner ? 0 : 1;
    const Point TL{48 - out, 48 - out}, TR{796 + out, 48 - out}, BL{48 - out, 1096 + out},
        BR{796 + out, 1096 + out};
    FrameSearchSettings settings;
    RegistrationOptions options;
    options.SkipOmrLineMark = true;
    options.CornerAdjustment = false;
    SheetCorners corners = FindFrameCorners(BitsOf(page), settings, options);
    ASSERT_FALSE(corners.CornerNotFound);
    // The search reports the left corners a few pixels inside the frame line, by design.
    ExpectNear(corners.TL, {TL.x + 2, TL.y + 3}, "TL");
    ExpectNear(corners.TR, TR, "TR");
    ExpectNear(corners.BL, {BL.x + 2, BL.y}, "BL");
    ExpectNear(corners.BR, BR, "BR");
  }
}

TEST(ReadBack, TemplateRendersToPngAndPdfHeadless) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "render_headless";
  std::filesystem::create_directories(dir);
  DesignDocument doc;
  doc.Pictures.ResetPictures();
  PlacedObject& a = doc.AddNewObject(otAnswer);
  a.Name = "J1";
  a.DesignLeft = 64;
  a.DesignTop = 64;
  a.DesignWidth = 96;
  a.DesignHeight = 160;
  a.ObjectText = "ABCDE";
  a.Cols = 6;
  a.Rows = 10;
  std::string error;
  ASSERT_TRUE(WriteDesignFile(doc, dir / "exam.qvr", &error)) << error;

  const auto png = dir / "exam.png";
  const auto pdf = dir / "exam.pdf";
  ASSERT_TRUE(RenderDesignFile(dir / "exam.qvr", {png, pdf}, &error)) << error;
  QImage page(QString::fromStdString(png.string()));
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(page.size(), QSize(780 + 64, 1080 + 64));
  QFile f(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));

  // The command path reports bad arguments and unreadable templates.
  EXPECT_EQ(RunRenderCommand({"--other"}), -1);
  EXPECT_EQ(RunRenderCommand({"--render", (dir / "exam.qvr").string()}), 2);
  EXPECT_EQ(RunRenderCommand({"--render", (dir / "missing.qvr").string(), png.string()}), 1);
  EXPECT_EQ(RunRenderCommand({"--render", (dir / "exam.qvr").string(), (dir / "x.txt").string()}), 1);
  EXPECT_EQ(RunRenderCommand({"--render", (dir / "exam.qvr").string(), png.string()}), 0);

  // A design path that names something else than a design file is refused with what it is,
  // at once (a link loop used to end the command on an uncaught error).
  for (const testing::OddPathCase& odd : testing::kOddPaths) {
    SCOPED_TRACE(odd.What);
    const auto path = dir / "odd.qvr";
    ASSERT_TRUE(testing::MakeOddPath(path, odd.Kind, FileKind::Template));
    ASSERT_TRUE(testing::ReturnsWithoutWaiting(
        [&] {
          EXPECT_FALSE(RenderDesignFile(path, {png}, &error));
          EXPECT_EQ(RunRenderCommand({"--render", path.string(), png.string()}), 1);
        },
        path));
    EXPECT_EQ(error.rfind("Cannot read \"" + path.string() + "\": ", 0), 0u) << error;
    EXPECT_NE(error.find(odd.Why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qvr
