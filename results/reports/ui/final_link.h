#pragma once
// The final result as the results side holds it: its state for the run, its window made on
// first use, and what it asks of the program (messages and the open project through the
// Data window's host, printing and workbooks through the report services).
#include <functional>
#include <memory>
#include <string>

#include "results/reports/finalresult.h"

class QWidget;

namespace qvr {

class DataWindowState;
class ResultsServices;
class FinalResultWindow;

class FinalResultLink : public FinalResultHost {
 public:
  FinalResultLink(ResultsServices& reports, DataWindowState& data);
  ~FinalResultLink() override;

  void ShowMessage(const std::string& text) override;
  std::string CurrentTemplatePath() const override;
  bool ScoreSourceProject(const std::string& templatePath) override;
  std::optional<std::string> RegisteredName(const std::string& id) override;
  ResultsServices& Reports() override { return reports_; }

  FinalResultState& State() { return state_; }
  // The template open in the program (the Data window's when not set or empty).
  std::function<std::string()> TemplatePath;
  // The window, made on first use. Needs a QApplication.
  FinalResultWindow* Window(QWidget* parent = nullptr);
  // "Open for Final Processing": the configuration dialog, then the window.
  void ChooseConfiguration();
  // Opens a configuration and shows the window (the dialog's OK, the speed dial's tmp.gab).
  void OpenConfiguration(const std::string& path);

 private:
  ResultsServices& reports_;
  DataWindowState& data_;
  FinalResultState state_;
  FinalResultWindow* window_ = nullptr;
};

}  // namespace qvr
