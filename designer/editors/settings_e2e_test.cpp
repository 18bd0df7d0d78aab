// A new user's road through the sheet settings in the designer's own main window: grid,
// paper, print colour and zebra set in the Options window, an ID and an answer block drawn,
// saved and printed to PDF by qvrE, filled sheets read by qvrX; then Extras rows added in
// the Extras editor, and a language chosen that the next start speaks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <functional>

#include "designer/app/designer_window.h"
#include "designer/editors/languagewindows.h"
#include "designer/editors/settingsinstall.h"
#include "designer/editors/settingswindows.h"
#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "settings_e2e" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

int RunProgram(const QString& program, const QStringList& args, std::string* err = nullptr) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForStarted(30000) || !p.waitForFinished(300000)) return -1;
  if (err) *err = p.readAllStandardError().toStdString();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void Choose(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  box->setCurrentIndex(i);
  emit box->activated(i);
}

void PickKey(ExtrasEditorWindow& extras, const QString& name) {
  testsupport::WhenDialog<ExtrasKeyPicker>([name](ExtrasKeyPicker* picker) {
    QListWidget* names = picker->NameList;
    picker->PickEntry(names->row(names->findItems(name, Qt::MatchExactly).front()));
  });
  QTest::mouseClick(extras.AddButton, Qt::LeftButton);
}

int LineOf(const ExtrasEditorWindow& extras, const std::string& key) {
  const std::vector<ExtrasGridLine> lines = extras.State.Lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Key == key) return static_cast<int>(i);
  return -1;
}

// How many pixels of the page are near a colour.
int PixelsNear(const QImage& page, QColor c) {
  int n = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor p = page.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 24 && std::abs(p.green() - c.green()) < 24 &&
          std::abs(p.blue() - c.blue()) < 24)
        ++n;
    }
  return n;
}

TEST(SettingsEndToEnd, NewUserSetsTheSheetPrintsReadsAndChangesLanguage) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm missing";
  const fs::path dir = FreshDir("road");
  const fs::path home = dir / "program";
  fs::create_directories(home);
  const fs::path tpl = dir / "exam.qvr";
  std::vector<std::string> messages;
  {
    DesignerWindow form(home, home, "qvrE");
    form.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.NewDesign(false);
    const SettingsWindowParts parts = InstallSettingsWindows(form);
    SheetOptionsWindow& options = *parts.Options;
    DesignerState& st = form.State;
    parts.Options1->trigger();
    ASSERT_TRUE(options.isVisible());
    // The list the first activation gave the window.
    EXPECT_EQ(options.PageTypeChoice->itemText(3), "3 TOEFL/TOEIC");
    // It opens wide enough for every page's tab: none hides behind scroll arrows.
    for (int i = 0; i < options.Tabs->count(); ++i) {
      if (!options.Tabs->isTabVisible(i)) continue;
      EXPECT_TRUE(options.Tabs->tabBar()->rect().contains(options.Tabs->tabBar()->tabRect(i)))
          << options.Tabs->tabText(i).toStdString();
    }

    // Grid 13, typed; Folio; a blue print colour; zebra stripes.
    QApplication::setActiveWindow(&options);
    QLineEdit* snap = options.GridSizeChoice->lineEdit();
    snap->setFocus();
    snap->selectAll();
    QTest::keyClicks(snap, "13");
    QTest::keyClick(snap, Qt::Key_Return);
    EXPECT_EQ(st.Design.Sheet.GridSizeText, "13");
    EXPECT_EQ(st.Design.GridSize, 13);
    options.Tabs->setCurrentWidget(options.findChild<QWidget*>("TabRegion"));
    options.FormSizeGroup->button(1)->click();
    EXPECT_EQ(st.Design.DesignPage, (PageSize{780, 1215}));
    Choose(options.PrintColourBox, "Blue");
    EXPECT_EQ(st.Design.Sheet.PrintColour, 0xFF0000);
    QTest::mouseClick(options.ZebraBox, Qt::LeftButton);
    EXPECT_TRUE(st.Design.Sheet.Zebra);
    EXPECT_TRUE(options.ZebraColourBox->isEnabled());
    EXPECT_EQ(st.Log.Labels, (std::vector<std::string>{"new", "Opsi", "FormSize Folio", "ColorPrint"}));
    // Esc hides the window; the settings stay.
    QTest::keyClick(&options, Qt::Key_Escape);
    EXPECT_FALSE(options.isVisible());

    // An ID and an answer block, drawn on the page.
    const int g = st.Design.GridSize;
    form.SetPendingType(otId);
    st.CreateObjectFromDrag(4 * g, 4 * g, 9 * g, 6 * g);
    form.SetPendingType(otAnswer);
    st.CreateObjectFromDrag(12 * g, 4 * g, 18 * g, 14 * g);
    form.ApplyZoom();
    ASSERT_NE(st.Design.FindObject("ID"), nullptr);
    ASSERT_NE(st.Design.FindObject("J001"), nullptr);
    ASSERT_TRUE(WriteDesignFile(st.Design, tpl));

    // Printed to PDF by the program: marks in the print colour, stripes in the zebra colour.
    const fs::path pdf = dir / "exam.pdf";
    std::string err;
    ASSERT_EQ(RunProgram(QString::fromStdString(testing::BuiltProgram("qvrE").string()),
                  {"--render", QString::fromStdString(tpl.string()), QString::fromStdString(pdf.string())},
                  &err),
              0)
        << err;
    ASSERT_EQ(RunProgram("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf.string()),
                               QString::fromStdString((dir / "page").string())}),
              0);
    const QImage page(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(PixelsNear(page, QColor(0, 0, 255)), 200);
    const ColourParts zebra = ColourPartsOf(st.Design.Sheet.ZebraColour);
    EXPECT_GT(PixelsNear(page, QColor(zebra.Red, zebra.Green, zebra.Blue)), 200);

    // Filled sheets drawn on that template are read back by the extractor.
    const fs::path batch = dir / "exam";
    fs::create_directories(batch);
    SheetMarks marks;
    marks.Answers("ID", "31415").Answers("J001", "BADCEABDCE");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan, batch / "image001.gif");
    const testing::QvrXRun x = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
    ASSERT_EQ(x.ExitCode, 0) << x.StdErr;
    const auto full = ReadLines(batch / "Full_katalog.txt");
    const auto header = ReadLines(batch / "header_Full_katalog.txt");
    ASSERT_TRUE(full && !full->empty() && header);
    const std::vector<std::string> values = SplitCommaText(full->front());
    std::string id = "?", answers = "?";
    for (size_t i = 0; i < header->size() && i < values.size(); ++i) {
      if ((*header)[i] == "ID") id = values[i];
      if ((*header)[i] == "J001") answers = values[i];
    }
    EXPECT_EQ(id.substr(0, 5), "31415") << full->front();
    EXPECT_EQ(answers.substr(0, 10), "BADCEABDCE") << full->front();

    // Extras rows added in the editor, saved and opened again.
    parts.Options1->trigger();
    QTest::mouseClick(options.ExtrasButton, Qt::LeftButton);
    ExtrasEditorWindow& extras = *parts.Extras;
    ASSERT_TRUE(extras.isVisible());
    // The first save added the rows the extractor needs; the new ones follow them.
    PickKey(extras, "vmr1");
    const int vmr1 = LineOf(extras, "vmr1");
    ASSERT_GE(vmr1, 0);
    extras.GridPressed(vmr1, 1);
    extras.RowsGrid->item(vmr1, 1)->setText("64,26,50");
    QApplication::processEvents();
    PickKey(extras, "corner");
    extras.GridPressed(LineOf(extras, "corner"), 1);
    ASSERT_TRUE(extras.ValueChoice->isVisible());
    Choose(extras.ValueChoice, "auto");
    QTest::mouseClick(extras.CloseButton, Qt::LeftButton);
    EXPECT_FALSE(extras.isVisible());
    // The undo step names the selected object, as every step does.
    EXPECT_EQ(st.Log.Labels.back(), "Extras  J001");
    ASSERT_TRUE(WriteDesignFile(st.Design, tpl));
    ASSERT_TRUE(form.OpenDesign(tpl.string()));
    EXPECT_EQ(st.Design.Sheet.GridSizeText, "13");
    EXPECT_EQ(st.Design.Sheet.FormSize, 1);
    EXPECT_EQ(st.Design.DesignPage, (PageSize{780, 1215}));
    EXPECT_EQ(st.Design.Sheet.PrintColourChoice, 0xFF0000);
    EXPECT_TRUE(st.Design.Sheet.Zebra);
    ASSERT_NE(st.Design.Extras.Find("vmr1"), nullptr);
    EXPECT_EQ(st.Design.Extras.Find("vmr1")->Value, "64,26,50");
    EXPECT_TRUE(st.Design.Extras.HasCorner());
    EXPECT_EQ(options.GridSizeChoice->currentText(), "13");
    EXPECT_EQ(options.FormSizeGroup->checkedId(), 1);
    const auto lines = ReadLines(tpl);
    ASSERT_TRUE(lines);
    EXPECT_NE(std::find(lines->begin(), lines->end(), "vmr1=64,26,50"), lines->end());
    EXPECT_NE(std::find(lines->begin(), lines->end(), "corner=auto"), lines->end());

    // The fixture language, chosen in the Language dialog.
    WriteLinesAtomic(home / "Language" / "fixture.txt",
                     {"File=Berkas", "Options ...=Pilihan", "Grid Size=Ukuran Grid"});
    testsupport::WhenDialog<LanguageDialog>([](LanguageDialog* dialog) {
      LanguageDialog& language = *dialog;
      language.LanguageList->setCurrentRow(
          language.LanguageList->row(language.LanguageList->findItems("fixture", Qt::MatchExactly).front()));
      QTest::mouseClick(language.OkButton, Qt::LeftButton);
    });
    parts.Language1->trigger();
    EXPECT_EQ(ReadLines(home / "Language" / "choice"), std::vector<std::string>{"fixture.txt"});
    st.Design.Modified = false;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();

  // The next start speaks the chosen language.
  {
    DesignerWindow form(home, home, "qvrE");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const SettingsWindowParts parts = InstallSettingsWindows(form);
    QStringList titles;
    for (QAction* a : form.menuBar()->actions()) titles << a->text();
    EXPECT_TRUE(titles.contains("Berkas")) << titles.join(",").toStdString();
    EXPECT_TRUE(titles.contains("&Object"));
    EXPECT_EQ(parts.Options1->text(), "Pilihan..");
    EXPECT_EQ(parts.Options->findChild<QLabel*>("LabelGridSize")->text(), "Ukuran Grid");
    EXPECT_EQ(parts.Options->findChild<QLabel*>("LabelGridColor")->text(), "Grid Color");
  }
  // Texts without a translation are listed when the run ends.
  const auto nf = ReadLines(home / "Language" / "fixture.NF");
  ASSERT_TRUE(nf);
  EXPECT_NE(std::find(nf->begin(), nf->end(), "Grid Color="), nf->end());
  EXPECT_EQ(std::find(nf->begin(), nf->end(), "Grid Size="), nf->end());
}

// Grid Size 16, then 5 (taken as 8), then 16 again: the answer blocks show all their
// choices on the canvas as before, not only the few that fitted the small grid.
TEST(SettingsEndToEnd, AGridMadeSmallerAndLargerAgainKeepsTheAnswerBlocksWhole) {
  const fs::path home = FreshDir("grid");
  DesignerWindow form(home, home, "qvrE");
  std::vector<std::string> messages;
  form.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.NewDesign(false);
  const SettingsWindowParts parts = InstallSettingsWindows(form);
  SheetOptionsWindow& options = *parts.Options;
  DesignerState& st = form.State;
  const int g = st.Design.GridSize;
  ASSERT_EQ(g, 16);
  form.SetPendingType(otAnswer);
  st.CreateObjectFromDrag(4 * g, 4 * g, 10 * g, 14 * g);
  form.ApplyZoom();
  const PlacedObject* block = st.Design.FindObject("J001");
  ASSERT_NE(block, nullptr);
  const QImage before = block->Picture.copy();
  const int widthBefore = block->DesignWidth, colsBefore = block->Cols;
  ASSERT_EQ(colsBefore, 6);  // the number and A to E

  parts.Options1->trigger();
  ASSERT_TRUE(options.isVisible());
  QApplication::setActiveWindow(&options);
  QLineEdit* snap = options.GridSizeChoice->lineEdit();
  for (const char* typed : {"5", "16"}) {
    snap->setFocus();
    snap->selectAll();
    QTest::keyClicks(snap, typed);
    QTest::keyClick(snap, Qt::Key_Return);
  }
  EXPECT_EQ(st.Design.Sheet.GridSizeText, "16");
  EXPECT_EQ(st.Design.GridSize, 16);
  EXPECT_EQ(block->Cols, colsBefore);
  EXPECT_EQ(block->DesignWidth, widthBefore);
  // The canvas shows the block as before: every choice, not A and B only.
  EXPECT_EQ(block->Picture.size(), before.size());
  EXPECT_TRUE(block->Picture == before);
  QTest::keyClick(&options, Qt::Key_Escape);
  EXPECT_FALSE(options.isVisible());
  EXPECT_TRUE(messages.empty()) << messages.front();
  st.Design.Modified = false;
}

// The name picker that "+" of the Extras editor opens shows every name whole, the longest
// ones too ("autobottomright", "minimumreverse", "percentbottom"), in a larger font as well.
TEST(SettingsEndToEnd, TheExtrasNamePickerShowsEveryNameWhole) {
  const fs::path home = FreshDir("picker");
  const QFont font = QApplication::font();
  QApplication::setFont(QFont("DejaVu Sans", 11));
  DesignerWindow form(home, home, "qvrE");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.NewDesign(false);
  const SettingsWindowParts parts = InstallSettingsWindows(form);
  parts.Options1->trigger();
  QTest::mouseClick(parts.Options->ExtrasButton, Qt::LeftButton);
  ExtrasEditorWindow& extras = *parts.Extras;
  ASSERT_TRUE(extras.isVisible());
  std::vector<std::string> cut;
  bool shown = false;
  testsupport::WhenModal([&](QWidget* picker) {
    shown = picker == extras.KeyPicker;
    QListWidget* names = extras.KeyPicker->NameList;
    const QFontMetrics metrics(names->font());
    // A name is drawn with a small margin on either side of its text.
    for (int i = 0; i < names->count(); ++i) {
      const QString name = names->item(i)->text();
      if (metrics.horizontalAdvance(name) + 6 > names->viewport()->width()) cut.push_back(name.toStdString());
    }
    QTest::mouseClick(extras.KeyPicker->CancelButton, Qt::LeftButton);
  });
  QTest::mouseClick(extras.AddButton, Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(cut.empty()) << "cut: " << cut.front() << " in " << extras.KeyPicker->NameList->viewport()->width()
                           << " pixels";
  QApplication::setFont(font);
  form.State.Design.Modified = false;
}

}  // namespace
}  // namespace qvr
