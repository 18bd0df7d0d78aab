// What the results windows' tests check of a grid on screen: every text whole in its column,
// and a column edge dragged in the grid's first row as a user drags it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QTest>

namespace qvr::testsupport {

// Each shown column at least as wide as each of its texts in the font the text is drawn in,
// with the margins the cell keeps on either side of its text (else the text is cut short).
inline void ExpectWholeTexts(const QTableView* view) {
  const QAbstractItemModel* model = view->model();
  ASSERT_NE(model, nullptr);
  // The cell keeps a margin on either side of its text and draws its grid line inside.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
                      (view->showGrid() ? 1 : 0);
  for (int c = 0; c < model->columnCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex at = model->index(r, c);
      const QString text = model->data(at).toString();
      if (view->isRowHidden(r) || text.isEmpty()) continue;
      const QVariant font = model->data(at, Qt::FontRole);
      // The text is laid out at fractions of a pixel.
      const double advance = QFontMetricsF(font.isValid() ? font.value<QFont>() : view->font()).horizontalAdvance(text);
      EXPECT_GE(view->columnWidth(c), std::ceil(advance) + margins)
          << view->objectName().toStdString() << " row " << r << " column " << c << " \"" << text.toStdString()
          << "\"";
    }
  }
}

// Drags the right edge of a column, in the view's first row, by dx pixels with the mouse.
inline void DragColumnEdge(QTableView* view, int col, int dx) {
  QWidget* vp = view->viewport();
  const int y = view->rowViewportPosition(0) + view->rowHeight(0) / 2;
  const QPoint edge(view->columnViewportPosition(col) + view->columnWidth(col) - 1, y);
  QTest::mouseMove(vp, edge);
  QTest::mousePress(vp, Qt::LeftButton, {}, edge);
  // QTest's move carries no pressed button; a real drag does.
  for (int step = 1; step <= 4; ++step) {
    const QPoint to = edge + QPoint(dx * step / 4, 0);
    QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  QTest::mouseRelease(vp, Qt::LeftButton, {}, edge + QPoint(dx, 0));
}

}  // namespace qvr::testsupport
