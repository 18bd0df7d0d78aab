// Where the dialog helper opens a dialog: over the window the user acted in, above a window
// that stays on top, over a modal dialog that runs, and back with its keeper afterwards.
#include "engine/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <functional>

#include "testsupport/test_app.h"

namespace qvr {
namespace {

// What a dialog looked like while it ran.
struct Seen {
  QWidget* parent = nullptr;
  bool staysOnTop = false;
  QString title;
};

// Runs `open` and notes the modal dialog it opens, then closes it with Escape.
Seen WhileItRuns(const std::function<void()>& open) {
  Seen seen;
  testsupport::WhenModal([&seen](QWidget* modal) {
    seen.parent = modal->parentWidget();
    seen.staysOnTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.title = modal->windowTitle();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  open();
  return seen;
}

void Activate(QWidget* w) {
  w->show();
  ASSERT_TRUE(testsupport::ActivateWindow(w));
}

TEST(Dialogs, OpenOverTheWindowTheUserActedIn) {
  testsupport::StartTestApp("engine_ui_tests");
  QMainWindow main;
  main.setWindowTitle("Main");
  // A window kept by the main window that stays on top of it, as the Options window does.
  QDialog onTop(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
  onTop.setWindowTitle("On top");
  QDialog plain(&main);
  plain.setWindowTitle("Plain");
  struct Case {
    const char* what;
    QWidget* active;    // the window the user acted in
    QWidget* from;      // what the caller names
    QWidget* parent;    // where the message must open
    bool staysOnTop;
  } cases[] = {
      {"the caller names the main window, the user acted in a window on top of it", &onTop, &main, &onTop, true},
      {"the caller names nothing", &onTop, nullptr, &onTop, true},
      {"a plain window, none on top", &plain, &main, &plain, false},
      {"the caller names a window that the active one keeps", &main, &plain, &plain, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.show();
    plain.show();
    onTop.setVisible(c.staysOnTop);
    Activate(c.active);
    const Seen seen = WhileItRuns([&] { ShowMessageBox(c.from, "Note", "Saved"); });
    EXPECT_EQ(seen.title, "Note");
    EXPECT_EQ(seen.parent, c.parent);
    EXPECT_EQ(seen.staysOnTop, c.staysOnTop);
  }
}

TEST(Dialogs, AMessageOpenedWhileAModalDialogRunsOpensOverIt) {
  testsupport::StartTestApp("engine_ui_tests");
  QMainWindow main;
  Activate(&main);
  QDialog modal(&main);
  modal.setWindowTitle("Modal");
  Seen seen;
  testsupport::WhenModal([&](QWidget*) {
    // The program shows a message for its main window while the dialog runs.
    seen = WhileItRuns([&] { ShowMessageBox(&main, "Note", "Done"); });
    modal.reject();
  });
  RunModal(modal, &main);
  EXPECT_EQ(seen.parent, &modal);
}

TEST(Dialogs, ADialogKeptByAnotherWindowGoesBackToItAfterRunning) {
  testsupport::StartTestApp("engine_ui_tests");
  QMainWindow main;
  main.show();
  QDialog onTop(&main, Qt::Tool | Qt::WindowStaysOnTopHint);
  Activate(&onTop);
  QPointer<QDialog> kept = new QDialog(&main);
  kept->setWindowTitle("Kept");
  const Qt::WindowFlags flags = kept->windowFlags();
  const Seen seen = WhileItRuns([&] { RunModal(*kept); });
  EXPECT_EQ(seen.parent, &onTop);
  EXPECT_TRUE(seen.staysOnTop);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->parentWidget(), &main);
  EXPECT_EQ(kept->windowFlags(), flags);
}

TEST(Dialogs, AnswersComeBackAsTheUserGaveThem) {
  testsupport::StartTestApp("engine_ui_tests");
  QMainWindow main;
  Activate(&main);
  auto answer = [](const std::function<void(QWidget*)>& how) { testsupport::WhenModal(how); };
  answer([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_FALSE(AskYesNo(&main, "Delete", "Sure?"));
  answer([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
  EXPECT_TRUE(AskYesNo(&main, "Delete", "Sure?"));
  answer([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_FALSE(AskText(&main, "Name", "Name", "a").has_value());
  answer([](QWidget* w) {
    QTest::keyClick(w->focusWidget(), Qt::Key_End);
    QTest::keyClicks(w->focusWidget(), "bc");
    QTest::keyClick(w, Qt::Key_Return);
  });
  EXPECT_EQ(AskText(&main, "Name", "Name", "a").value_or(""), "abc");
}

}  // namespace
}  // namespace qvr
