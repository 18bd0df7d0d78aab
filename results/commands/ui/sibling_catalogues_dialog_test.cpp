/*
 * Checks the sibling-pages dialog against real files in a temporary folder: which pages it lists,
 * how the invert box and hand ticks decide what is appended, the columns and cells it adds to the
 * raw grid, the refusal of a single project, and that the Data window reuses one dialog with its
 * ticks kept.
 */
#include "results/commands/ui/sibling_catalogues_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTableWidget>

#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/data_window.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_commands_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

TEST(SiblingCataloguesDialog, TickedPagesAppendedToTheRawGrid) {
  App();
  TempDir dir;
  const fs::path folder = dir.path() / "Multiple";
  // Three pages, with page 2 open; only pages 1 and 3 get catalogue files.
  for (const char* name : {"s[1].qvr", "s[2].qvr", "s[3].qvr"}) testing::WriteText(folder / name, "");
  for (const char* page : {"s[1]", "s[3]"}) {
    testing::WriteText(folder / page / "header_Full_Katalog.txt", std::string("P") + page[2] + "\r\n");
    testing::WriteText(folder / page / "Full_Katalog.txt", std::string("\"v") + page[2] + "\",image2.gif,Default\r\n");
  }
  testing::RecordingHost host;
  DataWindowState data(&host);
  // Page 2 is the open project, so the list holds only pages 1 and 3.
  data.CurrentTemplatePath = (folder / "s[2].qvr").string();
  // Two columns and three rows, as the SetRowCells calls below fill them.
  data.RawGrid.SetSize(2, 3);
  data.RawGrid.SetFixedRows(1);
  data.RawGrid.SetRowCells(0, {"ID", "Image Name"});
  data.RawGrid.SetRowCells(1, {"a", "image1.gif"});
  data.RawGrid.SetRowCells(2, {"b", "image3.gif"});

  SiblingCataloguesDialog w(data);
  int changed = 0;
  w.RawGridChanged = [&] { ++changed; };
  w.ShowForProject();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(w.PageList->count(), 2);
  EXPECT_EQ(w.PageList->item(0)->text(), "s[1].qvr");
  // The invert box, then page 3 ticked again by hand: only page 3 is appended.
  w.InvertBox->click();
  EXPECT_EQ(w.PageList->item(0)->checkState(), Qt::Unchecked);
  w.PageList->item(1)->setCheckState(Qt::Checked);
  w.AppendTickedCatalogues();
  EXPECT_FALSE(w.isVisible());
  // Cell takes the column first: column 2 of the header row gets page 3's header "P3" as "2_P3",
  // and its quoted value "v3" lands unquoted in row 1.
  EXPECT_EQ(data.RawGrid.Cell(2, 0), "2_P3");
  EXPECT_EQ(data.RawGrid.Cell(2, 1), "v3");
  // Row 2 gets nothing from page 3's single catalogue line.
  EXPECT_EQ(data.RawGrid.Cell(2, 2), "");
  EXPECT_TRUE(host.messages.empty());
  // RawGridChanged runs once per OK.
  EXPECT_EQ(changed, 1);

  // Not a multi-page project: told, nothing shown.
  SiblingCataloguesDialog other(data);
  // A single template outside the set's folder is refused.
  data.CurrentTemplatePath = (dir.path() / "one.qvr").string();
  other.ShowForProject();
  EXPECT_FALSE(other.isVisible());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "This qvr project is not MULTIPLE Project");
}

// The Data window opens the window for its project and shows the raw grid with the new
// columns once OK was pressed; the window keeps the ticks while the project stays.
TEST(SiblingCataloguesDialog, TheDataWindowShowsTheAppendedColumns) {
  App();
  TempDir dir;
  const fs::path folder = dir.path() / "exam multiple";
  for (const char* name : {"p[1].qvr", "p[2].qvr"}) testing::WriteText(folder / name, "");
  // File names in different case from the first test are still expected to be found.
  testing::WriteText(folder / "p[2]" / "HEADER_FULL_KATALOG.TXT", "Q1\r\nQ2\r\n");
  testing::WriteText(folder / "p[2]" / "full_katalog.txt", "\"x\",\"y\",image5.gif,Default\r\n");
  testing::RecordingHost host;
  DataWindowState data(&host);
  data.CurrentTemplatePath = (folder / "p[1].qvr").string();
  data.RawGrid.SetSize(2, 2);
  data.RawGrid.SetFixedRows(1);
  data.RawGrid.SetRowCells(0, {"ID", "image"});
  data.RawGrid.SetRowCells(1, {"a", "image1.gif"});
  DataWindow form(data);
  form.ShowSiblingCatalogues();
  SiblingCataloguesDialog* w = form.SiblingsDialog();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(w->PageList->count(), 1);
  EXPECT_EQ(w->PageList->item(0)->text(), "p[2].qvr");
  w->AppendTickedCatalogues();
  // Two header lines, "Q1" and "Q2", add two columns, at indexes 2 and 3.
  ASSERT_GE(form.RawGrid->columnCount(), 4);
  EXPECT_EQ(form.RawGrid->item(0, 2)->text(), "2_Q1");
  EXPECT_EQ(form.RawGrid->item(1, 3)->text(), "y");
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];
  // The same window again, ticks as the user left them.
  w->PageList->item(0)->setCheckState(Qt::Unchecked);
  // Nothing ticked now, so nothing is added, but the dialog still closes.
  w->AppendTickedCatalogues();
  form.ShowSiblingCatalogues();
  // Showing again returns the same dialog, and since the project did not change its ticks are
  // kept.
  EXPECT_EQ(form.SiblingsDialog(), w);
  EXPECT_EQ(w->PageList->item(0)->checkState(), Qt::Unchecked);
}

}  // namespace
}  // namespace qvr
