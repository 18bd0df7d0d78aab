/*
 * Turns picture file bytes into Bitmap objects and back for four formats: JPEG through libjpeg,
 * PNG through libpng's simplified API, GIF through giflib, and Windows bitmaps by hand, all in
 * memory on std::string buffers. The public functions pick a codec from the path's extension
 * through PictureKindOf, then DecodePicture or EncodePicture dispatch to the private per-format
 * pair. Each decoder checks the declared size against kMaxPictureSide and kMaxPicturePixels before
 * it makes its pixel bitmap, and reports trouble by throwing ImageError with the file name. Colour
 * rows are kept blue, green, red in memory, so each codec either asks its library for that order
 * or swaps the bytes itself.
 */
#include "engine/image/picture_file.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/files.h"

namespace qvr {

namespace {

// Refuses a size that is zero, negative, wider or taller than kMaxPictureSide, or whose area
// exceeds kMaxPicturePixels. The int64_t parameters keep w * h from overflowing: 12000 x 12000 =
// 144000000 passes the side test but fails the area test.
void CheckSize(int64_t w, int64_t h, const std::string& name) {
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      w * h > kMaxPicturePixels)
    throw ImageError("The picture " + name + " has an impossible size (" + std::to_string(w) +
                     " x " + std::to_string(h) + ").");
}

// Always throws, so a caller can end an error branch with it and needs no return after it.
[[noreturn]] void Corrupt(const std::string& name, const std::string& why) {
  throw ImageError("The picture " + name + " cannot be read: " + why + ".");
}

// ---------------------------------------------------------------- JPEG

struct JpegError {
  // Kept as the first member so that the jpeg_error_mgr pointer libjpeg hands back can be cast to
  // the whole struct in the callbacks.
  jpeg_error_mgr pub;
  // Target of JpegErrorExit's longjmp. Each codec sets it with setjmp before any libjpeg call that
  // can fail.
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  // Set by JpegWarning when libjpeg warns that the input ended early, and tested after each
  // scanline.
  bool endedEarly = false;
};

// Replaces libjpeg's default exit. It formats the message into the struct, then jumps back to the
// codec's setjmp, which frees libjpeg's state and throws. libjpeg requires that this callback
// never returns.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

// Warnings are not printed; the one that says the data ended early is remembered, because
// libjpeg then fills the rest of the page with grey and a half-read page must not be read.
void JpegWarning(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; zero and positive levels are trace messages and are dropped.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegError*>(cinfo->err)->endedEarly = true;
}

// Encoder message hook that drops every warning and trace.
void JpegSilent(j_common_ptr, int) {}

// Decodes a JPEG held in bytes. With toGrey set, libjpeg itself does the colour-to-grey step while
// decoding.
Bitmap DecodeJpeg(const std::string& bytes, const std::string& name, bool toGrey) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  // Zeroed so that jpeg_destroy_decompress on the error path meets a known state.
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.emit_message = JpegWarning;
  err.message[0] = 0;
  // Declared before the jump point so that the error path finds it intact.
  auto bmp = std::make_unique<Bitmap>();
  // setjmp returns non-zero when JpegErrorExit jumps here. On that path only cinfo, err and name
  // are used.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    Corrupt(name, std::string("JPEG error: ") + err.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  // TRUE makes a tables-only stream an error, which arrives through the jump.
  jpeg_read_header(&cinfo, TRUE);
  // The declared size is refused before anything is allocated for it.
  if (int64_t(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels ||
      cinfo.image_width > unsigned(kMaxPictureSide) ||
      cinfo.image_height > unsigned(kMaxPictureSide)) {
    jpeg_destroy_decompress(&cinfo);
    // CheckSize throws here, because the test above has already found the size out of range.
    CheckSize(cinfo.image_width, cinfo.image_height, name);
  }
  // Only one and three components are handled, so four-component pictures such as CMYK are
  // refused.
  if (cinfo.num_components != 1 && cinfo.num_components != 3) {
    jpeg_destroy_decompress(&cinfo);
    Corrupt(name, "CMYK JPEG pictures are not supported");
  }
  const bool grey = cinfo.num_components == 1 || toGrey;
  // JCS_EXT_BGR is a libjpeg-turbo output space that writes rows directly in the bitmap's blue,
  // green, red order.
  cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  // The bitmap is sized from the output dimensions, so these are checked again after
  // jpeg_start_decompress rather than trusting the header alone.
  const int64_t w = cinfo.output_width, h = cinfo.output_height;
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      w * h > kMaxPicturePixels) {
    jpeg_destroy_decompress(&cinfo);
    CheckSize(w, h, name);
  }
  *bmp = Bitmap(static_cast<int>(w), static_cast<int>(h),
                grey ? PixelFormat::pf8bit : PixelFormat::pf24bit);
  // Reads one scanline at a time directly into the bitmap's row, so no intermediate buffer is
  // needed.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = bmp->ScanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
    // Stops at the first row after a truncation warning, so no grey filler rows are kept.
    if (err.endedEarly) break;
  }
  if (err.endedEarly) {
    jpeg_destroy_decompress(&cinfo);
    Corrupt(name, "the JPEG data ends before the picture does");
  }
  // Reached only when every row was read, so jpeg_finish_decompress can read through to the end of
  // the stream.
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Moves the pixels out of the heap object; the unique_ptr frees the emptied shell on return.
  return std::move(*bmp);
}

// pic is 8-bit grey or 24-bit.
std::string EncodeJpegRaw(const Bitmap* const pic, int quality = kJpegSaveQuality) {
  // libjpeg-turbo's jpeg_mem_dest allocates and grows this buffer. It is freed with std::free on
  // both the success path and the error path.
  jpeg_compress_struct cinfo;
  JpegError err;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegErrorExit;
  err.pub.emit_message = JpegSilent;
  unsigned char* outBuf = nullptr;
  unsigned long outSize = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(outBuf);
    throw ImageError(std::string("The picture cannot be written as JPEG: ") + err.message);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &outBuf, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(pic->Width());
  cinfo.image_height = static_cast<JDIMENSION>(pic->Height());
  const bool isGrey = pic->Format() == PixelFormat::pf8bit;
  cinfo.input_components = isGrey ? 1 : 3;
  cinfo.in_color_space = isGrey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
  jpeg_set_defaults(&cinfo);
  // TRUE forces baseline-compatible quantisation tables, which keeps every table value within 8
  // bits.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type is non-const, although the rows are only read while compressing.
    JSAMPROW row = const_cast<uint8_t*>(pic->ScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The data is copied out before jpeg_destroy_compress and free release the buffer.
  std::string out(reinterpret_cast<const char*>(outBuf), outSize);
  jpeg_destroy_compress(&cinfo);
  std::free(outBuf);
  return out;
}

// A 1-bit picture is encoded through an 8-bit grey copy; every other format is encoded as it is.
std::string EncodeJpeg(const Bitmap& source, int quality = kJpegSaveQuality) {
  if (source.Format() != PixelFormat::pf1bit) return EncodeJpegRaw(&source, quality);
  const Bitmap grey = ConvertBitmap(source, PixelFormat::pf8bit);
  return EncodeJpegRaw(&grey, quality);
}

// ---------------------------------------------------------------- PNG

Bitmap DecodePng(const std::string& bytes, const std::string& name) {
  // The simplified libpng interface needs version set and the rest of the struct zeroed before
  // begin_read.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    png_image_free(&image);
    Corrupt(name, std::string("PNG error: ") + image.message);
  }
  // Once reading has begun, libpng holds memory that every way out must give back
  // (png_image_free does nothing when it is already released).
  struct Freer {
    png_image* i;
    ~Freer() { png_image_free(i); }
  } freer{&image};
  // Runs after the header is read and before any pixel buffer is made.
  CheckSize(image.width, image.height, name);
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  // The header tells a two-level grey picture (colour type 0, bit depth 1).
  const bool bilevelGrey = bytes.size() > 25 && static_cast<uint8_t>(bytes[24]) == 1 &&
                           static_cast<uint8_t>(bytes[25]) == 0;
  // A palette of one or two colours is read as indices and turned into a 1-bit bitmap; larger
  // palettes take the general path below.
  const bool twoColourPalette =
      (image.format & PNG_FORMAT_FLAG_COLORMAP) && image.colormap_entries <= 2;
  // Background libpng uses when the output format has no alpha channel, so transparent pixels come
  // out white.
  png_color white{255, 255, 255};
  if (twoColourPalette) {
    // Asks libpng for one byte per pixel, holding an index into an RGB colour map that libpng
    // fills.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    std::vector<uint8_t> index(static_cast<size_t>(w) * h);
    std::vector<uint8_t> map(PNG_IMAGE_COLORMAP_SIZE(image) + 3);
    if (!png_image_finish_read(&image, &white, index.data(), w, map.data()))
      Corrupt(name, std::string("PNG error: ") + image.message);
    // png_image_finish_read sets colormap_entries again, so the count is tested once more after
    // the read.
    if (image.colormap_entries <= 2) {
      Bitmap bmp(w, h, PixelFormat::pf1bit);
      const RgbColor c0{map[0], map[1], map[2]};
      // With a single entry, both palette slots get the same colour, so every pixel shows it
      // whatever its bit.
      const RgbColor c1 = image.colormap_entries == 2 ? RgbColor{map[3], map[4], map[5]} : c0;
      bmp.SetPaletteEntries(c0, c1);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetBit(x, y, index[static_cast<size_t>(y) * w + x] != 0);
      return bmp;
    }
    // More than two entries after the read: each index is looked up in the RGB map and stored
    // blue, green, red. For example, index 2 reads map[6..8] as red, green, blue and writes them
    // in reverse order.
    Bitmap bmp(w, h, PixelFormat::pf24bit);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = bmp.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        const uint8_t* c = &map[3u * index[static_cast<size_t>(y) * w + x]];
        row[3 * x] = c[2];
        row[3 * x + 1] = c[1];
        row[3 * x + 2] = c[0];
      }
    }
    return bmp;
  }
  // Grey and grey-alpha inputs become 8-bit grey. Every colour input becomes BGR, with any alpha
  // composited onto white.
  const bool grey = !(image.format & PNG_FORMAT_FLAG_COLOR);
  image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
  Bitmap bmp(w, h, grey ? PixelFormat::pf8bit : PixelFormat::pf24bit);
  // libpng counts the stride in components. With one byte per component, RowBytes gives the right
  // count for both formats.
  if (!png_image_finish_read(&image, &white, bmp.Bytes().data(), bmp.RowBytes(), nullptr))
    Corrupt(name, std::string("PNG error: ") + image.message);
  // A one-bit grey PNG is decoded to 8-bit first and then converted to 1-bit.
  if (bilevelGrey) return ConvertBitmap(bmp, PixelFormat::pf1bit);
  return bmp;
}

// Encodes an 8-bit picture as grey, a 24-bit picture as BGR, and a 1-bit picture as a two-entry
// RGB colour map with one index byte per pixel.
std::string EncodePng(const Bitmap& pic) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pic.Width());
  image.height = static_cast<png_uint_32>(pic.Height());
  std::vector<uint8_t> index;
  // Two RGB entries, filled from the bitmap's palette.
  uint8_t map[6];
  const void* buffer = pic.Bytes().data();
  int stride = pic.RowBytes();
  const void* colormap = nullptr;
  switch (pic.Format()) {
    case PixelFormat::pf24bit: image.format = PNG_FORMAT_BGR; break;
    case PixelFormat::pf8bit: image.format = PNG_FORMAT_GRAY; break;
    case PixelFormat::pf1bit: {
      image.format = PNG_FORMAT_RGB_COLORMAP;
      image.colormap_entries = 2;
      for (int i = 0; i < 2; ++i) {
        map[3 * i] = pic.Palette()[i].r;
        map[3 * i + 1] = pic.Palette()[i].g;
        map[3 * i + 2] = pic.Palette()[i].b;
      }
      index.resize(static_cast<size_t>(pic.Width()) * pic.Height());
      for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x)
          index[static_cast<size_t>(y) * pic.Width() + x] = pic.Bit(x, y) ? 1 : 0;
      buffer = index.data();
      // Each index takes one byte, so a row of indices is Width bytes long.
      stride = pic.Width();
      colormap = map;
      break;
    }
  }
  // The first pass asks libpng for the encoded size. The second pass writes into a string of that
  // size and updates size to the bytes actually used, which resize then keeps.
  png_alloc_size_t size = 0;
  // The 0 is convert_to_8bit, so the 8-bit components are written as they are.
  if (!png_image_write_get_memory_size(image, size, 0, buffer, stride, colormap))
    throw ImageError(std::string("The picture cannot be written as PNG: ") + image.message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, buffer, stride, colormap))
    throw ImageError(std::string("The picture cannot be written as PNG: ") + image.message);
  out.resize(size);
  return out;
}

// ---------------------------------------------------------------- GIF

struct GifReadState {
  // Source buffer and read position for GifRead, passed to giflib as UserData.
  const std::string* bytes;
  size_t pos;
};

// giflib's read callback. It copies up to len bytes from the current position and advances it.
// When the data runs out it returns fewer bytes than asked: with 10 bytes left and len 16, it
// copies 10 and returns 10, and giflib then reports a failed read.
int GifRead(GifFileType* gif, GifByteType* buf, int len) {
  auto* st = static_cast<GifReadState*>(gif->UserData);
  const size_t left = st->bytes->size() - st->pos;
  const size_t n = len < 0 ? 0 : std::min<size_t>(static_cast<size_t>(len), left);
  std::memcpy(buf, st->bytes->data() + st->pos, n);
  st->pos += n;
  return static_cast<int>(n);
}

// giflib's write callback. It appends every byte to the std::string passed as UserData and reports
// all len bytes as written.
int GifWrite(GifFileType* gif, const GifByteType* buf, int len) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(buf),
                                                   static_cast<size_t>(len));
  return len;
}

// giflib's text for an error code; giflib has none for some failures.
std::string GifErrorText(int code) {
  // GifErrorString returns null for codes it has no text for, so the fallback text carries the
  // number.
  const char* text = GifErrorString(code);
  return text ? text : "damaged GIF data (error " + std::to_string(code) + ")";
}

// Why a GIF picture could not be read. The picture is read from memory, so a read that fails
// means the data ran out: a file cut short (a copy broken off, a scan still being written) is
// said as such, in the words said of a JPEG picture cut short, rather than as giflib's "Failed
// to read from given file".
std::string GifReadError(int code) {
  // Reading from memory, both codes mean the buffer ran out under giflib.
  if (code == D_GIF_ERR_READ_FAILED || code == D_GIF_ERR_EOF_TOO_SOON)
    return "the GIF data ends before the picture does";
  return "GIF error: " + GifErrorText(code);
}

// Reads only the first image of the GIF. Any later images, and extensions that follow the first
// image, are never read.
Bitmap DecodeGif(const std::string& bytes, const std::string& name) {
  GifReadState st{&bytes, 0};
  int error = 0;
  // DGifOpen reads the screen descriptor and the global colour table through GifRead.
  GifFileType* gif = DGifOpen(&st, GifRead, &error);
  if (!gif) Corrupt(name, GifReadError(error));
  // Closes the giflib handle on every way out, including the throws from Corrupt.
  struct Closer {
    GifFileType* g;
    ~Closer() {
      int e = 0;
      DGifCloseFile(g, &e);
    }
  } closer{gif};
  // The screen size is known before any pixel is read: refuse impossible sizes up front.
  if (gif->SWidth > 0 && gif->SHeight > 0) CheckSize(gif->SWidth, gif->SHeight, name);
  // The first image is read record by record rather than slurped: its declared size is
  // checked against the screen before giflib allocates anything for it.
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    // Extension records before the first image are read through and dropped.
    if (DGifGetRecordType(gif, &record) == GIF_ERROR)
      Corrupt(name, GifReadError(gif->Error));
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
        Corrupt(name, GifReadError(gif->Error));
      // Fetches each sub-block until giflib returns a null block.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
          Corrupt(name, GifReadError(gif->Error));
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  // The record stream reached its terminator before any image descriptor.
  if (record != IMAGE_DESC_RECORD_TYPE) Corrupt(name, "the GIF file holds no image");
  if (DGifGetImageDesc(gif) == GIF_ERROR) Corrupt(name, GifReadError(gif->Error));
  const GifImageDesc& d = gif->Image;
  // The image's local colour table takes precedence over the global one.
  const ColorMapObject* cmap = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!cmap || cmap->ColorCount < 1) Corrupt(name, "the GIF file has no colour table");
  int sw = gif->SWidth, sh = gif->SHeight;
  // A screen of zero size falls back to the image's own size.
  if (sw <= 0 || sh <= 0) {
    sw = d.Width;
    sh = d.Height;
  }
  CheckSize(sw, sh, name);
  // The image is held by the same limits as the page (what lies off the screen is cut).
  CheckSize(d.Width, d.Height, name);
  // Both sizes have passed CheckSize above, so this area is at most kMaxPicturePixels.
  std::vector<GifByteType> raster(static_cast<size_t>(d.Width) * d.Height);
  // Reads one row of indices into raster row y; the interlaced path calls it out of order.
  auto readRow = [&](int y) {
    if (DGifGetLine(gif, raster.data() + static_cast<size_t>(y) * d.Width, d.Width) == GIF_ERROR)
      Corrupt(name, GifReadError(gif->Error));
  };
  if (d.Interlace) {
    // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every
    // 4th from 2, every 2nd from 1.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) readRow(y);
  } else {
    for (int y = 0; y < d.Height; ++y) readRow(y);
  }
  // Maps an index to its colour. An index past the end of the colour table gives kWhite.
  auto colour = [&](int idx) {
    if (idx < 0 || idx >= cmap->ColorCount) return kWhite;
    const GifColorType& c = cmap->Colors[idx];
    return RgbColor{c.Red, c.Green, c.Blue};
  };
  // The 1-bit fast path needs the image to cover the whole screen, so it has no offset or clipping
  // to handle.
  const bool fullFrame = d.Left == 0 && d.Top == 0 && d.Width == sw && d.Height == sh;
  if (cmap->ColorCount <= 2 && fullFrame) {
    Bitmap bmp(sw, sh, PixelFormat::pf1bit);
    // With a one-colour table, both palette slots get colour 0.
    bmp.SetPaletteEntries(colour(0), colour(cmap->ColorCount == 2 ? 1 : 0));
    for (int y = 0; y < sh; ++y) {
      const GifByteType* src = raster.data() + static_cast<size_t>(y) * d.Width;
      uint8_t* dst = bmp.ScanLine(y);
      // Eight pixels a byte, leftmost in the high bit, without a branch per pixel (noisy
      // scans make such branches unpredictable); the few pixels of a last partial byte go
      // one by one so the padding bits stay as the bitmap made them.
      int x = 0;
      for (; x + 8 <= sw; x += 8) {
        uint8_t byte = 0;
        // For example, indices 1,0,0,0,0,0,0,1 give the byte 0x81.
        for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>((byte << 1) | (src[x + k] != 0));
        // Every x here is a multiple of 8, so x >> 3 is the byte that holds pixel x.
        dst[x >> 3] = byte;
      }
      // SetBit writes only the named bits of the last byte.
      for (; x < sw; ++x) bmp.SetBit(x, y, src[x] != 0);
    }
    return bmp;
  }
  // A page whose colour table holds only greys (scanners write grey pages so) becomes an
  // 8-bit page: a third of the memory of colour, and no later conversion.
  bool greyTable = true;
  // Stops at the first entry whose red, green and blue differ.
  for (int i = 0; i < cmap->ColorCount && greyTable; ++i)
    greyTable = cmap->Colors[i].Red == cmap->Colors[i].Green &&
                cmap->Colors[i].Green == cmap->Colors[i].Blue;
  Bitmap bmp(sw, sh, greyTable ? PixelFormat::pf8bit : PixelFormat::pf24bit);
  // Each image pixel is shifted by the image's Left and Top and dropped when it falls off the
  // screen. Screen pixels the image does not cover keep whatever the new bitmap holds.
  for (int y = 0; y < d.Height; ++y) {
    const int ty = y + d.Top;
    if (ty < 0 || ty >= sh) continue;
    const GifByteType* src = raster.data() + static_cast<size_t>(y) * d.Width;
    uint8_t* dst = bmp.ScanLine(ty);
    for (int x = 0; x < d.Width; ++x) {
      const int tx = x + d.Left;
      if (tx < 0 || tx >= sw) continue;
      const RgbColor c = colour(src[x]);
      if (greyTable) {
        // A grey entry has equal channels, so red alone gives the grey level.
        dst[tx] = c.r;
      } else {
        // Colour rows are stored blue, green, red.
        dst[3 * tx] = c.b;
        dst[3 * tx + 1] = c.g;
        dst[3 * tx + 2] = c.r;
      }
    }
  }
  return bmp;
}

// Writes one full-screen, non-interlaced image. giflib sends the bytes through GifWrite into out.
std::string EncodeGif(const Bitmap& pic) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) throw ImageError("The picture cannot be written as GIF: " + GifErrorText(error));
  // Reads the error code first, because closing frees the handle, and closes it before throwing.
  auto fail = [&]() {
    const int e = gif->Error;
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
    throw ImageError("The picture cannot be written as GIF: " + GifErrorText(e));
  };
  const int w = pic.Width(), h = pic.Height();
  ColorMapObject* map = nullptr;
  std::vector<GifByteType> line(static_cast<size_t>(w));
  if (pic.Format() == PixelFormat::pf1bit) {
    GifColorType c[2];
    for (int i = 0; i < 2; ++i) c[i] = {pic.Palette()[i].r, pic.Palette()[i].g, pic.Palette()[i].b};
    map = GifMakeMapObject(2, c);
  } else if (pic.Format() == PixelFormat::pf8bit) {
    GifColorType c[256];
    for (int i = 0; i < 256; ++i) c[i] = {GifByteType(i), GifByteType(i), GifByteType(i)};
    map = GifMakeMapObject(256, c);
  } else {
    // A fixed 6 x 6 x 6 colour cube: good enough for colour copies, and the same every time.
    GifColorType c[256] = {};
    // Index i = r * 36 + g * 6 + b for levels 0..5, and each level is scaled by 51, so level 5
    // gives 255. Entries 216 to 255 stay black.
    for (int i = 0; i < 216; ++i)
      c[i] = {GifByteType((i / 36) * 51), GifByteType(((i / 6) % 6) * 51), GifByteType((i % 6) * 51)};
    map = GifMakeMapObject(256, c);
  }
  if (!map) fail();
  // BitsPerPixel, as set by GifMakeMapObject, gives the colour resolution: 1 for the two-entry map
  // and 8 for the 256-entry maps. The screen's background index is 0.
  const bool ok = EGifPutScreenDesc(gif, w, h, map->BitsPerPixel, 0, map) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  // The map is freed here on both outcomes; fail() does not touch it.
  GifFreeMapObject(map);
  if (!ok) fail();
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = pic.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      switch (pic.Format()) {
        case PixelFormat::pf1bit: line[x] = pic.Bit(x, y) ? 1 : 0; break;
        case PixelFormat::pf8bit: line[x] = src[x]; break;
        case PixelFormat::pf24bit: {
          const uint8_t* p = src + 3 * x;
          // Rounds a channel value 0..255 to the nearest of six levels. For example, 200 gives
          // (1000 + 127) / 255 = 4, the level shown as 204.
          auto q = [](int v) { return (v * 5 + 127) / 255; };
          // p[2] is red, p[1] green and p[0] blue, matching the cube order above.
          line[x] = static_cast<GifByteType>(q(p[2]) * 36 + q(p[1]) * 6 + q(p[0]));
          break;
        }
      }
    }
    if (EGifPutLine(gif, line.data(), w) != GIF_OK) fail();
  }
  // Closing writes the remaining data and the trailer, so out is complete only after this call
  // succeeds.
  if (EGifCloseFile(gif, &error) != GIF_OK)
    throw ImageError("The picture cannot be written as GIF: " + GifErrorText(error));
  return out;
}

// ---------------------------------------------------------------- BMP

uint32_t Le32(const std::string& b, size_t at) {
  // Little-endian read at a byte offset; the caller must make sure that bytes at through at + 3
  // lie inside the string.
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
// Little-endian appends that match Le32 and Le16.
void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}

// Reads uncompressed Windows bitmaps at 1, 4, 8, 24 and 32 bits, plus 32-bit bitmaps marked with
// bit-field compression.
Bitmap DecodeBmp(const std::string& bytes, const std::string& name) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
    Corrupt(name, "it is not a Windows bitmap file");
  // Offset 10 holds the start of the pixel data. Offset 14 holds the size of the info header,
  // which tells the header layouts apart.
  const uint32_t dataOffset = Le32(bytes, 10);
  const uint32_t headerSize = Le32(bytes, 14);
  int64_t w, h;
  int bits;
  uint32_t compression = 0, colorsUsed = 0;
  size_t paletteEntrySize = 4;
  // A 12-byte header has 16-bit width and height and 3-byte palette entries. The 26-byte length
  // test above already covers bytes 18 to 25.
  if (headerSize == 12) {
    w = Le16(bytes, 18);
    h = static_cast<int16_t>(Le16(bytes, 20));
    bits = Le16(bytes, 24);
    paletteEntrySize = 3;
  } else if (headerSize >= 40 && bytes.size() >= 14 + 40) {
    w = static_cast<int32_t>(Le32(bytes, 18));
    h = static_cast<int32_t>(Le32(bytes, 22));
    bits = Le16(bytes, 28);
    compression = Le32(bytes, 30);
    colorsUsed = Le32(bytes, 46);
  } else {
    Corrupt(name, "unknown bitmap header");
  }
  // A negative height means rows are stored top row first; a positive height means bottom row
  // first.
  const bool topDown = h < 0;
  if (topDown) h = -h;
  CheckSize(w, h, name);
  // 32-bit pixels with bit-field compression (3) are read in the same byte order as plain 32-bit
  // data.
  const bool bitfields32 = compression == 3 && bits == 32;
  if (compression != 0 && !bitfields32)
    Corrupt(name, "compressed Windows bitmaps are not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    Corrupt(name, "unsupported bit depth " + std::to_string(bits));
  std::vector<RgbColor> palette;
  if (bits <= 8) {
    // A colours-used value of zero means the full 2^bits table, and a larger count is cut to that
    // size.
    size_t n = colorsUsed ? colorsUsed : (size_t(1) << bits);
    if (n > (size_t(1) << bits)) n = size_t(1) << bits;
    // The colour table follows the 14-byte file header and the info header.
    const size_t at = 14 + headerSize;
    if (at + n * paletteEntrySize > bytes.size()) Corrupt(name, "the colour table is cut short");
    for (size_t i = 0; i < n; ++i) {
      const size_t p = at + i * paletteEntrySize;
      // Palette entries are stored blue, green, red, with a fourth byte when entries are 4 bytes
      // wide.
      palette.push_back(RgbColor{uint8_t(bytes[p + 2]), uint8_t(bytes[p + 1]), uint8_t(bytes[p])});
    }
  }
  // Rows are padded to a multiple of 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32
  // bytes.
  const size_t stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  // dataOffset is checked first, so bytes.size() - dataOffset cannot wrap.
  if (dataOffset > bytes.size() || stride * static_cast<size_t>(h) > bytes.size() - dataOffset)
    Corrupt(name, "the pixel data is cut short");
  const int W = static_cast<int>(w), H = static_cast<int>(h);
  auto row = [&](int y) {
    // In a bottom-up file, y = 0 reads the last stored row; with H = 100 it reads file row 99.
    const int fileRow = topDown ? y : H - 1 - y;
    return reinterpret_cast<const uint8_t*>(bytes.data()) + dataOffset + stride * fileRow;
  };
  // Indices beyond the colour table give kBlack.
  auto entry = [&](unsigned idx) { return idx < palette.size() ? palette[idx] : kBlack; };
  if (bits == 1) {
    Bitmap bmp(W, H, PixelFormat::pf1bit);
    // With only one palette entry, both slots get it.
    bmp.SetPaletteEntries(entry(0), entry(palette.size() > 1 ? 1 : 0));
    for (int y = 0; y < H; ++y) {
      // 1-bit file rows are already packed with the leftmost pixel in the high bit, so they are
      // copied as they are.
      std::memcpy(bmp.ScanLine(y), row(y), bmp.RowBytes());
      // Sets the unused low bits of each row's last byte. For width 10, W % 8 = 2 and 0xFF >> 2 =
      // 0x3F sets the low six bits.
      if (W % 8) bmp.ScanLine(y)[bmp.RowBytes() - 1] |= static_cast<uint8_t>(0xFF >> (W % 8));
    }
    return bmp;
  }
  if (bits == 8) {
    // An 8-bit file stays 8-bit only when its table holds all 256 greys in order, entry i being
    // (i, i, i). The indices are then the grey levels themselves.
    bool grey = palette.size() == 256;
    for (size_t i = 0; grey && i < palette.size(); ++i)
      grey = palette[i] == RgbColor{uint8_t(i), uint8_t(i), uint8_t(i)};
    if (grey) {
      Bitmap bmp(W, H, PixelFormat::pf8bit);
      for (int y = 0; y < H; ++y) std::memcpy(bmp.ScanLine(y), row(y), W);
      return bmp;
    }
  }
  // Every other depth, and any 8-bit file with another table, becomes 24-bit.
  Bitmap bmp(W, H, PixelFormat::pf24bit);
  for (int y = 0; y < H; ++y) {
    const uint8_t* src = row(y);
    uint8_t* dst = bmp.ScanLine(y);
    for (int x = 0; x < W; ++x) {
      RgbColor c;
      switch (bits) {
        // The left pixel of each byte is in the high nibble, so an even x shifts by 4.
        case 4: c = entry((src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F); break;
        case 8: c = entry(src[x]); break;
        case 24: c = RgbColor{src[3 * x + 2], src[3 * x + 1], src[3 * x]}; break;
        // 32-bit pixels: the fourth byte of each pixel is skipped.
        default: c = RgbColor{src[4 * x + 2], src[4 * x + 1], src[4 * x]}; break;
      }
      dst[3 * x] = c.b;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.r;
    }
  }
  return bmp;
}

// Writes an uncompressed bitmap with a 40-byte info header. A 1-bit picture keeps its two palette
// colours, an 8-bit picture gets a 256-entry grey table, and any other picture is written as
// 24-bit.
std::string EncodeBmp(const Bitmap& pic) {
  const int bits = pic.Format() == PixelFormat::pf1bit ? 1
                   : pic.Format() == PixelFormat::pf8bit ? 8
                                                         : 24;
  const uint32_t paletteSize = bits == 1 ? 2 : bits == 8 ? 256 : 0;
  const size_t stride = ((static_cast<size_t>(pic.Width()) * bits + 31) / 32) * 4;
  // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
  // entry: 14 + 40 + 1024 = 1078 for 8-bit.
  const uint32_t offset = 14 + 40 + paletteSize * 4;
  const size_t imageSize = stride * pic.Height();
  std::string out;
  out.reserve(offset + imageSize);
  out += "BM";
  Put32(out, static_cast<uint32_t>(offset + imageSize));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(pic.Width()));
  // A positive height declares bottom-up rows, so the rows are written starting from the last one.
  Put32(out, static_cast<uint32_t>(pic.Height()));
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bits));
  Put32(out, 0);  // uncompressed
  Put32(out, static_cast<uint32_t>(imageSize));
  // Horizontal and vertical resolution are left at 0.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, paletteSize);
  // An important-colours count of 0 means all colours.
  Put32(out, 0);
  for (uint32_t i = 0; i < paletteSize; ++i) {
    // The 8-bit table is the identity grey ramp, so pixel values are written as grey levels.
    const RgbColor c = bits == 1 ? pic.Palette()[i] : RgbColor{uint8_t(i), uint8_t(i), uint8_t(i)};
    out.push_back(static_cast<char>(c.b));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.r));
    out.push_back(0);
  }
  // Pads each row out to the 4-byte stride.
  std::string pad(stride - static_cast<size_t>(pic.RowBytes()), '\0');
  for (int y = pic.Height() - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(pic.ScanLine(y)), pic.RowBytes());
    out += pad;
  }
  return out;
}

}  // namespace

// Compares the upper-cased extension. Any extension not listed, including none at all, gives
// Other.
PictureKind PictureKindOf(const std::filesystem::path& path) {
  const std::string ext = UpperExt(path);
  if (ext == ".JPG" || ext == ".JPEG") return PictureKind::Jpeg;
  // Pictures named .DCL or .DHG hold PNG data.
  if (ext == ".PNG" || ext == ".DCL" || ext == ".DHG") return PictureKind::Png;
  if (ext == ".GIF") return PictureKind::Gif;
  if (ext == ".BMP") return PictureKind::Bmp;
  return PictureKind::Other;
}

bool IsLosslessPicture(const std::filesystem::path& path) {
  const PictureKind k = PictureKindOf(path);
  return k == PictureKind::Png || k == PictureKind::Gif || k == PictureKind::Bmp;
}

// Other is read as a Windows bitmap, so content that is not one fails at DecodeBmp's signature
// test.
Bitmap DecodePicture(const std::string& bytes, PictureKind kind, const std::string& name,
                     PictureDecode decode) {
  switch (kind) {
    case PictureKind::Jpeg: return DecodeJpeg(bytes, name, decode == PictureDecode::GreyJpeg);
    case PictureKind::Png: return DecodePng(bytes, name);
    case PictureKind::Gif: return DecodeGif(bytes, name);
    case PictureKind::Bmp:
    case PictureKind::Other: return DecodeBmp(bytes, name);
  }
  // Reached only for a value outside the enum.
  return Bitmap();
}

std::string EncodePicture(const Bitmap& picture, PictureKind kind) {
  // Checked here so that no encoder ever receives an empty bitmap.
  if (picture.Empty()) throw ImageError("An empty picture cannot be saved.");
  switch (kind) {
    case PictureKind::Jpeg: return EncodeJpeg(picture);
    case PictureKind::Png: return EncodePng(picture);
    case PictureKind::Gif: return EncodeGif(picture);
    case PictureKind::Bmp: return EncodeBmp(picture);
    case PictureKind::Other: break;
  }
  throw ImageError("Pictures can be saved only as .jpg, .jpeg, .png, .gif or .bmp files.");
}

Bitmap LoadPictureFile(const std::filesystem::path& path, PictureDecode decode) {
  std::string why;
  auto bytes = ReadFileBytes(path, FileKind::Image, &why);
  // Uses ReadFileBytes's reason when it gives one, and otherwise a message naming the path.
  if (!bytes) throw ImageError(why.empty() ? "The picture " + path.string() + " cannot be opened." : why);
  return DecodePicture(*bytes, PictureKindOf(path), path.string(), decode);
}

void LoadPictureInto(Bitmap& picture, const std::filesystem::path& path) {
  // The assignment runs only after LoadPictureFile returns, so a throw never reaches picture.
  picture = LoadPictureFile(path);
}

void SavePictureFile(const Bitmap& picture, const std::filesystem::path& path) {
  const PictureKind kind = PictureKindOf(path);
  // Checked before encoding, so no encoding work is done for a name that cannot be saved.
  if (kind == PictureKind::Other)
    throw ImageError("The picture " + path.string() +
                     " cannot be saved: only .jpg, .jpeg, .png, .gif and .bmp files are known.");
  const std::string bytes = EncodePicture(picture, kind);
  std::string why;
  if (!WriteFileAtomic(path, bytes, DiskSync::Now, &why)) throw ImageError(why);
}

void SaveJpegFile(const Bitmap& picture, const std::filesystem::path& path, int quality) {
  if (picture.Empty()) throw ImageError("An empty picture cannot be saved.");
  std::string why;
  // Clamps quality to 1..100 before encoding, so 0 becomes 1 and 150 becomes 100. The path's
  // extension is not consulted.
  if (!WriteFileAtomic(path, EncodeJpeg(picture, std::clamp(quality, 1, 100)), DiskSync::Now, &why))
    throw ImageError(why);
}

}  // namespace qvr
