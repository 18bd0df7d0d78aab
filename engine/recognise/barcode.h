#pragma once
// Barcode fields: the own Code 39 decoder, which reads the binarised page inside the
// field's rectangle along two scan rows, and the outside tool zbarimg, which reads the
// whole page file.
//
// The own decoder whitens columns of its scan rows while it reads; it does so on a copy
// of the rows it needs, so later fields and the page itself never see those changes.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"

namespace qvr {

// The field's rectangle on the page: Right = Left + width, Bottom = Top + height.
struct BarcodeRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const BarcodeRect&, const BarcodeRect&) = default;
};

// From the page point of the element's first cell centre: e = round(cellWidth * scaleX),
// h = e div 2; left = x - h, top = y - h, width = e * columns + h, height = e * rows.
BarcodeRect BarcodeFieldRect(Point firstCell, int cellWidth, double scaleX, int columns,
                             int rows);

// The 44 characters of Code 39 as "NNNWWNWNN:0" lines (bar, space, ... bar; N narrow,
// W wide).
const std::vector<std::string>& Code39Lines();
// The character of a nine-letter pattern, or '~' when Code 39 has none.
char Code39Character(const std::string& pattern);

struct Code39Settings {
  int WidePercent = 130;         // an element at this percent of the mean width counts as wide
  int BarcodeLineGap = 3;        // "Line Resolution": half height of the bar test of a column
  int BarcodeMinimumLength = 5;  // "Minimum Character": reading stops once this many are read
  bool ShowBarcodeLine = true;   // draw the scan rows
  int CellWidth = 16;            // the restart step of the left edge
};

// Tbarcode: the own Code 39 decoder of one field.
class Code39Decoder {
 public:
  Code39Decoder(const DarkPixelArray& page, const Code39Settings& settings,
                EngineUi& ui = NullEngineUi());

  // FindScanRows, then Decode: the characters read, start and stop "*" included; "~"
  // stands for a character not in the table, and the whole text is "~" when the bars
  // give no pair of scan rows.
  std::string ReadCode39(const BarcodeRect& rect);

  // ---- Steps, open for tests ----
  // The two scan rows; false when no row passes the tests.
  bool FindScanRows();
  // Adds one element width; returns true when the reading is to restart further left.
  bool AddElement(double width);
  // Measures the run of equal pixels on a row from x (at most MaxRun), moving x past it.
  int MeasureRun(int row, int& x);

  // ---- State ----
  BarcodeRect Rect;          // the left edge moves on a restart
  int UpperRow = 0;
  int LowerRow = 0;
  int Attempt = 0;
  double MaxRun = 40;
  double Threshold = 0;      // of the last character classified
  std::string LastPattern;   // of the last character classified
  std::string BarcodeText;
  std::vector<double> Elements;
  double ElementSum = 0;

 private:
  bool Dark(int x, int y) const;
  void Whiten(int x, int y);
  int FirstPassingColumn(int y) const;
  void FilterScanRow(int row, int start, int end);
  void Decode();
  // One pass over the rows; true when it ended asking for a restart.
  bool DecodeRows();

  const DarkPixelArray& page_;
  Code39Settings settings_;
  EngineUi& ui_;
  // The working copy: page rows band_top_ .. band_top_ + band_.Height() - 1.
  DarkPixelArray band_;
  int bandTop_ = 0;
};

// What the outside tool gave.
struct BarcodeToolResult {
  enum class Status { Read, NothingFound, Failed };
  Status status = Status::Failed;
  std::string Text;     // output lines as comma text, the first "QR-Code:" removed
  std::string Message;  // why it failed
};

inline constexpr std::chrono::seconds kBarcodeToolLimit{30};

// RunZbarimg: starts "zbarimg --raw -q <image>" directly (found on PATH, no shell), reads
// its standard output and waits at most `limit`. Exit status 0 is a reading, 4 "nothing
// found"; a program that cannot start, ends with another status or outlasts the limit
// (it is then killed) fails.
BarcodeToolResult RunZbarimg(const std::filesystem::path& image,
                             std::chrono::milliseconds limit = kBarcodeToolLimit,
                             const std::string& program = "zbarimg");

// Tool output lines to the field's text: joined as comma text, first "QR-Code:" removed.
std::string BarcodeToolText(const std::string& output);

}  // namespace qvr
