#include "designer/editors/answer_form_window.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "designer/app/designer_window.h"
#include "designer/editors/preview.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/tokens.h"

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
  auto* layout = new QVBoxLayout(this);
  sg = new QTableWidget(0, 5, this);
  sg->setObjectName("sg");
  sg->setHorizontalHeaderLabels({"", "T", "L", "Var", "Val"});
  const int widths[5] = {2, 12, 18, 52, 59};
  for (int c = 0; c < 5; ++c) sg->setColumnWidth(c, widths[c]);
  sg->setColumnHidden(0, true);
  sg->verticalHeader()->setDefaultSectionSize(18);
  sg->verticalHeader()->hide();
  layout->addWidget(sg);
  auto* buttons = new QHBoxLayout;
  OKE = new QPushButton("Ok Print", this);
  OKE->setObjectName("OKE");
  Save = new QPushButton("Save", this);
  Save->setObjectName("Save");
  Prev = new QPushButton("Preview", this);
  Prev->setObjectName("Prev");
  for (QPushButton* b : {OKE, Save, Prev}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(OKE, &QPushButton::clicked, this, [this] { PrintWithAnswers(); });
  connect(Save, &QPushButton::clicked, this, [this] { SaveAnswers(); });
  connect(Prev, &QPushButton::clicked, this, [this] { PreviewAnswers(); });
  // A press on the type, count or name of a row opens the entry window for it.
  connect(sg, &QTableWidget::cellPressed, this, [this](int row, int column) {
    if (column < 4) OpenEntry(row);
  });

  EntryWindow = new QDialog(this);
  EntryWindow->setObjectName("EntryWindow");
  EntryWindow->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  auto* entryLayout = new QVBoxLayout(EntryWindow);
  GroupBox1 = new QGroupBox(EntryWindow);
  GroupBox1->setObjectName("GroupBox1");
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  StringGrid3 = new QTableWidget(0, 2, GroupBox1);
  StringGrid3->setObjectName("StringGrid3");
  StringGrid3->setHorizontalHeaderLabels({"No", "Val"});
  StringGrid3->setColumnWidth(0, 24);
  StringGrid3->setColumnWidth(1, 35);
  StringGrid3->verticalHeader()->setDefaultSectionSize(17);
  StringGrid3->verticalHeader()->hide();
  // Letters are taken on key release (below); typing into a cell needs F2 or a double click.
  StringGrid3->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
  StringGrid3->installEventFilter(this);
  groupLayout->addWidget(StringGrid3);
  auto* entryButtons = new QHBoxLayout;
  OK = new QPushButton("OK", GroupBox1);
  OK->setObjectName("OK");
  Close = new QPushButton("Close", GroupBox1);
  Close->setObjectName("Close");
  for (QPushButton* b : {OK, Close}) {
    b->setAutoDefault(false);
    entryButtons->addWidget(b);
  }
  groupLayout->addLayout(entryButtons);
  entryLayout->addWidget(GroupBox1);
  connect(OK, &QPushButton::clicked, this, [this] { AcceptEntry(); });
  connect(Close, &QPushButton::clicked, this, [this] { CloseEntry(); });
}

void AnswerFormWindow::SetRows(const std::vector<AnswerRow>& rows) {
  sg->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const AnswerRow& r = rows[i];
    sg->setItem(i, 0, Cell(std::to_string(r.ObjectIndex), false));
    sg->setItem(i, 1, Cell(r.T, false));
    sg->setItem(i, 2, Cell(std::to_string(r.L), false));
    sg->setItem(i, 3, Cell(r.Var, false));
    sg->setItem(i, 4, Cell(r.Val, true));
  }
}

std::vector<AnswerRow> AnswerFormWindow::Rows() const {
  std::vector<AnswerRow> rows;
  for (int i = 0; i < sg->rowCount(); ++i) {
    auto text = [&](int c) { return sg->item(i, c) ? sg->item(i, c)->text().toStdString() : ""; };
    AnswerRow r;
    r.ObjectIndex = ParseIntDef(text(0), -1);
    r.T = text(1);
    r.L = ParseIntDef(text(2), 0);
    r.Var = text(3);
    r.Val = text(4);
    rows.push_back(std::move(r));
  }
  return rows;
}

void AnswerFormWindow::FillAnswerGrid(const std::filesystem::path& designPath) {
  JawabPath = AnswerFilePathOf(designPath);
  EnsureAnswerFile(JawabPath);
  const AnswerFileEntries answers = AnswerFileEntries::FromFile(JawabPath);
  SetRows(OrderRows(AnswerRowsOf(form_.State.Design.ObjectList, answers)));
  // The design with its names on the preview page.
  form_.RenderPreview();
  form_.PagePreview->WriteNamesOnPage();
  const int rows = sg->rowCount();
  resize(std::max(width(), 180), 18 * std::min(rows, 20) + 80);
  show();
}

void AnswerFormWindow::ApplyAnswers() { qvr::ApplyAnswers(Rows(), form_.State.Design.ObjectList); }

bool AnswerFormWindow::SaveAnswers() {
  std::string error;
  if (!SaveAnswerFile(JawabPath, Rows(), &error)) {
    form_.ShowMessage(error);
    return false;
  }
  return true;
}

void AnswerFormWindow::PreviewAnswers() {
  form_.PagePreview->ClearPage();
  ApplyAnswers();
  form_.PagePreview->SetPage(RenderSheetImage(form_.Renderer));
  ShowPreviewTab();
}

void AnswerFormWindow::PrintWithAnswers() {
  form_.PagePreview->ClearPage();
  QPrinter printer(QPrinter::HighResolution);
  if (!form_.SetupGeneratorPrinter(printer)) {
    // Nothing printed: the preview shows the filled sheet again.
    PreviewAnswers();
    return;
  }
  printer.setDocName(QString::fromStdString(form_.OutputDesignPath().string()));
  ApplyAnswers();
  form_.PagePreview->SetPage(RenderSheetImage(form_.Renderer));
  ApplyAnswers();
  if (!PrintSheetTo(form_.Renderer, printer, form_.ScreenDpiX(), form_.ScreenDpiY()))
    form_.ShowMessage("Cannot print on " + printer.printerName().toStdString());
  ShowPreviewTab();
}

void AnswerFormWindow::ShowPreviewTab() {
  // Entering the tab would draw the page again, without the answers, which that drawing
  // has used up.
  const QSignalBlocker block(form_.ViewTabs);
  form_.ViewTabs->setCurrentWidget(form_.PreviewTab);
}

void AnswerFormWindow::OpenEntry(int row) {
  if (row < 0 || row >= sg->rowCount()) return;
  entryRow_ = row;
  const AnswerRow r = Rows()[row];
  GroupBox1->setTitle(QString::fromStdString(" " + r.Var + " "));
  const std::vector<std::string> items = AnswerEntryItems(r.Val, r.L);
  StringGrid3->setRowCount(static_cast<int>(items.size()));
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    StringGrid3->setItem(i, 0, Cell(std::to_string(i + 1), false));
    StringGrid3->setItem(i, 1, Cell(items[i], true));
  }
  StringGrid3->setCurrentCell(0, 1);
  EntryWindow->resize(std::max(EntryWindow->width(), 120), 18 * (StringGrid3->rowCount() + 1) + 110);
  EntryWindow->show();
  // The keys go straight to the items.
  EntryWindow->raise();
  EntryWindow->activateWindow();
  StringGrid3->setFocus();
}

void AnswerFormWindow::AcceptEntry() {
  if (entryRow_ >= 0 && entryRow_ < sg->rowCount()) {
    std::vector<std::string> items;
    for (int i = 0; i < StringGrid3->rowCount(); ++i)
      items.push_back(StringGrid3->item(i, 1) ? StringGrid3->item(i, 1)->text().toStdString() : "");
    sg->setItem(entryRow_, 4, Cell(JoinAnswerEntryItems(items), true));
  }
  EntryWindow->hide();
}

void AnswerFormWindow::CloseEntry() { EntryWindow->hide(); }

bool AnswerFormWindow::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (watched == StringGrid3 && (press || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const char c = AnswerEntryKey(key->key(), key->modifiers() & Qt::KeypadModifier);
    const int row = StringGrid3->currentRow();
    // A choice key sets the current item and goes on to the next one. Other letters and
    // digits do nothing: the grid would otherwise jump to a row whose text begins with
    // them.
    if (plain && c != 0 && row >= 0) {
      if (press) {
        StringGrid3->setItem(row, 1, Cell(std::string(1, c), true));
        if (row + 1 < StringGrid3->rowCount()) StringGrid3->setCurrentCell(row + 1, 1);
      }
      return true;
    }
    if (plain && !key->text().isEmpty() && key->text().at(0).isLetterOrNumber()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qvr
