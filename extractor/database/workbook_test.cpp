/*
 * Exercises reading workbooks and importing their first sheet into a dBASE table. The .xlsx inputs
 * are made by libxlsxwriter or assembled as raw zip parts, and the .xls input by a Python xlwt
 * script. Grids are checked as ReadFirstWorksheet and ReadWorksheets give them, and tables as
 * GridToDbf writes them and DbfTable reads them back. WorkbookImportState::Load drives the whole
 * import. Its static ImportProgram must name the built helper before an .xls is loaded, and the
 * tests reset it afterwards. The environment variable QVR_TEST_IMPORT_HELPER_ABORTS is set only
 * around one Load, to make the helper die.
 */
#include "extractor/database/workbook.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "extractor/database/database_page.h"
#include "testsupport/alloc_meter.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/testdirs.h"
#include "testsupport/zip_writer.h"

namespace qvr {
namespace {

// Twenty characters, written as a string cell, so its character field must be at least 20 bytes
// wide for the ID to survive whole.
const char* kLongId = "12345678901234567890";

// Two sheets; the first holds headers with blanks, "/" and a comma, a twenty-character ID
// stored as text, numbers, a blank cell inside the range and a used cell far right.
void WriteRegistrationXlsx(const fs::path& path) {
  lxw_workbook* wb = workbook_new(path.c_str());
  lxw_worksheet* s1 = workbook_add_worksheet(wb, "Students");
  lxw_worksheet* s2 = workbook_add_worksheet(wb, "Other");
  worksheet_write_string(s1, 0, 0, "Student ID", nullptr);
  worksheet_write_string(s1, 0, 1, "First Name", nullptr);
  worksheet_write_string(s1, 0, 2, "Class/Room", nullptr);
  worksheet_write_string(s1, 0, 3, "Last, First", nullptr);
  worksheet_write_string(s1, 1, 0, kLongId, nullptr);
  worksheet_write_string(s1, 1, 1, "Ana Dédé", nullptr);
  // A whole number stored as a number cell; it must read back as "12", not "12.0".
  worksheet_write_number(s1, 1, 2, 12, nullptr);
  worksheet_write_string(s1, 1, 3, "Doe, Ana", nullptr);
  worksheet_write_string(s1, 2, 0, "01-12345-002", nullptr);
  worksheet_write_string(s1, 2, 1, "Budi", nullptr);
  worksheet_write_number(s1, 2, 2, 12.5, nullptr);
  worksheet_write_string(s1, 3, 0, "01-12345-003", nullptr);
  worksheet_write_number(s1, 3, 2, 0.1, nullptr);
  // Column index 4 (E4) is the only cell in the fifth column, so it widens every row of the grid
  // to five cells.
  worksheet_write_string(s1, 3, 4, "x", nullptr);
  worksheet_write_string(s2, 0, 0, "not imported", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Four rows by five columns; cells never written read as "". Numbers 12, 12.5 and 0.1 appear in
// their shortest decimal text.
const TextGrid kExpected = {
    {"Student ID", "First Name", "Class/Room", "Last, First", ""},
    {kLongId, "Ana Dédé", "12", "Doe, Ana", ""},
    {"01-12345-002", "Budi", "12.5", "", ""},
    {"01-12345-003", "", "0.1", "", "x"},
};

TEST(Workbook, XlsxFirstSheetWholeUsedRange) {
  TempDir dir;
  const fs::path book = dir.path() / "students.xlsx";
  WriteRegistrationXlsx(book);
  const WorkbookSheet sheet = ReadFirstWorksheet(book);
  ASSERT_TRUE(sheet.Ok) << sheet.Message;
  EXPECT_EQ(sheet.Cells, kExpected);
  EXPECT_EQ(sheet.Name, "Students");
  // Every sheet, by its name, in the workbook's order.
  const WorkbookSheets all = ReadWorksheets(book);
  ASSERT_TRUE(all.Ok) << all.Message;
  ASSERT_EQ(all.Sheets.size(), 2u);
  EXPECT_EQ(all.Sheets[0].Cells, kExpected);
  EXPECT_EQ(all.Sheets[1].Name, "Other");
  // One used cell makes a 1x1 grid.
  EXPECT_EQ(all.Sheets[1].Cells, (TextGrid{{"not imported"}}));

  // The table goes beside the workbook, named after it: students.xlsx gives students.dbf.
  const ImportedTable t = GridToDbf(sheet.Cells, book);
  ASSERT_TRUE(t.Ok) << t.Message;
  EXPECT_EQ(t.TablePath, dir.path() / "students.dbf");
  // Blanks are dropped ("Student ID" to "StudentID"), "/" becomes "_", the comma of "Last, First"
  // comes out as "_", and the empty fifth header gets "F5".
  EXPECT_EQ(t.FieldNames,
            (std::vector<std::string>{"StudentID", "FirstName", "Class_Room", "Last_First", "F5"}));
  std::string error;
  auto table = DbfTable::Open(t.TablePath, error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->RecordCount(), 3);
  // Record 0 is grid row 1, because row 0 became the field names.
  EXPECT_EQ(table->Record(0)[0], kLongId) << "the ID is not cut";
  EXPECT_EQ(table->Record(0)[1], "Ana Dédé");
  EXPECT_EQ(table->Record(0)[3], "Doe, Ana") << "a comma does not shift the columns";
  EXPECT_EQ(table->Record(2)[4], "x");

  // Importing again replaces the table.
  const ImportedTable again = GridToDbf({{"ID"}, {"A"}}, book);
  ASSERT_TRUE(again.Ok) << again.Message;
  // Reopened at the same path, the table now has only the one field and one record of the second
  // grid.
  table = DbfTable::Open(t.TablePath, error);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->FieldNames(), std::vector<std::string>{"ID"});
  EXPECT_EQ(table->RecordCount(), 1);
}

TEST(Workbook, XlsImportsLikeItsXlsxTwin) {
  TempDir dir;
  const fs::path book = dir.path() / "students.xls";
  const std::string script =
      "import sys, xlwt\n"
      "wb = xlwt.Workbook(encoding='utf-8')\n"
      "s = wb.add_sheet('Students'); o = wb.add_sheet('Other')\n"
      "for c, v in enumerate(['Student ID', 'First Name', 'Class/Room', 'Last, First']): s.write(0, c, v)\n"
      "s.write(1, 0, '12345678901234567890'); s.write(1, 1, 'Ana D\\u00e9d\\u00e9'); s.write(1, 2, 12);"
      " s.write(1, 3, 'Doe, Ana')\n"
      "s.write(2, 0, '01-12345-002'); s.write(2, 1, 'Budi'); s.write(2, 2, 12.5)\n"
      "s.write(3, 0, '01-12345-003'); s.write(3, 2, 0.1); s.write(3, 4, 'x')\n"
      "o.write(0, 0, 'not imported')\n"
      "wb.save(sys.argv[1])\n";
  const fs::path py = dir.path() / "make.py";
  ASSERT_TRUE(WriteFileAtomic(py, script));
  // Needs python3 with xlwt at that path; any non-zero exit stops the test here.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + book.string() + "'").c_str()), 0);
  const WorkbookSheet sheet = ReadFirstWorksheet(book);
  ASSERT_TRUE(sheet.Ok) << sheet.Message;
  EXPECT_EQ(sheet.Cells, kExpected);

  // The import reads it in the helper process and shows the same sheet and table.
  WorkbookImportState::ImportProgram = testing::BuiltProgram(kWorkbookImportProgram);
  WorkbookImportState state;
  std::string message;
  ASSERT_TRUE(state.Load(book, message)) << message;
  EXPECT_EQ(state.SheetCells, kExpected);
  EXPECT_EQ(state.Workbooks, std::vector<std::string>{"students.xls"});
  EXPECT_EQ(state.SheetNames, (std::vector<std::string>{"Students", "Other"}));
  // Index 1 is the second sheet; a null return comes with a message instead.
  const TextGrid* other = state.SheetToShow(1, message);
  ASSERT_TRUE(other) << message;
  EXPECT_EQ(*other, (TextGrid{{"not imported"}}));
  EXPECT_EQ(state.Table.FieldNames,
            (std::vector<std::string>{"StudentID", "FirstName", "Class_Room", "Last_First", "F5"}));
  EXPECT_EQ(state.Table.Records, 3);
  std::string error;
  const auto table = DbfTable::Open(dir.path() / "students.dbf", error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->Record(0)[1], "Ana Dédé");

  // A helper that dies (as on a fault inside the library) or cannot start gives a message;
  // this program goes on, the table of the last good import stays, and the next import works.
  const std::string tableBefore = ReadFileBytes(dir.path() / "students.dbf").value_or("");
  // The first case makes the real helper abort; the second points at a program that does not
  // exist.
  const struct {
    const char* what;
    bool aborts;
    fs::path program;
    const char* message;
  } faults[] = {
      {"helper dies", true, testing::BuiltProgram(kWorkbookImportProgram),
       "Action Failed: \"students.xls\" cannot be read as a workbook: its reading stopped on a fault"},
      {"helper missing", false, dir.path() / "no-such-helper",
       "Action Failed: \"students.xls\" cannot be read as a workbook: the import helper"},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.what);
    // Set just before Load and unset right after it, so only this helper run aborts and the later
    // good import is unaffected.
    if (f.aborts) ::setenv("QVR_TEST_IMPORT_HELPER_ABORTS", "1", 1);
    WorkbookImportState::ImportProgram = f.program;
    WorkbookImportState failed;
    EXPECT_FALSE(failed.Load(book, message));
    ::unsetenv("QVR_TEST_IMPORT_HELPER_ABORTS");
    // Calling rfind at position 0 tests only that the message starts with the expected text; what
    // follows may vary.
    EXPECT_EQ(message.rfind(f.message, 0), 0u) << message;
    EXPECT_TRUE(failed.SheetCells.empty());
    // A failed import leaves the table of the last good import byte for byte.
    EXPECT_EQ(ReadFileBytes(dir.path() / "students.dbf").value_or(""), tableBefore);
  }
  WorkbookImportState::ImportProgram = testing::BuiltProgram(kWorkbookImportProgram);
  WorkbookImportState again;
  ASSERT_TRUE(again.Load(book, message)) << message;
  EXPECT_EQ(again.SheetCells, kExpected);
  // Cleared so later tests do not inherit this helper path.
  WorkbookImportState::ImportProgram.clear();
}

TEST(Workbook, NoWorkbookGivesAMessage) {
  TempDir dir;
  const fs::path fake = dir.path() / "list.xls";
  // Comma text named .xls is neither a zip nor a compound document by content, so its extension
  // does not matter.
  ASSERT_TRUE(WriteFileAtomic(fake, "ID,Name\r\n1,Ana\r\n"));
  WorkbookSheet sheet = ReadFirstWorksheet(fake);
  EXPECT_FALSE(sheet.Ok);
  EXPECT_NE(sheet.Message.find("neither an .xlsx nor an .xls"), std::string::npos) << sheet.Message;
  // A zip that is no workbook.
  const fs::path zip = dir.path() / "list.xlsx";
  // The four-byte zip signature followed by junk: taken as .xlsx by content, then refused when the
  // zip cannot be opened.
  ASSERT_TRUE(WriteFileAtomic(zip, std::string("PK\3\4broken", 10)));
  sheet = ReadFirstWorksheet(zip);
  EXPECT_FALSE(sheet.Ok);
  EXPECT_FALSE(sheet.Message.empty());
  EXPECT_FALSE(ReadFirstWorksheet(dir.path() / "missing.xlsx").Ok);
  // An empty grid writes no table, so list.dbf must not appear.
  EXPECT_FALSE(GridToDbf({}, zip).Ok);
  EXPECT_FALSE(fs::exists(dir.path() / "list.dbf"));
}

// Hostile worksheets in sound zips: each is refused with a message naming the file and the
// fault, writes no table, and allocates no more than a small multiple of the file.
TEST(Workbook, BrokenReferencesAndHugeRangesAreRefusedSmall) {
  // Rows and columns run from 1 to 1048576 and A to XFD (16384); XFE is column 16385. An
  // unnumbered row or cell takes the next number, so after row 2147483647 or row 1048576, or after
  // column XFD, the next one is out of range. Two values at A1 and XFD1048576 would span the whole
  // sheet, so the grid is refused instead of built.
  const struct {
    const char* what;
    std::string rows;
    const char* message;
  } cases[] = {
      {"row 0", "<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>", "the cell reference \"A0\" is broken"},
      {"a column past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "\"XFE1\" is broken"},
      {"a row past the sheet", "<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>", "is broken"},
      {"a non-ASCII digit", "<row r=\"1\"><c r=\"A\xd9\xa1\"><v>1</v></c></row>", "is broken"},
      {"one cell in the last corner",
       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>ID</t></is></c></row>"
       "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>",
       "1048576 rows by 16384 columns holds only 2 values"},
      {"a stray cell below a short list",
       "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
       "<row r=\"200000\"><c r=\"Z200000\"><v>3</v></c></row>",
       "200000 rows by 26 columns"},
      {"the largest row number", "<row r=\"2147483647\"><c><v>1</v></c></row><row><c><v>2</v></c></row>",
       "a row number is out of range"},
      {"a row number of 0", "<row r=\"0\"><c><v>1</v></c></row>", "a row number is out of range"},
      {"an unnumbered row after the last", "<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>",
       "more than 1048576 rows"},
      {"a cell after XFD", "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>",
       "more than 16384 cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path book = dir.path() / "list.xlsx";
    ASSERT_TRUE(testing::WriteZipArchive(
        book, testing::WorkbookParts("<worksheet><sheetData>" + c.rows + "</sheetData></worksheet>")));
    // The file size scales the allocation bound below: for a 1000-byte file it is 64,000 bytes
    // plus 4 MiB (4<<20).
    const auto size = static_cast<long long>(fs::file_size(book));
    WorkbookImportState state;
    std::string message;
    bool loaded = true;
    // Runs the lambda and reports the most bytes held at once during it.
    const long long peak = testing::PeakAllocatedBytes([&] { loaded = state.Load(book, message); });
    EXPECT_FALSE(loaded);
    EXPECT_NE(message.find("\"list.xlsx\" cannot be read as a workbook"), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir.path() / "list.dbf"));
    EXPECT_LT(peak, 64 * size + (4 << 20)) << "bytes held at once";
  }
}

// A sound list addressed by references in any case, with rows given and left out.
TEST(Workbook, ReferencesAndRowNumbersWithinTheSheetAreRead) {
  TempDir dir;
  const fs::path book = dir.path() / "list.xlsx";
  // "a1" in lower case reads as A1. The cell without r takes the next column (B1), and the row
  // without r takes the next number (2). t="s" with value 0 picks the first shared string, "ID".
  ASSERT_TRUE(testing::WriteZipArchive(
      book, testing::WorkbookParts("<worksheet><sheetData>"
                                   "<row r=\"1\"><c r=\"a1\" t=\"s\"><v>0</v></c><c><v>7</v></c></row>"
                                   "<row><c r=\"B2\"><v>8</v></c></row>"
                                   "</sheetData></worksheet>",
                                   "<sst><si><t>ID</t></si></sst>")));
  const WorkbookSheet sheet = ReadFirstWorksheet(book);
  ASSERT_TRUE(sheet.Ok) << sheet.Message;
  EXPECT_EQ(sheet.Cells, (TextGrid{{"ID", "7"}, {"", "8"}}));
}

// A workbook whose later sheet cannot be read still imports its first; that sheet's tab says
// why, naming it, and shows nothing of it.
TEST(Workbook, ALaterSheetThatCannotBeReadLeavesTheImportWhole) {
  // Only the second sheet is broken; the first, "Pupils", must still import.
  const struct {
    const char* what;
    std::string rels;   // the second sheet's relationship
    std::string part;   // its part, when there
    const char* reason;
  } cases[] = {
      {"its part missing", "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/>", "", "its part is missing"},
      {"no relationship", "", "", "its part is missing"},
      {"a broken reference", "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/>",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A0\"><v>1</v></c></row></sheetData></worksheet>",
       "the cell reference \"A0\" is broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path book = dir.path() / "list.xlsx";
    // The sheet names are escaped XML: "R&amp;D" must read back as "R&D". Sheet 1's cells have no
    // r, so they fall at A1 and A2.
    testing::ZipEntries parts = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Pupils\" sheetId=\"1\" r:id=\"rId1\"/>"
         "<sheet name=\"R&amp;D\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>" + c.rels + "</Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>ID</t></is></c></row>"
         "<row r=\"2\"><c><v>7</v></c></row></sheetData></worksheet>"}};
    // With no sheet2.xml part, rId2 points at a missing part; in the "no relationship" case rId2
    // is not listed at all, and both give the same reason.
    if (!c.part.empty()) parts.emplace_back("xl/worksheets/sheet2.xml", c.part);
    ASSERT_TRUE(testing::WriteZipArchive(book, parts));
    WorkbookImportState state;
    std::string message;
    ASSERT_TRUE(state.Load(book, message)) << message;
    EXPECT_EQ(state.SheetCells, (TextGrid{{"ID"}, {"7"}}));
    EXPECT_EQ(state.SheetNames, (std::vector<std::string>{"Pupils", "R&D"}));
    // One record, because row 0 holds the field name "ID".
    EXPECT_EQ(state.Table.Records, 1);
    // The unreadable sheet shows nothing, and the message names both the sheet and the workbook.
    EXPECT_EQ(state.SheetToShow(1, message), nullptr);
    EXPECT_EQ(message, std::string("Action Failed: the worksheet \"R&D\" of \"list.xlsx\" cannot be read: ") + c.reason);
  }
}

}  // namespace
}  // namespace qvr
