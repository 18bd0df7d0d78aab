#pragma once
// The speed dials: "Report Speed Dial" (ReportSpeedDial, formerly TQuicker) and "Verification
// Speed Dial" (VerificationSpeedDial, formerly TVerificator), tool windows that stay on top
// with eight numbered buttons in one group (the last pressed stays down) beside a list of what
// each does. What a button runs is the caller's (Pressed); the report dial's boxes beside 2 to
// 4 ask for a print as well.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QToolButton;

namespace qvr {

class SpeedDialWindow : public QWidget {
  Q_OBJECT

 public:
  SpeedDialWindow(const char* objectName, const char* caption, const std::vector<std::string>& lines,
                  QWidget* parent = nullptr);

  // Presses button n (1 to 8) as the user would: nothing while it is disabled.
  void Press(int n);
  QToolButton* Button(int n) const { return buttons_[n - 1]; }
  QCheckBox* Box(int n) const { return boxes_[n - 1]; }
  // Whether the box beside button n is ticked.
  bool Ticked(int n) const;
  // Back in front of the other windows.
  void BringToFront();

  std::function<void(int n)> Pressed;
  std::function<void()> Activated;
  QListWidget* LegendList = nullptr;
  QButtonGroup* ButtonGroup = nullptr;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QToolButton* buttons_[8] = {};
  QCheckBox* boxes_[8] = {};
};

// "Report Speed Dial": boxes beside 2, 3 and 4 (hidden ones beside 1, 5 and 6); button 8
// (SpeedMultiple) is off at start.
class ReportSpeedDial : public SpeedDialWindow {
  Q_OBJECT
 public:
  explicit ReportSpeedDial(QWidget* parent = nullptr);
};

// "Verification Speed Dial": button 7 ("7. Catalog Verification") and 8 ("8. Kcode Verification", off at start).
class VerificationSpeedDial : public SpeedDialWindow {
  Q_OBJECT
 public:
  explicit VerificationSpeedDial(QWidget* parent = nullptr);
};

}  // namespace qvr
