// The modal windows of key and weight editing, driven offscreen as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QTest>

#include "engine/core/inifile.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/keydialogs.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/grid_checks.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;

QApplication& App() {
  static int argc = 1;
  static char name[] = "results_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// A press and release on a cell of a grid, as the user clicks it.
void ClickCell(QTableView* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
  const QModelIndex at = grid->model()->index(row, col);
  grid->scrollTo(at);
  QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(at).center());
}

void Type(QWidget* to, int key, const char* text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
}


struct CodedProject : ::testing::Test {
  void SetUp() override {
    App();
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 3}});
    p.WriteHeader({"ID", "IDNAME", "KCODE", "J1"});
    p.WriteCatalogue({{"000", "", "A", "ABA"}, {"000", "", "B", "ABC"}, {"000", "", "C", "ABB"},
                      {"001", "X", "A", "ABA"}, {"002", "Y", "B", "ABA"}, {"003", "Z", "C", "ABA"}});
    window = side.EnsureDataWindow();
    side.OpenProcessedData(p.templatePath, false, false);
  }
  // A window a test showed is hidden, its events handled, before the project goes.
  void TearDown() override {
    window->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  ProjectFixture p;
  testing::RecordingHost host;
  ResultsSide side{&host};
  DataWindow* window = nullptr;
};

TEST_F(CodedProject, ChooserClosedByItsCloseBoxUnticksByCode) {
  ASSERT_TRUE(window->ByCodeBox->isVisibleTo(window));
  testsupport::WhenDialog<CodeChoiceDialog>([](CodeChoiceDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Select Code");
    EXPECT_EQ(w->CodeList->count(), 3);
    // The list has the keyboard as the window opens; no code is chosen until one is picked.
    EXPECT_TRUE(w->CodeList->hasFocus());
    EXPECT_FALSE(w->OkButton->isEnabled());
    w->reject();
  });
  window->ByCodeBox->setChecked(true);
  EXPECT_FALSE(window->ByCodeBox->isChecked());
  EXPECT_EQ(window->ByCodeBox->text(), "By Code");

  testsupport::WhenDialog<CodeChoiceDialog>([](CodeChoiceDialog* w) {
    w->CodeList->setCurrentRow(1);
    ASSERT_TRUE(w->OkButton->isEnabled());
    w->OkButton->click();
  });
  window->ByCodeBox->setChecked(true);
  EXPECT_TRUE(window->ByCodeBox->isChecked());
  EXPECT_EQ(window->ByCodeBox->text(), "By Code = B");
  EXPECT_EQ(side.State().SelectedCodeIndex, 2);
}

// "Answer Key" on a project of three codes opens the editor with every code's column in
// sight, whole.
TEST_F(CodedProject, KeyEditorOpensWithEveryCodeInSight) {
  window->resize(900, 600);
  window->show();
  bool shown = false;
  testsupport::WhenDialog<AnswerKeyDialog>([&shown](AnswerKeyDialog* w) {
    shown = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    const QTableWidget* keys = w->KeyGrid;
    ASSERT_EQ(keys->columnCount(), 5);  // Cell, No., A, B, C
    for (int c = 0; c < keys->columnCount(); ++c)
      EXPECT_LE(keys->columnViewportPosition(c) + keys->columnWidth(c), keys->viewport()->width())
          << "column " << c << " " << keys->item(0, c)->text().toStdString();
    testsupport::ExpectControlsWhole(w);
    testsupport::ExpectWholeTexts(keys);
    w->CancelButton->click();
  });
  window->AnswerKeyItem->trigger();
  EXPECT_TRUE(shown);
}

TEST_F(CodedProject, ScoringManagerFromTheWeightGrid) {
  EXPECT_EQ(side.State().ScoreGrid.Cell(2, 3), "66.67");  // B: item 3 wrong
  window->resize(900, 600);
  window->show();
  QTest::mouseClick(window->ScoringBox, Qt::LeftButton);
  ASSERT_TRUE(window->ScoringBox->isChecked());
  ASSERT_TRUE(window->WeightRow->isVisible());
  testsupport::WhenDialog<ScoringManagerDialog>([](ScoringManagerDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Scoring Option  for 3");
    ASSERT_EQ(w->MarkGrid->rowCount(), 4);
    // Opened whole: every column of the codes ("Bonus" and "Cancel" too), every row, the
    // weight and OK.
    testsupport::ExpectControlsWhole(w);
    const QTableWidget* marks = w->MarkGrid;
    EXPECT_LE(marks->columnViewportPosition(3) + marks->columnWidth(3), marks->viewport()->width());
    EXPECT_LE(marks->rowViewportPosition(3) + marks->rowHeight(3), marks->viewport()->height());
    EXPECT_EQ(w->MarkGrid->item(2, 1)->text(), "C");
    // Bonus for B.
    ClickCell(w->MarkGrid, 2, 2);
    EXPECT_EQ(w->MarkGrid->item(2, 2)->text(), "v");
    w->OkButton->click();
  });
  ClickCell(window->WeightRow, 0, 2);
  EXPECT_EQ(side.State().WeightRow.Cell(2, 1), ".b.");
  EXPECT_EQ(window->ScoreGrid->item(3, 2)->text(), "100.00");
  auto tpl = IniFile::FromFile(p.templatePath, FileKind::Template);
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->ReadString("Bobot", "bonuscancel"), ",,.b.");

  // Closed by its close box: nothing changes. A right press opens nothing.
  testsupport::WhenDialog<ScoringManagerDialog>([](ScoringManagerDialog* w) {
    ClickCell(w->MarkGrid, 1, 3);
    w->reject();
  });
  ClickCell(window->WeightRow, 0, 2);
  EXPECT_EQ(side.State().WeightRow.Cell(2, 1), ".b.");
  ClickCell(window->WeightRow, 0, 2, Qt::RightButton);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  window->WeightMenu->hide();
}

TEST(KeyEditorWindow, OneKeyChangedAndOkRescores) {
  App();
  ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"001", "X", "ABCA"}});
  testing::RecordingHost host;
  ResultsSide side{&host};
  side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;001;X;75.00;\r\n");

  // Cancel writes nothing.
  testsupport::WhenDialog<AnswerKeyDialog>([](AnswerKeyDialog* w) { w->CancelButton->click(); });
  EXPECT_FALSE(AnswerKeyDialog::EditAnswerKey(side.State(), p.templatePath, nullptr));
  EXPECT_FALSE(std::filesystem::exists(p.batch / "Answer.txt"));

  testsupport::WhenDialog<AnswerKeyDialog>([](AnswerKeyDialog* w) {
    EXPECT_EQ(w->windowTitle(), "Answer Key");
    EXPECT_EQ(w->KeyGrid->item(0, 2)->text(), "1");
    EXPECT_EQ(w->KeyGrid->item(4, 2)->text(), "D");
    w->KeyGrid->setFocus();
    w->KeyGrid->setCurrentCell(4, 2);
    Type(w->KeyGrid, Qt::Key_A, "a");  // item 4's key becomes A
    Type(w->KeyGrid, Qt::Key_5, "5");  // not a key
    EXPECT_EQ(w->KeyGrid->item(4, 2)->text(), "A");
    // Typed in the cell editor: grouped when the cell is left.
    w->KeyGrid->setCurrentCell(3, 2);
    w->KeyGrid->item(3, 2)->setText("cd");
    w->KeyGrid->setCurrentCell(1, 2);
    EXPECT_EQ(w->KeyGrid->item(3, 2)->text(), "(CD)");
    w->KeyGrid->item(3, 2)->setText("C");
    w->OkButton->click();
  });
  EXPECT_TRUE(AnswerKeyDialog::EditAnswerKey(side.State(), p.templatePath, nullptr));
  EXPECT_EQ(ReadAll(p.batch / "Answer.txt"), "[Answer]\r\ncodes=1\r\n[1]\r\nKCODE=1\r\nJ1=ABCA\r\n");
  EXPECT_EQ(ReadAll(p.dir / "exam.has"), "1;001;X;100.00;\r\n");
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];
}

// Enter in a key cell ends its edit and moves to the next item, in the editor as on the grid;
// only OK or Ctrl+Enter saves the keys and closes the window.
TEST(KeyEditorWindow, EnterMovesOnAndOnlyOkOrCtrlEnterSaves) {
  App();
  ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"001", "X", "ABCA"}});
  testing::RecordingHost host;
  ResultsSide side{&host};
  side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  for (const bool withEnterKey : {false, true}) {
    SCOPED_TRACE(withEnterKey ? "keypad Enter" : "Return");
    const Qt::Key enter = withEnterKey ? Qt::Key_Enter : Qt::Key_Return;
    testsupport::WhenDialog<AnswerKeyDialog>([enter](AnswerKeyDialog* w) {
      // A failed step leaves the window: it is closed, so the test goes on.
      struct Closed {
        AnswerKeyDialog* w;
        ~Closed() {
          if (w->isVisible()) w->reject();
        }
      } closed{w};
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
      QTableWidget* grid = w->KeyGrid;
      grid->setFocus();
      grid->setCurrentCell(1, 2);
      // Typed into the cell's editor: Enter keeps the text and goes to item 2.
      QTest::keyClick(grid, Qt::Key_F2);
      QLineEdit* editor = nullptr;
      for (QLineEdit* line : grid->viewport()->findChildren<QLineEdit*>())
        if (line->isVisible()) editor = line;
      ASSERT_NE(editor, nullptr);
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, "bd");
      QTest::keyClick(editor, enter);
      QApplication::processEvents();
      ASSERT_TRUE(w->isVisible());
      EXPECT_EQ(grid->currentRow(), 2);
      EXPECT_EQ(grid->item(1, 2)->text(), "(BD)");
      // On the grid itself Enter moves on as well.
      QTest::keyClick(grid, enter);
      ASSERT_TRUE(w->isVisible());
      EXPECT_EQ(grid->currentRow(), 3);
      Type(grid, Qt::Key_A, "a");
      // Ctrl+Enter saves with the cell edited last.
      QTest::keyClick(grid, enter, Qt::ControlModifier);
    });
    EXPECT_TRUE(AnswerKeyDialog::EditAnswerKey(side.State(), p.templatePath, nullptr));
    EXPECT_EQ(ReadAll(p.batch / "Answer.txt"), "[Answer]\r\ncodes=1\r\n[1]\r\nKCODE=1\r\nJ1=(BD)BAD\r\n");
    std::filesystem::remove(p.batch / "Answer.txt");
  }
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];
}

// The sheets sorted by score and filtered to scores above 50 stay sorted and filtered when
// a key changed in "Answer Key" scores them again.
TEST(KeyEditorWindow, NewScoresKeepTheSortAndTheFilter) {
  App();
  ProjectFixture p;
  p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1"});
  p.WriteCatalogue({{"000", "", "ABCD"}, {"001", "X", "ABCA"}, {"002", "Y", "AAAA"}, {"003", "Z", "ABCD"}});
  testing::RecordingHost host;
  ResultsSide side{&host};
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  window->resize(900, 600);
  window->show();
  // Hidden again, its events handled, before the project goes.
  struct HiddenAtEnd {
    QWidget* window;
    ~HiddenAtEnd() {
      window->hide();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  } hidden{window};
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto column = [](QTableView* grid, int col, int from) {
    QStringList texts;
    for (int r = from; r < grid->model()->rowCount(); ++r) {
      const QString t = grid->model()->index(r, col).data().toString().trimmed();
      if (!t.isEmpty()) texts << t;
    }
    return texts;
  };
  // A click on the "Score" heading: the best first.
  ClickCell(window->ScoreGrid, 0, 2);
  ASSERT_EQ(column(window->IdGrid, 1, 2), QStringList({"003", "001", "002"}));
  // Score > 50, as a number.
  window->FilterColumnChoice->setEditText("Score");
  window->FilterOperatorChoice->setCurrentText(">");
  window->FilterValueChoice->setEditText("50");
  window->FilterAsNumberButton->setChecked(true);
  QTest::mouseClick(window->FilterButton, Qt::LeftButton);
  ASSERT_EQ(column(window->FilterGrid, 1, 1), QStringList({"003", "001"}));

  // Item 4's key D becomes A: 001 now 100, 002 50, 003 75.
  testsupport::WhenDialog<AnswerKeyDialog>([](AnswerKeyDialog* w) {
    w->KeyGrid->setFocus();
    w->KeyGrid->setCurrentCell(4, 2);
    Type(w->KeyGrid, Qt::Key_A, "a");
    w->OkButton->click();
  });
  window->AnswerKeyItem->trigger();
  EXPECT_EQ(column(window->ScoreGrid, 2, 2), QStringList({"100.00", "75.00", "50.00"}));
  EXPECT_EQ(column(window->IdGrid, 1, 2), QStringList({"001", "003", "002"}));
  EXPECT_EQ(column(window->FilterGrid, 1, 1), QStringList({"001", "003"}));
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];
}

TEST(AverageSelectionWindow, TrueOnlyOnOk) {
  App();
  AverageColumnChoice state;
  testsupport::WhenDialog<AverageSelectionDialog>([](AverageSelectionDialog* w) {
    w->ColumnList->item(0)->setCheckState(Qt::Checked);
    w->CancelButton->click();
  });
  EXPECT_FALSE(AverageSelectionDialog::Choose(state, {"ID", "Score"}, nullptr));
  testsupport::WhenDialog<AverageSelectionDialog>([](AverageSelectionDialog* w) {
    w->ColumnList->item(0)->setCheckState(Qt::Checked);
    w->CheckAllBox->setChecked(true);
    w->CheckAllBox->setChecked(false);
    w->ColumnList->item(1)->setCheckState(Qt::Checked);
    w->OkButton->click();
  });
  EXPECT_TRUE(AverageSelectionDialog::Choose(state, {"ID", "Score"}, nullptr));
  EXPECT_EQ(state.CheckedItems(), (std::vector<std::string>{"Score"}));
}

}  // namespace
}  // namespace qvr
