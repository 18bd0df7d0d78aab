#pragma once
// The anchor settings window ("Voltan"), formerly TVoltan: a stay-on-top view over the
// AnchorSettings that the blob-anchor registration reads. It shows the template's page size, the
// blob limits, the top-right repair setting and the solidity test, the number of blobs the last
// page gave and its blob image with the blobs circled and the anchors named. Operator changes last
// until the next template load; they are never written into the template.
#include <QDialog>
#include <functional>
#include <string>

#include "engine/register/blob_anchors.h"

class QCheckBox;
class QLabel;
class QLineEdit;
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

  QSpinBox* SpinMinimumArea() const { return spinMinimumArea_; }
  QSpinBox* SpinMaxArea() const { return spinMaxArea_; }
  QSpinBox* SpinCorner() const { return spinCorner_; }
  QSpinBox* SpinPorositas() const { return spinPorositas_; }
  QCheckBox* PakeRongga1() const { return pakeRongga1_; }
  QLineEdit* SpinVmrWidth() const { return spinVmrWidth_; }
  QLineEdit* SpinVmrHeight() const { return spinVmrHeight_; }
  QLabel* Label4() const { return label4_; }
  QLabel* Image2() const { return image2_; }
  QToolButton* SpeedButton2() const { return speedButton2_; }

 private:
  AnchorSettings& settings_;
  std::function<std::string()> statusSize_;
  QLineEdit* spinVmrWidth_;
  QLineEdit* spinVmrHeight_;
  QSpinBox* spinMinimumArea_;
  QSpinBox* spinMaxArea_;
  QSpinBox* spinCorner_;
  QCheckBox* pakeRongga1_;
  QSpinBox* spinPorositas_;
  QLabel* label4_;
  QLabel* image2_;
  QToolButton* speedButton2_;
};

// Whether the main window shows the "@" button that opens the window: with the marker
// file "ngipi" in the program folder, or the Sensor option "Box Tracer" at a template load.
bool ShowsAnchorWindowButton(const std::string& programFolder, bool boxTracer);

}  // namespace qvr
