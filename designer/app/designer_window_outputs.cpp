// The main window's outputs: the preview tab, printing, the PDF file and the answer-form
// generator's commands. Every output draws the page at 100 % with the print colours; the
// selection, the view and the renderer's state are put back afterwards, also when the
// output fails, so the design canvas looks as before.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "designer/app/designer_window.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/language.h"
#include "designer/editors/languagewindows.h"
#include "designer/editors/preview.h"
#include "designer/render/sheetoutput.h"
#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "engine/ui/dialogs.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Puts the selection aside and the drawing into output mode for one command; the view,
// the zoom and the selection come back when the command ends, however it ends.
class OutputCommandScope {
 public:
  explicit OutputCommandScope(DesignerWindow& form)
      : form_(form),
        selection_(form.State.SelectionList),
        view_(form.Renderer.View),
        zoom_(form.State.Design.ZoomFactor),
        grid_(form.State.Design.GridSize),
        screenGrid_(form.State.Design.ScreenGridSize) {
    form.State.SelectionList.clear();
    form.Renderer.ScreenDrawing = false;
  }
  ~OutputCommandScope() {
    form_.Renderer.ScreenDrawing = true;
    DesignDocument& d = form_.State.Design;
    d.ZoomFactor = zoom_;
    d.GridSize = grid_;
    d.ScreenGridSize = screenGrid_;
    form_.ApplyZoom();
    form_.Renderer.View = view_;
    form_.State.SelectionList = selection_;
  }
  OutputCommandScope(const OutputCommandScope&) = delete;
  OutputCommandScope& operator=(const OutputCommandScope&) = delete;

 private:
  DesignerWindow& form_;
  std::vector<std::string> selection_;
  SheetView view_;
  double zoom_;
  int grid_;
  int screenGrid_;
};

bool HasLiveObject(const PlacedObjectList& objects) {
  for (const auto& o : objects)
    if (!o->IsDeleted()) return true;
  return false;
}

constexpr const char* kNoObject = "no object available";

// Before a sheet goes out to be filled in: which checklist options will read empty.
void WarnOfEmptyChecklistOptions(DesignerWindow& form) {
  const std::string message = EmptyChecklistOptionsMessage(form.State.Design);
  if (!message.empty() && form.ShowMessage) form.ShowMessage(message);
}

}  // namespace

void DesignerWindow::BuildOutputCommands(QMenu* file) {
  ExecPrintDialog = [this](QPrinter& printer) {
    // Over the generator, which stays on top of the main window, when it is shown.
    QWidget* over = AnswerForm && AnswerForm->isVisible() ? static_cast<QWidget*>(AnswerForm) : this;
    QPrintDialog dialog(&printer, over);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection);
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return RunModal(dialog, over) == QDialog::Accepted;
  };
  OpenDocument = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  ShowMessage = [this](const std::string& text) {
    ShowMessageBox(this, QString::fromStdString(State.Design.ApplicationTitle),
                   LangText(QString::fromStdString(text)));
  };

  // File menu: "PDF File" after the save commands, the print commands and the generator
  // before "Exit".
  PdfItem = new QAction("PDF File", this);
  PdfItem->setObjectName("PDFFile1");
  connect(PdfItem, &QAction::triggered, this, [this] { SaveAsPdf(); });
  file->insertAction(StartExtractorItem, PdfItem);
  QAction* beforeExit = StartExtractorItem;
  for (QAction* a : file->actions())
    if (a->isSeparator()) beforeExit = a;
  PreviewItem = new QAction("Print Pre&view", this);
  PreviewItem->setObjectName("Preview1");
  connect(PreviewItem, &QAction::triggered, this, [this] { ShowPreview(); });
  PrintItem = new QAction("&Print", this);
  PrintItem->setObjectName("Print1");
  connect(PrintItem, &QAction::triggered, this, [this] { PrintDesign(); });
  AnswerFormItem = new QAction("Make Form Answer", this);
  AnswerFormItem->setObjectName("MakeFormAnswer1");
  connect(AnswerFormItem, &QAction::triggered, this, [this] { OpenAnswerForm(); });
  file->insertActions(beforeExit, {PreviewItem, PrintItem, AnswerFormItem});

  PreviewAction = MakeBar->addAction("Preview", this, [this] { ShowPreview(); });
  PreviewAction->setObjectName("tbPreview");
  PrintAction = MakeBar->addAction("Print", this, [this] { PrintDesign(); });
  PrintAction->setObjectName("tbPrint1");

  // Developer entries: "pic" writes the PDF; the generator's own menu prints filled sheets.
  WritePdfItem = new QAction("pic", this);
  WritePdfItem->setObjectName("pic");
  connect(WritePdfItem, &QAction::triggered, this, [this] { SaveAsPdf(); });
  file->insertAction(beforeExit, WritePdfItem);
  WritePdfItem->setVisible(MarkerThere(kViewAidsMarker));
  GeneratorMenu = new QMenu("Generator_Isi", this);
  GeneratorMenu->setObjectName("Generator_Isi");
  PrintFilledSheetItem = GeneratorMenu->addAction("Generator_1_to_Printer", this,
                                                   [this] { PrintCurrentFilledSheet(); });
  PrintFilledSheetItem->setObjectName("Generator_1_to_Printer");
  QAction* generatorMenu = file->insertMenu(beforeExit, GeneratorMenu);
  generatorMenu->setVisible(MarkerThere("makeform"));

  // The preview window lives in the preview tab; entering the tab draws the page.
  auto* previewLayout = new QVBoxLayout(PreviewHost);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  PagePreview = new PreviewPanel(Renderer, PreviewHost);
  previewLayout->addWidget(PagePreview);
  PagePreview->DesignBatchFolder = [this] { return BatchFolderOf(OutputDesignPath()); };
  PagePreview->Landscape = [this] { return State.Design.Region == 3; };
  PagePreview->ShowMessage = [this](const std::string& text) { ShowMessage(text); };
  connect(ViewTabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (ViewTabs->widget(index) == PreviewTab) ShowPreview();
  });
  for (QAction* a : {PreviewItem, PrintItem, PdfItem, AnswerFormItem, PreviewAction, PrintAction})
    a->setEnabled(false);
}

fs::path DesignerWindow::OutputDesignPath() const {
  if (!State.Design.CurrentDesignPath.empty()) return State.Design.CurrentDesignPath;
  // A design never saved has no folder of its own; the working folder of the process is
  // no place for its files either.
  return State.DesignerFolder / "Anonim.qvr";
}

double DesignerWindow::ScreenDpiX() const {
  const QScreen* s = screen();
  const double dpi = s ? s->logicalDotsPerInchX() : 0.0;
  return dpi > 0 ? dpi : 96.0;
}

double DesignerWindow::ScreenDpiY() const {
  const QScreen* s = screen();
  const double dpi = s ? s->logicalDotsPerInchY() : 0.0;
  return dpi > 0 ? dpi : 96.0;
}

void DesignerWindow::ShowPreview() {
  OutputCommandScope scope(*this);
  if (!HasLiveObject(State.Design.ObjectList)) {
    ShowMessage(kNoObject);
    return;
  }
  RenderPreview();
}

void DesignerWindow::PrintDesign() {
  OutputCommandScope scope(*this);
  if (!HasLiveObject(State.Design.ObjectList)) {
    ShowMessage(kNoObject);
    return;
  }
  WarnOfEmptyChecklistOptions(*this);
  PrintSheet();
}

void DesignerWindow::SaveAsPdf() {
  // The status line tells of the file only once it is written; what it said of one
  // written before goes now, so a failure never reads as that success.
  StatusPanels[0]->clear();
  OutputCommandScope scope(*this);
  if (!HasLiveObject(State.Design.ObjectList)) {
    ShowMessage(kNoObject);
    return;
  }
  WarnOfEmptyChecklistOptions(*this);
  ExportPdf();
}

void DesignerWindow::RedrawPreviewPage() {
  OutputCommandScope scope(*this);
  if (!HasLiveObject(State.Design.ObjectList)) {
    PagePreview->ClearPage();
    return;
  }
  SyncRenderer();
  PagePreview->SetPage(RenderSheetImage(Renderer));
}

void DesignerWindow::RenderPreview() {
  SyncRenderer();
  PagePreview->SetPage(RenderSheetImage(Renderer));
  // Showing the tab must not draw the page a second time.
  const QSignalBlocker block(ViewTabs);
  ViewTabs->setCurrentWidget(PreviewTab);
}

bool DesignerWindow::PrintSheet() {
  QPrinter printer(QPrinter::HighResolution);
  if (!ExecPrintDialog(printer)) return false;
  printer.setPageOrientation(State.Design.Region == 3 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  printer.setDocName(QString::fromStdString(OutputDesignPath().string()));
  SyncRenderer();
  if (!PrintSheetTo(Renderer, printer, ScreenDpiX(), ScreenDpiY())) {
    ShowMessage(PrintFailureMessage(printer));
    return false;
  }
  return true;
}

bool DesignerWindow::ExportPdf() {
  fs::path target = OutputDesignPath();
  target.replace_extension(".pdf");
  SyncRenderer();
  std::string error;
  if (!SaveSheetPdf(Renderer, target.string(), &error)) {
    ShowMessage(error);
    return false;
  }
  // Where the file went, should no program open it.
  StatusPanels[0]->setText(QString::fromStdString(target.string() + " is saved"));
  OpenDocument(QString::fromStdString(target.string()));
  return true;
}

void DesignerWindow::OpenAnswerForm() {
  if (!AnswerForm) {
    AnswerForm = new AnswerFormWindow(*this);
    RetranslateWindow(*this, "Generate");
  }
  AnswerForm->Open(OutputDesignPath());
}

bool DesignerWindow::SetupGeneratorPrinter(QPrinter& printer) {
  if (!ExecPrintDialog(printer)) return false;
  printer.setPageOrientation(State.Design.Region == 3 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  return true;
}

void DesignerWindow::PrintFilledSheets(int from, int to) {
  QPrinter printer(QPrinter::HighResolution);
  if (!SetupGeneratorPrinter(printer)) return;
  printer.setDocName(QString::fromStdString(OutputDesignPath().string()));
  SyncRenderer();
  if (!PrintSheetTo(Renderer, printer, ScreenDpiX(), ScreenDpiY(), to - from + 1))
    ShowMessage(PrintFailureMessage(printer));
}

void DesignerWindow::PrintCurrentFilledSheet() {
  const int n = AnswerForm ? AnswerForm->AnswerGrid->currentRow() : 0;
  PrintFilledSheets(n, n);
}

}  // namespace qvr
