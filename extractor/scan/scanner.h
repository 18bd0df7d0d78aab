#pragma once
// Scanners as the workflow uses them: the devices there are, options set by name, and pages
// read one after another. The SANE implementation talks to the system's scanner drivers;
// tests use a recording fake.
//
// Pages come back in the engine's picture layouts: a line-art page as a 1-bit picture
// (palette entry 0 black, leftmost pixel in the high bit), grey as 8-bit, colour as 24-bit.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/image/bitmap.h"

namespace qvr {

// A scanner that could not do what was asked; the text says why in the user's words.
class ScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScannerInfo {
  std::string Name;  // what the device is opened by
  std::string Vendor, Model, Type;
};

class ScannerDevice {
 public:
  virtual ~ScannerDevice() = default;
  virtual bool HasOption(const std::string& name) const = 0;
  // The words a text option takes ("Lineart", "Gray", ...); empty when it takes any text.
  virtual std::vector<std::string> Choices(const std::string& name) const = 0;
  // The values a number option takes, lowest first; for a range, its lowest and highest.
  struct Numbers {
    std::vector<double> Values;
    bool Range = false;
  };
  virtual Numbers NumberChoices(const std::string& name) const = 0;
  // False when the device refuses the value. A switch takes a number: 0 off, else on.
  virtual bool SetText(const std::string& name, const std::string& value) = 0;
  virtual bool SetNumber(const std::string& name, double value) = 0;
  // Scans the next page. nullopt when the feeder is empty (or, for a flatbed, when its one
  // page has been given). Throws ScanError when the device fails or the scan is cancelled.
  virtual std::optional<Bitmap> ReadPage(const std::atomic<bool>& cancel) = 0;
};

class ScannerSystem {
 public:
  virtual ~ScannerSystem() = default;
  // False when the scanner drivers cannot be started.
  virtual bool Available() = 0;
  virtual std::vector<ScannerInfo> Devices() = 0;
  // Throws ScanError when the device cannot be opened.
  virtual std::unique_ptr<ScannerDevice> Open(const std::string& name) = 0;
};

// Grey scan lines (rows of bytesPerLine bytes, depth 1, 8 or 16) as a page. At depth 1 the
// scanner's bit 1 is black; the page becomes 1-bit with palette entry 0 black.
Bitmap GreyPageFromScanLines(const std::vector<uint8_t>& data, int width, int bytesPerLine, int depth);

// The system's scanners through SANE.
std::unique_ptr<ScannerSystem> MakeSaneScanners();

// ---- Set-up ----

// Paper of the template's FormSize, in millimetres; nullopt for sizes that set no area.
struct ScanArea {
  double Width = 0, Height = 0;
};
std::optional<ScanArea> ScanAreaForFormSize(int formSize);

struct ScanChoices {
  int FormSize = 0;
  bool ShowScannerSetting = false;  // only the pixel type is set
  bool ScanColor = false;
  bool ScanGrayscale = false;  // wins over colour
  int Resolution = 100;        // the "Scan Resolution" choice
  std::string Source;          // "Feeder(Autofeeder)", "Flatbed", or empty
};

enum class ScanPixels { Lineart, Gray, Color };
ScanPixels PixelsOf(const ScanChoices& choices);

// Sets the device's options by name and passes over those it lacks: the scan area of the
// form size, the resolution (the nearest the device takes, raised to its lowest), the pixel
// type (line art, or grey at depth 1 where the device has no line art; grey at 8 bits;
// colour at 8 bits a channel) and the source.
void SetupScanner(ScannerDevice& device, const ScanChoices& choices);

// ---- Page names ----

// The number's decimal text left-padded with '0' to width (no padding when already as long).
std::string ZeroPad(long long number, int width);
// "image" + yyyymmddhhnnsszzz (local time) + extension, e.g. image20240131142501123.gif.
struct ScanStamp {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};
std::string NewImageFileName(const std::string& prefix, const ScanStamp& stamp, const std::string& extension);
ScanStamp StampNow();
// A page name not yet used in folder: the stamp moves on by a millisecond until it is free.
// taken says whether a name is used (by default: a file of that name exists, in any case).
std::filesystem::path FreePageName(const std::filesystem::path& folder, const std::string& prefix,
                                   ScanStamp stamp, const std::string& extension,
                                   const std::function<bool(const std::filesystem::path&)>& taken = {});

}  // namespace qvr
