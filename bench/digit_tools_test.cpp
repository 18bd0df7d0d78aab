// The digit tools' command lines, run as a user types them: the usage when asked for, and a
// clear message, never an uncaught error, for a rule list that cannot be read or an option
// they do not know.
#include <gtest/gtest.h>

#include <QProcess>

#include <string>
#include <vector>

#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

struct ToolRun {
  int ExitCode = -1;  // -1 when it did not finish or ended by a signal (an abort)
  std::string Out, Err;
};

ToolRun RunTool(const std::string& program, const QStringList& args) {
  QProcess p;
  p.start(QString::fromStdString(testing::BuiltProgram(program).string()), args);
  ToolRun r;
  if (!p.waitForStarted(30000) || !p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput().toStdString();
  r.Err = p.readAllStandardError().toStdString();
  return r;
}

TEST(DigitTools, CommandLinesThatCannotRunSayWhy) {
  testsupport::StartTestApp("bench_tests");
  TempDir dir;
  const std::string missing = (dir.path() / "rules.txt").string();
  const std::string folder = dir.path().string();
  struct Case {
    std::string program;
    QStringList args;
    int exitCode;
    std::string out;  // what standard output begins with
    std::string err;  // what standard error begins with
  };
  const std::vector<Case> cases = {
      {"digit_bench", {"--help"}, 0, "Usage: digit_bench [--mnist DIR] [--traces DIR] [rule file]\n", ""},
      {"digit_bench", {"-h"}, 0, "Usage: digit_bench", ""},
      {"digit_bench", {QString::fromStdString(missing)}, 1, "",
       "Cannot read \"" + missing + "\": it does not exist.\n"},
      {"digit_bench", {QString::fromStdString(folder)}, 1, "", "Cannot read \"" + folder + "\": it is a folder"},
      {"digit_bench", {"--rules", QString::fromStdString(missing)}, 2, "",
       "Unknown option --rules\n\nUsage: digit_bench"},
      {"digit_bench", {"--mnist"}, 2, "", "--mnist needs a folder: --mnist DIR\n\nUsage: digit_bench"},
      // The rule maker reads the same command line.
      {"make_digit_rules", {"--help"}, 0, "Usage: make_digit_rules", ""},
      {"make_digit_rules", {"--traces"}, 2, "", "--traces needs a folder: --traces DIR\n\nUsage: make_digit_rules"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args.join(' ').toStdString());
    const ToolRun run = RunTool(c.program, c.args);
    EXPECT_EQ(run.ExitCode, c.exitCode) << run.Err;
    EXPECT_EQ(run.Out.substr(0, c.out.size()), c.out) << run.Out;
    EXPECT_EQ(run.Err.substr(0, c.err.size()), c.err) << run.Err;
    if (c.out.empty()) {
      EXPECT_EQ(run.Out, "");
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.Err, "");
    }
  }
}

}  // namespace
}  // namespace qvr
