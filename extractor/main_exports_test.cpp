/*
 * Checks the export paths for a template whose name has blanks, and for files already on disk in
 * other letter cases, then checks that each launcher passes a file as one whole argument and names
 * what failed, with a recorder of OutsidePrograms calls in place of real programs.
 */
#include "extractor/main_exports.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(MainExportPaths, EachExportOfATemplateWithBlanksInItsName) {
  // No such files exist, so each path keeps the spelling built for it, with the export folder as
  // EXPORTED.
  const MainExportPaths p = ExportPathsFor("/d/my exam.qvr");
  const struct {
    const char* what;
    fs::path got;
    const char* want;
  } rows[] = {
      {"workbook name given to the export", p.WorkbookName, "/d/my exam.qvrscan.csv"},
      {"workbook written", p.Workbook, "/d/my exam.qvrscan.xlsx"},
      {"XML", p.Xml, "/d/EXPORTED/my exam.xml"},
      {"raw-data table", p.RawDataTable, "/d/EXPORTED/my exam_rawdata.DBF"},
      {"catalogue for text and custom export", p.FullCatalogue, "/d/my exam/Full_katalog.txt"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, fs::path(r.want)) << r.what;
  EXPECT_EQ(p.RawDataExportName, "/d/my exam_rawdata");
}

TEST(MainExportPaths, ExistingFilesAreFoundInTheirOwnLetterCase) {
  // A project made elsewhere: the export folder and the table written in other cases.
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::create_directories(dir.path() / "Exported");
  fs::create_directories(dir.path() / "exam");
  // Written in lower case, so the ".DBF" and "Full_katalog.txt" built by the code must resolve to
  // these spellings.
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "Exported" / "exam_rawdata.dbf", "x"));
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / "full_katalog.txt", "x"));
  const MainExportPaths p = ExportPathsFor(tpl);
  EXPECT_EQ(p.RawDataTable, dir.path() / "Exported" / "exam_rawdata.dbf");
  // The folder in the export name is ignored: only its file-name part picks the table.
  EXPECT_EQ(ExportedTablePath(tpl, "/elsewhere/exam_rawdata"), p.RawDataTable);
  // exam.xml does not exist, yet it takes the existing folder's spelling "Exported".
  EXPECT_EQ(p.Xml, dir.path() / "Exported" / "exam.xml");
  EXPECT_EQ(p.FullCatalogue, dir.path() / "exam" / "full_katalog.txt");
}

TEST(MainExportLaunch, FilesGoWholeToTheirProgramAndFailuresAreNamed) {
  const fs::path catalogue = "/d/my exam/Full_katalog.txt";
  const fs::path table = "/d/EXPORTED/my exam_rawdata.DBF";
  {
    testing::RecordedPrograms p;
    EXPECT_EQ(OpenInViewer(p, catalogue), "");
    EXPECT_EQ(p.opened, std::vector<fs::path>{catalogue});
    p.openWorks = false;
    EXPECT_EQ(OpenInViewer(p, catalogue), "Cannot open \"/d/my exam/Full_katalog.txt\"");
  }
  {
    testing::RecordedPrograms p;
    // The program name is trimmed before it starts, and the catalogue goes as its single argument.
    EXPECT_EQ(StartCustomExport(p, " myexport ", catalogue), "");
    EXPECT_EQ(p.started, std::vector<std::string>{"myexport"});
    EXPECT_EQ(p.arguments, std::vector<std::string>{catalogue.string()});
    p.startWorks = false;
    // The failure comes from the recorder's startWorks switch; the message names the program as
    // given.
    EXPECT_EQ(StartCustomExport(p, "notepad.exe", catalogue), "Cannot start \"notepad.exe\"");
    p.started.clear();
    // A blank name gives a message before anything is started.
    EXPECT_NE(StartCustomExport(p, "  ", catalogue), "");
    EXPECT_TRUE(p.started.empty());
  }
  {
    // With the table viewer beside the program it gets the table; without it the desktop.
    testing::RecordedPrograms p;
    EXPECT_EQ(BrowseTable(p, table, fs::path("/opt/qvr/qvr_dbedit")), "");
    EXPECT_EQ(p.started, std::vector<std::string>{"/opt/qvr/qvr_dbedit"});
    EXPECT_EQ(p.arguments, std::vector<std::string>{table.string()});
    EXPECT_TRUE(p.opened.empty());
    // Without a viewer the table goes to the desktop, and the started list keeps only its earlier
    // entry.
    EXPECT_EQ(BrowseTable(p, table, std::nullopt), "");
    EXPECT_EQ(p.opened, std::vector<fs::path>{table});
    EXPECT_EQ(p.started.size(), 1u);
    p.openWorks = false;
    EXPECT_EQ(BrowseTable(p, table, std::nullopt), "Cannot open \"" + table.string() + "\"");
  }
}

}  // namespace
}  // namespace qvr
