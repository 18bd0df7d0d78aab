#pragma once
// The answer-form generator window ("Make Answer"), formerly TGenerate: the answer grid of the
// design's field objects, the answer-entry window, and "Save", "Preview" and "Ok Print" of sheets printed
// with their answers already marked. The rows and the answer file are plain state
// (answerform.h); this window shows and edits them.
#include <filesystem>
#include <vector>

#include <QDialog>

#include "designer/editors/answerform.h"

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace qvr {

class DesignerWindow;

class AnswerFormWindow : public QDialog {
 public:
  explicit AnswerFormWindow(DesignerWindow& form);

  // File > Make Form Answer for the design at designPath: a window that is up, shown or
  // minimised, comes forward as the user left it, with the answers typed in it; else the
  // grid is built afresh (FillAnswerGrid).
  void Open(const std::filesystem::path& designPath);
  // Builds the grid for the design at designPath (JAWAB.txt made empty when missing), shows
  // the preview page with the design and its names, then the window.
  void FillAnswerGrid(const std::filesystem::path& designPath);
  // The rows as the grid holds them now ("Val" typed in included).
  std::vector<AnswerRow> Rows() const;

  // "Save", "Preview", "Ok Print". Preview and Ok Print say which answers the form cannot
  // show (AnswersNotOnForm): Preview once the filled page is shown, Ok Print before its
  // print dialog.
  bool SaveAnswers();
  void PreviewAnswers();
  void PrintWithAnswers();
  // A press on an object row: the entry window for that row.
  void OpenEntry(int row);
  // "OK" and "Close" of the entry window.
  void AcceptEntry();
  void CloseEntry();

  std::filesystem::path AnswerFilePath;

  QTableWidget* AnswerGrid = nullptr;
  QPushButton* PrintButton = nullptr;   // "Ok Print"
  QPushButton* SaveButton = nullptr;
  QPushButton* PreviewButton = nullptr;
  QDialog* EntryWindow = nullptr;
  QGroupBox* EntryBox = nullptr;
  QTableWidget* EntryGrid = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SetRows(const std::vector<AnswerRow>& rows);
  // The rows of the design's field objects as they are now, each with the answer the grid
  // holds for its name, else the one in the answer file of the design at designPath.
  void FollowDesign(const std::filesystem::path& designPath);
  // The entry window tall enough for every item's row, within the screen.
  void FitEntryWindow();
  void ShowPreviewTab();
  // The filled page on the preview page, with the answers the rows hold.
  void DrawFilledPreview(const std::vector<AnswerRow>& rows);
  // Says which answers of the rows the form cannot show; nothing when it shows them all.
  void TellAnswersNotOnForm(const std::vector<AnswerRow>& rows);

  DesignerWindow& form_;
  int entryRow_ = -1;
};

}  // namespace qvr
