// Every command of qvrE tried as a user would: the designer's window on a built-in template
// with an object selected. The crawl triggers every menu item, tool button, drop-down item
// and pop-up item of the main window and of every window they open, answers the dialogs
// (Cancel first, then OK with the fixture's files), and fails when the program is left
// frozen or a window cannot be closed. It prints what each item showed, and the items that
// showed nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <string>

#include "designer/app/designer_window.h"
#include "designer/file/builtintemplates.h"
#include "engine/core/files.h"
#include "testsupport/crawl.h"
#include "testsupport/desktop.h"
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

// Windows that open with part of their content cut, mended by a change not yet landed;
// each entry goes once that change has landed.
std::map<std::string, std::string> KnownLooks() {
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
  setup.KnownLooks = KnownLooks();
  testing::Crawl crawl(setup);
  crawl.Walk(&w, "qvrE");
  const std::string report = crawl.Report("qvrE on a built-in template");
  std::fputs(report.c_str(), stdout);
  EXPECT_FALSE(crawl.Aborted());
  EXPECT_GT(crawl.Tried(), 0);
  for (const std::string& f : crawl.Faults()) ADD_FAILURE() << f;
}

// The designer's shortcuts reach the canvas whatever kind of object was made or selected
// last: one object of each kind is made on a new design with its make command and a drag on
// the canvas, then each is selected with a click, one kind after another. Ctrl+C, Ctrl+Del
// and Ctrl+Z are typed into the window as the user types them, and each must run the
// canvas's command it stands for.
TEST(QvrECrawl, ShortcutsOnTheCanvasReachItWhateverKindOfObjectIsSelected) {
  testsupport::StartTestApp("qvrE");
  const fs::path dir = FreshTestDir("canvas_keys");
  DesignerWindow w(dir, dir, "qvrE");
  w.show();
  w.resize(1400, 1000);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  struct Kind {
    const char* what;
    const char* make;  // the make command's object name; empty: the Title button
    QPoint at;         // where its drag starts on the canvas, clear of the others
  };
  const Kind kinds[] = {{"Answer", "ANSWER1", {60, 60}},        {"ID", "IDBox2", {230, 60}},
                        {"Date", "Date1", {400, 60}},           {"Name", "IDNameBox2", {570, 60}},
                        {"Page", "Page2", {60, 300}},           {"Checklist", "CheckList1", {230, 300}},
                        {"Blank Box", "BlankBox1", {400, 300}}, {"Picture", "Picture1", {60, 540}},
                        {"Text", "ext1", {230, 540}},           {"Barcode", "Barcode3", {400, 540}},
                        {"Title", "", {570, 600}}};
  // Some kinds ask for their content as they are made (a barcode's text): the user takes
  // what the dialog offers with its OK button.
  const testsupport::AnswerEvery<QDialog> answer([](QDialog* modal) {
    for (QPushButton* b : modal->findChildren<QPushButton*>())
      if (b->isVisible() && b->text().remove('&').compare("OK", Qt::CaseInsensitive) == 0) {
        b->click();
        return;
      }
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Whether typing the key into the window runs the command.
  auto reaches = [&w](QAction* command, QKeySequence key) {
    int ran = 0;
    const QMetaObject::Connection counting = QObject::connect(command, &QAction::triggered, [&ran] { ++ran; });
    QTest::keySequence(w.windowHandle(), key);
    QApplication::processEvents();
    QObject::disconnect(counting);
    return ran == 1;
  };
  auto focused = [] {
    QWidget* f = QApplication::focusWidget();
    return f ? std::string(f->metaObject()->className()) + " \"" + f->objectName().toStdString() + "\"" : "nothing";
  };
  QWidget* canvas = w.CanvasView;
  auto click = [&](int i) {
    const SizeRect r = w.State.ObjectCanvasRect(i);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(r.left + r.width / 2, r.top + r.height / 2));
    QApplication::processEvents();
  };

  w.NewItem->trigger();
  QApplication::processEvents();
  ASSERT_EQ(w.State.ObjectCount(), 0);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    if (*kind.make) {
      QAction* make = nullptr;
      for (QAction* a : w.MakeItems)
        if (a->objectName() == kind.make) make = a;
      ASSERT_NE(make, nullptr);
      make->trigger();
    } else {
      QTest::mouseClick(w.TitleButton, Qt::LeftButton);
    }
    const int count = w.State.ObjectCount();
    const QPoint to = kind.at + QPoint(40, 10);
    QTest::mousePress(canvas, Qt::LeftButton, {}, kind.at);
    QTest::mouseMove(canvas, (kind.at + to) / 2);
    QTest::mouseMove(canvas, to);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    ASSERT_EQ(w.State.ObjectCount(), count + 1);
    // A dialog the make asked (a barcode's text) has closed: on a desktop the window manager
    // hands the activation back to the main window; offscreen, where none runs, the test does.
    if (!testing::OnDesktop()) {
      ASSERT_TRUE(testsupport::ActivateWindow(&w));
    }
    EXPECT_TRUE(reaches(w.CopyItem, QKeySequence(Qt::CTRL | Qt::Key_C)))
        << "Ctrl+C right after making the object went to " << focused();
  }
  // Each object selected after one of another kind.
  for (int i = 0; i < w.State.ObjectCount(); ++i) {
    SCOPED_TRACE(kinds[i].what);
    click(i);
    ASSERT_EQ(w.State.SelectedIndices(), std::vector<int>{i});
    EXPECT_TRUE(reaches(w.CopyItem, QKeySequence(Qt::CTRL | Qt::Key_C)))
        << "Ctrl+C on the selected object went to " << focused();
  }
  for (int i = 0; i < w.State.ObjectCount(); ++i) {
    SCOPED_TRACE(kinds[i].what);
    click(i);
    EXPECT_TRUE(reaches(w.DeleteItem, QKeySequence(Qt::CTRL | Qt::Key_Delete)))
        << "Ctrl+Del on the selected object went to " << focused();
    EXPECT_TRUE(w.State.ObjectAt(i)->IsDeleted());
    EXPECT_TRUE(reaches(w.UndoItem, QKeySequence(Qt::CTRL | Qt::Key_Z))) << "Ctrl+Z went to " << focused();
    EXPECT_FALSE(w.State.ObjectAt(i)->IsDeleted());
  }
  w.State.Design.Modified = false;
}

}  // namespace
}  // namespace qvr
