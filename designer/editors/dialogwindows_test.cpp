// The dialogs and the Properties window driven as a user drives them (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "designer/editors/dialogwindows.h"
#include "designer/editors/propertieswindow.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

using testsupport::WhenModal;

// Only type, size and direction are set; spacing keeps the object's defaults.
std::unique_ptr<PlacedObject> Checklist(int cols, int rows, bool horizontal) {
  auto g = std::make_unique<PlacedObject>();
  g->ObjectType = otChecklist;
  g->Cols = cols;
  g->Rows = rows;
  g->Horizontal = horizontal;
  return g;
}

TEST(LongTextWindow, OkCancelAndEsc) {
  LongTextDialog dlg;
  // The callback is registered before the modal call and drives the dialog while its loop runs.
  WhenModal([&](QWidget*) {
    // How checklist options are typed is said for checklists only.
    EXPECT_FALSE(dlg.OptionsHint->isVisible());
    dlg.TextEdit->setPlainText("one\ntwo\nthree");
    QTest::mouseClick(dlg.OkButton, Qt::LeftButton);
  });
  dlg.EditLongText("old");
  EXPECT_EQ(dlg.State.Result, "one\\/two\\/three");
  // "old" was replaced by three lines, so Result holds them encoded and Changed is true.
  EXPECT_TRUE(dlg.State.Changed);

  WhenModal([&](QWidget*) { QTest::mouseClick(dlg.OkButton, Qt::LeftButton); });
  dlg.EditLongText("a\\/b");
  EXPECT_EQ(dlg.State.Result, "a\\/b");
  // OK without editing gives back the opened text with Changed false.
  EXPECT_FALSE(dlg.State.Changed);

  WhenModal([&](QWidget*) {
    dlg.TextEdit->setPlainText("changed");
    // Esc cancels even after an edit, so Result is the cancel mark.
    QTest::keyClick(dlg.TextEdit, Qt::Key_Escape);
  });
  dlg.EditLongText("a");
  EXPECT_EQ(dlg.State.Result, "!!");

  WhenModal([&](QWidget*) { QTest::mouseClick(dlg.CancelButton, Qt::LeftButton); });
  dlg.EditLongText("a");
  EXPECT_EQ(dlg.State.Result, "!!");
}

TEST(LongTextWindow, GridOkDirectConfirmsTheText) {
  LongTextDialog dlg;
  const auto list = Checklist(2, 2, false);
  dlg.GridObject = list.get();
  WhenModal([&](QWidget*) {
    EXPECT_TRUE(dlg.OptionsHint->isVisible());
    // The long-text editor is up; its "Grid" opens the grid editor.
    WhenModal([&](QWidget* grid) {
      EXPECT_EQ(grid, dlg.GridDialog);
      EXPECT_TRUE(dlg.isVisible());
      // In a vertical 2 x 2 list, "Yes" is at column 1, row 1, which is table item (1, 1).
      EXPECT_EQ(dlg.GridDialog->CellGrid->item(1, 1)->text(), "Yes");
      // Column 2, row 1 never had a text.
      QTest::mouseClick(dlg.GridDialog->CellGrid->viewport(), Qt::LeftButton, {},
                        dlg.GridDialog->CellGrid->visualItemRect(dlg.GridDialog->CellGrid->item(1, 2)).center());
      EXPECT_EQ(dlg.GridDialog->CellGrid->item(1, 2)->text(), "2.1");
      dlg.GridDialog->OkDirectItem->trigger();
    });
    dlg.GridItem->trigger();
  });
  dlg.EditLongText("Yes\\/No");
  // Composed by columns: Yes, No, then 2.1 from the click, then a hole. OK_direct then accepted
  // the long text with that result.
  EXPECT_EQ(dlg.State.Result, "Yes\\/No\\/2.1\\/-\\/");
  EXPECT_TRUE(dlg.State.Changed);
}

TEST(LongTextWindow, GridCancelKeepsTheText) {
  LongTextDialog dlg;
  const auto list = Checklist(2, 2, true);
  dlg.GridObject = list.get();
  WhenModal([&](QWidget*) {
    WhenModal([&](QWidget*) {
      // Setting the table item's text changes only the table, not State. After Cancel the grid
      // returns an empty text and the box is left alone.
      dlg.GridDialog->CellGrid->item(1, 1)->setText("");
      dlg.GridDialog->CancelItem->trigger();
    });
    dlg.GridItem->trigger();
    // The stored pair was decoded to an LF line break in the box.
    EXPECT_EQ(dlg.TextEdit->toPlainText(), "A\nB");
    QTest::mouseClick(dlg.CancelButton, Qt::LeftButton);
  });
  dlg.EditLongText("A\\/B");
  EXPECT_EQ(dlg.State.Result, "!!");
}

TEST(BarcodeWindow, AskChooseAndRefuse) {
  BarcodeDialog dlg;
  // The combo box is filled from BarcodeKinds, giving 23 entries.
  EXPECT_EQ(dlg.KindChoice->count(), 23);
  WhenModal([&](QWidget*) {
    EXPECT_EQ(dlg.KindChoice->currentText(), "Code39Extended");
    EXPECT_EQ(dlg.TextEdit->text(), "123456");
    EXPECT_FALSE(dlg.PreviewLabel->pixmap().isNull());
    dlg.KindChoice->setCurrentText("Code128B");
    // setCurrentText does not emit activated, so the signal is sent by hand. The connected lambda
    // then reads the current text into State.
    emit dlg.KindChoice->activated(dlg.KindChoice->currentIndex());
    dlg.TextEdit->selectAll();
    // keyClicks produce textEdited signals, so State follows the typing.
    QTest::keyClicks(dlg.TextEdit, "EXAM-01");
    QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
  });
  dlg.AskBarcode("", "");
  EXPECT_TRUE(dlg.State.Accepted);
  EXPECT_EQ(dlg.State.EditText, "EXAM-01");
  EXPECT_EQ(dlg.State.KindText, "Code128B");

  // A text the symbology cannot draw is refused in the dialog; the user mends it.
  WhenModal([&](QWidget*) {
    dlg.TextEdit->setText("ab~");
    // OK with "ab~" brings up the warning box, which is the next modal window.
    WhenModal([&](QWidget* box) {
      EXPECT_NE(qobject_cast<QMessageBox*>(box), nullptr);
      // Back in the barcode dialog, still open, the user mends the text.
      testsupport::WhenInFrontAgain(&dlg, [&](QWidget*) {
        dlg.TextEdit->setText("AB");
        QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
      });
      qobject_cast<QMessageBox*>(box)->accept();
    });
    QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
  });
  dlg.AskBarcode("x", "Code39");
  EXPECT_TRUE(dlg.State.Accepted);
  // The given "x" was replaced by the mended text, and the accepted value is "AB".
  EXPECT_EQ(dlg.State.EditText, "AB");

  WhenModal([&](QWidget*) { dlg.reject(); });
  dlg.AskBarcode("", "");
  // Rejecting the dialog leaves Accepted false.
  EXPECT_FALSE(dlg.State.Accepted);
}

// A minimal host that records messages instead of showing them and returns a default answer for
// long texts.
class WindowHost : public PropertyHost {
 public:
  DesignDocument Doc;
  int Selected = -1;
  std::vector<std::string> Messages;
  DesignDocument& Design() override { return Doc; }
  int FirstSelected() const override { return Selected; }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  LongTextAnswer EditLongText(const std::string&, const ObjectFont&, const LongTextPlacement&,
                              bool) override {
    return {};
  }
};

TEST(PropertiesWindow, TypedValuesReachTheObject) {
  WindowHost host;
  PlacedObject& o = host.Doc.AddNewObject(otAnswer);
  o.Name = "J001";
  o.Cols = 5;
  o.Rows = 4;
  o.DesignLeft = 160;
  o.DesignTop = 160;
  // The new object is at index 0, so it becomes the selection.
  host.Selected = 0;
  PropertiesWindow form(host);
  form.resize(300, 400);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Fills the shown list from object 0. Each object type has its own list.
  form.ObjectToGrid(0);
  QTableWidget* list = form.ShownList();
  EXPECT_EQ(list, form.Lists[otAnswer]);
  const int colsRow = form.State.RowOf("columns");
  EXPECT_EQ(list->item(colsRow, 1)->text(), "5");
  // The name button shows the object's name followed by two spaces.
  EXPECT_EQ(form.ObjectNameButton->text(), "J001  ");

  // Typing into the value cell and pressing Enter.
  list->setFocus();
  list->setCurrentCell(colsRow, 1);
  // F2 opens the cell's editor, which then holds the focus.
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  QTest::keyClicks(editor, "3");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the value is committed after the key was handled
  EXPECT_EQ(o.Cols, 3);
  EXPECT_EQ(list->item(colsRow, 1)->text(), "3");

  const int rowsRow = form.State.RowOf("text");
  // Setting the item's text directly writes the value into the object, so the window acts on item
  // changes and not only on the editor.
  list->item(rowsRow, 1)->setText("ABCD");
  EXPECT_EQ(o.ObjectText, "ABCD");
  // A horizontal block has its choices, after the number, as its columns.
  ASSERT_TRUE(o.Horizontal);
  EXPECT_EQ(o.Cols, 5);
  EXPECT_EQ(o.Rows, 4);
  EXPECT_EQ(list->item(form.State.RowOf("columns"), 1)->text(), "5");

  list->item(form.State.RowOf("horizontal"), 1)->setText("yes");
  // An invalid value for the boolean is refused with a message, and the cell is reset to "false".
  EXPECT_EQ(host.Messages, std::vector<std::string>{"Horizontal must be in  \"true\" or \"false\""});
  EXPECT_EQ(list->item(form.State.RowOf("horizontal"), 1)->text(), "false");

  host.Messages.clear();
  list->item(form.State.RowOf("name"), 1)->setText("Ans1");
  EXPECT_EQ(o.Name, "Ans1");
  EXPECT_EQ(form.ObjectNameButton->text(), "Ans1  ");
  // A valid name is stored without a message and also updates the name button.
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace qvr
