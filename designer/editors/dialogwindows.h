#pragma once
// The small modal editors over their plain state: the long-text editor LongTextDialog
// (formerly TlongTxt), the checklist grid editor ChecklistGridDialog (formerly TGrid) and the
// Barcode Design dialog BarcodeDialog (formerly TFormBarcode).
#include <QDialog>

#include <functional>
#include <string>

#include "designer/editors/barcodedesign.h"
#include "designer/editors/checklistgrid.h"
#include "designer/editors/longtext.h"
#include "designer/model/placed_object.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace qvr {

QFont FontOf(const ObjectFont& font);
// The font of a QFont, keeping the colour of base (QFont has none).
ObjectFont ObjectFontOf(const QFont& font, const ObjectFont& base);

class ChecklistGridDialog : public QDialog {
 public:
  explicit ChecklistGridDialog(QWidget* parent = nullptr);

  ChecklistGrid State;
  QTableWidget* CellGrid = nullptr;
  QAction* OkCloseItem = nullptr;
  QAction* CancelItem = nullptr;
  QAction* TextItem = nullptr;
  QAction* ClearItem = nullptr;
  QAction* InsertColumnItem = nullptr;
  QAction* DeleteColumnItem = nullptr;
  QAction* OkDirectItem = nullptr;

  // Lays optionText out over the checklist's positions and shows the editor modally over the
  // long-text editor. Returns the composed text, empty when cancelled.
  std::string EditChecklistGrid(const std::string& optionText, const PlacedObject& checklist);
  // Shows the model's grid.
  void ShowGrid();
  void ToggleCell(int col, int row);
  void EditText();

 private:
  void Close(bool direct);
};

// Under a checklist's text in the long-text editor: how its options are typed there.
inline constexpr const char* kChecklistLinesHint =
    "One option a line, written value.label, for example 1.A. A line \"-\" leaves a hole.";

class LongTextDialog : public QDialog {
 public:
  explicit LongTextDialog(QWidget* parent = nullptr);

  LongTextEditor State;
  QWidget* ToolPanel = nullptr;  // the tool panel
  QToolButton* CancelButton = nullptr;
  QToolButton* FontButton = nullptr;
  QToolButton* OkButton = nullptr;
  QPlainTextEdit* TextEdit = nullptr;
  QLabel* OptionsHint = nullptr;  // shown under a checklist's text
  QMenu* GridMenu = nullptr;  // "Grid", given to checklists
  QAction* GridItem = nullptr;
  ChecklistGridDialog* GridDialog = nullptr;

  // The checklist the "Grid" pop-up lays out; nullptr: no pop-up.
  const PlacedObject* GridObject = nullptr;
  // The font button: by default the font dialog for the text box's text.
  std::function<void()> FontAction;

  // Loads the stored text (line breaks decoded) and shows the editor modally; Result is
  // "!!" unless OK was pressed. A checklist's editor shows how options are typed below the
  // text, and is that much taller, so the text keeps the room it was given.
  void EditLongText(const std::string& text);
  void AcceptText();
  void EditAsGrid();
  // The "Grid" menu of a checklist at a point of the screen; nothing for other texts.
  void ShowGridMenu(const QPoint& globalAt);
  void ChooseFont();
  std::string EditorText() const;
  void SetEditorText(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};

class BarcodeDialog : public QDialog {
 public:
  explicit BarcodeDialog(QWidget* parent = nullptr);

  BarcodeDesign State;
  QComboBox* KindChoice = nullptr;  // the symbology list
  QLineEdit* TextEdit = nullptr;    // "Text "
  QPushButton* OKButton = nullptr;
  QLabel* PreviewLabel = nullptr;      // the preview

  // Shows the dialog for a barcode's text and symbology (empty: the values last used).
  // Afterwards State.Accepted tells whether "OK" was pressed; the text and kind are in
  // State.EditText and State.KindText.
  void AskBarcode(const std::string& text, const std::string& kind);
  void KindChanged();
  void AcceptBarcode();

 private:
  void SyncControls();
};

}  // namespace qvr
