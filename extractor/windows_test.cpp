// Windows that come and go as the user asks, in qvrX wired as the program wires it: File >
// Exit ends the program whatever windows are open; a window called up again comes back from
// the task bar and to the front; the counter and the corner snap's window stay clear of the
// lists and grids the user reads and of the program's other windows; the counter's
// "S T O P" never turns into "Reset" under the pointer; a dial pressed for a batch that has
// not been extracted says so; a refused template changes nothing. Windows fit the screen
// they open on and show what the user must read or reach.
//
// The tests run offscreen, and again on a desktop with a window manager (the
// extractor_windows_desktop test), where stacking, minimising and placement are real.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "engine/katalog/katalog.h"
#include "engine/ui/anchor_settings_window.h"
#include "engine/ui/opening_size.h"
#include "engine/ui/options_window.h"
#include "engine/ui/slider_scale.h"
#include "extractor/counter_window.h"
#include "extractor/database/database_windows.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/multipage_windows.h"
#include "extractor/program_window.h"
#include "extractor/startup_files.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/speed_dials.h"
#include "results/commands/ui/verification_windows.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/gridview.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/xml_report_window.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "results/reports/ui/project_list_windows.h"
#include "results/reports/ui/report_preview_window.h"
#include "testsupport/desktop.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using testing::OnDesktop;

// Runs events until `done` holds or the time is up; says whether it holds.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

// The sample template under a new name, with a sheet drawn for each ID.
fs::path Batch(const fs::path& dir, const std::string& name, const std::vector<std::string>& ids) {
  const fs::path tpl = dir / (name + ".qvr");
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  for (size_t i = 0; i < ids.size(); ++i) {
    SheetMarks marks;
    marks.Answers("ID", ids[i]).Answers("J1", "ABCDEABCDEABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i + 1);
    DrawTestSheetFile(tpl, marks, scan, dir / name / ("image0" + std::to_string(i + 10) + ".gif"));
  }
  return tpl;
}

// qvrX as its main() makes it: the main window with the results side docked in it. Without
// arguments it starts maximised, as a user starts it.
struct Program {
  explicit Program(const std::vector<std::string>& args = {}) {
    testsupport::StartTestApp("windows_test");
    fs::remove(ExeFolder() / kRecentsFile);
    fs::remove(ExeFolder() / kLastWorkFile);
    fs::remove(ExeFolder() / kOptionsFileName);
    window = std::make_unique<MainWindow>(ParseCommandLine(args), engine, results);
    ConnectResultsSide(*window, results);
    window->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    // "Open for Extract" answers with the template the test chose.
    window->OpenFileSink = [this](const std::string&) { return chosen; };
    window->show();
    if (OnDesktop()) testing::WaitUntilManaged(window.get());
    // The first activation docks the Data window.
    WaitFor([this] { return results.ExistingDataWindow() != nullptr; });
  }
  ~Program() {
    // Whatever a test left open goes with the program.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->hide();
  }
  QAction* Item(const QString& menu, const QString& text) const {
    for (QAction* top : window->menuBar()->actions())
      if (top->text() == menu && top->menu())
        for (QAction* a : top->menu()->actions())
          if (a->text() == text) return a;
    ADD_FAILURE() << "no item " << text.toStdString() << " in " << menu.toStdString();
    return nullptr;
  }
  // Extract from the Extract menu, the template chosen in the open dialog.
  void Extract(const fs::path& tpl) {
    chosen = tpl.string();
    window->findChild<QCheckBox*>("UseAsDefault")->setChecked(false);
    Item("&Extract", "Extract")->trigger();
  }
  // A click on a tab of the main window's page tabs.
  void ClickTab(int index) const {
    QTabBar* bar = window->findChild<QTabWidget*>("pc1")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
  }
  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> messages;
  std::string chosen;
};

QRect ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

::testing::AssertionResult OnItsScreen(QWidget* window);

std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// Whether the window shows, not minimised, as the active window, above every other window
// of the program that does not stay on top (on a desktop, as its window manager stacks them).
::testing::AssertionResult InFront(QWidget* window) {
  if (!WaitFor([window] { return window->isVisible() && !window->isMinimized() && window->isActiveWindow(); }))
    return ::testing::AssertionFailure() << "visible " << window->isVisible() << ", minimised "
                                         << window->isMinimized() << ", active " << window->isActiveWindow();
  if (!OnDesktop()) return ::testing::AssertionSuccess();
  testing::WaitUntilManaged(window);
  // The window manager restacks within a moment of the activation.
  std::string above;
  const bool front = WaitFor([&] {
    const std::vector<QWidget*> stacked = testing::StackedWindows();
    auto at = std::find(stacked.begin(), stacked.end(), window);
    above = at == stacked.end() ? "(not stacked)" : "";
    if (at != stacked.end())
      for (auto it = std::next(at); it != stacked.end() && above.empty(); ++it)
        if (!KeptOnTop(*it)) above = (*it)->windowTitle().toStdString();
    return above.empty();
  });
  if (!front) return ::testing::AssertionFailure() << above << " stands above it";
  return ::testing::AssertionSuccess();
}

// Minimises the window as its title bar's button does.
void Minimise(QWidget* window) {
  ASSERT_TRUE(testing::MinimiseByItsButton(window)) << window->windowTitle().toStdString() << " not minimised";
}

// On a desktop, a window shown beside the main window: after a click into the main window
// (which the window manager raises) it still stands above it, and minimised it goes alone,
// the main window staying up.
void ExpectAboveTheMainWindowAndMinimisedAlone(MainWindow& w, QWidget* shown) {
  ASSERT_TRUE(testsupport::ActivateWindow(&w));
  EXPECT_TRUE(testing::StackedAbove(shown, &w)) << "behind the main window after a click into it";
  Minimise(shown);
  QTest::qWait(300);
  EXPECT_FALSE(testing::HeldMinimised(&w)) << "minimised with it";
  EXPECT_FALSE(w.isMinimized());
  if (w.isMinimized()) w.showMaximized();
}

// The main window maximised, as it opens for a user, standing so on the screen. A window
// manager on a busy machine may take it up before Qt's maximising reaches it; the user then
// maximises it, as this does.
bool FillsTheScreen(MainWindow& w) {
  auto filling = [&] {
    return w.isMaximized() && w.frameGeometry().height() > w.screen()->availableGeometry().height() * 3 / 4;
  };
  if (!WaitFor(filling, 2000)) w.showMaximized();
  return WaitFor(filling);
}

// A batch of three sheets, the last of an ID the registration table lacks, extracted, and the
// table picked on Option > Database ("..." of the Student row, then the key and name fields);
// Options closed again.
void ExtractWithAnUnregisteredSheet(Program& p, const fs::path& dir) {
  const fs::path tpl = Batch(dir, "exam", {"10001", "10002", "99999"});
  const fs::path table = dir / "siswa.dbf";
  std::string error;
  ASSERT_TRUE(WriteDbfFile(table, {{"NIM", 5}, {"NAMA", 8}}, {{"10001", "ANI"}, {"10002", "BUDI"}}, error)) << error;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 3);
  p.Item("&Option", "Database")->trigger();
  auto* options = w.findChild<OptionsWindow*>();
  ASSERT_TRUE(options);
  testsupport::WhenFileDialog(table.string());
  bool picked = false;
  testsupport::WhenDialog<KeyNameFieldsDialog>([&](KeyNameFieldsDialog* fields) {
    picked = true;
    fields->KeyFieldChoice->setCurrentText("NIM");
    fields->NameFieldChoice->setCurrentText("NAMA");
    fields->CloseButton->click();
  });
  QTest::mouseClick(w.Registration().PageView->Buttons[kStudentRow], Qt::LeftButton);
  ASSERT_TRUE(picked);
  options->hide();
}

// File > Exit with the report preview, the DataBase window, Register-Exam, the counter and a
// results window open: every window goes and the program's event loop ends, as when nothing
// else was open.
TEST(WindowsComeAndGo, ExitEndsTheProgramWhateverWindowsAreOpen) {
  TempDir dir;
  Program p;
  MainWindow& w = *p.window;
  // Then Data Process > ID Verification: Register-Exam; a click on its table's name: the
  // DataBase window.
  ASSERT_NO_FATAL_FAILURE(ExtractWithAnUnregisteredSheet(p, dir.path()));
  RegistrationWorkflow& reg = w.Registration();
  p.Item("Data &Process", "ID Verification")->trigger();
  ASSERT_TRUE(WaitFor([&] { return reg.CheckWindow->isVisible(); }));
  QTest::mouseClick(reg.CheckWindow->TablePathLabel, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return reg.TableWindow->isVisible(); }));
  // The report preview of the scores, from the Data window's "Print Preview".
  p.ClickTab(1);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data);
  auto* preview = data->findChild<QAction*>("tbPrintx");
  ASSERT_TRUE(preview && preview->isEnabled());
  preview->trigger();
  ASSERT_TRUE(p.results.Preview() && WaitFor([&] { return p.results.Preview()->isVisible(); }));
  // And the "Multi Rank" window, which has no parent window.
  p.Item("&Results", "Multi Rank")->trigger();
  ASSERT_TRUE(WaitFor([&] { return p.results.MultiRank()->isVisible(); }));
  ASSERT_TRUE(w.CounterView->isVisible());

  // File > Exit from within the program's event loop; a watch ends the loop after a while
  // when the program would not end.
  bool timedOut = false;
  QTimer::singleShot(0, [&] { p.Item("&File", "E&xit")->trigger(); });
  QTimer watch;
  watch.setSingleShot(true);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(99);
  });
  watch.start(15000);
  const int rc = QApplication::exec();
  watch.stop();
  EXPECT_FALSE(timedOut) << "the program kept running after File > Exit";
  EXPECT_EQ(rc, 0);
  for (QWidget* shown : QApplication::topLevelWidgets())
    EXPECT_FALSE(shown->isVisible()) << shown->metaObject()->className() << " \""
                                     << shown->windowTitle().toStdString() << "\" stayed open";
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// A command of the program and the window it brings up.
struct WindowCommand {
  const char* name;
  std::function<void()> use;        // the user's command
  std::function<QWidget*()> window;  // the window it brings up
};

// The named commands of results windows, in the order named, in a program with an extracted
// batch in the Data window; their file dialogs are answered with new files in `dir`.
std::vector<WindowCommand> ResultWindowCommands(Program& p, const fs::path& dir, const std::vector<std::string>& names) {
  DataWindow* data = p.results.ExistingDataWindow();
  const std::vector<WindowCommand> all = {
      {"Results > Report Speed Dial", [&p] { p.Item("&Results", "Report Speed Dial")->trigger(); },
       [&p] { return static_cast<QWidget*>(p.results.Link().ReportDial()); }},
      {"Results > Final",
       [&p, dir] {
         testsupport::WhenFileDialog((dir / "final.gab").string());
         p.Item("&Results", "Final")->trigger();
       },
       [&p] { return static_cast<QWidget*>(p.results.Final().Window()); }},
      {"Results > Join",
       [&p, dir] {
         testsupport::WhenFileDialog((dir / "joined.joi").string());
         p.Item("&Results", "Join")->trigger();
       },
       [&p] { return static_cast<QWidget*>(p.results.Join()); }},
      {"Results > Multi Rank", [&p] { p.Item("&Results", "Multi Rank")->trigger(); },
       [&p] { return static_cast<QWidget*>(p.results.MultiRank()); }},
      {"Print Preview",
       [&p, data] {
         p.ClickTab(1);
         data->findChild<QAction*>("tbPrintx")->trigger();
       },
       [&p] { return static_cast<QWidget*>(p.results.Preview()); }},
      {"Save XML",
       [&p, data, dir] {
         p.ClickTab(1);
         testsupport::WhenFileDialog((dir / "exam.xml").string());
         data->findChild<QAction*>("tbSaveXML")->trigger();
       },
       [data] { return static_cast<QWidget*>(data->findChild<XmlReportWindow*>()); }},
      {"Statistics",
       [&p, data] {
         p.ClickTab(1);
         data->findChild<QAction*>("Statistik1")->trigger();
       },
       [data] { return static_cast<QWidget*>(data->ListViews().Statistics); }},
      {"Results > Verification Speed Dial", [&p] { p.Item("&Results", "Verification Speed Dial")->trigger(); },
       [&p] { return static_cast<QWidget*>(p.results.Link().VerificationDial()); }},
      {"Question Analysis 1",
       [&p, data] {
         p.ClickTab(1);
         data->findChild<QAction*>("newqueionanalys1")->trigger();
       },
       [data] { return static_cast<QWidget*>(data->Analyses->QuestionWindow1()); }},
      {"Question Analysis 2",
       [&p, data] {
         p.ClickTab(1);
         data->findChild<QAction*>("newqueionanalys2")->trigger();
       },
       [data] { return static_cast<QWidget*>(data->Analyses->QuestionWindow2()); }},
      {"Report Speed Dial > 3 (Statistics)",
       [&p] { QTest::mouseClick(p.results.Link().ReportDial()->Button(3), Qt::LeftButton); },
       [data] { return static_cast<QWidget*>(data->ListViews().Statistics); }},
  };
  std::vector<WindowCommand> chosen;
  for (const std::string& name : names) {
    const auto it = std::find_if(all.begin(), all.end(), [&](const WindowCommand& c) { return c.name == name; });
    if (it == all.end()) ADD_FAILURE() << "no command " << name;
    else chosen.push_back(*it);
  }
  return chosen;
}

// Results > Final, Join and Multi Rank and the Data window's "Print Preview", each used again
// while its window lies minimised: the window comes back and to the front.
TEST(WindowsComeAndGo, ACommandBringsItsMinimisedWindowBack) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  ASSERT_TRUE(p.results.ExistingDataWindow());
  const std::vector<WindowCommand> cases = ResultWindowCommands(
      p, dir.path(), {"Results > Final", "Results > Join", "Results > Multi Rank", "Print Preview"});
  for (const WindowCommand& c : cases) {
    SCOPED_TRACE(c.name);
    c.use();
    QWidget* shown = c.window();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(InFront(shown)) << "first opening";
    Minimise(shown);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c.use();
    EXPECT_TRUE(InFront(shown)) << "opened again while minimised";
    shown->hide();
  }
  // The counter, minimised, comes back with the next batch, whose counts and "S T O P" it
  // shows.
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(counter->isVisible());
  if (OnDesktop()) {
    ASSERT_TRUE(testing::WaitUntilManaged(counter));
  }
  Minimise(counter);
  p.Extract(tpl);
  EXPECT_TRUE(WaitFor([&] { return counter->isVisible() && !counter->isMinimized() && !testing::HeldMinimised(counter); }))
      << "the counter stayed minimised through the next batch";
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Started as a user starts it (maximised), a batch extracted: Results > Report Speed Dial,
// Results > Final, the Data window's "Print Preview", "Save XML" (the XML viewer) and
// "Statistics", and "Join by ID" in the page view of a multi-page set each open whole on the
// screen, beside the main window or over it under its menu bar, never over its menus. On a
// desktop a click back into the main window leaves each above it, and minimising one leaves
// the main window up.
TEST(WindowsComeAndGo, ResultWindowsOpenClearOfTheMenusAndStayAboveTheMainWindow) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  const fs::path set = dir.path() / "set multiple";
  fs::create_directories(set);
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", set / "exam[1].qvr");
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  ASSERT_TRUE(p.results.ExistingDataWindow());
  std::vector<WindowCommand> cases = ResultWindowCommands(
      p, dir.path(), {"Results > Report Speed Dial", "Results > Final", "Print Preview", "Save XML", "Statistics"});
  cases.push_back(
      {"Join by ID",
       [&] {
         p.ClickTab(0);
         p.chosen = (set / "exam[1].qvr").string();
         p.Item("&File", "Open Scanned Image")->trigger();
         auto* join = w.findChild<QPushButton*>("join1");
         ASSERT_TRUE(join && WaitFor([&] { return join->isVisible(); })) << "no page view";
         QTest::mouseClick(join, Qt::LeftButton);
       },
       [&] { return static_cast<QWidget*>(w.JoinByIdView); }});
  for (const WindowCommand& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c.use();
    QWidget* shown = c.window();
    ASSERT_TRUE(shown && WaitFor([&] { return shown->isVisible(); }));
    if (OnDesktop()) {
      ASSERT_TRUE(testing::WaitUntilManaged(shown));
    }
    const QRect menus = ScreenRect(w.menuBar());
    EXPECT_FALSE(shown->frameGeometry().intersects(menus))
        << Describe(shown->frameGeometry()) << " over the menu bar at " << Describe(menus);
    EXPECT_TRUE(OnItsScreen(shown));
    // Come in front with the keyboard, as the command brings it, before the click back.
    EXPECT_TRUE(InFront(shown));
    if (OnDesktop()) ExpectAboveTheMainWindowAndMinimisedAlone(w, shown);
    shown->hide();
  }
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Floating windows the user brings up one after another, each while the one before is up:
// the Report Speed Dial, then the Verification Speed Dial; the Report Speed Dial, then the
// statistics from its button 3: the screen has room for both, so the second opens clear of
// the first, whole on the screen. Question Analysis 1, then 2, each as wide as most of the
// screen: the second leaves most of the first in sight.
TEST(WindowsComeAndGo, AFloatingWindowOpensClearOfTheOneUp) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  ASSERT_TRUE(p.results.ExistingDataWindow());
  struct Pair {
    std::string first, second;
    bool room;  // whether the screen has room for both side by side
  };
  const std::vector<Pair> pairs = {
      {"Results > Report Speed Dial", "Results > Verification Speed Dial", true},
      {"Results > Report Speed Dial", "Report Speed Dial > 3 (Statistics)", true},
      {"Question Analysis 1", "Question Analysis 2", false},
  };
  for (const auto& [first, second, room] : pairs) {
    SCOPED_TRACE(first + ", then " + second);
    const std::vector<WindowCommand> c = ResultWindowCommands(p, dir.path(), {first, second});
    ASSERT_EQ(c.size(), 2u);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c[0].use();
    QWidget* up = c[0].window();
    ASSERT_TRUE(up && WaitFor([&] { return up->isVisible(); }));
    ASSERT_TRUE(testing::WaitUntilManaged(up));
    c[1].use();
    QWidget* opened = c[1].window();
    ASSERT_TRUE(opened && WaitFor([&] { return opened->isVisible(); }));
    ASSERT_TRUE(testing::WaitUntilManaged(opened));
    ASSERT_TRUE(up->isVisible()) << first << " went";
    const QRect both = opened->frameGeometry().intersected(up->frameGeometry());
    const auto area = [](const QRect& r) { return r.isEmpty() ? 0 : r.width() * r.height(); };
    if (room) {
      EXPECT_TRUE(both.isEmpty()) << second << " at " << Describe(opened->frameGeometry()) << " over " << first
                                  << " at " << Describe(up->frameGeometry());
    } else {
      EXPECT_LT(2 * area(both), area(up->frameGeometry()))
          << second << " at " << Describe(opened->frameGeometry()) << " hides most of " << first << " at "
          << Describe(up->frameGeometry());
    }
    EXPECT_TRUE(OnItsScreen(opened));
    EXPECT_FALSE(opened->frameGeometry().intersects(ScreenRect(w.menuBar())));
    opened->hide();
    up->hide();
  }
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Data Process > ID Verification (Register-Exam), then its "Correction" on an unregistered
// sheet: the DataBase window opens clear of Register-Exam, which is kept on top, in front of
// the program's other windows, and a click on either brings that one forward, as the user
// moves between the list to correct and the table.
TEST(WindowsComeAndGo, TheDatabaseWindowOfACorrectionStandsBesideRegisterExam) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "stacking and placement are the window manager's";
  TempDir dir;
  Program p;
  MainWindow& w = *p.window;
  // Room on the screen for the two windows one under the other.
  ASSERT_TRUE(FillsTheScreen(w));
  ASSERT_NO_FATAL_FAILURE(ExtractWithAnUnregisteredSheet(p, dir.path()));
  RegistrationWorkflow& reg = w.Registration();
  // The batch's counter closed: the two windows have the screen to themselves.
  w.CounterView->close();
  ASSERT_TRUE(testsupport::ActivateWindow(&w));
  p.Item("Data &Process", "ID Verification")->trigger();
  QWidget* check = reg.CheckWindow;
  ASSERT_TRUE(WaitFor([&] { return check->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(check));
  ASSERT_EQ(reg.CheckWindow->UnknownIdGrid->rowCount(), 1);
  ASSERT_TRUE(testing::ClickToFront(check));
  QTableWidget* unknown = reg.CheckWindow->UnknownIdGrid;
  QTest::mouseClick(unknown->viewport(), Qt::LeftButton, {}, unknown->visualItemRect(unknown->item(0, 1)).center());
  ASSERT_TRUE(reg.CheckWindow->CorrectIdButton->isEnabled());
  // The user is still in Register-Exam as they press its button (the window manager may have
  // handed the focus on meanwhile: a click there takes it back).
  ASSERT_TRUE(testing::ClickToFront(check));
  const QWidget* active = QApplication::activeWindow();
  QTest::mouseClick(reg.CheckWindow->CorrectIdButton, Qt::LeftButton);
  QWidget* database = reg.TableWindow;
  ASSERT_TRUE(WaitFor([&] { return database->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(database));
  EXPECT_FALSE(database->frameGeometry().intersects(check->frameGeometry()))
      << "DataBase at " << Describe(database->frameGeometry()) << " over Register-Exam at "
      << Describe(check->frameGeometry()) << ", pressed with "
      << (active ? active->windowTitle().toStdString() : std::string("no window")) << " active";
  EXPECT_TRUE(OnItsScreen(database));
  EXPECT_TRUE(InFront(database)) << "DataBase opened behind another window";
  ASSERT_TRUE(testing::ClickToFront(check));
  EXPECT_TRUE(InFront(check)) << "a click left Register-Exam behind";
  ASSERT_TRUE(testing::ClickToFront(database));
  EXPECT_TRUE(InFront(database)) << "a click left DataBase behind";
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The counter of a batch minimised with its title bar's button goes alone: the main window
// stays up (it went with the counter), and the counter stays above it after a click there.
TEST(WindowsComeAndGo, MinimisingTheCounterLeavesTheMainWindowUp) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "minimising and stacking are the window manager's";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(counter->isVisible());
  ASSERT_TRUE(testing::WaitUntilManaged(counter));
  ExpectAboveTheMainWindowAndMinimisedAlone(w, counter);
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The counter of a batch minimised with its title bar's button, on the "Data Process" page:
// it stays minimised as the user turns to the scan page and back, and the Data window takes
// the counter's column, reaching as far as with the counter closed. Brought back, the counter
// takes its column again, clear of the Data window.
TEST(WindowsComeAndGo, AMinimisedCounterStaysDownAndGivesBackItsColumn) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(counter->isVisible());
  if (OnDesktop()) {
    ASSERT_TRUE(testing::WaitUntilManaged(counter));
  }
  p.ClickTab(1);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data && WaitFor([&] { return data->isVisible(); }));
  // Whether the counter stands clear of the Data window, in its column (offscreen the screen
  // is smaller than the main window, and the counter stays on it).
  auto clear = [&] { return !OnDesktop() || !counter->frameGeometry().intersects(ScreenRect(data)); };
  // Once the counter has gone to its column (it holds its place for a moment after the
  // batch's end).
  ASSERT_TRUE(WaitFor(clear, 2 * CounterWindow::kHoldAfterStopMs + 1000))
      << "counter " << Describe(counter->frameGeometry()) << " over the Data window " << Describe(ScreenRect(data));
  QApplication::processEvents();
  const int beside = data->width();

  Minimise(counter);
  WaitFor([&] { return data->width() > beside; });
  const int free = data->width();
  EXPECT_GT(free, beside) << "the Data window left the minimised counter's column empty";
  for (int tab : {0, 1}) {
    p.ClickTab(tab);
    QTest::qWait(OnDesktop() ? 300 : 20);
    EXPECT_TRUE(testing::HeldMinimised(counter)) << "came back when page " << tab << " was chosen";
  }
  EXPECT_EQ(data->width(), free);

  counter->showNormal();
  ASSERT_TRUE(WaitFor([&] { return !counter->isMinimized(); }));
  if (OnDesktop()) {
    ASSERT_TRUE(testing::WaitUntilManaged(counter));
  }
  EXPECT_TRUE(WaitFor([&] { return data->width() == beside; })) << data->width() << " beside the counter, was " << beside;
  EXPECT_TRUE(WaitFor(clear)) << "counter " << Describe(counter->frameGeometry()) << " over the Data window "
                              << Describe(ScreenRect(data));

  counter->close();
  EXPECT_TRUE(WaitFor([&] { return data->width() == free; })) << data->width() << " with the counter closed, "
                                                              << free << " with it minimised";
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The lists, grids and tab rows of the main window that the floating window covers, on the
// page named, once it is placed (the counter holds its place for a moment after a batch's
// end, then moves); nothing when it covers none.
std::vector<std::string> ListsCovered(MainWindow& w, QWidget* floating, const std::string& page) {
  auto look = [&] {
    const QRect f = floating->frameGeometry();
    std::vector<std::string> out;
    std::vector<QWidget*> shown;
    for (QAbstractItemView* list : w.findChildren<QAbstractItemView*>()) shown.push_back(list);
    for (QTabBar* tabs : w.findChildren<QTabBar*>()) shown.push_back(tabs);
    for (QWidget* x : shown) {
      if (!x->isVisible() || x->window() != &w) continue;
      const QRect r = ScreenRect(x);
      if (r.intersects(f))
        out.push_back(page + ": " + x->metaObject()->className() + " " + x->objectName().toStdString() + " at " +
                      Describe(r) + " under " + floating->windowTitle().toStdString() + " at " + Describe(f));
    }
    return out;
  };
  WaitFor([&] { return look().empty(); }, 2 * CounterWindow::kHoldAfterStopMs + 1000);
  return look();
}

// Whether the floating window stands above the main window, as the window manager stacks them.
bool StackedOverTheMainWindow(MainWindow& w, QWidget* floating) {
  if (!OnDesktop()) return true;
  const std::vector<QWidget*> stacked = testing::StackedWindows();
  auto mine = std::find(stacked.begin(), stacked.end(), floating);
  auto main = std::find(stacked.begin(), stacked.end(), &w);
  return mine != stacked.end() && main != stacked.end() && mine > main;
}

// A batch whose end opens the review panel (two sheets read the same ID), in a program
// started as a user starts it: the counter stays on top, clear of the review lists and the
// sheet list; on the "Data Process" page it stays clear of every grid, the "Final Score"
// among them; back on the scan page it stands over the page picture again.
TEST(WindowsComeAndGo, CounterStaysClearOfTheListsAndGridsOfTheBatchEnd) {
  testsupport::StartTestApp("windows_test");
  // Offscreen the screen is smaller than the main window can be, so places cannot be judged.
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10003", "10001"});
  Program p;
  MainWindow& w = *p.window;
  // The pointer rests away from where the counter goes.
  QCursor::setPos(w.mapToGlobal(QPoint(0, 0)));
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 4);
  QWidget* panel = w.findChild<QWidget*>("PanelBadStatusx");
  ASSERT_TRUE(panel);
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "the batch opened no review panel";
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(counter->isVisible());
  EXPECT_TRUE(counter->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  testing::WaitUntilManaged(counter);

  const QRect picture = ScreenRect(w.findChild<QScrollArea*>("ScrollBox1")->viewport());
  auto overThePicture = [&] { return WaitFor([&] { return picture.contains(counter->frameGeometry()); }); };
  auto scanPageCovered = ListsCovered(w, counter, "scan page");
  EXPECT_TRUE(scanPageCovered.empty()) << scanPageCovered.front();
  EXPECT_TRUE(StackedOverTheMainWindow(w, counter));
  EXPECT_TRUE(overThePicture()) << "counter " << Describe(counter->frameGeometry()) << " page picture "
                                << Describe(picture);

  p.ClickTab(1);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data && data->isVisible());
  ASSERT_TRUE(data->findChild<GridView*>("sgindeks")->isVisible());
  auto dataPageCovered = ListsCovered(w, counter, "Data Process");
  EXPECT_TRUE(dataPageCovered.empty()) << dataPageCovered.front();
  EXPECT_TRUE(StackedOverTheMainWindow(w, counter));
  EXPECT_TRUE(ScreenRect(w.centralWidget()).contains(counter->frameGeometry()));

  p.ClickTab(0);
  auto againCovered = ListsCovered(w, counter, "scan page again");
  EXPECT_TRUE(againCovered.empty()) << againCovered.front();
  EXPECT_TRUE(overThePicture());
}

// A "S T O P" click that comes as the batch ends finds no "Reset" where the stop panel was:
// the counter keeps its rows and totals.
TEST(WindowsComeAndGo, AStopClickAtTheBatchEndEmptiesNoCounter) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  auto* stop = w.CounterView->findChild<QPushButton*>("PanelStop1x");
  auto* reset = w.CounterView->findChild<QPushButton*>("Reset2");
  ASSERT_TRUE(stop && reset);
  // Where the stop panel stands while the batch runs (as its sheets are read).
  QRect stopWhileRunning;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (stop->isVisible()) stopWhileRunning = stop->geometry();
  });
  look.start(0);
  p.Extract(tpl);
  look.stop();
  ASSERT_FALSE(stopWhileRunning.isNull()) << "the stop panel never showed";
  QTest::qWait(50);
  ASSERT_FALSE(stop->isVisible());
  EXPECT_FALSE(reset->geometry().intersects(stopWhileRunning))
      << "Reset " << Describe(reset->geometry()) << " where the stop panel was " << Describe(stopWhileRunning);
  const std::string total = w.Counter.ExtractTotal;
  ASSERT_EQ(total, "2");
  // The click, into the counter window where the stop panel stood.
  QWindow* counterWindow = w.CounterView->windowHandle();
  ASSERT_TRUE(counterWindow);
  QTest::mouseClick(counterWindow, Qt::LeftButton, {}, stopWhileRunning.center());
  QApplication::processEvents();
  EXPECT_EQ(w.Counter.ExtractTotal, total);
  EXPECT_FALSE(w.Counter.Rows.empty());
  auto* grid = w.CounterView->findChild<QTableWidget*>("sg");
  ASSERT_TRUE(grid && grid->rowCount() > 0 && grid->item(0, 2));
  EXPECT_EQ(grid->item(0, 2)->text().toStdString(), total);
}

// A never-extracted template opened by argument, in the window a 1600-pixel screen gives it
// (1066 x 448), Extract on the tool bar: the user points at "S T O P" while the batch runs and
// clicks that spot of the screen just as the batch ends and the review panel opens (two
// sheets read the same ID). The counter has not moved under the pointer: the click finds no
// "Reset", every row and total stays. Once the pointer has left it, the counter goes to its
// place clear of the review lists.
TEST(WindowsComeAndGo, AStopClickOnItsScreenSpotAtTheBatchEndFindsNoReset) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "the pointer and the screen are a desktop's";
  TempDir dir;
  std::vector<std::string> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(std::to_string(10001 + i));
  ids.push_back("10001");
  const fs::path tpl = Batch(dir.path(), "exam", ids);
  Program p({tpl.string()});
  MainWindow& w = *p.window;
  w.resize(1066, 448);
  ASSERT_TRUE(WaitFor([&] { return w.width() == 1066; }));
  QWidget* counter = w.CounterView;
  auto* stop = counter->findChild<QPushButton*>("PanelStop1x");
  ASSERT_TRUE(stop);
  // While the batch runs: where "S T O P" stands on the screen, and the pointer on it.
  QPoint spot;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    const std::vector<QWidget*> stacked = testing::StackedWindows();
    if (!stop->isVisible() || std::find(stacked.begin(), stacked.end(), counter) == stacked.end()) return;
    const QPoint at = stop->mapToGlobal(stop->rect().center());
    if (at == spot) return;
    spot = at;
    QCursor::setPos(spot);
  });
  look.start(0);
  QTest::mouseClick(w.findChild<QToolButton*>("Extract_"), Qt::LeftButton);
  look.stop();
  ASSERT_FALSE(spot.isNull()) << "the stop panel never showed";
  QWidget* panel = w.findChild<QWidget*>("PanelBadStatusx");
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "the batch opened no review panel";
  ASSERT_EQ(w.Counter.ExtractTotal, std::to_string(ids.size()));
  const auto rows = w.Counter.Rows.size();

  QWidget* under = QApplication::widgetAt(spot);
  ASSERT_TRUE(under);
  EXPECT_NE(under->objectName().toStdString(), "Reset2") << "Reset stands where S T O P was";
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(spot));
  QApplication::processEvents();
  EXPECT_EQ(w.Counter.ExtractTotal, std::to_string(ids.size()));
  EXPECT_EQ(w.Counter.Rows.size(), rows);
  auto* grid = counter->findChild<QTableWidget*>("sg");
  ASSERT_TRUE(grid->rowCount() > 0 && grid->item(0, 2));
  EXPECT_EQ(grid->item(0, 2)->text().toStdString(), std::to_string(ids.size()));

  // The pointer goes to the sheet list: the counter leaves the review lists.
  auto* list = w.findChild<QListWidget*>("katalog1");
  QCursor::setPos(list->mapToGlobal(list->rect().center()));
  const QRect review = ScreenRect(panel);
  EXPECT_TRUE(WaitFor([&] { return !counter->frameGeometry().intersects(review); }))
      << "counter " << Describe(counter->frameGeometry()) << " over the review panel " << Describe(review);
}

// A speed dial pressed for a template opened for review whose batch was never extracted:
// one message that there is no extracted data, and no empty window.
TEST(WindowsComeAndGo, ADialWithoutExtractedDataSaysSo) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001"});
  Program p({tpl.string()});
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data);
  struct Case {
    const char* item;
    int button;
    std::function<QWidget*()> window;  // what the button would show
  } cases[] = {
      {"Report Speed Dial", 2, [&] { return static_cast<QWidget*>(data->AnswerAnalysisBox); }},
      {"Report Speed Dial", 3, [&] { return static_cast<QWidget*>(data->ListViews().Statistics); }},
      {"Verification Speed Dial", 5, [&] { return static_cast<QWidget*>(data->ListViews().MultipleAnswers); }},
      {"Verification Speed Dial", 6, [&] { return static_cast<QWidget*>(data->ListViews().EmptyAnswers); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.button));
    p.messages.clear();
    p.Item("&Results", c.item)->trigger();
    SpeedDialWindow* dial = c.item[0] == 'R' ? static_cast<SpeedDialWindow*>(p.results.Link().ReportDial())
                                             : p.results.Link().VerificationDial();
    ASSERT_TRUE(dial && dial->isVisible());
    QTest::mouseClick(dial->Button(c.button), Qt::LeftButton);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0], "There is no extracted data for " + tpl.string() +
                                 ": no sheet of its batch has been extracted.");
    EXPECT_FALSE(c.window()->isVisible());
  }
}

// After a batch whose review panel is open, Extract with an empty template: one message,
// and the batch stays on show as it was: its template, sheet list, review lists and counter
// without a stop panel.
TEST(WindowsComeAndGo, ARefusedTemplateChangesNothingAndSaysSoOnce) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10001"});
  const fs::path empty = dir.path() / "empty.qvr";
  { std::ofstream{empty}; }
  fs::create_directories(dir.path() / "empty");
  fs::copy_file(dir.path() / "exam" / "image010.gif", dir.path() / "empty" / "image010.gif");
  Program p;
  MainWindow& w = *p.window;
  p.Extract(tpl);
  auto* list = w.findChild<QListWidget*>("katalog1");
  ASSERT_EQ(list->count(), 3);
  QWidget* panel = w.findChild<QWidget*>("PanelBadStatusx");
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); }));
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  const auto counterRows = w.Counter.Rows.size();
  const QString label = w.findChild<QLabel*>("PanelCombo1")->text();
  p.messages.clear();

  p.Extract(empty);
  std::string said;
  for (const std::string& m : p.messages) said += m + " | ";
  ASSERT_EQ(p.messages.size(), 1u) << said;
  EXPECT_NE(p.messages[0].find(empty.string()), std::string::npos) << p.messages[0];
  EXPECT_EQ(w.State().CurrentTemplatePath, tpl.string());
  EXPECT_EQ(w.findChild<QLabel*>("PanelCombo1")->text(), label);
  EXPECT_EQ(w.findChild<QComboBox*>("ComboBox1x")->currentText().toStdString(), tpl.string());
  std::vector<std::string> after;
  for (int i = 0; i < list->count(); ++i) after.push_back(list->item(i)->text().toStdString());
  EXPECT_EQ(after, lines);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(w.CounterView->findChild<QPushButton*>("PanelStop1x")->isVisible());
  EXPECT_EQ(w.Counter.Rows.size(), counterRows);
}

// ---------------------------------------------------------------- windows on the screen

// The whole window, border included, on the free area of the screen it opens on.
::testing::AssertionResult OnItsScreen(QWidget* window) {
  if (OnDesktop()) testing::WaitUntilManaged(window);
  const QScreen* screen = window->screen();
  if (!screen) return ::testing::AssertionFailure() << "no screen";
  const QRect area = screen->availableGeometry();
  if (!area.contains(window->frameGeometry()))
    return ::testing::AssertionFailure() << window->windowTitle().toStdString() << " at "
                                         << Describe(window->frameGeometry()) << " on a screen of " << Describe(area);
  return ::testing::AssertionSuccess();
}

// The main window's menu bar and the tool bars it shows, on the screen.
std::vector<QRect> CommandBars(MainWindow& w) {
  std::vector<QRect> bars = {ScreenRect(w.menuBar())};
  for (QToolBar* bar : w.findChildren<QToolBar*>())
    if (bar->isVisible()) bars.push_back(ScreenRect(bar));
  return bars;
}

// Ticks an option on the page of the options window that the Option menu item opens (the
// window stays on top, not modal, as it starts), and closes the window with "OK".
void TickOption(Program& p, const QString& item, const char* box) {
  p.Item("&Option", item)->trigger();
  auto* options = p.window->findChild<OptionsWindow*>();
  ASSERT_TRUE(options && WaitFor([&] { return options->isVisible(); }));
  auto* tick = options->findChild<QCheckBox*>(box);
  auto* ok = options->findChild<QPushButton*>("OK");
  ASSERT_TRUE(tick && ok);
  // The click goes on the box itself: a check box takes clicks on its box and caption only.
  QStyleOptionButton look;
  look.initFrom(tick);
  const QRect square = tick->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &look, tick);
  if (!tick->isChecked()) QTest::mouseClick(tick, Qt::LeftButton, {}, square.center());
  ASSERT_TRUE(tick->isChecked());
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !options->isVisible(); }));
}

// A batch extracted, the counter dragged by the user to the middle of the main window (where
// a dialog comes up), then Option > Processor, "Show" (the corner snap's window) ticked and
// the batch extracted again, its end opening the review panel (two sheets read the same ID):
// the corner snap's window comes up clear of the counter, of the main window's menus and of
// its tool bars, whole on the screen, and the two windows never meet, as the counter moves at
// the batch's end, to the "Data Process" page and back, and when the user has dragged the
// corner snap's window to where the counter stands on the "Data Process" page.
TEST(WindowsComeAndGo, TheCounterAndTheCornerSnapLeaveEachOtherInSight) {
  testsupport::StartTestApp("windows_test");
  // Offscreen the screen is smaller than the main window can be, so places cannot be judged.
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10001"});
  Program p;
  MainWindow& w = *p.window;
  // The pointer rests away from where the windows go.
  QCursor::setPos(w.mapToGlobal(QPoint(0, 0)));
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 3);
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(counter->isVisible() && testing::WaitUntilManaged(counter));
  // Once the counter's placing has settled: it holds its place for a moment after a batch's
  // end, and is placed within a fifth of a second once free.
  auto settle = [&] {
    QTest::qWait(300);
    WaitFor([&] { return !w.CounterView->HoldsItsPlace(); }, 2 * CounterWindow::kHoldAfterStopMs);
    QTest::qWait(300);
  };
  settle();
  const QPoint middle = ScreenRect(w.centralWidget()).center() - counter->rect().center();
  counter->move(middle);
  ASSERT_TRUE(WaitFor([&] { return counter->pos() == middle; })) << Describe(counter->frameGeometry());

  TickOption(p, "Processor", "AjustShow");
  // Whether the two windows ever meet while the batch runs.
  QWidget* snap = nullptr;
  std::string met;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!snap) snap = w.findChild<QWidget*>("TPeb_ujung");
    if (!met.empty() || !snap || !snap->isVisible() || !counter->isVisible() || counter->isMinimized()) return;
    if (snap->frameGeometry().intersects(counter->frameGeometry()))
      met = "the corner snap at " + Describe(snap->frameGeometry()) + ", the counter at " +
            Describe(counter->frameGeometry());
  });
  look.start(0);
  p.Extract(tpl);
  look.stop();
  ASSERT_TRUE(snap && snap->isVisible()) << "no corner snap window";
  EXPECT_TRUE(met.empty()) << met;
  ASSERT_TRUE(testing::WaitUntilManaged(snap));
  for (const QRect& bar : CommandBars(w))
    EXPECT_FALSE(snap->frameGeometry().intersects(bar))
        << "the corner snap at " << Describe(snap->frameGeometry()) << " over the bar at " << Describe(bar);
  EXPECT_TRUE(OnItsScreen(snap));
  QWidget* panel = w.findChild<QWidget*>("PanelBadStatusx");
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "the batch opened no review panel";

  auto apart = [&](const char* page) -> ::testing::AssertionResult {
    settle();
    if (!counter->frameGeometry().intersects(snap->frameGeometry())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << page << ": the counter at " << Describe(counter->frameGeometry())
                                         << ", the corner snap at " << Describe(snap->frameGeometry());
  };
  EXPECT_TRUE(apart("scan page"));
  p.ClickTab(1);
  EXPECT_TRUE(apart("Data Process"));
  const QPoint counterOnDataPage = counter->pos();
  p.ClickTab(0);
  EXPECT_TRUE(apart("scan page again"));
  snap->move(counterOnDataPage);
  ASSERT_TRUE(WaitFor([&] { return snap->pos() == counterOnDataPage; })) << Describe(snap->frameGeometry());
  p.ClickTab(1);
  EXPECT_TRUE(apart("Data Process, the corner snap where the counter stood"));
  EXPECT_TRUE(OnItsScreen(counter));
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Option > Processor, "Show" ticked, then a batch whose end opens the review panel (two
// sheets read the same ID): the corner snap's window, up over the page picture while the
// batch runs, leaves the review panel's tabs and lists in sight once the panel opens beside
// the picture; on the "Data Process" page it stands clear of every grid, the "Final Score"
// among them, and back on the scan page over the page picture again; clear of the counter
// throughout.
TEST(WindowsComeAndGo, TheCornerSnapStaysClearOfTheListsAndGridsOfTheBatchEnd) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10003", "10001"});
  Program p;
  MainWindow& w = *p.window;
  // The Data Process page's column holds the counter and the corner snap's window one under
  // the other.
  ASSERT_TRUE(FillsTheScreen(w));
  QCursor::setPos(w.mapToGlobal(QPoint(0, 0)));
  TickOption(p, "Processor", "AjustShow");
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 4);
  QWidget* panel = w.findChild<QWidget*>("PanelBadStatusx");
  ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "the batch opened no review panel";
  auto* snap = w.findChild<QWidget*>("TPeb_ujung");
  ASSERT_TRUE(snap && snap->isVisible()) << "no corner snap window";
  ASSERT_TRUE(testing::WaitUntilManaged(snap));
  QWidget* counter = w.CounterView;
  auto apart = [&] {
    return WaitFor([&] { return !snap->frameGeometry().intersects(counter->frameGeometry()); });
  };
  const QRect picture = ScreenRect(w.findChild<QScrollArea*>("ScrollBox1")->viewport());
  auto overThePicture = [&] { return WaitFor([&] { return picture.contains(snap->frameGeometry()); }); };

  auto covered = ListsCovered(w, snap, "scan page");
  EXPECT_TRUE(covered.empty()) << covered.front();
  EXPECT_TRUE(overThePicture()) << "corner snap " << Describe(snap->frameGeometry()) << " page picture "
                                << Describe(picture);
  EXPECT_TRUE(apart());

  p.ClickTab(1);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data && data->isVisible());
  ASSERT_TRUE(data->findChild<GridView*>("sgindeks")->isVisible());
  // The window manager moves it as the page turns.
  EXPECT_TRUE(WaitFor([&] { return ScreenRect(w.centralWidget()).contains(snap->frameGeometry()); }))
      << "corner snap " << Describe(snap->frameGeometry()) << " page " << Describe(ScreenRect(w.centralWidget()))
      << " counter " << Describe(counter->frameGeometry()) << (counter->isVisible() ? "" : " (hidden)");
  covered = ListsCovered(w, snap, "Data Process");
  EXPECT_TRUE(covered.empty()) << covered.front();
  EXPECT_TRUE(apart());
  EXPECT_TRUE(StackedOverTheMainWindow(w, snap));

  p.ClickTab(0);
  covered = ListsCovered(w, snap, "scan page again");
  EXPECT_TRUE(covered.empty()) << covered.front();
  EXPECT_TRUE(overThePicture());
  EXPECT_TRUE(apart());

  // The user closes the corner snap's window and extracts the batch again, the review panel
  // open beside the page picture from the batch before: the window comes up anew.
  snap->close();
  p.Extract(tpl);
  ASSERT_TRUE(WaitFor([&] { return snap->isVisible() && panel->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(snap));
  covered = ListsCovered(w, snap, "scan page, extracted again");
  EXPECT_TRUE(covered.empty()) << covered.front();
  p.ClickTab(1);
  covered = ListsCovered(w, snap, "Data Process, extracted again");
  EXPECT_TRUE(covered.empty()) << covered.front();
  EXPECT_TRUE(apart());
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The template opened by argument in the window a 1600-pixel screen gives it, extracted with
// Extract on the tool bar, and on the "Data Process" page the Data window's "Print Preview":
// the preview opens over the main window, and the counter, which stays on top, leaves the
// preview's title bar with its buttons and its page in sight, clear of the main window's
// menus and tool bars; so too when the user drags the preview to where the counter stands.
// The preview closed, the counter takes its column again.
TEST(WindowsComeAndGo, TheCounterLeavesTheReportPreviewInSight) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p({tpl.string()});
  MainWindow& w = *p.window;
  w.resize(1066, 448);
  ASSERT_TRUE(WaitFor([&] { return w.width() == 1066; }));
  QCursor::setPos(w.mapToGlobal(QPoint(0, 0)));
  QTest::mouseClick(w.findChild<QToolButton*>("Extract_"), Qt::LeftButton);
  ASSERT_EQ(w.Counter.ExtractTotal, "2");
  QWidget* counter = w.CounterView;
  ASSERT_TRUE(testing::WaitUntilManaged(counter));
  p.ClickTab(1);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data && WaitFor([&] { return data->isVisible(); }));
  const QRect page = ScreenRect(w.findChild<QTabWidget*>("pc1")->widget(1));
  auto inItsColumn = [&] {
    const QRect c = counter->frameGeometry();
    return page.contains(c) && !c.intersects(ScreenRect(data));
  };
  ASSERT_TRUE(WaitFor(inItsColumn, 2 * CounterWindow::kHoldAfterStopMs + 1000))
      << "counter " << Describe(counter->frameGeometry()) << " Data window " << Describe(ScreenRect(data));
  const QRect column = counter->frameGeometry();

  data->findChild<QAction*>("tbPrintx")->trigger();
  QWidget* preview = p.results.Preview();
  ASSERT_TRUE(preview && WaitFor([&] { return preview->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(preview));
  auto inSight = [&](const char* road) -> ::testing::AssertionResult {
    auto clear = [&] { return !counter->frameGeometry().intersects(preview->frameGeometry()); };
    if (!WaitFor(clear))
      return ::testing::AssertionFailure() << road << ": the counter at " << Describe(counter->frameGeometry())
                                           << " over the preview at " << Describe(preview->frameGeometry());
    for (const QRect& bar : CommandBars(w))
      if (counter->frameGeometry().intersects(bar))
        return ::testing::AssertionFailure() << road << ": the counter at " << Describe(counter->frameGeometry())
                                             << " over the bar at " << Describe(bar);
    return OnItsScreen(counter);
  };
  EXPECT_TRUE(inSight("opened"));

  // The user drags the preview by its title bar so that its buttons lie where the counter
  // stands in its column.
  const QPoint to(column.right() + 1 - preview->frameGeometry().width(), column.top());
  preview->move(to);
  ASSERT_TRUE(WaitFor([&] { return preview->frameGeometry().topLeft() == to; }))
      << "the preview stands at " << Describe(preview->frameGeometry());
  EXPECT_TRUE(inSight("dragged to the counter"));

  preview->close();
  EXPECT_TRUE(WaitFor([&] { return counter->frameGeometry() == column; }))
      << "counter " << Describe(counter->frameGeometry()) << ", its column's place " << Describe(column);
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// With blob anchors (corner "auto") and the developer aid "Box Tracer" on, "@" opens the
// anchor settings whole on the screen, though the blob image (the page at the template's
// size) is taller than the screen: the image scrolls, down to the lower anchors.
TEST(WindowsFitTheScreen, TheAnchorSettingsFitAndScrollToTheLowerAnchors) {
  // Offscreen the main window is narrower than its tool bar, whose "@" then waits behind the
  // overflow button; and places are judged where a window manager frames the windows.
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = dir.path() / "anchors.qvr";
  {
    std::string text = ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", FileKind::Template).value_or("");
    text.insert(text.find('\n', text.find("[Global]")) + 1, "corner=auto\r\n");
    ASSERT_TRUE(WriteFileAtomic(tpl, text));
    SheetMarks marks;
    marks.Answers("ID", "10001").Answers("J1", "ABCDEABCDEABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan, dir.path() / "anchors" / "image010.gif");
  }
  Program p;
  MainWindow& w = *p.window;
  TickOption(p, "Advanced ...", "BoxTracer1");
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 1);
  // The template opened for review, File > Open Scanned Image: its load shows "@".
  p.Item("&File", "Open Scanned Image")->trigger();
  auto* at = w.findChild<QToolButton*>("SpeedVMR");
  ASSERT_TRUE(at && at->isVisible());
  QTest::mouseClick(at, Qt::LeftButton);
  auto* voltan = w.findChild<AnchorSettingsWindow*>();
  ASSERT_TRUE(voltan && WaitFor([&] { return voltan->isVisible(); }));
  QLabel* picture = voltan->BlobPictureLabel();
  ASSERT_FALSE(picture->pixmap().isNull());
  const QRect area = voltan->screen()->availableGeometry();
  ASSERT_GT(picture->mapTo(voltan, QPoint(0, 0)).y() + picture->pixmap().height(), area.height())
      << "the controls and the image fit the screen: nothing to show";
  EXPECT_TRUE(OnItsScreen(voltan));

  // The user scrolls the image down as far as it goes (any scroll bar around it), then sees
  // both lower anchors, where the window shows them, on the screen.
  for (QWidget* up = picture->parentWidget(); up && up != voltan; up = up->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
      scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
      scroll->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    }
  QApplication::processEvents();
  for (int corner : {2, 3}) {
    SCOPED_TRACE(corner == 2 ? "bottom left" : "bottom right");
    const Point anchor = p.engine.Anchors.LastAnchors[static_cast<size_t>(corner)];
    ASSERT_GT(anchor.y, area.height() / 2);
    const QPoint at = QPoint(anchor.x, anchor.y);
    EXPECT_TRUE(picture->visibleRegion().contains(at)) << "the anchor at " << anchor.x << "," << anchor.y
                                                        << " is out of sight";
    EXPECT_TRUE(area.contains(picture->mapToGlobal(at)));
  }
}

// The sample template with a version code field (KCODE) and three more answer blocks of
// twenty items beside its J1, and a sheet drawn for each ID: a catalogue wider than a small
// window, as a real test's is.
fs::path WideBatch(const fs::path& dir, const std::vector<std::string>& ids) {
  const fs::path tpl = dir / "wide.qvr";
  std::string text = ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", FileKind::Template).value_or("");
  const size_t j1 = text.find("[J1]");
  const std::string block = text.substr(j1);
  auto copy = [&](const std::string& name, const std::string& left, const std::string& top, const std::string& rows,
                  const std::string& options) {
    std::string b = block;
    auto set = [&](const std::string& key, const std::string& value) {
      const size_t at = b.find("\n" + key + "=") + 1;
      b.replace(at, b.find('\r', at) - at, key + "=" + value);
    };
    b.replace(0, 4, "[" + name + "]");
    set("left", left);
    set("top", top);
    set("row", rows);
    set("height", std::to_string(16 * std::stoi(rows) + 1));
    set("text", options);
    return b;
  };
  text += copy("J2", "480", "96", "20", "ABCDE") + copy("J3", "608", "96", "20", "ABCDE") +
          copy("J4", "352", "560", "20", "ABCDE") + copy("KCODE", "480", "560", "1", "12");
  const std::string list = "Element=Title001,ID,IDNAME,J1,";
  text.replace(text.find(list), list.size(), list + "J2,J3,J4,KCODE,");
  EXPECT_TRUE(WriteFileAtomic(tpl, text));
  for (size_t i = 0; i < ids.size(); ++i) {
    SheetMarks marks;
    marks.Answers("ID", ids[i]).Answers("KCODE", i % 2 ? "2" : "1");
    for (const char* block : {"J1", "J2", "J3", "J4"}) marks.Answers(block, "ABCDEABCDEABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i + 1);
    DrawTestSheetFile(tpl, marks, scan, dir / "wide" / ("image0" + std::to_string(i + 10) + ".gif"));
  }
  return tpl;
}

// Results > Verification Speed Dial, 8 (Kcode Verification): the window opens on the screen,
// wide enough for every column of the catalogue, the image names whole among them (as wide
// as the screen when they need more, and the user scrolls).
TEST(WindowsFitTheScreen, TheKcodeVerificationShowsEveryColumnOnTheScreen) {
  TempDir dir;
  const fs::path tpl = WideBatch(dir.path(), {"10001", "10002", "10003"});
  {
    Program extracted;
    extracted.Extract(tpl);
  }
  Program p({tpl.string()});
  p.Item("&Results", "Verification Speed Dial")->trigger();
  SpeedDialWindow* dial = p.results.Link().VerificationDial();
  ASSERT_TRUE(dial && WaitFor([&] { return dial->isVisible(); }));
  ASSERT_TRUE(dial->Button(8)->isEnabled()) << "no KCODE column in the catalogue";
  QTest::mouseClick(dial->Button(8), Qt::LeftButton);
  auto* kcode = p.results.Link().KcodeWindow();
  ASSERT_TRUE(kcode && WaitFor([&] { return kcode->isVisible(); }));
  EXPECT_TRUE(OnItsScreen(kcode));
  QTableWidget* grid = kcode->CatalogueGrid;
  ASSERT_EQ(grid->rowCount(), 4);
  const int last = grid->columnCount() - 1;
  ASSERT_EQ(grid->item(0, last)->text(), "image name");
  ASSERT_EQ(grid->item(1, last)->text(), "image010.gif");
  const QRect area = kcode->screen()->availableGeometry();
  int columns = 0;
  for (int c = 0; c <= last; ++c) columns += grid->columnWidth(c);
  ASSERT_GT(columns, 640) << "the catalogue fits the window's old width: nothing to show";
  if (columns + 40 < area.width()) {
    for (int r : {0, 1}) {
      const QRect cell = grid->visualRect(grid->model()->index(r, last));
      EXPECT_TRUE(grid->viewport()->rect().contains(cell))
          << grid->item(r, last)->text().toStdString() << " at " << Describe(cell) << " in a view of "
          << Describe(grid->viewport()->rect());
    }
  } else {
    // All the screen gives (less a border the window manager may add).
    EXPECT_GE(kcode->frameGeometry().width(), area.width() * 19 / 20) << Describe(kcode->frameGeometry());
  }
}

// Where a piece of a label's text stands on the screen, across: measured with the label's own
// font, from where the label puts its text (its alignment and indent).
std::pair<int, int> TextSpan(const QLabel* label, const QString& piece) {
  const QFontMetrics metrics = label->fontMetrics();
  const QString text = label->text();
  const QRect inside = label->contentsRect();
  const int whole = metrics.horizontalAdvance(text);
  int left = inside.left() + std::max(label->indent(), 0);
  if (label->alignment() & Qt::AlignHCenter) left = inside.left() + (inside.width() - whole) / 2;
  else if (label->alignment() & Qt::AlignRight) left = inside.right() + 1 - whole;
  const int at = left + metrics.horizontalAdvance(text.left(text.indexOf(piece)));
  const int global = label->mapToGlobal(QPoint(at, 0)).x();
  return {global, global + metrics.horizontalAdvance(piece)};
}

// Option > Sensitivity: each figure of the Minimum Black scale ("4%", "40%", "76%") stands
// under the knob when the slider shows its value: the ends by the Home and End keys, the
// middle by "Default", measured with the font the window shows the figures in.
TEST(WindowsFitTheScreen, TheSensitivityScaleStandsUnderItsValues) {
  Program p;
  p.Item("&Option", "Sensitivity ...")->trigger();
  auto* options = p.window->findChild<OptionsWindow*>();
  ASSERT_TRUE(options && WaitFor([&] { return options->isVisible(); }));
  if (OnDesktop()) testing::WaitUntilManaged(options);
  auto* bar = options->findChild<QSlider*>("TrackBar1");
  auto* group = options->findChild<QGroupBox*>("GroupBox1");
  auto* byDefault = options->findChild<QPushButton*>("BitBtn3");
  ASSERT_TRUE(bar && group && byDefault);
  const struct {
    const char* figure;
    int value;
    std::function<void()> move;
  } marks[] = {
      {"4%", 0, [&] { QTest::keyClick(bar, Qt::Key_Home); }},
      {"76%", 36, [&] { QTest::keyClick(bar, Qt::Key_End); }},
      {"40%", 18, [&] { QTest::mouseClick(byDefault, Qt::LeftButton); }},
  };
  for (const auto& m : marks) {
    SCOPED_TRACE(m.figure);
    m.move();
    QApplication::processEvents();
    ASSERT_EQ(bar->value(), m.value);
    const int knob = bar->mapToGlobal(SliderKnobCentre(bar, bar->value())).x();
    // The scale's figure (the label below shows the value chosen, "40%" among them).
    const QLabel* scale = nullptr;
    for (const QLabel* l : group->findChildren<QLabel*>())
      if (l->objectName() != "Label2" && l->isVisible() && l->text().contains(m.figure)) scale = l;
    ASSERT_TRUE(scale) << "no figure " << m.figure;
    const auto [from, to] = TextSpan(scale, m.figure);
    EXPECT_TRUE(from <= knob && knob <= to) << m.figure << " stands at " << from << ".." << to
                                            << ", the knob at " << knob;
  }
}

// Every line of the sheet list stands whole in it, measured with the font the list shows it
// in from where the list begins a line's text in its row, and nothing is left to scroll to.
void ExpectLinesWhole(const QListWidget* list) {
  const QFontMetrics metrics = list->fontMetrics();
  // Where a line's text begins in its row: the row's margin, as the list draws it.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int i = 0; i < list->count(); ++i) {
    const QString line = list->item(i)->text();
    const int ends = list->visualItemRect(list->item(i)).left() + margin + metrics.horizontalAdvance(line);
    EXPECT_LE(ends, list->viewport()->width()) << line.toStdString();
  }
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

// A batch with a sheet list of long lines (the ID and second value, then the image name),
// in the window as it opens for a template opened by argument (a double-click on it), and as
// the program starts (maximised) with the template opened by File > Open Scanned Image: every
// line stands whole in the list, measured with the font the list shows it in. (Offscreen the
// window opened for a template is the smallest the main window may be, where the list gives
// way to the page picture: that case is judged on a desktop.)
TEST(WindowsFitTheScreen, TheSheetListShowsEveryLineWhole) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10003", "10001"});
  {
    Program extracted;
    extracted.Extract(tpl);
  }
  const struct {
    const char* how;
    std::vector<std::string> args;
  } starts[] = {{"opened by argument", {tpl.string()}}, {"opened from File", {}}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.how);
    if (!start.args.empty() && !OnDesktop()) continue;
    Program p(start.args);
    MainWindow& w = *p.window;
    if (start.args.empty()) {
      p.chosen = tpl.string();
      p.Item("&File", "Open Scanned Image")->trigger();
    }
    auto* list = w.findChild<QListWidget*>("katalog1");
    ASSERT_EQ(list->count(), 4);
    ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
    QApplication::processEvents();
    ExpectLinesWhole(list);
  }
}

// Counts the lines the sheet list measures, measuring them as the list's own delegate does.
class MeasureCounter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++measured;
    return QStyledItemDelegate::sizeHint(option, index);
  }
  mutable int measured = 0;
};

// A click on "Data Process" opens the template's data and reads its sheet list anew behind
// that page, where the list does not show: its lines are not measured there (tens of
// thousands of them would cost the click as much again as the data), but once the scan page
// is back, where they stand whole as before. A template of shorter lines, opened next, gives
// the room back to the page picture.
TEST(WindowsFitTheScreen, TheSheetListIsMeasuredWhereItShows) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002", "10003"});
  {
    Program extracted;
    extracted.Extract(tpl);
  }
  // The same batch with the blanks in its sheet list's lines left out.
  const fs::path brief = dir.path() / "brief.qvr";
  fs::copy_file(tpl, brief);
  fs::copy(dir.path() / "exam", dir.path() / "brief", fs::copy_options::recursive);
  const fs::path briefList = dir.path() / "brief" / kCatalogueFile;
  std::vector<std::string> lines = ReadLines(briefList, FileKind::Catalogue).value_or(std::vector<std::string>{});
  ASSERT_EQ(lines.size(), 3u);
  for (std::string& line : lines) std::erase(line, ' ');
  ASSERT_TRUE(WriteLinesAtomic(briefList, lines));

  Program p;
  p.chosen = tpl.string();
  p.Item("&File", "Open Scanned Image")->trigger();
  auto* list = p.window->findChild<QListWidget*>("katalog1");
  ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->count() == 3; }));
  QApplication::processEvents();
  ExpectLinesWhole(list);
  const int wide = list->width();

  auto* counter = new MeasureCounter(list);
  list->setItemDelegate(counter);
  p.ClickTab(1);
  ASSERT_TRUE(WaitFor([&] { return p.results.State().IdGrid.RowCount() > 2; }));
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(counter->measured, 0);

  p.ClickTab(0);
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  QApplication::processEvents();
  ExpectLinesWhole(list);
  EXPECT_EQ(list->width(), wide);

  p.chosen = brief.string();
  p.Item("&File", "Open Scanned Image")->trigger();
  ASSERT_TRUE(WaitFor([&] { return list->count() == 3 && list->item(0)->text().toStdString() == lines[0]; }));
  QApplication::processEvents();
  ExpectLinesWhole(list);
  EXPECT_LT(list->width(), wide);
}

// The tool buttons, the recent templates and "Use As Default" that the user reaches on the
// main window's tool bars.
constexpr const char* kToolBarControls[] = {"Scan_",  "Extract_",   "ExtractParalel", "Verify_",      "EXPORT1",
                                            "ComboBox1x", "UseAsDefault", "Openimage0", "ShowChecked1", "ToolButton2"};

// Those of them out of sight, behind an overflow button or past the window's edge, or cut
// (a button narrower than its caption asks, as it stands until its bar has laid it out
// again), each with where it stands. The recent templates' box gives up width by design.
std::vector<std::string> OutOfSight(MainWindow& w) {
  std::vector<std::string> out;
  for (const char* name : kToolBarControls) {
    auto* control = w.findChild<QWidget*>(name);
    if (!control) {
      out.push_back(std::string(name) + " missing");
      continue;
    }
    const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
    if (!control->isVisible()) out.push_back(std::string(name) + " behind the overflow button");
    else if (!w.rect().contains(at)) out.push_back(std::string(name) + " at " + Describe(at) + " in a window of " + Describe(w.rect()));
    else if (!qobject_cast<QComboBox*>(control) && control->width() < control->sizeHint().width())
      out.push_back(std::string(name) + " cut: " + std::to_string(control->width()) + " pixels of the " +
                    std::to_string(control->sizeHint().width()) + " it asks");
  }
  return out;
}

// Whether the tool bars share one row: the sheet commands beside the big buttons.
bool OneRow(MainWindow& w) {
  return w.findChild<QToolButton*>("ShowChecked1")->mapTo(&w, QPoint(0, 0)).y() ==
         w.findChild<QToolButton*>("Extract_")->mapTo(&w, QPoint(0, 0)).y();
}

// The user sizes the window to this width (a window goes no narrower than its controls let
// it); waits until it has taken that size.
void SizeTo(MainWindow& w, int width) {
  w.resize(width, 448);
  ASSERT_TRUE(WaitFor([&] { return w.width() == std::max(width, w.minimumWidth()); })) << w.width();
  QApplication::processEvents();
}

// A template opened by argument (a double-click on it), then Extract > "Extract Last Scanned"
// from the big button's menu, whose long caption the button takes: every tool button, the
// recent templates and "Use As Default" still stand in sight on the tool bars, none behind an
// overflow button, whatever face the desktop gives the program. So in the window as a
// 1600-pixel screen gives it, 1066 pixels wide; in the narrowest window whose bars held one
// row before (the longer caption alone takes them to two rows); and in the narrowest window
// there is. Widened, the window takes the tool bars back into one row.
TEST(WindowsFitTheScreen, TheToolBarsKeepEveryButtonInSight) {
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  enum class Width { Screen1600, NarrowestOneRow, Narrowest };
  for (Width width : {Width::Screen1600, Width::NarrowestOneRow, Width::Narrowest}) {
    Program p({tpl.string()});
    MainWindow& w = *p.window;
    SCOPED_TRACE(std::string(width == Width::Screen1600        ? "1066 pixels wide"
                             : width == Width::NarrowestOneRow ? "the narrowest window with the bars on one row"
                                                               : "the narrowest window") +
                 ", face " + QFontInfo(w.font()).family().toStdString() + " " +
                 std::to_string(QFontInfo(w.font()).pointSize()) + " pt");
    if (width == Width::Screen1600) SizeTo(w, 1066);
    if (width == Width::Narrowest) SizeTo(w, 0);
    if (width == Width::NarrowestOneRow) {
      // Found by narrowing the window, as the user would, until the bars break into two rows.
      SizeTo(w, 0);
      int twoRows = w.width();
      ASSERT_FALSE(OneRow(w)) << "the narrowest window holds the bars on one row at " << twoRows;
      int oneRow = 1900;
      SizeTo(w, oneRow);
      ASSERT_TRUE(OneRow(w));
      while (oneRow - twoRows > 1) {
        const int mid = (oneRow + twoRows) / 2;
        SizeTo(w, mid);
        if (OneRow(w)) oneRow = mid;
        else twoRows = mid;
      }
      SizeTo(w, oneRow);
      ASSERT_TRUE(OneRow(w));
      ASSERT_TRUE(OutOfSight(w).empty()) << OutOfSight(w).front();
    }
    auto* popup = w.findChild<QMenu*>("PopupMenueXtract");
    ASSERT_TRUE(popup);
    QAction* lastScanned = nullptr;
    for (QAction* a : popup->actions())
      if (a->text() == "Extract Last Scanned") lastScanned = a;
    ASSERT_TRUE(lastScanned);
    lastScanned->trigger();
    auto* extract = w.findChild<QToolButton*>("Extract_");
    ASSERT_TRUE(WaitFor([&] { return extract->text() == "Extract Last Scanned"; }));
    ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
    // The bars are fitted again once the button has taken its caption and the window has
    // laid them out: judged when they have, or when they never do.
    WaitFor([&] { return OutOfSight(w).empty(); });
    for (const std::string& out : OutOfSight(w)) ADD_FAILURE() << out;
    if (width == Width::NarrowestOneRow) {
      EXPECT_FALSE(OneRow(w)) << "the longer caption left the bars on one row";
    }
    SizeTo(w, 1900);
    WaitFor([&] { return OneRow(w); });
    EXPECT_TRUE(OneRow(w)) << "widened, the window left the bars on two rows";
  }
}

// A batch that lies deep, its paths longer than the screen is wide, opened from File with its
// first sheet on show: the user still makes the main window as narrow as with a batch that
// lies near the root, and it stands whole on the screen. The status bar names the page on
// show and the template stands over the sheet list as far as their room holds (they used to
// hold the window as wide as their whole text, past the screen's edge).
TEST(WindowsFitTheScreen, APathLongerThanTheScreenLeavesTheWindowItsWidth) {
  TempDir dir;
  const fs::path near = Batch(dir.path(), "exam", {"10001"});
  const fs::path deepFolder = dir.path() / std::string(120, 'd') / std::string(120, 'e');
  fs::create_directories(deepFolder);
  const fs::path deep = Batch(deepFolder, "exam", {"10001"});
  std::map<std::string, int> narrowest;
  for (const fs::path& tpl : {near, deep}) {
    SCOPED_TRACE(tpl.string().size() > 200 ? "deep" : "near the root");
    {
      Program extracted;
      extracted.Extract(tpl);
    }
    Program p;
    MainWindow& w = *p.window;
    p.chosen = tpl.string();
    p.Item("&File", "Open Scanned Image")->trigger();
    ASSERT_TRUE(WaitFor([&] { return w.findChild<QListWidget*>("katalog1")->count() == 1; }));
    w.setWindowState(w.windowState() & ~Qt::WindowMaximized);
    SizeTo(w, 0);
    narrowest[tpl.string().size() > 200 ? "deep" : "near"] = w.width();
    const QRect area = w.screen()->availableGeometry();
    w.move(area.topLeft());
    ASSERT_TRUE(WaitFor([&] { return area.contains(w.frameGeometry()); }))
        << "the window " << Describe(w.frameGeometry()) << " on the screen " << Describe(area);
    const std::string page = (tpl.parent_path() / "exam" / "image010.gif").string();
    const auto panels = w.statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(panels.isEmpty());
    EXPECT_EQ(panels.front()->text().toStdString(), page);
    EXPECT_EQ(w.findChild<QLabel*>("PanelCombo1")->text().toStdString(), " " + tpl.string());
  }
  EXPECT_EQ(narrowest["deep"], narrowest["near"]);
}

// ---------------------------------------------------------------- windows kept on top
//
// A few small windows float above every other: the speed dials, the counter, the corner
// snap's window, Register-Exam. These tests run on a desktop of 1600 x 1000 pixels, where
// the windows a command opens must find their room among them.

// The window as the user meets it once it stands: whole on the free area of its screen,
// with no window kept on top over its title bar, where its buttons are.
::testing::AssertionResult WholeWithItsTitleBarInSight(QWidget* window) {
  if (!testing::WaitUntilManaged(window)) return ::testing::AssertionFailure() << "not taken up by the window manager";
  if (::testing::AssertionResult whole = OnItsScreen(window); !whole) return whole;
  for (QWidget* over : testing::KeptOnTopOverTitleBar(window))
    return ::testing::AssertionFailure() << window->windowTitle().toStdString() << " at "
                                         << Describe(window->frameGeometry()) << " has its title bar under "
                                         << over->windowTitle().toStdString() << " at "
                                         << Describe(over->frameGeometry());
  return ::testing::AssertionSuccess();
}

// A click on the window brings it in front of every window that is not kept on top.
::testing::AssertionResult InFrontAfterAClick(QWidget* window) {
  if (!testing::ClickToFront(window)) return ::testing::AssertionFailure() << "a click did not make it active";
  return InFront(window);
}

// Maximised, a batch extracted: Report Speed Dial, its button 4 (Advance Analysis), then
// Question Analysis 1 and 2 from the Data window's menu. Advance Analysis is not kept on top
// for having been opened from the dial; each window opens whole on the screen with its title
// bar in sight, and a click on each brings it in front of the others. Question Analysis
// opened under Advance Analysis, which the dial had made stay on top, and no click raised it.
TEST(WindowsKeptOnTop, AWindowOpenedFromADialComesInFrontAtAClick) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "stacking is the window manager's";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  ASSERT_TRUE(FillsTheScreen(w));
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data);
  std::vector<WindowCommand> c =
      ResultWindowCommands(p, dir.path(), {"Results > Report Speed Dial", "Question Analysis 1", "Question Analysis 2"});
  ASSERT_EQ(c.size(), 3u);
  c[0].use();
  auto* dial = static_cast<SpeedDialWindow*>(c[0].window());
  ASSERT_TRUE(dial && WaitFor([&] { return dial->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(dial));
  ASSERT_TRUE(testing::ClickToFront(dial));
  QTest::mouseClick(dial->Button(4), Qt::LeftButton);
  QWidget* advance = data->Analyses->AnalysisWindow();
  ASSERT_TRUE(advance && WaitFor([&] { return advance->isVisible(); }));
  EXPECT_TRUE(WholeWithItsTitleBarInSight(advance));
  EXPECT_FALSE(KeptOnTop(advance));
  std::vector<QWidget*> opened = {advance};
  for (int i : {1, 2}) {
    SCOPED_TRACE(c[i].name);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c[i].use();
    QWidget* shown = c[i].window();
    ASSERT_TRUE(shown && WaitFor([&] { return shown->isVisible(); }));
    EXPECT_TRUE(WholeWithItsTitleBarInSight(shown));
    opened.push_back(shown);
  }
  // The user clicks from one to the other: each comes in front.
  for (QWidget* shown : opened) EXPECT_TRUE(InFrontAfterAClick(shown)) << shown->windowTitle().toStdString();
  for (QWidget* shown : opened) EXPECT_TRUE(InFrontAfterAClick(shown)) << shown->windowTitle().toStdString();
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// The template opened by argument, in the window that size it starts at, a batch extracted,
// both speed dials up over its middle: Multi Rank, Statistics, Advance Analysis and Join
// each open whole on the screen, clear of the dials, which are kept on top, and come in front
// at a click. They opened with their title bar buttons, and Join with its first columns,
// under the Report Speed Dial.
TEST(WindowsKeptOnTop, WindowsOpenClearOfTheDials) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p({tpl.string()});
  MainWindow& w = *p.window;
  ASSERT_FALSE(w.isMaximized());
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  w.CounterView->close();
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data);
  std::vector<WindowCommand> cases = ResultWindowCommands(
      p, dir.path(),
      {"Results > Report Speed Dial", "Results > Verification Speed Dial", "Results > Multi Rank", "Statistics",
       "Results > Join"});
  ASSERT_EQ(cases.size(), 5u);
  cases.insert(cases.begin() + 4, {"Advance Analysis",
                                   [&] {
                                     p.ClickTab(1);
                                     data->findChild<QAction*>("Ujiananalisis1")->trigger();
                                   },
                                   [data] { return static_cast<QWidget*>(data->Analyses->AnalysisWindow()); }});
  std::vector<QWidget*> dials;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    cases[i].use();
    QWidget* dial = cases[i].window();
    ASSERT_TRUE(dial && WaitFor([&] { return dial->isVisible(); }));
    ASSERT_TRUE(testing::WaitUntilManaged(dial));
    ASSERT_TRUE(KeptOnTop(dial));
    dials.push_back(dial);
  }
  ASSERT_FALSE(dials[0]->frameGeometry().intersects(dials[1]->frameGeometry()));
  for (size_t i = 2; i < cases.size(); ++i) {
    const WindowCommand& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c.use();
    QWidget* shown = c.window();
    ASSERT_TRUE(shown && WaitFor([&] { return shown->isVisible(); }));
    EXPECT_TRUE(WholeWithItsTitleBarInSight(shown));
    for (QWidget* dial : dials)
      EXPECT_FALSE(shown->frameGeometry().intersects(dial->frameGeometry()))
          << Describe(shown->frameGeometry()) << " under " << dial->windowTitle().toStdString() << " at "
          << Describe(dial->frameGeometry());
    EXPECT_TRUE(InFrontAfterAClick(shown));
    shown->hide();
  }
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Drags the window by its title bar, as the user does, to where it lies partly over `other`:
// whole on the screen, clear of the main window's menus and tool bars, with no window kept on
// top over its title bar. False when no such place is found or the window does not stand there.
bool DragPartlyOver(MainWindow& w, QWidget* window, QWidget* other) {
  const QRect area = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry(), target = other->frameGeometry();
  const int title = window->geometry().top() - frame.top();
  std::vector<QRect> onTop;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != window && t->isVisible() && !t->isMinimized() && KeptOnTop(t)) onTop.push_back(t->frameGeometry());
  const std::vector<QRect> bars = CommandBars(w);
  auto meets = [](const QRect& r, const std::vector<QRect>& rects) {
    return std::any_of(rects.begin(), rects.end(), [&](const QRect& o) { return o.intersects(r); });
  };
  for (int dy = 0; dy <= target.height(); dy += 20)
    for (int dx : {target.width() / 2, -target.width() / 2, 0, target.width() / 4, -target.width() / 4}) {
      const QRect r(target.center() + QPoint(dx, -target.height() / 2 + dy) - QPoint(frame.width() / 2, 0), frame.size());
      if (!area.contains(r) || meets(r, bars) || meets(QRect(r.topLeft(), QSize(r.width(), title)), onTop) ||
          !r.intersects(target) || r.topLeft() == frame.topLeft())
        continue;
      window->windowHandle()->setFramePosition(r.topLeft());
      return WaitFor([&] { return window->frameGeometry() == r; });
    }
  return false;
}

// Maximised, a batch extracted, Question Analysis 1 up: Statistics from the Report Speed
// Dial's button 3 and Advance Analysis from its button 4, each dragged by the user partly over
// Question Analysis 1, minimised with its title bar's button and brought back by its button;
// Question Analysis 2 and Multi Rank from their menus, each moved and made larger by the user,
// minimised and brought back by their menus: each comes back where the user left it, at the
// size left. Statistics and Advance Analysis came back at the place they first opened at.
TEST(WindowsKeptOnTop, AWindowBroughtBackStandsWhereTheUserLeftIt) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  ASSERT_TRUE(FillsTheScreen(w));
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  DataWindow* data = p.results.ExistingDataWindow();
  ASSERT_TRUE(data);
  std::vector<WindowCommand> found = ResultWindowCommands(
      p, dir.path(), {"Results > Report Speed Dial", "Question Analysis 1", "Question Analysis 2", "Results > Multi Rank"});
  ASSERT_EQ(found.size(), 4u);
  found[0].use();
  auto* dial = static_cast<SpeedDialWindow*>(found[0].window());
  ASSERT_TRUE(dial && WaitFor([&] { return dial->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(dial));
  found[1].use();
  QWidget* analysis = found[1].window();
  ASSERT_TRUE(analysis && WaitFor([&] { return analysis->isVisible(); }));
  ASSERT_TRUE(testing::WaitUntilManaged(analysis));
  auto press = [&](int n) {
    ASSERT_TRUE(testing::ClickToFront(dial));
    QTest::mouseClick(dial->Button(n), Qt::LeftButton);
  };
  const struct Case {
    WindowCommand command;
    bool overTheAnalysis;  // dragged partly over Question Analysis 1, else moved a little and made larger
  } cases[] = {
      {{"Report Speed Dial > 3 (Statistics)", [&] { press(3); },
        [data] { return static_cast<QWidget*>(data->ListViews().Statistics); }},
       true},
      {{"Report Speed Dial > 4 (Advance Analysis)", [&] { press(4); },
        [data] { return static_cast<QWidget*>(data->Analyses->AnalysisWindow()); }},
       true},
      {found[2], false},
      {found[3], false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.name);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c.command.use();
    QWidget* shown = c.command.window();
    ASSERT_TRUE(shown && WaitFor([&] { return shown->isVisible(); }));
    ASSERT_TRUE(WholeWithItsTitleBarInSight(shown));
    const QRect first = shown->frameGeometry();
    if (c.overTheAnalysis) {
      ASSERT_TRUE(DragPartlyOver(w, shown, analysis)) << "not dragged from " << Describe(first) << " over "
                                                      << Describe(analysis->frameGeometry());
    } else {
      ASSERT_TRUE(testing::MoveAsTheUserDoes(shown)) << "not moved from " << Describe(first);
    }
    const QRect left = shown->frameGeometry();
    ASSERT_NE(left, first) << "no room to move it";
    Minimise(shown);
    ASSERT_TRUE(testsupport::ActivateWindow(&w));
    c.command.use();
    ASSERT_TRUE(WaitFor([&] { return shown->isVisible() && !shown->isMinimized() && !testing::HeldMinimised(shown); }))
        << "still minimised";
    ASSERT_TRUE(testing::WaitUntilManaged(shown));
    std::string onTop;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && KeptOnTop(t)) onTop += " " + t->windowTitle().toStdString() + " at " + Describe(t->frameGeometry());
    EXPECT_EQ(Describe(shown->frameGeometry()), Describe(left))
        << "first opened at " << Describe(first) << "; kept on top:" << onTop;
    shown->hide();
  }
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

// Maximised, Option > Processor, "Show" ticked, a batch extracted, then on the "Data Process"
// page the Data window's Statistics: it opens clear of the corner snap's window, which is
// kept on top, and that window stays in its column, clear of the grids. It stepped aside for
// Statistics onto the Final Score grid's Score and Empty columns.
TEST(WindowsKeptOnTop, StatisticsLeaveTheCornerSnapInItsColumn) {
  testsupport::StartTestApp("windows_test");
  if (!OnDesktop()) GTEST_SKIP() << "placement is judged on a desktop with a window manager";
  TempDir dir;
  const fs::path tpl = Batch(dir.path(), "exam", {"10001", "10002"});
  Program p;
  MainWindow& w = *p.window;
  ASSERT_TRUE(FillsTheScreen(w));
  QCursor::setPos(w.mapToGlobal(QPoint(0, 0)));
  TickOption(p, "Processor", "AjustShow");
  p.Extract(tpl);
  ASSERT_EQ(w.findChild<QListWidget*>("katalog1")->count(), 2);
  auto* snap = w.findChild<QWidget*>("TPeb_ujung");
  ASSERT_TRUE(snap && snap->isVisible()) << "no corner snap window";
  ASSERT_TRUE(testing::WaitUntilManaged(snap));
  p.ClickTab(1);
  std::vector<std::string> covered = ListsCovered(w, snap, "Data Process");
  ASSERT_TRUE(covered.empty()) << covered.front();
  const std::vector<WindowCommand> c = ResultWindowCommands(p, dir.path(), {"Statistics"});
  ASSERT_EQ(c.size(), 1u);
  c[0].use();
  QWidget* statistics = c[0].window();
  ASSERT_TRUE(statistics && WaitFor([&] { return statistics->isVisible(); }));
  EXPECT_TRUE(WholeWithItsTitleBarInSight(statistics));
  EXPECT_FALSE(statistics->frameGeometry().intersects(snap->frameGeometry()))
      << "Statistics at " << Describe(statistics->frameGeometry()) << " under the corner snap at "
      << Describe(snap->frameGeometry());
  covered = ListsCovered(w, snap, "Data Process, Statistics open");
  EXPECT_TRUE(covered.empty()) << covered.front();
  EXPECT_TRUE(p.messages.empty()) << p.messages.front();
}

}  // namespace
}  // namespace qvr
