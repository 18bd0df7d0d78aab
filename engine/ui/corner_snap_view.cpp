#include "engine/ui/corner_snap_view.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "engine/ui/owned_window.h"

namespace qvr {

CornerSnapView::CornerSnapView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  // Above the program's windows and minimised alone; whoever shows it places it.
  KeepAboveTheProgram(this);
  setObjectName("Peb_ujung");
  setWindowTitle("Corner Ajusment");
  picture_ = new QLabel(this);
  picture_->setObjectName("Image3");
  picture_->setFixedSize(161, 161);
  picture_->setScaledContents(true);
  QImage blank(80, 80, QImage::Format_RGB888);
  blank.fill(Qt::white);
  picture_->setPixmap(QPixmap::fromImage(blank));
  // The caption again under the picture, where it shows whole: the window's title bar, as
  // narrow as the picture and shared with the window manager's buttons, cuts it short.
  caption_ = new QLabel(this);
  caption_->setObjectName("CaptionLabel");
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(picture_);
  layout->addWidget(caption_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CornerSnapView::ShowSnap(const std::vector<uint8_t>& bgr, int width, int height,
                                const std::string& caption, bool show) {
  if (width > 0 && height > 0 && bgr.size() >= static_cast<size_t>(width) * height * 3) {
    QImage img(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
      uchar* line = img.scanLine(y);
      for (int x = 0; x < width; ++x) {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        line[x * 3] = bgr[i + 2];
        line[x * 3 + 1] = bgr[i + 1];
        line[x * 3 + 2] = bgr[i];
      }
    }
    picture_->setPixmap(QPixmap::fromImage(img));
  }
  setWindowTitle(QString::fromStdString(caption));
  caption_->setText(windowTitle());
  if (show && !isVisible() && ComingUp) ComingUp();
  setVisible(show);
}

}  // namespace qvr
