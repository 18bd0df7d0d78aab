/*
 * Qt windows over the plain editor states: each dialog holds a State object, passes user actions
 * to it and redraws its widgets from it. The long-text dialog loads decoded text into a plain-text
 * box. For a checklist, it offers a "Grid" pop-up that runs the grid dialog modally on top of
 * itself, puts the composed text back into the box, and with OK_direct accepts the long text at
 * once. The barcode dialog redraws its preview whenever the barcode state reports a change, and it
 * refuses OK with a warning while the text cannot be encoded. Conversions between ObjectFont and
 * QFont sit here too.
 */
#include "designer/editors/dialogwindows.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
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
#include "engine/ui/dialogs.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

QFont FontOf(const ObjectFont& f) {
  QFont font(Q(f.Name));
  // A size of zero or less falls back to 8 points.
  font.setPointSize(f.Size > 0 ? f.Size : 8);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  return font;
}

ObjectFont ObjectFontOf(const QFont& font, const ObjectFont& base) {
  ObjectFont f = base;
  f.Name = font.family().toStdString();
  // QFont::pointSize() returns -1 for a font whose size was set in pixels, so the base size is
  // kept in that case.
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
  OkCloseItem = add("OK_Close       ", "OK_Close");
  CancelItem = add("Cancel     ", "Cancel");
  TextItem = add("Text", "Text");
  ClearItem = add("    CLEAR    ", "CLEAR");
  InsertColumnItem = add("InsCol", "InsCol");
  DeleteColumnItem = add("DelCol", "DelCol");
  OkDirectItem = add("    OK_direct", "OK_direct");
  // The table's own headers are hidden. Row 0 and column 0 of the cells act as headers instead and
  // are tinted in ShowGrid.
  CellGrid = new QTableWidget(this);
  CellGrid->setObjectName("sg");
  CellGrid->horizontalHeader()->hide();
  CellGrid->verticalHeader()->hide();
  CellGrid->horizontalHeader()->setDefaultSectionSize(24);
  CellGrid->verticalHeader()->setDefaultSectionSize(17);
  // With no edit triggers, cells change only by clicking (a toggle) or through the Text dialog, so
  // State stays the single source of cell texts.
  CellGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(CellGrid);
  resize(560, 380);

  // cellClicked gives row then column, while State takes column then row, so the order is swapped
  // here.
  connect(CellGrid, &QTableWidget::cellClicked, this, [this](int row, int col) { ToggleCell(col, row); });
  // OK_Close composes the text and only closes the grid. OK_direct also makes the long-text editor
  // accept it (see EditAsGrid).
  connect(OkCloseItem, &QAction::triggered, this, [this] { Close(false); });
  connect(OkDirectItem, &QAction::triggered, this, [this] { Close(true); });
  // Cancel skips State.Accept and closes the dialog as rejected.
  connect(CancelItem, &QAction::triggered, this, [this] { reject(); });
  connect(TextItem, &QAction::triggered, this, [this] { EditText(); });
  connect(ClearItem, &QAction::triggered, this, [this] {
    State.Clear();
    ShowGrid();
  });
  connect(InsertColumnItem, &QAction::triggered, this, [this] {
    State.InsertColumn(CellGrid->currentColumn());
    ShowGrid();
  });
  connect(DeleteColumnItem, &QAction::triggered, this, [this] {
    State.DeleteColumn(CellGrid->currentColumn());
    ShowGrid();
  });
}

void ChecklistGridDialog::ShowGrid() {
  // The blocker stops the table from emitting signals while its cells are rewritten.
  const QSignalBlocker block(CellGrid);
  // The counts are set before the loop, so cells that are new after a grow return no item yet and
  // get one created. Existing items are reused.
  CellGrid->setColumnCount(State.ColCount());
  CellGrid->setRowCount(State.RowCount());
  for (int c = 0; c < State.ColCount(); ++c) {
    for (int r = 0; r < State.RowCount(); ++r) {
      QTableWidgetItem* item = CellGrid->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        CellGrid->setItem(r, c, item);
      }
      // State.Cells is indexed column first and the table row first.
      item->setText(Q(State.Cells[c][r]));
      if (c == 0 || r == 0) item->setBackground(palette().button());
    }
  }
}

std::string ChecklistGridDialog::EditChecklistGrid(const std::string& optionText, const PlacedObject& checklist) {
  State.LayoutText(optionText, checklist);
  ShowGrid();
  // The cursor starts on the first position, past the header row and column.
  CellGrid->setCurrentCell(1, 1);
  // The grid runs over the long-text editor, which stays open: hiding a window that is
  // inside its own modal loop ends that loop, and the editor shown again afterwards would
  // be a stray modal window that blocks the main window with nothing left to close it.
  RunModal(*this);
  return State.ChecklistText;
}

void ChecklistGridDialog::ToggleCell(int col, int row) {
  State.ToggleCell(col, row);
  // Only the clicked item is rewritten, not the whole grid.
  if (QTableWidgetItem* item = CellGrid->item(row, col)) item->setText(Q(State.Cells[col][row]));
}

void ChecklistGridDialog::EditText() {
  const int col = CellGrid->currentColumn();
  const int row = CellGrid->currentRow();
  // Header cells, or no current cell (-1), have no text to change.
  if (col < 1 || row < 1) return;
  const std::optional<QString> text = AskText(this, "Change Text", "Text", Q(State.LayoutCells[col][row]));
  // An empty optional means the text dialog was cancelled, and nothing changes.
  if (!text) return;
  State.SetText(col, row, text->toStdString());
  ShowGrid();
}

void ChecklistGridDialog::Close(bool direct) {
  // The text is composed before accept() ends the modal loop, so EditChecklistGrid returns the
  // finished ChecklistText.
  State.Accept(direct);
  accept();
}

// ---------------------------------------------------------------------------------------
// Long text

LongTextDialog::LongTextDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("longTxt");
  setWindowTitle("Long text");
  // The dialog is frameless; EditLongText leaves its place and size to the caller, changing only
  // the height.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setStyleSheet("QDialog { background: white; }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolPanel = new QWidget(this);
  ToolPanel->setObjectName("Panel1");
  ToolPanel->setFixedHeight(kLongTextToolPanelHeight);
  auto* tools = new QHBoxLayout(ToolPanel);
  tools->setContentsMargins(2, 2, 2, 2);
  auto button = [&](const char* caption, const char* name, const char* hint) {
    auto* b = new QToolButton(ToolPanel);
    b->setText(caption);
    b->setObjectName(name);
    if (hint) b->setToolTip(hint);
    tools->addWidget(b);
    return b;
  };
  CancelButton = button("x", "btnCancel", "Cancel");
  FontButton = button("F", "btnFont", "Font");
  tools->addStretch(1);
  // A null hint skips setToolTip, so OK gets no tooltip.
  OkButton = button("OK ", "OKmemo", nullptr);
  layout->addWidget(ToolPanel);
  TextEdit = new QPlainTextEdit(this);
  TextEdit->setObjectName("memo");
  TextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(TextEdit, 1);
  OptionsHint = new QLabel(QString::fromUtf8(kChecklistLinesHint), this);
  OptionsHint->setObjectName("OptionsHint");
  OptionsHint->setWordWrap(true);
  OptionsHint->setMargin(2);
  // The hint stays hidden until EditLongText finds a GridObject.
  OptionsHint->hide();
  layout->addWidget(OptionsHint);
  GridMenu = new QMenu(this);
  GridItem = GridMenu->addAction("Grid");
  GridItem->setObjectName("Grid1");
  // A right-click in the text opens the menu at the pointer (see eventFilter); the
  // keyboard's Menu key opens it where the text box asks, in its text area's coordinates.
  TextEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  // Mouse events in a QPlainTextEdit arrive at its viewport, not at the widget itself, so the
  // filter watches the viewport.
  TextEdit->viewport()->installEventFilter(this);
  connect(TextEdit, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowGridMenu(TextEdit->viewport()->mapToGlobal(at)); });
  // The grid dialog is a child of this dialog, so it is deleted with it.
  GridDialog = new ChecklistGridDialog(this);

  connect(CancelButton, &QToolButton::clicked, this, [this] { reject(); });
  connect(OkButton, &QToolButton::clicked, this, [this] { AcceptText(); });
  connect(FontButton, &QToolButton::clicked, this, [this] { ChooseFont(); });
  connect(GridItem, &QAction::triggered, this, [this] { EditAsGrid(); });
}

std::string LongTextDialog::EditorText() const { return TextEdit->toPlainText().toStdString(); }

void LongTextDialog::SetEditorText(const std::string& text) {
  // The text box keeps LF line ends; CR LF would show as an extra character.
  QString t = Q(text);
  // The order matters: CR LF is replaced first, then lone CR. Done the other way round, "a\r\nb"
  // would become "a\n\nb", which is two breaks.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  TextEdit->setPlainText(t);
}

void LongTextDialog::EditLongText(const std::string& text) {
  State.Open(text);
  TextEdit->clear();
  SetEditorText(State.EditorText);
  TextEdit->setFocus();
  // A word-wrapped label reports the height it needs at the current width. For other texts the
  // hint is 0 and the size is unchanged.
  const int hint = GridObject ? OptionsHint->heightForWidth(width()) : 0;
  OptionsHint->setVisible(hint > 0);
  // The window grows by the hint only for this run and shrinks back afterwards. For example, a 200
  // px editor with a 30 px hint is 230 px while open and 200 px again after, so each opening
  // starts from the same height.
  resize(width(), height() + hint);
  RunModal(*this);
  resize(width(), height() - hint);
}

void LongTextDialog::AcceptText() {
  // Result is set from the box's text before accept() ends the modal loop.
  State.Accept(EditorText());
  accept();
}

void LongTextDialog::EditAsGrid() {
  if (!GridObject) return;
  // The grid runs while this dialog's own modal loop is still running.
  const std::string text = GridDialog->EditChecklistGrid(EditorText(), *GridObject);
  // An empty text means the grid was cancelled, and the box keeps what it had.
  if (text.empty()) return;
  SetEditorText(text);
  // With OK_direct, the grid's text is accepted straight away and the long-text editor closes too.
  if (GridDialog->State.Direct) AcceptText();
}

void LongTextDialog::ShowGridMenu(const QPoint& globalAt) {
  if (GridObject) GridMenu->popup(globalAt);
}

bool LongTextDialog::eventFilter(QObject* watched, QEvent* e) {
  if (watched == TextEdit->viewport()) {
    // The right button's press opens the menu at the pointer's place on the screen as the
    // click gives it, whether the click came through the window or straight to the text;
    // the menu request that follows the press is then answered already.
    if (e->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<QMouseEvent*>(e);
      // A right press with no GridObject is passed on, so the text box handles it as usual.
      if (press->button() == Qt::RightButton && GridObject) {
        ShowGridMenu(press->globalPosition().toPoint());
        return true;
      }
    } else if (e->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Mouse) {
      // Only mouse-caused menu requests are swallowed, because the press has already opened the
      // menu. Keyboard requests pass on to customContextMenuRequested.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void LongTextDialog::ChooseFont() {
  // A FontAction set by the owner replaces the font dialog entirely.
  if (FontAction) {
    FontAction();
    return;
  }
  // Cancelling the font dialog leaves the box's font as it was. The chosen font applies only to
  // the text box.
  if (const std::optional<QFont> font = AskFont(this, TextEdit->font(), "Font")) TextEdit->setFont(*font);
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
  KindChoice = new QComboBox(this);
  KindChoice->setObjectName("Barcode");
  // 24 visible rows show the whole list of 23 kinds without scrolling.
  KindChoice->setMaxVisibleItems(24);
  for (const std::string& k : BarcodeKinds()) KindChoice->addItem(Q(k));
  top->addWidget(KindChoice);
  top->addWidget(new QLabel("Text ", this));
  TextEdit = new QLineEdit(this);
  TextEdit->setObjectName("Edit1");
  TextEdit->setFont(QFont("Courier New"));
  top->addWidget(TextEdit, 1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OK");
  top->addWidget(OKButton);
  layout->addLayout(top);
  auto* scroll = new QScrollArea(this);
  PreviewLabel = new QLabel(scroll);
  PreviewLabel->setObjectName("Image1");
  scroll->setWidget(PreviewLabel);
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll, 1);
  resize(520, 220);

  // Every change of the barcode state redraws the preview. The handler is set before the first
  // sync, so the initial barcode is drawn as well.
  State.Barcode.OnChange = [this] { KindChanged(); };
  SyncControls();
  KindChanged();
  // textEdited fires only for user edits, not for setText, so SyncControls filling the edit does
  // not feed back into State.
  connect(TextEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { State.EditChanged(t.toStdString()); });
  // activated fires only when the user picks an item, not when the current text is set in code.
  connect(KindChoice, &QComboBox::activated, this,
          [this](int) { State.KindChosen(KindChoice->currentText().toStdString()); });
  connect(OKButton, &QPushButton::clicked, this, [this] { AcceptBarcode(); });
}

void BarcodeDialog::SyncControls() {
  const QSignalBlocker b1(KindChoice);
  const QSignalBlocker b2(TextEdit);
  // On a non-editable combo box, setCurrentText selects the matching item and leaves the choice as
  // it is when nothing matches.
  KindChoice->setCurrentText(Q(State.KindText));
  TextEdit->setText(Q(State.EditText));
}

void BarcodeDialog::KindChanged() {
  // A null picture, as an unknown kind gives, clears the preview.
  const QImage picture = State.Barcode.Picture();
  PreviewLabel->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void BarcodeDialog::AskBarcode(const std::string& text, const std::string& kind) {
  State.AskBarcode(text, kind);
  SyncControls();
  KindChanged();
  TextEdit->setFocus();
  RunModal(*this);
}

void BarcodeDialog::AcceptBarcode() {
  // The controls are read again here because text set in code, without textEdited, would otherwise
  // never reach State.
  State.EditChanged(TextEdit->text().toStdString());
  State.KindText = KindChoice->currentText().toStdString();
  // An empty problem text means the values were accepted.
  const std::string problem = State.Accept();
  if (!problem.empty()) {
    // The text stays in the edit to be mended.
    ShowMessageBox(this, windowTitle(), LangText(Q(problem)), QMessageBox::Warning);
    return;
  }
  // The dialog closes only once State has accepted the values.
  accept();
}

}  // namespace qvr
