// A new user's road through the editors: a barcode made through the barcode dialog, a
// checklist whose options are typed in the long-text editor and placed with the grid, an
// answer block renamed and widened in the Properties list; then saved, reopened, rendered
// to PDF by qvrE, its barcode read from the printed page, and a filled sheet read by qvrX.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "designer/app/designerstate.h"
#include "designer/editors/designerhost.h"
#include "designer/editors/dialogwindows.h"
#include "designer/editors/propertieswindow.h"
#include "designer/file/typetable.h"
#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

using testsupport::WhenModal;

fs::path FreshDir(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path d = fs::path(home ? home : fs::temp_directory_path().string()) / "editors" / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

fs::path Program(const char* name) {
  return fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / name;
}

struct ProgramRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

ProgramRun Start(const QString& program, const QStringList& args) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(program, args);
  ProgramRun r;
  if (!p.waitForStarted(30000)) return r;
  p.waitForFinished(300000);
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput().toStdString();
  r.Err = p.readAllStandardError().toStdString();
  return r;
}

// Creates an object as a drag does: type, place, cell counts, then the type's starting values.
int Create(DesignerState& st, int type, const std::string& name, int left, int top, int cols,
           int rows) {
  DesignDocument& d = st.Design;
  PlacedObject& o = d.AddNewObject(type);
  o.Name = name;
  o.DesignLeft = left;
  o.DesignTop = top;
  o.Cols = cols;
  o.Rows = rows;
  ApplyTypeDefaults(o, d.GridSize, st.CurrentLayer, d.ZoomFactor);
  // Creation gives answer blocks five choices.
  if (type == otAnswer) o.ObjectText = "ABCDE";
  return static_cast<int>(d.ObjectList.size()) - 1;
}

void Select(DesignerState& st, PropertiesWindow& form, int index) {
  st.ClearSelection();
  st.SelectObject(index);
  form.State.PropertiesMuted = true;
  form.ObjectToGrid(index);
  form.State.PropertiesMuted = false;
}

void TypeInto(PropertiesWindow& form, const std::string& key, const std::string& value) {
  QTableWidget* list = form.ShownList();
  const int row = form.State.RowOf(key);
  ASSERT_GE(row, 0) << key;
  // Dialogs closed in between may have left no window active.
  QApplication::setActiveWindow(&form);
  list->setFocus();
  list->setCurrentCell(row, 1);
  QApplication::processEvents();
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(list->isAncestorOf(editor)) << key;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) editor = combo->lineEdit();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  QTest::keyClicks(editor, QString::fromStdString(value));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

TEST(EditorsEndToEnd, BarcodeChecklistAndRenameReachPrintAndReader) {
  for (const char* tool : {"pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " missing";
  const fs::path dir = FreshDir("road");
  DesignerState st;
  st.Design.Pictures.ResetPictures();
  st.Design.ResetZoom();
  DesignerPropertyHost host(st);
  const std::vector<std::string>& snapshots = st.Log.Labels;
  LongTextDialog longText;
  host.LongText = &longText;
  PropertiesWindow form(host);
  form.resize(300, 500);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // An answer block, renamed and given one more column.
  const int block = Create(st, otAnswer, "J001", 64, 480, 6, 10);
  Select(st, form, block);
  TypeInto(form, "name", "Maths");
  TypeInto(form, "number", "-1");
  TypeInto(form, "columns", "5");
  PlacedObject& j = *st.Design.ObjectList[block];
  EXPECT_EQ(j.Name, "Maths");
  EXPECT_EQ(j.Cols, 5);
  EXPECT_EQ(j.Number, -1);
  EXPECT_EQ(j.DesignWidth, 5 * 16);
  EXPECT_EQ(form.ObjectNameButton->text(), "Maths  ");
  // Both edits are undo steps, named after the object.
  EXPECT_EQ(snapshots, (std::vector<std::string>{"Uprop  Maths", "Uprop  Maths", "Uprop  Maths"}));

  // A barcode through the dialog.
  BarcodeDialog barcodeDialog;
  WhenModal([&](QWidget*) {
    barcodeDialog.KindChoice->setCurrentText("Code128B");
    emit barcodeDialog.KindChoice->activated(barcodeDialog.KindChoice->currentIndex());
    barcodeDialog.TextEdit->selectAll();
    QTest::keyClicks(barcodeDialog.TextEdit, "EXAM-01");
    QTest::mouseClick(barcodeDialog.OKButton, Qt::LeftButton);
  });
  barcodeDialog.AskBarcode("", "");
  ASSERT_TRUE(barcodeDialog.State.Accepted);
  const int code = Create(st, otBarcode, "IDBARCODE001", 320, 96, 20, 5);
  PlacedObject& b = *st.Design.ObjectList[code];
  b.ObjectText = barcodeDialog.State.EditText;
  b.BarcodeKind = barcodeDialog.State.KindText;

  // A checklist whose options are typed and then placed with the grid.
  // Three options down the first column, their labels in the columns beside it.
  const int cek = Create(st, otChecklist, "IDCek001", 320, 400, 6, 3);
  Select(st, form, cek);
  TypeInto(form, "spacex", "5");
  WhenModal([&](QWidget*) {
    longText.TextEdit->setPlainText("1.Yes\n2.No");
    WhenModal([&](QWidget*) {
      QTableWidget* cells = longText.GridDialog->CellGrid;
      // Row 3 of the only column had no text: a click gives it "1.3".
      QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualItemRect(cells->item(3, 1)).center());
      longText.GridDialog->OkDirectItem->trigger();
    });
    longText.GridItem->trigger();
  });
  form.EditLongText();
  PlacedObject& c = *st.Design.ObjectList[cek];
  EXPECT_EQ(c.ObjectText, "1.Yes\\/2.No\\/1.3\\/");
  EXPECT_EQ(c.Rows, 3);
  EXPECT_EQ(snapshots.back(), "Edit  IDCek001");
  EXPECT_EQ(form.State.ValueOf("text"), c.ObjectText);

  // Saved and opened again: every change is in the file.
  const fs::path tpl = dir / "road.qvr";
  std::string error;
  ASSERT_TRUE(WriteDesignFile(st.Design, tpl, &error)) << error;
  DesignDocument reopened;
  ASSERT_TRUE(ReadDesignFile(reopened, tpl, &error)) << error;
  ASSERT_NE(reopened.FindObject("Maths"), nullptr);
  EXPECT_EQ(reopened.FindObject("J001"), nullptr);
  EXPECT_EQ(reopened.FindObject("Maths")->Cols, 5);
  ASSERT_NE(reopened.FindObject("IDBARCODE001"), nullptr);
  EXPECT_EQ(reopened.FindObject("IDBARCODE001")->ObjectText, "EXAM-01");
  EXPECT_EQ(reopened.FindObject("IDBARCODE001")->BarcodeKind, "Code128B");
  EXPECT_EQ(reopened.FindObject("IDCek001")->ObjectText, "1.Yes\\/2.No\\/1.3\\/");

  // Printed to PDF by the program, the page at 300 dpi shows a readable barcode.
  const fs::path pdf = dir / "road.pdf";
  ProgramRun r = Start(QString::fromStdString(Program("qvrE").string()),
                {"--render", QString::fromStdString(tpl.string()), QString::fromStdString(pdf.string())});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  r = Start("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1",
                         QString::fromStdString(pdf.string()),
                         QString::fromStdString((dir / "page").string())});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  fs::path png;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".png") png = e.path();
  ASSERT_FALSE(png.empty());
  r = Start("zbarimg", {"-q", QString::fromStdString(png.string())});
  EXPECT_NE(r.Out.find("CODE-128:EXAM-01"), std::string::npos) << r.Out << r.Err;

  // A filled sheet: the second option of the checklist and answers in the block.
  const fs::path batch = dir / "road";
  fs::create_directories(batch);
  SheetMarks marks;
  marks.Mark("IDCek001", 1, 2).Answers("Maths", "CADBECADBE");
  ScanEffects scan;
  scan.Dpi = 150;
  DrawTestSheetFile(tpl, marks, scan, batch / "image001.gif");
  r = Start(QString::fromStdString(Program("qvrX").string()), {QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const auto full = ReadLines(batch / "Full_katalog.txt");
  const auto header = ReadLines(batch / "header_Full_katalog.txt");
  ASSERT_TRUE(full && !full->empty());
  ASSERT_TRUE(header && !header->empty());
  // The header names one field per line, in the order of the catalogue's values.
  const std::vector<std::string>& names = *header;
  const std::vector<std::string> values = SplitCommaText(full->front());
  std::string maths = "?", checklist = "?";
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
    if (names[i] == "Maths") maths = values[i];
    if (names[i] == "IDCek001") checklist = values[i];
  }
  // The second option of the checklist, valued by the text before its ".".
  EXPECT_EQ(checklist, "2") << full->front();
  EXPECT_EQ(maths.substr(0, 5), "CADBE") << full->front();
}

}  // namespace
}  // namespace qvr
