#include "extractor/database/workbook.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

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
  worksheet_write_number(s1, 1, 2, 12, nullptr);
  worksheet_write_string(s1, 1, 3, "Doe, Ana", nullptr);
  worksheet_write_string(s1, 2, 0, "01-12345-002", nullptr);
  worksheet_write_string(s1, 2, 1, "Budi", nullptr);
  worksheet_write_number(s1, 2, 2, 12.5, nullptr);
  worksheet_write_string(s1, 3, 0, "01-12345-003", nullptr);
  worksheet_write_number(s1, 3, 2, 0.1, nullptr);
  worksheet_write_string(s1, 3, 4, "x", nullptr);
  worksheet_write_string(s2, 0, 0, "not imported", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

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

  const ImportedTable t = GridToDbf(sheet.Cells, book);
  ASSERT_TRUE(t.Ok) << t.Message;
  EXPECT_EQ(t.TablePath, dir.path() / "students.dbf");
  EXPECT_EQ(t.FieldNames,
            (std::vector<std::string>{"StudentID", "FirstName", "Class_Room", "Last_First", "F5"}));
  std::string error;
  auto table = DbfTable::Open(t.TablePath, error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->RecordCount(), 3);
  EXPECT_EQ(table->Record(0)[0], kLongId) << "the ID is not cut";
  EXPECT_EQ(table->Record(0)[1], "Ana Dédé");
  EXPECT_EQ(table->Record(0)[3], "Doe, Ana") << "a comma does not shift the columns";
  EXPECT_EQ(table->Record(2)[4], "x");

  // Importing again replaces the table.
  const ImportedTable again = GridToDbf({{"ID"}, {"A"}}, book);
  ASSERT_TRUE(again.Ok) << again.Message;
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
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + py.string() + "' '" + book.string() + "'").c_str()), 0);
  const WorkbookSheet sheet = ReadFirstWorksheet(book);
  ASSERT_TRUE(sheet.Ok) << sheet.Message;
  EXPECT_EQ(sheet.Cells, kExpected);
}

TEST(Workbook, NoWorkbookGivesAMessage) {
  TempDir dir;
  const fs::path fake = dir.path() / "list.xls";
  ASSERT_TRUE(WriteFileAtomic(fake, "ID,Name\r\n1,Ana\r\n"));
  WorkbookSheet sheet = ReadFirstWorksheet(fake);
  EXPECT_FALSE(sheet.Ok);
  EXPECT_NE(sheet.Message.find("neither an .xlsx nor an .xls"), std::string::npos) << sheet.Message;
  // A zip that is no workbook.
  const fs::path zip = dir.path() / "list.xlsx";
  ASSERT_TRUE(WriteFileAtomic(zip, std::string("PK\3\4broken", 10)));
  sheet = ReadFirstWorksheet(zip);
  EXPECT_FALSE(sheet.Ok);
  EXPECT_FALSE(sheet.Message.empty());
  EXPECT_FALSE(ReadFirstWorksheet(dir.path() / "missing.xlsx").Ok);
  EXPECT_FALSE(GridToDbf({}, zip).Ok);
  EXPECT_FALSE(fs::exists(dir.path() / "list.dbf"));
}

}  // namespace
}  // namespace qvr
