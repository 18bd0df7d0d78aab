/*
 * Qt dialogs that edit an answer key, pick a code, set an item's scoring weight and marks, and
 * choose which columns to average. Each dialog is a thin view over a state object: the answer-key
 * and scoring windows own a `State`, while the code and average dialogs work on
 * `data_.CodeChooser` or the caller's `AverageColumnChoice`. Widgets are redrawn from that state
 * by `Show`/`ShowGrid`, and user actions call a state method and then redraw. Static entry points
 * build the window, fill or reset its state, run it modally and report whether it was accepted. In
 * the answer-key window, `showing_` keeps the dialog's own writes to the grid from being fed back
 * into the state.
 */
#include "results/data/ui/keydialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "results/data/ui/gridview.h"

namespace qvr {

namespace {

// Converts by the string's byte count rather than a terminator, so the whole byte range is read as
// UTF-8.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Headers are hidden because the grids' own fixed rows and columns act as headers; the 20-pixel
// row height is also assumed by ScoringManagerDialog::Show when it sizes its window.
QTableWidget* NewGrid(const char* name) {
  auto* t = new QTableWidget;
  t->setObjectName(name);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(20);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

// Fills a view from a grid; the fixed rows and the first `fixedCols` columns are shaded and
// not editable.
void ShowGrid(QTableWidget* view, const StringGrid& grid, int fixedCols) {
  // The grid is addressed column first (`Cell(c, r)`) while the view is addressed row first. With
  // one fixed row and fixedCols 2, cells (r0,c5) and (r3,c1) are shaded and read-only, while
  // (r3,c2) is editable. Every item is replaced on each call.
  view->setRowCount(grid.RowCount());
  view->setColumnCount(grid.ColCount());
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c) {
      auto* item = new QTableWidgetItem(Q(grid.Cell(c, r)));
      if (r < grid.FixedRows() || c < fixedCols) {
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setBackground(view->palette().button());
      }
      view->setItem(r, c, item);
    }
}

// Key cells take letters and the brackets of a group only. The window sees the editor's
// keys first (Enter moves on in the grid).
class KeyCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The validator accepts any run of letters and brackets, including an empty one. The window
  // filters the editor's events, so AnswerKeyDialog::eventFilter handles Enter before the line
  // edit does.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z()\\[\\]]*"), line));
      line->installEventFilter(parent->window());
    }
    return editor;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// "Answer Key"

AnswerKeyDialog::AnswerKeyDialog(DataWindowState& data, QWidget* parent)
    : QDialog(parent), data_(data) {
  setObjectName("TLembarJawab");
  setWindowTitle("Answer Key");
  resize(360, 520);
  auto* layout = new QVBoxLayout(this);
  KeyGrid = NewGrid("sg");
  KeyGrid->setItemDelegate(new KeyCellDelegate(KeyGrid));
  KeyGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  KeyGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
  KeyGrid->installEventFilter(this);
  AddColumnItem = new QAction("Add Column", KeyGrid);
  AddColumnItem->setObjectName("AddColumn1");
  DeleteColumnItem = new QAction("Delete Column", KeyGrid);
  DeleteColumnItem->setObjectName("DelColumn1");
  RenameColumnItem = new QAction("Edit Column", KeyGrid);
  RenameColumnItem->setObjectName("Edit1");
  KeyGrid->addActions({AddColumnItem, DeleteColumnItem, RenameColumnItem});
  layout->addWidget(KeyGrid, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OkButton = new QPushButton("OK");
  OkButton->setObjectName("OK1");
  CancelButton = new QPushButton("Cancel");
  CancelButton->setObjectName("Batal1");
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  // Enter belongs to the grid (it ends a cell's edit and moves on): no button is the
  // window's default. OK, or Ctrl+Enter anywhere in the window, saves the keys.
  OkButton->setAutoDefault(false);
  CancelButton->setAutoDefault(false);
  // Both the main Return key and the keypad Enter are bound. Closing the editor first commits the
  // text being typed into its item, so SaveKeys pulls it with the rest of the grid.
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
      CloseOpenEditor();
      SaveKeys();
    });

  connect(AddColumnItem, &QAction::triggered, this, &AnswerKeyDialog::AddCodeColumn);
  connect(DeleteColumnItem, &QAction::triggered, this, &AnswerKeyDialog::DeleteCodeColumn);
  connect(RenameColumnItem, &QAction::triggered, this, &AnswerKeyDialog::RenameCodeColumn);
  connect(OkButton, &QPushButton::clicked, this, &AnswerKeyDialog::SaveKeys);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(KeyGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Changes made while `showing_` is set come from the state itself and are ignored. User edits
    // are written straight into State.Keys.
    if (!showing_) State.Keys.SetCell(item->column(), item->row(), item->text().toStdString());
  });
  // Moves caused by Show's own setCurrentCell are ignored. Otherwise the state's position is set
  // back to the cell just left, so SelectCell can normalise that cell while moving to the new one.
  // ShowCell then redraws the left cell with its normalised text; for a previous position of -1
  // there is no item and nothing is redrawn.
  connect(KeyGrid, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
    if (showing_) return;
    State.Col = prevCol;
    State.Row = prevRow;
    State.SelectCell(col, row);  // the cell left is normalised
    ShowCell(prevRow, prevCol);
  });
}

bool AnswerKeyDialog::Prepare(const std::string& templatePath) {
  std::string error;
  // If the state cannot be filled, the message is shown and EditAnswerKey returns without running
  // the window.
  if (!State.Fill(data_, templatePath, error)) {
    data_.Host().ShowMessage(error);
    return false;
  }
  Show();
  // Wide enough for every code's column (within the screen).
  const QMargins margins = layout()->contentsMargins();
  // Only the width can grow: it becomes the larger of the current width and the width the columns
  // need plus the layout's side margins. The height stays as it is.
  OpenWhole(this, QSize(std::max(width(), WidthShowingColumns(KeyGrid) + margins.left() + margins.right()), height()));
  return true;
}

bool AnswerKeyDialog::EditAnswerKey(DataWindowState& data, const std::string& templatePath,
                                    QWidget* parent) {
  AnswerKeyDialog window(data, parent);
  if (!window.Prepare(templatePath)) return false;
  // True only after SaveKeys succeeded, since that is the only path to accept().
  return RunModal(window, parent) == QDialog::Accepted;
}

void AnswerKeyDialog::Show() {
  showing_ = true;
  ShowGrid(KeyGrid, State.Keys, 2);
  // A stored position outside the rebuilt grid is not made current.
  if (State.Row < KeyGrid->rowCount() && State.Col < KeyGrid->columnCount()) KeyGrid->setCurrentCell(State.Row, State.Col);
  showing_ = false;
}

void AnswerKeyDialog::ShowCell(int row, int col) {
  QTableWidgetItem* item = KeyGrid->item(row, col);
  // Positions such as -1 or past the grid's edge have no item.
  if (!item) return;
  showing_ = true;
  item->setText(Q(State.Keys.Cell(col, row)));
  showing_ = false;
}

void AnswerKeyDialog::Pull() {
  // A full copy of every item's text, fixed cells included, resynchronises State.Keys before
  // saving.
  for (int r = 0; r < KeyGrid->rowCount(); ++r)
    for (int c = 0; c < KeyGrid->columnCount(); ++c)
      if (auto* item = KeyGrid->item(r, c)) State.Keys.SetCell(c, r, item->text().toStdString());
}

QWidget* AnswerKeyDialog::OpenEditor() const {
  // Delegate editors are created as direct children of the viewport. The first visible one is the
  // editor currently open.
  for (auto* line : KeyGrid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
    if (line->isVisible()) return line;
  return nullptr;
}

void AnswerKeyDialog::CloseOpenEditor() {
  QWidget* editor = OpenEditor();
  if (!editor) return;
  // commitData writes the editor's text into the item, which reaches State.Keys through
  // itemChanged. NoHint keeps the view from moving to another cell on its own.
  emit KeyGrid->itemDelegate()->commitData(editor);
  emit KeyGrid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool AnswerKeyDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The filter is installed on the grid and on every key-cell editor. `&& watched` stops a null
    // watched object from matching when no editor is open.
    const bool inGrid = watched == KeyGrid || (watched == OpenEditor() && watched);
    // Ctrl+Enter is let through so the window's shortcuts can save.
    if (enter && inGrid && !(key->modifiers() & Qt::ControlModifier)) {
      // The cell's edit ends and the next item's cell of the same code becomes current.
      CloseOpenEditor();
      const int row = KeyGrid->currentRow(), col = KeyGrid->currentColumn();
      // On the last row the current cell stays put: with 10 rows and row 9 current, 10 < 10 fails.
      if (row >= 0 && row + 1 < KeyGrid->rowCount()) KeyGrid->setCurrentCell(row + 1, col);
      KeyGrid->setFocus();
      return true;
    }
  }
  // Keys typed into an open cell editor go to the editor, not here.
  if (watched == KeyGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys with no single printable character, such as arrows, F2 or Delete, fall through, so
    // navigation and the edit key still work.
    if (text.size() == 1 && text[0].isPrint()) {
      // A letter becomes the cell's key; any other character is not a key.
      const char ch = static_cast<char>(text[0].toLatin1());
      State.TypeKey(ch);
      // Redraws the state's current cell, which is where TypeKey writes.
      ShowCell(State.Row, State.Col);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AnswerKeyDialog::AddCodeColumn() {
  // An empty optional means the question was cancelled, and nothing changes. The state supplies a
  // proposed code as the default text.
  const std::optional<QString> code = AskText(this, "Add Column", "Code", Q(State.AddColumnProposal()));
  if (!code) return;
  std::string error;
  // The grid is redrawn even after a failed add, so it always shows the state.
  if (!State.AddCodeColumn(code->toStdString(), error)) data_.Host().ShowMessage(error);
  Show();
}

void AnswerKeyDialog::DeleteCodeColumn() {
  State.DeleteCodeColumn();
  Show();
}

void AnswerKeyDialog::RenameCodeColumn() {
  // Row 0 of the current column holds its code, which is offered for editing.
  const std::optional<QString> code = AskText(this, "Edit Column", "Code", Q(State.Keys.Cell(State.Col, 0)));
  if (!code) return;
  std::string error;
  if (!State.RenameCodeColumn(code->toStdString(), error)) data_.Host().ShowMessage(error);
  Show();
}

void AnswerKeyDialog::SaveKeys() {
  Pull();
  std::string error;
  // On failure the window stays open with its edits, so the user can correct them.
  if (!State.SaveKeys(data_, error)) {
    data_.Host().ShowMessage(error);
    return;
  }
  accept();
}

// ---------------------------------------------------------------------------------------
// "Select Code"

CodeChoiceDialog::CodeChoiceDialog(DataWindowState& data, QWidget* parent)
    : QDialog(parent), data_(data) {
  setObjectName("TGetPilihanKode");
  setWindowTitle("Select Code");
  auto* layout = new QVBoxLayout(this);
  CodeList = new QListWidget;
  CodeList->setObjectName("lboh");
  CodeList->setFlow(QListView::TopToBottom);
  CodeList->setWrapping(true);
  // The list is filled once, from the codes the state holds when the window is built.
  for (const std::string& code : data_.CodeChooser.Codes) CodeList->addItem(Q(code));
  layout->addWidget(CodeList, 1);
  OkButton = new QPushButton("OK");
  OkButton->setObjectName("OK1");
  OkButton->setEnabled(data_.CodeChooser.OkEnabled);
  layout->addWidget(OkButton);
  // OK is enabled exactly when a code is selected. The list taking the keyboard as the window
  // opens makes its first code current without selecting it: that chooses nothing.
  connect(CodeList, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = CodeList->selectedItems();
    // -1 stands for no selection.
    data_.CodeChooser.ChooseCode(picked.isEmpty() ? -1 : CodeList->row(picked.first()));
    OkButton->setEnabled(data_.CodeChooser.OkEnabled);
  });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // Only OK calls CodeChooserOk. Closing the window any other way skips it, but ChooseCode still
    // calls CodeChooserClosed.
    data_.CodeChooserOk();
    accept();
  });
}

void CodeChoiceDialog::ChooseCode(DataWindowState& data, QWidget* parent) {
  // The state is prepared before the window is built, because the constructor reads Codes and
  // OkEnabled.
  data.ChooseCode();
  CodeChoiceDialog window(data, parent);
  RunModal(window, parent);
  data.CodeChooserClosed();
}

// ---------------------------------------------------------------------------------------
// "Scoring Manager"

ScoringManagerDialog::ScoringManagerDialog(DataWindowState& data, QWidget* parent)
    : QDialog(parent), data_(data) {
  setObjectName("TGetPilihanScoring");
  setWindowTitle("Scoring Manager");
  auto* layout = new QVBoxLayout(this);
  MarkGrid = NewGrid("sg");
  MarkGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The window opens wide enough for every column of the codes ("Bonus" and "Cancel" too).
  MarkGrid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  layout->addWidget(MarkGrid, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Weight"));
  WeightChoice = new QComboBox;
  WeightChoice->setObjectName("ComboBobot");
  WeightChoice->setEditable(true);
  // The box is editable, so any weight can be typed besides these three choices.
  WeightChoice->addItems({"1", "0  Bonus", "-1 Cancel"});
  row->addWidget(WeightChoice, 1);
  OkButton = new QPushButton("OK");
  OkButton->setObjectName("Ok1");
  row->addWidget(OkButton);
  layout->addLayout(row);

  connect(WeightChoice, &QComboBox::activated, this, [this](int index) {
    State.ChooseWeight(WeightChoice->itemText(index).toStdString());
    // The box then shows the weight the state derived from the chosen item, rather than the item's
    // label.
    WeightChoice->setEditText(Q(State.Weight));
  });
  // Cells are never edited; each press toggles a mark in the state and rebuilds the whole grid.
  connect(MarkGrid, &QTableWidget::cellPressed, this, [this](int r, int c) {
    State.ToggleMark(c, r);
    Show();
  });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    // The box's current text is taken as the weight at OK, even if it was typed without choosing
    // an item.
    State.Weight = WeightChoice->currentText().toStdString();
    accept();
  });
}

void ScoringManagerDialog::Show() {
  setWindowTitle(Q(State.Caption));
  MarkGrid->setVisible(State.GridVisible);
  if (State.GridVisible) ShowGrid(MarkGrid, State.Marks, 2);
  WeightChoice->setEditText(Q(State.Weight));
  // The height follows the grid's rows: 5 rows give 5*20+130 = 230, and a hidden grid gives 110.
  OpenWhole(this, QSize(0, State.GridVisible ? MarkGrid->rowCount() * 20 + 130 : 110));
}

bool ScoringManagerDialog::EditItemScoring(DataWindowState& data, int c, QWidget* parent) {
  ScoringManagerDialog window(data, parent);
  window.State.EditItemScoring(data, c);
  window.Show();
  // Only an accepted window stores the scoring and rescores.
  if (RunModal(window, parent) != QDialog::Accepted) return false;  // the close box changes nothing
  window.State.StoreAndRescore(data);
  return true;
}

// ---------------------------------------------------------------------------------------
// "AverageSelection"

AverageSelectionDialog::AverageSelectionDialog(AverageColumnChoice& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  setObjectName("TAverageSelection");
  setWindowTitle("AverageSelection");
  auto* layout = new QVBoxLayout(this);
  ColumnList = new QListWidget;
  ColumnList->setObjectName("CLB");
  // Items and Checked are read by the same index: Checked[i] is the starting tick of Items[i].
  for (size_t i = 0; i < state_.Items.size(); ++i) {
    auto* item = new QListWidgetItem(Q(state_.Items[i]), ColumnList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(state_.Checked[i] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(ColumnList, 1);
  CheckAllBox = new QCheckBox("Check All");
  CheckAllBox->setObjectName("CheckBox1");
  layout->addWidget(CheckAllBox);
  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton("OK");
  OkButton->setObjectName("BitBtn1");
  CancelButton = new QPushButton("Cancel");
  CancelButton->setObjectName("BitBtn2");
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  connect(CheckAllBox, &QCheckBox::toggled, this, [this](bool on) {
    // Each setCheckState below fires itemChanged, which writes the same value back into Checked.
    state_.CheckAllColumns(on);
    for (int i = 0; i < ColumnList->count(); ++i) ColumnList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  connect(ColumnList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int i = ColumnList->row(item);
    // Items whose row falls outside Checked are not recorded.
    if (i >= 0 && static_cast<size_t>(i) < state_.Checked.size())
      state_.Checked[static_cast<size_t>(i)] = item->checkState() == Qt::Checked;
  });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    state_.Accepted = true;
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool AverageSelectionDialog::Choose(AverageColumnChoice& state, const std::vector<std::string>& items,
                                    QWidget* parent) {
  // The state is reset before the window is built, because the constructor reads Items and
  // Checked. The result is state.Accepted, which this dialog sets only from OK.
  state.Reset(items);
  AverageSelectionDialog window(state, parent);
  RunModal(window, parent);
  return state.Accepted;
}

}  // namespace qvr
