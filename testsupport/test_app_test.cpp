// The way window tests answer dialogs: each answer goes to the dialog it waits for, from
// within that dialog's own event loop and once the dialog has the keyboard, however fast the
// build; a dialog no answer wants fails the test instead of holding it for ever.
#include "testsupport/test_app.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using testsupport::WhenDialog;
using testsupport::WhenInFrontAgain;
using testsupport::WhenModal;

// A window with a button whose click runs `open`, as a menu item or button of the programs
// runs a dialog; the click returns when the dialog's loop has ended.
struct Window {
  explicit Window(std::function<void()> open) {
    testsupport::StartTestApp("testsupport_tests");
    button.setText("Open");
    QObject::connect(&button, &QPushButton::clicked, open);
    button.show();
    EXPECT_TRUE(testsupport::ActivateWindow(&button));
  }
  void Click() { QTest::mouseClick(&button, Qt::LeftButton); }
  QPushButton button;
};

// Ends every event loop of the test after a while, should a dialog's loop be left waiting:
// the test then fails instead of hanging.
struct LoopGuard {
  LoopGuard() {
    testsupport::StartTestApp("testsupport_tests");
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      fired = true;
      QCoreApplication::exit(1);
    });
    timer.start(20000);
  }
  ~LoopGuard() { EXPECT_FALSE(fired) << "a dialog's loop was left waiting"; }
  QTimer timer;
  bool fired = false;
};

// The file dialog has taken the keyboard (its name box has the focus) when it is answered:
// the chosen file is still what it returns, for an existing file and a new one to save.
TEST(AnsweringDialogs, AFileDialogTakesTheFileTypedIntoIt) {
  TempDir dir;
  const std::string existing = (dir.path() / "list.dbf").string();
  std::ofstream(existing) << "x";
  const std::string fresh = (dir.path() / "new.txt").string();
  struct Case {
    QFileDialog::AcceptMode mode;
    std::string file;
  } cases[] = {{QFileDialog::AcceptOpen, existing}, {QFileDialog::AcceptSave, fresh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LoopGuard guard;
    QString chosen;
    bool focused = false;
    Window w([&] {
      QFileDialog dialog(&w.button, "Open", QString::fromStdString(dir.path().string()));
      dialog.setAcceptMode(c.mode);
      dialog.setFileMode(c.mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
    });
    WhenDialog<QFileDialog>([&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      focused = name && name->hasFocus();
      testsupport::ChooseFile(dialog, c.file);
    });
    w.Click();
    EXPECT_TRUE(focused) << "answered before the dialog had the keyboard";
    EXPECT_EQ(chosen.toStdString(), c.file);
  }
}

// A dialog that runs events as it is shown, modal already but before its loop starts, is
// answered only once its loop runs: an answer given during the showing would close it
// before the loop, which would then wait for ever.
TEST(AnsweringDialogs, ADialogIsAnsweredFromWithinItsOwnLoop) {
  class Slow : public QDialog {
   public:
    void setVisible(bool visible) override {
      QDialog::setVisible(visible);
      if (visible) QTest::qWait(50);  // as a dialog does that fills itself while it opens
    }
  };
  LoopGuard guard;
  int result = -1;
  Window w([&] {
    Slow dialog;
    result = dialog.exec();
  });
  WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
  w.Click();
  EXPECT_EQ(result, QDialog::Accepted);
}

// Answers go to the dialogs of their kind, whichever was asked for first; an answer asked
// for while a dialog is up goes to the next dialog, not to the one up.
TEST(AnsweringDialogs, EachAnswerGoesToTheDialogItWaitsFor) {
  LoopGuard guard;
  std::vector<std::string> order;
  Window w([&] {
    const QString name = QInputDialog::getText(&w.button, "Name", "Name");
    order.push_back("name " + name.toStdString());
    QMessageBox box(QMessageBox::Question, "Keep", "Keep it?", QMessageBox::Yes | QMessageBox::No, &w.button);
    box.exec();
    order.push_back(box.clickedButton() == box.button(QMessageBox::Yes) ? "kept" : "not kept");
  });
  WhenDialog<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  WhenDialog<QInputDialog>([&](QInputDialog* name) {
    WhenModal([&](QWidget* age) {
      order.push_back("asked " + age->windowTitle().toStdString());
      qobject_cast<QDialog*>(age)->reject();
    });
    QInputDialog::getInt(name, "Age", "Age");
    name->setTextValue("ANA");
    name->accept();
  });
  w.Click();
  EXPECT_EQ(order, (std::vector<std::string>{"asked Age", "name ANA", "kept"}));
}

// A dialog that no answer wants, while the test waits for another, fails the test and is
// closed; the answer still waiting then goes to its own dialog.
TEST(AnsweringDialogs, ADialogNoAnswerWantsFailsTheTestAndIsClosed) {
  LoopGuard guard;
  auto& answers = testsupport::answers::Answers::Get();
  answers.UnansweredMs = 200;
  bool answered = false;
  Window w([&] {
    QMessageBox::warning(&w.button, "Surprise", "Not waited for");
    QInputDialog::getText(&w.button, "Name", "Name");
  });
  WhenDialog<QInputDialog>([&](QInputDialog* name) {
    answered = true;
    name->reject();
  });
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    w.Click();
  }
  answers.UnansweredMs = testsupport::answers::kUnansweredMs;
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("\"Surprise\" saying \"Not waited for\""),
            std::string::npos)
      << failures.GetTestPartResult(0).message();
  EXPECT_TRUE(answered);
}

// The user goes on in a dialog once the message opened over it has gone: the answer for the
// dialog beneath runs after the message is closed, from within the dialog's own loop (not
// from the message's loop still ending), and the dialog's own answer is not given to it again.
TEST(AnsweringDialogs, TheDialogBeneathIsAnsweredOnceTheOneOverItHasClosed) {
  LoopGuard guard;
  QPointer<QMessageBox> message;
  int dialogLoop = -1;
  int answeredAt = -2;
  bool messageGone = false;
  std::vector<std::string> order;
  Window w([&] {
    QDialog dialog(&w.button);
    dialog.setWindowTitle("Barcode");
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, [&] {
      QMessageBox box(QMessageBox::Warning, "Barcode", "Cannot draw this text", QMessageBox::Ok, &dialog);
      message = &box;
      box.exec();
      order.push_back("message closed");
    });
    order.push_back(dialog.exec() == QDialog::Accepted ? "accepted" : "rejected");
  });
  WhenModal([&](QWidget* dialog) {
    dialogLoop = QThread::currentThread()->loopLevel();
    WhenInFrontAgain(dialog, [&](QWidget* again) {
      answeredAt = QThread::currentThread()->loopLevel();
      messageGone = !message || !message->isVisible();
      order.push_back("answered again");
      qobject_cast<QDialog*>(again)->accept();
    });
    WhenDialog<QMessageBox>([&](QMessageBox* box) {
      order.push_back("message answered");
      box->accept();
    });
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
  });
  w.Click();
  EXPECT_EQ(order, (std::vector<std::string>{"message answered", "message closed", "answered again", "accepted"}));
  EXPECT_TRUE(messageGone);
  EXPECT_EQ(answeredAt, dialogLoop);
}

// A menu whose items say what was chosen in it.
struct Menu : QMenu {
  Menu(const std::string& name, std::vector<std::string>& chosen) {
    for (const char* item : {"Keep", "Drop"})
      QObject::connect(addAction(item), &QAction::triggered,
                       [&chosen, name, item] { chosen.push_back(name + " " + item); });
  }
};

// The item is chosen in the menu that opens next, however late it opens, whether the menu
// runs a loop of its own or waits in the loop it was opened from; a menu open when the choice
// was asked for is not the one chosen in.
TEST(AnsweringDialogs, AMenuItemIsChosenInTheMenuThatOpensNext) {
  for (const bool ownLoop : {true, false}) {
    SCOPED_TRACE(ownLoop ? "a menu with its own loop" : "a menu waiting in its opener's loop");
    LoopGuard guard;
    std::vector<std::string> chosen;
    Menu open("open", chosen), next("next", chosen);
    Window w([&] {
      QTest::qWait(50);  // as a slow window does before it opens its menu
      if (ownLoop) next.exec(w.button.mapToGlobal(QPoint(4, 4)));
      else next.popup(w.button.mapToGlobal(QPoint(4, 4)));
    });
    open.popup(w.button.mapToGlobal(QPoint(8, 8)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isVisible(); }, 5000));
    testsupport::ChooseInNextMenu("Drop");
    QTest::qWait(50);  // the open menu is not chosen in meanwhile
    open.close();
    w.Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chosen.empty(); }, 5000));
    EXPECT_EQ(chosen, std::vector<std::string>{"next Drop"});
  }
}

// Run only by the next test, in a program of their own: an answer whose dialog never comes,
// then a test whose dialog comes and is answered by its own answer; the same for a menu.
TEST(AnsweringDialogsProbe, DISABLED_1_TheDialogNeverComes) {
  testsupport::StartTestApp("testsupport_tests");
  WhenModal([](QWidget*) { std::fprintf(stderr, "the first test's answer ran\n"); });
}

TEST(AnsweringDialogsProbe, DISABLED_2_ADialogComes) {
  LoopGuard guard;
  Window w([] { QMessageBox::information(nullptr, "Note", "Noted"); });
  WhenDialog<QMessageBox>([](QMessageBox* box) {
    std::fprintf(stderr, "the second test's answer ran\n");
    box->accept();
  });
  w.Click();
}

TEST(AnsweringDialogsProbe, DISABLED_3_TheMenuNeverComes) {
  testsupport::StartTestApp("testsupport_tests");
  testsupport::ChooseInNextMenu("Keep");
}

TEST(AnsweringDialogsProbe, DISABLED_4_AMenuComes) {
  LoopGuard guard;
  std::vector<std::string> chosen;
  Menu menu("menu", chosen);
  Window w([&] { menu.exec(w.button.mapToGlobal(QPoint(4, 4))); });
  testsupport::ChooseInNextMenu("Drop");
  w.Click();
  for (const std::string& c : chosen) std::fprintf(stderr, "chosen: %s\n", c.c_str());
}

// An answer whose dialog or menu never came fails the test that asked for it, and is not
// given to a dialog or menu of a later test.
TEST(AnsweringDialogs, AnAnswerWhoseDialogNeverCameFailsItsTestOnly) {
  testsupport::StartTestApp("testsupport_tests");
  QProcess probe;
  probe.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=AnsweringDialogsProbe.*"});
  ASSERT_TRUE(probe.waitForFinished(60000));
  const std::string out = (probe.readAllStandardOutput() + probe.readAllStandardError()).toStdString();
  EXPECT_NE(out.find("the test waited for a modal window to answer, which never came up"), std::string::npos) << out;
  EXPECT_NE(out.find("[  FAILED  ] AnsweringDialogsProbe.DISABLED_1_TheDialogNeverComes"), std::string::npos) << out;
  EXPECT_NE(out.find("[       OK ] AnsweringDialogsProbe.DISABLED_2_ADialogComes"), std::string::npos) << out;
  EXPECT_NE(out.find("the second test's answer ran"), std::string::npos) << out;
  EXPECT_EQ(out.find("the first test's answer ran"), std::string::npos) << out;
  EXPECT_NE(out.find("the test waited for a pop-up menu (to choose \"Keep\") to answer, which never came up"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[  FAILED  ] AnsweringDialogsProbe.DISABLED_3_TheMenuNeverComes"), std::string::npos) << out;
  EXPECT_NE(out.find("[       OK ] AnsweringDialogsProbe.DISABLED_4_AMenuComes"), std::string::npos) << out;
  EXPECT_NE(out.find("chosen: menu Drop"), std::string::npos) << out;
  EXPECT_EQ(out.find("chosen: menu Keep"), std::string::npos) << out;
}

}  // namespace
}  // namespace qvr
