#pragma once
// The File commands that move a design between the canvas and the disk (Save, Save As,
// Open, Close, leaving the program) as one headless flow: every question goes through the
// prompts the window plugs in, so the same rules run under test with scripted answers.
//
// A design is only ever left after the user agreed: Cancel stops the command, and "Yes"
// goes on only when the save really happened (a cancelled Save As or a failed write keeps
// the design, its path and Modified).
#include <functional>
#include <string>
#include <string_view>

#include "designer/app/designerstate.h"
#include "engine/core/files.h"

namespace qvr {

enum class Reply { Yes, No, Cancel };

struct FilePrompts {
  // A confirmation with Yes and No, and Cancel when withCancel.
  std::function<Reply(const std::string& question, bool withCancel)> Ask;
  // The save dialog ("QVR File (*.qvr)", suffix "qvr"): the chosen path, empty on Cancel.
  std::function<std::string(const std::string& startFile)> ChooseSaveName;
  std::function<void(const std::string&)> ShowMessage;
};

// The name the save dialog holds for the design: its file, or "Anonim" for a new design.
std::string DesignFileName(const DesignerState& s);

// The design file name with the page tag: when the first shown page-number object (not
// deleted, on a shown layer) has number N and the path does not hold "[N]" yet, the path
// without its extension + "[N]" + ".qvr"; otherwise the path as it is.
std::string PageFileName(const DesignerState& s, const std::string& path);

// The message that names every checklist option (of the objects not deleted) that has no
// value part and so will read as an empty value on every sheet, one line each, with how
// options are written; empty when there is none. Saving and printing show it.
std::string EmptyChecklistOptionsMessage(const DesignDocument& d);

// Writes the design to path, then its pictures when it has any; the undo list is emptied
// unless "Undo After Save" is on. False (with a message) when the file was not written;
// after a write, the message of EmptyChecklistOptionsMessage when it has one.
bool WriteDesign(DesignerState& s, const std::string& path, FilePrompts& p);

// Save: under the current name with its page tag, or Save As for a design never saved. A
// page-tagged name other than the current file asks before it replaces an existing file.
// True when the design is on disk.
bool SaveDesign(DesignerState& s, FilePrompts& p);
// Save As: the save dialog, the page tag, "... Already Exist ! Overwrite ?" for an existing
// file (replaced only once the new one is written whole), then the recent list.
bool SaveDesignAs(DesignerState& s, FilePrompts& p);

// The question before a modified design is left: "<name>  is Modified. " CR LF CR LF and the
// tail, with Yes, No and Cancel. True when the caller may go on (No, or Yes with a
// successful save); a design without changes goes on at once.
bool SettleUnsavedChanges(DesignerState& s, FilePrompts& p,
                          std::string_view tail = " Save it?");

// Why a file the user chose to read (a design, a picture) cannot be read, empty when it can:
// something there that is no such file (a pipe, a device, a folder, a link loop) is called
// what it is, with the reason the checked file reader gives; only a path with nothing there
// "does not exist".
std::string WhyChosenFileUnreadable(const std::string& path, FileKind kind);

// Opens a design file after the question (Open, the recent list, a dropped file). A path
// that names no file is refused with a message before anything is asked; a file that
// cannot be read keeps the current design. True when the design was opened.
bool OpenDesignFile(DesignerState& s, FilePrompts& p, const std::string& path);

// Close: the question, then the design is emptied. False when the user kept the design.
bool CloseDesignFile(DesignerState& s, FilePrompts& p);

// Leaving the program: the question, then lastwork.txt. False when the window stays open;
// then nothing is written.
bool LeaveProgram(DesignerState& s, FilePrompts& p);

}  // namespace qvr
