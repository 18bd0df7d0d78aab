#include "results/data/ui/keydialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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

// Key cells take letters and the brackets of a group only.
class KeyCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      line->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z()\\[\\]]*"), line));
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
  sg = NewGrid("sg");
  sg->setItemDelegate(new KeyCellDelegate(sg));
  sg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  sg->setContextMenuPolicy(Qt::ActionsContextMenu);
  sg->installEventFilter(this);
  AddColumn1 = new QAction("Add Column", sg);
  AddColumn1->setObjectName("AddColumn1");
  DelColumn1 = new QAction("Delete Column", sg);
  DelColumn1->setObjectName("DelColumn1");
  Edit1 = new QAction("Edit Column", sg);
  Edit1->setObjectName("Edit1");
  sg->addActions({AddColumn1, DelColumn1, Edit1});
  layout->addWidget(sg, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OK1 = new QPushButton("OK");
  OK1->setObjectName("OK1");
  Batal1 = new QPushButton("Cancel");
  Batal1->setObjectName("Batal1");
  buttons->addWidget(OK1);
  buttons->addWidget(Batal1);
  layout->addLayout(buttons);

  connect(AddColumn1, &QAction::triggered, this, &AnswerKeyDialog::AddCodeColumn);
  connect(DelColumn1, &QAction::triggered, this, &AnswerKeyDialog::DeleteCodeColumn);
  connect(Edit1, &QAction::triggered, this, &AnswerKeyDialog::RenameCodeColumn);
  connect(OK1, &QPushButton::clicked, this, &AnswerKeyDialog::SaveKeys);
  connect(Batal1, &QPushButton::clicked, this, &QDialog::reject);
  connect(sg, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!showing_) State.sg.SetCell(item->column(), item->row(), item->text().toStdString());
  });
  connect(sg, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
    if (showing_) return;
    State.Col = prevCol;
    State.Row = prevRow;
    State.SelectCell(col, row);  // the cell left is normalised
    ShowCell(prevRow, prevCol);
  });
}

bool AnswerKeyDialog::Prepare(const std::string& templatePath) {
  std::string error;
  if (!State.Fill(data_, templatePath, error)) {
    data_.Host().ShowMessage(error);
    return false;
  }
  Show();
  return true;
}

bool AnswerKeyDialog::EditAnswerKey(DataWindowState& data, const std::string& templatePath,
                                    QWidget* parent) {
  AnswerKeyDialog window(data, parent);
  if (!window.Prepare(templatePath)) return false;
  return window.exec() == QDialog::Accepted;
}

void AnswerKeyDialog::Show() {
  showing_ = true;
  ShowGrid(sg, State.sg, 2);
  if (State.Row < sg->rowCount() && State.Col < sg->columnCount()) sg->setCurrentCell(State.Row, State.Col);
  showing_ = false;
}

void AnswerKeyDialog::ShowCell(int row, int col) {
  QTableWidgetItem* item = sg->item(row, col);
  if (!item) return;
  showing_ = true;
  item->setText(Q(State.sg.Cell(col, row)));
  showing_ = false;
}

void AnswerKeyDialog::Pull() {
  for (int r = 0; r < sg->rowCount(); ++r)
    for (int c = 0; c < sg->columnCount(); ++c)
      if (auto* item = sg->item(r, c)) State.sg.SetCell(c, r, item->text().toStdString());
}

bool AnswerKeyDialog::eventFilter(QObject* watched, QEvent* event) {
  // Keys typed into an open cell editor go to the editor, not here.
  if (watched == sg && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() == 1 && text[0].isPrint()) {
      // A letter becomes the cell's key; any other character is not a key.
      const char ch = static_cast<char>(text[0].toLatin1());
      State.TypeKey(ch);
      ShowCell(State.Row, State.Col);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AnswerKeyDialog::AddCodeColumn() {
  bool ok = false;
  const QString code = QInputDialog::getText(this, "Add Column", "Code", QLineEdit::Normal,
                                             Q(State.AddColumnProposal()), &ok);
  if (!ok) return;
  std::string error;
  if (!State.AddCodeColumn(code.toStdString(), error)) data_.Host().ShowMessage(error);
  Show();
}

void AnswerKeyDialog::DeleteCodeColumn() {
  State.DeleteCodeColumn();
  Show();
}

void AnswerKeyDialog::RenameCodeColumn() {
  bool ok = false;
  const QString code = QInputDialog::getText(this, "Edit Column", "Code", QLineEdit::Normal,
                                             Q(State.sg.Cell(State.Col, 0)), &ok);
  if (!ok) return;
  std::string error;
  if (!State.RenameCodeColumn(code.toStdString(), error)) data_.Host().ShowMessage(error);
  Show();
}

void AnswerKeyDialog::SaveKeys() {
  Pull();
  std::string error;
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
  lboh = new QListWidget;
  lboh->setObjectName("lboh");
  lboh->setFlow(QListView::TopToBottom);
  lboh->setWrapping(true);
  for (const std::string& code : data_.CodeChooser.lboh) lboh->addItem(Q(code));
  layout->addWidget(lboh, 1);
  OK1 = new QPushButton("OK");
  OK1->setObjectName("OK1");
  OK1->setEnabled(data_.CodeChooser.OkEnabled);
  layout->addWidget(OK1);
  connect(lboh, &QListWidget::currentRowChanged, this, [this](int row) {
    data_.CodeChooser.ChooseCode(row);
    OK1->setEnabled(data_.CodeChooser.OkEnabled);
  });
  connect(OK1, &QPushButton::clicked, this, [this] {
    data_.CodeChooserOk();
    accept();
  });
}

void CodeChoiceDialog::ChooseCode(DataWindowState& data, QWidget* parent) {
  data.ChooseCode();
  CodeChoiceDialog window(data, parent);
  window.exec();
  data.CodeChooserClosed();
}

// ---------------------------------------------------------------------------------------
// "Scoring Manager"

ScoringManagerDialog::ScoringManagerDialog(DataWindowState& data, QWidget* parent)
    : QDialog(parent), data_(data) {
  setObjectName("TGetPilihanScoring");
  setWindowTitle("Scoring Manager");
  auto* layout = new QVBoxLayout(this);
  sg = NewGrid("sg");
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(sg, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Weight"));
  ComboBobot = new QComboBox;
  ComboBobot->setObjectName("ComboBobot");
  ComboBobot->setEditable(true);
  ComboBobot->addItems({"1", "0  Bonus", "-1 Cancel"});
  row->addWidget(ComboBobot, 1);
  Ok1 = new QPushButton("OK");
  Ok1->setObjectName("Ok1");
  row->addWidget(Ok1);
  layout->addLayout(row);

  connect(ComboBobot, &QComboBox::activated, this, [this](int index) {
    State.ChooseWeight(ComboBobot->itemText(index).toStdString());
    ComboBobot->setEditText(Q(State.ComboBobot));
  });
  connect(sg, &QTableWidget::cellPressed, this, [this](int r, int c) {
    State.ToggleMark(c, r);
    Show();
  });
  connect(Ok1, &QPushButton::clicked, this, [this] {
    State.ComboBobot = ComboBobot->currentText().toStdString();
    accept();
  });
}

void ScoringManagerDialog::Show() {
  setWindowTitle(Q(State.Caption));
  sg->setVisible(State.GridVisible);
  if (State.GridVisible) ShowGrid(sg, State.sg, 2);
  ComboBobot->setEditText(Q(State.ComboBobot));
  resize(width(), State.GridVisible ? sg->rowCount() * 20 + 130 : 110);
}

bool ScoringManagerDialog::EditItemScoring(DataWindowState& data, int c, QWidget* parent) {
  ScoringManagerDialog window(data, parent);
  window.State.EditItemScoring(data, c);
  window.Show();
  if (window.exec() != QDialog::Accepted) return false;  // the close box changes nothing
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
  CLB = new QListWidget;
  CLB->setObjectName("CLB");
  for (size_t i = 0; i < state_.Items.size(); ++i) {
    auto* item = new QListWidgetItem(Q(state_.Items[i]), CLB);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(state_.Checked[i] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(CLB, 1);
  CheckBox1 = new QCheckBox("Check All");
  CheckBox1->setObjectName("CheckBox1");
  layout->addWidget(CheckBox1);
  auto* buttons = new QHBoxLayout;
  BitBtn1 = new QPushButton("OK");
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Cancel");
  BitBtn2->setObjectName("BitBtn2");
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);

  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
    state_.CheckAllColumns(on);
    for (int i = 0; i < CLB->count(); ++i) CLB->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  connect(CLB, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int i = CLB->row(item);
    if (i >= 0 && static_cast<size_t>(i) < state_.Checked.size())
      state_.Checked[static_cast<size_t>(i)] = item->checkState() == Qt::Checked;
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    state_.AverageAccepted = true;
    accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool AverageSelectionDialog::Choose(AverageColumnChoice& state, const std::vector<std::string>& items,
                                    QWidget* parent) {
  state.Reset(items);
  AverageSelectionDialog window(state, parent);
  window.exec();
  return state.AverageAccepted;
}

}  // namespace qvr
