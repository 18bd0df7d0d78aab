/*
 * Puts translated captions onto the designer's windows and provides the language and
 * translation-editor dialogs. kCaptions ties a window's object name, a control's object name and
 * an English key to one of four caption kinds. RetranslateWindow applies one window's entries;
 * RetranslateAll applies all of them, then translates menu entries and tool buttons by their own
 * captions. Apply keeps each caption's first text in a dynamic property, so a later run, or a
 * switch back to English, starts again from that English rather than from a translation.
 * LanguageDialog owns the LanguageTable, makes it the active one and opens TranslationEditorDialog
 * to edit one loaded line at a time.
 */
#include "designer/editors/languagewindows.h"

#include "designer/editors/dialogwindows.h"
#include "designer/editors/propertieswindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "engine/ui/dialogs.h"

namespace qvr {

namespace {

// Selects the property of the target that is set. Each kind stores its own remembered English, so
// one object can carry both a text and a hint.
enum class Part { Text, Title, Tab, Hint };

// One caption or hint: the window (its object name; "" the main window), the control in it
// ("" the window itself) and the English text that is looked up.
struct CaptionEntry {
  // The object name of a descendant of the form, found with findChild; an empty string means the
  // form itself.
  const char* window;
  const char* control;
  // Passed to LangText; when it has no translation, the remembered English caption is shown
  // instead of the key.
  const char* key;
  Part part;
};

// Captions first, then hints. Menu entries and tool buttons are looked up by their own
// captions (see RetranslateAll).
const CaptionEntry kCaptions[] = {
    {"AboutBox", "", "About QVR", Part::Title},
    // Options window
    {"Opsi", "", "Options", Part::Title},
    {"Opsi", "TabKeyID", "Key ID", Part::Tab},
    {"Opsi", "TabGrid", "Grid", Part::Tab},
    {"Opsi", "TabShow", "Show", Part::Tab},
    {"Opsi", "TabPaper", "Paper", Part::Tab},
    {"Opsi", "TabBiColors", "Bi-Colors", Part::Tab},
    {"Opsi", "TabRegion", "Region", Part::Tab},
    {"Opsi", "TabForm", "Form", Part::Tab},
    {"Opsi", "TabExtras", "Extras", Part::Tab},
    {"Opsi", "LabelPageNo", "Page No.", Part::Text},
    {"Opsi", "Label1", "I D for answer key", Part::Text},
    {"Opsi", "GroupBoxType", "Type", Part::Text},
    {"Opsi", "LabelGridSize", "Grid Size", Part::Text},
    {"Opsi", "LabelGridColor", "Grid Color", Part::Text},
    {"Opsi", "LabelNumberSize", "Number Size", Part::Text},
    {"Opsi", "Transparansi", "Transparent Text", Part::Text},
    {"Opsi", "CheckFooter", "Footer Text", Part::Text},
    {"Opsi", "StrongBorder", "Strong Border For Printing", Part::Text},
    {"Opsi", "MarkerBox1", "Rectangle instead of bubble", Part::Text},
    {"Opsi", "ishp_printer", "Left Padding on Printring", Part::Text},
    {"Opsi", "LabelColor1", "Color1", Part::Text},
    {"Opsi", "LabelColorPrint", "Color Print", Part::Text},
    {"Opsi", "LabelZebraColor", "Zebra Color", Part::Text},
    {"Opsi", "CheckZebra", "CheckZebra", Part::Text},
    {"Opsi", "LabelTopMargin", "Top Margin", Part::Text},
    {"Opsi", "LabelLeftMargin", "Left Margin", Part::Text},
    {"Opsi", "RadioSize", "Form Size", Part::Text},
    {"Opsi", "Brosk", "Source Type", Part::Text},
    {"Opsi", "SpeedButton1", "Edit Global Extras Parametres", Part::Text},
    // Main window
    {"", "", "qvrE", Part::Title},
    {"", "TabSheet1", "Design View", Part::Tab},
    {"", "TabSheet2", "Preview", Part::Tab},
    // Properties, size tip, preview
    {"form3", "", "Properties", Part::Title},
    {"form3", "OptionsHint", kChecklistOptionsHint, Part::Text},
    {"area", "", "area", Part::Title},
    {"Preview", "", "Print Preview", Part::Title},
    // Long-text editor
    {"longTxt", "", "Long text", Part::Title},
    {"longTxt", "btnCancel", "x", Part::Text},
    {"longTxt", "OKmemo", "OK", Part::Text},
    {"longTxt", "OptionsHint", kChecklistLinesHint, Part::Text},
    // Generator
    {"Generate", "", "Make Answer", Part::Title},
    {"Generate", "OKE", "Ok Print", Part::Text},
    {"Generate", "Save", "Save", Part::Text},
    {"Generate", "Prev", "Preview", Part::Text},
    {"Generate", "OK", "OK", Part::Text},
    {"Generate", "Close", "Close", Part::Text},
    // Language window, Extras editor, undo window, translation editor, Custom Size
    {"Language", "", "Language", Part::Title},
    {"global_edit", "", "Extras Edit", Part::Title},
    {"global_edit", "SpeedButton1", "Close", Part::Text},
    {"global_edit", "Delete", "--", Part::Text},
    {"global_edit", "Header", "Items                       Values", Part::Text},
    {"log", "", "Undo-Redo", Part::Title},
    {"log", "undo_aftersave", "Undo After Save", Part::Text},
    {"editing", "Origin", "Origin", Part::Text},
    {"editing", "Final", "Final", Part::Text},
    {"editing", "Cancel", "Cancel", Part::Text},
    {"CustomWilayah", "", "Custom Size", Part::Title},
    {"CustomWilayah", "LabelWidth", "Width", Part::Text},
    {"CustomWilayah", "LabelHeight", "Height", Part::Text},
    {"CustomWilayah", "Cancel", "Cancel", Part::Text},
    {"CustomWilayah", "OK", "OK", Part::Text},
    // Hints
    {"Opsi", "sbubah", "Change Display", Part::Hint},
    {"", "tbNew", "New Design", Part::Hint},
    {"", "tbOpen", "Open Design", Part::Hint},
    {"", "tbSave", "Save Design", Part::Hint},
    {"", "tbClose", "Close Design", Part::Hint},
    {"", "tbPreview", "Preview Design", Part::Hint},
    {"", "tbPrint1", "Print Design", Part::Hint},
    {"", "tbChoice", "Make Block Choice", Part::Hint},
    {"", "tbBox", "Make Box for Writing", Part::Hint},
    {"", "tbPicture", "Make Picture", Part::Hint},
    {"", "tbText", "Make Text", Part::Hint},
    {"", "New1", "New QVR Design Form", Part::Hint},
    {"", "Open1", "Opening QVR form", Part::Hint},
    {"", "Setting1", "Setting Grid , ID key and  Transparent", Part::Hint},
    {"longTxt", "btnCancel", "Cancel", Part::Hint},
    {"longTxt", "btnFont", "Font", Part::Hint},
};

// The name of the dynamic property that holds a caption's English; the final return is reached
// only for a value outside the enum.
const char* PartName(Part p) {
  switch (p) {
    case Part::Text: return "qvrEnglishText";
    case Part::Title: return "qvrEnglishTitle";
    case Part::Tab: return "qvrEnglishTab";
    case Part::Hint: return "qvrEnglishHint";
  }
  return "qvrEnglish";
}

// The English text of a caption: what it showed when first translated.
QString English(QObject* o, Part part, const QString& now) {
  // The first call stores the current caption and every later call returns that stored text.
  // Example: a menu titled "&File" stores "&File"; after it shows "Berkas", the next run still
  // starts from "&File".
  const QVariant kept = o->property(PartName(part));
  if (kept.isValid()) return kept.toString();
  o->setProperty(PartName(part), now);
  return now;
}

// The translation of key, or the English caption when there is none.
QString Translated(const QString& key, const QString& english) {
  // A miss returns the trimmed key, so equality means "no translation" and the English, with its
  // "&" and blanks, is put back. A translation equal to its key is handled the same way.
  const QString t = LangText(key);
  return t == key.trimmed() ? english : t;
}

QTabWidget* TabWidgetOf(QWidget* page) {
  // A tab page's direct parent is the tab widget's internal stack rather than the QTabWidget, so
  // the ancestors are walked up to the first QTabWidget.
  for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) return tabs;
  return nullptr;
}

void Apply(QObject* o, Part part, const QString& key) {
  auto* w = qobject_cast<QWidget*>(o);
  auto* action = qobject_cast<QAction*>(o);
  // A menu's hint is set on its menuAction; for the other parts the menu is handled as a plain
  // widget.
  if (auto* menu = qobject_cast<QMenu*>(o)) action = part == Part::Hint ? menu->menuAction() : nullptr;
  switch (part) {
    case Part::Title:
      if (w) w->setWindowTitle(Translated(key, English(w, part, w->windowTitle())));
      break;
    case Part::Hint:
      if (action) {
        action->setToolTip(Translated(key, English(action, part, action->toolTip())));
        // The status tip copies the tooltip just set, so both show the same text.
        action->setStatusTip(action->toolTip());
      } else if (w) {
        w->setToolTip(Translated(key, English(w, part, w->toolTip())));
      }
      break;
    case Part::Tab:
      if (QTabWidget* tabs = TabWidgetOf(w)) {
        const int i = tabs->indexOf(w);
        // The remembered English of a tab is stored on the page widget, under the Tab kind.
        if (i >= 0) tabs->setTabText(i, Translated(key, English(w, part, tabs->tabText(i))));
      }
      break;
    case Part::Text:
      // Tried in this order; a target of any other class is left unchanged.
      if (action) {
        action->setText(Translated(key, English(action, part, action->text())));
      } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(Translated(key, English(b, part, b->text())));
      } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(Translated(key, English(l, part, l->text())));
      } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(Translated(key, English(g, part, g->title())));
      }
      break;
  }
}

// A caption looked up by itself: without its "&" and outer blanks.
void ApplyOwnCaption(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) {
    // Separators are skipped before anything is recorded. Blank captions are recorded but never
    // looked up, so they are never listed as untranslated.
    if (a->isSeparator()) return;
    const QString english = English(a, Part::Text, a->text());
    if (english.trimmed().isEmpty()) return;
    QString key = english;
    // Every "&" is dropped from the key: "&File" looks up "File", while the English that comes
    // back on a miss keeps its "&".
    key.remove('&');
    a->setText(Translated(key, english));
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    const QString english = English(b, Part::Text, b->text());
    if (english.trimmed().isEmpty()) return;
    QString key = english;
    key.remove('&');
    b->setText(Translated(key, english));
  }
}

}  // namespace

void RetranslateWindow(QWidget& form, const char* windowName) {
  // Only entries whose window name equals windowName exactly, so a window made later can be
  // translated alone. Menus and tool buttons are not touched here.
  for (const CaptionEntry& e : kCaptions) {
    if (std::string_view(e.window) != windowName) continue;
    // findChild searches recursively and returns the first match, so control names repeated across
    // windows, such as "OK" or "Cancel", are told apart only because the window is found first.
    QWidget* window = *e.window ? form.findChild<QWidget*>(e.window) : &form;
    if (!window) continue;
    QObject* target = window;
    if (*e.control) {
      target = window->findChild<QObject*>(e.control);
      if (!target) continue;
    }
    Apply(target, e.part, QString::fromUtf8(e.key));
  }
}

void RetranslateAll(QWidget& form) {
  for (const CaptionEntry& e : kCaptions) {
    QWidget* window = *e.window ? form.findChild<QWidget*>(e.window) : &form;
    // Entries for windows that do not exist yet are skipped.
    if (!window) continue;
    QObject* target = window;
    if (*e.control) {
      target = window->findChild<QObject*>(e.control);
      if (!target) continue;
    }
    Apply(target, e.part, QString::fromUtf8(e.key));
  }
  // Every menu entry and every tool button of the main window by its own caption.
  std::vector<QAction*> actions;
  if (auto* main = qobject_cast<QMainWindow*>(&form)) {
    // Menu-bar actions are the top-level menus' menuActions; setting their text changes the menu
    // titles.
    for (QAction* a : main->menuBar()->actions()) actions.push_back(a);
  }
  // Every menu under the form, submenus included, adds its entries; an action that also sits in a
  // toolbar appears twice here.
  for (QMenu* menu : form.findChildren<QMenu*>())
    for (QAction* a : menu->actions()) actions.push_back(a);
  for (QToolBar* bar : form.findChildren<QToolBar*>()) {
    for (QAction* a : bar->actions()) actions.push_back(a);
    for (QToolButton* b : bar->findChildren<QToolButton*>())
      if (!b->defaultAction() && !b->objectName().isEmpty()) ApplyOwnCaption(b);
  }
  // Sorting by pointer and removing adjacent duplicates translates each action once per run, so
  // one run lists a missing caption only once.
  std::sort(actions.begin(), actions.end());
  actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
  for (QAction* a : actions) ApplyOwnCaption(a);
}

// ---------------------------------------------------------------------------------------
// Translation editor

TranslationEditorDialog::TranslationEditorDialog(QWidget* parent) : QDialog(parent) {
  // "editing" and the child names "Origin", "Final" and "Cancel" are what the kCaptions entries
  // look for.
  setObjectName("editing");
  setWindowTitle("Edit");
  auto* grid = new QGridLayout(this);
  EnglishLabel = new QLabel("Origin", this);
  EnglishLabel->setObjectName("Origin");
  grid->addWidget(EnglishLabel, 0, 0);
  LineChoice = new QComboBox(this);
  LineChoice->setObjectName("ComboBox1");
  LineChoice->setMaxVisibleItems(32);
  grid->addWidget(LineChoice, 0, 1);
  ResultLabel = new QLabel("Final", this);
  ResultLabel->setObjectName("Final");
  grid->addWidget(ResultLabel, 1, 0);
  TranslationEdit = new QLineEdit(this);
  TranslationEdit->setObjectName("Edit1");
  grid->addWidget(TranslationEdit, 1, 1);
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OK");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("Cancel");
  grid->addWidget(OKButton, 2, 0);
  grid->addWidget(CancelButton, 2, 1);
  resize(420, 110);
  // activated fires only on the user's choice, not when setCurrentIndex is called from code, so
  // EditTranslation calls ShowLine itself.
  connect(LineChoice, &QComboBox::activated, this, [this](int i) { ShowLine(i); });
  // textEdited fires on typing, not on the setText in ShowLine, so OK is enabled only once the
  // user changes the text.
  connect(TranslationEdit, &QLineEdit::textEdited, this, [this](const QString&) {
    if (!Table || line_ < 0) return;
    ResultLabel->setText(Table->EnglishPart(line_) + "=");
    OKButton->setEnabled(true);
  });
  connect(OKButton, &QPushButton::clicked, this, [this] { SaveTranslation(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TranslationEditorDialog::EditTranslation(LanguageTable& table, int start) {
  Table = &table;
  line_ = -1;
  LineChoice->clear();
  // Items take ShownText at opening time, so a saved translation shows in the list the next time
  // the dialog opens.
  for (int i = 0; i < table.Lines.size(); ++i) LineChoice->addItem(table.ShownText(i));
  LineChoice->setCurrentIndex(-1);
  TranslationEdit->clear();
  TranslationEdit->setEnabled(false);
  OKButton->setEnabled(false);
  // A start outside the loaded lines leaves nothing selected and the field disabled until a line
  // is picked.
  if (start >= 0 && start < table.Lines.size()) {
    LineChoice->setCurrentIndex(start);
    ShowLine(start);
  }
  RunModal(*this);
}

void TranslationEditorDialog::ShowLine(int index) {
  if (!Table || index < 0 || index >= Table->Lines.size()) return;
  line_ = index;
  // With no translation this is the English part, so OK without real changes can save the English
  // as the translation.
  TranslationEdit->setText(Table->ShownText(index));
  TranslationEdit->setEnabled(true);
}

void TranslationEditorDialog::SaveTranslation() {
  // A failed write is ignored and the dialog closes either way.
  if (Table && line_ >= 0) Table->SaveTranslation(line_, TranslationEdit->text());
  accept();
}

// ---------------------------------------------------------------------------------------
// Language dialog

LanguageDialog::LanguageDialog(const std::filesystem::path& programFolder, QWidget* form)
    : QDialog(form), form_(form) {
  setObjectName("Language");
  setWindowTitle("Language");
  // The table becomes the active one as soon as the dialog exists, so every LangText call in the
  // designer goes through it from then on.
  Table.Start(programFolder);
  SetActiveLanguage(&Table);
  auto* layout = new QVBoxLayout(this);
  LanguageList = new QListWidget(this);
  LanguageList->setObjectName("ListBox1");
  layout->addWidget(LanguageList, 1);
  auto* buttons = new QHBoxLayout;
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OK1");
  DefaultButton = new QPushButton("Default", this);
  DefaultButton->setObjectName("Default1");
  EditButton = new QPushButton("Edit", this);
  EditButton->setObjectName("edit1");
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("SpeedButton2");
  for (QPushButton* b : {OkButton, DefaultButton, EditButton, CloseButton}) buttons->addWidget(b);
  layout->addLayout(buttons);
  // Parented to the form, not to this dialog, so the form's lifetime governs it.
  Editor = new TranslationEditorDialog(form);
  connect(LanguageList, &QListWidget::currentRowChanged, this, [this](int row) {
    OkButton->setEnabled(row >= 0);
    EditButton->setEnabled(row >= 0);
  });
  connect(OkButton, &QPushButton::clicked, this, [this] { ChooseLanguage(); });
  connect(DefaultButton, &QPushButton::clicked, this, [this] { UseEnglish(); });
  connect(EditButton, &QPushButton::clicked, this, [this] { EditTranslations(); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Destruction is where the untranslated list is written. The active pointer is cleared only if it
// still points here.
LanguageDialog::~LanguageDialog() {
  Table.WriteUntranslated();
  if (ActiveLanguage() == &Table) SetActiveLanguage(nullptr);
}

void LanguageDialog::ShowDialog() {
  {
    // Blocks currentRowChanged while the list is refilled; the buttons are set once below from the
    // final row.
    const QSignalBlocker block(LanguageList);
    LanguageList->clear();
    for (const std::string& name : Table.LanguageNames())
      LanguageList->addItem(QString::fromStdString(name));
    // -1, for English or a chosen file that is no longer listed, leaves nothing selected.
    LanguageList->setCurrentRow(Table.ChosenIndex());
  }
  OkButton->setEnabled(LanguageList->currentRow() >= 0);
  EditButton->setEnabled(LanguageList->currentRow() >= 0);
  RunModal(*this);
}

void LanguageDialog::ChooseLanguage() {
  QListWidgetItem* item = LanguageList->currentItem();
  if (!item) return;
  // The list holds names without extension, so ".txt" is added back; the form is retranslated only
  // when the file loaded, but the dialog closes either way.
  if (Table.Choose(item->text().toStdString() + ".txt") && form_) RetranslateAll(*form_);
  accept();
}

void LanguageDialog::UseEnglish() {
  Table.UseDefaultLanguage();
  LanguageList->setCurrentRow(-1);
  OkButton->setEnabled(false);
  // With UseDefault set, every lookup misses, so RetranslateAll puts back each remembered English
  // caption.
  if (form_) RetranslateAll(*form_);
  accept();
}

// Works on the loaded lines even after Default, since those lines stay; saving fails when no
// language file was ever loaded.
void LanguageDialog::EditTranslations() { Editor->EditTranslation(Table); }

}  // namespace qvr
