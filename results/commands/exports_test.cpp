/*
 * Checks the Data window's file exports byte for byte and against outside readers. Each test gets
 * a fresh temporary folder holding an "exam" subfolder and the template path "exam.qvr", and a
 * DataWindowState wired to a recording host, so the messages the user would see can be checked.
 * Tests fill IdGrid, ScoreGrid, GroupGrid or RawGrid by hand, call an export, and compare the
 * bytes written. Some also hand the files to python3, xsltproc, xmllint or a shell script through
 * QProcess and compare what those programs print. The fixture's destructor removes the folder even
 * after a failed assertion.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <thread>

#include "engine/core/files.h"
#include "results/commands/rawdatatools.h"
#include "results/commands/textexports.h"
#include "results/commands/xmlexport.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

// Tries the usual absolute path first and falls back to a PATH lookup.
std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Runs a program with an argument list; its standard output, or "<failed>".
std::string RunProgram(const std::string& program, const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString(program), args);
  // A program that cannot start, runs past 30 s or exits nonzero yields "<failed> " plus its
  // standard error; that never equals an expected output, so the comparing EXPECT fails and shows
  // the error.
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return "<failed> " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

class ExportsTest : public ::testing::Test {
 protected:
  ExportsTest() : data(&host) {
    // The process id and a per-process counter give each test its own folder, so parallel runs of
    // the binary and successive tests never share files.
    dir = fs::temp_directory_path() / ("qvr_exports_" + std::to_string(::getpid()) + "_" +
                                       std::to_string(++serial));
    // Clears anything left by an earlier crashed run that had the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir / "exam");
    data.CurrentTemplatePath = (dir / "exam.qvr").string();
    // Both paths point at "exam.qvr", so exports that work from either one resolve to the same
    // "exam" folder beside it.
    data.DataFilePath = data.CurrentTemplatePath;
  }
  ~ExportsTest() override {
    // The error_code overload keeps a failed cleanup from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Group(const std::vector<std::vector<std::string>>& rows) {
    // The column count comes from rows[0], so rows must be non-empty and every row as long as the
    // first.
    data.GroupGrid.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) data.GroupGrid.SetRowCells(static_cast<int>(r), rows[r]);
  }
  // One counter shared by every test of the fixture; ++serial makes the first folder end in "_1".
  static inline int serial = 0;
  fs::path dir;
  RecordingHost host;
  DataWindowState data;
};

TEST_F(ExportsTest, IdScoreOfAWeightSumProject) {
  // One fixed row and one score column "Total": the fourth and fifth fields are empty.
  data.IdGrid.SetSize(4, 3);
  data.IdGrid.SetFixedRows(1);
  data.IdGrid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
  data.IdGrid.SetRowCells(1, {"1", "12", "Ann", "a.jpg"});
  data.IdGrid.SetRowCells(2, {"2", "1\"3", "", "b.jpg"});
  data.ScoreGrid.SetSize(1, 3);
  data.ScoreGrid.SetRowCells(0, {"Total"});
  data.ScoreGrid.SetRowCells(1, {"17"});
  data.ScoreGrid.SetRowCells(2, {"9"});
  auto path = SaveIDFinalScore(data);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir / "exam" / "id_score.txt");
  // The fields are ID, Secondary_ID and Total, then two empty fields. Quotes inside a field are
  // doubled (1"3 becomes "1""3") and each line ends in CRLF.
  EXPECT_EQ(ReadAll(*path), "\"12\",\"Ann\",\"17\",\"\",\"\"\r\n\"1\"\"3\",\"\",\"9\",\"\",\"\"\r\n");
}

TEST_F(ExportsTest, GroupCatalogueScoreListAndText) {
  Group({{"No", "ID", "Name", "Score"}, {"1", "a", "b", ""}, {"2", "c d", "e\"f", "7"}});
  const fs::path katalog = dir / "exam" / "NEW_KATALOG.txt";
  ASSERT_TRUE(SaveNewKatalog(data, katalog));
  // The catalogue drops the "No" column and ends each line with a comma; its header file lists the
  // remaining names, one per line.
  EXPECT_EQ(ReadAll(katalog), "\"a\",\"b\",\"\",\r\n\"c d\",\"e\"\"f\",\"7\",\r\n");
  EXPECT_EQ(ReadAll(dir / "exam" / "header_NEW_KATALOG.txt"), "ID\r\nName\r\nScore\r\n");
  ASSERT_TRUE(SaveGroupHas(data, dir / "g.has"));
  // The .has form is semicolon-separated, keeps "No" and leaves quote characters as they are.
  EXPECT_EQ(ReadAll(dir / "g.has"), "1;a;b;;\r\n2;c d;e\"f;7;\r\n");
  auto text = WriteGroupText(data);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, dir / "group.txt");
  // group.txt quotes only the fields that hold a blank or a quote.
  EXPECT_EQ(ReadAll(*text), "No,ID,Name,Score\r\n1,a,b,\r\n2,\"c d\",\"e\"\"f\",7\r\n");

  // The saved pair is a source catalogue: the raw grid takes it back by order.
  data.RawGrid.SetSize(2, 3);
  data.RawGrid.SetFixedRows(1);
  data.RawGrid.SetRowCells(0, {"No", "ID"});
  data.RawGrid.SetRowCells(1, {"1", "a"});
  data.RawGrid.SetRowCells(2, {"2", "c d"});
  RawDataTools tools(data);
  ASSERT_TRUE(tools.AppendCatalogueByOrder(katalog));
  // Row 2 is matched by order and gains the catalogue's three fields after its own two columns.
  EXPECT_EQ(data.RawGrid.Row(2), (std::vector<std::string>{"2", "c d", "c d", "e\"f", "7"}));

  // A folder that does not exist: told, nothing written.
  EXPECT_FALSE(SaveGroupHas(data, dir / "missing" / "g.has"));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_NE(host.messages.back().find("missing"), std::string::npos);
}

TEST_F(ExportsTest, RawdataSnapshotRoundTripAndDamagedFiles) {
  data.RawGrid.SetSize(4, 3);
  data.RawGrid.SetFixedRows(1);
  data.RawGrid.SetRowCells(0, {"No", "ID", "Image name", "3_Score"});
  data.RawGrid.SetRowCells(1, {"1", "12", "a b.jpg", "50"});
  data.RawGrid.SetRowCells(2, {"2", "7", "c.jpg", ""});
  auto path = SaveRawdata(data);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, fs::path(data.CurrentTemplatePath + ".rawdata"));
  EXPECT_EQ(ReadAll(*path), "No,ID,\"Image name\",3_Score\r\n1,12,\"a b.jpg\",50\r\n2,7,c.jpg,\r\n");
  const std::vector<std::vector<std::string>> saved = {data.RawGrid.Row(0), data.RawGrid.Row(1),
                                                       data.RawGrid.Row(2)};
  // Re-opened: the catalogue's own columns only; the snapshot brings the appended back.
  data.RawGrid.SetSize(3, 3);
  ASSERT_TRUE(LoadRawdata(data));
  EXPECT_EQ(data.RawGrid.ColCount(), 4);
  EXPECT_EQ((std::vector<std::vector<std::string>>{data.RawGrid.Row(0), data.RawGrid.Row(1),
                                                   data.RawGrid.Row(2)}),
            saved);

  // Damaged snapshots leave the grid as it is and name the line.
  const std::pair<const char*, const char*> damaged[] = {
      {"No,ID,x\r\n1,12,a\r\n2,7", "line 3"},      // cut short
      {"No,ID,x\r\n1,12\r\n", "line 2"},           // a field missing
      {"No,ID,x\r\n1,\"12,a\r\n", "line 2"}};      // an open quote
  for (auto [bytes, where] : damaged) {
    WriteText(*path, bytes);
    host.messages.clear();
    EXPECT_FALSE(LoadRawdata(data)) << bytes;
    ASSERT_EQ(host.messages.size(), 1u);
    // The message must hold the snapshot path, a comma and the line, and the grid's row 1 must be
    // unchanged.
    EXPECT_NE(host.messages[0].find(path->string() + ", " + where), std::string::npos) << host.messages[0];
    EXPECT_EQ(data.RawGrid.Row(1), saved[1]);
  }
  fs::remove(*path);
  // With no snapshot on disk, LoadRawdata returns false and leaves the grid unchanged.
  EXPECT_FALSE(LoadRawdata(data));  // no snapshot: nothing
  EXPECT_EQ(data.RawGrid.Row(1), saved[1]);
}

TEST_F(ExportsTest, XmlAndStyleSheetGoldenBytes) {
  StringGrid g(3, 3);
  g.SetFixedRows(1);
  g.SetRowCells(0, {"No", " ID", "Score"});
  g.SetRowCells(1, {"1", "A&B", ""});
  g.SetRowCells(2, {"2", "<x>", "70"});
  g.SetColWidth(0, 18);
  const std::string oddName = "Ren\xe9\x01 \xc3\xa9";  // a Latin-1 byte, a control character, UTF-8
  g.SetColWidth(1, 80);
  g.SetColWidth(2, 64);
  const fs::path exported = dir / "exported";
  // The grid is exported to "exported", and the folder that already exists as "EXPORTED" is the
  // one used.
  fs::create_directories(dir / "EXPORTED");  // an existing folder in another case is used
  XmlExportResult r = ExportGridXml(g, (exported / "group").string());
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(r.XmlFilePath, dir / "EXPORTED" / "group.xml");
  EXPECT_EQ(r.CssFilePath, dir / "EXPORTED" / "xmlqvr_group.css");
  EXPECT_EQ(ReadAll(r.CssFilePath),
            "scanner {display:table;}\r\n"
            "data {display:table-row;display:block;width:331;}\r\n"
            "x0,x1,x2{display:table-cell;FONT:  12px Tahoma;BORDER-RIGHT: #666633 1px solid; BORDER-TOP: "
            "#cccc66 1px solid;  LEFT: 26px;   BORDER-LEFT: #cccc66 1px solid; BORDER-BOTTOM: #666633 1px "
            "solid;   BACKGROUND-COLOR: #ffffcc}\r\n"
            "x0{width:18;}\r\nx1{width:80;}\r\nx2{width:64;}\r\n");
  // The header's leading blank in " ID" is trimmed, the empty cell becomes "-", and & < > are
  // escaped.
  EXPECT_EQ(ReadAll(r.XmlFilePath),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<?xml-stylesheet type=\"text/css\" href=\"xmlqvr_group.css\"?>\r\n"
            "<scanner>\r\n"
            "  <data>\r\n    <x0>No</x0>\r\n    <x1>ID</x1>\r\n    <x2>Score</x2>\r\n  </data>\r\n"
            "  <data>\r\n    <x0>1</x0>\r\n    <x1>A&amp;B</x1>\r\n    <x2>-</x2>\r\n  </data>\r\n"
            "  <data>\r\n    <x0>2</x0>\r\n    <x1>&lt;x&gt;</x1>\r\n    <x2>70</x2>\r\n  </data>\r\n"
            "</scanner>\r\n");
  // A name not ending in ".xml" is kept as given.
  EXPECT_EQ(XmlTargetPath("/a/b.xml.bak"), fs::path("/a/b.xml.bak"));
  EXPECT_TRUE(XmlSaveEnabled("/d/examxml.xml"));
  EXPECT_FALSE(XmlSaveEnabled("/d/group.xml"));

  // Saved under a new name: a second style sheet named after it, the copy pointing at it,
  // the first pair untouched.
  const std::string firstXml = ReadAll(r.XmlFilePath), firstCss = ReadAll(r.CssFilePath);
  // The copy gets its own style sheet named after it, with the same contents as the first.
  XmlExportResult copy = SaveXmlCopy(r.XmlFilePath, r.CssFilePath, dir / "mine.xml");
  ASSERT_TRUE(copy.Ok) << copy.Message;
  EXPECT_EQ(copy.CssFilePath, dir / "xmlqvr_mine.css");
  EXPECT_EQ(ReadAll(copy.CssFilePath), firstCss);
  const std::string mine = ReadAll(dir / "mine.xml");
  // Collects up to the first three CRLF-terminated lines of text.
  const auto Lines3 = [](const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0, next; out.size() < 3 && (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
      out.push_back(text.substr(at, next - at));
    return out;
  };
  EXPECT_EQ(Lines3(mine), (std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                    "<?xml-stylesheet type=\"text/css\" href=\"xmlqvr_mine.css\"?>",
                                                    "<scanner>"}));
  // Only the stylesheet line differs; everything from <scanner> on matches the first export.
  EXPECT_EQ(mine.substr(mine.find("<scanner>")), firstXml.substr(firstXml.find("<scanner>")));
  EXPECT_EQ(ReadAll(r.XmlFilePath), firstXml);
  EXPECT_EQ(ReadAll(r.CssFilePath), firstCss);

  // The program's XSL turns it into a table; xsltproc with the same XSL agrees, and
  // python's ElementTree and xmllint read the whole file as it stands.
  std::string error;
  auto html = XmlToHtml(r.XmlFilePath, error);
  ASSERT_TRUE(html) << error;
  EXPECT_NE(html->find("<td>A&amp;B</td>"), std::string::npos) << *html;
  EXPECT_NE(html->find("<th>Score</th>"), std::string::npos);
  const fs::path xsl = dir / "table.xsl";
  WriteText(xsl, XmlTableXsl());
  // xsltproc applies the same XSL that XmlToHtml uses, checking that the program's own transform
  // agrees with a standard one.
  const std::string byXsltproc = RunProgram("xsltproc", {QString::fromStdString(xsl.string()),
                                                  QString::fromStdString(r.XmlFilePath.string())});
  EXPECT_NE(byXsltproc.find("<td>&lt;x&gt;</td>"), std::string::npos) << byXsltproc;
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "for f in sys.argv[1:]:\n"
      "  root = ET.parse(f).getroot()\n"
      "  print('|'.join(','.join((c.text or '') for c in d) for d in root.iter('data')))\n";
  // A cell with a byte of a one-byte code page and a control character still gives a readable file.
  g.SetCell(1, 2, oddName);
  // The odd cell is written to a third file; the export must still succeed.
  XmlExportResult odd = ExportGridXml(g, (dir / "odd.xml").string());
  ASSERT_TRUE(odd.Ok) << odd.Message;
  const std::string rows =
      RunProgram(Python(), {"-c", script, QString::fromStdString(r.XmlFilePath.string()),
                            QString::fromStdString((dir / "mine.xml").string()),
                            QString::fromStdString(odd.XmlFilePath.string())});
  // Python prints one line per file. The first two match each other; the third shows how the odd
  // cell reads back once parsed.
  EXPECT_EQ(rows, "No,ID,Score|1,A&B,-|2,<x>,70\n"
                  "No,ID,Score|1,A&B,-|2,<x>,70\n"
                  "No,ID,Score|1,A&B,-|2,Ren\xc3\xa9 \xc3\xa9,70\n");
  // With --noout, xmllint exits with 0 only when the file is well formed.
  for (const fs::path& f : {r.XmlFilePath, dir / "mine.xml", odd.XmlFilePath}) {
    QProcess lint;
    lint.start("xmllint", {"--noout", QString::fromStdString(f.string())});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << f << lint.readAllStandardError().toStdString();
  }
}

TEST_F(ExportsTest, GroupDbfReadBackWithDbfread) {
  Group({{"No", "ID", "Name"}, {"1", "12", "Ann"}, {"2", "7", ""}});
  fs::create_directories(dir / "Exported");
  // The table goes into the "Exported" folder created just above; on failure, the host's last
  // message is printed.
  auto table = ExportGroupDbf(data, data.GroupGrid);
  ASSERT_TRUE(table) << (host.messages.empty() ? "" : host.messages.back());
  EXPECT_EQ(table->parent_path(), dir / "Exported");
  // Needs the dbfread module. The script prints whether the header date is today, then the field
  // names (lower-cased), then each record with its padding stripped.
  const char* script =
      "import sys, datetime, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='replace')\n"
      "print(t.date == datetime.date.today())\n"
      "print('|'.join(t.field_names))\n"
      "for r in t: print('|'.join(str(v).strip() for v in r.values()))\n";
  // The header carries the day the table was written.
  EXPECT_EQ(RunProgram(Python(), {"-c", script, QString::fromStdString(table->string())}),
            "True\nno|id|name\n1|12|Ann\n2|7|\n");
}

TEST_F(ExportsTest, CustomProgramGetsThePathAsItsOneArgument) {
  const fs::path recorder = dir / "record.sh";
  const fs::path record = dir / "args.txt";
  // The script records its argument count and then each argument on its own line; the path's
  // blank, semicolon and "$(x)" show whether the path arrives as one argument with no shell
  // expansion.
  WriteText(recorder, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
  fs::permissions(recorder, fs::perms::owner_all);
  const fs::path file = dir / "with blank; and $(x).txt";
  FileLauncher launcher;
  // A program name of only blanks starts nothing and returns false.
  EXPECT_FALSE(HandToCustomProgram(launcher, "   ", file));  // blank: nothing started
  ASSERT_TRUE(HandToCustomProgram(launcher, recorder.string(), file));
  // The program writes its record a moment after it starts, and the file is there before
  // what is written into it: the record is waited for whole.
  const std::string expected = "1\n" + file.string() + "\n";
  // Polls for the whole expected record, up to 100 × 50 ms = 5 s, since the file can exist before
  // its contents are written.
  for (int i = 0; i < 100 && ReadAll(record) != expected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadAll(record), expected);
}

}  // namespace
}  // namespace qvr
