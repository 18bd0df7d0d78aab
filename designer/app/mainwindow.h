#pragma once
// The designer's main window TForm1: the page canvas, the menus and tool bars, the layer
// list and the status bar, over the plain DesignerState. Windows of later commands dock into
// Panel2 (properties) and Panel3 (preview).
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "designer/app/designerstate.h"
#include "designer/render/renderer.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPrinter;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;

namespace qvr {

class TForm1;

// The design canvas (Panel10): the page bitmap with every shown object on it.
class TCanvasPanel : public QWidget {
 public:
  explicit TCanvasPanel(TForm1& form);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  TForm1& form_;
};

// The About box.
class TAboutBox;
// The developer trace window: lines appended while tracing is switched on.
class Tseen;
class TPreview;
class TGenerate;

class TForm1 : public QMainWindow {
 public:
  // designerFolder: where lastwork.txt and the history file live; programFolder: where
  // the extractor is looked for; applicationTitle: the program file name without folder
  // and extension.
  TForm1(std::filesystem::path designerFolder, std::filesystem::path programFolder,
         std::string applicationTitle, QWidget* parent = nullptr);
  ~TForm1() override;

  DesignerState State;
  TmyGambar myGambar;

  // The page bitmap (imdasar) as last drawn.
  QImage imdasar;

  // Handlers, named as the design names them.
  void FormCreate();
  void FormActivate();
  void ExecuteqvrX1Click();
  void Exit1Click();
  void ComboBox1CloseUp();
  void ApplyZoom();
  void DrawPageGrid();
  void EnableDesignCommands(bool on);
  void ResetCaption();
  void RefreshLayerList();
  // The renderer reads the sheet's settings as the Options window holds them.
  void SyncRenderer();
  // What runs whenever the program is idle: the status bar shows whether the design has
  // unsaved changes.
  void IdleUpdate();
  // Appends a line to the trace window when tracing is on.
  void Trace(const std::string& text);

  // Controls other windows and tests reach.
  QToolBar* ToolBar2 = nullptr;
  QToolBar* Panel7 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* PanelCombobox1 = nullptr;
  QStackedWidget* MainStack = nullptr;
  QTabWidget* PageControl1x = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QWidget* Panel3 = nullptr;
  QScrollArea* Panel12 = nullptr;
  TCanvasPanel* Panel10 = nullptr;
  QWidget* Panel6 = nullptr;
  QWidget* Panel9 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* PanelLayer = nullptr;
  QListWidget* clLayer = nullptr;
  std::array<QLabel*, 6> sbar{};
  QAction* ExecuteqvrX1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* ToolBar1 = nullptr;
  QAction* StatusBar1 = nullptr;
  QAction* LayerBar1 = nullptr;
  QAction* About1 = nullptr;
  QAction* Fitur = nullptr;
  QAction* OMR = nullptr;
  TAboutBox* AboutBox = nullptr;
  Tseen* Seen = nullptr;

  // Asks what to do with unsaved changes, writes lastwork.txt; false when the user
  // chose to keep the window open.
  bool FormClose();

  // Preview, printing and PDF (each with the selection put aside and the view restored
  // afterwards; "no object available" without a live object).
  void Preview1Click();
  void Print1Click();
  void PDFFile1Click();
  void RenderPreview();
  bool PrintSheet();
  bool ExportPdf();
  // The answer-form generator.
  void MakeFormAnswerClick();
  // Asks for the printer of filled sheets; false when the dialog was cancelled.
  bool SetupGeneratorPrinter(QPrinter& printer);
  void GenPr(int from, int to);
  void Generator_1_to_PrinterClick();
  // The design file outputs are named after: the current file, or "Anonim.qvr" in the
  // program folder for a design never saved.
  std::filesystem::path OutputDesignPath() const;
  // Pixels per inch of the screen the design is drawn on.
  double ScreenDpiX() const;
  double ScreenDpiY() const;

  // Replaceable by tests: the print dialog (pages limited to 1..1), the program that opens
  // a written file, and the message box.
  std::function<bool(QPrinter&)> ExecPrintDialog;
  std::function<void(const QString&)> OpenDocument;
  std::function<void(const std::string&)> ShowMessage;

  TPreview* Preview = nullptr;
  TGenerate* Generate = nullptr;
  QAction* Preview1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* PDFFile1 = nullptr;
  QAction* MakeFormAnswer1 = nullptr;
  QAction* tbPreview = nullptr;
  QAction* tbPrint1 = nullptr;
  QAction* pic = nullptr;
  QMenu* Generator_Isi = nullptr;
  QAction* Generator_1_to_Printer = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildMenus();
  void BuildLayout();
  void BuildOutputCommands(QMenu* file);
  bool SaveBeforeClosing();

  std::filesystem::path programFolder_;
  QTimer* idle_ = nullptr;
  bool tracing_ = false;
  bool closing_ = false;
};

}  // namespace qvr
