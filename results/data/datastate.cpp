#include "results/data/datastate.h"

#include <algorithm>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_loader.h"
#include "results/data/gridsort.h"
#include "results/data/options_link.h"

namespace qvr {

namespace fs = std::filesystem;

DataWindowHost& NullDataWindowHost() {
  static DataWindowHost none;
  return none;
}

bool HasCodeColumn(const StringGrid& grid) {
  return LowerCase(grid.RowText(0)).find("code") != std::string::npos;
}

DataWindowState::DataWindowState(DataWindowHost* host)
    : host_(host ? host : &NullDataWindowHost()) {
  for (StringGrid* g : {&IdGrid, &AnswerGrid, &WeightRow, &ScoreGrid, &FilterGrid, &RawFilterGrid})
    g->SetDefaultRowHeight(20);
  RawGrid.SetDefaultRowHeight(18);
  GroupGrid.SetDefaultRowHeight(18);
  // The bonus/cancel row of the weight grid carries data, never shown.
  WeightRow.SetRowCount(2);
  WeightRow.SetRowHeight(1, 0);
}

void DataWindowState::SetHost(DataWindowHost* host) {
  host_ = host ? host : &NullDataWindowHost();
}

fs::path DataWindowState::BatchFolderOf(const std::string& templatePath) {
  return qvr::BatchFolderOf(fs::path(templatePath));
}

fs::path DataWindowState::HasFilePath() const {
  fs::path p(DataFilePath);
  return ResolvePathNoCase(p.replace_extension(".has"));
}

int DataWindowState::InputInt(const std::string& text, const char* name) const {
  int v = 0;
  if (!TryParseInt(Trim(text), v))
    throw ScoreInputError("'" + text + "' is not a valid integer value for " + name);
  return v;
}

int DataWindowState::ImageColumn() const { return static_cast<int>(HeaderNames.size()); }

// ---------------------------------------------------------------------------------------
// Opening and scoring a project

namespace {

// When the files a scoring reads last changed, and how big they are.
std::vector<std::pair<long long, long long>> FileStamps(const std::vector<fs::path>& files) {
  std::vector<std::pair<long long, long long>> stamps;
  for (const fs::path& f : files) {
    std::error_code ec;
    const auto size = fs::file_size(f, ec);
    const long long s = ec ? -1 : static_cast<long long>(size);
    const auto when = fs::last_write_time(f, ec);
    stamps.emplace_back(s, ec ? -1 : static_cast<long long>(when.time_since_epoch().count()));
  }
  return stamps;
}

bool SameOptions(const ScoringOptions& a, const ScoringOptions& b) {
  return a.MaxScore10 == b.MaxScore10 && a.ShowRoundedScore == b.ShowRoundedScore &&
         a.FillEmptyWithDash == b.FillEmptyWithDash && a.AddResultsToRawData == b.AddResultsToRawData &&
         a.ImageNameInRawData == b.ImageNameInRawData && a.TimeStampOnly == b.TimeStampOnly &&
         a.ShowMultiplied == b.ShowMultiplied && a.BlankZero == b.BlankZero && a.MultipleMark == b.MultipleMark;
}

// Every section of two templates but [Bobot], entry for entry.
bool SameButWeights(const IniFile& a, const IniFile& b) {
  auto others = [](const IniFile& ini) {
    std::vector<const IniFile::Section*> out;
    for (const IniFile::Section& s : ini.Sections())
      if (LowerCase(s.name) != "bobot") out.push_back(&s);
    return out;
  };
  const auto x = others(a), y = others(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i]->name != y[i]->name || x[i]->entries.size() != y[i]->entries.size()) return false;
    for (size_t k = 0; k < x[i]->entries.size(); ++k)
      if (x[i]->entries[k].key != y[i]->entries[k].key || x[i]->entries[k].value != y[i]->entries[k].value)
        return false;
  }
  return true;
}

}  // namespace

std::vector<fs::path> DataWindowState::ScoringFiles(const std::string& path) const {
  fs::path lim(path), gom(path);
  lim.replace_extension(".lim");
  gom.replace_extension(".gom");
  const fs::path batch = BatchFolderOf(path);
  return {ResolvePathNoCase(batch / "Full_katalog.txt"), ResolvePathNoCase(batch / "header_Full_katalog.txt"),
          ResolvePathNoCase(batch / "Answer.txt"), ResolvePathNoCase(lim), ResolvePathNoCase(gom)};
}

bool DataWindowState::ScoringWouldRepeat(const std::string& path, const IniFile& before,
                                         const std::vector<std::pair<long long, long long>>& stamps) {
  // A scoring that told the user something tells it again: that one is run.
  const char kind = PageType.empty() ? '\0' : PageType[0];
  if (kind != '1' || !CatalogueLoaded || openScoringFailed_ || Keys.KeyCount <= 0 || weightsLoadedFor_ != path ||
      !ExistsNoCase(BatchFolderOf(path) / "header_Full_katalog.txt") ||
      (AnswerFileExists(path) && !Keys.AnswerFileLoaded))
    return false;
  // The catalogue, header, key file, limit and groups as they were read.
  if (FileStamps(ScoringFiles(path)) != stamps) return false;
  if (ExtractorOptions* options = host_->Options())
    if (!SameOptions(ScoringOptionsOf(*options), Options)) return false;
  // The divisor is found from the first sheet when the template has none of use; read back
  // from the template, it would be the first sheet's from the start.
  const std::string divisor = Trim(before.ReadString("Bobot", "Divisor100"));
  int benar = 0;
  if (before.HasKey("Bobot", "Divisor100") ? divisor.empty() || divisor == "0"
                                             : !TryParseInt(Trim(before.ReadString("Bobot", "Benar", "1")), benar) ||
                                                   benar == 0 || AnswerGrid.ColCount() == 0)
    return false;
  // The template as written now: the same but for the weights, which must read back as
  // they stand.
  auto now = OpenTemplate(path);
  if (!now || !SameButWeights(before, *now) || ReadItemLimit(path) != AnswerGrid.ColCount()) return false;
  const std::vector<std::string> bobot = WeightRow.Row(0), marks = WeightRow.Row(1);
  const std::string b = RightScore, s = WrongScore, m = Divisor, letters = OptionLetters;
  const int options = OptionCount, cols = WeightRow.ColCount();
  try {
    LoadWeights(path, AnswerGrid.ColCount());
  } catch (const ScoreInputError&) {
    return false;
  }
  return WeightRow.Row(0) == bobot && WeightRow.Row(1) == marks && RightScore == b && WrongScore == s && Divisor == m &&
         OptionLetters == letters && OptionCount == options && WeightRow.ColCount() == cols &&
         weightsLoadedFor_ == path;
}

void DataWindowState::OpenProcessedData(const std::string& path, bool showDataTab,
                                        bool loadOptions) {
  // A template that cannot be used opens nothing: the window stays on the project it shows,
  // whole (its grids, its question answer analysis, its switches), as the main window stays
  // on it. Emptying part of it would leave the rest on show, and its commands would save
  // the emptied grids as that project's.
  std::string error;
  auto tpl = OpenTemplate(path, &error);
  if (!tpl) {
    host_->ShowMessage(error.empty() ? "Error OpenIni " + path : error);
    return;
  }
  Scoring = false;
  ByCodeChecked = false;
  ByCodeCaption = "ByCode";
  WeightRowVisible = false;

  ConversionList.clear();
  ScoreTitle = "Final Score";
  if (path != CurrentTemplatePath) ClearMadeGrids();
  LoadConversionTable(*tpl, path);

  if (showDataTab) host_->ShowDataTab();
  DataFilePath = path;
  CurrentTemplatePath = path;
  if (loadOptions) {
    host_->LoadOptions(path);
    if (ExtractorOptions* options = host_->Options()) ApplyOptionsToDataWindow(*options, *this);
  }

  // What the scoring reads, to tell whether scoring again below would read the same.
  const std::vector<std::pair<long long, long long>> stamps = FileStamps(ScoringFiles(path));
  const IniFile before = *tpl;
  RescoreProject(path);
  FillFilterColumnLists(*this);
  BuildFilterHeader(*this);

  ByCodeVisible = HasCodeColumn(ScoreGrid);
  if (ByCodeVisible) LoadCodes();

  // A raw-data project keeps its data panels hidden (RescoreProject decided so).
  const bool scoredKind = PageType.empty() || PageType[0] != '2';
  DataViewVisible = scoredKind;
  SaveXmlEnabled = SaveHtmlEnabled = PrintPreviewEnabled = HtmlViewEnabled = ScoringEnabled = true;
  Sorter.MarkerVisible = false;

  host_->LoadSheetList(path, loadOptions);
  host_->AddToRecents(path);
  // The project shown here is the main window's current template too: a command of either
  // side works on what the teacher sees, not on a template opened before it.
  host_->ProjectOpened(path);

  // A secondary ID holding "." is a page or part number, not worth a column.
  const bool dotted = IdGrid.Cell(2, 2).find('.') != std::string::npos;
  host_->SetSecondaryIdItemEnabled(!dotted);
  SecondaryIdChoice = dotted ? 1 : 0;
  IdGrid.SetColWidth(2, dotted ? 0 : 160);
  FilterGrid.SetColWidth(2, dotted ? 0 : 160);

  DataViewVisible = scoredKind;
  LimitButtonCaption = "Limit=" + std::to_string(ReadItemLimit(CurrentTemplatePath));
  SaveHasEnabled = LimitEnabled = AnswerKeyEnabled = true;

  // The weights are written into the template and the project scored again with them, but
  // when that scoring would read what the one above read it gives the same grids: only
  // what it does besides them is done.
  if (PageType.empty() || PageType[0] != '1') {
    ScoringToggled();
  } else {
    WeightRowVisible = ScoreInputSpacerVisible = Scoring;
    const bool saved = SaveScoreSettings();
    // Without its key a scoring makes no scores, whatever the weights: the one above said so.
    if (saved && (!KeyNotRead.empty() || ScoringWouldRepeat(path, before, stamps))) {
      // keys.txt holds what the scoring above wrote (or told it could not write).
      host_->EnableDuplicate();
      host_->SetResultCommandsOn(true);
      host_->ApplyMenuStyle();
    } else {
      RescoreProject(CurrentTemplatePath);
    }
  }
  // Every scoring of a catalogue writes the score list; one that cannot be written is told
  // once for that catalogue.
  WriteScoreList(&hasNotWrittenTold_);
}

void DataWindowState::ReloadData(const std::string& path) {
  if (host_->SheetListEmpty()) return;
  if (path != CurrentTemplatePath) ClearMadeGrids();
  // The batch's template is the current one: the report's export names follow it.
  DataFilePath = CurrentTemplatePath = path;
  RescoreProject(path);
  FillFilterColumnLists(*this);
  BuildFilterHeader(*this);
  DataViewPageShown = true;
  SaveXmlEnabled = SaveHtmlEnabled = PrintPreviewEnabled = SaveHasEnabled = ScoringEnabled = true;
  LimitEnabled = AnswerKeyEnabled = true;
  WriteScoreList(&hasNotWrittenTold_);
}

void DataWindowState::RescoreProject(const std::string& path) {
  openScoringFailed_ = false;
  RawPageVisible = true;
  PanelFilterVisible = true;
  scoringPath_ = path;
  SectionConversionFailed = false;
  KeyNotRead.clear();
  WeightsNotRead.clear();
  NoAnswerKey.clear();
  if (ExtractorOptions* options = host_->Options()) Options = ScoringOptionsOf(*options);
  if (conversionFor_ != path) {
    // A project scored without being opened here (a batch run) still scores through its
    // own conversion table, as the window does once it opens it.
    ConversionList.clear();
    ScoreTitle = "Final Score";
    if (auto tpl = OpenTemplate(path))
      LoadConversionTable(*tpl, path);
    else
      conversionFor_ = path;
  }
  try {
    ReadPageType(path);
    if (!LoadCatalogue(path)) {
      // Without a catalogue there is nothing of this project to show or to score.
      ClearResultGrids();
      return;
    }
    for (int r = 0; r < AnswerGrid.RowCount(); ++r) AnswerGrid.SetCell(0, r, "");
    for (int r = 0; r < ScoreGrid.RowCount(); ++r) ScoreGrid.SetCell(0, r, "");

    const char kind = PageType.empty() ? '\0' : PageType[0];
    switch (kind) {
      case '1':
        ScoreSheetsAgainstKeys();
        break;
      case '3':
        ScoreSheetsAgainstKeys();
        SnapshotResultGrids();
        // Without the key there is nothing to convert, and the right/wrong list of the
        // scoring before stays.
        if (KeyNotRead.empty() && SaveResultEvaluation()) RunSectionConversion();
        break;
      case '0':
        BuildWeightSumGrids();
        break;
      default:
        // "2" (raw data only) and anything else: nothing to score.
        break;
    }
  } catch (const ScoreInputError& e) {
    openScoringFailed_ = true;
    host_->ShowMessage(e.what());
  }

  if (!PageType.empty() && PageType[0] == '3') return;
  const bool on = PageType.empty() || PageType[0] != '2';
  DataViewVisible = ScoredVisible = on;
  ShowCheckedScanEnabled = ShowScanEnabled = FilterForEnabled = on;
  QuestionAnalysisEnabled = !PageType.empty() && PageType[0] == '1' && Keys.KeyCount == 1;
  host_->SetResultCommandsOn(on);
  host_->ApplyMenuStyle();
}

void DataWindowState::ClearResultGrids() {
  CatalogueLoaded = false;
  weightsLoadedFor_.clear();
  for (StringGrid* g : {&IdGrid, &AnswerGrid, &ScoreGrid}) {
    g->ClearCells();
    g->SetRowCount(2);
  }
  SideBySideGrid.ClearCells();
  SideBySideGrid.SetRowCount(std::min(SideBySideGrid.RowCount(), 2));
  RawGrid.SetSize(RawGrid.ColCount(), 1);
  RawGrid.ClearCells();
  FullCatalogue.Grid.SetSize(0, 0);
  CatalogueLines.clear();
  RightWrongPatterns.clear();
  RightWrongImages.clear();
  ScoreFailedRows.clear();
}

void DataWindowState::ClearMadeGrids() {
  for (StringGrid* g : {&FilterGrid, &RawFilterGrid, &GroupGrid}) {
    g->ClearCells();
    g->SetRowCount(std::min(g->RowCount(), 1));
  }
  GroupGridVisible = false;
}

void DataWindowState::BuildResultGrids(int fixedRows, int itemCount, int rowCount) {
  const int fixed = fixedRows == rowCount ? rowCount - 1 : fixedRows;
  WeightRow.SetColCount(itemCount);
  AnswerGrid.SetSize(itemCount, rowCount);
  AnswerGrid.SetFixedRows(fixed);
  IdGrid.SetSize(4, rowCount);
  IdGrid.SetFixedRows(fixed);

  for (int c = 0; c < itemCount; ++c) {
    AnswerGrid.SetColWidth(c, 16);
    WeightRow.SetColWidth(c, 16);
  }
  if (fixed > 0)
    for (int c = 0; c < itemCount; ++c) AnswerGrid.SetCell(c, fixed - 1, "");
  for (int c = 0; c < itemCount; ++c) AnswerGrid.SetCell(c, 0, std::to_string(c + 1));

  const int idWidths[4] = {18, 80, 160, -1};
  for (int c = 0; c < 4; ++c) IdGrid.SetColWidth(c, idWidths[c]);
  if (SecondaryIdChoice == 1) IdGrid.SetColWidth(2, 0);
  if (fixed > 0) IdGrid.SetRowText(fixed - 1, ",,");
  IdGrid.SetRowText(0, "No,ID,Secondary_ID,\"Image Name\"");

  ScoreGrid.SetRowCount(rowCount);
  if (fixedRows < rowCount) ScoreGrid.SetFixedRows(fixedRows);
  const bool code = KcodeColumn(RawGrid.Row(0)) >= 0;
  ScoreGrid.SetColCount(code ? 5 : 4);
  const int scoreWidths[5] = {35, 35, 40, 30, 30};
  for (int c = 0; c < ScoreGrid.ColCount(); ++c) ScoreGrid.SetColWidth(c, scoreWidths[c]);
  ScoreGrid.SetRowText(0, code ? "True,False,Score,Code,Empty" : "True,False,Score,Empty");

  if (!PageType.empty() && PageType[0] == '0') {
    ScoreGrid.SetColCount(1);
    ScoreGrid.SetCell(0, 0, "Total");
    ScoreGrid.SetColWidth(0, 60);
    ScoreInputsVisible = false;
  } else {
    ScoreInputsVisible = true;
  }
}

void DataWindowState::SnapshotResultGrids() {
  ReportGridsCreated = true;
  const std::pair<const StringGrid*, StringGrid*> pairs[3] = {
      {&IdGrid, &ReportIdGrid}, {&AnswerGrid, &ReportAnswerGrid}, {&ScoreGrid, &ReportScoreGrid}};
  // The sheets the reports count, packed below the headings, the same rows in all three:
  // unread sheets never (they have no answers), and with "By Code" only the chosen code's.
  std::vector<int> rows;
  for (int r = 0; r < IdGrid.FixedRows(); ++r) rows.push_back(r);
  for (int r = IdGrid.FixedRows(); r < IdGrid.RowCount(); ++r)
    if (!IsUnreadSheetId(IdGrid.Cell(1, r)) && (!ByCodeChecked || ScoreGrid.Cell(3, r) == SelectedCode))
      rows.push_back(r);
  if (rows.size() == static_cast<size_t>(IdGrid.RowCount())) {
    for (auto& [from, to] : pairs) to->AssignCells(*from);
    return;
  }
  for (auto& [from, to] : pairs) {
    to->SetSize(from->ColCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) to->SetRowCells(static_cast<int>(i), from->Row(rows[i]));
    to->SetFixedRows(from->FixedRows());
  }
}

std::array<std::pair<unsigned, unsigned long long>, 4> DataWindowState::TempSources() const {
  std::array<std::pair<unsigned, unsigned long long>, 4> f;
  const StringGrid* grids[4] = {&IdGrid, &ScoreGrid, &AnswerGrid, &SideBySideGrid};
  for (size_t i = 0; i < 4; ++i) f[i] = {grids[i]->Revision(), grids[i]->TextsStamp()};
  return f;
}

bool DataWindowState::TempGridCurrent() const {
  return tempBuiltFrom_ == TempSources() && SideBySideGrid.RowCount() == IdGrid.RowCount() && IdGrid.RowCount() > 0;
}

void DataWindowState::TempGridKept() { tempBuiltFrom_ = TempSources(); }

void DataWindowState::BuildTempGrid() {
  auto from = [this] {
    std::array<std::pair<unsigned, unsigned long long>, 4> f;
    const StringGrid* grids[4] = {&IdGrid, &ScoreGrid, &AnswerGrid, &SideBySideGrid};
    for (size_t i = 0; i < 4; ++i) f[i] = {grids[i]->Revision(), grids[i]->TextsStamp()};
    return f;
  };
  // A filter or a showing asks for it again and again; over many sheets a copy of every
  // cell is worth saving when nothing changed.
  if (tempBuiltFrom_ == from() && SideBySideGrid.RowCount() == IdGrid.RowCount() && IdGrid.RowCount() > 0) return;
  const int cols = 4 + ScoreGrid.ColCount() + AnswerGrid.ColCount();
  SideBySideGrid.SetSize(cols, IdGrid.RowCount());
  SideBySideGrid.SetFixedRows(IdGrid.FixedRows());
  // The texts are shared with the three grids, not copied.
  for (int r = 0; r < IdGrid.RowCount(); ++r) {
    SideBySideGrid.CopyCells(r, 0, IdGrid, r, 0, 4);
    SideBySideGrid.CopyCells(r, 4, ScoreGrid, r, 0, ScoreGrid.ColCount());
    SideBySideGrid.CopyCells(r, 4 + ScoreGrid.ColCount(), AnswerGrid, r, 0, AnswerGrid.ColCount());
  }
  tempBuiltFrom_ = from();
}

}  // namespace qvr
