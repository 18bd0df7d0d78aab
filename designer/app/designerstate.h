#pragma once
// What the designer's main window owns, as plain state that runs without a display: the
// design, the selection and clipboard lists, the armed creation, the program folder and
// what lastwork.txt remembers, and the small start-up rules of the program.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "designer/file/designfile.h"

namespace qvr {

// What lastwork.txt tells the program at start: the open dialog's file and folder, and
// the remembered "Strong Border For Printing".
struct LastWork {
  std::vector<std::string> lines;  // the hidden list `lastwork`
  std::string OpenFileName;        // file name part of line 1
  std::string OpenInitialFolder;   // its folder, or the program folder without the file
  bool StrongBorderDefault = false;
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
inline constexpr const char* kTraceToken = "qvr-trace-on";
// Tracing is on when qvr.ctr exists in the folder and, read as comma text, holds the token.
bool TraceEnabled(const std::filesystem::path& designerFolder);

// The history file: the program's own name with ".history", in the program folder.
std::filesystem::path HistoryFile(const std::filesystem::path& designerFolder,
                                  std::string_view applicationTitle);

struct DesignerState {
  DesignDocument Design;
  std::vector<std::string> SelectionList;  // selected object indices as decimal text
  std::vector<std::string> ClipboardList;
  std::vector<int> UndeleteStack;
  int PendingType = -1;
  int PendingSubtype = 0;
  int CurrentLayer = 0;
  std::filesystem::path DesignerFolder;  // where lastwork.txt and the history file live
  bool StrongBorderDefault = false;
  bool FirstActivationDone = false;
  bool OmrLettersMode = false;
  bool DesignOpen = false;  // the design commands are on
  LastWork lastwork;
  std::vector<std::string> RecentDesigns;  // ComboBox1's items

  // Main window creation: the program folder and what lastwork.txt remembers.
  void FormCreate(const std::filesystem::path& designerFolder);
  // First activation: the lists, an empty design laid out on a full page, the history.
  // Later calls do nothing.
  void FormActivate();
  // Empties the design as closing it does.
  void CloseDesign();
  // Opens a design file; on failure the current design stays and error says why. On
  // success the path enters the recent list.
  bool OpenDesign(const std::filesystem::path& path, std::string* error);
  // Puts the current design's path first in the recent list and saves the first 21
  // entries to the history file; a path already listed (ignoring case) changes nothing.
  void AddToHistory();
};

}  // namespace qvr
