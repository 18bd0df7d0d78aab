#pragma once
// The options of the extractor: the state behind the Options window (TSensor), the two
// recognition thresholds computed from its sensitivity sliders, and the options file
// qvrx.su that keeps most of it between runs, one file per folder.
//
// Every part of the system reads this object; the window only shows and edits it. The
// fields keep the names of the window's controls.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

class EngineUi;

// Step of the minimum-black slider and of the readers' per-item adaptation.
inline constexpr double SensitivityStep = 0.02;
// Name of the options file in the program folder and in template folders.
inline constexpr const char* kOptionsFileName = "qvrx.su";

// Check marks of main-window menu items (and one Data window check box) that the options
// file carries. The main window shows them; the options load and save exchange them.
struct OptionsMenuChecks {
  bool AreaChecker1 = false;
  bool WithVerification1 = false;
  bool EditingEnable1 = false;
  bool AutoReverse1 = false;
  bool ClickAutoReeXtract1 = false;
  bool SecondaryID1 = true;
  bool CheckDuplicationEnable1 = false;
  bool MessageNoKey1 = false;
  // The Data window's "AntiMInus" check box.
  bool AntiMInus = false;
};

class TSensor {
 public:
  TSensor();

  // ---- Sensitivity (page 0)
  int TrackBar1 = 18;  // Minimum Black, 0..36
  int TrackBar2 = 2;   // Black Area Diameter, 0..4
  bool AutoSense1x = false;
  bool UseTotalWeight = false;  // "Photocopy Paper"
  std::string Label2;           // "40%"
  std::string Label4;           // "0.4"

  // ---- Multiple Marker (page 1)
  int rg1 = 0;  // " in Answer ": "*", "[  ]", "Accepted"; -1 no choice
  std::array<std::string, 3> rg1Items{"*", "[  ]", "Accepted"};
  std::string Edit1 = "*";
  int rg2 = 0;  // " in ID ": "*", "[  ]"; -1 no choice
  std::array<std::string, 2> rg2Items{"*", "[  ]"};
  std::string Edit2 = "*";
  bool Edit1Enabled() const { return rg1 == 0; }
  bool Edit2Enabled() const { return rg2 == 0; }

  // ---- Print Preferences (page 2)
  int radioprint = 0;  // 0 "Brief", 1 "Detail"
  bool PreviewAfterExtract = false;
  bool ShowScannedImage = true;

  // ---- Advanced (page 3)
  bool Multipliedx = true;
  bool Asesoris_Rulof = true;  // "Skip OMR Line Mark"
  bool PelmoImage = true;      // "Include image name in Rawdata"
  bool TimeStamponly = false;
  bool TimeStamponlyEnabled() const { return PelmoImage; }
  bool BlankZero = false;
  bool ALWAYS_USE_BORDER = false;
  bool StayOnTop = true;
  bool Scan_and_Extractx = false;
  bool WarningLevel = false;
  int TrackBarWarningLevel = 50;  // 30..70
  bool showroundedx = false;
  bool ACT1 = false;
  bool ShowBadStatus1 = true;
  bool empty_dash = false;
  bool FrameTracer1 = false;
  bool BoxTracer1 = false;
  bool DiscreteSense1 = true;
  bool MaxScore10 = false;
  bool arfdataview = false;
  bool rawdatafirst = false;

  // ---- Extraction Preferences (page 4)
  bool SecondaryID1 = true;
  bool CheckDuplicationEnable1 = false;
  bool MessageNoKey1 = false;
  bool ClickAutoReeXtract1 = false;
  bool AllowTripleMarkerOutside = false;
  // Hidden copies of the menu items "Area Checker", "Triple Marker & Stamp" and
  // "AutoReverse": loading sets them from the menu checks in Menu below, which the options
  // file is written from.
  bool AreaChecker1 = false;
  bool EditingEnable1 = false;
  bool AutoReverse1 = false;
  bool VMR_BasedReference1 = false;   // hidden; also set by the template reader
  int TrackBar4 = 4;                  // Extract Size, 0..4, never enabled
  std::string Label16;                // "1"

  // ---- Barcode (page 5)
  int CelahBarcode = 3;  // "Line Resolution", 1..32
  int panjangbar = 5;    // "Minimum Character"
  bool showredLine = true;
  bool Code39Only = true;

  // ---- Color Source (page 6)
  bool ShowColorSource1 = false;
  bool dariSourceEdit1 = false;  // "Reextract from Color Source"
  bool BlackFrame1 = false;
  int SpinColor1 = 195;          // 0..255, enabled with dariSourceEdit1
  int DropColor = 0;             // "Autodetect", "Red", "Green", "Blue"
  bool ColorSourceTabVisible = false;

  // ---- Name Setting (page 7)
  bool RadioButton1 = true;  // "Standard"; false means "by Directory Hierarchy"
  int TrackBar3 = 4;         // 0..7, disabled

  // ---- Processor (page 9)
  std::vector<std::string> DelayItems;  // "200" .. "1000"
  std::string Delay = "400";
  std::vector<std::string> customExportItems{"notepad.exe", "excel.exe"};
  std::string customExport = "notepad.exe";  // the program custom exports open their text with
  bool Locked = false;        // "Image Locked"
  bool OldMenuStyle1 = false;
  bool export_after_save_rawdata = false;
  bool CornerAjusment = true;
  bool AjustShow = false;
  bool AjustShowEnabled() const { return CornerAjusment; }
  bool SetJumlahProcessor = false;
  int JumlahProcessor = 2;  // 1..16

  // ---- Index (page 10)
  std::string LabeledEdit1 = "0.7";  // "Easy"
  std::string LabeledEdit2 = "0.3";  // "Difficult"

  // ---- Values computed from the controls
  double MinBlackFraction = 0.0;
  double BlackAreaDiameter = 0.0;
  std::string RegistrationTablePath;         // key regdb, written back as read
  std::vector<std::string> AutoSensFields;   // filled by the template reader

  // The main-window menu checks and the Data window check box carried by the file.
  OptionsMenuChecks Menu;

  // Set by the tag reader while a sheet is read with the sliders of its correction tag.
  std::array<int, 2> SavedSensitivity{18, 2};
  bool SensitivityFromTag = false;

  // ---- Operations

  // Window creation: "tmp_sensor.txt" in the program folder may preset the sliders (first
  // line TrackBar2, second TrackBar1); then ApplyOptions.
  void FormCreate();

  // Reads the options file of the folder of path. childJobFile is the job list of a
  // parallel worker (empty otherwise): a worker reads a private copy that it deletes.
  // Returns false (nothing changed) when the folder has no options file. The custom-export
  // program is taken only from the program folder's file.
  bool LoadOptions(const std::filesystem::path& path, std::string_view childJobFile = {},
                   EngineUi* ui = nullptr);
  // Writes the options file into the folder of path (the program folder when path is
  // empty). Workers write nothing. Returns false when the file could not be written.
  bool SaveOptions(std::string_view tag, const std::filesystem::path& path,
                   std::string_view childJobFile = {}, EngineUi* ui = nullptr);
  // The exact text SaveOptions writes.
  std::string OptionsText() const;

  // Recomputes everything that follows from the controls.
  void ApplyOptions(std::string_view tag = {});
  void SaveAutoSense() { ApplyOptions("autosense"); }
  // Recomputes the two thresholds and their labels only.
  void UpdateSensitivity();

  // The text written for an answer with several marks (marks: the marked choices) and the
  // character written for a multiply marked ID position.
  std::string MultipleAnswerSymbol(std::string_view marks, std::string_view fieldName) const;
  char MultipleIdSymbol() const;

  // Typing in the two symbol edits.
  void Edit1Change(std::string_view text);
  void Edit2Change(std::string_view text);

  // Shows the "Color Source" page only when colour copies exist for the template path.
  void UpdateColorSourceTab(const std::filesystem::path& path);

  // Opening on a page remembers what "Cancel" and "Default" put back.
  void RememberForCancel();
  // "Cancel": puts back the remembered values and recomputes; writes no file.
  void BatalClick();
  // "Default" on the page shown; markerbox is the current template's value.
  void DefaultClick(int page, int markerbox);

  // "Photocopy Paper" switches the mark count between dark pixels and the largest island.
  void UseTotalWeightClick() { DiscreteSense1 = !UseTotalWeight; }
  // "Show Color Source" and "Reextract from Color Source" exclude each other.
  void ShowColorSource1Click() {
    if (ShowColorSource1) dariSourceEdit1 = false;
  }
  // Start Delay: written one item per line to the marker file "jeda" of the program folder.
  bool DelayChange();
  // Adds a chosen program to the custom-export list and makes it the current one.
  void AddCustomExport(const std::string& program);

  // Worker count for parallel extraction on a machine with that many processors.
  int WorkerCount(int processors) const;

  // The file name of the options file for a template or program path.
  static std::filesystem::path OptionsFileFor(const std::filesystem::path& path);

 private:
  // Item 0 of the two symbol groups becomes the first character of its edit's text.
  void RefreshSymbols();

  struct Remembered {
    int rg1 = 0, rg2 = 0, radioprint = 0;
    std::string Edit1;
    int TrackBar1 = 18, TrackBar2 = 2;
  } remembered_;
};

// The slider label texts, shared with the window.
std::string MinimumBlackLabel(double minBlackFraction);
std::string BlackAreaLabel(double blackAreaDiameter);

}  // namespace qvr
