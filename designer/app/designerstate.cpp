/*
 * Keeps the designer's start-up files and the lifetime of one design. Free functions read and
 * write lastwork.txt, find the extractor program and the history file, and test marker files by
 * name. DesignerState::Start reads lastwork.txt, and FinishFirstActivation, which runs once,
 * empties the design through CloseDesign and loads the recent list from the history file.
 * OpenDesign replaces the design from a file with undo logging paused, clears the per-design
 * lists, resets the zoom, adds the path to the history and logs the first undo entry. Messages
 * about files that exist but cannot be read collect in UnreadFiles.
 */
#include "designer/app/designerstate.h"

#include <algorithm>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

LastWork ReadLastWork(const fs::path& designerFolder) {
  LastWork w;
  w.OpenInitialFolder = designerFolder.string();
  const auto lines = ReadLines(designerFolder / "lastwork.txt", FileKind::Settings, &w.Unread);
  if (!lines) return w;
  w.Lines = *lines;
  if (!w.Lines.empty()) {
    const fs::path recent(w.Lines[0]);
    if (recent.has_filename()) {
      w.OpenFileName = recent.string();
      w.OpenInitialFolder = recent.parent_path().string();
    }
  }
  if (w.Lines.size() >= 2) w.StrongBorderDefault = !w.Lines[1].empty() && w.Lines[1][0] == '1';
  return w;
}

bool WriteLastWork(const fs::path& designerFolder, const std::string& designPath,
                   bool strongBorder) {
  return WriteLinesAtomic(designerFolder / "lastwork.txt", {designPath, strongBorder ? "1" : "0"});
}

// Only the first upper-case E changes, so a title "AbcEdE" gives "AbcXdE". The "_" name wins only
// when it is a regular file; otherwise the bare name is returned whether or not it exists.
fs::path ExtractorProgram(const fs::path& programFolder, std::string_view applicationTitle) {
  std::string name(applicationTitle);
  if (const size_t e = name.find('E'); e != std::string::npos) name[e] = 'X';
  const fs::path preferred = programFolder / ("_" + name);
  std::error_code ec;
  if (fs::is_regular_file(preferred, ec)) return preferred;
  return programFolder / name;
}

// Errors go to ec and are ignored, and the last is_directory check alone decides, so a folder that
// appears between the calls still counts.
bool EnsureFolder(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool TraceEnabled(const fs::path& designerFolder, std::string* why) {
  const auto bytes = ReadFileBytes(designerFolder / kTraceMarker, FileKind::Settings, why);
  if (!bytes) return false;
  // Each comma-separated item must equal the token exactly; a missing or unreadable file means
  // tracing is off.
  for (const std::string& item : SplitCommaText(*bytes))
    if (item == kTraceToken) return true;
  return false;
}

bool MarkerPresent(const fs::path& folder, std::string_view name, std::string* note) {
  const fs::path path = folder / name;
  if (note) note->clear();
  // Only the name is tested here; PathExists then tells whether it leads anywhere, and its failure
  // only fills note without changing the true result.
  if (!NameExists(path)) return false;
  std::string why;
  if (!PathExists(path, &why) && note && !why.empty())
    *note = why + " Its name alone switches on the developer aids it stands for.";
  return true;
}

fs::path HistoryFile(const fs::path& designerFolder, std::string_view applicationTitle) {
  return designerFolder / (std::string(applicationTitle) + ".history");
}

void DesignerState::Start(const fs::path& designerFolder) {
  SelectionList.clear();
  ClipboardList.clear();
  StrongBorderDefault = false;
  DesignerFolder = designerFolder;
  LastWorkFile = ReadLastWork(designerFolder);
  StrongBorderDefault = LastWorkFile.StrongBorderDefault;
  if (!LastWorkFile.Unread.empty()) UnreadFiles.push_back(LastWorkFile.Unread);
}

void DesignerState::CloseDesign() {
  DesignDocument empty = Design.EmptyCopy();
  empty.Extras.ClearExtras();
  empty.CurrentDesignPath.clear();
  empty.Pictures.ResetPictures();
  empty.Modified = false;
  Design = std::move(empty);
  ClipboardList.clear();
  ClipboardObject.clear();
  SelectionList.clear();
  UndeleteStack.clear();
  Log.Clear();
  // Without a page there is nothing to draw an armed type on.
  PendingType = -1;
  PendingSubtype = 0;
  DesignOpen = false;
  if (DesignReplaced) DesignReplaced();
  NotifySelectionChanged();
}

void DesignerState::FinishFirstActivation() {
  if (FirstActivationDone) return;
  FirstActivationDone = true;
  UndeleteStack.clear();
  // Emptying the design here means the first page layout starts from an empty design with empty
  // lists.
  CloseDesign();
  Design.Modified = false;
  Design.ApplyPageLayout(0, "Form1.FormActivate");
  PendingType = -1;
  std::string why;
  if (const auto lines = ReadLines(HistoryFile(DesignerFolder, Design.ApplicationTitle), FileKind::Settings, &why))
    RecentDesigns = *lines;
  if (!why.empty()) UnreadFiles.push_back(why);
  Design.Pictures.ResetPictures();
  Design.ResetZoom();
}

bool DesignerState::OpenDesign(const fs::path& path, std::string* error) {
  if (path.empty()) return true;
  // Rebuilding the design logs nothing; the "open" entry below starts the undo list.
  Log.UndoEnabled = false;
  // On failure undo logging is switched back on before returning, and the selection, clipboard and
  // view keep their state.
  if (!ReadDesignFile(Design, path, error)) {
    Log.UndoEnabled = true;
    return false;
  }
  LastDesignPath = Design.CurrentDesignPath;
  ClipboardList.clear();
  ClipboardObject.clear();
  SelectionList.clear();
  UndeleteStack.clear();
  PendingType = -1;
  DesignOpen = true;
  ZoomIndex = kDefaultZoomIndex;
  ZoomText = "100 %";
  ApplyZoomState();
  AddToHistory();
  Log.UndoEnabled = true;
  if (DesignReplaced) DesignReplaced();
  NotifySelectionChanged();
  TakeSnapshot("open");
  return true;
}

void DesignerState::AddToHistory() {
  // Paths keep their spelling: on this system two spellings can be two files.
  const std::string& name = Design.CurrentDesignPath;
  if (name.empty()) return;
  for (const std::string& recent : RecentDesigns)
    if (recent == name) return;
  RecentDesigns.insert(RecentDesigns.begin(), name);
  const size_t count = std::min<size_t>(RecentDesigns.size(), 21);
  WriteLinesAtomic(HistoryFile(DesignerFolder, Design.ApplicationTitle),
                   std::vector<std::string>(RecentDesigns.begin(), RecentDesigns.begin() + count));
}

}  // namespace qvr
