#pragma once
// The Data window's state: the open project's result grids, its inputs (page type, key ID,
// catalogue, weights), the answer keys and the score settings, and the steps that open,
// reload and score a project. The Data window shows and edits this; it runs headless.
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/inifile.h"
#include "results/commands/datafilters.h"
#include "results/data/answerkeys.h"
#include "results/data/datahost.h"
#include "results/data/gridsort.h"
#include "results/data/keyediting.h"
#include "results/data/sectionconversion.h"
#include "results/data/stringgrid.h"

namespace qvr {

// The options window's settings that scoring reads.
struct ScoringOptions {
  bool MaxScore10 = false;         // "Max Score=10"
  bool ShowRoundedScore = false;   // "Show rounded score"
  bool FillEmptyWithDash = false;  // "Fill Empty with '-'"
  bool AddResultsToRawData = false;// "Add Result From Dataview Automatically to Rawdata"
  bool ImageNameInRawData = true;  // "Include image name in Rawdata"
  bool TimeStampOnly = false;      // "Timestamp only"
  bool ShowMultiplied = true;      // "Show "multiplied value"  "
  bool BlankZero = false;          // "Set '0' for 'blank' in Questionnaire"
  std::string MultipleMark = "*";  // the character written for several marks
};

// A value of the template or of the score inputs that must be a whole number and is not.
class ScoreInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The full-catalogue holder: the catalogue as a grid, the sorted key sheets and the key
// sheets' image names (written as keys.txt).
struct FullCatalogueHolder {
  StringGrid Grid;
  StringGrid SortedKeySheets;
  std::vector<std::string> KeyImageNames;
};

class DataWindowState {
 public:
  explicit DataWindowState(DataWindowHost* host = nullptr);

  void SetHost(DataWindowHost* host);
  DataWindowHost& Host() const { return *host_; }

  // ---- Opening and scoring a project ----
  void OpenProcessedData(const std::string& path, bool showDataTab, bool loadOptions);
  void ReloadData(const std::string& path);
  void RescoreProject(const std::string& path);
  void BuildResultGrids(int fixedRows, int itemCount, int rowCount);
  void SnapshotResultGrids();
  // The side-by-side grid: ID, score and answer columns of each row. Built again only when
  // one of the three grids (or the side-by-side grid itself) changed since it was built.
  void BuildTempGrid();
  // True while the side-by-side grid holds the three grids' rows as they stand.
  bool TempGridCurrent() const;
  // The side-by-side grid is taken as current again: called after a change that left it
  // holding the same rows as the three grids (a sort all four followed, a column width).
  void TempGridKept();
  // Empties the result grids (no project shown).
  void ClearResultGrids();
  // Empties the grids made from the shown project's (the groups, and the filtered rows of the
  // data view and of the raw data). Opening or reading another project does so first, so that
  // nothing of the project before stays on show, or is exported, as the new one's.
  void ClearMadeGrids();
  // True while the grids hold the catalogue of that template as its last scoring read it.
  bool HoldsProject(const std::string& path) const { return CatalogueLoaded && scoringPath_ == path; }

  // ---- Project inputs ----
  void ReadPageType(const std::string& templatePath);
  bool LoadCatalogue(const std::string& templatePath);
  void LoadCatalogueHeader(const std::string& templatePath);
  void FillRawDataGrid();
  void LoadWeights(const std::string& templatePath, int itemCount);
  void LoadWeightFile(const std::string& templatePath, int itemCount);
  void LoadItemValues(const std::string& templatePath);
  int ReadItemLimit(const std::string& templatePath);
  int CountTemplateItems(const std::string& templatePath);
  // Writes the weights and score inputs into the template's [Bobot]; false when the
  // template cannot be opened or written (the user has been told).
  bool SaveScoreSettings();
  // Reads [Global] ConvertionTable (a relative name from the template's folder) into
  // ConversionList and sets the score column's title.
  void LoadConversionTable(const IniFile& tpl, const std::string& templatePath);

  // ---- Answer keys ----
  void ScoreSheetsAgainstKeys();
  void CollectKeys();
  // Why the keys that the sheets are scored against could not be read, or empty: keys are
  // taken from key sheets (no answer file) and a sheet that could not be read was one, by
  // the key list of the scoring before (keys.txt), or may have been one, as sheets that
  // were read have no key for their code.
  std::string KeySheetNotRead();
  // Which full catalogue of that template is on disk: its path, file, size and time of
  // writing (empty when there is none); a catalogue written again has another.
  static std::string CatalogueStamp(const std::string& templatePath);
  // The version code a catalogue row is scored by: "----" for an empty one where the
  // score grid has a Code column.
  std::string ScoringCode(int row, bool codeHeader) const;
  struct SheetAnswer {
    std::string answer;
    std::string code;
    std::string weightRow;
  };
  SheetAnswer SheetAnswerString(int row) const;
  // The same from a row of another grid with the catalogue's columns (the key sheets).
  SheetAnswer SheetAnswerFrom(const StringGrid& grid, int row) const;
  std::string KeyForCode(const std::string& code);
  int KeyIndexForCode(const std::string& code);
  bool AnswerFileExists(const std::string& templatePath) const;
  // Reads the keys of Answer.txt; why it could not be read (naming it) when it is there but
  // cannot be, else empty (also when there is none: the key sheets' keys stay).
  std::string LoadAnswerKey(const std::string& templatePath);

  // ---- Scoring and score files ----
  // The converted score of a raw right count; false when the table has no such line or
  // its value is not a number.
  bool LookupConvertedScore(int raw, double& out) const;
  // Recomputes the Score column from True and False (with AntiMinus); false, with the
  // reason in error, when an input is not a number or the divisor is zero.
  bool RescoreFinal(std::string* error = nullptr);
  void ScoreProject();
  void RightScoreChanged();
  void WrongScoreChanged();
  void DivisorChanged();
  void ScoringToggled();
  void AntiMinusToggled();
  // Writes <template>.has ("Save HAS"); false, the user told, when it cannot be written
  // (naming the file and saying that an older list holds the scores of the run before) or
  // when the scores on show make none (ScoreListRefusal).
  bool WriteHasFile();
  // Why the scores on show make no score list, saying that none was written, or empty when
  // they make one: no catalogue read, its answer key or weights not read, its section scores
  // not converted. A list on disk from before is named: it still holds the scores of the run
  // before, which the final result and the ranks would read as these.
  std::string ScoreListRefusal() const;
  // True when the last writing of the score list wrote it.
  bool ScoreListWritten = false;
  // What the Data window's status line says of the scores on show: why none were made (the
  // answer key or weights not read), or that no answer key was found; empty otherwise.
  std::string ScoringNote() const;
  // Writes TrueFalse.txt from the report grids; false when the file cannot be written.
  bool SaveResultEvaluation();
  std::filesystem::path TrueFalsePath() const;
  // The lines of TrueFalse.txt (path as TrueFalsePath gives it), as ReadLines gives them;
  // none when it cannot be read. A file that still holds what was written last is not split
  // again: the lines it was written from are given.
  std::optional<std::vector<std::string>> ReadTrueFalse(const std::filesystem::path& path) const;

  // ---- Section conversion (page type 3) ----
  // The conversion steps after TrueFalse.txt: false (the user told, the examination
  // scores kept) when there is no table or the table cannot convert a sheet.
  bool RunSectionConversion();
  // Re-scoring after "Show rounded score" changed: final scores, snapshot, TrueFalse.txt,
  // then the conversion.
  bool ApplySectionConversion();
  SectionConversion Sections;

  // ---- Weight sums (page type 0) ----
  void BuildWeightSumGrids();
  // The answer cells and the Total of every sheet from the raw grid; false when a sheet
  // could not be summed (its Total is empty and its row in ScoreFailedRows).
  bool ScoreWeightSum();

  // ---- Version codes and weights edited by hand ----
  // Fills the code chooser: the codes of Answer.txt, else those of the last key scoring.
  void LoadCodes();
  // The chooser opens: no code chosen, caption "By Code".
  void ChooseCode();
  // OK in the chooser: the selected code becomes SelectedCode (position from 1).
  void CodeChooserOk();
  // The chooser closed: "ByCode" stays checked only when a code was chosen.
  void CodeChooserClosed();
  // A weight-grid edit ends: [Bobot] is saved and the project re-scored.
  void SaveWeightsAndRescore();
  CodeChoice CodeChooser;
  AverageColumnChoice AverageSelection;

  // ---- Paths of the open project ----
  static std::filesystem::path BatchFolderOf(const std::string& templatePath);
  std::filesystem::path HasFilePath() const;

  // ---- Grids ----
  StringGrid IdGrid, AnswerGrid, ScoreGrid, WeightRow, RawGrid, GroupGrid, SideBySideGrid, FilterGrid, RawFilterGrid;
  // What SideBySideGrid was built from: each grid's revision and texts stamp, SideBySideGrid's last.
  std::array<std::pair<unsigned, unsigned long long>, 4> tempBuiltFrom_{};
  std::array<std::pair<unsigned, unsigned long long>, 4> TempSources() const;
  StringGrid ReportIdGrid, ReportAnswerGrid, ReportScoreGrid;
  bool ReportGridsCreated = false;
  FullCatalogueHolder FullCatalogue;
  // The filter controls of the data view and raw pages.
  DataFilterControls Filters;

  // Hidden lists of the window: catalogue lines, weight-file lines, group list.
  std::vector<std::string> CatalogueLines, WeightLines, GroupList;
  // The catalogue's field names (the main window's header list).
  std::vector<std::string> HeaderNames;

  // ---- Window state ----
  std::string DataFilePath;
  std::string CurrentTemplatePath;  // the main window's, set when a project opens
  std::string PageType;
  std::string KeyIdValue;
  std::vector<std::string> ConversionList;  // "raw=converted"
  std::string SelectedCode;
  int SelectedCodeIndex = -1;
  bool ShowKeyRows = false;
  AnswerKeyTable Keys;

  int FirstItemField = 0;
  int LastItemField = -1;
  int KcodeField = -1;
  int IdcodeField = -1;
  std::string OptionLetters = "ABCDE";
  int OptionCount = 5;
  std::vector<std::vector<int>> ItemValueTable;

  // Score inputs and check boxes.
  std::string RightScore = "1";
  std::string WrongScore = "0";
  std::string Divisor = "35";
  bool Scoring = false;
  bool AntiMinus = false;
  bool ByCodeChecked = false;
  bool ByCodeVisible = false;
  std::string ByCodeCaption = "ByCode";
  ScoringOptions Options;
  int SecondaryIdChoice = 0;  // 0 shows the secondary ID column, 1 hides it

  // What the window shows.
  std::string ScoreTitle = " Final Score";
  std::string LimitButtonCaption = "Limit=";
  bool DataViewVisible = false;
  bool WeightRowVisible = false;
  bool ScoreInputSpacerVisible = false;
  bool ScoreInputsVisible = true;
  bool ScoredVisible = true;
  bool RawPageVisible = true;
  bool GroupGridVisible = false;  // the group grid under the raw data, after "Grouping"
  bool PanelFilterVisible = false;
  bool SaveXmlEnabled = false, SaveHtmlEnabled = false, PrintPreviewEnabled = false;
  bool HtmlViewEnabled = false, ScoringEnabled = false, SaveHasEnabled = false;
  bool ShowCheckedScanEnabled = false, ShowScanEnabled = false, FilterForEnabled = false;
  bool QuestionAnalysisEnabled = false;
  // "Limit=" and "Answer Key" act on the project shown: off while none is.
  bool LimitEnabled = true, AnswerKeyEnabled = true;
  bool DataViewPageShown = false;
  // False while no catalogue of the open project has been read.
  bool CatalogueLoaded = false;

  // Right/wrong pattern of every scored sheet ("1" right, "0" wrong, "." blank, " " not
  // scored) and its catalogue index.
  std::vector<std::string> RightWrongPatterns;
  std::vector<int> RightWrongImages;
  // Rows of ScoreGrid whose score could not be computed (the cell is empty).
  std::set<int> ScoreFailedRows;
  std::string LastScoreError;
  // The section conversion stopped on a bad table: the score list is not rewritten with
  // examination scores where section scores belong.
  bool SectionConversionFailed = false;
  // Why the last scoring made no scores, its answer key not being read (KeySheetNotRead),
  // or empty: the score files made before (the score list, keys.txt, TrueFalse.txt) are
  // then not written again.
  std::string KeyNotRead;
  // The same when the weight file of a weight-sum project is there but could not be read:
  // no Total is made and the score list made before stays.
  std::string WeightsNotRead;
  // Said when the last scoring found no answer key at all (no key sheet read, no typed key)
  // and judged every sheet without one, or empty: the scores stand as the formula gives them
  // (no error), but who reads them must know that they rest on no key.
  std::string NoAnswerKey;

  // The sorter of this window's grids: its marker shows on the grid sorted last and its
  // direction flips at every sort by column, whichever grid that is.
  GridSorter Sorter;

 private:
  // Whole-number value of a score input; throws ScoreInputError naming it.
  int InputInt(const std::string& text, const char* name) const;
  // The catalogue grid's column holding the image file name.
  int ImageColumn() const;
  bool ComputeScore(int right, int wrong, int extra, std::string& cell, std::string& error);
  // Tells a result not made (text) once for a catalogue as written: a batch's compile and its
  // end each score it, and so does every turn to the Data window. told holds what was told
  // last and of which catalogue; say is how the host is told. True when it was told now.
  bool TellOncePerCatalogue(const std::string& text, std::pair<std::string, std::string>& told,
                            void (DataWindowHost::*say)(const std::string&) = &DataWindowHost::ResultNotMade);
  // WriteHasFile, telling a list that cannot be written once per catalogue when told is given
  // (what was told last), every time otherwise.
  bool WriteScoreList(std::pair<std::string, std::string>* told);

  // The files a scoring reads besides the template.
  std::vector<std::filesystem::path> ScoringFiles(const std::string& path) const;
  // True when scoring the opened project again, after its weights were written into the
  // template, would read the same as the scoring that opened it (template but for the
  // weights, weights as they read back, other files, options) and tell the user nothing.
  bool ScoringWouldRepeat(const std::string& path, const IniFile& before,
                          const std::vector<std::pair<long long, long long>>& stamps);

  DataWindowHost* host_;
  bool openScoringFailed_ = false;  // the last scoring stopped at a bad score input
  std::string scoringPath_;       // template of the scoring under way
  std::string weightsLoadedFor_;  // template whose [Bobot] the weight grid holds
  std::string conversionFor_;     // template whose conversion table ConversionList holds
  // The key or weights not read as last told and the catalogue each was told of
  // (CatalogueStamp).
  std::pair<std::string, std::string> keyNotReadTold_, weightsNotReadTold_, noAnswerKeyTold_;
  // The same for a score list that the scoring of a catalogue could not write.
  std::pair<std::string, std::string> hasNotWrittenTold_;
  // What the raw grid was last filled from, and the grid as it was left: the same catalogue
  // read again (a re-score reads it at every change of a score input) leaves the raw grid
  // as it stands instead of filling and measuring it again.
  struct RawFill {
    std::vector<std::string> lines, header;
    std::string keyId, measure;
    bool showKeys = false, imageName = false, timestampOnly = false;
    int widestChar = 0;
    unsigned revision = 0;
    unsigned long long stamp = 0;
    bool operator==(const RawFill&) const = default;
  };
  RawFill rawFilledFrom_;
  // TrueFalse.txt as written last: its path, bytes and lines.
  struct WrittenLines {
    std::filesystem::path path;
    std::string bytes;
    std::vector<std::string> lines;
  };
  WrittenLines trueFalseWritten_;
};

// Writes the batch folder's Answer.txt from the key editor's grid: column 0 names each
// answer object on its first row, columns from 2 hold one version code each (the code in
// row 0), rows from 1 the items; a blank item is written "#". False when it cannot be written,
// with the message that names the file and says why in why.
bool WriteAnswerKey(const std::string& templatePath, const StringGrid& grid, std::string* why = nullptr);

// True when row 0 of the grid, as comma text and lower-cased, contains "code".
bool HasCodeColumn(const StringGrid& grid);

}  // namespace qvr
