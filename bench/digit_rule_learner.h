#pragma once
// Makes a handwriting rule list from trace codes whose digits are known.
//
// A rule ("result,token,token,...") matches a code when its tokens occur in the code in
// order, and the reader takes the first rule that matches. Each code gives rules of its own
// shape: its stroke runs in order (but the one-step wobbles), each cut to a share of its
// length (so that the rule also holds for the same shape written larger or with longer
// strokes), with its stroke ends and whether it starts with one end or none. The rules are
// tried longest first: a code is read by the largest sample shape it holds, the one nearest
// to it, as a reader matches a hand with the sample most like it.
//
// Which digit a rule gives, and whether it is kept, is learnt from how the samples of the
// other writers read with the list: each sample is read by the first rule that a sample of
// another writer gave (a writer's own shapes would only say that it writes as itself). A rule
// that too few samples of other writers reach is left out, and the samples it read go on to
// the next rule kept, so that every kept rule is judged by the samples that reach it in the
// list as made. A rule reads as the digit its samples agree on, and as a blank unless they
// agree clearly enough, and enough of them: a wrong digit puts a number on the wrong pupil,
// where a blank shows that the field was not read.
//
// Pieces of digits and digits that touch (cut so by the reader) are samples too, of no
// digit, so that a shape they give counts against every digit. Printed digits (typefaces)
// and handwritten ones are counted apart, the printed ones weighed more: they are few beside
// the handwriting, and a rule that mostly printed digits reach is judged by them.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qvr {
class RuleList;
}

namespace qvr::digits {

// The truth of a sample that is no one digit: a piece of a digit, or digits that touch.
inline constexpr char kNotADigit = '?';

struct LabelledCode {
  std::string Code;  // "(...)" as the tracer writes it
  char Digit = '0';  // or kNotADigit
  int Count = 1;      // how many characters gave this code
  // Who wrote it: the codes of one written digit, or of one typeface page, share it.
  size_t Writer = 0;
  bool Printed = false;  // a typeface's digit, not handwriting
};

// Counts by truth: the ten digits, then kNotADigit.
using TruthCounts = std::array<long, 11>;
size_t TruthIndex(char truth);

// The shares of a run's length that a code's rules ask for.
inline const std::vector<double> kRunShares = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5};

// The choices of the rule maker. The defaults are those the shipped list is made with,
// chosen by `make_digit_rules --held-back` on training writers the rules were not made from.
struct RuleChoice {
  std::vector<double> Shares = kRunShares;
  // A rule reads as its digit when that digit has at least this share of its samples'
  // weight, counting Doubt more weight of other digits (so that a rule few samples reach
  // needs more of them, all agreeing); else as a blank.
  double Agreement = 0.93;
  double Doubt = 0.0;
  // What one printed sample, and one piece of a digit (or digits that touch), weighs beside
  // one handwritten digit.
  double PrintedWeight = 8.0;
  double PieceWeight = 0.3;
  // Whether a rule that reads a printed digit as another digit (one it reads first, or
  // would read next) reads as a blank, however many handwritten digits agree on it: a
  // typeface's digit has one shape, so a rule that misreads it misreads every number printed
  // in that face.
  bool PrintedStrict = true;
  // Whether the weights count writers rather than samples.
  bool ByWriters = true;
  // A rule is kept when at least this many samples of other writers are read by it.
  int Reached = 2;
  // Whether the typeface rules go first; each is kept while the handwritten samples it reads
  // wrongly are at most PrintedKeep times the printed samples it reads rightly.
  bool PrintedFirst = false;
  double PrintedKeep = 0.05;
  // The shares of a run's length the typeface rules ask for: a typeface writes a digit alike
  // at every size, so that its rules need not reach as far as a hand's.
  std::vector<double> PrintedShares = {1.0, 0.85, 0.7};
  // Whether the typeface rules ask where their runs stand (the code's start, the ends of
  // strokes), not only their order.
  bool PrintedAnchored = true;
  // Whether, beside those, the shapes that ask only the order of their runs are typeface
  // rules too (judged alike).
  bool PrintedPlain = false;
  // A typeface rule is kept while the printed samples of other digits and pieces it reads are
  // at most this share of the printed samples it reads rightly.
  double PrintedMixed = 0.02;
  // When not negative, a typeface rule is kept by what it changes in the handwriting the
  // handwriting rules behind it read, rather than by PrintedKeep: it reads no handwritten
  // digit rightly that they read rightly, and makes at most this share of the printed samples
  // it reads rightly more handwritten digits (or pieces) wrong than they read wrongly.
  double PrintedMarginal = -1;
  // With PrintedMarginal, RulesFromDigits judges the typeface rules by the handwriting of the
  // last that many training writers (when not 0), read by the handwriting rules made without
  // them, rather than by the handwriting the rules are made from.
  size_t JudgeWriters = 0;
  // How many rules after its first one each sample counts for, and with what weight.
  int Next = 8;
  double NextWeight = 0.3;
  int Threads = 3;
  // What the rules are made from beside the handwriting and the typeface pages: handwriting
  // written smaller and larger in its cells (LearningPages), and numbers printed onto the
  // sheets (PrintedNumberPages). Neither is taken by the shipped list: with them and the
  // typeface rules first, printed numbers read better, but handwriting reads fewer digits
  // right, or more wrongly (make_digit_rules --sizes --printed-numbers).
  bool LearnSizes = false;
  bool LearnPrintedNumbers = false;
};

// A kept rule's tokens with the truths of the samples of other writers it reads first: how
// many samples, and how many writers (a writer whose digit the rule reads at several
// resolutions and sizes counts once).
struct RuleReadings {
  std::vector<std::string> Tokens;
  TruthCounts Handwritten{};
  TruthCounts Printed{};
  TruthCounts HandWriters{};
  TruthCounts PrintedWriters{};
  // The samples of other writers that the rule would read next, after the first rule (or
  // rules) that read them: samples near its own. Item k: those it would read after k + 1
  // rules.
  std::vector<TruthCounts> NextHand, NextPrinted;
};

// Every shape of the samples as a rule, in the order the reader is to try them, and the rule
// each sample reads by among those other writers gave; made once (the long part), it gives
// the kept rules for any sample threshold.
class SampleShapes {
 public:
  SampleShapes(const std::vector<LabelledCode>& codes, const RuleChoice& choice);
  ~SampleShapes();
  SampleShapes(const SampleShapes&) = delete;
  SampleShapes& operator=(const SampleShapes&) = delete;
  // The rules that at least `reached` samples of other writers read by, with their readings
  // (the samples of the rules left out going on to the next rule kept).
  // With each, the samples that would read by it next, after their first rule and up to
  // `next` rules after it.
  std::vector<RuleReadings> Readings(int reached, int next, int threads) const;

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

// What a rule reads as: the digit its samples agree on, or a blank.
char LabelOf(const RuleReadings& rule, const RuleChoice& choice);
// The rule lines of those rules, each reading as LabelOf.
std::vector<std::string> LabelRules(const std::vector<RuleReadings>& rules, const RuleChoice& choice);
// The typeface rules: each shape of the printed samples (anchored when PrintedAnchored),
// reading as the digit most of the samples that gave it were, longest first; a rule is kept
// when printed samples reach it (among the rules kept before it) and it reads few handwritten
// samples wrongly (PrintedKeep), and few printed samples of other digits or pieces
// (PrintedMixed), beside the printed ones it reads rightly.
// With a list behind them (the handwriting rules), a rule is kept by what it changes in the
// handwritten samples it takes from that list instead (PrintedMarginal).
std::vector<std::string> PrintedRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice,
                                      const RuleList* behind = nullptr);
// The typeface rules (when PrintedFirst), then the rules of the samples' shapes, longest
// first, each reading as LabelOf.
std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice);

}  // namespace qvr::digits
