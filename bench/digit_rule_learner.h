#pragma once
// Makes a handwriting rule list from trace codes whose digits are known.
//
// A rule ("result,token,token,...") matches a code when its tokens occur in the code in
// order, and the reader takes the first rule that matches. Each code gives rules of its own
// shape: its stroke runs in order (but the one-step wobbles), each cut to a share of its
// length (so that the rule also holds for the same shape written larger or with longer
// strokes), with its stroke ends and whether it starts with one end or none. A rule takes the digit most of the codes that gave
// it were. The rules are tried longest first: a code is read by the largest shape it holds,
// the one nearest to it, as a reader matches a hand with the sample most like it; a code
// that holds no shape of the samples reads as a blank.
#include <cstddef>
#include <string>
#include <vector>

namespace qvr::digits {

struct LabelledCode {
  std::string Code;  // "(...)" as the tracer writes it
  char Digit = '0';
  int Count = 1;     // how many characters gave this code
};

// The shares of a run's length that a code's rules ask for.
inline const std::vector<double> kRunShares = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5};

// The rule lines, in the order the reader is to try them.
std::vector<std::string> ShapeRules(const std::vector<LabelledCode>& codes,
                                    const std::vector<double>& shares);

// The rules that are the first to match at least one of the codes, in their order: a rule
// that no sample reaches would only ever read an unseen hand, by a shape larger ones hide.
std::vector<std::string> RulesReached(const std::vector<std::string>& rules,
                                      const std::vector<LabelledCode>& codes, int threads);

}  // namespace qvr::digits
