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
  void ClearGroups();
  void FillSourceList(const std::vector<std::string>& names);
  void LoadGroups();
  void SaveGroups();
  // Builds GroupGrid from RawGrid (numbered) and closes with Accepted.
  void BuildGroupGrid();
  void AddSourceColumn(const std::string& name);
  void AddAllSourceColumns();
  // "rule": edits the rule of the current cell through AskRule.
  void EditRule();
  void MoveRow(bool up);
  void ToggleRules();
  void Refresh();

  // Asks for a rule text ("Edit Rule", "Rule"); false on Cancel. A prompt box by default.
  std::function<bool(std::string&)> AskRule;

  GroupDefinitions State;
  QListWidget* SourceList = nullptr;
  QTableWidget* GroupGrid = nullptr;
  QTableWidget* RuleGrid = nullptr;
  QCheckBox* ShowRulesBox = nullptr;
  QCheckBox* WithoutNumberBox = nullptr;
  QSlider* NameWidthSlider = nullptr;

 private:
  void ShowGrid(QTableWidget* view, const StringGrid& grid);

  DataWindowState& data_;
  bool showing_ = false;
};

}  // namespace qvr
