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
// list as made. A rule takes the digit most of its samples were; one they read as several
// digits, none clearly most, reads as a blank, since a wrong digit is worse than a blank.
// Printed digits (typefaces) and handwritten ones are counted apart, the printed ones weighed
// more: they are few beside the handwriting, and a rule that mostly printed digits reach is
// judged by them.
//
// The rules of the printed digits' own shapes go ahead of all these, so that a typeface digit
// is read by the shape of a typeface digit before any handwritten shape it holds; but a
// typeface rule that handwriting of other digits holds would read that handwriting wrongly,
// and one that does so too often beside the printed digits it reads rightly is left out.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace qvr::digits {

struct LabelledCode {
  std::string Code;  // "(...)" as the tracer writes it
  char Digit = '0';
  int Count = 1;      // how many characters gave this code
  // Who wrote it: the codes of one written digit, or of one typeface page, share it.
  size_t Writer = 0;
  bool Printed = false;  // a typeface's digit, not handwriting
};

// The shares of a run's length that a code's rules ask for.
inline const std::vector<double> kRunShares = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5};

struct RuleChoice {
  std::vector<double> Shares = kRunShares;
  // A rule reads as its digit when that digit has at least this share of its samples'
  // weight, counting Doubt more samples of other digits (so that a rule few samples reach
  // needs them all to agree); else as a blank.
  double Agreement = 0.8;
  double Doubt = 0.0;
  // What one printed sample weighs beside one handwritten sample.
  double PrintedWeight = 8.0;
  // A rule is kept when at least this many samples of other writers are read by it.
  int Reached = 2;
  // A typeface rule is kept ahead of the handwriting rules while the handwritten samples it
  // reads wrongly are at most this many times the printed samples it reads rightly.
  double PrintedKeep = 1.0;
  int Threads = 3;
};

// A kept rule's tokens with the digits of the samples of other writers it reads first.
struct RuleReadings {
  std::vector<std::string> Tokens;
  std::array<long, 10> Handwritten{};
  std::array<long, 10> Printed{};
};

// The kept rules, in the order the reader is to try them, with their readings.
std::vector<RuleReadings> ReadingsOfRules(const std::vector<LabelledCode>& codes,
                                          const RuleChoice& choice);
// The rule lines of those rules, each reading as the digit its samples agree on or as a blank.
std::vector<std::string> LabelRules(const std::vector<RuleReadings>& rules, const RuleChoice& choice);
// The typeface rules: each shape of the printed samples, reading as the digit most of the
// samples that gave it were, longest first; a rule is kept when printed samples reach it
// (among the rules kept before it) and it reads few handwritten samples wrongly beside the
// printed ones it reads rightly (PrintedKeep).
std::vector<std::string> PrintedRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice);
// The typeface rules, then the handwriting rules.
std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice);

}  // namespace qvr::digits
