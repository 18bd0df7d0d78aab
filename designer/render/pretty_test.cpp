/*
 * Checks the wrapping and placement rules using a width of 10 pixels per byte, so each expected
 * break and offset follows from counting characters.
 */
#include <gtest/gtest.h>

#include "designer/render/pretty.h"

namespace qvr {
namespace {

// Every character 10 pixels wide.
int Fixed(const std::string& s) { return static_cast<int>(s.size()) * 10; }

std::vector<std::string> Texts(const std::vector<WrappedPiece>& pieces) {
  std::vector<std::string> out;
  for (const auto& p : pieces) out.push_back(p.Text);
  return out;
}

TEST(TextFitting, ListMarkers) {
  EXPECT_EQ(ListMarkerPos("1. first"), 1);
  EXPECT_EQ(ListMarkerPos("  - item"), 0);
  EXPECT_EQ(ListMarkerPos("abcd=x"), 4);
  EXPECT_EQ(ListMarkerPos("abcde-x"), -1);  // the sixth character is too far
  EXPECT_EQ(ListMarkerPos("plain"), -1);
  EXPECT_TRUE(IsListLine("1. a"));
  EXPECT_TRUE(IsListLine("ab-"));
  EXPECT_FALSE(IsListLine("abc."));
}

TEST(TextFitting, BreaksAtTheLastBlankThatFits) {
  const auto pieces = WrapParagraphs({"aaa bbb ccc"}, 100, Fixed);
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"aaa bbb", "ccc"}));
  EXPECT_TRUE(pieces[0].FirstOfParagraph);
  EXPECT_FALSE(pieces[1].FirstOfParagraph);
}

TEST(TextFitting, ListItemTakesPlainLinesAndHangs) {
  const auto pieces =
      WrapParagraphs({"1. aaa bbb", "ccc ddd", "2. eee"}, 130, Fixed);
  EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"1. Aaa bbb", "ccc ddd", "2. Eee"}));
  EXPECT_EQ(pieces[1].HangingIndent, 30);  // the width of "1. "
  EXPECT_FALSE(pieces[1].FirstOfParagraph);
  EXPECT_TRUE(pieces[2].FirstOfParagraph);
  // Continuation pieces start further right by the marker's width.
  EXPECT_EQ(PieceOffsetX(pieces[1], 70, 100, 'l', 5), 35);
  EXPECT_EQ(PieceOffsetX(pieces[0], 100, 100, 'l', 5), 5);
}

TEST(TextFitting, LongWordIsCutWithoutLosingCharacters) {
  const std::string word(40, 'x');
  // With the appended blank there are 41 characters; each full pass takes ten and keeps nine,
  // giving four pieces of nine and one of four.
  const auto pieces = WrapParagraphs({word}, 100, Fixed);
  std::string joined;
  for (const auto& p : pieces) {
    EXPECT_FALSE(p.Text.empty());
    EXPECT_LE(Fixed(p.Text), 100);
    joined += p.Text;
  }
  EXPECT_EQ(joined, word);
  // A box narrower than one character still moves on, one character a piece.
  const auto tiny = WrapParagraphs({"abc"}, 3, Fixed);
  EXPECT_EQ(Texts(tiny), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextFitting, ManyPiecesAreAllKept) {
  std::vector<std::string> paragraphs(200, "line");
  // Each one-word paragraph yields exactly one piece.
  EXPECT_EQ(WrapParagraphs(paragraphs, 100, Fixed).size(), 200u);
}

TEST(TextFitting, AlignmentOffsets) {
  WrappedPiece first{"abc", true, 0};
  WrappedPiece later{"abc", false, 30};
  struct Case {
    const WrappedPiece* piece;
    char align;
    int x;
  };
  const Case cases[] = {
      {&first, 'l', 5},  {&first, 'c', 30}, {&first, 'r', 65}, {&first, 'x', 0},
      {&later, 'l', 35}, {&later, 'c', 60}, {&later, 'r', 65}, {&later, 'x', 30},
  };
  // Width 30 in a 100-pixel box with halfA 5: 'r' yields 65 for both pieces, because the indent is
  // added and subtracted.
  for (const Case& c : cases) EXPECT_EQ(PieceOffsetX(*c.piece, 30, 100, c.align, 5), c.x) << c.align;
}

TEST(TextFitting, EmptyParagraphKeepsItsLine) {
  // The empty paragraph becomes a single blank and yields one empty piece rather than none.
  EXPECT_EQ(Texts(WrapParagraphs({"a", "", "b"}, 100, Fixed)),
            (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace qvr
