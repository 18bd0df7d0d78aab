#pragma once
// Puts the settings windows into the designer's main window: the Options window with its
// Extras editor and Custom Size dialog, the Language dialog with the translation editor,
// and the help launcher; their menu entries ("Options ...", "Language", "Contents"); and
// the main window's custom page size question.
class QAction;

namespace qvr {

class TCustomWilayah;
class TForm1;
class THelpCHM;
class TLanguage;
class TOpsi;
class Tglobal_edit;

struct SettingsWindowParts {
  TOpsi* Opsi = nullptr;
  Tglobal_edit* global_edit = nullptr;
  TCustomWilayah* CustomWilayah = nullptr;
  TLanguage* Language = nullptr;
  THelpCHM* HelpCHM = nullptr;
  QAction* Options1 = nullptr;
  QAction* Language1 = nullptr;
  QAction* Contents1 = nullptr;
};

// Creates the windows (owned by the main window) once; later calls return the same ones.
SettingsWindowParts InstallSettingsWindows(TForm1& form);
// Deletes the windows before the main window's state goes (the untranslated list is written).
void RemoveSettingsWindows(TForm1& form);
// The main window's first activation: the final page-type list, then every caption of the
// designer in the chosen language.
void SettingsFirstActivation(TForm1& form);

}  // namespace qvr
