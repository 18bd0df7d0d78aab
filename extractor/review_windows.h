#pragma once
// The review lists docked beside the sheet list: the review window with its counted tabs
// (Bad ID, Warning, Check, Multiple, Empty, Out of Range, Verify, Kcode), the frame-error
// list and the double-ID list. Thin views over ReviewLists; a click on an entry asks the
// main window to show that sheet. The review window was formerly TDaftarjelek, the Verify
// list formerly Teditraw, the Secondary ID setting formerly TSecondaryID, the frame-error
// list formerly TboxError and the double-ID list formerly TDouble1.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "engine/katalog/katalog.h"

class QListWidget;
class QTabWidget;

namespace qvr {

class VerifyListView;

class ReviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ReviewWindow(ReviewLists& lists, QWidget* parent = nullptr);
  // Shows the lists and the counted captions; the window is visible when any list has an
  // entry.
  void UpdateTabs();
  // The Verify tab is the active page (the compile then leaves the lists alone).
  bool IsVerifyActive() const;
  void ClearVerify();
  // A verification of one column: its values with the sheets' review keys, the tab
  // captioned "Verify <column> (<count>)" and made the active page.
  void ShowVerify(const std::string& column, const std::vector<std::string>& values,
                  const std::vector<std::string>& keys);
  // The batch's four list files into Bad ID, Warning, Check and Out of Range (a missing
  // file empties its list); the visited marks are forgotten.
  void LoadLists(const std::string& templatePath);
  // Writes the four list files; false when they cannot be written.
  bool SaveLists(const std::string& templatePath);
  // After the Multiple and Empty lists are rebuilt: the entry last clicked joins its
  // visited keys, and every visited entry gets " *".
  void MarkVisited();
  // A click on an entry: its review key.
  std::function<void(const std::string& key)> Jump;
  // Runs when the active tab changes (the Verify tab holds the compile off).
  std::function<void()> PageChanged;
  // The "x" button: the window closes and the review panel goes with it.
  std::function<void()> Closed;

  // The last click on the Multiple or Empty list: "ma" or "ea", and the key clicked.
  std::string LastReviewList;
  std::string LastMultipleKey;
  std::string LastEmptyKey;
  // Keys visited from the Multiple and Empty lists.
  std::vector<std::string> VisitedMultiple;
  std::vector<std::string> VisitedEmpty;

  QTabWidget* Tabs = nullptr;
  QListWidget* BadIdList = nullptr;
  QListWidget* WarningList = nullptr;
  QListWidget* CheckList = nullptr;
  QListWidget* MultipleList = nullptr;
  QListWidget* EmptyList = nullptr;
  QListWidget* OutOfRangeList = nullptr;
  VerifyListView* VerifyView = nullptr;  // the Verify list, inside the Verify tab
  QListWidget* VerifyValues = nullptr;   // its visible value list
  QWidget* KcodePage = nullptr;    // the "KCode" tab
  void SetKCodeCaption(const std::string& caption);
  // The Kcode check's sheets: their review keys in both lists of the Verify list, which
  // moves into the Kcode tab, captioned "KCode  (<count>)" and made the active page.
  void ShowKcode(const std::vector<std::string>& keys);

 private:
  // The Verify list back in its own tab (after it showed the Kcode check).
  void DockVerify();
  ReviewLists& lists_;
};

// The Verify list: for each listed sheet the value of one column with the sheet's
// review key in a hidden parallel list.
class VerifyListView : public QWidget {
  Q_OBJECT

 public:
  explicit VerifyListView(QWidget* parent = nullptr);
  // Fills both lists: values[i] belongs to the sheet of keys[i].
  void SetEntries(const std::vector<std::string>& values, const std::vector<std::string>& keys);
  // A click on a value: its key becomes VerifyKey and the sheet is shown.
  void JumpToValue(int row);
  // After a sheet was read again: when its image path holds VerifyKey, the selected row
  // takes the new value. True when a row was changed.
  bool TakeValue(const std::string& imagePath, const std::string& value);
  std::function<void(const std::string& key)> Jump;
  // The search text of the last click on the list.
  std::string VerifyKey;
  QListWidget* ValueList = nullptr;
  QListWidget* KeyList = nullptr;  // hidden
};

// "Secondary ID": never shown; its " IDNAME" choice ("Yes", "No") says whether the
// Data window shows the Secondary_ID column.
class SecondaryIdSetting {
 public:
  bool Yes() const { return choice_ == 0; }
  void SetYes(bool yes) { choice_ = yes ? 0 : 1; }
  int ItemIndex() const { return choice_; }

 private:
  int choice_ = 0;
};

// "Frame Error": review keys of the sheets whose frame was not found, each once.
class FrameErrorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FrameErrorWindow(QWidget* parent = nullptr);
  void ClearList();
  void Add(const std::string& key);
  // A sheet read again with its own corners leaves the list (hidden when it is empty).
  void Remove(const std::string& key);
  // The sheets of a sheet list whose lines say their frame was not found, in list order.
  void ShowSheets(const std::vector<std::string>& sheetLines);
  std::function<void(const std::string& key)> Jump;
  // After its "x" button closed the window.
  std::function<void()> Closed;
  QListWidget* KeyList = nullptr;
};

// "Double Check": IDs found on more than one sheet.
class DoubleIdWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DoubleIdWindow(QWidget* parent = nullptr);
  void FindDuplicates(const std::vector<std::string>& sheetLines, int idWidth);
  // Unless the Verify tab is active: the list again, the window shown only with entries.
  void CheckDuplicates(const std::vector<std::string>& sheetLines, int idWidth, bool verifyActive);
  std::function<void(const std::string& id)> Jump;
  // After its "x" button closed the window.
  std::function<void()> Closed;
  QListWidget* IdList = nullptr;
};

}  // namespace qvr
