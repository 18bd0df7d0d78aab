#pragma once
// "Join Multiple Page" (JoinWindow, formerly TJoin) and "Multi Rank" (MultiRankWindow,
// formerly TMultiRank): the configuration table of projects, the result grid and, for the join,
// the strip of projects; thin views over JoinState and MultiRankState. Both print through the
// report and export a workbook.
#include <QMainWindow>
#include <functional>
#include <string>

#include "results/reports/multiproject.h"

class QAction;
class QGroupBox;
class QPushButton;
class QTableView;
class QTableWidget;

namespace qvr {

class ReportEngine;
class GridExports;

// What the two windows share: the configuration table and the result grid.
class ProjectListWindow : public QMainWindow {
  Q_OBJECT
 public:
  ProjectListWindow(std::vector<ProjectRow>& rows, StringGrid& result, GridSorter& sorter, ReportEngine& report,
                    GridExports& workbooks, QWidget* parent);

  // "Add" (while the Source_File column is current), "Delete", "..." and a click on Exclude.
  void AddProject();
  void DeleteProject();
  void ChangeProjectSource();
  void ToggleExclude(int row);
  void PreviewResult();
  void SendResultToWorkbook();
  void LoadConfiguration();
  void SaveConfiguration();
  virtual void Proceed() = 0;
  virtual void Refresh();

  // A file name for open or save (empty when cancelled); tests answer it.
  std::function<std::string(const QString& title, const QString& filter, const QString& start, bool save)>
      FileDialog;

  QGroupBox* ProjectPanel = nullptr;
  QTableWidget* ProjectGrid = nullptr;
  QTableWidget* CombinedGrid = nullptr;
  QPushButton* ChangeSourceButton = nullptr;
  QAction* ConfigurationMenu = nullptr;

 protected:
  virtual std::string& ConfigPath() = 0;
  virtual std::string Caption() const = 0;
  virtual bool LoadConfig(const std::string& path) = 0;
  virtual bool SaveConfig(const std::string& path) = 0;
  QMenu* FileMenu = nullptr;
  QWidget* TopPanel = nullptr;

 private:
  void PullTable();
  void SetSource(int row, const std::string& file);

  std::vector<ProjectRow>& rows_;
  StringGrid& result_;
  GridSorter& sorter_;
  ReportEngine& report_;
  GridExports& workbooks_;
  bool showing_ = false;
};

class JoinWindow : public ProjectListWindow {
  Q_OBJECT
 public:
  JoinWindow(JoinState& state, ReportEngine& report, GridExports& workbooks, QWidget* parent = nullptr);
  // "Join" of the main window: choose a configuration, read and join it (or start one with
  // the open template), show the window.
  void ChooseConfiguration(const std::string& currentTemplatePath);
  void Proceed() override;
  void Refresh() override;
  // A click on the strip: the project's first column is scrolled to.
  void ScrollToProject(int col);
  // The final result's threshold, written on the configuration's first line.
  std::function<std::string()> GlobalThreshold;

  QTableWidget* ProjectStrip = nullptr;
  // The view over the result's first two columns that stays when it scrolls sideways.
  QTableView* sgFixed = nullptr;

 protected:
  std::string& ConfigPath() override { return state_.JoinConfigPath; }
  std::string Caption() const override { return state_.Caption; }
  bool LoadConfig(const std::string& path) override { return state_.LoadConfiguration(path); }
  bool SaveConfig(const std::string& path) override;

 private:
  JoinState& state_;
};

class MultiRankWindow : public ProjectListWindow {
  Q_OBJECT
 public:
  MultiRankWindow(MultiRankState& state, ReportEngine& report, GridExports& workbooks, QWidget* parent = nullptr);
  void Proceed() override;
  void RankScores();

 protected:
  std::string& ConfigPath() override { return state_.RankConfigPath; }
  std::string Caption() const override { return state_.Caption; }
  bool LoadConfig(const std::string& path) override { return state_.LoadConfiguration(path); }
  bool SaveConfig(const std::string& path) override { return state_.SaveConfiguration(path); }

 private:
  MultiRankState& state_;
};

}  // namespace qvr
