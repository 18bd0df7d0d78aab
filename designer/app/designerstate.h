#pragma once
// What the designer's main window owns, as plain state that runs without a display: the
// design, the selection and clipboard lists, the armed creation, the program folder and
// what lastwork.txt remembers, and the small start-up rules of the program.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/app/undolog.h"
#include "designer/app/viewtransform.h"
#include "designer/file/designfile.h"

namespace qvr {

// What lastwork.txt tells the program at start: the open dialog's file and folder, and
// the remembered "Strong Border For Printing".
struct LastWork {
  std::vector<std::string> Lines;  // the file's lines
  std::string OpenFileName;        // file name part of line 1
  std::string OpenInitialFolder;   // its folder, or the program folder without the file
  bool StrongBorderDefault = false;
  // Why the file was not read when something is there that cannot be (a folder, a link
  // loop); empty otherwise.
  std::string Unread;
};

// Reads folder/lastwork.txt. A missing file leaves the dialog in the program folder; a
// line 2 that begins with "1" turns the strong border on.
LastWork ReadLastWork(const std::filesystem::path& designerFolder);
// Writes the two lines: the current design path and "1"/"0" for the strong border.
bool WriteLastWork(const std::filesystem::path& designerFolder, const std::string& designPath,
                   bool strongBorder);

// The program that "Call QVR Extractor" starts: the designer's title with its first
// upper-case "E" made "X", in the designer's folder; a file of that name with a leading
// "_" is preferred. No extension is added.
std::filesystem::path ExtractorProgram(const std::filesystem::path& programFolder,
                                       std::string_view applicationTitle);

// True when the folder exists or could be made with all its parents.
bool EnsureFolder(const std::filesystem::path& path);

// Developer marker files in the program folder.
inline constexpr const char* kTraceMarker = "qvr.ctr";         // trace window, with the token
inline constexpr const char* kFeatureMarker = "qvre.fitur";     // "Fitur" and "OMR"
inline constexpr const char* kViewAidsMarker = "qvre.view";     // "Normal1" and "pic"
inline constexpr const char* kTraceToken = "qvr-trace-on";
// Tracing is on when qvr.ctr exists in the folder and, read as comma text, holds the token.
// When something is there that cannot be read (a link loop, a link to nothing) why receives
// the message that names it; it is emptied otherwise.
bool TraceEnabled(const std::filesystem::path& designerFolder, std::string* why = nullptr);
// Whether a marker file of that name is in the folder. A marker is a name, whatever it leads
// to, so a link that leads nowhere or round in a loop still switches its aids on; note then
// receives a message that names it and says so (emptied otherwise), as the other files the
// program looks at when it starts are named when they cannot be read.
bool MarkerPresent(const std::filesystem::path& folder, std::string_view name, std::string* note);

// The history file: the program's own name with ".history", in the program folder.
std::filesystem::path HistoryFile(const std::filesystem::path& designerFolder,
                                  std::string_view applicationTitle);

// Developer marker for "Normal1", "pic", the undo log's developer view (the "Log" button) and the
// snapshot view, beside kTraceMarker in the program folder.
inline constexpr const char* kDeveloperMarker = "qvre.dev";

// ---- naming and geometry rules of placed objects -------------------------------------

// "7" -> "007", "42" -> "042", 1000 -> "1000".
std::string ZeroPad3(int n);
// True when a live or deleted object holds the name, in any letter case.
bool NameExists(const DesignDocument& doc, std::string_view name);
// The name a new object of the type gets: prefix + three digits, the first ID and name grid
// bare "ID" and "IDNAME", barcodes "IDBARCODE...", image crops (picture subtype 9) "IDPIC...".
std::string UniqueObjectName(const DesignDocument& doc, int type, int subtype);
// The name a deleted object takes: underscores before its name, one more while the name is
// taken; past 41 a counter after the name keeps it free. Always begins with "_".
std::string DeletedObjectName(const DesignDocument& doc, const std::string& name);
// Puts the object on the grid when snapping is on and its type snaps.
void SnapObjectToGrid(PlacedObject& o, int gridSize, bool snapOn);
// The size rules of a type after a resize step (box one row, date 6 to 8 cells, ID and
// name grids as tall as their texts), then the cell counts from the size.
void ApplyResizeRules(PlacedObject& o, int gridSize);
// What a resize handle (1..8, 0 for the frame itself) does to a rectangle when it moved by
// (dL, dT).
struct SizeRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const SizeRect&, const SizeRect&) = default;
};
SizeRect ApplyHandleTag(SizeRect r, int tag, int dL, int dT);

// What the Properties window plugs in (each may be left empty).
struct PropertiesHooks {
  std::function<void(int index)> ShowObjectProperties;  // fill from object i, events muted
  std::function<void(const std::vector<std::string>& names)> FillObjectCombo;
  std::function<void(bool visible)> SetVisible;
  // Gives the keyboard to the row the window shows as the one being edited.
  std::function<void()> TakeKeys;
};

struct DesignerState {
  DesignDocument Design;
  // Selected object indices as decimal text, in the order of selection; the first is the one
  // the Properties window shows. An index is never listed twice.
  std::vector<std::string> SelectionList;
  std::vector<std::string> SavedSelection;
  // Names of the objects taken by the last Copy (names stay right when the order changes).
  std::vector<std::string> ClipboardList;
  // The object taken by the last Copy or Paste: the main menu's Paste needs one.
  std::string ClipboardObject;
  std::vector<int> UndeleteStack;
  int PendingType = -1;
  int PendingSubtype = 0;
  bool SnapToGrid = true;  // "&Snap to grid"

  // The view of the canvas and the zoom text that is its lasting state.
  ViewTransform View;
  std::string ZoomText = "100 %";
  int ZoomIndex = kDefaultZoomIndex;
  int CanvasWidth = 780;   // the canvas widget's client size
  int CanvasHeight = 1080;
  int RulerOffsetX = 16;   // the rulers' shift, in canvas pixels
  int RulerOffsetY = 16;
  struct SavedViewState {
    WorldRect WorldWindow;
    int WorldWidth = 0, WorldHeight = 0;
    std::string ZoomText;
    int RulerOffsetX = 0, RulerOffsetY = 0;
  } SavedView;

  UndoLog Log;

  // Called after every change of the selection (the Properties window follows it).
  std::vector<std::function<void()>> SelectionChangedHooks;
  PropertiesHooks Properties;
  // Redraws object i on the canvas (set by the window; empty without a display).
  std::function<void(int)> RepaintObject;
  // The whole design was replaced: another opened, closed, a new one started, or an undo or
  // redo step rebuilt it. The canvas is rebuilt, and the windows that edit one design (the
  // Extras editor) close with the design they edit.
  std::function<void()> DesignReplaced;

  int CurrentLayer = 0;
  std::filesystem::path DesignerFolder;  // where lastwork.txt and the history file live
  bool StrongBorderDefault = false;
  bool FirstActivationDone = false;
  bool OmrLettersMode = false;
  bool DesignOpen = false;  // the design commands are on
  LastWork LastWorkFile;
  std::vector<std::string> RecentDesigns;  // the recent list's items
  // Files the program looks at when it starts (the last work, the history, the developer
  // markers) that are there but could not be read or lead nowhere: one message each, for
  // the window to show once it is up.
  std::vector<std::string> UnreadFiles;
  // The design last opened or written to a file (`CurrentDesignPath` of lastwork.txt): it
  // outlives Close and New, so the next start offers it again.
  std::string LastDesignPath;

  // Main window creation: the program folder and what lastwork.txt remembers.
  void Start(const std::filesystem::path& designerFolder);
  // First activation: the lists, an empty design laid out on a full page, the history.
  // Later calls do nothing.
  void FinishFirstActivation();
  // Empties the design as closing it does.
  void CloseDesign();
  // Opens a design file; on failure the current design stays and error says why. On
  // success the path enters the recent list.
  bool OpenDesign(const std::filesystem::path& path, std::string* error);
  // Puts the current design's path first in the recent list and saves the first 21
  // entries to the history file; a path already listed exactly so changes nothing.
  void AddToHistory();

  // ---- selection ----
  bool HasSelection() const { return !SelectionList.empty(); }
  bool SingleSelection() const { return SelectionList.size() == 1; }
  bool MultiSelection() const { return SelectionList.size() >= 2; }
  int FirstSelected() const;
  int SelectedAt(int k) const;
  bool IsSelected(int i) const;
  std::vector<int> SelectedIndices() const;
  std::vector<std::string> SelectedNames() const;
  // Appends i unless it is selected already.
  void SelectObject(int i);
  void DeselectObject(int i);
  void ClearSelection();
  void SaveSelection();
  void RestoreSelection();
  // The object at i, or nullptr past the list.
  PlacedObject* ObjectAt(int i) const;
  int ObjectCount() const { return static_cast<int>(Design.ObjectList.size()); }
  int IndexOfName(std::string_view name) const;
  // Selects the first object of that (trimmed) name alone; false when there is none.
  bool SelectObjectByName(std::string_view name);
  void NotifySelectionChanged();
  // Names of the visible objects, for the Properties window's list.
  std::vector<std::string> ObjectComboNames() const;
  // Shown on a layer that is ticked and not deleted.
  bool ObjectShown(int i) const;

  // ---- view ----
  // Zoom from the zoom text (a text without a number keeps the zoom), grid and screen grid
  // from the settings, world window scaled. Returns false when the text was refused.
  bool ApplyZoomState();
  // 100 % with the window at the page's corner (what the preview and the outputs expect).
  void ResetZoom();
  // 100 % with the window the canvas size (New, print, "Normal1").
  void ZoomToActualSize();
  // The canvas was resized to w x h.
  void CanvasResized(int w, int h);
  // The "Custom Size" question (filled in by the Extras editor): true with the typed page
  // size when it was confirmed.
  std::function<bool(PageSize& size)> AskCustomSize;
  // Asks the custom page size; when confirmed the page and the custom size take it, the
  // page is laid out as custom (region 4) and the Extras size rows follow. False when the
  // question was cancelled or cannot be asked: the page stays as it was.
  bool AskCustomPageSize();
  void SaveView();
  void RestoreView();
  // The page frame in canvas pixels, one grid cell inside the page edge.
  WorldRect PageFrameOnCanvas() const;
  // The object's rectangle in canvas pixels.
  SizeRect ObjectCanvasRect(int i) const;

  // ---- creation ----
  void SetPendingType(int type, int subtype = 0);
  // Creates an object of the armed type from a dragged rectangle in canvas pixels, selects
  // it and returns its index; -1 when nothing is armed. A barcode takes text and kind.
  int CreateObjectFromDrag(int x1, int y1, int x2, int y2, const std::string& barcodeText = "",
                           const std::string& barcodeKind = "");

  // ---- editing commands ----
  // Hides the object and renames it as deleted; returns it.
  PlacedObject& DeleteObject(int i);
  void DeleteSelection();
  void Copy();
  // Copies every clipboard object one grid cell down and right; returns the new indices.
  std::vector<int> Paste();
  void SendToBack();
  void BringToFront();
  // Text becomes title and title becomes text; false when nothing changed.
  bool SnapText();
  // Empties the design for a new one (after the caller settled unsaved changes).
  void NewDesign(bool fromToolButton);

  // ---- undo ----
  // Logs the design as it is now under the label.
  void TakeSnapshot(const std::string& label);
  // Rebuilds the design from entry index; false when its text could not be read.
  bool RestoreUndoEntry(int index);
  bool Undo();
  bool Redo();
};

}  // namespace qvr
