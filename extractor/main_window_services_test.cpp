// Help > "Content" of the main window.
#include <gtest/gtest.h>

#include <QAction>

#include <QApplication>
#include <QUrl>

#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void App() {
  static int argc = 1;
  static char name[] = "main_window_services_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(HelpContent, OpensTheShippedContentsAndNamesAMissingPage) {
  App();
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  std::vector<QUrl> opened;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  w.HelpOpener = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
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
  // Help > Content opens them.
  QAction* content = w.findChild<QAction*>("Content1");
  ASSERT_TRUE(content);
  content->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(shipped.string())));
  EXPECT_TRUE(messages.empty());

  // A missing page is named and nothing is opened.
  TempDir dir;
  w.HelpPath = dir.path() / "help" / "index.html";
  EXPECT_FALSE(w.OpenHelpContents());
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(w.HelpPath.string()), std::string::npos);

  // A desktop without a browser: the page is named, so it can be opened by hand.
  w.HelpPath = shipped;
  w.HelpOpener = [&](const QUrl& url) {
    opened.push_back(url);
    return false;
  };
  content->trigger();
  EXPECT_EQ(opened.size(), 2u);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "No program opened the help page " + shipped.string());
}

}  // namespace
}  // namespace qvr
