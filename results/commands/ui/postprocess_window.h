#pragma once
// "Post Processing Script", formerly TPostProcessWindow: the script's actions as a check list,
// ticked ones active; OK saves the list to the template's script file, Cancel leaves the file
// alone. A thin view over PostProcessScript.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qvr {

class PostProcessScript;

class PostProcessScriptDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PostProcessScriptDialog(PostProcessScript& script, QWidget* parent = nullptr);

  // OK: the ticks into the script, then saved; the window closes only when saved.
  void SaveAndClose();

  // Shows the editor modally over the script; true when closed with OK.
  static bool Edit(PostProcessScript& script, QWidget* parent = nullptr);

  QListWidget* ActionList = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  PostProcessScript& script_;
};

}  // namespace qvr
