#include "bench/digit_rule_learner.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <string_view>
#include <thread>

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

// Runs work over n items on a few threads.
template <typename Work>
void InParallel(size_t n, int threads, Work work) {
  std::vector<std::thread> workers;
  const size_t count = static_cast<size_t>(std::max(1, threads));
  for (size_t t = 0; t < count; ++t)
    workers.emplace_back([&, t] {
      for (size_t i = t; i < n; i += count) work(i);
    });
  for (std::thread& w : workers) w.join();
}

}  // namespace

std::vector<std::string> ShapeRules(const std::vector<LabelledCode>& codes,
                                    const std::vector<double>& shares) {
  std::map<std::vector<std::string>, std::array<long, 10>> byShape;
  for (const LabelledCode& c : codes)
    for (const double share : shares) {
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
    Rule r{&tokens, 0, 0, 0};
    for (size_t d = 0; d < 10; ++d) {
      r.count += counts[d];
      if (counts[d] > counts[r.digit]) r.digit = d;
    }
    for (const std::string& t : tokens) r.length += t.size();
    rules.push_back(r);
  }
  // Longest first; of two alike, the one more codes gave, then the order of their tokens.
  std::sort(rules.begin(), rules.end(), [](const Rule& a, const Rule& b) {
    if (a.length != b.length) return a.length > b.length;
    if (a.count != b.count) return a.count > b.count;
    return *a.tokens < *b.tokens;
  });
  std::vector<std::string> lines;
  lines.reserve(rules.size());
  for (const Rule& r : rules) {
    std::string line(1, static_cast<char>('0' + r.digit));
    for (const std::string& t : *r.tokens) line += "," + t;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> RulesReached(const std::vector<std::string>& rules,
                                      const std::vector<LabelledCode>& codes, int threads) {
  const RuleList list(rules);
  std::vector<std::string> distinct;
  for (const LabelledCode& c : codes) distinct.push_back(c.Code);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<std::atomic<bool>> reached(rules.size());
  InParallel(distinct.size(), threads, [&](size_t i) {
    if (const std::optional<size_t> line = list.FirstMatchingLine(distinct[i])) reached[*line] = true;
  });
  std::vector<std::string> out;
  for (size_t k = 0; k < rules.size(); ++k)
    if (reached[k]) out.push_back(rules[k]);
  return out;
}

}  // namespace qvr::digits
