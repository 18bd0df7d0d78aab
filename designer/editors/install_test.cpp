// The Properties window inside the designer's main window, driven through the state's hooks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "designer/editors/dialogwindows.h"
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>

#include "designer/app/designer_window.h"
#include "designer/editors/designerhost.h"
#include "designer/editors/propertieswindow.h"
#include "designer/editors/propertiesinstall.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  const fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) / "install" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(PropertiesInMainWindow, DockedAndFollowingTheSelection) {
  const fs::path dir = Folder("form1");
  DesignerWindow form(dir, dir, "qvrE");
  const PropertiesWindowParts parts = InstallPropertiesWindow(form);
  ASSERT_NE(parts.Properties, nullptr);
  EXPECT_EQ(InstallPropertiesWindow(form).Properties, parts.Properties);  // once
  EXPECT_EQ(parts.Properties->parentWidget(), form.PropertiesHost);
  EXPECT_EQ(parts.Properties->windowTitle(), "Properties");
  form.FinishFirstActivation();

  DesignerState& st = form.State;
  for (const char* name : {"J001", "Tex001"}) {
    PlacedObject& o = st.Design.AddNewObject(name[0] == 'J' ? otAnswer : otText);
    o.Name = name;
    o.Cols = 5;
    o.Rows = 10;
    o.DesignLeft = 64;
    o.DesignTop = 64;
    // Long enough for eight columns: a zoom puts an answer block on the grid, no wider
    // than its choices and the number column.
    o.ObjectText = "ABCDEFGHIJ";
  }
  st.SelectObject(0);
  st.Properties.SetVisible(true);
  st.Properties.FillObjectCombo(st.ObjectComboNames());
  st.Properties.ShowObjectProperties(0);
  EXPECT_FALSE(parts.Properties->isHidden());
  EXPECT_EQ(parts.Properties->ObjectNameButton->text(), "J001  ");
  EXPECT_EQ(parts.Properties->ObjectChoice->count(), 2);

  // An edit reaches the object, marks the design and is an undo step.
  QTableWidget* list = parts.Properties->ShownList();
  list->item(parts.Properties->State.RowOf("rows"), 1)->setText("12");
  EXPECT_EQ(st.Design.ObjectList[0]->Rows, 12);
  EXPECT_TRUE(st.Design.Modified);
  ASSERT_FALSE(st.Log.Labels.empty());
  EXPECT_EQ(st.Log.Labels.back(), "Uprop  J001");

  // A rename refills the combo with the new name.
  list->item(parts.Properties->State.RowOf("name"), 1)->setText("Maths");
  EXPECT_EQ(st.Design.ObjectList[0]->Name, "Maths");
  EXPECT_NE(parts.Properties->ObjectChoice->findText("Maths"), -1);
  EXPECT_EQ(parts.Properties->ObjectChoice->findText("J001"), -1);

  // Choosing a name in the combo selects that object and shows it.
  parts.Properties->ObjectChoice->setCurrentText("Tex001");
  emit parts.Properties->ObjectChoice->activated(parts.Properties->ObjectChoice->currentIndex());
  EXPECT_EQ(st.FirstSelected(), 1);
  EXPECT_EQ(parts.Properties->State.ShownType, otText);
  EXPECT_EQ(parts.Properties->ObjectNameButton->text(), "Tex001  ");

  // "..." on the font row: the font dialog's choice goes to the object, as an undo step.
  testsupport::WhenDialog<QFontDialog>([](QFontDialog* dialog) {
    QFont f("Liberation Serif");
    f.setPointSize(14);
    f.setBold(true);
    dialog->setCurrentFont(f);
    dialog->accept();
  });
  parts.Properties->State.FocusedRow[otText] = parts.Properties->State.RowOf("font");
  parts.Properties->EditWithButton();
  const PlacedObject& text = *st.Design.ObjectList[1];
  EXPECT_EQ(text.BaseFontSize, 14);
  EXPECT_TRUE(text.Font.Bold);
  EXPECT_EQ(parts.Properties->State.ValueOf("font"), "Liberation Serif;14;0;100");
  EXPECT_EQ(st.Log.Labels.back(), "Font  Tex001");
  form.State.Design.Modified = false;  // nothing to ask when the window goes
}

// Every key of every object type's list reads whole in its key column: the column is at
// least as wide as Qt's own fit of its keys.
TEST(PropertiesInMainWindow, EveryKeyShowsWhole) {
  const fs::path dir = Folder("keys");
  DesignerWindow form(dir, dir, "qvrE");
  const PropertiesWindowParts parts = InstallPropertiesWindow(form);
  form.show();
  for (QTableWidget* list : parts.Properties->Lists) {
    ASSERT_NE(list, nullptr);
    SCOPED_TRACE(list->objectName().toStdString());
    for (int r = 0; r < list->rowCount(); ++r) list->setRowHidden(r, false);
    const QAbstractItemView* view = list;
    EXPECT_GE(list->columnWidth(0), std::max(50, view->sizeHintForColumn(0)));
  }
}

TEST(PropertiesInMainWindow, BarcodeCreationAndTextDoubleClickAskTheDialogs) {
  const fs::path dir = Folder("canvas");
  DesignerWindow form(dir, dir, "qvrE");
  const PropertiesWindowParts parts = InstallPropertiesWindow(form);
  form.FinishFirstActivation();
  DesignerState& st = form.State;

  // Cancel: nothing is created and the barcode stays armed.
  st.SetPendingType(otBarcode);
  testsupport::WhenDialog<BarcodeDialog>([&](BarcodeDialog* barcode) {
    EXPECT_EQ(barcode, parts.Barcode);
    barcode->reject();
  });
  form.Canvas.MouseDown(100, 100, true, false);
  form.Canvas.MouseMove(300, 150);
  form.Canvas.MouseUp(300, 150, true);
  EXPECT_EQ(st.ObjectCount(), 0);
  EXPECT_EQ(st.PendingType, otBarcode);

  // OK: the barcode takes the dialog's text and symbology.
  testsupport::WhenDialog<BarcodeDialog>([&](BarcodeDialog* barcode) {
    EXPECT_EQ(barcode, parts.Barcode);
    barcode->KindChoice->setCurrentText("Code128B");
    emit barcode->KindChoice->activated(barcode->KindChoice->currentIndex());
    barcode->TextEdit->setText("EXAM-01");
    barcode->AcceptBarcode();
  });
  form.Canvas.MouseDown(100, 100, true, false);
  form.Canvas.MouseMove(300, 150);
  form.Canvas.MouseUp(300, 150, true);
  ASSERT_EQ(st.ObjectCount(), 1);
  EXPECT_EQ(st.ObjectAt(0)->ObjectType, otBarcode);
  EXPECT_EQ(st.ObjectAt(0)->ObjectText, "EXAM-01");
  EXPECT_EQ(st.ObjectAt(0)->BarcodeKind, "Code128B");

  // A double click on a text object opens the long-text editor on its text.
  PlacedObject& t = st.Design.AddNewObject(otText);
  t.Name = "Tex001";
  t.ObjectText = "old";
  st.ClearSelection();
  st.SelectObject(1);
  testsupport::WhenDialog<LongTextDialog>([&](LongTextDialog* longText) {
    EXPECT_EQ(longText, parts.LongText);
    longText->TextEdit->setPlainText("new\ntext");
    longText->AcceptText();
  });
  form.Canvas.DoubleClickObject(1);
  EXPECT_EQ(t.ObjectText, "new\\/text");
  EXPECT_EQ(st.Log.Labels.back(), "Edit  Tex001");
  st.Design.Modified = false;
}

}  // namespace
}  // namespace qvr
