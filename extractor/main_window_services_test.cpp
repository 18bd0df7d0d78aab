// Help > "Content" of the main window.
#include <gtest/gtest.h>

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
  TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  std::vector<QUrl> opened;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  w.HelpOpener = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  // The contents are shipped with the program and lead to the extractor's pages.
  const fs::path shipped = w.HelpPath;
  ASSERT_TRUE(fs::is_regular_file(shipped)) << shipped;
  EXPECT_EQ(shipped.filename(), "index.html");
  EXPECT_NE(ReadFileBytes(shipped)->find("extractor.html"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(shipped.parent_path() / "extractor.html"));
  EXPECT_TRUE(fs::is_regular_file(shipped.parent_path() / "extractor-requests.html"));
  EXPECT_TRUE(w.Content1Click());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(shipped.string())));
  EXPECT_TRUE(messages.empty());

  // A missing page is named and nothing is opened.
  TempDir dir;
  w.HelpPath = dir.path() / "help" / "index.html";
  EXPECT_FALSE(w.Content1Click());
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(w.HelpPath.string()), std::string::npos);
}

}  // namespace
}  // namespace qvr
