/*
 * Tests the export and table code against DbfTable and against python3's dbfread. Covered are the
 * naming rules, round trips with commas and UTF-8, field widths, appends, a disk that fills
 * mid-write, headers that promise more than the file holds, and the hand-off files with their
 * private job folder. Each test works inside its own TempDir.
 */
#include "engine/database/dbf_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "engine/core/files.h"
#include "engine/database/dbf_export.h"
#include "testsupport/alloc_meter.h"
#include "testsupport/full_disk.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Reads a table with python3-dbfread: the field names joined by "|", then one line per
// record with its values joined by "|".
std::string ReadWithDbfread(const fs::path& table) {
  // dbfread decodes strictly as UTF-8, so a value cut inside a character fails the read. 2>&1 puts
  // any Python error into the returned text, where a failed EXPECT_EQ shows it.
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys,dbfread; t=dbfread.DBF(sys.argv[1], encoding='utf-8', "
      "char_decode_errors='strict'); print('|'.join(t.field_names)); "
      "[print('|'.join(str(v) for v in r.values())) for r in t]\" '" +
      table.string() + "' 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// Traced: "Name" and "name" give "name" and "name1". "" becomes " " and then "F4" (column 3,
// counted from 1). The second "a_b" collides at column 5 and gets "a_b5". "twelve_chars" is cut to
// ten characters. In "größe", ö and ß are two bytes each and every byte becomes "_", giving
// "gr____e".
TEST(DbfFieldNames, HeaderCellsGiveValidUniqueNames) {
  // Header row 1 of an export grid, through the export's own naming rule and then dBASE's.
  const TextGrid header = {{}, {"Name", "name", "1st score", "", "a b", "a_b", "Twelve_Chars", "Größe"}};
  const std::vector<std::string> names = ExportColumnNames(header);
  EXPECT_EQ(names, (std::vector<std::string>{"name", "name1", "_1st_score", " ", "a_b", "a_b",
                                             "twelve_chars", "größe"}));
  EXPECT_EQ(MakeDbfFieldNames(names),
            (std::vector<std::string>{"name", "name1", "_1st_score", "F4", "a_b", "a_b5",
                                      "twelve_cha", "gr____e"}));
  // Cutting to ten characters can itself collide; the suffix stays within ten characters.
  EXPECT_EQ(MakeDbfFieldNames({"abcdefghijX", "abcdefghijY", "ABCDEFGHIJ"}),
            (std::vector<std::string>{"abcdefghij", "abcdefghi1", "ABCDEFGHI2"}));
}

TEST(DbfTable, ExportRoundTripReadByShapelibAndDbfread) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  // Row 0 of the header grid is never read; names come from row 1.
  const TextGrid header = {{"ignored"}, {"Name", "name", "1st score", "", "a b", "a_b", "Twelve_Chars"}};
  // The 28-byte value in row 0 is longer than anything MeasureColumns sees from row 1 on. Reading
  // it back whole shows the width also comes from every row written.
  const TextGrid data = {{"Row zero is the widest value", "x", "1", "", "p", "q", "r"},
                         {"Doe, John", "Dédé Ünal", "12.50", "", "", "", "twelve chars"}};
  // Only the file name part of the export name is used and its extension is replaced, giving
  // "Final Score.DBF" under dir/EXPORTED.
  const DbfExportResult r = ExportGridToDbf(header, data, "/some/where/Final Score.qvr", tpl);
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(r.TablePath, dir.path() / "EXPORTED" / "Final Score.DBF");

  std::string error;
  auto t = DbfTable::Open(r.TablePath, error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->FieldNames(), (std::vector<std::string>{"name", "name1", "_1st_score", "F4", "a_b",
                                                       "a_b5", "twelve_cha"}));
  ASSERT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->Record(0)[0], "Row zero is the widest value");
  // The comma stays inside one value because rows travel as cell lists, never as joined text.
  EXPECT_EQ(t->Record(1)[0], "Doe, John");
  EXPECT_EQ(t->Record(1)[1], "Dédé Ünal");
  EXPECT_EQ(t->FieldIndex("A_B5"), 5);

  // Empty cells read back as empty strings, and the two-byte UTF-8 characters survive strict
  // decoding.
  EXPECT_EQ(ReadWithDbfread(r.TablePath),
            "name|name1|_1st_score|F4|a_b|a_b5|twelve_cha\n"
            "Row zero is the widest value|x|1||p|q|r\n"
            "Doe, John|Dédé Ünal|12.50||||twelve chars\n");

  // A second export of that name replaces the table.
  const DbfExportResult again = ExportGridToDbf(header, {{"only"}}, "Final Score", tpl);
  ASSERT_TRUE(again.Ok) << again.Message;
  // "Final Score" has no extension but still gets .DBF, so the same path is replaced.
  EXPECT_EQ(again.TablePath, r.TablePath);
  t = DbfTable::Open(r.TablePath, error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->RecordCount(), 1);
  EXPECT_EQ(t->Record(0)[0], "only");
  EXPECT_EQ(t->Record(0)[1], "");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path() / "EXPORTED")) files += e.is_regular_file();
  // The temporary qvrdbf_tmp_ file was renamed onto the table, so only the table remains.
  EXPECT_EQ(files, 1) << "no temporary table is left behind";
}

TEST(DbfTable, SingleGridExportWritesRowsFromTwoOn) {
  TempDir dir;
  const TextGrid grid = {{"ID", "Score"}, {"not", "written"}, {"A01", "90"}, {"B02", "85"}};
  // Row 0 gives the names as they stand ("ID" keeps its case), row 1 is not written, and rows 2
  // and 3 become records.
  const DbfExportResult r = ExportSingleGridToDbf(grid, "final", dir.path() / "t.qvr");
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(ReadWithDbfread(r.TablePath), "ID|Score\nA01|90\nB02|85\n");
}

TEST(DbfTable, WidthsFromEveryRowWrittenWithinOneTo254) {
  const TextGrid rows = {{"abc", "", std::string(300, 'x')}, {"abcdef", "", "y"}};
  EXPECT_EQ(DbfFieldWidth(rows, 0), 6);
  EXPECT_EQ(DbfFieldWidth(rows, 1), 1);
  // 300 bytes are capped at kDbfMaxFieldWidth, 254.
  EXPECT_EQ(DbfFieldWidth(rows, 2), 254);
  EXPECT_EQ(DbfFieldWidth(rows, 7), 1);
  // Row 0 is skipped; column 0 takes max(2, 4), and column 1 exists only in row 1.
  EXPECT_EQ(MeasureColumns({{"row zero not measured"}, {"ab", "c"}, {"abcd"}}),
            (std::vector<int>{4, 1}));
  // A cut never splits a UTF-8 character.
  EXPECT_EQ(CutToBytes("aé", 2), "a");
  EXPECT_EQ(CutToBytes("aé", 3), "aé");
}

TEST(DbfTable, WriteAppendAndBadFiles) {
  TempDir dir;
  const fs::path t = dir.path() / "reg.dbf";
  std::string error;
  ASSERT_TRUE(WriteDbfFile(t, {{"NIM", 5}, {"NAMA", 4}}, {{"00001", "ANA"}}, error)) << error;
  // Appended values are cut to the widths in the table's own header, so "BUDIMAN" becomes "BUDI".
  // The short row leaves NAMA empty.
  ASSERT_TRUE(AppendDbfRecords(t, {{"00002", "BUDIMAN"}, {"00003"}}, error)) << error;
  EXPECT_EQ(ReadWithDbfread(t), "NIM|NAMA\n00001|ANA\n00002|BUDI\n00003|\n");

  // No fields is refused before any file is made.
  EXPECT_FALSE(WriteDbfFile(t, {}, {}, error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(DbfTable::Open(t, error)) << "a failed write keeps the old table";

  const fs::path text = dir.path() / "notes.dbf";
  // Its first byte is no dBASE version byte, so DbfHeaderFault refuses it before shapelib opens
  // it.
  ASSERT_TRUE(WriteFileAtomic(text, "this is a text file and no dBASE table at all\r\n"));
  EXPECT_FALSE(DbfTable::Open(text, error));
  EXPECT_NE(error.find("is not a dBASE table"), std::string::npos) << error;
  EXPECT_FALSE(DbfTable::Open(dir.path() / "missing.dbf", error));
  EXPECT_NE(error.find("not found"), std::string::npos) << error;
  EXPECT_FALSE(AppendDbfRecords(text, {{"x"}}, error));
}

// A table written when the disk fills, wherever it fills (at the header, among the
// records, at the last flush), is never called written: the writer says which table and why,
// the old table stays as it was and nothing is left beside it (the dBASE routines pass over
// such failures themselves).
TEST(DbfTable, AFullDiskIsToldAndKeepsTheOldTable) {
  TempDir dir;
  const fs::path t = dir.path() / "exam_rawdata.DBF";
  std::string error;
  ASSERT_TRUE(WriteDbfFile(t, {{"ID", 5}}, {{"OLD"}}, error)) << error;
  const std::string before = *ReadFileBytes(t);
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 400; ++i) rows.push_back({std::to_string(10000 + i), "name " + std::to_string(i)});
  // Each room lets the write fail at a different point, from the header to the later records.
  for (const size_t room : {size_t{0}, size_t{40}, size_t{500}, size_t{5000}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes a file");
    bool ok = true;
    {
      // The block limits full's lifetime to the write alone.
      testing::FullDisk full(room);
      ok = WriteDbfFile(t, {{"ID", 5}, {"NAME", 10}}, rows, error);
    }
    EXPECT_FALSE(ok);
    // The text after the colon is the system's message for the first error the file hooks noted.
    EXPECT_EQ(error, "Table \"" + t.string() + "\" cannot be written: File too large") << error;
    EXPECT_EQ(*ReadFileBytes(t), before);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
  }
  // Once the block ends, the same write succeeds and replaces the old table, last row included.
  ASSERT_TRUE(WriteDbfFile(t, {{"ID", 5}, {"NAME", 10}}, rows, error)) << error;
  EXPECT_NE(ReadWithDbfread(t).find("\n10399|name 399\n"), std::string::npos);
}

// A dBASE header written byte by byte: version 3, record count, header and record length,
// then one 32-byte descriptor per field (name, type, width) and the end mark.
std::string DbfBytes(uint32_t records, int recordLength, const std::vector<std::pair<char, int>>& fields,
                     size_t recordBytes, int headerLength = -1) {
  std::string b(32, '\0');
  b[0] = 0x03;
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>(records >> (8 * i));
  // Default header length is 32 header bytes, plus 32 per field, plus the end mark; one field
  // gives 65.
  if (headerLength < 0) headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
  b[8] = static_cast<char>(headerLength & 0xff);
  b[9] = static_cast<char>(headerLength >> 8);
  b[10] = static_cast<char>(recordLength & 0xff);
  b[11] = static_cast<char>(recordLength >> 8);
  int n = 0;
  for (const auto& [type, width] : fields) {
    std::string d(32, '\0');
    const std::string name = "F" + std::to_string(++n);
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = static_cast<char>(width & 0xff);
    // The high width byte is set only for C fields, matching DbfHeaderFault, which reads one byte
    // for N and F fields and two otherwise.
    d[17] = static_cast<char>(type == 'C' ? width >> 8 : 0);
    b += d;
  }
  b += '\x0d';
  // Resizing pads the header with zeros, or cuts descriptors off when a smaller headerLength is
  // passed.
  b.resize(static_cast<size_t>(headerLength), '\0');
  b += std::string(recordBytes, ' ');
  return b;
}

// Headers that promise more than the file holds are refused before anything is read into
// memory, with the reason; the file stays as it was.
TEST(DbfTable, HeadersThatDoNotFitTheFileAreRefused) {
  // Traced: the first case fits its file (65,505 header bytes plus 60,000 one-byte records) and
  // fails only at the first zero width. For the wide field, 10 + 1 > 3. For records beyond the
  // file, 65 + 1,000,000 × 11 is far past 76 bytes. The long header claims 64,001 bytes of a
  // 100-byte file, and 40 − 1 is no multiple of 32.
  const std::vector<std::pair<char, int>> manyEmpty(2046, {'C', 0});
  const struct {
    const char* what;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"2,046 fields of width 0 and 60,000 records", DbfBytes(60000, 1, manyEmpty, 60000, 32 + 32 * 2046 + 1),
       "field 1 has a width of 0"},
      {"one numeric field of width 0", DbfBytes(1, 1, {{'N', 0}}, 1), "field 1 has a width of 0"},
      {"fields wider than the record", DbfBytes(2, 3, {{'C', 10}}, 6), "its fields do not fit its records"},
      {"records beyond the file", DbfBytes(1000000, 11, {{'C', 10}}, 11),
       "its header and records do not fit the file's size"},
      {"a header longer than the file", DbfBytes(0, 11, {{'C', 10}}, 0, 32 * 2000 + 1).substr(0, 100),
       "its header and records do not fit the file's size"},
      {"a cut header length", DbfBytes(1, 11, {{'C', 10}}, 11, 40), "its header sizes are broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path t = dir.path() / "reg.dbf";
    ASSERT_TRUE(WriteFileAtomic(t, c.bytes));
    std::string error;
    std::optional<DbfTable> table;
    const long long peak = testing::PeakAllocatedBytes([&] { table = DbfTable::Open(t, error); });
    EXPECT_FALSE(table);
    EXPECT_NE(error.find("\"" + t.string() + "\" is not a dBASE table: " + c.fault), std::string::npos)
        << error;
    // Refusal must stay within 8 times the file size plus 64 KiB at its peak.
    EXPECT_LT(peak, 8 * static_cast<long long>(c.bytes.size()) + 65536) << "bytes held at once";
    // Append applies the same check; the unchanged bytes show nothing was written.
    EXPECT_FALSE(AppendDbfRecords(t, {{"x"}}, error));
    EXPECT_EQ(ReadFileBytes(t).value_or(""), c.bytes) << "nothing written";
  }
  // The same layout with sound widths reads, and holds a small multiple of the file.
  TempDir dir;
  const fs::path t = dir.path() / "reg.dbf";
  // Widths 4 and 6 plus one byte give record length 11, and three records take 33 bytes.
  const std::string sound = DbfBytes(3, 11, {{'C', 4}, {'N', 6}}, 33);
  ASSERT_TRUE(WriteFileAtomic(t, sound));
  std::string error;
  std::optional<DbfTable> table;
  const long long peak = testing::PeakAllocatedBytes([&] { table = DbfTable::Open(t, error); });
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->RecordCount(), 3);
  EXPECT_EQ(table->FieldNames(), (std::vector<std::string>{"F1", "F2"}));
  EXPECT_LT(peak, 64 * static_cast<long long>(sound.size()) + 65536);
  // A name longer than the system takes (as a settings file may hold) is a table not found.
  const fs::path tooLong = dir.path() / (std::string(300, 'n') + ".dbf");
  EXPECT_FALSE(DbfTable::Open(tooLong, error));
  EXPECT_EQ(error, "Table \"" + tooLong.string() + "\" not found");
}

TEST(HandOff, FilesStayInTheirFolders) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp);
  // The file name part "my report-1" has its blank and its hyphen made "_".
  EXPECT_EQ(HandOffProposedName("C:/x/my report-1"), "my_report_1");
  const TextGrid header = {{}, {"ID", "Name"}};
  const TextGrid data = {{"A01", "Doe, John"}, {"B02", "Ana"}};
  const HandOffFiles f = WriteHandOffFiles(header, data, "my_report_1", tpl, temp);
  ASSERT_TRUE(f.Ok) << f.Message;
  EXPECT_EQ(ReadLines(f.TextFile).value(),
            (std::vector<std::string>{"id,name", "A01,\"Doe, John\"", "B02,Ana"}));
  EXPECT_EQ(f.JobFile, temp / "Out.QVR" / "my_report_1.txt");
  EXPECT_EQ(ReadLines(f.JobFile).value(), (std::vector<std::string>{f.TextFile.string()}));
  struct stat st {};
  ASSERT_EQ(::stat((temp / "Out.QVR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Each bad answer is refused before anything is written, so "../evil" leaves no evil.txt beside
  // EXPORTED.
  for (const char* bad : {"../evil", "a/b", "", ".."})
    EXPECT_FALSE(WriteHandOffFiles(header, data, bad, tpl, temp).Ok) << bad;
  EXPECT_FALSE(fs::exists(dir.path() / "evil.txt"));

  // A job folder others may write into is not used.
  ASSERT_EQ(::chmod((temp / "Out.QVR").c_str(), 0777), 0);
  const HandOffFiles shared = WriteHandOffFiles(header, data, "again", tpl, temp);
  EXPECT_FALSE(shared.Ok);
  EXPECT_NE(shared.Message.find("not a private folder"), std::string::npos);
}

}  // namespace
}  // namespace qvr
