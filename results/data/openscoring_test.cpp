/*
 * Checks that opening a project leaves the grids exactly as a second full scoring would. Each case
 * writes a one-block template with its own [Global] and [Bobot] text, a sheet list and optional
 * extra files. It opens the project, takes a snapshot of every grid and scoring input, calls
 * ScoringToggled, and compares a new snapshot with the first. Each case runs twice, with the
 * host's MessageNoKey off and then on. The host's message count is also checked, so that what one
 * scoring tells the user is not missing from the opening.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::RecordingHost;
using testing::WriteText;

// Everything a scoring leaves in the grids: every cell, size and fixed row count.
std::vector<std::string> Everything(const DataWindowState& d) {
  // Each grid appears under its own label, so a mismatch in the snapshot shows which grid changed.
  std::vector<std::string> out;
  const std::pair<const char*, const StringGrid*> grids[] = {
      {"sgid", &d.IdGrid},       {"sghasil", &d.AnswerGrid},     {"sgindeks", &d.ScoreGrid},
      {"sgtemp", &d.SideBySideGrid},   {"sgbobot", &d.WeightRow},     {"sgRAWDATA", &d.RawGrid},
      {"sgx", &d.FullCatalogue.Grid},  {"sgKonyol", &d.FullCatalogue.SortedKeySheets}};
  // The snapshot covers size, fixed rows, every column width, every row height and the row text,
  // so a change in layout fails the test just as a change in content does.
  for (const auto& [name, g] : grids) {
    out.push_back(std::string(name) + " " + std::to_string(g->ColCount()) + "x" + std::to_string(g->RowCount()) +
                  " fixed " + std::to_string(g->FixedRows()));
    for (int c = 0; c < g->ColCount(); ++c) out.push_back(name + std::string(" width ") + std::to_string(g->ColWidth(c)));
    for (int r = 0; r < g->RowCount(); ++r)
      out.push_back(name + std::string(" ") + std::to_string(g->RowHeight(r)) + ": " + g->RowText(r));
  }
  // The scoring inputs and the last error are joined with "|", so a difference in any one of them
  // changes this single entry.
  out.push_back("inputs " + d.RightScore + "|" + d.WrongScore + "|" + d.Divisor + "|" + d.OptionLetters + "|" +
                std::to_string(d.OptionCount) + "|" + d.LastScoreError);
  for (const std::string& p : d.RightWrongPatterns) out.push_back("pattern " + p);
  for (int r : d.ScoreFailedRows) out.push_back("failed " + std::to_string(r));
  return out;
}

// Opening a project scores it once where scoring it again with the weights just written
// into its template would give the same: the grids after opening are the grids a second
// full scoring gives, whatever the template holds.
TEST(OpenScoring, TheOpenedGridsAreTheGridsOfAnotherFullScoring) {
  // more runs against the fixture after the catalogue is written and before the project opens, so
  // it can add a limit, answer or conversion file; nullptr adds nothing.
  struct Case {
    const char* what;
    std::string global;
    std::string bobot;
    std::vector<std::vector<std::string>> sheets;
    std::function<void(ProjectFixture&)> more;
  };
  const std::vector<std::vector<std::string>> sheets = {
      {"000", "", "ACDCE"}, {"0012", "B", "AB C*"}, {"0013", "C", "ACDCE"}, {"0014", "D", "EEEEE"}};
  const Case cases[] = {
      {"no weights yet", "pagetype=1\r\nIDKEY=000", "", sheets, nullptr},
      {"weights, marks and a divisor", "pagetype=1\r\nIDKEY=000",
       "[Bobot]\r\nBobot=1,2,,0,3\r\nBonusCancel=b,,c\r\nBenar=2\r\nSalah=-1\r\nDivisor100=7\r\n", sheets, nullptr},
      {"a divisor of 0, found from the first sheet", "pagetype=1\r\nIDKEY=000",
       "[Bobot]\r\nBobot=1,1,1,0,0\r\nDivisor100=0\r\n", sheets, nullptr},
      {"an empty divisor", "pagetype=1\r\nIDKEY=000", "[Bobot]\r\nDivisor100=\r\nBenar=3\r\n", sheets, nullptr},
      {"Benar 0 and no divisor", "pagetype=1\r\nIDKEY=000", "[Bobot]\r\nBenar=0\r\n", sheets, nullptr},
      {"a bad Benar", "pagetype=1\r\nIDKEY=000", "[Bobot]\r\nBenar=x\r\n", sheets, nullptr},
      {"fewer weights than items and a quoted mark", "pagetype=1\r\nIDKEY=000",
       "[Bobot]\r\nBobot=2,2\r\nBonusCancel=\"b c\",b\r\n", sheets, nullptr},
      {"no key sheet", "pagetype=1\r\nIDKEY=999", "", sheets, nullptr},
      {"an unread sheet", "pagetype=1\r\nIDKEY=000", "",
       {{"000", "", "ACDCE"}, {"UNREAD", "", ""}, {"0013", "C", "ACDCE"}}, nullptr},
      {"a limit file", "pagetype=1\r\nIDKEY=000", "", sheets,
       [](ProjectFixture& p) { WriteText(p.dir / "exam.lim", "[limit]\r\nrow=3\r\n"); }},
      {"an answer file", "pagetype=1\r\nIDKEY=000", "", sheets,
       [](ProjectFixture& p) { WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=1\r\n[1]\r\nJ1=EDCBA\r\n"); }},
      {"a conversion table", "pagetype=1\r\nIDKEY=000\r\nConvertionTable=conv.txt", "", sheets,
       [](ProjectFixture& p) { WriteText(p.dir / "conv.txt", "0;10\r\n1;20\r\n2;30\r\n3;40\r\n4;50\r\n5;60\r\n"); }},
  };
  for (const Case& c : cases) {
    // Whether the host asks for a message when no key is found can change what a scoring reports,
    // so every case is checked both ways.
    for (bool messageNoKey : {false, true}) {
      // A new fixture for each run gives a fresh temporary folder, so no template or file written
      // by an earlier run is read.
      ProjectFixture p;
      p.WriteTemplate(c.global, {{"J1", 5}}, c.bobot);
      p.WriteHeader({"ID", "IDNAME", "J1"});
      p.WriteCatalogue(c.sheets);
      if (c.more) c.more(p);
      RecordingHost host;
      host.messageNoKey = messageNoKey;
      DataWindowState data{&host};
      data.OpenProcessedData(p.templatePath, false, false);
      const std::vector<std::string> opened = Everything(data);
      // told counts only the messages recorded while opening; the messages from the extra scoring
      // come after it.
      const size_t told = host.messages.size();
      data.ScoringToggled();
      EXPECT_EQ(Everything(data), opened) << c.what;
      // A scoring that tells the user something is never left out of an opening.
      const size_t perScoring = host.messages.size() - told;
      // If the extra scoring adds 1 message, the opening must have added at least 2. A scoring
      // that adds none passes whatever the opening reported.
      EXPECT_GE(told, perScoring * 2) << c.what;
    }
  }
}

}  // namespace
}  // namespace qvr
