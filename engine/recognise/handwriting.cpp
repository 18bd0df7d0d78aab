/*
 * Reads handwritten digits in a number field. HandwritingReader cuts the field into connected dark
 * components on a working bitmap and hands each accepted box to its Tracer. The Tracer thins the
 * box to a one-pixel skeleton on a grid, clears stair corners, marks ends and junctions, prunes
 * short spurs and walks the strokes in a fixed order into a text code. RuleList answers with the
 * result of the first rule line whose tokens all occur in that code in order, after a counting
 * prefilter. Rules come from rantai.txt and junction codes from SIMPANG.txt, shipped or from a
 * folder.
 */
#include "engine/recognise/handwriting.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Direction codes 2 to 9: north, north-east, east, south-east, south, south-west, west,
// north-west (y grows downwards).
constexpr std::array<Point, 8> kNeighbour = {
    Point{0, -1}, Point{1, -1}, Point{1, 0},  Point{1, 1},
    Point{0, 1},  Point{-1, 1}, Point{-1, 0}, Point{-1, -1}};
// The letter written for a step in direction k: north and north-east give 'u', east and south-east
// 't', south and south-west 's', west and north-west 'b'.
constexpr char kStepLetter[8] = {'u', 'u', 't', 't', 's', 's', 'b', 'b'};

}  // namespace

// ---- Rules ----

const std::vector<std::string>& BuiltInJunctionCodes() {
  // Direction-code triples, digits ascending as MarkEndsAndJunctions builds them, that make a cell
  // with exactly three skeleton neighbours a junction; used when SIMPANG.txt cannot be read or
  // gives no code.
  static const std::vector<std::string> codes = {"246", "247", "248", "257", "258", "268",
                                                 "357", "358", "359", "368", "369", "379",
                                                 "468", "469", "479", "579"};
  return codes;
}

namespace {

// The rules of rantai.txt and the junction codes of SIMPANG.txt at those paths.
TracerRules ReadTracerRules(const std::filesystem::path& ruleFile,
                            const std::filesystem::path& junctionFile) {
  TracerRules rules;
  // ReadLines is given rules.Unreadable to fill; when the rule file cannot be read, Mrule keeps
  // its default.
  if (auto lines = ReadLines(ruleFile, FileKind::Rules, &rules.Unreadable)) rules.Mrule = std::move(*lines);
  // Junction codes are trimmed and blank lines skipped; an unreadable file falls back to the
  // built-in codes, and a file of only blank lines leaves memosimpang empty, which
  // MarkEndsAndJunctions also replaces by the built-in codes.
  if (auto lines = ReadLines(junctionFile, FileKind::Settings)) {
    for (const std::string& line : *lines)
      if (!Trim(line).empty()) rules.memosimpang.push_back(Trim(line));
  } else {
    rules.memosimpang = BuiltInJunctionCodes();
  }
  return rules;
}

// What a piece of trace code holds (RuleList::Needs).
RuleList::Needs HoldsOf(std::string_view text) {
  // Item 0 is the length, items 1 to 4 the counts of u, t, s and b, items 5 to 8 the longest run
  // of each of those letters, item 9 the '-' and item 10 the '+'; every count stops at UINT16_MAX.
  // For "uuts-": 5, 2, 1, 1, 0, 2, 1, 1, 0, 1, 0.
  RuleList::Needs h{};
  auto add = [&](size_t item, size_t n) {
    h[item] = static_cast<uint16_t>(std::min<size_t>(h[item] + n, UINT16_MAX));
  };
  add(0, text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    const size_t letter = c == 'u' ? 0 : c == 't' ? 1 : c == 's' ? 2 : c == 'b' ? 3 : 4;
    if (letter < 4) {
      size_t j = i;
      while (j < text.size() && text[j] == c) ++j;
      add(1 + letter, j - i);
      h[5 + letter] = std::max(h[5 + letter], static_cast<uint16_t>(std::min<size_t>(j - i, UINT16_MAX)));
      i = j;
      continue;
    }
    if (c == '-') add(9, 1);
    if (c == '+') add(10, 1);
    ++i;
  }
  return h;
}

// Whether what a code holds is enough for what a line asks, item by item.
bool Holds(const RuleList::Needs& code, const RuleList::Needs& asked) {
  bool all = true;
  for (size_t k = 0; k < asked.size(); ++k) all &= asked[k] <= code[k];
  return all;
}

}  // namespace

TracerRules LoadTracerRules(const std::filesystem::path& folder) {
  return ReadTracerRules(ResolvePathNoCase(folder / "rantai.txt"),
                         ResolvePathNoCase(folder / "SIMPANG.txt"));
}

// Loaded once, on the first call, and shared by every later caller.
const TracerRules& ShippedTracerRules() {
  static const TracerRules rules =
      ReadTracerRules(ShippedFile("rantai.txt"), ShippedFile("SIMPANG.txt"));
  return rules;
}

// Reads the shipped rule file again only for the reason ReadFileBytes leaves in why.
std::string ShippedRulesUnreadable() {
  std::string why;
  ReadFileBytes(ShippedFile("rantai.txt"), FileKind::Rules, &why);
  return why;
}

// Lines without a double quote take the fast split into views of the line; quoted lines are split
// and unquoted into strings that live until Add has copied them into text_ and results_. Each rule
// keeps its line index, so skipped lines leave gaps and FirstMatchingLine still reports file
// lines.
RuleList::RuleList(const std::vector<std::string>& lines) : lineCount_(lines.size()) {
  std::vector<std::string_view> fields;
  std::map<std::string, uint32_t, std::less<>> results;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.find('"') == std::string::npos) {
      SplitUnquotedCommaText(line, fields);
      Add(n, fields, results);
    } else {
      const std::vector<std::string> quoted = SplitCommaText(line);
      Add(n, std::vector<std::string_view>(quoted.begin(), quoted.end()), results);
    }
  }
  // Each block of kBlock rules keeps the item-by-item minimum of their needs: a code short of that
  // minimum in any item fails every rule of the block, so FirstMatch can skip the block whole.
  for (size_t first = 0; first < rules_.size(); first += kBlock) {
    Needs least = rules_[first].needs;
    for (size_t i = first + 1; i < std::min(rules_.size(), first + kBlock); ++i)
      for (size_t k = 0; k < least.size(); ++k) least[k] = std::min(least[k], rules_[i].needs[k]);
    blocks_.push_back(least);
  }
}

void RuleList::Add(size_t line, const std::vector<std::string_view>& fields,
                   std::map<std::string, uint32_t, std::less<>>& results) {
  // A blank line, a line without tokens, and a line with an empty token never match.
  if (fields.size() < 2) return;
  if (std::any_of(fields.begin() + 1, fields.end(), [](std::string_view t) { return t.empty(); }))
    return;
  Rule rule;
  rule.line = static_cast<uint32_t>(line);
  // fields[0] is the result; the remaining fields are tokens, stored end to end in text_ and
  // referenced by offset and size.
  rule.firstToken = static_cast<uint32_t>(tokens_.size());
  rule.tokenCount = static_cast<uint32_t>(fields.size() - 1);
  // Most lines read as one of a few results, kept once each.
  auto known = results.find(fields[0]);
  if (known == results.end()) {
    known = results.emplace(std::string(fields[0]), static_cast<uint32_t>(results_.size())).first;
    results_.emplace_back(fields[0]);
  }
  rule.result = known->second;
  // Tokens occur without overlap, so the code holds at least their characters, step letters,
  // ends and junctions together, and each run of a letter inside one token.
  for (size_t f = 1; f < fields.size(); ++f) {
    const std::string_view token = fields[f];
    tokens_.push_back(Token{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(token.size())});
    text_ += token;
    const Needs h = HoldsOf(token);
    // Two tokens "uu" and "u" thus need three u's in all but a longest u-run of only 2.
    for (size_t k = 0; k < h.size(); ++k)
      rule.needs[k] = k >= 5 && k < 9
                          ? std::max(rule.needs[k], h[k])
                          : static_cast<uint16_t>(std::min<int>(rule.needs[k] + h[k], UINT16_MAX));
  }
  rules_.push_back(rule);
}

const RuleList::Rule* RuleList::FirstMatch(std::string_view code, size_t from) const {
  const Needs holds = HoldsOf(code);
  // Rules are stored in line order, so lower_bound finds the first rule on line from or later.
  size_t i = static_cast<size_t>(
      std::lower_bound(rules_.begin(), rules_.end(), from,
                       [](const Rule& r, size_t line) { return r.line < line; }) -
      rules_.begin());
  while (i < rules_.size()) {
    // A block is skipped only at its first rule; a start inside a block tests its remaining rules
    // one by one up to the next boundary.
    if (i % kBlock == 0 && !Holds(holds, blocks_[i / kBlock])) {
      i += kBlock;
      continue;
    }
    const Rule& rule = rules_[i++];
    if (!Holds(holds, rule.needs)) continue;
    // Each token is searched after the end of the previous one, taking the leftmost occurrence,
    // which leaves the most room for later tokens; so tokens must appear in order and without
    // overlap. Tokens "uu" and "s" match "(uutss-)": "uu" at 1, then "s" inside "tss-)".
    std::string_view rest = code;
    bool all = true;
    for (uint32_t t = 0; t < rule.tokenCount && all; ++t) {
      const Token& token = tokens_[rule.firstToken + t];
      const size_t at = rest.find(std::string_view(text_).substr(token.at, token.size));
      all = at != std::string_view::npos;
      if (all) rest.remove_prefix(at + token.size);
    }
    if (all) return &rule;
  }
  return nullptr;
}

std::string RuleList::Match(std::string_view code) const {
  const Rule* rule = FirstMatch(code);
  // No matching rule gives an empty string.
  return rule ? results_[rule->result] : std::string();
}

std::optional<size_t> RuleList::FirstMatchingLine(std::string_view code, size_t from) const {
  const Rule* rule = FirstMatch(code, from);
  return rule ? std::optional<size_t>(rule->line) : std::nullopt;
}

std::string MatchRule(const std::vector<std::string>& rules, const std::string& code) {
  // Builds the whole list, blocks included, for this one match; matching many codes is cheaper
  // with one kept RuleList.
  return RuleList(rules).Match(code);
}

// ---- Thinning ----

std::vector<Point> ThinPoints(const std::vector<Point>& input) {
  // Deletes border points in repeated passes until a pass deletes none; surviving points keep
  // their input order.
  std::vector<Point> points = input;
  if (points.empty()) return points;
  int maxX = 0, maxY = 0;
  for (const Point& p : points) {
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // Two background cells of margin on every side.
  const int W = maxX + 5;
  const int H = maxY + 5;
  std::vector<uint8_t> raster(static_cast<size_t>(W) * H, 0);
  // Reads in point coordinates, shifted by the margin; anything off the raster reads as
  // background.
  auto at = [&](int x, int y) -> int {
    x += 2;
    y += 2;
    if (x < 0 || y < 0 || x >= W || y >= H) return 0;
    return raster[static_cast<size_t>(y) * W + x];
  };
  for (const Point& p : points) raster[static_cast<size_t>(p.y + 2) * W + p.x + 2] = 1;
  // A: the number of 0-to-1 changes around (x, y), P2 ... P9 and back to P2.
  auto changes = [&](int x, int y) {
    int a = 0;
    for (int k = 0; k < 8; ++k) {
      const Point n = kNeighbour[k];
      const Point m = kNeighbour[(k + 1) % 8];
      if (at(x + n.x, y + n.y) == 0 && at(x + m.x, y + m.y) == 1) ++a;
    }
    return a;
  };
  // Each pass marks against the unchanged raster and deletes afterwards, so no deletion affects
  // another test of the same pass.
  for (;;) {
    std::vector<size_t> marked;
    for (size_t i = 0; i < points.size(); ++i) {
      const int x = points[i].x, y = points[i].y;
      // p[2] to p[9] are the neighbours north, north-east, east, south-east, south, south-west,
      // west and north-west.
      int p[10];
      int b = 0;
      for (int k = 0; k < 8; ++k) {
        p[k + 2] = at(x + kNeighbour[k].x, y + kNeighbour[k].y);
        b += p[k + 2];
      }
      // A point stays when it has fewer than 2 or more than 6 point neighbours, or when its ring
      // has other than exactly one 0-to-1 change.
      if (b < 2 || b > 6) continue;
      if (changes(x, y) != 1) continue;
      // When east, south and west are all points, the point is deleted only if its south
      // neighbour's ring has other than one change; likewise with north, east and south and the
      // east neighbour.
      if (!(p[4] * p[6] * p[8] == 0 || changes(x, y + 1) != 1)) continue;
      if (p[2] * p[4] * p[6] == 0 || changes(x + 1, y) != 1) marked.push_back(i);
    }
    if (marked.empty()) break;
    // Marked indices are ascending, so one merge pass drops them and keeps the rest in order.
    for (size_t i : marked) raster[static_cast<size_t>(points[i].y + 2) * W + points[i].x + 2] = 0;
    std::vector<Point> kept;
    kept.reserve(points.size() - marked.size());
    size_t m = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (m < marked.size() && marked[m] == i) {
        ++m;
        continue;
      }
      kept.push_back(points[i]);
    }
    points.swap(kept);
  }
  return points;
}

// ---- Tracer ----

Tracer::Tracer(const DarkPixelArray& pageBits, const TracerRules& rules)
    : page_(pageBits), rules_(rules) {}

// Cells off the grid count as empty, so neighbour scans at the border need no checks of their own.
bool Tracer::Empty(int c, int r) const {
  if (c < 0 || r < 0 || c >= Columns || r >= Rows) return true;
  return Grid[static_cast<size_t>(r) * Columns + c].empty();
}

void Tracer::BuildCharGrid(const CharBox& box) {
  // Box bounds are inclusive here; the grid has one empty column and row before the points and two
  // after them.
  const int width = std::max(0, box.Right - box.Left);
  const int height = std::max(0, box.Bottom - box.Top);
  Columns = width + 4;
  Rows = height + 4;
  Grid.assign(static_cast<size_t>(Columns) * Rows, std::string());
  std::vector<Point> points;
  for (int y = box.Top; y <= box.Bottom; ++y)
    for (int x = box.Left; x <= box.Right; ++x)
      if (page_.Get(x, y)) points.push_back(Point{x - box.Left, y - box.Top});
  points = ThinPoints(points);
  // "o" marks a skeleton point not yet walked; later steps write "x" for a junction, a number for
  // an end, "$" for a spur being walked, "*" for a stroke start and step letters for walked
  // points.
  for (const Point& p : points) Cell(p.x + 1, p.y + 1) = "o";
  // The point count sets MaxSpur in MarkEndsAndJunctions.
  ThinnedPoints = static_cast<int>(points.size());
}

// Fills the grid from text rows, each '#' a point, with the same margins as BuildCharGrid and no
// thinning.
void Tracer::SetGrid(const std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& r : rows) width = std::max(width, r.size());
  Columns = static_cast<int>(width) + 4;
  Rows = static_cast<int>(rows.size()) + 4;
  Grid.assign(static_cast<size_t>(Columns) * Rows, std::string());
  ThinnedPoints = 0;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == '#') {
        Cell(static_cast<int>(x) + 1, static_cast<int>(y) + 1) = "o";
        ++ThinnedPoints;
      }
}

// Where two points touch diagonally, the corner cell that also joins them is cleared, leaving a
// single diagonal step; it stays when it touches a point beyond the diagonal, (c - 2, r - 1) or (c
// + 1, r + 2), which clearing would cut off. Clears happen in place and affect later tests.
void Tracer::RemoveStairCorners() {
  auto isO = [&](int c, int r) { return !Empty(c, r) && Cell(c, r) == "o"; };
  auto clear = [&](int c, int r) {
    if (c >= 0 && r >= 0 && c < Columns && r < Rows) Cell(c, r).clear();
  };
  for (int r = 1; r <= Rows - 2; ++r)
    for (int c = 1; c <= Columns - 2; ++c)
      if (isO(c, r) && isO(c - 1, r + 1)) {
        if (Empty(c - 2, r - 1)) clear(c - 1, r);
        if (Empty(c + 1, r + 2)) clear(c, r + 1);
      }
  // The same for diagonals running down to the right, with the mirrored outer cells.
  for (int r = 1; r <= Rows - 2; ++r)
    for (int c = 1; c <= Columns - 2; ++c)
      if (isO(c, r) && isO(c + 1, r + 1)) {
        if (Empty(c - 1, r + 2)) clear(c, r + 1);
        if (Empty(c + 2, r - 1)) clear(c + 1, r);
      }
}

int Tracer::MarkEndsAndJunctions() {
  Ends.clear();
  Start = -1;
  const std::vector<std::string>& junctions =
      rules_.memosimpang.empty() ? BuiltInJunctionCodes() : rules_.memosimpang;
  for (int r = 1; r <= Rows - 2; ++r)
    for (int c = 1; c <= Columns - 2; ++c) {
      if (Empty(c, r)) continue;
      // The direction codes of non-empty neighbours, ascending; marks written earlier in this scan
      // still count. A cell with points north, east and south gets "246".
      std::string code;
      for (int k = 0; k < 8; ++k) {
        const int nc = c + kNeighbour[k].x, nr = r + kNeighbour[k].y;
        if (!Empty(nc, nr) && !Trim(Cell(nc, nr)).empty()) code += char('2' + k);
      }
      // One neighbour makes an end, numbered from 1 in scan order with its cell index r * Columns
      // + c kept in Ends; three neighbours in the junction list make an "x"; any other cell stays
      // "o".
      if (code.size() == 1) {
        Ends.push_back(r * Columns + c);
        Cell(c, r) = std::to_string(Ends.size());
      } else if (code.size() == 3 &&
                 std::find(junctions.begin(), junctions.end(), code) != junctions.end()) {
        Cell(c, r) = "x";
      }
    }
  // A spur may be at most 8 per cent of the points, rounded half to even, and never more than 4
  // cells: 30 points give round(2.4) = 2, 100 points give 4.
  MaxSpur = std::min(4, RoundHalfEven(0.08 * ThinnedPoints));
  int count = static_cast<int>(Ends.size());
  // Ends are tried from last to first, so Start ends as the first surviving end in scan order and
  // stays -1 only when none survived; the count returned is the ends kept.
  for (int i = static_cast<int>(Ends.size()) - 1; i >= 0; --i) {
    if (PruneSpur(Ends[i])) --count;
    else Start = Ends[i];
  }
  return count;
}

// Walks from an end along "o" and "x" cells, taking the first in direction order and marking each
// step "$" so it is not walked again. Reaching an "x" within MaxSpur cells clears the walk and
// turns the junction back into "o", as it lost a branch: with MaxSpur 3, an end, two "o" cells and
// then an "x" is pruned. A walk grown past MaxSpur is restored to "o", end included, and kept.
bool Tracer::PruneSpur(int endCell) {
  std::vector<int> walk{endCell};
  int current = endCell;
  for (;;) {
    if (static_cast<int>(walk.size()) > MaxSpur) {
      for (int cell : walk) Grid[cell] = "o";
      return false;
    }
    const int c = current % Columns, r = current / Columns;
    int next = -1;
    bool junction = false;
    for (int k = 0; k < 8 && next < 0; ++k) {
      const int nc = c + kNeighbour[k].x, nr = r + kNeighbour[k].y;
      if (Empty(nc, nr)) continue;
      const std::string& mark = Cell(nc, nr);
      if (mark == "o" || mark == "x") {
        next = nr * Columns + nc;
        junction = mark == "x";
      }
    }
    if (next < 0) return false;  // a dead end: the walk keeps its marks
    if (junction) {
      for (int cell : walk) Grid[cell].clear();
      Grid[next] = "o";
      return true;
    }
    Grid[next] = "$";
    current = next;
    walk.push_back(next);
  }
}

// Marks the start "*", then steps to the first "o" or "x" neighbour in direction order, writing
// its step letter, or '+' for a junction, into the cell so it is never entered again; the stroke
// ends where no such neighbour is left.
std::string Tracer::TraceStroke(int startCell) {
  Grid[startCell] = "*";
  const int sc = startCell % Columns, sr = startCell / Columns;
  int c = sc, r = sr;
  int steps = -1;
  std::string code;
  for (;;) {
    ++steps;
    int k = 0;
    for (; k < 8; ++k) {
      const int nc = c + kNeighbour[k].x, nr = r + kNeighbour[k].y;
      if (Empty(nc, nr)) continue;
      const std::string& mark = Cell(nc, nr);
      if (mark == "o" || mark == "x") break;
    }
    if (k == 8) break;
    c += kNeighbour[k].x;
    r += kNeighbour[k].y;
    const char letter = Cell(c, r) == "x" ? '+' : kStepLetter[k];
    Cell(c, r) = std::string(1, letter);
    code += letter;
    // steps counts the moves before this one, so only from the eleventh move on can coming back
    // beside the start end the stroke.
    if (std::abs(c - sc) <= 1 && std::abs(r - sr) <= 1 && steps > 9) break;  // a closed loop
  }
  return SmoothStroke(code);
}

std::string SmoothStroke(std::string code) {
  // A single letter between two equal letters takes their value, so "uutuu" becomes "uuuuu"; '+'
  // neither changes nor spreads. The work goes left to right in place, so a change is seen by the
  // next position.
  for (size_t i = 1; i + 1 < code.size(); ++i)
    if (code[i] != '+' && code[i - 1] == code[i + 1] && code[i - 1] != '+') code[i] = code[i - 1];
  return code;
}

std::string SmoothTraceCode(std::string code) {
  // Like SmoothStroke over the whole code, with '-' also kept; in addition a letter just before
  // '-' takes the letter before it, so "uuts-" becomes "uutt-".
  for (size_t i = 1; i + 1 < code.size(); ++i) {
    const char ch = code[i];
    if (ch == '+' || ch == '-') continue;
    if ((code[i - 1] == code[i + 1] && code[i - 1] != '+') || code[i + 1] == '-')
      code[i] = code[i - 1];
  }
  return code;
}

std::string Tracer::BuildTraceCode() {
  // The code opens with "_" when no end survived, with "@", the stroke from Start and "-" when one
  // did, and otherwise with the stroke from Start followed by "-", or "_" when that stroke is
  // empty. Every "o" left afterwards, in row order, starts another stroke followed by "-".
  const int n = MarkEndsAndJunctions();
  std::string code;
  if (n == 0) {
    code = "_";
  } else if (n == 1) {
    code = "@" + Trim(TraceStroke(Start)) + "-";
  } else {
    const std::string t = Trim(TraceStroke(Start));
    code = t + (t.empty() ? "_" : "-");
  }
  for (int r = 1; r <= Rows - 2; ++r)
    for (int c = 1; c <= Columns - 2; ++c)
      if (!Empty(c, r) && Cell(c, r) == "o") code += TraceStroke(r * Columns + c) + "-";
  // Parentheses appear nowhere else in a code, so a rule token holding "(" or ")" can match only
  // at the code's start or end.
  LastCode = "(" + SmoothTraceCode(code) + ")";
  return LastCode;
}

char Tracer::RecogniseCharacter(const CharBox& box) {
  BuildCharGrid(box);
  RemoveStairCorners();
  // The appended space makes result[0] a space when no rule matches.
  const std::string result = rules_.Mrule.Match(BuildTraceCode()) + " ";
  return result[0];
}

// ---- Segmenter ----

NumberFieldBox NumberFieldBoxAt(Point firstCell, int cellWidth, double scaleX, double scaleY,
                                int columns, int rows) {
  // Half a cell across and down, rounded half to even. With cellWidth 16, scaleX 1.5 and scaleY
  // 1.25: a = 12, f = 10; from (100, 200) with 5 columns and 1 row the box runs from (112, 190) to
  // (232, 220).
  const int a = RoundHalfEven(cellWidth * scaleX / 2);
  const int f = RoundHalfEven(cellWidth * scaleY / 2);
  NumberFieldBox box;
  box.Left = firstCell.x + a;
  box.Top = firstCell.y - f;
  box.Right = box.Left + 2 * a * columns;
  box.Bottom = box.Top + 3 * f * rows;
  return box;
}

// num_ is the working bitmap that segmentation erases; the tracer reads the untouched page.
HandwritingReader::HandwritingReader(DarkPixelArray& pageBitsNum, const DarkPixelArray& pageBits,
                                     const TracerRules& rules, EngineUi& ui)
    : num_(pageBitsNum), page_(pageBits), tracer_(pageBits, rules), ui_(ui) {}

void HandwritingReader::FillComponent(int x0, int y0) {
  // Depth first with an explicit stack of frames (pixel, next neighbour to visit), in the
  // order a recursive fill would visit them, so the 120-pixel cap stops at the same pixels.
  static constexpr Point kOrder[8] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1},
                                       {1, 0}, {-1, 0},  {0, 1},  {0, -1}};
  struct Frame {
    int x, y, next;
  };
  // Enters a pixel; true when the fill goes on to its neighbours.
  auto enter = [&](int x, int y) {
    // A pixel counts only when dark, on the array and between five columns left of the field and
    // its right edge; it is then erased, so it is never entered twice and the component is gone
    // from num_ afterwards. Once the box exceeds 120 pixels in width or height, the pixel is still
    // taken but its neighbours are not.
    if (x < fieldLeft_ - 5 || x > fieldRight_ || !num_.Inside(x, y) || !num_.Get(x, y))
      return false;
    num_.Set(x, y, false);
    ++ComponentPixels;
    Component.Left = std::min(Component.Left, x);
    Component.Right = std::max(Component.Right, x);
    Component.Top = std::min(Component.Top, y);
    Component.Bottom = std::max(Component.Bottom, y);
    return !(Component.Bottom - Component.Top > 120 || Component.Right - Component.Left > 120);
  };
  std::vector<Frame> stack;
  if (enter(x0, y0)) stack.push_back(Frame{x0, y0, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == 8) {
      stack.pop_back();
      continue;
    }
    const int nx = f.x + kOrder[f.next].x;
    const int ny = f.y + kOrder[f.next].y;
    ++f.next;
    if (enter(nx, ny)) stack.push_back(Frame{nx, ny, 0});
  }
}

bool HandwritingReader::TakeComponent(int x, int y) {
  // 9999 is a sentinel: a start pixel that is not taken leaves Left at 9999 and fails the Left <
  // 9000 test.
  Component = CharBox{9999, 9999, 0, 0};
  ComponentPixels = 0;
  FillComponent(x, y);
  // Acceptance needs Left at least 2, more than one column and a height over 13 rows, so a 3 by 3
  // dot is rejected and its pixels stay erased. Right and Bottom then become one past the last
  // pixel.
  const bool accepted = Component.Left >= 2 && Component.Left < 9000 &&
                        Component.Right - Component.Left > 0 &&
                        Component.Bottom - Component.Top > 13;
  Component.Right += 1;
  Component.Bottom += 1;
  return accepted;
}

void HandwritingReader::ReadHandwrittenNumber(int left, int top, int right, int bottom,
                                              std::string& result) {
  fieldLeft_ = left;
  fieldRight_ = right;
  ui_.DrawFrame(left, top, right, bottom, TraceColor{0, 255, 255});
  CharBoxes.clear();
  // First search, column by column; a rejected component is gone, so the scan starts over.
  bool found = false;
  for (;;) {
    // Scans column by column from the left, each column top to bottom, stopping at the first dark
    // pixel.
    int fx = -1, fy = -1;
    for (int x = left; x <= right && fx < 0; ++x)
      for (int y = top; y <= bottom; ++y)
        if (num_.Get(x, y)) {
          fx = x;
          fy = y;
          break;
        }
    if (fx < 0) break;
    if (TakeComponent(fx, fy)) {
      found = true;
      break;
    }
  }
  if (!found) return;  // an empty field keeps the value it came with
  CharBoxes.push_back(Component);
  CharBox previous = Component;
  int start = Component.Right + 4;
  // Following search along the middle row of the last character.
  for (;;) {
    // Only the middle row of the previous box is scanned, from four columns past its end; fewer
    // than ten columns left in the field ends the search.
    const int row = Div(previous.Top + previous.Bottom, 2);
    if (start + 10 > right) break;
    bool accepted = false;
    for (;;) {
      int fx = -1;
      for (int x = start; x <= right; ++x)
        if (num_.Get(x, row)) {
          fx = x;
          break;
        }
      if (fx < 0) break;
      if (TakeComponent(fx, row)) {
        accepted = true;
        break;
      }
    }
    if (!accepted) break;
    // A component reaching left of the previous box's end replaces that box instead of adding one.
    if (Component.Left < previous.Right) CharBoxes.back() = Component;
    else CharBoxes.push_back(Component);
    previous = Component;
    start = Component.Right + 4;
  }
  // Segmentation always runs, filling CharBoxes and erasing num_; a result that already holds text
  // is kept and recognition is skipped.
  if (!Trim(result).empty()) return;
  result = RecogniseCharBoxes();
}

std::string HandwritingReader::RecogniseCharBoxes() {
  std::string text;
  Codes.clear();
  // Each box is recognised on its own; Codes keeps its trace code at the same index, and a box
  // that no rule matches adds a space.
  for (const CharBox& box : CharBoxes) {
    const char c = tracer_.RecogniseCharacter(box);
    Codes.push_back(tracer_.LastCode);
    ui_.DrawFrame(box.Left, box.Top, box.Right, box.Bottom, TraceColor{255, 0, 255});
    ui_.DrawLabel(box.Left, box.Top - 32, std::string(1, c), TraceColor{0, 0, 255});
    text += c;
  }
  return text;
}

}  // namespace qvr
