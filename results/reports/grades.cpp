/*
 * Keeps up to ten grade bands, each a slider position (Left) and a threshold text, and converts
 * them to and from a one-line configuration form. SetThreshold and ParseGradeLine set a band from
 * a threshold, with Left five times it. DragTo and SetCount work the other way and derive Text as
 * Left div 5. Threshold and BuildGradeLine report Text, not Left. IsGradeLine judges a line by its
 * shape alone and changes no band.
 */
#include "results/reports/grades.h"

#include <algorithm>

#include "engine/core/numbers.h"

namespace qvr {

namespace {

// Thresholds for bands 1 to 10 in order; band 1's 0 matches the rule that the lowest band starts
// at 0.
constexpr int kDefaultThresholds[GradeBands::kMaxBands] = {0, 18, 28, 38, 53, 61, 66, 71, 76, 81};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters the configuration line uses as its own marks.
bool IsLineMark(char c) { return IsDigit(c) || c == '=' || c == ',' || c == '!' || c == '#'; }

}  // namespace

GradeBands::GradeBands() {
  // All ten bands get a threshold, not just the five shown. A band that a parsed line reveals
  // without a threshold of its own therefore already has a position.
  for (int k = 1; k <= kMaxBands; ++k) SetThreshold(k, DefaultThreshold(k));
  SetCount(5);
}

int GradeBands::DefaultThreshold(int k) { return kDefaultThresholds[k - 1]; }

std::string GradeBands::LetterName(int k, int n) {
  // Counts letters back from 'A' at the top band. With n = 5, band 1 gives 64+5+1-1 = 69, 'E', and
  // band 5 gives 65, 'A'.
  return std::string(1, static_cast<char>(64 + n + 1 - k));
}

int GradeBands::Threshold(int k) const {
  if (k <= 1) return 0;
  int v = 0;
  // Reads the leading digits of Text rather than Left, so a threshold typed into the panel counts.
  // The loop stops once the value passes 100, so a long digit run cannot overflow.
  for (char c : Band(k).Text) {
    if (!IsDigit(c)) break;
    v = v * 10 + (c - '0');
    if (v > 100) break;
  }
  return v;
}

void GradeBands::SetThreshold(int k, int threshold) {
  if (k == 1) threshold = 0;
  threshold = std::clamp(threshold, 0, 100);
  GradeBand& b = Band(k);
  // Example: 60 gives Left 300. The 0..100 clamp keeps Left within the 500-pixel slider.
  b.Left = RoundHalfEven(threshold * 5.0);
  b.Text = std::to_string(threshold);
}

void GradeBands::SetCount(int n) {
  n = std::clamp(n, kMinBands, kMaxBands);
  const int old = count_;
  count_ = n;
  // Renames all ten bands, hidden ones too, so custom names are lost whenever the count is set.
  for (int k = 1; k <= kMaxBands; ++k) Band(k).Name = LetterName(k, n);
  // A band that appears starts just right of the band below it.
  for (int k = old + 1; k <= n; ++k) {
    GradeBand& b = Band(k);
    // Example: with the default five bands, band 5 sits at 265 (53*5). Raising the count to 7 puts
    // band 6 at 290 with text 58 and band 7 at 315 with text 63. Shrinking the count runs no pass
    // and leaves hidden bands where they were.
    b.Left = std::min(Band(k - 1).Left + kPanelWidth, kSliderWidth);
    b.Text = std::to_string(b.Left / 5);
  }
}

void GradeBands::DragTo(int b, int newLeft) {
  if (b < 2 || b > count_) return;  // band 1 stays at 0
  // The neighbour limits come before the slider clamp, so the slider's ends win when the two
  // conflict.
  newLeft = std::max(newLeft, Band(b - 1).Left + kPanelWidth);
  if (b + 1 <= count_) newLeft = std::min(newLeft, Band(b + 1).Left - kPanelWidth);
  newLeft = std::clamp(newLeft, 0, kSliderWidth);
  Band(b).Left = newLeft;
  Band(b).Text = std::to_string(newLeft / 5);
}

bool GradeBands::Rename(int k, const std::string& name, std::string* error) {
  if (k < 1 || k > count_) return false;
  // Digits are refused because ParseGradeLine collects every digit as threshold, so they would
  // vanish from the name on the next read.
  if (std::any_of(name.begin(), name.end(), IsLineMark)) {
    if (error) *error = "A grade name cannot hold digits or the characters = , ! #: " + name;
    return false;
  }
  Band(k).Name = name;
  return true;
}

void GradeBands::ParseGradeLine(std::string_view line, bool& base100, bool& withGrade) {
  base100 = false;
  withGrade = false;
  int k = 0;
  bool ignoring = false;  // bands past the tenth are read over and dropped
  std::string name, number;
  // '!' and '#' count wherever they appear. A name is the non-mark text gathered since the last
  // '=' or ',', and it goes to band k at its '='.
  for (char c : line) {
    if (c == '!') {
      base100 = true;
    } else if (c == '#') {
      withGrade = true;
    } else if (IsDigit(c)) {
      number += c;
    } else if (c == '=') {
      if (k < kMaxBands) {
        ++k;
        Band(k).Name = name;
      } else {
        ignoring = true;
      }
      name.clear();
      number.clear();
    } else if (c == ',') {
      if (k >= 1 && !ignoring) {
        int t = 0;
        // Capped at 1000 while accumulating so a long digit run cannot overflow. SetThreshold then
        // clamps to 100, so Top=250 becomes 100 with Left 500.
        for (char d : number) t = std::min(t * 10 + (d - '0'), 1000);
        SetThreshold(k, t);
      }
      name.clear();
      number.clear();
    } else {
      name += c;
    }
  }
  // Set directly rather than through SetCount, so parsed names are kept. Bands the line gave no
  // threshold keep the ones they had.
  count_ = std::clamp(k, kMinBands, kMaxBands);
  if (k < kMinBands) {
    // Too few bands to grade with: the missing ones take their letters.
    for (int j = k + 1; j <= kMinBands; ++j) Band(j).Name = LetterName(j, kMinBands);
  }
}

std::string GradeBands::BuildGradeLine(bool base100, bool withGrade) const {
  std::string s;
  // Band 1 is written as 0 whatever its Text holds; other bands write Text as it stands.
  for (int k = 1; k <= count_; ++k) s += Band(k).Name + "=" + (k == 1 ? "0" : Band(k).Text) + ",";
  if (base100) s += "!";
  if (withGrade) s += "#";
  return s;
}

bool IsGradeLine(std::string_view line) {
  size_t p = 0;
  int items = 0;
  // Each pass consumes one name=digits, item. The loop stops at the first '!' or '#', which must
  // then start the tail.
  while (p < line.size() && line[p] != '!' && line[p] != '#') {
    while (p < line.size() && !IsLineMark(line[p])) ++p;
    // A comma before any '=', as in a component row such as UTS,/data/..., fails here.
    if (p >= line.size() || line[p] != '=') return false;
    ++p;
    while (p < line.size() && IsDigit(line[p])) ++p;
    // Digits that end the line, as in global_treshold=60, fail here for want of a ','.
    if (p >= line.size() || line[p] != ',') return false;
    ++p;
    ++items;
  }
  if (items == 0) return false;
  const std::string_view tail = line.substr(p);
  return tail.empty() || tail == "!" || tail == "#" || tail == "!#" || tail == "#!";
}

}  // namespace qvr
