#pragma once
// The Language dialog (formerly TLanguage), the translation editor (formerly Tediting) and the
// retranslation
// of every window of the designer (RetranslateAll).
#include <QDialog>

#include "designer/editors/language.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qvr {

// Sets the captions and hints of the main window (form) and of the windows it owns from
// the active language. The key of a caption is the English caption; a caption without a
// translation keeps its English text (with its "&"). Windows that are not there are
// skipped.
void RetranslateAll(QWidget& form);

// The captions of one window of the map (by its object name), for a window made after the
// main window's first activation.
void RetranslateWindow(QWidget& form, const char* windowName);

class TranslationEditorDialog : public QDialog {
 public:
  explicit TranslationEditorDialog(QWidget* parent);
  LanguageTable* Table = nullptr;
  QLabel* EnglishLabel = nullptr;
  QComboBox* LineChoice = nullptr;
  QLineEdit* TranslationEdit = nullptr;
  QLabel* ResultLabel = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // Shows the loaded lines of the table (start: the line first chosen, -1 none) modally.
  void EditTranslation(LanguageTable& table, int start = -1);
  // An entry of the list was chosen.
  void ShowLine(int index);
  void SaveTranslation();

 private:
  int line_ = -1;
};

class LanguageDialog : public QDialog {
 public:
  // Starts the language of the program folder and makes it the active table.
  LanguageDialog(const std::filesystem::path& programFolder, QWidget* form);
  // The end of the run: the untranslated list is written.
  ~LanguageDialog() override;

  LanguageTable Table;
  QListWidget* LanguageList = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* DefaultButton = nullptr;
  QPushButton* EditButton = nullptr;
  QPushButton* CloseButton = nullptr;
  TranslationEditorDialog* Editor = nullptr;

  // File > "Language": the list with the chosen language selected.
  void ShowDialog();
  void ChooseLanguage();
  void UseEnglish();
  void EditTranslations();

 private:
  QWidget* form_;
};

}  // namespace qvr
