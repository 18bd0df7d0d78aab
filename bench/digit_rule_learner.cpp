#include "bench/digit_rule_learner.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <set>
#include <string_view>
#include <thread>

namespace qvr::digits {

namespace {

// One item of a code: a run of one step letter, or a sign ("+", "-", "@", "_") with length 0.
struct Item {
  char c;
  int len;
};

bool IsLetter(char c) { return c == 'u' || c == 't' || c == 's' || c == 'b'; }

size_t LetterIndex(char c) {
  switch (c) {
    case 'u': return 0;
    case 't': return 1;
    case 's': return 2;
    default: return 3;
  }
}

// The items between the brackets.
std::vector<Item> ItemsOf(std::string_view code) {
  std::vector<Item> items;
  if (code.size() < 2) return items;
  const std::string_view body = code.substr(1, code.size() - 2);
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (IsLetter(c)) {
      size_t j = i;
      while (j < body.size() && body[j] == c) ++j;
      items.push_back({c, static_cast<int>(j - i)});
      i = j;
    } else {
      items.push_back({c, 0});
      ++i;
    }
  }
  return items;
}

// A shape several codes share: items in order, each run as long as in the shortest of
// them; whether it starts where all of them start and ends where all of them end.
struct Pattern {
  std::vector<Item> items;
  bool fromStart = true;
  bool toEnd = true;
};

// What two shapes have in common: the alignment of their items that keeps the most.
Pattern Common(const Pattern& a, const Pattern& b) {
  const std::vector<Item>& x = a.items;
  const std::vector<Item>& y = b.items;
  const size_t n = x.size(), m = y.size();
  auto weight = [&](const Item& p, const Item& q) -> int {
    if (p.c != q.c) return 0;
    if (p.len > 0) return std::min(p.len, q.len) + 1;
    return p.c == '+' ? 1 : 3;
  };
  std::vector<int> best((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> int& { return best[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;) {
      int v = std::max(at(i + 1, j), at(i, j + 1));
      if (const int w = weight(x[i], y[j]); w > 0) v = std::max(v, w + at(i + 1, j + 1));
      at(i, j) = v;
    }
  Pattern out;
  size_t firstI = n, firstJ = m, lastI = 0, lastJ = 0;
  for (size_t i = 0, j = 0; i < n && j < m;) {
    const int w = weight(x[i], y[j]);
    if (w > 0 && at(i, j) == w + at(i + 1, j + 1)) {
      out.items.push_back({x[i].c, std::min(x[i].len, y[j].len)});
      if (firstI == n) {
        firstI = i;
        firstJ = j;
      }
      lastI = i;
      lastJ = j;
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  out.fromStart = a.fromStart && b.fromStart && firstI == 0 && firstJ == 0;
  out.toEnd = a.toEnd && b.toEnd && !out.items.empty() && lastI + 1 == n && lastJ + 1 == m;
  return out;
}

// The rule of a shape: each run a share of its length; junctions kept or not; the first
// run tied to the start of the code and the last run and stroke end to its end, when the
// shape allows it and anchors are asked for.
std::string RuleText(const Pattern& p, double share, bool junctions, bool anchors) {
  std::vector<std::string> tokens;
  const std::vector<Item>& items = p.items;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.len > 0) {
      std::string t(static_cast<size_t>(std::max(1, static_cast<int>(item.len * share))), item.c);
      if (i == 0 && anchors && p.fromStart) t = "(" + t;
      tokens.push_back(t);
    } else if (item.c == '@' || item.c == '_') {
      // A code's first sign says how many stroke ends it has.
      if (i == 0 && p.fromStart) tokens.push_back(std::string("(") + item.c);
    } else if (item.c == '-') {
      if (anchors && p.toEnd && i + 1 == items.size() && i > 0 && items[i - 1].len > 0)
        tokens.back() += "-)";
      else
        tokens.push_back("-");
    } else if (item.c == '+' && junctions) {
      tokens.push_back("+");
    }
  }
  std::string text;
  for (const std::string& t : tokens) text += (text.empty() ? "" : ",") + t;
  return text;
}

// What a code offers, for a quick refusal before the token search: the longest run of each
// letter and the number of stroke ends and junctions.
struct Offer {
  std::array<int, 4> longest{};
  int ends = 0;
  int junctions = 0;
};

void Count(Offer& o, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsLetter(c)) {
      size_t j = i;
      while (j < text.size() && text[j] == c) ++j;
      int& l = o.longest[LetterIndex(c)];
      l = std::max(l, static_cast<int>(j - i));
      i = j;
      continue;
    }
    if (c == '-') ++o.ends;
    if (c == '+') ++o.junctions;
    ++i;
  }
}

bool Offers(const Offer& code, const Offer& need) {
  for (size_t l = 0; l < 4; ++l)
    if (code.longest[l] < need.longest[l]) return false;
  return code.ends >= need.ends && code.junctions >= need.junctions;
}

// The reader's test: every token found after the end of the one before.
bool Matches(const std::vector<std::string>& tokens, std::string_view code) {
  size_t from = 0;
  for (const std::string& t : tokens) {
    const size_t at = code.find(t, from);
    if (at == std::string_view::npos) return false;
    from = at + t.size();
  }
  return true;
}

std::vector<std::string> SplitTokens(const std::string& rule) {
  std::vector<std::string> tokens;
  size_t from = 0;
  for (;;) {
    const size_t comma = rule.find(',', from);
    tokens.push_back(rule.substr(from, comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return tokens;
}

// A rule ready to be tried on many codes.
struct Probe {
  std::vector<std::string> tokens;
  Offer need;
  explicit Probe(const std::string& text) : tokens(SplitTokens(text)) {
    for (const std::string& t : tokens) Count(need, t);
  }
};

struct Candidate {
  std::string text;
  std::vector<uint32_t> takes;  // codes it matches
  std::array<long, 10> all{};   // characters it matches, by digit
  std::array<long, 10> open{};  // of those, not yet taken by an earlier rule
};

// The distinct codes and how many characters of each digit gave them.
void Distinct(const std::vector<LabelledCode>& input, std::vector<std::string>& codes,
              std::vector<std::array<long, 10>>& counts) {
  std::vector<LabelledCode> sorted = input;
  std::sort(sorted.begin(), sorted.end(),
            [](const LabelledCode& a, const LabelledCode& b) { return a.Code < b.Code; });
  for (const LabelledCode& c : sorted) {
    if (codes.empty() || codes.back() != c.Code) {
      codes.push_back(c.Code);
      counts.push_back({});
    }
    counts.back()[static_cast<size_t>(c.Digit - '0')] += c.Count;
  }
}

// The candidate rules made from one code.
std::vector<std::string> CandidateRules(const std::string& code) {
  Pattern whole;
  whole.items = ItemsOf(code);
  int longest = 1;
  for (const Item& item : whole.items) longest = std::max(longest, item.len);
  std::set<std::string> out;
  // Runs at a share of their length; short runs (below a share of the longest) left out.
  for (const double least : {0.0, 0.1, 0.2, 0.3}) {
    Pattern p = whole;
    p.items.clear();
    for (size_t i = 0; i < whole.items.size(); ++i) {
      const Item& item = whole.items[i];
      if (item.len > 0 && least > 0 && item.len < std::max(2.0, least * longest)) {
        if (i == 0) p.fromStart = false;
        if (i + 2 == whole.items.size()) p.toEnd = false;
        continue;
      }
      p.items.push_back(item);
    }
    for (const double share : {1.0 / 3, 0.5, 2.0 / 3, 1.0})
      for (const bool junctions : {false, true})
        for (const bool anchors : {false, true}) out.insert(RuleText(p, share, junctions, anchors));
  }
  // Turns: where one run meets the next, a few steps of each ("tt" + "ss"), which hold
  // whatever the size of the digit.
  const std::vector<Item>& items = whole.items;
  for (const int steps : {1, 2, 3})
    for (const bool junctions : {false, true}) {
      std::vector<std::string> tokens;
      if (!items.empty() && (items[0].c == '@' || items[0].c == '_'))
        tokens.push_back(std::string("(") + items[0].c);
      for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.len > 0) {
          if (i + 1 < items.size() && items[i + 1].len > 0)
            tokens.push_back(std::string(static_cast<size_t>(std::min(steps, item.len)), item.c) +
                             std::string(static_cast<size_t>(std::min(steps, items[i + 1].len)),
                                         items[i + 1].c));
        } else if (item.c == '-') {
          tokens.push_back("-");
        } else if (item.c == '+' && junctions) {
          tokens.push_back("+");
        }
      }
      std::string text;
      for (const std::string& t : tokens) text += (text.empty() ? "" : ",") + t;
      if (!text.empty() && Matches(SplitTokens(text), code)) out.insert(text);
    }
  out.erase("");
  return {out.begin(), out.end()};
}

}  // namespace

std::vector<std::string> LearnRules(const std::vector<LabelledCode>& input,
                                    const LearnSettings& settings) {
  std::vector<std::string> codes;
  std::vector<std::array<long, 10>> counts;
  Distinct(input, codes, counts);
  std::vector<Offer> offers(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) Count(offers[i], codes[i]);
  auto total = [](const std::array<long, 10>& a) { return std::accumulate(a.begin(), a.end(), 0L); };
  // The digit most characters of a code were, and the codes of each digit.
  auto digitOf = [&](size_t i) {
    return static_cast<size_t>(std::max_element(counts[i].begin(), counts[i].end()) - counts[i].begin());
  };
  std::array<std::vector<uint32_t>, 10> byDigit;
  for (uint32_t i = 0; i < codes.size(); ++i) byDigit[digitOf(i)].push_back(i);
  // Characters of the digit and of other digits that a rule matches among all codes.
  auto tally = [&](const std::string& text, size_t digit) {
    const Probe probe(text);
    std::pair<long, long> r{0, 0};
    for (size_t i = 0; i < codes.size(); ++i)
      if (Offers(offers[i], probe.need) && Matches(probe.tokens, codes[i])) {
        r.first += counts[i][digit];
        r.second += total(counts[i]) - counts[i][digit];
      }
    return r;
  };

  std::vector<std::string> lines;

  std::vector<Candidate> pool;
  std::set<std::string> known;
  std::vector<std::vector<uint32_t>> takenBy(codes.size());  // code -> candidates
  std::vector<char> taken(codes.size(), 0);
  std::vector<char> source(codes.size(), 0);
  std::mt19937 rng(settings.Seed);
  const int threads = std::max(1, settings.Threads);

  // Grows the shape of a code by what it shares with other codes of its digit, for as
  // long as the rule of the shape takes more of the digit and stays pure.
  auto grow = [&](uint32_t i, std::mt19937& r) {
    const size_t digit = digitOf(i);
    Pattern shape;
    shape.items = ItemsOf(codes[i]);
    const std::vector<uint32_t>& same = byDigit[digit];
    std::pair<long, long> now = tally(RuleText(shape, 1.0, true, true), digit);
    for (size_t t = 0; t < settings.GrowthTries && same.size() > 1; ++t) {
      Pattern other;
      other.items = ItemsOf(codes[same[std::uniform_int_distribution<size_t>(0, same.size() - 1)(r)]]);
      const Pattern wider = Common(shape, other);
      if (wider.items.size() < 2) continue;
      const std::pair<long, long> then = tally(RuleText(wider, 1.0, true, true), digit);
      if (then.first > now.first &&
          static_cast<double>(then.second) * settings.Purity <= static_cast<double>(then.first)) {
        shape = wider;
        now = then;
      }
    }
    std::vector<std::string> texts;
    for (const double share : {0.6, 1.0})
      for (const bool junctions : {false, true})
        for (const bool anchors : {false, true}) texts.push_back(RuleText(shape, share, junctions, anchors));
    return texts;
  };

  // Makes candidates from up to SourcesPerRound untaken codes; false when none is left.
  auto round = [&]() {
    std::vector<uint32_t> open;
    for (uint32_t i = 0; i < codes.size(); ++i)
      if (!taken[i] && !source[i]) open.push_back(i);
    if (open.empty()) return false;
    std::shuffle(open.begin(), open.end(), rng);
    if (open.size() > settings.SourcesPerRound) open.resize(settings.SourcesPerRound);
    for (uint32_t i : open) source[i] = 1;
    // Each source's candidates, made in parallel with a generator of its own.
    std::vector<std::vector<std::string>> made(open.size());
    const unsigned seed = static_cast<unsigned>(rng());
    {
      std::vector<std::thread> workers;
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
          for (size_t s = static_cast<size_t>(t); s < open.size(); s += static_cast<size_t>(threads)) {
            std::mt19937 r(seed + static_cast<unsigned>(s));
            made[s] = CandidateRules(codes[open[s]]);
            for (std::string& text : grow(open[s], r)) made[s].push_back(std::move(text));
          }
        });
      for (std::thread& w : workers) w.join();
    }
    const size_t first = pool.size();
    for (std::vector<std::string>& texts : made)
      for (std::string& text : texts)
        if (!text.empty() && known.insert(text).second) pool.push_back(Candidate{std::move(text), {}, {}, {}});
    {
      std::vector<std::thread> workers;
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
          for (size_t k = first + static_cast<size_t>(t); k < pool.size(); k += static_cast<size_t>(threads)) {
            Candidate& c = pool[k];
            const Probe probe(c.text);
            for (uint32_t i = 0; i < codes.size(); ++i)
              if (Offers(offers[i], probe.need) && Matches(probe.tokens, codes[i])) c.takes.push_back(i);
          }
        });
      for (std::thread& w : workers) w.join();
    }
    for (size_t k = first; k < pool.size(); ++k) {
      Candidate& c = pool[k];
      for (uint32_t i : c.takes) {
        if (!taken[i]) takenBy[i].push_back(static_cast<uint32_t>(k));
        for (size_t d = 0; d < 10; ++d) {
          c.all[d] += counts[i][d];
          if (!taken[i]) c.open[d] += counts[i][d];
        }
      }
    }
    return true;
  };

  round();
  for (;;) {
    double bestScore = 0;
    size_t best = pool.size();
    size_t bestDigit = 0;
    for (size_t k = 0; k < pool.size(); ++k) {
      const Candidate& c = pool[k];
      size_t digit = 0;
      for (size_t d = 1; d < 10; ++d)
        if (c.open[d] > c.open[digit]) digit = d;
      const long take = c.open[digit];
      if (take == 0) continue;
      const long openOthers = total(c.open) - take;
      if (static_cast<double>(openOthers) * settings.Purity > static_cast<double>(take)) continue;
      const long others = total(c.all) - c.all[digit];
      const double score = static_cast<double>(take) -
                           settings.Purity * static_cast<double>(openOthers) -
                           settings.OtherDigitPenalty * static_cast<double>(others - openOthers);
      const bool better =
          best == pool.size() || score > bestScore ||
          (score == bestScore &&
           (c.text.size() < pool[best].text.size() ||
            (c.text.size() == pool[best].text.size() && c.text < pool[best].text)));
      if (better) {
        best = k;
        bestScore = score;
        bestDigit = digit;
      }
    }
    if (best == pool.size()) {
      if (round()) continue;
      break;
    }
    lines.push_back(std::string(1, static_cast<char>('0' + bestDigit)) + "," + pool[best].text);
    for (uint32_t i : pool[best].takes) {
      if (taken[i]) continue;
      taken[i] = 1;
      for (uint32_t k : takenBy[i])
        for (size_t d = 0; d < 10; ++d) pool[k].open[d] -= counts[i][d];
    }
  }
  return lines;
}

std::vector<std::string> PruneRules(const std::vector<std::string>& rules,
                                    const std::vector<LabelledCode>& check, double wrongCost,
                                    int threads) {
  std::vector<std::string> codes;
  std::vector<std::array<long, 10>> counts;
  Distinct(check, codes, counts);
  // The rules each code matches, in list order.
  std::vector<std::vector<uint32_t>> matching(codes.size());
  {
    std::vector<Probe> probes;
    for (const std::string& rule : rules) {
      const size_t comma = rule.find(',');
      probes.emplace_back(comma == std::string::npos ? std::string() : rule.substr(comma + 1));
    }
    std::vector<std::thread> workers;
    const int n = std::max(1, threads);
    for (int t = 0; t < n; ++t)
      workers.emplace_back([&, t] {
        for (size_t i = static_cast<size_t>(t); i < codes.size(); i += static_cast<size_t>(n)) {
          Offer offer;
          Count(offer, codes[i]);
          for (uint32_t k = 0; k < probes.size(); ++k)
            if (Offers(offer, probes[k].need) && Matches(probes[k].tokens, codes[i]))
              matching[i].push_back(k);
        }
      });
    for (std::thread& w : workers) w.join();
  }
  std::vector<char> kept(rules.size(), 1);
  auto firstKept = [&](size_t i) -> int {
    for (const uint32_t k : matching[i])
      if (kept[k]) return static_cast<int>(k);
    return -1;
  };
  // What the code's characters are worth when read by rule k (-1: none, read blank).
  auto worth = [&](size_t i, int k) {
    if (k < 0) return 0.0;
    const size_t digit = static_cast<size_t>(rules[static_cast<size_t>(k)][0] - '0');
    if (digit > 9) return 0.0;
    const long all = std::accumulate(counts[i].begin(), counts[i].end(), 0L);
    return static_cast<double>(counts[i][digit]) -
           wrongCost * static_cast<double>(all - counts[i][digit]);
  };
  std::vector<std::vector<uint32_t>> readBy(rules.size());  // rule -> codes it reads
  for (size_t i = 0; i < codes.size(); ++i)
    if (const int k = firstKept(i); k >= 0) readBy[static_cast<size_t>(k)].push_back(static_cast<uint32_t>(i));
  for (;;) {
    double bestGain = 0;
    size_t best = rules.size();
    for (size_t k = 0; k < rules.size(); ++k) {
      if (!kept[k] || readBy[k].empty()) continue;
      kept[k] = 0;
      double gain = 0;
      for (const uint32_t i : readBy[k]) gain += worth(i, firstKept(i)) - worth(i, static_cast<int>(k));
      kept[k] = 1;
      // A gain below one character is left: it would follow the check set, not the hands.
      if (gain >= 1 && gain > bestGain) {
        bestGain = gain;
        best = k;
      }
    }
    if (best == rules.size()) break;
    kept[best] = 0;
    for (const uint32_t i : readBy[best])
      if (const int k = firstKept(i); k >= 0) readBy[static_cast<size_t>(k)].push_back(i);
    readBy[best].clear();
  }
  std::vector<std::string> out;
  for (size_t k = 0; k < rules.size(); ++k)
    if (kept[k]) out.push_back(rules[k]);
  return out;
}

}  // namespace qvr::digits
