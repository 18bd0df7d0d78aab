#pragma once
// The marker editors' windows: "RangeGroup" (item ranges) and "RangeKlas" (score classes).
// A strip 500 pixels wide with a marker (a small captioned panel) per boundary: pressing a
// marker starts dragging it, the scale's popup "add" makes one where it was pressed, a
// marker's popup "delete" removes it. Main menu "Open" and "Save"; "OK" writes the current
// file, "Cancel" closes without writing.
#include <QDialog>
#include <functional>
#include <string>

#include "results/analysis/rangeeditors.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace qvr {

class MarkerStrip : public QWidget {
  Q_OBJECT

 public:
  explicit MarkerStrip(MarkerScale& scale, QWidget* parent = nullptr);
  // Lays the markers out again after the scale changed.
  void Rebuild();
  // A marker was pressed (selected); the class window shows its name.
  std::function<void(int index)> Selected;
  // The position last pressed on the scale ("add" makes a marker there).
  int LastPressed = 0;
  // The popups' actions, so tests and menus share them.
  void AddAtLastPressed();
  void DeleteMarker(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  MarkerScale& scale_;
  std::vector<QLabel*> markers_;
  int dragging_ = -1;
  int dragStartX_ = 0, dragStartPos_ = 0;
};

class MarkerEditorWindow : public QDialog {
  Q_OBJECT

 public:
  // classes: the RangeKlas window (names and std.rak), else RangeGroup.
  MarkerEditorWindow(bool classes, QWidget* parent = nullptr);

  // The Data window's commands: the item count; the class editor takes no grid.
  void EditRanges(int maximum, const std::filesystem::path& rangeFile);
  void EditClasses(const std::filesystem::path& classFile);
  // The file dialogs; tests set a chooser (empty is Cancel).
  std::function<std::string(bool save, const std::string& start)> ChooseFile;

  RangeGroupEditor Ranges;
  RangeClassEditor Classes;
  MarkerStrip* Strip = nullptr;
  QLineEdit* NameEdit = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QMenuBar* MenuBar = nullptr;

  void OpenMarkerFile();
  void SaveMarkerFile();
  void AcceptMarkers();

 private:
  MarkerScale& Scale() { return classes_ ? Classes.Scale : Ranges.Scale; }
  std::filesystem::path& Current() { return classes_ ? Classes.CurrentFile : Ranges.CurrentFile; }
  std::string Ask(bool save);

  bool classes_;
};

}  // namespace qvr
