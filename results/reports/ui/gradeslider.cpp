/*
 * Draws and drives the grade band slider and the grade count chart, both reading a shared
 * FinalResultState by reference. The slider places each band's panel at kMargin plus that band's
 * Left, finds bands under the pointer with BandAt, and turns pointer movement into DragTo calls.
 * Releasing after a drag calls Changed. The chart draws one bar per band from Bars, skipping
 * hidden ones.
 */
#include "results/reports/ui/gradeslider.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace qvr {

namespace {
constexpr int kMargin = 4;
constexpr int kPanelHeight = 34;
}  // namespace

GradeSlider::GradeSlider(FinalResultState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName("GradeSlider");
  // The width covers the track plus one panel width, so a panel at the track's far end still fits,
  // plus a margin on each side.
  setFixedSize(GradeBands::kSliderWidth + GradeBands::kPanelWidth + 2 * kMargin,
               kPanelHeight + 2 * kMargin);
}

int GradeSlider::BandAt(int x) const {
  const GradeBands& b = state_.Bands;
  // The top band first: it is drawn last, so it lies on top.
  for (int k = b.Count(); k >= 1; --k) {
    const int left = kMargin + b.Band(k).Left;
    if (x >= left && x < left + GradeBands::kPanelWidth) return k;
  }
  return 0;
}

void GradeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  p.drawLine(kMargin, height() / 2, kMargin + GradeBands::kSliderWidth, height() / 2);
  const GradeBands& b = state_.Bands;
  for (int k = 1; k <= b.Count(); ++k) {
    const QRect r(kMargin + b.Band(k).Left, kMargin, GradeBands::kPanelWidth, kPanelHeight);
    p.fillRect(r, k == selected_ ? QColor(Qt::cyan) : QColor(Qt::white));
    p.setPen(Qt::black);
    if (k == selected_ && dragging_) p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawText(r.adjusted(0, 0, 0, -kPanelHeight / 2), Qt::AlignCenter,
               QString::fromStdString(b.Band(k).Name));
    p.drawText(r.adjusted(0, kPanelHeight / 2, 0, 0), Qt::AlignCenter,
               QString::fromStdString(k == 1 ? std::string("0") : b.Band(k).Text));
  }
}

void GradeSlider::mousePressEvent(QMouseEvent* event) {
  const int x = static_cast<int>(event->position().x());
  selected_ = BandAt(x);
  // Any button selects; only the left button starts a drag, remembering the pointer and the band's
  // Left at press time.
  if (selected_ && event->button() == Qt::LeftButton) {
    dragging_ = true;
    pressX_ = x;
    pressLeft_ = state_.Bands.Band(selected_).Left;
  }
  setToolTip(selected_ ? QString::fromStdString(state_.Bands.Band(selected_).Name) : QString());
  update();
}

void GradeSlider::mouseMoveEvent(QMouseEvent* event) {
  // A value below 2 covers both no band (0) and the first band, which is never moved.
  if (!dragging_ || selected_ < 2) return;
  const int x = static_cast<int>(event->position().x());
  // The new Left is the press-time Left plus the pointer's travel: for Left 100, pressed at x 120
  // and now at 150, this asks for 130.
  state_.Bands.DragTo(selected_, x + pressLeft_ - pressX_);
  update();
}

void GradeSlider::mouseReleaseEvent(QMouseEvent*) {
  if (!dragging_) return;
  dragging_ = false;
  update();
  // Changed fires once per drag, on release, not on every move.
  if (Changed) Changed();
}

void GradeSlider::contextMenuEvent(QContextMenuEvent* event) {
  const int band = BandAt(event->pos().x());
  if (!band) return;
  QMenu menu(this);
  QAction* edit = menu.addAction("Edit Grade Name");
  if (menu.exec(event->globalPos()) == edit && EditName) EditName(band);
}

GradeChart::GradeChart(FinalResultState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
  setObjectName("GradeChart");
  setFixedHeight(120);
  setMinimumWidth(GradeBands::kMaxBands * 30);
}

void GradeChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const int n = state_.Bands.Count();
  for (int k = 1; k <= n; ++k) {
    const auto& bar = state_.Bars[k - 1];
    if (!bar.Visible) continue;
    // Each band gets a 30-pixel column 8 pixels in, matching the minimum width of kMaxBands times
    // 30.
    const int x = 8 + (k - 1) * 30;
    p.fillRect(QRect(x, bar.Top + 8, 20, bar.Height), QColor(70, 110, 200));
    // The count label fills the space above the bar, bottom-aligned against the bar's top.
    p.drawText(QRect(x - 5, 0, 30, bar.Top + 8), Qt::AlignHCenter | Qt::AlignBottom,
               QString::fromStdString(bar.Text));
    p.drawText(QRect(x - 5, 110, 30, 12), Qt::AlignHCenter,
               QString::fromStdString(state_.Bands.Band(k).Name));
  }
}

}  // namespace qvr
