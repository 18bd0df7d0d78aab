/*
 * Writes, reads and wipes short comma texts in the pixel bytes of fixed rows of a page image, and
 * for a lossy page keeps the correction text in a file beside it instead. Each writer checks the
 * text (lossless file, no comma, length, fit in the row), loads the page as black/white, copies
 * the text into the row and saves the file. Each reader pulls the row's bytes, packing them from
 * pixels when the page is not 1-bit, and splits them with the tokenizer. A correction tag can also
 * set the two sensitivity sliders: the user's own values are first kept in the options, and
 * RestoreSensitivity puts them back; SensitivityRestorer calls it from its destructor.
 */
#include "engine/tags/image_tags.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"

namespace qvr {

namespace {

// Called before anything is loaded or saved, so a refused write leaves the file untouched.
void RequireLossless(const std::filesystem::path& imagePath) {
  if (!IsLosslessPicture(imagePath))
    throw ImageError("The correction cannot be stored in " + imagePath.string() +
                     ": only GIF, PNG and BMP pages keep the marks it is written with.");
}

// Tag fields are separated by commas, so a comma inside the ID, name or type would shift every
// field read after it.
void RequireNoComma(std::string_view value, const char* what) {
  if (value.find(',') != std::string_view::npos)
    throw ImageError(std::string("The ") + what + " \"" + std::string(value) +
                     "\" holds a comma and cannot be stored in the page.");
}

// The byte of a row as a 1-bit page holds it; other layouts are packed from their pixels
// (white is 1) so that a tag is found whatever layout the page was read into.
uint8_t RowByte(const Bitmap& page, int row, int b) {
  // A 1-bit row already holds the tag bytes exactly as they were written.
  if (page.Format() == PixelFormat::pf1bit) return page.ScanLine(row)[b];
  uint8_t v = 0;
  // Pixel x = 8b + i goes to bit 7 - i, so the leftmost pixel is the most significant bit; pixels
  // past the page width count as white and give 1 bits.
  for (int i = 0; i < 8; ++i) {
    const int x = 8 * b + i;
    bool white = true;
    if (x < page.Width()) {
      const RgbColor c = page.Pixel(x, row);
      // White when the channel sum passes 382, a mean above 127.33: (128,128,127) sums to 383 and
      // is white, while (127,128,127) sums to 382 and is black.
      white = int(c.r) + c.g + c.b > 382;
    }
    v = static_cast<uint8_t>((v << 1) | (white ? 1 : 0));
  }
  return v;
}

// The corners and sliders of a correction tag's text; false, changing nothing, when the
// text is not a whole correction tag.
bool ParseCorrectionTag(const std::string& text, SheetCorners& corners, ExtractorOptions& options) {
  Tokenizer tok(text);
  // The first token must be the word koreksi; any other text, an empty one included, is no
  // correction tag.
  if (tok.TokenNext() != "koreksi") return false;
  // Corners are parsed into a copy, so a tag that fails halfway leaves the caller's corners as
  // they were.
  SheetCorners read = corners;
  int s1 = 0, s2 = 0;
  bool sliders = false;
  try {
    // Eight integers in the order TL, TR, BL, BR, each x then y, the order CorrectionTagValues
    // writes.
    for (Point* p : {&read.TL, &read.TR, &read.BL, &read.BR}) {
      p->x = tok.TokenNextInt();
      p->y = tok.TokenNextInt();
    }
    // Only an s token after the corners brings the two slider values; without it only the corners
    // are set.
    if (tok.TokenNext() == "s") {
      s1 = tok.TokenNextInt();
      s2 = tok.TokenNextInt();
      sliders = true;
    }
  } catch (const std::invalid_argument&) {
    // A damaged tag is no tag: the page is registered as if it had none.
    return false;
  }
  corners.TL = read.TL;
  corners.TR = read.TR;
  corners.BL = read.BL;
  corners.BR = read.BR;
  if (sliders) {
    // Keep the user's own positions when an earlier sheet's tag was not yet undone.
    if (!options.SensitivityFromTag) options.SavedSensitivity = {options.MinimumBlackStep, options.BlackAreaStep};
    options.SensitivityFromTag = true;
    // Clamped to the slider ranges 0..36 and 0..4; a stored 50 becomes 36 and a stored -1 becomes
    // 0.
    options.MinimumBlackStep = std::clamp(s1, 0, 36);
    options.BlackAreaStep = std::clamp(s2, 0, 4);
    options.UpdateSensitivity();
  }
  return true;
}

Bitmap LoadMonochrome(const std::filesystem::path& imagePath) {
  Bitmap page = LoadPictureFile(imagePath);
  // The black/white palette is set on every page loaded for a tag write.
  SetMonochromePalette(page);
  return page;
}

}  // namespace

// Every value is followed by a comma, the last one included: corners (1,2) (3,4) (5,6) (7,8) with
// sliders 10 and 2 give 1,2,3,4,5,6,7,8,s,10,2, .
std::string CorrectionTagValues(const SheetCorners& c, int slider1, int slider2) {
  std::string t;
  for (const Point& p : {c.TL, c.TR, c.BL, c.BR})
    t += std::to_string(p.x) + "," + std::to_string(p.y) + ",";
  t += "s," + std::to_string(slider1) + "," + std::to_string(slider2) + ",";
  return t;
}

void WriteTagText(Bitmap& page, int row, int firstByte, std::string_view text) {
  // Only in a 1-bit page does each byte of a scan line stand for exactly eight pixels, so any
  // other layout is refused.
  if (page.Format() != PixelFormat::pf1bit)
    throw std::logic_error("tags are written into 1-bit pages only");
  // A longer text could not be read back whole, since readers take 57 bytes.
  if (static_cast<int>(text.size()) > kTagReadBytes)
    throw ImageError("The text \"" + std::string(text) + "\" is longer than the " +
                     std::to_string(kTagReadBytes) + " characters a page can carry.");
  // The text must fit both the row count and the row's byte length; a 57-byte text from byte 34
  // needs a row of at least 91 bytes.
  if (row >= page.Height() || firstByte + static_cast<int>(text.size()) > page.RowBytes())
    throw ImageError("The page (" + std::to_string(page.Width()) + " x " +
                     std::to_string(page.Height()) + ") is too small to carry the text \"" +
                     std::string(text) + "\".");
  std::copy(text.begin(), text.end(), page.ScanLine(row) + firstByte);
}

std::string ReadTagText(const Bitmap& page, int row, int firstByte, int count) {
  std::string out;
  // A missing row gives an empty text, which no reader takes for a tag.
  if (row < 0 || row >= page.Height()) return out;
  // The byte count is that of a 1-bit row of the page's width whatever its real layout, so a
  // packed grey or colour page yields the same bytes a 1-bit copy would.
  const int rowBytes = Bitmap::RowBytesFor(page.Width(), PixelFormat::pf1bit);
  for (int b = firstByte; b < firstByte + count && b < rowBytes; ++b)
    out.push_back(static_cast<char>(RowByte(page, row, b)));
  return out;
}

void WipeTag(Bitmap& page, int row, int firstByte) {
  // A page that is not 1-bit, or lacks the row, is left as it is without an error.
  if (page.Format() != PixelFormat::pf1bit || row >= page.Height()) return;
  // The 72-byte wipe reaches past the 57 bytes a tag is read with, and is cut at the row's end.
  const int end = std::min(firstByte + kTagWipeBytes, page.RowBytes());
  uint8_t* line = page.ScanLine(row);
  // 0xFF sets all eight pixels of each byte white.
  for (int b = firstByte; b < end; ++b) line[b] = 0xFF;
}

std::filesystem::path CorrectionFileOf(const std::filesystem::path& imagePath) {
  // For example /scans/a.png gives /scans/unik/a.kor.
  return imagePath.parent_path() / "unik" / (BaseNameNoExt(imagePath) + ".kor");
}

void WriteCorrectionTag(const std::filesystem::path& imagePath, Bitmap& binBitmap,
                        std::string_view values) {
  // The page and the correction file get the same koreksi text, so the one parser reads both.
  const std::string text = "koreksi," + std::string(values);
  if (!IsLosslessPicture(imagePath)) {
    // Held to the same length as a tag, so the file says exactly what a page would.
    if (static_cast<int>(text.size()) > kTagReadBytes)
      throw ImageError("The text \"" + text + "\" is longer than the " +
                       std::to_string(kTagReadBytes) + " characters a page can carry.");
    const std::filesystem::path file = ResolvePathNoCase(CorrectionFileOf(imagePath));
    std::error_code ec;
    // Its error code is not checked; the write below decides whether the call succeeds.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!WriteLinesAtomic(file, {text}))
      throw ImageError("The correction of " + imagePath.string() + " cannot be stored in " +
                       file.string() + ".");
    return;
  }
  // The text is written into a copy and saved before binBitmap takes it, so a refused text or a
  // failed save leaves the caller's bitmap with its old pixels, only its palette set.
  SetMonochromePalette(binBitmap);
  Bitmap page = binBitmap;
  WriteTagText(page, kCorrectionTagRow, kCorrectionTagByte, text);
  SavePictureFile(page, imagePath);
  binBitmap = std::move(page);
}

bool ReadCorrectionTag(const Bitmap& bitmap, SheetCorners& corners, ExtractorOptions& options) {
  return ParseCorrectionTag(ReadTagText(bitmap, kCorrectionTagRow, kCorrectionTagByte), corners,
                            options);
}

bool ReadCorrectionTag(const std::filesystem::path& imagePath, const Bitmap& bitmap,
                       SheetCorners& corners, ExtractorOptions& options) {
  // A lossless page is read from the bitmap already loaded; the correction file is consulted only
  // for other pages.
  if (IsLosslessPicture(imagePath)) return ReadCorrectionTag(bitmap, corners, options);
  const auto lines =
      ReadLines(ResolvePathNoCase(CorrectionFileOf(imagePath)), FileKind::Catalogue);
  // No file, or an empty one, means no correction.
  if (!lines || lines->empty()) return false;
  // Cut to 57 characters like a tag read from a page, so the file and page forms parse alike.
  return ParseCorrectionTag(lines->front().substr(0, kTagReadBytes), corners, options);
}

void RestoreSensitivity(ExtractorOptions& options) {
  // Nothing happens unless a tag set the sliders, so a second call changes nothing.
  if (!options.SensitivityFromTag) return;
  options.MinimumBlackStep = options.SavedSensitivity[0];
  options.BlackAreaStep = options.SavedSensitivity[1];
  options.UpdateSensitivity();
  // Cleared last, so the next tag with sliders keeps the user's values again.
  options.SensitivityFromTag = false;
}

// Runs when the restorer goes out of scope, on a normal return and when an exception leaves the
// scope alike.
SensitivityRestorer::~SensitivityRestorer() { RestoreSensitivity(options_); }

Bitmap ClearCorrectionTag(const std::filesystem::path& imagePath) {
  // The correction file is deleted first, whatever the page type; a failed delete is ignored.
  if (auto file = FindPathNoCase(CorrectionFileOf(imagePath))) {
    std::error_code ec;
    std::filesystem::remove(*file, ec);
  }
  if (!IsLosslessPicture(imagePath)) return Bitmap();  // such a page holds no tag
  Bitmap page = LoadMonochrome(imagePath);
  WipeTag(page, kCorrectionTagRow, kCorrectionTagByte);
  SavePictureFile(page, imagePath);
  return page;
}

void WriteIdTag(const std::filesystem::path& imagePath, std::string_view id,
                std::string_view name) {
  // All three checks run before the page is loaded, so a refused write never rewrites the file.
  RequireLossless(imagePath);
  RequireNoComma(id, "ID");
  RequireNoComma(name, "name");
  Bitmap page = LoadMonochrome(imagePath);
  // For ID 123 and name X this writes voltan,123,X, into row 5 from byte 34.
  WriteTagText(page, kIdTagRow, kIdTagByte,
               "voltan," + std::string(id) + "," + std::string(name) + ",");
  SavePictureFile(page, imagePath);
}

bool ReadIdTag(const Bitmap& bitmap, std::string& id, std::string& name) {
  Tokenizer tok(ReadTagText(bitmap, kIdTagRow, kIdTagByte));
  if (tok.TokenNext() != "voltan") return false;
  id = tok.TokenNext();
  name = tok.TokenNext();
  return true;
}

void WriteTypeTag(const std::filesystem::path& imagePath, std::string_view value) {
  RequireLossless(imagePath);
  RequireNoComma(value, "sheet type");
  Bitmap page = LoadMonochrome(imagePath);
  // The type tag shares the ID tag's first byte, one row lower.
  WriteTagText(page, kTypeTagRow, kIdTagByte, "tipe," + std::string(value) + ",");
  SavePictureFile(page, imagePath);
}

bool ReadTypeTag(const Bitmap& bitmap, std::string& value) {
  Tokenizer tok(ReadTagText(bitmap, kTypeTagRow, kIdTagByte));
  if (tok.TokenNext() != "tipe") return false;
  value = tok.TokenNext();
  return true;
}

Bitmap ClearIdTags(const std::filesystem::path& imagePath) {
  if (!IsLosslessPicture(imagePath)) return Bitmap();
  Bitmap page = LoadMonochrome(imagePath);
  // Both rows are wiped with one load and one save.
  WipeTag(page, kTypeTagRow, kIdTagByte);
  WipeTag(page, kIdTagRow, kIdTagByte);
  SavePictureFile(page, imagePath);
  return page;
}

std::string PageTagText(std::string_view pageNumber) {
  // Padding with two blanks and cutting to four always gives four bytes: page 3 gives pg3 and a
  // blank, page 12 gives pg12, and page 123 is cut to pg12.
  return ("pg" + std::string(pageNumber) + "  ").substr(0, 4);
}

void WritePageTag(const std::filesystem::path& imagePath, std::string_view pageNumber) {
  RequireLossless(imagePath);
  Bitmap page = LoadMonochrome(imagePath);
  // Row 4 from byte 24, the correction tag's first byte two rows lower.
  WriteTagText(page, kPageTagRow, kPageTagByte, PageTagText(pageNumber));
  SavePictureFile(page, imagePath);
}

}  // namespace qvr
