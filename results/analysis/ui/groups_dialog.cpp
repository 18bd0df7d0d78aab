/*
 * Edits group definitions held in State through a dialog. The group grid and a hidden rule grid
 * mirror State.Groups and State.Rules, and a list of source names feeds new entries into the group
 * grid. Every command changes State first and then calls Refresh, which redraws both views from
 * it. showing_ is raised during that redraw so the cell-changed handler does not write the redrawn
 * text back. Definitions are loaded and saved against the Data window's current template path, and
 * OK builds the Data window's group grid from its raw grid before accepting.
 */
#include "results/analysis/ui/groups_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

// Both views take their row and column counts from State's grids here; later redraws only fill in
// cells.
GroupsDialog::GroupsDialog(DataWindowState& data, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName("TGroupDialog");
  setWindowTitle(QString::fromStdString(State.Caption));
  auto* outer = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  auto* load = new QPushButton("Load");
  auto* save = new QPushButton("Save");
  auto* clear = new QPushButton("Clear");
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  ShowRulesBox = new QCheckBox("Show Rule");
  WithoutNumberBox = new QCheckBox("Without Number");
  NameWidthSlider = new QSlider(Qt::Horizontal);
  // The slider drives the width of the group grid's column 0, starting at 64 pixels.
  NameWidthSlider->setRange(0, 300);
  NameWidthSlider->setValue(64);
  // Room to slide: the window opens wide enough for it beside the buttons and check boxes.
  NameWidthSlider->setMinimumWidth(120);
  for (QWidget* w : {static_cast<QWidget*>(load), static_cast<QWidget*>(save), static_cast<QWidget*>(clear),
                     static_cast<QWidget*>(up), static_cast<QWidget*>(down)})
    tools->addWidget(w);
  tools->addWidget(NameWidthSlider, 1);
  tools->addWidget(ShowRulesBox);
  tools->addWidget(WithoutNumberBox);
  outer->addLayout(tools);

  auto* grids = new QHBoxLayout;
  SourceList = new QListWidget;
  SourceList->setObjectName("SrcList");
  SourceList->setMaximumWidth(140);
  grids->addWidget(SourceList);
  GroupGrid = new QTableWidget(State.Groups.RowCount(), State.Groups.ColCount());
  GroupGrid->setObjectName("sg");
  GroupGrid->horizontalHeader()->hide();
  GroupGrid->verticalHeader()->setSectionsMovable(false);
  grids->addWidget(GroupGrid, 2);
  RuleGrid = new QTableWidget(State.Rules.RowCount(), State.Rules.ColCount());
  RuleGrid->setObjectName("RULE");
  RuleGrid->horizontalHeader()->hide();
  // The rule grid is read-only and stays hidden until Show Rule is ticked; rules are edited
  // through the group grid's "rule" menu.
  RuleGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RuleGrid->hide();
  grids->addWidget(RuleGrid, 2);
  outer->addLayout(grids, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OK");
  auto* cancel = new QPushButton("Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  // 500 is also the width that ToggleRules goes back to when the rule grid is hidden.
  OpenWhole(this, QSize(500, 420));

  // The default rule prompt returns false on cancel and leaves the rule untouched; it can be
  // replaced.
  AskRule = [this](std::string& rule) {
    const std::optional<QString> text = AskText(this, "Edit Rule", "Rule", QString::fromStdString(rule));
    if (text) rule = text->toStdString();
    return text.has_value();
  };

  connect(load, &QPushButton::clicked, this, [this] { LoadGroups(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveGroups(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearGroups(); });
  connect(up, &QToolButton::clicked, this, [this] { MoveRow(true); });
  connect(down, &QToolButton::clicked, this, [this] { MoveRow(false); });
  connect(ok, &QPushButton::clicked, this, [this] { BuildGroupGrid(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ShowRulesBox, &QCheckBox::toggled, this, [this] { ToggleRules(); });
  connect(NameWidthSlider, &QSlider::valueChanged, this, [this](int v) { GroupGrid->setColumnWidth(0, v); });
  connect(SourceList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { AddSourceColumn(item->text().toStdString()); });
  // ShowGrid's setItem calls fire cellChanged as well; showing_ stops those from being written
  // back into State.
  connect(GroupGrid, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (showing_) return;
    State.Groups.SetCell(col, row, GroupGrid->item(row, col)->text().toStdString());
  });
  // A double click on either grid empties the current cell of the group grid.
  auto empty = [this] {
    const int r = GroupGrid->currentRow(), c = GroupGrid->currentColumn();
    if (r < 0 || c < 0) return;
    State.Groups.SetCell(c, r, "");
    Refresh();
  };
  connect(GroupGrid, &QTableWidget::cellDoubleClicked, this, empty);
  connect(RuleGrid, &QTableWidget::cellDoubleClicked, this, empty);
  // Editing starts only from key presses, which leaves a double click free to empty the cell.
  GroupGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

  SourceList->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* srcMenu = new QMenu(this);
  connect(srcMenu->addAction("Add All"), &QAction::triggered, this, [this] { AddAllSourceColumns(); });
  connect(SourceList, &QWidget::customContextMenuRequested, this,
          [this, srcMenu](const QPoint& p) { srcMenu->popup(SourceList->viewport()->mapToGlobal(p)); });
  GroupGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* ruleMenu = new QMenu(this);
  // A rule lives at the same row and column as the group grid's current cell.
  connect(ruleMenu->addAction("rule"), &QAction::triggered, this, [this] { EditRule(); });
  connect(GroupGrid, &QWidget::customContextMenuRequested, this,
          [this, ruleMenu](const QPoint& p) { ruleMenu->popup(GroupGrid->viewport()->mapToGlobal(p)); });
  Refresh();
}

// Cleared first so that cells emptied in State disappear; an empty cell gets no item at all.
void GroupsDialog::ShowGrid(QTableWidget* view, const StringGrid& grid) {
  view->clearContents();
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      if (!grid.Cell(c, r).empty())
        view->setItem(r, c, new QTableWidgetItem(QString::fromStdString(grid.Cell(c, r))));
}

void GroupsDialog::Refresh() {
  showing_ = true;
  setWindowTitle(QString::fromStdString(State.Caption));
  ShowGrid(GroupGrid, State.Groups);
  ShowGrid(RuleGrid, State.Rules);
  showing_ = false;
}

void GroupsDialog::ClearGroups() {
  State.Clear();
  // Column 0 keeps the slider's width; the other columns go back to the default width.
  for (int c = 1; c < GroupGrid->columnCount(); ++c) GroupGrid->setColumnWidth(c, GroupGrid->horizontalHeader()->defaultSectionSize());
  Refresh();
}

void GroupsDialog::FillSourceList(const std::vector<std::string>& names) {
  // Also stored in State, so "Add All" works from the same names.
  State.SourceNames = names;
  SourceList->clear();
  for (const std::string& n : names) SourceList->addItem(QString::fromStdString(n));
}

void GroupsDialog::LoadGroups() {
  std::string error;
  // The current cell is remembered here and restored after the reload redraws the grid.
  const int row = GroupGrid->currentRow(), col = GroupGrid->currentColumn();
  // A failed load that gives no message is silent.
  if (!State.LoadDefinitions(data_.CurrentTemplatePath, &error) && !error.empty()) data_.Host().ShowMessage(error);
  Refresh();
  // Only columns 1 to 10 are fitted, and never past the view's last column.
  for (int c = 1; c <= 10 && c < GroupGrid->columnCount(); ++c) GroupGrid->resizeColumnToContents(c);
  if (row >= 0 && col >= 0) GroupGrid->setCurrentCell(row, col);
}

void GroupsDialog::SaveGroups() {
  std::string error;
  if (!State.SaveDefinitions(data_.CurrentTemplatePath, &error)) data_.Host().ShowMessage(error);
}

void GroupsDialog::BuildGroupGrid() {
  const std::filesystem::path folder = std::filesystem::path(data_.CurrentTemplatePath).parent_path();
  // Built into the Data window's GroupGrid from its RawGrid, passing along the template's folder
  // and the Without Number choice.
  State.BuildGroupGrid(true, data_.RawGrid, data_.GroupGrid, WithoutNumberBox->isChecked(), folder);
  // Each refused lookup gets its own message before the dialog closes.
  for (const std::string& message : State.RefusedLookups) data_.Host().ShowMessage(message);
  data_.Sorter.FitGridColumns(data_.GroupGrid, 0, data_.GroupGrid.ColCount() - 1);
  // Only OK ends with accept; Cancel rejects without building anything.
  accept();
}

void GroupsDialog::AddSourceColumn(const std::string& name) {
  // With no current row the name goes to row 0; a negative column from AddSourceName means there
  // is nothing to resize.
  const int row = std::max(0, GroupGrid->currentRow());
  const int col = State.AddSourceName(row, name);
  Refresh();
  if (col >= 0) GroupGrid->resizeColumnToContents(col);
}

void GroupsDialog::AddAllSourceColumns() {
  State.AddAll(State.SourceNames);
  Refresh();
  // Column 1 is given column 0's width.
  GroupGrid->setColumnWidth(1, GroupGrid->columnWidth(0));
}

void GroupsDialog::EditRule() {
  const int r = GroupGrid->currentRow(), c = GroupGrid->currentColumn();
  if (r < 0 || c < 0) return;
  std::string rule = State.Rules.Cell(c, r);
  // With no hook, or with a cancelled prompt, the rule stays as it was.
  if (!AskRule || !AskRule(rule)) return;
  State.Rules.SetCell(c, r, rule);
  Refresh();
}

void GroupsDialog::MoveRow(bool up) {
  const int r = GroupGrid->currentRow();
  if (r < 0) return;
  // State.MoveRow returns the row's new index, so the selection follows the row while keeping its
  // column, or column 0.
  const int to = State.MoveRow(r, up);
  Refresh();
  GroupGrid->setCurrentCell(to, std::max(0, GroupGrid->currentColumn()));
}

void GroupsDialog::ToggleRules() {
  RuleGrid->setVisible(ShowRulesBox->isChecked());
  // Widens to 800 while rules are shown and goes back to 500 without them, keeping the current
  // height.
  OpenWhole(this, QSize(ShowRulesBox->isChecked() ? 800 : 500, height()));
}

}  // namespace qvr
