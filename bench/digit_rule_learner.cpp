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

std::string Line(char result, const std::vector<std::string>& tokens) {
  std::string line = result == ' ' ? std::string("\" \"") : std::string(1, result);
  for (const std::string& t : tokens) line += "," + t;
  return line;
}

}  // namespace

std::vector<std::string> MakeRules(const std::vector<LabelledCode>& codes, const RuleChoice& choice) {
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
    for (const std::string& t : tokens) s.length += t.size();
    shapes.push_back(s);
  }
  // Longest first; of two alike, the one more samples gave, then the order of their tokens.
  std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
    return std::tie(b.length, b.count, *a.tokens) < std::tie(a.length, a.count, *b.tokens);
  });
  std::vector<std::string> lines;
  lines.reserve(shapes.size());
  for (const Shape& s : shapes) lines.push_back(Line('0', *s.tokens));
  const RuleList list(lines);

  // Each sample once per writer, with how many characters of each digit gave it.
  std::map<std::pair<std::string_view, size_t>, std::array<long, 10>> samples;
  for (const LabelledCode& c : codes)
    samples[{c.Code, c.Writer}][static_cast<size_t>(c.Digit - '0')] += c.Count;
  std::vector<std::pair<const std::pair<std::string_view, size_t>*, const std::array<long, 10>*>> items;
  for (const auto& [key, digits] : samples) items.push_back({&key, &digits});
  // The first rule that another writer gave, for each sample.
  std::vector<std::optional<size_t>> read(items.size());
  InParallel(items.size(), choice.Threads, [&](size_t i) {
    // Plain names, not a structured binding: older clang cannot capture a binding in a lambda.
    const std::string_view code = items[i].first->first;
    const size_t writer = items[i].first->second;
    // The tokens of a rule occur in the code without overlap, so no rule longer than the code
    // matches it; the longest come first.
    const size_t shorter = static_cast<size_t>(
        std::partition_point(shapes.begin(), shapes.end(),
                             [&](const Shape& s) { return s.length > code.size(); }) -
        shapes.begin());
    std::optional<size_t> line = list.FirstMatchingLine(code, shorter);
    while (line && !shapes[*line].writers && shapes[*line].writer == writer)
      line = list.FirstMatchingLine(code, *line + 1);
    read[i] = line;
  });
  std::vector<std::array<long, 10>> reached(shapes.size());
  for (size_t i = 0; i < items.size(); ++i)
    if (read[i])
      for (size_t d = 0; d < 10; ++d) reached[*read[i]][d] += (*items[i].second)[d];

  std::vector<std::string> rules;
  for (size_t k = 0; k < shapes.size(); ++k) {
    const std::array<long, 10>& r = reached[k];
    long n = 0;
    size_t best = 0;
    for (size_t d = 0; d < 10; ++d) {
      n += r[d];
      if (r[d] > r[best]) best = d;
    }
    if (n < choice.Reached) continue;
    const bool agreed = static_cast<double>(r[best]) >= choice.Agreement * static_cast<double>(n);
    rules.push_back(Line(agreed ? static_cast<char>('0' + best) : ' ', *shapes[k].tokens));
  }
  return rules;
}

}  // namespace qvr::digits
