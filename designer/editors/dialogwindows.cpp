#include "designer/editors/dialogwindows.h"

#include <QAction>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/editors/language.h"
#include "designer/editors/propertyeditor.h"
#include "designer/render/barcodes.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QFont FontOf(const ObjectFont& f) {
  QFont font(Q(f.Name));
  font.setPointSize(f.Size > 0 ? f.Size : 8);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  return font;
}

ObjectFont ObjectFontOf(const QFont& font, const ObjectFont& base) {
  ObjectFont f = base;
  f.Name = font.family().toStdString();
  f.Size = font.pointSize() > 0 ? font.pointSize() : base.Size;
  f.Bold = font.bold();
  f.Italic = font.italic();
  f.Underline = font.underline();
  return f;
}

// ---------------------------------------------------------------------------------------
// CheckList Grid

ChecklistGridDialog::ChecklistGridDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("Grid");
  setWindowTitle("CheckList Grid");
  setWindowFlags(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  auto add = [&](const char* caption, const char* name) {
    QAction* a = bar->addAction(caption);
    a->setObjectName(name);
    return a;
  };
  OK_Close = add("OK_Close       ", "OK_Close");
  Cancel = add("Cancel     ", "Cancel");
  Text = add("Text", "Text");
  CLEAR = add("    CLEAR    ", "CLEAR");
  InsCol = add("InsCol", "InsCol");
  DelCol = add("DelCol", "DelCol");
  OK_direct = add("    OK_direct", "OK_direct");
  sg = new QTableWidget(this);
  sg->setObjectName("sg");
  sg->horizontalHeader()->hide();
  sg->verticalHeader()->hide();
  sg->horizontalHeader()->setDefaultSectionSize(24);
  sg->verticalHeader()->setDefaultSectionSize(17);
  sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(sg);
  resize(560, 380);

  connect(sg, &QTableWidget::cellClicked, this, [this](int row, int col) { ToggleCell(col, row); });
  connect(OK_Close, &QAction::triggered, this, [this] { Close(false); });
  connect(OK_direct, &QAction::triggered, this, [this] { Close(true); });
  connect(Cancel, &QAction::triggered, this, [this] { reject(); });
  connect(Text, &QAction::triggered, this, [this] { EditText(); });
  connect(CLEAR, &QAction::triggered, this, [this] {
    State.Clear();
    ShowGrid();
  });
  connect(InsCol, &QAction::triggered, this, [this] {
    State.InsCol(sg->currentColumn());
    ShowGrid();
  });
  connect(DelCol, &QAction::triggered, this, [this] {
    State.DelCol(sg->currentColumn());
    ShowGrid();
  });
}

void ChecklistGridDialog::ShowGrid() {
  const QSignalBlocker block(sg);
  sg->setColumnCount(State.ColCount());
  sg->setRowCount(State.RowCount());
  for (int c = 0; c < State.ColCount(); ++c) {
    for (int r = 0; r < State.RowCount(); ++r) {
      QTableWidgetItem* item = sg->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        sg->setItem(r, c, item);
      }
      item->setText(Q(State.sg[c][r]));
      if (c == 0 || r == 0) item->setBackground(palette().button());
    }
  }
}

std::string ChecklistGridDialog::EditChecklistGrid(const std::string& memoText, const PlacedObject& checklist) {
  State.LayoutText(memoText, checklist);
  ShowGrid();
  sg->setCurrentCell(1, 1);
  // The grid runs over the long-text editor, which stays open: hiding a window that is
  // inside its own modal loop ends that loop, and the editor shown again afterwards would
  // be a stray modal window that blocks the main window with nothing left to close it.
  exec();
  return State.ChecklistText;
}

void ChecklistGridDialog::ToggleCell(int col, int row) {
  State.ToggleCell(col, row);
  if (QTableWidgetItem* item = sg->item(row, col)) item->setText(Q(State.sg[col][row]));
}

void ChecklistGridDialog::EditText() {
  const int col = sg->currentColumn();
  const int row = sg->currentRow();
  if (col < 1 || row < 1) return;
  bool ok = false;
  const QString text = QInputDialog::getText(this, "Change Text", "Text", QLineEdit::Normal,
                                             Q(State.sgt[col][row]), &ok);
  if (!ok) return;
  State.SetText(col, row, text.toStdString());
  ShowGrid();
}

void ChecklistGridDialog::Close(bool direct) {
  State.Accept(direct);
  accept();
}

// ---------------------------------------------------------------------------------------
// Long text

LongTextDialog::LongTextDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("longTxt");
  setWindowTitle("Long text");
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setStyleSheet("QDialog { background: white; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(kLongTextToolPanelHeight);
  auto* tools = new QHBoxLayout(Panel1);
  tools->setContentsMargins(2, 2, 2, 2);
  auto button = [&](const char* caption, const char* name, const char* hint) {
    auto* b = new QToolButton(Panel1);
    b->setText(caption);
    b->setObjectName(name);
    if (hint) b->setToolTip(hint);
    tools->addWidget(b);
    return b;
  };
  btnCancel = button("x", "btnCancel", "Cancel");
  btnFont = button("F", "btnFont", "Font");
  tools->addStretch(1);
  OKmemo = button("OK ", "OKmemo", nullptr);
  layout->addWidget(Panel1);
  memo = new QPlainTextEdit(this);
  memo->setObjectName("memo");
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(memo, 1);
  PopupMenu1 = new QMenu(this);
  Grid1 = PopupMenu1->addAction("Grid");
  Grid1->setObjectName("Grid1");
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (GridObject) PopupMenu1->exec(memo->mapToGlobal(at));
  });
  Grid = new ChecklistGridDialog(this);

  connect(btnCancel, &QToolButton::clicked, this, [this] { reject(); });
  connect(OKmemo, &QToolButton::clicked, this, [this] { AcceptText(); });
  connect(btnFont, &QToolButton::clicked, this, [this] { ChooseFont(); });
  connect(Grid1, &QAction::triggered, this, [this] { EditAsGrid(); });
}

std::string LongTextDialog::MemoText() const { return memo->toPlainText().toStdString(); }

void LongTextDialog::SetMemoText(const std::string& text) {
  // The memo keeps LF line ends; CR LF would show as an extra character.
  QString t = Q(text);
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  memo->setPlainText(t);
}

void LongTextDialog::EditLongText(const std::string& text) {
  State.Open(text);
  memo->clear();
  SetMemoText(State.MemoText);
  memo->setFocus();
  exec();
}

void LongTextDialog::AcceptText() {
  State.Accept(MemoText());
  accept();
}

void LongTextDialog::EditAsGrid() {
  if (!GridObject) return;
  const std::string text = Grid->EditChecklistGrid(MemoText(), *GridObject);
  if (text.empty()) return;
  SetMemoText(text);
  if (Grid->State.Direct) AcceptText();
}

void LongTextDialog::ChooseFont() {
  if (FontAction) {
    FontAction();
    return;
  }
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, memo->font(), this, "Font");
  if (ok) memo->setFont(font);
}

void LongTextDialog::keyPressEvent(QKeyEvent* e) {
  // Esc leaves with the cancel mark, as "x" does.
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------
// Barcode Design

BarcodeDialog::BarcodeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FormBarcode");
  setWindowTitle("Barcode Design");
  setWindowFlags(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Barcode", this));
  Barcode = new QComboBox(this);
  Barcode->setObjectName("Barcode");
  Barcode->setMaxVisibleItems(24);
  for (const std::string& k : BarcodeKinds()) Barcode->addItem(Q(k));
  top->addWidget(Barcode);
  top->addWidget(new QLabel("Text ", this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setFont(QFont("Courier New"));
  top->addWidget(Edit1, 1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OK");
  top->addWidget(OKButton);
  layout->addLayout(top);
  auto* scroll = new QScrollArea(this);
  Image1 = new QLabel(scroll);
  Image1->setObjectName("Image1");
  scroll->setWidget(Image1);
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll, 1);
  resize(520, 220);

  State.Barcode1.OnChange = [this] { KindChanged(); };
  SyncControls();
  KindChanged();
  connect(Edit1, &QLineEdit::textEdited, this,
          [this](const QString& t) { State.EditChanged(t.toStdString()); });
  connect(Barcode, &QComboBox::activated, this,
          [this](int) { State.KindChosen(Barcode->currentText().toStdString()); });
  connect(OKButton, &QPushButton::clicked, this, [this] { AcceptBarcode(); });
}

void BarcodeDialog::SyncControls() {
  const QSignalBlocker b1(Barcode);
  const QSignalBlocker b2(Edit1);
  Barcode->setCurrentText(Q(State.KindText));
  Edit1->setText(Q(State.EditText));
}

void BarcodeDialog::KindChanged() {
  const QImage picture = State.Barcode1.Picture();
  Image1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void BarcodeDialog::AskBarcode(const std::string& text, const std::string& kind) {
  State.AskBarcode(text, kind);
  SyncControls();
  KindChanged();
  Edit1->setFocus();
  exec();
}

void BarcodeDialog::AcceptBarcode() {
  State.EditChanged(Edit1->text().toStdString());
  State.KindText = Barcode->currentText().toStdString();
  const std::string problem = State.Accept();
  if (!problem.empty()) {
    // The text stays in the edit to be mended.
    QMessageBox::warning(this, windowTitle(), LangText(Q(problem)));
    return;
  }
  accept();
}

}  // namespace qvr
