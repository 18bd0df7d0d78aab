/*
 * Converts between strip pixels, values and captions, and keeps the marker lists that both editors
 * read and write. Markers are appended in the order they are made and saved in that order. A
 * marker read from a file keeps its text as caption, so untouched markers are written back as
 * read, while moving one recomputes its caption. Open replaces a scale's markers and makes the
 * file current only when the file was read; Save does so only after writing it.
 */
#include "results/analysis/rangeeditors.h"

#include <algorithm>
#include <limits>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"

namespace qvr {

namespace fs = std::filesystem;

int ScaleValue(int position, int maximum) {
  // The pixel times the maximum over 500, rounded half to even: 250 at a maximum of 40 is 20, and
  // 25 at 50 is 2.5, which gives 2.
  return RoundHalfEven(static_cast<double>(position) * maximum / 100.0 / 5.0);
}

int ScalePosition(double value, int maximum) {
  if (maximum <= 0) return 0;
  // Clamped before it becomes an int: a number beyond the strip (as a file may hold) is a
  // marker at the strip's end, and a conversion of a value beyond int would be undefined.
  const double p = value * (100.0 / maximum) * 5.0;
  // Negative, zero and NaN results all fail this test and give position 0.
  if (!(p > 0)) return 0;
  return RoundHalfEven(std::min(p, static_cast<double>(kScaleWidth)));
}

std::string ScaleCaption(int value, int maximum) {
  // A value of 0 is captioned as 1, and negative values are not padded; 9 at a maximum of 150
  // becomes "009".
  std::string digits = std::to_string(value == 0 ? 1 : value);
  const size_t width = maximum > 100 ? 3 : 2;
  if (value >= 0 && digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

bool IsValidClassName(const std::string& name) {
  return name.find_first_of(",.;0123456789") == std::string::npos;
}

void MarkerScale::MoveTo(int index, int position) {
  if (index < 0 || index >= static_cast<int>(Markers.size())) return;
  ScaleMarker& m = Markers[static_cast<size_t>(index)];
  m.Position = std::clamp(position, 0, kScaleWidth);
  // The caption follows the clamped pixel's rounded value: moved to 900 at a maximum of 40, a
  // marker sits at 500 captioned "40".
  m.Caption = ScaleCaption(ScaleValue(m.Position, Maximum), Maximum);
}

int MarkerScale::Add(int position) {
  Markers.push_back({});
  // The new marker goes last whatever its position, which keeps files in the made order.
  MoveTo(static_cast<int>(Markers.size()) - 1, position);
  return static_cast<int>(Markers.size()) - 1;
}

void MarkerScale::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(Markers.size())) return;
  Markers.erase(Markers.begin() + index);
  // The selection follows its marker: removing an earlier marker shifts it down one, and removing
  // the selected marker clears it.
  if (Selected == index) Selected = -1;
  else if (Selected > index) --Selected;
}

void MarkerScale::AddFromText(const std::string& numberText, const std::string& name) {
  double v = 0;
  if (!TryParseDecimal(numberText, v)) {
    // Digits too many for a double are a number beyond the strip; anything else reads as 0.
    const bool digitsOnly = numberText.find_first_of("0123456789") != std::string::npos &&
                            numberText.find_first_not_of("0123456789.") == std::string::npos &&
                            std::count(numberText.begin(), numberText.end(), '.') <= 1;
    // "." has no digit and lands at 0, while four hundred nines overflow the parse and land at the
    // strip's end.
    v = digitsOnly ? std::numeric_limits<double>::infinity() : 0;
  }
  ScaleMarker m;
  m.Position = ScalePosition(v, Maximum);
  m.Caption = numberText;
  m.Name = name;
  Markers.push_back(m);
}

void MarkerScale::ReadRangeText(const std::vector<std::string>& lines) {
  Markers.clear();
  Selected = -1;
  std::string number;
  // The appended comma flushes the last number. An empty number between two commas makes no
  // marker, and every other character, dots included, is dropped.
  for (char c : JoinCommaText(lines) + ",") {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == ',') {
      if (!number.empty()) AddFromText(number);
      number.clear();
    }
  }
}

std::vector<std::string> MarkerScale::RangeLines() const {
  std::vector<std::string> out;
  for (const auto& m : Markers) out.push_back(m.Caption);
  return out;
}

void MarkerScale::ReadClassText(const std::vector<std::string>& lines) {
  Markers.clear();
  Selected = -1;
  for (const std::string& line : lines) {
    std::string number, other;
    bool made = false;
    auto giveName = [&] {
      // Digits after the ';' join the number rather than the name, which is why names holding
      // digits are refused. A name is given only once this line has made a marker, and each comma
      // or the line's end replaces it, so "70;A,B" ends up named "B".
      if (made && !Markers.empty()) Markers.back().Name = other;
      other.clear();
    };
    for (char c : line) {
      if ((c >= '0' && c <= '9') || c == '.') {
        number += c;
      } else if (c == ';') {
        AddFromText(number);
        number.clear();
        other.clear();
        made = true;
      } else if (c == ',') {
        giveName();
      } else if (c != '"') {
        other += c;
      }
    }
    giveName();
  }
}

std::vector<std::string> MarkerScale::ClassLines() const {
  std::vector<std::string> out;
  for (const auto& m : Markers) out.push_back(m.Caption + ";" + m.Name);
  return out;
}

void MarkerScale::DefaultRanges() { ReadRangeText({"01", "05"}); }

void MarkerScale::DefaultClasses() {
  Markers.clear();
  Selected = -1;
  for (const char* caption : {"01.", "15.", "25."}) AddFromText(caption);
}

void RangeGroupEditor::EditRanges(int maximum, const fs::path& rangeFile) {
  Scale.Maximum = maximum;
  CurrentFile = rangeFile;
  if (!Open(rangeFile)) {
    CurrentFile = rangeFile;
    // Open left the current file as given, so Ok writes these defaults there.
    Scale.DefaultRanges();
  }
}

bool RangeGroupEditor::Open(const fs::path& file) {
  auto lines = ReadLines(ResolvePathNoCase(file), FileKind::Template);
  if (!lines) return false;
  Scale.ReadRangeText(*lines);
  CurrentFile = file;
  return true;
}

bool RangeGroupEditor::Save(const fs::path& file) {
  // A refused or failed write keeps the previous current file.
  if (file.empty() || !WriteLinesAtomic(file, Scale.RangeLines())) return false;
  CurrentFile = file;
  return true;
}

void RangeClassEditor::EditClasses(const fs::path& classFile) {
  CurrentFile = classFile;
  if (!Open(classFile)) {
    CurrentFile = classFile;
    Scale.DefaultClasses();
  }
}

bool RangeClassEditor::Open(const fs::path& file) {
  auto lines = ReadLines(ResolvePathNoCase(file), FileKind::Template);
  if (!lines) return false;
  Scale.ReadClassText(*lines);
  CurrentFile = file;
  return true;
}

bool RangeClassEditor::Save(const fs::path& file) {
  if (file.empty() || !WriteLinesAtomic(file, Scale.ClassLines())) return false;
  CurrentFile = file;
  return true;
}

bool RangeClassEditor::Rename(const std::string& name) {
  if (!IsValidClassName(name)) return false;
  if (Scale.Selected >= 0 && Scale.Selected < static_cast<int>(Scale.Markers.size()))
    Scale.Markers[static_cast<size_t>(Scale.Selected)].Name = name;
  return true;
}

fs::path ScoreClassFile(const std::string& dataFilePath) {
  return fs::path(dataFilePath).parent_path() / "std.rak";
}

}  // namespace qvr
