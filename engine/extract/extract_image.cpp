#include "engine/extract/extract_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/extract/colour_dropout.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "engine/register/frame_search.h"
#include "engine/tags/image_tags.h"
#include "engine/tags/page_turns.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"

namespace qvr {

namespace {

// Below this many image pixels per template pixel a page cannot have been registered
// (a tenth of the design size), so reading it would only give noise.
constexpr double kMinimumScale = 0.1;

int Distance(Point a, Point b) {
  return RoundHalfEven(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

bool NearWhite(RgbColor c) { return int(c.r) + c.g + c.b > 382; }

// A 1-bit page whose palette entry 0 shows black and entry 1 white: its bits are what the
// tags are read from as they stand.
bool IsReadingMonochrome(const Bitmap& page) {
  return page.Format() == PixelFormat::pf1bit && !NearWhite(page.Palette()[0]) &&
         NearWhite(page.Palette()[1]);
}

// 1-bit rows: a pixel is dark when its palette colour is nearer black. A byte at a time,
// with a table of the eight pixels of every byte value: one look-up per eight pixels.
void DarkFromMonochrome(const Bitmap& page, DarkPixelArray& bits) {
  const uint8_t dark0 = NearWhite(page.Palette()[0]) ? 0 : 1;
  const uint8_t dark1 = NearWhite(page.Palette()[1]) ? 0 : 1;
  alignas(8) uint8_t table[256][8];
  for (int v = 0; v < 256; ++v)
    for (int i = 0; i < 8; ++i) table[v][i] = ((v >> (7 - i)) & 1) ? dark1 : dark0;
  const int width = page.Width();
  const int whole = width / 8;
  for (int y = 0; y < page.Height(); ++y) {
    const uint8_t* src = page.ScanLine(y);
    uint8_t* dst = bits.Row(y);
    for (int b = 0; b < whole; ++b) std::memcpy(dst + 8 * b, table[src[b]], 8);
    for (int x = 8 * whole; x < width; ++x) dst[x] = table[src[x >> 3]][x & 7];
  }
}

// Grey rows: dark below the bar.
void DarkFromGrey(const Bitmap& page, DarkPixelArray& bits, int bar) {
  const int width = page.Width();
  for (int y = 0; y < page.Height(); ++y) {
    const uint8_t* src = page.ScanLine(y);
    uint8_t* dst = bits.Row(y);
    for (int x = 0; x < width; ++x) dst[x] = src[x] < bar ? 1 : 0;
  }
}

// Colour rows (blue, green, red): dark when nearer black than white.
void DarkFromColour(const Bitmap& page, DarkPixelArray& bits) {
  const int width = page.Width();
  for (int y = 0; y < page.Height(); ++y) {
    const uint8_t* src = page.ScanLine(y);
    uint8_t* dst = bits.Row(y);
    for (int x = 0; x < width; ++x, src += 3) dst[x] = int(src[0]) + src[1] + src[2] > 382 ? 0 : 1;
  }
}

}  // namespace

const char* StageName(SheetStage stage) {
  switch (stage) {
    case SheetStage::Load: return "load";
    case SheetStage::Register: return "register";
    case SheetStage::Setup: return "setup";
    case SheetStage::Reverse: return "reverse test";
    case SheetStage::Read: return "read";
    case SheetStage::Write: return "write";
  }
  return "?";
}

BinarisedPage BinarisePage(const Bitmap& page, std::string_view outBit) {
  BinarisedPage out;
  BinariseInto(page, outBit, out);
  return out;
}

void BinariseInto(const Bitmap& page, std::string_view outBit, BinarisedPage& out) {
  out.Converted = Bitmap();
  out.Bits.Reshape(page.Width(), page.Height());
  if (outBit == "8") {
    // Grey below 120 is dark; the tags are read from the grey page.
    if (page.Format() != PixelFormat::pf8bit) out.Converted = ConvertBitmap(page, PixelFormat::pf8bit);
    DarkFromGrey(out.PictureOf(page), out.Bits, 120);
    return;
  }
  // Black and white: a pixel is dark when nearer black than white (r + g + b <= 382), the
  // same rule the tag reader applies to a page that is not 1-bit, so only a 1-bit page
  // with its palette the other way round needs a black/white copy for its tags.
  switch (page.Format()) {
    case PixelFormat::pf1bit:
      if (!IsReadingMonochrome(page)) {
        out.Converted = page;
        SetMonochromePalette(out.Converted);
      }
      DarkFromMonochrome(page, out.Bits);
      break;
    case PixelFormat::pf8bit:
      DarkFromGrey(page, out.Bits, 128);  // 3 * grey <= 382
      break;
    case PixelFormat::pf24bit:
      DarkFromColour(page, out.Bits);
      break;
  }
}

void BinariseToArray(const Bitmap& page, std::string_view outBit, DarkPixelArray& bits) {
  BinarisedPage b = BinarisePage(page, outBit);
  bits = std::move(b.Bits);
}

RegistrationTransform TransformFromCorners(const SheetCorners& c, int FormWidth, int FormHeight) {
  RegistrationTransform t;
  t.w = Distance(c.TL, c.TR);
  t.h = Distance(c.TL, c.BL);
  t.ScaleX = static_cast<double>(t.w) / FormWidth;
  t.ScaleY = static_cast<double>(t.h) / FormHeight;
  if (t.h == 0) t.h = FormHeight;
  t.SinA = static_cast<double>(c.BL.x - c.TL.x) / t.h;
  t.CosA = static_cast<double>(c.BL.y - c.TL.y) / t.h;
  return t;
}

fs::path MakePageZeroTemplate(const fs::path& templatePath) {
  const std::string name = templatePath.filename().string();
  const size_t bracket = name.find('[');
  if (bracket == std::string::npos) return {};
  const fs::path zero = templatePath.parent_path() / (name.substr(0, bracket + 1) + "0].qvr");
  if (!ExistsNoCase(zero)) {
    std::error_code ec;
    fs::copy_file(templatePath, zero, ec);
  }
  return ResolvePathNoCase(zero);
}

Bitmap LoadPageFile(const fs::path& image) {
  return LoadPictureFile(image, PictureDecode::GreyJpeg);
}

StageOutcome<Bitmap> LoadPage(const fs::path& image, int sheetRegion, bool halfTurn,
                              const PageTagOperations& turns, EngineUi& ui,
                              std::optional<Bitmap> decoded) {
  Bitmap page;
  try {
    page = decoded ? std::move(*decoded) : LoadPageFile(image);
    const bool portrait = page.Width() > page.Height() && sheetRegion < 2;
    const bool landscape = !portrait && sheetRegion == 3;
    const bool turned = (portrait && turns.RotateToPortrait) ||
                        (landscape && turns.RotateToLandscape) || (halfTurn && turns.Rotate180);
    if (turned && PictureKindOf(image) == PictureKind::Jpeg) page = LoadPictureFile(image);
  } catch (const std::exception& e) {
    return SheetError{SheetStage::Load, e.what()};
  }
  auto turn = [&](const std::function<void(Bitmap&, const fs::path&)>& op) {
    if (!op) return;
    try {
      op(page, image);
    } catch (const std::exception& e) {
      ui.StatusText(e.what());
    }
  };
  if (page.Width() > page.Height() && sheetRegion < 2) {
    turn(turns.RotateToPortrait);
  } else if (sheetRegion == 3) {
    turn(turns.RotateToLandscape);
  }
  if (halfTurn) turn(turns.Rotate180);
  return page;
}

StageOutcome<Registration> RegisterPage(const Bitmap& picture, const DarkPixelArray& bits,
                                        const RegisterInput& in,
                                        const PageTagOperations& tags, ReadSettings& settings,
                                        bool& trace, EngineUi& ui) {
  Registration r;
  if (in.HandPlaced) {
    r.Corners = *in.HandPlaced;
    r.Corners.CornerNotFound = false;
    r.HandPlaced = true;
    return r;
  }
  if (in.UseCorrectionTag && tags.ReadCorrectionTag) {
    SheetCorners tagged;
    if (tags.ReadCorrectionTag(in.Image, picture, settings, tagged)) {
      r.Corners = tagged;
      r.Corners.CornerNotFound = false;
      r.FromTag = true;
      return r;
    }
  }
  try {
    FrameSearch search(ui);
    search.UseReferenceMarks(in.Reference);
    search.UsePagePicture(&picture);
    search.UseImagePath(in.ImagePath);
    search.FindSheetCorners(bits, in.Frame, in.Options, in.PreviousScaleX, trace,
                            r.Corners);
  } catch (const std::exception& e) {
    return SheetError{SheetStage::Register, e.what()};
  }
  if (r.Corners.CornerNotFound) {
    // The first sheet of a run has nothing to fall back on.
    if (!in.LastGood) return SheetError{SheetStage::Register, kCornersNotFound};
    r.Corners = *in.LastGood;
    r.Corners.CornerNotFound = true;
    r.LastGoodUsed = true;
  }
  return r;
}

// What one sheet's reading carries from stage to stage.
struct SheetExtractor::Sheet {
  SheetResult result;
  ReadSettings settings;
  const TemplateModel* model = nullptr;  // the template, or the page template of a set
  fs::path batch;
  Bitmap page;          // as loaded and turned; read marks are never drawn into it
  BinarisedPage bin;    // points into page when no conversion was needed
  MarkJudge judge;
};

SheetExtractor::SheetExtractor(const TemplateModel& model, const ExtractorOptions& options, EngineUi& ui)
    : model_(model), options_(options), ui_(ui) {
  reference_.LoadTemplate(model.Reference);
  ReadPageCode = [this](const DarkPixelArray& page, const SheetCorners& corners) {
    PageNumberInput in;
    in.P = corners.TR;
    in.CellWidth = model_.CellWidth;
    in.Scale = TransformFromCorners(corners, model_.FormWidth, model_.FormHeight).ScaleY;
    in.PageDigitOffset = model_.Reference.PageDigitOffset;
    in.NumericPageLabel = model_.NumericPageLabel;
    in.TraceMode = TraceMode;
    return ReadPageNumber(page, in, reference_.Digits, ui_);
  };
  Tags.ReadCorrectionTag = [](const fs::path& image, const Bitmap& page, ReadSettings& s,
                              SheetCorners& corners) {
    return qvr::ReadCorrectionTag(image, page, corners, s);
  };
  Tags.WriteCorrectionTag = [](const fs::path& image, Bitmap& page, const std::string& values) {
    qvr::WriteCorrectionTag(image, page, values);
  };
  Tags.ReadIdTag = [](const Bitmap& page, std::string& id, std::string& name) {
    return qvr::ReadIdTag(page, id, name);
  };
  Tags.ReadTypeTag = [](const Bitmap& page, std::string& value) {
    return qvr::ReadTypeTag(page, value);
  };
  Tags.RotateToPortrait = [](Bitmap& page, const fs::path& image) {
    qvr::RotateToPortrait(page, image);
  };
  Tags.RotateToLandscape = [](Bitmap& page, const fs::path& image) {
    qvr::RotateToLandscape(page, image);
  };
  Tags.Rotate180 = [](Bitmap& page, const fs::path& image) { qvr::Rotate180(page, image); };
}

SheetExtractor::~SheetExtractor() = default;

void SheetExtractor::ForgetLastPage() {
  lastPage_ = Bitmap();
  lastImage_.clear();
}

// A correction tag that cannot be written (a locked file) does not stop the reading: the
// corners are known for this sheet.
void SheetExtractor::WriteCorrectionTag(Sheet& sheet, Bitmap& picture) {
  if (!Tags.WriteCorrectionTag) return;
  try {
    Tags.WriteCorrectionTag(sheet.result.Image, picture,
                            CorrectionTagValues(sheet.result.Corners, sheet.settings.MinimumBlackStep,
                                                sheet.settings.BlackAreaStep));
  } catch (const std::exception& e) {
    sheet.result.Notes.push_back(e.what());
    ui_.StatusText(e.what());
  }
}

Point SheetExtractor::FieldOrigin(int element) const {
  const TemplateModel& model = lastModel_ ? *lastModel_ : model_;
  if (!model.HasElement(element) || model.ElementCells[element].empty())
    return lastPageTransform_.TL;
  const BubbleCell& cell = model.ElementCells[element].front();
  return TemplateToImage(lastPageTransform_, cell.X, cell.Y);
}

std::optional<SheetExtractor::ShownRegistration> SheetExtractor::RegisterShownPage(
    const fs::path& image) const {
  try {
    const TemplateModel& model = model_;
    ReadSettings settings = options_;
    const Bitmap page = LoadPageFile(image);
    const BinarisedPage bin = BinarisePage(page, model.OutBit);
    // A state of its own for the marker and anchor search, so the run's is left as it is.
    ReferenceMarks reference;
    reference.LoadTemplate(model.Reference);
    reference.ShareSettings(reference_.Settings);
    RegisterInput in;
    in.Image = image;
    in.Frame = FrameSettingsOf(model);
    in.Options = RegistrationOptionsOf(settings);
    in.UseCorrectionTag = !settings.AlwaysUseBorder;
    in.Reference = &reference;
    in.ImagePath = image.string();
    PageTagOperations tags;
    tags.ReadCorrectionTag = Tags.ReadCorrectionTag;
    bool trace = false;
    const StageOutcome<Registration> reg =
        RegisterPage(bin.PictureOf(page), bin.Bits, in, tags, settings, trace);
    if (!reg.ok() || reg.value().Corners.CornerNotFound) return std::nullopt;
    ShownRegistration out;
    out.Corners = reg.value().Corners;
    if (!settings.AllowTripleMarkerOutside) {
      if (out.Corners.TR.x > page.Width()) out.Corners.TR.x = page.Width() - model.CellWidth;
      if (out.Corners.BL.y > page.Height()) out.Corners.BL.y = page.Height() - model.CellWidth;
    }
    RegistrationTransform t = TransformFromCorners(out.Corners, model.FormWidth, model.FormHeight);
    if (t.ScaleX < kMinimumScale || t.ScaleY < kMinimumScale) return std::nullopt;
    t.SinA += static_cast<double>(model.AngleTerm) / t.h;
    out.Transform = PageTransform{out.Corners.TL, t.ScaleX, t.ScaleY, t.SinA, t.CosA};
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void SheetExtractor::DrawStoredValues(const ShownRegistration& at,
                                      const std::vector<std::string>& values,
                                      EngineUi& ui) const {
  ReadSettings settings = options_;
  MarkJudge judge;
  judge.Transform = at.Transform;
  judge.Ui = &ui;
  PageReader reader(model_, settings, judge, ui);
  reader.DrawStoredValues(values);
}

void SheetExtractor::LoadMultipleTemplates(const fs::path& folder) {
  PageCodeList.clear();
  PageTemplateOrder.clear();
  SetFolderFiles.clear();
  pageTemplates_.clear();
  if (ParallelWorker) return;
  ui_.MovePageMenu({});
  if (LowerCase(folder.string()).find("multiple") == std::string::npos) return;
  SetFolderFiles = ListFilesByExt(folder, ".qvr");
  ui_.MovePageMenu(SetFolderFiles);
  PageTemplateOrder = SetPagesOf(folder);
  for (const SetPage& page : PageTemplateOrder) {
    std::string vmrpage;
    if (auto ini = OpenTemplate(folder / page.file)) vmrpage = ini->ReadString("Global", "vmrpage", "");
    PageCodeList.push_back(vmrpage);
  }
}

fs::path SheetExtractor::ChooseTemplateForPage(const DarkPixelArray& bits, const SheetCorners& corners,
                                               const fs::path& templatePath) {
  const std::string code = ReadPageCode ? ReadPageCode(bits, corners) : std::string();
  std::string prefix;
  int number = 0;
  if (SplitPageName(code, prefix, number)) {
    for (const SetPage& page : PageTemplateOrder)
      if (page.number == number) return templatePath.parent_path() / page.file;
  }
  const fs::path zero = MakePageZeroTemplate(templatePath);
  return zero.empty() ? templatePath : zero;
}

const TemplateModel& SheetExtractor::PageTemplate(const fs::path& page) {
  auto it = pageTemplates_.find(page);
  if (it != pageTemplates_.end()) return *it->second;
  auto model = std::make_unique<TemplateModel>();
  const LoadTemplateResult loaded =
      LoadTemplate(page, *model, LoadTemplateOptions{ParallelWorker});
  if (!loaded.ok) throw std::runtime_error(loaded.message);
  return *pageTemplates_.emplace(page, std::move(model)).first->second;
}

// One page round; returns true when the sheet is to be read once more after a half turn.
bool SheetExtractor::PageRound(Sheet& sheet, int round, std::optional<Bitmap>& decoded) {
  SheetResult& r = sheet.result;
  const fs::path& image = r.Image;
  std::optional<Bitmap> ahead;
  if (round == 1 && decoded) {
    ahead = std::move(decoded);
    decoded.reset();
  }
  // "Reextract from Color Source": the page is made again from its colour copy.
  if (round == 1 && sheet.settings.ReExtractFromColourSource) {
    try {
      ColourDropOut drop(DropOutSettingsOf(*sheet.model, sheet.settings));
      if (drop.LoadColorSource(image)) {
        Bitmap view;
        drop.DropOutFromSource(view, image);
        ahead = std::move(view);
      }
    } catch (const std::exception& e) {
      sheet.page = Bitmap();
      r.Error = SheetError{SheetStage::Load, e.what()};
      return false;
    }
  }
  StageOutcome<Bitmap> loaded =
      LoadPage(image, sheet.model->SheetRegion, round == 2, Tags, ui_, std::move(ahead));
  if (!loaded.ok()) {
    sheet.page = Bitmap();
    r.Error = loaded.error();
    return false;
  }
  sheet.page = std::move(loaded.value());
  const int width = sheet.page.Width();
  const int height = sheet.page.Height();
  ui_.StatusPanel(0, image.string());
  ui_.StatusPanel(2, std::to_string(width) + "x" + std::to_string(height));

  try {
    const TemplateModel& model = *sheet.model;
    BinariseInto(sheet.page, model.OutBit, sheet.bin);
    RegisterInput in;
    in.Image = image;
    in.Frame = FrameSettingsOf(model);
    in.Options = RegistrationOptionsOf(sheet.settings);
    in.UseCorrectionTag = !sheet.settings.AlwaysUseBorder;
    if (MarkersMoved) in.HandPlaced = MarkerCorners;
    in.LastGood = LastGoodCorners;
    in.PreviousScaleX = lastPageTransform_.ScaleX;
    in.Reference = &reference_;
    in.ImagePath = image.string();
    StageOutcome<Registration> reg =
        RegisterPage(sheet.bin.PictureOf(sheet.page), sheet.bin.Bits, in, Tags, sheet.settings,
                     TraceMode, ui_);
    if (!reg.ok()) {
      r.Error = reg.error();
      if (!in.LastGood && r.Error->Message == kCornersNotFound) {
        r.FrameNotFound = true;
        ui_.FrameErrorListed(ReviewKey(image.filename().string()));
      }
      return false;
    }
    const Registration& g = reg.value();
    r.Corners = g.Corners;
    if (g.HandPlaced) {
      // Corners placed by hand go into the page as a correction tag, so every later reading
      // takes them.
      Bitmap tagged = sheet.bin.PictureOf(sheet.page);
      WriteCorrectionTag(sheet, tagged);
    } else if (g.LastGoodUsed) {
      // Another sheet's corners are only a guess: they are not stored, so the next reading
      // looks for the frame again and the sheet stays a frame error until its corners are
      // placed by hand.
      r.FrameNotFound = true;
      ui_.FrameErrorListed(ReviewKey(image.filename().string()));
    } else {
      LastGoodCorners = r.Corners;
    }
    if (!g.HandPlaced) {
      ui_.MarkerShapes(r.Corners.TL.x, r.Corners.TL.y, r.Corners.TR.x, r.Corners.TR.y,
                       r.Corners.BL.x, r.Corners.BL.y, r.Corners.BR.x, r.Corners.BR.y);
    }
    MarkersMoved = false;
    sheet.batch = BatchFolderOf(r.Template);
    if (!sheet.settings.AllowTripleMarkerOutside) {
      if (r.Corners.TR.x > width) r.Corners.TR.x = width - model.CellWidth;
      if (r.Corners.BL.y > height) r.Corners.BL.y = height - model.CellWidth;
    }
    // A result folder that cannot be made is said when the sheet's result file is written.
    std::error_code ec;
    fs::create_directories(ResolvePathNoCase(sheet.batch / kSheetResultFolder), ec);
    r.Transform = TransformFromCorners(r.Corners, model.FormWidth, model.FormHeight);
    if (model.MultiPageMode && ExtractRunning) {
      const fs::path page = ChooseTemplateForPage(sheet.bin.Bits, r.Corners, r.Template);
      if (page != r.Template) {
        sheet.model = &PageTemplate(page);
        r.Template = page;
        sheet.batch = BatchFolderOf(page);
        fs::create_directories(ResolvePathNoCase(sheet.batch / kSheetResultFolder), ec);
        r.Transform =
            TransformFromCorners(r.Corners, sheet.model->FormWidth, sheet.model->FormHeight);
      }
    } else if (model.MultiPageMode && sheet.settings.MarkerBasedReference) {
      // Read on its own, a page of a set is labelled with its page from the file name.
      const std::string name = r.Template.filename().string();
      const size_t open = name.find('[');
      if (open != std::string::npos && open + 1 < name.size())
        ThreeMarkerReference::DrawPageLabel(ui_, name.substr(open + 1, 1));
    }
    if (r.Transform.ScaleX < kMinimumScale || r.Transform.ScaleY < kMinimumScale) {
      r.Error = SheetError{SheetStage::Setup, "The sheet's corners give no usable scale"};
      return false;
    }
  } catch (const std::exception& e) {
    r.Error = SheetError{SheetStage::Setup, e.what()};
    return false;
  }
  const TemplateModel& model = *sheet.model;
  r.Transform.SinA += static_cast<double>(model.AngleTerm) / r.Transform.h;
  sheet.judge.Transform = PageTransform{r.Corners.TL, r.Transform.ScaleX, r.Transform.ScaleY,
                                        r.Transform.SinA, r.Transform.CosA};
  lastPageTransform_ = sheet.judge.Transform;
  sheet.judge.MarkRadius =
      RoundHalfEven(model.CellWidth * sheet.settings.BlackAreaDiameter * r.Transform.ScaleX);
  ui_.StatusPanel(4, std::to_string(r.Corners.BL.x - r.Corners.TL.x));
  if (round == 2) return false;

  try {
    if (LowerCase(r.Template.string()).find("omr") != std::string::npos ||
        sheet.settings.MarkerBasedReference) {
      r.Reversed = reference_.Triple.CheckReverseSpot(
          sheet.bin.Bits, sheet.judge.Transform, model.HalfCell,
          sheet.settings.MenuChecks.AreaChecker, ui_);
    } else {
      FrameSearch search(ui_);
      r.Reversed = search.IsSheetReversed(sheet.bin.Bits, r.Corners.TL, r.Transform.ScaleY,
                                          TraceMode);
    }
  } catch (const std::exception& e) {
    r.Error = SheetError{SheetStage::Reverse, e.what()};
    return false;
  }
  if (r.Reversed && sheet.settings.MenuChecks.AutoReverse) {
    ui_.ProcessEvents();
    return true;
  }
  return false;
}

void SheetExtractor::SavePictureCrop(const Sheet& sheet, int left, int top, int width,
                                     int height, const std::string& name) {
  if (ParallelWorker) return;
  try {
    const fs::path pict = ResolvePathNoCase(sheet.batch / "pict");
    // A folder that cannot be made is said when the crop is saved into it.
    std::error_code ec;
    fs::create_directories(pict, ec);
    Bitmap crop;
    const fs::path& image = sheet.result.Image;
    const fs::path colour = ResolvePathNoCase(image.parent_path() / "sourceedit" /
                                              (BaseNameNoExt(image) + ".jpg"));
    // A colour copy that is there but cannot be read is said by its loading.
    if (NameExists(colour)) {
      const Bitmap source = LoadPictureFile(colour);
      crop = CropBitmap(PixelRect{left + 1, top + 1, left + width - 1, top + height - 1}, source);
    } else {
      crop = CropBitmap(PixelRect{left, top, left + width, top + height}, sheet.page);
    }
    if (!crop.Empty()) SavePictureFile(crop, pict / name);
  } catch (const std::exception& e) {
    ui_.StatusText(e.what());
  }
}

SheetResult SheetExtractor::ExtractImage(const fs::path& image, const fs::path& templatePath) {
  return ExtractImage(image, templatePath, Bitmap());
}

SheetResult SheetExtractor::ExtractImage(const fs::path& image, const fs::path& templatePath,
                                         Bitmap decodedPage) {
  Sheet sheet;
  // The dark-pixel array of the last sheet lends its storage: no fresh page per sheet.
  sheet.bin.Bits = std::move(spareBits_);
  sheet.settings = options_;
  sheet.model = &model_;
  sheet.judge.Ui = &ui_;
  SheetResult& r = sheet.result;
  r.Image = image;
  r.Template = templatePath;
  TraceMode = TraceMode || sheet.settings.FrameTracer;
  ForgetLastPage();
  lastImage_ = image;
  sheet.batch = BatchFolderOf(templatePath);
  std::optional<Bitmap> decoded;
  if (!decodedPage.Empty()) decoded = std::move(decodedPage);
  for (int round = 1; round <= 2; ++round) {
    if (!PageRound(sheet, round, decoded)) break;
  }
  // The judge reads the page through a pointer: it is set once the rounds are over.
  sheet.judge.PageBits = &sheet.bin.Bits;
  const TemplateModel& model = *sheet.model;
  lastModel_ = sheet.model;
  lastTransform_ = r.Transform;

  const std::string imageName = image.filename().string();
  const fs::path resultFolder = ResolvePathNoCase(sheet.batch / kSheetResultFolder);
  r.KatPath = resultFolder / (BaseNameNoExt(image) + ".kat");

  PageReader reader(model, sheet.settings, sheet.judge, ui_);
  reader.ImageName = imageName;
  reader.ImagePath = image.string();
  reader.CurrentUserName = CurrentUserName;
  reader.ReExtractRunning = ReExtractRunning;
  reader.NameDecoder = NameDecoder;
  Recogniser.ProcessEvents = [this] { ui_.ProcessEvents(); };
  reader.Recogniser = &Recogniser;
  reader.SavePicture = [this, &sheet](int l, int t, int w, int h, const std::string& name) {
    SavePictureCrop(sheet, l, t, w, h, name);
  };
  const bool locked = sheet.settings.ImageLocked;
  if (locked) {
    std::string why;
    const auto lines = ReadLines(ResolvePathNoCase(r.KatPath), FileKind::Catalogue, &why);
    if (!lines) {
      // Image Locked replays the stored values; without them the sheet is not read.
      r.Error = SheetError{SheetStage::Read, why.empty() ? "Cannot read " + r.KatPath.string() : why};
      ui_.StatusText(r.Error->Message);
      lastPage_ = std::move(sheet.page);
      spareBits_ = std::move(sheet.bin.Bits);
      return r;
    }
    if (!lines->empty()) reader.LockedValues = SplitCommaText(lines->front());
  }

  if (r.Read()) {
    // This image's own manual entries, not those of a sheet selected elsewhere.
    if (auto ted = ReadLines(ResolvePathNoCase(resultFolder / (BaseNameNoExt(image) + ".ted")), FileKind::Catalogue))
      reader.ManualEntries = *ted;
    if (Tags.ReadIdTag)
      reader.Tags.SheetIdTagFound =
          Tags.ReadIdTag(sheet.bin.PictureOf(sheet.page), reader.Tags.SheetIdTag, reader.Tags.SheetNameTag);
    if (Tags.ReadTypeTag)
      reader.Tags.SheetTypeTagFound = Tags.ReadTypeTag(sheet.bin.PictureOf(sheet.page), reader.Tags.SheetTypeTag);
    try {
      const SheetLines lines = reader.ReadFields();
      r.FullLine = lines.FullLine;
      r.CatalogueLine = lines.CatalogueLine;
    } catch (const std::exception& e) {
      r.Error = SheetError{SheetStage::Read, e.what()};
      r.FullLine = "Error6";
      r.CatalogueLine = ErrorCatalogueLine(model.IdWidth, "Error6", imageName);
    }
    r.Notes.insert(r.Notes.end(), reader.Notes.begin(), reader.Notes.end());
    r.HandwritingRulesNotRead = reader.HandwritingRulesNotRead;
    r.CheckString = reader.CheckString;
    r.RangeString = reader.RangeString;
    r.ElementValue = std::move(reader.ElementValue);
    if (r.FrameNotFound && !locked && r.Read()) {
      // What was read at the last good corners shows on the page, where the user sees
      // it land off the marks; none of it is kept as the sheet's values.
      for (std::string& v : r.ElementValue) v.clear();
      r.FullLine = UnreadFullLine(model, kFrameErrorWord, imageName, CurrentUserName);
      r.CatalogueLine = ErrorCatalogueLine(model.IdWidth, kFrameErrorWord, imageName);
      r.CheckString.clear();
      r.RangeString.clear();
    }
    if (r.Read()) ui_.SheetValuesRead(image.string(), r.ElementValue);
  }

  if (!locked) {
    if (r.FrameNotFound && !r.Read()) {
      r.FullLine = UnreadFullLine(model, kFrameErrorWord, imageName, CurrentUserName);
      r.CatalogueLine = ErrorCatalogueLine(model.IdWidth, kFrameErrorWord, imageName);
    } else if (Trim(r.FullLine).empty()) {
      r.FullLine = "Error";
      r.CatalogueLine = ErrorCatalogueLine(model.IdWidth, "Error", imageName);
    }
    std::error_code ec;
    fs::create_directories(resultFolder, ec);
    // A batch puts its result files on disk together at its end (SyncFileSystem).
    std::string why;
    if (!WriteLinesAtomic(r.KatPath, {r.FullLine, r.CatalogueLine, r.CheckString, r.RangeString},
                          DiskSync::Later, &why)) {
      if (!r.Error) r.Error = SheetError{SheetStage::Write, why};
      ui_.StatusText(why);
    }
  }
  if (!ParallelWorker)
    ui_.SheetListLine(imageName, r.CatalogueLine, ReExtractRunning, model.MultiPageMode);
  lastPage_ = std::move(sheet.page);
  spareBits_ = std::move(sheet.bin.Bits);
  return r;
}

}  // namespace qvr
