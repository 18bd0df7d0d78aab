// What the windows' tests check of a window on screen: every control whole inside it, every
// text of a grid whole in its column, and a column edge dragged in the grid's first row as a
// user drags it.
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
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QImage>
#include <QAbstractScrollArea>
#include <algorithm>
#include <QTableView>
#include <QTest>

namespace qvr::testsupport {

// Every shown control of a window (buttons, boxes, fields, sliders, lists and grids) lies
// whole inside it, no narrower than it needs to show itself; a slider has room to slide.
inline void ExpectControlsWhole(const QWidget* window) {
  const QRect room = window->rect();
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    // Scroll bars and headers are parts of their view.
    if (!w->isVisible() || w->window() != window || qobject_cast<const QScrollBar*>(w) ||
        qobject_cast<const QHeaderView*>(w))
      continue;
    const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
                         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
                         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w);
    // The field of a spin or combo box is part of it.
    const QWidget* owner = w->parentWidget();
    if (!control || (qobject_cast<const QLineEdit*>(w) &&
                     (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner))))
      continue;
    const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
    const std::string name = std::string(w->metaObject()->className()) + " " + w->objectName().toStdString();
    EXPECT_TRUE(room.contains(at)) << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                   << at.height() << " in " << room.width() << "x" << room.height();
    if (!qobject_cast<const QAbstractItemView*>(w)) {
      EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
    }
    if (qobject_cast<const QAbstractSlider*>(w)) {
      EXPECT_GE(w->width(), 4 * w->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, w)) << name;
    }
  }
}

// Whether a view shows the text of a cell whole: its column at least as wide as the view's
// own item delegate asks for the cell (the text as the cell lays it out, with the margins it
// keeps on either side, and the grid line). A narrower column ends the text in "...".
inline bool ShowsWhole(const QTableView* view, const QModelIndex& at) {
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.widget = view;
  option.font = view->font();
  option.fontMetrics = view->fontMetrics();
  const int need = view->itemDelegateForIndex(at)->sizeHint(option, at).width() + (view->showGrid() ? 1 : 0);
  return view->columnWidth(at.column()) >= need;
}

// Every text of every shown row and column whole in its cell (first `rows` rows only when
// given).
inline void ExpectWholeTexts(const QTableView* view, int rows = -1) {
  const QAbstractItemModel* model = view->model();
  ASSERT_NE(model, nullptr);
  const int last = rows < 0 ? model->rowCount() : std::min(rows, model->rowCount());
  for (int c = 0; c < model->columnCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    for (int r = 0; r < last; ++r) {
      const QModelIndex at = model->index(r, c);
      const QString text = model->data(at).toString();
      if (view->isRowHidden(r) || text.isEmpty()) continue;
      EXPECT_TRUE(ShowsWhole(view, at)) << view->objectName().toStdString() << " row " << r << " column " << c
                                        << " \"" << text.toStdString() << "\" in " << view->columnWidth(c)
                                        << " pixels";
    }
  }
}

// Drags the right edge of a column, where the view draws its first row, by dx pixels with the
// mouse.
inline void DragColumnEdge(QTableView* view, int col, int dx) {
  QWidget* vp = view->viewport();
  const int y = view->visualRect(view->model()->index(0, col)).center().y();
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

// The widget that a press at a point of a widget reaches, found as the window system finds
// it: the front-most shown widget there that takes the mouse.
inline QWidget* WidgetAt(QWidget* in, const QPoint& at) {
  QWidget* window = in->window();
  const QPoint p = in->mapTo(window, at);
  QWidget* found = window->childAt(p);
  return found ? found : window;
}

// A click at a point of a widget, given to whatever the pointer reaches there.
inline void ClickAt(QWidget* in, const QPoint& at, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* target = WidgetAt(in, at);
  QTest::mouseClick(target, Qt::LeftButton, modifiers, target->mapFrom(in->window(), in->mapTo(in->window(), at)));
}

// The wheel turned by notches in the middle of a view, down (or right with `sideways`).
inline void TurnWheel(QAbstractScrollArea* view, int notches, bool sideways = false) {
  QWidget* port = view->viewport();
  const QPoint at = port->rect().center();
  QWidget* target = WidgetAt(port, at);
  const QPoint there = target->mapFrom(port->window(), port->mapTo(port->window(), at));
  for (int n = 0; n < notches; ++n) {
    const QPoint delta = sideways ? QPoint(-120, 0) : QPoint(0, -120);
    QWheelEvent wheel(there, target->mapToGlobal(there), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  QCoreApplication::processEvents();
}

// Where a part of a scroll bar (its handle, the groove past it) is drawn.
inline QRect ScrollBarPart(const QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.subControls = QStyle::SC_All;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// Drags a scroll bar's handle to the bar's far end with the mouse.
inline void DragScrollBarToEnd(QScrollBar* bar) {
  const QPoint handle = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider).center();
  const QPoint end = bar->orientation() == Qt::Vertical ? QPoint(handle.x(), bar->height() - 1)
                                                         : QPoint(bar->width() - 1, handle.y());
  QTest::mousePress(bar, Qt::LeftButton, {}, handle);
  // QTest's move carries no pressed button; a real drag does.
  QMouseEvent move(QEvent::MouseMove, end, bar->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
}

// A click on a scroll bar's groove past its handle (a page on).
inline void ClickScrollBarPage(QScrollBar* bar) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage).center());
}

// What a view shows in the top `height` pixels of its viewport, as drawn on screen (with
// whatever lies over the viewport).
inline QImage ViewportTop(QAbstractScrollArea* view, int height) {
  const QRect port = view->viewport()->geometry();
  return view->grab(QRect(port.topLeft(), QSize(port.width(), height))).toImage();
}

}  // namespace qvr::testsupport
