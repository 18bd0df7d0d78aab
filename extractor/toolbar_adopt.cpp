#include "extractor/toolbar_adopt.h"

namespace qvr {

int PopupButtonModel::AddItem(const std::string& name, const std::string& caption) {
  items_.push_back({name, caption, true});
  return Count() - 1;
}

int PopupButtonModel::Find(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

void PopupButtonModel::Adopt(int item) {
  if (item < 0 || item >= Count()) return;
  const std::string previous = caption_;
  caption_ = items_[static_cast<size_t>(item)].caption;
  current_ = item;
  // The item the button stood for comes back first, so that taking over the same item
  // again (the script runs one export after every batch) leaves it hidden, and the menu
  // never offers what the button already does.
  for (Item& i : items_) {
    if (!previous.empty() && i.caption == previous) {
      i.visible = true;
      break;
    }
  }
  items_[static_cast<size_t>(item)].visible = false;
}

int PopupButtonModel::Click(int item, ClickSource source) {
  if (source != ClickSource::ToolButton) Adopt(item);
  return item;
}

}  // namespace qvr
