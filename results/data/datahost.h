#pragma once
// What the Data window asks of the program around it: the main window's sheet list,
// options file, menus and messages. The extractor fills these in; headless runs and tests
// use the do-nothing defaults or a recording host.
#include <optional>
#include <string>
#include <vector>

namespace qvr {

class ExtractorOptions;

class DataWindowHost {
 public:
  virtual ~DataWindowHost() = default;

  // A message box for the user.
  virtual void ShowMessage(const std::string& /*text*/) {}
  // A result is not made: a result file (score list, keys, right/wrong list, the template's
  // weights) could not be written, or a file the results rest on (the answer keys, the
  // weight file) is there but cannot be read, so they are made without it; the text names
  // the file and says why.
  // A message box for the user; a batch run that closes by itself also counts it in its exit
  // status.
  virtual void ResultNotMade(const std::string& text) { ShowMessage(text); }
  // A scoring found no answer key (no key sheet read, no typed key) and judged every sheet
  // without one: no error, the scores stand as the formula gives them. Told once for a
  // catalogue as written; the window shows it in the Data window's status line, a batch run
  // without a window says it on standard error.
  virtual void NoAnswerKey(const std::string& /*text*/) {}
  // A line in the status bar (where a page was written that no program opened).
  virtual void ShowStatus(const std::string& /*text*/) {}
  // Whether the signed-in user holds a right ("Print", ...). Runs without the main window
  // work as the default user, who holds every right.
  virtual bool HasRight(const std::string& /*right*/) const { return true; }

  // Reads the options file of the template's folder into the options window; sets the
  // Data window's AntiMinus box without re-scoring.
  virtual void LoadOptions(const std::string& /*templatePath*/) {}
  // Writes the options file into the folder of the template (the program folder when the
  // path is empty), AntiMinus included.
  virtual void SaveOptions(const std::string& /*templatePath*/) {}

  // The main window shows its data tab.
  virtual void ShowDataTab() {}
  // The main window loads the batch's sheet list (with the folder's options first when
  // asked) and puts the template on its recent list.
  virtual void LoadSheetList(const std::string& /*templatePath*/, bool /*loadOptions*/) {}
  virtual void AddToRecents(const std::string& /*templatePath*/) {}
  // True while the main window's sheet list is empty (a reload then does nothing).
  virtual bool SheetListEmpty() const { return false; }
  // A project opened, its sheet list loaded and put on the recent list: it is the main
  // window's current template from now on, the one every later command works on, whichever
  // side opened it.
  virtual void ProjectOpened(const std::string& /*templatePath*/) {}
  // The main window's scanning, re-extraction, final-result and checked-sheet commands
  // and its result tool bar, on for every page type that is scored.
  virtual void SetResultCommandsOn(bool /*on*/) {}
  virtual void ApplyMenuStyle() {}
  // The main window's "Secondary ID" menu item.
  virtual void SetSecondaryIdItemEnabled(bool /*enabled*/) {}
  // The main window's "Message NoKey" check.
  virtual bool MessageNoKey() const { return false; }
  // The main window's "Duplicate QVR" item (needs keys.txt).
  virtual void EnableDuplicate() {}
  // The key ID of the template as the main window's template loader read it.
  virtual std::string TemplateKeyId() const { return "000"; }
  // The options state: scoring reads its settings ("Max Score=10", "Show rounded score",
  // ...) and the AntiMinus box is kept in it. None in headless runs, where the Data
  // window's own copy (DataWindowState::Options) stands.
  virtual ExtractorOptions* Options() { return nullptr; }
  // The main window's sheet list, one catalogue line per sheet.
  virtual std::vector<std::string> SheetList() const { return {}; }
  // Selects line index of the sheet list, shows that sheet and the sheet-list panel.
  virtual void ShowSheet(int /*index*/) {}
  // "Verify" of the raw page or of the catalogue window: one column's values with their
  // sheets' review keys into the review window's Verify tab, captioned after the column, the
  // review panel shown; toScanPage turns the main window to its scan page as well.
  virtual void ShowVerifyList(const std::string& /*column*/, const std::vector<std::string>& /*values*/,
                              const std::vector<std::string>& /*keys*/, bool /*toScanPage*/) {}
  // The registration table: the name registered for an ID, when a table is open and a
  // record's key field equals the ID.
  virtual std::optional<std::string> RegisteredName(const std::string& /*id*/) const { return std::nullopt; }
  // Reads the sheet of line index of the sheet list again (the main window's re-extract);
  // false when it was not read.
  virtual bool ReExtractSheet(int /*index*/) { return false; }
};

// A shared host that does nothing.
DataWindowHost& NullDataWindowHost();

}  // namespace qvr
