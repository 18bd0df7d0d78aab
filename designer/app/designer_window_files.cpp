// The designer main window's File commands: the menu entries and tool buttons, the dialogs
// that answer the file flow's prompts, protected designs and the built-in templates.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "designer/app/designer_window.h"
#include "designer/app/new_from_template_dialog.h"
#include "designer/editors/answer_form_window.h"
#include "designer/file/builtintemplates.h"
#include "designer/file/protecteddesign.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Whether the file's name matches a pattern of the dialog filter ("QVR File (*.qvr)", types
// separated by ";;", patterns by blanks), ignoring case as the dialog does.
bool FileMatchesFilter(const fs::path& file, const std::string& filter) {
  const QString name = Q(file.filename().string());
  for (const QString& type : Q(filter).split(";;")) {
    const qsizetype open = type.indexOf('('), close = type.lastIndexOf(')');
    if (open < 0 || close <= open) continue;
    for (const QString& pattern : type.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts)) {
      const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
      if (match.match(name).hasMatch()) return true;
    }
  }
  return false;
}
}  // namespace

void DesignerWindow::BuildFileCommands(QMenu* file) {
  AskQuestion = [this](const std::string& question, bool withCancel) {
    const auto buttons = QMessageBox::Yes | QMessageBox::No |
                         (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton);
    switch (AskQuestionBox(this, Q(State.Design.ApplicationTitle), Q(question), buttons)) {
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
    if (RunModal(dialog, this) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  ChooseOpenFile = [this](const std::string& caption, const std::string& filter) {
    const fs::path last(State.LastDesignPath.empty() ? State.LastWorkFile.OpenFileName
                                                     : State.LastDesignPath);
    // The dialog opens where the last design is. It proposes that design only where a
    // design is asked for: proposed to Open Image or Open Protected, a press on Open would
    // take the design for a picture or an archive.
    QString start = Q(State.LastWorkFile.OpenInitialFolder);
    if (!last.empty()) start = Q(FileMatchesFilter(last, filter) ? last.string() : last.parent_path().string());
    return AskOpenFile(this, Q(caption), start, Q(filter)).toStdString();
  };
  AskPassword = [this](const std::string& caption,
                       const std::string& offered) -> std::optional<std::string> {
    const std::optional<QString> text = AskText(this, Q(caption), "Password", Q(offered), QLineEdit::Password);
    if (!text) return std::nullopt;
    return text->toStdString();
  };

  // File menu: Open, Open Protected, Save and Save As before "PDF File", Close after it.
  OpenItem = new QAction("&Open", this);
  OpenItem->setObjectName("Open1");
  connect(OpenItem, &QAction::triggered, this, [this] { ChooseDesign(); });
  OpenProtectedItem = new QAction("Open Protected", this);
  OpenProtectedItem->setObjectName("Openzip1");
  connect(OpenProtectedItem, &QAction::triggered, this, [this] { OpenProtected(); });
  SaveItem = new QAction("&Save", this);
  SaveItem->setObjectName("Save1");
  SaveItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  addAction(SaveItem);  // Ctrl+S wherever the keyboard is in the window
  connect(SaveItem, &QAction::triggered, this, [this] { SaveDesign(); });
  SaveAsMenu = new QMenu("Save As", this);
  SaveAsMenu->setObjectName("SaveAs1");
  SaveAsQvrItem = SaveAsMenu->addAction(" .qvr", this, [this] { SaveAsQvr(); });
  SaveAsQvrItem->setObjectName("SaveAs2");
  SaveAsProtectedItem = SaveAsMenu->addAction(" .qvrX", this, [this] { SaveAsProtected(); });
  SaveAsProtectedItem->setObjectName("SaveAsqvr1");
  CloseItem = new QAction("&Close", this);
  CloseItem->setObjectName("Close1");
  connect(CloseItem, &QAction::triggered, this, [this] { CloseDesignAsked(); });
  file->insertActions(PdfItem, {OpenItem, OpenProtectedItem, SaveItem});
  file->insertMenu(PdfItem, SaveAsMenu);
  file->insertAction(StartExtractorItem, CloseItem);

  // The New button drops down New and New From Template.
  NewMenu = new QMenu(this);
  NewMenu->setObjectName("PopupMenu3");
  NewDesignItem = NewMenu->addAction("New", this, [this] { NewDesign(true); });
  NewDesignItem->setObjectName("New3");
  NewFromTemplateItem = NewMenu->addAction("New From Template", this, [this] { ShowNewFromTemplate(); });
  NewFromTemplateItem->setObjectName("NewTemplate1");
  NewButton->setMenu(NewMenu);
  NewButton->setPopupMode(QToolButton::MenuButtonPopup);

  // Open, Save and Close follow New on the tool bar.
  QAction* afterNew = nullptr;
  const QList<QAction*> tools = MakeBar->actions();
  for (int i = 0; i + 1 < tools.size(); ++i)
    if (MakeBar->widgetForAction(tools[i]) == NewButton) afterNew = tools[i + 1];
  auto tool = [this, afterNew](const char* name, const QString& caption, void (DesignerWindow::*handler)()) {
    auto* b = new QToolButton(MakeBar);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(50, 38);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, handler);
    if (afterNew)
      MakeBar->insertWidget(afterNew, b);
    else
      MakeBar->addWidget(b);
    return b;
  };
  OpenButton = tool("tbOpen", "Open", &DesignerWindow::ChooseDesign);
  SaveButton = tool("tbSave", "Save", &DesignerWindow::SaveDesign);
  CloseButton = tool("tbClose", "Close", &DesignerWindow::CloseDesignAsked);
  EnableFileCommands(false);
}

void DesignerWindow::EnableFileCommands(bool on) {
  for (QAction* a : {SaveItem, SaveAsQvrItem, SaveAsProtectedItem, CloseItem})
    if (a) a->setEnabled(on);
  if (SaveAsMenu) SaveAsMenu->setEnabled(on);
  for (QToolButton* b : {SaveButton, CloseButton})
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
  f.ObjectNameButton->setText(Q(DesignFileName(f.State)) + "  ");
  f.ResetCaption();
  const QSignalBlocker block(f.RecentChoice);
  f.RecentChoice->clear();
  for (const std::string& recent : f.State.RecentDesigns) f.RecentChoice->addItem(Q(recent));
  f.RecentChoice->setCurrentText(Q(f.State.Design.CurrentDesignPath));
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
  std::string content, error;
  const ProtectedRead read = ReadProtectedDesign(
      chosen,
      [&](int) { return AskPassword ? AskPassword("Protected", offered) : std::nullopt; },
      &content, &error);
  if (read == ProtectedRead::Cancelled) return;
  if (read == ProtectedRead::Failed) {
    if (ShowMessage) ShowMessage(error);
    return;
  }
  // A design file of the archive's name may hold work that is in no archive: it is
  // replaced only when the user says so.
  fs::path design;
  const ProtectedRead placed = PlaceProtectedDesign(
      chosen, content,
      [&](const fs::path& existing, const fs::path& newName) {
        const std::string question =
            existing.string() + " already exists and is not the design in " + chosen +
            ".\r\n\r\nReplace it? (No keeps it and opens the design as " + newName.string() + ")";
        switch (p.Ask ? p.Ask(question, true) : Reply::Cancel) {
          case Reply::Yes:
            return ExistingDesign::Replace;
          case Reply::No:
            return ExistingDesign::KeepAndUseNewName;
          case Reply::Cancel:
            break;
        }
        return ExistingDesign::Cancel;
      },
      &design, &error);
  if (placed == ProtectedRead::Cancelled) return;
  if (placed == ProtectedRead::Failed) {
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
  LayerBarItem->setChecked(false);
  LayerBarItem->setEnabled(false);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  if (State.Properties.FillObjectCombo) State.Properties.FillObjectCombo({});
  ResetCaption();
  ObjectNameButton->setText(QString());
  {
    const QSignalBlocker block(RecentChoice);
    RecentChoice->setCurrentIndex(-1);
  }
  if (AnswerForm) AnswerForm->hide();
  EnableDesignCommands(false);
  if (State.Log.OnChanged) State.Log.OnChanged();
}

void DesignerWindow::ShowNewFromTemplate() {
  if (!TemplateDialog) TemplateDialog = new NewFromTemplateDialog(*this);
  // Up, shown or minimised, it comes back with the template the user chose there.
  if (!TemplateDialog->isVisible()) {
    TemplateDialog->TemplateList->setCurrentRow(-1);
    TemplateDialog->ShowChosenTemplate();
  }
  ShowInFront(TemplateDialog);
}

bool DesignerWindow::ApplyTemplate(int index) {
  const std::vector<std::string> lines = BuiltinTemplateLines(index);
  if (lines.empty()) return false;
  // New's question; a cancelled or failed save keeps the current design.
  FilePrompts p = Prompts();
  if (!SettleUnsavedChanges(State, p, "Save it?")) return false;
  State.Design.Modified = false;
  NewDesign(false);
  if (TemplateDialog) TemplateDialog->hide();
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
  const bool built = ReadDesignLines(d, lines, false, &error);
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
