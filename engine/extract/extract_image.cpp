#include "engine/extract/extract_image.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/katalog/katalog.h"
#include "engine/options/sensor.h"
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

int Distance(TPoint a, TPoint b) {
  return RoundHalfEven(std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)));
}

std::string KoreksiTagValues(const SheetCorners& c, const TSensor& sensor) {
  return KoreksiTagValues(c, sensor.TrackBar1, sensor.TrackBar2);
}

}  // namespace

void BinariseToArrays(Bitmap& bitmap, std::string_view outBit, Tgbr2& PageBits,
                      Tgbr2& PageBitsNum, Tgbr2& PageBitsSpare) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  PageBits.Resize(width, height);
  if (outBit == "8") {
    if (bitmap.Format() != PixelFormat::pf8bit) bitmap = ConvertBitmap(bitmap, PixelFormat::pf8bit);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = bitmap.ScanLine(y);
      uint8_t* dst = PageBits.Row(y);
      for (int x = 0; x < width; ++x) dst[x] = src[x] < 120 ? 1 : 0;
    }
  } else {
    SetMonochromePalette(bitmap);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = bitmap.ScanLine(y);
      uint8_t* dst = PageBits.Row(y);
      for (int x = 0; x < width; ++x) dst[x] = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 1;
    }
  }
  PageBitsNum = PageBits;
  PageBitsSpare = PageBits;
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

TPERAS_MULTIPLE::TPERAS_MULTIPLE(TemplateModel& model, TSensor& sensor, EngineUi& ui)
    : model_(model), sensor_(sensor), ui_(ui) {
  Judge.PageBits = &PageBits;
  Judge.Ui = &ui_;
  Tags.ReadKoreksiTag = [](const Bitmap& page, TSensor& s, SheetCorners& corners) {
    return qvr::ReadKoreksiTag(page, corners, s);
  };
  Tags.WriteKoreksiTag = [](const fs::path& image, Bitmap& page, const std::string& values) {
    qvr::WriteKoreksiTag(image, page, values);
  };
  Tags.ReadIdTag = [](const Bitmap& page, std::string& id, std::string& name) {
    return qvr::ReadIdTag(page, id, name);
  };
  Tags.ReadTypeTag = [](const Bitmap& page, std::string& value) {
    return qvr::ReadTypeTag(page, value);
  };
  Tags.RestoreSensitivity = [](TSensor& s) { qvr::RestoreSensitivity(s); };
  Tags.RotateToPortrait = [](Bitmap& page, const fs::path& image) {
    qvr::RotateToPortrait(page, image);
  };
  Tags.RotateToLandscape = [](Bitmap& page, const fs::path& image) {
    qvr::RotateToLandscape(page, image);
  };
  Tags.Rotate180 = [](Bitmap& page, const fs::path& image) { qvr::Rotate180(page, image); };
}

// A correction tag that cannot be written (a JPEG page keeps no tags, a locked file) does
// not stop the reading: the corners are known for this sheet.
void TPERAS_MULTIPLE::WriteCorrectionTag(const fs::path& image) {
  if (!Tags.WriteKoreksiTag) return;
  try {
    Tags.WriteKoreksiTag(image, BinBitmap, KoreksiTagValues(Corners, sensor_));
  } catch (const std::exception& e) {
    ui_.StatusText(e.what());
  }
}

TPoint TPERAS_MULTIPLE::FieldOrigin(int element) const {
  if (!model_.HasElement(element) || model_.ElementCells[element].empty()) return Corners.TL;
  const TCell& cell = model_.ElementCells[element].front();
  return TemplateToImage(Judge.Transform, cell.X, cell.Y);
}

void TPERAS_MULTIPLE::LoadMultipleTemplates(const fs::path& folder) {
  PageCodeList.clear();
  ganti.clear();
  UrutMultiple.clear();
  FL.clear();
  if (ParallelWorker) return;
  ui_.MovePageMenu({});
  if (LowerCase(folder.string()).find("multiple") == std::string::npos) return;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && UpperExt(entry.path()) == ".QVR")
      FL.push_back(entry.path().filename().string());
  }
  std::sort(FL.begin(), FL.end(), [](const std::string& a, const std::string& b) {
    return CompareText(a, b) < 0;
  });
  ui_.MovePageMenu(FL);
  for (const std::string& name : FL) {
    const size_t open = name.find('[');
    const size_t close = open == std::string::npos ? open : name.find(']', open);
    if (close == std::string::npos) continue;
    const std::string tag = name.substr(open, close - open + 1);
    for (const std::string& candidate : FL) {
      if (candidate.find(tag) != std::string::npos) {
        UrutMultiple.push_back(candidate);
        break;
      }
    }
  }
  for (const std::string& entry : UrutMultiple) {
    std::string vmrpage;
    if (auto ini = OpenTemplate(folder / entry)) vmrpage = ini->ReadString("Global", "vmrpage", "");
    PageCodeList.push_back(vmrpage);
  }
}

fs::path TPERAS_MULTIPLE::ChooseTemplateForPage(const fs::path& image,
                                                const fs::path& templatePath) {
  (void)image;
  const std::string code = ReadPageCode ? ReadPageCode(PageBits, Corners) : std::string();
  if (!code.empty()) {
    for (const std::string& entry : UrutMultiple) {
      if (entry.find(code) != std::string::npos) return templatePath.parent_path() / entry;
    }
  }
  const fs::path zero = MakePageZeroTemplate(templatePath);
  return zero.empty() ? templatePath : zero;
}

// Corners of the page: hand-placed markers, the correction tag in the image, or the frame
// search with the last good corners when it fails.
void TPERAS_MULTIPLE::Register(const fs::path& image) {
  if (MarkersMoved) {
    Corners = MarkerCorners;
    Corners.CornerNotFound = false;
    WriteCorrectionTag(image);
    return;
  }
  bool fromTag = false;
  if (!sensor_.ALWAYS_USE_BORDER && Tags.ReadKoreksiTag) {
    SheetCorners tagged;
    fromTag = Tags.ReadKoreksiTag(BinBitmap, sensor_, tagged);
    if (fromTag) {
      Corners = tagged;
      Corners.CornerNotFound = false;
      LastGoodCorners = Corners;
    }
  }
  if (!fromTag) {
    try {
      Tbingkai bingkai(ui_);
      bingkai.FindSheetCorners(PageBits, FrameSettingsOf(model_), RegistrationOptionsOf(sensor_),
                               Judge.Transform.ScaleX, TraceMode, Corners);
    } catch (const std::exception& e) {
      ErrorStage = 1;
      ErrorMessage = e.what();
      return;
    }
    if (Corners.CornerNotFound) {
      if (!LastGoodCorners) {
        // The first sheet of a run has nothing to fall back on.
        ErrorStage = 1;
        ErrorMessage = "Reference corners not found";
        ui_.FrameErrorListed(ReviewKey(image.filename().string()));
        return;
      }
      Corners = *LastGoodCorners;
      Corners.CornerNotFound = true;
      WriteCorrectionTag(image);
      ui_.FrameErrorListed(ReviewKey(image.filename().string()));
    } else {
      LastGoodCorners = Corners;
    }
  }
  ui_.MarkerShapes(Corners.TL.x, Corners.TL.y, Corners.TR.x, Corners.TR.y, Corners.BL.x,
                   Corners.BL.y, Corners.BR.x, Corners.BR.y);
}

// One page round; returns true when the sheet is to be read once more after a half turn.
bool TPERAS_MULTIPLE::PageRound(const fs::path& image, fs::path& templatePath, int round) {
  try {
    WorkBitmap = LoadPictureFile(image);
  } catch (const std::exception& e) {
    ErrorStage = 1;
    ErrorMessage = e.what();
    return false;
  }
  // A turned page that cannot be saved is still read turned.
  auto turn = [&](const std::function<void(Bitmap&, const fs::path&)>& op) {
    if (!op) return;
    try {
      op(WorkBitmap, image);
    } catch (const std::exception& e) {
      ui_.StatusText(e.what());
    }
  };
  if (WorkBitmap.Width() > WorkBitmap.Height() && model_.SheetRegion < 2) {
    turn(Tags.RotateToPortrait);
  } else if (model_.SheetRegion == 3) {
    turn(Tags.RotateToLandscape);
  }
  if (round == 2) turn(Tags.Rotate180);
  const int width = WorkBitmap.Width();
  const int height = WorkBitmap.Height();
  ui_.StatusPanel(0, image.string());
  ui_.StatusPanel(2, std::to_string(width) + "x" + std::to_string(height));

  ErrorStage = 0;
  try {
    BinBitmap = WorkBitmap;
    BinariseToArrays(BinBitmap, model_.OutBit, PageBits, PageBitsNum, PageBitsSpare);
    Register(image);
    if (ErrorStage != 0) return false;
    MarkersMoved = false;
    batch_ = BatchFolderOf(templatePath);
    if (!sensor_.AllowTripleMarkerOutside) {
      if (Corners.TR.x > width) Corners.TR.x = width - model_.CellWidth;
      if (Corners.BL.y > height) Corners.BL.y = height - model_.CellWidth;
    }
    fs::create_directories(ResolvePathNoCase(batch_ / "unik"));
    Transform = TransformFromCorners(Corners, model_.FormWidth, model_.FormHeight);
    if (model_.MultiPageMode && ExtractRunning) {
      const fs::path page = ChooseTemplateForPage(image, templatePath);
      if (page != templatePath) {
        ganti.push_back(" -----> " + page.string());
        const LoadTemplateResult loaded =
            LoadTemplate(page, model_, LoadTemplateOptions{ParallelWorker});
        if (!loaded.ok) throw std::runtime_error(loaded.message);
        templatePath = page;
        CurrentTemplatePath = page;
        batch_ = BatchFolderOf(page);
        fs::create_directories(ResolvePathNoCase(batch_ / "unik"));
        Transform = TransformFromCorners(Corners, model_.FormWidth, model_.FormHeight);
      } else {
        ganti.push_back("TETAP -> " + templatePath.string());
      }
    }
    if (Transform.ScaleX < kMinimumScale || Transform.ScaleY < kMinimumScale) {
      ErrorStage = 2;
      ErrorMessage = "The sheet's corners give no usable scale";
      return false;
    }
  } catch (const std::exception& e) {
    ErrorStage = 2;
    ErrorMessage = e.what();
    return false;
  }
  Transform.SinA += static_cast<double>(model_.AngleTerm) / Transform.h;
  Judge.Transform = PageTransform{Corners.TL, Transform.ScaleX, Transform.ScaleY, Transform.SinA,
                                  Transform.CosA};
  Judge.MarkRadius =
      RoundHalfEven(model_.CellWidth * sensor_.BlackAreaDiameter * Transform.ScaleX);
  ui_.StatusPanel(4, std::to_string(Corners.BL.x - Corners.TL.x));
  if (round == 2) return false;

  try {
    if (LowerCase(templatePath.string()).find("omr") != std::string::npos ||
        sensor_.VMR_BasedReference1) {
      Reversed = false;  // the three-marker reverse spot is not read yet
    } else {
      Tbingkai bingkai(ui_);
      Reversed = bingkai.IsSheetReversed(PageBits, Corners.TL, Transform.ScaleY, TraceMode);
    }
  } catch (const std::exception& e) {
    ErrorStage = 3;
    ErrorMessage = e.what();
    return false;
  }
  if (Reversed && sensor_.Menu.AutoReverse1) {
    ui_.ProcessEvents();
    return true;
  }
  return false;
}

void TPERAS_MULTIPLE::SavePictureCrop(int left, int top, int width, int height,
                                      const std::string& name) {
  if (ParallelWorker) return;
  try {
    const fs::path pict = ResolvePathNoCase(batch_ / "pict");
    fs::create_directories(pict);
    Bitmap crop;
    const fs::path colour =
        ResolvePathNoCase(CurrentImagePath.parent_path() / "sourceedit" /
                          (BaseNameNoExt(CurrentImagePath) + ".jpg"));
    if (fs::exists(colour)) {
      const Bitmap source = LoadPictureFile(colour);
      crop = CropBitmap(TRect{left + 1, top + 1, left + width - 1, top + height - 1}, source);
    } else {
      crop = CropBitmap(TRect{left, top, left + width, top + height}, WorkBitmap);
    }
    if (!crop.Empty()) SavePictureFile(crop, pict / name);
  } catch (const std::exception& e) {
    ui_.StatusText(e.what());
  }
}

void TPERAS_MULTIPLE::ExtractImage(const fs::path& image, const fs::path& templatePathIn) {
  TraceMode = TraceMode || sensor_.FrameTracer1;
  CurrentImagePath = image;
  fs::path templatePath = templatePathIn;
  CurrentTemplatePath = templatePath;
  batch_ = BatchFolderOf(templatePath);
  Reversed = false;
  ErrorStage = 0;
  ErrorMessage.clear();
  FullLine.clear();
  KatalogLine.clear();
  for (int round = 1; round <= 2; ++round) {
    if (!PageRound(image, templatePath, round)) break;
  }

  CheckString.clear();
  RangeString = "0";
  const std::string imageName = image.filename().string();
  const std::string katName = BaseNameNoExt(image) + ".kat";
  const fs::path unik = ResolvePathNoCase(batch_ / "unik");
  KatPath = unik / katName;

  PageReader reader(model_, sensor_, Judge, ui_);
  reader.ImageName = imageName;
  reader.CurrentUserName = CurrentUserName;
  reader.ReExtractRunning = ReExtractRunning;
  reader.NameDecoder = NameDecoder;
  reader.SavePicture = [this](int l, int t, int w, int h, const std::string& name) {
    SavePictureCrop(l, t, w, h, name);
  };
  if (sensor_.Locked) {
    const auto lines = ReadLines(ResolvePathNoCase(KatPath));
    if (!lines) {
      ErrorMessage = "Cannot read " + KatPath.string();
      ui_.StatusText(ErrorMessage);
      if (Tags.RestoreSensitivity) Tags.RestoreSensitivity(sensor_);
      return;
    }
    if (!lines->empty()) reader.LockedValues = SplitCommaText(lines->front());
  }

  if (ErrorStage == 0) {
    // This image's own manual entries, not those of a sheet selected elsewhere.
    if (auto ted = ReadLines(ResolvePathNoCase(unik / (BaseNameNoExt(image) + ".ted"))))
      reader.ManualEntries = *ted;
    if (Tags.ReadIdTag)
      reader.Tags.SheetIdTagFound =
          Tags.ReadIdTag(BinBitmap, reader.Tags.SheetIdTag, reader.Tags.SheetNameTag);
    if (Tags.ReadTypeTag)
      reader.Tags.SheetTypeTagFound = Tags.ReadTypeTag(BinBitmap, reader.Tags.SheetTypeTag);
    try {
      const SheetLines lines = reader.ReadFields();
      FullLine = lines.FullLine;
      KatalogLine = lines.KatalogLine;
      ui_.SheetValuesRead(image.string(), model_.ElementValue);
    } catch (const std::exception& e) {
      ErrorMessage = e.what();
      FullLine = "Error6";
      KatalogLine = ErrorKatalogLine(model_.IdWidth, "Error6", imageName);
    }
    CheckString = reader.CheckString;
    RangeString = reader.RangeString;
  }

  if (!sensor_.Locked) {
    if (Trim(FullLine).empty()) {
      FullLine = "Error";
      KatalogLine = ErrorKatalogLine(model_.IdWidth, "Error", imageName);
    }
    std::error_code ec;
    fs::create_directories(unik, ec);
    if (!WriteLinesAtomic(KatPath, {FullLine, KatalogLine, CheckString, RangeString})) {
      ErrorMessage = "Cannot write " + KatPath.string();
      ui_.StatusText(ErrorMessage);
    }
  }
  if (!ParallelWorker) ui_.SheetListLine(imageName, KatalogLine, ReExtractRunning, model_.MultiPageMode);
  if (Tags.RestoreSensitivity) Tags.RestoreSensitivity(sensor_);
}

}  // namespace qvr
