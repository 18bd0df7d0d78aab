#pragma once
// SubjectCheck, formerly TWrongSubject: checks that every sheet extracted for a template
// carries the subject of its batch folder.
//
// One template may serve several subjects; each subject's sheets are extracted in a batch
// folder named after it, and the sheet carries a subject field (the template object
// IDCek01). The folder subject is the template's file name without extension, lower-cased;
// a sheet's subject (trimmed, lower-cased) belongs to the folder when it occurs in the
// folder subject ("math" belongs to "math_xii"). A sheet with an empty or "*" subject is
// "Not Filled", one whose subject does not belong is "Error Placement". When more than
// half of the sheets disagree the folder is suspect (" Error Folder Naming (Operator)"),
// when more than 30 % do, the folder mixes pages ("Mix Page"); the ratios are taken in
// whole numbers and an empty catalogue gives no folder verdict.
#include <filesystem>
#include <string>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class SubjectCheck {
 public:
  enum class Check { Done, NoSubjectType, NoCatalogue };
  // Reads header_Full_katalog.txt and Full_katalog.txt of the template's batch folder and
  // fills Results and CorrectionImages. NoSubjectType: the header has no IDCek01 line (message
  // "The Template Does Not Contain Subject Type"); NoCatalogue: a file cannot be read.
  Check CheckSubjects(const std::filesystem::path& templatePath, std::string* message = nullptr);
  // "Correction Catalog": every catalogue line's IDCek01 becomes the folder subject and the
  // file is replaced atomically. False, with the message, when the header has no IDCek01
  // ("This Template Not Containt Subject Type") or the file cannot be read or written.
  bool CorrectCatalogue(const std::filesystem::path& templatePath, std::string* message = nullptr);

  static std::string FolderSubject(const std::filesystem::path& templatePath);

  // Result lines as comma text: the case, quoted, then the whole catalogue line; at the end
  // possibly the folder verdict.
  std::vector<std::string> ResultLines;
  // The images of the listed sheets (batch folder + the image file name), kept until the
  // next check.
  std::vector<std::filesystem::path> CorrectionImages;
  // "No", "Case", the catalogue's column names; a row per result line.
  StringGrid Results;
};

// The index of the first column of the grid's first result row whose text, lower-cased,
// contains "image"; -1 when none.
int SubjectImageColumn(const StringGrid& results);

}  // namespace qvr
