#pragma once
// Puts the Properties window and its dialogs into the designer's main window: the Properties window docked
// into PropertiesHost, the long-text editor and the Barcode Design dialog as its modal helpers, all
// connected with the designer state's Properties hooks.
namespace qvr {

class DesignerPropertyHost;
class DesignerWindow;
class BarcodeDialog;
class PropertiesWindow;
class LongTextDialog;

struct PropertiesWindowParts {
  PropertiesWindow* Properties = nullptr;
  LongTextDialog* LongText = nullptr;
  BarcodeDialog* Barcode = nullptr;
  DesignerPropertyHost* Host = nullptr;
};

// Creates the windows (owned by the main window) once; later calls return the same ones.
PropertiesWindowParts InstallPropertiesWindow(DesignerWindow& form);

}  // namespace qvr
