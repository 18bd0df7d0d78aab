#pragma once
// The figures of a slider's scale, each standing under the knob's place at its value. Where
// the knob stands for a value is the slider's style's to say (its groove, its knob's width,
// the window's width), and how wide a figure is its font's, so both are asked, never assumed.
#include <QPoint>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QSlider;

namespace qvr {

// The centre of the slider's knob when the slider shows `value`, in the slider's coordinates.
QPoint SliderKnobCentre(const QSlider* slider, int value);

// A row of labels to put right under a horizontal slider: each mark's text centred under the
// knob's place at the mark's value (kept inside the row at the ends). The labels follow the
// slider when it is resized or its style or font changes.
class SliderScale : public QWidget {
 public:
  SliderScale(QSlider* slider, const std::vector<std::pair<int, QString>>& marks, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  QSlider* slider_;
  std::vector<std::pair<int, QLabel*>> labels_;
};

}  // namespace qvr
