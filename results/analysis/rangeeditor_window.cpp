/*
 * A dialog edits markers on a horizontal scale, either named class markers or range markers, as
 * chosen by the constructor's classes flag. MarkerStrip draws one raised label per marker of the
 * MarkerScale it was given. It turns presses, drags and context menus into selection changes and
 * calls to Add, MoveTo and Remove, then rebuilds its labels from the scale. MarkerEditorWindow
 * forwards Open, Save and OK to Classes or Ranges and rebuilds the strip after a reload. In class
 * mode it keeps a name box in step with the selected marker.
 */
#include "results/analysis/rangeeditor_window.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/ui/dialogs.h"

namespace qvr {

namespace fs = std::filesystem;

MarkerStrip::MarkerStrip(MarkerScale& scale, QWidget* parent) : QWidget(parent), scale_(scale) {
  setObjectName("Scale");
  // The width adds one marker's width to the scale, so a marker at the right end, position
  // kScaleWidth, still fits inside the strip.
  setFixedSize(kScaleWidth + kMarkerWidth, 60);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 225));
  setPalette(p);
}

void MarkerStrip::Rebuild() {
  // deleteLater is used rather than delete because Rebuild runs from eventFilter while one of
  // these labels is still handling its event, and deleting it at once would destroy that object
  // mid-dispatch.
  for (QLabel* m : markers_) m->deleteLater();
  markers_.clear();
  for (size_t i = 0; i < scale_.Markers.size(); ++i) {
    const ScaleMarker& m = scale_.Markers[i];
    auto* label = new QLabel(QString::fromStdString(m.Caption), this);
    label->setObjectName(QString("Marker%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    // Position is the label's left edge in strip pixels; the selected marker gets a highlight.
    label->setGeometry(m.Position, 20, kMarkerWidth, 24);
    label->setToolTip(QString::fromStdString(m.Name));
    if (static_cast<int>(i) == scale_.Selected) label->setStyleSheet("background: #cce0ff;");
    // The strip filters each label's events, so presses, drags and menus on a marker are handled
    // in eventFilter.
    label->installEventFilter(this);
    label->show();
    markers_.push_back(label);
  }
}

void MarkerStrip::AddAtLastPressed() {
  scale_.Add(LastPressed);
  Rebuild();
}

void MarkerStrip::DeleteMarker(int index) {
  scale_.Remove(index);
  Rebuild();
}

bool MarkerStrip::eventFilter(QObject* watched, QEvent* event) {
  int index = -1;
  for (size_t i = 0; i < markers_.size(); ++i)
    if (markers_[i] == watched) index = static_cast<int>(i);
  // Objects that are not current marker labels pass on untouched.
  if (index < 0) return QWidget::eventFilter(watched, event);
  auto* label = markers_[static_cast<size_t>(index)];
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) break;
      dragging_ = index;
      // Global x is stored because the label moves while dragged, and its local coordinates would
      // shift with it.
      dragStartX_ = static_cast<int>(e->globalPosition().x());
      dragStartPos_ = scale_.Markers[static_cast<size_t>(index)].Position;
      scale_.Selected = index;
      if (Selected) Selected(index);
      return true;
    }
    case QEvent::MouseMove: {
      if (dragging_ != index) break;
      auto* e = static_cast<QMouseEvent*>(event);
      // The new position is the start position plus the pointer's global travel: a marker at 100
      // pressed at x 500 and moved to 530 is asked to go to 130. The label then takes whatever
      // position and caption the scale settled on.
      scale_.MoveTo(index, dragStartPos_ + static_cast<int>(e->globalPosition().x()) - dragStartX_);
      const ScaleMarker& m = scale_.Markers[static_cast<size_t>(index)];
      label->move(m.Position, label->y());
      label->setText(QString::fromStdString(m.Caption));
      return true;
    }
    case QEvent::MouseButtonRelease:
      dragging_ = -1;
      // Any button release ends a drag and rebuilds, so the selection highlight and the final
      // captions are redrawn.
      Rebuild();
      return true;
    case QEvent::ContextMenu: {
      QMenu menu;
      QAction* del = menu.addAction("delete");
      if (menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos()) == del) DeleteMarker(index);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void MarkerStrip::mousePressEvent(QMouseEvent* event) {
  // A press on the bare strip only records where it happened, clamped to 0..kScaleWidth, for a
  // later add.
  LastPressed = std::clamp(static_cast<int>(event->position().x()), 0, kScaleWidth);
  QWidget::mousePressEvent(event);
}

void MarkerStrip::contextMenuEvent(QContextMenuEvent* event) {
  LastPressed = std::clamp(event->pos().x(), 0, kScaleWidth);
  QMenu menu;
  QAction* add = menu.addAction("add");
  if (menu.exec(event->globalPos()) == add) AddAtLastPressed();
}

MarkerEditorWindow::MarkerEditorWindow(bool classes, QWidget* parent)
    : QDialog(parent), classes_(classes) {
  setObjectName(classes ? "TRangeKlas" : "TRangeGroup");
  setWindowTitle(classes ? "RangeKlas" : "RangeGroup");
  auto* layout = new QVBoxLayout(this);
  MenuBar = new QMenuBar(this);
  QAction* open = MenuBar->addAction("Open");
  open->setObjectName("Open1");
  QAction* save = MenuBar->addAction("Save");
  save->setObjectName("Save1");
  layout->setMenuBar(MenuBar);
  Strip = new MarkerStrip(Scale(), this);
  layout->addWidget(Strip);
  if (classes_) {
    NameEdit = new QLineEdit;
    NameEdit->setObjectName("Edit1");
    NameEdit->setToolTip("Class name (no digits, \",\", \".\" or \";\")");
    layout->addWidget(NameEdit);
    // Selecting a marker fills the name box; the blocker keeps the box's signals quiet while the
    // text is set.
    Strip->Selected = [this](int index) {
      QSignalBlocker block(NameEdit);
      NameEdit->setText(QString::fromStdString(Classes.Scale.Markers[static_cast<size_t>(index)].Name));
    };
    connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
      // A refused name is not taken; the box shows the name the marker keeps.
      if (!Classes.Rename(text.toStdString())) {
        const int i = Classes.Scale.Selected;
        QSignalBlocker block(NameEdit);
        NameEdit->setText(i >= 0 ? QString::fromStdString(Classes.Scale.Markers[static_cast<size_t>(i)].Name)
                              : QString());
      }
      // The strip is rebuilt even after a refusal, so the labels show the names the scale holds.
      Strip->Rebuild();
    });
  }
  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton("OK");
  OkButton->setObjectName("OK");
  CancelButton = new QPushButton("Cancel");
  CancelButton->setObjectName("Cancel");
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(open, &QAction::triggered, this, [this] { OpenMarkerFile(); });
  connect(save, &QAction::triggered, this, [this] { SaveMarkerFile(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { AcceptMarkers(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MarkerEditorWindow::EditRanges(int maximum, const fs::path& rangeFile) {
  Ranges.EditRanges(maximum, rangeFile);
  Strip->Rebuild();
}

void MarkerEditorWindow::EditClasses(const fs::path& classFile) {
  Classes.EditClasses(classFile);
  Strip->Rebuild();
}

std::string MarkerEditorWindow::Ask(bool save) {
  const std::string start = Current().string();
  // A ChooseFile hook replaces the file dialogs when set; an empty answer means cancelled and
  // leaves the markers as they are.
  if (ChooseFile) return ChooseFile(save, start);
  const QString filter = classes_ ? "RangeKlas File (*.rak)" : "RangeGroup File (*.rag)";
  const QString s = QString::fromStdString(start);
  return (save ? AskSaveFile(this, "Save", s, filter) : AskOpenFile(this, "Open", s, filter)).toStdString();
}

void MarkerEditorWindow::OpenMarkerFile() {
  const std::string file = Ask(false);
  if (file.empty()) return;
  if (classes_) Classes.Open(file);
  else Ranges.Open(file);
  Strip->Rebuild();
}

void MarkerEditorWindow::SaveMarkerFile() {
  const std::string file = Ask(true);
  if (file.empty()) return;
  if (classes_) Classes.Save(file);
  else Ranges.Save(file);
}

void MarkerEditorWindow::AcceptMarkers() {
  // The markers are committed before accept() closes the dialog.
  if (classes_) Classes.Ok();
  else Ranges.Ok();
  accept();
}

}  // namespace qvr
