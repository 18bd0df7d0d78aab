#pragma once
// The qvrX main window, formerly TForm1: the recent-templates box, the big Extract button that
// doubles as the stop request, the sheet list and the page image, and the host panel of the Data
// window. A thin view over ExtractorState and BatchRunner.
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/page.h"
#include "engine/read/markjudge.h"
#include "extractor/accounts/accounts.h"
#include "extractor/batch.h"
#include "extractor/checked_page.h"
#include "extractor/command_line.h"
#include "extractor/manual_entries.h"
#include "extractor/marker_tools.h"
#include "extractor/scan/scan_batch.h"
#include "extractor/sheet_list.h"

class QAction;
class QCheckBox;
class QColor;
class QFont;
class QHBoxLayout;
class QSize;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;

namespace qvr {

class ExtractorEngine;
class ResultsServices;
class MainWindowBatchUi;
class MainWindowEngineUi;
class OptionsWindow;
class DataWindowHost;
class MainWindowDataHost;
class CounterWindow;
class ParallelMaster;
class RequestServer;
class RegistrationWorkflow;
class ReviewWindow;
class FrameErrorWindow;
class DoubleIdWindow;
class SecondaryIdSetting;
class CorrectionTools;
class EntryOverlayWidget;
class MultiPageView;
class JoinByIdWindow;
class PopupToolButton;
class OutsidePrograms;
class CornerSnapView;
struct ReportTableExports;
struct DbfExportResult;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(ExtractorCommandLine commandLine, ExtractorEngine& engine, ResultsServices& results,
         QWidget* parent = nullptr);
  ~MainWindow() override;

  // The process exit code once a closing mode ("lc", "xc") has run.
  int ExitCode() const { return exitCode_; }
  ExtractorState& State() { return state_; }

  // The user accounts and the one rights check every results-changing command asks
  // (Users.HasRight("Extract"), ...). main() loads the account file before the window shows.
  UserAccounts Users;

  // ---- Start-up, extraction and the recent templates ----
  void LoadStartupFiles();
  void FinishFirstActivation();
  void ApplyCommandLine();
  void ExtractOrStop(QObject* sender);
  void ExtractChosenTemplate();
  // Loads the options of the template's folder for a batch; false, with the message shown,
  // when that folder's options file is there but cannot be read, or when the folder has none
  // and the program folder's could not be read at the start and still cannot be (the batch
  // would be read with its options: it is not read).
  bool LoadBatchOptions(const std::string& templatePath);
  void ExtractLastScanned(QObject* sender);
  // The batch walk; returns its outcome (the command-line mode x calls it directly).
  BatchOutcome ExtractBatch(const std::string& templatePath);
  void ReExtractSelectedSheet();
  void RunAutoSense();
  void OpenRecentTemplate(int index);
  // Makes the template the current one from the recent-templates box (or the page view):
  // false, with nothing changed, when its batch folder is not there or the file is refused.
  bool SwitchToTemplate(const std::string& templatePath);
  void HandleDroppedFile(const QStringList& files);
  // Makes the template current, lists it as recent and shows its batch for review. A file
  // that cannot be a template is refused (RefusedAsTemplate): false, and nothing changes.
  bool OpenForReview(const std::string& templatePath);
  // Whether the file is refused as the current template (CurrentTemplateRefusal), or its
  // batch by Extract (ExtractRefusal); the refusal is said. Every road that makes a
  // template current or recent asks one of them first.
  bool RefusedAsTemplate(const std::string& templatePath);
  bool RefusedForExtract(const std::string& templatePath);
  // Scan takes any template, also one whose fields cannot be read yet, and refuses only a
  // file that is no template at all (nothing there, unreadable, neither [Global] nor a
  // pointer to a template); the refusal is said.
  bool RefusedForScanning(const std::string& templatePath);
  // A project the Data window opened ("Open Data File", a speed dial): when it is not the
  // current template it becomes so, opened for review as the Data window left it (options,
  // sheet list and recent list already its own).
  void FollowDataWindowProject(const std::string& templatePath);
  void AddToRecents(const std::string& path);
  void CloseTemplate();
  // The commands that need a scored project, off for a raw-data project.
  void SetResultCommandsOn(bool on);
  void SaveRecentsAtExit();
  // A main-window option toggle: flip it, apply it and save the options at once.
  void ApplyOptionToggle(QAction* item, bool apply);

  // Sheet list and the status bar, for the batch view.
  void ShowSheetList();
  // Selects a line of the sheet list and brings the sheet-list panel forward.
  void SelectSheet(int index);
  // A sheet's catalogue line from the engine, shown at once (see PutSheetListLine).
  void SheetListLine(const std::string& imageName, const std::string& catalogueLine,
                     bool reExtract, bool multiPage);
  // Writes the page of an image as now shown to target; false when no page of that image
  // is shown.
  bool SaveShownPage(const fs::path& image, const fs::path& target);
  void SetStatus(int panel, const QString& text);
  // The last batch's note for the status line (image files it left out), shown again once
  // the batch is open for review; it stands over the path of the sheet on show there.
  std::string BatchNote;
  void SetRunning(bool running);
  bool HeadlessProgress() const { return commandLine_.CloseAfter; }
  // What the Data window asks of this window; the program hands it to the results side.
  DataWindowHost* DataHost();
  // Makes the Data window inside a parent; run at the first activation to dock it.
  std::function<QWidget*(QWidget* parent)> DataWindowFactory;
  // Messages for the operator: a message box unless replaced (tests record them).
  std::function<void(const std::string&)> MessageSink;
  // Shows a message through the sink, standard error in headless runs, or a message box.
  void ShowMessage(const QString& text);
  // While Extract runs its batch, what the batch says at its end and what the results made
  // from its catalogue could not be made (a key sheet among the sheets not read) are held
  // here, and said together in one message once the batch is done: a sheet that could not
  // be read is named once, with what it cost, instead of in a box for each. True when the
  // message was held.
  bool HoldBatchMessage(const std::string& text, bool resultNotMade);
  // Yes/No questions and text prompts for the operator; replaceable in tests.
  std::function<bool(const std::string& question)> ConfirmSink;
  std::function<bool(const std::string& caption, const std::string& prompt, std::string& value)>
      InputSink;

  // ---- Sheet list and review ----
  // Fills the sheet list from the template's catalogue files (the folder's options first
  // when asked); a template without katalog.txt empties it. Nothing in a worker.
  void LoadSheetList(const std::string& templatePath, bool loadOptions = false);
  // "Open Scanned Image": a template chosen in the open dialog, opened by OpenScannedImage.
  void ChooseScannedImage();
  void OpenScannedImage(const std::string& path);
  // The review window's "KCode" tab and the verification's Kcode button.
  void CheckAnswerCodes();
  // The Data window's multi-page list follows the template's page type.
  void EnableMultiPageList(const std::string& templatePath);
  // All four edit modes off and their overlays cleared (before scanning, extracting and
  // opening data).
  void ResetEditModes();
  // The manual-entry overlays in the order Text Editing, Editable ID, Edit Barcode, Edit
  // Num Recog; the manual-entry windows fill them in.
  EntryOverlays Overlays;
  // Tab change of the main tabs.
  void FollowPageTab(int index);
  // Brings the "Data Process" page forward for a command that has already put the results
  // there (an open with its data page asked for, a speed dial): the page change then
  // neither opens the project again nor drops what the command added to the grids.
  void ShowDataTab();
  // The name the open registration table holds for an ID (the final result's names).
  std::optional<std::string> RegisteredName(const std::string& id) const;
  // A Verify list of the results side in the review panel's Verify tab, the panel shown;
  // toScanPage turns to the scan page, where the panel is.
  void ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                      const std::vector<std::string>& keys, bool toScanPage);
  // "hapus": every sheet of the list deleted (the menu item needs the marker ngipi).
  void DeleteAllSheets();
  // The full-catalogue verification grid of the current template (nothing without one).
  void ShowFullCatalogueGrid();
  // "EA" and "MA": the empty- and multiple-answer lists from the Data window.
  void RefreshEmptyAnswerList();
  void RefreshMultipleAnswerList();
  std::string ReviewTemplate() const;
  // The catalogue compile's calls into the review windows.
  CatalogueHooks CompileHooks();
  // The review panel is shown while any of its windows is.
  void UpdateReviewPanel();
  // "Secondary ID": whether the Data window shows the Secondary_ID column.
  void ToggleSecondaryIdColumn();
  std::unique_ptr<SecondaryIdSetting> SecondaryIdChoice;
  // The file dialogs of "Open Scanned Image" and "Open for Extract"; replaceable in tests
  // (empty: cancelled).
  std::function<std::string(const std::string& title)> OpenFileSink;
  // The values of a sheet just read: an active Verify list takes its column's value.
  void VerifyValueRead(const std::string& imagePath, const std::vector<std::string>& values);
  // "Duplicate QVR" (needs the answer-key list the scoring writes).
  void SetDuplicateEnabled(bool on);
  // Shows the selected row's sheet; with readAgain the "Click Auto ReExtract" option may
  // read it again, as a click on the row does.
  void ShowSelectedSheet(bool readAgain);
  // Shows an image file in the page view; "<path>  Not Found" when it is missing.
  // Shows a page file; with the marks the readers drew on it when it was read (marks of the
  // sheet's own page only, never over a checked copy that carries them already).
  void ShowPagePicture(const std::string& path, bool withReadMarks = false);
  // Keeps what the readers drew on the page just read, so the page view shows it whenever
  // that sheet is shown again; kept for the sheets of the template open now.
  void KeepReadMarks(const fs::path& image);
  // The entry-mode items a template's fields allow, after any template load.
  void FollowTemplateFields();
  // Places the counter window clear of the lists and grids of the page on show: over the
  // page picture at its bottom right, or in its own column of the "Data Process" page; clear
  // of the program's other windows; and the corner snap's window after it, clear of it.
  void PlaceCounter();
  // Sets the sheet list's pop-up menu up for the open template.
  void PrepareSheetListMenu();
  // "Open Stored XML Report...", "Open HTML", "Open Data File", "PageView", "Code Page" and
  // "About", and the "HTML View" page the stored reports are shown on.
  void BuildViewCommands(QMenu* file, QMenu* dataProcess, QMenu* review, QMenu* help);
  std::string ChooseStoredReport(const std::string& title, const std::string& filter);
  void ShowStoredReport(const std::string& path, bool html);
  QWidget* HtmlViewPage = nullptr;
  QLabel* HtmlViewLabel = nullptr;
  QTextBrowser* HtmlView = nullptr;
  QAction* OpenXmlReportItem = nullptr;
  QToolButton* OpenHtmlButton = nullptr;
  QAction* OpenDataFileItem = nullptr;
  QWidget* PageCodeWindow = nullptr;
  // "Old Menu Style": the plain tool bar shown in place of the big buttons.
  void BuildOldToolBar();
  void ApplyMenuStyle(bool oldMenuStyle);
  QToolBar* OldMenuBar = nullptr;
  // The corner snap window (made at the first snap to be shown).
  void ShowCornerSnap(const std::vector<uint8_t>& bgr, int width, int height,
                      const std::string& caption, bool show);
  // The next row (after the selected one) holding the search text.
  void FindNextSheet();
  // Review-list jumps: the first row of that review key, or of that ID.
  void JumpToReviewKey(const std::string& key);
  void JumpToId(const std::string& id);
  void DeleteSelectedSheet();
  void StartMultipleSelection();
  void DeleteSelectedSheets();
  void MovingPage(const std::string& page);
  void ShowMovePageMenu(int pageCount);
  void HideMovePageMenu();
  void EditItemLimit();
  void DuplicateCurrentTemplate();
  // The counter window's model (the batch walk drives it) and its view.
  CounterModel Counter;
  void RefreshCounter();
  // The review lists docked in the review panel.
  ReviewWindow* Review = nullptr;
  FrameErrorWindow* FrameErrors = nullptr;
  DoubleIdWindow* DoubleIds = nullptr;
  QWidget* ReviewPanel = nullptr;
  // "Double?": the double-ID list, shown also when it is empty.
  void ShowDoubleIds();
  bool IsWorker() const { return commandLine_.IsWorker; }
  CounterWindow* CounterView = nullptr;
  // While set, a click on the sheet list does not show another sheet.
  bool SheetShowBusy = false;
  // Set by a review-list click while it jumps to a sheet.
  bool ReviewJumpBusy = false;
  int CurrentSheetIndex = -1;
  std::string CurrentImagePath;
  // What was read on each page of the current template's batch in this run, by lower-cased
  // file name: the marks the readers drew, the registration and the corners, so a sheet
  // shown again shows its own reading and places its overlays by its own registration.
  struct SheetRead {
    std::vector<PageMark> Marks;
    PageTransform Transform;
    SheetCorners Corners;
  };
  std::map<std::string, SheetRead> ReadSheets;
  std::string ReadSheetsTemplate;
  // The reading kept for a page file (or its colour or checked copy), or nullptr.
  const SheetRead* ReadSheetOf(const std::string& path) const;
  // Keeps the registration of a page shown but not read in this run, with the values its
  // result file holds (unless they no longer belong to the page as it lies).
  void RegisterShownSheet(const fs::path& page, bool withStoredValues = true);
  // A page turned or its correction tag wiped: found again when next shown.
  void ForgetSheetRegistration(const fs::path& page);
  // The registration table, its windows and the verification.
  RegistrationWorkflow& Registration() { return *registration_; }

  // ---- Correcting a sheet on its image; manual entries (main_window_correct.cpp) ----
  // "Triple Marker && Stamp": the marker shapes and the stamp on or off, saved at once.
  void ToggleCorrectionTools();
  // The menu check and the shapes as the options file has them.
  void ShowEditingTools(bool on);
  bool EditingToolsOn() const;
  // The shapes at their default places ("show  default triple markers").
  void PlaceDefaultMarkers();
  // CorrectionMarkers as top-left, top-right, bottom-right, bottom-left.
  void GetCorrectionMarkers(Point& tl, Point& tr, Point& br, Point& bl) const;
  // The four shapes onto CurrentCorners, sized to the page.
  void PlaceCorrectionMarkers();
  // The last good corners of the reading engine (kept there, not copied).
  void StoreLastCorners();
  void LoadLastGoodCorners();
  // The engine placed the shapes on the corners it used (top-left, top-right, bottom-left,
  // bottom-right).
  void MarkerShapesRead(const SheetCorners& corners);
  // Right-click on a shape: the sheet read again with the four shapes as its corners.
  void ReadAgainWithMarkers();
  // The page view's mouse: a stamp while the tools are on; the pointer on status panel 1.
  void PagePressed(int x, int y, int button);
  void PagePointerMoved(int x, int y);
  void SaveStamps();
  void DiscardStamps();
  void ReuseStamps();
  void TurnSheetUpsideDown();
  // After a single sheet was read again: the page shown again with its row labels.
  void SheetReRead();
  void ShowRowLabels();
  void ShowBubbleLetters();
  // A sheet was shown: an open stamp series ends.
  void SheetShownForCorrection();
  // The selected sheet recompiled with its entries, then the next sheet shown.
  void FinishEntrySheet(EntryKind kind);
  EntryOverlayWidget* EntryWindow(EntryKind kind) const;
  // The manual-entry windows work on the sheet of the scan page, over its page view: they
  // go when another page of the main tabs comes to the front, and come back with the scan
  // page, each entry window over its field again.
  void EntryWindowsFollowPage();
  // The entry overlays as the edit modes ask, for the sheet on show (built, filled with its
  // entries, or cleared). A sheet put on show while another page is in front (a project the
  // Data window opened shows its first sheet there for later) waits for the scan page: no
  // entry box comes up over that page, filled with the sheet's entries and taking keys typed
  // there; the modes are applied when the scan page comes back, for the sheet then on show.
  void FollowEditModes();
  bool editModesWaiting_ = false;
  SheetCorners CurrentCorners;           // the corners shown by the shapes
  CornerMarkers CorrectionMarkers{};     // the shapes at the last right-click
  StampSeries Stamps;
  std::vector<PageText> RowLabelsShown;
  std::vector<PageText> BubbleLettersShown;
  CorrectionTools* Corrections = nullptr;
  // ---- Multi-page sets ----
  // Before a full extraction of a set: the engine lists the set's page templates, every
  // page's results are deleted (nothing for a template outside a set), the join window
  // hides and the page list is emptied.
  void ClearPageResults(const std::string& templatePath);
  // The page view "Multiple", docked at the left and shown only in multi-page mode, and
  // the "Join By ID" window.
  MultiPageView* PageView = nullptr;
  JoinByIdWindow* JoinByIdView = nullptr;
  // Rebuilds the page view for the current template (the entries only when they changed).
  void RefreshPageView();
  // A click on a page entry: that page's template becomes the main window's.
  void OpenChosenPage();
  // After a sheet of a set was read again with "Get " ticked: offers the page its printed
  // code names.
  void ShowRecognisedPage();
  // "Move": the selected sheet goes to the page typed in the page view.
  void MoveSheetToPage();
  // "Join by ID": runs the join of the checked pages (or shows the last one) in the window.
  void ShowJoinById(bool runJoin);
  // The options window's "Page View".
  void ShowPageView();
  void HideJoinWindow();
  // The "Join By ID" window's "Print" and "Send2 MSexcel".
  void PrintJoin();
  void SendJoinToWorkbook();

  // ---- Scanning ----
  // The scan command; a command-line scan names its template.
  void StartScanning(const std::string& templatePath = {});
  void SelectScanner();
  void ChooseScanResolution();
  bool ScanRunning() const;
  // The scanner drivers (SANE unless a test sets others) and the device chosen.
  std::unique_ptr<ScannerSystem> Scanners;
  std::string SelectedScanner;
  // "Select Scanner"'s choice among the devices; replaceable in tests (empty: none).
  std::function<std::string(const std::vector<ScannerInfo>&)> ScannerChoiceSink;
  int ScanResolution = 100;                     // "Scan Resolution"
  std::string ScanSource = "Feeder(Autofeeder)";  // the scanner's paper source
  // Runs when a scan batch has ended.
  std::function<void()> ScanBatchEnded;
  // The "Scan OMR Form" page: "Scan_First" scans for a template chosen in the open dialog
  // (ScanOmrFormChosen); StartOmrFormScan scans for a template already chosen.
  void ScanOmrFormChosen();
  void StartOmrFormScan(const std::string& templatePath);

  // ---- Parallel extraction by worker processes ----
  // "Extract Parallel": the popup item becomes the big Extract button's command.
  void ExtractInParallel(QObject* sender);
  void StartParallelBatch();
  // The master's workers and their watch.
  ParallelMaster* Parallel = nullptr;
  // True from the dispatch until no worker is left.
  bool ParallelRunning() const;
  // In a worker: the page just read, in the counter's page view.
  void ShowWorkerPage(const fs::path& image);

  // ---- Request files, desktop registration and help ----
  // The request-file server (polls from the first activation; never in a worker).
  RequestServer* Requests = nullptr;
  // Registers the sheet template type with the desktop (at the first activation).
  void RegisterSheetFileType();
  // Help > "Content": the help's table of contents in the desktop's browser. A missing page
  // is named in a message, and so is the page when no program of the desktop shows it (said
  // when the desktop's opener ends saying so). False when nothing could be asked to open it.
  bool OpenHelpContents();
  std::filesystem::path HelpPath;

  // ---- Tool-bar commands: scan, verify and export ----
  // The big button takes over the item of its menu unless the click came from a tool
  // button (a null sender is code, which adopts).
  void AdoptPopupItem(PopupToolButton& button, const char* item, QObject* sender);
  // Verify and Export follow a template with results.
  void EnableResultButtons();
  void ChooseScannedImageAndEnableExports();
  void VerifyOutOfRange();
  void ExportToWorkbook();
  void ExportToText();
  void ExportToDbf();
  void ExportToOdbc();
  void ExportToXml();
  void ExportToHtml();
  void ExportToCustomProgram();
  // Opens the table the last DBF export wrote (the table viewer beside the program, else
  // the desktop's program for it).
  void OpenLastTableExport();
  // The DBF export and the exporter hand-off that the report window and the results side
  // use, done by the registration table.
  ReportTableExports ReportExports();
  // Outside programs that exports hand files to; tests put their own in place.
  std::unique_ptr<OutsidePrograms> Programs;
  // The table viewer beside the program; tests set it (nullopt: look beside the program).
  std::function<std::optional<fs::path>()> TableViewer;
  PopupToolButton* ScanButton = nullptr;
  PopupToolButton* ExtractButton = nullptr;
  PopupToolButton* VerifyButton = nullptr;
  PopupToolButton* ExportButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Every tool button and "Use As Default" stay in sight, whatever caption a big button takes:
  // the tool bars share one row at the window's top while it holds them with the
  // recent-templates box still naming a template readably; else the bar of the box and
  // "Use As Default" and the sheet commands' bar take a second row. The box gives up the
  // width its row lacks. Run when the window or a tool bar's contents change size.
  void FitToolBars();
  bool fittingToolBars_ = false;
  // Between the counter and the edges of the room it stands in.
  static constexpr int kCounterGap = 8;
  // Once shown, the counter and the corner snap's window keep their places over the page on
  // show when the main window is placed by the window manager, moved or sized, when the page
  // tab or the page picture's room changes, and when another window of the program comes
  // over them or leaves them.
  void FloatingWindowsFollow();
  bool counterPlaced_ = false;
  // Asks again, while the counter holds its place, whether it may be placed.
  QTimer* counterHeld_ = nullptr;
  // While the counter or the corner snap's window is shown, the "Data Process" page keeps a
  // column at its right free for them (its grids fill the page otherwise); given back when
  // they go. True when the column changed.
  bool KeepFloatingColumn();
  int dataPageRightMargin_ = 0;
  // That column on the screen, at least as wide as a window `frameWidth` wide needs.
  QRect FloatingColumn(int frameWidth) const;
  // The frames of the program's other windows that are up (not the main window, the counter
  // or the corner snap's window; no menus or tips).
  std::vector<QRect> OtherWindowsUp() const;
  // Follows the program's other windows as they come, go, move or change size (until the
  // main window starts to go).
  void WatchOtherWindows();
  QObject* otherWindowsWatch_ = nullptr;
  // Whether the counter, or the corner snap's window, stands away from its place for another
  // window of the program; a placing asked for and not yet run.
  bool counterAside_ = false;
  bool snapAside_ = false;
  bool followQueued_ = false;
  // Closes every other shown window of the program (the report preview, the DataBase and
  // Register-Exam windows, the counter, ...); false when one of them stays open.
  bool CloseOtherWindows();
  void BuildWidgets();
  void BuildMenus();
  // The sheet list takes the room its longest line needs (as the list lays its lines out, in
  // the font it shows them in), so that lines stand whole, as far as the page picture beside
  // it keeps room for the counter over it; the picture and the panels beside it share the
  // rest. Run when the list has laid out its lines and when the row's room changes.
  void FitSheetListWidth();
  // The row of the sheet list, the page picture, the scan preview and the review panel.
  QHBoxLayout* sheetRow_ = nullptr;
  // A label of a path or a message (the status panels, the template over the sheet list, the
  // stored report shown) shows as much of it as its room holds, from its start, as a panel
  // of the status bar does: a long one never holds the window wider than the user makes it,
  // nor past the screen's edge, and window sizes do not follow where the files lie.
  static void GiveWayToTheWindow(QLabel* label);
  // The corner snap window (made at the first snap to be shown).
  CornerSnapView* cornerSnap_ = nullptr;
  // Places the corner snap's window: at the top right of the page picture, under the menus
  // and tool bars, or under the counter in its column of the "Data Process" page; clear of
  // the counter and of the program's other windows.
  void PlaceCornerSnap();
  // The room the counter and the corner snap's window stand in over the page picture, on the
  // screen: the picture less the scroll bars a page shown later brings, or the main window's
  // own area while no page view is shown.
  QRect PictureRoom() const;
  // Set while a command brings the "Data Process" page forward itself (ShowDataTab).
  bool dataTabShownByCommand_ = false;
  // Set while a sheet is shown without turning to the scan page (a project the Data window
  // opened shows its first sheet there for later).
  bool sheetShownBehind_ = false;

 private:
  void BuildReviewControls(QMenu* file, QMenu* option);
  // The parts of opening a template for review: the template made current (the Verify list
  // and the remembered sort forgotten), its model loaded (a failure told unless the batch
  // folder's refusal said it), and the opened template shown with its first sheet (read again
  // when asked and the option says so), review lists and commands.
  void MakeTemplateCurrent(const std::string& templatePath);
  void LoadReviewTemplate(const std::string& templatePath, bool batchUsable);
  void ShowReviewedTemplate(const std::string& templatePath, bool readAgain);
  void BuildParallelControls(QToolBar* bar);
  void BuildServiceControls();
  // At the first activation, outside workers: the request poll and the registration.
  void StartServices();
  QAction* HelpContentsItem = nullptr;
  // While workers run, every command that reads the batch or changes the template is off.
  void SetParallelRunning(bool running);
  // A worker shows its counter as one tile of a row across the screen, its page inside.
  void PlaceWorkerCounter();
  QAction* ExtractParallelItem = nullptr;
  QToolButton* ExtractParallelButton = nullptr;
  bool parallelBusy_ = false;
  QMenu* ExtractMenu = nullptr;
  void BuildCorrectionTools(QMenu* option);
  void BuildEntryOverlays();
  QSize PageViewSize() const;
  void PaintOnPageView(const std::vector<StampSquare>& squares);
  void WriteOnPageView(const std::vector<PageText>& texts, QFont font, int pixels,
                       const QColor& colour);
  void BuildPageView();
  QDockWidget* PageViewDock = nullptr;
  void BuildCommandButtons(QToolBar* bar, QAction* extractAction);
  // Shows the review panel and window, on a page when one is given.
  void ShowReviewPage(QWidget* page);
  // The current template; false (with a message) when none is open.
  bool ExportTemplate(std::string& templatePath);
  // The current template with its results in the Data window (read first when it does not
  // hold them); false (with a message) when none is open or it has no sheet to export.
  bool ExportResults(std::string& templatePath);
  std::unique_ptr<DbfExportResult> lastTableExport_;
  void BuildScanMenu();
  // The scan preview, placed beside the page view.
  QWidget* BuildScanPreview(QWidget* parent);
  void BuildOmrFormTab();
  // An extraction that met an OMR-style template: its page opens and a scan starts.
  void OmrFormFound(const std::string& templatePath);
  void ShowOmrFormPage();
  ScanChoices CurrentScanChoices(int formSize) const;
  // Opens the chosen device, sets it up and starts reading pages into scanBatch_; false
  // (the batch dropped) when there are no drivers, no device chosen or the device fails.
  bool StartAcquisition(const ScanChoices& choices);
  void ShowScanPreview(const Bitmap& page);
  // The image word, extension and bits of the last scan command (the OMR page keeps them).
  ScanJob lastScanJob_;
  QLabel* ScanPreview = nullptr;
  QWidget* OmrFormPage = nullptr;
  QPushButton* ScanFirstButton = nullptr;
  QStatusBar* OmrStatusBar = nullptr;
  QLabel* OmrStatusPanels[2] = {};
  ScannerSystem& ScannerDrivers();
  std::string ChooseScanner();
  void ScanPagesReady();
  void EndScanBatch(const std::string& why);
  std::unique_ptr<ScanBatch> scanBatch_;
  std::unique_ptr<ScanAcquisition> acquisition_;
  std::string scanError_;
  bool scanPageBusy_ = false;
  QAction* SelectScannerItem = nullptr;
  QAction* ScanItem = nullptr;
  QAction* ShowScannerSettingItem = nullptr;
  QAction* ScanColourItem = nullptr;
  QAction* ScanGreyItem = nullptr;
  QAction* ScanResolutionItem = nullptr;
  void SaveOptionsNow();
  // The menu's check marks as the options file set them.
  void ShowOptionChecks();

  ExtractorCommandLine commandLine_;
  ExtractorEngine& engine_;
  ResultsServices& results_;
  ExtractorState state_;
  std::unique_ptr<MainWindowBatchUi> batchUi_;
  std::unique_ptr<MainWindowEngineUi> engineUi_;
  std::unique_ptr<MainWindowDataHost> dataHost_;
  OptionsWindow* optionsWindow_ = nullptr;  // the options window
  std::unique_ptr<RegistrationWorkflow> registration_;
  void ConnectRegistration(QMenu* dataProcess);
  // The results items of the menu, and what the results side reaches through this window.
  void BuildResultsItems(QMenu* results);
  void ConnectResultsCommands();
  QAction* PostProcessItem = nullptr;
  QAction* ReportSpeedDialItem = nullptr;
  QAction* VerificationSpeedDialItem = nullptr;
  std::unique_ptr<BatchRunner> runner_;
  // The messages HoldBatchMessage holds while a batch runs from Extract; none otherwise.
  struct HeldMessages {
    std::vector<std::string> Batch;    // the batch's own, in order
    std::vector<std::string> Results;  // results not made, said after the batch's own
  };
  std::optional<HeldMessages> heldMessages_;
  // Says the held messages in one message and stops holding.
  void SayHeldMessages();
  // Set while the window puts a sheet on show by itself (the first sheet of a batch opened
  // for review), not at the user's choice.
  bool showingByItself_ = false;
  bool FirstActivationPending = true;
  bool exitSaved_ = false;
  int exitCode_ = 0;
  std::string lastOpenFolder_;  // OpenDialog1's file name
  // What start-up could not read of the files kept between runs, told at first activation.
  std::vector<std::string> startupNotes_;
  // Why the program folder's options file could not be read at the start (empty when it was
  // read or is missing); the next batch reads it again.
  std::string programOptionsUnreadable_;

  // The window's controls; their object names are what tests and lookups find them by.
  QToolBar* TemplateBar = nullptr;
  QComboBox* RecentTemplates = nullptr;
  QLabel* TemplatePathLabel = nullptr;
  QCheckBox* UseAsDefaultBox = nullptr;
  QToolButton* ExtractTool = nullptr;
  QToolButton* ScanTool = nullptr;
  QToolButton* VerifyTool = nullptr;
  QToolButton* ExportTool = nullptr;
  // "@": opens the anchor settings window (shown for developers, see ShowsAnchorWindowButton).
  QToolButton* AnchorSettingsButton = nullptr;
  QAction* anchorSettingsAction_ = nullptr;
  QDialog* anchorSettings_ = nullptr;
  void ShowAnchorSettingsButton() { anchorSettingsAction_->setVisible(true); }  // once shown, stays shown
  QMenu* ExtractMenuPopup = nullptr;
  QAction* ExtractItem = nullptr;
  QAction* ExtractLastScannedItem = nullptr;
  QPushButton* ReExtractButton = nullptr;
  QPushButton* AutoSenseButton = nullptr;
  QTabWidget* MainTabs = nullptr;
  QWidget* DataProcessPage = nullptr;
  QWidget* SheetListPanel = nullptr;
  QLabel* StartHintLabel = nullptr;
  QListWidget* SheetList = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QPushButton* SearchButton = nullptr;
  QMenu* SheetListMenu = nullptr;
  QAction* DeleteSheetItem = nullptr;
  QAction* MultipleSelectItem = nullptr;
  QAction* DeleteSelectedItem = nullptr;
  QMenu* MoveToPageMenu = nullptr;
  QAction* MoveToPageMenuItem = nullptr;
  std::vector<QAction*> MoveToPageItems;
  QAction* ItemLimitItem = nullptr;
  QAction* DuplicateTemplateItem = nullptr;
  QToolBar* ReviewBar = nullptr;
  QToolButton* OpenScannedButton = nullptr;
  QAction* OpenScannedItem = nullptr;
  QToolButton* ShowCheckedButton = nullptr;
  QAction* IdEntryItem = nullptr;
  QAction* TextEntryItem = nullptr;
  QAction* BarcodeEntryItem = nullptr;
  QAction* NumberEntryItem = nullptr;
  QAction* DeleteAllItem = nullptr;
  QAction* DoubleIdsItem = nullptr;
  QAction* EmptyAnswerItem = nullptr;
  QAction* MultipleAnswerItem = nullptr;
  QAction* SecondaryIdItem = nullptr;
  QAction* ColourSourceItem = nullptr;
  bool SavedReExtractOnClick = false;
  // Whether the current template is a page of a multi-page set with several pages listed.
  int MovePageCount = 0;
  QScrollArea* PageScroll = nullptr;
  QLabel* PagePicture = nullptr;
  QLabel* StatusPanels[6] = {};
  QAction* AreaCheckerItem = nullptr;
  QAction* AutoReverseItem = nullptr;
  QAction* ReExtractOnClickItem = nullptr;
  QAction* WithVerificationItem = nullptr;
  QAction* AutosaveCheckedItem = nullptr;
  QAction* FinalItem = nullptr;
  QAction* JoinItem = nullptr;
  QAction* MultiRankItem = nullptr;
  QAction* IdVerificationItem = nullptr;
  QAction* RegVerificationItem = nullptr;
};

}  // namespace qvr
