#include "results/data/ui/gridview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>

#include "results/data/stringgrid.h"

namespace qvr {
namespace {

TEST(CatalogueText, ReadsUtf8AndFallsBackToLatin1) {
  struct Case {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"", ""},
      {"Budi", "Budi"},
      {"Jos\xC3\xA9", QString::fromUtf8("Jos\xC3\xA9")},     // UTF-8 e-acute
      {"Jos\xE9", QString::fromUtf8("Jos\xC3\xA9")},         // the same name written on Windows
      {"M\xFC" "ller \xC3", QString::fromUtf8("M\xC3\xBCller \xC3\x83")},  // broken UTF-8: every byte kept
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogueText(c.bytes), c.shown) << c.bytes;
}

TEST(ShowStringGrid, HidesRowsAndColumnsOfSizeZero) {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  StringGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetFixedRows(1);
  grid.SetCell(0, 0, "ID");
  grid.SetCell(1, 2, "\xE9");
  grid.SetColWidth(1, 0);
  grid.SetRowHeight(1, 0);
  QTableWidget view;
  ShowStringGrid(&view, grid);
  ASSERT_EQ(view.rowCount(), 3);
  ASSERT_EQ(view.columnCount(), 3);
  EXPECT_TRUE(view.isColumnHidden(1));
  EXPECT_FALSE(view.isColumnHidden(2));
  EXPECT_TRUE(view.isRowHidden(1));
  EXPECT_FALSE(view.isRowHidden(2));
  EXPECT_TRUE(view.item(0, 0)->font().bold());
  EXPECT_FALSE(view.item(2, 1)->font().bold());
  EXPECT_EQ(view.item(2, 1)->text(), QString::fromUtf8("\xC3\xA9"));
}

}  // namespace
}  // namespace qvr
