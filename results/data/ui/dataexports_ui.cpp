/*
 * Adds export and raw-data actions to the Data window's tool bars and menus, and wires each one to
 * a handler. Each handler gathers its input, such as a chosen file, the grid selection or ticked
 * columns, and passes the work to Tools, Ranges or the free export functions. It then refreshes
 * the window when the data changed. The constructor runs Install once, which builds every action,
 * connects the classification callbacks and ties Refresh to the window's Refreshed signal. When
 * the std::function hooks are set they replace the Qt dialogs, and the XML and marker editor
 * windows are created on first use and then reused.
 */
#include "results/data/ui/dataexports_ui.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>

#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "engine/ui/dialogs.h"
#include "results/analysis/rangeeditor_window.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/data/ui/keydialogs.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/xml_report_window.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Cells of the raw grid's image-name columns are drawn in blue.
class ImageColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The header is row 0 of the same column, read back through the model. Row 0 keeps its normal
  // colour, so under a header such as "ImageName" (matched in any case) only rows 1 and below turn
  // blue.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString header = index.model()->index(0, index.column()).data().toString();
    if (index.row() > 0 && header.contains("image", Qt::CaseInsensitive))
      option->palette.setColor(QPalette::Text, Qt::blue);
  }
};

// The object name lets other code find the action later with findChild, as Refresh does with
// "MultiPageList1".
QAction* AddAction(QMenu* menu, const char* caption, const char* name) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

}  // namespace

// Tools is declared before Ranges, so it is constructed first and Ranges receives a finished
// object.
DataWindowExports::DataWindowExports(DataWindow& form)
    : QObject(&form), Tools(form.State()), Ranges(form.State(), Tools), window_(form) {
  setObjectName("DataWindowExports");
  std::error_code ec;
  // The error_code overload does not throw; if the current folder cannot be read, StartupFolder is
  // left as an empty path.
  StartupFolder = fs::current_path(ec);
  Install();
}

DataWindowExports::~DataWindowExports() = default;

void DataWindowExports::Install() {
  DataWindow& f = window_;
  // The lambda drops QAction::triggered's checked argument, so every handler is a plain member
  // function with no parameters.
  auto on = [this](QAction* a, void (DataWindowExports::*handler)()) {
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };

  // "Save XML" stands after "Print Preview" on the data view's tool bar.
  SaveXmlItem = new QAction("Save XML", f.DataViewBar);
  SaveXmlItem->setObjectName("tbSaveXML");
  f.DataViewBar->insertAction(f.ScoreInputsItem, SaveXmlItem);
  on(SaveXmlItem, &DataWindowExports::SaveXml);

  QMenu* view = f.DataViewMenu;
  on(AddAction(view, "Save ID + Final Score", "SaveIDFinalScore1"), &DataWindowExports::SaveIdFinalScores);
  on(AddAction(view, "Set Range Group", "set_range"), &DataWindowExports::EditRangeGroups);
  on(AddAction(view, "Apply Range Group", "Rangetruefalse1"), &DataWindowExports::ApplyRangeGroups);
  // This action is hidden and has no handler connected.
  AddAction(view, "Apply Range Group Questionaire", "JumlahGRoupKuesioner1")->setVisible(false);

  QToolBar* raw = f.RawBar;
  // "Save Rawdata" and "Load Rawdata" stand before "Hide Keys", the others after it.
  QAction* hideKeys = nullptr;
  // This looks for the action that hosts the HideKeysBox widget. If there is none, hideKeys stays
  // null and every tool is appended at the end.
  for (QAction* a : raw->actions())
    if (raw->widgetForAction(a) == static_cast<QWidget*>(f.HideKeysBox)) hideKeys = a;
  auto tool = [&](const char* caption, const char* name, void (DataWindowExports::*handler)(), bool visible) {
    QAction* a = new QAction(caption, raw);
    // Only ToolButton5 and ToolButton6 are placed before the hide-keys box; all the other tools
    // are appended.
    const bool before = std::string(name) == "ToolButton5" || std::string(name) == "ToolButton6";
    if (before && hideKeys) raw->insertAction(hideKeys, a);
    else raw->addAction(a);
    a->setObjectName(name);
    a->setVisible(visible);
    on(a, handler);
  };
  tool("Save Rawdata", "ToolButton5", &DataWindowExports::SaveRawData, true);
  tool("Load Rawdata", "ToolButton6", &DataWindowExports::LoadRawData, true);
  tool("Verify", "ToolButton9", &DataWindowExports::VerifySelection, true);
  // Both auto-group tools start hidden. Their handlers only refresh the window unless
  // SiblingCatalogues is set.
  tool("Auto Group by ID", "AutoGroupIDxxx", &DataWindowExports::AutoGroupById, false);
  tool("  Auto Group by Time  ", "SpeedButton1xxx", &DataWindowExports::AutoGroupByTime, false);

  QMenu* rawMenu = f.RawMenu;
  on(AddAction(rawMenu, "Average", "Average1"), &DataWindowExports::AddAverageRow);
  // The visible "Add Result From DataView" item runs the by-order append. The hidden sub-menu of
  // the same caption repeats by-ID and by-order, while "by Name" and "By Combination" have no
  // handler.
  on(AddAction(rawMenu, "Add Result From DataView", "AddResultFromDataVie1"), &DataWindowExports::AddScoresByOrder);
  QMenu* hidden = rawMenu->addMenu("Add Result From DataView");
  hidden->setObjectName("AddResultFromDataView1");
  hidden->menuAction()->setVisible(false);
  on(AddAction(hidden, "byID", "byID1"), &DataWindowExports::AddScoresById);
  on(AddAction(hidden, "by Order", "byOrder1"), &DataWindowExports::AddScoresByOrder);
  AddAction(hidden, "by Name", "byName1");
  AddAction(hidden, "By Combination", "ByCombination1");
  QMenu* others = rawMenu->addMenu("Add Result from Others Catalog");
  others->setObjectName("AddResultfromOthersCatalog1");
  on(AddAction(others, "by ID", "AddNameFromDataView1"), &DataWindowExports::AddCatalogueById);
  on(AddAction(others, "by Time Scanning", "AddMultiplebytimevalue1"),
     &DataWindowExports::AddCatalogueByTime);
  // The item is hidden but still connected, so triggering it programmatically opens the class
  // editor.
  QAction* klas = AddAction(rawMenu, "Set Klasifikasi", "SetKlasifikasi1");
  klas->setVisible(false);
  on(klas, &DataWindowExports::EditClassMarks);
  on(AddAction(rawMenu, "MultiPage List", "MultiPageList1"), &DataWindowExports::ShowMultiPageList);

  QMenu* analysis = f.AnalysisMenu->addMenu("Export to ...");
  analysis->setObjectName("Exportto2");
  on(AddAction(analysis, "Export to Text", "SavetoText2"), &DataWindowExports::SaveAnalysisAsText);
  on(AddAction(analysis, "Export Custom", "ExportCustom2"), &DataWindowExports::SendAnalysisToCustomProgram);

  // The group grid's menu: its view attaches it.
  GroupMenu = f.findChild<QMenu*>("PopupMenuGroup");
  // The window's existing "PopupMenuGroup" and its "Exportto1" sub-menu are reused when present,
  // so a second sub-menu is not created beside them.
  if (!GroupMenu) {
    GroupMenu = new QMenu(&f);
    GroupMenu->setObjectName("PopupMenuGroup");
  }
  QMenu* group = GroupMenu->findChild<QMenu*>("Exportto1");
  if (!group) {
    group = GroupMenu->addMenu("Export to ...");
    group->setObjectName("Exportto1");
  }
  on(AddAction(group, "Export to Text", "SavetoText1"), &DataWindowExports::SaveGroupsAsText);
  on(AddAction(group, "Export to DBF", "ExporttoDBF1"), &DataWindowExports::ExportGroupsToDbf);
  on(AddAction(group, "Export  to XML", "ExporttoXML1"), &DataWindowExports::ExportGroupsToXml);
  on(AddAction(group, "Export Custom", "ExportCustom1"), &DataWindowExports::SendGroupsToCustomProgram);
  on(AddAction(GroupMenu, "Save to ...", "Saveto1"), &DataWindowExports::SaveGroupCatalogue);
  on(AddAction(GroupMenu, "Save as *.HAS", "SaveasHAS1"), &DataWindowExports::SaveGroupsAsScoreFile);

  // The class sub-score catalogue joins the raw grid through these tools.
  if (f.Analyses) {
    ClassificationState& classes = f.Analyses->Classes;
    // These callbacks capture this and call into Tools. They must not run after this object is
    // destroyed, because they are left in place on Classes.
    classes.AppendCatalogueByOrder = [this](const fs::path& p) { return Tools.AppendCatalogueByOrder(p); };
    classes.AppendCatalogueById = [this](const fs::path& p) { return Tools.AppendCatalogueColumnsById(p); };
    classes.AppendScoresByOrder = [this] { return Tools.AppendScoresByOrder(); };
  }

  f.RawGrid->setItemDelegate(new ImageColumnDelegate(f.RawGrid));
  // "Save XML" follows the data being loaded, as the other data buttons do.
  connect(&f, &DataWindow::Refreshed, this, [this] { Refresh(); });
  Refresh();
}

void DataWindowExports::Refresh() {
  // MultiPageList is enabled only when PageType is exactly "4" or "5". It is disabled for every
  // other value, including an empty one.
  SaveXmlItem->setEnabled(window_.State().SaveXmlEnabled);
  if (QAction* multi = window_.RawMenu->findChild<QAction*>("MultiPageList1"))
    multi->setEnabled(window_.State().PageType == "4" || window_.State().PageType == "5");
}

XmlReportWindow& DataWindowExports::XmlWindow() {
  // DataFilePath is copied on every call, not only at creation, so the reused window always
  // follows the currently loaded file.
  if (!xml_) xml_ = new XmlReportWindow(&window_);
  xml_->DataFilePath = window_.State().DataFilePath;
  return *xml_;
}

MarkerEditorWindow& DataWindowExports::RangeEditor() {
  if (!rangeEditor_) rangeEditor_ = new MarkerEditorWindow(false, &window_);
  return *rangeEditor_;
}

MarkerEditorWindow& DataWindowExports::ClassEditor() {
  if (!classEditor_) classEditor_ = new MarkerEditorWindow(true, &window_);
  return *classEditor_;
}

// A set ChooseFile hook takes precedence over the dialog. With no hook, the start path joins
// folder and name, so "run" and "a.xml" give "run/a.xml". Open dialogs accept only existing files,
// and Cancel or an empty selection returns an empty string.
std::string DataWindowExports::Choose(FileAsk ask) {
  if (ChooseFile) return ChooseFile(ask);
  const QString start = QString::fromStdString((fs::path(ask.folder) / ask.name).string());
  QFileDialog dialog(&window_, QString::fromStdString(ask.title), start, QString::fromStdString(ask.filter));
  dialog.setAcceptMode(ask.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!ask.save) dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdString(ask.defaultExt));
  if (RunModal(dialog, &window_) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

std::string DataWindowExports::CustomProgram() const {
  // The program comes from the program folder's options only.
  ExtractorOptions* options = window_.State().Host().Options();
  // With no options object, the program name is empty.
  return options ? options->CustomExportProgram : std::string();
}

void DataWindowExports::HandOff(const std::optional<fs::path>& file) {
  // A write that failed yields nullopt, and nothing is launched.
  if (file) HandToCustomProgram(*launcher_, CustomProgram(), *file);
}

// ---- Data view ----

void DataWindowExports::SaveXml() {
  DataWindowState& s = window_.State();
  fs::path data(s.DataFilePath);
  fs::path name = data.filename();
  // A data file "run/test.dat" proposes "test.xml" in the folder "run".
  name.replace_extension(".xml");
  const std::string file =
      Choose({true, "Save XML File", data.parent_path().string(), name.string(), "XML File (*.xml)", "xml"});
  if (file.empty()) return;
  // BuildTempGrid runs before the export, because the export reads SideBySideGrid.
  s.BuildTempGrid();
  XmlWindow().ExportGridXml(s.SideBySideGrid, file);
}

void DataWindowExports::SaveIdFinalScores() { SaveIDFinalScore(window_.State()); }

void DataWindowExports::EditRangeGroups() {
  MarkerEditorWindow& e = RangeEditor();
  // The editor is given the answer grid's column count together with the range-group file of the
  // current state.
  e.EditRanges(window_.State().AnswerGrid.ColCount(), RangeGroupFile(window_.State()));
  RunModal(e, &window_);
}

void DataWindowExports::ApplyRangeGroups() {
  // The window is refreshed and moved to page 1 only when applying reports success.
  if (Ranges.ApplyRangeGroups()) {
    window_.Refresh();
    window_.ShowPage(1);
  }
}

// ---- Raw data ----

void DataWindowExports::SaveRawData() {
  auto file = SaveRawdata(window_.State());
  ExtractorOptions* options = window_.State().Host().Options();
  // The custom program starts only when the save succeeded, options exist and
  // ExportAfterSavingRawData is set. The saved path is its only argument.
  if (file && options && options->ExportAfterSavingRawData) launcher_->StartProgram(options->CustomExportProgram, {file->string()});
}

void DataWindowExports::LoadRawData() {
  if (LoadRawdata(window_.State())) window_.Refresh();
}

void DataWindowExports::VerifySelection() {
  // A set RawSelection hook fills all three values. Otherwise they come from the grid below.
  int col = 0, top = 0, bottom = -1;
  if (RawSelection) {
    RawSelection(col, top, bottom);
  } else {
    // With a selection, its first range overrides the current cell. For example, a range covering
    // column 2, rows 3 to 7 gives col 2, top 3, bottom 7.
    const auto ranges = window_.RawGrid->selectedRanges();
    col = window_.RawGrid->currentColumn();
    top = bottom = window_.RawGrid->currentRow();
    // A grid freshly filled has no cell chosen; its resting cell then counts, the first
    // column of the first sheet row, so "Verify" still lists a sheet instead of doing nothing.
    if (col < 0 && ranges.isEmpty()) {
      col = 0;
      top = bottom = 1;
    }
    if (!ranges.isEmpty()) {
      col = ranges.front().leftColumn();
      top = ranges.front().topRow();
      bottom = ranges.front().bottomRow();
    }
  }
  // A negative column, which only the hook can leave at this point, ends the command without
  // building a list.
  if (col < 0) return;
  auto list = Tools.BuildVerifyList(col, top, bottom);
  if (!list) return;
  // The last list built is kept on the object, whichever destination displays it.
  LastVerifyList = list;
  if (ShowVerifyList) ShowVerifyList(*list);
  else window_.State().Host().ShowVerifyList(window_.State().RawGrid.Cell(col, 0), list->Values, list->Keys, true);
}

void DataWindowExports::AddAverageRow() {
  // Row 0 of the raw grid holds the column names that are offered for ticking.
  const std::vector<std::string> names = window_.State().RawGrid.Row(0);
  std::vector<bool> ticked;
  if (ChooseColumns) {
    if (!ChooseColumns(names, ticked)) return;
  } else {
    AverageColumnChoice& chooser = window_.State().AverageSelection;
    // When the dialog is accepted, the ticks are read from the state's AverageSelection after it
    // closes.
    if (!AverageSelectionDialog::Choose(chooser, names, &window_)) return;
    ticked = chooser.Checked;
  }
  Tools.AverageRow(ticked);
  window_.Refresh();
}

void DataWindowExports::AddScoresByOrder() {
  Tools.AppendScoresByOrder();
  window_.Refresh();
}

void DataWindowExports::AddScoresById() {
  Tools.AppendScoresById();
  window_.Refresh();
}

namespace {
// The dialog opens in the batch folder of the current template, with no default name and a filter
// for files ending in "katalog.txt".
DataWindowExports::FileAsk KatalogAsk(const DataWindowState& s) {
  return {false, "Open", DataWindowState::BatchFolderOf(s.CurrentTemplatePath).string(), "",
          "katalog (..katalog.txt) (*katalog.txt)", "txt"};
}
}  // namespace

void DataWindowExports::AddCatalogueById() {
  const std::string file = Choose(KatalogAsk(window_.State()));
  if (file.empty()) return;
  Tools.AppendCatalogueColumnsById(file);
  window_.Refresh();
}

void DataWindowExports::AddCatalogueByTime() {
  // The multiple-project check runs before any file is asked for, so a failed check never opens
  // the dialog.
  if (!Tools.CheckMultipleProject()) return;
  const std::string file = Choose(KatalogAsk(window_.State()));
  if (file.empty()) return;
  Tools.AppendCatalogueByTime(file);
  window_.Refresh();
}

void DataWindowExports::AutoGroupById() {
  // Only sibling catalogues whose files exist are appended, and missing ones are skipped. With no
  // SiblingCatalogues hook, only the refresh happens.
  if (SiblingCatalogues)
    for (const fs::path& k : SiblingCatalogues())
      if (NameExists(k)) Tools.AppendCatalogueColumnsById(k);
  window_.Refresh();
  // The pages' column names, for the user to see what each page added.
  if (ShowPageOverview) ShowPageOverview();
}

void DataWindowExports::AutoGroupByTime() {
  if (SiblingCatalogues)
    for (const fs::path& k : SiblingCatalogues())
      if (NameExists(k)) Tools.AppendCatalogueByTime(k);
  window_.Refresh();
  if (ShowPageOverview) ShowPageOverview();
}

void DataWindowExports::EditClassMarks() {
  MarkerEditorWindow& e = ClassEditor();
  e.EditClasses(ScoreClassFile(window_.State().DataFilePath));
  RunModal(e, &window_);
}

void DataWindowExports::ShowMultiPageList() {
  // The list is built with StartupFolder and triggers a refresh only when it reports success.
  if (Tools.MultiPageList(StartupFolder)) window_.Refresh();
}

// ---- Analysis and group popups ----

void DataWindowExports::SaveAnalysisAsText() { WriteAnalysisText(window_.State(), window_.Commands().AnswerAnalysis); }

void DataWindowExports::SendAnalysisToCustomProgram() {
  // The configured program is checked before anything is written, so a missing program leaves no
  // text file behind.
  if (!CustomProgramSet(CustomProgram())) return;
  HandOff(WriteAnalysisText(window_.State(), window_.Commands().AnswerAnalysis));
}

void DataWindowExports::SaveGroupsAsText() {
  if (!CustomProgramSet(CustomProgram())) return;
  // Group text is written only after the custom-program check passes, and the written file is then
  // opened through the launcher.
  if (auto file = WriteGroupText(window_.State())) launcher_->OpenFile(*file);
}

void DataWindowExports::SendGroupsToCustomProgram() {
  if (!CustomProgramSet(CustomProgram())) return;
  HandOff(WriteGroupText(window_.State()));
}

void DataWindowExports::ExportGroupsToDbf() {
  DataCommands& c = window_.Commands();
  // The report title is set before the export, so the DBF output uses the current template path.
  c.Outputs().SetReportTitle("Raw Data - " + window_.State().CurrentTemplatePath);
  auto table = ExportGroupDbf(window_.State(), c.GridOf(c.PopupGrid));
  if (!table) return;
  // A configured table viewer receives the DBF path as its only argument. Otherwise the file is
  // opened through the launcher.
  if (auto viewer = TableViewerProgram()) launcher_->StartProgram(viewer->string(), {table->string()});
  else launcher_->OpenFile(*table);
}

void DataWindowExports::ExportGroupsToXml() {
  const fs::path folder = fs::path(window_.State().CurrentTemplatePath).parent_path();
  // No dialog is shown: the XML always goes to "exported/group.xml" beside the current template.
  XmlWindow().ExportGridXml(window_.State().GroupGrid, (folder / "exported" / "group.xml").string());
}

void DataWindowExports::SaveGroupCatalogue() {
  const DataWindowState& s = window_.State();
  const std::string file = Choose({true, "Save", DataWindowState::BatchFolderOf(s.CurrentTemplatePath).string(),
                                   "NEW_KATALOG.txt", "Text File(*.txt)", "TXT"});
  if (!file.empty()) SaveNewKatalog(window_.State(), file);
}

void DataWindowExports::SaveGroupsAsScoreFile() {
  const DataWindowState& s = window_.State();
  // The dialog starts in the template's own folder with no proposed name, and the default suffix
  // is "has".
  const std::string file = Choose({true, "Save", fs::path(s.CurrentTemplatePath).parent_path().string(), "",
                                   "Has File (*.has)", "has"});
  if (!file.empty()) SaveGroupHas(window_.State(), file);
}

}  // namespace qvr
