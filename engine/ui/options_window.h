#pragma once
// The Options window, formerly TSensorWindow: a view over the options state (ExtractorOptions). It
// shows the state's values in its controls and writes every change straight back into the
// state; the rest of the program reads the state, never this window.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QTabWidget;
class QWidget;

namespace qvr {

class ExtractorOptions;

// What the window asks of the windows around it. Unset hooks do nothing.
struct OptionsWindowHooks {
  // The template whose folder "Apply" and the saving clicks write to (empty: program folder).
  std::function<std::filesystem::path()> CurrentTemplatePath;
  // The current template's markerbox value, for "Default" on the Sensitivity page.
  std::function<int()> MarkerBox;
  // Click on the " Minimum Black (%)" group: re-extract the selected sheet.
  std::function<void()> ReExtractSelectedSheet;
  // The "AutoSense" button: runs the search when the catalogue list has rows and says
  // whether it ran (the options are then saved).
  std::function<bool()> AutoSense;
  std::function<void()> DefaultTripleMarkers;
  // "Multiplied": rescore the weight sums when a template is current (failures ignored).
  std::function<void()> ScoreWeightSum;
  // "Show rounded score": rescore by the template's page type.
  std::function<void()> RescoreRounded;
  // "Show Bad Status": show or hide the main window's bad-status panel.
  std::function<void()> ToggleBadStatus;
  // "Corner Adjustment" switched off: hide the corner snap window.
  std::function<void()> HideCornerSnap;
  // "Old Menu Style" changed: the main window shows the tool bar it asks for.
  std::function<void()> ApplyMenuStyle;
  std::function<void()> EditPostProcessScript;
  std::function<void()> ShowPageView;
};

class OptionsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit OptionsWindow(ExtractorOptions& state, OptionsWindowHooks hooks = {}, QWidget* parent = nullptr);

  // Opens the window on page n (0..10), remembering what "Cancel" puts back; modeless when
  // "Options Always on Top" is checked, modal otherwise.
  void ShowPage(int n);
  // The Processor page with its "Browse" for the custom export program opened at once.
  void ChooseCustomExport();
  // The file dialog of that "Browse"; replaceable in tests (empty: cancelled).
  std::function<QString()> ProgramFileSink;
  // Shows the state's current values in the controls.
  void ShowState();
  int CurrentPage() const;
  // The "Database" page, filled by the registration-table settings.
  QWidget* DatabasePage() const { return databasePage_; }

  // The buttons below the pages.
  void RestorePageDefaults();  // "Default"
  void AcceptOptions();
  void CancelOptions();    // "Cancel"
  void ApplyAndSave();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Save(const char* tag);
  QWidget* NewPage(const char* caption);

  ExtractorOptions& options_;
  OptionsWindowHooks hooks_;
  QTabWidget* pages_ = nullptr;
  QWidget* databasePage_ = nullptr;
  QWidget* minimumBlackGroup_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  bool refreshing_ = false;
};

}  // namespace qvr
