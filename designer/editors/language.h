#pragma once
// The designer's interface languages. A language is a text file in the folder "Language" of
// the program folder, one line per text: the English text, "=", the translation. The file
// "choice" names the chosen one. Every caption and message of the designer is looked up
// (TranslateText); texts without a translation stay English and are listed, and the list is
// written beside the language file with the extension ".NF" when the program ends.
//
// Language files are read as UTF-8 when they are valid UTF-8, else as Windows-1252 (files
// made on Windows); what the designer writes is UTF-8.
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace qvr {

class LanguageTable {
 public:
  // The texts of the language file written at the first start, each followed by "=".
  static const std::vector<std::string>& TemplateTexts();
  // Bytes of a language file as text: UTF-8 when valid (a leading byte-order mark is
  // dropped), else Windows-1252.
  static QString DecodeLanguageBytes(const std::string& bytes);

  std::filesystem::path Folder;        // the "Language" folder
  std::filesystem::path ChoiceFile;    // its "choice" file; empty when forgotten
  std::filesystem::path LanguageFile;  // the chosen language file; empty when none
  std::string ChosenName;              // the chosen file name, with ".txt"
  bool UseDefault = true;              // every lookup gives the English text
  QStringList Lines;                   // the loaded lines
  QStringList Untranslated;            // lookups without a translation, "text=" each

  // Start: the folder "Language" of the program folder; when it is missing it is made with
  // a "choice" naming "IND.txt" and the file "ind.txt" of untranslated texts. Then the
  // chosen language is loaded. A missing or unreadable file leaves the designer in English.
  void Start(const std::filesystem::path& programFolder);

  // The lookup: the text without leading and trailing blanks; its translation from the
  // first line whose English part equals it ignoring case. Without a translation the text
  // stays as it is and is listed as untranslated. A found translation of a text holding
  // ".." gets ".." appended.
  QString TranslateText(const QString& text);

  // The languages: the names of the folder's ".txt" files without extension, sorted.
  std::vector<std::string> LanguageNames() const;
  // The index of the chosen language in LanguageNames, -1 for none.
  int ChosenIndex() const;
  // "OK" of the Language dialog: the language of that file name becomes the chosen one and
  // "choice" names it. False (English stays) when its file cannot be read.
  bool Choose(const std::string& fileName);
  // "Default": English; the "choice" file is deleted and forgotten.
  void UseDefaultLanguage();

  // The translation editor's view of loaded line i: the text before the first "=", and
  // what the list shows (the translation cut to 100 characters, or the English part).
  QString EnglishPart(int i) const;
  QString ShownText(int i) const;
  // Line i becomes English part + "=" + translation and the language file is written.
  bool SaveTranslation(int i, const QString& translation);

  // The file the untranslated list goes to: the language file with ".NF", or ".NF" in the
  // language folder when no language is chosen.
  std::filesystem::path UntranslatedFile() const;
  // Writes the untranslated list (end of the run).
  bool WriteUntranslated() const;

 private:
  bool LoadLines(const std::filesystem::path& file);
};

// The table that TranslateText and LangText use; nullptr (the default) keeps English.
void SetActiveLanguage(LanguageTable* table);
LanguageTable* ActiveLanguage();
// Every caption and message of the designer passes through these.
QString LangText(const QString& text);
std::string TranslateText(const std::string& text);

}  // namespace qvr
