#pragma once
// Handwritten number fields. The segmenter (Traster) cuts the field's box into characters,
// connected groups of dark pixels taken left to right; the stroke recogniser (Ttracer)
// thins one character to a skeleton, finds its ends and junctions, cuts short spurs,
// follows its strokes writing each step as a compass letter, and looks the code up in a
// list of rules ("result,token,token,...": the tokens must occur in the code in order).
//
// Step letters: "u" north or north-east, "t" east or south-east, "s" south or south-west,
// "b" west or north-west, "+" onto a junction; "-" ends a stroke, "@" starts a code with
// one stroke end, "_" one without ends; the whole code stands in brackets.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"

namespace qvr {

// One character's rectangle in page pixels; Right and Bottom lie one past its pixels.
struct CharBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const CharBox&, const CharBox&) = default;
};

// The rule lines ("result,token,token,..."), each split once when the list is made, with
// what a code must hold for the line to match at all (enough characters, enough of each step
// letter, long enough runs, enough stroke ends and junctions), so that a list of many
// thousand rules made from samples is quick to try. The lines are kept in blocks, each with
// the least any of its lines asks, so that a code passes over a block none of whose lines it
// can hold without looking at them one by one.
class RuleList {
 public:
  RuleList() = default;
  RuleList(const std::vector<std::string>& lines);  // NOLINT: a list of lines is a rule list
  RuleList(std::initializer_list<std::string> lines) : RuleList(std::vector<std::string>(lines)) {}

  bool empty() const { return lineCount_ == 0; }
  size_t size() const { return lineCount_; }  // lines, blank ones and those that never match too
  // The result field of the first line whose tokens all occur in the code in order without
  // overlap; empty when none does.
  std::string Match(std::string_view code) const;
  // The number (from 0) of that line among the lines the list was made of, trying the
  // lines from that number on.
  std::optional<size_t> FirstMatchingLine(std::string_view code, size_t from = 0) const;

  // What a code holds, or a line asks of it: characters in all, "u", "t", "s" and "b" in all,
  // the longest run of each of them (in one token, for a line), "-" and "+".
  using Needs = std::array<uint16_t, 11>;

 private:
  struct Rule {
    Needs needs{};
    uint32_t line = 0;
    uint32_t firstToken = 0;  // in tokens_
    uint32_t tokenCount = 0;
    uint32_t result = 0;      // in results_
  };
  struct Token {
    uint32_t at = 0;  // in text_
    uint32_t size = 0;
  };
  // The first rule, from rule number `from` on, that the code matches.
  const Rule* FirstMatch(std::string_view code, size_t from = 0) const;
  // Adds the line of those fields; results holds where each result stands in results_.
  void Add(size_t line, const std::vector<std::string_view>& fields,
           std::map<std::string, uint32_t, std::less<>>& results);

  static constexpr size_t kBlock = 32;
  size_t lineCount_ = 0;
  std::vector<Rule> rules_;     // the lines that can match, in list order
  std::vector<Needs> blocks_;   // the least each block of kBlock rules asks, item by item
  std::vector<Token> tokens_;
  std::string text_;            // the tokens' characters, one after another
  std::vector<std::string> results_;
};

// The rule list and the junction codes, read once from the program folder.
struct TracerRules {
  RuleList Mrule;                       // rantai.txt; empty: every character is a blank
  std::vector<std::string> memosimpang; // SIMPANG.txt, else the 16 built-in codes
  // A rule file that is there but could not be read (a folder of that name, one that may
  // not be read, one over its bound): the message that names it and says why. The list is
  // then empty as without a file, but a number read with it was not read as the user set.
  std::string Unreadable{};
};
// The 16 built-in junction codes (three neighbours of which no two are adjacent).
const std::vector<std::string>& BuiltInJunctionCodes();
// Reads the rules from the files of that folder (a missing rantai.txt leaves no rules, one
// that cannot be read leaves none either and says why in Unreadable).
TracerRules LoadTracerRules(const std::filesystem::path& folder);
// The rules of the program folder (or the installed share folder), read on first use.
const TracerRules& ShippedTracerRules();
// Why the rule file that ShippedTracerRules reads cannot be read as it is now, looked at
// afresh for the other processes that read it (the workers of a parallel batch); empty when
// it can be read or is missing.
std::string ShippedRulesUnreadable();

// MatchRule: the result field of the first rule whose tokens all occur in the code in
// order without overlap; empty when none does. For a list tried on many codes, make it a
// RuleList once.
std::string MatchRule(const std::vector<std::string>& rules, const std::string& code);

// Ttracer: recognises one character from PageBits.
class Tracer {
 public:
  Tracer(const DarkPixelArray& pageBits, const TracerRules& rules);

  // One character: the first of the matching rule's result, or a blank.
  char RecogniseCharacter(const CharBox& box);

  // ---- Steps, open for tests ----
  void BuildCharGrid(const CharBox& box);
  // The grid from a picture of the skeleton given as text rows ('#' a point), placed at
  // cell (1, 1); no thinning.
  void SetGrid(const std::vector<std::string>& rows);
  void RemoveStairCorners();
  int MarkEndsAndJunctions();
  bool PruneSpur(int endCell);
  std::string TraceStroke(int startCell);
  // The bracketed, smoothed code of the grid (marks ends and junctions first).
  std::string BuildTraceCode();

  // Grid state: Columns x Rows cells of marks, row by row.
  int Columns = 0;
  int Rows = 0;
  std::vector<std::string> Grid;
  int MaxSpur = 0;
  int ThinnedPoints = 0;
  int Start = -1;  // the trace start cell
  std::vector<int> Ends;
  std::string LastCode;

  std::string& Cell(int c, int r) { return Grid[static_cast<size_t>(r) * Columns + c]; }
  bool Empty(int c, int r) const;

 private:
  const DarkPixelArray& page_;
  const TracerRules& rules_;
};

// The smoothing of one stroke's trace: a letter between two equal letters (neither "+")
// takes their letter.
std::string SmoothStroke(std::string code);
// The smoothing of the whole code: also a letter just before a "-" takes the letter
// before it; "+" and "-" never change.
std::string SmoothTraceCode(std::string code);

// ThinPoints: thins points (x, y) to a one-pixel skeleton; the deletions of a pass happen
// together, so the order of the points does not matter.
std::vector<Point> ThinPoints(const std::vector<Point>& points);

// The box a number field is searched in (inclusive bounds), from the page point of the
// field's first cell centre: it starts half a cell right of that point and half a cell
// above it, and spans one cell per column and one and a half cells per row.
struct NumberFieldBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};
NumberFieldBox NumberFieldBoxAt(Point firstCell, int cellWidth, double scaleX, double scaleY,
                                int columns, int rows);

// Traster: reads one handwritten number field.
class HandwritingReader {
 public:
  // pageBitsNum is erased where characters are taken; pageBits is only read.
  HandwritingReader(DarkPixelArray& pageBitsNum, const DarkPixelArray& pageBits, const TracerRules& rules,
                    EngineUi& ui = NullEngineUi());

  // Reads the field in the box (inclusive bounds). result comes in holding the field's
  // value (blanks); it is left as it came when the box holds no character, or when it
  // was not blank.
  void ReadHandwrittenNumber(int left, int top, int right, int bottom, std::string& result);

  // The columns the fill may reach: from left - 5 to right (set by ReadHandwrittenNumber).
  void SetFieldColumns(int left, int right) {
    fieldLeft_ = left;
    fieldRight_ = right;
  }
  // TakeComponent: fills the component at (x, y) and says whether it is a character;
  // Component then holds its rectangle (Right and Bottom one past its pixels).
  bool TakeComponent(int x, int y);
  std::string RecogniseCharBoxes();

  std::vector<CharBox> CharBoxes;
  std::vector<std::string> Codes;  // the trace code of each box, as last recognised
  CharBox Component;
  int ComponentPixels = 0;

 private:
  void FillComponent(int x, int y);

  DarkPixelArray& num_;
  const DarkPixelArray& page_;
  Tracer tracer_;
  EngineUi& ui_;
  int fieldLeft_ = 0;
  int fieldRight_ = 0;
};

}  // namespace qvr
