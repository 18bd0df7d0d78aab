// Help > "Content" of the main window, on a desktop whose opener opens the page, on one whose
// opener opens nothing (no browser: xdg-open starts, then ends with its failure), on one
// without an opener, and with the page missing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "testsupport/desktop_opener_standin.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(HelpContent, OpensTheShippedContentsAndSaysWhereTheyAreWhenNothingShowsThem) {
  testsupport::StartTestApp("main_window_services_test");
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  // The contents are shipped with the program and are qvrX's own: a page for each task,
  // every one of them there.
  const fs::path shipped = w.HelpPath;
  ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
  EXPECT_EQ(shipped.filename(), "qvrx.html");
  const std::string contents = ReadFileBytes(shipped).value_or("");
  for (const char* page : {"qvrx-extract.html", "qvrx-review.html", "qvrx-keys.html",
                           "qvrx-data.html", "qvrx-analyses.html", "qvrx-exports.html",
                           "qvrx-final.html", "qvrx-scan.html", "qvrx-parallel.html",
                           "qvrx-registration.html", "extractor-requests.html",
                           "qvrx-commandline.html"}) {
    EXPECT_NE(contents.find(std::string("href=\"") + page + "\""), std::string::npos) << page;
    EXPECT_TRUE(fs::is_regular_file(shipped.parent_path() / page)) << page;
  }
  QAction* content = w.findChild<QAction*>("Content1");
  ASSERT_TRUE(content);
  TempDir dir;
  const std::string notOpened = "No program opened the help page " + shipped.string();
  {
    SCOPED_TRACE("an opener that opens the page");
    const testing::DesktopOpener opener(dir.path() / "opens", testing::DesktopOpener::Opens);
    content->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.AskedFor().empty(); }, 60000));
    EXPECT_EQ(opener.AskedFor(), shipped.string());
  }
  // The page is named once the opener has ended saying it opened nothing (the opener before,
  // which opened the page, said nothing), or at once when there is no opener.
  for (const auto kind : {testing::DesktopOpener::OpensNothing, testing::DesktopOpener::None}) {
    SCOPED_TRACE(kind == testing::DesktopOpener::OpensNothing ? "an opener that opens nothing" : "no opener");
    const testing::DesktopOpener opener(dir.path() / "opener", kind);
    content->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 60000));
    EXPECT_EQ(messages, std::vector<std::string>{notOpened});
    messages.clear();
  }
  {
    // A missing page is named and nothing is opened.
    SCOPED_TRACE("the page missing");
    messages.clear();
    const testing::DesktopOpener opener(dir.path() / "opens", testing::DesktopOpener::Opens);
    w.HelpPath = dir.path() / "help" / "index.html";
    EXPECT_FALSE(w.OpenHelpContents());
    EXPECT_EQ(messages, std::vector<std::string>{"The help page " + w.HelpPath.string() + " was not found"});
    EXPECT_TRUE(opener.AskedFor().empty());
  }
}

}  // namespace
}  // namespace qvr
