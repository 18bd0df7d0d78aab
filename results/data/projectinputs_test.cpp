/*
 * Checks the project readers and the raw-grid fill. Each test builds a project on disk with
 * ProjectFixture (template, catalogue header, catalogue) and drives a DataWindowState whose
 * RecordingHost collects every message shown. The Inputs fixture reads the page type and then the
 * header before each test's own reads, because LoadWeights, item values and item counts all work
 * on the item fields the header sets. The last test measures peak allocation to show that
 * oversized template elements are refused on the results paths without building anything of their
 * size.
 */
#include <gtest/gtest.h>

#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "testsupport/alloc_meter.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

struct Inputs : ::testing::Test {
  // Writes a template with one J1 element of the given item count plus any extra sections, and a
  // header of ID, IDNAME, J1, so the item range is column 2 alone.
  void Load(const std::string& global, const std::string& extra = "", int items = 4) {
    p.WriteTemplate(global, {{"J1", items}}, extra);
    p.WriteHeader({"ID", "IDNAME", "J1"});
    data.ReadPageType(p.templatePath);
    data.LoadCatalogueHeader(p.templatePath);
  }
  // Row 0 holds the weights; row 1 holds the bonus/cancel marks.
  std::vector<std::string> Weights() { return data.WeightRow.Row(0); }
  ProjectFixture p;
  RecordingHost host;
  // Members are built in declaration order, so host exists before data takes its address.
  DataWindowState data{&host};
};

TEST_F(Inputs, WeightDefaultsWithoutBobot) {
  Load("pagetype=1");
  // LoadWeights does not size the weight grid's columns, so the test sizes them.
  data.WeightRow.SetColCount(4);
  data.LoadWeights(p.templatePath, 4);
  EXPECT_EQ(Weights(), (std::vector<std::string>{"1", "1", "1", "1"}));
  EXPECT_EQ(data.RightScore, "1");
  EXPECT_EQ(data.WrongScore, "0");
  // With no Divisor100, the divisor is Benar 1 times 4 items.
  EXPECT_EQ(data.Divisor, "4");
}

TEST_F(Inputs, ShortAndEmptyWeightEntries) {
  struct Case {
    std::string bobot;
    std::vector<std::string> weights;
  };
  // Weights are split on commas, padded with "1" to four and cut at four; an empty Bobot splits
  // into a single empty entry.
  const Case cases[] = {
      {"2,2", {"2", "2", "1", "1"}},
      {"2,,2", {"2", "", "2", "1"}},
      {"", {"", "1", "1", "1"}},
      {"3,3,3,3,3,3", {"3", "3", "3", "3"}},
  };
  for (const Case& c : cases) {
    // Load rewrites the template for each case, and the same DataWindowState reads it again.
    Load("pagetype=1", "[Bobot]\r\nBobot=" + c.bobot + "\r\nBenar=2\r\n");
    data.WeightRow.SetColCount(4);
    data.LoadWeights(p.templatePath, 4);
    EXPECT_EQ(Weights(), c.weights) << c.bobot;
    // Benar=2 times four items gives 8 in every case.
    EXPECT_EQ(data.Divisor, "8");
  }
}

TEST_F(Inputs, NonIntegerBenarIsReportedByName) {
  // "1.5" is no integer, so the error must name both the key and the value.
  Load("pagetype=1", "[Bobot]\r\nBenar=1.5\r\n");
  data.WeightRow.SetColCount(4);
  try {
    data.LoadWeights(p.templatePath, 4);
    FAIL() << "no error";
  } catch (const ScoreInputError& e) {
    EXPECT_NE(std::string(e.what()).find("Benar"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("1.5"), std::string::npos);
  }
}

TEST_F(Inputs, ItemFieldsAndCodeColumns) {
  Load("pagetype=1");
  // J1 and J2 bound the item range, KCODE is found at 4, and the absent IDCODE stays -1.
  p.WriteHeader({"ID", "IDNAME", "J1", "J2", "KCODE"});
  data.LoadCatalogueHeader(p.templatePath);
  EXPECT_EQ(data.FirstItemField, 2);
  EXPECT_EQ(data.LastItemField, 3);
  EXPECT_EQ(data.KcodeField, 4);
  EXPECT_EQ(data.IdcodeField, -1);

  // Without the header the item range resets to empty, and exactly one message names the path with
  // two spaces before "Not Found".
  fs::remove(p.batch / "header_Full_katalog.txt");
  data.LoadCatalogueHeader(p.templatePath);
  EXPECT_EQ(data.FirstItemField, 0);
  EXPECT_EQ(data.LastItemField, -1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], (p.batch / "header_Full_katalog.txt").string() + "  Not Found");
}

TEST_F(Inputs, OptionLettersOfTheFirstBlock) {
  Load("pagetype=1");
  // col=4 with number=-1 keeps all four letters, and OptionCount is col minus one.
  WriteText(p.templatePath, "[Global]\r\npagetype=1\r\n[J1]\r\ncol=4\r\nnumber=-1\r\ntext=ABCDE\r\n");
  data.WeightRow.SetColCount(4);
  data.LoadWeights(p.templatePath, 4);
  EXPECT_EQ(data.OptionLetters, "ABCD");
  EXPECT_EQ(data.OptionCount, 3);

  // Without col, OptionCount is 1 - 1 = 0, but the letters use the default col of 5 less one,
  // which still gives ABCD.
  WriteText(p.templatePath, "[Global]\r\npagetype=1\r\n[J1]\r\ntext=ABCDE\r\n");
  data.LoadWeights(p.templatePath, 4);
  EXPECT_EQ(data.OptionLetters, "ABCD");
  EXPECT_EQ(data.OptionCount, 0);
}

TEST_F(Inputs, ItemCountFromTheTemplateOrTheLimitFile) {
  Load("pagetype=1");
  p.WriteHeader({"ID", "IDNAME", "J1", "J2", "J3", "J4"});
  WriteText(p.templatePath,
            "[Global]\r\npagetype=1\r\n"
            "[J1]\r\nhorizontal=1\r\nrow=10\r\ncol=5\r\n"
            "[J2]\r\nhorizontal=0\r\nrow=2\r\ncol=7\r\n"
            "[J3]\r\ntype=8\r\nrow=9\r\ncol=9\r\n"
            "[J4]\r\nhorizontal=5\r\nrow=3\r\ncol=4\r\n");
  data.LoadCatalogueHeader(p.templatePath);
  // 10 rows + 7 columns + 1 checklist + 3 rows (an odd orientation counts as rows).
  EXPECT_EQ(data.ReadItemLimit(p.templatePath), 21);
  // A .lim beside the template overrides the count with its [limit] row.
  WriteText(p.dir / "exam.lim", "[limit]\r\nrow=12\r\n");
  EXPECT_EQ(data.ReadItemLimit(p.templatePath), 12);
}

TEST_F(Inputs, PageTypeAndKeyId) {
  // Page type 3 keeps its key ID, while an empty [Global] falls back to "1" and "000".
  Load("pagetype=3\r\nIDKEY=999");
  EXPECT_EQ(data.PageType, "3");
  EXPECT_EQ(data.KeyIdValue, "999");
  Load("");
  EXPECT_EQ(data.PageType, "1");
  EXPECT_EQ(data.KeyIdValue, "000");
  // A questionnaire has no key sheets: nothing is hidden for an old key ID.
  Load("pagetype=2\r\nIDKEY=999");
  EXPECT_EQ(data.KeyIdValue, "");
}

TEST_F(Inputs, RawGridHidesKeySheetsOnlyWhileAsked) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 2}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  // Key ID "000" hides only the exact "000", so "0000" stays: the header plus two sheets.
  p.WriteCatalogue({{"000", "", "AB"}, {"0001", "X", "AB"}, {"0000", "Y", "AB"}});
  data.ReadPageType(p.templatePath);
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.RowCount(), 3);
  // Row 0 holds the running number 0, the header names and the image column's name.
  EXPECT_EQ(data.RawGrid.Row(0), (std::vector<std::string>{"0", "ID", "IDNAME", "J1", "Image name"}));
  EXPECT_EQ(data.RawGrid.Row(1), (std::vector<std::string>{"1", "0001", "X", "AB", "image2.gif"}));
  EXPECT_EQ(data.RawGrid.FixedRows(), 1);

  data.ShowKeyRows = true;
  // This call fills directly; the key sheet returns as row 1, making four rows.
  data.FillRawDataGrid();
  EXPECT_EQ(data.RawGrid.RowCount(), 4);
  EXPECT_EQ(data.RawGrid.Row(1), (std::vector<std::string>{"1", "000", " ", "AB", "image1.gif"}));

  data.Options.ImageNameInRawData = false;
  // The image option is part of both the fill snapshot and the catalogue's width, so this read
  // refills without the image column.
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.Row(0), (std::vector<std::string>{"0", "ID", "IDNAME", "J1"}));
}

// The same catalogue read again leaves the raw grid as it stands (a re-score reads it at
// every change of a score input); anything the filling reads, or a change to the grid,
// fills it again.
TEST_F(Inputs, RawGridFilledAgainOnlyWhenWhatFillsItChanged) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 2}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "AB"}, {"0001", "X", "AB"}, {"0002", "Y", "BA"}});
  data.ReadPageType(p.templatePath);
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  // This is the revision after the first fill; reading the unchanged catalogue again must leave it
  // as it is.
  const unsigned filled = data.RawGrid.Revision();
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.Revision(), filled) << "the same catalogue again";

  // Column 1 holds the sheet IDs, since column 0 is the running number.
  auto sheetIds = [this] {
    std::vector<std::string> ids;
    for (int r = 1; r < data.RawGrid.RowCount(); ++r) ids.push_back(data.RawGrid.Cell(1, r));
    return ids;
  };
  // A sort of the raw grid: filled again, in the catalogue's order.
  data.Sorter.MarkerShowsDown = true;
  // The descending sort moves the grid's revision, so the next read refills in catalogue order.
  data.Sorter.SortGridByColumn(data.RawGrid, 1);
  ASSERT_EQ(sheetIds(), (std::vector<std::string>{"0002", "0001"}));
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(sheetIds(), (std::vector<std::string>{"0001", "0002"}));

  // A sheet added to the catalogue.
  p.WriteCatalogue({{"000", "", "AB"}, {"0001", "X", "AB"}, {"0002", "Y", "BA"}, {"0003", "Z", "AA"}});
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(sheetIds(), (std::vector<std::string>{"0001", "0002", "0003"}));

  // The key sheets shown, then the image names left out.
  data.ShowKeyRows = true;
  // ShowKeyRows is part of the snapshot, so key sheet 000 returns first.
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(sheetIds(), (std::vector<std::string>{"000", "0001", "0002", "0003"}));
  data.Options.ImageNameInRawData = false;
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.Row(0), (std::vector<std::string>{"0", "ID", "IDNAME", "J1"}));

  // A cell written: filled again from the catalogue.
  data.RawGrid.SetCell(3, 2, "ZZ");
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.Cell(3, 2), "AB");
}

TEST_F(Inputs, TimestampOnlyKeepsTheDigitsOfTheFileName) {
  // Page type 2 reads no key ID, so sheet "1" is not hidden.
  p.WriteTemplate("pagetype=2", {{"J1", 2}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  // With three header names plus the image column, the catalogue is five columns wide. The raw
  // grid's column 4 takes the fourth field, the image name, and the last field, Default, is
  // dropped.
  WriteText(p.batch / "Full_katalog.txt", "\"1\",\"\",\"AB\",scan_20240105_0930.gif,Default\r\n");
  data.Options.TimeStampOnly = true;
  data.ReadPageType(p.templatePath);
  ASSERT_TRUE(data.LoadCatalogue(p.templatePath));
  EXPECT_EQ(data.RawGrid.Cell(4, 0), "Timestamp");
  EXPECT_EQ(data.RawGrid.Cell(4, 1), "202401050930");
}

TEST_F(Inputs, SavingTheScoreSettingsRewritesBobot) {
  // The section and key are written in other letter cases; the save must replace them rather than
  // add to them, leaving exactly five keys in [Bobot].
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 3}}, "[bobot]\r\nBOBOT=1,1,1\r\nBonusCancel=b,.,.\r\n");
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABC"}, {"0001", "X", "ABC"}});
  data.OpenProcessedData(p.templatePath, false, false);
  data.WeightRow.SetCell(1, 0, "3");
  data.WrongScore = "-1";
  // WrongScoreChanged saves the settings before rescoring.
  data.WrongScoreChanged();
  auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "Bobot"), "1,3,1");
  EXPECT_EQ(tpl->ReadString("Bobot", "BonusCancel"), "b,.,.");
  EXPECT_EQ(tpl->ReadString("Bobot", "Salah"), "-1");
  // The divisor was set at load as Benar 1 times three items.
  EXPECT_EQ(tpl->ReadString("Bobot", "divisor100"), "3");
  EXPECT_EQ(tpl->KeyNames("Bobot").size(), 5u);
  EXPECT_EQ(tpl->ReadString("Global", "IDKEY"), "000");
}

TEST_F(Inputs, PageTypeTwoShowsOnlyTheRawGrid) {
  p.WriteTemplate("pagetype=2", {{"J1", 2}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "AB"}, {"0001", "X", "AB"}});
  data.OpenProcessedData(p.templatePath, false, false);
  EXPECT_FALSE(data.DataViewVisible);
  EXPECT_FALSE(data.ScoredVisible);
  EXPECT_FALSE(data.FilterForEnabled);
  EXPECT_FALSE(host.resultCommandsOn);
  // Page type 2 reads no key ID, so sheet "000" stays in the raw grid.
  EXPECT_EQ(data.RawGrid.RowCount(), 3);  // "000" is no key sheet here
}

TEST_F(Inputs, ItemValuesPerOption) {
  Load("pagetype=0");
  p.WriteHeader({"ID", "IDNAME", "J1", "J2", "J3"});
  WriteText(p.templatePath,
            "[Global]\r\npagetype=0\r\n[J1]\r\ncol=3\r\nitemvalue=5,3,1\r\n"
            "[J2]\r\ncol=4\r\nitemvalue=1\r\n[J3]\r\ncol=2\r\nitemvalue=2,x\r\n");
  data.LoadCatalogueHeader(p.templatePath);
  try {
    data.LoadItemValues(p.templatePath);
    FAIL() << "no error";
  } catch (const ScoreInputError& e) {
    EXPECT_NE(std::string(e.what()).find("[J3] itemvalue"), std::string::npos) << e.what();
  }
  WriteText(p.templatePath,
            "[Global]\r\npagetype=0\r\n[J1]\r\ncol=3\r\nitemvalue=5,3,1\r\n"
            "[J2]\r\ncol=4\r\nitemvalue=1\r\n[J3]\r\ncol=2\r\n");
  data.LoadItemValues(p.templatePath);
  EXPECT_EQ(data.ItemValueTable,
            (std::vector<std::vector<int>>{{5, 3, 1}, {1, 2, 3, 4}, {1, 2}}));
}

TEST_F(Inputs, WeightFileRowsEndWithTheirCode) {
  Load("pagetype=0");
  // The weight file is looked for beside CurrentTemplatePath, not beside the path passed in.
  data.CurrentTemplatePath = p.templatePath;
  // A1 without a trailing comma and B2 with one give the same shape, and C3 has no "=" so it is
  // all code.
  WriteText(p.dir / "FileBobot", "A1=1,2,3\r\nB2=4,5,6,\r\nC3\r\n");
  data.LoadWeightFile(p.templatePath, 3);
  EXPECT_EQ(data.WeightRow.RowCount(), 3);
  EXPECT_EQ(data.WeightRow.Row(0), (std::vector<std::string>{"1", "2", "3", "A1"}));
  EXPECT_EQ(data.WeightRow.Row(1), (std::vector<std::string>{"4", "5", "6", "B2"}));
  EXPECT_EQ(data.WeightRow.Row(2), (std::vector<std::string>{"C3", "", "", ""}));
}

TEST_F(Inputs, ReloadDoesNothingWhileTheSheetListIsEmpty) {
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 2}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "AB"}, {"0001", "X", "AB"}});
  host.sheetListEmpty = true;
  data.ReloadData(p.templatePath);
  EXPECT_FALSE(fs::exists(p.dir / "exam.has"));
  host.sheetListEmpty = false;
  data.ReloadData(p.templatePath);
  // The one sheet matches key sheet 000 on both items; with Benar 1 the score is 2 × 100 / 2 =
  // 100.00, and the key row is left out of the list.
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;0001;X;100.00;\r\n");
}

// A template of a few bytes whose element asks for more rows or columns than any sheet
// holds is refused by the Data window's opening and by a scoring run alike, with the same
// message as the extractor's, and nothing the size of that element is made.
TEST(TemplateSize, ElementsBeyondASheetAreRefusedOnEveryResultsPath) {
  // Each case puts one oversized element into a fresh project: too many rows, too many columns
  // across, negative rows, or too many columns for the ID element.
  const struct {
    const char* what;
    const char* section;
  } cases[] = {
      {"sixty million rows", "[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=60000000\r\ncol=6\r\n"},
      {"columns across", "[J1]\r\ntype=0\r\nhorizontal=0\r\nrow=1\r\ncol=10001\r\n"},
      {"negative rows", "[J1]\r\ntype=0\r\nrow=-20000\r\n"},
      {"the ID element", "[ID]\r\ntype=6\r\ncol=99999\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectFixture p;
    WriteText(p.templatePath, std::string("[Global]\r\npagetype=1\r\nElement=ID,J1,\r\n") + c.section);
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"0000", "", "ABCDE"}, {"0001", "", "ABCDA"}});
    WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=A\r\n[A]\r\nKCODE=A\r\nJ1=ABCDE\r\n");
    // The template's bytes are kept to prove that neither path writes to the template.
    const std::string before = ReadAll(p.templatePath);

    RecordingHost host;
    DataWindowState opened(&host);
    // Both the opening and a separate batch rescore run inside the measured span.
    const long long peak = testing::PeakAllocatedBytes([&] {
      opened.OpenProcessedData(p.templatePath, false, false);
      DataWindowState batch(&host);
      batch.RescoreProject(p.templatePath);
    });
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages[0].find("cannot be used: element"), std::string::npos) << host.messages[0];
    EXPECT_NE(host.messages[0].find("a sheet holds at most 10000 of either"), std::string::npos)
        << host.messages[0];
    // 64 << 20 is 64 MiB, or 67,108,864 bytes.
    EXPECT_LT(peak, 64 << 20) << "bytes held at once";
    EXPECT_EQ(ReadAll(p.templatePath), before);
  }
}

}  // namespace
}  // namespace qvr
