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
// takes the digit most of the samples so read were; one they read as several digits, none
// clearly most, reads as a blank, since a wrong digit is worse than a blank; a rule that too
// few samples of other writers reach is left out.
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
};

// The shares of a run's length that a code's rules ask for.
inline const std::vector<double> kRunShares = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5};

struct RuleChoice {
  std::vector<double> Shares = kRunShares;
  // A rule reads as its digit when at least this share of the other writers' samples it reads
  // are that digit, else as a blank.
  double Agreement = 0.75;
  // A rule is kept when at least this many samples of other writers are read by it.
  int Reached = 2;
  int Threads = 3;
};

// The rule lines, in the order the reader is to try them.
std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice);

}  // namespace qvr::digits
