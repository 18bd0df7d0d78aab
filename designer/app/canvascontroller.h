#pragma once
// What the mouse does on the design canvas, without a display: on a placed object (select,
// toggle with Shift or Ctrl, drag), on the group frame and its eight resize handles (move,
// resize, double click, toggle through the frame), and on the empty page (rubber band
// selection, or creation of the armed type). The canvas widget forwards its mouse events
// here in canvas pixels and paints the frame, handles, band and marks this class holds.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "designer/app/designerstate.h"

namespace qvr {

class CanvasController {
 public:
  explicit CanvasController(DesignerState& state);

  DesignerState& Designer;

  // What the canvas shows over the objects, in canvas pixels.
  SizeRect Frame;            // the group frame (red dash-dot)
  bool FrameVisible = false;
  bool HandlesVisible = false;  // the eight handles around the first selected object
  SizeRect Band;             // the rubber band while the page is dragged
  bool BandVisible = false;
  bool SnapTextVisible = false;  // the pop-up's "Snap Text" follows a click on a text

  // Drag state.
  bool ObjectDrag = false;
  bool FrameDrag = false;
  bool PageDrag = false;
  int Sender = 0;  // 0 the frame itself, 1..8 a handle
  ViewPoint DownPoint{-1000000, -1000000};
  ViewPoint DragStart;

  // Milliseconds from a monotonic clock (settable for tests).
  std::function<int64_t()> Clock;
  // The size tip beside the pointer.
  std::function<void(int w, int h)> ShowSizeTip;
  std::function<void()> HideSizeTip;
  // Status panel 3: the pointer's coordinates or the hovered object.
  std::function<void(const std::string&)> ShowStatus;
  // A double click on the frame of a single selected object.
  std::function<void(int index)> DoubleClickObject;
  // Developer trace lines of the band selection.
  std::function<void(const std::string&)> Trace;
  // Before a barcode is created from a drag: its text and symbology, false to create nothing.
  std::function<bool(std::string& text, std::string& kind)> AskBarcode;
  // After an object was created from a drag (the window enables its design commands).
  std::function<void(int index)> AfterCreate;
  // Any change of what the canvas shows.
  std::function<void()> Changed;

  // Handle tag 1..8 as a 6 x 6 square.
  SizeRect HandleRect(int tag) const;
  // The topmost shown object under a canvas point, or -1.
  int ObjectAtPoint(int x, int y) const;

  void PlaceHandles();
  void ShowHandles(bool show);
  void PlaceAndShowHandles() {
    PlaceHandles();
    ShowHandles(true);
  }
  void ShowGroupFrame();
  void RefreshSelection();
  // A click on the empty window hides the handles.
  void HideHandles();
  // Enter shows the first selected object's properties again.
  void EnterPressed();
  // After the view changed: the frame and handles follow the objects.
  void UpdateGroupFrame();

  void MouseDown(int x, int y, bool leftButton, bool shiftOrCtrl);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y, bool leftButton);

 private:
  enum class Target { None, Object, Frame, Page };
  void ObjectDown(int i, int x, int y, bool shiftOrCtrl);
  void ObjectMove(int x, int y);
  void ObjectUp();
  void FrameDown(int sender, int x, int y, bool shiftOrCtrl);
  void FrameMove(int x, int y);
  void FrameUp();
  void PageDown(int x, int y);
  void PageMove(int x, int y);
  void PageUp(int x, int y, bool leftButton);
  void Toggle(int i);
  void ShowSelectionProperties();
  void Hover(int x, int y);
  std::vector<SizeRect> SelectedGeometry() const;
  void LogGeometryChange(const std::vector<SizeRect>& before, const char* label);
  void Repaint(int i) {
    if (Designer.RepaintObject) Designer.RepaintObject(i);
  }
  void Notify() {
    if (Changed) Changed();
  }

  Target capture_ = Target::None;
  int64_t lastClickTime_ = -1000000;
  SizeRect frameAtStart_;
  SizeRect senderStart_;
  SizeRect objectStart_;  // design rectangle of the first selected object at mouse-down
  std::vector<SizeRect> before_;
};

}  // namespace qvr
