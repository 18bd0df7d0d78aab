#include "bench/digit_rule_learner.h"

#include <algorithm>
#include <array>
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
std::vector<std::string> ShapeOf(std::string_view code, double share) {
  std::vector<std::string> tokens;
  if (code.size() < 2) return tokens;
  const std::string_view body = code.substr(1, code.size() - 2);
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (IsLetter(c)) {
      size_t j = i;
      while (j < body.size() && body[j] == c) ++j;
      if (j - i >= 2) {
        const int length = std::max(1, static_cast<int>(static_cast<double>(j - i) * share));
        tokens.emplace_back(static_cast<size_t>(length), c);
      }
      i = j;
      continue;
    }
    if (c == '-') tokens.emplace_back("-");
    else if ((c == '@' || c == '_') && i == 0) tokens.push_back(std::string("(") + c);
    ++i;
  }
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

std::vector<RuleReadings> ReadingsOfRules(const std::vector<LabelledCode>& codes,
                                          const RuleChoice& choice) {
  std::map<std::vector<std::string>, Shape> byShape;
  for (const LabelledCode& c : codes)
    for (const double share : choice.Shares) {
      std::vector<std::string> tokens = ShapeOf(c.Code, share);
      if (tokens.empty()) continue;
      auto [it, made] = byShape.try_emplace(std::move(tokens));
      Shape& s = it->second;
      if (made) s.writer = c.Writer;
      else if (s.writer != c.Writer) s.writers = true;
      s.count += c.Count;
    }
  std::vector<Shape> shapes;
  shapes.reserve(byShape.size());
  for (auto& [tokens, s] : byShape) {
    s.tokens = &tokens;
    s.length = LengthOf(tokens);
    shapes.push_back(s);
  }
  SortLongestFirst(shapes);
  std::vector<std::string> lines;
  lines.reserve(shapes.size());
  for (const Shape& s : shapes) lines.push_back(Line('0', *s.tokens));

  // Each sample once per writer, with how many characters of each digit gave it.
  struct Sample {
    std::string_view code;
    size_t writer = 0;
    bool printed = false;
    std::array<long, 10> digits{};
  };
  std::vector<Sample> samples;
  {
    std::map<std::pair<std::string_view, size_t>, size_t> at;
    for (const LabelledCode& c : codes) {
      const auto [it, made] = at.try_emplace({c.Code, c.Writer}, samples.size());
      if (made) samples.push_back(Sample{c.Code, c.Writer, c.Printed, {}});
      samples[it->second].digits[static_cast<size_t>(c.Digit - '0')] += c.Count;
    }
  }
  auto own = [&](size_t shape, const Sample& s) {
    return !shapes[shape].writers && shapes[shape].writer == s.writer;
  };
  // The first rule that another writer gave, for each sample, trying the lines of `list`
  // (rule k of it being shape kept[k]) from that one on.
  auto firstOfOthers = [&](const RuleList& list, const std::vector<size_t>* kept, const Sample& s,
                           size_t from) -> std::optional<size_t> {
    auto shape = [&](size_t k) { return kept ? (*kept)[k] : k; };
    std::optional<size_t> line = list.FirstMatchingLine(s.code, from);
    while (line && own(shape(*line), s)) line = list.FirstMatchingLine(s.code, *line + 1);
    return line ? std::optional<size_t>(shape(*line)) : std::nullopt;
  };
  std::vector<std::optional<size_t>> read(samples.size());
  {
    const RuleList list(lines);
    InParallel(samples.size(), choice.Threads, [&](size_t i) {
      // The tokens of a rule occur in the code without overlap, so no rule longer than the
      // code matches it; the longest come first.
      const size_t shorter = static_cast<size_t>(
          std::partition_point(shapes.begin(), shapes.end(),
                               [&](const Shape& s) { return s.length > samples[i].code.size(); }) -
          shapes.begin());
      read[i] = firstOfOthers(list, nullptr, samples[i], shorter);
    });
  }
  std::vector<long> reached(shapes.size());
  for (size_t i = 0; i < samples.size(); ++i)
    if (read[i])
      for (const long n : samples[i].digits) reached[*read[i]] += n;

  // The rules kept; the samples of a rule left out go on to the next kept rule they match,
  // which only adds to what the kept rules reach.
  std::vector<size_t> kept;
  std::vector<std::string> keptLines;
  for (size_t k = 0; k < shapes.size(); ++k)
    if (reached[k] >= choice.Reached) {
      kept.push_back(k);
      keptLines.push_back(lines[k]);
    }
  lines = {};
  const RuleList keptList(keptLines);
  InParallel(samples.size(), choice.Threads, [&](size_t i) {
    if (!read[i] || reached[*read[i]] >= choice.Reached) return;
    const size_t from =
        static_cast<size_t>(std::upper_bound(kept.begin(), kept.end(), *read[i]) - kept.begin());
    read[i] = firstOfOthers(keptList, &kept, samples[i], from);
  });

  std::vector<RuleReadings> rules(kept.size());
  std::vector<size_t> ruleOf(shapes.size(), kept.size());
  for (size_t k = 0; k < kept.size(); ++k) {
    ruleOf[kept[k]] = k;
    rules[k].Tokens = *shapes[kept[k]].tokens;
  }
  for (size_t i = 0; i < samples.size(); ++i)
    if (read[i]) {
      RuleReadings& r = rules[ruleOf[*read[i]]];
      std::array<long, 10>& to = samples[i].printed ? r.Printed : r.Handwritten;
      for (size_t d = 0; d < 10; ++d) to[d] += samples[i].digits[d];
    }
  return rules;
}

std::vector<std::string> LabelRules(const std::vector<RuleReadings>& rules, const RuleChoice& choice) {
  std::vector<std::string> lines;
  lines.reserve(rules.size());
  for (const RuleReadings& r : rules) {
    std::array<double, 10> weight{};
    double n = 0;
    size_t best = 0;
    for (size_t d = 0; d < 10; ++d) {
      weight[d] = static_cast<double>(r.Handwritten[d]) +
                  choice.PrintedWeight * static_cast<double>(r.Printed[d]);
      n += weight[d];
      if (weight[d] > weight[best]) best = d;
    }
    const bool agreed = weight[best] >= choice.Agreement * (n + choice.Doubt);
    lines.push_back(Line(agreed ? static_cast<char>('0' + best) : ' ', r.Tokens));
  }
  return lines;
}

std::vector<std::string> PrintedRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice) {
  // Each shape of the printed samples, with how many samples of each digit gave it.
  std::map<std::vector<std::string>, std::array<long, 10>> byShape;
  for (const LabelledCode& c : codes)
    if (c.Printed)
      for (const double share : choice.Shares) {
        std::vector<std::string> shape = ShapeOf(c.Code, share);
        if (!shape.empty()) byShape[std::move(shape)][static_cast<size_t>(c.Digit - '0')] += c.Count;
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

  // Every sample once, printed and handwritten apart, with how many of each digit gave it.
  struct Sample {
    std::string_view code;
    bool printed = false;
    std::array<long, 10> digits{};
    std::vector<uint32_t> lines;  // the lines it matches, in order (the first ones)
  };
  std::vector<Sample> samples;
  {
    std::map<std::pair<std::string_view, bool>, size_t> at;
    for (const LabelledCode& c : codes) {
      const auto [it, made] = at.try_emplace({c.Code, c.Printed}, samples.size());
      if (made) samples.push_back(Sample{c.Code, c.Printed, {}, {}});
      samples[it->second].digits[static_cast<size_t>(c.Digit - '0')] += c.Count;
    }
  }
  constexpr size_t kFirstLines = 64;
  auto linesFrom = [&](Sample& s, size_t from) {
    s.lines.clear();
    for (std::optional<size_t> l = list.FirstMatchingLine(s.code, from); l && s.lines.size() < kFirstLines;
         l = list.FirstMatchingLine(s.code, *l + 1))
      s.lines.push_back(static_cast<uint32_t>(*l));
  };
  InParallel(samples.size(), choice.Threads, [&](size_t i) { linesFrom(samples[i], 0); });

  // In list order, each rule judged by the samples it reads first among the rules kept before
  // it: a printed rule no printed sample reaches would only read an unseen hand, and one that
  // reads more handwritten samples wrongly than PrintedKeep times the printed samples it
  // reads rightly is left out, its samples going on to their next rule.
  std::vector<std::vector<std::pair<size_t, size_t>>> reaching(lines.size());  // sample, place
  for (size_t i = 0; i < samples.size(); ++i)
    if (!samples[i].lines.empty()) reaching[samples[i].lines[0]].push_back({i, 0});
  std::vector<std::string> kept;
  for (size_t k = 0; k < lines.size(); ++k) {
    long printedRight = 0, printed = 0, handWrong = 0;
    const size_t d = static_cast<size_t>(digit[k] - '0');
    for (const auto& [i, place] : reaching[k]) {
      const Sample& s = samples[i];
      long n = 0;
      for (const long c : s.digits) n += c;
      if (s.printed) {
        printed += n;
        printedRight += s.digits[d];
      } else {
        handWrong += n - s.digits[d];
      }
    }
    if (printed > 0 && static_cast<double>(handWrong) <= choice.PrintedKeep * static_cast<double>(printedRight)) {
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
      InParallel(further.size(), choice.Threads, [&](size_t j) { linesFrom(samples[further[j]], k + 1); });
      for (const size_t i : further)
        if (!samples[i].lines.empty()) reaching[samples[i].lines[0]].push_back({i, 0});
    }
    reaching[k] = {};
  }
  return kept;
}

std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice) {
  std::vector<std::string> rules = PrintedRules(codes, choice);
  const std::vector<std::string> handwriting = LabelRules(ReadingsOfRules(codes, choice), choice);
  rules.insert(rules.end(), handwriting.begin(), handwriting.end());
  return rules;
}

}  // namespace qvr::digits
