#pragma once
// Page picture files, chosen by extension compared in upper case:
//   ".JPG" and ".JPEG" JPEG (libjpeg-turbo), ".PNG" (also ".DCL" and ".DHG") PNG (libpng),
//   ".GIF" GIF (giflib),
//   ".BMP" Windows bitmap (the engine's own reader and writer).
// Any other extension is read as a Windows bitmap (the content decides whether that works)
// and refused when saving, so no file ever carries bytes its name does not promise.
//
// What a file becomes in memory:
//   two-colour GIF, PNG or BMP  -> pf1bit with the file's two palette colours
//   grey JPEG, grey PNG, grey-palette BMP, GIF with only greys -> pf8bit
//   everything else             -> pf24bit
// Errors (missing file, unreadable or corrupt data, unsupported layout, refused extension,
// a write that fails) throw ImageError with a message naming the file; a failed save leaves
// an existing file untouched (the new file is written beside it and renamed over it).
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/image/bitmap.h"

namespace qvr {

class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PictureKind { Jpeg, Png, Gif, Bmp, Other };

// The kind a path's extension names (".jpeg" counts as JPEG).
PictureKind PictureKindOf(const std::filesystem::path& path);
// True for the kinds that keep every pixel (GIF, PNG, BMP): only these can carry image tags.
bool IsLosslessPicture(const std::filesystem::path& path);

// How a page file is decoded: as stored, or a colour JPEG straight to 8-bit grey (the
// decoder's own grey output, the luminance), for pages that are read in grey or 1-bit
// and need no colour.
enum class PictureDecode { AsStored, GreyJpeg };

// LoadPictureFile: reads a picture file into a new bitmap.
Bitmap LoadPictureFile(const std::filesystem::path& path,
                       PictureDecode decode = PictureDecode::AsStored);
// LoadPictureInto: reads a picture file into an existing bitmap (replacing size, layout
// and pixels). The bitmap is unchanged when reading fails.
void LoadPictureInto(Bitmap& picture, const std::filesystem::path& path);
// SavePictureFile: writes the picture by the path's extension, replacing an existing file
// atomically. JPEG pages are written at quality kJpegSaveQuality. A 1-bit picture is written
// to JPEG as grey; a 24-bit picture is written to GIF through a fixed 6x6x6 colour cube.
// A file that cannot be written throws ImageError with the system's reason ("Cannot write
// \"…\": No space left on device.").
void SavePictureFile(const Bitmap& picture, const std::filesystem::path& path);
// SaveImage: the same with the path first, as most callers write it.
inline void SaveImage(const std::filesystem::path& path, const Bitmap& picture) {
  SavePictureFile(picture, path);
}

inline constexpr int kJpegSaveQuality = 92;

// SaveJpegFile: writes the picture as JPEG at the given quality (1..100), whatever the
// path's extension, replacing an existing file atomically: 8-bit pictures as one grey
// component, 1-bit as grey, others as colour.
void SaveJpegFile(const Bitmap& picture, const std::filesystem::path& path, int quality);

// The largest picture that is read: an A3 page at 600 dpi (7016 x 9922 pixels) with room to
// spare. A file that declares more is refused from its header, before any pixel memory is
// taken, so a damaged or hostile file cannot make a reader take gigabytes.
inline constexpr int kMaxPictureSide = 12000;
inline constexpr int64_t kMaxPicturePixels = int64_t(100) * 1000 * 1000;

// In-memory codecs behind the file functions (also used for pictures held in other files).
Bitmap DecodePicture(const std::string& bytes, PictureKind kind, const std::string& nameForErrors,
                     PictureDecode decode = PictureDecode::AsStored);
std::string EncodePicture(const Bitmap& picture, PictureKind kind);

}  // namespace qvr
