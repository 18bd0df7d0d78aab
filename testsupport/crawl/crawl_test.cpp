// The crawl helper on a small window of known items: what it reports for each, and that a
// modal dialog that cannot be closed, or a window that stays blocked, fails the crawl; on a
// desktop (the desktop run), that a dialog hidden under a window that stays on top, and a
// window that opens showing its content badly, fail it too. A test program of its own: the
// crawl needs a widget application, the drawer tests need none.
#include "testsupport/crawl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"
#include "testsupport/desktop.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr::testing {
namespace {

// A dialog that a user cannot leave: Escape, Cancel and the close box do nothing.
class StuckDialog : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {}
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// A window with one item of each kind the crawl tells apart.
struct SampleWindow {
  QMainWindow w;
  QLabel* label = new QLabel("start");
  QTableWidget* grid = nullptr;
  std::filesystem::path folder;
  explicit SampleWindow(const std::filesystem::path& project) : folder(project) {
    w.setWindowTitle("Sample");
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->addWidget(label);
    // A grid whose rows have a menu of their own, built afresh at each right click.
    grid = new QTableWidget(2, 2);
    grid->setObjectName("rowsGrid");
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [this](const QPoint& pos) {
      const int row = grid->indexAt(pos).row();
      QMenu menu;
      menu.addAction("Mark row", [this, row] { label->setText("marked " + QString::number(row)); });
      menu.addMenu("More")->addAction("Deep", [this] { label->setText("deep"); });
      menu.exec(grid->viewport()->mapToGlobal(pos));
    });
    layout->addWidget(grid);
    auto* apply = new QPushButton("Apply");
    QObject::connect(apply, &QPushButton::clicked, &w, [this] { w.statusBar()->showMessage("applied"); });
    layout->addWidget(apply);
    w.setCentralWidget(centre);
    w.statusBar()->showMessage("ready");
    QMenu* file = w.menuBar()->addMenu("&File");
    file->addAction("&Hello", &w, [this] { QMessageBox::information(&w, "Sample", "Hello there"); });
    file->addAction("&Open...", &w, [this] {
      const QString f = QFileDialog::getOpenFileName(&w, "Open a list", {}, "Lists (*.lst)");
      if (!f.isEmpty()) label->setText(f);
    });
    file->addAction("&Write", &w, [this] { std::ofstream(folder / "written.txt") << "x"; });
    QMenu* more = file->addMenu("&More");
    more->addAction("&Nothing", &w, [] {});
    more->addAction("&Status", &w, [this] { w.statusBar()->showMessage("done"); });
    QAction* hidden = file->addAction("Hidden", &w, [] {});
    hidden->setVisible(false);
    QAction* off = file->addAction("Off", &w, [] {});
    off->setEnabled(false);
    QToolBar* bar = w.addToolBar("Tools");
    bar->addAction("Window", &w, [this] {
      auto* other = new QMainWindow(&w, Qt::Window);
      other->setAttribute(Qt::WA_DeleteOnClose);
      other->setWindowTitle("Other");
      auto* text = new QLabel("a", other);
      text->setObjectName("otherText");
      other->setCentralWidget(text);
      other->menuBar()->addMenu("&Edit")->addAction("&Change", other, [text] { text->setText("b"); });
      other->show();
    });
    // A dialog whose OK asks once more before it closes: the question opens while the
    // answer to the dialog is still under way.
    file->addAction("&Confirm...", &w, [this] {
      QDialog d(&w);
      d.setWindowTitle("Confirm");
      auto* ok = new QPushButton("OK", &d);
      QObject::connect(ok, &QPushButton::clicked, &d, [&d] {
        if (QMessageBox::question(&d, "Confirm", "Really?") == QMessageBox::Yes) d.accept();
      });
      auto* cancel = new QPushButton("Cancel", &d);
      QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
      if (d.exec() == QDialog::Accepted) label->setText("confirmed");
    });
    auto* popup = new QMenu("Rows", &w);
    popup->setObjectName("RowsPopup");
    popup->addAction("Clear rows", &w, [this] { label->setText("cleared"); });
  }
  // A test-only item that opens a modal dialog and never lets it close.
  void AddStuckModal() {
    w.menuBar()->addMenu("&Debug")->addAction("Stuck", &w, [this] {
      auto* d = new StuckDialog(&w);
      d->setWindowTitle("Stuck");
      d->setModal(true);
      d->show();
    });
  }
  // The same, run in its own loop: the item never comes back until the dialog goes.
  void AddStuckLoop() {
    w.menuBar()->addMenu("&Debug")->addAction("Loop", &w, [this] {
      StuckDialog d(&w);
      d.setWindowTitle("Loop");
      d.exec();
    });
  }
};

const CrawlEntry* Find(const Crawl& c, const std::string& path) {
  for (const CrawlEntry& e : c.Entries())
    if (e.Path == path) return &e;
  return nullptr;
}

bool Has(const std::vector<std::string>& list, const std::string& part) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

TEST(Crawl, ReportsWhatEachItemShowsAndAnswersDialogsBothWays) {
  qvr::testsupport::StartTestApp("crawl_test");
  TempDir dir;
  std::ofstream(dir.path() / "names.lst") << "a\n";
  SampleWindow s(dir.path());
  CrawlSetup setup;
  setup.ProjectFolder = dir.path();
  setup.SaveFolder = dir.path() / "out";
  Crawl crawl(setup);
  crawl.Walk(&s.w, "Sample");
  const std::string report = crawl.Report("sample");
  SCOPED_TRACE(report);
  EXPECT_TRUE(crawl.Faults().empty());

  const CrawlEntry* hello = Find(crawl, "Sample | File > Hello");
  ASSERT_TRUE(hello);
  EXPECT_TRUE(hello->Tried);
  EXPECT_TRUE(Has(hello->Effects, "message \"Hello there\""));
  const CrawlEntry* open = Find(crawl, "Sample | File > Open...");
  ASSERT_TRUE(open);
  EXPECT_TRUE(Has(open->Effects, "file dialog \"Open a list\" cancelled"));
  EXPECT_TRUE(Has(open->Effects, "answered names.lst"));
  EXPECT_TRUE(Has(open->Effects, "(answered OK) Sample / label QLabel changed"));
  // The question asked by the dialog's OK is answered too, from inside that answer.
  const CrawlEntry* confirm = Find(crawl, "Sample | File > Confirm...");
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(Has(confirm->Effects, "message \"Really?\""));
  EXPECT_TRUE(Has(confirm->Effects, "(answered OK) Sample / label QLabel changed"));
  EXPECT_TRUE(Has(Find(crawl, "Sample | File > Write")->Effects, "file written: written.txt"));
  EXPECT_TRUE(Find(crawl, "Sample | File > More > Nothing")->Effects.empty());
  EXPECT_TRUE(Has(Find(crawl, "Sample | File > More > Status")->Effects, "status line"));
  EXPECT_EQ(Find(crawl, "Sample | File > Hidden")->NotTried, "hidden");
  EXPECT_EQ(Find(crawl, "Sample | File > Off")->NotTried, "disabled");
  EXPECT_TRUE(Has(Find(crawl, "Sample | pop-up Rows > Clear rows")->Effects, "label"));
  // Push buttons are clicked; the rows' menus are opened by a right click on the first row
  // and their items chosen there, sub-menus too.
  EXPECT_TRUE(Has(Find(crawl, "Sample | button Apply")->Effects, "status line"));
  const CrawlEntry* mark = Find(crawl, "Sample | pop-up of a row of rowsGrid > Mark row");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(Has(mark->Effects, "label QLabel changed"));
  const CrawlEntry* deep = Find(crawl, "Sample | pop-up of a row of rowsGrid > More > Deep");
  ASSERT_TRUE(deep);
  EXPECT_TRUE(Has(deep->Effects, "label QLabel changed"));
  // The right click made the cell under it the current one, as the mouse does: the first of
  // the second row, the first of data in grids that keep their headings in the first.
  EXPECT_EQ(s.grid->currentIndex(), s.grid->model()->index(1, 0));
  // The tool button's window is shown, walked, and closed through its close box.
  const CrawlEntry* window = Find(crawl, "Sample | tool bar Tools > Window");
  ASSERT_TRUE(window);
  EXPECT_TRUE(Has(window->Effects, "window shown: Other"));
  const CrawlEntry* change = Find(crawl, "Other | Edit > Change");
  ASSERT_TRUE(change);
  EXPECT_TRUE(Has(change->Effects, "otherText changed"));
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Other");
  EXPECT_NE(report.find("--- Items with no visible effect:\n  Sample | File > More > Nothing\n"), std::string::npos);
  EXPECT_TRUE(Crawl::TakesInput(&s.w));
}

TEST(Crawl, AModalThatNeverClosesFailsTheCrawl) {
  qvr::testsupport::StartTestApp("crawl_test");
  TempDir dir;
  for (bool loop : {false, true}) {
    SampleWindow s(dir.path());
    loop ? s.AddStuckLoop() : s.AddStuckModal();
    CrawlSetup setup;
    setup.ProjectFolder = dir.path();
    setup.SaveFolder = dir.path() / "out";
    Crawl crawl(setup);
    crawl.Walk(&s.w, "Sample");
    const std::string item = loop ? "Sample | Debug > Loop" : "Sample | Debug > Stuck";
    ASSERT_FALSE(crawl.Faults().empty()) << crawl.Report("stuck");
    EXPECT_TRUE(Has(crawl.Faults(), item + ": ")) << crawl.Report("stuck");
    // The crawl goes on after the fault and leaves the window taking input.
    EXPECT_TRUE(Crawl::TakesInput(&s.w));

    // Listed as a known fault it is reported but no longer fails the crawl.
    SampleWindow again(dir.path());
    loop ? again.AddStuckLoop() : again.AddStuckModal();
    setup.Known[item] = "the dialog cannot be left";
    Crawl known(setup);
    known.Walk(&again.w, "Sample");
    EXPECT_TRUE(known.Faults().empty()) << known.Report("known");
    EXPECT_NE(known.Report("known").find("   known:   "), std::string::npos);
  }
}

TEST(Crawl, ABlockedMainWindowIsNoticed) {
  qvr::testsupport::StartTestApp("crawl_test");
  QMainWindow w;
  w.show();
  EXPECT_TRUE(Crawl::TakesInput(&w));
  QDialog modal(&w);
  modal.setModal(true);
  modal.show();
  EXPECT_FALSE(Crawl::TakesInput(&w, 300));
  modal.hide();
  EXPECT_TRUE(Crawl::TakesInput(&w));
}

// ---- On a desktop (the desktop run: an X display with a window manager)

// A main window whose "Tools" item opens a window that stays on top over it, as an options
// window does; the tool window's "Ask" opens a question through the programs' dialog
// helper and "Ask alone" opens one parented to nothing, which the window manager puts
// under the tool window, where the user cannot see the dialog that blocks every window.
struct OnTopSample {
  QMainWindow w;
  QDialog* tool = nullptr;
  QLabel* answer = new QLabel("none");
  explicit OnTopSample(bool withFault) {
    w.setWindowTitle("Main");
    w.setCentralWidget(answer);
    w.resize(900, 700);
    tool = new QDialog(&w, Qt::Tool | Qt::WindowStaysOnTopHint);
    // A window of the whole program, minimised alone, as the programs' own are.
    KeepAboveTheProgram(tool);
    tool->setWindowTitle("Tool");
    auto* layout = new QVBoxLayout(tool);
    auto* ask = new QPushButton(withFault ? "Ask alone" : "Ask", tool);
    layout->addWidget(ask);
    QObject::connect(ask, &QPushButton::clicked, tool, [this, withFault] {
      if (withFault) {
        QMessageBox box(QMessageBox::Question, "Sure?", "Go on?", QMessageBox::Yes | QMessageBox::No);
        box.exec();
      } else {
        AskQuestionBox(tool, "Sure?", "Go on?");
      }
      answer->setText("asked");
    });
    w.menuBar()->addMenu("&Window")->addAction("&Tools", &w, [this] {
      // Over the middle of the screen, where a dialog with no parent opens.
      tool->resize(500, 400);
      tool->move(tool->screen()->availableGeometry().center() - QPoint(250, 200));
      ShowInFront(tool);
    });
  }
};

TEST(CrawlOnDesktop, ADialogUnderAWindowThatStaysOnTopFailsTheCrawl) {
  qvr::testsupport::StartTestApp("crawl_test");
  if (!OnDesktop()) GTEST_SKIP() << "needs an X display with a window manager (the desktop run)";
  TempDir dir;
  for (bool withFault : {true, false}) {
    OnTopSample s(withFault);
    CrawlSetup setup;
    setup.ProjectFolder = dir.path();
    setup.SaveFolder = dir.path() / "out";
    Crawl crawl(setup);
    crawl.Walk(&s.w, "Main");
    const std::string report = crawl.Report("on top");
    SCOPED_TRACE(report);
    const CrawlEntry* ask = Find(crawl, withFault ? "Tool | button Ask alone" : "Tool | button Ask");
    ASSERT_TRUE(ask);
    EXPECT_TRUE(Has(ask->Effects, "message \"Go on?\""));
    if (withFault) {
      EXPECT_TRUE(Has(crawl.Faults(), "Tool | button Ask alone: \"Sure?\" opens under \"Tool\""));
    } else {
      EXPECT_TRUE(crawl.Faults().empty());
    }
  }
  // A window named on the list of known looks is reported but no longer fails the crawl.
  OnTopSample s(true);
  CrawlSetup setup;
  setup.ProjectFolder = dir.path();
  setup.SaveFolder = dir.path() / "out";
  setup.KnownLooks["\"Sure?\""] = "mended by a change not yet landed";
  Crawl known(setup);
  known.Walk(&s.w, "Main");
  EXPECT_TRUE(known.Faults().empty()) << known.Report("known");
  EXPECT_NE(known.Report("known").find("   known:   \"Sure?\" opens under \"Tool\""), std::string::npos)
      << known.Report("known");
}

// A main window with menus and a tool bar whose one item opens a window that is not modal:
// each case opens it another way, some while another floating window of the program is up,
// and the crawl reports what a user meets with it.
TEST(CrawlOnDesktop, AWindowACommandOpensWorksBesideTheMainWindow) {
  qvr::testsupport::StartTestApp("crawl_test");
  if (!OnDesktop()) GTEST_SKIP() << "needs an X display with a window manager (the desktop run)";
  struct Case {
    const char* what;
    // Makes the window, given the main window and the one an earlier press made (null at the
    // first press), and shows it; a window made again replaces the earlier one.
    std::function<QWidget*(QMainWindow&, QWidget*)> open;
    const char* fault;  // empty: none
    // A floating window of the program that is up before the item is pressed, at a place
    // given the main window.
    std::function<QPoint(QMainWindow&)> other = {};
  };
  auto beside = [](QWidget* shown, QMainWindow& main) {
    shown->resize(300, 200);
    shown->move(main.frameGeometry().right() + 20, main.frameGeometry().top() + 40);
  };
  // A window of the whole program made at the first press; later presses show it again.
  auto owned = [](QMainWindow& main, QWidget* before) -> QWidget* {
    if (before) {
      ShowInFront(before);
      return before;
    }
    auto* shown = new QWidget(&main, Qt::Window);
    OpenAsOwnedWindow(shown);
    shown->resize(300, 200);
    ShowInFront(shown);
    return shown;
  };
  // Where the window a command opens beside the main window would stand.
  auto whereOwnedOpens = [](QMainWindow& main) { return QPoint(main.frameGeometry().right() + 1, main.frameGeometry().top()); };
  const Case cases[] = {
      {"over the main window's menus, where the screen's corner is",
       [](QMainWindow& main, QWidget*) -> QWidget* {
         auto* shown = new QWidget(&main, Qt::Window);
         KeepAboveTheProgram(shown);
         shown->resize(300, 200);
         shown->move(main.frameGeometry().topLeft());
         shown->show();
         return shown;
       },
       "\"Shown\" opens over the main window's menus"},
      {"over the main window's tool bar, under its menus",
       [](QMainWindow& main, QWidget*) -> QWidget* {
         auto* shown = new QWidget(&main, Qt::Window);
         KeepAboveTheProgram(shown);
         shown->resize(300, 200);
         auto* bar = main.findChild<QToolBar*>();
         shown->move(main.frameGeometry().left() + 100, bar->mapToGlobal(QPoint(0, 0)).y() + 4);
         shown->show();
         return shown;
       },
       "\"Shown\" opens over the main window's tool bar"},
      {"a window of its own, beside",
       [&](QMainWindow& main, QWidget*) -> QWidget* {
         auto* shown = new QWidget(nullptr, Qt::Window);
         // Shown without the focus, as a busy window manager may leave a new window: the
         // click on the main window is still seen through.
         shown->setAttribute(Qt::WA_ShowWithoutActivating);
         beside(shown, main);
         shown->show();
         return shown;
       },
       "\"Shown\" falls behind the main window after a click on the main window"},
      {"a tool window bound to the main window, beside",
       [&](QMainWindow& main, QWidget*) -> QWidget* {
         auto* shown = new QDialog(&main, Qt::Tool);
         beside(shown, main);
         shown->show();
         return shown;
       },
       "\"Shown\" takes the main window with it when minimised"},
      {"shown again by its command as it stands, left minimised",
       [&](QMainWindow& main, QWidget* before) -> QWidget* {
         if (before) {
           before->show();
           return before;
         }
         return owned(main, nullptr);
       },
       "\"Shown\" stays minimised when its command is used again"},
      {"placed anew by its command at each press",
       [&](QMainWindow& main, QWidget* before) -> QWidget* {
         if (before) before->move(before->frameGeometry().topLeft() + QPoint(0, 40));
         return owned(main, before);
       },
       "\"Shown\" comes back by its command at"},
      {"over a floating window that is up, where the screen has room beside it",
       [&](QMainWindow& main, QWidget*) -> QWidget* {
         auto* shown = new QWidget(&main, Qt::Window);
         KeepAboveTheProgram(shown);
         shown->resize(300, 200);
         shown->move(whereOwnedOpens(main));
         ShowInFront(shown);
         return shown;
       },
       "\"Shown\" opens over \"Other\"", whereOwnedOpens},
      {"opened as a window of the whole program, beside", owned, ""},
      {"opened as a window of the whole program where a floating window is up", owned, "", whereOwnedOpens},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMainWindow main;
    main.setWindowTitle("Main");
    main.setCentralWidget(new QLabel("work"));
    main.addToolBar("Bar")->addAction("Go");
    const QRect area = main.screen()->availableGeometry();
    main.resize(area.width() / 2, area.height() / 2);
    main.move(area.topLeft() + QPoint(40, 40));
    std::unique_ptr<QWidget> other;
    if (c.other) {
      main.show();
      ASSERT_TRUE(WaitUntilManaged(&main));
      other = std::make_unique<QWidget>(&main, Qt::Tool);
      KeepAboveTheProgram(other.get());
      other->setWindowTitle("Other");
      other->resize(300, 200);
      other->move(c.other(main));
      other->show();
      ASSERT_TRUE(WaitUntilManaged(other.get()));
    }
    std::unique_ptr<QWidget> shown;
    main.menuBar()->addMenu("&Window")->addAction("&Open", &main, [&] {
      QWidget* now = c.open(main, shown.get());
      if (now != shown.get()) shown.reset(now);
      shown->setWindowTitle("Shown");
    });
    CrawlSetup setup;
    setup.ProjectFolder = dir.path();
    setup.SaveFolder = dir.path() / "out";
    setup.MaxDepth = 0;
    Crawl crawl(setup);
    crawl.Walk(&main, "Main");
    const std::string report = crawl.Report(c.what);
    const CrawlEntry* open = Find(crawl, "Main | Window > Open");
    ASSERT_TRUE(open) << report;
    EXPECT_TRUE(Has(open->Effects, "window shown: Shown")) << report;
    if (*c.fault) {
      EXPECT_TRUE(Has(open->Faults, c.fault)) << report;
    } else {
      EXPECT_TRUE(crawl.Faults().empty()) << report;
    }
    // Each case reports its own fault alone.
    for (const Case& o : cases) {
      if (*o.fault && std::string(o.fault) != c.fault) {
        EXPECT_FALSE(Has(open->Faults, o.fault)) << report;
      }
    }
    shown.reset();
  }
}

// The looks at a window as it opens: each case a window with one fault, and the fault the
// crawl reports for it.
TEST(CrawlOnDesktop, AWindowThatOpensShowingItsContentBadlyIsReported) {
  qvr::testsupport::StartTestApp("crawl_test");
  if (!OnDesktop()) GTEST_SKIP() << "needs an X display with a window manager (the desktop run)";
  struct Case {
    const char* what;
    std::function<void(QWidget&)> build;
    const char* fault;  // empty: none
  };
  auto grid = [](QWidget& w, int rows, int width, const QString& text) {
    auto* g = new QTableWidget(rows, 2, &w);
    g->setObjectName("cells");
    g->setItem(0, 0, new QTableWidgetItem(text));
    g->setColumnWidth(0, width);
    g->setGeometry(0, 0, 300, 200);
    return g;
  };
  const std::vector<Case> cases = {
      {"a grid whose texts fit", [&](QWidget& w) { grid(w, 3, 200, "MAXIMILIAN"); }, ""},
      {"a column too narrow for its text", [&](QWidget& w) { grid(w, 3, 40, "MAXIMILIAN"); },
       "the grid \"cells\" shows 1 cell with its text cut: row 1 column 1 \"MAXIMILIAN\""},
      {"a column one pixel short",
       [&](QWidget& w) {
         QTableWidget* g = grid(w, 3, 0, "MAXIMILIAN");
         g->resizeColumnToContents(0);
         g->setColumnWidth(0, g->columnWidth(0) - 1);
       },
       "shows 1 cell with its text cut"},
      {"a grid whose first row lies under its scroll bar",
       [&](QWidget& w) {
         QTableWidget* g = grid(w, 1, 900, "TOTAL");
         g->setGeometry(0, 0, 300, g->horizontalHeader()->height() + g->rowHeight(0) / 2 + 20);
       },
       "the first row of the grid \"cells\" is not whole in sight"},
      {"a button beyond the window's edge",
       [&](QWidget& w) { (new QPushButton("Cancel", &w))->setGeometry(380, 10, 80, 30); },
       "the control \"Cancel\" shows 20x30 of its 80x30"},
      {"a button outside the window",
       [&](QWidget& w) { (new QPushButton("Bonus", &w))->setGeometry(420, 10, 80, 30); },
       "the control \"Bonus\" lies outside what the window shows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget w;
    w.setWindowTitle("Looked at");
    c.build(w);
    w.resize(400, 300);
    w.show();
    const std::vector<std::string> faults = Crawl::OpeningFaults(&w);
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
      EXPECT_TRUE(Has(faults, c.fault)) << (faults.empty() ? "no fault" : faults.front());
    }
  }
}

}  // namespace
}  // namespace qvr::testing
