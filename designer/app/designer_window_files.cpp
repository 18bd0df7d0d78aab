// The designer main window's File commands: the menu entries and tool buttons, the dialogs
// that answer the file flow's prompts, protected designs and the built-in templates.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/editors/answer_form_window.h"
#include "designer/file/builtintemplates.h"
#include "designer/file/protecteddesign.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void DesignerWindow::BuildFileCommands(QMenu* file) {
  AskQuestion = [this](const std::string& question, bool withCancel) {
    const auto buttons = QMessageBox::Yes | QMessageBox::No |
                         (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton);
    switch (QMessageBox::question(this, Q(State.Design.ApplicationTitle), Q(question), buttons)) {
      case QMessageBox::Yes:
        return Reply::Yes;
      case QMessageBox::No:
        return Reply::No;
      default:
        return withCancel ? Reply::Cancel : Reply::No;
    }
  };
  ChooseSaveFile = [this](const std::string& startFile) {
    QFileDialog dialog(this, "Save As", Q(startFile), "QVR File (*.qvr)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("qvr");
    // The flow asks "Already Exist !" itself, after the page tag is known.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  ChooseOpenFile = [this](const std::string& caption, const std::string& filter) {
    const fs::path last(State.LastDesignPath.empty() ? State.lastwork.OpenFileName
                                                     : State.LastDesignPath);
    const QString start = last.empty() ? Q(State.lastwork.OpenInitialFolder) : Q(last.string());
    return QFileDialog::getOpenFileName(this, Q(caption), start, Q(filter)).toStdString();
  };
  AskPassword = [this](const std::string& caption,
                       const std::string& offered) -> std::optional<std::string> {
    bool ok = false;
    const QString text = QInputDialog::getText(this, Q(caption), "Password", QLineEdit::Password,
                                               Q(offered), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
  };

  // File menu: Open, Open Protected, Save and Save As before "PDF File", Close after it.
  Open1 = new QAction("&Open", this);
  Open1->setObjectName("Open1");
  connect(Open1, &QAction::triggered, this, [this] { ChooseDesign(); });
  Openzip1 = new QAction("Open Protected", this);
  Openzip1->setObjectName("Openzip1");
  connect(Openzip1, &QAction::triggered, this, [this] { OpenProtected(); });
  Save1 = new QAction("&Save", this);
  Save1->setObjectName("Save1");
  Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  addAction(Save1);  // Ctrl+S wherever the keyboard is in the window
  connect(Save1, &QAction::triggered, this, [this] { SaveDesign(); });
  SaveAs1 = new QMenu("Save As", this);
  SaveAs1->setObjectName("SaveAs1");
  SaveAs2 = SaveAs1->addAction(" .qvr", this, [this] { SaveAsQvr(); });
  SaveAs2->setObjectName("SaveAs2");
  SaveAsqvr1 = SaveAs1->addAction(" .qvrX", this, [this] { SaveAsProtected(); });
  SaveAsqvr1->setObjectName("SaveAsqvr1");
  Close1 = new QAction("&Close", this);
  Close1->setObjectName("Close1");
  connect(Close1, &QAction::triggered, this, [this] { CloseDesignAsked(); });
  file->insertActions(PDFFile1, {Open1, Openzip1, Save1});
  file->insertMenu(PDFFile1, SaveAs1);
  file->insertAction(ExecuteqvrX1, Close1);

  // The New button drops down New and New From Template.
  PopupMenu3 = new QMenu(this);
  PopupMenu3->setObjectName("PopupMenu3");
  New3 = PopupMenu3->addAction("New", this, [this] { NewDesign(true); });
  New3->setObjectName("New3");
  NewTemplate1 = PopupMenu3->addAction("New From Template", this, [this] { ShowNewFromTemplate(); });
  NewTemplate1->setObjectName("NewTemplate1");
  tbNew->setMenu(PopupMenu3);
  tbNew->setPopupMode(QToolButton::MenuButtonPopup);

  // Open, Save and Close follow New on the tool bar.
  QAction* afterNew = nullptr;
  const QList<QAction*> tools = ToolBar2->actions();
  for (int i = 0; i + 1 < tools.size(); ++i)
    if (ToolBar2->widgetForAction(tools[i]) == tbNew) afterNew = tools[i + 1];
  auto tool = [this, afterNew](const char* name, const QString& caption, void (DesignerWindow::*handler)()) {
    auto* b = new QToolButton(ToolBar2);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(50, 38);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, handler);
    if (afterNew)
      ToolBar2->insertWidget(afterNew, b);
    else
      ToolBar2->addWidget(b);
    return b;
  };
  tbOpen = tool("tbOpen", "Open", &DesignerWindow::ChooseDesign);
  tbSave = tool("tbSave", "Save", &DesignerWindow::SaveDesign);
  tbClose = tool("tbClose", "Close", &DesignerWindow::CloseDesignAsked);
  EnableFileCommands(false);
}

void DesignerWindow::EnableFileCommands(bool on) {
  for (QAction* a : {Save1, SaveAs2, SaveAsqvr1, Close1})
    if (a) a->setEnabled(on);
  if (SaveAs1) SaveAs1->setEnabled(on);
  for (QToolButton* b : {tbSave, tbClose})
    if (b) b->setEnabled(on);
}

FilePrompts DesignerWindow::Prompts() {
  FilePrompts p;
  p.Ask = [this](const std::string& q, bool withCancel) {
    return AskQuestion ? AskQuestion(q, withCancel) : Reply::Cancel;
  };
  p.ChooseSaveName = [this](const std::string& start) {
    return ChooseSaveFile ? ChooseSaveFile(start) : std::string();
  };
  p.ShowMessage = [this](const std::string& text) {
    if (ShowMessage) ShowMessage(text);
  };
  return p;
}

namespace {
// After a write the panel, the caption and the recent list show the file.
void ShowSavedName(DesignerWindow& f) {
  f.PanelCombobox1->setText(Q(DesignFileName(f.State)) + "  ");
  f.ResetCaption();
  const QSignalBlocker block(f.ComboBox1);
  f.ComboBox1->clear();
  for (const std::string& recent : f.State.RecentDesigns) f.ComboBox1->addItem(Q(recent));
  f.ComboBox1->setCurrentText(Q(f.State.Design.CurrentDesignPath));
}
}  // namespace

void DesignerWindow::SaveDesign() {
  if (!State.DesignOpen) return;
  FilePrompts p = Prompts();
  if (qvr::SaveDesign(State, p)) ShowSavedName(*this);
}

void DesignerWindow::SaveAsQvr() {
  if (!State.DesignOpen) return;
  FilePrompts p = Prompts();
  if (SaveDesignAs(State, p)) ShowSavedName(*this);
}

void DesignerWindow::SaveAsProtected() {
  if (!State.DesignOpen) return;
  const std::string& design = State.Design.CurrentDesignPath;
  std::error_code ec;
  // The archive holds the design as last saved: a design never saved has nothing to hold.
  if (design.empty() || !fs::is_regular_file(design, ec)) {
    if (ShowMessage) ShowMessage("Save the design first: a protected design is made from the saved file.");
    return;
  }
  const std::string offered = OfferedPassword(State.DesignerFolder, kDeveloperMarker);
  const std::optional<std::string> password =
      AskPassword ? AskPassword("Protection", offered) : std::nullopt;
  if (!password) return;  // Cancel writes nothing
  std::string error;
  if (!WriteProtectedDesign(design, *password, &error) && ShowMessage) ShowMessage(error);
}

void DesignerWindow::ChooseDesign() {
  const std::string chosen = ChooseOpenFile ? ChooseOpenFile("Open", "QVR File (*.qvr)") : std::string();
  if (chosen.empty()) return;
  if (OpenDesign(chosen)) DrawRulers();
}

void DesignerWindow::OpenProtected() {
  const std::string chosen =
      ChooseOpenFile ? ChooseOpenFile("Open Protected", "QVR Protected File (*.qvrx)") : std::string();
  if (chosen.empty()) return;
  // The current design is settled before anything is written beside the archive.
  FilePrompts p = Prompts();
  if (!SettleUnsavedChanges(State, p)) return;
  const std::string offered = OfferedPassword(State.DesignerFolder, kDeveloperMarker);
  fs::path design;
  std::string error;
  const ProtectedRead read = ReadProtectedDesign(
      chosen,
      [&](int) { return AskPassword ? AskPassword("Protected", offered) : std::nullopt; },
      &design, &error);
  if (read == ProtectedRead::Cancelled) return;
  if (read == ProtectedRead::Failed) {
    if (ShowMessage) ShowMessage(error);
    return;
  }
  // Already settled: the design opens without a second question, and a design that
  // cannot be read leaves the current one as it was, Modified included.
  if (!State.OpenDesign(design, &error)) {
    if (ShowMessage) ShowMessage(error);
    return;
  }
  DesignOpened();
  DrawRulers();
}

void DesignerWindow::CloseDesignAsked() {
  if (!State.DesignOpen) return;
  FilePrompts p = Prompts();
  if (!SettleUnsavedChanges(State, p)) return;
  CloseDesign();
}

void DesignerWindow::CloseDesign() {
  Canvas.ShowHandles(false);
  State.CloseDesign();
  LayerBar1->setChecked(false);
  LayerBar1->setEnabled(false);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo({});
  ResetCaption();
  PanelCombobox1->setText(QString());
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(-1);
  }
  if (Generate) Generate->hide();
  EnableDesignCommands(false);
  if (State.Log.OnChanged) State.Log.OnChanged();
}

void DesignerWindow::ShowNewFromTemplate() {
  if (!Template) Template = new NewFromTemplateDialog(*this);
  Template->lbtem->setCurrentRow(-1);
  Template->ShowChosenTemplate();
  Template->show();
  Template->raise();
}

bool DesignerWindow::ApplyTemplate(int index) {
  const std::vector<std::string> lines = BuiltinTemplateLines(index);
  if (lines.empty()) return false;
  // New's question; a cancelled or failed save keeps the current design.
  FilePrompts p = Prompts();
  if (!SettleUnsavedChanges(State, p, "Save it?")) return false;
  State.Design.Modified = false;
  NewDesign(false);
  if (Template) Template->hide();
  QApplication::processEvents();
  // The template is built without an undo entry: Undo goes back to the empty design. The
  // layer ticks and the page-number, footer and black-title settings stay as New left them.
  DesignDocument& d = State.Design;
  const auto layers = d.LayersShown;
  const int pageNumberSize = d.Sheet.PageNumberSize;
  const bool footer = d.Sheet.FooterText, blackTitle = d.Sheet.BlackTitles;
  const bool logging = State.Log.UndoEnabled;
  State.Log.UndoEnabled = false;
  std::string error;
  const bool built = DoOpenLOG(d, lines, false, &error);
  State.Log.UndoEnabled = logging;
  if (!built) {
    if (ShowMessage) ShowMessage(error);
    return false;
  }
  d.LayersShown = layers;
  d.Sheet.PageNumberSize = pageNumberSize;
  d.Sheet.FooterText = footer;
  d.Sheet.BlackTitles = blackTitle;
  State.ClearSelection();
  State.ZoomIndex = kDefaultZoomIndex;
  State.ZoomText = "100 %";
  RefreshLayerList();
  SyncRenderer();
  ZoomToActualSize();
  FillObjectCombo();
  UpdateCommands();
  return true;
}

}  // namespace qvr
