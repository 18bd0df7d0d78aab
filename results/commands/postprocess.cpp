/*
 * Keeps the post-processing script, a list of action texts that are each ticked or not, in the
 * template folder's postpro.txt, and runs the ticked ones through a table of named commands.
 * ParseScript and ScriptLines convert between file lines and items, and a leading "-" marks a
 * tick. PostProcessScript reaches its surroundings only through the CurrentTemplatePath,
 * ShowEditor and ShowMessage callbacks; an unset callback counts as no template, no editor or no
 * message. EditScript loads Items and hands them to the editor, and it reports success only when
 * the editor's OK went through SaveFromEditor, which sets ok_.
 */
#include "results/commands/postprocess.h"

#include <exception>

#include "engine/core/files.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace fs = std::filesystem;

const std::vector<std::string>& PostProcessActions() {
  // The list is built once, on the first call, and then shared. None of its entries begins with
  // "-", so parsing it yields the default items, all unticked.
  static const std::vector<std::string> actions = {
      "Export to Text",
      "Export to Excel",
      "Export to DBF",
      "Export to XML",
      "Export Custom",
      "Save Result Evaluation",
      "Save ID+Final Score",
      "Save Question Analysis to Text",
      "Save Question Analysis to Custom",
      "Show Question Analysis 1",
      "Show Question Analysis 2",
      "Show Advance Analysis",
      "Show Advance Analysis Questionnaire 1",
      "Show Advance Analysis Questionnaire 2",
      "Show Advance Analysis Questionnaire 3",
      "Show Statistics",
      "Show Range Group",
      "Show Classification",
      "Show Remedial",
      "Save Grouping to Text",
      "Save Grouping to Custom",
  };
  return actions;
}

fs::path ScriptPath(const std::string& templatePath) {
  return ResolvePathNoCase(fs::path(templatePath).parent_path() / "postpro.txt");
}

std::vector<ScriptItem> ParseScript(const std::vector<std::string>& lines) {
  std::vector<ScriptItem> items;
  for (const std::string& line : lines) {
    // Lines that are only whitespace are dropped, but kept lines are not trimmed. line[0] is
    // therefore the raw first character, so "- Export to Excel" gives the text " Export to Excel",
    // which names no command.
    if (Trim(line).empty()) continue;
    if (line[0] == '-') {
      items.push_back({line.substr(1), true});
    } else {
      items.push_back({line, false});
    }
  }
  return items;
}

std::vector<std::string> ScriptLines(const std::vector<ScriptItem>& items) {
  std::vector<std::string> lines;
  lines.reserve(items.size());
  // Writes the prefix back for ticked items, so a ticked "X" becomes "-X" and parses again to the
  // same item.
  for (const ScriptItem& item : items) lines.push_back(item.Ticked ? "-" + item.Text : item.Text);
  return lines;
}

void PostProcessCommands::Add(const std::string& actionText, std::function<void()> run) {
  // Keys are upper-cased once here, so Find can compare by plain equality. The linear search keeps
  // insertion order and replaces an existing entry instead of adding a duplicate.
  const std::string key = UpperCase(actionText);
  for (auto& [k, f] : table_) {
    if (k == key) {
      f = std::move(run);
      return;
    }
  }
  table_.emplace_back(key, std::move(run));
}

const std::function<void()>* PostProcessCommands::Find(const std::string& itemText) const {
  const std::string key = UpperCase(itemText);
  for (const auto& [k, f] : table_)
    if (k == key) return f ? &f : nullptr;
  return nullptr;
}

std::string PostProcessScript::TemplatePath() const {
  return CurrentTemplatePath ? CurrentTemplatePath() : std::string();
}

void PostProcessScript::Tell(const std::string& text) const {
  if (ShowMessage) ShowMessage(text);
}

void PostProcessScript::LoadScript() {
  Items.clear();
  const std::string tpl = TemplatePath();
  if (tpl.empty()) {
    Items = ParseScript(PostProcessActions());
    return;
  }
  const fs::path path = ScriptPath(tpl);
  std::error_code ec;
  // Both a missing file and an error while checking for it (exists then returns false and ec takes
  // the error) fall back to the defaults without a message.
  if (!fs::exists(path, ec)) {
    Items = ParseScript(PostProcessActions());
    return;
  }
  const auto lines = ReadLines(path, FileKind::Template);
  // After the clear, Items stays empty on a read failure, so a run then does nothing.
  if (!lines) {
    Tell("Cannot read " + path.string());
    return;
  }
  Items = ParseScript(*lines);
}

bool PostProcessScript::SaveScript() {
  const std::string tpl = TemplatePath();
  if (tpl.empty()) {
    Tell("No template is open: the script belongs to a template's folder");
    return false;
  }
  const fs::path path = ScriptPath(tpl);
  // why carries the writer's own reason and is shown as it is.
  if (std::string why; !WriteLinesAtomic(path, ScriptLines(Items), DiskSync::Now, &why)) {
    Tell(why);
    return false;
  }
  return true;
}

bool PostProcessScript::EditScript() {
  // Reset first, so a save from an earlier edit does not count for this one. Only SaveFromEditor
  // sets it, and the value ShowEditor returns is ignored.
  ok_ = false;
  LoadScript();
  if (ShowEditor) ShowEditor(*this);
  return ok_;
}

bool PostProcessScript::SaveFromEditor() {
  ok_ = SaveScript();
  return ok_;
}

void PostProcessScript::RunPostProcessing() {
  // The file is read again each time: ticks left in the editor by a Cancel do not count.
  if (TemplatePath().empty()) return;
  LoadScript();
  // The loop walks a copy, so a command that changes Items, for instance by loading or editing the
  // script, does not disturb it.
  const std::vector<ScriptItem> items = Items;
  for (const ScriptItem& item : items) {
    if (!item.Ticked) continue;
    const std::function<void()>* run = Commands.Find(item.Text);
    // Ticked texts that name no command, such as steps the user typed in, are skipped without a
    // message.
    if (!run) continue;
    try {
      (*run)();
    } catch (const std::exception& e) {
      // One failed action does not keep the later ones from running.
      Tell(e.what());
    }
  }
}

}  // namespace qvr
