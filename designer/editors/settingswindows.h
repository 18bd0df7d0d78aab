#pragma once
// The windows of the sheet settings: the Options window (formerly TOpsi), the Extras editor
// (formerly Tglobal_edit) with its name picker (formerly TPilihan), the colour combo box
// (formerly TColorBox), and the "Custom Size" dialog (formerly TCustomWilayah). Each shows and edits its plain state; the handlers live there.
#include <QComboBox>
#include <QDialog>

#include <functional>
#include <string>

#include "designer/editors/extraseditor.h"
#include "designer/editors/sheetoptions.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace qvr {

// A colour box: named colours, the box's default colour and "Custom ..." (the colour
// dialog). Colours are colour numbers (red in the low byte).
class ColourBox : public QComboBox {
 public:
  ColourBox(const char* name, int defaultColour, QWidget* parent);
  int Colour() const { return colour_; }
  // Shows the colour, adding it to the list when it is not a named one.
  void SetColour(int colour);
  // The user chose a colour.
  std::function<void(int)> ColourChosen;
  // The colour dialog; replaceable by tests. Returns false when cancelled.
  std::function<bool(int& colour)> AskColour;

 private:
  void Chosen(int index);
  int colour_ = 0;
  int last_ = 0;
};

class SheetOptionsWindow : public QDialog {
 public:
  SheetOptionsWindow(DesignerState& state, QWidget* parent);

  SheetOptionsState State;
  QTabWidget* Tabs = nullptr;
  // Key ID
  QLineEdit* AnswerKeyIdEdit = nullptr;
  QComboBox* PageTypeChoice = nullptr;
  // Grid
  QComboBox* GridSizeChoice = nullptr;
  ColourBox* GridColourBox = nullptr;
  QSpinBox* ItemNumberSizeSpin = nullptr;
  QSpinBox* PageNumberSizeSpin = nullptr;
  QComboBox* BubblePaddingChoice = nullptr;
  QToolButton* ApplyLayoutButton = nullptr;
  // Show
  QCheckBox* TransparentTextBox = nullptr;
  QCheckBox* FooterTextBox = nullptr;
  QCheckBox* StrongBorderBox = nullptr;
  QCheckBox* RectangleMarksBox = nullptr;
  QCheckBox* PrinterLeftPaddingBox = nullptr;
  // Paper (hidden)
  QButtonGroup* OrientationGroup = nullptr;
  // Bi-Colors
  ColourBox* PrintColourBox = nullptr;
  ColourBox* ZebraColourBox = nullptr;
  QCheckBox* ZebraBox = nullptr;
  QCheckBox* BlackTitlesBox = nullptr;
  ColourBox* OmrColourBox = nullptr;
  // Region
  QComboBox* RegionChoice = nullptr;
  QButtonGroup* FormSizeGroup = nullptr;
  QPushButton* CustomSizeButton = nullptr;
  QSpinBox* TopMarginSpin = nullptr;
  QSpinBox* LeftMarginSpin = nullptr;
  // Form (hidden)
  QButtonGroup* SourceTypeGroup = nullptr;
  // Extras
  QPushButton* ExtrasButton = nullptr;

  // Opens the Extras editor (set by the installer).
  std::function<void()> OpenExtrasEditor;

  // The controls show the settings of the design as they are now.
  void ShowSettings();
  // "Options ...": the strong border box from the remembered state, then shown in front.
  void ShowOptions();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void GridSizeEntered();
  bool showing_ = false;  // the controls are being filled: no handler runs
};

class ExtrasKeyPicker : public QDialog {
 public:
  explicit ExtrasKeyPicker(QWidget* parent);
  QListWidget* NameList = nullptr;
  QPushButton* CancelButton = nullptr;
  std::string Picked;  // the picked name
  // What "<OTHER>" asks for a free name; returns false when cancelled. Replaceable by tests.
  std::function<bool(std::string& name)> AskOtherName;
  // Refuses a typed name with a reason (empty: taken).
  std::function<std::string(const std::string& name)> RefuseName;
  std::function<void(const std::string&)> ShowMessage;
  // Clears the picked name, shows the list modally and returns the picked name (empty
  // when cancelled).
  std::string PickName();
  // A click on the list's entry i.
  void PickEntry(int i);
};

class CustomSizeDialog : public QDialog {
 public:
  explicit CustomSizeDialog(QWidget* parent);
  QLineEdit* WidthEdit = nullptr;  // "Width"
  QLineEdit* HeightEdit = nullptr;  // "Height"
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  bool Accepted = false;
  int Width = 0, Height = 0;  // the typed size after OK
  std::function<void(const std::string&)> ShowMessage;
  // Clears OK, puts the two numbers into the fields and shows the dialog modally.
  void AskSize(int width, int height);
  // "OK": both fields must hold whole numbers above 0, else a message and the dialog stays.
  void AcceptSize();
};

class ExtrasEditorWindow : public QDialog {
 public:
  ExtrasEditorWindow(DesignerState& state, QWidget* parent);

  ExtrasEditorState State;
  QLabel* HeaderLabel = nullptr;
  QTableWidget* RowsGrid = nullptr;
  QSpinBox* NumberSpin = nullptr;
  QComboBox* ValueChoice = nullptr;
  QPushButton* CloseButton = nullptr;  // "Close"
  QPushButton* DeleteButton = nullptr;        // "--"
  QPushButton* AddButton = nullptr;           // "+"
  ExtrasKeyPicker* KeyPicker = nullptr;
  std::function<void(const std::string&)> ShowMessage;

  // The grid shows the rows as they are now.
  void ShowRows();
  // What the Options window's button does: height, ExtrasBefore, shown in front.
  void OpenFromOptions();
  // A press in the grid: the key column adds a key, the value column edits the value.
  void GridPressed(int line, int column);
  void ChooseNewKey();
  void EditValueCell(int line);
  void DeleteLine();
  void CloseEditor();
  // Hides both value editors.
  void HideEditors();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void PlaceOver(QWidget* editor, int line);
  void SpinValueChanged(int value);
  bool filling_ = false;
  int editLine_ = -1;
};

}  // namespace qvr
