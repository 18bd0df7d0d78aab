#pragma once
// "Add_Katalog Multiple", formerly TAdd_Katalog: the other pages of a multi-page set, ticked to
// append their catalogues to the Data window's raw grid. A thin view over SiblingCatalogues.
#include <QDialog>

#include <functional>

#include "results/commands/siblings.h"

class QCheckBox;
class QListWidget;

namespace qvr {

class DataWindowState;

class SiblingCataloguesDialog : public QDialog {
  Q_OBJECT
 public:
  SiblingCataloguesDialog(DataWindowState& data, QWidget* parent = nullptr);
  // Checks the open project and shows the window (not modal); a project that is not a
  // multi-page one is told and nothing is shown.
  void ShowForProject();
  // "OK": the ticked pages appended, then closed.
  void AppendTickedCatalogues();

  // Runs after OK changed the raw grid (the Data window shows it again).
  std::function<void()> RawGridChanged;

  SiblingCatalogues State;
  QListWidget* PageList = nullptr;
  QCheckBox* InvertBox = nullptr;

 private:
  void ShowList();
  void PullTicks();

  DataWindowState& data_;
};

}  // namespace qvr
