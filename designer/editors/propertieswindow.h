#pragma once
// The Properties window, formerly Tform3: the object-name combo with its name panel and one
// two-column key/value list per object type, over the plain PropertyEditor.
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "designer/editors/propertyeditor.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace qvr {

// How checklist options are written, shown under a checklist's properties: as the teacher
// types them, one a line in the long-text editor, not as the file stores them.
inline constexpr const char* kChecklistOptionsHint =
    "Checklist options: double-click the checklist and type one option a line, written "
    "value.label, for example 1.A. A marked option reads as its value; an option without a "
    "value reads as an empty value. A line \"-\" leaves a hole.";

class PropertiesWindow : public QWidget {
 public:
  PropertiesWindow(PropertyHost& host, QWidget* parent = nullptr);

  PropertyEditor State;
  QComboBox* ObjectChoice = nullptr;
  QPushButton* ObjectNameButton = nullptr;
  QStackedWidget* ListStack = nullptr;  // the client panel with the lists
  std::array<QTableWidget*, ObjectTypeCount> Lists{};
  QLabel* OptionsHint = nullptr;  // shown under a checklist's list

  // A name chosen in the combo: the main window selects that object.
  std::function<void(const std::string&)> SelectObjectByName;
  // The name panel clicked: the main window refills the combo and shows the selection.
  std::function<void()> FillObjectCombo;
  // A mouse press in a list: the main window shows its design page.
  std::function<void()> ShowDesignView;

  // Shows object index (-1: nothing) in its type's list; applies nothing.
  void ObjectToGrid(int index);
  // The selection changed: shows index (-1: nothing). A value still open in its editor
  // belonged to the object shown before and is dropped, never given to the new one.
  void FollowSelection(int index);
  // The object the list shows; -1 before any.
  int ShownIndex = -1;
  void FocusDefaultRow();
  // Gives the keyboard to the row the shown list marks as the one being edited, so that
  // what the user types next opens that value with the key typed.
  void TakeKeys();
  void EditLongText();
  // Fills the combo with the names, sorted, and shows the current one in the name panel.
  void SetObjectNames(const std::vector<std::string>& names, const std::string& current);

  // Where the keys go when the window hides while it has them.
  QPointer<QWidget> KeysWhenHidden;

  // The list in front.
  QTableWidget* ShownList() const { return Lists[State.ShownType]; }
  // Puts the model's rows of the shown list into its control.
  void ShowRows();
  // The "..." button of the focused row; text typed into the row and not yet handed in is
  // dropped, as the dialog gives the value.
  void EditWithButton();
  // A value committed in a row of the shown list (typed, picked or pasted).
  void RowEdited(int row, const std::string& value);

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  void DropOpenEditors();
  PropertyHost& host_;
  bool filling_ = false;
};

}  // namespace qvr
