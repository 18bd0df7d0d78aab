// What the results windows' end-to-end tests share: the application they run in and a host
// that records the messages and status texts a user would see.
#pragma once

#include <QApplication>

#include <string>
#include <vector>

#include "results/data/datahost.h"

namespace qvr::testsupport {

// Creates the test program's QApplication once; `name` stands in its argument list.
inline void StartResultsApp(const char* name) {
  static int argc = 1;
  static std::string program;
  static char* argv[] = {nullptr, nullptr};
  if (QCoreApplication::instance()) return;
  program = name;
  argv[0] = program.data();
  new QApplication(argc, argv);
}

class RecordingDataHost : public DataWindowHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
};

}  // namespace qvr::testsupport
