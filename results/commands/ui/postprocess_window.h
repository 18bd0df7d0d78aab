#pragma once
// "Post Processing Script": the script's actions as a check list, ticked ones active; OK
// saves the list to the template's script file, Cancel leaves the file alone. A thin view
// over TPostProcess.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qvr {

class TPostProcess;

class TPostProcessWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TPostProcessWindow(TPostProcess& script, QWidget* parent = nullptr);

  // OK: the ticks into the script, then saved; the window closes only when saved.
  void OKButtonClick();
  void CancelButtonClick() { reject(); }

  // Shows the editor modally over the script; true when closed with OK.
  static bool Edit(TPostProcess& script, QWidget* parent = nullptr);

  QListWidget* cl = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  TPostProcess& script_;
};

}  // namespace qvr
