// Scanners through SANE. SANE's status codes become messages at this edge; pages are read
// to the end of each frame (the height may be unknown until then), rows of bytes_per_line
// bytes, three-pass colour frames put together.
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

#include "engine/core/tokens.h"
#include "extractor/scan/scanner.h"

namespace qvr {

// Builds a grey or 1-bit page from raw rows, counting only whole rows received. For example, a
// width of 10 with 2 bytes per line copies 2 bytes a row and ORs the last byte with 0xFF >> 2 =
// 0x3F, so its 6 padding bits stay white.
Bitmap GreyPageFromScanLines(const std::vector<uint8_t>& data, int width, int bytesPerLine, int depth) {
  // The height may be unknown until the end of the frame: whole rows received count.
  const int w = width;
  // A tail shorter than a row is dropped: 1000 bytes at 300 bytes per line give 3 rows. A
  // bytesPerLine of zero or less gives a page with no rows.
  const int h = bytesPerLine > 0 ? static_cast<int>(data.size() / static_cast<size_t>(bytesPerLine)) : 0;
  if (depth == 1) {
    // The scanner's 1 is black; the page's bit 1 is white (palette entry 0 black).
    Bitmap page = NewBitmap(w, h, PixelFormat::pf1bit);  // row padding stays white
    page.SetPaletteEntries(kBlack, kWhite);
    // Capped at bytesPerLine so a row narrower than the width never reads into the next row.
    const int bytes = std::min((w + 7) / 8, bytesPerLine);
    for (int y = 0; y < h && bytes > 0; ++y) {
      const uint8_t* src = data.data() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine);
      uint8_t* dst = page.ScanLine(y);
      // Inverting each byte turns the scanner's black 1 into the page's black 0.
      for (int b = 0; b < bytes; ++b) dst[b] = static_cast<uint8_t>(~src[b]);
      // Bits past the width stay white, as every 1-bit page keeps them.
      if (w % 8 && bytes == (w + 7) / 8) dst[bytes - 1] = static_cast<uint8_t>(dst[bytes - 1] | (0xFF >> (w % 8)));
    }
    return page;
  }
  Bitmap page(w, h, PixelFormat::pf8bit);
  // 16-bit samples are cut to 8 bits by keeping the high byte of each sample as read in the
  // machine's byte order.
  const bool wide = depth == 16;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = data.data() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine);
    uint8_t* dst = page.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (wide) {
        uint16_t v = 0;  // samples in the machine's byte order
        std::memcpy(&v, src + 2 * x, 2);
        dst[x] = static_cast<uint8_t>(v >> 8);
      } else {
        dst[x] = src[x];
      }
    }
  }
  return page;
}

namespace {

// A status with no text from SANE still gives a message.
std::string StatusText(SANE_Status s) {
  const char* t = sane_strstatus(s);
  return t ? t : "unknown scanner status";
}

// The drivers start once a process, on first use, and stay loaded until it ends: some
// drivers list no devices when they are started a second time in one process. Every
// device is closed when its object goes, which is what frees the scanner for others.
class SaneLibrary {
 public:
  // The function-local static runs sane_init once per process, and its result is kept. A failed
  // start is therefore not retried, and every later Ready call reports false.
  static bool Ready() {
    static const bool ready = [] {
      SANE_Int version = 0;
      return sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }();
    return ready;
  }
};

class SaneDevice : public ScannerDevice {
 public:
  explicit SaneDevice(SANE_Handle h) : h_(h) {}
  ~SaneDevice() override {
    // Cancelling first ends any frame still running before the handle is closed.
    sane_cancel(h_);
    sane_close(h_);
  }

  bool HasOption(const std::string& name) const override { return Find(name) >= 0; }

  // Only a string-list constraint gives choices; any other option, or one not found, gives an
  // empty list.
  std::vector<std::string> Choices(const std::string& name) const override {
    std::vector<std::string> out;
    const SANE_Option_Descriptor* d = Descriptor(name);
    if (d && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
      for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s) out.emplace_back(*s);
    return out;
  }

  // A range gives two values, min then max, with Range set. A word list, whose first word is its
  // count, gives its values sorted ascending. Fixed-point words are unfixed to doubles.
  Numbers NumberChoices(const std::string& name) const override {
    Numbers out;
    const SANE_Option_Descriptor* d = Descriptor(name);
    if (!d) return out;
    auto value = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : static_cast<double>(w); };
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
      out.Values = {value(d->constraint.range->min), value(d->constraint.range->max)};
      out.Range = true;
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
      const SANE_Word* list = d->constraint.word_list;
      for (SANE_Word i = 1; i <= list[0]; ++i) out.Values.push_back(value(list[i]));
      std::sort(out.Values.begin(), out.Values.end());
    }
    return out;
  }

  bool SetText(const std::string& name, const std::string& value) override {
    const int i = Find(name);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, i);
    if (d->type != SANE_TYPE_STRING) return false;
    // The zero-filled buffer is at least the option's declared size plus the value plus a
    // terminator, so the driver can read d->size bytes even for a short value.
    std::vector<char> buffer(static_cast<size_t>(std::max<SANE_Int>(d->size, 1)) + value.size() + 1, '\0');
    std::memcpy(buffer.data(), value.c_str(), value.size());
    return sane_control_option(h_, i, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
  }

  bool SetNumber(const std::string& name, double value) override {
    const int i = Find(name);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, i);
    SANE_Word w = 0;
    if (d->type == SANE_TYPE_FIXED) {
      w = SANE_FIX(value);
    } else if (d->type == SANE_TYPE_INT) {
      // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      w = static_cast<SANE_Word>(value + (value < 0 ? -0.5 : 0.5));
    } else if (d->type == SANE_TYPE_BOOL) {
      w = value != 0 ? SANE_TRUE : SANE_FALSE;
    } else {
      return false;
    }
    return sane_control_option(h_, i, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
  }

  // Returns a page, or nullopt when the job has ended; a failure or cancel throws ScanError.
  // pages_ counts the pages since the last Finish or Fail, which both reset it.
  std::optional<Bitmap> ReadPage(const std::atomic<bool>& cancel) override {
    if (cancel) Fail("Scanning was cancelled.");
    // A flatbed gives one page a scan command; a feeder runs until it is empty.
    if (pages_ > 0 && !Feeder()) return Finish();
    std::vector<uint8_t> planes[3];
    SANE_Parameters p{};
    bool colour = false;
    // Each sane_start begins one frame; three-pass colour needs three frames for one page, so
    // frames are read until one reports last_frame.
    for (bool last = false; !last;) {
      const SANE_Status started = sane_start(h_);
      // No documents after a page is the feeder running empty, a normal end. On the first page it
      // fails as an error.
      if (started == SANE_STATUS_NO_DOCS && pages_ > 0) return Finish();
      if (started != SANE_STATUS_GOOD) Fail("The scanner could not start: " + StatusText(started));
      if (sane_get_parameters(h_, &p) != SANE_STATUS_GOOD || p.bytes_per_line <= 0)
        Fail("The scanner gave no page size.");
      std::vector<uint8_t> data;
      std::vector<uint8_t> chunk(64 * 1024);
      for (;;) {
        if (cancel) Fail("Scanning was cancelled.");
        SANE_Int got = 0;
        const SANE_Status s = sane_read(h_, chunk.data(), static_cast<SANE_Int>(chunk.size()), &got);
        if (s == SANE_STATUS_EOF) break;
        if (s != SANE_STATUS_GOOD) Fail("The scanner stopped: " + StatusText(s));
        // A read can return fewer bytes than the chunk, so only got bytes are appended.
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
      }
      switch (p.format) {
        case SANE_FRAME_GRAY: planes[0] = std::move(data); break;
        case SANE_FRAME_RGB:
          planes[0] = std::move(data);
          colour = true;
          break;
        case SANE_FRAME_RED: planes[0] = std::move(data); colour = true; break;
        case SANE_FRAME_GREEN: planes[1] = std::move(data); colour = true; break;
        case SANE_FRAME_BLUE: planes[2] = std::move(data); colour = true; break;
        default: Fail("The scanner sent a picture of an unknown kind.");
      }
      last = p.last_frame;
    }
    ++pages_;
    // A green or blue plane shows a three-pass page; a red frame alone lands in planes[0] like an
    // RGB frame.
    const bool threePass = !planes[1].empty() || !planes[2].empty();
    return threePass ? ThreePass(planes, p) : colour ? Rgb(planes[0], p) : Grey(planes[0], p);
  }

 private:
  int Find(const std::string& name) const {
    SANE_Int count = 0;
    // Option 0 holds the option count, so the search starts at 1. Only active, settable options
    // match, so an inactive option reads as absent.
    if (sane_control_option(h_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return -1;
    for (int i = 1; i < count; ++i) {
      const SANE_Option_Descriptor* d = sane_get_option_descriptor(h_, i);
      if (d && d->name && name == d->name && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap))
        return i;
    }
    return -1;
  }
  const SANE_Option_Descriptor* Descriptor(const std::string& name) const {
    const int i = Find(name);
    return i < 0 ? nullptr : sane_get_option_descriptor(h_, i);
  }
  bool Feeder() const {
    const SANE_Option_Descriptor* d = Descriptor("source");
    if (!d || d->type != SANE_TYPE_STRING) return false;
    std::vector<char> value(static_cast<size_t>(std::max<SANE_Int>(d->size, 1)) + 1, '\0');
    if (sane_control_option(h_, Find("source"), SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
      return false;
    const std::string s = LowerCase(value.data());
    // The source is matched lowercased, on "feeder" or "adf" anywhere in it.
    return s.find("feeder") != std::string::npos || s.find("adf") != std::string::npos;
  }
  std::nullopt_t Finish() {
    // Cancelling ends the device's job, and the zero page count makes the next ReadPage start a
    // new job.
    sane_cancel(h_);
    pages_ = 0;
    return std::nullopt;
  }
  [[noreturn]] void Fail(const std::string& why) {
    sane_cancel(h_);
    pages_ = 0;
    throw ScanError(why);
  }
  // The same whole-row count as the grey path; bytes_per_line was checked positive in ReadPage.
  static int Rows(const std::vector<uint8_t>& data, const SANE_Parameters& p) {
    // The height may be unknown until the end of the frame.
    return static_cast<int>(data.size() / static_cast<size_t>(p.bytes_per_line));
  }
  Bitmap Grey(const std::vector<uint8_t>& data, const SANE_Parameters& p) {
    return GreyPageFromScanLines(data, p.pixels_per_line, p.bytes_per_line, p.depth);
  }
  Bitmap Rgb(const std::vector<uint8_t>& data, const SANE_Parameters& p) {
    const int w = p.pixels_per_line, h = Rows(data, p);
    Bitmap page(w, h, PixelFormat::pf24bit);
    // For 16-bit samples the byte at offset 1 of each two-byte sample is taken.
    const int step = p.depth == 16 ? 2 : 1;
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = data.data() + static_cast<size_t>(y) * static_cast<size_t>(p.bytes_per_line);
      uint8_t* dst = page.ScanLine(y);
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t at = static_cast<size_t>((3 * x + c) * step + (step == 2 ? 1 : 0));
          // Channels are written in reverse, so red c=0 goes to byte 2.
          dst[3 * x + (2 - c)] = src[at];  // the page keeps blue, green, red
        }
    }
    return page;
  }
  Bitmap ThreePass(const std::vector<uint8_t> (&planes)[3], const SANE_Parameters& p) {
    const int w = p.pixels_per_line;
    int h = Rows(planes[0], p);
    // The page is as tall as the shortest plane, so a plane cut short never reads past its data.
    for (const auto& plane : planes) h = std::min(h, Rows(plane, p));
    Bitmap page(w, h, PixelFormat::pf24bit);
    for (int y = 0; y < h; ++y) {
      uint8_t* dst = page.ScanLine(y);
      for (int c = 0; c < 3; ++c) {
        const uint8_t* src = planes[c].data() + static_cast<size_t>(y) * static_cast<size_t>(p.bytes_per_line);
        // Each plane holds one byte per pixel, written into its channel's slot.
        for (int x = 0; x < w; ++x) dst[3 * x + (2 - c)] = src[x];
      }
    }
    return page;
  }

  SANE_Handle h_;
  int pages_ = 0;
};

class SaneScanners : public ScannerSystem {
 public:
  bool Available() override { return SaneLibrary::Ready(); }
  std::vector<ScannerInfo> Devices() override {
    std::vector<ScannerInfo> out;
    if (!Available()) return out;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for remote devices as well as local ones. A failed call or a null list gives
    // an empty list, and missing strings become empty.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return out;
    for (const SANE_Device** d = list; *d; ++d)
      out.push_back({(*d)->name ? (*d)->name : "", (*d)->vendor ? (*d)->vendor : "",
                     (*d)->model ? (*d)->model : "", (*d)->type ? (*d)->type : ""});
    return out;
  }
  std::unique_ptr<ScannerDevice> Open(const std::string& name) override {
    // Shown to the user when the SANE drivers could not start.
    if (!Available()) throw ScanError("Twain is not installed.");
    SANE_Handle h = nullptr;
    const SANE_Status s = sane_open(name.c_str(), &h);
    if (s != SANE_STATUS_GOOD) throw ScanError("The scanner " + name + " cannot be opened: " + StatusText(s));
    return std::make_unique<SaneDevice>(h);
  }
};

}  // namespace

// The only way out of this file to the SANE scanner system.
std::unique_ptr<ScannerSystem> MakeSaneScanners() { return std::make_unique<SaneScanners>(); }

}  // namespace qvr
