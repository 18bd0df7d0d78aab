// The small windows the designer's main window owns: About, trace, undo list, snapshot and
// navigator.
#include "designer/app/small_windows.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/app/designer_window.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

AboutDialog::AboutDialog(QWidget* parent, const std::string& title) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("About");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Q(title) + "\nSheet designer for answer sheets read by "
                                          "optical mark recognition.",
                               this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

TraceWindow::TraceWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("seen");
  setWindowTitle("Trace");
  auto* layout = new QVBoxLayout(this);
  Lines = new QListWidget(this);
  Lines->setObjectName("ListBox1");
  layout->addWidget(Lines);
  auto* clear = new QPushButton("Clear", this);
  layout->addWidget(clear);
  connect(clear, &QPushButton::clicked, Lines, &QListWidget::clear);
  connect(Lines, &QListWidget::itemDoubleClicked, Lines, &QListWidget::clear);
}

UndoListWindow::UndoListWindow(DesignerWindow& form)
    : QDialog(&form, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
  // The list follows the design's edits: inside the window at the right side of the canvas,
  // clear of the page tabs and the Properties list beside it.
  OpenAsOwnedWindow(this, OwnedPlace::InsideRight, [this](const QWidget*) { return CanvasRightEdge(); });
  setObjectName("log");
  setWindowTitle("Undo-Redo");
  auto* layout = new QVBoxLayout(this);
  EntryList = new QListWidget(this);
  EntryList->setObjectName("lbx");
  layout->addWidget(EntryList);
  UndoAfterSaveBox = new QCheckBox("Undo After Save", this);
  UndoAfterSaveBox->setObjectName("undo_aftersave");
  layout->addWidget(UndoAfterSaveBox);
  connect(UndoAfterSaveBox, &QCheckBox::toggled, this,
          [this](bool on) { form_.State.Log.UndoAfterSave = on; });
  connect(EntryList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = EntryList->row(item);
    form_.State.Log.Current = row;
    if (form_.State.RestoreUndoEntry(row)) form_.ApplyZoom();
    form_.UpdateCommands();
  });
  resize(220, 400);
}

void UndoListWindow::Refresh() {
  const QSignalBlocker block(EntryList);
  const UndoLog& log = form_.State.Log;
  if (EntryList->count() != static_cast<int>(log.Labels.size())) {
    EntryList->clear();
    for (const std::string& label : log.Labels) EntryList->addItem(QString::fromStdString(label));
  } else {
    for (int i = 0; i < EntryList->count(); ++i)
      EntryList->item(i)->setText(QString::fromStdString(log.Labels[static_cast<size_t>(i)]));
  }
  EntryList->setCurrentRow(log.Current);
}

void UndoListWindow::ToggleWindow() {
  // Up on the screen, a press puts it away; hidden or minimised, a press brings it back.
  if (isVisible() && !isMinimized())
    hide();
  else
    ShowInFront(this);
  form_.ShowUndoPanel(!isVisible() || isMinimized());
}

void UndoListWindow::changeEvent(QEvent* e) {
  // Minimised, it is off the screen as when hidden: the undo panel's button is there to
  // bring it back.
  if (e->type() == QEvent::WindowStateChange && isVisible()) form_.ShowUndoPanel(isMinimized());
  QDialog::changeEvent(e);
}

void UndoListWindow::closeEvent(QCloseEvent* e) {
  form_.ShowUndoPanel(true);
  QDialog::closeEvent(e);
}

int UndoListWindow::CanvasRightEdge() const {
  const QWidget* side = form_.SidePanel;
  const QWidget* canvas = form_.CanvasView;
  if (!side || !canvas || !canvas->isVisible()) return form_.geometry().right() + 1;
  // The room the Properties list takes at the main window's right when it shows: what the
  // side panel has now, or what the list asks for while it is not shown (it comes with the
  // next click on an object, and the canvas narrows for it).
  int room = side->width();
  if (const QWidget* host = form_.PropertiesHost)
    for (const QWidget* list : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      room = std::max(room, list->sizeHint().expandedTo(list->minimumSizeHint()).expandedTo(list->minimumSize()).width());
  return canvas->mapToGlobal(QPoint(canvas->width(), 0)).x() - (room - side->width());
}

SnapshotWindow::SnapshotWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("tmp");
  setWindowTitle("Snapshot");
  auto* layout = new QVBoxLayout(this);
  SnapshotText = new QPlainTextEdit(this);
  SnapshotText->setReadOnly(true);
  SnapshotText->viewport()->installEventFilter(this);
  layout->addWidget(SnapshotText);
  resize(500, 600);
}

bool SnapshotWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    SnapshotText->clear();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

PageNavigatorWindow::PageNavigatorWindow(DesignerWindow& form)
    : QDialog(&form, Qt::Tool | Qt::WindowStaysOnTopHint), form_(form) {
  OpenAsOwnedWindow(this);
  setObjectName("mini");
  setWindowTitle("Navigator");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void PageNavigatorWindow::RefreshOverview() {
  const DesignDocument& d = form_.State.Design;
  shapes_.clear();
  for (size_t i = 0; i < d.ObjectList.size() && shapes_.size() < 100; ++i) {
    const PlacedObject& o = *d.ObjectList[i];
    shapes_.push_back(QRect(o.DesignLeft / kMiniScale, o.DesignTop / kMiniScale,
                            o.DesignWidth / kMiniScale, o.DesignHeight / kMiniScale));
  }
  const int g2 = 2 * d.GridSize;
  pageFrame_ = QRect(g2 / kMiniScale, g2 / kMiniScale, (d.DesignPage.Width - g2) / kMiniScale,
                 (d.DesignPage.Height - g2) / kMiniScale);
  // Sized to the page as it opens; up on the screen or minimised, it keeps the size the user
  // gave it.
  if (!isVisible()) resize(d.DesignPage.Width / kMiniScale + 10, d.DesignPage.Height / kMiniScale + 10);
  update();
}

void PageNavigatorWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor(192, 192, 192));
  p.drawRect(pageFrame_);
  p.setPen(Qt::black);
  for (const QRect& r : shapes_) p.drawRect(r);
  if (pressed_) {
    p.setPen(Qt::red);
    p.drawRect(Band);
  }
}

void PageNavigatorWindow::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  Band = QRect(e->position().toPoint(), QSize(0, 0));
  update();
}

void PageNavigatorWindow::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  Band.setWidth(e->position().toPoint().x() - Band.left());
  Band.setHeight(e->position().toPoint().y() - Band.top());
  update();
}

void PageNavigatorWindow::mouseReleaseEvent(QMouseEvent*) {
  if (!pressed_) return;
  pressed_ = false;
  const QRect r = Band.normalized();
  form_.NavigatorChosen(r.left(), r.top(), r.width(), r.height());
  hide();
}

}  // namespace qvr
