// The sheet settings (Options window) and the Extras editor on their plain state: what a
// change does to the settings, the page and the undo list, and what reaches the file.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLineEdit>
#include <QListWidget>

#include "designer/editors/extraseditor.h"
#include "designer/editors/settingswindows.h"
#include "designer/editors/sheetoptions.h"
#include "engine/core/files.h"
#include "engine/core/inifile.h"
#include "engine/core/tokens.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Drives the settings and Extras logic without opening windows: each test builds a Designer, whose
// SheetOptionsState and ExtrasEditorState both act on one DesignerState, calls their setters, then
// checks the design, the undo labels in Log.Labels and the Modified flag. File tests save with
// WriteDesignFile into a folder that FreshDir empties and recreates under QVR_HOME, or under the
// system temp folder when that variable is unset. They read the result back with ReadDesignFile or
// as settings through IniFile. A few window classes are built directly, with their message and
// question hooks replaced by lambdas so that no dialog waits for a user.
fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "settings" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// A designer with an open, empty design at 100 %.
struct Designer {
  // Declared before options and extras, so it is constructed first and already exists when both
  // states are built from it.
  DesignerState st;
  SheetOptionsState options{st};
  ExtrasEditorState extras{st};
  // Resets pictures and zoom, lays out page type 0 and marks the design open; the open flag
  // matters for the print colour, which only follows the choice while a design is open.
  Designer() {
    st.Design.Pictures.ResetPictures();
    st.Design.ResetZoom();
    st.Design.ApplyPageLayout(0, "test");
    st.DesignOpen = true;
  }
};

// Returns "?" both when the file cannot be read and when Global has no such key, so a comparison
// with a real value fails in either case.
std::string GlobalValue(const fs::path& file, const std::string& key) {
  const auto ini = IniFile::FromFile(file, FileKind::Settings);
  return ini ? ini->ReadString("Global", key, "?") : "?";
}

TEST(SheetOptions, GridSizeIsHeldTo8To30AndEmptyTextChangesNothing) {
  struct Case {
    const char* typed;
    const char* shown;  // nullptr: nothing happens
  };
  // Out-of-range numbers are clamped (5 gives 8, 99 gives 30), non-numeric text gives 8 and
  // surrounding blanks are trimmed; empty or blank text returns nothing, keeping the default 16
  // and an empty undo list.
  const Case cases[] = {{"5", "8"}, {"99", "30"}, {"x", "8"}, {" 13 ", "13"},
                        {"30", "30"}, {"", nullptr}, {"   ", nullptr}};
  for (const Case& c : cases) {
    // A fresh Designer for each case, so every change starts from grid 16 with no undo steps.
    Designer d;
    // Marked visible so that the change is logged as an undo step; a hidden window logs none.
    d.options.Visible = true;
    const std::optional<std::string> shown = d.options.SetGridSizeText(c.typed);
    if (!c.shown) {
      EXPECT_FALSE(shown) << c.typed;
      EXPECT_EQ(d.st.Design.Sheet.GridSizeText, "16") << c.typed;
      EXPECT_TRUE(d.st.Log.Labels.empty()) << c.typed;
      continue;
    }
    ASSERT_TRUE(shown) << c.typed;
    EXPECT_EQ(*shown, c.shown);
    EXPECT_EQ(d.st.Design.Sheet.GridSizeText, c.shown);
    // The zoom took the new grid, and the change is one undo step.
    EXPECT_EQ(d.st.Design.GridSize, std::stoi(c.shown));
    EXPECT_EQ(d.st.Log.Labels, std::vector<std::string>{"Opsi"}) << c.typed;
  }
}

TEST(SheetOptions, GridSizeClassesAndEmptyTextCountsAs16) {
  // Sizes 20 and up are class 0, 15 and 16 class 1, 11 to 13 class 2, 8 to 10 class 3; empty text
  // is classed as 16.
  const std::pair<const char*, int> cases[] = {{"20", 0}, {"16", 1}, {"15", 1}, {"13", 2},
                                               {"11", 2}, {"10", 3}, {"8", 3},  {"", 1}};
  for (const auto& [text, cls] : cases) EXPECT_EQ(GridSizeClassOfText(text), cls) << text;
}

TEST(SheetOptions, ColourNumbersKeepRedInTheLowByte) {
  // 16375287 is 0xF9DDF7: red 0xF7 sits in the lowest byte, green 0xDD in the middle and blue 0xF9
  // in the highest, which is why ColourNumber(255, 0, 0) equals ColorRed.
  EXPECT_EQ(ColourPartsOf(16375287), (ColourParts{0xF7, 0xDD, 0xF9}));
  EXPECT_EQ(ColourNumber(0xF7, 0xDD, 0xF9), 16375287);
  EXPECT_EQ(ColourNumber(255, 0, 0), ColorRed);
}

TEST(SheetOptions, PageTypeZeroDisablesTheKeyId) {
  Designer d;
  // Index 0 turns the answer-key ID off and any other index turns it on; ending on 0 checks that
  // the switch works in both directions.
  for (const auto& [index, enabled] : {std::pair{0, false}, {1, true}, {3, true}, {0, false}}) {
    d.options.SetPageType(index);
    EXPECT_EQ(d.st.Design.Sheet.AnswerKeyIdEnabled, enabled) << index;
  }
  // The final list names TOEFL and TOEIC together; the file keeps the first character.
  EXPECT_EQ(d.options.PageTypeList[3], "3 TOEFL");
  d.options.SetPageTypeList();
  EXPECT_EQ(d.options.PageTypeList[3], "3 TOEFL/TOEIC");
}

TEST(SheetOptions, ChangesAreUndoStepsOnlyWhileTheWindowIsShown) {
  Designer d;
  // Hidden: a design being read or program code; no step, nothing unsaved.
  d.options.SetGridColour(255);
  d.options.SetPageType(2);
  d.options.SetFormSize(1);
  EXPECT_TRUE(d.st.Log.Labels.empty());
  EXPECT_FALSE(d.st.Design.Modified);
  // The value still changes while hidden; only the undo step and the Modified flag are skipped.
  EXPECT_EQ(d.st.Design.Sheet.GridColour, 255);

  d.options.ShowOptions();
  d.options.SetGridColour(0xFF0000);
  d.options.SetPageType(0);
  d.options.SetRegion(2);
  d.options.SetFormSize(0);
  d.options.SetPrintColour(0xFF0000);
  d.options.SetZebraColour(0x00FF00);
  d.options.SetFooterText(false);
  d.options.SetStrongBorder(false);
  // Rectangle marks have no label of their own and are logged as "Opsi".
  d.options.SetRectangleMarks(true);
  // The labels as they stand, trailing blanks included. The strong border is not part of
  // the design text, so its step repeats the last text and is not listed.
  EXPECT_EQ(d.st.Log.Labels,
            (std::vector<std::string>{"GirdColor ", "PageType ", "FormSize Top Half   ",
                                      "FormSize A4", "ColorPrint", "ZebraColor", "Footer",
                                      "Opsi"}));
  EXPECT_TRUE(d.st.Design.Modified);
  // Clearing the strong border while shown also clears StrongBorderDefault, and the next
  // ShowOptions copies that remembered value back into the sheet.
  EXPECT_FALSE(d.st.StrongBorderDefault);
  // "Options ..." starts the strong border from the remembered state.
  d.st.StrongBorderDefault = true;
  d.options.ShowOptions();
  EXPECT_TRUE(d.st.Design.Sheet.StrongBorder);
}

TEST(SheetOptions, RegionAndFormSizeLayThePageOut) {
  Designer d;
  d.options.SetFormSize(1);  // Folio
  // Folio is 780 by 1215; the top half keeps the width and halves the height, rounded down: 1215 /
  // 2 gives 607.
  EXPECT_EQ(d.st.Design.DesignPage, (PageSize{780, 1215}));
  d.options.SetRegion(2);  // top half
  EXPECT_EQ(d.st.Design.DesignPage, (PageSize{780, 607}));
  EXPECT_EQ(d.st.Design.Region, 2);
  // Choosing Custom by its radio only marks it; the Custom button asks the size.
  d.options.SetFormSize(4);
  EXPECT_EQ(d.st.Design.DesignPage, (PageSize{780, 607}));
}

TEST(SheetOptions, PrintColourFollowsOnlyWhileADesignIsOpen) {
  Designer d;
  // With no design open the choice is still stored, but PrintColour stays ColorRed; once a design
  // is open, PrintColour takes the chosen value.
  d.st.DesignOpen = false;
  d.options.SetPrintColour(0xFF0000);
  EXPECT_EQ(d.st.Design.Sheet.PrintColourChoice, 0xFF0000);
  EXPECT_EQ(d.st.Design.Sheet.PrintColour, ColorRed);
  d.st.DesignOpen = true;
  d.options.SetPrintColour(0x00FF00);
  EXPECT_EQ(d.st.Design.Sheet.PrintColour, 0x00FF00);
}

TEST(SheetOptions, PaddingIsKeptInItsExtrasRowAndSurvivesSaving) {
  const fs::path dir = FreshDir("padding");
  {
    Designer d;
    d.options.ShowOptions();
    d.options.SetBubblePadding("2");
    ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "a.qvr"));
    EXPECT_EQ(GlobalValue(dir / "a.qvr", "padding"), "2");
    DesignDocument back;
    ASSERT_TRUE(ReadDesignFile(back, dir / "a.qvr"));
    EXPECT_EQ(back.Sheet.BubblePadding, "2");
  }
  {
    // A design whose file holds an older padding row: the new choice replaces it.
    WriteLinesAtomic(dir / "b.qvr", {"[Global]", "padding=1", "cell_width=16", "Element="});
    Designer d;
    ASSERT_TRUE(ReadDesignFile(d.st.Design, dir / "b.qvr"));
    EXPECT_EQ(d.st.Design.Sheet.BubblePadding, "1");
    d.options.SetBubblePadding("3");
    ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "b.qvr"));
    DesignDocument back;
    ASSERT_TRUE(ReadDesignFile(back, dir / "b.qvr"));
    EXPECT_EQ(back.Sheet.BubblePadding, "3");
    // The Extras row named padding carries the new value as well as the sheet setting.
    EXPECT_EQ(back.Extras.Find("padding")->Value, "3");
  }
}

TEST(SheetOptions, CustomButtonTakesTheTypedSizeOrLeavesThePage) {
  Designer d;
  d.options.ShowOptions();
  d.st.Design.Extras.LoadExtras({{"form_width", "744"}, {"form_height", "1169"}});
  PageSize offered{};
  bool confirm = false;
  // Stands in for the size dialog: it records the size the design offers from its Extras rows,
  // then either refuses or returns 600 by 900.
  d.st.AskCustomSize = [&](PageSize& size) {
    offered = d.extras.CustomSizeFromExtras();
    if (!confirm) return false;
    size = {600, 900};
    return true;
  };
  // Refused: the page stays at the layout's 780 by 1080 and the region choice stays disabled.
  EXPECT_FALSE(d.options.AskCustomSize());
  EXPECT_EQ(d.st.Design.DesignPage, (PageSize{780, 1080}));
  EXPECT_FALSE(d.options.RegionEnabled);
  // Rows of 744 by 1169 offer 776 by 1201, two grid cells of 16 added to each side.
  EXPECT_EQ(offered, (PageSize{776, 1201}));
  confirm = true;
  // Confirming applies the returned size and marks both region and form size as custom (4).
  EXPECT_TRUE(d.options.AskCustomSize());
  EXPECT_EQ(d.st.Design.DesignPage, (PageSize{600, 900}));
  EXPECT_EQ(d.st.Design.Region, 4);
  EXPECT_EQ(d.st.Design.Sheet.FormSize, 4);
  EXPECT_TRUE(d.options.RegionEnabled);
  // The size rows follow the page: the page less two grid cells.
  EXPECT_EQ(d.st.Design.Extras.Find("form_width")->Value, "568");
  EXPECT_EQ(d.st.Design.Extras.Find("form_height")->Value, "868");
}

TEST(SheetOptions, RefusedGridTextLeavesTheFileAsItWas) {
  const fs::path dir = FreshDir("refused");
  Designer d;
  d.options.ShowOptions();
  ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "a.qvr"));
  const auto before = ReadFileBytes(dir / "a.qvr");
  std::string shown;
  d.options.Hooks.ShowMessage = [&](const std::string& m) { shown = m; };
  // Empty text is refused with the message "SNAP null", GridSizeLeftEmpty reports the 16 left in
  // place, and the second save must match the first byte for byte.
  EXPECT_FALSE(d.options.SetGridSizeText(""));
  EXPECT_EQ(d.options.GridSizeLeftEmpty(), "16");
  EXPECT_EQ(shown, "SNAP null");
  ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "a.qvr"));
  EXPECT_EQ(ReadFileBytes(dir / "a.qvr"), before);
}

// ---------------------------------------------------------------------------------------
// Extras editor

std::vector<std::string> Keys(const ExtrasEditorState& e) {
  // Joins the key, value and mark of each visible line with "|", so sub-rows and their "+" and "-"
  // marks compare as one list.
  std::vector<std::string> keys;
  for (const ExtrasGridLine& l : e.Lines()) keys.push_back(l.Key + "|" + l.Value + "|" + l.Mark);
  return keys;
}

TEST(ExtrasEditor, LoadsOnlyKeysTheDesignerDoesNotWrite) {
  const fs::path dir = FreshDir("load");
  // IDkey and cell_width are keys the designer writes itself and are left out of the editor; the
  // second spelling Vmr1 of vmr1 does not appear either.
  WriteLinesAtomic(dir / "a.qvr", {"[Global]", "IDkey=12345678", "vmr1=64,26,50", "corner=auto",
                                   "Vmr1=1,2,3", "cell_width=16", "Element="});
  Designer d;
  ASSERT_TRUE(ReadDesignFile(d.st.Design, dir / "a.qvr"));
  EXPECT_EQ(Keys(d.extras), (std::vector<std::string>{"vmr1|64,26,50|", "corner|auto|"}));
  EXPECT_TRUE(d.st.Design.Extras.HasCorner());
}

TEST(ExtrasEditor, CommaValueOpensIntoSubRowsAndSpinsBackIntoTheRow) {
  Designer d;
  d.st.Design.Extras.LoadExtras({{"vmr1", "64,26,50"}, {"corner", "auto"}});
  // Pressing the value cell of a comma value opens one sub-row for each part, marks the parent "-"
  // and each part "+", and returns a spin editor on the first part at index 1.
  ExtrasValueEdit e = d.extras.EditValueCell(0);
  EXPECT_EQ(e.kind, ExtrasValueEdit::Spin);
  EXPECT_EQ(e.Line, 1);
  EXPECT_EQ(e.Number, 64);
  EXPECT_EQ(Keys(d.extras), (std::vector<std::string>{"vmr1|64,26,50|-", "|64|+", "|26|+",
                                                      "|50|+", "corner|auto|"}));
  // Setting sub-row 1 to 65 rewrites only the first part of the joined value.
  ASSERT_TRUE(d.extras.SetValue(e.Line, "65"));
  EXPECT_EQ(d.st.Design.Extras.Find("vmr1")->Value, "65,26,50");
  // A second press on the row closes it.
  EXPECT_EQ(d.extras.EditValueCell(0).kind, ExtrasValueEdit::Collapsed);
  EXPECT_EQ(d.extras.LineCount(), 2);
  // corner offers its two values.
  e = d.extras.EditValueCell(1);
  EXPECT_EQ(e.kind, ExtrasValueEdit::Choice);
  EXPECT_EQ(e.Choices, (std::vector<std::string>{"auto", "manual"}));
}

TEST(ExtrasEditor, TypedSubRowIsSavedWhileTheRowIsOpen) {
  const fs::path dir = FreshDir("subrow");
  Designer d;
  d.st.Design.Extras.LoadExtras({{"vmr1", "64,26,50"}});
  // Opens the row first; index 2 is then the second part, 26, which accepts even non-numeric text
  // such as x7.
  d.extras.EditValueCell(0);
  EXPECT_EQ(d.extras.EditValueCell(2).kind, ExtrasValueEdit::Spin);
  ASSERT_TRUE(d.extras.SetValue(2, "x7"));
  ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "a.qvr"));
  EXPECT_EQ(GlobalValue(dir / "a.qvr", "vmr1"), "64,x7,50");
}

TEST(ExtrasEditor, FormSizeRowsMakeTheFormSizeCustomAndTakeWholeNumbersOnly) {
  Designer d;
  // Editing form_width switches the form size to custom (4) and copies both row values into the
  // custom size texts.
  d.st.Design.Extras.LoadExtras({{"form_width", "744"}, {"form_height", "1169"}});
  ASSERT_EQ(d.extras.EditValueCell(0).kind, ExtrasValueEdit::Spin);
  ASSERT_TRUE(d.extras.SetValue(0, "745"));
  const SheetSettings& o = d.st.Design.Sheet;
  EXPECT_EQ(o.FormSize, 4);
  EXPECT_TRUE(o.CustomInUse);
  EXPECT_EQ(o.CustomWidthText, "745");
  EXPECT_EQ(o.CustomHeightText, "1169");
  std::string why;
  // form_height refuses text that is not a whole number, reports why and keeps 1169.
  EXPECT_FALSE(d.extras.SetValue(1, "tall", &why));
  EXPECT_EQ(why, "form_height must be a whole number");
  EXPECT_EQ(d.st.Design.Extras.Find("form_height")->Value, "1169");
  // Choosing a paper by name ends the custom size again.
  d.options.SetFormSize(0);
  EXPECT_FALSE(o.CustomInUse);
  EXPECT_EQ(d.st.Design.Extras.Find("form_width")->Value, "748");
}

TEST(ExtrasEditor, CustomPageSizeAddsTwoDesignGridCellsAtAnyZoom) {
  const fs::path dir = FreshDir("custom");
  WriteLinesAtomic(dir / "a.qvr", {"[Global]", "form_width=744", "form_height=1169",
                                   "cell_width=16", "form_size=4", "Element="});
  // The file's 744 by 1169 give 776 by 1201 at zoom 1 and 2 alike: the added 32 is two cells of
  // the 16 design grid, not of the screen grid set here.
  for (double zoom : {1.0, 2.0}) {
    Designer d;
    d.st.Design.ZoomFactor = zoom;
    d.st.Design.ScreenGridSize = static_cast<int>(16 * zoom);
    ASSERT_TRUE(ReadDesignFile(d.st.Design, dir / "a.qvr"));
    EXPECT_EQ(d.st.Design.CustomPageSize, (PageSize{776, 1201})) << zoom;
    EXPECT_EQ(d.st.Design.DesignPage, (PageSize{776, 1201})) << zoom;
    EXPECT_EQ(d.extras.CustomSizeFromExtras(), (PageSize{776, 1201})) << zoom;
  }
}

TEST(ExtrasEditor, AddingAndDeletingRows) {
  const fs::path dir = FreshDir("rows");
  Designer d;
  // The only, empty row takes the first key; a key picked twice adds no second row.
  d.st.Design.Extras.Rows().push_back({});
  EXPECT_TRUE(d.extras.AddKey("vmr1"));
  // Keys are matched regardless of case, so VMR1 counts as the vmr1 already present.
  EXPECT_FALSE(d.extras.AddKey("VMR1"));
  EXPECT_TRUE(d.extras.AddKey("corner"));
  EXPECT_EQ(Keys(d.extras), (std::vector<std::string>{"vmr1||", "corner||"}));
  d.extras.DeleteLine(0);
  EXPECT_EQ(Keys(d.extras), (std::vector<std::string>{"corner||"}));
  // "--" on the only row empties it, and the file gets no line for it.
  d.extras.DeleteLine(0);
  EXPECT_EQ(Keys(d.extras), (std::vector<std::string>{"||"}));
  ASSERT_TRUE(WriteDesignFile(d.st.Design, dir / "a.qvr"));
  const auto lines = ReadLines(dir / "a.qvr");
  ASSERT_TRUE(lines);
  for (const std::string& line : *lines) EXPECT_NE(line.substr(0, 1), "=");
}

TEST(ExtrasEditor, NamesTypedUnderOtherAreRefusedWhenTheyWouldBreakTheFile) {
  ExtrasGrid extras;
  extras.LoadExtras({{"vmr1", "1"}});
  // Refused: empty or blank names, names holding =, [, ], ;, tab or newline, names the file uses
  // itself in any case, and a name already present in another case; an empty reason means the name
  // is taken.
  const std::pair<const char*, bool> cases[] = {
      {"", false},        {"   ", false},     {"a=b", false},    {"[x", false},
      {"x]", false},      {"a;b", false},     {"a\tb", false},   {"a\nb", false},
      {"PageType", false}, {"pagetype", false}, {"Element", false}, {"VMR1", false},
      {"mykey", true},    {"my_key2", true}};
  for (const auto& [name, taken] : cases)
    EXPECT_EQ(ExtrasEditorState::RefuseOtherKey(name, extras).empty(), taken) << name;
  // The picker offers 30 names, the last of which leads to a typed name.
  EXPECT_EQ(ExtrasEditorState::PickerNames().size(), 30u);
  EXPECT_EQ(ExtrasEditorState::PickerNames().back(), "<OTHER>");
}

TEST(ExtrasEditor, ClosingMakesAnUndoStepOnlyWhenSomethingChanged) {
  Designer d;
  d.st.Design.Extras.LoadExtras({{"vmr1", "64,26,50"}});
  d.extras.OpenFromOptions();
  // Opening and closing with nothing changed returns false and logs nothing; adding a row makes
  // one "Extras" step.
  EXPECT_FALSE(d.extras.CloseEditor());
  EXPECT_TRUE(d.st.Log.Labels.empty());
  EXPECT_FALSE(d.st.Design.Modified);
  d.extras.OpenFromOptions();
  d.extras.AddKey("corner");
  EXPECT_TRUE(d.extras.CloseEditor());
  EXPECT_EQ(d.st.Log.Labels, std::vector<std::string>{"Extras"});
  EXPECT_TRUE(d.st.Design.Modified);
}

TEST(ExtrasEditor, RefusedNameOrSizeLeavesTheRowsAndThePage) {
  Designer d;
  d.st.Design.Extras.LoadExtras({{"vmr1", "1"}});
  std::vector<std::string> messages;
  // Built with no parent and with its message hook replaced, so refusals are collected instead of
  // shown.
  ExtrasEditorWindow editor(d.st, nullptr);
  editor.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  ExtrasKeyPicker& picker = *editor.KeyPicker;
  std::string typed;
  picker.AskOtherName = [&](std::string& name) {
    name = typed;
    return true;
  };
  // The last list entry is <OTHER>, which asks AskOtherName for the name.
  const int other = picker.NameList->count() - 1;
  for (const char* name : {"PageType", "a=b", "vmr1"}) {
    typed = name;
    picker.Picked.clear();
    picker.PickEntry(other);
    EXPECT_TRUE(picker.Picked.empty()) << name;
  }
  // Each of the three refusals shows one message and leaves Picked empty; a duplicate vmr1 is
  // refused like a reserved or malformed name.
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(d.st.Design.Extras.Rows(), (std::vector<ExtrasRow>{{"vmr1", "1"}}));
  // Surrounding blanks are trimmed before the name is taken.
  typed = " mykey ";
  picker.PickEntry(other);
  EXPECT_EQ(picker.Picked, "mykey");

  // The Custom Size dialog takes whole numbers above 0 only.
  CustomSizeDialog custom(nullptr);
  custom.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  // Non-numeric, fractional and zero sizes are each refused with one message, bringing the total
  // to six.
  for (const auto& [w, h] : {std::pair{"abc", "900"}, {"600", "9.5"}, {"0", "900"}}) {
    custom.WidthEdit->setText(w);
    custom.HeightEdit->setText(h);
    custom.AcceptSize();
    EXPECT_FALSE(custom.Accepted) << w << " x " << h;
  }
  EXPECT_EQ(messages.size(), 6u);
  // A leading blank in the width is tolerated.
  custom.WidthEdit->setText(" 600");
  custom.HeightEdit->setText("900");
  custom.AcceptSize();
  EXPECT_TRUE(custom.Accepted);
  EXPECT_EQ(custom.Width, 600);
  EXPECT_EQ(custom.Height, 900);
}

}  // namespace
}  // namespace qvr
