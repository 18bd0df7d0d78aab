#pragma once
// Grade bands of the final result: 2 to 10 bands on a 500-pixel slider, each a small panel
// whose left edge div 5 is the band's lower threshold (0 to 100), and the one-line form in
// which a configuration file keeps them.
#include <array>
#include <string>
#include <string_view>

namespace qvr {

struct GradeBand {
  std::string Name;  // the panel's hint and label
  int Left = 0;      // left edge on the slider, 0 to 500
  std::string Text;  // the threshold as the panel shows it: Left div 5
};

class GradeBands {
 public:
  static constexpr int kMaxBands = 10;
  static constexpr int kMinBands = 2;
  static constexpr int kSliderWidth = 500;
  static constexpr int kPanelWidth = 25;

  // Five bands named E, D, C, B, A from the lowest; thresholds 18, 28, 38, ... for bands 2 on.
  GradeBands();

  int Count() const { return count_; }  // the band count spin
  // Band k, 1-based (1 the lowest); bands beyond Count() are hidden.
  GradeBand& Band(int k) { return bands_[k - 1]; }
  const GradeBand& Band(int k) const { return bands_[k - 1]; }
  // The lower threshold of band k (band 1 is always 0).
  int Threshold(int k) const;

  // "Max Grade" changed: the count clamped to 2..10, the names reset to letters; a band that
  // appears is placed just right of the band below it.
  void SetCount(int n);
  // A drag of band b (from 2) to a new left edge, clamped between its neighbours and to the
  // slider; the text follows.
  void DragTo(int b, int newLeft);
  // Renames band k; false, with the reason, for a name the configuration line cannot hold
  // (digits, "=", ",", "!" or "#").
  bool Rename(int k, const std::string& name, std::string* error = nullptr);
  // Sets band k's threshold (0..100) as read from a configuration line.
  void SetThreshold(int k, int threshold);
  // The letter name of band k among n bands (E, D, C, B, A for five).
  static std::string LetterName(int k, int n);
  // The threshold the panel of band k has at start.
  static int DefaultThreshold(int k);

  // Reads the grade-band line: bands, "Max to 100" ("!") and "Grade" ("#"). A line of more
  // than ten bands keeps the first ten.
  void ParseGradeLine(std::string_view line, bool& base100, bool& withGrade);
  // name=threshold, for every band in use, then "!" and "#" when ticked.
  std::string BuildGradeLine(bool base100, bool withGrade) const;

 private:
  std::array<GradeBand, kMaxBands> bands_;
  int count_ = 5;
};

// True when the line has the shape of a grade-band line: one or more name=number items each
// ended by ",", then optionally "!" and "#". Component rows never have it.
bool IsGradeLine(std::string_view line);

}  // namespace qvr
