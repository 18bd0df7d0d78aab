/*
 * Shows a PostProcessScript's items as a check list and, on OK, writes the ticks back into the
 * script. Row i of the list stands for Items[i], so SaveAndClose copies ticks by index. The dialog
 * accepts only when the script's save succeeds, and Edit reports that acceptance.
 */
#include "results/commands/ui/postprocess_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "results/commands/postprocess.h"

namespace qvr {

PostProcessScriptDialog::PostProcessScriptDialog(PostProcessScript& script, QWidget* parent)
    : QDialog(parent, Qt::Tool), script_(script) {
  setObjectName("TPostProcess");
  setWindowTitle("Post Processing Script");
  setSizeGripEnabled(true);
  resize(320, 420);
  auto* layout = new QVBoxLayout(this);
  ActionList = new QListWidget(this);
  ActionList->setObjectName("cl");
  // Rows are added in item order, which is the order SaveAndClose uses to match ticks to items.
  for (const ScriptItem& item : script_.Items) {
    auto* row = new QListWidgetItem(QString::fromStdString(item.Text), ActionList);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(item.Ticked ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(ActionList, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] { SaveAndClose(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Centred on the desktop, whatever window opened it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void PostProcessScriptDialog::SaveAndClose() {
  // Bounded by both counts, so a list and a script of different lengths copy only the rows they
  // share.
  for (int i = 0; i < ActionList->count() && i < static_cast<int>(script_.Items.size()); ++i)
    script_.Items[static_cast<size_t>(i)].Ticked = ActionList->item(i)->checkState() == Qt::Checked;
  // A failed save leaves the window open, with the ticks already stored in the script.
  if (script_.SaveFromEditor()) accept();
}

bool PostProcessScriptDialog::Edit(PostProcessScript& script, QWidget* parent) {
  PostProcessScriptDialog window(script, parent);
  return RunModal(window, parent) == QDialog::Accepted;
}

}  // namespace qvr
