#pragma once
// The anchor settings window ("Voltan"), formerly TVoltan: a stay-on-top view over the
// AnchorSettings that the blob-anchor registration reads. It shows the template's page size, the
// blob limits, the top-right repair setting and the solidity test, the number of blobs the last
// page gave and its blob image with the blobs circled and the anchors named. Operator changes last
// until the next template load; they are never written into the template. The window fits the
// screen it opens on; a blob image larger than that scrolls.
#include <QDialog>
#include <functional>
#include <string>

#include "engine/register/blob_anchors.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace qvr {

class AnchorSettingsWindow : public QDialog {
  Q_OBJECT
 public:
  // statusSize gives the main window's page-size panel ("WxH") for "Get Current Image Size".
  AnchorSettingsWindow(AnchorSettings& settings, std::function<std::string()> statusSize,
          QWidget* parent = nullptr);
  ~AnchorSettingsWindow() override;

  // Shows the settings as they stand; the change handlers are held back meanwhile, so a
  // template load is never taken for an operator's change.
  void Refresh();

  QSpinBox* MinimumAreaSpin() const { return minimumAreaSpin_; }
  QSpinBox* MaximumAreaSpin() const { return maximumAreaSpin_; }
  QSpinBox* BottomRightRepairSpin() const { return bottomRightRepairSpin_; }
  QSpinBox* SoliditySpin() const { return soliditySpin_; }
  QCheckBox* SolidityBox() const { return solidityBox_; }
  QLineEdit* TemplateWidthEdit() const { return templateWidthEdit_; }
  QLineEdit* TemplateHeightEdit() const { return templateHeightEdit_; }
  QLabel* BlobCountLabel() const { return blobCountLabel_; }
  QLabel* BlobPictureLabel() const { return blobPictureLabel_; }
  QToolButton* CurrentImageSizeButton() const { return currentImageSizeButton_; }
  QScrollArea* BlobPictureScroll() const { return blobPictureScroll_; }

  // Each time the window opens it takes the size that shows the controls and the whole blob
  // image, within the screen.
  void setVisible(bool visible) override;

 private:
  AnchorSettings& settings_;
  std::function<std::string()> statusSize_;
  QLineEdit* templateWidthEdit_;
  QLineEdit* templateHeightEdit_;
  QSpinBox* minimumAreaSpin_;
  QSpinBox* maximumAreaSpin_;
  QSpinBox* bottomRightRepairSpin_;
  QCheckBox* solidityBox_;
  QSpinBox* soliditySpin_;
  QLabel* blobCountLabel_;
  QLabel* blobPictureLabel_;
  QScrollArea* blobPictureScroll_;
  QToolButton* currentImageSizeButton_;
};

// Whether the main window shows the "@" button that opens the window: with the marker
// file "ngipi" in the program folder, or the option "Box Tracer" at a template load.
bool ShowsAnchorWindowButton(const std::string& programFolder, bool boxTracer);

}  // namespace qvr
