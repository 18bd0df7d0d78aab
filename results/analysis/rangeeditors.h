#pragma once
// The two marker editors: item ranges (a range file "<data file>.rag", one first item per
// line) and score classes (std.rak in the data file's folder, "value;name" per line). Both
// place markers on a strip 500 pixels wide standing for 0..M (M the item count, or 100 for
// classes). This is their state without a display; the windows show and drag it.
//
// Markers keep the order they were made in (those read first, then added ones), and files
// are written in that order.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvr {

constexpr int kScaleWidth = 500;   // pixels of the strip
constexpr int kMarkerWidth = 25;   // pixels of a marker

// The value a marker at pixel position p stands for (nearest, halves to even).
int ScaleValue(int position, int maximum);
// The position of a value (nearest, halves to even).
int ScalePosition(double value, int maximum);
// The caption of a value: zero-padded to two digits (three when maximum is above 100); 0
// shows as the first item ("01" or "001").
std::string ScaleCaption(int value, int maximum);
// A class name can be typed when it holds no ",", digit, "." or ";" (the class file uses
// those as separators and number characters).
bool IsValidClassName(const std::string& name);

struct ScaleMarker {
  int Position = 0;
  std::string Caption;
  std::string Name;  // classes only
};

class MarkerScale {
 public:
  explicit MarkerScale(int maximum = 100) : Maximum(maximum) {}

  // Moves a marker (clamped to 0..500) and updates its caption.
  void MoveTo(int index, int position);
  // A marker at a position (the scale's popup "add"); returns its index.
  int Add(int position);
  // Removes a marker (a marker's popup "delete").
  void Remove(int index);
  // A marker from a number text (position from its value; the text kept as caption).
  void AddFromText(const std::string& numberText, const std::string& name = "");
  int Value(int index) const { return ScaleValue(Markers[static_cast<size_t>(index)].Position, Maximum); }

  // Range files: the lines joined as comma text; digits are collected, each comma (and the
  // end) makes a marker from them.
  void ReadRangeText(const std::vector<std::string>& lines);
  std::vector<std::string> RangeLines() const;
  // Class files: digits and "." make the number, ";" makes the marker, the other
  // characters up to the line's end (or a comma) are its name.
  void ReadClassText(const std::vector<std::string>& lines);
  std::vector<std::string> ClassLines() const;
  // The defaults when there is no file.
  void DefaultRanges();
  void DefaultClasses();

  int Maximum;
  std::vector<ScaleMarker> Markers;
  int Selected = -1;
};

// The range editor (TRangeGroup): M the item count, the current file the data file's ".rag".
struct RangeGroupEditor {
  MarkerScale Scale;
  std::filesystem::path CurrentFile;
  // Loads the file (or the defaults "01,05," when there is none).
  void EditRanges(int maximum, const std::filesystem::path& rangeFile);
  bool Open(const std::filesystem::path& file);
  // Writes the markers to the file and makes it current; false when not written.
  bool Save(const std::filesystem::path& file);
  bool Ok() { return Save(CurrentFile); }
};

// The class editor (TRangeKlas): M = 100, the current file std.rak.
struct RangeClassEditor {
  MarkerScale Scale{100};
  std::filesystem::path CurrentFile;
  void EditClasses(const std::filesystem::path& classFile);
  bool Open(const std::filesystem::path& file);
  bool Save(const std::filesystem::path& file);
  bool Ok() { return Save(CurrentFile); }
  // The edit box renames the selected marker; false (name kept) when the name is refused.
  bool Rename(const std::string& name);
};

// std.rak in the folder of a data file.
std::filesystem::path ScoreClassFile(const std::string& dataFilePath);

}  // namespace qvr
