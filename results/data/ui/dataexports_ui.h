#pragma once
// The Data window's exports and raw-data tools: "Save XML", the text exports and saved
// results, the raw-data tools and the range-group catalogue, put into the window's tool bars
// and popups. A child of the window (found with findChild); the work is done by the
// headless commands in results/commands.
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "results/commands/rangegroup.h"
#include "results/commands/rawdatatools.h"
#include "results/commands/textexports.h"

class QAction;
class QMenu;

namespace qvr {

class DataWindow;
class XmlReportWindow;
class MarkerEditorWindow;

class DataWindowExports : public QObject {
  Q_OBJECT

 public:
  explicit DataWindowExports(DataWindow& form);
  ~DataWindowExports() override;

  // ---- Handlers (the names the menus refer to) ----
  void SaveXml();                 // "Save XML": SideBySideGrid as XML
  void SaveIdFinalScores();        // id_score.txt
  void EditRangeGroups();                // "Set Range Group"
  void ApplyRangeGroups();          // "Apply Range Group"
  void SaveRawData();              // "Save Rawdata"
  void LoadRawData();              // "Load Rawdata"
  void VerifySelection();              // "Verify"
  void AddAverageRow();
  void AddScoresByOrder();                 // "Add Result From DataView"
  void AddScoresById();   // by ID
  void AddCatalogueById();     // another catalogue by ID (a file chosen)
  void AddCatalogueByTime();  // another catalogue by scanning time
  void EditClassMarks();
  void ShowMultiPageList();
  // Analysis popup.
  void SaveAnalysisAsText();
  void SendAnalysisToCustomProgram();
  // Group popup.
  void SaveGroupsAsText();
  void SendGroupsToCustomProgram();
  void ExportGroupsToDbf();
  void ExportGroupsToXml();
  void SaveGroupCatalogue();
  void SaveGroupsAsScoreFile();
  // The page lists of a multi-page set for the hidden auto-group buttons: the catalogues of
  // the later ticked pages. The multi-page view fills this in; nothing happens without it.
  std::function<std::vector<std::filesystem::path>()> SiblingCatalogues;
  // Shows the page-folder overview (the auto-group commands end with it).
  std::function<void()> ShowPageOverview;
  void AutoGroupById();
  void AutoGroupByTime();

  // ---- Hooks (dialogs and the outside, replaced by tests) ----
  struct FileAsk {
    bool save = false;
    std::string title, folder, name, filter, defaultExt;
  };
  // The chosen path; empty is Cancel. Default: a file dialog.
  std::function<std::string(const FileAsk&)> ChooseFile;
  // The average's column choice; false is Cancel. Default: the AverageSelection window.
  std::function<bool(const std::vector<std::string>& names, std::vector<bool>& ticked)> ChooseColumns;
  // Where the Verify list goes; by default the host's review window.
  std::function<void(const VerifyList&)> ShowVerifyList;
  std::optional<VerifyList> LastVerifyList;
  // The rectangle of the raw grid's selection (left column, top and bottom rows).
  std::function<void(int& col, int& top, int& bottom)> RawSelection;
  // Where written files are opened and programs started.
  void SetLauncher(FileLauncher* launcher) { launcher_ = launcher ? launcher : &defaultLauncher_; }
  // The folder "out" of a page-type-5 list lands in (the current folder by default).
  std::filesystem::path StartupFolder;

  RawDataTools Tools;
  RangeGroupCatalogue Ranges;
  XmlReportWindow& XmlWindow();
  MarkerEditorWindow& RangeEditor();
  MarkerEditorWindow& ClassEditor();

  // The menu of the group grid (attached to the group grid's view where there is one).
  QMenu* GroupMenu = nullptr;
  QAction* SaveXmlItem = nullptr;

 private:
  void Install();
  void Refresh();
  std::string CustomProgram() const;
  std::string Choose(FileAsk ask);
  void HandOff(const std::optional<std::filesystem::path>& file);

  DataWindow& window_;
  FileLauncher defaultLauncher_;
  FileLauncher* launcher_ = &defaultLauncher_;
  XmlReportWindow* xml_ = nullptr;
  MarkerEditorWindow* rangeEditor_ = nullptr;
  MarkerEditorWindow* classEditor_ = nullptr;
};

}  // namespace qvr
