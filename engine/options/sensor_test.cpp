/*
 * Tests of TSensor by its visible effects: the two thresholds and the extract size worked out from
 * slider positions, the exact text and key rules of the qvrx.su options file, the symbols written
 * for multiple marks, and the Cancel and Default buttons, the start file, the delay marker and the
 * colour-page checks. Most file tests use a fresh folder from FreshTestDir. Others work in the
 * program folder (ExeFolder), which they share with each other, so each one removes the files it
 * wrote before it ends. The UI hooks are checked through a small EngineUi double that records what
 * it receives.
 */
#include "engine/options/sensor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine_ui.h"
#include "engine/core/files.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Writes a hand-made options file: the body goes after the "[Options]" section line, so a test can
// leave out any key to see its default. A failed write marks the calling test as failed.
void WriteOptions(const fs::path& folder, const std::string& body) {
  ASSERT_TRUE(WriteFileAtomic(folder / "qvrx.su", "[Options]\r\n" + body));
}

TEST(Thresholds, MinimumBlackSlider) {
  struct Case {
    int position;
    double fraction;
    const char* label;
  };
  // Position p gives 0.04 + 0.02·p. For example, position 4 gives 0.12, shown as "12%", the middle
  // position 18 gives 0.40, and the top position 36 gives 0.76.
  for (const Case c : {Case{0, 0.04, "4%"}, Case{4, 0.12, "12%"}, Case{6, 0.16, "16%"},
                       Case{18, 0.40, "40%"}, Case{36, 0.76, "76%"}}) {
    TSensor s;
    s.TrackBar1 = c.position;
    s.UpdateSensitivity();
    EXPECT_DOUBLE_EQ(s.MinBlackFraction, c.fraction) << c.position;
    EXPECT_EQ(s.Label2, c.label) << c.position;
  }
  // The slider's middle is computed, not stored: judgement compares against this value.
  TSensor s;
  // EXPECT_EQ, not EXPECT_DOUBLE_EQ: the constructor must produce exactly the double this
  // expression gives.
  EXPECT_EQ(s.MinBlackFraction, 18 * 0.02 + 0.04);
}

TEST(Thresholds, BlackAreaSliderIsCapped) {
  // Each position adds 0.05 to 0.3, except position 4, which would give 0.5 and is held at 0.475.
  const double want[] = {0.3, 0.35, 0.4, 0.45, 0.475};
  const char* labels[] = {"0.3", "0.35", "0.4", "0.45", "0.475"};
  for (int p = 0; p <= 4; ++p) {
    TSensor s;
    s.TrackBar2 = p;
    s.ApplyOptions();
    EXPECT_DOUBLE_EQ(s.BlackAreaDiameter, want[p]) << p;
    EXPECT_EQ(s.Label4, labels[p]) << p;
  }
}

TEST(Thresholds, ExtractSizeIsAtLeastHalf) {
  // ApplyOptions raises positions 0 and 1 to 2, and the label is the position divided by 4: 2
  // gives "0.5", 3 gives "0.75", 4 gives "1".
  const char* labels[] = {"0.5", "0.5", "0.5", "0.75", "1"};
  for (int p = 0; p <= 4; ++p) {
    TSensor s;
    s.TrackBar4 = p;
    s.ApplyOptions();
    EXPECT_EQ(s.TrackBar4, std::max(p, 2));
    EXPECT_EQ(s.Label16, labels[p]);
  }
}

// The exact bytes SaveOptions writes for a newly built TSensor: CRLF line ends, one section, the
// keys in this order, and regdb empty because no registration table path was set.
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
  TSensor s;
  // The template path only picks the folder; the file written there is qvrx.su, whatever the
  // template is called.
  ASSERT_TRUE(s.SaveOptions("test", dir / "exam.qvr"));
  EXPECT_EQ(*ReadFileBytes(dir / "qvrx.su"), kDefaultFile);

  // Every value goes to its own key.
  s.Menu.AreaChecker1 = s.Menu.EditingEnable1 = s.Menu.AntiMInus = true;
  s.ClickAutoReeXtract1 = true;  // the window's box reaches the menu item on save
  s.TrackBar1 = 7;
  s.TrackBar2 = 4;
  s.rg1 = 2;
  s.Edit1 = "#";
  s.rg2 = 1;
  // An empty ID symbol edit is written as an empty MultipleMarkerIDVAL value.
  s.Edit2 = "";
  // A list item that contains a space is written in double quotes, while the current item
  // (CustomExportText) is written bare.
  s.customExportItems = {"/usr/bin/gedit", "my tool"};
  s.customExport = "my tool";
  s.RegistrationTablePath = "/data/students.dbf";
  s.SpinColor1 = 172;
  // Easy and Difficult are kept as text, so a comma decimal goes to the file as typed.
  s.LabeledEdit1 = "0,8";
  ASSERT_TRUE(s.SaveOptions("test", dir / "exam.qvr"));
  const std::string text = *ReadFileBytes(dir / "qvrx.su");
  for (const char* line :
       {"\r\nAreaChecker=true\r\n", "\r\neditingenable=true\r\n", "\r\nclickAutoReextract=true\r\n",
        "\r\nAntiminus=true\r\n", "\r\nBlackArea=4\r\n", "\r\nMinimumBlack=7\r\n",
        "\r\nMultipleMarkerID=1\r\nMultipleMarkerIDVAL=\r\n",
        "\r\nMultipleMarkerAnswer=2\r\nMultipleMarkerAnswerVAL=#\r\n",
        "\r\nCustomExport=/usr/bin/gedit,\"my tool\"\r\nCustomExportText=my tool\r\n",
        "\r\nSpincolor=172\r\n", "\r\nEasy=0,8\r\n", "\r\nregdb=/data/students.dbf\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // Saving also copies the window's box into the menu check, so SaveOptions changes the object it
  // saves.
  EXPECT_TRUE(s.Menu.ClickAutoReeXtract1);
}

TEST(OptionsFile, SaveWithoutTemplateGoesToProgramFolder) {
  // The program folder is shared with other tests, so any leftover options file is removed first
  // and again at the end.
  const fs::path home = ExeFolder();
  fs::remove(home / "qvrx.su");
  TSensor s;
  s.TrackBar1 = 9;
  // An empty path sends the file to the program folder. Loading any path in that folder, here the
  // name qvrX, finds it.
  ASSERT_TRUE(s.SaveOptions("test", {}));
  TSensor t;
  ASSERT_TRUE(t.LoadOptions(home / "qvrX"));
  EXPECT_EQ(t.TrackBar1, 9);
  fs::remove(home / "qvrx.su");
}

TEST(OptionsFile, SaveAndLoadGiveTheSameState) {
  const fs::path dir = ExeFolder();  // own folder, so the custom export comes back too
  TSensor s;
  // The values follow the order of OptionsMenuChecks, so all nine checks are on, AntiMInus
  // included.
  s.Menu = {true, true, true, true, true, true, true, true, true};
  s.ClickAutoReeXtract1 = true;
  s.TrackBar1 = 30;
  s.TrackBar2 = 1;
  s.rg1 = 0;
  s.Edit1 = "#";
  s.rg2 = 0;
  s.Edit2 = "+";
  // Each boolean is moved away from its default, so a key that did not survive the round trip
  // shows up in the text comparison.
  s.ACT1 = s.BlankZero = s.TimeStamponly = s.AutoSense1x = s.Scan_and_Extractx = true;
  s.PelmoImage = s.Asesoris_Rulof = s.Multipliedx = s.StayOnTop = s.showredLine = false;
  s.WarningLevel = s.OldMenuStyle1 = s.rawdatafirst = s.arfdataview = true;
  s.export_after_save_rawdata = true;
  s.TrackBarWarningLevel = 65;
  s.CelahBarcode = 7;
  s.panjangbar = 9;
  s.customExportItems = {"a", "b c"};
  s.customExport = "b c";
  s.SpinColor1 = 99;
  s.TrackBar4 = 3;
  s.LabeledEdit1 = "0.66";
  s.LabeledEdit2 = "0.25";
  s.RegistrationTablePath = "reg.dbf";
  ASSERT_TRUE(s.SaveOptions("test", dir / "qvrX"));
  TSensor t;
  ASSERT_TRUE(t.LoadOptions(dir / "qvrX"));
  // Comparing OptionsText compares every saved key at once. The symbol queries then show that the
  // loaded symbols are the ones used.
  EXPECT_EQ(t.OptionsText(), s.OptionsText());
  EXPECT_EQ(t.MultipleAnswerSymbol("AB", "q1"), "#");
  EXPECT_EQ(t.MultipleIdSymbol(), '+');
  fs::remove(dir / "qvrx.su");
}

TEST(OptionsFile, LoadRules) {
  const fs::path dir = FreshTestDir("qvr_options_load");
  TSensor s;
  // No file: nothing changes.
  s.TrackBar1 = 25;
  // With no options file, LoadOptions returns false and leaves the object as it was.
  EXPECT_FALSE(s.LoadOptions(dir / "exam.qvr"));
  EXPECT_EQ(s.TrackBar1, 25);

  // Missing keys take the file's defaults, not the window's.
  WriteOptions(dir, "");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // An empty file gives Minimum Black 4 and Black Area 0, not the window's 18 and 2, and the
  // thresholds are worked out again: 4 gives 0.12 and 0 gives 0.3.
  EXPECT_EQ(s.TrackBar1, 4);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.12);
  EXPECT_EQ(s.TrackBar2, 0);
  EXPECT_DOUBLE_EQ(s.BlackAreaDiameter, 0.3);
  EXPECT_FALSE(s.Multipliedx);
  EXPECT_TRUE(s.PelmoImage);
  EXPECT_TRUE(s.showredLine);
  EXPECT_EQ(s.SpinColor1, 172);
  EXPECT_EQ(s.LabeledEdit1, "0.7");
  EXPECT_EQ(s.TrackBarWarningLevel, 50);
  // ExtractSize defaults to 4, so the label is "1".
  EXPECT_EQ(s.Label16, "1");

  // Keys in any case, booleans only when exactly "true", bad numbers take the default.
  WriteOptions(dir,
               "MINIMUMBLACK=-3\r\nAUTOSENSE=true\r\nautoreverse=True\r\nACT=1\r\n"
               "BlackArea=x\r\nExtractSize=0\r\nBarcodeLineGap=12\r\nStayontop=TRUE\r\n"
               "IncludeImageNameinRaw=yes\r\nwithverification=true\r\n");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // -3 is held at the slider's bottom, 0. BlackArea "x" falls back to the file default 0, and
  // ExtractSize 0 is raised to 2, which gives the label "0.5".
  EXPECT_EQ(s.TrackBar1, 0);
  EXPECT_TRUE(s.AutoSense1x);
  // "True", "TRUE", "1" and "yes" all read as false.
  EXPECT_FALSE(s.Menu.AutoReverse1);
  EXPECT_FALSE(s.ACT1);
  EXPECT_EQ(s.TrackBar2, 0);
  EXPECT_EQ(s.Label16, "0.5");
  // 12 lies inside the slider's range of 1..32, so it is kept.
  EXPECT_EQ(s.CelahBarcode, 12);
  EXPECT_FALSE(s.StayOnTop);
  EXPECT_FALSE(s.PelmoImage);
  EXPECT_TRUE(s.Menu.WithVerification1);

  // Hand-edited radio choices: above the last item is the last item, below 0 no choice.
  WriteOptions(dir, "MultipleMarkerAnswer=9\r\nMultipleMarkerID=-1\r\n");
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  // 9 becomes 2, the last of the three answer items. -1 stays as no choice, and the ID symbol
  // query then answers '*'.
  EXPECT_EQ(s.rg1, 2);
  EXPECT_EQ(s.rg2, -1);
  EXPECT_EQ(s.MultipleIdSymbol(), '*');
}

TEST(OptionsFile, MenuChecksAndWindowSideEffects) {
  // A UI double that records the last value each hook received, where -1 means the hook was never
  // called.
  struct Ui : EngineUi {
    int editing = -1, oldStyle = -1, colour = -1;
    void EditingEnableChanged(bool on) override { editing = on; }
    void ApplyMenuStyle(bool o) override { oldStyle = o; }
    void ColorSourceTabChanged(bool v) override { colour = v; }
  } ui;
  const fs::path dir = FreshTestDir("qvr_options_menu");
  // A colour-copy folder named after the template (exam) makes loading show the Color Source page.
  fs::create_directories(dir / "exam" / "sourceedit");
  WriteOptions(dir, "editingenable=true\r\nOldMenuStyle=true\r\nclickAutoReextract=true\r\n");
  TSensor s;
  // The file has no key for MessageNoKey, so the check set before loading survives the load, and
  // the window's box is copied from it.
  s.Menu.MessageNoKey1 = true;
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr", {}, &ui));
  EXPECT_EQ(ui.editing, 1);
  EXPECT_EQ(ui.oldStyle, 1);
  EXPECT_EQ(ui.colour, 1);
  EXPECT_TRUE(s.ClickAutoReeXtract1);  // the window's boxes follow the menu items
  EXPECT_TRUE(s.MessageNoKey1);
}

TEST(OptionsFile, CustomExportComesOnlyFromTheProgramFolder) {
  const fs::path dir = FreshTestDir("qvr_options_custom");
  // Custom-export keys in a template folder are ignored, while the other keys of the same file
  // still load.
  WriteOptions(dir, "CustomExport=/tmp/evil\r\nCustomExportText=/tmp/evil\r\nMinimumBlack=10\r\n");
  TSensor s;
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr"));
  EXPECT_EQ(s.TrackBar1, 10);
  EXPECT_EQ(s.customExport, "notepad.exe");
  EXPECT_EQ(s.customExportItems, (std::vector<std::string>{"notepad.exe", "excel.exe"}));

  const fs::path home = ExeFolder();
  WriteOptions(home, "CustomExport=gedit,kate\r\nCustomExportText=kate\r\n");
  // The program folder's file sets both the list and the current program.
  ASSERT_TRUE(s.LoadOptions(home / "qvrX"));
  EXPECT_EQ(s.customExport, "kate");
  EXPECT_EQ(s.customExportItems, (std::vector<std::string>{"gedit", "kate"}));
  fs::remove(home / "qvrx.su");
}

TEST(OptionsFile, WorkerReadsAPrivateCopyAndWritesNothing) {
  const fs::path dir = FreshTestDir("qvr_options_worker");
  WriteOptions(dir, "MinimumBlack=11\r\n");
  const std::string before = *ReadFileBytes(dir / "qvrx.su");
  TSensor s;
  // A job file name makes this load act as a worker. The private copy the test looks for,
  // qvrx.su_job_0.txt, is gone after the load.
  ASSERT_TRUE(s.LoadOptions(dir / "exam.qvr", "/tmp/whatever/job_0.txt"));
  EXPECT_EQ(s.TrackBar1, 11);
  EXPECT_FALSE(fs::exists(dir / "qvrx.su_job_0.txt"));
  s.TrackBar1 = 30;
  // A worker's save reports success but writes nothing, so the file keeps its bytes and the folder
  // holds nothing else.
  EXPECT_TRUE(s.SaveOptions("worker", dir / "exam.qvr", "job_0.txt"));
  EXPECT_EQ(*ReadFileBytes(dir / "qvrx.su"), before);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"qvrx.su"});
}

TEST(Symbols, MultipleMarks) {
  TSensor s;
  // Typing puts the new text in front of the item's old text ("#" before "*"), and ApplyOptions
  // then cuts item 0 down to the edit's first character.
  s.Edit1Change("#");
  EXPECT_EQ(s.rg1Items[0], "#*");  // while typing
  s.ApplyOptions();
  EXPECT_EQ(s.rg1Items[0], "#");
  struct Case {
    int choice;
    const char* field;
    const char* want;
  };
  // Choice 0 gives the edit's symbol, choice 1 a space, and choice 2 the marks in parentheses. A
  // field whose name contains "multi", in any case, gets the marks in parentheses whatever the
  // choice.
  for (const Case c : {Case{0, "q1", "#"}, Case{1, "q1", " "}, Case{2, "q1", "(AC)"},
                       Case{0, "MultiQ", "(AC)"}, Case{1, "xMULTI", "(AC)"},
                       Case{2, "multi", "(AC)"}}) {
    s.rg1 = c.choice;
    EXPECT_EQ(s.MultipleAnswerSymbol("AC", c.field), c.want) << c.choice << c.field;
  }
  EXPECT_TRUE(s.Edit2Enabled());
  EXPECT_EQ(s.MultipleIdSymbol(), '*');
  // The ID symbol follows the edit at once, without ApplyOptions.
  s.Edit2Change("x");
  EXPECT_EQ(s.rg2Items[0], "x*");
  EXPECT_EQ(s.MultipleIdSymbol(), 'x');
  s.ApplyOptions();
  EXPECT_EQ(s.rg2Items[0], "x");
  s.rg2 = 1;
  // Choice 1, "[  ]", writes a blank and disables the edit.
  EXPECT_EQ(s.MultipleIdSymbol(), ' ');
  EXPECT_FALSE(s.Edit2Enabled());
  // An empty edit keeps the symbol.
  s.Edit1Change("");
  s.ApplyOptions();
  EXPECT_EQ(s.rg1Items[0], "*");
}

TEST(Dialog, CancelAndDefault) {
  TSensor s;
  // Remembers TrackBar1, TrackBar2, rg1, rg2, radioprint and Edit1. Whatever is changed after this
  // is what Cancel undoes.
  s.RememberForCancel();
  s.TrackBar1 = 30;
  s.TrackBar2 = 4;
  s.rg1 = 2;
  s.rg2 = 1;
  s.Edit1Change("@");
  s.Edit2Change("!");
  s.radioprint = 1;
  s.ApplyOptions();
  // Cancel puts the values back and works out the thresholds again, so MinBlackFraction is 0.40
  // again rather than 0.64 from position 30.
  s.BatalClick();
  EXPECT_EQ(s.TrackBar1, 18);
  EXPECT_EQ(s.TrackBar2, 2);
  EXPECT_EQ(s.rg1, 0);
  EXPECT_EQ(s.rg2, 0);
  EXPECT_EQ(s.Edit1, "*");
  EXPECT_EQ(s.rg1Items[0], "*");
  EXPECT_EQ(s.radioprint, 0);
  EXPECT_EQ(s.Edit2, "!");  // not remembered
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.40);

  s.TrackBar1 = 30;
  s.TrackBar2 = 3;
  // Default on page 0 depends on the template's marker box. With 1 it gives Minimum Black 6 and
  // Black Area 0, with 0 it gives Minimum Black 18, and a value such as 5 leaves the slider as it
  // is.
  s.DefaultClick(0, 1);
  EXPECT_EQ(s.TrackBar1, 6);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.16);
  EXPECT_EQ(s.TrackBar2, 0);
  s.DefaultClick(0, 0);
  EXPECT_EQ(s.TrackBar1, 18);
  s.TrackBar1 = 30;
  s.DefaultClick(0, 5);
  EXPECT_EQ(s.TrackBar1, 30);

  s.rg1 = 1;
  s.radioprint = 1;
  // Default resets only the controls of the page it is pressed on: page 1 the answer group, page 2
  // the print choice, and page 3 leaves the sensitivity sliders alone.
  s.DefaultClick(1, 0);
  EXPECT_EQ(s.rg1, 0);
  EXPECT_EQ(s.radioprint, 1);
  s.DefaultClick(2, 0);
  EXPECT_EQ(s.radioprint, 0);
  s.TrackBar1 = 22;
  s.DefaultClick(3, 0);
  EXPECT_EQ(s.TrackBar1, 22);
}

TEST(Dialog, StartValuesDelayAndColourTab) {
  const fs::path home = ExeFolder();
  // The first line sets TrackBar2. A second line that is not a number leaves TrackBar1 at 18. LF
  // line ends are read as well as CRLF.
  ASSERT_TRUE(WriteFileAtomic(home / "tmp_sensor.txt", "3\r\nabc\r\n"));
  TSensor s;
  s.FormCreate();
  EXPECT_EQ(s.TrackBar2, 3);
  EXPECT_EQ(s.TrackBar1, 18);
  ASSERT_TRUE(WriteFileAtomic(home / "tmp_sensor.txt", "1\n20\n"));
  s.FormCreate();
  EXPECT_EQ(s.TrackBar1, 20);
  EXPECT_DOUBLE_EQ(s.MinBlackFraction, 0.44);
  fs::remove(home / "tmp_sensor.txt");

  // Items separated by a comma and a space each become one CRLF-ended line in the file jeda.
  s.Delay = "500, 700";
  ASSERT_TRUE(s.DelayChange());
  EXPECT_EQ(*ReadFileBytes(home / "jeda"), "500\r\n700\r\n");
  fs::remove(home / "jeda");

  const fs::path dir = FreshTestDir("qvr_options_colour");
  // The page shows only when a SourceEdit folder exists under the folder named after the template.
  // The two checks use different letter case for that folder's name.
  s.UpdateColorSourceTab(dir / "exam.qvr");
  EXPECT_FALSE(s.ColorSourceTabVisible);
  fs::create_directories(dir / "exam" / "SourceEdit");
  s.UpdateColorSourceTab(dir / "exam.qvr");
  EXPECT_TRUE(s.ColorSourceTabVisible);
  fs::create_directories(dir / "multiple" / "sourceedit");
  // A template named Multiple_p1 finds its colour copies under the folder "multiple".
  s.UpdateColorSourceTab(dir / "Multiple_p1.qvr");
  EXPECT_TRUE(s.ColorSourceTabVisible);

  // A set worker count is capped by the machine's processors, so it gives 4 of 8 but 2 of 2. When
  // it is unset, the count equals the processors.
  s.SetJumlahProcessor = true;
  s.JumlahProcessor = 4;
  EXPECT_EQ(s.WorkerCount(8), 4);
  EXPECT_EQ(s.WorkerCount(2), 2);
  s.SetJumlahProcessor = false;
  EXPECT_EQ(s.WorkerCount(8), 8);
}

}  // namespace
}  // namespace qvr
