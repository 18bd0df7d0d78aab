#pragma once
// The window "New From Template", formerly Ttemplate: the list of built-in answer sheets, a preview of the
// chosen one drawn by the sheet renderer, and Apply (a double click applies at once).
#include <QDialog>
#include <QImage>

#include <map>

class QLabel;
class QListWidget;
class QPushButton;

namespace qvr {

class DesignerWindow;

// The page of built-in template index as the renderer draws it; a null image when the
// template cannot be read.
QImage BuiltinTemplatePreview(int index);

class NewFromTemplateDialog : public QDialog {
 public:
  explicit NewFromTemplateDialog(DesignerWindow& form);

  QListWidget* TemplateList = nullptr;
  QPushButton* ApplyButton = nullptr;
  QLabel* PreviewLabel = nullptr;  // the chosen template's picture

  void ShowChosenTemplate();
  void ApplyChosenTemplate();
  void ApplyAtOnce();

 private:
  DesignerWindow& form_;
  std::map<int, QImage> previews_;
};

}  // namespace qvr
