/*
 * Exercises ExtractorOptions end to end: how slider positions become thresholds and labels, how
 * the options file is written in a fixed key order and read back with case-insensitive keys,
 * strict booleans and clamped numbers, and how the dialog's symbol, cancel and default actions
 * change state. Some tests write qvrx.su in the folder returned by ExeFolder and remove it when
 * they finish, so they share that one file. Others get their own folder from FreshTestDir, so
 * their files never meet.
 */
#include "engine/options/extractor_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine_ui.h"
#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Writes qvrx.su with the section header and the given CRLF lines. ASSERT_TRUE inside a void
// helper returns from this helper only, so the calling test goes on after a failed write.
void WriteOptions(const fs::path& folder, const std::string& body) {
  ASSERT_TRUE(WriteFileAtomic(folder / "qvrx.su", "[Options]\r\n" + body));
}

TEST(Thresholds, MinimumBlackSlider) {
  struct Case {
    int position;
    double fraction;
    const char* label;
  };
  // Each position p maps to p × 0.02 + 0.04: position 4 gives 0.12, shown rounded as 12%, and
  // position 36 gives 0.76.
  for (const Case c : {Case{0, 0.04, "4%"}, Case{4, 0.12, "12%"}, Case{6, 0.16, "16%"},
                       Case{18, 0.40, "40%"}, Case{36, 0.76, "76%"}}) {
    ExtractorOptions s;
    s.MinimumBlackStep = c.position;
    s.UpdateSensitivity();
    EXPECT_DOUBLE_EQ(s.MinBlackFraction, c.fraction) << c.position;
    EXPECT_EQ(s.MinimumBlackText, c.label) << c.position;
  }
  // The slider's middle is computed, not stored: judgement compares against this value.
  ExtractorOptions s;
  // A fresh object starts at position 18, so 18 × 0.02 + 0.04 = 0.40. The exact EXPECT_EQ works
  // because both sides evaluate the same floating-point expression.
  EXPECT_EQ(s.MinBlackFraction, 18 * 0.02 + 0.04);
}

TEST(Thresholds, BlackAreaSliderIsCapped) {
  // The diameter is 0.3 plus 0.05 per step. Step 4 would give 0.5 but is capped at 0.475.
  const double want[] = {0.3, 0.35, 0.4, 0.45, 0.475};
  const char* labels[] = {"0.3", "0.35", "0.4", "0.45", "0.475"};
  for (int p = 0; p <= 4; ++p) {
    ExtractorOptions s;
    s.BlackAreaStep = p;
    s.ApplyOptions();
    EXPECT_DOUBLE_EQ(s.BlackAreaDiameter, want[p]) << p;
    EXPECT_EQ(s.BlackAreaText, labels[p]) << p;
  }
}

TEST(Thresholds, ExtractSizeIsAtLeastHalf) {
  // ApplyOptions raises steps below 2 to 2, and the label is the step divided by 4: 2 gives 0.5, 3
  // gives 0.75 and 4 gives 1.
  const char* labels[] = {"0.5", "0.5", "0.5", "0.75", "1"};
  for (int p = 0; p <= 4; ++p) {
    ExtractorOptions s;
    s.ExtractSizeStep = p;
    s.ApplyOptions();
    EXPECT_EQ(s.ExtractSizeStep, std::max(p, 2));
    EXPECT_EQ(s.ExtractSizeLabel, labels[p]);
  }
}

// The exact text a default-constructed object saves: every key in its fixed order, with CRLF after
// each line, including the empty regdb line.
constexpr const char* kDefaultFile =
    "[Options]\r\n"
    "AreaChecker=false\r\n"
    "WithVerification=false\r\n"
    "editingenable=false\r\n"
    "autoreverse=false\r\n"
    "clickAutoReextract=false\r\n"
    "ACT=false\r\n"
    "autosense=false\r\n"
    "Antiminus=false\r\n"
    "BlackArea=2\r\n"
    "MinimumBlack=18\r\n"
    "MultipleMarkerID=0\r\n"
    "MultipleMarkerIDVAL=*\r\n"
    "MultipleMarkerAnswer=0\r\n"
    "MultipleMarkerAnswerVAL=*\r\n"
    "Set0forblank=false\r\n"
    "IncludeImageNameinRaw=true\r\n"
    "TimeStampOnly=false\r\n"
    "SkipOMRLineMark=true\r\n"
    "Multiplied=true\r\n"
    "Stayontop=true\r\n"
    "Scan_and_Extract=false\r\n"
    "Warninglevel=false\r\n"
    "ValueWarninglevel=50\r\n"
    "BarcodeLineGap=3\r\n"
    "BarcodeCharLength=5\r\n"
    "Showredline=true\r\n"
    "CustomExport=notepad.exe,excel.exe\r\n"
    "CustomExportText=notepad.exe\r\n"
    "OldMenuStyle=false\r\n"
    "RawdataFirst=false\r\n"
    "Arfdataview=false\r\n"
    "export_after_save_rawdata=false\r\n"
    "Spincolor=195\r\n"
    "ExtractSize=4\r\n"
    "Easy=0.7\r\n"
    "Difficult=0.3\r\n"
    "regdb=\r\n";

TEST(OptionsFile, SaveWritesTheFixedKeyOrder) {
  const fs::path dir = FreshTestDir("qvr_options_golden");
  ExtractorOptions s;
  // The options file is created next to the template and named qvrx.su, whatever the template
  // itself is called.
  ASSERT_TRUE(s.SaveOptions("test", dir / "exam.qvr"));
  EXPECT_EQ(*ReadFileBytes(dir / "qvrx.su"), kDefaultFile);

  // Every value goes to its own key.
  s.MenuChecks.AreaChecker = s.MenuChecks.CorrectionToolsOn = s.MenuChecks.AntiMinus = true;
  s.ReExtractOnClick = true;  // the window's box reaches the menu item on save
  s.MinimumBlackStep = 7;
  s.BlackAreaStep = 4;
  s.AnswerSymbolChoice = 2;
  s.AnswerSymbolText = "#";
  s.IdSymbolChoice = 1;
  s.IdSymbolText = "";
  // A program name that contains a space is quoted when the list is joined, as the expected
  // CustomExport line below shows.
  s.CustomExportPrograms = {"/usr/bin/gedit", "my tool"};
  s.CustomExportProgram = "my tool";
  s.RegistrationTablePath = "/data/students.dbf";
  s.DropOutLevel = 172;
  // Thresholds are stored as text, so a comma decimal is written back unchanged.
  s.EasyThreshold = "0,8";
  ASSERT_TRUE(s.SaveOptions("test", dir / "exam.qvr"));
  const std::string text = *ReadFileBytes(dir / "qvrx.su");
  // Each expected line is wrapped in CRLF on both sides, so a match cannot be the tail or head of
  // another key's line.
  for (const char* line :
       {"\r\nAreaChecker=true\r\n", "\r\neditingenable=true\r\n", "\r\nclickAutoReextract=true\r\n",
        "\r\nAntiminus=true\r\n", "\r\nBlackArea=4\r\n", "\r\nMinimumBlack=7\r\n",
        "\r\nMultipleMarkerID=1\r\nMultipleMarkerIDVAL=\r\n",
        "\r\nMultipleMarkerAnswer=2\r\nMultipleMarkerAnswerVAL=#\r\n",
        "\r\nCustomExport=/usr/bin/gedit,\"my tool\"\r\nCustomExportText=my tool\r\n",
        "\r\nSpincolor=172\r\n", "\r\nEasy=0,8\r\n", "\r\nregdb=/data/students.dbf\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Saving also copied the window's ReExtractOnClick box into the menu state.
  EXPECT_TRUE(s.MenuChecks.ReExtractOnClick);
}

TEST(OptionsFile, SaveWithoutTemplateGoesToProgramFolder) {
  const fs::path home = ExeFolder();
  fs::remove(home / "qvrx.su");
  ExtractorOptions s;
  s.MinimumBlackStep = 9;
  // An empty template path puts the file in the program folder.
  ASSERT_TRUE(s.SaveOptions("test", {}));
  ExtractorOptions t;
  // Any path in the program folder resolves to the same qvrx.su, so qvrX need not exist.
  ASSERT_TRUE(t.LoadOptions(home / "qvrX"));
  EXPECT_EQ(t.MinimumBlackStep, 9);
  fs::remove(home / "qvrx.su");
}

TEST(OptionsFile, SaveAndLoadGiveTheSameState) {
  const fs::path dir = ExeFolder();  // own folder, so the custom export comes back too
  ExtractorOptions s;
  s.MenuChecks = {true, true, true, true, true, true, true, true, true};
  s.ReExtractOnClick = true;
  s.MinimumBlackStep = 30;
  s.BlackAreaStep = 1;
  s.AnswerSymbolChoice = 0;
  s.AnswerSymbolText = "#";
  s.IdSymbolChoice = 0;
  s.IdSymbolText = "+";
  s.ActFlag = s.BlankZero = s.TimeStampOnly = s.AutoSense = s.ExtractWhileScanning = true;
  s.ImageNameInRawData = s.SkipOmrLineMark = s.ShowMultiplied = s.StayOnTop = s.ShowBarcodeLine = false;
  s.WarningLevelOn = s.OldMenuStyle = s.RawDataFirst = s.AddResultsToRawData = true;
  s.ExportAfterSavingRawData = true;
  s.WarningLevelPercent = 65;
  s.BarcodeLineGap = 7;
  s.BarcodeMinimumLength = 9;
  s.CustomExportPrograms = {"a", "b c"};
  s.CustomExportProgram = "b c";
  s.DropOutLevel = 99;
  s.ExtractSizeStep = 3;
  s.EasyThreshold = "0.66";
  s.DifficultThreshold = "0.25";
  s.RegistrationTablePath = "reg.dbf";
  ASSERT_TRUE(s.SaveOptions("test", dir / "qvrX"));
  ExtractorOptions t;
  ASSERT_TRUE(t.LoadOptions(dir / "qvrX"));
  // The round trip is judged by comparing the whole saved text of both objects rather than
  // checking field by field.
  EXPECT_EQ(t.OptionsText(), s.OptionsText());
  // Choice 0 with the text "#" gives "#" for a field name that does not contain multi.
  EXPECT_EQ(t.MultipleAnswerSymbol("AB", "q1"), "#");
  EXPECT_EQ(t.MultipleIdSymbol(), '+');
  fs::remove(dir / "qvrx.su");
}

TEST(OptionsFile, LoadRules) {
  const fs::path dir = FreshTestDir("qvr_options_load");
  ExtractorOptions s;
  // No file: nothing changes.
  s.MinimumBlackStep = 25;
  EXPECT_FALSE(s.LoadOptions(dir / "exam.qvr"));
  EXPECT_EQ(s.MinimumBlackStep, 25);

  // Missing keys take the file's defaults, not the window's.
  WriteOptions(dir, "");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // The default MinimumBlack of 4 gives 4 × 0.02 + 0.04 = 0.12, unlike the 18 a new object starts
  // with.
  EXPECT_EQ(s.MinimumBlackStep, 4);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.12);
  EXPECT_EQ(s.BlackAreaStep, 0);
  EXPECT_DOUBLE_EQ(s.BlackAreaDiameter, 0.3);
  EXPECT_FALSE(s.ShowMultiplied);
  EXPECT_TRUE(s.ImageNameInRawData);
  EXPECT_TRUE(s.ShowBarcodeLine);
  EXPECT_EQ(s.DropOutLevel, 172);
  EXPECT_EQ(s.EasyThreshold, "0.7");
  EXPECT_EQ(s.WarningLevelPercent, 50);
  // ExtractSize defaults to 4, so the label is 4 / 4 = 1.
  EXPECT_EQ(s.ExtractSizeLabel, "1");

  // Keys in any case, booleans only when exactly "true", bad numbers take the default.
  WriteOptions(dir,
               "MINIMUMBLACK=-3\r\nAUTOSENSE=true\r\nautoreverse=True\r\nACT=1\r\n"
               "BlackArea=x\r\nExtractSize=0\r\nBarcodeLineGap=12\r\nStayontop=TRUE\r\n"
               "IncludeImageNameinRaw=yes\r\nwithverification=true\r\n");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // The value -3 is clamped up to the slider's lowest position, 0.
  EXPECT_EQ(s.MinimumBlackStep, 0);
  EXPECT_TRUE(s.AutoSense);
  // "True" with a capital T is not exactly "true", so the flag reads as false.
  EXPECT_FALSE(s.MenuChecks.AutoReverse);
  EXPECT_FALSE(s.ActFlag);
  // The unparsable x falls back to the key's default of 0.
  EXPECT_EQ(s.BlackAreaStep, 0);
  // ExtractSize 0 is raised to 2, which gives the label 0.5.
  EXPECT_EQ(s.ExtractSizeLabel, "0.5");
  EXPECT_EQ(s.BarcodeLineGap, 12);
  EXPECT_FALSE(s.StayOnTop);
  EXPECT_FALSE(s.ImageNameInRawData);
  EXPECT_TRUE(s.MenuChecks.WithVerification);

  // Hand-edited radio choices: above the last item is the last item, below 0 no choice.
  WriteOptions(dir, "MultipleMarkerAnswer=9\r\nMultipleMarkerID=-1\r\n");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // The value 9 is above the last of three answer items, so it becomes index 2.
  EXPECT_EQ(s.AnswerSymbolChoice, 2);
  EXPECT_EQ(s.IdSymbolChoice, -1);
  // With no choice, the first item's symbol is used, and here it is still the default *.
  EXPECT_EQ(s.MultipleIdSymbol(), '*');
}

TEST(OptionsFile, MenuChecksAndWindowSideEffects) {
  // Records each callback's argument as 0 or 1; a value of -1 means the callback was never called.
  struct Ui : EngineUi {
    int editing = -1, oldStyle = -1, colour = -1;
    void EditingEnableChanged(bool on) override { editing = on; }
    void ApplyMenuStyle(bool o) override { oldStyle = o; }
    void ColorSourceTabChanged(bool v) override { colour = v; }
  } ui;
  const fs::path dir = FreshTestDir("qvr_options_menu");
  // An exam/sourceedit folder beside exam.qvr makes the colour tab visible, and that is reported
  // through ColorSourceTabChanged.
  fs::create_directories(dir / "exam" / "sourceedit");
  WriteOptions(dir, "editingenable=true\r\nOldMenuStyle=true\r\nclickAutoReextract=true\r\n");
  ExtractorOptions s;
  // Set before loading: the load copies the menu items to the window boxes, MessageNoKey included,
  // even though the file has no key for it.
  s.MenuChecks.MessageNoKey = true;
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr", {}, &ui));
  EXPECT_EQ(ui.editing, 1);
  EXPECT_EQ(ui.oldStyle, 1);
  EXPECT_EQ(ui.colour, 1);
  EXPECT_TRUE(s.ReExtractOnClick);  // the window's boxes follow the menu items
  EXPECT_TRUE(s.MessageNoKey);
}

TEST(OptionsFile, CustomExportComesOnlyFromTheProgramFolder) {
  const fs::path dir = FreshTestDir("qvr_options_custom");
  // The options come from a template folder here, so MinimumBlack applies but both custom export
  // keys are ignored.
  WriteOptions(dir, "CustomExport=/tmp/evil\r\nCustomExportText=/tmp/evil\r\nMinimumBlack=10\r\n");
  ExtractorOptions s;
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  EXPECT_EQ(s.MinimumBlackStep, 10);
  // The custom export program and list keep the values the object was constructed with.
  EXPECT_EQ(s.CustomExportProgram, "notepad.exe");
  EXPECT_EQ(s.CustomExportPrograms, (std::vector<std::string>{"notepad.exe", "excel.exe"}));

  const fs::path home = ExeFolder();
  // The same keys written in the program folder do take effect.
  WriteOptions(home, "CustomExport=gedit,kate\r\nCustomExportText=kate\r\n");
  ASSERT_TRUE(s.LoadOptions(home / "qvrX"));
  EXPECT_EQ(s.CustomExportProgram, "kate");
  EXPECT_EQ(s.CustomExportPrograms, (std::vector<std::string>{"gedit", "kate"}));
  fs::remove(home / "qvrx.su");
}

TEST(OptionsFile, WorkerReadsAPrivateCopyAndWritesNothing) {
  const fs::path dir = FreshTestDir("qvr_options_worker");
  WriteOptions(dir, "MinimumBlack=11\r\n");
  const std::string before = *ReadFileBytes(dir / "qvrx.su");
  ExtractorOptions s;
  // A non-empty job file makes this a worker load: it reads a copy named after the job file's name
  // and then deletes that copy.
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr", "/tmp/whatever/job_0.txt"));
  EXPECT_EQ(s.MinimumBlackStep, 11);
  EXPECT_FALSE(fs::exists(dir / "qvrx.su_job_0.txt"));
  s.MinimumBlackStep = 30;
  // A worker save reports success without writing anything.
  EXPECT_TRUE(s.SaveOptions("worker", dir / "exam.qvr", "job_0.txt"));
  EXPECT_EQ(*ReadFileBytes(dir / "qvrx.su"), before);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  // Only the master file is left in the folder, so no worker copy remains.
  EXPECT_EQ(left, std::vector<std::string>{"qvrx.su"});
}

TEST(Symbols, MultipleMarks) {
  ExtractorOptions s;
  // While the user types, the item shows the first character followed by *, until the options are
  // applied.
  s.SetAnswerSymbolText("#");
  EXPECT_EQ(s.AnswerSymbolItems[0], "#*");  // while typing
  s.ApplyOptions();
  EXPECT_EQ(s.AnswerSymbolItems[0], "#");
  struct Case {
    int choice;
    const char* field;
    const char* want;
  };
  // A field name containing multi, in any case, gets the boxed marks whatever the choice is.
  for (const Case c : {Case{0, "q1", "#"}, Case{1, "q1", " "}, Case{2, "q1", "(AC)"},
                       Case{0, "MultiQ", "(AC)"}, Case{1, "xMULTI", "(AC)"},
                       Case{2, "multi", "(AC)"}}) {
    s.AnswerSymbolChoice = c.choice;
    EXPECT_EQ(s.MultipleAnswerSymbol("AC", c.field), c.want) << c.choice << c.field;
  }
  EXPECT_TRUE(s.IdSymbolEditable());
  EXPECT_EQ(s.MultipleIdSymbol(), '*');
  s.SetIdSymbolText("x");
  EXPECT_EQ(s.IdSymbolItems[0], "x*");
  EXPECT_EQ(s.MultipleIdSymbol(), 'x');
  s.ApplyOptions();
  EXPECT_EQ(s.IdSymbolItems[0], "x");
  s.IdSymbolChoice = 1;
  EXPECT_EQ(s.MultipleIdSymbol(), ' ');
  // Choice 1 stands for a blank, and it makes the ID symbol no longer editable.
  EXPECT_FALSE(s.IdSymbolEditable());
  // An empty edit keeps the symbol.
  s.SetAnswerSymbolText("");
  s.ApplyOptions();
  EXPECT_EQ(s.AnswerSymbolItems[0], "*");
}

TEST(Dialog, CancelAndDefault) {
  ExtractorOptions s;
  // Remembers the sliders, the radio choices, the print style and the answer text, but not the ID
  // text.
  s.RememberForCancel();
  s.MinimumBlackStep = 30;
  s.BlackAreaStep = 4;
  s.AnswerSymbolChoice = 2;
  s.IdSymbolChoice = 1;
  s.SetAnswerSymbolText("@");
  s.SetIdSymbolText("!");
  s.PrintStyle = 1;
  s.ApplyOptions();
  // Restoring also reapplies the options, so the derived fraction follows the slider: step 18
  // gives 0.40.
  s.RestoreRemembered();
  EXPECT_EQ(s.MinimumBlackStep, 18);
  EXPECT_EQ(s.BlackAreaStep, 2);
  EXPECT_EQ(s.AnswerSymbolChoice, 0);
  EXPECT_EQ(s.IdSymbolChoice, 0);
  EXPECT_EQ(s.AnswerSymbolText, "*");
  EXPECT_EQ(s.AnswerSymbolItems[0], "*");
  EXPECT_EQ(s.PrintStyle, 0);
  EXPECT_EQ(s.IdSymbolText, "!");  // not remembered
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.40);

  s.MinimumBlackStep = 30;
  s.BlackAreaStep = 3;
  // Page 0 with marker box 1 resets BlackArea to 0 and MinimumBlack to 6, which gives a fraction
  // of 0.16.
  s.RestoreDefaults(0, 1);
  EXPECT_EQ(s.MinimumBlackStep, 6);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.16);
  EXPECT_EQ(s.BlackAreaStep, 0);
  s.RestoreDefaults(0, 0);
  EXPECT_EQ(s.MinimumBlackStep, 18);
  s.MinimumBlackStep = 30;
  // Marker boxes other than 0 and 1 leave MinimumBlack as it was.
  s.RestoreDefaults(0, 5);
  EXPECT_EQ(s.MinimumBlackStep, 30);

  s.AnswerSymbolChoice = 1;
  s.PrintStyle = 1;
  // Page 1 restores only the remembered radio choices, so the print style keeps its value.
  s.RestoreDefaults(1, 0);
  EXPECT_EQ(s.AnswerSymbolChoice, 0);
  EXPECT_EQ(s.PrintStyle, 1);
  s.RestoreDefaults(2, 0);
  EXPECT_EQ(s.PrintStyle, 0);
  s.MinimumBlackStep = 22;
  // Pages above 2 change nothing.
  s.RestoreDefaults(3, 0);
  EXPECT_EQ(s.MinimumBlackStep, 22);
}

TEST(Dialog, StartValuesDelayAndColourTab) {
  const fs::path home = ExeFolder();
  // The preset file's first line is the BlackArea position and its second is MinimumBlack. "abc"
  // does not parse, so MinimumBlack stays at 18.
  ASSERT_TRUE(WriteFileAtomic(home / "tmp_sensor.txt", "3\r\nabc\r\n"));
  ExtractorOptions s;
  s.ApplyPresetSliders();
  EXPECT_EQ(s.BlackAreaStep, 3);
  EXPECT_EQ(s.MinimumBlackStep, 18);
  ASSERT_TRUE(WriteFileAtomic(home / "tmp_sensor.txt", "1\n20\n"));
  s.ApplyPresetSliders();
  EXPECT_EQ(s.MinimumBlackStep, 20);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.44);
  fs::remove(home / "tmp_sensor.txt");

  s.StartDelay = "500, 700";
  ASSERT_TRUE(s.WriteStartDelayFile());
  // The comma-separated delays are written one per line to jeda, with the spaces trimmed.
  EXPECT_EQ(*ReadFileBytes(home / "jeda"), "500\r\n700\r\n");
  fs::remove(home / "jeda");

  const fs::path dir = FreshTestDir("qvr_options_colour");
  s.UpdateColorSourceTab(dir / "exam.qvr");
  EXPECT_FALSE(s.ColorSourceTabVisible);
  fs::create_directories(dir / "exam" / "SourceEdit");
  s.UpdateColorSourceTab(dir / "exam.qvr");
  EXPECT_TRUE(s.ColorSourceTabVisible);
  fs::create_directories(dir / "multiple" / "sourceedit");
  // A template name containing Multiple also looks in the sibling multiple/sourceedit folder.
  s.UpdateColorSourceTab(dir / "Multiple_p1.qvr");
  EXPECT_TRUE(s.ColorSourceTabVisible);

  s.SetWorkerCount = true;
  s.WorkerCountSetting = 4;
  // The setting of 4 is used only while it is at most the processor count; with 2 processors, the
  // processor count wins.
  EXPECT_EQ(s.WorkerCount(8), 4);
  EXPECT_EQ(s.WorkerCount(2), 2);
  s.SetWorkerCount = false;
  EXPECT_EQ(s.WorkerCount(8), 8);
}

}  // namespace
}  // namespace qvr
