#include "bench/digit_rule_learner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "bench/digit_samples.h"
#include "engine/recognise/handwriting.h"

namespace qvr::digits {

namespace {

bool IsLetter(char c) { return c == 'u' || c == 't' || c == 's' || c == 'b'; }

// The tokens of the shape of a code at a share of its runs' lengths: each run of a letter
// (at least one step), each stroke end, and the sign the code starts with ("(@" one end,
// "(_" none). Left out: runs of one step, a wobble of the pen or of the trace rather than a
// stroke, and junctions, which a thick stroke makes where a thin one has none.
//
// Anchored, the shape also holds where its runs stand: the first run, when the code starts
// with it, is one token with the code's start ("(@tttt": the code starts so), and a run that
// ends a stroke is one token with that end ("ssss-"), so that the shape of a printed 7
// ("tttt,ssss-") no longer holds a 2 written with the same first strokes and a foot after
// them. A typeface writes each digit alike, so that its rules may ask that much.
std::vector<std::string> ShapeOf(std::string_view code, double share, bool anchored = false) {
  std::vector<std::string> tokens;
  if (code.size() < 2) return tokens;
  const std::string_view body = code.substr(1, code.size() - 2);
  std::string start;  // the code's start, waiting for the run that may follow it at once
  if (anchored) start = "(";
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (IsLetter(c)) {
      size_t j = i;
      while (j < body.size() && body[j] == c) ++j;
      if (j - i >= 2) {
        const int length = std::max(1, static_cast<int>(static_cast<double>(j - i) * share));
        std::string token(static_cast<size_t>(length), c);
        if (anchored) {
          token = start + token;
          if (j < body.size() && body[j] == '-') {
            token += '-';
            ++j;
          }
        }
        tokens.push_back(std::move(token));
      }
      if (!start.empty() && start != "(" && j - i < 2) tokens.push_back(start);
      start.clear();
      i = j;
      continue;
    }
    if (!start.empty() && start != "(") tokens.push_back(start);
    start.clear();
    if (c == '-') tokens.emplace_back("-");
    else if ((c == '@' || c == '_') && i == 0) {
      if (anchored) start = std::string("(") + c;
      else tokens.push_back(std::string("(") + c);
    }
    ++i;
  }
  if (!start.empty() && start != "(") tokens.push_back(start);
  return tokens;
}

// A shape made by the samples, with who made it.
struct Shape {
  const std::vector<std::string>* tokens = nullptr;
  size_t length = 0;  // characters of all tokens
  long count = 0;     // samples that gave it
  size_t writer = 0;  // the first writer that gave it
  bool writers = false;  // more than one writer gave it
};

// The characters of a shape's tokens together.
size_t LengthOf(const std::vector<std::string>& tokens) {
  size_t length = 0;
  for (const std::string& t : tokens) length += t.size();
  return length;
}

// Puts rules in the order the reader tries them: longest first; of two alike, the one more
// samples gave, then the order of their tokens (so the same samples give the same list).
template <class RuleOfShape>
void SortLongestFirst(std::vector<RuleOfShape>& rules) {
  std::sort(rules.begin(), rules.end(), [](const RuleOfShape& a, const RuleOfShape& b) {
    return std::tie(b.length, b.count, *a.tokens) < std::tie(a.length, a.count, *b.tokens);
  });
}

std::string Line(char result, const std::vector<std::string>& tokens) {
  std::string line = result == ' ' ? std::string("\" \"") : std::string(1, result);
  for (const std::string& t : tokens) line += "," + t;
  return line;
}

}  // namespace

size_t TruthIndex(char truth) { return truth == kNotADigit ? 10 : static_cast<size_t>(truth - '0'); }

struct SampleShapes::Data {
  std::vector<LabelledCode> codes;  // the samples' codes, kept for the views below
  std::map<std::vector<std::string>, Shape> byShape;
  std::vector<Shape> shapes;  // in the order the reader tries them
  // Each sample once per writer, with how many characters of each truth gave it.
  struct Sample {
    std::string_view code;
    size_t writer = 0;
    bool printed = false;
    TruthCounts truths{};
  };
  std::vector<Sample> samples;
  std::vector<std::optional<size_t>> read;  // the shape each sample reads by
  std::vector<long> reached;                // how many samples each shape reads

  bool Own(size_t shape, const Sample& s) const {
    return !shapes[shape].writers && shapes[shape].writer == s.writer;
  }
  // The first rule that another writer gave, for a sample, trying the lines of `list`
  // (rule k of it being shape kept[k], or shape k with no kept) from that one on.
  std::optional<size_t> FirstOfOthers(const RuleList& list, const std::vector<size_t>* kept,
                                      const Sample& s, size_t from) const {
    auto shape = [&](size_t k) { return kept ? (*kept)[k] : k; };
    std::optional<size_t> line = list.FirstMatchingLine(s.code, from);
    while (line && Own(shape(*line), s)) line = list.FirstMatchingLine(s.code, *line + 1);
    return line ? std::optional<size_t>(shape(*line)) : std::nullopt;
  }
};

SampleShapes::~SampleShapes() = default;

SampleShapes::SampleShapes(const std::vector<LabelledCode>& codes, const RuleChoice& choice)
    : data_(std::make_unique<Data>()) {
  Data& d = *data_;
  d.codes = codes;
  for (const LabelledCode& c : d.codes)
    for (const double share : choice.Shares) {
      std::vector<std::string> tokens = ShapeOf(c.Code, share);
      if (tokens.empty()) continue;
      auto [it, made] = d.byShape.try_emplace(std::move(tokens));
      Shape& s = it->second;
      if (made) s.writer = c.Writer;
      else if (s.writer != c.Writer) s.writers = true;
      s.count += c.Count;
    }
  d.shapes.reserve(d.byShape.size());
  for (auto& [tokens, s] : d.byShape) {
    s.tokens = &tokens;
    s.length = LengthOf(tokens);
    d.shapes.push_back(s);
  }
  SortLongestFirst(d.shapes);
  std::vector<std::string> lines;
  lines.reserve(d.shapes.size());
  for (const Shape& s : d.shapes) lines.push_back(Line('0', *s.tokens));
  {
    std::map<std::pair<std::string_view, size_t>, size_t> at;
    for (const LabelledCode& c : d.codes) {
      const auto [it, made] = at.try_emplace({c.Code, c.Writer}, d.samples.size());
      if (made) d.samples.push_back(Data::Sample{c.Code, c.Writer, c.Printed, {}});
      d.samples[it->second].truths[TruthIndex(c.Digit)] += c.Count;
    }
  }
  d.read.resize(d.samples.size());
  const RuleList list(lines);
  lines = {};
  InParallel(d.samples.size(), choice.Threads, [&](size_t i) {
    // The tokens of a rule occur in the code without overlap, so no rule longer than the
    // code matches it; the longest come first.
    const size_t shorter = static_cast<size_t>(
        std::partition_point(d.shapes.begin(), d.shapes.end(),
                             [&](const Shape& s) { return s.length > d.samples[i].code.size(); }) -
        d.shapes.begin());
    d.read[i] = d.FirstOfOthers(list, nullptr, d.samples[i], shorter);
  });
  d.reached.assign(d.shapes.size(), 0);
  for (size_t i = 0; i < d.samples.size(); ++i)
    if (d.read[i])
      for (const long n : d.samples[i].truths) d.reached[*d.read[i]] += n;
}

std::vector<RuleReadings> SampleShapes::Readings(int reached, int nextRules, int threads) const {
  const Data& d = *data_;
  // The rules kept; the samples of a rule left out go on to the next kept rule they match,
  // which only adds to what the kept rules reach.
  std::vector<size_t> kept;
  std::vector<std::string> keptLines;
  for (size_t k = 0; k < d.shapes.size(); ++k)
    if (d.reached[k] >= reached) {
      kept.push_back(k);
      keptLines.push_back(Line('0', *d.shapes[k].tokens));
    }
  const RuleList keptList(keptLines);
  keptLines = {};
  std::vector<std::optional<size_t>> read = d.read;
  InParallel(d.samples.size(), threads, [&](size_t i) {
    if (!read[i] || d.reached[*read[i]] >= reached) return;
    const size_t from =
        static_cast<size_t>(std::upper_bound(kept.begin(), kept.end(), *read[i]) - kept.begin());
    read[i] = d.FirstOfOthers(keptList, &kept, d.samples[i], from);
  });

  std::vector<RuleReadings> rules(kept.size());
  std::vector<size_t> ruleOf(d.shapes.size(), kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    ruleOf[kept[k]] = k;
    rules[k].Tokens = *d.shapes[kept[k]].tokens;
  }
  // The writers each rule reads, once for each truth of theirs it reads.
  std::vector<std::tuple<size_t, size_t, size_t, bool>> writers;  // rule, writer, truth, printed
  for (size_t i = 0; i < d.samples.size(); ++i)
    if (read[i]) {
      const size_t rule = ruleOf[*read[i]];
      RuleReadings& r = rules[rule];
      const Data::Sample& s = d.samples[i];
      TruthCounts& to = s.printed ? r.Printed : r.Handwritten;
      for (size_t t = 0; t < to.size(); ++t)
        if (s.truths[t]) {
          to[t] += s.truths[t];
          writers.emplace_back(rule, s.writer, t, s.printed);
        }
    }
  std::sort(writers.begin(), writers.end());
  writers.erase(std::unique(writers.begin(), writers.end()), writers.end());
  for (const auto& [rule, writer, t, printed] : writers)
    ++(printed ? rules[rule].PrintedWriters : rules[rule].HandWriters)[t];

  // The rules each sample would be read by next.
  std::vector<std::vector<uint32_t>> next(d.samples.size());
  InParallel(d.samples.size(), threads, [&](size_t i) {
    if (!read[i]) return;
    size_t from = ruleOf[*read[i]] + 1;
    for (int k = 0; k < nextRules; ++k) {
      std::optional<size_t> n = keptList.FirstMatchingLine(d.samples[i].code, from);
      while (n && d.Own(kept[*n], d.samples[i])) n = keptList.FirstMatchingLine(d.samples[i].code, *n + 1);
      if (!n) break;
      next[i].push_back(static_cast<uint32_t>(*n));
      from = *n + 1;
    }
  });
  for (RuleReadings& r : rules) {
    r.NextHand.assign(static_cast<size_t>(std::max(0, nextRules)), TruthCounts{});
    r.NextPrinted.assign(static_cast<size_t>(std::max(0, nextRules)), TruthCounts{});
  }
  for (size_t i = 0; i < d.samples.size(); ++i)
    for (size_t depth = 0; depth < next[i].size(); ++depth) {
      RuleReadings& r = rules[next[i][depth]];
      TruthCounts& to = (d.samples[i].printed ? r.NextPrinted : r.NextHand)[depth];
      for (size_t t = 0; t < to.size(); ++t) to[t] += d.samples[i].truths[t];
    }
  return rules;
}

char LabelOf(const RuleReadings& r, const RuleChoice& choice) {
  double n = 0, best = 0;
  size_t digit = 0;
  const TruthCounts& hand = choice.ByWriters ? r.HandWriters : r.Handwritten;
  const TruthCounts& printed = choice.ByWriters ? r.PrintedWriters : r.Printed;
  for (size_t t = 0; t < hand.size(); ++t) {
    double next = 0;
    for (size_t k = 0; k < r.NextHand.size() && k < static_cast<size_t>(choice.Next); ++k)
      next += static_cast<double>(r.NextHand[k][t]) + choice.PrintedWeight * static_cast<double>(r.NextPrinted[k][t]);
    const double weight = (static_cast<double>(hand[t]) + choice.PrintedWeight * static_cast<double>(printed[t]) +
                           choice.NextWeight * next) *
                          (t < 10 ? 1.0 : choice.PieceWeight);
    n += weight;
    // No rule reads as kNotADigit: its samples only count against the digits.
    if (t < 10 && weight > best) {
      best = weight;
      digit = t;
    }
  }
  bool agreed = best > 0 && best >= choice.Agreement * (n + choice.Doubt);
  if (choice.PrintedStrict)
    for (size_t t = 0; t < 10 && agreed; ++t) {
      long other = t == digit ? 0 : printed[t];
      for (size_t k = 0; k < r.NextPrinted.size() && k < static_cast<size_t>(choice.Next); ++k)
        other += t == digit ? 0 : r.NextPrinted[k][t];
      agreed = other == 0;
    }
  return agreed ? static_cast<char>('0' + digit) : ' ';
}

std::vector<std::string> LabelRules(const std::vector<RuleReadings>& rules, const RuleChoice& choice) {
  std::vector<std::string> lines;
  lines.reserve(rules.size());
  for (const RuleReadings& r : rules) lines.push_back(Line(LabelOf(r, choice), r.Tokens));
  return lines;
}

std::vector<std::string> PrintedRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice,
                                      const RuleList* behind) {
  // Each shape of the printed digits, with how many samples of each digit gave it.
  std::map<std::vector<std::string>, std::array<long, 10>> byShape;
  for (const LabelledCode& c : codes)
    if (c.Printed && c.Digit != kNotADigit)
      for (const double share : choice.PrintedShares)
        for (const bool anchored : {choice.PrintedAnchored, !choice.PrintedAnchored}) {
          if (anchored != choice.PrintedAnchored && !choice.PrintedPlain) continue;
          std::vector<std::string> shape = ShapeOf(c.Code, share, anchored);
          if (!shape.empty()) byShape[std::move(shape)][TruthIndex(c.Digit)] += c.Count;
        }
  struct Rule {
    const std::vector<std::string>* tokens;
    size_t digit;
    size_t length;
    long count;
  };
  std::vector<Rule> rules;
  for (const auto& [tokens, counts] : byShape) {
    Rule r{&tokens, 0, LengthOf(tokens), 0};
    for (size_t d = 0; d < 10; ++d) {
      r.count += counts[d];
      if (counts[d] > counts[r.digit]) r.digit = d;
    }
    rules.push_back(r);
  }
  SortLongestFirst(rules);
  std::vector<std::string> lines;
  std::vector<char> digit;
  for (const Rule& r : rules) {
    lines.push_back(Line(static_cast<char>('0' + r.digit), *r.tokens));
    digit.push_back(static_cast<char>('0' + r.digit));
  }
  const RuleList list(lines);

  // Every sample once, printed and handwritten apart, with how many of each truth gave it.
  struct Sample {
    std::string_view code;
    bool printed = false;
    TruthCounts digits{};
    std::vector<uint32_t> lines;  // the lines it matches, in order (the first ones)
    char behind = ' ';            // what the list behind reads it as
  };
  std::vector<Sample> samples;
  {
    std::map<std::pair<std::string_view, bool>, size_t> at;
    for (const LabelledCode& c : codes) {
      const auto [it, made] = at.try_emplace({c.Code, c.Printed}, samples.size());
      if (made) samples.push_back(Sample{c.Code, c.Printed, {}, {}});
      samples[it->second].digits[TruthIndex(c.Digit)] += c.Count;
    }
  }
  constexpr size_t kFirstLines = 1024;
  auto linesFrom = [&](Sample& s, size_t from) {
    s.lines.clear();
    for (std::optional<size_t> l = list.FirstMatchingLine(s.code, from); l && s.lines.size() < kFirstLines;
         l = list.FirstMatchingLine(s.code, *l + 1))
      s.lines.push_back(static_cast<uint32_t>(*l));
  };
  InParallel(samples.size(), choice.Threads, [&](size_t i) {
    linesFrom(samples[i], 0);
    if (behind && !samples[i].printed) samples[i].behind = (behind->Match(samples[i].code) + " ")[0];
  });

  // In list order, each rule judged by the samples it reads first among the rules kept before
  // it: a printed rule no printed sample reaches would only read an unseen hand, and one that
  // reads more handwritten samples wrongly than PrintedKeep times the printed samples it
  // reads rightly, or more printed samples of other digits (or pieces) than PrintedMixed
  // times, is left out, its samples going on to their next rule. A piece of a digit read as
  // a digit counts as read wrongly.
  std::vector<std::vector<std::pair<size_t, size_t>>> reaching(lines.size());  // sample, place
  for (size_t i = 0; i < samples.size(); ++i)
    if (!samples[i].lines.empty()) reaching[samples[i].lines[0]].push_back({i, 0});
  std::vector<std::string> kept;
  for (size_t k = 0; k < lines.size(); ++k) {
    long printedRight = 0, printed = 0, handWrong = 0;
    // With a list behind: what the rule changes in the handwriting it takes from that list,
    // digits read wrongly more and read rightly fewer.
    long moreWrong = 0, fewerRight = 0;
    const size_t d = TruthIndex(digit[k]);
    for (const auto& [i, place] : reaching[k]) {
      const Sample& s = samples[i];
      long n = 0;
      for (const long c : s.digits) n += c;
      if (s.printed) {
        printed += n;
        printedRight += s.digits[d];
      } else {
        handWrong += n - s.digits[d];
        if (behind) {
          const char before = s.behind;
          const size_t was = before == ' ' ? 11 : TruthIndex(before);
          for (size_t t = 0; t < s.digits.size(); ++t) {
            const long c = s.digits[t];
            const bool wasWrong = was != 11 && was != t;
            moreWrong += c * ((t != d ? 1 : 0) - (wasWrong ? 1 : 0));
            fewerRight += c * ((was == t ? 1 : 0) - (t == d ? 1 : 0));
          }
        }
      }
    }
    const double right = static_cast<double>(printedRight);
    const bool handwritingKept =
        behind ? static_cast<double>(moreWrong) <= choice.PrintedMarginal * right && fewerRight <= 0
               : static_cast<double>(handWrong) <= choice.PrintedKeep * right;
    if (printedRight > 0 && handwritingKept &&
        static_cast<double>(printed - printedRight) <= choice.PrintedMixed * right) {
      kept.push_back(lines[k]);
    } else {
      // A sample whose first lines are all passed over finds its next ones, all such
      // samples at once.
      std::vector<size_t> further;
      for (const auto& [i, place] : reaching[k]) {
        const Sample& s = samples[i];
        if (place + 1 < s.lines.size()) reaching[s.lines[place + 1]].push_back({i, place + 1});
        else if (s.lines.size() == kFirstLines) further.push_back(i);
      }
      InParallel(further.size(), further.size() < 64 ? 1 : choice.Threads,
                 [&](size_t j) { linesFrom(samples[further[j]], k + 1); });
      for (const size_t i : further)
        if (!samples[i].lines.empty()) reaching[samples[i].lines[0]].push_back({i, 0});
    }
    reaching[k] = {};
  }
  return kept;
}

std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice) {
  std::vector<std::string> rules;
  const std::vector<std::string> handwriting =
      LabelRules(SampleShapes(codes, choice).Readings(choice.Reached, choice.Next, choice.Threads), choice);
  if (choice.PrintedFirst) {
    const RuleList behind(handwriting);
    rules = PrintedRules(codes, choice, choice.PrintedMarginal >= 0 ? &behind : nullptr);
  }
  rules.insert(rules.end(), handwriting.begin(), handwriting.end());
  return rules;
}

}  // namespace qvr::digits
