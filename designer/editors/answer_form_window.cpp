#include "designer/editors/answer_form_window.h"

#include <algorithm>

#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "designer/app/designer_window.h"
#include "designer/editors/preview.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/tokens.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "engine/ui/owned_window.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QTableWidgetItem* Cell(const std::string& text, bool editable) {
  auto* item = new QTableWidgetItem(Q(text));
  if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

}  // namespace

AnswerFormWindow::AnswerFormWindow(DesignerWindow& form) : QDialog(&form), form_(form) {
  setObjectName("Generate");
  setWindowTitle("Make Answer");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // A window of the whole program rather than of the designer window: minimised, it goes
  // alone and leaves the designer window up; it stays above that window after a click there;
  // it opens beside it, clear of its menus, and comes back where it was left.
  OpenAsOwnedWindow(this);
  auto* layout = new QVBoxLayout(this);
  AnswerGrid = new QTableWidget(0, 5, this);
  AnswerGrid->setObjectName("sg");
  AnswerGrid->setHorizontalHeaderLabels({"", "T", "L", "Var", "Val"});
  const int widths[5] = {2, 12, 18, 52, 59};
  for (int c = 0; c < 5; ++c) AnswerGrid->setColumnWidth(c, widths[c]);
  AnswerGrid->setColumnHidden(0, true);
  AnswerGrid->verticalHeader()->setDefaultSectionSize(18);
  AnswerGrid->verticalHeader()->hide();
  // "Val" takes the room a wider window gives.
  AnswerGrid->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(AnswerGrid);
  auto* buttons = new QHBoxLayout;
  PrintButton = new QPushButton("Ok Print", this);
  PrintButton->setObjectName("OKE");
  SaveButton = new QPushButton("Save", this);
  SaveButton->setObjectName("Save");
  PreviewButton = new QPushButton("Preview", this);
  PreviewButton->setObjectName("Prev");
  for (QPushButton* b : {PrintButton, SaveButton, PreviewButton}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(PrintButton, &QPushButton::clicked, this, [this] { PrintWithAnswers(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveAnswers(); });
  connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewAnswers(); });
  // A press on the type, count or name of a row opens the entry window for it.
  connect(AnswerGrid, &QTableWidget::cellPressed, this, [this](int row, int column) {
    if (column < 4) OpenEntry(row);
  });

  EntryWindow = new QDialog(this);
  EntryWindow->setObjectName("EntryWindow");
  EntryWindow->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  // Minimised, it goes alone too. It opens where it leaves Make Answer, its grid and its
  // buttons, in sight, and comes back where the user left it.
  OpenAsOwnedWindow(EntryWindow);
  auto* entryLayout = new QVBoxLayout(EntryWindow);
  EntryBox = new QGroupBox(EntryWindow);
  EntryBox->setObjectName("GroupBox1");
  auto* groupLayout = new QVBoxLayout(EntryBox);
  EntryGrid = new QTableWidget(0, 2, EntryBox);
  EntryGrid->setObjectName("StringGrid3");
  EntryGrid->setHorizontalHeaderLabels({"No", "Val"});
  EntryGrid->setColumnWidth(0, 24);
  EntryGrid->setColumnWidth(1, 35);
  EntryGrid->verticalHeader()->setDefaultSectionSize(17);
  EntryGrid->verticalHeader()->hide();
  // A typed character goes straight into the current item (see eventFilter); F2 or a double
  // click opens the cell's editor.
  EntryGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
  EntryGrid->installEventFilter(this);
  groupLayout->addWidget(EntryGrid);
  auto* entryButtons = new QHBoxLayout;
  OkButton = new QPushButton("OK", EntryBox);
  OkButton->setObjectName("OK");
  CloseButton = new QPushButton("Close", EntryBox);
  CloseButton->setObjectName("Close");
  for (QPushButton* b : {OkButton, CloseButton}) {
    b->setAutoDefault(false);
    entryButtons->addWidget(b);
  }
  groupLayout->addLayout(entryButtons);
  entryLayout->addWidget(EntryBox);
  connect(OkButton, &QPushButton::clicked, this, [this] { AcceptEntry(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseEntry(); });
  // Closed (its close button, Esc): the answered sheet was the generator's; the Preview
  // tab shows the design again, as File > PDF File and Print give it.
  connect(this, &QDialog::finished, this, [this] { form_.RedrawPreviewPage(); });
}

void AnswerFormWindow::SetRows(const std::vector<AnswerRow>& rows) {
  AnswerGrid->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const AnswerRow& r = rows[i];
    AnswerGrid->setItem(i, 0, Cell(std::to_string(r.ObjectIndex), false));
    AnswerGrid->setItem(i, 1, Cell(r.FirstChoice, false));
    AnswerGrid->setItem(i, 2, Cell(std::to_string(r.ItemCount), false));
    AnswerGrid->setItem(i, 3, Cell(r.Name, false));
    AnswerGrid->setItem(i, 4, Cell(r.Answer, true));
  }
}

std::vector<AnswerRow> AnswerFormWindow::Rows() const {
  std::vector<AnswerRow> rows;
  for (int i = 0; i < AnswerGrid->rowCount(); ++i) {
    auto text = [&](int c) { return AnswerGrid->item(i, c) ? AnswerGrid->item(i, c)->text().toStdString() : ""; };
    AnswerRow r;
    r.ObjectIndex = ParseIntDef(text(0), -1);
    r.FirstChoice = text(1);
    r.ItemCount = ParseIntDef(text(2), 0);
    r.Name = text(3);
    r.Answer = text(4);
    rows.push_back(std::move(r));
  }
  return rows;
}

void AnswerFormWindow::Open(const std::filesystem::path& designPath) {
  if (!isVisible()) {
    FillAnswerGrid(designPath);
    return;
  }
  FollowDesign(designPath);
  ShowInFront(this);
}

void AnswerFormWindow::FollowDesign(const std::filesystem::path& designPath) {
  // Saved since as another file, the answers go beside it.
  if (const std::filesystem::path path = AnswerFilePathOf(designPath); path != AnswerFilePath) {
    AnswerFilePath = path;
    EnsureAnswerFile(AnswerFilePath);
  }
  const std::vector<AnswerRow> typed = Rows();
  std::vector<AnswerRow> rows =
      OrderRows(AnswerRowsOf(form_.State.Design.ObjectList, AnswerFileEntries::FromFile(AnswerFilePath)));
  for (AnswerRow& r : rows)
    for (const AnswerRow& t : typed)
      if (t.Name == r.Name) {
        r.Answer = t.Answer;
        break;
      }
  if (rows == typed) return;
  // An object made, deleted or renamed since: the entry window may speak of a row gone.
  CloseEntry();
  SetRows(rows);
}

void AnswerFormWindow::hideEvent(QHideEvent* event) {
  // Closed, or put away for another design, it takes its entry window along; minimised, it
  // leaves it.
  if (!event->spontaneous()) CloseEntry();
  QDialog::hideEvent(event);
}

void AnswerFormWindow::FillAnswerGrid(const std::filesystem::path& designPath) {
  AnswerFilePath = AnswerFilePathOf(designPath);
  EnsureAnswerFile(AnswerFilePath);
  const AnswerFileEntries answers = AnswerFileEntries::FromFile(AnswerFilePath);
  SetRows(OrderRows(AnswerRowsOf(form_.State.Design.ObjectList, answers)));
  // The design with its names on the preview page.
  form_.RenderPreview();
  form_.PagePreview->WriteNamesOnPage();
  const int rows = AnswerGrid->rowCount();
  // The names and answers whole: "Var" and "Val" at least as wide as they start and as their
  // texts, the window wide enough for all the columns (within the screen).
  const int widths[2] = {52, 59};
  const QAbstractItemView* grid = AnswerGrid;
  // The widths the columns need, not those they have: "Val" stretches over what the
  // window had, and counting that would widen the window at each opening.
  int columns = 0;
  for (int c = 1; c < 5; ++c) {
    int need = AnswerGrid->columnWidth(c);
    if (c >= 3) {
      need = std::max({widths[c - 3], grid->sizeHintForColumn(c),
                       AnswerGrid->horizontalHeader()->sectionSizeHint(c)});
      AnswerGrid->setColumnWidth(c, need);
    }
    columns += need;
  }
  const QMargins margins = layout()->contentsMargins();
  const int wide = columns + 2 * AnswerGrid->frameWidth() +
                   style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AnswerGrid) + margins.left() +
                   margins.right();
  OpenWhole(this, QSize(std::max({width(), 180, wide}), 18 * std::min(rows, 20) + 80));
  // Opened again where it was left, whole on the screen: a design with more rows makes it
  // taller there.
  KeepOnScreen(this);
  // Minimised, it comes back: on a desktop without a task bar this command is the way back.
  ShowInFront(this);
}

bool AnswerFormWindow::SaveAnswers() {
  std::string error;
  if (!SaveAnswerFile(AnswerFilePath, Rows(), &error)) {
    form_.ShowMessage(error);
    return false;
  }
  return true;
}

void AnswerFormWindow::TellAnswersNotOnForm(const std::vector<AnswerRow>& rows) {
  const std::string untaken = AnswersNotOnForm(rows, form_.State.Design.ObjectList);
  if (!untaken.empty()) form_.ShowMessage(untaken);
}

void AnswerFormWindow::DrawFilledPreview(const std::vector<AnswerRow>& rows) {
  form_.PagePreview->ClearPage();
  {
    const AnswersOnDesign answers(rows, form_.State.Design.ObjectList);
    form_.PagePreview->SetPage(RenderSheetImage(form_.Renderer));
  }
  ShowPreviewTab();
}

void AnswerFormWindow::PreviewAnswers() {
  const std::vector<AnswerRow> rows = Rows();
  DrawFilledPreview(rows);
  TellAnswersNotOnForm(rows);
}

void AnswerFormWindow::PrintWithAnswers() {
  const std::vector<AnswerRow> rows = Rows();
  form_.PagePreview->ClearPage();
  // Said before the print dialog, where the print can still be cancelled.
  TellAnswersNotOnForm(rows);
  QPrinter printer(QPrinter::HighResolution);
  if (!form_.SetupGeneratorPrinter(printer)) {
    // Nothing printed: the preview shows the filled sheet again.
    DrawFilledPreview(rows);
    return;
  }
  printer.setDocName(QString::fromStdString(form_.OutputDesignPath().string()));
  bool printed = false;
  {
    AnswersOnDesign answers(rows, form_.State.Design.ObjectList);
    form_.PagePreview->SetPage(RenderSheetImage(form_.Renderer));
    answers.PutOnAgain();
    printed = PrintSheetTo(form_.Renderer, printer, form_.ScreenDpiX(), form_.ScreenDpiY());
  }
  // Told once the answers are off the design: whatever draws while the message is up
  // draws the blank sheet.
  if (!printed) form_.ShowMessage(PrintFailureMessage(printer));
  ShowPreviewTab();
}

void AnswerFormWindow::ShowPreviewTab() {
  // Entering the tab would draw the page again, without the answers, which are off the
  // design once the output is done.
  const QSignalBlocker block(form_.ViewTabs);
  form_.ViewTabs->setCurrentWidget(form_.PreviewTab);
}

void AnswerFormWindow::OpenEntry(int row) {
  if (row < 0 || row >= AnswerGrid->rowCount()) return;
  entryRow_ = row;
  const AnswerRow r = Rows()[row];
  EntryBox->setTitle(QString::fromStdString(" " + r.Name + " "));
  const std::vector<std::string> items = AnswerEntryItems(r.Answer, r.ItemCount);
  EntryGrid->setRowCount(static_cast<int>(items.size()));
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    EntryGrid->setItem(i, 0, Cell(std::to_string(i + 1), false));
    EntryGrid->setItem(i, 1, Cell(items[i], true));
  }
  EntryGrid->setCurrentCell(0, 1);
  FitEntryWindow();
  // Up already, and taller for a field of more items: whole on the screen still.
  if (EntryWindow->isVisible()) KeepOnScreen(EntryWindow);
  // In front with the keys, which go straight to the items; back from minimised too.
  ShowInFront(EntryWindow);
  EntryGrid->setFocus();
}

void AnswerFormWindow::FitEntryWindow() {
  // Rows as tall as their text needs, and not below the grid's own 17 pixels.
  QHeaderView* rows = EntryGrid->verticalHeader();
  rows->setDefaultSectionSize(std::max(17, EntryGrid->fontMetrics().height() + 2));
  for (int i = 0; i < EntryGrid->rowCount(); ++i) rows->resizeSection(i, rows->defaultSectionSize());
  // The grid whole: its frame, its header and every row; around it what the window holds
  // besides (the group box with its caption, the buttons, the margins), as its layout asks.
  EntryWindow->layout()->invalidate();
  const QSize around = EntryWindow->layout()->sizeHint() - EntryGrid->sizeHint();
  const int frame = 2 * EntryGrid->frameWidth();
  const QSize grid(frame + EntryGrid->horizontalHeader()->length(),
                   frame + EntryGrid->horizontalHeader()->sizeHint().height() + rows->length());
  QSize size(std::max({EntryWindow->width(), 120, around.width() + grid.width()}), around.height() + grid.height());
  // Within the screen, less the border the window manager adds; the grid scrolls beyond.
  if (const QScreen* screen = EntryWindow->screen()) {
    const QSize border = EntryWindow->frameGeometry().size() - EntryWindow->geometry().size();
    size = size.boundedTo(screen->availableGeometry().size() - border);
  }
  EntryWindow->resize(size);
}

void AnswerFormWindow::AcceptEntry() {
  if (entryRow_ >= 0 && entryRow_ < AnswerGrid->rowCount()) {
    std::vector<std::string> items;
    for (int i = 0; i < EntryGrid->rowCount(); ++i)
      items.push_back(EntryGrid->item(i, 1) ? EntryGrid->item(i, 1)->text().toStdString() : "");
    AnswerGrid->setItem(entryRow_, 4, Cell(JoinAnswerEntryItems(items), true));
  }
  EntryWindow->hide();
}

void AnswerFormWindow::CloseEntry() { EntryWindow->hide(); }

bool AnswerFormWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (watched == EntryGrid && (press || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const QString text = key->text();
    const char c = AnswerEntryKey(key->key(), key->modifiers() & Qt::KeypadModifier,
                                  text.size() == 1 ? text.at(0).unicode() : 0);
    const int row = EntryGrid->currentRow();
    // A typed character sets the current item and goes on to the next one, so an ID or a
    // name is typed in one go; the grid would otherwise jump to a row whose text begins
    // with it.
    if (plain && c != 0 && row >= 0) {
      if (press) {
        EntryGrid->setItem(row, 1, Cell(std::string(1, c), true));
        if (row + 1 < EntryGrid->rowCount()) EntryGrid->setCurrentCell(row + 1, 1);
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qvr
