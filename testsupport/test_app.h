// The QApplication a test program's window tests run in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace qvr::testsupport {

// Creates the test program's QApplication once, whichever test needs it first; `name`
// stands in its argument list. Never destroyed: a static application object would be
// destroyed at exit after Qt's own globals, and crash there.
inline void StartTestApp(const char* name) {
  static int argc = 1;
  static std::string program;
  static char* argv[] = {nullptr, nullptr};
  if (QCoreApplication::instance()) return;
  program = name;
  argv[0] = program.data();
  new QApplication(argc, argv);
}

// Makes the window the active one, as the user's click into it does, and says whether it
// became so within five seconds. A window just shown is first waited for until it is on the
// screen (a desktop's window manager takes it up a moment later, and cannot activate it
// before); another window's activation still under way, as when a test has just shown its
// main window, may take it back once: it is asked again.
inline bool ActivateWindow(QWidget* window) {
  constexpr int kWaitMs = 5000;
  QElapsedTimer clock;
  clock.start();
  if (window->windowHandle()) (void)QTest::qWaitFor([window] { return window->windowHandle()->isExposed(); }, kWaitMs);
  while (QApplication::activeWindow() != window && clock.elapsed() < kWaitMs) {
    window->activateWindow();
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 10) QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return QApplication::activeWindow() == window;
}

// How many times `part` stands in `text`, not overlapping.
inline size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// What the program said, one message a line, for the message of a failed check.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Answering dialogs.
//
// A test that answers a dialog answers the very dialog it waits for, as a user does: once
// that dialog is up, waiting in its own event loop and holding the keyboard, whatever the
// speed of the build. The answer is given from within the dialog's loop (an answer given
// while the dialog is still being shown would close it before its loop starts, and the loop
// would then wait for ever), and after the dialog took the activation that showing it asks
// for (a file dialog, for one, treats a name given to it differently once its name box has
// the keyboard). The answers a test waits for are kept in the order they were asked: a
// dialog goes to the first one that wants it.
//
// A pop-up menu is answered the same way: the next menu to open goes to the first answer
// waiting for a menu, whatever else is up.
//
// An answer that never finds its dialog fails the test that asked for it when that test
// ends; a dialog that no answer wants, while the test waits for another, is named as a
// failure and closed after kUnansweredMs, so the test goes on to its end instead of waiting
// in that dialog's loop for ever.

namespace answers {

// How often a waiting answer looks for its dialog.
constexpr int kLookMs = 5;
// How long a dialog that is up and waiting may go without taking the activation before it is
// answered all the same (some window managers hold the activation back for a while).
constexpr int kActivationMs = 2000;
// How long a dialog no waiting answer wants stays up before the test is failed and the
// dialog closed (Answers::UnansweredMs).
constexpr int kUnansweredMs = 30000;

// A name for a type, for the messages of failed answers.
template <typename T>
std::string TypeName() {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(T).name();
  std::free(name);
  return out;
}

inline std::string Describe(const QWidget* w) {
  if (!w) return "no window";
  std::string out = std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\"";
  if (auto* box = qobject_cast<const QMessageBox*>(w)) out += " saying \"" + box->text().toStdString() + "\"";
  return out;
}

// The answers the tests of this program wait for, and what they know of the windows shown.
class Answers : public QObject {
 public:
  struct Pending {
    std::function<bool(QWidget*)> wanted;
    std::function<void(QWidget*)> answer;
    std::string what;               // the dialog waited for, in words
    QPointer<QWidget> upBefore;     // the modal window up when the answer was asked for
    QPointer<QWidget> besides;      // a window never to answer
    quint64 serial = 0;             // windows shown before the answer was asked for
    const ::testing::TestInfo* test = nullptr;
    bool standing = false;          // answers every dialog it wants until it is taken back
    bool menu = false;              // waits for a pop-up menu, not a modal window
    bool again = false;             // may answer the modal window up when it was asked for
  };

  static Answers& Get() {
    static Answers* answers = new Answers;  // lives as long as the program's application
    return *answers;
  }

  int UnansweredMs = kUnansweredMs;

  const Pending* Add(Pending p) {
    p.upBefore = p.menu ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    p.serial = serial_;
    p.test = ::testing::UnitTest::GetInstance()->current_test_info();
    pending_.push_back(std::make_shared<Pending>(std::move(p)));
    LookLater();
    return pending_.back().get();
  }

  void Remove(const Pending* p) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [p](const auto& q) { return q.get() == p; }),
                   pending_.end());
  }

 private:
  struct Shown {
    quint64 serial = 0;
    int loopLevel = 0;  // the event loop level the window was shown at
  };

  // Fails the test that ends with answers still waiting, and forgets them.
  class TestEnd : public ::testing::EmptyTestEventListener {
   public:
    void OnTestEnd(const ::testing::TestInfo& test) override {
      auto& pending = Get().pending_;
      for (auto it = pending.begin(); it != pending.end();) {
        if ((*it)->test != &test || (*it)->standing) {
          ++it;
          continue;
        }
        ADD_FAILURE() << "the test waited for " << (*it)->what << " to answer, which never came up";
        it = pending.erase(it);
      }
    }
  };

  Answers() {
    qApp->installEventFilter(this);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestEnd);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      auto* w = static_cast<QWidget*>(o);
      if (!shown_.count(w)) connect(w, &QObject::destroyed, this, [this, w] { shown_.erase(w); });
      shown_[w] = {++serial_, QThread::currentThread()->loopLevel()};
    }
    return false;
  }

  // The next look, once: scheduled before an answer runs, so that a dialog the answer opens
  // is looked for from within that dialog's loop.
  void LookLater() {
    if (scheduled_ || pending_.empty()) return;
    scheduled_ = true;
    QTimer::singleShot(kLookMs, this, [this] {
      scheduled_ = false;
      Look();
    });
  }

  // Whether the dialog waits for its user: the top modal window, shown, in its own event loop.
  bool Waiting(QWidget* modal) const {
    if (!modal || !modal->isVisible() || modal != QApplication::activeModalWidget()) return false;
    auto at = shown_.find(modal);
    return at == shown_.end() || QThread::currentThread()->loopLevel() > at->second.loopLevel;
  }

  bool Wants(const Pending& p, QWidget* modal) const {
    if (modal == p.besides) return false;
    if (modal == p.upBefore && !p.again) {
      // Up already when the answer was asked for: only when it has been shown again since.
      auto at = shown_.find(modal);
      if (at == shown_.end() || at->second.serial <= p.serial) return false;
    }
    return p.wanted(modal);
  }

  void Look() {
    LookLater();
    if (LookForMenu()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!Waiting(modal) || inHand_.count(modal)) {
      waitingSince_.invalidate();
      return;
    }
    if (modal != waitingFor_) {
      waitingFor_ = modal;
      waitingSince_.invalidate();
    }
    if (!waitingSince_.isValid()) {
      waitingSince_.start();
      clickedInto_ = false;
    }
    // Answers waiting for one dialog come before those that answer every dialog they want.
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const auto& p) { return !p->menu && !p->standing && Wants(*p, modal); });
    if (it == pending_.end())
      it = std::find_if(pending_.begin(), pending_.end(),
                        [&](const auto& p) { return !p->menu && p->standing && Wants(*p, modal); });
    if (it == pending_.end()) {
      if (waitingSince_.elapsed() < UnansweredMs) return;
      std::string awaited;
      for (const auto& p : pending_) awaited += (awaited.empty() ? "" : ", ") + p->what;
      ADD_FAILURE() << Describe(modal) << " came up unanswered while the test waited for " << awaited
                    << "; it is closed";
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->hide();
      return;
    }
    // A user answers the dialog that has come to the front with the keyboard. A dialog back in
    // front once the one over it has closed gets the activation back from a desktop's window
    // manager; where there is none, from the user's click into it.
    if (QApplication::activeWindow() != modal && waitingSince_.elapsed() < kActivationMs) {
      if ((*it)->again && !clickedInto_) {
        clickedInto_ = true;
        modal->activateWindow();
      }
      return;
    }
    const std::shared_ptr<Pending> p = *it;
    if (!p->standing) pending_.erase(it);
    waitingSince_.invalidate();
    inHand_.insert(modal);
    p->answer(modal);
    inHand_.erase(modal);
  }

  // Gives the pop-up menu open in front, if any, to the first answer waiting for a menu, and
  // says whether it did. A menu takes no activation and may run no loop of its own (one
  // opened with popup() waits in the loop it was opened from): it is answered once it shows.
  bool LookForMenu() {
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu || !menu->isVisible() || inHand_.count(menu)) return false;
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const auto& p) { return p->menu && Wants(*p, menu); });
    if (it == pending_.end()) return false;
    const std::shared_ptr<Pending> p = *it;
    pending_.erase(it);
    inHand_.insert(menu);
    p->answer(menu);
    inHand_.erase(menu);
    return true;
  }

  std::vector<std::shared_ptr<Pending>> pending_;
  std::map<QWidget*, Shown> shown_;
  quint64 serial_ = 0;
  bool scheduled_ = false;
  std::set<QWidget*> inHand_;        // dialogs whose answer runs
  QPointer<QWidget> waitingFor_;     // the dialog last seen waiting
  QElapsedTimer waitingSince_;       // since when it waits
  bool clickedInto_ = false;         // whether it was activated, since then, as a click does
};

}  // namespace answers

// Runs fn on the next modal window other than `besides` that comes up waiting for its user
// (not the one up now, unless it is shown again): answers the dialog that the next click or
// command opens, as the user would.
inline void WhenModal(std::function<void(QWidget*)> fn, QWidget* besides = nullptr) {
  answers::Answers::Pending p;
  p.wanted = [](QWidget*) { return true; };
  p.answer = std::move(fn);
  p.what = "a modal window";
  p.besides = besides;
  answers::Answers::Get().Add(std::move(p));
}

// Runs fn on the next dialog of type T that comes up waiting for its user, as WhenModal does;
// dialogs of other types are left to other answers.
template <typename T, typename F>
void WhenDialog(F fn) {
  answers::Answers::Pending p;
  p.wanted = [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; };
  p.answer = [fn = std::move(fn)](QWidget* w) { fn(dynamic_cast<T*>(w)); };
  p.what = "a " + answers::TypeName<T>();
  answers::Answers::Get().Add(std::move(p));
}

// Runs fn on `dialog`, a modal window up now, once it is again the modal window waiting for
// its user with the keyboard: when the dialog opened over it has closed and its own loop runs
// again, as the user goes on in the dialog beneath. Asked for while `dialog` is already in
// front, it runs as soon as that dialog's loop runs.
inline void WhenInFrontAgain(QWidget* dialog, std::function<void(QWidget*)> fn) {
  answers::Answers::Pending p;
  const QPointer<QWidget> target(dialog);
  p.wanted = [target](QWidget* w) { return w == target; };
  p.answer = std::move(fn);
  p.what = answers::Describe(dialog) + " in front again";
  p.again = true;
  answers::Answers::Get().Add(std::move(p));
}

// While it lives, answers every dialog of type T that comes up waiting for its user and that
// no answer waiting for one dialog wants (see WhenModal), as a user who closes every message
// of a kind as it comes.
template <typename T>
class AnswerEvery {
 public:
  template <typename F>
  explicit AnswerEvery(F fn) {
    answers::Answers::Pending p;
    p.wanted = [](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; };
    p.answer = [fn = std::move(fn)](QWidget* w) { fn(dynamic_cast<T*>(w)); };
    p.what = "every " + answers::TypeName<T>();
    p.standing = true;
    answer_ = answers::Answers::Get().Add(std::move(p));
  }
  ~AnswerEvery() { answers::Answers::Get().Remove(answer_); }
  AnswerEvery(const AnswerEvery&) = delete;
  AnswerEvery& operator=(const AnswerEvery&) = delete;

 private:
  const answers::Answers::Pending* answer_;
};

// Chooses `file` in a file dialog as a user does: its whole path typed into the dialog's name
// box, then the dialog's Open or Save button. A dialog that does not take it fails the test
// and is cancelled.
inline void ChooseFile(QFileDialog* dialog, const std::string& file) {
  const QPointer<QFileDialog> guard(dialog);
  const QString path = QString::fromStdString(file);
  const std::string title = dialog->windowTitle().toStdString();
  if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(path);
  else dialog->selectFile(path);
  QPushButton* go = nullptr;
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox"))
    go = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                         : QDialogButtonBox::Open);
  if (go && go->isEnabled()) QTest::mouseClick(go, Qt::LeftButton);
  else static_cast<QDialog*>(dialog)->accept();
  if (guard && guard->isVisible()) {
    ADD_FAILURE() << "the file dialog \"" << title << "\" did not take " << file;
    guard->reject();
  }
}

// Answers the next file dialog with `file` (see ChooseFile).
inline void WhenFileDialog(const std::string& file) {
  WhenDialog<QFileDialog>([file](QFileDialog* dialog) { ChooseFile(dialog, file); });
}

// Chooses the item `caption` of the pop-up menu that opens next (by the next right click or
// menu button), with the keyboard as a user does: once the menu shows, the item is made
// current and Return pressed. An item that is not there or is disabled fails the test, and
// the menu is closed with Escape; a menu that never opens fails the test when it ends (see
// WhenModal), and a menu open when this is asked for is not the one chosen in.
inline void ChooseInNextMenu(const QString& caption) {
  answers::Answers::Pending p;
  p.menu = true;
  p.wanted = [](QWidget* w) { return qobject_cast<QMenu*>(w) != nullptr; };
  p.answer = [caption](QWidget* w) {
    auto* menu = static_cast<QMenu*>(w);
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption) chosen = a;
    EXPECT_TRUE(chosen && chosen->isEnabled()) << caption.toStdString();
    if (chosen) menu->setActiveAction(chosen);
    QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
  };
  p.what = "a pop-up menu (to choose \"" + caption.toStdString() + "\")";
  answers::Answers::Get().Add(std::move(p));
}

}  // namespace qvr::testsupport
