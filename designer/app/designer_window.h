#pragma once
// The designer's main window, formerly TForm1: the page canvas, the menus and tool bars, the
// layer list and the status bar, over the plain DesignerState. Windows of later commands dock
// into PropertiesHost (properties) and PreviewHost (preview). Beside it: the canvas (formerly TCanvasPanel),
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

// The design canvas (CanvasView): the visible part of the page bitmap with every shown object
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

// A ruler beside the canvas: ticks and labels of its visible span only.
class Ruler : public QWidget {
 public:
  Ruler(DesignerWindow& form, bool horizontal);
  // Where the page frame lies on the ruler, in ruler pixels.
  int Origin() const;
  // The canvas pixels the ruler was dragged by (0 while not dragged).
  int Dragged = 0;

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

// A scroll bar as a track with a thumb (VerticalTrack, HorizontalTrack).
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
  SheetRenderer Renderer;

  // The page bitmap as last drawn.
  QImage PageBitmap;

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
  // The caption becomes the program's title and the status line's word on a written file
  // goes: the window takes up another design, or the same under another file.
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
  QToolBar* MakeBar = nullptr;
  QToolBar* DesignBar = nullptr;
  QComboBox* RecentChoice = nullptr;
  QPushButton* ObjectNameButton = nullptr;
  QStackedWidget* MainStack = nullptr;
  QTabWidget* ViewTabs = nullptr;
  QWidget* DesignTab = nullptr;
  QWidget* PreviewTab = nullptr;
  QWidget* PreviewHost = nullptr;
  QWidget* CanvasArea = nullptr;
  CanvasPanel* CanvasView = nullptr;
  Ruler* HorizontalRuler = nullptr;
  Ruler* VerticalRuler = nullptr;
  QPushButton* RulerUnitButton = nullptr;  // the ruler unit
  QPushButton* NavigatorButton = nullptr;        // "*": the navigator
  ScrollTrack* VerticalTrack = nullptr;
  ScrollTrack* HorizontalTrack = nullptr;
  // The arrow buttons at the ends of the tracks: "^", "v", "<" and ">".
  QToolButton* ScrollUpButton = nullptr;
  QToolButton* ScrollDownButton = nullptr;
  QToolButton* ScrollLeftButton = nullptr;
  QToolButton* ScrollRightButton = nullptr;
  QComboBox* ZoomChoice = nullptr;        // the zoom list; its text is the zoom text
  QLabel* SizeTip = nullptr;               // the size tip
  QToolButton* NewButton = nullptr;
  QToolButton* ChoiceButton = nullptr;
  QToolButton* BoxButton = nullptr;
  QToolButton* PictureButton = nullptr;
  QToolButton* TextButton = nullptr;
  QToolButton* TitleButton = nullptr;
  QToolButton* DateButton = nullptr;
  QWidget* UndoPanel = nullptr;
  // Widgets on a tool bar are shown and hidden through the actions that hold them there.
  QAction* DateButtonAction = nullptr;
  QAction* UndoPanelAction = nullptr;
  QAction* LogButtonAction = nullptr;
  void ShowUndoPanel(bool on);
  QPushButton* UndoRedoButton = nullptr;
  QPushButton* LogButton = nullptr;
  QMenu* ObjectMenu = nullptr;
  QMenu* CanvasMenu = nullptr;
  QAction* NewItem = nullptr;
  QAction* UndoRedoItem = nullptr;
  QAction* UndoItem = nullptr;  // "&Undo"
  QAction* RedoItem = nullptr;
  QAction* CopyItem = nullptr;
  QAction* CutItem = nullptr;
  QAction* PasteItem = nullptr;
  QAction* DeleteItem = nullptr;
  QAction* CanvasUndoItem = nullptr;  // the pop-up's entries
  QAction* CanvasRedoItem = nullptr;
  QAction* CanvasCopyItem = nullptr;
  QAction* CanvasPasteItem = nullptr;
  QAction* CanvasDeleteItem = nullptr;
  QAction* SendToBackItem = nullptr;
  QAction* BringToFrontItem = nullptr;
  QAction* FontItem = nullptr;
  QAction* SnapTextItem = nullptr;
  QAction* SnapToGridItem = nullptr;
  QAction* ActualSizeItem = nullptr;
  // The make commands by caption ("Answer", "ID", "Box", ...).
  std::vector<QAction*> MakeItems;
  UndoListWindow* UndoList = nullptr;
  SnapshotWindow* Snapshot = nullptr;
  PageNavigatorWindow* Navigator = nullptr;
  CanvasController Canvas{State};
  double PixelsPerMmX = 96 / 25.4;
  double PixelsPerMmY = 96 / 25.4;
  std::string RulerUnit = "mm";
  QWidget* StartPanel = nullptr;
  QWidget* SidePanel = nullptr;
  QWidget* PropertiesHost = nullptr;
  QLabel* LayerLabel = nullptr;
  QListWidget* LayerList = nullptr;
  std::array<QLabel*, 6> StatusPanels{};
  QAction* StartExtractorItem = nullptr;
  QAction* ExitItem = nullptr;
  QAction* ToolBarItem = nullptr;
  QAction* StatusBarItem = nullptr;
  QAction* LayerBarItem = nullptr;
  QAction* AboutItem = nullptr;
  QAction* FeaturesItem = nullptr;
  QAction* OmrItem = nullptr;
  AboutDialog* About = nullptr;
  TraceWindow* TraceView = nullptr;

  // Asks what to do with unsaved changes, writes lastwork.txt; false when the user
  // chose to keep the window open.
  bool ConfirmClose();

  // Preview, printing and PDF (each with the selection put aside and the view restored
  // afterwards; "no object available" without a live object).
  void ShowPreview();
  void PrintDesign();
  void SaveAsPdf();
  void RenderPreview();
  // Draws the design on the preview page again, without showing the tab: once the
  // generator closes, its answered sheet leaves the page.
  void RedrawPreviewPage();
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
  QAction* OpenItem = nullptr;
  QAction* OpenProtectedItem = nullptr;
  QAction* SaveItem = nullptr;
  QMenu* SaveAsMenu = nullptr;
  QAction* SaveAsQvrItem = nullptr;      // " .qvr"
  QAction* SaveAsProtectedItem = nullptr;   // " .qvrX"
  QAction* CloseItem = nullptr;
  QMenu* NewMenu = nullptr;
  QAction* NewDesignItem = nullptr;
  QAction* NewFromTemplateItem = nullptr;
  QToolButton* OpenButton = nullptr;
  QToolButton* SaveButton = nullptr;
  QToolButton* CloseButton = nullptr;
  NewFromTemplateDialog* TemplateDialog = nullptr;

  PreviewPanel* PagePreview = nullptr;
  AnswerFormWindow* AnswerForm = nullptr;
  QAction* PreviewItem = nullptr;
  QAction* PrintItem = nullptr;
  QAction* PdfItem = nullptr;
  QAction* AnswerFormItem = nullptr;
  QAction* PreviewAction = nullptr;
  QAction* PrintAction = nullptr;
  QAction* WritePdfItem = nullptr;
  QMenu* GeneratorMenu = nullptr;
  QAction* PrintFilledSheetItem = nullptr;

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
  void KeepButtonsOffTheKeyboard();
  bool SaveBeforeClosing();
  // Whether the developer marker of that name is in the program folder; one that is
  // there but leads nowhere is named once the window is up.
  bool MarkerThere(std::string_view name);

  QTimer* wheelZoomTimer_ = nullptr;
  bool zoomPending_ = false;
  double zoomStepFactor_ = 1.5;
  QPoint pageBitmapAt_;  // canvas position of the page bitmap
 public:
  QPoint PageBitmapAt() const { return pageBitmapAt_; }

 private:

  std::filesystem::path programFolder_;
  QTimer* idleTimer_ = nullptr;
  bool tracing_ = false;
  bool closing_ = false;
};

}  // namespace qvr
