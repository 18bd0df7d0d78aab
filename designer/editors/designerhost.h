#pragma once
// The Properties window's view of the designer: the design, selection, snapping and undo
// list of the main window's state, the canvas operations the main window fills in, and the
// long-text editor placed on its canvas.
#include <QPointer>

#include <functional>

#include "designer/app/designerstate.h"
#include "designer/editors/propertyeditor.h"

class QWidget;

namespace qvr {

class LongTextDialog;

class DesignerPropertyHost : public PropertyHost {
 public:
  explicit DesignerPropertyHost(DesignerState& state) : state_(state) {}

  // Filled by the main window; empty ones do nothing.
  std::function<void()> Zoom;
  std::function<void()> ShowHandles;
  std::function<void()> Unhandle;
  std::function<void()> RefreshList;
  std::function<void()> RefreshView;
  std::function<void(char)> EditButton;
  std::function<bool()> Shown;
  // Runs once a message box has closed.
  std::function<void()> AfterMessage;
  QPointer<QWidget> Canvas;   // the long-text editor is placed relative to it
  QPointer<QWidget> Parent;   // parent of message boxes
  LongTextDialog* LongText = nullptr;

  DesignDocument& Design() override { return state_.Design; }
  int FirstSelected() const override;
  bool PropertiesShown() const override { return !Shown || Shown(); }
  void SnapObjectToGrid(int index) override;
  void RepaintObject(int index) override { if (state_.RepaintObject) state_.RepaintObject(index); }
  void PlaceAndShowHandles() override { if (ShowHandles) ShowHandles(); }
  void HideHandles() override { if (Unhandle) Unhandle(); }
  void ApplyZoom() override { if (Zoom) Zoom(); }
  void TakeSnapshot(const std::string& label) override { state_.TakeSnapshot(label); }
  void ShowMessage(const std::string& text) override;
  void RefreshObjectList() override { if (RefreshList) RefreshList(); }
  void RefreshSelectionView() override { if (RefreshView) RefreshView(); }
  LongTextAnswer EditLongText(const std::string& text, const ObjectFont& font,
                              const LongTextPlacement& where, bool withGrid) override;
  void EditButtonAction(char kind) override { if (EditButton) EditButton(kind); }

 private:
  DesignerState& state_;
};

}  // namespace qvr
