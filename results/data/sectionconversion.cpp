// Section conversion: counting right answers per section and looking them up in the table.
#include "results/data/sectionconversion.h"

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/katalog/katalog.h"
#include "results/data/datastate.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

struct Section {
  int first, last;  // positions after the ID, from 1
};

const Section kToeflSections[3] = {{1, 50}, {51, 90}, {91, 140}};
const Section kToeicSections[2] = {{1, 100}, {101, 200}};

}  // namespace

int SectionConversion::PickConversionTable(const std::string& basePath) {
  const fs::path dir = fs::path(basePath).parent_path();
  SectionColumns = 0;
  TablePath.clear();
  if (auto toefl = FindPathNoCase(dir / "score_toefl.csv")) {
    SectionColumns = 4;
    TablePath = *toefl;
  } else if (auto toeic = FindPathNoCase(dir / "score_toeic.csv")) {
    SectionColumns = 3;
    TablePath = *toeic;
  }
  return SectionColumns;
}

bool SectionConversion::ConvertSectionScores(int idLength, const std::string& trueFalsePath, bool rounded,
                                             std::string& error) {
  auto table = ReadLines(TablePath, FileKind::Template);
  if (!table) {
    error = "Cannot read " + TablePath.string();
    return false;
  }
  auto answers = ReadLines(ResolvePathNoCase(trueFalsePath), FileKind::Catalogue);
  if (!answers) {
    error = "Cannot read " + trueFalsePath;
    return false;
  }
  TableLines = *table;
  TrueFalseLines = *answers;
  SectionScores.SetSize(0, 0);
  SectionScores.SetSize(SectionColumns, static_cast<int>(TrueFalseLines.size()));
  SectionScores.SetFixedRows(0);
  const bool three = SectionColumns == 4;
  SectionHeader = three ? "\"Sec 1\",\"Sec 2\",\"Sec 3\",\"Score\"" : "\"Sec 1\",\"Sec 2\",\"Score\"";
  const Section* sections = three ? kToeflSections : kToeicSections;
  const int count = three ? 3 : 2;
  const std::string tableName = TablePath.filename().string();

  for (size_t j = 0; j < TrueFalseLines.size(); ++j) {
    const std::string& line = TrueFalseLines[j];
    double total = 0;
    for (int s = 0; s < count; ++s) {
      int right = 0;
      for (int pos = sections[s].first; pos <= sections[s].last; ++pos) {
        // Positions past the end of the line are not answered, so not right.
        const size_t at = static_cast<size_t>(idLength + pos - 1);
        if (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') ++right;
      }
      if (static_cast<size_t>(right) >= TableLines.size()) {
        error = tableName + " has no line for " + std::to_string(right) +
                " right answers (section " + std::to_string(s + 1) + " of the sheet on line " +
                std::to_string(j + 1) + " of TrueFalse.txt); the table has " +
                std::to_string(TableLines.size()) + " lines";
        return false;
      }
      const std::string& row = TableLines[static_cast<size_t>(right)];
      const std::vector<std::string> fields = SplitCommaText(row);
      double value = 0;
      if (static_cast<size_t>(s + 1) >= fields.size() ||
          !TryParseDecimal(fields[static_cast<size_t>(s + 1)], value)) {
        error = tableName + " line " + std::to_string(right + 1) + " \"" + row +
                "\" has no number for section " + std::to_string(s + 1);
        return false;
      }
      SectionScores.SetCell(s, static_cast<int>(j), fields[static_cast<size_t>(s + 1)]);
      total += value;
    }
    const double score = three ? total * 10 / 3 : total / 2;
    SectionScores.SetCell(SectionColumns - 1, static_cast<int>(j),
                          rounded ? std::to_string(RoundHalfEven(score)) : FormatFloat("#0.00", score));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The Data window's part

bool DataWindowState::RunSectionConversion() {
  const std::string base = BatchFolderOf(DataFilePath).string();
  if (Sections.PickConversionTable(base) == 0) {
    host_->ShowMessage((fs::path(base).parent_path() / "score_toeic.csv").string());
    host_->ShowMessage("SCORE File  Not Found!!");
    // Without a table there is nothing to convert: the examination scores stand.
    return false;
  }
  std::string error;
  if (!Sections.ConvertSectionScores(static_cast<int>(KeyIdValue.size()), TrueFalsePath().string(),
                                     Options.ShowRoundedScore, error)) {
    // The score grid keeps its examination scores whole rather than half-converted.
    host_->ShowMessage(error);
    LastScoreError = error;
    SectionConversionFailed = true;
    return false;
  }
  ScoreGrid.SetColCount(Sections.SectionColumns);
  // The converted rows follow the score list, which holds no unread sheet: those keep an
  // empty row and the others take the converted rows in turn.
  int j = 0;
  for (int r = ScoreGrid.FixedRows(); r < ScoreGrid.RowCount(); ++r) {
    if (IsUnreadSheetId(IdGrid.Cell(1, r))) {
      ScoreGrid.SetRowCells(r, std::vector<std::string>(static_cast<size_t>(ScoreGrid.ColCount()), ""));
      continue;
    }
    if (j >= Sections.SectionScores.RowCount()) break;
    ScoreGrid.SetRowCells(r, Sections.SectionScores.Row(j++));
  }
  ScoreGrid.SetRowText(0, Sections.SectionHeader);
  BuildTempGrid();
  return true;
}

bool DataWindowState::ApplySectionConversion() {
  // Once converted, the score grid holds section scores where the right and wrong counts
  // were: the examination scores are rebuilt from the answers instead of from those.
  if (ScoreGrid.Cell(0, 0) == "Sec 1") {
    RescoreProject(DataFilePath);
    return ScoreGrid.Cell(0, 0) == "Sec 1";
  }
  std::string error;
  if (!RescoreFinal(&error)) {
    host_->ShowMessage(error);
    return false;
  }
  SnapshotResultGrids();
  if (!SaveResultEvaluation()) return false;
  return RunSectionConversion();
}

}  // namespace qvr
