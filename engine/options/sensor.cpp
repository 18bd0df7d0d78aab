/*
 * Holds the extractor's option values and the dialog state that edits them. Slider positions
 * become detection thresholds and labels, and radio choices and edit texts become the symbols
 * written for multiple marks. The whole set is saved to and loaded from an INI-style file in the
 * template's folder. LoadOptions reads the file, clamps the numbers, calls ApplyOptions so the
 * derived fields follow, and then copies the menu flags into the window's boxes. SaveOptions
 * copies those boxes back into the menu before writing, so the two stay in step across a save and
 * a load.
 */
#include "engine/options/sensor.h"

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

constexpr const char* kSection = "Options";

// A boolean of the options file counts as set only when written exactly "true".
bool ReadFlag(const IniFile& ini, const char* key, bool def) {
  // An absent key returns def, which may be true; a present key with any other text, even empty
  // text, reads as false.
  if (!ini.HasKey(kSection, key)) return def;
  return ini.ReadString(kSection, key) == "true";
}

const char* Flag(bool b) { return b ? "true" : "false"; }

// A radio group holds an index above its last item as the last item and one below 0 as
// no choice.
int RadioIndex(int value, int items) {
  // With 3 items: 9 becomes 2, 1 stays 1, and -5 becomes -1.
  if (value < 0) return -1;
  return std::min(value, items - 1);
}

fs::path FolderOf(const fs::path& path) {
  // An empty path means the program folder, and a bare file name means the current directory.
  if (path.empty()) return ExeFolder();
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // equivalent fails when either path does not exist; in that case the two weakly canonical forms
  // are compared, which do not need to exist.
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

}  // namespace

std::string MinimumBlackLabel(double minBlackFraction) {
  // Rounds fraction × 100 half to even, so 0.40 becomes 40 and is shown as 40%.
  return std::to_string(RoundHalfEven(minBlackFraction * 100)) + "%";
}

std::string BlackAreaLabel(double blackAreaDiameter) {
  // Fifteen significant digits, trailing zeros dropped: 0.35, 0.475.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", blackAreaDiameter);
  return buf;
}

TSensor::TSensor() {
  // Offers delays from 200 to 1000 in steps of 100. ApplyOptions then derives the thresholds and
  // labels from the sliders' starting positions.
  for (int d = 200; d <= 1000; d += 100) DelayItems.push_back(std::to_string(d));
  ApplyOptions();
}

fs::path TSensor::OptionsFileFor(const fs::path& path) {
  // All templates in a folder share one options file. The name is matched without regard to case,
  // so an existing file with different casing is reused.
  return ResolvePathNoCase(FolderOf(path) / kOptionsFileName);
}

void TSensor::FormCreate() {
  // Preset starting positions: line one is TrackBar2, clamped to 0..4, and line two is TrackBar1,
  // clamped to 0..36. A missing or unparsable line keeps the current position.
  if (auto lines = ReadLines(ExeFolder() / "tmp_sensor.txt")) {
    int v = 0;
    if (lines->size() > 0 && TryParseInt(Trim((*lines)[0]), v)) TrackBar2 = std::clamp(v, 0, 4);
    if (lines->size() > 1 && TryParseInt(Trim((*lines)[1]), v)) TrackBar1 = std::clamp(v, 0, 36);
  }
  ApplyOptions();
  AutoSensFields.clear();
}

bool TSensor::LoadOptions(const fs::path& path, std::string_view childJobFile, EngineUi* ui) {
  EngineUi& out = ui ? *ui : NullEngineUi();
  const fs::path file = OptionsFileFor(path);
  std::error_code ec;
  fs::path readFrom = file;
  fs::path workerCopy;
  if (!childJobFile.empty() && fs::exists(file, ec)) {
    // Workers share the master's file: each reads a private copy of it.
    workerCopy = file;
    // The copy's name is the options file name, then _, then the job file's own name:
    // /tmp/x/job_0.txt gives qvrx.su_job_0.txt in the options file's folder.
    workerCopy += "_" + fs::path(std::string(childJobFile)).filename().string();
    // If reading the original or writing the copy fails, the original file is read instead.
    if (auto lines = ReadLines(file); lines && WriteLinesAtomic(workerCopy, *lines))
      readFrom = workerCopy;
    else
      workerCopy.clear();
  }
  std::optional<IniFile> loaded = fs::exists(readFrom, ec) ? IniFile::FromFile(readFrom)
                                                            : std::nullopt;
  // The copy is removed whether or not it parsed, so a worker never leaves it behind.
  if (!workerCopy.empty()) fs::remove(workerCopy, ec);
  // Returns before any field changes, so a missing or unreadable file leaves the current state
  // untouched.
  if (!loaded) return false;
  const IniFile& ini = *loaded;

  // The colour tab depends only on folders beside the template, so it is settled before any key is
  // read.
  UpdateColorSourceTab(path);
  out.ColorSourceTabChanged(ColorSourceTabVisible);

  Menu.AreaChecker1 = ReadFlag(ini, "AreaChecker", false);
  Menu.WithVerification1 = ReadFlag(ini, "WithVerification", false);
  Menu.EditingEnable1 = ReadFlag(ini, "editingenable", false);
  Menu.AutoReverse1 = ReadFlag(ini, "autoreverse", false);
  Menu.ClickAutoReeXtract1 = ReadFlag(ini, "clickAutoReextract", false);
  out.EditingEnableChanged(Menu.EditingEnable1);

  // ReadInteger's default covers a missing key, and clamping keeps each slider within its range.
  TrackBar2 = std::clamp(ini.ReadInteger(kSection, "BlackArea", 0), 0, 4);
  TrackBar1 = std::clamp(ini.ReadInteger(kSection, "MinimumBlack", 4), 0, 36);
  TrackBar4 = std::clamp(ini.ReadInteger(kSection, "ExtractSize", 4), 0, 4);
  // Recomputes the thresholds and labels now; this also raises an ExtractSize below 2 to 2.
  ApplyOptions("load");

  // The ID group has two items and the answer group three, which sets where RadioIndex caps each
  // choice.
  rg2 = RadioIndex(ini.ReadInteger(kSection, "MultipleMarkerID", 0), 2);
  Edit2 = ini.ReadString(kSection, "MultipleMarkerIDVAL");
  rg1 = RadioIndex(ini.ReadInteger(kSection, "MultipleMarkerAnswer", 0), 3);
  Edit1 = ini.ReadString(kSection, "MultipleMarkerAnswerVAL");
  // The symbols read from the file take effect at once, not at the next recompute.
  RefreshSymbols();

  ACT1 = ReadFlag(ini, "ACT", false);
  BlankZero = ReadFlag(ini, "Set0forblank", false);
  PelmoImage = ReadFlag(ini, "IncludeImageNameinRaw", true);
  TimeStamponly = ReadFlag(ini, "TimeStampOnly", false);
  Asesoris_Rulof = ReadFlag(ini, "SkipOMRLineMark", false);
  Multipliedx = ReadFlag(ini, "Multiplied", false);
  AutoSense1x = ReadFlag(ini, "Autosense", false);

  Menu.AntiMInus = ReadFlag(ini, "Antiminus", false);

  StayOnTop = ReadFlag(ini, "Stayontop", false);
  Scan_and_Extractx = ReadFlag(ini, "Scan_and_Extract", false);
  WarningLevel = ReadFlag(ini, "Warninglevel", false);
  TrackBarWarningLevel = std::clamp(ini.ReadInteger(kSection, "ValueWarninglevel", 50), 30, 70);
  CelahBarcode = std::clamp(ini.ReadInteger(kSection, "BarcodeLineGap", 3), 1, 32);
  // BarcodeCharLength is taken as read, with no clamp.
  panjangbar = ini.ReadInteger(kSection, "BarcodeCharLength", 5);
  showredLine = ReadFlag(ini, "Showredline", true);
  // The program that custom exports start is the user's own choice: a template folder,
  // which may have come from anywhere, never sets it.
  const bool ownFolder = SameFolder(FolderOf(path), ExeFolder());
  // Outside the program folder, the custom export list and the chosen program keep their current
  // values.
  if (ownFolder) customExportItems = SplitCommaText(ini.ReadString(kSection, "customexport"));
  OldMenuStyle1 = ReadFlag(ini, "OldMenuStyle", false);
  rawdatafirst = ReadFlag(ini, "Rawdatafirst", false);
  arfdataview = ReadFlag(ini, "Arfdataview", false);
  export_after_save_rawdata = ReadFlag(ini, "export_after_save_rawdata", false);
  // The value is read as trimmed text, so surrounding spaces still parse. Anything unparsable
  // gives 172, and the result is clamped to 0..255.
  SpinColor1 = std::clamp(ParseIntDef(Trim(ini.ReadString(kSection, "spincolor", "172")), 172),
                          0, 255);
  LabeledEdit1 = ini.ReadString(kSection, "easy", "0.7");
  LabeledEdit2 = ini.ReadString(kSection, "difficult", "0.3");
  if (ownFolder) customExport = ini.ReadString(kSection, "customexporttext");
  RegistrationTablePath = ini.ReadString(kSection, "regdb");

  // The window's boxes follow the menu items, including ones no key sets here, such as
  // MessageNoKey1.
  SecondaryID1 = Menu.SecondaryID1;
  CheckDuplicationEnable1 = Menu.CheckDuplicationEnable1;
  MessageNoKey1 = Menu.MessageNoKey1;
  ClickAutoReeXtract1 = Menu.ClickAutoReeXtract1;
  AreaChecker1 = Menu.AreaChecker1;
  EditingEnable1 = Menu.EditingEnable1;
  AutoReverse1 = Menu.AutoReverse1;

  out.ApplyMenuStyle(OldMenuStyle1);
  return true;
}

std::string TSensor::OptionsText() const {
  std::vector<std::string> lines;
  // Keys are written in this fixed order with their own casing, and the lines are joined with
  // CRLF.
  lines.push_back(std::string("[") + kSection + "]");
  auto put = [&](const char* key, const std::string& value) {
    lines.push_back(std::string(key) + "=" + value);
  };
  auto num = [](int v) { return std::to_string(v); };
  put("AreaChecker", Flag(Menu.AreaChecker1));
  put("WithVerification", Flag(Menu.WithVerification1));
  put("editingenable", Flag(Menu.EditingEnable1));
  put("autoreverse", Flag(Menu.AutoReverse1));
  put("clickAutoReextract", Flag(Menu.ClickAutoReeXtract1));
  put("ACT", Flag(ACT1));
  put("autosense", Flag(AutoSense1x));
  put("Antiminus", Flag(Menu.AntiMInus));
  put("BlackArea", num(TrackBar2));
  put("MinimumBlack", num(TrackBar1));
  put("MultipleMarkerID", num(rg2));
  put("MultipleMarkerIDVAL", Edit2);
  put("MultipleMarkerAnswer", num(rg1));
  put("MultipleMarkerAnswerVAL", Edit1);
  put("Set0forblank", Flag(BlankZero));
  put("IncludeImageNameinRaw", Flag(PelmoImage));
  put("TimeStampOnly", Flag(TimeStamponly));
  put("SkipOMRLineMark", Flag(Asesoris_Rulof));
  put("Multiplied", Flag(Multipliedx));
  put("Stayontop", Flag(StayOnTop));
  put("Scan_and_Extract", Flag(Scan_and_Extractx));
  put("Warninglevel", Flag(WarningLevel));
  put("ValueWarninglevel", num(TrackBarWarningLevel));
  put("BarcodeLineGap", num(CelahBarcode));
  put("BarcodeCharLength", num(panjangbar));
  put("Showredline", Flag(showredLine));
  put("CustomExport", JoinCommaText(customExportItems));
  put("CustomExportText", customExport);
  put("OldMenuStyle", Flag(OldMenuStyle1));
  put("RawdataFirst", Flag(rawdatafirst));
  put("Arfdataview", Flag(arfdataview));
  put("export_after_save_rawdata", Flag(export_after_save_rawdata));
  put("Spincolor", num(SpinColor1));
  put("ExtractSize", num(TrackBar4));
  put("Easy", LabeledEdit1);
  put("Difficult", LabeledEdit2);
  put("regdb", RegistrationTablePath);
  return JoinLinesCrlf(lines);
}

bool TSensor::SaveOptions(std::string_view /*tag*/, const fs::path& path,
                          std::string_view childJobFile, EngineUi* ui) {
  // The window's boxes are copied into the menu first, so the saved text matches what the window
  // shows.
  Menu.SecondaryID1 = SecondaryID1;
  Menu.CheckDuplicationEnable1 = CheckDuplicationEnable1;
  Menu.MessageNoKey1 = MessageNoKey1;
  Menu.ClickAutoReeXtract1 = ClickAutoReeXtract1;
  (ui ? *ui : NullEngineUi()).ApplyMenuStyle(OldMenuStyle1);
  bool ok = true;
  // A worker shares the master's folder and never changes its options.
  if (childJobFile.empty()) ok = WriteFileAtomic(OptionsFileFor(path), OptionsText());
  // Worker saves also refresh the label: step 3 gives 0.75. Here there is no raise to 2 as in
  // ApplyOptions.
  Label16 = FormatFloat("0.##", TrackBar4 / 4.0);
  return ok;
}

void TSensor::RefreshSymbols() {
  // Only the first character becomes the item. Blank or whitespace-only text keeps the current
  // symbol, which also drops the * added while typing.
  if (!Trim(Edit1).empty()) rg1Items[0] = Edit1.substr(0, 1);
  if (!Trim(Edit2).empty()) rg2Items[0] = Edit2.substr(0, 1);
}

void TSensor::ApplyOptions(std::string_view /*tag*/) {
  RefreshSymbols();
  UpdateSensitivity();
  // The extraction size never goes below step 2, which is a label of 0.5.
  if (TrackBar4 < 2) TrackBar4 = 2;
  Label16 = FormatFloat("0.##", TrackBar4 / 4.0);
}

void TSensor::UpdateSensitivity() {
  BlackAreaDiameter = TrackBar2 * 0.05 + 0.3;
  // The fraction is TrackBar1 × SensitivityStep + 0.04, and Label2 is built from it straight away.
  MinBlackFraction = TrackBar1 * SensitivityStep + 0.04;
  Label2 = MinimumBlackLabel(MinBlackFraction);
  // Step 4 would give a diameter of 0.5. The cap to 0.475 is applied before Label4 is built, so
  // the label shows the capped value.
  if (BlackAreaDiameter > 0.475) BlackAreaDiameter = 0.475;
  Label4 = BlackAreaLabel(BlackAreaDiameter);
}

std::string TSensor::MultipleAnswerSymbol(std::string_view marks,
                                          std::string_view fieldName) const {
  const std::string boxed = "(" + std::string(marks) + ")";
  // A field name containing multi, in any case, always gets the boxed marks whatever rg1 holds:
  // marks AC give (AC).
  if (LowerCase(fieldName).find("multi") != std::string::npos) return boxed;
  switch (rg1) {
    case 1: return " ";
    case 2: return boxed;
    // Choice 0 and no choice (-1) both return the first item.
    default: return rg1Items[0];
  }
}

char TSensor::MultipleIdSymbol() const {
  // rg2 set to 1 means a blank. A choice of -1 reads the first item, and an empty item gives *.
  if (rg2 == 1) return ' ';
  const std::string& item = rg2Items[rg2 < 0 ? 0 : rg2];
  return item.empty() ? '*' : item[0];
}

void TSensor::Edit1Change(std::string_view text) {
  Edit1 = std::string(text);
  // While typing, the item shows the first character followed by *, or just * for empty text.
  rg1Items[0] = Edit1.substr(0, Edit1.empty() ? 0 : 1) + "*";
}

void TSensor::Edit2Change(std::string_view text) {
  Edit2 = std::string(text);
  // Unlike Edit1Change, the whole text is kept in front of the *.
  rg2Items[0] = Edit2 + "*";
}

void TSensor::UpdateColorSourceTab(const fs::path& path) {
  fs::path own = path;
  // The template's own folder is its path without the extension, so exam.qvr gives
  // exam/sourceedit, matched without regard to case.
  own.replace_extension();
  bool shown = !path.empty() && ExistsNoCase(own / "sourceedit");
  // A path containing multiple, in any case, also looks in a multiple/sourceedit folder beside the
  // template.
  if (!shown && LowerCase(path.string()).find("multiple") != std::string::npos)
    shown = ExistsNoCase(FolderOf(path) / "multiple" / "sourceedit");
  ColorSourceTabVisible = shown;
}

void TSensor::RememberForCancel() {
  remembered_.rg1 = rg1;
  remembered_.rg2 = rg2;
  remembered_.radioprint = radioprint;
  // Only the first three characters of the answer text are kept. Edit2 is not remembered.
  remembered_.Edit1 = Edit1.substr(0, 3);
  remembered_.TrackBar1 = TrackBar1;
  remembered_.TrackBar2 = TrackBar2;
}

void TSensor::BatalClick() {
  TrackBar1 = remembered_.TrackBar1;
  TrackBar2 = remembered_.TrackBar2;
  rg1 = remembered_.rg1;
  rg2 = remembered_.rg2;
  // Goes through Edit1Change, and the ApplyOptions call below then turns the item's typing form
  // back into the plain symbol.
  Edit1Change(remembered_.Edit1);
  radioprint = remembered_.radioprint;
  ApplyOptions("cancel");
}

void TSensor::DefaultClick(int page, int markerbox) {
  switch (page) {
    case 0:
      TrackBar2 = 0;
      // Marker box 0 gives 18 and box 1 gives 6; any other box keeps TrackBar1.
      if (markerbox == 0) TrackBar1 = 18;
      else if (markerbox == 1) TrackBar1 = 6;
      break;
    case 1:
      rg1 = remembered_.rg1;
      rg2 = remembered_.rg2;
      Edit1Change(remembered_.Edit1);
      break;
    case 2: radioprint = 0; break;
    // Other pages change nothing but still reapply the options.
    default: break;
  }
  ApplyOptions("default");
}

bool TSensor::DelayChange() {
  // Each comma-separated delay goes on its own line of jeda in the program folder.
  return WriteLinesAtomic(ExeFolder() / "jeda", SplitCommaText(Delay));
}

void TSensor::AddCustomExport(const std::string& program) {
  // The new program is appended and becomes the current choice; the same name can be added again.
  customExportItems.push_back(program);
  customExport = program;
}

int TSensor::WorkerCount(int processors) const {
  // The configured count is used only when it is enabled and lies between 1 and the processor
  // count; otherwise all processors are used.
  if (SetJumlahProcessor && JumlahProcessor >= 1 && JumlahProcessor <= processors)
    return JumlahProcessor;
  return processors;
}

}  // namespace qvr
