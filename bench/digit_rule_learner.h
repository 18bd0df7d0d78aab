#pragma once
// Learns a handwriting rule list from trace codes whose digits are known.
//
// A rule ("result,token,token,...") matches a code when its tokens occur in the code in
// order, and the reader takes the first rule that matches. The learner makes candidate
// rules out of the codes themselves:
// - from one code: each stroke run ("sssssss") becomes a token of a share of its length, so
//   that the rule also holds for larger digits of the same shape; short runs (the wobbles
//   of one typeface) can be left out; junctions ("+") can be kept or not; the first run can
//   be tied to the start of the code ("(ttt") and the last to its end ("sss-)"); and the
//   turns alone, a few steps on each side of every bend ("ttss"), hold whatever the size;
// - from several codes of one digit: the shape a code shares with others of its digit (the
//   runs, ends and junctions that follow one another in all, each as long as the shortest),
//   widened code by code for as long as it takes more of its digit and next to none of
//   the others.
// It then builds the list greedily: each step appends the candidate that takes the most
// characters not yet taken while taking none of another digit among them (but see
// Purity); a candidate that also matches characters of other digits that earlier rules
// take is marked down, since on an unseen code the earlier rule may not be there to catch
// them. Candidates are made from the codes still untaken, round by round, until every code
// is taken or none can be.
#include <cstddef>
#include <string>
#include <vector>

namespace qvr::digits {

struct LabelledCode {
  std::string Code;  // "(...)" as the tracer writes it
  char Digit = '0';
  int Count = 1;     // how many characters gave this code
};

struct LearnSettings {
  double OtherDigitPenalty = 0.1;  // per character of another digit an earlier rule takes
  // Codes that several digits share (a "1" and a "7" written alike) would stop the list
  // from growing, so a rule may take characters of other digits that no rule has taken yet
  // when it takes this many times more of its own; those characters are then lost.
  double Purity = 20;
  size_t SourcesPerRound = 1500;   // codes candidates are made from in one round
  size_t GrowthTries = 12;         // codes of the same digit a source's shape is widened by
  unsigned Seed = 1;
  int Threads = 4;
};

// The rule lines, in the order the reader is to try them.
std::vector<std::string> LearnRules(const std::vector<LabelledCode>& codes,
                                    const LearnSettings& settings);

// A list learned from a few typefaces holds rules that only those faces need and that,
// being first to match, misread the digits of other hands. Checked against characters of
// typefaces it was not learned from (and the ones it was, so that nothing they need goes),
// the rule whose absence reads the most of them better is dropped, one at a time, while one
// is found. A character read right counts 1, left blank 0 and read as another digit
// -WrongCost: a blank shows the teacher a digit to fill in, a wrong digit passes unseen.
std::vector<std::string> PruneRules(const std::vector<std::string>& rules,
                                    const std::vector<LabelledCode>& check, double wrongCost,
                                    int threads);

}  // namespace qvr::digits
