/*
 * Keeps the undo list as whole design snapshots. LogAction appends a labelled entry and fills the
 * slot at its index, reusing a slot left behind by dropped entries. Undo and Redo only move
 * Current, and SelectedSlot hands back the state to rebuild. Most changes end in Changed, which
 * calls OnChanged when it is set.
 */
#include "designer/app/undolog.h"

#include "engine/core/commatext.h"
#include "engine/core/tokens.h"

namespace qvr {

bool UndoLog::LogAction(std::string label, const std::vector<std::string>& text,
                        const std::vector<std::string>& selection,
                        const std::vector<std::string>& clipboard, const std::string& zoom) {
  bool fromSettings = false;
  // The leading "-" is stripped before the open check, and it also keeps the object name off the
  // label further down.
  if (!label.empty() && label[0] == '-') {
    label.erase(0, 1);
    fromSettings = true;
  }
  const std::string lower = LowerCase(label);
  // Clear also forgets LastSnapshot, so the opened design's text can be logged as the new first
  // entry.
  if (lower.find("open") != std::string::npos || lower == "new*") {
    Clear();
    if (lower == "new*") label = "new";
    if (OnEmptiedByOpen) OnEmptiedByOpen();
  }
  if (!UndoEnabled) {
    Changed();
    return false;
  }
  if (text == LastSnapshot) {
    Changed();
    return false;
  }
  // A new action after undo drops the states that redo would have reached.
  if (Current >= 0 && Current + 1 < static_cast<int>(Labels.size()))
    Labels.resize(static_cast<size_t>(Current) + 1);
  // For example "rows" with a selection starting at J001 becomes "rows  J001".
  if (!fromSettings && !selection.empty()) label += "  " + selection.front();
  Labels.push_back(label);
  Current = static_cast<int>(Labels.size()) - 1;
  UndoSlot slot{text, selection, clipboard, zoom};
  // After an undo from entry 3 to entry 1 and a new action, Labels is cut to two entries and the
  // new entry overwrites Slots[2].
  if (Current < static_cast<int>(Slots.size()))
    Slots[static_cast<size_t>(Current)] = std::move(slot);
  else
    Slots.push_back(std::move(slot));
  LastSnapshot = text;
  Changed();
  return true;
}

bool UndoLog::CanUndo() const { return Labels.size() >= 2 && Current > 0; }

bool UndoLog::CanRedo() const {
  return Labels.size() >= 2 && Current >= 0 && Current + 1 < static_cast<int>(Labels.size());
}

int UndoLog::Undo() {
  if (Labels.size() < 2) return -1;
  // With no valid selection, 5 entries give entry 3; at entry 0 the selection stays and 0 is still
  // returned.
  if (Current < 0 || Current >= static_cast<int>(Labels.size()))
    Current = static_cast<int>(Labels.size()) - 2;
  else if (Current > 0)
    --Current;
  Changed();
  return Current;
}

int UndoLog::Redo() {
  if (Labels.size() < 2 || Current < 0) return -1;
  if (Current + 1 >= static_cast<int>(Labels.size())) return -1;
  ++Current;
  Changed();
  return Current;
}

void UndoLog::ClearAfterSave() {
  if (UndoAfterSave) return;
  Clear();
  Changed();
}

void UndoLog::Clear() {
  Labels.clear();
  Current = -1;
  LastSnapshot.clear();
}

const UndoSlot* UndoLog::SelectedSlot() const {
  if (Current < 0 || Current >= static_cast<int>(Labels.size()) ||
      Current >= static_cast<int>(Slots.size()))
    return nullptr;
  return &Slots[static_cast<size_t>(Current)];
}

std::string UndoLog::SelectedSnapshotText() const {
  const UndoSlot* slot = SelectedSlot();
  if (!slot) return "kosong";
  return JoinCommaText(slot->Lines);
}

}  // namespace qvr
