/*
 * Tests PopupButtonModel with the items of a verification button. VerifyButton builds the button
 * in its start state, and Hidden lists hidden item names in menu order. A table of steps drives
 * clicks and presses on one model, checking after each step which item ran, the caption and the
 * hidden items. Further tests cover two items sharing a caption, an item added after adoption, and
 * out-of-range indexes.
 */
#include "extractor/toolbar_adopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvr {
namespace {

PopupButtonModel VerifyButton() {
  PopupButtonModel m;
  for (const auto& [name, caption] : std::vector<std::pair<std::string, std::string>>{
           {"Verify1", "Verify"}, {"Check1", "Check"}, {"Empty1", "Empty"},
           {"Multiple1", "Multiple"}, {"Warning1", "Warning"}, {"BadID1", "Bad ID"},
           {"Doublex1", "Double"}, {"InvalidID1", "Invalid ID"},
           {"UnRegisterID1", "Un Registered ID"}})
    m.AddItem(name, caption);
  // The start state: the button stands for Verify and its item is hidden. The previous caption is
  // empty, so no item is shown again.
  m.Adopt(m.Find("Verify1"));
  return m;
}

std::vector<std::string> Hidden(const PopupButtonModel& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.Count(); ++i)
    if (!m.Visible(i)) out.push_back(m.Name(i));
  return out;
}

struct Step {
  const char* what;
  // A null item makes the loop call Press, which returns the current item and changes nothing.
  const char* item;  // nullptr: a press on the button
  ClickSource source;
  const char* runs;
  const char* caption;
  std::vector<std::string> hidden;
};

TEST(PopupButtonModel, ClicksAdoptUnlessTheyComeFromTheButton) {
  PopupButtonModel m = VerifyButton();
  EXPECT_EQ(m.Caption(), "Verify");
  EXPECT_EQ(Hidden(m), std::vector<std::string>{"Verify1"});
  const Step steps[] = {
      {"a press runs the button's own item", nullptr, ClickSource::ToolButton, "Verify1", "Verify", {"Verify1"}},
      {"choosing Check from the menu", "Check1", ClickSource::MenuItem, "Check1", "Check", {"Check1"}},
      {"the press now opens Check, menu as it was", nullptr, ClickSource::ToolButton, "Check1", "Check", {"Check1"}},
      {"a tool button's click does not adopt", "Empty1", ClickSource::ToolButton, "Empty1", "Check", {"Check1"}},
      {"code without sender adopts", "Empty1", ClickSource::Code, "Empty1", "Empty", {"Empty1"}},
      {"the same item again stays hidden", "Empty1", ClickSource::Code, "Empty1", "Empty", {"Empty1"}},
      {"back to the button's first item", "Verify1", ClickSource::MenuItem, "Verify1", "Verify", {"Verify1"}},
      {"an item that opens nothing still adopts", "UnRegisterID1", ClickSource::MenuItem, "UnRegisterID1",
       "Un Registered ID", {"UnRegisterID1"}},
  };
  // The steps share one model, so each step starts from the state the step before left.
  for (const Step& s : steps) {
    const int ran = s.item ? m.Click(m.Find(s.item), s.source) : m.Press();
    // Stops the step before Name would throw on a -1 index.
    ASSERT_GE(ran, 0) << s.what;
    EXPECT_EQ(m.Name(ran), s.runs) << s.what;
    EXPECT_EQ(m.Caption(), s.caption) << s.what;
    EXPECT_EQ(Hidden(m), s.hidden) << s.what;
  }
}

// Adopting C shows the first item captioned "Same", which is A. B stays hidden beside C, although
// B was the item adopted.
TEST(PopupButtonModel, ThePreviousCaptionBringsBackItsFirstItemOnly) {
  // Two items with one caption: the first of them comes back, whichever was adopted.
  PopupButtonModel m;
  m.AddItem("A", "Same");
  m.AddItem("B", "Same");
  m.AddItem("C", "Other");
  m.Adopt(m.Find("B"));
  m.Adopt(m.Find("C"));
  EXPECT_EQ(Hidden(m), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(m.Caption(), "Other");
}

TEST(PopupButtonModel, AnItemAddedLaterIsOfferedAndCanBeAdopted) {
  PopupButtonModel m;
  m.AddItem("Extract2", "Extract");
  m.AddItem("ExtractLastScan1", "Extract Last Scanned");
  m.Adopt(m.Find("Extract2"));
  // An item added after adoption starts visible and does not change what Press returns.
  const int parallel = m.AddItem("ExtractParallel1", "Extract Parallel");
  EXPECT_TRUE(m.Visible(parallel));
  EXPECT_EQ(m.Press(), m.Find("Extract2"));
  m.Click(parallel, ClickSource::MenuItem);
  EXPECT_EQ(m.Caption(), "Extract Parallel");
  EXPECT_EQ(Hidden(m), std::vector<std::string>{"ExtractParallel1"});
  EXPECT_EQ(m.Press(), parallel);
  // An unknown item changes nothing.
  m.Adopt(-1);
  m.Adopt(7);
  EXPECT_EQ(m.Press(), parallel);
}

}  // namespace
}  // namespace qvr
