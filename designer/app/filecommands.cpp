/*
 * Runs the File commands against a DesignerState, sending every question, save dialog and message
 * through the FilePrompts callbacks the caller plugs in. SaveDesign and SaveDesignAs both pass the
 * target name through PageFileName and an overwrite question before WriteDesign. WriteDesign
 * writes the design, then its pictures, then records the path and clears the undo log.
 * SettleUnsavedChanges is the gate that Open, Close and leaving the program pass first. A Yes
 * there runs SaveDesign, so a cancelled or failed save stops the caller, and LeaveProgram ends by
 * writing the last-work record.
 */
#include "designer/app/filecommands.h"

#include <system_error>

#include "designer/file/pictures.h"
#include "designer/render/layout.h"
#include "engine/core/files.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// With no ShowMessage wired, the text is simply dropped.
void Tell(FilePrompts& p, const std::string& text) {
  if (p.ShowMessage) p.ShowMessage(text);
}

// A missing Ask answers Cancel, so a caller that wires no question stops every command that would
// ask instead of going on.
Reply Ask(FilePrompts& p, const std::string& question, bool withCancel) {
  return p.Ask ? p.Ask(question, withCancel) : Reply::Cancel;
}

// The error_code overload keeps a path that cannot be examined from throwing; such a path counts
// as not existing, so no overwrite question is asked for it.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

// "<name> Already Exist !" CR LF " Overwrite ? ": true when the file may be replaced.
bool MayReplace(FilePrompts& p, const std::string& name) {
  return Ask(p, name + " Already Exist !\r\n Overwrite ? ", false) == Reply::Yes;
}

}  // namespace

std::string DesignFileName(const DesignerState& s) {
  return s.Design.CurrentDesignPath.empty() ? "Anonim" : s.Design.CurrentDesignPath;
}

// Only the first page-number object that ObjectShown accepts decides the tag; later ones are never
// looked at. The tag test is a plain substring search, so a "[3]" anywhere in the path, a folder
// name included, counts as already tagged.
std::string PageFileName(const DesignerState& s, const std::string& path) {
  for (int i = 0; i < s.ObjectCount(); ++i) {
    const PlacedObject* o = s.ObjectAt(i);
    if (o->ObjectType != otPageNumber || !s.ObjectShown(i)) continue;
    const std::string tag = "[" + std::to_string(o->Number) + "]";
    if (path.find(tag) != std::string::npos) return path;
    fs::path tagged(path);
    // With no argument, replace_extension drops only the last extension, so exam.v2.qvr becomes
    // exam.v2[3].qvr, and /s/exam with no extension gains .qvr here.
    tagged.replace_extension();
    return tagged.string() + tag + ".qvr";
  }
  return path;
}

// The closing hint is appended once, after all option lines, and only when at least one line was
// found.
std::string EmptyChecklistOptionsMessage(const DesignDocument& d) {
  std::string message;
  for (const auto& o : d.ObjectList) {
    if (o->IsDeleted() || o->ObjectType != otChecklist) continue;
    for (const std::string& option : ChecklistOptionsReadingEmpty(
             o->ObjectText, o->Cols, o->Rows, o->SpaceX, o->SpaceY, o->Horizontal))
      message += "Checklist " + o->Name + ": option \"" + option +
                 "\" has no value part and will read as an empty value.\r\n";
  }
  if (!message.empty())
    message += "Double-click the checklist and type one option a line, written value.label, for "
               "example 1.A.";
  return message;
}

// LastDesignPath and the undo log change only after the design file is written, so a false return
// leaves both as they were.
bool WriteDesign(DesignerState& s, const std::string& path, FilePrompts& p) {
  std::string error;
  if (!WriteDesignFile(s.Design, path, &error)) {
    Tell(p, error);
    return false;
  }
  // The design itself is on disk; a picture pass that fails leaves it without pictures.
  if (s.Design.HasPictures && !SavePictures(s.Design, path, &error)) Tell(p, error);
  // LeaveProgram prefers this path over the current design path when it writes the last-work
  // record.
  s.LastDesignPath = path;
  s.Log.ClearAfterSave();
  // The checklist warning comes after the save and never stops it; the result is still true.
  if (const std::string empty = EmptyChecklistOptionsMessage(s.Design); !empty.empty()) Tell(p, empty);
  return true;
}

bool SaveDesign(DesignerState& s, FilePrompts& p) {
  const std::string current = s.Design.CurrentDesignPath;
  // A path still holding the placeholder name counts as never saved, so it goes to the save dialog
  // instead of being written to a file called Anonim.
  if (current.empty() || current == "Anonim") return SaveDesignAs(s, p);
  const std::string name = PageFileName(s, current);
  // Only a tagged name that differs from the current file is checked; saving again under the
  // current name replaces it without a question.
  if (name != current && FileExists(name) && !MayReplace(p, name)) return false;
  return WriteDesign(s, name, p);
}

bool SaveDesignAs(DesignerState& s, FilePrompts& p) {
  std::string start = s.Design.CurrentDesignPath;
  if (start.empty()) {
    const fs::path folder = s.LastWorkFile.OpenInitialFolder.empty()
                                ? s.DesignerFolder
                                : fs::path(s.LastWorkFile.OpenInitialFolder);
    // Example: with no initial folder recorded, a designer folder D gives the start name
    // D/Anonim.qvr.
    start = (folder / "Anonim.qvr").string();
  }
  std::string chosen = p.ChooseSaveName ? p.ChooseSaveName(start) : std::string();
  if (chosen.empty()) return false;
  // Example: a chosen name exam becomes exam.qvr before the page tag is added, so the overwrite
  // check below sees the final name.
  if (!fs::path(chosen).has_extension()) chosen += ".qvr";
  const std::string name = PageFileName(s, chosen);
  // The old file is replaced only once the new one is written whole.
  if (FileExists(name) && !MayReplace(p, name)) return false;
  if (!WriteDesign(s, name, p)) return false;
  // Only a written Save As adds to the recent list; a plain Save never does.
  s.AddToHistory();
  return true;
}

bool SettleUnsavedChanges(DesignerState& s, FilePrompts& p, std::string_view tail) {
  if (!s.Design.Modified) return true;
  // The tail is appended as given, so callers supply its leading space.
  const std::string question = DesignFileName(s) + "  is Modified. \r\n\r\n" + std::string(tail);
  switch (Ask(p, question, true)) {
    case Reply::Cancel:
      return false;
    case Reply::No:
      return true;
    // Yes runs the full Save, so a design never saved opens the save dialog, and a Cancel there
    // returns false and keeps the caller from leaving the design.
    case Reply::Yes:
      return SaveDesign(s, p);
  }
  // Reached only for a Reply value outside the three cases, which then counts as Cancel.
  return false;
}

std::string WhyChosenFileUnreadable(const std::string& path, FileKind kind) {
  const std::string why = CheckFileToRead(path, kind);
  if (why.empty() || NameExists(path)) return why;
  return path + " does not exist";
}

bool OpenDesignFile(DesignerState& s, FilePrompts& p, const std::string& path) {
  if (path.empty()) return false;
  // The file is checked before the unsaved-changes question, so a bad path is refused without
  // asking anything.
  if (const std::string why = WhyChosenFileUnreadable(path, FileKind::Template); !why.empty()) {
    Tell(p, why);
    return false;
  }
  if (!SettleUnsavedChanges(s, p)) return false;
  std::string error;
  if (!s.OpenDesign(path, &error)) {
    Tell(p, error);
    return false;
  }
  return true;
}

bool CloseDesignFile(DesignerState& s, FilePrompts& p) {
  if (!SettleUnsavedChanges(s, p)) return false;
  s.CloseDesign();
  return true;
}

bool LeaveProgram(DesignerState& s, FilePrompts& p) {
  if (!SettleUnsavedChanges(s, p)) return false;
  // LastDesignPath wins whenever it is set; the current design path is used only when it is empty.
  const std::string& last =
      s.LastDesignPath.empty() ? s.Design.CurrentDesignPath : s.LastDesignPath;
  WriteLastWork(s.DesignerFolder, last, s.StrongBorderDefault);
  return true;
}

}  // namespace qvr
