/*
 * Tests the shared text helpers with tables and small cases: comma lists, the comma-token reader,
 * cutting helpers, integer parsing, ASCII case comparison, line handling and IniFile. The Ini
 * cases pin down the reading rules: a skipped byte order mark, trimmed keys and values, the first
 * of duplicate keys and sections winning, and values kept byte for byte.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/commatext.h"
#include "engine/core/inifile.h"
#include "engine/core/tokens.h"

namespace qvr {
namespace {

using Items = std::vector<std::string>;

TEST(CommaText, SplitTable) {
  struct Case {
    const char* text;
    Items items;
  } cases[] = {
      {"", {}},
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {"  a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},  // a blank ends an unquoted item
      {"\"a b\",c", {"a b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"a,b\"", {"a,b"}},
      {"a, ,b", {"a", "", "b"}},
      {"\"unterminated", {"unterminated"}},
      {"\t\"\",x", {"", "x"}},
  };
  // Seeded with a stale item so each check shows the split replaces what the vector held; the
  // views point into string literals, which outlive the loop.
  std::vector<std::string_view> views{"left over"};
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
    // A text with no quote splits the same into views of itself.
    if (std::string_view(c.text).find('"') != std::string_view::npos) continue;
    SplitUnquotedCommaText(c.text, views);
    EXPECT_EQ(Items(views.begin(), views.end()), c.items) << c.text;
  }
}

TEST(CommaText, JoinQuotesOnlyWhenNeeded) {
  // Quotes appear only around items holding a blank, comma or quote, with inner quotes doubled; an
  // empty last item is written as nothing after the comma.
  EXPECT_EQ(JoinCommaText({"a", "b c", "d,e", "f\"g", ""}), "a,\"b c\",\"d,e\",\"f\"\"g\",");
  // A single empty item is quoted because an empty text splits back into no items.
  EXPECT_EQ(JoinCommaText({""}), "\"\"");
  EXPECT_EQ(JoinCommaText({}), "");
  EXPECT_EQ(JoinCommaText({"x\ty"}), "\"x\ty\"");
}

TEST(CommaText, JoinThenSplitGivesTheItemsBack) {
  const Items items{"A", "", "two words", "q\"uote", "c,omma", "last"};
  // The round trip must hold for empty items, blanks, quotes and commas alike.
  EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

TEST(Tokens, TokenizerReadsToTheEndAndThenEmpty) {
  Tokenizer t("a,,b");
  EXPECT_EQ(t.TokenNext(), "a");
  EXPECT_EQ(t.TokenNext(), "");
  EXPECT_EQ(t.TokenNext(), "b");
  // Past the last token the reader keeps returning empty rather than failing.
  EXPECT_EQ(t.TokenNext(), "");
  EXPECT_EQ(t.TokenNext(), "");
  Tokenizer e("");
  // An empty token reads as 0 instead of throwing.
  EXPECT_EQ(e.TokenNextInt(), 0);
  Tokenizer n("12,-3,x");
  EXPECT_EQ(n.TokenNextInt(), 12);
  EXPECT_EQ(n.TokenNextInt(), -3);
  // The third token "x" is not a number, so this read throws.
  EXPECT_THROW(n.TokenNextInt(), std::invalid_argument);
}

TEST(Tokens, TwoReadersDoNotDisturbEachOther) {
  Tokenizer a("1,2"), b("x,y");
  EXPECT_EQ(a.TokenNext(), "1");
  EXPECT_EQ(b.TokenNext(), "x");
  EXPECT_EQ(a.TokenNext(), "2");
  EXPECT_EQ(b.TokenNext(), "y");
}

TEST(Tokens, PopTokenExplodeCopyPart) {
  std::string tok, text = "x";
  PopToken(',', tok, text);
  EXPECT_EQ(tok, "x");
  EXPECT_EQ(text, "");
  text = ",x";
  // A separator at the start gives an empty token and removes only that separator.
  PopToken(',', tok, text);
  EXPECT_EQ(tok, "");
  EXPECT_EQ(text, "x");
  text = "name=va=lue";
  PopToken('=', tok, text);
  EXPECT_EQ(tok, "name");
  EXPECT_EQ(text, "va=lue");

  EXPECT_EQ(explode("::", "a::b::"), (Items{"a", "b", ""}));
  EXPECT_EQ(explode(",", ""), (Items{""}));
  // The scan jumps past each match, so "aaa" cut by "aa" gives "" and the leftover "a", never
  // overlapping matches.
  EXPECT_EQ(explode("aa", "aaa"), (Items{"", "a"}));

  // The count is clamped at the end: from position 3 of "abcd", 10 characters give "cd".
  EXPECT_EQ(CopyPart("abcd", 3, 10), "cd");
  EXPECT_EQ(CopyPart("abcd", 5, 1), "");
  // Positions are 1-based, so 0 lies before the text and nothing is copied.
  EXPECT_EQ(CopyPart("abcd", 0, 2), "");
  EXPECT_EQ(CopyPart("abcd", 1, 2), "ab");
}

TEST(Tokens, IntegersAsTheDesignReadsThem) {
  // Leading blanks are accepted but a trailing one is not; 2147483648 is past 32 bits while
  // -2147483648 still fits.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"42", true, 42},     {"-7", true, -7},   {"+5", true, 5},   {" 3", true, 3},
               {"$1F", true, 31},    {"0x10", true, 16}, {"", false, 0},    {"3 ", false, 0},
               {"1.5", false, 0},    {"abc", false, 0},  {"2147483648", false, 0},
               {"-2147483648", true, -2147483647 - 1}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Tokens, CaseAndLines) {
  EXPECT_TRUE(SameText("Global", "GLOBAL"));
  EXPECT_FALSE(SameText("Global", "Globa"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("Q_1", "q1"), 0);  // "_" (95) sorts after the digits
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Items{"a", "b", "c", "d"}));
  // A CRLF pair is one line end, so "a\r\n\r\n" gives "a" and a single empty line.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (Items{"a", ""}));
  EXPECT_EQ(JoinLinesCrlf({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(Trim(" \tx y\r\n"), "x y");
}

TEST(Ini, CaseTrimDuplicatesAndComments) {
  // The text mixes CRLF, LF and a lone CR, starts with a byte order mark, and repeats a key and a
  // section name in another case.
  const IniFile ini = IniFile::FromText(
      "\xEF\xBB\xBF[Global]\r\n; a comment\r\n Element = a,b \\/ c \r\nelement=second\n"
      "CellWidth=12\rBad=x1\n[global]\nHidden=1\n[Q1]\ntype=0\n");
  // Blanks around key and value are trimmed while inner ones and the backslash are kept; the first
  // "Element" wins over "element=second".
  EXPECT_EQ(ini.ReadString("GLOBAL", "element"), "a,b \\/ c");
  EXPECT_EQ(ini.ReadInteger("Global", "cellwidth", 0), 12);
  // "x1" is not a whole number, so the default comes back.
  EXPECT_EQ(ini.ReadInteger("Global", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Global", "Missing", 7), 7);
  EXPECT_FALSE(ini.HasKey("Global", "Hidden"));  // the second [global] is shadowed
  EXPECT_EQ(ini.ReadString("q1", "TYPE"), "0");
  // Both spellings of Global stay listed in file order, though lookups by name find only the
  // first.
  EXPECT_EQ(ini.SectionNames(), (Items{"Global", "global", "Q1"}));
}

TEST(Ini, NoLengthCapAndBytesKept) {
  std::string longValue(100000, 'x');
  // Bytes above 127 survive, since Trim removes only bytes up to the blank.
  longValue += "\xE9\xFF";
  const IniFile ini = IniFile::FromText("[A]\nk=" + longValue + "\n");
  EXPECT_EQ(ini.ReadString("a", "K"), longValue);
}

TEST(Ini, WriteReplacesInPlaceAndAppendsNew) {
  IniFile ini = IniFile::FromText("[A]\nx=1\ny=2\n[B]\nz=3\n");
  ini.WriteString("a", "X", "10");
  ini.WriteString("A", "w", "4");
  ini.WriteInteger("C", "n", -5);
  // The replaced key keeps its stored spelling "x"; the new key lands at the end of A and the new
  // section at the end of the file.
  EXPECT_EQ(ini.ToText(), "[A]\r\nx=10\r\ny=2\r\nw=4\r\n[B]\r\nz=3\r\n[C]\r\nn=-5\r\n");
  ini.DeleteKey("A", "Y");
  ini.EraseSection("b");
  // With the flag every section, the last one too, is followed by a blank line.
  EXPECT_EQ(ini.ToText(true), "[A]\r\nx=10\r\nw=4\r\n\r\n[C]\r\nn=-5\r\n\r\n");
}

TEST(Ini, ReadsFloatsWithEitherMark) {
  const IniFile ini = IniFile::FromText("[G]\na=1.5\nb=2,25\nc=x\n");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("G", "a", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("G", "b", 0), 2.25);
  // "x" is no number, so the default 9 is returned.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("G", "c", 9), 9);
}

}  // namespace
}  // namespace qvr
