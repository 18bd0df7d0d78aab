/*
 * Checks the registration work of an exam: splitting a sheet line into ID and name, opening the
 * registration dBASE table, listing unknown or doubled IDs and absentees, ranking correction
 * candidates, searching and filtering the table, writing a chosen ID into a sheet image, and
 * exporting grids as tables. A Fixture writes a template and a five-record table to a temporary
 * directory and points the exam state's hooks at its own sheet list and message list. Each test
 * then sets sheetLines, calls a check and reads the result vectors. Checks run before Open show
 * the behaviour with no registered keys.
 */
#include "extractor/database/registration.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"
#include "engine/tags/image_tags.h"
#include "extractor/database/database_page.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// A catalogue line as the sheet list holds it: the ID, "-", the padded name, then the
// values and the image name.
std::string Line(const std::string& id, const std::string& name, const std::string& image) {
  // The ID and name are padded with blanks to 30 characters, so "01-12345-077-ZED" (16) gains 14
  // blanks; the verification keeps that padding in the name.
  std::string value = id + "-" + name;
  value.resize(std::max<size_t>(value.size(), 30), ' ');
  return value + ",A,B,C," + image;
}

// Only trailing blanks go, so a padded sheet name can be compared with a plain one.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Members are built in declaration order, and db and exam take references to fields (exam also to
// db), so fields must stay declared before them.
struct Fixture {
  TempDir dir;
  fs::path tpl = dir.path() / "exam.qvr";
  fs::path table = dir.path() / "reg.dbf";
  RegistrationFields fields;
  RegistrationTableState db{fields};
  RegistrationCheckState exam{db, fields};
  std::vector<std::string> sheetLines;
  std::vector<std::string> messages;
  int reExtracts = 0;

  // The template's key ID marks the key sheet that verification skips; idWidth becomes the ID
  // width used to split sheet lines, so a test can use one-character IDs.
  explicit Fixture(int idWidth = 12) {
    WriteFileAtomic(tpl, "[global]\r\nidkey=00-000-000-0\r\n[id]\r\ncol=" + std::to_string(idWidth) +
                             "\r\n");
    std::string error;
    // "ANA" and "ana" differ only in case, and "01-99999-001" lies in another group than the rest.
    EXPECT_TRUE(WriteDbfFile(table, {{"NIM", 12}, {"NAMA", 20}},
                             {{"01-12345-001", "ANA"},
                              {"01-12345-002", "Budi"},
                              {"01-12345-003", "Cici"},
                              {"01-99999-001", "Dedi"},
                              {"01-12345-004", "ana"}},
                             error))
        << error;
    // The hooks capture this and read sheetLines and messages on each call, so a test may change
    // sheetLines after construction.
    exam.hooks.SheetLines = [this] { return sheetLines; };
    exam.hooks.TemplatePath = [this] { return tpl.string(); };
    exam.hooks.Message = [this](const std::string& m) { messages.push_back(m); };
  }
  // Field names are given in lower case while the table holds "NIM" and "NAMA"; opening still
  // succeeds, so the lookup ignores case.
  void Open(const std::string& key = "nim", const std::string& name = "nama") {
    fields.RegKeyField = key;
    fields.RegNameField = name;
    ASSERT_TRUE(exam.OpenRegistrationTable(table));
  }
};

TEST(Registration, SheetIdAndNameKeepThePaddingOfTheName) {
  // The first 12 characters are the ID; the name after "-" up to the comma is upper-cased with its
  // blanks kept.
  const SheetIdName s = SheetIdAndName("123456789012-ana   ,1,2", 12);
  EXPECT_EQ(s.Id, "123456789012");
  EXPECT_EQ(s.Name, "ANA   ");
  // A line shorter than the width yields the whole line, upper-cased, as ID and an empty name.
  EXPECT_EQ(SheetIdAndName("ab", 12).Id, "AB");
  EXPECT_EQ(SheetIdAndName("ab", 12).Name, "");
}

TEST(Registration, OpenTableLoadsKeysOrReportsTheMissingKeyField) {
  Fixture f;
  f.fields.RegKeyField = "";
  EXPECT_FALSE(f.exam.OpenRegistrationTable(f.table));
  EXPECT_EQ(f.messages, std::vector<std::string>{"Field \"\"  not in Table \"reg.dbf\""});
  EXPECT_FALSE(f.exam.IdVerificationEnabled);
  EXPECT_FALSE(f.exam.RegVerificationEnabled);
  // A failed open still records the table path, followed by two blanks, and still lists the
  // table's fields for filtering.
  EXPECT_EQ(f.exam.TablePathText, f.table.string() + "  ");
  EXPECT_EQ(f.db.FilterFields, (std::vector<std::string>{"NIM", "NAMA"}));

  f.Open();
  EXPECT_EQ(f.exam.RegisteredKeys.size(), 5u);
  EXPECT_EQ(f.exam.RegisteredKeys.front(), "01-12345-001");
  EXPECT_TRUE(f.exam.IdVerificationEnabled);

  // A file that is no table: a message, the table open before stays.
  const fs::path text = f.dir.path() / "x.dbf";
  // A .dbf name alone is not enough: the content is checked.
  WriteFileAtomic(text, "no table here, only some text to fill the header\r\n");
  f.messages.clear();
  EXPECT_FALSE(f.exam.OpenRegistrationTable(text));
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_NE(f.messages[0].find("is not a dBASE table"), std::string::npos);
  EXPECT_EQ(f.db.Table()->Path(), f.table);
}

TEST(Registration, IdVerificationListsUnknownIdsOnceAndSkipsTheKeySheet) {
  Fixture f;
  // Two sheets carry 077 and the first carries the key ID, leaving four sheets and three distinct
  // ID/name pairs to check.
  f.sheetLines = {Line("00-000-000-0", "KEY", "image0001.gif"),
               Line("01-12345-001", "ANA", "image0002.gif"),
               Line("01-12345-077", "ZED", "image0003.gif"),
               Line("01-12345-077", "ZED", "image0004.gif"),
               Line("01-12345-003", "CICI", "image0005.gif")};
  // With an empty key list every sheet but the key sheet is listed, each ID/name once.
  f.exam.VerifyUnknownIds();
  ASSERT_EQ(f.exam.UnknownIds.size(), 3u);
  EXPECT_EQ(f.exam.UnknownIds[0].substr(0, 17), "01-12345-001,ANA ");

  f.Open();
  f.exam.VerifyUnknownIds();
  ASSERT_EQ(f.exam.UnknownIds.size(), 1u);
  // 12 ID characters, a comma, then "ZED" and 14 blanks: the name keeps the padding from Line.
  EXPECT_EQ(f.exam.UnknownIds[0], "01-12345-077,ZED" + std::string(14, ' '));
  ASSERT_EQ(f.exam.UnknownIdRows.size(), 2u);
  EXPECT_EQ(f.exam.UnknownIdRows[0], (std::vector<std::string>{"No.", "ID", "Nama"}));
  EXPECT_EQ(f.exam.UnknownIdRows[1][0], "1");
  EXPECT_EQ(f.exam.UnknownIdRows[1][1], "01-12345-077");

  // Both result files are named after the template's stem, and the RegVerification file is written
  // even though VerifyAbsentees was never called.
  ASSERT_TRUE(f.exam.SaveResultFiles());
  EXPECT_EQ(ReadLines(f.dir.path() / "exam_IDVerification.txt").value(), f.exam.UnknownIds);
  EXPECT_TRUE(fs::exists(f.dir.path() / "exam_RegVerification.txt"));

  // An empty sheet list: nothing happens.
  f.sheetLines.clear();
  // The previous result stays when there is nothing to verify.
  f.exam.VerifyUnknownIds();
  EXPECT_EQ(f.exam.UnknownIds.size(), 1u);
}

TEST(Registration, DoubleIdsAndAbsentees) {
  // With an ID width of 1 the ID is "X" or "Y"; the two identical X,A sheets give one row, X,B
  // another, and the single Y is not doubled.
  Fixture f(1);
  f.sheetLines = {Line("X", "A", "image0001.gif"), Line("X", "A", "image0002.gif"),
               Line("X", "B", "image0003.gif"), Line("Y", "C", "image0004.gif")};
  f.exam.DoubleVerifyUnknownIds();
  ASSERT_EQ(f.exam.DoubleIdRows.size(), 3u);
  EXPECT_EQ(f.exam.DoubleIdRows[1][1] + "," + Trim(f.exam.DoubleIdRows[1][2]), "X,A");
  EXPECT_EQ(f.exam.DoubleIdRows[2][1] + "," + Trim(f.exam.DoubleIdRows[2][2]), "X,B");

  // Register verification: the group of the first scanned ID (characters 4 to 8) only.
  Fixture g;
  g.Open();
  g.sheetLines = {Line("00-000-000-0", "KEY", "image0001.gif"),
               Line("01-12345-002", "BUDI", "image0002.gif"),
               Line("01-99999-001", "DEDI", "image0003.gif")};
  // The first scanned ID after the key sheet is 01-12345-002, so only group 12345 counts: ANA,
  // Cici and ana are absent, while Dedi of group 99999 is left out.
  g.exam.VerifyAbsentees();
  EXPECT_EQ(g.exam.Absentees, (std::vector<std::string>{"01-12345-001,ANA", "01-12345-003,Cici",
                                                 "01-12345-004,ana"}));
  // The header repeats the field names as configured, not as the table spells them.
  EXPECT_EQ(g.exam.AbsenteeRows[0], (std::vector<std::string>{"No.", "nim", "nama"}));

  // Without a name field the table lacks: a message, no list.
  g.fields.RegNameField = "NAME";
  g.messages.clear();
  g.exam.VerifyAbsentees();
  EXPECT_TRUE(g.exam.Absentees.empty());
  EXPECT_EQ(g.messages, std::vector<std::string>{"Field \"NAME\"  not in Table \"reg.dbf\""});
}

TEST(Registration, CorrectionScoresSortBestFirst) {
  TempDir dir;
  std::string error;
  const fs::path t = dir.path() / "s.dbf";
  ASSERT_TRUE(WriteDbfFile(t, {{"K", 12}, {"N", 5}},
                           {{"ABCDEFGHIJZZ", "TEN"}, {"ABCDEFGHIJKZ", "ELEVN"}, {"A-C", "DASH"},
                            {"Q Q", "BLANK"}},
                           error));
  auto table = DbfTable::Open(t, error);
  ASSERT_TRUE(table);
  // Equal in 11 positions scores 189, in 10 positions 190; "-" is skipped, a blank counts.
  EXPECT_EQ(IdCorrectionCandidates(*table, 0, 1, "ABCDEFGHIJKL"),
            (std::vector<std::string>{"ABCDEFGHIJKZ,ELEVN", "ABCDEFGHIJZZ,TEN", "A-C,DASH",
                                      "Q Q,BLANK"}));
  // The name " ten " matches "TEN" after trimming and ignoring case.
  EXPECT_EQ(DoubleIdCandidates(*table, 0, 1, " ten "), std::vector<std::string>{"ABCDEFGHIJZZ,TEN"});
}

TEST(Registration, SearchAndFilter) {
  Fixture f;
  f.Open();
  std::string m;
  // The leading blank is ignored and the ID matches by its tail; CurrentRecord counts from 0.
  EXPECT_TRUE(f.db.SearchRecord(" 12345-003", m));
  EXPECT_EQ(f.db.CurrentRecord, 2);
  EXPECT_TRUE(f.db.SearchRecord("ana", m));  // the name field, ignoring case
  EXPECT_EQ(f.db.CurrentRecord, 0);
  EXPECT_TRUE(f.db.SearchRecord("ed", m));
  EXPECT_EQ(f.db.CurrentRecord, 3);
  // A blank search text is refused and leaves the current record alone.
  EXPECT_FALSE(f.db.SearchRecord("   ", m));
  EXPECT_EQ(f.db.CurrentRecord, 3);
  EXPECT_TRUE(f.db.SearchRecord("nobody", m));
  // Five records, so 5 is one past the last.
  EXPECT_EQ(f.db.CurrentRecord, 5) << "no match leaves the grid after the last record";

  f.db.ChooseFilterField("nama");
  // Filter values are distinct ignoring case: "ana" folds into the first "ANA".
  EXPECT_EQ(f.db.FilterValues, (std::vector<std::string>{"ANA", "Budi", "Cici", "Dedi"}));
  ASSERT_TRUE(f.db.ApplyFilter("NAMA", "ana", m));
  // The filter itself matches case exactly, so only record 4 ("ana") shows.
  EXPECT_EQ(f.db.ShownRecords(), std::vector<int>{4});
  f.db.ChooseFilterField("NIM");
  EXPECT_EQ(f.db.FilterValues.size(), 5u) << "values come from the whole table";
  EXPECT_EQ(f.db.ShownRecords(), std::vector<int>{4}) << "the filter stays";
  // With record 0 hidden by the filter, the name search lands on record 4.
  EXPECT_TRUE(f.db.SearchRecord("ana", m));
  EXPECT_EQ(f.db.CurrentRecord, 4);
  EXPECT_FALSE(f.db.ApplyFilter("CITY", "x", m));
}

TEST(Registration, CorrectionWritesTheSelectedSheetAndChecksTheReRead) {
  Fixture f;
  f.Open();
  const fs::path batch = f.dir.path() / "exam";
  fs::create_directories(batch);
  // The images go into a directory named after the template's stem; the two GIFs are 1-bit, the
  // JPEG 24-bit.
  SavePictureFile(Bitmap(1000, 40, PixelFormat::pf1bit), batch / "image0001.gif");
  SavePictureFile(Bitmap(1000, 40, PixelFormat::pf1bit), batch / "image0002.gif");
  SavePictureFile(Bitmap(1000, 40, PixelFormat::pf24bit), batch / "image0003.jpg");
  f.sheetLines = {Line("01-12345-901", "ANA", "image0001.gif"),
               Line("01-12345-902", "BUDI", "image0002.gif"),
               Line("01-12345-903", "CICI", "image0003.jpg")};
  // The stand-in re-read takes the ID from the tag, as the reader does.
  bool honourTag = true;
  // Counts each re-read; when honourTag is set it replaces the matching sheet line with the ID and
  // name in the image's tag.
  f.exam.hooks.ReExtractSheet = [&](const std::string& image, std::string&) {
    ++f.reExtracts;
    std::string id, name;
    if (honourTag && ReadIdTag(LoadPictureFile(batch / image), id, name))
      for (auto& l : f.sheetLines)
        if (l.find(image) != std::string::npos) l = Line(id, name, image);
    return true;
  };
  f.exam.VerifyUnknownIds();
  // One header row and all three sheets, since none of their IDs is registered.
  ASSERT_EQ(f.exam.UnknownIdRows.size(), 4u);
  f.exam.RowClicked(0, 2);  // BUDI's sheet
  EXPECT_TRUE(f.exam.CorrectionEnabled[0]);
  f.exam.SuggestIdCorrections();
  EXPECT_TRUE(f.db.CandidatesVisible);
  EXPECT_EQ(f.db.SearchText, "01-12345-902");
  // Every record of the table is offered, the closest to 01-12345-902 first.
  ASSERT_EQ(f.db.Candidates.size(), 5u);
  EXPECT_EQ(f.db.Candidates[0], "01-12345-002,Budi");
  f.db.SelectCandidate(0);
  ASSERT_TRUE(f.exam.ApplySelectedCandidate()) << (f.messages.empty() ? "" : f.messages[0]);
  EXPECT_FALSE(f.db.CandidatesVisible);
  std::string id, name;
  ASSERT_TRUE(ReadIdTag(LoadPictureFile(batch / "image0002.gif"), id, name));
  EXPECT_EQ(id + "," + name, "01-12345-002,Budi");
  EXPECT_FALSE(ReadIdTag(LoadPictureFile(batch / "image0001.gif"), id, name));
  // After the re-read BUDI's sheet carries a registered ID, leaving two unknown.
  EXPECT_EQ(f.exam.UnknownIds.size(), 2u) << "verified again";

  // A JPEG page cannot keep the tag: reported, nothing re-read.
  f.exam.RowClicked(0, 2);
  ASSERT_EQ(f.exam.UnknownIdRows[2][1], "01-12345-903");
  f.messages.clear();
  const int before = f.reExtracts;
  EXPECT_FALSE(f.exam.ApplyIdCorrection("01-12345-003,Cici"));
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_NE(f.messages[0].find("image0003.jpg was not corrected"), std::string::npos) << f.messages[0];
  EXPECT_EQ(f.reExtracts, before);

  // A re-read that still gives the old ID is reported.
  honourTag = false;
  f.exam.RowClicked(0, 1);
  f.messages.clear();
  EXPECT_FALSE(f.exam.ApplyIdCorrection("01-12345-001,ANA"));
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_NE(f.messages[0].find("reads the ID \"01-12345-901\""), std::string::npos) << f.messages[0];
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(Registration, ExportsThroughTheDataBaseWindowShowTheirTable) {
  TempDir dir;
  RegistrationFields fields;
  RegistrationTableState db{fields};
  // The second row names the fields; the table is written to an EXPORTED directory beside the
  // template.
  const DbfExportResult r =
      db.ExportGridToDbf({{}, {"ID", "Score"}}, {{"A01", "9"}}, "final", dir.path() / "t.qvr");
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(db.Caption, (dir.path() / "EXPORTED" / "final.DBF").string());
  // The exported table is opened in the window, its field names shown in lower case.
  EXPECT_EQ(db.FilterFields, (std::vector<std::string>{"id", "score"}));
  const DbfExportResult one = db.ExportSingleGridToDbf({{"ID"}, {"x"}, {"A"}, {"B"}}, "single",
                                                       dir.path() / "t.qvr");
  ASSERT_TRUE(one.Ok) << one.Message;
  std::string error;
  // Of the four one-cell rows, two become records.
  EXPECT_EQ(DbfTable::Open(one.TablePath, error)->RecordCount(), 2);
  EXPECT_EQ(db.Caption, one.TablePath.string());
}

}  // namespace
}  // namespace qvr
