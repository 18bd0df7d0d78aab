/*
 * Tests AnalysisCommands against a project that ProjectFixture writes to disk, with an Outputs
 * subclass that records every call to the report, the workbook export and the main window. Each
 * test opens the processed data and runs list, print, export, scan or correction commands. It then
 * checks the rows produced and what reached the outputs: titles, layout|caption pairs, workbook
 * names, and the indexes of shown and re-extracted sheets.
 */
#include "results/analysis/analysis_commands.h"

#include <gtest/gtest.h>

#include "engine/image/bitmap.h"
#include "engine/image/picture_file.h"
#include "engine/tags/image_tags.h"
#include "results/commands/datacommands.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::RecordingHost;
using testing::WriteText;

// What the analysis commands hand to the report, the workbooks and the main window.
class Outputs : public DataCommandOutputs {
 public:
  void SetReportTitle(const std::string& t) override { title = t; }
  void PreviewGrid(const std::string& layout, const std::string& caption, const StringGrid&) override {
    // Each preview is kept as layout|caption, so one string checks both.
    previews.push_back(layout + "|" + caption);
  }
  // Always succeeds and keeps only the name.
  bool ExportGridToXlsx(const StringGrid&, const std::string& name) override {
    exports.push_back(name);
    return true;
  }
  // The sheet list is whatever a test assigns to sheets, as lines of ID and image name.
  std::vector<std::string> SheetList() const override { return sheets; }
  void ShowSheet(int index) override { shown.push_back(index); }
  // Records the index and reports success, so every sheet that is found counts as re-extracted.
  bool ReExtractSheet(int index) override {
    extracted.push_back(index);
    return true;
  }
  std::string title;
  std::vector<std::string> previews, exports, sheets;
  std::vector<int> shown, extracted;
};

// Members are built in declaration order: data needs host, commands needs data, and analysis needs
// both.
struct Project : ::testing::Test {
  ProjectFixture p;
  RecordingHost host;
  DataWindowState data{&host};
  DataCommands commands{data};
  Outputs out;
  AnalysisCommands analysis{data, commands};
  Project() {
    // Must be set before any command reaches commands_.Outputs().
    commands.SetOutputs(&out);
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "KCODE", "J1"});
  }
  void Open() {
    data.OpenProcessedData(p.templatePath, false, false);
    // Set after opening, because Print titles and SendToWorkbook names are built from it.
    data.CurrentTemplatePath = p.templatePath;
  }
};

TEST_F(Project, ListsUnderByCodeFindEachSheetsOwnPattern) {
  // Two keys by code; sheet 2 (code B) has items 2 and 4 empty.
  p.WriteCatalogue({{"000", "A", "ABCD"}, {"000", "B", "DCBA"}, {"0011", "A", "ABCC"},
                    {"0012", "B", "D B "}, {"0013", "A", "A*CD"}});
  Open();
  // Any message from opening means the project was not read as expected; the first one is printed.
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  analysis.ShowEmptyAnswers();
  ASSERT_EQ(analysis.EmptyAnswers.List.RowCount(), 2);
  EXPECT_EQ(analysis.EmptyAnswers.List.Row(1), (std::vector<std::string>{"1", "0012", "B", "2,4", "3"}));
  analysis.ShowRemedialList();
  EXPECT_EQ(analysis.Remedial.List.Cell(3, 2), " 4");
  EXPECT_EQ(analysis.Remedial.List.Cell(3, 3), " 2, 4");
  EXPECT_EQ(analysis.RemedialCaption, "Remedial");

  // Listed by code B: only that code's sheets, each with its own pattern.
  data.ByCodeVisible = data.ByCodeChecked = true;
  // Both flags are set just above, so ListedByCode holds and the caption gains the code.
  data.SelectedCode = "B";
  analysis.ShowEmptyAnswers();
  EXPECT_EQ(analysis.EmptyCaption, "Empty Answer   Code=B");
  ASSERT_EQ(analysis.EmptyAnswers.List.RowCount(), 2);
  EXPECT_EQ(analysis.EmptyAnswers.List.Row(1), (std::vector<std::string>{"1", "0012", "B", "2,4", "2"}));
  analysis.ShowRemedialList();
  EXPECT_EQ(analysis.Remedial.List.RowCount(), 3);
  EXPECT_EQ(analysis.Remedial.List.Cell(3, 2), " 2, 4");
  // ShowListedScan takes the row's image name from the report ID grid and shows the line with
  // exactly that name; for sheet 0012 that is index 1.
  out.sheets = {"0011,image3.gif", "0012,image4.gif", "0013,image5.gif"};
  ASSERT_TRUE(analysis.ShowListedScan(AnalysisGrid::EmptyAnswer, 1));
  EXPECT_EQ(out.shown, (std::vector<int>{1}));

  // "Show Scan Image" on the listed sheet shows that sheet from the main window's list.
  data.ByCodeChecked = false;
  // With By Code unchecked the report grids again hold every sheet, and 0013 is the one listed.
  analysis.ShowMultipleAnswers();
  ASSERT_EQ(analysis.MultipleAnswers.List.RowCount(), 2);
  EXPECT_EQ(analysis.MultipleAnswers.List.Cell(1, 1), "0013");
  ASSERT_TRUE(analysis.ShowListedScan(AnalysisGrid::MultipleAnswer, 1));
  // Index 2 is appended after the earlier 1.
  EXPECT_EQ(out.shown, (std::vector<int>{1, 2}));
}

TEST_F(Project, PrintsAndWorkbooksTakeTheirNames) {
  p.WriteCatalogue({{"000", "A", "ABCD"}, {"0011", "A", "ABCC"}});
  Open();
  ASSERT_TRUE(analysis.ShowStatistics());
  analysis.Print(AnalysisGrid::Statistics);
  // Statistics has no title prefix, so its title is the data file path.
  EXPECT_EQ(out.title, data.DataFilePath);
  analysis.Print(AnalysisGrid::Remedial);
  EXPECT_EQ(out.title, "Remedial - " + p.templatePath);
  analysis.Print(AnalysisGrid::Pattern2);
  const std::string dataFolder = fs::path(data.DataFilePath).replace_extension().string();
  // The Statistics and Pattern2 layouts are joined to the data folder with empty captions;
  // Remedial's is a bare name.
  EXPECT_EQ(out.previews, (std::vector<std::string>{dataFolder + "/statistik.dtp|", "Remedial.dtp|Remedial",
                                                    dataFolder + "/qanalysis.dtp|"}));
  for (AnalysisGrid g : {AnalysisGrid::Statistics, AnalysisGrid::EmptyAnswer, AnalysisGrid::SubjectVerification,
                         AnalysisGrid::Pattern1GradePoints})
    EXPECT_TRUE(analysis.SendToWorkbook(g));
  // Each name is the template path with its suffix appended and no separator.
  EXPECT_EQ(out.exports,
            (std::vector<std::string>{p.templatePath + "statistics.csv", p.templatePath + "EmptyAnswer.csv",
                                      p.templatePath + "Subject Verification.csv", p.templatePath + "ip.csv"}));
}

TEST_F(Project, NonNumberScoreStopsTheStatisticsWithAMessage) {
  p.WriteCatalogue({{"000", "A", "ABCD"}, {"0011", "A", "ABCC"}});
  Open();
  // A non-number is put into the score grid after opening.
  data.ScoreGrid.SetCell(2, 2, "n/a");
  EXPECT_FALSE(analysis.ShowStatistics());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("row 2"), std::string::npos) << host.messages[0];
  // The failure is told with its row, and the table still shows sheet 0011.
  EXPECT_EQ(analysis.Statistics.Table.Cell(1, 2), "0011");
}

TEST_F(Project, CorrectionImageTagsAndReExtractsOnlyTheListedSheets) {
  // Subject field IDCek01 in a template named like the folder: "bio" is out of place.
  ProjectFixture subj("Math_XII");
  subj.WriteHeader({"ID", "IDCek01", "J1"});
  subj.WriteCatalogue({{"0011", "math", "ABCD"}, {"0012", "bio", "ABCD"}});
  // image2.gif is listed; image12.gif ends with its name and must not be touched.
  Bitmap page(800, 1100, PixelFormat::pf1bit);
  SavePictureFile(page, subj.batch / "image2.gif");
  data.CurrentTemplatePath = subj.templatePath;
  // Index 1 names image12.gif, a similar name; only index 2, whose image field is exactly
  // image2.gif, may be re-extracted.
  out.sheets = {"0011,image1.gif", "0099,image12.gif", "0012,image2.gif"};
  ASSERT_TRUE(analysis.CheckSubjects());
  ASSERT_EQ(analysis.Subjects.CorrectionImages.size(), 1u);
  EXPECT_EQ(analysis.CorrectImageSubjects(), 1);
  EXPECT_EQ(out.extracted, (std::vector<int>{2}));
  std::string tag;
  ASSERT_TRUE(ReadTypeTag(LoadPictureFile(subj.batch / "image2.gif"), tag));
  // The tag is the folder subject Math_XII in lower case.
  EXPECT_EQ(tag, "math_xii");

  // An image that cannot be tagged is reported; its catalogue line stays.
  fs::remove(subj.batch / "image2.gif");
  // The catalogue is read before the failing run so that it can be compared afterwards.
  const std::string before = testing::ReadAll(subj.batch / "Full_katalog.txt");
  // With the image removed, tagging fails, so nothing is re-extracted and a message is shown.
  EXPECT_EQ(analysis.CorrectImageSubjects(), 0);
  EXPECT_FALSE(host.messages.empty());
  EXPECT_EQ(testing::ReadAll(subj.batch / "Full_katalog.txt"), before);
}

}  // namespace
}  // namespace qvr
