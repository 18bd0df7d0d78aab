#pragma once
// Puts the settings windows into the designer's main window: the Options window with its
// Extras editor and Custom Size dialog, the Language dialog with the translation editor,
// and the help launcher; their menu entries ("Options ...", "Language", "Contents"); and
// the main window's custom page size question.
class QAction;

namespace qvr {

class CustomSizeDialog;
class DesignerWindow;
class HelpLauncher;
class LanguageDialog;
class SheetOptionsWindow;
class ExtrasEditorWindow;

struct SettingsWindowParts {
  SheetOptionsWindow* Options = nullptr;
  ExtrasEditorWindow* Extras = nullptr;
  CustomSizeDialog* CustomSize = nullptr;
  LanguageDialog* Language = nullptr;
  HelpLauncher* Help = nullptr;
  QAction* Options1 = nullptr;
  QAction* Language1 = nullptr;
  QAction* Contents1 = nullptr;
};

// Creates the windows (owned by the main window) once; later calls return the same ones.
SettingsWindowParts InstallSettingsWindows(DesignerWindow& form);
// Deletes the windows before the main window's state goes (the untranslated list is written).
void RemoveSettingsWindows(DesignerWindow& form);
// The main window's first activation: the final page-type list, then every caption of the
// designer in the chosen language.
void SettingsFirstActivation(DesignerWindow& form);

}  // namespace qvr
