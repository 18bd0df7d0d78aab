#pragma once
// The band slider of the grade panel: one small panel per band on a 500-pixel track, its
// left edge div 5 the band's threshold; a press selects a band, a drag moves it between its
// neighbours, the release asks for a new combination. And the bar chart of the grade counts.
#include <QWidget>

#include <functional>

#include "results/reports/finalresult.h"

namespace qvr {

class GradeSlider : public QWidget {
  Q_OBJECT

 public:
  explicit GradeSlider(FinalResultState& state, QWidget* parent = nullptr);

  // The band under x, 1-based; 0 when none.
  int BandAt(int x) const;
  int Selected() const { return selected_; }

  // Released after a drag, or a band renamed: the owner composes again.
  std::function<void()> Changed;
  // "Edit Grade Name" on a band.
  std::function<void(int band)> EditName;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  FinalResultState& state_;
  int selected_ = 0;
  bool dragging_ = false;
  int pressX_ = 0;
  int pressLeft_ = 0;
};

class GradeChart : public QWidget {
  Q_OBJECT

 public:
  explicit GradeChart(FinalResultState& state, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FinalResultState& state_;
};

}  // namespace qvr
