#pragma once
// The post-processing script, formerly TPostProcess: an ordered list of report and export
// actions, each ticked or not, kept as postpro.txt in the folder of the current template. The
// main window runs the ticked ones after each batch of its Extract command and on "Post
// Process"; the options window's "Post Processing Script" opens the editor.
//
// File format: one action per line, in list order; a line whose first character is "-" is a
// ticked action, the text following the "-" directly; any other line an unticked action.
// Blank lines are dropped on reading; texts are kept exactly (not trimmed), so a text with a
// trailing blank is no longer an action. A folder without the file has the default actions,
// none ticked.
//
// Every action runs through the same command the user would choose; the script only adds
// their order and the automatic start. The commands are a table of named entries, so the
// script runs the same against the real commands or a test's fakes.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qvr {

// The action texts, in the order of the default script.
const std::vector<std::string>& PostProcessActions();

// The script file of a template: postpro.txt in its folder (an existing file of that name in
// another letter case is used).
std::filesystem::path ScriptPath(const std::string& templatePath);

struct ScriptItem {
  std::string Text;
  bool Ticked = false;
  bool operator==(const ScriptItem&) const = default;
};

// Items from the lines of a script file.
std::vector<ScriptItem> ParseScript(const std::vector<std::string>& lines);
// The lines of a script file for the items.
std::vector<std::string> ScriptLines(const std::vector<ScriptItem>& items);

// The commands a script can run, by action text.
class PostProcessCommands {
 public:
  // Adds (or replaces) the command of an action text.
  void Add(const std::string& actionText, std::function<void()> run);
  // The command an item's text names: compared upper-cased, whole and untrimmed; null when
  // the text names none.
  const std::function<void()>* Find(const std::string& itemText) const;
  bool Empty() const { return table_.empty(); }

 private:
  std::vector<std::pair<std::string, std::function<void()>>> table_;  // upper-cased keys
};

class PostProcessScript {
 public:
  // ---- What the script needs from around it ----
  // The main window's current template (empty: none open).
  std::function<std::string()> CurrentTemplatePath;
  // Shows the editor modally over cl; true when it closed through SaveFromEditor.
  std::function<bool(PostProcessScript&)> ShowEditor;
  // A message box for the user.
  std::function<void(const std::string&)> ShowMessage;
  PostProcessCommands Commands;

  // The script as last loaded or edited.
  std::vector<ScriptItem> Items;

  // cl from the current template's file, or the defaults when it has none.
  void LoadScript();
  // cl written to the file, replacing it whole; false (the user told, the old file intact)
  // when it cannot be written.
  bool SaveScript();
  // Loads the script and shows the editor; true when it was closed with OK and saved.
  bool EditScript();
  // The editor's OK: the script saved; false (the editor stays open) when not written.
  bool SaveFromEditor();
  // Loads the script from the file again and runs every ticked action in list order. An
  // action that fails is reported by its command (or, when it throws, with its message)
  // and the next action still runs. Nothing runs without a current template.
  void RunPostProcessing();

 private:
  std::string TemplatePath() const;
  void Tell(const std::string& text) const;
  bool ok_ = false;
};

}  // namespace qvr
