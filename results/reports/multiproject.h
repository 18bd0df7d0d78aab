#pragma once
// Several projects side by side: "Join Multiple Page" puts the catalogues of several
// projects next to each other, one row per student matched by the first project's IDs;
// "Multi Rank" stacks their score lists and ranks every student within the class and over
// all classes. Both keep their list of projects in a configuration file (".joi"): one line
// per project, its Code, Source_File (the template path without extension; a path without a
// leading "/" lies in the program folder) and Exclude ("x" leaves it out) as comma text. The
// join's file starts with a line "global_treshold=..." that reading skips.
#include <functional>
#include <string>
#include <vector>

#include "results/data/gridsort.h"
#include "results/data/stringgrid.h"

namespace qvr {

struct ProjectRow {
  std::string Code, SourceFile, Exclude;
};

// Reads the configuration rows; false, with the file and line named in error, when the file
// cannot be read or a line holds more than three fields (rows left unchanged then).
bool ReadProjectConfig(const std::string& path, std::vector<ProjectRow>& rows, std::string& error);
// Writes the rows (after the threshold line when thresholdLine is not empty).
bool WriteProjectConfig(const std::string& path, const std::vector<ProjectRow>& rows,
                        const std::string& thresholdLine, std::string& error);
// The name with ".joi" (kept when it has it already).
std::string WithJoiExtension(const std::string& path);

// ---- Join ----
class JoinState {
 public:
  std::function<void(const std::string&)> ShowMessage;

  // The projects of the configuration, one per row.
  std::vector<ProjectRow> Rows;
  std::string JoinConfigPath;
  std::string Caption = "Join Multiple Page";

  // Reads the configuration (JoinConfigPath := path with ".joi") and joins.
  bool LoadConfiguration(const std::string& path);
  bool SaveConfiguration(const std::string& path, const std::string& globalThreshold);
  // "Proceed": the result rebuilt from the projects' catalogues.
  void JoinSources();
  // The project's catalogue as a work grid (row 0 the names, its ID first), grouped by the
  // project's own group definitions when it has them. False when it adds nothing.
  bool LoadJoinCatalogue(const std::string& projectPath, StringGrid& work);
  void FirstJoinSource(const StringGrid& work);
  void NextJoinSource(const StringGrid& work);
  void FitJoinGrid(int from, int to);

  StringGrid Result;   // the joined result
  StringGrid Strip;  // the strip: row 0 "  Code" per project, row 1 its first result column
  int JoinedCols = 0;
  GridSorter Sorter;  // the window's sorter of the result

 private:
  void Message(const std::string& text) {
    if (ShowMessage) ShowMessage(text);
  }
};

// ---- Multi Rank ----
class MultiRankState {
 public:
  std::function<void(const std::string&)> ShowMessage;

  std::vector<ProjectRow> Rows;
  std::string RankConfigPath;
  std::string Caption = "Multi Rank";

  bool LoadConfiguration(const std::string& path);
  bool SaveConfiguration(const std::string& path);
  // "Proceed": the projects' score lists stacked in configuration order.
  void Proceed();
  // A project's score list as a work grid of 9 columns: row 0 empty; per line number, ID,
  // name and score in columns 0 to 3 and the project's name in column 5. False when the
  // score list is missing.
  bool LoadRankSource(const std::string& projectPath, StringGrid& work);
  // "Rank": class averages, places within each run of one class and over all rows. False,
  // with a message naming the project and row, at a score that is not a number; the rows
  // before it keep their values.
  bool RankStackedScores();

  StringGrid Result;
  int RankedCols = 0;
  GridSorter Sorter;  // the window's sorter of the result

 private:
  void Message(const std::string& text) {
    if (ShowMessage) ShowMessage(text);
  }
  void Number();
};

}  // namespace qvr
