#include "designer/app/undolog.h"

#include "engine/core/commatext.h"
#include "engine/core/tokens.h"

namespace qvr {

bool UndoLog::LogAction(std::string label, const std::vector<std::string>& text,
                        const std::vector<std::string>& selection,
                        const std::vector<std::string>& clipboard, const std::string& zoom) {
  bool fromSettings = false;
  if (!label.empty() && label[0] == '-') {
    label.erase(0, 1);
    fromSettings = true;
  }
  const std::string lower = LowerCase(label);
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
  if (ItemIndex >= 0 && ItemIndex + 1 < static_cast<int>(lbx.size()))
    lbx.resize(static_cast<size_t>(ItemIndex) + 1);
  if (!fromSettings && !selection.empty()) label += "  " + selection.front();
  lbx.push_back(label);
  ItemIndex = static_cast<int>(lbx.size()) - 1;
  UndoSlot slot{text, selection, clipboard, zoom};
  if (ItemIndex < static_cast<int>(Slots.size()))
    Slots[static_cast<size_t>(ItemIndex)] = std::move(slot);
  else
    Slots.push_back(std::move(slot));
  LastSnapshot = text;
  Changed();
  return true;
}

bool UndoLog::CanUndo() const { return lbx.size() >= 2 && ItemIndex > 0; }

bool UndoLog::CanRedo() const {
  return lbx.size() >= 2 && ItemIndex >= 0 && ItemIndex + 1 < static_cast<int>(lbx.size());
}

int UndoLog::Undo() {
  if (lbx.size() < 2) return -1;
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(lbx.size()))
    ItemIndex = static_cast<int>(lbx.size()) - 2;
  else if (ItemIndex > 0)
    --ItemIndex;
  Changed();
  return ItemIndex;
}

int UndoLog::Redo() {
  if (lbx.size() < 2 || ItemIndex < 0) return -1;
  if (ItemIndex + 1 >= static_cast<int>(lbx.size())) return -1;
  ++ItemIndex;
  Changed();
  return ItemIndex;
}

void UndoLog::ClearAfterSave() {
  if (undo_aftersave) return;
  Clear();
  Changed();
}

void UndoLog::Clear() {
  lbx.clear();
  ItemIndex = -1;
  LastSnapshot.clear();
}

const UndoSlot* UndoLog::SelectedSlot() const {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(lbx.size()) ||
      ItemIndex >= static_cast<int>(Slots.size()))
    return nullptr;
  return &Slots[static_cast<size_t>(ItemIndex)];
}

std::string UndoLog::SelectedSnapshotText() const {
  const UndoSlot* slot = SelectedSlot();
  if (!slot) return "kosong";
  return JoinCommaText(slot->Lines);
}

}  // namespace qvr
