// The results side's report asks the main window whether the user may print.
#include <gtest/gtest.h>

#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"

namespace qvr {
namespace {

class RightsHost : public testing::RecordingHost {
 public:
  bool HasRight(const std::string& right) const override {
    asked.push_back(right);
    return granted;
  }
  bool granted = false;
  mutable std::vector<std::string> asked;
};

TEST(ReportRights, PrintingAsksTheHostForThePrintRight) {
  RightsHost host;
  ResultsSide side(&host);
  // Without the right nothing is printed and nothing else is said.
  EXPECT_TRUE(side.Report().PagesToPrint().empty());
  EXPECT_EQ(host.asked, std::vector<std::string>{"Print"});
  EXPECT_TRUE(host.messages.empty());
  // With it the report goes on to its own checks (no page ticked yet).
  host.granted = true;
  EXPECT_TRUE(side.Report().PagesToPrint().empty());
  EXPECT_EQ(host.messages, std::vector<std::string>{"Please Checked page(s) to print"});
}

}  // namespace
}  // namespace qvr
