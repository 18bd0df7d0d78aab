// The QApplication a test program's window tests run in.
#pragma once

#include <QApplication>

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

}  // namespace qvr::testsupport
