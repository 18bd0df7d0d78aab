// The desktop registration of the sheet template type.
#include "extractor/shell_registration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QProcess>
#include <QStandardPaths>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// The mixed-case paths check the lower-casing, and "QvRx-2" shows that text after the name still
// matches.
TEST(ShellRegistration, OnlyAProgramWhosePathHoldsQvrxRegisters) {
  struct Case {
    const char* path;
    bool registers;
  } cases[] = {
      {"/opt/QVRX/app", true},
      {"/opt/r/qvrX", true},
      {"/opt/r/reader", false},
      {"/home/ann/bin/QvRx-2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ShouldRegisterSheetType(c.path), c.registers) << c.path;
}

// The expected values are raw literals holding the final file text. Each escaped character carries
// two backslashes, one per escape pass, a path backslash becomes four, and a newline gives the
// empty refusal.
TEST(ShellRegistration, TheProgramPathIsOneQuotedArgument) {
  struct Case {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/opt/qvr/qvrX", R"("/opt/qvr/qvrX" %f)"},
      {"/opt/My Apps/qvrX", R"("/opt/My Apps/qvrX" %f)"},
      {R"(/opt/a"b$c`d/qvrX)", R"("/opt/a\\"b\\$c\\`d/qvrX" %f)"},
      {R"(/opt/back\slash/qvrX)", R"("/opt/back\\\\slash/qvrX" %f)"},
      {"/opt/100%/qvrX", R"("/opt/100%%/qvrX" %f)"},
      {"/opt/new\nline/qvrX", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecLine(c.path), c.exec) << c.path;
}

// Records each tool call as "program firstArgument", so calls and folders compare as plain
// strings. a.at(0) throws if a call has no argument.
struct Registration {
  std::vector<std::string> tools;
  RegistrationResult Run(const std::string& program, const fs::path& home) {
    return RegisterSheetFileType(program, home,
                                 [this](const std::string& tool, const std::vector<std::string>& a) {
                                   tools.push_back(tool + " " + a.at(0));
                                 });
  }
};

TEST(ShellRegistration, WritesTheTypeAndTheEntryOnceAndAgainOnlyWhenTheyChange) {
  TempDir dir;
  const fs::path home = dir.path() / "data";
  // The path holds a space, so it must be quoted, and it holds "qvrX", so it registers.
  const std::string program = (dir.path() / "My Apps" / "qvrX").string();
  Registration reg;
  RegistrationResult r = reg.Run(program, home);
  EXPECT_TRUE(r.Error.empty()) << r.Error;
  const fs::path entry = home / "applications" / "qvrx.desktop";
  const fs::path mime = home / "mime" / "packages" / "qvrx.xml";
  // The MIME package comes first because RegisterSheetFileType writes it before the entry.
  EXPECT_EQ(r.Written, (std::vector<fs::path>{mime, entry}));
  EXPECT_EQ(reg.tools, (std::vector<std::string>{"update-mime-database " + (home / "mime").string(),
                                                 "update-desktop-database " +
                                                     (home / "applications").string()}));
  const std::string text = *ReadFileBytes(entry);
  // The path can appear verbatim inside the quotes only because it has none of the characters that
  // get escaped.
  EXPECT_NE(text.find("Exec=\"" + program + "\" %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=application/x-qvr;\n"), std::string::npos);
  EXPECT_NE(ReadFileBytes(mime)->find("<glob pattern=\"*.qvr\"/>"), std::string::npos);

  // The entry passes the desktop's own validator.
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  // A missing validator fails the test instead of skipping it.
  ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is needed";
  QProcess check;
  check.start(validator, {QString::fromStdString(entry.string())});
  ASSERT_TRUE(check.waitForFinished(30000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                 << check.readAllStandardError().toStdString();
  const std::string out = check.readAllStandardOutput().toStdString();
  // The validator may report problems on its output while still exiting with 0, so the output is
  // searched for "error" as well.
  EXPECT_EQ(out.find("error"), std::string::npos) << out;

  // A second start leaves both files alone.
  const auto before = fs::last_write_time(entry);
  reg.tools.clear();
  r = reg.Run(program, home);
  EXPECT_TRUE(r.Written.empty());
  EXPECT_TRUE(reg.tools.empty());
  EXPECT_EQ(fs::last_write_time(entry), before);

  // The program moved: only its entry is written again.
  r = reg.Run((dir.path() / "qvrx2" / "qvrX").string(), home);
  EXPECT_EQ(r.Written, std::vector<fs::path>{entry});
  EXPECT_EQ(reg.tools, std::vector<std::string>{"update-desktop-database " +
                                                (home / "applications").string()});

  // A copy whose path lacks the name leaves the desktop alone.
  TempDir other;
  r = reg.Run("/opt/r/reader", other.path());
  EXPECT_TRUE(r.Skipped);
  // A skipped run creates no folders, so the fresh folder stays empty.
  EXPECT_TRUE(fs::is_empty(other.path()));
}

}  // namespace
}  // namespace qvr
