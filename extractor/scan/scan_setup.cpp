/*
 * Prepares a scanner device for a job and names the pages it scans. SetupScanner turns the chosen
 * paper size, resolution and feeder or flatbed into device options, clamping them to what the
 * device offers. It then always sets the pixel mode, falling back from line art to 1-bit grey.
 * Page names are a prefix plus a 17-digit local-time stamp. FreePageName moves the stamp on by one
 * millisecond until the name is free.
 */
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "extractor/scan/scanner.h"

namespace qvr {

// Maps a form-size code to a scan area in millimetres (215.9 = 8.5 in × 25.4). Codes 0 and 2 share
// A4, and 4 and 7 share Legal. Any other code gives no area, so the device keeps its own.
std::optional<ScanArea> ScanAreaForFormSize(int formSize) {
  switch (formSize) {
    case 0:
    case 2: return ScanArea{210, 297};       // A4
    case 1: return ScanArea{215.9, 330.2};   // Folio: 8.5 x 13 inches
    case 3: return ScanArea{296.9, 419.9};   // A3: 11.69 x 16.53 inches
    case 4:
    case 7: return ScanArea{215.9, 355.6};   // Legal
    case 5: return ScanArea{148, 210};       // A5
    case 6: return ScanArea{215.9, 279.4};   // Letter
    default: return std::nullopt;
  }
}

ScanPixels PixelsOf(const ScanChoices& choices) {
  // Grey takes priority: with both colour and grey set, the scan is grey.
  if (choices.ScanGrayscale) return ScanPixels::Gray;
  return choices.ScanColor ? ScanPixels::Color : ScanPixels::Lineart;
}

namespace {

// The first of the device's words for a mode that matches one of ours, ignoring case.
std::optional<std::string> Pick(const std::vector<std::string>& offered, std::initializer_list<const char*> wanted) {
  // The order of the wanted list decides which name wins, not the device's order. The device's own
  // spelling is returned so it can be set back unchanged.
  for (const char* w : wanted)
    for (const std::string& o : offered)
      if (SameText(o, w)) return o;
  return std::nullopt;
}

}  // namespace

void SetupScanner(ScannerDevice& device, const ScanChoices& choices) {
  // With the scanner's own settings shown, only the pixel mode below is set.
  if (!choices.ShowScannerSetting) {
    if (const auto area = ScanAreaForFormSize(choices.FormSize)) {
      // The area starts at the corner of the glass; a device smaller than the paper keeps
      // its own largest area.
      const std::pair<const char*, double> edges[] = {
          {"tl-x", 0.0}, {"tl-y", 0.0}, {"br-x", area->Width}, {"br-y", area->Height}};
      for (const auto& [name, value] : edges) {
        if (!device.HasOption(name)) continue;
        const std::vector<double> range = device.NumberChoices(name).Values;
        double v = value;
        // Clamped between the first and last offered values: A3's br-x of 296.9 on a device
        // offering {0,216} becomes 216.
        if (!range.empty()) v = std::min(std::max(v, range.front()), range.back());
        device.SetNumber(name, v);
      }
    }
    if (device.HasOption("resolution")) {
      const ScannerDevice::Numbers choicesOffered = device.NumberChoices("resolution");
      const std::vector<double>& offered = choicesOffered.Values;
      double dpi = choices.Resolution;
      if (!offered.empty()) {
        if (choicesOffered.Range) {
          // A range: the wanted value within it.
          dpi = std::min(std::max(dpi, offered.front()), offered.back());
        } else {
          // In a list, the closest value wins, and ties keep the earlier one: 100 dpi from
          // {75,150,300,600} gives 75, and 200 gives 150. An empty list sends the asked value as
          // is.
          double best = offered.front();
          for (double o : offered)
            if (std::abs(o - dpi) < std::abs(best - dpi)) best = o;
          dpi = best;
        }
        if (dpi < offered.front()) dpi = offered.front();
      }
      device.SetNumber("resolution", dpi);
    }
    if (!choices.Source.empty() && device.HasOption("source")) {
      const std::vector<std::string> sources = device.Choices("source");
      // Any source containing "Feeder" picks a feeder name, and anything else picks the flatbed.
      // When nothing matches, the device's source is left unchanged.
      const bool feeder = choices.Source.find("Feeder") != std::string::npos;
      const auto pick = feeder ? Pick(sources, {"Automatic Document Feeder", "ADF", "ADF Front", "Feeder"})
                               : Pick(sources, {"Flatbed", "FlatBed"});
      if (pick) device.SetText("source", *pick);
    }
  }
  // The pixel type, always.
  if (!device.HasOption("mode")) return;
  const std::vector<std::string> modes = device.Choices("mode");
  switch (PixelsOf(choices)) {
    case ScanPixels::Lineart:
      if (auto m = Pick(modes, {"Lineart", "Binary", "Black & White"})) {
        device.SetText("mode", *m);
      } else if (auto g = Pick(modes, {"Gray", "Grey", "Gray Scale"})) {
        device.SetText("mode", *g);
        if (device.HasOption("depth")) device.SetNumber("depth", 1);
      }
      break;
    case ScanPixels::Gray:
      if (auto g = Pick(modes, {"Gray", "Grey", "Gray Scale"})) device.SetText("mode", *g);
      // Depth 8 is set even when no grey mode name matched.
      if (device.HasOption("depth")) device.SetNumber("depth", 8);
      break;
    case ScanPixels::Color:
      if (auto c = Pick(modes, {"Color", "Colour", "24bit Color"})) device.SetText("mode", *c);
      if (device.HasOption("depth")) device.SetNumber("depth", 8);
      break;
  }
}

std::string ZeroPad(long long number, int width) {
  std::string s = std::to_string(number);
  // Pads on the left only and never cuts: (7,2) gives "07", and (123,2) stays "123".
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
  return s;
}

std::string NewImageFileName(const std::string& prefix, const ScanStamp& t, const std::string& extension) {
  // Year 4, then month, day, hour, minute and second 2 each, then milliseconds 3:
  // {2024,1,31,14,25,1,123} gives "image20240131142501123".
  return prefix + ZeroPad(t.Year, 4) + ZeroPad(t.Month, 2) + ZeroPad(t.Day, 2) + ZeroPad(t.Hour, 2) +
         ZeroPad(t.Minute, 2) + ZeroPad(t.Second, 2) + ZeroPad(t.Millisecond, 3) + extension;
}

namespace {

ScanStamp StampOf(std::chrono::system_clock::time_point when) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // Converts with the local time zone, the same zone TimeOf uses, so the two convert back and
  // forth.
  localtime_r(&secs, &local);
  // The millisecond is the remainder of the time since the epoch, which the whole-second
  // conversion above drops.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

std::chrono::system_clock::time_point TimeOf(const ScanStamp& s) {
  std::tm local{};
  local.tm_year = s.Year - 1900;
  local.tm_mon = s.Month - 1;
  local.tm_mday = s.Day;
  local.tm_hour = s.Hour;
  local.tm_min = s.Minute;
  local.tm_sec = s.Second;
  // -1 lets mktime work out daylight saving itself.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(s.Millisecond);
}

}  // namespace

ScanStamp StampNow() { return StampOf(std::chrono::system_clock::now()); }

std::filesystem::path FreePageName(const std::filesystem::path& folder, const std::string& prefix,
                                   ScanStamp stamp, const std::string& extension,
                                   const std::function<bool(const std::filesystem::path&)>& taken) {
  // Two pages within one millisecond must not share a name: the later one moves on.
  for (;;) {
    const std::filesystem::path p = folder / NewImageFileName(prefix, stamp, extension);
    // Without a taken test, a name counts as used if a file exists under it in any letter case.
    if (!(taken ? taken(p) : ExistsNoCase(p))) return p;
    // Going through time points carries the added millisecond up: 23:59:59.999 on 31 January
    // becomes 00:00:00.000 on 1 February.
    stamp = StampOf(TimeOf(stamp) + std::chrono::milliseconds(1));
  }
}

}  // namespace qvr
