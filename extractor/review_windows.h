#pragma once
// The review lists docked beside the sheet list: the review window with its counted tabs
// (Bad ID, Warning, Check, Multiple, Empty, Out of Range, Verify, KCode), the frame-error
// list and the double-ID list. Thin views over ReviewLists; a click on an entry asks the
// main window to show that sheet.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "engine/katalog/katalog.h"

class QListWidget;
class QTabWidget;

namespace qvr {

class TDaftarjelek : public QWidget {
  Q_OBJECT

 public:
  explicit TDaftarjelek(ReviewLists& lists, QWidget* parent = nullptr);
  // Shows the lists and the counted captions; the window is visible when any list has an
  // entry.
  void UpdateTabs();
  // The Verify tab is the active page (the compile then leaves the lists alone).
  bool IsVerifyActive() const;
  void ClearVerify();
  // A click on an entry: its review key.
  std::function<void(const std::string& key)> Jump;

  QTabWidget* pages = nullptr;
  QListWidget* BadID = nullptr;
  QListWidget* gawat = nullptr;
  QListWidget* Ceker = nullptr;
  QListWidget* MA = nullptr;
  QListWidget* EAx = nullptr;
  QListWidget* Ranger = nullptr;
  QListWidget* lv = nullptr;  // the Verify list
  QWidget* KCode = nullptr;

 private:
  ReviewLists& lists_;
};

// "Frame Error": review keys of the sheets whose frame was not found.
class TboxError : public QWidget {
  Q_OBJECT

 public:
  explicit TboxError(QWidget* parent = nullptr);
  void ClearList();
  void Add(const std::string& key);
  std::function<void(const std::string& key)> Jump;
  QListWidget* lb = nullptr;
};

// "Double Check": IDs found on more than one sheet.
class TDouble1 : public QWidget {
  Q_OBJECT

 public:
  explicit TDouble1(QWidget* parent = nullptr);
  void FindDuplicates(const std::vector<std::string>& katalog1, int idWidth);
  // Unless the Verify tab is active: the list again, the window shown only with entries.
  void CheckDuplicates(const std::vector<std::string>& katalog1, int idWidth, bool verifyActive);
  std::function<void(const std::string& id)> Jump;
  QListWidget* Lb = nullptr;
};

}  // namespace qvr
