/*
 * Shows the other pages of a multi-page set as a ticked list and appends the catalogues of the
 * ticked ones to the Data window's raw grid. The list widget is only a view of State.Pages:
 * ShowList rebuilds it from State, and PullTicks copies the user's ticks back into State before
 * anything reads State (the invert box, OK). ShowForProject fills State from the current template
 * first, OK appends and closes, and RawGridChanged lets the owner redraw the grid.
 */
#include "results/commands/ui/sibling_catalogues_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "results/data/datastate.h"

namespace qvr {

// The state is held by reference, so it must outlive the dialog.
SiblingCataloguesDialog::SiblingCataloguesDialog(DataWindowState& data, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName("TAdd_Katalog");
  setWindowTitle("Add_Katalog Multiple");
  auto* layout = new QVBoxLayout(this);
  InvertBox = new QCheckBox;
  InvertBox->setObjectName("CheckBox1");
  InvertBox->setChecked(true);
  layout->addWidget(InvertBox);
  PageList = new QListWidget;
  PageList->setObjectName("clb");
  layout->addWidget(PageList, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  auto* cancel = new QPushButton("Cancel");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { AppendTickedCatalogues(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The ticks are pulled first so ticks changed by hand are the ones inverted, and the list is
  // rebuilt afterwards to show the flipped state.
  connect(InvertBox, &QCheckBox::clicked, this, [this] {
    PullTicks();
    State.InvertTicks();
    ShowList();
  });
}

void SiblingCataloguesDialog::ShowList() {
  PageList->clear();
  for (const SiblingCatalogues::Item& item : State.Pages) {
    auto* entry = new QListWidgetItem(QString::fromStdString(item.file), PageList);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
  }
}

// Copies row by row up to the shorter of the two lengths; the rows only line up because ShowList
// built the list from these same Pages in order.
void SiblingCataloguesDialog::PullTicks() {
  for (int i = 0; i < PageList->count() && static_cast<size_t>(i) < State.Pages.size(); ++i)
    State.Pages[static_cast<size_t>(i)].checked = PageList->item(i)->checkState() == Qt::Checked;
}

void SiblingCataloguesDialog::ShowForProject() {
  std::string message;
  // On failure the message from State goes to the host and the window stays hidden, for example
  // "This qvr project is not MULTIPLE Project".
  if (!State.ShowForProject(data_.CurrentTemplatePath, message)) {
    data_.Host().ShowMessage(message);
    return;
  }
  ShowList();
  ShowInFront(this);
}

void SiblingCataloguesDialog::AppendTickedCatalogues() {
  PullTicks();
  std::string message;
  State.AppendCheckedSiblings(data_.RawGrid, data_.CurrentTemplatePath, data_.Sorter, message);
  // Columns added before a failure stay, so the grid is shown again in every case.
  if (RawGridChanged) RawGridChanged();
  if (!message.empty()) data_.Host().ShowMessage(message);
  // Closes even when a message was shown.
  accept();
}

}  // namespace qvr
