#pragma once
// The options of the extractor, formerly TSensor: the state behind the Options window, the two
// recognition thresholds computed from its sensitivity sliders, and the options file
// qvrx.su that keeps most of it between runs, one file per folder.
//
// Every part of the system reads this object; the window only shows and edits it. Each
// field is named for the setting it holds; the window's controls keep their object names.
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
// Name of the file in the program folder that presets the two sensitivity sliders of a site.
inline constexpr const char* kPresetSlidersFile = "tmp_sensor.txt";

// Check marks of main-window menu items (and one Data window check box) that the options
// file carries. The main window shows them; the options load and save exchange them.
struct OptionsMenuChecks {
  bool AreaChecker = false;
  bool WithVerification = false;
  bool CorrectionToolsOn = false;
  bool AutoReverse = false;
  bool ReExtractOnClick = false;
  bool SecondaryId = true;
  bool CheckDuplication = false;
  bool MessageNoKey = false;
  // The Data window's "AntiMInus" check box.
  bool AntiMinus = false;
};

class ExtractorOptions {
 public:
  ExtractorOptions();

  // ---- Sensitivity (page 0)
  int MinimumBlackStep = 18;  // Minimum Black, 0..36
  int BlackAreaStep = 2;   // Black Area Diameter, 0..4
  bool AutoSense = false;
  bool PhotocopyPaper = false;  // "Photocopy Paper"
  std::string MinimumBlackText;           // "40%"
  std::string BlackAreaText;           // "0.4"

  // ---- Multiple Marker (page 1)
  int AnswerSymbolChoice = 0;  // " in Answer ": "*", "[  ]", "Accepted"; -1 no choice
  std::array<std::string, 3> AnswerSymbolItems{"*", "[  ]", "Accepted"};
  std::string AnswerSymbolText = "*";
  int IdSymbolChoice = 0;  // " in ID ": "*", "[  ]"; -1 no choice
  std::array<std::string, 2> IdSymbolItems{"*", "[  ]"};
  std::string IdSymbolText = "*";
  bool AnswerSymbolEditable() const { return AnswerSymbolChoice == 0; }
  bool IdSymbolEditable() const { return IdSymbolChoice == 0; }

  // ---- Print Preferences (page 2)
  int PrintStyle = 0;  // 0 "Brief", 1 "Detail"
  bool PreviewAfterExtract = false;
  bool ShowScannedImage = true;

  // ---- Advanced (page 3)
  bool ShowMultiplied = true;
  bool SkipOmrLineMark = true;  // "Skip OMR Line Mark"
  bool ImageNameInRawData = true;      // "Include image name in Rawdata"
  bool TimeStampOnly = false;
  bool TimeStampOnlyEditable() const { return ImageNameInRawData; }
  bool BlankZero = false;
  bool AlwaysUseBorder = false;
  bool StayOnTop = true;
  bool ExtractWhileScanning = false;
  bool WarningLevelOn = false;
  int WarningLevelPercent = 50;  // 30..70
  bool ShowRoundedScore = false;
  bool ActFlag = false;
  bool ShowBadStatus = true;
  bool FillEmptyWithDash = false;
  bool FrameTracer = false;
  bool BoxTracer = false;
  bool CountDarkPixels = true;
  bool MaxScore10 = false;
  bool AddResultsToRawData = false;
  bool RawDataFirst = false;

  // ---- Extraction Preferences (page 4)
  bool SecondaryId = true;
  bool CheckDuplication = false;
  bool MessageNoKey = false;
  bool ReExtractOnClick = false;
  bool AllowTripleMarkerOutside = false;
  // Hidden copies of the menu items "Area Checker", "Triple Marker & Stamp" and
  // "AutoReverse": loading sets them from the menu checks in MenuChecks below, which the options
  // file is written from.
  bool AreaChecker = false;
  bool CorrectionToolsOn = false;
  bool AutoReverse = false;
  bool MarkerBasedReference = false;   // hidden; also set by the template reader
  int ExtractSizeStep = 4;                  // Extract Size, 0..4, never enabled
  std::string ExtractSizeLabel;                // "1"

  // ---- Barcode (page 5)
  int BarcodeLineGap = 3;  // "Line Resolution", 1..32
  int BarcodeMinimumLength = 5;    // "Minimum Character"
  bool ShowBarcodeLine = true;
  bool Code39Only = true;

  // ---- Color Source (page 6)
  bool ShowColourSource = false;
  bool ReExtractFromColourSource = false;  // "Reextract from Color Source"
  bool BlackFrame = false;
  int DropOutLevel = 195;          // 0..255, enabled with ReExtractFromColourSource
  int DropOutColour = 0;             // "Autodetect", "Red", "Green", "Blue"
  bool ColorSourceTabVisible = false;

  // ---- Name Setting (page 7)
  bool StandardNames = true;  // "Standard"; false means "by Directory Hierarchy"
  int NameLevelStep = 4;         // 0..7, disabled

  // ---- Processor (page 9)
  std::vector<std::string> StartDelayItems;  // "200" .. "1000"
  std::string StartDelay = "400";
  std::vector<std::string> CustomExportPrograms{"notepad.exe", "excel.exe"};
  std::string CustomExportProgram = "notepad.exe";  // the program custom exports open their text with
  bool ImageLocked = false;        // "Image Locked"
  bool OldMenuStyle = false;
  bool ExportAfterSavingRawData = false;
  bool CornerAdjustment = true;
  bool ShowCornerSnap = false;
  bool ShowCornerSnapEditable() const { return CornerAdjustment; }
  bool SetWorkerCount = false;
  int WorkerCountSetting = 2;  // 1..16

  // ---- Index (page 10)
  std::string EasyThreshold = "0.7";  // "Easy"
  std::string DifficultThreshold = "0.3";  // "Difficult"

  // ---- Values computed from the controls
  double MinBlackFraction = 0.0;
  double BlackAreaDiameter = 0.0;
  std::string RegistrationTablePath;         // key regdb, written back as read
  std::vector<std::string> AutoSensFields;   // filled by the template reader

  // The main-window menu checks and the Data window check box carried by the file.
  OptionsMenuChecks MenuChecks;

  // Set by the tag reader while a sheet is read with the sliders of its correction tag.
  std::array<int, 2> SavedSensitivity{18, 2};
  bool SensitivityFromTag = false;

  // ---- Operations

  // Window creation: "tmp_sensor.txt" in the program folder may preset the sliders (first
  // line BlackAreaStep, second MinimumBlackStep; a line that is missing or no integer keeps
  // its slider); then ApplyOptions. It comes before any options file is read, so a file read
  // later replaces both. One that is there but cannot be read presets nothing, and
  // PresetSlidersUnreadable says why.
  void ApplyPresetSliders();
  // Why the preset sliders could not be read (naming the file) while the sliders still stand
  // in their place: emptied when the preset is read, and when an options file is read or
  // written, whose sliders are then those in use. While it is set, sheets would be read with
  // the initial sliders instead of the site's.
  std::string PresetSlidersUnreadable;

  // Reads the options file of the folder of path. childJobFile is the job list of a
  // parallel worker (empty otherwise): a worker reads a private copy that it deletes.
  // Returns false (nothing changed) when the folder has no options file, or one that cannot
  // be read: that one is told through ui's ErrorMessage, naming the file and why, or, when
  // unreadable is given, put there for the caller to tell (it is emptied otherwise). The
  // custom-export program is taken only from the program folder's file.
  bool LoadOptions(const std::filesystem::path& path, std::string_view childJobFile = {},
                   EngineUi* ui = nullptr, std::string* unreadable = nullptr);
  // Writes the options file into the folder of path (the program folder when path is
  // empty). Workers write nothing. Returns false when the file could not be written.
  bool SaveOptions(std::string_view tag, const std::filesystem::path& path,
                   std::string_view childJobFile = {}, EngineUi* ui = nullptr);
  // The exact text SaveOptions writes.
  std::string OptionsText() const;

  // Recomputes everything that follows from the controls.
  void ApplyOptions(std::string_view tag = {});
  // Recomputes the two thresholds and their labels only.
  void UpdateSensitivity();

  // The text written for an answer with several marks (marks: the marked choices) and the
  // character written for a multiply marked ID position.
  std::string MultipleAnswerSymbol(std::string_view marks, std::string_view fieldName) const;
  char MultipleIdSymbol() const;

  // Typing in the two symbol edits.
  void SetAnswerSymbolText(std::string_view text);
  void SetIdSymbolText(std::string_view text);

  // Shows the "Color Source" page only when colour copies exist for the template path.
  void UpdateColorSourceTab(const std::filesystem::path& path);

  // Opening on a page remembers what "Cancel" and "Default" put back.
  void RememberForCancel();
  // "Cancel": puts back the remembered values and recomputes; writes no file.
  void RestoreRemembered();
  // "Default" on the page shown; markerbox is the current template's value.
  void RestoreDefaults(int page, int markerbox);

  // "Photocopy Paper" switches the mark count between dark pixels and the largest island.
  void FollowPhotocopyPaper() { CountDarkPixels = !PhotocopyPaper; }
  // "Show Color Source" and "Reextract from Color Source" exclude each other.
  void FollowShowColourSource() {
    if (ShowColourSource) ReExtractFromColourSource = false;
  }
  // Start Delay: written one item per line to the marker file "jeda" of the program folder.
  bool WriteStartDelayFile();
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
    int AnswerSymbolChoice = 0, IdSymbolChoice = 0, PrintStyle = 0;
    std::string AnswerSymbolText;
    int MinimumBlackStep = 18, BlackAreaStep = 2;
  } remembered_;
};

// The slider label texts, shared with the window.
std::string MinimumBlackLabel(double minBlackFraction);
std::string BlackAreaLabel(double blackAreaDiameter);

}  // namespace qvr
