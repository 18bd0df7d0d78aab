// The final result: combining score files by ID with weights, make-up files, targets,
// sorting, the configuration file, grades, evaluation, filters and the final catalogue.
#include "results/reports/finalresult.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "results/reports/scorefile.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class RecordingFinalHost : public FinalResultHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::string CurrentTemplatePath() const override { return current; }
  bool ScoreSourceProject(const std::string& templatePath) override {
    scored.push_back(templatePath);
    if (!scoreWrites.empty()) {
      std::ofstream(fs::path(templatePath).replace_extension(".has"), std::ios::binary)
          << scoreWrites;
    }
    return true;
  }
  std::optional<std::string> RegisteredName(const std::string& id) override {
    auto it = names.find(id);
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> messages;
  std::vector<std::string> scored;
  std::string current;
  std::string scoreWrites;
  std::map<std::string, std::string> names;
};

class FinalFixture : public ::testing::Test {
 protected:
  // A score file dir/name.has from "ID;name;score" triples.
  std::string Has(const std::string& name, const std::vector<std::string>& students,
                  const fs::path& folder = {}) {
    const fs::path dirPath = folder.empty() ? dir.path() : folder;
    fs::create_directories(dirPath);
    std::string text;
    int n = 0;
    for (const auto& s : students) text += std::to_string(++n) + ";" + s + ";\r\n";
    std::ofstream(dirPath / (name + ".has"), std::ios::binary) << text;
    return (dirPath / name).string();
  }
  // Sets component row r (the table grows as needed).
  void Row(int r, const std::string& code, const std::string& source, const std::string& weight,
           const std::string& exclude = "", const std::string& target = "",
           const std::string& threshold = "") {
    if (f.Components.RowCount() <= r) f.Components.SetRowCount(r + 1);
    const std::string cells[] = {code, source, weight, exclude, target, threshold};
    for (int c = 0; c < 6; ++c) f.Components.SetCell(c, r, cells[c]);
  }
  // The result row of a student ID, or -1.
  int RowOf(const std::string& id) const {
    for (int r = 2; r < f.Result.RowCount(); ++r)
      if (f.Result.Cell(1, r) == id) return r;
    return -1;
  }
  std::string Cell(const std::string& id, const std::string& header) const {
    const int r = RowOf(id);
    for (int c = 0; c < f.Result.ColCount(); ++c)
      if (f.Result.Cell(c, 0) == header) return f.Result.Cell(c, r);
    return "<no column " + header + ">";
  }

  TempDir dir;
  RecordingFinalHost host;
  FinalResultState f{&host};
};

TEST_F(FinalFixture, TwoWeightedSourcesGiveTotalFinalAndPercentages) {
  Row(1, "UTS", Has("uts", {"001;Ann;70.00"}), "40");
  Row(2, "UAS", Has("uas", {"001;Ann;80.00"}), "60");
  f.ComposeFinalResult();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(f.Result.Cell(0, 0), " No");
  EXPECT_EQ(f.Result.Cell(3, 0), "UTS");
  EXPECT_EQ(f.Result.Cell(4, 0), "UAS");
  EXPECT_EQ(f.Result.Cell(3, 1), "40.00%");
  EXPECT_EQ(f.Result.Cell(4, 1), "60.00%");
  EXPECT_EQ(Cell("001", " Total"), "150.00");
  EXPECT_EQ(Cell("001", " Final"), "76.00");
  EXPECT_EQ(f.Result.ColCount(), 7);  // grades off: the two grade columns are dropped
}

TEST_F(FinalFixture, OneSourceGivesItsScoreAsFinal) {
  Row(1, "Quiz", Has("quiz", {"002;Bo;63.50", "001;Ann;91.25"}), "30");
  f.ComposeFinalResult();
  EXPECT_EQ(Cell("001", " Final"), "91.25");
  EXPECT_EQ(Cell("002", " Final"), "63.50");
  // The first source is sorted by ID and renumbered.
  EXPECT_EQ(f.Result.Cell(1, 2), "001");
  EXPECT_EQ(f.Result.Cell(0, 2), "1");
}

TEST_F(FinalFixture, MergingByIdNameAndLetters) {
  Row(1, "A", Has("a", {"001;Ann;50", "002;Bo;abs"}), "1");
  Row(2, "B", Has("b", {"001;Ann;70", "x99;Bo;40", "003;Cy;90"}), "1");
  f.ComposeFinalResult();
  // "abs" counts 0 in total and final.
  EXPECT_EQ(Cell("002", " Total"), "40.00");
  EXPECT_EQ(Cell("002", " Final"), "20.00");
  // Bo has another ID in B and is found by name ("Find By Name" is on at start).
  EXPECT_EQ(RowOf("x99"), -1);
  // A student only in the second source gets a row of their own, the first score empty.
  EXPECT_EQ(Cell("003", "A"), "");
  EXPECT_EQ(Cell("003", " Final"), "45.00");
  EXPECT_EQ(f.Result.Cell(0, RowOf("003")), std::to_string(RowOf("003") - 1));

  f.SetFindByName(false);
  EXPECT_EQ(Cell("x99", "B"), "40");
  EXPECT_EQ(Cell("002", "B"), "");
}

// "Find By Name": every line of a source is matched by ID first; only a line whose ID is in no
// row is then joined by name, to the one row of exactly that name that has no score of this
// source, when no other line of the source and no other row of the result carries the name.
// Every score stays with its student; a joined row says so in its note. A new line that finds
// a row of its name yet is not joined, the name not being unique, is counted for the teacher.
TEST_F(FinalFixture, FindByNameJoinsOnlyWhatTheIdsLeaveUnambiguous) {
  struct Case {
    const char* what;
    std::vector<std::string> a, b;
    std::vector<std::string> rows;  // "ID:A score:B score:note" for every result row, by ID
    std::vector<std::string> notJoined = {};  // the lines of B told as not joined
  };
  const Case cases[] = {
      {"a namesake's line before the student's own does not take the row",
       {"001;BRUNO;70", "003;Cy;60"},
       {"002;BRUNO;85", "001;BRUNO;75", "003;Cy;65"},
       {"001:70:75:", "002::85:", "003:60:65:"},
       {"002 BRUNO"}},
      {"two students of one name who both sat both tests",
       {"001;BRUNO;70", "002;BRUNO;80"},
       {"002;BRUNO;85", "001;BRUNO;75"},
       {"001:70:75:", "002:80:85:"}},
      {"two rows of one name: a third namesake and a name in another letter case are new rows",
       {"001;BRUNO;70", "002;BRUNO;80", "003;Cy;60"},
       {"101;BRUNO;75", "102;Bruno ;85", "003;Cy;65", "004;Dee;90"},
       {"001:70::", "002:80::", "003:60:65:", "004::90:", "101::75:", "102::85:"},
       {"101 BRUNO"}},
      {"one row and one new line of a name: joined, and the row says so",
       {"001;Ann;50", "002;Bo;40"},
       {"001;Ann;55", "x9;Bo ;45"},
       {"001:50:55:", "002:40:45:B: x9"}},
      {"two new lines of one name: neither is joined",
       {"001;Ann;50", "002;Bo;40"},
       {"002;Bo;45", "x1;Ann;60", "x2;Ann;70"},
       {"001:50::", "002:40:45:", "x1::60:", "x2::70:"},
       {"x1 Ann", "x2 Ann"}},
      {"a name in another letter case is another name",
       {"001;Ann;50", "002;Bo;40"},
       {"002;Bo;45", "x1;ANN;60"},
       {"001:50::", "002:40:45:", "x1::60:"}},
      {"the name is taken once only, even when its first line came by ID",
       {"001;Ann;50"},
       {"001;Ann;55", "x7;Ann;65"},
       {"001:50:55:", "x7::65:"},
       {"x7 Ann"}},
      {"a source that shares no ID is joined by name all the same",
       {"001;Ann;50", "002;Bo;40"},
       {"101;Ann;60", "102;Cy;70"},
       {"001:50:60:B: 101", "002:40::", "102::70:"}},
      {"under other IDs, a name twice on either side is joined to no one",
       {"001;Ann;50", "002;Ann;40", "003;Bo;30", "004;Cy;20"},
       {"101;Ann;60", "103;Bo;70", "104;Cy;80", "105;Cy;90"},
       {"001:50::", "002:40::", "003:30:70:B: 103", "004:20::", "101::60:", "104::80:",
        "105::90:"},
       {"101 Ann", "104 Cy", "105 Cy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row(1, "A", Has("a", c.a), "1");
    Row(2, "B", Has("b", c.b), "1");
    f.ComposeFinalResult();
    std::vector<std::string> rows;
    for (int r = 2; r < f.Result.RowCount(); ++r) {
      const std::string id = f.Result.Cell(1, r);
      const std::string note = f.NameJoinColumn < 0 ? "" : f.Result.Cell(f.NameJoinColumn, r);
      rows.push_back(id + ":" + Trim(Cell(id, "A")) + ":" + Trim(Cell(id, "B")) + ":" + note);
    }
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, c.rows);
    if (c.notJoined.empty()) {
      EXPECT_TRUE(f.NotJoined.empty());
      EXPECT_EQ(f.NotJoinedStatus(), "");
    } else {
      ASSERT_EQ(f.NotJoined.size(), 1u);
      EXPECT_EQ(f.NotJoined[0].Code, "B");
      EXPECT_EQ(f.NotJoined[0].Lines, c.notJoined);
      const size_t n = c.notJoined.size();
      EXPECT_EQ(f.NotJoinedStatus(), "Not joined by name, the name not being unique: " + std::to_string(n) +
                                         (n == 1 ? " row of B" : " rows of B"));
    }
    EXPECT_TRUE(host.messages.empty());
  }
}

// The note of a row joined by name is the last column: of the grid, of the final catalogue and
// of its header file, after the evaluation; the other columns keep their places.
TEST_F(FinalFixture, NameJoinNoteIsTheLastColumnOfTheCatalogue) {
  Row(1, "A", Has("a", {"001;Ann;50", "002;Bo;40"}), "1");
  Row(2, "B", Has("b", {"001;Ann;55", "x9;Bo;45"}), "1");
  f.FinalConfigPath = (dir.path() / "final.gab").string();
  f.SetEvaluation(true);
  ASSERT_EQ(f.NameJoinColumn, f.Result.ColCount() - 1);
  EXPECT_EQ(f.Result.Cell(f.NameJoinColumn - 1, 0), "FINAL");
  ASSERT_TRUE(f.SaveToFinalCatalog());
  EXPECT_EQ(*ReadFileBytes(dir.path() / "Final_katalog.txt"),
            "001,Ann,50,55,105.00,52.50,,Lulus,Lulus,TIDAK,\r\n"
            "002,Bo,40,45,85.00,42.50,,Lulus,Lulus,TIDAK,\"B: x9\"\r\n");
  EXPECT_EQ(*ReadFileBytes(dir.path() / "Header_Final_katalog.txt"),
            "I D\r\nN a m e\r\nA\r\nB\r\nTotal\r\nFinal\r\n\r\n1\r\n2\r\nFINAL\r\n"
            "Joined By Name\r\n");

  // Sorting and filtering carry the note with its row.
  f.SortByHeader(1);
  f.SortByHeader(1);
  EXPECT_EQ(f.Result.Cell(1, 2), "002");
  EXPECT_EQ(f.Result.Cell(f.NameJoinColumn, 2), "B: x9");
  f.SetFindByName(false);
  EXPECT_EQ(f.NameJoinColumn, -1);
  EXPECT_EQ(f.Result.Cell(f.Result.ColCount() - 1, 0), "FINAL");
}

TEST_F(FinalFixture, IdsMatchIgnoringCase) {
  Row(1, "A", Has("a", {"A12;Ann;50"}), "1");
  Row(2, "B", Has("b", {"a12;Someone;70"}), "1");
  f.ComposeFinalResult();
  EXPECT_EQ(f.Result.RowCount(), 3);
  EXPECT_EQ(Cell("A12", "B"), "70");
}

TEST_F(FinalFixture, MakeUpFileReplacesTheListedStudentsOnly) {
  Row(1, "UTS", Has("UTS", {"001;Ann;40", "002;Bo;55"}), "50");
  Row(2, "UAS", Has("UAS", {"001;Ann;80", "002;Bo;60"}), "50");
  Row(3, "UTS2", Has("UTS_susulan", {"001;Ann;75", "004;Di;66"}), "");
  f.ComposeFinalResult();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(Cell("001", "UTS"), "75");
  EXPECT_EQ(Cell("002", "UTS"), "55");
  EXPECT_EQ(Cell("004", "UTS"), "66");
  EXPECT_EQ(f.Result.Cell(5, 0), " Total");  // the make-up file has no column of its own

  Row(3, "X", Has("Quiz_susulan", {"001;Ann;1"}), "");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "No Master File for  \r\nQuiz_susulan");
}

TEST_F(FinalFixture, TargetAddsIntoItsComponentWithoutWeight) {
  Row(1, "UTS", Has("uts", {"001;Ann;40", "002;Bo;50"}), "40");
  Row(2, "UAS", Has("uas", {"001;Ann;80", "002;Bo;60"}), "60");
  Row(3, "Remed", Has("remed", {"002;Bo;70"}), "100", "", "UTS");
  f.ComposeFinalResult();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  EXPECT_EQ(Cell("002", "UTS"), "70");
  EXPECT_EQ(Cell("001", "UTS"), "40");
  EXPECT_EQ(f.Result.Cell(3, 1), "40.00%");
  EXPECT_EQ(f.Result.Cell(5, 0), " Total");
  EXPECT_EQ(Cell("002", " Final"), "64.00");

  // A target that names no component column is reported; nothing lands in Total.
  Row(3, "Remed", f.Components.Cell(1, 3), "100", "", "Nope");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Nope"), std::string::npos);
  EXPECT_EQ(Cell("002", "UTS"), "50");
  EXPECT_EQ(Cell("002", " Total"), "110.00");
}

TEST_F(FinalFixture, SkipsAndStopsWithTheirMessages) {
  const std::string a = Has("a", {"001;Ann;50"});
  const std::string b = Has("b", {"001;Ann;70"});
  Row(1, "A", a, "1");
  Row(2, "-B", b, "1");
  Row(3, "C", b, "1", "x");
  Row(4, "D", "", "1");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages, std::vector<std::string>{"Source File Empty D"});
  EXPECT_EQ(f.Result.Cell(4, 0), " Total");

  // An empty weight stops the combination: no totals.
  host.messages.clear();
  Row(4, "D", b, "");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages, std::vector<std::string>{"Error Weight for D"});
  EXPECT_EQ(f.Result.Cell(4, 0), "");
  EXPECT_EQ(f.Result.Cell(3, 2), "50");

  // A weight that is not a number leaves that row out and goes on.
  host.messages.clear();
  Row(1, "A", a, "4x0");
  Row(4, "D", b, "2");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages, std::vector<std::string>{"Error Weight for A"});
  EXPECT_EQ(f.Result.Cell(3, 0), "D");
  EXPECT_EQ(Cell("001", " Final"), "70.00");
}

TEST_F(FinalFixture, MissingScoreFileKeepsItsColumnAndLaterWeights) {
  Row(1, "A", Has("a", {"001;Ann;50"}), "20");
  Row(2, "B", (dir.path() / "gone").string(), "30");
  Row(3, "C", Has("c", {"001;Ann;100"}), "50");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File not Found : " + (dir.path() / "gone").string());
  EXPECT_EQ(f.Result.Cell(4, 0), "B");
  EXPECT_EQ(f.Result.Cell(4, 1), "30.00%");
  EXPECT_EQ(Cell("001", "C"), "100");
  EXPECT_EQ(Cell("001", " Final"), "60.00");  // (50*20 + 0*30 + 100*50) / 100
}

TEST_F(FinalFixture, FirstSourceMissingStillLeavesLaterScoresUnderTheirWeights) {
  Row(1, "A", (dir.path() / "gone").string(), "50");
  Row(2, "B", Has("b", {"001;Ann;80"}), "50");
  f.ComposeFinalResult();
  EXPECT_EQ(Cell("001", "A"), "");
  EXPECT_EQ(Cell("001", "B"), "80");
  EXPECT_EQ(Cell("001", " Final"), "40.00");
}

TEST_F(FinalFixture, MissingScoreFileIsScoredFromTheSameNamedTemplate) {
  const fs::path other = dir.path() / "elsewhere";
  fs::create_directories(other);
  std::ofstream(dir.path() / "quiz.qvr") << "[Global]\r\n";
  host.current = (dir.path() / "current.qvr").string();
  host.scoreWrites = "1;001;Ann;88;\r\n";
  Row(1, "Quiz", (other / "quiz").string(), "1");
  f.ComposeFinalResult();
  ASSERT_EQ(host.scored, std::vector<std::string>{(dir.path() / "quiz.qvr").string()});
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Cell("001", " Final"), "88.00");
}

TEST_F(FinalFixture, TwelfthWeightedComponentIsRefusedByName) {
  for (int i = 1; i <= 12; ++i)
    Row(i, "C" + std::to_string(i), Has("c" + std::to_string(i), {"001;Ann;10"}), "1");
  f.ComposeFinalResult();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("C12"), std::string::npos);
  EXPECT_EQ(f.Weights.size(), 11u);
  EXPECT_EQ(Cell("001", " Total"), "110.00");
}

TEST_F(FinalFixture, RegisteredNamesReplaceTheScoreFileNames) {
  Row(1, "A", Has("a", {"001;ann;50", "002;bo;60"}), "1");
  host.names["001"] = "Ann Lee";
  f.ComposeFinalResult();
  EXPECT_EQ(f.Result.Cell(2, RowOf("001")), "Ann Lee");
  EXPECT_EQ(f.Result.Cell(2, RowOf("002")), "bo");
}

TEST_F(FinalFixture, SortingUsesPaddedTextKeysAndRenumbers) {
  Row(1, "A", Has("a", {"001;ann;100.00", "002;Bob;76.00", "003;cyd;9.50", "004;Dee;80.00"}), "1");
  f.ComposeFinalResult();
  f.SortByHeader(3);
  std::vector<std::string> order;
  for (int r = 2; r < f.Result.RowCount(); ++r) order.push_back(f.Result.Cell(3, r));
  EXPECT_EQ(order, (std::vector<std::string>{"9.50", "76.00", "80.00", "100.00"}));
  EXPECT_EQ(f.Result.Cell(0, 2), "1");
  EXPECT_EQ(f.Result.Cell(0, 5), "4");
  f.SortByHeader(3);  // same column again: descending
  EXPECT_EQ(f.Result.Cell(3, 2), "100.00");
  EXPECT_EQ(f.Result.Cell(0, 2), "1");
  // Names of one length in the locale's order, letter case ignored (the padding puts
  // shorter texts first).
  f.SortByHeader(2);
  EXPECT_EQ(f.Result.Cell(2, 2), "ann");
  EXPECT_EQ(f.Result.Cell(2, 3), "Bob");
  EXPECT_EQ(f.Result.Cell(2, 5), "Dee");
}

TEST_F(FinalFixture, ConfigurationRoundTrip) {
  f.GlobalThreshold = "62.5";
  Row(1, "UTS", "/data/a=b/uts", "40", "", "", "55");
  Row(2, "Two Words", "/data/with, comma/x", "60", "x", "", "");
  f.Bands.ParseGradeLine("Low=0,Mid=50,High=75,#", f.MaxTo100, f.WithGrade);
  const fs::path gab = dir.path() / "final.gab";
  ASSERT_TRUE(f.SaveConfiguration(gab.string()));
  EXPECT_EQ(*ReadFileBytes(gab),
            "global_treshold=62.5\r\nUTS,/data/a=b/uts,40,,,55\r\n"
            "\"Two Words\",\"/data/with, comma/x\",60,x,,\r\nLow=0,Mid=50,High=75,#\r\n");

  FinalResultState g(&host);
  ASSERT_TRUE(g.ReadConfigFile(gab.string()));
  EXPECT_EQ(g.GlobalThreshold, "62.5");
  ASSERT_EQ(g.Components.RowCount(), 3);
  EXPECT_EQ(g.Components.Cell(1, 1), "/data/a=b/uts");
  EXPECT_EQ(g.Components.Cell(5, 1), "55");
  EXPECT_EQ(g.Components.Cell(0, 2), "Two Words");
  EXPECT_EQ(g.Components.Cell(1, 2), "/data/with, comma/x");
  EXPECT_EQ(g.Bands.Count(), 3);
  EXPECT_EQ(g.Bands.Band(3).Name, "High");
  EXPECT_TRUE(g.WithGrade);
  EXPECT_FALSE(g.MaxTo100);
  EXPECT_EQ(g.ConfigurationLines(), f.ConfigurationLines());
}

TEST_F(FinalFixture, ConfigurationReadingEdges) {
  const fs::path gab = dir.path() / "t.gab";
  std::ofstream(gab) << "global_treshold=\nA," << Has("a", {"001;Ann;50"}) << ",1,,,\n";
  FinalResultState g(&host);
  ASSERT_TRUE(g.ReadConfigFile(gab.string()));
  EXPECT_EQ(g.GlobalThreshold, "55");
  EXPECT_EQ(g.Components.Cell(0, 1), "A");

  // A file that cannot be read leaves the open configuration as it was.
  ASSERT_FALSE(g.ReadConfigFile((dir.path() / "none.gab").string()));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("none.gab"), std::string::npos);
  EXPECT_EQ(g.Components.Cell(0, 1), "A");
  EXPECT_EQ(g.GlobalThreshold, "55");
  g.OpenConfiguration(gab.string());
  ASSERT_EQ(g.Result.Cell(3, 0), "A");
  fs::create_directories(dir.path() / "folder.gab");
  g.OpenConfiguration((dir.path() / "folder.gab").string());
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(g.FinalConfigPath, gab.string());
  EXPECT_EQ(g.Components.Cell(0, 1), "A");
  EXPECT_EQ(g.Result.Cell(3, 0), "A");
}

TEST_F(FinalFixture, BadConfigurationRowsAreReportedAndLeftOut) {
  const fs::path gab = dir.path() / "bad.gab";
  const std::string a = Has("a", {"001;Ann;50"});
  const std::string b = Has("b", {"001;Ann;70"});
  std::ofstream(gab, std::ios::binary)
      << "global_treshold=60\r\nA," << a << ",forty,,,\r\nB," << b
      << ",60,,,\r\n\"unclosed,quote\r\n-X=1,Y=oops,\r\n";
  f.OpenConfiguration(gab.string());
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "Error Weight for A");
  EXPECT_EQ(host.messages[1], "Source File Empty unclosed,quote");
  EXPECT_EQ(f.Result.Cell(3, 0), "B");
  EXPECT_EQ(Cell("001", " Final"), "70.00");
  // A line holding "=" that is not a band line is a component row; the bands stay.
  EXPECT_EQ(f.Components.Cell(0, 4), "-X=1");
  EXPECT_EQ(f.Bands.Count(), 5);
}

TEST_F(FinalFixture, SourcePathsRelativeToTheProgramFolder) {
  const std::string home = ExeFolder().string();
  EXPECT_EQ(ExpandSourcePath("proj/exam"), home + "/proj/exam");
  EXPECT_EQ(ExpandSourcePath("/abs/exam"), "/abs/exam");
  EXPECT_EQ(ShortenSourcePath(home + "/proj/exam"), "proj/exam");
  // Only from the start, and in the exact letter case.
  EXPECT_EQ(ShortenSourcePath("/other" + home + "/x"), "/other" + home + "/x");
}

// A new name starts from the open project alone, not from the configuration open before, and
// is written at once; sources added to it are written under that name as well as to tmp.gab.
// An existing configuration changes only through "Save Configuration".
TEST_F(FinalFixture, ANewConfigurationStartsFromTheCurrentTemplateAndIsWrittenUnderItsName) {
  Row(1, "Old", Has("old", {"009;Zed;10"}), "50");
  Row(2, "Older", Has("older", {"009;Zed;20"}), "50");
  const std::string src = Has("exam", {"001;Ann;70"});
  host.current = src + ".qvr";
  f.OpenConfiguration((dir.path() / "term1").string());
  EXPECT_EQ(f.FinalConfigPath, (dir.path() / "term1.gab").string());
  ASSERT_EQ(f.Components.RowCount(), 2);
  EXPECT_EQ(f.Components.Cell(0, 1), "exam");
  // The source names the project's score file, taken from the program folder when it lies
  // there (the folders of a test may lie inside it).
  const std::string source = f.Components.Cell(1, 1);
  EXPECT_EQ(ExpandSourcePath(source), src);
  EXPECT_EQ(f.Components.Cell(2, 1), "100");
  EXPECT_EQ(Cell("001", " Final"), "70.00");
  EXPECT_EQ(RowOf("009"), -1);
  EXPECT_EQ(f.ProposedConfigurationPath(), (dir.path() / "exam1.gab").string());
  const auto written = ReadLines(dir.path() / "term1.gab");
  ASSERT_TRUE(written);
  // Read as the configuration reader reads it (a source holding blanks is quoted).
  EXPECT_EQ(SplitCommaText((*written)[1]), (std::vector<std::string>{"exam", source, "100", "", "", ""}));

  f.AddSource(Has("quiz", {"001;Ann;90"}) + ".has");
  FinalResultState reread(&host);
  ASSERT_TRUE(reread.ReadConfigFile((dir.path() / "term1.gab").string()));
  EXPECT_EQ(reread.Components.Cell(0, 2), "quiz");
  EXPECT_EQ(*ReadFileBytes(dir.path() / "tmp.gab"), *ReadFileBytes(dir.path() / "term1.gab"));

  // Opened again in a later run it is an existing configuration.
  FinalResultState later(&host);
  later.OpenConfiguration((dir.path() / "term1.gab").string());
  const std::string before = *ReadFileBytes(dir.path() / "term1.gab");
  later.ComponentRow = 1;
  later.DeleteSource();
  EXPECT_EQ(*ReadFileBytes(dir.path() / "term1.gab"), before);
  EXPECT_EQ(ReadFileBytes(dir.path() / "tmp.gab")->find("exam,"), std::string::npos);
}

TEST_F(FinalFixture, AddChangeAndDeleteSaveTmpGab) {
  f.FinalConfigPath = (dir.path() / "c.gab").string();
  f.AddSource(Has("uts", {"001;Ann;70"}) + ".has");
  EXPECT_EQ(f.Components.Cell(0, 1), "uts");
  EXPECT_EQ(f.Components.Cell(2, 1), "100");
  f.AddSource(Has("UTS_susulan", {"001;Ann;90"}) + ".has");
  EXPECT_EQ(f.Components.Cell(2, 2), "");  // a make-up file gets no weight
  EXPECT_EQ(Cell("001", "uts"), "90");
  ASSERT_TRUE(fs::exists(dir.path() / "tmp.gab"));
  EXPECT_NE(ReadFileBytes(dir.path() / "tmp.gab")->find("UTS_susulan"), std::string::npos);

  f.ComponentRow = 1;
  f.DeleteSource();
  EXPECT_EQ(f.Components.RowCount(), 2);
  EXPECT_EQ(f.Components.Cell(0, 1), "UTS_susulan");
  f.DeleteSource();
  EXPECT_EQ(f.Components.RowCount(), 2);  // the last row is emptied, not dropped
  EXPECT_EQ(f.Components.Cell(0, 1), "");
  EXPECT_EQ(ReadFileBytes(dir.path() / "tmp.gab")->find("susulan"), std::string::npos);
}

TEST_F(FinalFixture, GradesByStrictBands) {
  Row(1, "A", Has("a", {"001;Ann;85.00", "002;Bo;85.01", "003;Cy;0", "004;Di;50"}), "1");
  f.Bands.ParseGradeLine("E=0,D=50,C=60,B=70,A=85,#", f.MaxTo100, f.WithGrade);
  f.ComposeFinalResult();
  EXPECT_EQ(Cell("001", " Grade"), "B");
  EXPECT_EQ(Cell("002", " Grade"), "A");
  EXPECT_EQ(Cell("004", " Grade"), "E");
  EXPECT_EQ(f.Result.Cell(6, 0), "1");  // factor header
  EXPECT_EQ(f.StatusPanels[0], "E=2");
  EXPECT_EQ(f.StatusPanels[4], "A=1");
  EXPECT_EQ(f.StatusPanels[10], " 4  Students,  Average=55.00");
  EXPECT_EQ(f.Bars[0].Height, 100);
  EXPECT_EQ(f.Bars[0].Top, 2);
  EXPECT_EQ(f.Bars[3].Height, 50);

  // A final of exactly 0 stays in band 1 even when band 2 starts at 0.
  f.Bands.ParseGradeLine("E=0,D=0,C=60,#", f.MaxTo100, f.WithGrade);
  f.ComposeFinalResult();
  EXPECT_EQ(Cell("003", " Grade"), "E");
  EXPECT_EQ(Cell("004", " Grade"), "D");
}

TEST_F(FinalFixture, MaxTo100ScalesTheBestTo100) {
  Row(1, "A", Has("a", {"001;Ann;80", "002;Bo;40"}), "1");
  f.Bands.ParseGradeLine("E=0,D=50,C=60,B=70,A=85,!#", f.MaxTo100, f.WithGrade);
  f.ComposeFinalResult();
  EXPECT_EQ(f.Result.Cell(6, 0), "1.2");  // 12.5 rounds to the even 12
  EXPECT_EQ(Cell("001", "1.2"), "100.00");
  EXPECT_EQ(Cell("001", " Grade"), "A");
  EXPECT_EQ(Cell("002", "1.2"), "50.00");
  EXPECT_EQ(Cell("002", " Grade"), "E");
}

TEST_F(FinalFixture, NoStudentsDrawNoBars) {
  Row(1, "A", Has("a", {}), "1");
  f.WithGrade = true;
  f.ComposeFinalResult();
  for (const auto& b : f.Bars) EXPECT_FALSE(b.Visible);
  EXPECT_EQ(f.StatusPanels[0], "E=0");
}

TEST_F(FinalFixture, EvaluationJudgesEachComponentInItsOwnColumn) {
  Row(1, "UTS", Has("uts", {"001;Ann;65", "002;Bo;65"}), "50", "", "", "60");
  Row(2, "Remed", Has("remed", {"009;Zed;5"}), "1", "", "UTS", "99");
  Row(3, "UAS", Has("uas", {"001;Ann;75"}), "50", "", "", "70");
  f.SetEvaluation(true);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  // Columns: 0-2, UTS 3, UAS 4, Total 5, Final 6, separator 7, evaluations 8, 9, FINAL 10.
  ASSERT_EQ(f.Result.ColCount(), 11);
  EXPECT_EQ(f.Result.ColWidth(7), 2);
  EXPECT_EQ(f.Result.Cell(8, 0), "1");  // the component's row in the table
  EXPECT_EQ(f.Result.Cell(9, 0), "3");
  EXPECT_EQ(f.Result.Cell(8, 1), "60");
  EXPECT_EQ(f.Result.Cell(9, 1), "70");
  EXPECT_EQ(f.Result.Cell(10, 0), "FINAL");
  EXPECT_EQ(f.Result.Cell(10, 1), "[60]");
  const int ann = RowOf("001"), bo = RowOf("002"), zed = RowOf("009");
  EXPECT_EQ(f.Result.Cell(8, ann), "Lulus");
  EXPECT_EQ(f.Result.Cell(9, ann), "Lulus");
  EXPECT_EQ(f.Result.Cell(10, ann), "LULUS");
  EXPECT_EQ(f.Result.Cell(8, bo), "Lulus");
  EXPECT_EQ(f.Result.Cell(9, bo), "");
  EXPECT_EQ(f.Result.Cell(10, bo), "TIDAK");
  EXPECT_EQ(f.Result.Cell(8, zed), "Tidak");

  // Strictly above: a score equal to its threshold does not pass.
  Row(1, "UTS", f.Components.Cell(1, 1), "50", "", "", "65");
  f.ComposeFinalResult();
  EXPECT_EQ(f.Result.Cell(8, RowOf("001")), "Tidak");
  EXPECT_EQ(f.Result.Cell(10, RowOf("001")), "TIDAK");
}

TEST_F(FinalFixture, RecordFilters) {
  Row(1, "A", Has("a", {"001;Ann;65", "002;Bo;65"}), "1");
  Row(2, "B", Has("b", {"001;Ann;75"}), "1");
  f.ApplyFilter(RecordFilter::Incomplete);
  ASSERT_EQ(f.Result.RowCount(), 3);
  EXPECT_EQ(f.Result.Cell(1, 2), "002");
  EXPECT_EQ(f.Result.Cell(0, 2), "2");  // keeps its number
  f.ApplyFilter(RecordFilter::Complete);
  ASSERT_EQ(f.Result.RowCount(), 3);
  EXPECT_EQ(f.Result.Cell(1, 2), "001");
  f.ApplyFilter(RecordFilter::All);
  EXPECT_EQ(f.Result.RowCount(), 4);

  Row(2, "B", Has("b", {"001;Ann;75", "002;Bo;1"}), "1");
  f.ApplyFilter(RecordFilter::Incomplete);
  EXPECT_EQ(f.Result.RowCount(), 2);
}

TEST_F(FinalFixture, FinalCatalogueIsCommaText) {
  Row(1, "A", Has("a", {"001;Two Words;80", "002;Lee, Ann;70"}), "1");
  f.FinalConfigPath = (dir.path() / "final.gab").string();
  f.ComposeFinalResult();
  ASSERT_TRUE(f.SaveToFinalCatalog());
  EXPECT_EQ(*ReadFileBytes(dir.path() / "Final_katalog.txt"),
            "001,\"Two Words\",80,80.00,80.00\r\n002,\"Lee, Ann\",70,70.00,70.00\r\n");
  EXPECT_EQ(*ReadFileBytes(dir.path() / "Header_Final_katalog.txt"),
            "I D\r\nN a m e\r\nA\r\nTotal\r\nFinal\r\n");
}

TEST_F(FinalFixture, CatalogueThatCannotReplaceItsTargetIsReported) {
  Row(1, "A", Has("a", {"001;Ann;80"}), "1");
  fs::create_directories(dir.path() / "Final_katalog.txt" / "kept");
  f.FinalConfigPath = (dir.path() / "final.gab").string();
  f.ComposeFinalResult();
  EXPECT_FALSE(f.SaveToFinalCatalog());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Final_katalog.txt"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "Final_katalog.txt" / "kept"));
}

TEST_F(FinalFixture, UnwritableCatalogueIsReportedAndTheOldFileStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Row(1, "A", Has("a", {"001;Ann;80"}), "1");
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  std::ofstream(locked / "Final_katalog.txt") << "old";
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  f.FinalConfigPath = (locked / "final.gab").string();
  f.ComposeFinalResult();
  EXPECT_FALSE(f.SaveToFinalCatalog());
  fs::permissions(locked, fs::perms::owner_all);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(*ReadFileBytes(locked / "Final_katalog.txt"), "old");
}

TEST(ScoreFile, LinesSplitIntoFourFields) {
  const struct {
    const char* line;
    ScoreLine want;
  } cases[] = {
      {"1;001;Ann;70.00;", {"1", "001", "Ann", "70.00"}},
      {"1;001;Ann", {"1", "001", "Ann", ""}},
      {"1;001;Ann;70;extra;more", {"1", "001", "Ann", "70"}},
      {"", {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    const ScoreLine s = SplitScoreLine(c.line);
    EXPECT_EQ(s.Number, c.want.Number) << c.line;
    EXPECT_EQ(s.Id, c.want.Id) << c.line;
    EXPECT_EQ(s.Name, c.want.Name) << c.line;
    EXPECT_EQ(s.Score, c.want.Score) << c.line;
  }
  EXPECT_TRUE(IsScoreComment("// made by hand"));
  EXPECT_TRUE(IsScoreComment("1;002;a//b;5;"));
  EXPECT_FALSE(IsScoreComment("1;002;ab;5;"));
}

}  // namespace
}  // namespace qvr
