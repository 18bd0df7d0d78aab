// The post-processing script against a table of fake commands that record their runs.
#include "results/commands/postprocess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// A script over a template in a scratch folder, with every action a fake that records it.
class ScriptFixture : public ::testing::Test {
 protected:
  // The template file itself is never created. Only its folder matters, because the script lives
  // beside it.
  void SetUp() override {
    tpl_ = (dir_.path() / "exam.qvr").string();
    // The lambda captures this, so a test can change tpl_ later, for instance clear it, and the
    // script sees the change on its next call.
    script.CurrentTemplatePath = [this] { return tpl_; };
    script.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    // Each default action gets a fake that records its own text as listed. ran therefore shows
    // which actions ran, whatever letter case the file used.
    for (const std::string& a : PostProcessActions())
      script.Commands.Add(a, [this, a] { ran.push_back(a); });
  }
  fs::path File() const { return dir_.path() / "postpro.txt"; }
  void WriteScript(const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(File(), bytes)); }
  // Runs the editor with the user's changes and OK or Cancel.
  bool Edit(const std::function<void(std::vector<ScriptItem>&)>& change, bool ok) {
    // The lambda captures change and ok by reference. It is only called inside EditScript below,
    // while both are still alive.
    script.ShowEditor = [&](PostProcessScript& p) {
      change(p.Items);
      // Plays the editor: OK saves, and a failed save makes the result false; Cancel returns
      // without saving.
      return ok && p.SaveFromEditor();
    };
    return script.EditScript();
  }

  TempDir dir_;
  std::string tpl_;
  PostProcessScript script;
  std::vector<std::string> ran, messages;
};

TEST_F(ScriptFixture, WithoutAFileTheEditorShowsTheDefaultsUntickedAndRunningDoesNothing) {
  std::vector<ScriptItem> shown;
  EXPECT_FALSE(Edit([&](std::vector<ScriptItem>& cl) { shown = cl; }, false));
  // The 21 defaults of PostProcessActions; the front, index 16 and the back pin down their order.
  ASSERT_EQ(shown.size(), 21u);
  EXPECT_EQ(shown.front().Text, "Export to Text");
  EXPECT_EQ(shown[16].Text, "Show Range Group");
  EXPECT_EQ(shown.back().Text, "Save Grouping to Custom");
  for (const ScriptItem& item : shown) EXPECT_FALSE(item.Ticked) << item.Text;
  // There is no file, so the run loads the unticked defaults again and nothing runs. Loading never
  // creates the file.
  script.RunPostProcessing();
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ScriptFixture, TickedTextsRunWhenTheyMatchAnActionWholeIgnoringCaseOnly) {
  struct Case {
    const char* file;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"-export to excel\r\n", {"Export to Excel"}},
      {"-Export to Excel \r\n", {}},                      // a trailing blank is another text
      {"- Export to Excel\r\n", {}},                      // so is a leading one
      {"Export to Excel\r\n", {}},                        // not ticked
      {"--Export to Excel\r\n", {}},                      // only one "-" ticks
      {"-Export\r\n-Export to Excel please\r\n", {}},     // no partial matches
      {"-SHOW STATISTICS\r\n-Show Remedial\r\n-show statistics\r\n",
       {"Show Statistics", "Show Remedial", "Show Statistics"}},  // list order, twice
      {"-Save ID+Final Score\n-Show Range Group\n", {"Save ID+Final Score", "Show Range Group"}},  // LF
      {"-Save ID+Final Score\r-Show Range Group\r", {"Save ID+Final Score", "Show Range Group"}},  // CR
      {"-Print Everything\r\n-Save Result Evaluation\r\n", {"Save Result Evaluation"}},
  };
  for (const Case& c : cases) {
    WriteScript(c.file);
    // Only ran is reset. The file is rewritten for each case, and each run reloads it.
    ran.clear();
    script.RunPostProcessing();
    EXPECT_EQ(ran, c.runs) << c.file;
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ScriptFixture, OkRewritesTheFileWithoutBlankLinesAndKeepsUnknownTexts) {
  // The two blank lines, one of them all spaces, are dropped, leaving four items: Export to Text,
  // "Show Statistics  ", My Own Step and Export to XML.
  WriteScript("-Export to Text\n\n   \nShow Statistics  \n-My Own Step\nExport to XML\n");
  EXPECT_TRUE(Edit([](std::vector<ScriptItem>& cl) {
    ASSERT_EQ(cl.size(), 4u);
    EXPECT_EQ(cl[1], (ScriptItem{"Show Statistics  ", false}));  // kept untrimmed
    cl[3].Ticked = true;
  }, true));
  // The LF input comes back with CRLF line ends. "My Own Step" is kept even though no command has
  // that text.
  EXPECT_EQ(ReadFileBytes(File()).value_or(""),
            "-Export to Text\r\nShow Statistics  \r\n-My Own Step\r\n-Export to XML\r\n");
  script.RunPostProcessing();
  // "My Own Step" is ticked but has no command, so it is skipped. "Show Statistics  " is unticked
  // and would not match anyway.
  EXPECT_EQ(ran, (std::vector<std::string>{"Export to Text", "Export to XML"}));
}

TEST_F(ScriptFixture, OkWithoutAFileCreatesItAndCancelLeavesTheNextRunToTheFile) {
  // With no file the editor starts from the defaults, where index 6 is "Save ID+Final Score". OK
  // then creates the file.
  EXPECT_TRUE(Edit([](std::vector<ScriptItem>& cl) { cl[6].Ticked = true; }, true));
  ASSERT_TRUE(fs::exists(File()));
  // Ticks made in a cancelled edit stay in the window's list but are never run.
  EXPECT_FALSE(Edit([](std::vector<ScriptItem>& cl) {
    cl[15].Ticked = true;
    cl[18].Ticked = true;
  }, false));
  // Cancel leaves the changed Items in memory, but the run reloads the file, where only index 6 is
  // ticked.
  EXPECT_TRUE(script.Items[15].Ticked);
  script.RunPostProcessing();
  EXPECT_EQ(ran, (std::vector<std::string>{"Save ID+Final Score"}));
}

TEST_F(ScriptFixture, AFailingActionIsReportedAndTheNextStillRuns) {
  // Add replaces the recording fake for this text, so ran never contains it.
  script.Commands.Add("Export to DBF", [] { throw std::runtime_error("No template is open"); });
  WriteScript("-Export to DBF\r\n-Show Statistics\r\n");
  script.RunPostProcessing();
  EXPECT_EQ(messages, (std::vector<std::string>{"No template is open"}));
  EXPECT_EQ(ran, (std::vector<std::string>{"Show Statistics"}));
}

TEST_F(ScriptFixture, NoTemplateRunsNothingAndCannotSave) {
  WriteScript("-Show Statistics\r\n");
  // CurrentTemplatePath reads tpl_, so from here on no template is open.
  tpl_.clear();
  script.RunPostProcessing();
  EXPECT_TRUE(ran.empty());
  // SaveScript refuses without a template. That gives the single message and leaves the file as it
  // was.
  EXPECT_FALSE(Edit([](std::vector<ScriptItem>&) {}, true));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(File()).value_or(""), "-Show Statistics\r\n");
}

TEST_F(ScriptFixture, AScriptThatCannotBeWrittenIsReportedAndTheOldFileStays) {
  // A folder that has gone: nothing can be written there, whoever runs the test.
  tpl_ = (dir_.path() / "gone" / "exam.qvr").string();
  // The load finds no file in the missing folder and shows the defaults; the save that follows
  // fails.
  EXPECT_FALSE(Edit([](std::vector<ScriptItem>& cl) { cl[0].Ticked = true; }, true));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("postpro.txt"), std::string::npos);

  // The remaining steps rely on folder permissions, which the root user bypasses.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  tpl_ = (dir_.path() / "exam.qvr").string();
  WriteScript("-Show Statistics\r\n");
  // Read and execute only: the old file can still be read, but nothing new can be created in the
  // folder.
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  messages.clear();
  EXPECT_FALSE(Edit([](std::vector<ScriptItem>& cl) { cl[0].Ticked = false; }, true));
  // Permissions are restored before the checks, so the temporary folder can still be removed
  // afterwards.
  fs::permissions(dir_.path(), fs::perms::owner_all);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(File()).value_or(""), "-Show Statistics\r\n");
}

TEST(ScriptFile, AScriptOfAnotherLetterCaseIsTheFolderScript) {
  TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "PostPro.TXT", "-Show Remedial\r\n"));
  // ResolvePathNoCase returns the existing name in its other letter case instead of postpro.txt.
  EXPECT_EQ(ScriptPath((dir.path() / "a.qvr").string()), dir.path() / "PostPro.TXT");
}

}  // namespace
}  // namespace qvr
