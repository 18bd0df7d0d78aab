#pragma once
// Puts the Properties window and its dialogs into the designer's main window: Tform3 docked
// into Panel2, the long-text editor and the Barcode Design dialog as its modal helpers, all
// connected with the designer state's Properties hooks.
namespace qvr {

class DesignerPropertyHost;
class TForm1;
class TFormBarcode;
class Tform3;
class TlongTxt;

struct PropertiesWindowParts {
  Tform3* form3 = nullptr;
  TlongTxt* longTxt = nullptr;
  TFormBarcode* FormBarcode = nullptr;
  DesignerPropertyHost* Host = nullptr;
};

// Creates the windows (owned by the main window) once; later calls return the same ones.
PropertiesWindowParts InstallPropertiesWindow(TForm1& form);

}  // namespace qvr
