// The generator's rows, the answer file and the entry rules, without a window.
#include "designer/editors/answerform.h"

#include <gtest/gtest.h>

#include <Qt>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

PlacedObject& Add(PlacedObjectList& list, int type, const std::string& name, const std::string& text = "ABCDE") {
  auto o = std::make_unique<PlacedObject>();
  o->ObjectType = type;
  o->Name = name;
  o->ObjectText = text;
  list.push_back(std::move(o));
  return *list.back();
}

std::vector<std::string> Names(const std::vector<AnswerRow>& rows) {
  std::vector<std::string> n;
  for (const AnswerRow& r : rows) n.push_back(r.Name);
  return n;
}

TEST(AnswerRows, FieldObjectsOrderedIdNameThenByName) {
  PlacedObjectList list;
  Add(list, otAnswer, "J1");
  Add(list, otId, "ID", "0123456789");
  Add(list, otAnswer, "J10");
  Add(list, otName, "IDNAME");
  EXPECT_EQ(Names(OrderRows(AnswerRowsOf(list, {}))),
            (std::vector<std::string>{"ID", "IDNAME", "J1", "J10"}));

  // Other types and deleted objects get no row; names sort without regard to case and the
  // hidden index still finds each object.
  Add(list, otTitle, "Title001");
  Add(list, otBarcode, "IDBARCODE001");
  Add(list, otAnswer, "_J2");
  Add(list, otChecklist, "cek", "1.A\\/2.B");
  Add(list, otDate, "IDate001", "0123456789");
  const auto rows = OrderRows(AnswerRowsOf(list, {}));
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"ID", "IDNAME", "cek", "IDate001", "J1", "J10"}));
  for (const AnswerRow& r : rows) EXPECT_EQ(list[r.ObjectIndex]->Name, r.Name);
  EXPECT_EQ(rows[0].FirstChoice, "0");
  EXPECT_EQ(rows[2].FirstChoice, "a");  // a checklist's options count from "A"
  EXPECT_EQ(rows[4].FirstChoice, "a");
}

TEST(AnswerRows, ItemCounts) {
  struct Case {
    int type;
    bool horizontal;
    int cols, rows;
    int items;
  } cases[] = {
      {otAnswer, true, 6, 20, 20},      // horizontal block: one item per row
      {otAnswer, false, 20, 6, 20},     // vertical block: one item per column
      {otChecklist, true, 12, 2, 1},    // a checklist is one item
      {otChecklist, false, 3, 7, 1},
      {otId, false, 8, 11, 8},
      {otName, false, 12, 27, 12},
  };
  for (const Case& c : cases) {
    PlacedObject o;
    o.ObjectType = c.type;
    o.Horizontal = c.horizontal;
    o.Cols = c.cols;
    o.Rows = c.rows;
    EXPECT_EQ(AnswerItemCount(o), c.items) << c.type << " " << c.horizontal;
  }
}

// What the filled form cannot show of the answers, by the rule the painters fill by: typed
// letters in either case are choices, blanks ask for nothing, and a field names what it
// cannot hold (no choice it prints, more than its items, an option it does not have).
TEST(AnswerRows, AnswersTheFormCannotShowAreNamed) {
  PlacedObjectList list;
  PlacedObject& block = Add(list, otAnswer, "J002");  // 5 items, A to E after the numbers
  block.Horizontal = true;
  block.Number = 1;
  block.Cols = 6;
  block.Rows = 5;
  PlacedObject& narrow = Add(list, otAnswer, "J003");  // narrowed to 3 choices
  narrow.Horizontal = true;
  narrow.Number = 1;
  narrow.Cols = 4;
  narrow.Rows = 2;
  PlacedObject& id = Add(list, otId, "ID", "0123456789");
  id.Number = 0;
  id.Horizontal = false;
  id.Cols = 8;
  id.Rows = 11;
  PlacedObject& list3 = Add(list, otChecklist, "IDCek001", "1.A\\/-\\/3.C");  // option 2 is a hole
  list3.Cols = 3;
  list3.Rows = 1;
  const struct {
    int object;
    const char* answer;
    const char* said;  // empty: the form shows it all
  } cases[] = {
      {0, "abcde", ""},
      {0, "A  E ", ""},
      {0, "ABCDE     ", ""},
      {0, "ABCDEFGHIJKLM", "J002 has 5 items: \"FGHIJKLM\" (items 6 to 13) are left out."},
      {0, "ABCDE  f", "J002 has 5 items: \"f\" (item 8) is left out."},
      {0, "AZ", "J002: \"Z\" (item 2) is not among its choices \"ABCDE\"."},
      {1, "CD", "J003: \"D\" (item 2) is not among its choices \"ABC\"."},
      {2, "12AB5678", "ID: \"AB\" (items 3 to 4) are not among its choices \"0123456789\"."},
      {2, "1x3y", "ID: \"x\" (item 2), \"y\" (item 4) are not among its choices \"0123456789\"."},
      {3, "C", ""},
      {3, "3", ""},
      {3, "B", "IDCek001: \"B\" marks option 2, which it does not have."},
      {3, "Z", "IDCek001: \"Z\" marks option 10, which it does not have."},
      {3, "AB", "IDCek001 has 1 item: \"B\" (item 2) is left out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    AnswerRow row;
    row.ObjectIndex = c.object;
    row.Name = list[c.object]->Name;
    row.Answer = c.answer;
    const std::string said = AnswersNotOnForm({row}, list);
    EXPECT_EQ(said, *c.said ? std::string("These answers are not on the form:\r\n") + c.said : "");
  }
  // Each field says its own, in row order.
  std::vector<AnswerRow> rows(2);
  rows[0].ObjectIndex = 2;
  rows[0].Answer = "1A";
  rows[1].ObjectIndex = 0;
  rows[1].Answer = "ABCDEF";
  EXPECT_EQ(AnswersNotOnForm(rows, list),
            "These answers are not on the form:\r\n"
            "ID: \"A\" (item 2) is not among its choices \"0123456789\".\r\n"
            "J002 has 5 items: \"F\" (item 6) is left out.");
}

TEST(AnswerFile, SavedInRowOrderWithCrLfTheSameTwice) {
  const fs::path dir = FreshTestDir("jawab_save");
  const fs::path answerFile = AnswerFilePathOf(dir / "exam.qvr");
  EXPECT_EQ(answerFile, dir / "exam" / "JAWAB.txt");
  std::vector<AnswerRow> rows = {{1, "0", 5, "ID", "12345"}, {0, "a", 20, "J1", "ABC"}};
  ASSERT_TRUE(SaveAnswerFile(answerFile, rows));  // the folder is made
  const auto first = ReadFileBytes(answerFile);
  ASSERT_TRUE(SaveAnswerFile(answerFile, rows));
  EXPECT_EQ(ReadFileBytes(answerFile), first);
  EXPECT_EQ(*first, "[Answer]\r\nID=12345\r\nJ1=ABC\r\n");
}

TEST(AnswerFile, BlanksAtEitherEndKeepTheirItems) {
  const fs::path dir = FreshTestDir("jawab_blanks");
  const fs::path answerFile = dir / "exam" / "JAWAB.txt";
  ASSERT_TRUE(SaveAnswerFile(answerFile, {{0, "a", 3, "J1", " B"}, {1, "a", 4, "J2", "A C "}}));
  const AnswerFileEntries back = AnswerFileEntries::FromFile(answerFile);
  EXPECT_EQ(back.Answer("J1"), " B");
  EXPECT_EQ(back.Answer("j2"), "A C ");  // names without regard to case
  EXPECT_EQ(back.Answer("J3"), "");

  // Files written elsewhere: LF endings, other sections, a repeated name, no final break.
  const AnswerFileEntries other =
      AnswerFileEntries::FromText("[Other]\nJ1=X\n[answer]\nJ1=  D\nj1=E\nID=777");
  EXPECT_EQ(other.Answer("J1"), "  D");
  EXPECT_EQ(other.Answer("ID"), "777");
}

TEST(AnswerFile, MissingFileIsMadeEmptyAndAnExistingOneKept) {
  const fs::path dir = FreshTestDir("jawab_missing");
  const fs::path answerFile = AnswerFilePathOf(dir / "exam.qvr");
  ASSERT_TRUE(EnsureAnswerFile(answerFile));
  EXPECT_EQ(ReadFileBytes(answerFile), "");
  ASSERT_TRUE(SaveAnswerFile(answerFile, {{0, "a", 1, "J1", "A"}}));
  ASSERT_TRUE(EnsureAnswerFile(answerFile));
  EXPECT_EQ(AnswerFileEntries::FromFile(answerFile).Answer("J1"), "A");

  // A folder that cannot be made: the save fails with the reason.
  ASSERT_TRUE(WriteFileAtomic(dir / "blocker", "a file, not a folder"));
  std::string error;
  EXPECT_FALSE(SaveAnswerFile(dir / "blocker" / "sub" / "JAWAB.txt", {}, &error));
  EXPECT_EQ(error, "Cannot create \"" + (dir / "blocker" / "sub").string() + "\": Not a directory.");
}

TEST(AnswerEntry, ItemsPaddedToTheCountAndJoinedBack) {
  EXPECT_EQ(AnswerEntryItems("AB", 4), (std::vector<std::string>{"A", "B", " ", " "}));
  EXPECT_EQ(AnswerEntryItems("", 0), std::vector<std::string>{});
  // Far more items than any fixed padding.
  const auto many = AnswerEntryItems("C", 100);
  ASSERT_EQ(many.size(), 100u);
  EXPECT_EQ(many[99], " ");
  EXPECT_EQ(AnswerEntryItems("ABC", 2).size(), 3u);  // nothing typed is dropped
  EXPECT_EQ(JoinAnswerEntryItems({" ", "b", "", "Cx"}), " b C");
}

TEST(AnswerEntry, KeysTypeLetters) {
  struct Case {
    int key;
    bool pad;
    char32_t text;  // what the key types
    char typed;
  } cases[] = {
      // The choice keys and the number pad's 1 to 5 keep their meaning.
      {Qt::Key_A, false, 'a', 'A'}, {Qt::Key_E, false, 'E', 'E'},
      {Qt::Key_1, true, '1', 'a'},  {Qt::Key_2, true, '2', 'b'},   {Qt::Key_5, true, '5', 'e'},
      // Every other key writes what it types: digits of an ID, letters of a name.
      {Qt::Key_F, false, 'f', 'F'}, {Qt::Key_Z, false, 'Z', 'Z'},  {Qt::Key_2, false, '2', '2'},
      {Qt::Key_0, false, '0', '0'}, {Qt::Key_6, true, '6', '6'},   {Qt::Key_Space, false, ' ', ' '},
      {Qt::Key_Minus, false, '-', '-'},
      // Keys that type nothing printable are left to the grid.
      {Qt::Key_Return, false, '\r', 0}, {Qt::Key_Down, false, 0, 0}, {Qt::Key_F2, false, 0, 0},
      {Qt::Key_Eacute, false, U'\u00e9', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AnswerEntryKey(c.key, c.pad, c.text), c.typed) << c.key;
}

TEST(AnswerRows, AnswersReachTheObjectsUpperCased) {
  PlacedObjectList list;
  Add(list, otAnswer, "J1");
  Add(list, otChecklist, "Cek");
  ApplyAnswers({{0, "a", 3, "J1", "b d"}, {1, "a", 1, "Cek", "2"}, {7, "a", 1, "Gone", "A"}},
               list);
  EXPECT_EQ(list[0]->FillText, "B D");
  EXPECT_EQ(list[1]->FillText, "2");
}

// The answers of one output leave the design when it ends, also those no drawing used up
// (an output that could not start, an object on a hidden layer), and go on again for a
// second drawing of the same output.
TEST(AnswerRows, AnswersForOneOutputAreTakenBack) {
  PlacedObjectList list;
  Add(list, otAnswer, "J1");
  Add(list, otChecklist, "Cek");
  const std::vector<AnswerRow> rows = {{0, "a", 3, "J1", "b d"}, {1, "a", 1, "Cek", "Z"}};
  {
    AnswersOnDesign answers(rows, list);
    EXPECT_EQ(list[0]->FillText, "B D");
    list[0]->FillText.clear();  // drawn
    answers.PutOnAgain();
    EXPECT_EQ(list[0]->FillText, "B D");
    EXPECT_EQ(list[1]->FillText, "Z");
  }
  EXPECT_EQ(list[0]->FillText, "");
  EXPECT_EQ(list[1]->FillText, "");
}

}  // namespace
}  // namespace qvr
