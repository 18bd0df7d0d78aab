#pragma once
// Colour drop-out: a sheet printed in a light colour is scanned in colour, and only the
// pencil marks and the black frame are to survive. The drop-out turns the colour page into a
// black-and-white page: it finds and blackens the frame, drops light and coloured pixels
// to white, cleans the margin outside the frame and saves a 1-bit page.
//
// It runs at scan time (DropOutAndSave writes <name>.gif beside the colour scan) and
// whenever a page is read again from its colour copy in sourceedit (DropOutFromSource
// overwrites the page file, keeping the image tags the old page carried).
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/image/bitmap.h"

namespace qvr {

class TemplateModel;
class ExtractorOptions;

// What the drop-out reads from the template and the options.
struct DropOutSettings {
  bool ManualCornerMode = true;
  int ScanColorMode = 1;
  int MarginLeft = 5, MarginRight = 5, MarginTop = 5, MarginBottom = 5;
  int DropOutLevel = 195;  // "Spin Color" level
  int DropOutColour = 0;   // 0 "Autodetect", 1 "Red", 2 "Green", 3 "Blue"
  bool BlackFrame = false;
  bool MarkerBasedReference = false;
};
DropOutSettings DropOutSettingsOf(const TemplateModel& model, const ExtractorOptions& options);

// DropOutTable: for (red div 4, green div 4, blue div 4), the luminance Y, the red
// difference D1 and the blue difference D2 of the colour (4i, 4j, 4k), rounded and clamped
// to 0..255. Built once.
struct DropOutEntry {
  uint8_t Y = 0, D1 = 0, D2 = 0;
};
const DropOutEntry& DropOutTable(int r, int g, int b);

// Distance of mode 1: |Y - 255| + |D1 - 94| + |D2 - 88|; white below 255.
int DropOutDistance(int r, int g, int b);

// The frame found by FindFrame (inclusive bounds; Bottom is one row further, as the
// reading expects).
struct DropOutFrame {
  bool Found = false;
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class ColourDropOut {
 public:
  explicit ColourDropOut(const DropOutSettings& settings) : settings_(settings) {}

  // The mode DropOut runs: 1 distance, 2 luminance, 11 channel; any other value leaves the
  // picture as it is.
  int ChooseMode() const;
  // Runs the chosen mode on a 24-bit picture.
  void DropOut(Bitmap& picture) const;

  // ---- Steps (24-bit pictures) ----
  DropOutFrame FindFrame(Bitmap& picture) const;
  void DropOutByDistance(Bitmap& picture) const;
  void RepairFrameEdges(Bitmap& picture) const;
  void DropOutByLuminance(Bitmap& picture) const;
  void DropOutByChannel(Bitmap& picture) const;
  void CleanBorder(Bitmap& picture) const;

  // Drops out a colour scan in place (made 24-bit, then 1-bit black/white: every pixel
  // that is not pure white is black) and saves it as the image path with the extension
  // ".gif". Returns the path written. Throws ImageError when it cannot be written.
  std::filesystem::path DropOutAndSave(Bitmap& picture, const std::filesystem::path& imagePath) const;

  // The colour copy of an image: <image folder>/sourceedit/<image name>.jpg.
  static std::filesystem::path ColorSourcePath(const std::filesystem::path& imagePath);
  // Loads the colour copy into ColorSourceBitmap; false (nothing loaded) when it is missing.
  bool LoadColorSource(const std::filesystem::path& imagePath);
  // Drops out ColorSourceBitmap into picture and saves it over the image path. The image
  // tags of the page it replaces (correction, page, ID and type) are carried over, so
  // corrections made on the page survive the re-read.
  void DropOutFromSource(Bitmap& picture, const std::filesystem::path& imagePath) const;

  Bitmap ColorSourceBitmap;

 private:
  DropOutSettings settings_;
};

// Every pixel that is not pure white becomes black; the result is 1-bit with the
// black/white palette.
Bitmap MonochromeOfDropOut(const Bitmap& picture);

}  // namespace qvr
