#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
