/*
 * Mirrors a PlacedObject in a child widget of the canvas. The constructor hooks the object's
 * OnUpdate so that each setter resyncs the view, and the destructor unhooks it again.
 */
#include "designer/model/objectview.h"

#include <QPainter>

namespace qvr {

ObjectView::ObjectView(PlacedObject& object, QWidget* canvas) : QWidget(canvas), g_(object) {
  setObjectName(QString::fromStdString(object.Name));
  g_.OnUpdate = [this] { SyncFromObject(); };
  SyncFromObject();
}

ObjectView::~ObjectView() { g_.OnUpdate = nullptr; }

void ObjectView::SyncFromObject() {
  setGeometry(g_.Left, g_.Top, g_.Width, g_.Height);
  // A leading "_" in the name hides the view even while Visible is true.
  setVisible(g_.Visible && !g_.IsDeleted());
  update();
}

void ObjectView::paintEvent(QPaintEvent*) {
  if (g_.Picture.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), g_.Picture);
}

}  // namespace qvr
