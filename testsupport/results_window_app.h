// What the results windows' end-to-end tests share: a host that records the messages and
// status texts a user would see (the application they run in is testsupport/test_app.h).
#pragma once

#include <string>
#include <vector>

#include "results/data/datahost.h"
#include "testsupport/test_app.h"

namespace qvr::testsupport {

class RecordingDataHost : public DataWindowHost {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
};

}  // namespace qvr::testsupport
