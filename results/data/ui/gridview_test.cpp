#include "results/data/ui/gridview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

#include "results/data/stringgrid.h"
#include "testsupport/grid_checks.h"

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

// The width an item view gives a text in a cell drawn in the font: the view's own delegate
// asked for the size of a cell holding the text, less its size for an empty cell (the
// margins around the text). It counts how far the last letter reaches past its advance.
int CellTextWidth(const QFont& font, const QString& text) {
  QTableWidget view(1, 1);
  auto* item = new QTableWidgetItem;
  item->setFont(font);
  view.setItem(0, 0, item);
  const auto width = [&](const QString& shown) {
    item->setText(shown);
    return view.itemDelegate()->sizeHint(QStyleOptionViewItem(), view.model()->index(0, 0)).width();
  };
  return width(text) - width(QString());
}

// Widths summed from the characters' advances are the widths an item view lays the texts
// out in, in every font a grid is drawn in: kerned pairs, joined letters, spaces, letters
// reaching past their advance at the end and texts that are not plain among them; a text is
// asked for twice, the second time after many others.
TEST(TextWidths, SummedWidthsAreTheMeasuredOnes) {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  const std::vector<std::string> texts = {
      "123456", "000", "Name 12345", "image12345.gif", "AVATAR", "To Wa", "office affine", "ffi",
      "ABCDE ABCDE  EDCBA", "a", " ", "  ", "Key", "ID", "Secondary_ID", "Image Name", "W.Y.", "LT",
      "\"quoted\"", "tab\there", "caf\xc3\xa9", "caf\xe9", std::string(200, 'E') + "A", "1,5",
      "REG Wynz", "Rank", "elf", "ly", "Global"};
  QFont bold = QApplication::font();
  bold.setBold(true);
  QFont serif("Serif", 13);
  QFont mono("Monospace", 9);
  for (const QFont& font : {QApplication::font(), bold, serif, mono}) {
    qvr::TextWidths widths(font);
    for (int round = 0; round < 2; ++round) {
      for (const std::string& t : texts)
        EXPECT_EQ(widths.Width(t), CellTextWidth(font, qvr::CatalogueText(t)))
            << font.family().toStdString() << " \"" << t << "\"";
      for (int i = 0; i < 100; ++i) widths.Width("filler " + std::to_string(i * 7919));
    }
  }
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

// Every column at least as wide as each of its texts in the font it is drawn in.
TEST(FitColumns, EveryTextWholeAndWiderColumnsKept) {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  StringGrid grid;
  grid.SetColCount(4);
  grid.SetRowCount(3);
  grid.SetFixedRows(1);
  grid.SetRowCells(0, {"Number", "TK Atas", "Daya Pembeda", "W"});
  grid.SetRowCells(1, {"12345678", "100.00", "81.82", "W"});
  grid.SetRowCells(2, {"7", "   UnKnown", "", "M"});
  for (int c = 0; c < 3; ++c) grid.SetColWidth(c, 16);
  grid.SetColWidth(3, 200);
  QTableWidget view;
  ShowStringGrid(&view, grid);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      const QTableWidgetItem* item = view.item(r, c);
      EXPECT_GE(view.columnWidth(c), QFontMetrics(item->font()).horizontalAdvance(item->text()) + 2)
          << item->text().toStdString();
    }
  EXPECT_EQ(view.columnWidth(3), 200);  // wide enough already: left as the grid says
  EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

void NeedApp() {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A grid as the result grids hold one: two fixed rows, a hidden column, a hidden row, a row
// of its own height, and text in both encodings.
StringGrid ResultLikeGrid(int sheets) {
  StringGrid grid(4, 2 + sheets);
  grid.SetFixedRows(2);
  grid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
  grid.SetRowCells(1, {" ", "Key", " ", " "});
  for (int s = 0; s < sheets; ++s)
    grid.SetRowCells(2 + s, {std::to_string(s + 1), "Jos\xE9" + std::to_string(s), "M\xC3\xBCller", "img.gif"});
  grid.SetColWidth(0, 18);
  grid.SetColWidth(1, 80);
  grid.SetColWidth(2, 160);
  grid.SetColWidth(3, -1);
  grid.SetRowHeight(1, 0);
  grid.SetRowHeight(3, 33);
  return grid;
}

TEST(GridView, ShowsAGridAsTheItemTableShowedIt) {
  NeedApp();
  StringGrid grid = ResultLikeGrid(5);
  QTableWidget items;
  ShowStringGrid(&items, grid);
  GridView view;
  view.GridModel()->Background = [](int r, int c) { return r == 4 && c == 1 ? QColor(255, 210, 233) : QColor(); };
  items.item(4, 1)->setBackground(QColor(255, 210, 233));
  ShowStringGrid(&view, grid);

  ASSERT_EQ(view.rowCount(), items.rowCount());
  ASSERT_EQ(view.columnCount(), items.columnCount());
  for (int r = 0; r < items.rowCount(); ++r) {
    EXPECT_EQ(view.isRowHidden(r), items.isRowHidden(r)) << r;
    if (!items.isRowHidden(r)) {
      EXPECT_EQ(view.rowHeight(r), items.rowHeight(r)) << r;
    }
    for (int c = 0; c < items.columnCount(); ++c) {
      EXPECT_EQ(view.item(r, c)->text(), items.item(r, c)->text()) << r << "," << c;
      EXPECT_EQ(view.item(r, c)->background(), items.item(r, c)->background()) << r << "," << c;
      EXPECT_EQ(view.item(r, c)->font().bold(), items.item(r, c)->font().bold()) << r << "," << c;
    }
  }
  for (int c = 0; c < items.columnCount(); ++c) {
    EXPECT_EQ(view.isColumnHidden(c), items.isColumnHidden(c)) << c;
    if (!items.isColumnHidden(c)) {
      EXPECT_EQ(view.columnWidth(c), items.columnWidth(c)) << c;
    }
  }
  EXPECT_TRUE(view.isColumnHidden(3));
  EXPECT_TRUE(view.isRowHidden(1));
  EXPECT_EQ(view.rowHeight(3), 33);
  EXPECT_EQ(view.item(2, 1)->text(), QString::fromUtf8("Jos\xC3\xA9" "0"));
  EXPECT_EQ(view.item(4, 1)->background().color(), QColor(255, 210, 233));
  EXPECT_FALSE(view.item(9, 0));  // outside the grid

  // Shown again with other sizes: nothing of the first showing is left over.
  StringGrid other(2, 3);
  other.SetFixedRows(1);
  other.SetCell(0, 2, "x");
  ShowStringGrid(&view, other);
  EXPECT_EQ(view.rowCount(), 3);
  EXPECT_EQ(view.columnCount(), 2);
  EXPECT_FALSE(view.isRowHidden(1));
  EXPECT_FALSE(view.isColumnHidden(1));
  // As high as the grid asks, where the view's font lets a row be that low.
  EXPECT_EQ(view.rowHeight(1), std::max(other.RowHeight(1), view.verticalHeader()->minimumSectionSize()));
  EXPECT_EQ(view.item(2, 0)->text(), "x");
}

// One view shows a grid again and again as it is rebuilt, sorted, and its rows hidden or
// shown (what it measured before is kept where the texts are the same); after each showing
// its columns are exactly as wide as a new view makes them.
TEST(FitColumns, AViewShownAgainFitsAsANewViewDoes) {
  NeedApp();
  StringGrid grid(3, 6);
  auto fill = [&grid](const std::vector<std::vector<std::string>>& rows) {
    grid.SetRowCount(static_cast<int>(rows.size()));
    grid.SetFixedRows(1);
    for (size_t r = 0; r < rows.size(); ++r) grid.SetRowCells(static_cast<int>(r), rows[r]);
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetColWidth(c, 8);
  };
  const std::vector<std::vector<std::string>> first = {
      {"No", "ID", "1"}, {"1", "Ana", "A"}, {"2", "Budi", "b"}, {"3", "Ci", "C"}, {"4", "Dewi", "A"}, {"5", "E", "B"}};
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"first showing", [&] { fill(first); }},
      {"built anew alike", [&] { fill(first); }},
      {"built anew in another order", [&] { fill({first[0], first[3], first[1], first[5], first[2], first[4]}); }},
      {"a longer ID", [&] { grid.SetCell(1, 2, "Bartholomew Wijayakusuma"); }},
      {"the longer ID's row hidden", [&] { grid.SetRowHeight(2, 0); }},
      {"built anew without it", [&] { fill(first); }},
      {"an answer written wider", [&] { grid.SetCell(2, 5, "WWW"); }},
      {"the heading row hidden", [&] { grid.SetRowHeight(0, 0); }},
      {"the heading row shown, no fixed rows", [&] {
         grid.SetRowHeight(0, 20);
         grid.SetFixedRows(0);
       }},
      {"a column hidden and changed", [&] {
         grid.SetColWidth(1, 0);
         grid.SetCell(1, 1, "Anastasia Kusumawardhani");
       }},
      {"shown again", [&] { grid.SetColWidth(1, 8); }},
  };
  GridView again;
  for (Step& step : steps) {
    step.change();
    ShowStringGrid(&again, grid);
    GridView fresh;
    ShowStringGrid(&fresh, grid);
    for (int c = 0; c < grid.ColCount(); ++c) {
      EXPECT_EQ(again.isColumnHidden(c), fresh.isColumnHidden(c)) << step.what << ", column " << c;
      if (!fresh.isColumnHidden(c)) {
        EXPECT_EQ(again.columnWidth(c), fresh.columnWidth(c)) << step.what << ", column " << c;
      }
    }
  }
}

// Columns of a few texts (answers, marks) and of many (IDs, names, text beyond ASCII), with
// a bold heading row and hidden rows: each shown column is exactly as wide as the view's own
// fit to its contents makes it (the width at which no text of it is cut short), for a grid
// shown the first time, again with another column changed, and in a view of its own.
TEST(FitColumns, EachColumnAsWideAsItsWidestShownText) {
  NeedApp();
  // "k", "t", "f" and "y" reach past their advance at the end of a text.
  const std::vector<std::string> pieces = {"0", "1", "-", "", "AV", "WW", "i", "\xC3\xA9", "\xE9", "fi",
                                           "Rank", "Marquardt", "elf", "ly"};
  unsigned seed = 11;
  StringGrid grid(30, 400);
  grid.SetFixedRows(1);
  auto fill = [&](int from, int to) {
    for (int r = 1; r < grid.RowCount(); ++r)
      for (int c = from; c < to; ++c) {
        seed = seed * 1103515245u + 12345u;
        const unsigned roll = seed >> 16;
        // Column c holds up to c + 1 different pieces; from column 15 on more than a short
        // list keeps, down to one text a row.
        std::string text = pieces[roll % std::min<size_t>(pieces.size(), static_cast<size_t>(c) + 1)];
        if (c >= 15) text += std::to_string(roll % (c == 29 ? 100000 : 2 * static_cast<unsigned>(c)));
        grid.SetCell(c, r, text);
      }
  };
  for (int c = 0; c < grid.ColCount(); ++c) {
    grid.SetCell(c, 0, c % 3 == 0 ? "W" : "Item " + std::to_string(c));
    grid.SetColWidth(c, c == 7 ? 0 : 4);
  }
  fill(0, grid.ColCount());
  // Hidden rows, one of them with the widest texts of all.
  for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, 5, "WWWWWWWWWWWWWWWWWWWW");
  grid.SetRowHeight(5, 0);
  grid.SetRowHeight(9, 0);

  GridView again;
  for (const char* step : {"first showing", "column 20 changed", "column 3 changed"}) {
    if (std::string(step) == "column 20 changed") fill(20, 21);
    if (std::string(step) == "column 3 changed") fill(3, 4);
    ShowStringGrid(&again, grid);
    GridView fresh;
    ShowStringGrid(&fresh, grid);
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c == 7) {
        EXPECT_TRUE(fresh.isColumnHidden(c));
        continue;
      }
      const int widest = static_cast<const QAbstractItemView&>(fresh).sizeHintForColumn(c);
      // A column is never narrower than the view lets a section be.
      const int want = std::max(widest, fresh.horizontalHeader()->minimumSectionSize());
      EXPECT_EQ(fresh.columnWidth(c), want) << step << ", column " << c;
      EXPECT_EQ(again.columnWidth(c), want) << step << ", column " << c;
    }
  }
}

TEST(GridView, AnEditThroughTheViewReachesTheGridAndItsHandler) {
  NeedApp();
  StringGrid grid(3, 2);
  grid.SetRowCells(0, {"1", "1", "1"});
  GridView view;
  view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  ShowStringGrid(&view, grid);
  view.resize(300, 120);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  std::vector<std::pair<int, int>> changed;
  QObject::connect(&view, &GridView::cellChanged, [&](int r, int c) { changed.emplace_back(r, c); });

  view.activateWindow();
  const QModelIndex at = view.GridModel()->index(0, 1);
  const QRect cell = view.visualRect(at);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QWidget* editor = view.indexWidget(at);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "2.5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits after the key
  EXPECT_EQ(grid.Cell(1, 0), "2.5");
  EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(view.item(0, 1)->text(), "2.5");

  // A grid shown for reading only keeps its cells.
  const StringGrid& readOnly = grid;
  ShowStringGrid(&view, readOnly);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(view.indexWidget(at), nullptr);
  EXPECT_EQ(grid.Cell(1, 0), "2.5");
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

// The column edges in a grid's first row are dragged as a header's are: the column on the
// left gets wider or narrower, no cell is clicked on the way, and the width stays when the
// same grid is shown again.
TEST(ColumnEdges, DraggedInTheFirstRowOfEveryKindOfGridView) {
  NeedApp();
  StringGrid grid(3, 4);
  grid.SetFixedRows(1);
  grid.SetRowCells(0, {"No", "Score", "Empty"});
  grid.SetRowCells(1, {"1", "81.82", "3"});
  GridView model;
  QTableWidget items;
  for (QTableView* view : {static_cast<QTableView*>(&model), static_cast<QTableView*>(&items)}) {
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->resize(500, 200);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    if (view == &model) {
      ShowStringGrid(&model, grid);
    } else {
      ShowStringGrid(&items, grid);
    }
    int clicks = 0;
    QObject::connect(view, &QAbstractItemView::clicked, [&] { ++clicks; });
    QObject::connect(view, &QAbstractItemView::pressed, [&] { ++clicks; });
    const int before = view->columnWidth(1);
    testsupport::DragColumnEdge(view, 1, 40);
    EXPECT_EQ(view->columnWidth(1), before + 40);
    testsupport::DragColumnEdge(view, 0, -5);
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    // Over an edge the pointer says the edge can be dragged; in a sheet's row nothing does.
    const int y0 = view->rowViewportPosition(0) + 2;
    const int edgeX = view->columnViewportPosition(2) - 1;
    auto hover = [&](QPoint at) {
      QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &move);
    };
    hover(QPoint(edgeX, y0));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SplitHCursor);
    const QPoint inRow(edgeX, view->rowViewportPosition(1) + 2);
    hover(inRow);
    EXPECT_NE(view->viewport()->cursor().shape(), Qt::SplitHCursor);
    const int widened = view->columnWidth(1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, inRow);
    EXPECT_EQ(view->columnWidth(1), widened) << "a press in a sheet's row is a click";
    EXPECT_GT(clicks, 0);
    if (view == &model) {
      ShowStringGrid(&model, grid);
    } else {
      ShowStringGrid(&items, grid);
    }
    EXPECT_EQ(view->columnWidth(1), widened);
  }
}

// A view whose first two columns stay: scrolled sideways, the frozen view over its left side
// still shows them, as wide as in the main view, and an edge dragged there widens both.
TEST(FrozenColumns, TheFirstTwoStayInSightAndFollowTheirWidths) {
  NeedApp();
  StringGrid grid(30, 5);
  grid.SetFixedRows(1);
  for (int c = 0; c < 30; ++c) grid.SetCell(c, 0, "Column" + std::to_string(c));
  for (int r = 1; r < 5; ++r) grid.SetRowCells(r, {std::to_string(r), "1234567" + std::to_string(r)});
  QTableWidget view;
  view.horizontalHeader()->hide();
  view.verticalHeader()->hide();
  QTableView* frozen = FreezeLeftColumns(&view, 2);
  view.resize(400, 200);
  view.show();
  ShowStringGrid(&view, grid);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(frozen->isVisible());
  EXPECT_FALSE(frozen->isColumnHidden(1));
  EXPECT_TRUE(frozen->isColumnHidden(2));
  EXPECT_EQ(frozen->width(), view.columnWidth(0) + view.columnWidth(1));
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  EXPECT_GT(view.horizontalScrollBar()->value(), 0);
  // What the user sees at the left: the frozen view's cells, the number and the ID.
  const QPoint idCell(frozen->columnViewportPosition(1) + 3, frozen->rowViewportPosition(2) + 3);
  EXPECT_EQ(frozen->geometry().topLeft(), view.viewport()->geometry().topLeft());
  EXPECT_EQ(frozen->indexAt(idCell).data().toString(), "12345672");
  testsupport::DragColumnEdge(frozen, 1, 30);
  EXPECT_EQ(frozen->columnWidth(1), view.columnWidth(1));
  EXPECT_EQ(frozen->width(), view.columnWidth(0) + view.columnWidth(1));
  // A grid of two columns needs nothing frozen.
  StringGrid narrow(2, 3);
  narrow.SetFixedRows(1);
  ShowStringGrid(&view, narrow);
  EXPECT_FALSE(frozen->isVisible());
}

// A results grid of many sheets under its two fixed rows, the headings and the key row.
StringGrid HeadedGrid(int sheets) {
  StringGrid grid(12, 2 + sheets);
  grid.SetFixedRows(2);
  std::vector<std::string> heads = {"No", "ID"}, keys = {" ", "Key"};
  for (int i = 1; i <= 10; ++i) {
    heads.push_back("Item" + std::to_string(i));
    keys.push_back(std::string(1, static_cast<char>('A' + i % 4)));
  }
  grid.SetRowCells(0, heads);
  grid.SetRowCells(1, keys);
  for (int s = 0; s < sheets; ++s) {
    std::vector<std::string> row = {std::to_string(s + 1), std::to_string(1000 + s)};
    for (int i = 0; i < 10; ++i) row.push_back(std::string(1, static_cast<char>('a' + (s + i) % 4)));
    grid.SetRowCells(2 + s, row);
  }
  return grid;
}

// Whatever scrolls a results grid down (the wheel, keys, its scroll bar), its fixed rows stay
// drawn at its top, over the rows scrolled beneath them: in a grid view, in a table of items,
// and with the first columns frozen (there also when it scrolls sideways). A row the keys
// move to is drawn below them; a click on a heading there is a click on that heading and
// scrolls nothing, and a column edge there can be dragged.
TEST(FixedRows, StayDrawnAtTheTopWhileTheRowsBelowScroll) {
  NeedApp();
  const StringGrid grid = HeadedGrid(60);
  struct Kind {
    const char* name;
    bool items;
    bool frozen;
  };
  for (const Kind& kind : {Kind{"grid view", false, false}, Kind{"table of items", true, false},
                           Kind{"frozen columns", true, true}}) {
    SCOPED_TRACE(kind.name);
    GridView* gridView = nullptr;
    GridTable* table = nullptr;
    std::unique_ptr<QTableView> owned(kind.items ? static_cast<QTableView*>(table = new GridTable)
                                                 : static_cast<QTableView*>(gridView = new GridView));
    QTableView* view = owned.get();
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    QTableView* frozen = kind.frozen ? FreezeLeftColumns(view, 2) : nullptr;
    view->resize(360, 260);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    if (table)
      ShowStringGrid(table, grid);
    else
      ShowStringGrid(gridView, grid);
    QCoreApplication::processEvents();
    QWidget* port = view->viewport();
    QScrollBar* bar = view->verticalScrollBar();
    const int strip = view->rowHeight(0) + view->rowHeight(1);
    const QImage headings = testsupport::ViewportTop(view, strip);
    const QImage frozenHeadings = frozen ? testsupport::ViewportTop(frozen, strip) : QImage();
    const int x = view->columnViewportPosition(4) + 4;
    auto clickSheet = [&] { testsupport::ClickAt(port, view->visualRect(view->model()->index(3, 4)).center()); };
    struct Road {
      const char* name;
      std::function<void()> go;
    };
    const Road roads[] = {
        {"wheel", [&] { testsupport::TurnWheel(view, 3); }},
        {"page down",
         [&] {
           clickSheet();
           QTest::keyClick(view, Qt::Key_PageDown);
         }},
        {"down past the last sheet in sight",
         [&] {
           clickSheet();
           for (int i = 0; i < 16; ++i) QTest::keyClick(view, Qt::Key_Down);
         }},
        {"to the last sheet, then its first cell",
         [&] {
           clickSheet();
           QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
           QTest::keyClick(view, Qt::Key_Home);
         }},
        {"up from the first sheet below the headings",
         [&] {
           testsupport::TurnWheel(view, 3);
           testsupport::ClickAt(port, QPoint(x, strip + 3));
           QTest::keyClick(view, Qt::Key_Up);
         }},
        {"scroll bar", [&] { testsupport::DragScrollBarToEnd(bar); }},
    };
    for (const Road& road : roads) {
      SCOPED_TRACE(road.name);
      bar->setValue(0);
      view->horizontalScrollBar()->setValue(0);
      view->setCurrentIndex(QModelIndex());
      QCoreApplication::processEvents();
      road.go();
      QCoreApplication::processEvents();
      ASSERT_GT(bar->value(), 0) << "did not scroll";
      EXPECT_TRUE(testsupport::ViewportTop(view, strip) == headings) << "the fixed rows scrolled away";
      const QModelIndex current = view->currentIndex();
      if (current.isValid()) {
        EXPECT_GE(current.row(), 2);
        EXPECT_GE(view->visualRect(current).top(), strip) << "the current sheet is under the fixed rows";
      }
    }
    if (frozen) {
      testsupport::TurnWheel(view, 3, true);
      EXPECT_GT(view->horizontalScrollBar()->value(), 0) << "did not scroll sideways";
      EXPECT_TRUE(testsupport::ViewportTop(frozen, strip) == frozenHeadings) << "the frozen headings scrolled away";
    }

    // A click on a heading while the sheets are scrolled is a click on it, where it is.
    bar->setValue(0);
    view->horizontalScrollBar()->setValue(0);
    testsupport::TurnWheel(view, 3);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);
    std::vector<std::pair<int, int>> pressed;
    auto connection = QObject::connect(view, &QAbstractItemView::pressed,
                                       [&](const QModelIndex& at) { pressed.emplace_back(at.row(), at.column()); });
    testsupport::ClickAt(port, QPoint(x, 3));
    EXPECT_EQ(pressed, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(bar->value(), scrolled);
    // Its column edge there is taken as in the unscrolled grid.
    const QRect heading = view->visualRect(view->model()->index(0, 4));
    EXPECT_GE(heading.top(), 0);
    EXPECT_LT(heading.bottom(), strip);
    const int width = view->columnWidth(4);
    pressed.clear();
    testsupport::DragColumnEdge(view, 4, 20);
    EXPECT_EQ(view->columnWidth(4), width + 20);
    EXPECT_TRUE(pressed.empty()) << "a drag is not a press on a cell";
    EXPECT_EQ(bar->value(), scrolled);
    QObject::disconnect(connection);
  }
}

}  // namespace
}  // namespace qvr
