/*
 * Checks the parser against a table of argument lists and the fields each should give. It then
 * checks a worker's extra fields, the tiling of the counters, which dropped file names count as
 * templates, and how relative paths resolve against a start folder.
 */
#include "extractor/command_line.h"

#include <gtest/gtest.h>

#include "extractor/startup_files.h"

namespace qvr {
namespace {

TEST(CommandLine, ModesByArguments) {
  struct Case {
    std::vector<std::string> args;
    char mode;
    bool close;
    std::string suffix;
    bool worker;
    bool maximised;
    bool error;
  } cases[] = {
      {{}, 0, false, "", false, true, false},
      {{"/t/a.qvr"}, 0, false, "", false, false, false},
      {{"/t/a.qvr", "l"}, 'l', false, "", false, false, false},
      {{"/t/a.qvr", "lc"}, 'l', true, "", false, false, false},
      {{"/t/a.qvr", "s"}, 's', false, "", false, false, false},
      {{"/t/a.qvr", "sc"}, 's', false, "c", false, false, false},
      {{"/t/a.qvr", "x"}, 'x', false, "", false, false, false},
      {{"/t/a.qvr", "xc"}, 'x', true, "", false, false, false},
      {{"/t/a.qvr", "X"}, 0, false, "", false, false, false},
      {{"/t/a.qvr", "qc"}, 0, true, "", false, false, false},
      {{"/t/a.qvr", ""}, 0, false, "", false, false, false},  // an empty argument is skipped
      {{"", "/t/a.qvr"}, 0, false, "", false, false, false},
      {{"/t/a.qvr", "xc", "/t/a/job_1.txt", "1", "4"}, 'x', true, "", true, false, false},
      {{"/t/a.qvr", "xc", "/t/a/job_1.txt"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "1"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "4", "4"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "-1", "4"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "0", "0"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "a", "4"}, 0, false, "", false, false, true},
      {{"/t/a.qvr", "xc", "j", "0", "2", "extra"}, 0, false, "", false, false, true},
  };
  for (const Case& c : cases) {
    std::string label;
    // Each argument is wrapped in brackets, so a failure message shows an empty argument as "[]".
    for (const auto& a : c.args) label += "[" + a + "]";
    ExtractorCommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(!cl.Error.empty(), c.error) << label << " " << cl.Error;
    // For a rejected line only the error is asserted; its other fields are not checked.
    if (c.error) continue;
    EXPECT_EQ(cl.ModeLetter, c.mode) << label;
    EXPECT_EQ(cl.CloseAfter, c.close) << label;
    EXPECT_EQ(cl.ModeSuffix, c.suffix) << label;
    EXPECT_EQ(cl.IsWorker, c.worker) << label;
    EXPECT_EQ(cl.Maximised(), c.maximised) << label;
  }
  // A worker line is parsed again to check the fields the table does not hold: template, job list,
  // index and count.
  ExtractorCommandLine w = ParseCommandLine({"/t/a.qvr", "xc", "/t/a/job_1.txt", "1", "4"});
  EXPECT_EQ(w.StartupTemplate, "/t/a.qvr");
  EXPECT_EQ(w.ChildJobFile, "/t/a/job_1.txt");
  EXPECT_EQ(w.WorkerIndex, 1);
  EXPECT_EQ(w.WorkerCount, 4);
}

TEST(CommandLine, WorkerCountersAreTiledAcrossTheTop) {
  WorkerTile t = WorkerCounterTile(1920, 2, 4);
  // 1920 less 120 leaves 1800, and a quarter of that is 450; index 2 then starts at 2 * (450 + 10)
  // = 920.
  EXPECT_EQ(t.Width, 450);
  EXPECT_EQ(t.Left, 920);
  EXPECT_EQ(t.Top, 60);
  EXPECT_EQ(t.Height, 80);
}

TEST(DroppedFile, OnlyTheTemplateExtensionOpens) {
  EXPECT_TRUE(IsTemplateFileName("/a/b/Exam.QVR"));
  EXPECT_TRUE(IsTemplateFileName("exam.qvr"));
  // Only an exact ".qvr" ending counts, in any letter case: text after it, or a longer extension,
  // fails.
  EXPECT_FALSE(IsTemplateFileName("exam.qvr.bak"));
  EXPECT_FALSE(IsTemplateFileName("exam.qvrx"));
  EXPECT_FALSE(IsTemplateFileName("a.txt"));
}

TEST(CommandLine, RelativePathsAreTakenFromTheStartFolder) {
  ExtractorCommandLine c = ParseCommandLine({"s2/exam.qvr", "xc"});
  ResolveAgainstStartFolder(c, "/home/t/work");
  EXPECT_EQ(c.StartupTemplate, "/home/t/work/s2/exam.qvr");
  // Args[0] must follow the resolved template, so that both give the same path.
  EXPECT_EQ(c.Args[0], c.StartupTemplate);

  // lexically_normal folds "work/../exam.qvr" into "/home/t/exam.qvr", while the worker's job list
  // is simply joined to the folder.
  c = ParseCommandLine({"../exam.qvr", "xc", "job_1.txt", "1", "2"});
  ResolveAgainstStartFolder(c, "/home/t/work");
  EXPECT_EQ(c.StartupTemplate, "/home/t/exam.qvr");
  EXPECT_EQ(c.ChildJobFile, "/home/t/work/job_1.txt");

  // Absolute paths and an empty command line stay as they are.
  c = ParseCommandLine({"/t/a.qvr", "x"});
  ResolveAgainstStartFolder(c, "/home/t/work");
  EXPECT_EQ(c.StartupTemplate, "/t/a.qvr");
  c = ParseCommandLine({});
  ResolveAgainstStartFolder(c, "/home/t/work");
  EXPECT_TRUE(c.StartupTemplate.empty());
}

}  // namespace
}  // namespace qvr
