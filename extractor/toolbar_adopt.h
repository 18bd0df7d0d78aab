#pragma once
// The big drop-down buttons of the main window's tool bar, without widgets.
//
// Each button offers a family of commands in its drop-down menu and stands for one of them:
// a press on the button runs the command it stands for and changes nothing else. A command
// chosen from the menu, or run by code with no sender (the post-processing script), first
// makes the button stand for it: the button takes its caption, its item is hidden from the
// menu (the button already offers it) and the item of the command the button stood for
// before is shown again. The choice lasts until another command is chosen.
#include <string>
#include <vector>

namespace qvr {

// Where the click of a command came from.
enum class ClickSource {
  ToolButton,  // a press on a tool button: never adopts
  MenuItem,    // an item of a menu
  Code,        // a call without sender
};

class PopupButtonModel {
 public:
  // Adds a menu item: name is the item's object name, caption its text. Returns its index.
  // Items may be added at any time; a new item is shown.
  int AddItem(const std::string& name, const std::string& caption);
  // The item with that name, or -1.
  int Find(const std::string& name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name(int item) const { return items_.at(static_cast<size_t>(item)).name; }
  const std::string& ItemCaption(int item) const {
    return items_.at(static_cast<size_t>(item)).caption;
  }
  bool Visible(int item) const { return items_.at(static_cast<size_t>(item)).visible; }

  // The button takes the item over: its caption and its command; the item is hidden and the
  // first item whose caption equals the button's previous caption is shown again. Taking
  // over the item the button already stands for changes nothing (it stays hidden). Also the
  // start state: at start each button stands for its own item, hidden in its menu.
  void Adopt(int item);
  // A command's click: adopts its item unless the click came from a tool button. Returns the
  // item whose work runs.
  int Click(int item, ClickSource source);
  // A press on the button: the item it stands for (-1 when none); nothing changes.
  int Press() const { return current_; }

  int Current() const { return current_; }
  // The button's caption: the caption of the last item adopted.
  const std::string& Caption() const { return caption_; }

 private:
  struct Item {
    std::string name;
    std::string caption;
    bool visible = true;
  };
  std::vector<Item> items_;
  int current_ = -1;
  std::string caption_;
};

}  // namespace qvr
