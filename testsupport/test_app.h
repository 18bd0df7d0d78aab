// The QApplication a test program's window tests run in.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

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
// became so within a second (another window's activation still under way, as when a test
// has just shown its main window, may take it back once: it is asked again).
inline bool ActivateWindow(QWidget* window) {
  QElapsedTimer clock;
  clock.start();
  while (QApplication::activeWindow() != window && clock.elapsed() < 1000) {
    window->activateWindow();
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 10) QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return QApplication::activeWindow() == window;
}

// Runs fn once a modal window other than `besides` is showing: answers the dialog that the
// next click or command opens, as the user would.
inline void WhenModal(std::function<void(QWidget*)> fn, QWidget* besides = nullptr) {
  QTimer::singleShot(0, [fn, besides] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == besides) {
      WhenModal(fn, besides);
      return;
    }
    fn(modal);
  });
}

}  // namespace qvr::testsupport
