/*
 * Tests that drive an OptionsWindow through its named child controls, as a user would, and check
 * four things: the controls show the ExtractorOptions state, each change is written straight back
 * into it, Cancel puts back what ShowPage saw, and Default and OK reset or save it. Each test
 * builds its own state and window. The fixture's hooks put the current template in a freshly
 * emptied temporary folder, so any save lands there as qvrx.su and can be read back or shown
 * absent.
 */
#include "engine/ui/options_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QKeyEvent>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/options/extractor_options.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Types text into an edit as the user would (key events, so the edit reports an edit).
void TypeInto(QLineEdit* edit, const QString& text) {
  // Selecting all first makes the first typed character replace the edit's text instead of
  // appending to it.
  edit->selectAll();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

class OptionsWindowTest : public ::testing::Test {
 protected:
  // Widgets cannot be made without an application object, so one is started for the whole suite
  // before any test.
  static void SetUpTestSuite() {
    testsupport::StartTestApp("engine_ui_tests");
  }
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / "qvr_options_window";
    // Emptying the folder keeps a qvrx.su left by an earlier run from breaking the checks that
    // nothing was saved.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    hooks_.CurrentTemplatePath = [this] { return dir_ / "exam.qvr"; };
    // The lambda reads markerbox_ when it is called, so a test can change it after the window is
    // built.
    hooks_.MarkerBox = [this] { return markerbox_; };
  }
  template <typename T>
  T* Find(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  fs::path dir_;
  int markerbox_ = 0;
  OptionsWindowHooks hooks_;
};

TEST_F(OptionsWindowTest, PagesAndControlsShowTheState) {
  ExtractorOptions state;
  state.MinimumBlackStep = 30;
  // The label shows a percentage derived from the step, and the tests' pairs all fit 2×step+4: 6
  // gives 16%, 18 gives 40% and 30 gives 64%.
  state.ApplyOptions();
  OptionsWindow w(state, hooks_);
  auto* tabs = Find<QTabWidget>(w, "PageControl1");
  ASSERT_EQ(tabs->count(), 11);
  const char* captions[] = {"Sensitivity", "Multiple Marker", "Print Preferences", "Advanced",
                            "Extraction Preferences", "Barcode", "Color Source", "Name Setting",
                            "Database", "Processor", "Index"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), captions[i]);
  EXPECT_EQ(w.windowTitle(), "Options");
  EXPECT_EQ(Find<QSlider>(w, "TrackBar1")->value(), 30);
  EXPECT_EQ(Find<QLabel>(w, "Label2")->text(), "64%");
  // No colour copies for this template: the Color Source page is hidden.
  w.ShowPage(0);
  EXPECT_FALSE(tabs->isTabVisible(6));
  EXPECT_TRUE(w.isVisible());  // "Options Always on Top": modeless
  w.close();
}

// The window opens wide enough for every page's tab: none hides behind scroll arrows.
TEST_F(OptionsWindowTest, OpensWithEveryPagesTabInSight) {
  ExtractorOptions state;
  state.ColorSourceTabVisible = true;
  OptionsWindow w(state, hooks_);
  // With the Color Source page made visible, all 11 tabs are shown and must fit the bar.
  w.ShowPage(9);
  QTabBar* bar = Find<QTabWidget>(w, "PageControl1")->tabBar();
  for (int i = 0; i < bar->count(); ++i)
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
  w.close();
}

TEST_F(OptionsWindowTest, ControlsWriteIntoTheState) {
  ExtractorOptions state;
  OptionsWindow w(state, hooks_);
  Find<QSlider>(w, "TrackBar2")->setValue(4);
  EXPECT_EQ(state.BlackAreaStep, 4);
  EXPECT_DOUBLE_EQ(state.BlackAreaDiameter, 0.475);
  EXPECT_EQ(Find<QLabel>(w, "Label4")->text(), "0.475");

  Find<QRadioButton>(w, "rg1_1")->click();
  EXPECT_EQ(state.AnswerSymbolChoice, 1);
  // Edit1 holds the custom answer symbol and is enabled only for choice 0, so rg1_0 is clicked
  // again before typing.
  EXPECT_FALSE(Find<QLineEdit>(w, "Edit1")->isEnabled());
  Find<QRadioButton>(w, "rg1_0")->click();
  TypeInto(Find<QLineEdit>(w, "Edit1"), "#");
  EXPECT_EQ(state.AnswerSymbolText, "#");
  EXPECT_EQ(Find<QRadioButton>(w, "rg1_0")->text(), "#*");  // while typing

  Find<QCheckBox>(w, "UseTotalWeight")->click();
  // Checking this box also clears CountDarkPixels and unchecks DiscreteSense1.
  EXPECT_TRUE(state.PhotocopyPaper);
  EXPECT_FALSE(state.CountDarkPixels);
  EXPECT_FALSE(Find<QCheckBox>(w, "DiscreteSense1")->isChecked());

  // A box whose click saves the options writes into the template's folder.
  Find<QCheckBox>(w, "PelmoImage")->click();
  EXPECT_FALSE(Find<QCheckBox>(w, "TimeStamponly")->isEnabled());
  // The hook's template path lies in dir_, so the save goes beside it.
  const auto saved = ReadFileBytes(dir_ / "qvrx.su");
  ASSERT_TRUE(saved);
  // Saved settings are written as key=value lines ending in CRLF.
  EXPECT_NE(saved->find("IncludeImageNameinRaw=false\r\n"), std::string::npos);
}

TEST_F(OptionsWindowTest, CancelPutsBackWhatWasShown) {
  ExtractorOptions state;
  OptionsWindow w(state, hooks_);
  // ShowPage records the values that Cancel later puts back: 18, 2, 0.40, the three choices 0 and
  // the symbol "*".
  w.ShowPage(1);
  Find<QSlider>(w, "TrackBar1")->setValue(33);
  Find<QSlider>(w, "TrackBar2")->setValue(0);
  Find<QRadioButton>(w, "rg1_2")->click();
  Find<QRadioButton>(w, "rg2_1")->click();
  Find<QRadioButton>(w, "radioprint_1")->click();
  Find<QRadioButton>(w, "rg1_0")->click();
  TypeInto(Find<QLineEdit>(w, "Edit1"), "@");
  Find<QRadioButton>(w, "rg2_0")->click();
  TypeInto(Find<QLineEdit>(w, "Edit2"), "!");
  Find<QRadioButton>(w, "rg2_1")->click();
  Find<QRadioButton>(w, "rg1_2")->click();
  EXPECT_DOUBLE_EQ(state.MinBlackFraction, 0.70);

  Find<QPushButton>(w, "Batal")->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(state.MinimumBlackStep, 18);
  EXPECT_EQ(state.BlackAreaStep, 2);
  EXPECT_DOUBLE_EQ(state.MinBlackFraction, 0.40);
  EXPECT_EQ(state.AnswerSymbolChoice, 0);
  EXPECT_EQ(state.IdSymbolChoice, 0);
  EXPECT_EQ(state.PrintStyle, 0);
  EXPECT_EQ(state.AnswerSymbolText, "*");
  EXPECT_EQ(state.MultipleAnswerSymbol("AB", "q1"), "*");
  EXPECT_EQ(state.IdSymbolText, "!");  // not remembered
  EXPECT_EQ(Find<QSlider>(w, "TrackBar1")->value(), 18);
  EXPECT_EQ(Find<QLabel>(w, "Label2")->text(), "40%");
  EXPECT_FALSE(fs::exists(dir_ / "qvrx.su"));  // Cancel writes nothing
}

TEST_F(OptionsWindowTest, DefaultAndApply) {
  ExtractorOptions state;
  OptionsWindow w(state, hooks_);
  // Set before Default is clicked, since Default on the Sensitivity page asks the hook for the
  // markerbox value; with 1 it gives MinimumBlack 6 and BlackArea 0.
  markerbox_ = 1;
  w.ShowPage(0);
  Find<QSlider>(w, "TrackBar1")->setValue(30);
  Find<QSlider>(w, "TrackBar2")->setValue(3);
  Find<QPushButton>(w, "BitBtn3")->click();
  EXPECT_EQ(state.MinimumBlackStep, 6);
  EXPECT_EQ(state.BlackAreaStep, 0);
  EXPECT_EQ(Find<QLabel>(w, "Label2")->text(), "16%");
  EXPECT_FALSE(fs::exists(dir_ / "qvrx.su"));  // Default saves nothing

  Find<QPushButton>(w, "OK")->click();
  EXPECT_FALSE(w.isVisible());
  const auto saved = ReadFileBytes(dir_ / "qvrx.su");
  ASSERT_TRUE(saved);
  // The leading CRLF makes the match a whole key, not the tail of a longer key.
  EXPECT_NE(saved->find("\r\nMinimumBlack=6\r\n"), std::string::npos);
  EXPECT_NE(saved->find("\r\nBlackArea=0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qvr
