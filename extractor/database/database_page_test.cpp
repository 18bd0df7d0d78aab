/*
 * Drives DatabasePageState against real dBASE and workbook files in a temporary folder, with the
 * dialogs replaced by scripted hooks. Page builds the same registration objects the program shares
 * and records every message. chosen, pick and importAnswer script the open dialog, the field
 * picker and the import window's button, and pickerFields shows what the picker was offered. The
 * tests cover choosing tables and fields, failures that must leave a row unchanged, workbook
 * import, the settings file bytes and their read-back, and the path helpers.
 */
#include "extractor/database/database_page.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

struct Page {
  TempDir dir;
  RegistrationFields fields;
  RegistrationTableState db{fields};
  RegistrationCheckState exam{db, fields};
  DatabasePageState page{fields, db, exam};
  std::vector<std::string> messages;
  std::optional<std::string> chosen;
  // The picker: nullopt stands for the window's close box.
  std::optional<std::pair<std::string, std::string>> pick;
  std::vector<std::string> pickerFields;
  bool importAnswer = true;
  int imports = 0;

  Page() {
    // The page and the check share one message list, so a test also sees messages from the
    // registration load.
    exam.hooks.Message = page.hooks.Message = [this](const std::string& m) { messages.push_back(m); };
    page.hooks.ChooseTable = [this](const std::string&) { return chosen; };
    page.hooks.PickFields = [this](const std::vector<std::string>& f, std::string& key,
                                   std::string& name) {
      pickerFields = f;
      if (!pick) return false;
      key = pick->first;
      name = pick->second;
      return true;
    };
    // Runs the real import without its window; a failed Load is recorded as the window would show
    // it, and importAnswer stands for OK (true) or Close (false).
    page.hooks.ImportWorkbook = [this](const fs::path& book) {
      ++imports;
      WorkbookImportState r;
      std::string m;
      if (!r.Load(book, m)) {
        messages.push_back(m);
        return false;
      }
      return importAnswer;
    };
  }
  // Writes a two-field table with one record keyed 00001; each call rewrites the same file and
  // returns its path.
  fs::path Table() {
    const fs::path t = dir.path() / "reg.dbf";
    std::string e;
    EXPECT_TRUE(WriteDbfFile(t, {{"NIM", 5}, {"NAMA", 5}}, {{"00001", "ANA"}}, e));
    return t;
  }
};

TEST(DatabasePage, StudentRowPicksFieldsAndLoadsTheKeyList) {
  Page p;
  EXPECT_EQ(p.page.Label(0), "Province [key,name]");
  EXPECT_EQ(p.page.Label(3), "Student");
  // A label click before the table was opened does nothing.
  p.pick = {{"NIM", "NAMA"}};
  // tableFields_ is empty until a table opens, so the picker is never called and pickerFields
  // stays empty.
  p.page.PickKeyNameFields(3);
  EXPECT_EQ(p.page.Label(3), "Student");
  EXPECT_TRUE(p.pickerFields.empty());

  p.chosen = p.Table().string();
  p.page.ChooseTable(3);
  EXPECT_EQ(p.page.Paths[3], p.Table().string());
  EXPECT_EQ(p.pickerFields, (std::vector<std::string>{"NIM", "NAMA"}));
  EXPECT_EQ(p.page.Label(3), "Student [NIM,NAMA]");
  EXPECT_EQ(p.fields.RegKeyField, "NIM");
  // The first choice already loads the key list: no missing-field message.
  EXPECT_TRUE(p.messages.empty()) << p.messages[0];
  EXPECT_EQ(p.exam.RegisteredKeys, std::vector<std::string>{"00001"});
  EXPECT_TRUE(p.exam.IdVerificationEnabled);

  // The close box keeps the fields and the label.
  p.pick.reset();
  p.page.PickKeyNameFields(3);
  EXPECT_EQ(p.page.Label(3), "Student [NIM,NAMA]");
  EXPECT_EQ(p.fields.RegNameField, "NAMA");
}

TEST(DatabasePage, MissingKeyFieldAndBadFilesLeaveTheRow) {
  Page p;
  p.chosen = p.Table().string();
  p.pick.reset();  // closed with the close box: the key stays empty
  p.page.ChooseTable(3);
  // The empty key reaches the registration load, and the test expects that load's message word for
  // word.
  EXPECT_EQ(p.messages, std::vector<std::string>{"Field \"\"  not in Table \"reg.dbf\""});
  EXPECT_FALSE(p.exam.IdVerificationEnabled);

  const std::string before = p.page.Paths[3];
  const fs::path text = p.dir.path() / "list.dbf";
  // A .dbf name holding plain text fails to open as a table, so the earlier path must stay.
  WriteFileAtomic(text, "this is only a text file that is not a table at all\r\n");
  p.chosen = text.string();
  p.messages.clear();
  p.page.ChooseTable(3);
  EXPECT_EQ(p.page.Paths[3], before);
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_NE(p.messages[0].find("is not a dBASE table"), std::string::npos);

  // A workbook neither reader can open: a message, the row unchanged, no table written.
  const fs::path fakeBook = p.dir.path() / "book.xls";
  WriteFileAtomic(fakeBook, "ID,Name\r\n");
  p.chosen = fakeBook.string();
  p.messages.clear();
  // Row 0 takes the workbook branch because of the .xls extension, and the import's Load reports
  // the failure.
  p.page.ChooseTable(0);
  EXPECT_EQ(p.page.Paths[0], "");
  ASSERT_EQ(p.messages.size(), 1u);
  EXPECT_EQ(p.messages[0].rfind("Action Failed: ", 0), 0u) << p.messages[0];
  EXPECT_FALSE(fs::exists(p.dir.path() / "book.dbf"));
}

TEST(DatabasePage, WorkbookIsImportedAndItsTableShown) {
  Page p;
  const fs::path book = p.dir.path() / "Book.XLSX";
  // The upper-case extension still counts as a workbook.
  lxw_workbook* wb = workbook_new(book.c_str());
  lxw_worksheet* s = workbook_add_worksheet(wb, nullptr);
  worksheet_write_string(s, 0, 0, "Student ID", nullptr);
  worksheet_write_string(s, 0, 1, "Full Name", nullptr);
  worksheet_write_string(s, 1, 0, "01-12345-001", nullptr);
  worksheet_write_string(s, 1, 1, "Ana", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  p.chosen = book.string();
  // An empty message list and the filled key list below both need a StudentID field in the
  // imported table, so the test also checks the field names the import writes.
  p.pick = {{"StudentID", "FullName"}};
  // "Close" in the import window: the table stays on disk, the row ignores it.
  p.importAnswer = false;
  p.page.ChooseTable(3);
  EXPECT_EQ(p.page.Paths[3], "");
  EXPECT_TRUE(fs::exists(p.dir.path() / "Book.dbf"));
  p.importAnswer = true;
  // The second choice imports again and, with OK, takes the written table as the row's path.
  p.page.ChooseTable(3);
  EXPECT_EQ(p.page.Paths[3], (p.dir.path() / "Book.dbf").string());
  EXPECT_EQ(p.page.Label(3), "Student [StudentID,FullName]");
  EXPECT_EQ(p.exam.RegisteredKeys, std::vector<std::string>{"01-12345-001"});
  EXPECT_TRUE(p.messages.empty());
}

TEST(DatabasePage, SettingsFileBytesAndReadBack) {
  Page p;
  const fs::path empty = p.dir.path() / "emptydbf.ini";
  ASSERT_TRUE(p.page.SaveTableSettings(empty));
  // With every row empty, there are four sections, each with an empty table, key and name, and
  // every line ends in CRLF.
  EXPECT_EQ(*ReadFileBytes(empty),
            "[Province]\r\ntable=\r\nkey=\r\nname=\r\n[Region]\r\ntable=\r\nkey=\r\nname=\r\n"
            "[School]\r\ntable=\r\nkey=\r\nname=\r\n[Student]\r\ntable=\r\nkey=\r\nname=\r\n");

  const fs::path t = p.Table();
  p.chosen = t.string();
  p.pick = {{"NIM", "NAMA"}};
  p.page.ChooseTable(3);
  // Row 1 reuses the same file and pair and is saved under [Region].
  p.page.ChooseTable(1);
  const fs::path file = p.dir.path() / "mydbf.ini";
  ASSERT_TRUE(p.page.SaveTableSettings(file));
  const std::string s = t.string();
  EXPECT_EQ(*ReadFileBytes(file),
            "[Province]\r\ntable=\r\nkey=\r\nname=\r\n[Region]\r\ntable=" + s +
                "\r\nkey=NIM\r\nname=NAMA\r\n[School]\r\ntable=\r\nkey=\r\nname=\r\n"
                "[Student]\r\ntable=" + s + "\r\nkey=NIM\r\nname=NAMA\r\n");

  // A fresh page reads the file back, so nothing comes from p's state.
  Page q;
  ASSERT_TRUE(q.page.OpenTableSettings(file));
  EXPECT_EQ(q.page.Paths[1], s);
  EXPECT_EQ(q.page.Label(1), "City [NIM,NAMA]");
  // Empty pairs still give the bracketed label.
  EXPECT_EQ(q.page.Label(0), "Province [,]");
  EXPECT_EQ(q.fields.RegKeyField, "NIM");
  // Read-back reopens the Student table and loads its key list without any label click.
  EXPECT_EQ(q.exam.RegisteredKeys, std::vector<std::string>{"00001"});
  EXPECT_TRUE(q.exam.IdVerificationEnabled);
  // An unreadable file is the only false result.
  EXPECT_FALSE(q.page.OpenTableSettings(p.dir.path() / "missingdbf.ini"));
}

TEST(DatabasePage, PathsAndWorkbookNames) {
  EXPECT_EQ(ResolveDataPath(""), "");
  EXPECT_EQ(ResolveDataPath("/data/reg.dbf"), "/data/reg.dbf");
  // Kept because of the ':' test, on any platform.
  EXPECT_EQ(ResolveDataPath("C:\\data\\reg.dbf"), "C:\\data\\reg.dbf");
  // A relative path is joined to the working folder.
  EXPECT_EQ(ResolveDataPath("reg.dbf"), (fs::current_path() / "reg.dbf").string());
  EXPECT_TRUE(IsWorkbookName("a/Book.XLS"));
  EXPECT_TRUE(IsWorkbookName("book.xlsx"));
  // Only the last extension counts.
  EXPECT_FALSE(IsWorkbookName("class.xls.dbf"));
  EXPECT_FALSE(IsWorkbookName("reg.dbf"));
}

}  // namespace
}  // namespace qvr
