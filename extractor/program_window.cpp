#include "extractor/program_window.h"

#include "extractor/main_window.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"

namespace qvr {

void ConnectResultsSide(MainWindow& window, ResultsSide& results) {
  results.SetHost(window.DataHost());
  // The report window's DBF export and exporter hand-off go through the registration table.
  results.SetReportTableExports(window.ReportExports());
  window.DataWindowFactory = [&results, &window](QWidget* parent) -> QWidget* {
    DataWindow* data = results.EnsureDataWindow(parent);
    // The Data window's limit button runs the main window's Maximum Answer.
    data->EditItemLimit = [&window] { window.EditItemLimit(); };
    return data;
  };
}

}  // namespace qvr
