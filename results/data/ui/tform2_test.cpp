#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/tform2.h"

namespace qvr {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  // One application for every test of this program, whichever test makes it first.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

TEST(DataWindow, ShowsTheProjectAndRescoresOnInput) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}});
  ResultsSide side;
  TForm2* window = side.DataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(side.DataFilePath, p.templatePath);
  EXPECT_EQ(window->sgid->rowCount(), 3);
  EXPECT_EQ(window->sgid->item(2, 1)->text(), "0001");
  EXPECT_EQ(window->sghasil->item(2, 3)->text(), "a");
  EXPECT_EQ(window->sghasil->item(2, 3)->background().color(), QColor(255, 210, 233));
  EXPECT_EQ(window->sgindeks->item(2, 2)->text(), "75.00");
  EXPECT_EQ(window->sgRAWDATA->rowCount(), 2);

  // Scoring shows the weights and inputs; a new Benar re-scores and is kept.
  window->Scored->setChecked(true);
  EXPECT_FALSE(window->sgbobot->isHidden());
  window->ebbenar->setEditText("2");
  EXPECT_EQ(side.State().ebbenar, "2");
  EXPECT_EQ(window->sgindeks->item(2, 2)->text(), "150.00");
  auto tpl = IniFile::FromFile(p.templatePath);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "Benar"), "2");

  // The seam's copy of a grid.
  const ResultGridData ids = side.Grid(ResultGrid::sgid);
  ASSERT_EQ(ids.RowCount(), 3);
  EXPECT_EQ(ids.cells[2][1], "0001");
  EXPECT_FALSE(side.HasCodeColumn(side.Grid(ResultGrid::sgindeks)));

  // Showing key rows in the raw grid re-opens the project with them.
  window->Hidekeys1->setChecked(false);
  EXPECT_EQ(window->sgRAWDATA->rowCount(), 3);
  side.EmptyResultGrids();
  EXPECT_EQ(window->sgid->rowCount(), 2);
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(DataWindow, LinkedSortFilterAndAnalysisBox) {
  App();
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"0001", "X", "ABCA"}, {"0002", "Y", "ABCD"}, {"0003", "Z", "CCCC"}});
  ResultsSide side;
  TForm2* window = side.DataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_EQ(window->sgid->rowCount(), 5);

  // A header press on the scores sorts the three grids by number, rows kept together.
  window->GridMouseDown(window->sgindeks, 0, 2, 40, 4);
  EXPECT_EQ(window->sgid->item(2, 1)->text(), "0002");
  EXPECT_EQ(window->sgindeks->item(2, 2)->text(), "100.00");
  EXPECT_EQ(window->sgid->item(4, 1)->text(), "0003");
  EXPECT_EQ(window->sghasil->item(4, 0)->text().toUpper(), "C");

  // The filter page: Score >= 60 as Number.
  window->cbfkolom->setEditText("Score");
  window->cbfop->setCurrentText(">=");
  window->EfNilai->setEditText("60");
  window->AsNumber->setChecked(true);
  window->bbfilterClick();
  EXPECT_EQ(window->pcDataView->currentIndex(), 1);
  ASSERT_EQ(window->sgfilter->rowCount(), 3);
  EXPECT_EQ(window->sgfilter->item(1, 1)->text(), "0002");
  EXPECT_EQ(window->sgfilter->item(2, 1)->text(), "0001");
  EXPECT_TRUE(window->sgfilter->isColumnHidden(3));

  // The analysis box over the answers; "x" hides it.
  window->QuestionAnalisys1Click();
  EXPECT_FALSE(window->BoxAnalis->isHidden());
  EXPECT_EQ(window->sgAnalis->rowCount(), 9);  // "ABCDE" + 4
  window->Button2->click();
  EXPECT_TRUE(window->BoxAnalis->isHidden());

  // Benar 2 offers 2 x 4 items.
  window->ebbenar->setEditText("2");
  ASSERT_EQ(window->enMaks->count(), 2);
  EXPECT_EQ(window->enMaks->itemText(1), "8");
}

}  // namespace
}  // namespace qvr
