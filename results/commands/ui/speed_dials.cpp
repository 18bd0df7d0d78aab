/*
 * Builds the speed-dial window that both dials share: eight checkable tool buttons in an exclusive
 * group down a grid column, each with a hidden check box beside it, and a legend list next to
 * them. The two subclasses only choose the title, the legend lines, which boxes are shown and
 * which buttons start disabled. A click passes its 1-based number to Pressed. Press goes through
 * click(), so presses from code obey the enabled state and move the group's down button.
 * changeEvent reports activation through Activated.
 */
#include "results/commands/ui/speed_dials.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>

#include "engine/ui/dialogs.h"
#include "engine/ui/owned_window.h"

namespace qvr {

SpeedDialWindow::SpeedDialWindow(const char* objectName, const char* caption,
                                 const std::vector<std::string>& lines, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(objectName);
  setWindowTitle(caption);
  auto* layout = new QHBoxLayout(this);
  auto* column = new QGridLayout;
  column->setVerticalSpacing(2);
  ButtonGroup = new QButtonGroup(this);
  ButtonGroup->setExclusive(true);
  // Group ids and object names are 1 to 8, matching the legend numbers, while the arrays are
  // indexed from 0.
  for (int n = 1; n <= 8; ++n) {
    auto* b = new QToolButton(this);
    b->setText(QString::number(n));
    b->setObjectName(QString("SpeedButton%1").arg(n));
    b->setCheckable(true);
    b->setFixedSize(28, 24);
    ButtonGroup->addButton(b, n);
    auto* box = new QCheckBox(this);
    box->setObjectName(QString("CheckBox%1").arg(n));
    // Hidden by default; a subclass shows the boxes it needs.
    box->hide();
    column->addWidget(b, n - 1, 0);
    column->addWidget(box, n - 1, 1);
    buttons_[n - 1] = b;
    boxes_[n - 1] = box;
    // Pressed is read at click time, so the caller may set it after construction.
    connect(b, &QToolButton::clicked, this, [this, n] {
      if (Pressed) Pressed(n);
    });
  }
  // An empty stretching row under the eight buttons keeps them packed at the top.
  column->setRowStretch(8, 1);
  layout->addLayout(column);
  LegendList = new QListWidget(this);
  LegendList->setObjectName("ListBox1");
  for (const std::string& l : lines) LegendList->addItem(QString::fromStdString(l));
  LegendList->setSelectionMode(QAbstractItemView::NoSelection);
  LegendList->setMinimumWidth(300);
  layout->addWidget(LegendList, 1);
  resize(380, 230);
  OpenAsOwnedWindow(this);
}

void SpeedDialWindow::Press(int n) {
  // An out-of-range n or a disabled button is ignored, for example Press(8) on a new
  // ReportSpeedDial; clicking rather than calling Pressed keeps the button group's checked state
  // in step.
  if (n < 1 || n > 8 || !buttons_[n - 1]->isEnabled()) return;
  buttons_[n - 1]->click();
}

// The range is checked here, unlike Box(n), which indexes directly.
bool SpeedDialWindow::Ticked(int n) const { return n >= 1 && n <= 8 && boxes_[n - 1]->isChecked(); }

void SpeedDialWindow::BringToFront() {
  // A hidden dial is not shown, only raised when already visible.
  if (isVisible()) ShowInFront(this);
}

void SpeedDialWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Fires only when the window gains activation, not when it loses it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Activated) Activated();
}

ReportSpeedDial::ReportSpeedDial(QWidget* parent)
    : SpeedDialWindow("TQuicker", "Report Speed Dial",
                      {"1. Raw Data, Add Result From Dataview", "2. Dataview, Question Analysis",
                       "3. Dataview, Statistics", "4. Dataview, Advanced Analysis", "5. Final Evaluation",
                       "6. Incomplete Final", "7. Reg DB Verification",
                       "8. Add All Multiple Katalog by Time Scanning"},
                      parent) {
  // The boxes beside buttons 2 to 4 are shown; the caller reads them with Ticked.
  for (int n : {2, 3, 4}) Box(n)->show();
  Button(8)->setObjectName("SpeedMultiple");
  // Disabled until the caller enables it.
  Button(8)->setEnabled(false);
}

VerificationSpeedDial::VerificationSpeedDial(QWidget* parent)
    : SpeedDialWindow("TVerificator", "Verification Speed Dial",
                      {"1. Invalid ID", "2. Unregistered ID", "3. Double ID", "4. Invalid Subject",
                       "5. Multiple Answer", "6. Empty Answer", "7. Catalog Verification",
                       "8. Kcode Verification"},
                      parent) {
  // Teal, so the two dials are told apart at a glance.
  setAutoFillBackground(true);
  QPalette p = palette();
  // A teal window background.
  p.setColor(QPalette::Window, QColor(0, 128, 128));
  setPalette(p);
  Button(7)->setObjectName("KoreksiKatalog");
  Button(8)->setObjectName("SpeedKcode");
  Button(8)->setEnabled(false);
}

}  // namespace qvr
