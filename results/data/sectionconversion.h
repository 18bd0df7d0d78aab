#pragma once
// Section scores of a language test (formerly TTOEFL): the right answers of each fixed section
// of a sheet's TrueFalse.txt line are converted through the project's table (score_toefl.csv
// with three sections, else score_toeic.csv with two), and the sections combine into the final
// score.
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

struct SectionConversion {
  // Chooses the table in the folder of basePath (the batch folder path): score_toefl.csv
  // (4 columns) before score_toeic.csv (3 columns). Returns SectionColumns, 0 when neither
  // exists.
  int PickConversionTable(const std::string& basePath);
  // Fills SectionScores and SectionHeader from the lines of trueFalsePath, whose first idLength
  // characters are the ID. False, with a message naming the table and its line, when a
  // right count has no line in the table or the line has no number for the section; the
  // rows converted before it stay in SectionScores.
  bool ConvertSectionScores(int idLength, const std::string& trueFalsePath, bool rounded,
                            std::string& error);

  StringGrid SectionScores;
  std::vector<std::string> TrueFalseLines;     // lines of TrueFalse.txt
  std::vector<std::string> TableLines;  // lines of the table
  int SectionColumns = 0;
  std::string SectionHeader;
  std::filesystem::path TablePath;
};

}  // namespace qvr
