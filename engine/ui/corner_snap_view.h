#pragma once
// The corner snap window, formerly TPeb_ujungWindow: shows the last 80 x 80 neighbourhood searched
// by the corner snap, twice its size, with the found corner's cross-hair, and under it the
// caption (the corner given and where the snap found it in the window). It stays on top and is
// shown only while the option "Show" asks for it.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;

namespace qvr {

class CornerSnapView : public QDialog {
  Q_OBJECT
 public:
  explicit CornerSnapView(QWidget* parent = nullptr);

  // Takes the window picture (24-bit, rows top first, blue-green-red), the caption and the
  // visibility, as the engine hands them over through EngineUi::CornerSnapWindow.
  void ShowSnap(const std::vector<uint8_t>& bgr, int width, int height,
                const std::string& caption, bool show);
  // Called as the window is about to come up from hidden, its picture and caption in: whoever
  // shows it places it then (else it comes up over the middle of its parent).
  std::function<void()> ComingUp;

  QLabel* Picture() const { return picture_; }
  QLabel* Caption() const { return caption_; }

 private:
  QLabel* picture_;
  QLabel* caption_;
};

}  // namespace qvr
