#include "results/analysis/ui/groups_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "results/data/datastate.h"
#include "results/data/gridsort.h"

namespace qvr {

GroupsDialog::GroupsDialog(DataWindowState& data, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName("TGroupDialog");
  setWindowTitle(QString::fromStdString(State.Caption));
  resize(500, 420);
  auto* outer = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  auto* load = new QPushButton("Load");
  auto* save = new QPushButton("Save");
  auto* clear = new QPushButton("Clear");
  auto* up = new QToolButton;
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton;
  down->setArrowType(Qt::DownArrow);
  ShowRule = new QCheckBox("Show Rule");
  WithoutNumber = new QCheckBox("Without Number");
  TrackBar1 = new QSlider(Qt::Horizontal);
  TrackBar1->setRange(0, 300);
  TrackBar1->setValue(64);
  for (QWidget* w : {static_cast<QWidget*>(load), static_cast<QWidget*>(save), static_cast<QWidget*>(clear),
                     static_cast<QWidget*>(up), static_cast<QWidget*>(down)})
    tools->addWidget(w);
  tools->addWidget(TrackBar1, 1);
  tools->addWidget(ShowRule);
  tools->addWidget(WithoutNumber);
  outer->addLayout(tools);

  auto* grids = new QHBoxLayout;
  SrcList = new QListWidget;
  SrcList->setObjectName("SrcList");
  SrcList->setMaximumWidth(140);
  grids->addWidget(SrcList);
  sg = new QTableWidget(State.sg.RowCount(), State.sg.ColCount());
  sg->setObjectName("sg");
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->setSectionsMovable(false);
  grids->addWidget(sg, 2);
  RULE = new QTableWidget(State.RULE.RowCount(), State.RULE.ColCount());
  RULE->setObjectName("RULE");
  RULE->horizontalHeader()->hide();
  RULE->setEditTriggers(QAbstractItemView::NoEditTriggers);
  RULE->hide();
  grids->addWidget(RULE, 2);
  outer->addLayout(grids, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OK");
  auto* cancel = new QPushButton("Cancel");
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);

  AskRule = [this](std::string& rule) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Edit Rule", "Rule", QLineEdit::Normal,
                                               QString::fromStdString(rule), &ok);
    if (ok) rule = text.toStdString();
    return ok;
  };

  connect(load, &QPushButton::clicked, this, [this] { LoadGroups(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveGroups(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearGroups(); });
  connect(up, &QToolButton::clicked, this, [this] { MoveRow(true); });
  connect(down, &QToolButton::clicked, this, [this] { MoveRow(false); });
  connect(ok, &QPushButton::clicked, this, [this] { BuildGroupGrid(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ShowRule, &QCheckBox::toggled, this, [this] { ToggleRules(); });
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) { sg->setColumnWidth(0, v); });
  connect(SrcList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { AddSourceColumn(item->text().toStdString()); });
  connect(sg, &QTableWidget::cellChanged, this, [this](int row, int col) {
    if (showing_) return;
    State.sg.SetCell(col, row, sg->item(row, col)->text().toStdString());
  });
  // A double click on either grid empties the current cell of the group grid.
  auto empty = [this] {
    const int r = sg->currentRow(), c = sg->currentColumn();
    if (r < 0 || c < 0) return;
    State.sg.SetCell(c, r, "");
    Refresh();
  };
  connect(sg, &QTableWidget::cellDoubleClicked, this, empty);
  connect(RULE, &QTableWidget::cellDoubleClicked, this, empty);
  sg->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

  SrcList->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* srcMenu = new QMenu(this);
  connect(srcMenu->addAction("Add All"), &QAction::triggered, this, [this] { AddAllSourceColumns(); });
  connect(SrcList, &QWidget::customContextMenuRequested, this,
          [this, srcMenu](const QPoint& p) { srcMenu->popup(SrcList->viewport()->mapToGlobal(p)); });
  sg->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* ruleMenu = new QMenu(this);
  connect(ruleMenu->addAction("rule"), &QAction::triggered, this, [this] { EditRule(); });
  connect(sg, &QWidget::customContextMenuRequested, this,
          [this, ruleMenu](const QPoint& p) { ruleMenu->popup(sg->viewport()->mapToGlobal(p)); });
  Refresh();
}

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
  ShowGrid(sg, State.sg);
  ShowGrid(RULE, State.RULE);
  showing_ = false;
}

void GroupsDialog::ClearGroups() {
  State.Clear();
  for (int c = 1; c < sg->columnCount(); ++c) sg->setColumnWidth(c, sg->horizontalHeader()->defaultSectionSize());
  Refresh();
}

void GroupsDialog::FillSourceList(const std::vector<std::string>& names) {
  State.SrcList = names;
  SrcList->clear();
  for (const std::string& n : names) SrcList->addItem(QString::fromStdString(n));
}

void GroupsDialog::LoadGroups() {
  std::string error;
  const int row = sg->currentRow(), col = sg->currentColumn();
  if (!State.LoadDefinitions(data_.CurrentTemplatePath, &error) && !error.empty()) data_.Host().ShowMessage(error);
  Refresh();
  for (int c = 1; c <= 10 && c < sg->columnCount(); ++c) sg->resizeColumnToContents(c);
  if (row >= 0 && col >= 0) sg->setCurrentCell(row, col);
}

void GroupsDialog::SaveGroups() {
  std::string error;
  if (!State.SaveDefinitions(data_.CurrentTemplatePath, &error)) data_.Host().ShowMessage(error);
}

void GroupsDialog::BuildGroupGrid() {
  const std::filesystem::path folder = std::filesystem::path(data_.CurrentTemplatePath).parent_path();
  State.BuildGroupGrid(true, data_.RawGrid, data_.GroupGrid, WithoutNumber->isChecked(), folder);
  for (const std::string& message : State.RefusedLookups) data_.Host().ShowMessage(message);
  data_.Sorter.FitGridColumns(data_.GroupGrid, 0, data_.GroupGrid.ColCount() - 1);
  accept();
}

void GroupsDialog::AddSourceColumn(const std::string& name) {
  const int row = std::max(0, sg->currentRow());
  const int col = State.AddSourceName(row, name);
  Refresh();
  if (col >= 0) sg->resizeColumnToContents(col);
}

void GroupsDialog::AddAllSourceColumns() {
  State.AddAll(State.SrcList);
  Refresh();
  sg->setColumnWidth(1, sg->columnWidth(0));
}

void GroupsDialog::EditRule() {
  const int r = sg->currentRow(), c = sg->currentColumn();
  if (r < 0 || c < 0) return;
  std::string rule = State.RULE.Cell(c, r);
  if (!AskRule || !AskRule(rule)) return;
  State.RULE.SetCell(c, r, rule);
  Refresh();
}

void GroupsDialog::MoveRow(bool up) {
  const int r = sg->currentRow();
  if (r < 0) return;
  const int to = State.MoveRow(r, up);
  Refresh();
  sg->setCurrentCell(to, std::max(0, sg->currentColumn()));
}

void GroupsDialog::ToggleRules() {
  RULE->setVisible(ShowRule->isChecked());
  resize(ShowRule->isChecked() ? 800 : 500, height());
}

}  // namespace qvr
