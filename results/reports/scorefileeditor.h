#pragma once
// The score file editor of the final result: the students of the result grid or
// of one component's score file in a four-column grid (number, ID, name, score), of which
// only the score column is typed in; "Save" writes the grid as a score file. Runs without
// a display.
#include <string>

#include "results/data/stringgrid.h"

namespace qvr {

class FinalResultState;

class ScoreFileEditorState {
 public:
  ScoreFileEditorState();

  // "New Entry": the result grid's numbers, IDs and names with empty scores, saved as a new
  // score file (NewC by default) in the folder of the first component's source.
  void EditNewColumn(const FinalResultState& final);
  // "Edit": the score file of a source (path without extension), saved back in place.
  // False (and the reason in error) when the file cannot be read.
  bool EditColumn(const FinalResultState& final, const std::string& sourcePath,
                  const std::string& weight, std::string* error = nullptr);
  // "Edit This Column": the component whose result column is column; false when the column
  // is no component's own.
  bool EditResultColumn(const FinalResultState& final, int column, std::string* error = nullptr);

  // Only the score column can be typed in.
  static bool IsEditable(int column) { return column == 3; }

  // The score file that "Save" writes: the target folder + cell (3, 0) + ".has".
  std::string SavePath() const;
  // "Save": writes the rows from 2 as "number;ID;name;score;" lines; false (and the reason in
  // error, nothing written) for a file name holding a path separator or "..", or a file that
  // cannot be written.
  bool SaveScoreFile(std::string* error = nullptr);

  // Rows 0 (the column names, the score file's name over the scores) and 1 (the weight) are
  // the grid's fixed rows: they stay in sight over the students as the grid scrolls.
  StringGrid Rows;
  std::string Caption;
  bool Saved = false;
  std::string TargetFolder;  // where "Save" writes
};

}  // namespace qvr
