#pragma once
// The designer's main window, formerly TForm1: the page canvas, the menus and tool bars, the
// layer list and the status bar, over the plain DesignerState. Windows of later commands dock
// into Panel2 (properties) and Panel3 (preview). Beside it: the canvas (formerly TCanvasPanel),
// the rulers (formerly TRuler) and the scroll tracks (formerly TScrollTrack). Its definitions
// are spread over designer_window*.cpp by concern; the small windows it owns are in
// small_windows.h.
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>
#include <memory>

#include "designer/app/canvascontroller.h"
#include "designer/app/designerstate.h"
#include "designer/app/filecommands.h"
#include "designer/render/renderer.h"

class QAction;
class QCheckBox;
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
class QToolButton;

namespace qvr {

class DesignerWindow;

// The design canvas (Panel10): the visible part of the page bitmap with every shown object
// on it, and over them the selection marks, the group frame, the handles and the band. Its
// mouse goes to the canvas controller.
class CanvasPanel : public QWidget {
 public:
  explicit CanvasPanel(DesignerWindow& form);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

 private:
  DesignerWindow& form_;
  int resizes_ = 0;
};

// A ruler beside the canvas (ImageHOR, ImageVER): ticks and labels of its visible span only.
class Ruler : public QWidget {
 public:
  Ruler(DesignerWindow& form, bool horizontal);
  // Where the page frame lies on the ruler, in ruler pixels.
  int Origin() const;
  // The canvas pixels the ruler was dragged by (0 while not dragged).
  int dragged = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  DesignerWindow& form_;
  bool horizontal_;
  int pressAt_ = 0;
  bool pressed_ = false;
};

// A scroll bar as a track with a thumb (PanelV with SPV, PanelH with SPH).
class ScrollTrack : public QWidget {
 public:
  ScrollTrack(DesignerWindow& form, bool vertical);
  ScrollBarState Bar;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  DesignerWindow& form_;
  bool vertical_;
  int grab_ = -1;  // pointer offset inside the thumb while it is dragged
};

// The undo list window ("Undo-Redo").
class UndoListWindow;
// The developer view of one undo snapshot.
class SnapshotWindow;
// The overview navigator.
class PageNavigatorWindow;

// The About box.
class AboutDialog;
// The developer trace window: lines appended while tracing is switched on.
class TraceWindow;
class PreviewPanel;
class AnswerFormWindow;
class NewFromTemplateDialog;

class DesignerWindow : public QMainWindow {
 public:
  // designerFolder: where lastwork.txt and the history file live; programFolder: where
  // the extractor is looked for; applicationTitle: the program file name without folder
  // and extension.
  DesignerWindow(std::filesystem::path designerFolder, std::filesystem::path programFolder,
         std::string applicationTitle, QWidget* parent = nullptr);
  ~DesignerWindow() override;

  DesignerState State;
  SheetRenderer myGambar;

  // The page bitmap (imdasar) as last drawn.
  QImage imdasar;

  // Start-up, the recent list and the view.
  void ApplyStartup();
  void FinishFirstActivation();
  void StartExtractor();
  void OpenChosenRecent();
  void ApplyZoom();
  void DrawPageGrid();
  void DrawRulers();
  void UpdateScrollBars();
  void ScrollVertTo(int pos);
  void ScrollHorzTo(int pos);
  void ResetZoom();
  void ZoomToActualSize();
  void UpdateGroupFrame();
  // Closing the zoom list or Enter in it: the chosen text becomes the zoom.
  void ZoomChosen(const QString& text, bool compare);
  // Ctrl+wheel: one step, applied by the 10 ms timer.
  void WheelZoom(bool up);
  void ApplyPendingWheelZoom();
  // A ruler was dragged by (dx, dy) canvas pixels.
  void RulerDragged(int dx, int dy);
  void CycleRulerUnit();
  // A rectangle drawn on the navigator (in its quarter-size pixels) becomes the view.
  void NavigatorChosen(int x, int y, int width, int height);

  // Creation, selection and editing.
  void SetPendingType(int type);
  void SetPendingTypeSub(int type, int subtype);
  void RepaintObject(int i);
  void ShowObjectProperties(int i);
  void FillObjectCombo();
  void RefreshProperties();
  void SelectObjectByName(const std::string& name);
  void NewDesign(bool fromToolButton);
  void DeleteSelection();
  void CopySelection();
  void PasteClipboard();
  void SendSelectionToBack();
  void BringSelectionToFront();
  void ChooseObjectFont();
  void UndoStep();
  void RedoStep();
  // Enable rules of the Object menu and the canvas pop-up.
  void ObjectMenuPopup();
  void CanvasPopup(const QPoint& globalPos);
  // Picture objects.
  void ChooseObjectPicture(int i);
  // Loads a picture file for object i; false with a message when it cannot be read (the
  // object keeps its picture).
  bool SetObjectPicture(int i, const std::string& path, std::string* error = nullptr);
  // Dropped files: one design file opens, anything else is refused with a message.
  void DropFiles(const QStringList& paths);
  // Opens a design file as the recent list does.
  bool OpenDesign(const std::string& path);
  // The design commands follow whether the design has objects and is open.
  void UpdateCommands();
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
  QWidget* Panel12 = nullptr;
  CanvasPanel* Panel10 = nullptr;
  Ruler* pHOR = nullptr;
  Ruler* pVER = nullptr;
  QPushButton* SpeedButton1x = nullptr;  // the ruler unit
  QPushButton* Panel18 = nullptr;        // "*": the navigator
  ScrollTrack* PanelV = nullptr;
  ScrollTrack* PanelH = nullptr;
  // The arrow buttons at the ends of the tracks: "^", "v", "<" and ">".
  QToolButton* spvtop = nullptr;
  QToolButton* SpvBottom = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QComboBox* ComboBox2 = nullptr;        // the zoom list; its text is the zoom text
  QLabel* Tarea = nullptr;               // the size tip
  QToolButton* tbNew = nullptr;
  QToolButton* tbChoice = nullptr;
  QToolButton* tbBox = nullptr;
  QToolButton* tbPicture = nullptr;
  QToolButton* tbText = nullptr;
  QToolButton* tbTitle = nullptr;
  QToolButton* tbTanggal = nullptr;
  QWidget* Panellog = nullptr;
  // Widgets on a tool bar are shown and hidden through the actions that hold them there.
  QAction* tbTanggalAction = nullptr;
  QAction* PanellogAction = nullptr;
  QAction* LihatLogAction = nullptr;
  void ShowUndoPanel(bool on);
  QPushButton* speedlog1 = nullptr;
  QPushButton* LihatLog = nullptr;
  QMenu* Object1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* New1 = nullptr;
  QAction* UndoRedo1 = nullptr;
  QAction* Undelete1 = nullptr;  // "&Undo"
  QAction* Redo1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* Undelete2 = nullptr;  // the pop-up's entries
  QAction* Redo2 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* Paste2 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* SendtoBack1 = nullptr;
  QAction* BringtoFront1 = nullptr;
  QAction* Font1 = nullptr;
  QAction* SnapText1 = nullptr;
  QAction* snapcheck1 = nullptr;
  QAction* Normal1 = nullptr;
  // The make commands by caption ("Answer", "ID", "Box", ...).
  std::vector<QAction*> MakeActions;
  UndoListWindow* Log = nullptr;
  SnapshotWindow* Tmp = nullptr;
  PageNavigatorWindow* Mini = nullptr;
  CanvasController Canvas{State};
  double PixelsPerMmX = 96 / 25.4;
  double PixelsPerMmY = 96 / 25.4;
  std::string RulerUnit = "mm";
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
  AboutDialog* AboutBox = nullptr;
  TraceWindow* Seen = nullptr;

  // Asks what to do with unsaved changes, writes lastwork.txt; false when the user
  // chose to keep the window open.
  bool FormClose();

  // Preview, printing and PDF (each with the selection put aside and the view restored
  // afterwards; "no object available" without a live object).
  void ShowPreview();
  void PrintDesign();
  void SaveAsPdf();
  void RenderPreview();
  bool PrintSheet();
  bool ExportPdf();
  // The answer-form generator.
  void OpenAnswerForm();
  // Asks for the printer of filled sheets; false when the dialog was cancelled.
  bool SetupGeneratorPrinter(QPrinter& printer);
  void PrintFilledSheets(int from, int to);
  void PrintCurrentFilledSheet();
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

  // File commands: save, open, close, protected designs, built-in templates.
  void BuildFileCommands(QMenu* file);
  void EnableFileCommands(bool on);
  // The prompts of the file flow, answered by the dialogs below.
  FilePrompts Prompts();
  void SaveDesign();
  void SaveAsQvr();
  void SaveAsProtected();
  void ChooseDesign();
  void OpenProtected();
  void CloseDesignAsked();
  // Empties the design and shows the start panel.
  void CloseDesign();
  // What follows a design read from a file: lists, layers, caption, commands, undo list.
  void DesignOpened();
  void ShowNewFromTemplate();
  // Starts a new design and builds the built-in template of that index on it; false when
  // the user kept the current design.
  bool ApplyTemplate(int index);
  // Replaceable by tests: the question box, the save and open dialogs and the password box
  // (nullopt on Cancel).
  std::function<Reply(const std::string& question, bool withCancel)> AskQuestion;
  std::function<std::string(const std::string& startFile)> ChooseSaveFile;
  std::function<std::string(const std::string& caption, const std::string& filter)> ChooseOpenFile;
  std::function<std::optional<std::string>(const std::string& caption, const std::string& offered)>
      AskPassword;
  QAction* Open1 = nullptr;
  QAction* Openzip1 = nullptr;
  QAction* Save1 = nullptr;
  QMenu* SaveAs1 = nullptr;
  QAction* SaveAs2 = nullptr;      // " .qvr"
  QAction* SaveAsqvr1 = nullptr;   // " .qvrX"
  QAction* Close1 = nullptr;
  QMenu* PopupMenu3 = nullptr;
  QAction* New3 = nullptr;
  QAction* NewTemplate1 = nullptr;
  QToolButton* tbOpen = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbClose = nullptr;
  NewFromTemplateDialog* Template = nullptr;

  PreviewPanel* Preview = nullptr;
  AnswerFormWindow* Generate = nullptr;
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
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  friend class CanvasPanel;
  void BuildMenus();
  void BuildLayout();
  void BuildOutputCommands(QMenu* file);
  void BuildMakeCommands();
  void WireCanvas();
  bool SaveBeforeClosing();

  QTimer* timer2_ = nullptr;
  bool zoomPending_ = false;
  double zoomStepFactor_ = 1.5;
  QPoint imdasarAt_;  // canvas position of the page bitmap
 public:
  QPoint ImdasarAt() const { return imdasarAt_; }

 private:

  std::filesystem::path programFolder_;
  QTimer* idle_ = nullptr;
  bool tracing_ = false;
  bool closing_ = false;
};

}  // namespace qvr
