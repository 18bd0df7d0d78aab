#pragma once
// "Groups Dialog", formerly TGroupDialog: composes the group grid's columns from the raw-data
// columns, with a rule per part, and fills the Data window's group grid on OK. A thin view over
// GroupDefinitions.
#include <QDialog>
#include <functional>
#include <string>

#include "results/analysis/groups.h"

class QCheckBox;
class QListWidget;
class QSlider;
class QTableWidget;

namespace qvr {

class DataWindowState;

class GroupsDialog : public QDialog {
  Q_OBJECT
 public:
  GroupsDialog(DataWindowState& data, QWidget* parent = nullptr);

  // "Grouping" of the Data window: the dialog emptied and the raw grid's column names
  // listed. The caller shows it.
  void spClearClick();
  void FillSourceList(const std::vector<std::string>& names);
  void spLoadClick();
  void spSaveClick();
  // Builds sgGROUP from sgRAWDATA (numbered) and closes with Accepted.
  void OKClick();
  void CancelClick() { reject(); }
  void SrcListClick(const std::string& name);
  void AddAllClick();
  // "rule": edits the rule of the current cell through AskRule.
  void RuleClick();
  void MoveRow(bool up);
  void ShowRuleClick();
  void Refresh();

  // Asks for a rule text ("Edit Rule", "Rule"); false on Cancel. A prompt box by default.
  std::function<bool(std::string&)> AskRule;

  GroupDefinitions State;
  QListWidget* SrcList = nullptr;
  QTableWidget* sg = nullptr;
  QTableWidget* RULE = nullptr;
  QCheckBox* ShowRule = nullptr;
  QCheckBox* WithoutNumber = nullptr;
  QSlider* TrackBar1 = nullptr;

 private:
  void ShowGrid(QTableWidget* view, const StringGrid& grid);

  DataWindowState& data_;
  bool showing_ = false;
};

}  // namespace qvr
