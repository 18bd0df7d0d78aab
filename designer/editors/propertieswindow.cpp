#include "designer/editors/propertieswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/core/tokens.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An open value editor keeps every key for its text: Ctrl+Z, Ctrl+A, Ctrl+C, Ctrl+V, Delete
// and Ctrl+Del edit the value there, while everywhere else in the window they are the
// designer's commands.
class EditorKeys : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride && IsTextEditingKey(*static_cast<QKeyEvent*>(e)))
      e->accept();
    return QObject::eventFilter(o, e);
  }
  static bool IsTextEditingKey(const QKeyEvent& k) {
    const Qt::KeyboardModifiers mods = k.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) return k.key() == Qt::Key_Delete;
    if (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    switch (k.key()) {
      case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_A: case Qt::Key_C: case Qt::Key_V:
      case Qt::Key_X: case Qt::Key_Delete: case Qt::Key_Backspace:
        return true;
      default:
        return false;
    }
  }
};

// The value column's editors: a drop-down with the row's pick list (typing allowed, so a
// value can be checked and refused), or a line with a "..." button.
class ValueDelegate : public QStyledItemDelegate {
 public:
  ValueDelegate(PropertiesWindow& form, int type) : QStyledItemDelegate(&form), form_(form), type_(type) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = MakeEditor(parent, option, index);
    if (editor) {
      auto* keys = new EditorKeys(editor);
      editor->installEventFilter(keys);
      for (QLineEdit* line : editor->findChildren<QLineEdit*>()) line->installEventFilter(keys);
    }
    return editor;
  }

  QWidget* MakeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const {
    const auto& rows = form_.State.Lists[type_];
    if (index.column() != 1 || index.row() >= static_cast<int>(rows.size()))
      return QStyledItemDelegate::createEditor(parent, option, index);
    const std::string& picks = rows[index.row()].PickList;
    if (!picks.empty() && picks[0] == '*') {
      auto* box = new QWidget(parent);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(0);
      auto* line = new QLineEdit(box);
      line->setObjectName("value");
      auto* dots = new QToolButton(box);
      dots->setText("...");
      dots->setObjectName("EditButton");
      row->addWidget(line, 1);
      row->addWidget(dots);
      box->setFocusProxy(line);
      PropertiesWindow* form = &form_;
      auto* self = const_cast<ValueDelegate*>(this);
      QObject::connect(line, &QLineEdit::editingFinished, box,
                       [self, box] { emit self->commitData(box); });
      QObject::connect(dots, &QToolButton::clicked, box, [form] { form->EditWithButton(); });
      return box;
    }
    if (picks.find('|') != std::string::npos) {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      // What is typed is taken as typed: "ABCD" must not be completed to a longer item of
      // the list when Enter is pressed.
      combo->setCompleter(nullptr);
      for (const std::string& p : explode("|", picks)) combo->addItem(Q(p));
      return combo;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setCurrentText(text);
      // As in a plain value: a key typed on the row replaces what it holds.
      if (QLineEdit* line = combo->lineEdit()) line->selectAll();
    } else if (auto* line = editor->findChild<QLineEdit*>("value")) {
      line->setText(text);
    } else {
      QStyledItemDelegate::setEditorData(editor, index);
    }
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText());
    } else if (auto* line = editor->findChild<QLineEdit*>("value")) {
      model->setData(index, line->text());
    } else {
      QStyledItemDelegate::setModelData(editor, model, index);
    }
  }

 private:
  PropertiesWindow& form_;
  int type_;
};

// Presses in a list's viewport: the main window shows its design page.
class PressWatch : public QObject {
 public:
  PressWatch(PropertiesWindow& form) : QObject(&form), form_(form) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress && form_.ShowDesignView) form_.ShowDesignView();
    return QObject::eventFilter(o, e);
  }

 private:
  PropertiesWindow& form_;
};

}  // namespace

PropertiesWindow::PropertiesWindow(PropertyHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("form3");
  setWindowTitle("Properties");
  setMinimumSize(100, 100);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QWidget(this);
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  topRow->setSpacing(0);
  ObjectNameButton = new QPushButton(top);
  ObjectNameButton->setObjectName("PanelCombobox3");
  ObjectNameButton->setFlat(true);
  ObjectNameButton->setAutoFillBackground(true);
  ObjectNameButton->setStyleSheet("text-align: left; background: #FFF8DC;");  // cream
  ObjectChoice = new QComboBox(top);
  ObjectChoice->setObjectName("ComboBox1");
  ObjectChoice->setMaxVisibleItems(32);
  ObjectChoice->setMaximumWidth(24);
  topRow->addWidget(ObjectNameButton, 1);
  topRow->addWidget(ObjectChoice);
  // The mouse works them; the keys stay with the list, where a blank or a letter typed for a
  // value would otherwise press the panel or choose another object.
  ObjectNameButton->setFocusPolicy(Qt::NoFocus);
  ObjectChoice->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(top);

  ListStack = new QStackedWidget(this);
  ListStack->setObjectName("Panel2");
  auto* watch = new PressWatch(*this);
  for (int t = 0; t < ObjectTypeCount; ++t) {
    auto* list = new QTableWidget(ListStack);
    list->setObjectName(QString("vl%1").arg(t));
    list->setColumnCount(2);
    list->setHorizontalHeaderLabels({"Key", "Value"});
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    list->horizontalHeader()->resizeSection(0, 50);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Showing or selecting an object never opens an editor: the keyboard stays where the
    // user works (the canvas) until a value is clicked, or typed into while the list has
    // the focus.
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    connect(list, &QTableWidget::clicked, list, [list](const QModelIndex& index) {
      if (index.column() == 1) list->edit(index);
    });
    list->setItemDelegateForColumn(1, new ValueDelegate(*this, t));
    list->viewport()->installEventFilter(watch);
    Lists[t] = list;
    ListStack->addWidget(list);
    const auto& rows = State.Lists[t];
    list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      auto* key = new QTableWidgetItem(Q(rows[r].Key));
      key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      list->setItem(r, 0, key);
      list->setItem(r, 1, new QTableWidgetItem(Q(rows[r].Value)));
    }
    // The key column stays fixed at 50 pixels, or as wide as its longest key where the
    // desktop's font needs more, so that every key reads whole.
    list->resizeColumnToContents(0);
    if (list->columnWidth(0) < 50) list->setColumnWidth(0, 50);
    connect(list, &QTableWidget::itemChanged, this, [this, t](QTableWidgetItem* item) {
      if (filling_ || t != State.ShownType || item->column() != 1) return;
      RowEdited(item->row(), item->text().toStdString());
    });
    connect(list, &QTableWidget::currentCellChanged, this, [this, t](int row, int, int, int) {
      if (!filling_ && row >= 0) State.FocusedRow[t] = row;
    });
  }
  layout->addWidget(ListStack, 1);

  // Under a checklist's list: how its options are written, since an option without a
  // value part reads as an empty value on every sheet.
  OptionsHint = new QLabel(QString::fromUtf8(kChecklistOptionsHint), this);
  OptionsHint->setObjectName("OptionsHint");
  OptionsHint->setWordWrap(true);
  OptionsHint->setMargin(4);
  OptionsHint->hide();
  layout->addWidget(OptionsHint);
  connect(ListStack, &QStackedWidget::currentChanged, this, [this](int shown) {
    OptionsHint->setVisible(ListStack->widget(shown) == Lists[otChecklist]);
  });

  connect(ObjectChoice, &QComboBox::activated, this, [this](int) {
    const QString name = ObjectChoice->currentText();
    if (name.isEmpty() || host_.FirstSelected() < 0) return;
    ObjectNameButton->setText(name + "  ");
    if (SelectObjectByName) SelectObjectByName(name.toStdString());
  });
  connect(ObjectNameButton, &QPushButton::clicked, this, [this] {
    if (FillObjectCombo) FillObjectCombo();
    ObjectChoice->showPopup();
  });
}

void PropertiesWindow::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Left to itself the keyboard would go on to the next control that takes it.
  QWidget* keys = QApplication::focusWidget();
  if (keys && isAncestorOf(keys) && KeysWhenHidden) KeysWhenHidden->setFocus(Qt::OtherFocusReason);
}

void PropertiesWindow::ShowRows() {
  filling_ = true;
  QTableWidget* list = ShownList();
  const QSignalBlocker block(list);
  const auto& rows = State.ShownRows();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    QTableWidgetItem* item = list->item(r, 1);
    if (item && item->text() != Q(rows[r].Value)) item->setText(Q(rows[r].Value));
  }
  ListStack->setCurrentWidget(list);
  const int focused = State.FocusedRow[State.ShownType];
  if (focused >= 0 && focused < list->rowCount() && list->currentRow() != focused)
    list->setCurrentCell(focused, 1);
  filling_ = false;
}

void PropertiesWindow::ObjectToGrid(int index) {
  if (index < 0) return;
  ShownIndex = index;
  State.ObjectToGrid(host_, index);
  ShowRows();
  const auto& objects = host_.Design().ObjectList;
  if (index < static_cast<int>(objects.size()))
    ObjectNameButton->setText(Q(objects[index]->Name) + "  ");
}

void PropertiesWindow::DropOpenEditors() {
  for (QTableWidget* list : Lists) {
    // The open editors are the children of the viewport.
    for (QWidget* editor : list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (editor->isHidden()) continue;
      // Dropped with its text: the end of editing that its line signals as it loses the
      // keyboard hands nothing in.
      for (QLineEdit* line : editor->findChildren<QLineEdit*>()) line->blockSignals(true);
      emit list->itemDelegateForColumn(1)->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }
}

void PropertiesWindow::FollowSelection(int index) {
  DropOpenEditors();
  if (index < 0) {
    ShownIndex = -1;
    return;
  }
  const bool muted = State.PropertiesMuted;
  State.PropertiesMuted = true;
  ObjectToGrid(index);
  State.PropertiesMuted = muted;
}

void PropertiesWindow::FocusDefaultRow() {
  State.FocusDefaultRow(host_);
  ShowRows();
}

void PropertiesWindow::TakeKeys() {
  if (!isVisible()) return;
  QTableWidget* list = ShownList();
  const int row = State.FocusedRow[State.ShownType];
  if (row >= 0 && row < list->rowCount()) list->setCurrentCell(row, 1);
  list->setFocus(Qt::OtherFocusReason);
}

void PropertiesWindow::RowEdited(int row, const std::string& value) {
  // A value goes to the object the list shows, or nowhere.
  if (ShownIndex < 0 || ShownIndex != host_.FirstSelected()) {
    FollowSelection(host_.FirstSelected());
    return;
  }
  // Qt commits a value when the row is left or Enter is pressed: the change and the
  // check of leaving the row come together.
  State.RowChanged(host_, row, value);
  State.ValidateRow(host_, row);
  ShowRows();
  const int index = host_.FirstSelected();
  const auto& objects = host_.Design().ObjectList;
  if (index >= 0 && index < static_cast<int>(objects.size()))
    ObjectNameButton->setText(Q(objects[index]->Name) + "  ");
}

void PropertiesWindow::EditWithButton() {
  // The button's dialog gives the value: what was typed into the row goes first, so it is
  // neither taken nor refused behind the dialog (the dialog takes the keyboard from the
  // row, which would hand the text in, with its message over the dialog).
  DropOpenEditors();
  State.EditWithButton(host_);
  const int index = host_.FirstSelected();
  if (index >= 0) {
    State.ObjectToGrid(host_, index);
    ShowRows();
  }
}

void PropertiesWindow::EditLongText() {
  State.EditLongText(host_);
  ShowRows();
}

void PropertiesWindow::SetObjectNames(const std::vector<std::string>& names, const std::string& current) {
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  const QSignalBlocker block(ObjectChoice);
  ObjectChoice->clear();
  for (const std::string& n : sorted) ObjectChoice->addItem(Q(n));
  ObjectChoice->setCurrentText(Q(current));
  ObjectNameButton->setText(Q(current) + "  ");
}

}  // namespace qvr
