/*
 * Puts each mark's label under a horizontal slider, centred where the slider's knob would stand at
 * that mark's value. SliderKnobCentre asks the slider's style for the knob's rectangle at a given
 * value. Place carries that point through the window into the row's coordinates and moves each
 * label there. Place runs when the row is resized or shown, and when the slider reports a resize,
 * move, style, font or direction change.
 */
#include "engine/ui/slider_scale.h"

#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace qvr {

QPoint SliderKnobCentre(const QSlider* slider, int value) {
  // The option the slider paints itself with, its value put in.
  QStyleOptionSlider look;
  // initFrom copies the slider's state, palette, rect and layout direction; the lines below add
  // the slider's own settings.
  look.initFrom(slider);
  look.subControls = QStyle::SC_None;
  look.activeSubControls = QStyle::SC_None;
  look.orientation = slider->orientation();
  look.maximum = slider->maximum();
  look.minimum = slider->minimum();
  look.tickPosition = slider->tickPosition();
  look.tickInterval = slider->tickInterval();
  // This reads look.direction while it still holds the slider's layout direction from initFrom, so
  // it must come before the next line. A horizontal slider in a right-to-left layout is drawn
  // flipped unless its appearance is also inverted.
  look.upsideDown = slider->orientation() == Qt::Horizontal
                        ? slider->invertedAppearance() != (look.direction == Qt::RightToLeft)
                        : !slider->invertedAppearance();
  look.direction = Qt::LeftToRight;  // upsideDown carries a right-to-left layout
  look.sliderPosition = value;
  look.sliderValue = value;
  look.singleStep = slider->singleStep();
  look.pageStep = slider->pageStep();
  if (slider->orientation() == Qt::Horizontal) look.state |= QStyle::State_Horizontal;
  return slider->style()->subControlRect(QStyle::CC_Slider, &look, QStyle::SC_SliderHandle, slider).center();
}

SliderScale::SliderScale(QSlider* slider, const std::vector<std::pair<int, QString>>& marks, QWidget* parent)
    : QWidget(parent), slider_(slider) {
  for (const auto& [value, text] : marks) {
    auto* label = new QLabel(text, this);
    label->setObjectName("Scale" + QString::number(value));
    labels_.emplace_back(value, label);
  }
  slider_->installEventFilter(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize SliderScale::sizeHint() const {
  int width = 0, height = 0;
  for (const auto& [value, label] : labels_) {
    // Each label counts twice its width: labels 30 and 40 pixels wide ask for 140 pixels. The
    // height is the tallest label's.
    width += label->sizeHint().width() * 2;
    height = std::max(height, label->sizeHint().height());
  }
  return {width, height};
}

QSize SliderScale::minimumSizeHint() const { return sizeHint(); }

void SliderScale::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

void SliderScale::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Place();
}

bool SliderScale::eventFilter(QObject* watched, QEvent* event) {
  if (watched == slider_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::StyleChange:
      case QEvent::FontChange:
      case QEvent::LayoutDirectionChange:
        Place();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SliderScale::Place() {
  // The slider and the row may stand at different places in their window: the knob's place
  // is carried over through the window.
  QWidget* top = window();
  for (const auto& [value, label] : labels_) {
    label->adjustSize();
    const int knob = mapFrom(top, slider_->mapTo(top, SliderKnobCentre(slider_, value))).x();
    const int w = label->width();
    // The upper bound is kept at 0 or more so that clamp stays valid when the row is narrower than
    // the label. A knob at 5 with a 20-pixel label gives -5, which is clamped to 0.
    const int left = std::clamp(knob - w / 2, 0, std::max(0, width() - w));
    label->move(left, 0);
  }
}

}  // namespace qvr
