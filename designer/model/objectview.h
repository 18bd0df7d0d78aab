#pragma once
// The placed object on the design canvas: a thin widget that shows the picture the renderer
// painted for the object, at the place and size the renderer gave it.
#include <QWidget>

#include "designer/model/placed_object.h"

namespace qvr {

class ObjectView : public QWidget {
  Q_OBJECT

 public:
  // The view follows the object: every setter of the object brings it up to date.
  ObjectView(PlacedObject& object, QWidget* canvas);
  ~ObjectView() override;

  PlacedObject& Object() const { return g_; }
  // Takes place, size, visibility and picture from the object (after DrawObject).
  void SyncFromObject();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlacedObject& g_;
};

}  // namespace qvr
