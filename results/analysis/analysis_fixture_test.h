#pragma once
// A small class with known answers for the analysis tests: report grids filled by hand
// (header row, key row, one row per sheet) and the data folder on disk.
#include <string>
#include <vector>

#include "results/commands/datacommands.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr::testing {

// Records the report and export calls.
class RecordingOutputs : public DataCommandOutputs {
 public:
  void SetReportTitle(const std::string& title) override { titles.push_back(title); }
  void PreviewGrid(const std::string& layout, const std::string& caption, const StringGrid& grid) override {
    layouts.push_back(layout);
    captions.push_back(caption);
    previewed = grid;
  }
  bool ExportGridToXlsx(const StringGrid& grid, const std::string& fileName) override {
    exported = grid;
    workbooks.push_back(fileName);
    return true;
  }
  void OpenFile(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> titles, layouts, captions, workbooks, opened;
  StringGrid previewed, exported;
};

struct SmallClass {
  SmallClass() : data(&host) {
    data.DataFilePath = data.CurrentTemplatePath = project.templatePath;
    fs::create_directories(project.batch);
  }

  // keys: one key cell per item; sheets: ID and the answer cells (upper case right, lower
  // case wrong, as the Data window shows them).
  void SetGrids(const std::vector<std::string>& keys,
                const std::vector<std::pair<std::string, std::vector<std::string>>>& sheets) {
    const int items = static_cast<int>(keys.size());
    const int rows = 2 + static_cast<int>(sheets.size());
    data.ReportIdGrid.SetSize(4, rows);
    data.ReportAnswerGrid.SetSize(items, rows);
    data.ReportScoreGrid.SetSize(4, rows);
    data.ReportIdGrid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
    data.ReportIdGrid.SetRowCells(1, {"", "Key", "", ""});
    for (int c = 0; c < items; ++c) {
      data.ReportAnswerGrid.SetCell(c, 0, std::to_string(c + 1));
      data.ReportAnswerGrid.SetCell(c, 1, keys[static_cast<size_t>(c)]);
    }
    for (size_t s = 0; s < sheets.size(); ++s) {
      const int r = 2 + static_cast<int>(s);
      data.ReportIdGrid.SetRowCells(r, {std::to_string(s + 1), sheets[s].first, "N" + std::to_string(s + 1), ""});
      for (int c = 0; c < items; ++c) data.ReportAnswerGrid.SetCell(c, r, sheets[s].second[static_cast<size_t>(c)]);
    }
    for (StringGrid* g : {&data.ReportIdGrid, &data.ReportAnswerGrid, &data.ReportScoreGrid}) g->SetFixedRows(2);
    data.WeightRow.SetSize(items, 2);
    for (int c = 0; c < items; ++c) data.WeightRow.SetCell(c, 0, "1");
  }

  void WriteTrueFalse(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\r\n";
    WriteText(project.batch / "TrueFalse.txt", s);
  }

  ProjectFixture project;
  RecordingHost host;
  DataWindowState data;
  RecordingOutputs outputs;
};

}  // namespace qvr::testing
