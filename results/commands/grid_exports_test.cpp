#include <gtest/gtest.h>

#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/files.h"
#include "results/commands/grid_exports.h"
#include "testsupport/full_disk.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

class RecordingHost : public ExportHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool OpenDocument(const std::filesystem::path& path) override {
    opened.push_back(path);
    return true;
  }
  std::vector<std::string> messages;
  std::vector<std::filesystem::path> opened;
};

StringGrid Grid(const std::vector<std::vector<std::string>>& rows) {
  size_t cols = 0;
  for (const auto& r : rows) cols = std::max(cols, r.size());
  StringGrid g(static_cast<int>(cols), static_cast<int>(rows.size()));
  g.SetFixedRows(1);
  for (size_t r = 0; r < rows.size(); ++r) g.SetRowCells(static_cast<int>(r), rows[r]);
  return g;
}

// The workbook as openpyxl reads it: one line per sheet name, then per row of the first
// sheet its cells as type:value, then the widths of the used columns.
std::string ReadWorkbook(const std::filesystem::path& path) {
  static const char* script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('sheets=' + '|'.join(wb.sheetnames))
ws = wb.worksheets[0]
for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
    print('row:' + '|'.join('' if c.value is None else c.data_type + ':' + str(c.value) for c in row))
for i in range(1, ws.max_column + 1):
    l = openpyxl.utils.get_column_letter(i)
    d = ws.column_dimensions[l]
    print('width:%s=%s' % (l, d.width if d.customWidth else 'default'))
)";
  // The system's Python, which holds the Debian package of openpyxl.
  const QString python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  QProcess p;
  p.start(python, {"-c", script, QString::fromStdString(path.string())});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

TEST(WorkbookExport, TargetNameTakesTheWorkbookExtension) {
  EXPECT_EQ(GridExports::WorkbookPath("/d/exam.qvrscan.csv"), "/d/exam.qvrscan.xlsx");
  EXPECT_EQ(GridExports::WorkbookPath("/d/exam.qvrScan.csv"), "/d/exam.qvrScan.xlsx");
  EXPECT_EQ(GridExports::WorkbookPath("/d/my exam/Final.csv"), "/d/my exam/Final.xlsx");
  EXPECT_FALSE(GridExports::ExcelInstalled);
}

TEST(WorkbookExport, OpenpyxlReadsTheLayout) {
  TempDir dir;
  RecordingHost host;
  GridExports xl(&host);
  const StringGrid grid = Grid({{"No", "ID", "Name", "Score", "Empty"},
                                {"1", "007", "Ann \"A\", Lee", "80.50", ""},
                                {"2", "0012", "caf\xe9", "", ""}});  // Windows-1252 text
  const std::string name = (dir.path() / "exam.qvrscan.csv").string();
  ASSERT_TRUE(xl.ExportGridToXlsx(grid, name));
  EXPECT_EQ(host.messages, std::vector<std::string>{(dir.path() / "exam.qvrscan.xlsx").string()});
  const std::string out = ReadWorkbook(dir.path() / "exam.qvrscan.xlsx");
  EXPECT_NE(out.find("sheets=QVR Export\n"), std::string::npos) << out;
  EXPECT_NE(out.find("row:||||\nrow:s:No|s:ID|s:Name|s:Score|s:Empty\n"
                     "row:s:1|s:007|s:Ann \"A\", Lee|s:80.50|\nrow:s:2|s:0012|s:caf\xc3\xa9||\n"),
            std::string::npos)
      << out;
  // Widths follow the longest cell; the score column is as wide as "80.50" although the
  // last row has no score.
  EXPECT_EQ(out.find("width:A=default"), std::string::npos) << out;
  EXPECT_EQ(out.find("width:D=default"), std::string::npos) << out;
  EXPECT_EQ(out.find("=0\n"), std::string::npos) << out;
  // No leftovers beside the workbook.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);

  // A second export replaces the first.
  ASSERT_TRUE(xl.ExportGridToXlsx(Grid({{"only"}, {"x"}}), name));
  EXPECT_NE(ReadWorkbook(dir.path() / "exam.qvrscan.xlsx").find("row:s:only\nrow:s:x\n"), std::string::npos);
}

TEST(WorkbookExport, AFailedWriteKeepsTheOldWorkbook) {
  TempDir dir;
  const auto target = dir.path() / "old.xlsx";
  ASSERT_TRUE(WriteFileAtomic(target, "old workbook"));
  RecordingHost host;
  GridExports xl(&host);
  StringGrid wide(16385, 2);  // more columns than a sheet holds
  EXPECT_FALSE(xl.ExportGridToXlsx(wide, (dir.path() / "old.csv").string()));
  EXPECT_EQ(*ReadFileBytes(target), "old workbook");
  // Said once, and no path that reads as if a workbook were written.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("nothing was written"), std::string::npos);

  // A target that is a folder cannot be replaced.
  std::filesystem::create_directories(dir.path() / "busy.xlsx");
  EXPECT_FALSE(xl.ExportGridToXlsx(Grid({{"a"}, {"b"}}), (dir.path() / "busy.csv").string()));
  EXPECT_EQ(host.messages.back(), "Please close XL.application  first");
}

// On a disk that takes no more bytes the workbook is never called written: wherever the
// disk fills (before anything is written, while the sheet is kept aside, while the
// workbook is put together) the export says once that the workbook cannot be written and
// why, and the old workbook stays. The writer itself passes over some of these failures.
TEST(WorkbookExport, AFullDiskIsToldOnceAndKeepsTheOldWorkbook) {
  TempDir dir;
  const auto target = dir.path() / "exam.qvrscan.xlsx";
  StringGrid grid(12, 400);
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, r, "cell " + std::to_string(r * 100 + c));
  for (const size_t room : {size_t{0}, size_t{2000}, size_t{20000}, size_t{60000}}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes a file");
    ASSERT_TRUE(WriteFileAtomic(target, "old workbook"));
    RecordingHost host;
    GridExports xl(&host);
    bool ok = true;
    {
      testing::FullDisk full(room);
      ok = xl.ExportGridToXlsx(grid, (dir.path() / "exam.qvrscan.csv").string());
    }
    EXPECT_FALSE(ok);
    ASSERT_EQ(host.messages.size(), 1u) << ::testing::PrintToString(host.messages);
    EXPECT_EQ(host.messages[0].rfind("The workbook cannot be written: " + target.string() + "\r\n", 0), 0u)
        << host.messages[0];
    EXPECT_EQ(*ReadFileBytes(target), "old workbook");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
  }
  // With room the same export is written and read back whole.
  RecordingHost host;
  GridExports xl(&host);
  ASSERT_TRUE(xl.ExportGridToXlsx(grid, (dir.path() / "exam.qvrscan.csv").string()));
  EXPECT_EQ(host.messages, std::vector<std::string>{target.string()});
  EXPECT_NE(ReadWorkbook(target).find("s:cell 39911\n"), std::string::npos);
}

// Runs the export as a user who cannot write the folder: the folder is made read-only and,
// when the tests run as root (who may write anyway), the export runs in a child process
// that gives up root first. The child's exit code tells what it saw. The scratch folder is
// made under the system's temporary folder and opened to every user: the build tree may lie
// under a private folder that the unprivileged user cannot enter.
TEST(WorkbookExport, AnUnwritableFolderKeepsTheOldWorkbook) {
  std::string pattern = (std::filesystem::path(P_tmpdir) / "qvr_locked_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a folder in " << P_tmpdir;
  const std::filesystem::path dir = pattern;
  struct Remover {
    std::filesystem::path dir;
    ~Remover() {
      ::chmod((dir / "locked").c_str(), 0755);
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } remover{dir};
  const auto folder = dir / "locked";
  std::filesystem::create_directories(folder);
  const auto target = folder / "exam.qvrscan.xlsx";
  ASSERT_TRUE(WriteFileAtomic(target, "old workbook"));
  ::chmod(folder.c_str(), 0555);
  ::chmod(dir.c_str(), 0755);
  auto run = [&]() -> int {
    RecordingHost host;
    GridExports xl(&host);
    const bool ok = xl.ExportGridToXlsx(Grid({{"a"}, {"b"}}), (folder / "exam.qvrscan.csv").string());
    if (ok) return 1;
    if (host.messages.empty() || host.messages.back() != "Please close XL.application  first") return 2;
    return 0;
  };
  constexpr int kCannotEnter = 5;
  int result = 0;
  if (::geteuid() != 0) {
    result = run();
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      if (::access(folder.c_str(), R_OK | X_OK) != 0) ::_exit(kCannotEnter);
      ::_exit(run());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 4;
  }
  if (result == kCannotEnter)
    GTEST_SKIP() << "the unprivileged user 65534 cannot enter " << folder << " (a folder above it is closed)";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(*ReadFileBytes(target), "old workbook");
}

TEST(HtmlExport, GoldenTableWithLinksPicturesAndEscapes) {
  StringGrid grid = Grid({{"No", "Image Name", "IDPIC1", "Note"},
                          {"1", "[dir/image01.gif,extra", "p1.png", "a<b & \"c\""},
                          {"2", "C:\\scan\\image02.gif", "p2.png", ""}});
  grid.SetColWidth(0, 30);
  grid.SetColWidth(1, 100);
  std::string html, error;
  ASSERT_TRUE(GridExports::BuildGridHtml(grid, "/d/exam/", "/d/exam/pict/", "ref.html", html, error));
  EXPECT_EQ(html,
            "<html><body><table><tr>ref.html</tr><tr><th>REF</th><th width=54> No</th>"
            "<th width=124> Image Name</th><th width=88> IDPIC1</th><th width=88> Note</th></tr>"
            "<tr><td><a href=\"/d/exam/image01.gif\">1</a></td><td>1</td><td>[dir/image01.gif,extra</td>"
            "<td>p1.png</td><td><img src=\"/d/exam/pict/p1.png\"></td><td>a&lt;b &amp; &quot;c&quot;</td></tr>"
            "<tr><td><a href=\"/d/exam/image02.gif\">2</a></td><td>2</td><td>C:\\scan\\image02.gif</td>"
            "<td>p2.png</td><td><img src=\"/d/exam/pict/p2.png\"></td><td></td></tr>"
            "</table></body></html>");

  TempDir dir;
  RecordingHost host;
  GridExports xl(&host);
  xl.StartupFolder = dir.path();
  ASSERT_TRUE(xl.ExportGridToHtml(grid, "/d/exam/", "/d/exam/pict/", "ref"));
  EXPECT_EQ(*ReadFileBytes(dir.path() / "ref.html"), html + "\r\n");
  EXPECT_EQ(host.opened, std::vector<std::filesystem::path>{dir.path() / "ref.html"});
}

TEST(HtmlExport, NoImageColumnWritesNothing) {
  TempDir dir;
  RecordingHost host;
  GridExports xl(&host);
  xl.StartupFolder = dir.path();
  EXPECT_FALSE(xl.ExportGridToHtml(Grid({{"No", "Timestamp"}, {"1", "x"}}), "", "", "ref"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ref.html"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("image name"), std::string::npos);
  EXPECT_TRUE(host.opened.empty());
}

}  // namespace
}  // namespace qvr
