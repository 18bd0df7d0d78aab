#pragma once
// Image tags: short comma texts written straight into the pixel bytes of the top rows of a
// 1-bit page, so that a correction travels with the scan and takes effect every time it is
// read again. Each character fills 8 pixels, most significant bit leftmost, a 1 bit white
// (palette entry 0 black, entry 1 white).
//
//   tag         row  first byte  text                                       read back
//   correction   2   24          "koreksi,TLx,TLy,TRx,TRy,BLx,BLy,BRx,BRy,s,slider1,slider2,"  57
//   page         4   24          first 4 characters of "pg" + page + "  "  never
//   ID           5   34          "voltan," + ID + "," + name + ","          57
//   type         6   34          "tipe," + value + ","                      57
//
// A wipe writes 72 bytes of 255 (white) from the tag's first byte.
//
// Tags survive only in files that keep every pixel, so they are written only into GIF, PNG
// and BMP pages; a write into any other page, a text longer than the 57 bytes a tag is read
// back with, a text that does not fit its row and a value holding a comma are refused with
// an ImageError naming the reason, and the file is left as it was. File errors reach the
// caller as ImageError too. Pages are saved atomically.
//
// The one exception is the correction tag of a lossy (JPEG) page: the corners a user placed
// by hand must not be lost because the page cannot carry them, so they go, as the same
// text, into the page's correction file beside it (CorrectionFileOf) and are read from
// there where the tag would be read.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/page.h"
#include "engine/image/bitmap.h"

namespace qvr {

class ExtractorOptions;

inline constexpr int kCorrectionTagRow = 2;
inline constexpr int kCorrectionTagByte = 24;
inline constexpr int kPageTagRow = 4;
inline constexpr int kPageTagByte = 24;
inline constexpr int kIdTagRow = 5;
inline constexpr int kTypeTagRow = 6;
inline constexpr int kIdTagByte = 34;
inline constexpr int kTagReadBytes = 57;
inline constexpr int kTagWipeBytes = 72;

// The text of a correction tag after "koreksi,": the four corners (top-left, top-right,
// bottom-left, bottom-right) and the two sensitivity slider positions.
std::string CorrectionTagValues(const SheetCorners& corners, int slider1, int slider2);

// Low level: writes text into row `row` from byte `firstByte` of a 1-bit bitmap (refused as
// above when it does not fit), reads `count` bytes back (fewer when the row is shorter,
// empty when the row does not exist), and wipes.
void WriteTagText(Bitmap& page, int row, int firstByte, std::string_view text);
std::string ReadTagText(const Bitmap& page, int row, int firstByte, int count = kTagReadBytes);
void WipeTag(Bitmap& page, int row, int firstByte);

// The correction file of a page that cannot carry tags: <image folder>/unik/<image name
// without extension>.kor, one line holding the correction tag's text ("koreksi,...").
std::filesystem::path CorrectionFileOf(const std::filesystem::path& imagePath);

// WriteCorrectionTag: gives binBitmap the black/white palette, writes "koreksi," + values into
// row 2 and saves it over imagePath. A lossy page is left as it is and the text goes into
// its correction file instead (an ImageError when that cannot be written).
void WriteCorrectionTag(const std::filesystem::path& imagePath, Bitmap& binBitmap,
                        std::string_view values);
// ReadCorrectionTag: true when row 2 holds a correction tag; the corners are then set and, when
// the tag carries "s", the sliders too (the current positions are kept in
// options.SavedSensitivity until RestoreSensitivity). A row that is not a whole correction
// tag gives false and changes nothing.
bool ReadCorrectionTag(const Bitmap& bitmap, SheetCorners& corners, ExtractorOptions& options);
// The same for the page of an image file: its tag, or for a lossy page its correction file.
bool ReadCorrectionTag(const std::filesystem::path& imagePath, const Bitmap& bitmap,
                       SheetCorners& corners, ExtractorOptions& options);
// Puts the sliders back after a sheet read with the positions of its correction tag.
void RestoreSensitivity(ExtractorOptions& options);

// Restores the sliders when a sheet's reading ends by any path.
class SensitivityRestorer {
 public:
  explicit SensitivityRestorer(ExtractorOptions& options) : options_(options) {}
  ~SensitivityRestorer();
  SensitivityRestorer(const SensitivityRestorer&) = delete;
  SensitivityRestorer& operator=(const SensitivityRestorer&) = delete;

 private:
  ExtractorOptions& options_;
};

// ClearCorrectionTag: wipes the correction tag of the page file and deletes its correction
// file. Returns the page as saved (an empty bitmap when the file cannot hold tags, in which
// case the page is not written).
Bitmap ClearCorrectionTag(const std::filesystem::path& imagePath);

// WriteIdTag / ReadIdTag: the ID and name chosen in a registration-table correction.
void WriteIdTag(const std::filesystem::path& imagePath, std::string_view id, std::string_view name);
bool ReadIdTag(const Bitmap& bitmap, std::string& id, std::string& name);
// WriteTypeTag / ReadTypeTag: a corrected sheet type.
void WriteTypeTag(const std::filesystem::path& imagePath, std::string_view value);
bool ReadTypeTag(const Bitmap& bitmap, std::string& value);
// ClearIdTags: wipes the ID and type tags. Returns the page as saved (empty as above).
Bitmap ClearIdTags(const std::filesystem::path& imagePath);
// WritePageTag: the page number of a multi-page sheet, 4 bytes ("pg3 ", "pg12").
void WritePageTag(const std::filesystem::path& imagePath, std::string_view pageNumber);
std::string PageTagText(std::string_view pageNumber);

}  // namespace qvr
