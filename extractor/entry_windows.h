#pragma once
// The manual-entry windows over the page view: four entry overlays (text fields, the ID
// and name, the editable barcode, handwritten numbers), each with its fuchsia field
// markers on the page and a small entry window that goes from field to field; the digit
// pad of the number overlay; and the "Manual Entry" window listing both entry lists.
// Thin views over extractor/manual_entries.h. The "Manual Entry" window was formerly Tkoreksi,
// the digit pad formerly TMakonumAsisten; the text, ID, barcode and number overlays were
// formerly TMalaya, TMakasar, TMakobar and TMakonum, and their common widget, EntryOverlayWidget,
// formerly TEntryOverlay.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/read/markjudge.h"
#include "extractor/manual_entries.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;

// What the overlays need of the main window.
struct EntryOverlayHost {
  // The page view: the markers are its children, in its pixels.
  QWidget* Page = nullptr;
  std::function<const TemplateModel*()> Model;
  // Where the template lay on the page at the last reading.
  std::function<PageTransform()> Transform;
  // The selected sheet's catalogue line and its row of the raw grid (column = element).
  std::function<std::string()> CatalogueLine;
  std::function<std::vector<std::string>()> RawRow;
  std::function<int()> IdWidth;
  // Recompiles the selected sheet and goes on to the next one.
  std::function<void(EntryKind)> FinishSheet;
  std::function<void(const std::string&)> Message;
};

// "Manual Entry": the ID entries and the text and number entries.
class ManualEntryWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ManualEntryWindow(QWidget* parent = nullptr);
  EntryList FieldEntries;
  EntryList IdEntries;
  // Shows both lists as they are now.
  void Refresh();
  // Hidden when none of the entry windows is visible.
  void HideIfIdle();
  std::function<bool()> AnyEntryWindowVisible;
  QListWidget* IdEntryList = nullptr;
  QListWidget* FieldEntryList = nullptr;
};

class DigitPadWindow;

// One entry overlay; the four kinds below derive from it.
class EntryOverlayWidget : public QWidget {
  Q_OBJECT

 public:
  EntryOverlayWidget(EntryKind kind, EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent);
  const EntryKind Kind;
  // The menu item that switches the overlay on.
  std::function<bool()> Checked;

  void PointAt(const fs::path& entryFile) { EntryFile = entryFile; }
  bool HasLabels() const { return !Labels.empty(); }
  // Markers for every field of the overlay on the page; the windows shown and the
  // selected sheet's entries loaded.
  virtual void BuildOverlays();
  // The selected sheet's entries (its file, else the seeds) into the list and the
  // markers, the markers moved onto that sheet's fields, then the first field.
  void LoadEntries();
  // Each marker onto its field as the shown sheet lies on its page.
  void PlaceMarkers();
  // The entry window over marker `position`; past the last marker the sheet is finished
  // first and the first field shown.
  void ShowEntry(int position);
  // The edit box stored as the current field's entry and saved, then field `next`.
  void StoreEntry(int next);
  void FinishSheet();
  // Markers freed, the entry window hidden.
  virtual void ClearOverlays();
  // The entry list this overlay types into (the field entries or the ID entries).
  EntryList& List();
  // The opacity slider: 100 + 15 per step.
  void SetOpacity(int position);

  fs::path EntryFile;
  std::vector<EntryField> Fields;
  std::vector<QLabel*> Labels;
  std::vector<QFrame*> Frames;
  int Current = 0;
  QLineEdit* EntryEdit = nullptr;
  QPushButton* OkButton = nullptr;
  QSlider* OpacitySlider = nullptr;  // none in the number overlay (its pad has it)

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  EntryOverlayHost& host_;
  ManualEntryWindow& entries_;
};

class TextEntryOverlay : public EntryOverlayWidget {
  Q_OBJECT
 public:
  TextEntryOverlay(EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent)
      : EntryOverlayWidget(EntryKind::Text, host, manual, parent) {}
};

class IdEntryOverlay : public EntryOverlayWidget {
  Q_OBJECT
 public:
  IdEntryOverlay(EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent)
      : EntryOverlayWidget(EntryKind::Id, host, manual, parent) {}
};

class BarcodeEntryOverlay : public EntryOverlayWidget {
  Q_OBJECT
 public:
  BarcodeEntryOverlay(EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent)
      : EntryOverlayWidget(EntryKind::Barcode, host, manual, parent) {}
};

class NumberEntryOverlay : public EntryOverlayWidget {
  Q_OBJECT
 public:
  NumberEntryOverlay(EntryOverlayHost& host, ManualEntryWindow& manual, QWidget* parent);
  void BuildOverlays() override;
  void ClearOverlays() override;
  // The typed number of a field, when one was typed.
  bool ManualValue(const std::string& fieldName, std::string& value) const;
  DigitPadWindow* Pad = nullptr;
};

// The digit pad beside the number-entry window.
class DigitPadWindow : public QWidget {
  Q_OBJECT
 public:
  DigitPadWindow(NumberEntryOverlay& entry, QWidget* parent);
  // A pad item pressed: the digit goes into the entry window's edit box.
  void TypeDigit(int row);
  QListWidget* DigitList = nullptr;
  QPushButton* OkButton = nullptr;
  QSlider* OpacitySlider = nullptr;

 private:
  NumberEntryOverlay& entry_;
};

}  // namespace qvr
