#pragma once
// The "Preferences" window of the report, formerly TmgxWindow: title and closing lines with
// their fonts and alignments, column headers and header font, body font and row shading, row
// height, margins, lines per page, border and orientation, on a live sample of the report;
// Save, Save As and Load of report templates (.dtp). Every change is in force at once (the next
// page drawn, or the next layout); OK lays the report out again.
#include <QDialog>

#include <functional>
#include <string>

#include "results/reports/report_engine.h"

class QCheckBox;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QPushButton;

namespace qvr {

class ReportPreferencesDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ReportPreferencesDialog(ReportEngine& tmg, QWidget* parent = nullptr);
  // A header text still being typed when the window goes is not handed to a window that is
  // no longer there.
  ~ReportPreferencesDialog() override;

  // Shows the report's current settings and texts.
  void LoadFromReport();
  // "Print Preferences : " + path.
  void SetPreferencesCaption(const std::string& path);

  // ---- Handlers ----
  void SaveTemplate();    // SaveButton
  void SaveTemplateAs();  // SaveAsButton
  void LoadTemplate();    // LoadButton
  void ApplyAndLayOut();
  void ChooseMemoFont(bool closing);       // right click on a memo
  void CycleMemoAlignment(bool closing);  // double click on a memo
  void ChooseHeaderFont();                 // right click on the header grid
  void HeaderWidthsChanged();             // mouse released on the header grid
  void ChooseBodyStyle(int column);             // column 0: shading colour, else body font
  void RowHeightChanged(int h);           // the row-height sample released at h

  // Dialogs, replaceable in tests. PickFont: true and the chosen font when accepted.
  std::function<bool(const QFont& current, QFont& chosen)> PickFont;
  std::function<bool(const QColor& current, QColor& chosen)> PickColor;
  // A template file to save to or load from; empty when cancelled.
  std::function<std::string(bool save, const std::string& folder)> AskTemplateFile;
  // Runs after OK laid the report out (the preview shows it again).
  std::function<void()> AfterApply;

  // Controls keep the names the handlers and tests refer to.
  QPlainTextEdit* TitleEdit = nullptr;
  QPlainTextEdit* ClosingEdit = nullptr;
  QTableWidget* HeaderGrid = nullptr;
  QTableWidget* BodyGrid = nullptr;
  QTableWidget* RowHeightSample = nullptr;
  QSpinBox* LeftMarginSpin = nullptr;
  QSpinBox* TopMarginSpin = nullptr;
  QSpinBox* LinesPerPageSpin = nullptr;
  QCheckBox* BorderBox = nullptr;
  QToolButton* PortraitButton = nullptr;
  QToolButton* LandscapeButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* SaveAsButton = nullptr;
  QPushButton* LoadButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowFonts();
  void ShowColumnWidths();
  void TakeControls();

  ReportEngine& report_;
  bool filling_ = false;
};

}  // namespace qvr
