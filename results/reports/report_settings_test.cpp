/*
 * Tests the report template: writing the default settings as exact .dtp bytes, reading them back,
 * how short, broken or out-of-range files are handled, how template names resolve to folders, and
 * the alignment and row-height helpers. The engine cases go through ReportEngine with a host that
 * records messages. Each refusal can then be checked as exactly one message, with the settings
 * left as they were.
 */
#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "results/reports/report_engine.h"
#include "results/reports/report_settings.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// The default settings with the headers No, ID, Score as template lines. The tests use these
// indexes: 0 title count; 8, 12, 16 and 28 the title, header, body and closing font sizes; 19
// lines per page; 20 title alignment; 21 and 22 the margins; 23 body colour; 24 border; 25 row
// height; 26 the closing-line count. 15592924 is BodyColor's 220 + 237*256 + 237*65536, and "100"
// is bold only.
const std::vector<std::string> kDefaultLines = {
    "2", "Hasil Pemeriksaan dengan", "Quillmore  (QVR)", "3", "No", "ID", "Score",
    "Arial", "14", "16711680", "100",
    "Times New Roman", "10", "8388608", "000",
    "Times New Roman", "8", "-16777208", "000",
    "40", "2", "74", "97", "15592924", "0", "18", "0",
    "Arial", "8", "0", "100", "2"};

// Every line, the last one included, ends with CR LF, as a saved template does.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Keeps each message the engine shows, so a test can count them and search them for the file name
// or the value's name.
class RecordingHost : public ReportHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

TEST(ReportTemplate, DefaultSettingsAreWrittenByteForByte) {
  TempDir dir;
  ReportEngine tmg;
  // Three columns and two rows; row 1 holds the header texts that the template stores after the
  // title lines.
  tmg.Header.SetSize(3, 2);
  tmg.Header.SetRowCells(1, {"No", "ID", "Score"});
  ASSERT_TRUE(tmg.SaveReportTemplate(dir.path() / "default.dtp"));
  EXPECT_EQ(*ReadFileBytes(dir.path() / "default.dtp"), Joined(kDefaultLines));
  // Saving also makes the written file the engine's current template.
  EXPECT_EQ(tmg.ReportTemplatePath, (dir.path() / "default.dtp").string());

  ReportTemplateRead read;
  std::string error;
  // Reading back over default settings gives the defaults again, with the header texts returned
  // apart from the settings.
  ASSERT_TRUE(ParseReportTemplate(kDefaultLines, ReportSettings{}, read, error)) << error;
  EXPECT_EQ(read.settings, ReportSettings{});
  EXPECT_EQ(read.headers, (std::vector<std::string>{"No", "ID", "Score"}));
}

TEST(ReportTemplate, RoundTripKeepsEverySetting) {
  ReportSettings s;
  s.TitleLines = {"Exam", "", "  spaced  "};
  s.TitleFont = {"Courier New", 12, 255, false, true, true};
  s.TitleAlignment = kMemoRight;
  // Negative values are system colours and must come back unchanged, not as plain colours.
  s.BodyFont.color = -16777201;  // a system colour
  s.BodyColor = -16777211;
  s.Border = true;
  s.RowHeight = 25;
  s.LeftMargin = 31;
  s.TopMargin = 120;
  s.LinesPerPage = 55;
  s.Landscape = false;
  // An empty closing list writes K as 0 and no closing lines, and the closing font must still
  // follow it.
  s.ClosingLines = {};  // K = 0
  s.ClosingFont = {"Times New Roman", 9, 128, false, false, true};
  s.ClosingAlignment = kMemoLeft;
  const auto lines = ReportTemplateLines(s, {"a", "b"});
  ReportTemplateRead read;
  std::string error;
  ASSERT_TRUE(ParseReportTemplate(lines, ReportSettings{}, read, error)) << error;
  EXPECT_EQ(read.settings, s);
  // Writing what was read gives the same lines again, so a round trip loses nothing.
  EXPECT_EQ(ReportTemplateLines(read.settings, read.headers), lines);

  s.ClosingLines = {"Signed", "the examiner"};
  // With K above 0 the closing lines stand between the count and the closing font, so they get
  // their own pass.
  ASSERT_TRUE(ParseReportTemplate(ReportTemplateLines(s, {}), ReportSettings{}, read, error));
  EXPECT_EQ(read.settings.ClosingLines, s.ClosingLines);
}

TEST(ReportTemplate, FileEndingAfterTheTitleAlignmentKeepsTheRest) {
  ReportSettings current;
  current.LeftMargin = 50;
  current.TopMargin = 60;
  current.BodyColor = 123;
  current.Border = true;
  current.RowHeight = 30;
  current.ClosingLines = {"closing"};
  // Indexes 0 to 20: the file ends just after the title alignment, where the required part ends.
  std::vector<std::string> lines(kDefaultLines.begin(), kDefaultLines.begin() + 21);
  // Lines per page is clamped, not refused: 10 becomes kMinLinesPerPage, 20.
  lines[19] = "10";  // lines per page below the bound
  ReportTemplateRead read;
  std::string error;
  ASSERT_TRUE(ParseReportTemplate(lines, current, read, error)) << error;
  EXPECT_EQ(read.settings.LinesPerPage, 20);
  EXPECT_EQ(read.settings.LeftMargin, 50);
  EXPECT_EQ(read.settings.TopMargin, 60);
  EXPECT_EQ(read.settings.BodyColor, 123);
  EXPECT_TRUE(read.settings.Border);
  EXPECT_EQ(read.settings.RowHeight, 30);
  EXPECT_EQ(read.settings.ClosingLines, std::vector<std::string>{"closing"});
  EXPECT_EQ(read.settings.TitleLines, ReportSettings{}.TitleLines);

  // A bad value after the alignment ends the reading there, keeping what came before.
  lines = kDefaultLines;
  lines[19] = "99";
  // Reading stops at the body colour. The margins before it (74, 97) come from the file, while the
  // body colour and closing lines stay as current had them, and 99 lines per page is clamped down
  // to 60.
  lines[23] = "pink";  // body colour
  ASSERT_TRUE(ParseReportTemplate(lines, current, read, error));
  EXPECT_EQ(read.settings.LinesPerPage, 60);
  EXPECT_EQ(read.settings.LeftMargin, 74);
  EXPECT_EQ(read.settings.TopMargin, 97);
  EXPECT_EQ(read.settings.BodyColor, 123);
  EXPECT_EQ(read.settings.ClosingLines, std::vector<std::string>{"closing"});
}

// -1, 5 and "true" in either letter case tick the border; "0" and "false" clear it.
TEST(ReportTemplate, BorderLineReadings) {
  const struct {
    const char* text;
    bool ticked;
  } cases[] = {{"-1", true}, {"0", false}, {"5", true}, {"True", true}, {"TRUE", true}, {"false", false}};
  for (const auto& c : cases) {
    auto lines = kDefaultLines;
    lines[24] = c.text;
    ReportSettings current;
    // The current border starts opposite to the expected one, so a line that was not read would
    // fail the check.
    current.Border = !c.ticked;
    ReportTemplateRead read;
    std::string error;
    ASSERT_TRUE(ParseReportTemplate(lines, current, read, error));
    EXPECT_EQ(read.settings.Border, c.ticked) << c.text;
  }
}

TEST(ReportTemplate, BrokenFilesAreReportedAndChangeNothing) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", {}},
      {"text as the title count", {"two", "a", "b"}},
      {"title count beyond the file", {"40", "a"}},
      {"negative header count", {"1", "t", "-3", "x"}},
      {"short header list", {"0", "5", "a", "b"}},
      {"font size not a number", {"0", "0", "Arial", "big", "0", "100"}},
      {"ends inside the body font", std::vector<std::string>(kDefaultLines.begin(), kDefaultLines.begin() + 17)},
      {"text in lines per page", [] {
         auto l = kDefaultLines;
         l[19] = "forty";
         return l;
       }()},
      {"no title alignment", std::vector<std::string>(kDefaultLines.begin(), kDefaultLines.begin() + 20)},
  };
  for (const auto& c : cases) {
    ReportTemplateRead read;
    std::string error;
    // Every case breaks in the required part, and the error must say the file cannot be read.
    EXPECT_FALSE(ParseReportTemplate(c.lines, ReportSettings{}, read, error)) << c.what;
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << c.what;
  }

  // Through the engine: a message, the layout unchanged, the name kept for a later Save.
  TempDir dir;
  auto lines = kDefaultLines;
  // With one title line, the second title text stands where the header count is read, so the file
  // fails there; the lines-per-page text is not a number either.
  lines[0] = "1";
  lines[19] = "x40";
  ASSERT_TRUE(WriteLinesAtomic(dir.path() / "bad.dtp", lines));
  RecordingHost host;
  ReportEngine tmg(&host);
  // A value apart from the defaults, so that a reset to defaults would show in the comparison.
  tmg.Settings.LinesPerPage = 33;
  tmg.StartupFolder = dir.path();
  const ReportSettings before = tmg.Settings;
  tmg.LoadReportTemplate("bad.dtp");
  EXPECT_EQ(tmg.Settings, before);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("bad.dtp"), std::string::npos);
  EXPECT_EQ(tmg.ReportTemplatePath, (dir.path() / "bad.dtp").string());
}

// Values that would overflow the layout are refused with their name; the layout stays.
TEST(ReportTemplate, ValuesBeyondAPageAreRefusedByName) {
  // Each case puts one out-of-range value at a known index: 8, 12, 16 and 28 font sizes, 21 and 22
  // margins, 25 row height. The message names the value, the number read and the allowed range.
  const struct {
    size_t line;
    const char* value;
    const char* message;
  } cases[] = {
      {8, "2000000000", "the title font size 2000000000 is out of range (1 to 400)"},
      {12, "0", "the header font size 0 is out of range (1 to 400)"},
      {16, "-5", "the body font size -5 is out of range (1 to 400)"},
      {21, "2000000000", "the left margin 2000000000 is out of range (30 to 600)"},
      {22, "601", "the top margin 601 is out of range (50 to 600)"},
      {25, "2147483647", "the row height 2147483647 is out of range (1 to 1000)"},
      {25, "0", "the row height 0 is out of range (1 to 1000)"},
      {28, "1000000", "the closing font size 1000000 is out of range (1 to 400)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto lines = kDefaultLines;
    lines[c.line] = c.value;
    ReportTemplateRead read;
    std::string error;
    EXPECT_FALSE(ParseReportTemplate(lines, ReportSettings{}, read, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;

    // The same file loaded through the engine must show that same text exactly once.
    TempDir dir;
    ASSERT_TRUE(WriteLinesAtomic(dir.path() / "big.dtp", lines));
    RecordingHost host;
    ReportEngine tmg(&host);
    tmg.StartupFolder = dir.path();
    const ReportSettings before = tmg.Settings;
    tmg.LoadReportTemplate("big.dtp");
    EXPECT_EQ(tmg.Settings, before);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(c.message), std::string::npos) << host.messages[0];
  }
  // The ends of each range still read; a margin below its least is raised to it.
  auto lines = kDefaultLines;
  lines[8] = "400";
  lines[21] = "600";
  // 10 is below kMinTopMargin and is raised to 50 rather than refused; only values above a
  // margin's range are refused.
  lines[22] = "10";
  lines[25] = "1000";
  ReportTemplateRead read;
  std::string error;
  ASSERT_TRUE(ParseReportTemplate(lines, ReportSettings{}, read, error)) << error;
  EXPECT_EQ(read.settings.TitleFont.size, 400);
  EXPECT_EQ(read.settings.LeftMargin, 600);
  EXPECT_EQ(read.settings.TopMargin, kMinTopMargin);
  EXPECT_EQ(read.settings.RowHeight, 1000);
}

// A bare name resolves in StartupFolder and gains .dtp when it has no extension. A leading
// backslash or slash means DataFolder, and a full path is kept as it is.
TEST(ReportTemplate, TemplateNamesResolveInTheirFolders) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "start");
  std::filesystem::create_directories(dir.path() / "exam");
  ReportEngine tmg;
  tmg.StartupFolder = dir.path() / "start";
  tmg.DataFolder = dir.path() / "exam";
  const struct {
    std::string name;
    std::filesystem::path expected;
  } cases[] = {
      {"rawdata.dtp", dir.path() / "start/rawdata.dtp"},
      {"Filter", dir.path() / "start/Filter.dtp"},
      {"\\Filter.dtp", dir.path() / "exam/Filter.dtp"},
      {"\\statistik.dtp", dir.path() / "exam/statistik.dtp"},
      {"/statistik.dtp", dir.path() / "exam/statistik.dtp"},
      {(dir.path() / "exam/Final.dtp").string(), dir.path() / "exam/Final.dtp"},
  };
  for (const auto& c : cases) EXPECT_EQ(tmg.ResolveTemplateName(c.name), c.expected) << c.name;

  // An existing file in another letter case is the one used; a missing one becomes the
  // path without a message.
  ASSERT_TRUE(WriteLinesAtomic(dir.path() / "start/RawData.DTP", kDefaultLines));
  EXPECT_EQ(tmg.ResolveTemplateName("rawdata.DTP"), dir.path() / "start/RawData.DTP");
  RecordingHost host;
  tmg.SetHost(&host);
  tmg.LoadReportTemplate("\\ip.dtp");
  EXPECT_EQ(tmg.ReportTemplatePath, (dir.path() / "exam/ip.dtp").string());
  EXPECT_TRUE(host.messages.empty());
}

TEST(ReportTemplate, SavedHeadersFillTheVisibleColumnsOnly) {
  TempDir dir;
  ReportEngine tmg;
  tmg.Header.SetSize(6, 2);
  tmg.Header.SetRowCells(1, {"h0", "h1", "h2", "h3", "h4", "h5"});
  ASSERT_TRUE(tmg.SaveReportTemplate(dir.path() / "six.dtp"));
  // The grid now has fewer columns than the template's six header texts, so loading fills the four
  // present ones and drops h4 and h5.
  tmg.Header.SetSize(4, 2);
  tmg.Header.SetRowCells(1, {"a", "b", "c", "d"});
  tmg.LoadReportTemplate((dir.path() / "six.dtp").string());
  EXPECT_EQ(tmg.Header.Row(1), (std::vector<std::string>{"h0", "h1", "h2", "h3"}));
}

TEST(ReportPreferences, AlignmentCycleAndRowHeightClamp) {
  int a = kMemoCentre;
  // Three steps pass through all three alignments and return to the start.
  for (int i = 0; i < 3; ++i) a = NextMemoAlignment(a);
  EXPECT_EQ(a, kMemoCentre);
  EXPECT_EQ(NextMemoAlignment(kMemoLeft), kMemoCentre);
  EXPECT_EQ(NextMemoAlignment(kMemoCentre), kMemoRight);
  EXPECT_EQ(NextMemoAlignment(kMemoRight), kMemoLeft);

  // Sample grid 40 pixels high, body font 8 pt.
  EXPECT_EQ(ClampSampleRowHeight(10, 40, 8), 16);
  // With a 40-pixel grid and an 8 pt font, the least height is 2 * 8 = 16, so 10 rises to 16. The
  // most is 40 - 1 = 39, so 60 falls to 39, and 25 lies between and is kept.
  EXPECT_EQ(ClampSampleRowHeight(25, 40, 8), 25);
  EXPECT_EQ(ClampSampleRowHeight(39, 40, 8), 39);
  EXPECT_EQ(ClampSampleRowHeight(60, 40, 8), 39);
}

}  // namespace
}  // namespace qvr
