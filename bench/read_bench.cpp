// Reading speed: draws N filled sheets of the 100-item test template, then reads them one
// after another on one core. Prints sheets per second, the milliseconds per sheet of each
// stage of the road (decode, binarise, register, read, write) and the ratio of the whole
// reading to decoding alone. Then a sheet with one barcode field, read by the own Code 39
// decoder and by the outside tool zbarimg: sheets per second of each. Then the exam sheets
// registered by three markers and by corner anchors instead of the frame, and the time of
// one page-code reading.
//
//   qvr_bench [sheets] [dpi] [gif|png|jpg]     (defaults: 50 200 gif)
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/read/page_code.h"
#include "engine/read/pagereader.h"
#include "engine/recognise/code39_fixture_test.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

using namespace qvr;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A page of 1650 x 2340 pixels (A4 at 200 dpi) with one Code 39 label in a barcode field,
// read `sheets` times with "Code 39 Only" on (the own decoder) and off (zbarimg).
void BarcodeBench(const fs::path& folder, int sheets) {
  TemplateModel model;
  model.CellWidth = 16;
  const int n = ++model.ElementCount;
  model.ElementKind[n] = 'b';
  model.ElementName[n] = "IDBARCODE";
  model.ElementItemCount[n] = 30;
  model.ElementSize[n] = Point{30, 6};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 30; ++c)
      model.ElementCells[n].push_back(BubbleCell{300 + 16 * c, 400 + 16 * r, ' ', c + 1});
  DarkPixelArray bits(1650, 2340);
  testing::DrawCode39(bits, "*QVR2026*", 310, 400, 80, testing::Code39Drawing{3, 9, 3, 0});
  Bitmap page(bits.Width(), bits.Height(), PixelFormat::pf1bit);
  for (int y = 0; y < bits.Height(); ++y)
    for (int x = 0; x < bits.Width(); ++x)
      if (bits.Get(x, y)) page.SetBit(x, y, false);
  const fs::path image = folder / "barcode.gif";
  SavePictureFile(page, image);
  for (const bool own : {true, false}) {
    ExtractorOptions options;
    options.Code39Only = own;
    MarkJudge judge;
    judge.PageBits = &bits;
    judge.MarkRadius = 5;
    std::string value;
    const auto start = Clock::now();
    for (int i = 0; i < sheets; ++i) {
      ReadSettings settings = options;
      PageReader reader(model, settings, judge);
      reader.ImageName = image.filename().string();
      reader.ImagePath = image.string();
      reader.ReadFields();
      value = reader.ElementValue[n];
    }
    const double seconds = Since(start);
    std::printf("barcode sheets/s:   %.1f with %s (value \"%s\")\n", sheets / seconds,
                own ? "the own Code 39 decoder" : "zbarimg", value.c_str());
  }
}

// The exam template registered another way: its [Global] gets `rows`; the sheets are drawn
// by the drawer itself (markers and anchors sit on the frame's corners). Returns false when
// a sheet does not read back.
bool BenchMethod(const char* label, const std::string& rows, const fs::path& folder, int sheets,
                 int dpi, const std::string& ext) {
  std::string text =
      ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr", FileKind::Template).value_or("");
  text.insert(text.find('\n', text.find("[Global]")) + 1, rows);
  const std::string name = std::string("exam_") + label;
  const fs::path templ = folder / (name + ".qvr");
  WriteFileAtomic(templ, text);
  TemplateModel model;
  if (!LoadTemplate(templ, model).ok) return false;
  std::vector<fs::path> images;
  std::vector<std::string> expected;
  for (int i = 0; i < sheets; ++i) {
    const exam100::Filling filling = exam100::RandomFilling(700 + i);
    ScanEffects scan;
    scan.Dpi = dpi;
    scan.AngleDegrees = (i % 7 - 3) * 0.4;
    scan.Noise = 0.001;
    scan.Spots = 50;
    scan.Seed = 31 + i;
    const std::string image = "page" + std::to_string(i) + "." + ext;
    images.push_back(folder / name / image);
    SaveTestSheet(DrawTestSheet(LayoutOfTemplate(model, true), filling.marks, scan), images.back());
    expected.push_back(filling.FullLine(image));
  }
  ExtractorOptions options;
  options.MarkerBasedReference = model.Ui.VmrBasedReference;
  // Registration alone, then the whole road.
  ReferenceMarks marks;
  marks.LoadTemplate(model.Reference);
  double registration = 0;
  for (const fs::path& image : images) {
    const Bitmap page = LoadPageFile(image);
    const BinarisedPage bin = BinarisePage(page, model.OutBit);
    ReadSettings settings = options;
    RegisterInput in;
    in.Frame = FrameSettingsOf(model);
    in.Options = RegistrationOptionsOf(settings);
    in.Reference = &marks;
    bool trace = false;
    const auto t = Clock::now();
    (void)RegisterPage(bin.PictureOf(page), bin.Bits, in, PageTagOperations{}, settings, trace);
    registration += Since(t);
  }
  SheetExtractor engine(model, options);
  engine.ExtractRunning = true;
  int right = 0;
  const auto start = Clock::now();
  for (size_t i = 0; i < images.size(); ++i)
    if (engine.ExtractImage(images[i], templ).FullLine == expected[i]) ++right;
  const double whole = Since(start);
  std::printf("%-18s  %.2f sheets per second, register %.2f ms per sheet (%d of %d read back)\n",
              label, sheets / whole, 1000 * registration / sheets, right, sheets);
  return right == sheets;
}

// The time of one page-code reading on a drawn page.
void BenchPageCode(int dpi) {
  SheetLayout layout;
  layout.FormWidth = 748;
  layout.FormHeight = 1048;
  layout.PageCode = 11;
  ScanEffects scan;
  scan.Dpi = dpi;
  const DrawnSheet drawn = DrawTestSheet(layout, SheetMarks{}, scan);
  const DarkPixelArray bits = PageBitsOf(drawn);
  PageCodeInput in;
  in.P = drawn.FrameTR;
  in.Scale = drawn.Scale;
  const int rounds = 2000;
  std::string text;
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    PageCodeReader reader;
    text = reader.ReadPageCode(bits, in);
  }
  std::printf("page code %s        %.1f microseconds per reading at %d dpi\n", text.c_str(),
              1e6 * Since(start) / rounds, dpi);
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int sheets = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  const int dpi = argc > 2 ? std::max(50, std::atoi(argv[2])) : 200;
  const std::string ext = argc > 3 ? argv[3] : "gif";

  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("qvr_bench_" + std::to_string(rd()));
  fs::create_directories(folder);
  const fs::path templ = folder / "exam100.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr", templ);

  TemplateModel model;
  const LoadTemplateResult loaded = LoadTemplate(templ, model);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 1;
  }
  std::printf("drawing %d sheets at %d dpi as .%s ...\n", sheets, dpi, ext.c_str());
  std::vector<fs::path> images;
  std::vector<std::string> expected;
  for (int i = 0; i < sheets; ++i) {
    const exam100::Filling filling = exam100::RandomFilling(500 + i);
    ScanEffects scan;
    scan.Dpi = dpi;
    scan.AngleDegrees = (i % 7 - 3) * 0.4;
    scan.Noise = 0.001;
    scan.Spots = 50;
    scan.Seed = 11 + i;
    const std::string name = "page" + std::to_string(i) + "." + ext;
    images.push_back(folder / "exam100" / name);
    DrawTestSheetFile(templ, filling.marks, scan, images.back());
    expected.push_back(filling.FullLine(name));
  }

  ExtractorOptions options;
  // The stages one by one, as the road runs them.
  double decode = 0, binarise = 0, registration = 0, read = 0, write = 0;
  std::optional<SheetCorners> lastGood;
  for (const fs::path& image : images) {
    auto t = Clock::now();
    const Bitmap page = LoadPageFile(image);
    decode += Since(t);
    t = Clock::now();
    const BinarisedPage bin = BinarisePage(page, model.OutBit);
    binarise += Since(t);
    t = Clock::now();
    ReadSettings settings = options;
    RegisterInput in;
    in.Frame = FrameSettingsOf(model);
    in.Options = RegistrationOptionsOf(settings);
    in.LastGood = lastGood;
    bool trace = false;
    StageOutcome<Registration> reg =
        RegisterPage(bin.PictureOf(page), bin.Bits, in, PageTagOperations{}, settings, trace);
    registration += Since(t);
    if (!reg.ok()) continue;
    lastGood = reg.value().Corners;
    t = Clock::now();
    const SheetCorners& c = reg.value().Corners;
    const RegistrationTransform tr = TransformFromCorners(c, model.FormWidth, model.FormHeight);
    MarkJudge judge;
    judge.PageBits = &bin.Bits;
    judge.Transform = PageTransform{c.TL, tr.ScaleX, tr.ScaleY,
                                    tr.SinA + static_cast<double>(model.AngleTerm) / tr.h, tr.CosA};
    judge.MarkRadius = RoundHalfEven(model.CellWidth * settings.BlackAreaDiameter * tr.ScaleX);
    PageReader reader(model, settings, judge);
    reader.ImageName = image.filename().string();
    const SheetLines lines = reader.ReadFields();
    read += Since(t);
    t = Clock::now();
    WriteLinesAtomic(folder / "stage.kat",
                     {lines.FullLine, lines.CatalogueLine, reader.CheckString, reader.RangeString});
    write += Since(t);
  }

  // The whole road, as a batch reads it.
  SheetExtractor engine(model, options);
  engine.ExtractRunning = true;
  int right = 0;
  auto start = Clock::now();
  for (size_t i = 0; i < images.size(); ++i) {
    if (engine.ExtractImage(images[i], templ).FullLine == expected[i]) ++right;
  }
  const double whole = Since(start);
  // Decoding alone once more, right after, for the ratio.
  start = Clock::now();
  for (const fs::path& image : images) (void)LoadPageFile(image);
  const double decodeOnly = Since(start);

  const double n = sheets;
  std::printf("sheets read:        %d (%d read back exactly)\n", sheets, right);
  std::printf("sheets per second:  %.2f\n", n / whole);
  std::printf("ms per sheet:       decode %.2f  binarise %.2f  register %.2f  read %.2f  "
              "write %.2f\n",
              1000 * decode / n, 1000 * binarise / n, 1000 * registration / n, 1000 * read / n,
              1000 * write / n);
  std::printf("whole road:         %.2f ms per sheet\n", 1000 * whole / n);
  std::printf("whole / decode:     %.2f\n", whole / decodeOnly);
  BarcodeBench(folder, sheets);

  std::printf("\nregistration by method (%d sheets at %d dpi):\n", sheets, dpi);
  std::printf("%-18s  %.2f sheets per second, register %.2f ms per sheet\n", "frame search",
              n / whole, 1000 * registration / n);
  bool methods = BenchMethod(
      "three markers",
      "corner=manual\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\nvmrsize=844,1144\n",
      folder, sheets, dpi, ext);
  methods = BenchMethod("anchors vmrcode 0", "corner=auto\nvmrsize=844,1144\n", folder, sheets,
                        dpi, ext) && methods;
  methods = BenchMethod("anchors vmrcode 1", "corner=auto\nvmrsize=844,1144\nvmrcode=1\nautobottomright=2\n",
                        folder, sheets, dpi, ext) && methods;
  BenchPageCode(dpi);

  std::error_code ec;
  fs::remove_all(folder, ec);
  return right == sheets && methods ? 0 : 2;
}
