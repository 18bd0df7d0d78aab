#pragma once
// The results side as the engine and the extractor reach it: the Data window's state and,
// once the main window docks it, the window itself.
#include <memory>

#include "results/services/results_services.h"
#include "results/data/datastate.h"

class QWidget;

namespace qvr {

class TForm2;
class FinalResultLink;

class ResultsSide : public ResultsServices {
 public:
  explicit ResultsSide(DataWindowHost* host = nullptr);
  ~ResultsSide() override;

  // The main window's callbacks (sheet list, options file, menus, messages).
  void SetHost(DataWindowHost* host) { state_.SetHost(host); }
  DataWindowState& State() { return state_; }
  // The Data window, created on first use inside the given parent (the main window's
  // dock panel). Needs a QApplication.
  TForm2* DataWindow(QWidget* parent = nullptr);
  // The final result ("Final Result" window and its state).
  FinalResultLink& Final();

  void OpenProcessedData(const std::string& path, bool showDataPage, bool loadOptions) override;
  void ReloadData(const std::string& templatePath) override;
  void RescoreProject(const std::string& templatePath) override;
  int ReadItemLimit(const std::string& templatePath) override;
  void OpenDataFile() override;
  void RescoreFinal() override;
  bool AntiMinus() const override { return state_.AntiMInus; }
  void SetAntiMinus(bool checked) override;
  void SetByCodeVisible(bool visible) override;
  void ShowPage(ResultsPage page) override;
  void ShowDataWindow() override;
  void CloseDataView() override;
  void SetSecondaryIdColumnWidth(int pixels) override;
  void EmptyResultGrids() override;
  ResultGridData Grid(ResultGrid which) const override;
  bool HasCodeColumn(const ResultGridData& grid) const override;
  void ClearRememberedSort() override;
  void ChooseFinalConfiguration() override;

 private:
  void Changed();

  DataWindowState state_;
  TForm2* window_ = nullptr;
  std::unique_ptr<FinalResultLink> final_;
};

}  // namespace qvr
