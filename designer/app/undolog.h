#pragma once
// The undo list: every state of the design kept whole, as its design text, with the
// selection, the clipboard and the zoom text of that moment. Undo and redo move the selected
// entry and the design is rebuilt from that entry's text; there is no per-action inverse.
//
// The selection and the clipboard are kept as object names: a rebuilt design has no deleted
// objects, so positions in the object list would point at other objects.
#include <functional>
#include <string>
#include <vector>

namespace qvr {

struct UndoSlot {
  std::vector<std::string> Lines;      // the design text
  std::vector<std::string> Selection;  // names of the selected objects, first selected first
  std::vector<std::string> Clipboard;  // names of the copied objects
  std::string Zoom;                    // the zoom text
};

class UndoLog {
 public:
  // The entry list: one action label per entry; entry i owns slot i.
  std::vector<std::string> Labels;
  int Current = -1;  // the selected entry, -1 for none
  // Slots outlive dropped entries: a later entry at the same place reuses the slot.
  std::vector<UndoSlot> Slots;
  std::vector<std::string> LastSnapshot;  // the design text stored last
  bool UndoEnabled = true;   // logging adds entries only while on
  bool SnapshotMode = false; // on while a snapshot is taken or rebuilt
  bool UndoAfterSave = false;  // "Undo After Save": the list survives a save

  // Called when "open" or "new*" emptied the list (the main window shows its undo panel),
  // and after every change of the list or its selected entry.
  std::function<void()> OnEmptiedByOpen;
  std::function<void()> OnChanged;

  // Adds an entry for an action. A label beginning with "-" comes from the sheet settings
  // and gets no object name; "open" and "new*" empty the list first. Nothing is added while
  // logging is off or when the text equals the one stored last. Returns true when an entry
  // was added.
  bool LogAction(std::string label, const std::vector<std::string>& text,
                 const std::vector<std::string>& selection,
                 const std::vector<std::string>& clipboard, const std::string& zoom);

  bool CanUndo() const;
  bool CanRedo() const;
  // Moves the selected entry one back (the first stays) or, with none selected, to the one
  // before the last. Returns the entry to restore, or -1 when there is nothing to do.
  int Undo();
  // Moves one forward; -1 when there is no next entry.
  int Redo();
  // After a file was written: the list is emptied unless "Undo After Save" is checked.
  void ClearAfterSave();
  // Empties the entry list (slots stay for reuse) and forgets the last text.
  void Clear();
  // The selected entry's slot, or nullptr.
  const UndoSlot* SelectedSlot() const;
  // The selected entry's design text as comma text, "kosong" when none is selected.
  std::string SelectedSnapshotText() const;

 private:
  void Changed() {
    if (OnChanged) OnChanged();
  }
};

}  // namespace qvr
