#pragma once
// The final result ("Final Result"): several assessments, each scored in a project
// of its own, combined by student ID into one grid with the plain total and the weighted
// final; letter grades by adjustable bands, a pass/fail evaluation, record filters and the
// final catalogue. The list of components lives in a .gab configuration file. Runs without a
// display; the window shows and edits this state.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"
#include "results/reports/grades.h"

namespace qvr {

class ResultsServices;
class ExtractorOptions;

// What the final result asks of the program around it.
class FinalResultHost {
 public:
  virtual ~FinalResultHost() = default;
  virtual void ShowMessage(const std::string& /*text*/) {}
  // The template open in the main window (empty when none).
  virtual std::string CurrentTemplatePath() const { return {}; }
  // Scores a project and writes its score file beside its template, without changing the
  // project open in the main window. False when nothing could be written.
  virtual bool ScoreSourceProject(const std::string& templatePath);
  // The registration table: the name registered for an ID, when the table is open and has it.
  virtual std::optional<std::string> RegisteredName(const std::string& /*id*/) {
    return std::nullopt;
  }
  // Preview and workbook export (the report engine).
  virtual ResultsServices& Reports();
};

FinalResultHost& NullFinalResultHost();

// Scores a project in a scoring of its own (the project open in the Data window stays open)
// and writes its score file beside its template; messages go to the host. False when no
// score file was written.
bool ScoreProjectApart(const std::string& templatePath, FinalResultHost& messages,
                       ExtractorOptions* options = nullptr);

// Component table columns.
enum FinalComponentColumn {
  kCode = 0,
  kSourceFile = 1,
  kWeight = 2,
  kExclude = 3,
  kTarget = 4,
  kThreshold = 5,
};

// Which records the result keeps (the "Report" menu).
enum class RecordFilter { All, Complete, Incomplete };

// A source path relative to the program folder gets the folder put in front.
std::string ExpandSourcePath(const std::string& path);
// A path that begins with the program folder loses it (stored relative).
std::string ShortenSourcePath(const std::string& path);

class FinalResultState {
 public:
  static constexpr int kMaxWeighted = 11;

  explicit FinalResultState(FinalResultHost* host = nullptr);
  void SetHost(FinalResultHost* host);
  FinalResultHost& Host() const { return *host_; }

  // ---- Configuration ----
  // The dialog's proposal: the current template's folder and name + "1", else "New" in the
  // current folder.
  std::string ProposedConfigurationPath() const;
  // Opens a configuration. A name that does not exist yet starts a new one from the current
  // template alone, written at once under that name.
  void OpenConfiguration(const std::string& path);
  // "New": a configuration of that name with no components, written at once; false (and the
  // user told) when it cannot be written.
  bool NewConfiguration(const std::string& path);
  // Reads a .gab into the component table and the band settings; false (and the user told,
  // nothing changed) when the file cannot be read.
  bool ReadConfigFile(const std::string& path);
  // "Load Configuration": FinalConfigPath := the file with ".gab", read, compose.
  void LoadConfiguration(const std::string& path);
  // The .gab text lines.
  std::vector<std::string> ConfigurationLines() const;
  // Writes the configuration to a file; false (and the user told) when it cannot be written.
  bool SaveConfiguration(const std::string& path);
  // tmp.gab in the configuration's folder, and the configuration itself while it is one made
  // in this run (an existing one changes only through "Save Configuration").
  void AutosaveConfiguration();

  // ---- Component table commands ----
  void AddSource(const std::string& file);
  void ChangeSource(const std::string& file);
  void DeleteSource();
  void ToggleExclude(int row);
  void SetGlobalThreshold(const std::string& text);
  void SetFindByName(bool on);
  void ClearResult();

  // ---- Combination ----
  void ComposeFinalResult();
  // Sorts the student rows by a column (row 0 and 1 stay).
  void SortResult(int column, bool ascending);
  // A click on a header cell of column c (from 1): ascending first, descending on the next
  // click on the same column.
  void SortByHeader(int column);

  // ---- Grades, evaluation and filters ----
  void SetGradeCount(int n);
  void SetWithGrade(bool on);
  void SetBase100(bool on);
  void SetEvaluation(bool on);
  void ApplyFilter(RecordFilter filter);
  // "Save To Final Catalog": Final_katalog.txt and Header_Final_katalog.txt beside the
  // configuration; false (and the user told, old files intact) when they cannot be written.
  bool SaveToFinalCatalog();
  void PrintPreview();
  bool SendToExcel();

  // Rows of the component table that have a result column of their own, with the column.
  struct ComponentColumn {
    int row;
    int column;
  };
  // The component row whose result column is c, or -1.
  int ComponentRowOfColumn(int column) const;
  // The expanded source path of a component row.
  std::string SourcePathOfRow(int row) const;

  // ---- State ----
  StringGrid Components;  // component table, row 0 the headers
  StringGrid Result;    // result grid, rows 0 and 1 fixed
  int ComponentRow = 1;  // the current component row
  std::string FinalConfigPath;
  std::string GlobalThreshold = "60";
  std::string Caption = "Final Result";
  // The configuration was made in this run (a new name or "New"), so its own file follows
  // every change of its sources.
  bool ConfigurationIsNew = false;
  bool FindByName = true;   // "Find By Name"
  bool ComponentsShown = true;    // component panel shown
  bool Evaluation = false;  // "Evaluation"
  bool WithGrade = false;    // "Grade"
  bool MaxTo100 = false;      // "Max to 100"
  bool Chart = false;        // "Chart"
  GradeBands Bands;

  std::vector<double> Weights;  // weights of the components with a column of their own
  double WeightSum = 0;
  int LastScoreColumn = 2;  // L
  // The column of the notes on rows joined by name (the last one), or -1 when no row was.
  int NameJoinColumn = -1;
  // The lines of a source, under an ID no row has, that "Find By Name" could not join to the
  // row of their name because the name is not unique: it is on another line of the source or
  // on more than one row, or its one row already holds a score of the source. Each got a row
  // of its own. One entry per component that has such lines, in the order of the combination.
  struct NotJoinedByName {
    std::string Code;
    std::vector<std::string> Lines;  // each line's ID and name
  };
  std::vector<NotJoinedByName> NotJoined;
  // The status that counts them per source ("" when there are none), and the lines themselves,
  // one per text line, for the teacher to find them.
  std::string NotJoinedStatus() const;
  std::string NotJoinedDetails() const;
  std::vector<ComponentColumn> Columns;
  double AverageFinal = 0;

  // Summary: the status bar's panels (0..N-1 the bands, 10 the count and average) and the bars.
  std::vector<std::string> StatusPanels = std::vector<std::string>(11);
  struct Bar {
    bool Visible = false;
    int Height = 0;
    int Top = 102;
    std::string Text;
  };
  std::vector<Bar> Bars = std::vector<Bar>(GradeBands::kMaxBands);

  int SortColumn = -1;
  bool SortAscending = true;
  bool SortArrowVisible = false;

 private:
  // Score lines of a source: its score file, else the same-named template of the current
  // template's folder scored first. nullopt when neither exists.
  std::optional<std::vector<std::string>> SourceLines(const std::string& path);
  void LoadFirstSource(const std::vector<std::string>& lines);
  // Merges the source of component `code` into column `column` (already decided).
  void MergeSource(const std::vector<std::string>& lines, int column, const std::string& code);
  void MergeMakeUp(const std::vector<std::string>& lines, const std::string& path);
  void ApplyMakeUpSources();
  void ComputeTotalsAndFinal();
  void AssignGrades();
  void GradeSummary();
  void EvaluatePassFail();
  // Components the evaluation and the filters look at, in table order.
  std::vector<ComponentColumn> CollectEvaluatedComponents() const;
  int AppendStudentRow(const std::string& id, const std::string& name);
  // The note column at the end of the result, when a row was joined by name.
  void MarkNameJoins();
  void EnsureColumns(int n);
  void SetSourceOfRow(int row, const std::string& file, bool adding);
  // The component table with one empty row.
  void ClearComponents();
  bool IsTakingPart(int row) const;

  FinalResultHost* host_;
  // Rows joined by name in the combination being made: the component and the ID of each line
  // joined.
  std::map<int, std::string> nameJoins_;
};

}  // namespace qvr
