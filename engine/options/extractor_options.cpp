/*
 * Keeps the extractor's options in step with a per-folder options file and with the sensitivity
 * sliders. LoadOptions reads the Options section into plain fields and MenuChecks, clamping
 * numbers to the slider ranges, then calls ApplyOptions, which rebuilds the symbol items, the two
 * thresholds and their labels. SaveOptions copies fields back into MenuChecks and writes
 * OptionsText through WriteFileAtomic. RememberForCancel takes the snapshot that RestoreRemembered
 * and page 1 of RestoreDefaults put back, so it must run first. Parallel workers read a private
 * copy of the master's file and never write it.
 */
#include "engine/options/extractor_options.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/commatext.h"
#include "engine/core/engine_ui.h"
#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

// Section used for every key read or written, and the header line of OptionsText.
constexpr const char* kSection = "Options";

// A boolean of the options file counts as set only when written exactly "true".
bool ReadFlag(const IniFile& ini, const char* key, bool def) {
  if (!ini.HasKey(kSection, key)) return def;
  // A present key with any other text, such as "True" or "1", reads as false, not as def.
  return ini.ReadString(kSection, key) == "true";
}

// Writes the only spelling ReadFlag takes as true, so a saved flag reads back unchanged.
const char* Flag(bool b) { return b ? "true" : "false"; }

// A radio group holds an index above its last item as the last item and one below 0 as
// no choice.
int RadioIndex(int value, int items) {
  if (value < 0) return -1;
  // Expects items of at least 1. For three items, 5 gives 2, -4 gives -1, and 1 stays 1.
  return std::min(value, items - 1);
}

fs::path FolderOf(const fs::path& path) {
  // An empty path stands for the program folder; a bare file name has no parent and maps to ".".
  if (path.empty()) return ExeFolder();
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // equivalent fails when a folder does not exist; the fallback then compares the normalized
  // paths.
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

}  // namespace

std::string MinimumBlackLabel(double minBlackFraction) {
  // 0.4 * 100 gives 40.00000000000001, which rounds to 40 and yields "40%".
  return std::to_string(RoundHalfEven(minBlackFraction * 100)) + "%";
}

std::string BlackAreaLabel(double blackAreaDiameter) {
  // Fifteen significant digits, trailing zeros dropped: 0.35, 0.475.
  char buf[40];
  // Keeps double noise out of the label: 0.05 + 0.3 prints as 0.35.
  std::snprintf(buf, sizeof buf, "%.15g", blackAreaDiameter);
  return buf;
}

ExtractorOptions::ExtractorOptions() {
  // Nine Start Delay choices: "200", "300", … "1000".
  for (int d = 200; d <= 1000; d += 100) StartDelayItems.push_back(std::to_string(d));
  // Thresholds and labels exist before any file is read: with the defaults, BlackAreaStep 2 gives
  // 0.4, MinimumBlackStep 18 gives 18 * 0.02 + 0.04 = 0.40 ("40%"), and ExtractSizeStep 4 gives
  // "1".
  ApplyOptions();
}

fs::path ExtractorOptions::OptionsFileFor(const fs::path& path) {
  // The options file sits in the folder of path, or in the program folder when path is empty.
  return ResolvePathNoCase(FolderOf(path) / kOptionsFileName);
}

void ExtractorOptions::ApplyPresetSliders() {
  if (auto lines = ReadLines(ResolvePathNoCase(ExeFolder() / kPresetSlidersFile), FileKind::Settings,
                             &PresetSlidersUnreadable)) {
    int v = 0;
    // Values are clamped to the slider ranges: a first line of "7" becomes 4.
    if (lines->size() > 0 && TryParseInt(Trim((*lines)[0]), v)) BlackAreaStep = std::clamp(v, 0, 4);
    if (lines->size() > 1 && TryParseInt(Trim((*lines)[1]), v)) MinimumBlackStep = std::clamp(v, 0, 36);
  }
  // Runs even without a preset, so the thresholds and labels match the sliders as they stand.
  ApplyOptions();
  AutoSensFields.clear();
}

bool ExtractorOptions::LoadOptions(const fs::path& path, std::string_view childJobFile, EngineUi* ui,
                                   std::string* unreadable) {
  // A null ui falls back to NullEngineUi, so the calls below need no null checks.
  EngineUi& out = ui ? *ui : NullEngineUi();
  if (unreadable) unreadable->clear();
  const fs::path file = OptionsFileFor(path);
  std::error_code ec;
  fs::path readFrom = file;
  fs::path workerCopy;
  // The copy is made only when the master's file exists. Its name is the file name, "_" and the
  // job file's name, so qvrx.su with job3.txt gives qvrx.su_job3.txt. If the copy cannot be
  // written, the worker reads the shared file itself.
  if (!childJobFile.empty() && fs::exists(file, ec)) {
    // Workers share the master's file: each reads a private copy of it.
    workerCopy = file;
    workerCopy += "_" + fs::path(std::string(childJobFile)).filename().string();
    if (auto lines = ReadLines(file, FileKind::Settings); lines && WriteLinesAtomic(workerCopy, *lines))
      readFrom = workerCopy;
    else
      workerCopy.clear();
  }
  std::string why;
  std::optional<IniFile> loaded = IniFile::FromFile(readFrom, FileKind::Settings, &why);
  // The copy is deleted as soon as it is parsed; a failed removal is swallowed by ec.
  if (!workerCopy.empty()) fs::remove(workerCopy, ec);
  // A missing file keeps the options as they are; one that is there but cannot be read
  // (a folder of that name, a pipe) is said, and keeps them too.
  if (!why.empty()) {
    // A caller-supplied string takes the reason instead of the error message.
    if (unreadable)
      *unreadable = why;
    else
      out.ErrorMessage(why);
  }
  // A missing file leaves both the reason and the result empty.
  if (!loaded) return false;
  const IniFile& ini = *loaded;
  // The file's sliders now replace any preset, so an old preset failure no longer applies.
  PresetSlidersUnreadable.clear();

  // The tab's visibility is settled and reported before any field is read.
  UpdateColorSourceTab(path);
  out.ColorSourceTabChanged(ColorSourceTabVisible);

  MenuChecks.AreaChecker = ReadFlag(ini, "AreaChecker", false);
  MenuChecks.WithVerification = ReadFlag(ini, "WithVerification", false);
  MenuChecks.CorrectionToolsOn = ReadFlag(ini, "editingenable", false);
  MenuChecks.AutoReverse = ReadFlag(ini, "autoreverse", false);
  MenuChecks.ReExtractOnClick = ReadFlag(ini, "clickAutoReextract", false);
  out.EditingEnableChanged(MenuChecks.CorrectionToolsOn);

  // Missing keys give the defaults 0, 4 and 4. ApplyOptions then raises ExtractSizeStep to at
  // least 2.
  BlackAreaStep = std::clamp(ini.ReadInteger(kSection, "BlackArea", 0), 0, 4);
  MinimumBlackStep = std::clamp(ini.ReadInteger(kSection, "MinimumBlack", 4), 0, 36);
  ExtractSizeStep = std::clamp(ini.ReadInteger(kSection, "ExtractSize", 4), 0, 4);
  ApplyOptions("load");

  // The ID group has two items and the answer group three, so a stored 5 becomes 1 or 2.
  IdSymbolChoice = RadioIndex(ini.ReadInteger(kSection, "MultipleMarkerID", 0), 2);
  IdSymbolText = ini.ReadString(kSection, "MultipleMarkerIDVAL");
  AnswerSymbolChoice = RadioIndex(ini.ReadInteger(kSection, "MultipleMarkerAnswer", 0), 3);
  AnswerSymbolText = ini.ReadString(kSection, "MultipleMarkerAnswerVAL");
  // The symbols read from the file take effect at once, not at the next recompute.
  RefreshSymbols();

  ActFlag = ReadFlag(ini, "ACT", false);
  BlankZero = ReadFlag(ini, "Set0forblank", false);
  ImageNameInRawData = ReadFlag(ini, "IncludeImageNameinRaw", true);
  TimeStampOnly = ReadFlag(ini, "TimeStampOnly", false);
  SkipOmrLineMark = ReadFlag(ini, "SkipOMRLineMark", false);
  ShowMultiplied = ReadFlag(ini, "Multiplied", false);
  AutoSense = ReadFlag(ini, "Autosense", false);

  MenuChecks.AntiMinus = ReadFlag(ini, "Antiminus", false);

  StayOnTop = ReadFlag(ini, "Stayontop", false);
  ExtractWhileScanning = ReadFlag(ini, "Scan_and_Extract", false);
  WarningLevelOn = ReadFlag(ini, "Warninglevel", false);
  // A stored 90 becomes 70.
  WarningLevelPercent = std::clamp(ini.ReadInteger(kSection, "ValueWarninglevel", 50), 30, 70);
  BarcodeLineGap = std::clamp(ini.ReadInteger(kSection, "BarcodeLineGap", 3), 1, 32);
  // Unlike its neighbours, this value is not clamped.
  BarcodeMinimumLength = ini.ReadInteger(kSection, "BarcodeCharLength", 5);
  ShowBarcodeLine = ReadFlag(ini, "Showredline", true);
  // The program that custom exports start is the user's own choice: a template folder,
  // which may have come from anywhere, never sets it.
  const bool ownFolder = SameFolder(FolderOf(path), ExeFolder());
  // ownFolder example: a template in the program folder sets the export programs; a template from
  // another folder keeps the current list.
  if (ownFolder) CustomExportPrograms = SplitCommaText(ini.ReadString(kSection, "customexport"));
  OldMenuStyle = ReadFlag(ini, "OldMenuStyle", false);
  RawDataFirst = ReadFlag(ini, "Rawdatafirst", false);
  AddResultsToRawData = ReadFlag(ini, "Arfdataview", false);
  ExportAfterSavingRawData = ReadFlag(ini, "export_after_save_rawdata", false);
  // The value is read as trimmed text. Unparsable text gives 172, and "300" is clamped to 255.
  DropOutLevel = std::clamp(ParseIntDef(Trim(ini.ReadString(kSection, "spincolor", "172")), 172),
                            0, 255);
  // The thresholds stay as text and are written back unchanged.
  EasyThreshold = ini.ReadString(kSection, "easy", "0.7");
  DifficultThreshold = ini.ReadString(kSection, "difficult", "0.3");
  if (ownFolder) CustomExportProgram = ini.ReadString(kSection, "customexporttext");
  RegistrationTablePath = ini.ReadString(kSection, "regdb");

  // SecondaryId, CheckDuplication and MessageNoKey are not keys of the file, so these take
  // whatever MenuChecks already holds.
  SecondaryId = MenuChecks.SecondaryId;
  CheckDuplication = MenuChecks.CheckDuplication;
  MessageNoKey = MenuChecks.MessageNoKey;
  ReExtractOnClick = MenuChecks.ReExtractOnClick;
  AreaChecker = MenuChecks.AreaChecker;
  CorrectionToolsOn = MenuChecks.CorrectionToolsOn;
  AutoReverse = MenuChecks.AutoReverse;

  out.ApplyMenuStyle(OldMenuStyle);
  return true;
}

// Keys go out in a fixed order, one line each, joined with CRLF.
std::string ExtractorOptions::OptionsText() const {
  std::vector<std::string> lines;
  lines.push_back(std::string("[") + kSection + "]");
  auto put = [&](const char* key, const std::string& value) {
    lines.push_back(std::string(key) + "=" + value);
  };
  auto num = [](int v) { return std::to_string(v); };
  put("AreaChecker", Flag(MenuChecks.AreaChecker));
  put("WithVerification", Flag(MenuChecks.WithVerification));
  put("editingenable", Flag(MenuChecks.CorrectionToolsOn));
  put("autoreverse", Flag(MenuChecks.AutoReverse));
  put("clickAutoReextract", Flag(MenuChecks.ReExtractOnClick));
  put("ACT", Flag(ActFlag));
  put("autosense", Flag(AutoSense));
  put("Antiminus", Flag(MenuChecks.AntiMinus));
  put("BlackArea", num(BlackAreaStep));
  put("MinimumBlack", num(MinimumBlackStep));
  put("MultipleMarkerID", num(IdSymbolChoice));
  put("MultipleMarkerIDVAL", IdSymbolText);
  put("MultipleMarkerAnswer", num(AnswerSymbolChoice));
  put("MultipleMarkerAnswerVAL", AnswerSymbolText);
  put("Set0forblank", Flag(BlankZero));
  put("IncludeImageNameinRaw", Flag(ImageNameInRawData));
  put("TimeStampOnly", Flag(TimeStampOnly));
  put("SkipOMRLineMark", Flag(SkipOmrLineMark));
  put("Multiplied", Flag(ShowMultiplied));
  put("Stayontop", Flag(StayOnTop));
  put("Scan_and_Extract", Flag(ExtractWhileScanning));
  put("Warninglevel", Flag(WarningLevelOn));
  put("ValueWarninglevel", num(WarningLevelPercent));
  put("BarcodeLineGap", num(BarcodeLineGap));
  put("BarcodeCharLength", num(BarcodeMinimumLength));
  put("Showredline", Flag(ShowBarcodeLine));
  // The list is joined as comma text; LoadOptions splits it back with SplitCommaText.
  put("CustomExport", JoinCommaText(CustomExportPrograms));
  put("CustomExportText", CustomExportProgram);
  put("OldMenuStyle", Flag(OldMenuStyle));
  put("RawdataFirst", Flag(RawDataFirst));
  put("Arfdataview", Flag(AddResultsToRawData));
  put("export_after_save_rawdata", Flag(ExportAfterSavingRawData));
  put("Spincolor", num(DropOutLevel));
  put("ExtractSize", num(ExtractSizeStep));
  put("Easy", EasyThreshold);
  put("Difficult", DifficultThreshold);
  put("regdb", RegistrationTablePath);
  return JoinLinesCrlf(lines);
}

bool ExtractorOptions::SaveOptions(std::string_view /*tag*/, const fs::path& path,
                                   std::string_view childJobFile, EngineUi* ui) {
  // This reverses LoadOptions' copy, so clickAutoReextract is written from the edited field.
  MenuChecks.SecondaryId = SecondaryId;
  MenuChecks.CheckDuplication = CheckDuplication;
  MenuChecks.MessageNoKey = MessageNoKey;
  MenuChecks.ReExtractOnClick = ReExtractOnClick;
  (ui ? *ui : NullEngineUi()).ApplyMenuStyle(OldMenuStyle);
  bool ok = true;
  // A worker shares the master's folder and never changes its options.
  if (childJobFile.empty()) ok = WriteFileAtomic(OptionsFileFor(path), OptionsText());
  // The preset reason is cleared only after the master's file is written successfully.
  if (childJobFile.empty() && ok) PresetSlidersUnreadable.clear();
  // 4 / 4.0 gives "1", 2 gives "0.5", and 3 gives "0.75".
  ExtractSizeLabel = FormatFloat("0.##", ExtractSizeStep / 4.0);
  return ok;
}

void ExtractorOptions::RefreshSymbols() {
  // Item 0 is cut to its first character, so typing "#" (item "#*") ends as "#". Text that is
  // blank or spaces only leaves the item as it is.
  if (!Trim(AnswerSymbolText).empty()) AnswerSymbolItems[0] = AnswerSymbolText.substr(0, 1);
  if (!Trim(IdSymbolText).empty()) IdSymbolItems[0] = IdSymbolText.substr(0, 1);
}

void ExtractorOptions::ApplyOptions(std::string_view /*tag*/) {
  RefreshSymbols();
  UpdateSensitivity();
  // Steps 0 and 1 become 2, giving the label "0.5".
  if (ExtractSizeStep < 2) ExtractSizeStep = 2;
  ExtractSizeLabel = FormatFloat("0.##", ExtractSizeStep / 4.0);
}

void ExtractorOptions::UpdateSensitivity() {
  // Steps 0..4 map to 0.30..0.50; the cap below turns step 4 into 0.475. Minimum black steps 0..36
  // map to 0.04..0.76.
  BlackAreaDiameter = BlackAreaStep * 0.05 + 0.3;
  MinBlackFraction = MinimumBlackStep * SensitivityStep + 0.04;
  MinimumBlackText = MinimumBlackLabel(MinBlackFraction);
  if (BlackAreaDiameter > 0.475) BlackAreaDiameter = 0.475;
  // The label is made after the cap, so step 4 shows "0.475".
  BlackAreaText = BlackAreaLabel(BlackAreaDiameter);
}

std::string ExtractorOptions::MultipleAnswerSymbol(std::string_view marks,
                                                   std::string_view fieldName) const {
  const std::string boxed = "(" + std::string(marks) + ")";
  // A field name containing "multi" in any case always gets the marks in parentheses: "AC" gives
  // "(AC)".
  if (LowerCase(fieldName).find("multi") != std::string::npos) return boxed;
  // Choices 0 and -1 both fall to item 0.
  switch (AnswerSymbolChoice) {
    case 1: return " ";
    case 2: return boxed;
    default: return AnswerSymbolItems[0];
  }
}

char ExtractorOptions::MultipleIdSymbol() const {
  if (IdSymbolChoice == 1) return ' ';
  // -1 uses item 0; an empty item gives '*'.
  const std::string& item = IdSymbolItems[IdSymbolChoice < 0 ? 0 : IdSymbolChoice];
  return item.empty() ? '*' : item[0];
}

void ExtractorOptions::SetAnswerSymbolText(std::string_view text) {
  AnswerSymbolText = std::string(text);
  // Empty text gives "*"; "#x" gives "#*".
  AnswerSymbolItems[0] = AnswerSymbolText.substr(0, AnswerSymbolText.empty() ? 0 : 1) + "*";
}

void ExtractorOptions::SetIdSymbolText(std::string_view text) {
  IdSymbolText = std::string(text);
  // Unlike the answer edit, the whole text is kept before the "*".
  IdSymbolItems[0] = IdSymbolText + "*";
}

void ExtractorOptions::UpdateColorSourceTab(const fs::path& path) {
  fs::path own = path;
  // The template path without its extension is taken as a folder: "t/form.tpl" is checked as
  // "t/form/sourceedit".
  own.replace_extension();
  bool shown = !path.empty() && ExistsNoCase(own / "sourceedit");
  // A path containing "multiple" in any case also checks "multiple/sourceedit" beside it.
  if (!shown && LowerCase(path.string()).find("multiple") != std::string::npos)
    shown = ExistsNoCase(FolderOf(path) / "multiple" / "sourceedit");
  ColorSourceTabVisible = shown;
}

void ExtractorOptions::RememberForCancel() {
  remembered_.AnswerSymbolChoice = AnswerSymbolChoice;
  remembered_.IdSymbolChoice = IdSymbolChoice;
  remembered_.PrintStyle = PrintStyle;
  // Only the first three characters are remembered.
  remembered_.AnswerSymbolText = AnswerSymbolText.substr(0, 3);
  remembered_.MinimumBlackStep = MinimumBlackStep;
  remembered_.BlackAreaStep = BlackAreaStep;
}

void ExtractorOptions::RestoreRemembered() {
  MinimumBlackStep = remembered_.MinimumBlackStep;
  BlackAreaStep = remembered_.BlackAreaStep;
  AnswerSymbolChoice = remembered_.AnswerSymbolChoice;
  IdSymbolChoice = remembered_.IdSymbolChoice;
  // Goes through SetAnswerSymbolText so that item 0 is rebuilt from the text.
  SetAnswerSymbolText(remembered_.AnswerSymbolText);
  PrintStyle = remembered_.PrintStyle;
  ApplyOptions("cancel");
}

void ExtractorOptions::RestoreDefaults(int page, int markerbox) {
  switch (page) {
    case 0:
      BlackAreaStep = 0;
      // markerbox 0 gives 18 (40%), 1 gives 6 (16%); any other value keeps the current step.
      if (markerbox == 0) MinimumBlackStep = 18;
      else if (markerbox == 1) MinimumBlackStep = 6;
      break;
    case 1:
      // The "default" for this page is the snapshot taken by RememberForCancel.
      AnswerSymbolChoice = remembered_.AnswerSymbolChoice;
      IdSymbolChoice = remembered_.IdSymbolChoice;
      SetAnswerSymbolText(remembered_.AnswerSymbolText);
      break;
    case 2: PrintStyle = 0; break;
    default: break;
  }
  ApplyOptions("default");
}

bool ExtractorOptions::WriteStartDelayFile() {
  // StartDelay is comma text: "400" writes one line.
  return WriteLinesAtomic(ExeFolder() / "jeda", SplitCommaText(StartDelay));
}

void ExtractorOptions::AddCustomExport(const std::string& program) {
  CustomExportPrograms.push_back(program);
  CustomExportProgram = program;
}

int ExtractorOptions::WorkerCount(int processors) const {
  // Only a setting within 1..processors counts: a setting of 8 on 4 processors gives 4.
  if (SetWorkerCount && WorkerCountSetting >= 1 && WorkerCountSetting <= processors)
    return WorkerCountSetting;
  return processors;
}

}  // namespace qvr
