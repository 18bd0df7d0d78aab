#pragma once
// The small windows the designer's main window owns: the About box (formerly TAboutBox), the
// developer trace window (formerly Tseen), the undo list "Undo-Redo" (formerly Tlog), the
// developer view of an undo snapshot (formerly Ttmp) and the navigator (formerly Tmini).
#include <QDialog>
#include <QRect>

#include <string>
#include <vector>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;

namespace qvr {

class DesignerWindow;

class AboutDialog : public QDialog {
 public:
  AboutDialog(QWidget* parent, const std::string& title);
};

// The developer trace window: lines appended while tracing is switched on.
class TraceWindow : public QDialog {
 public:
  explicit TraceWindow(QWidget* parent);
  QListWidget* Lines = nullptr;
};

// The undo list: a tool window that stays on top.
class UndoListWindow : public QDialog {
 public:
  explicit UndoListWindow(DesignerWindow& form);
  // The list shows the log's entries with the selected one current.
  void Refresh();
  void ToggleWindow();
  QListWidget* EntryList = nullptr;
  QCheckBox* UndoAfterSaveBox = nullptr;

 protected:
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The x on the screen of the canvas's right edge, as narrow as the Properties list leaves
  // it once shown: the window's right edge goes there.
  int CanvasRightEdge() const;
  DesignerWindow& form_;
};

// The developer view of an undo snapshot; a double click on the text empties it.
class SnapshotWindow : public QDialog {
 public:
  explicit SnapshotWindow(QWidget* parent);
  QPlainTextEdit* SnapshotText = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The navigator: the page and the first 100 objects at a quarter of their size; a
// rectangle drawn on it becomes the view.
class PageNavigatorWindow : public QDialog {
 public:
  explicit PageNavigatorWindow(DesignerWindow& form);
  void RefreshOverview();
  QRect Band;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  DesignerWindow& form_;
  std::vector<QRect> shapes_;
  QRect pageFrame_;
  bool pressed_ = false;
};

}  // namespace qvr
