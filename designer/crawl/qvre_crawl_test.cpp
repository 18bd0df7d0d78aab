// Every command of qvrE tried as a user would: the designer's window on a built-in template
// with an object selected. The crawl triggers every menu item, tool button, drop-down item
// and pop-up item of the main window and of every window they open, answers the dialogs
// (Cancel first, then OK with the fixture's files), and fails when the program is left
// frozen or a window cannot be closed. It prints what each item showed, and the items that
// showed nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <string>

#include "designer/app/designer_window.h"
#include "designer/file/builtintemplates.h"
#include "engine/core/files.h"
#include "testsupport/crawl.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Items the crawl leaves out, with the reason its report gives.
std::map<std::string, std::string> Skipped() {
  return {
      {"Exit", "ends the program; its close path is the main window's own"},
  };
}

// Faults another change already mends; each entry goes once that change has landed.
std::map<std::string, std::string> KnownFaults() {
  return {};
}

TEST(QvrECrawl, EveryCommandOnABuiltInTemplate) {
  testsupport::StartTestApp("qvrE");
  const fs::path dir = FreshTestDir("crawl_designer");
  // A design and pictures of the user's own, for the open dialogs.
  std::string design;
  for (const std::string& line : BuiltinTemplateLines(1)) design += line + "\r\n";
  ASSERT_TRUE(WriteFileAtomic(dir / "sample.qvr", design));
  QImage logo(64, 32, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.png").string())));
  ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.bmp").string())));
  ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.jpg").string())));
  DesignerWindow w(dir, dir, "qvrE");
  w.show();
  w.resize(1900, 1000);  // wide enough for every tool button of the bar
  ASSERT_TRUE(w.ApplyTemplate(0));
  ASSERT_GT(w.State.ObjectCount(), 0);
  w.SelectObjectByName(w.State.ObjectAt(0)->Name);

  testing::CrawlSetup setup;
  setup.ProjectFolder = dir;
  setup.SaveFolder = dir / "saved";
  setup.Skip = Skipped();
  // Opening another design, starting anew and closing come last, so the items before them
  // work on the template and its selected object.
  setup.Last = {"File > Open", "File > Open Protected", "File > New", "File > Close", "ToolBar2 > Open",
                "ToolBar2 > New", "ToolBar2 > Close", "New (drop-down) > New", "New (drop-down) > New From Template"};
  setup.Known = KnownFaults();
  testing::Crawl crawl(setup);
  crawl.Walk(&w, "qvrE");
  const std::string report = crawl.Report("qvrE on a built-in template");
  std::fputs(report.c_str(), stdout);
  EXPECT_FALSE(crawl.Aborted());
  EXPECT_GT(crawl.Tried(), 0);
  for (const std::string& f : crawl.Faults()) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace qvr
